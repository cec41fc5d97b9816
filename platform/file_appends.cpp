#include "platform/file_io.h"
#include "platform/file_io_internals.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavro {

using namespace write_layer;

bool append_host_file(const QString& host_file, const QByteArray& bytes)
{
    last_error = 0;
    if (change_refuses() || !passes_write_check(-1, host_file))
        return false;
    const QByteArray name = QFile::encodeName(host_file);
    // Bounded: each turn follows a rename of the file by another workstation.
    for (int turn = 0; turn < 50; ++turn) {
        struct stat st {};
        if (::stat(name.constData(), &st) != 0)
            keep_name(name);
        const int fd = open_host(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0) {
            fail_change(last_error, host_file);
            return false;
        }
        note_placed(name);
        bool ok = false;
        bool replaced = false;
        {
            // Two workstations appending at once take turns, so neither writes over the other's end.
            // The appends lock, not the whole file's: a record another workstation holds while it
            // changes it lies before the end and keeps no append waiting.
            const held_file_lock lock(fd, lock_scope::appends);
            // A whole-file rewrite this append waited for put a new file in the name's place: the
            // record goes there, not with the old file.
            replaced = !path_names_open_file(fd, host_file);
            if (!replaced)
                ok = write_at(fd, bytes.constData(), bytes.size(), open_file_size(fd));
        }
        const int error = last_error;
        ::close(fd);
        last_error = error;
        if (!replaced)
            return ok;
        // A change's writes stay with the files it kept: one renamed under it is refused, and
        // the change put back.
        if (change_under_way())
            break;
    }
    last_error = replaced_file_error;
    fail_change(last_error, host_file);
    return false;
}

} // namespace tavro
