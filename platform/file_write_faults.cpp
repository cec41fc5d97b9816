#include "platform/file_io.h"
#include "platform/file_io_internals.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <string>
#include <sys/stat.h>

namespace tavro {

namespace write_layer {

// Files and folders are known by device and inode, whatever name or letter case reaches them;
// each keeps the error its writes fail with.
std::map<std::pair<dev_t, ino_t>, int>& refused_writes()
{
    static std::map<std::pair<dev_t, ino_t>, int> files;
    return files;
}

int refusal_of(const char* name)
{
    if (refused_writes().empty())
        return 0;
    struct stat st {};
    if (::stat(name, &st) != 0)
        return 0;
    const auto it = refused_writes().find({st.st_dev, st.st_ino});
    return it == refused_writes().end() ? 0 : it->second;
}

std::string folder_of(const char* name)
{
    const char* slash = std::strrchr(name, '/');
    return slash == nullptr ? std::string(".") : std::string(name, slash == name ? 1 : slash - name);
}

// The error a write open of the file fails with: the file's own, or its folder's when the
// open would create the file there.
int refused_write_error(const char* name, int flags)
{
    if (refused_writes().empty() || (flags & O_ACCMODE) == O_RDONLY)
        return 0;
    if (const int error = refusal_of(name))
        return error;
    if ((flags & O_CREAT) == 0)
        return 0;
    return refusal_of(folder_of(name).c_str());
}

fault_seam& seam()
{
    static fault_seam s;
    return s;
}

// How many of the write's bytes the device takes before it fails with *error (all of them and
// no error when it does not fail).
qint64 bytes_the_device_takes(int fd, qint64 size, qint64 offset, int* error)
{
    fault_seam& s = seam();
    ++s.counts.writes;
    const qint64 length = std::max<qint64>(open_file_size(fd), 0);
    const qint64 growth = std::max<qint64>(0, offset + size - std::max(length, offset));
    *error = 0;
    if (!s.fault) {
        s.counts.growth += growth;
        return size;
    }
    const write_fault& f = *s.fault;
    if (f.failing_write > 0 &&
        (s.counts.writes == f.failing_write || (f.later_writes_fail && s.counts.writes > f.failing_write))) {
        *error = f.error;
        return f.short_write ? size / 2 : 0;
    }
    if (f.room >= 0 && s.counts.growth + growth > f.room) {
        const qint64 fits = std::max<qint64>(0, f.room - s.counts.growth);
        s.counts.growth += fits;
        *error = f.error;
        // The bytes inside the file's length, then what still fits past its end.
        return std::min(size, std::max<qint64>(0, length - offset) + fits);
    }
    s.counts.growth += growth;
    return size;
}

} // namespace write_layer

using namespace write_layer;

void refuse_writes_to(const QString& host_path, int error)
{
    struct stat st {};
    if (::stat(QFile::encodeName(host_path).constData(), &st) == 0)
        refused_writes()[{st.st_dev, st.st_ino}] = error;
}

void clear_refused_writes()
{
    refused_writes().clear();
}

void inject_write_fault(const write_fault& fault)
{
    seam().fault = fault;
    seam().counts = write_counts();
}

write_counts writes_since_armed()
{
    return seam().counts;
}

void before_next_write(std::function<void()> step)
{
    before_write(0, std::move(step));
}

void before_write(int n, std::function<void()> step)
{
    seam().step = std::move(step);
    seam().step_at = n;
}

void before_next_read(std::function<void(int fd)> step)
{
    seam().before_read = std::move(step);
}

void after_next_journal_entry(std::function<void()> step)
{
    seam().after_journal_entry = std::move(step);
}

void after_next_put_back_look(std::function<void()> step)
{
    seam().after_put_back_look = std::move(step);
}

void after_next_rename_into_place(std::function<void()> step)
{
    seam().after_rename_into_place = std::move(step);
}

void after_next_copy_set_aside(std::function<void()> step)
{
    seam().after_copy_set_aside = std::move(step);
}

void at_next_change_end(std::function<void()> step)
{
    seam().at_change_end = std::move(step);
}

void clear_write_fault()
{
    seam() = fault_seam();
}

} // namespace tavro
