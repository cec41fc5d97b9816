#pragma once

#include <QString>

#include <array>
#include <functional>

namespace tavro {

// The suite's user manuals and their read markers.

struct manual_entry {
    QString afrikaans_caption;
    QString english_caption;
    QString afrikaans_file; // without ".pdf"
    QString english_file;
};

inline constexpr int manual_count = 15;

// The manuals numbered 1 to manual_count, as the list offers them.
const manual_entry& manual(int number);
// Caption and file name (without ".pdf") in the language in use.
QString manual_caption(int number);
QString manual_file(int number);
// install_root followed by "\tavro-manuals\".
QString manuals_folder();
QString manual_path(int number);

// The document's read marker: its path with the ".pdf" ending replaced by ".dte"; empty text
// for a path that does not end in ".pdf", whose marker would be the document itself.
QString read_marker_path(const QString& document);
// Writes today's date as the marker's one line. False, and nothing written, when the path
// has no marker of its own or its folder does not exist.
bool write_read_marker(const QString& document);

// Opens a PDF document with the desktop's PDF handler, when it exists and is a PDF, and
// writes its read marker whether or not the document was found. True when it was opened.
bool open_manual_file(const QString& path);
// Direct opening by help_file_name: a bare name is taken from program_folder; the name is
// emptied afterwards. True when the document was opened.
bool open_help_file_name();

// Whether the path names a PDF document by its ending (any letter case).
bool is_pdf_path(const QString& path);

} // namespace tavro
