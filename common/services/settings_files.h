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
// file): a damaged file is first copied aside, numbered in its folder's "save" folder, and the
// message names the copy and the lines that are used; without a copy it names the reason. Its
// readable lines are given, or nothing when it has none.
std::optional<QByteArray> read_settings_file_keeping_copy(const QString& path);
// The same with a stricter rule of what is readable (the whole lines a file of a known form
// begins with): a file that is more than that is damaged.
std::optional<QByteArray> read_settings_file_keeping_copy(const QString& path,
                                                          const std::function<QByteArray(const QByteArray&)>& readable);

// "THE SETTINGS FILE '<path>' CANNOT BE READ ..." said once a run for the file.
void report_unreadable_settings_file(const QString& path);

} // namespace tavro
