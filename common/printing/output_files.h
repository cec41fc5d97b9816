#pragma once

#include "platform/output_file.h"

#include <QString>

namespace tavro {

// The files a user saves a report into (PDFs, workbooks): where their dialogs start, the
// question before one is replaced, and what is said when one could not be written. Paths are
// suite paths unless a name says otherwise.

// The folder a save dialog starts in: the folder of the last file saved in this session, else
// the folder of the last workbook export, else the user's documents folder; never the
// program's own folder.
QString output_start_folder();
// The folder of a file the user chose to save into.
void remember_output_folder(const QString& folder);

// The user's documents folder as a host path (their home folder when it has none); tests
// point it elsewhere (empty text restores the default).
QString documents_folder();
void set_documents_folder(const QString& host_folder);

// Forgets the session's last output folder (tests).
void reset_output_folders();

// True when the file does not exist yet or the user answered Yes to replacing it (No is the
// default answer).
bool may_replace_output_file(const QString& file);

// The reason in the program's language, and the message that names the file and the reason.
QString write_failure_text(const write_failure& failure);
void tell_write_failure(const QString& file, const write_failure& failure);

// A report title made fit for a file name: letters, digits, "-" and "_", other signs made blanks
// and runs of blanks made one.
QString file_name_of_title(const QString& title);

} // namespace tavro
