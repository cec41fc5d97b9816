#pragma once

#include "platform/settings_text.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace tavro {

// What a reader takes of a settings file's bytes: all of them when the whole file is readable
// (is_settings_text); of a file damaged after its first lines (the padding a crash leaves,
// random bytes, a last line cut short) its whole readable lines, the file named once a run;
// nothing when not one line of it can be read (the caller says so in words of its own).
std::optional<QByteArray> readable_part(const QString& path, const QByteArray& bytes);

// A settings file's bytes for its reader (readable_part). Nothing for a file that is missing or
// cannot be read. A file of which not one line can be read is named once a run and left as it
// is, and nothing of it is given, so no value of it is taken or written anywhere.
std::optional<QByteArray> read_settings_file(const QString& path);

// The same for a reader whose program writes the file anew afterwards (QUORIN-LINK's network
// file), with a rule of what is readable (the whole lines a file of its form begins with): a
// file that is more than that is damaged, and first copied aside, numbered in its folder's
// "save" folder; the message names the copy and the lines that are used. Without a copy it
// names the reason, and the file is left as it is for the run. Its readable lines are given,
// or nothing when it has none.
std::optional<QByteArray> read_settings_file_keeping_copy(const QString& path,
                                                          const std::function<QByteArray(const QByteArray&)>& readable);

// The same, by the settings file's own rule, before a store the user asked for that writes the
// file anew (a toggle of a stored value): a damaged file of which no copy can be kept is said
// as that store not made, in the texts given ("THE ... IS NOT CHANGED"), at every try, and the
// caller writes nothing (may_write false).
struct settings_before_store {
    std::optional<QByteArray> lines;
    bool may_write = true;
};
settings_before_store read_settings_file_before_store(const QString& path, const QString& afrikaans,
                                                      const QString& english);

// Whether the bytes are a settings file read whole: whole lines (is_settings_text), each item of
// them whole (lines_with_whole_items).
bool is_whole_settings_file(const QByteArray& bytes);

// "THE SETTINGS FILE '<path>' CANNOT BE READ ..." said once a run for the file.
void report_unreadable_settings_file(const QString& path);

// Writes a settings file anew (write_stored_file). A file there that is not whole settings
// lines (random bytes, another encoding, a damaged end) or holds an item that does not read whole
// (a quoted text or a #...# item left open) is first kept aside, numbered in its folder's "save"
// folder, and the copy named: so a reader's "left as it is" holds for the whole
// run, and no store loses what a file held without a copy. Without the copy nothing is written,
// and that store is said not made.
bool store_settings_file(const QString& path, const QByteArray& bytes);

} // namespace tavro
