/*
 * Checks which bytes count as a settings text: the accepted and refused samples differ in small
 * ways, such as a line at the length limit and one a character longer.
 */
#include "common/services/settings_files.h"

#include "tests/support/test_support.h"

using namespace tavro;

TEST(SettingsFiles, WhatASettingsTextMayHold)
{
    QByteArray utf16("\xFF\xFE");
    for (const char c : QByteArray("\"12\"\r\n"))
        utf16 += QByteArray(1, c) + '\0';
    // The NUL sample gives its length, 7, because a QByteArray built from a plain literal would
    // end at the NUL and look valid.
    const struct {
        const char* label;
        QByteArray bytes;
        bool text;
    } cases[] = {
        {"empty", "", true},
        {"quoted items, flags, tabs and Windows-1252 letters", "\"HO\xEBRSKOOL\",\"GP\"\r\n#TRUE#\r\n\t12\n", true},
        {"an old editor's end byte at the end", "\"12\"\r\n\x1A", true},
        {"a line of the longest length", QByteArray(longest_settings_line, 'X') + "\r\n", true},
        {"a line one longer", QByteArray(longest_settings_line + 1, 'X'), false},
        {"saved as UTF-16", utf16, false},
        {"a NUL byte", QByteArray("\"12\"\0\r\n", 7), false},
        {"the end byte inside", "\"12\"\x1A\r\n", false},
        {"other control bytes", "\"1\x02\"\r\n", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(is_settings_text(c.bytes), c.text) << c.label;
}
