#pragma once

#include "platform/file_io.h"

#include <QByteArray>
#include <QString>

namespace tavro {

class dbase_error;

// Why a write of the write layer failed, as a sentence in the language in use ("THE DISK IS
// FULL."); empty when no reason is known.
QString write_failure_reason(int error = last_write_error());
// "THE FILE <path> COULD NOT BE WRITTEN. THE CHANGE WAS NOT SAVED." and the reason below it.
QString file_not_written_text(const QString& path, int error = last_write_error());
// Adds the reason on a line of its own below a message of a caller's own.
QString with_write_failure_reason(const QString& message, int error = last_write_error());
// A message that a folder is not there, and the reason when a file holds its name or a
// parent's: "not there" alone would not say why it cannot be made either.
QString with_folder_absence_reason(const QString& message, const QString& folder);
// True when a file holds the folder's name or a parent's: the folder cannot be made.
bool file_holds_folder_name(const QString& folder);
// Why the folder cannot be there when a file holds its name or a parent's, naming that file
// when it is a parent; empty when no file does.
QString file_on_path_reason(const QString& folder);
// A message that a folder could not be made: the file on its path when one is there (the
// write's own reason would blame the folder), else the write's reason.
QString with_folder_failure_reason(const QString& message, const QString& folder,
                                   int error = last_write_error());
// A table's failure in words: what failed, and, for a write the disk refused, why.
QString table_failure_text(const dbase_error& e);

// Tells the user that a file of stored data could not be written (read-only, full disk,
// vanished drive, replaced by another program), naming it and the reason. The same file is not
// reported again until a write to it succeeds, so a step repeated for every learner, or at
// every start, reports once.
void report_write_failure(const QString& path);
// The same for a store the user asked for: said every time.
void report_failed_store(const QString& path);
// How many times report_write_failure has said so: a store the user asked for that failed
// with no word in between (the file left as it is, a record that could not be read) says so
// itself.
unsigned write_failures_said();
// The user was told in words of their own why the file was not written: report_write_failure
// stays silent for it, until a write to it succeeds.
void note_write_failure_told(const QString& path);
// Notes that a write of the file failed, for a caller that says so in words of its own: true at
// the first failure since a write to it succeeded, when the caller says it (once, as
// report_write_failure does).
bool first_write_failure(const QString& path);
// A failed write's put-back left another workstation's write over the earlier writes of its
// batch: the next report of the file's failure says that the file keeps that change.
void note_kept_by_another(const QString& path);
// "THE FILE <name> WAS CHANGED BY ANOTHER WORKSTATION MEANWHILE AND KEEPS THAT CHANGE."
QString kept_by_another_text(const QString& file_name);
// A write to the file succeeded: its next failure is reported again.
void forget_write_failure(const QString& path);
void forget_write_failures();
// Writes a whole file of stored data through the replacing write (write_file); a failure is
// reported as report_write_failure does.
bool write_stored_file(const QString& path, const QByteArray& bytes, const QString& work_path = QString());
// Copies a file of stored data (copy_file, replacing the target); a failure is reported so,
// naming the target.
bool copy_stored_file(const QString& from, const QString& to);

} // namespace tavro
