#pragma once

#include <QString>
#include <QtGlobal>

#include <cerrno>

namespace tavro {

// Reads and writes at an offset of an open file descriptor, for the record and table files
// that are worked on in place. Interrupted and short transfers are carried on until done.

// Reads up to size bytes at the offset: the count read, less than size only at the end of
// the file; -1 when the read fails.
qint64 read_at(int fd, char* data, qint64 size, qint64 offset);
// Writes every byte at the offset; false when the file system refuses.
bool write_at(int fd, const char* data, qint64 size, qint64 offset);
// The length of the open file, -1 when it cannot be told.
qint64 open_file_size(int fd);

// Waits for and takes an advisory lock of a byte range of an open file, shared for reading
// or exclusive for writing. The lock belongs to the open file description, so two handles of
// one process exclude each other as two processes do. False when the file cannot be locked
// (an exclusive lock on a handle open for reading only).
bool lock_byte_range(int fd, qint64 offset, qint64 length, bool exclusive);
void unlock_byte_range(int fd, qint64 offset, qint64 length);

// Opens a host file as open(2) does. A file that a test marked as refusing writes fails an
// open for writing with the mark's error (EACCES, as a read-only file does where permissions
// bind; they do not bind root, which tests may run as); a marked folder fails the creation of
// files in it so.
int open_host(const char* name, int flags, unsigned mode = 0);
// Tests: marks an existing host file or folder as refusing writes with the error (ENOSPC
// for a full disk), or clears every mark.
void refuse_writes_to(const QString& host_path, int error = EACCES);
void clear_refused_writes();

} // namespace tavro
