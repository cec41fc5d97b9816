#include "platform/file_io.h"
#include "platform/file_io_internals.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace tavro {

namespace write_layer {

// The DOS attributes a share keeps (the hidden one of private remarks), copied to the file
// that takes the old one's place.
void copy_dos_attributes(const char* from, int to)
{
    for (const char* name : {"user.cifs.dosattrib", "user.DOSATTRIB"}) {
        char value[256];
        const ssize_t n = ::getxattr(from, name, value, sizeof value);
        if (n > 0)
            static_cast<void>(::fsetxattr(to, name, value, static_cast<size_t>(n), 0));
    }
}

// The error a replacing write of an existing file is refused with: the file is read-only.
int read_only_error(const char* name, const struct stat& st)
{
    if (const int error = refusal_of(name))
        return error;
    if (S_ISDIR(st.st_mode))
        return EISDIR;
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return EACCES;
    return ::access(name, W_OK) == 0 ? 0 : errno;
}

std::vector<int>& kept_handles()
{
    static std::vector<int> fds;
    return fds;
}

// The program's kept handles of the file that was at the path move to the file now there.
void move_kept_handles(const struct stat& old_file, const QByteArray& name)
{
    for (const int fd : kept_handles()) {
        struct stat st {};
        if (::fstat(fd, &st) != 0 || st.st_dev != old_file.st_dev || st.st_ino != old_file.st_ino)
            continue;
        const int flags = ::fcntl(fd, F_GETFL);
        const int fresh = ::open(name.constData(), (flags < 0 ? O_RDONLY : flags & O_ACCMODE) | O_CLOEXEC);
        if (fresh < 0)
            continue;
        static_cast<void>(::dup3(fresh, fd, O_CLOEXEC));
        ::close(fresh);
    }
}

bool same_file(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool still_named(int fd, const char* name)
{
    struct stat held {};
    struct stat named {};
    return ::fstat(fd, &held) == 0 && ::lstat(name, &named) == 0 && same_file(held, named);
}


// Takes the lock that marks a work file as held by a live writer; it goes with the writer's
// process, however that ends.
bool take_work_lock(int fd)
{
    struct flock range {};
    range.l_type = F_WRLCK;
    range.l_whence = SEEK_SET;
    for (;;) {
        if (::fcntl(fd, F_OFD_SETLK, &range) == 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

} // namespace write_layer

using namespace write_layer;

bool replace_host_file(const QString& host_file, const std::function<bool(int fd)>& fill,
                       const QString& work_file)
{
    last_error = 0;
    if (change_refuses() || !passes_write_check(-1, host_file))
        return false;
    const QFileInfo info(host_file);
    const QString target = info.isSymLink() && info.exists() ? info.canonicalFilePath() : host_file;
    const QByteArray name = QFile::encodeName(target);
    struct stat st {};
    const bool exists = ::stat(name.constData(), &st) == 0;
    if (exists) {
        if (const int error = read_only_error(name.constData(), st)) {
            last_error = error;
            fail_change(error, target);
            return false;
        }
    }
    own_work_file work(QFile::encodeName(work_file.isEmpty() ? target + QStringLiteral(".new") : work_file),
                       exists ? st.st_mode & 07777 : 0666);
    if (!work.open()) {
        fail_change(last_error, target);
        return false;
    }
    if (exists) {
        // Not narrowed by the umask: other workstations read the file as before.
        static_cast<void>(::fchmod(work.fd(), st.st_mode & 07777));
        copy_dos_attributes(name.constData(), work.fd());
    }
    filling_work_file = ::fstat(work.fd(), &work_being_filled) == 0;
    bool ok = fill(work.fd());
    filling_work_file = false;
    int error = last_error;
    if (!work.close_fill() && ok) {
        ok = false;
        error = errno;
    }
    // From the keep to the rename: another workstation's save comes before the keep (and is
    // what a put-back gives back) or after the rename (and a put-back leaves it).
    std::optional<held_name> held;
    if (ok) {
        held.emplace(target);
        if (held->busy()) {
            ok = false;
            error = lock_busy_error;
        }
    }
    if (ok) {
        keep_name(name);
        note_placing(name, &work.path());
    }
    if (ok && !work.rename_over(name)) {
        ok = false;
        error = errno;
    }
    if (ok && seam().after_rename_into_place)
        std::exchange(seam().after_rename_into_place, nullptr)();
    if (!ok) {
        last_error = error != 0 ? error : EIO;
        fail_change(last_error, target);
        return false;
    }
    note_placed(name);
    held.reset();
    if (exists && !kept_handles().empty())
        move_kept_handles(st, name);
    return true;
}

void keep_open_handle(int fd)
{
    kept_handles().push_back(fd);
}

void forget_open_handle(int fd)
{
    auto& fds = kept_handles();
    fds.erase(std::remove(fds.begin(), fds.end(), fd), fds.end());
}

} // namespace tavro
