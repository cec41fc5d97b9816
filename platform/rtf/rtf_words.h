#pragma once

#include <QByteArray>

#include <string_view>

namespace tavro::rtf {

// The control words the reader acts on, by what they do.
enum class word {
    unknown,
    // destinations
    font_table,
    colour_table,
    list_text,
    numbering,
    skipped,
    // characters
    plain,
    bold,
    italic,
    underline,
    underline_none,
    strike,
    font,
    font_size,
    colour,
    highlight,
    superscript,
    subscript,
    no_super_sub,
    raised,
    lowered,
    // paragraphs
    pard,
    align_left,
    align_centre,
    align_right,
    align_justify,
    left_indent,
    right_indent,
    first_indent,
    space_before,
    space_after,
    list_override,
    numbering_bullet,
    numbering_body,
    numbering_decimal,
    numbering_lower_alpha,
    numbering_upper_alpha,
    numbering_lower_roman,
    numbering_upper_roman,
    // text
    paragraph_end,
    line_break,
    tab,
    special_char,
    unicode,
    unicode_skip,
    binary,
    default_font,
    red,
    green,
    blue,
};

struct word_entry {
    std::string_view name;
    word action;
    char16_t ch = 0; // special_char
};

// The entry of a control word; nullptr for a word the reader does not know.
const word_entry* find_word(const QByteArray& name);

} // namespace tavro::rtf
