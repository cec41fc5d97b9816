#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace tavro {

// The server folder that holds the help documents.
inline constexpr const char* help_documents_server_folder = "web/KORVANDIS/PDFS";

// Opens program_folder + "\" + file name with the desktop's handler. A missing document may
// be downloaded from the update server first, when the user agrees. Only ".pdf" files open.
void open_help_pdf(const QString& file_name);
// Opens news_document_path when today is a Monday on which it has not yet been opened.
void open_news_pdf();
// Always False: nothing goes to the network to find out.
bool internet_connected();

// Opens a document (a suite path) with the desktop's handler; False when it is missing or the
// desktop has no handler. Tests replace the opener to record instead of opening.
using document_opener = std::function<bool(const QString& suite_path)>;
bool open_document(const QString& suite_path);
void set_document_opener(document_opener opener); // an empty opener restores the desktop's

// The major, minor and revision numbers of a version text "major.minor.revision", each read
// without its leading zeros.
QStringList version_numbers(const QString& version);
// The changes document of a version "major.minor.revision":
// program_folder + "\veranderings " + major + minor and revision in two digits + ".rtf".
QString changes_document(const QString& version);

} // namespace tavro
