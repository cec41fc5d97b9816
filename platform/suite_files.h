#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavro {

// File operations on suite paths (see suite_path.h). A path on a drive that does not exist
// behaves as a missing file or folder.

bool file_exists(const QString& path);
bool folder_exists(const QString& path);
// Why a folder that folder_exists denies is not there, as an errno value: ENOTDIR when a file
// stands at its name or at one of its parents' names, else ENOENT.
int folder_absence_error(const QString& path);
// The element of the folder's path (the folder itself or one of its parents) that is a file,
// as the path up to it; empty when none is.
QString file_on_folder_path(const QString& folder);
// Creates the last folder of the path; its parent must exist.
bool create_folder(const QString& path);
// Creates every missing folder of the path.
bool create_folder_path(const QString& path);
// Copies a file; an existing target is replaced unless told otherwise, and keeps its bytes until
// the copy is whole. A read-only target is refused (the reason is the write layer's
// last_write_error), and a file is never copied onto itself.
bool copy_file(const QString& from, const QString& to, bool overwrite = true);
// Copies every file and sub-folder of a folder into another (created when missing),
// replacing files of the same name. Links are not followed, so nothing outside the source
// folder is read. Files of the source folder itself named in `left_out` (any letter case) stay
// behind. False at the first entry that could not be copied, whose suite path then goes to
// `failed`.
bool copy_folder_contents(const QString& from, const QString& to, QString* failed = nullptr,
                          const QStringList& left_out = {});
// Deletes a file, also a read-only one.
bool delete_file(const QString& path);
// Deletes a folder with everything in it.
bool delete_folder(const QString& path);
// Moves or renames a file or folder; fails when the target exists.
bool move_file(const QString& from, const QString& to);
// Renames a file over another in one step, replacing it when it exists: a reader never finds
// the target missing or half written.
bool replace_file(const QString& from, const QString& to);
// Writes the whole file through a work file renamed over it, so a failure never leaves half a
// file in place (the work file is <path>.new unless one is given). The file keeps its
// permissions and DOS attributes; a read-only file is refused. The reason of a failure is the
// write layer's last_write_error.
bool write_file_replacing(const QString& path, const QByteArray& bytes, const QString& work_path = QString());
// Length in bytes, -1 when the file is missing.
qint64 file_length(const QString& path);
// Last-modified time, invalid when the file is missing.
QDateTime file_date(const QString& path);
bool set_read_only(const QString& path, bool read_only);

// Names in the folder in the order the file system lists them. The pattern takes "*" and "?"
// and matches without regard to letter case.
QStringList list_files(const QString& folder, const QString& pattern = QStringLiteral("*"));
QStringList list_folders(const QString& folder);

std::optional<QByteArray> read_file(const QString& path);
// Writes the whole file, replacing what was there, as write_file_replacing does.
bool write_file(const QString& path, const QByteArray& bytes);
// Appends to the file (created when missing); a failed append leaves the file as it was.
bool append_file(const QString& path, const QByteArray& bytes);

} // namespace tavro
