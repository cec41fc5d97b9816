/*
 * Collects written bytes in memory, passes them in blocks to a work file, and renames that file
 * over the target at the end. The calls go begin(), then writes through QIODevice, then commit()
 * or discard(). The first error is kept in m_failure: it stops further writes and makes commit()
 * delete the work file instead of renaming it.
 */
#include "platform/output_file.h"

#include "platform/file_io.h"
#include "platform/suite_path.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tavro {

write_failure write_failure_of_error(int error)
{
    switch (error) {
    // The open may create the file, so ENOENT points to a missing folder, not a missing file.
    case ENOENT:
        return {write_problem::folder_missing, {}};
    case ENOTDIR:
        return {write_problem::file_holds_folder_name, {}};
    case EACCES:
    case EPERM:
    case EROFS:
        return {write_problem::no_permission, {}};
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return {write_problem::disk_full, {}};
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ:
        return {write_problem::bad_name, {}};
    case EISDIR:
        return {write_problem::is_folder, {}};
    default:
        return {write_problem::other, QString::fromLocal8Bit(std::strerror(error))};
    }
}

// m_work is built from m_file, so m_file must stay declared first in the class.
output_file::output_file(QString host_file)
    : m_file(std::move(host_file)), m_work(m_file + QStringLiteral(".part"))
{
}

output_file::~output_file()
{
    // commit() and discard() both leave m_fd at -1, so only an abandoned output is dropped here.
    if (m_fd >= 0)
        discard();
}

bool output_file::begin()
{
    m_failure.reset();
    m_fd = open_host(QFile::encodeName(m_work).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (m_fd < 0) {
        fail(errno);
        return false;
    }
    QIODevice::open(QIODevice::WriteOnly);
    return true;
}

namespace {

constexpr qsizetype write_block = 64 * 1024;

} // namespace

qint64 output_file::writeData(const char* data, qint64 size)
{
    if (m_fd < 0 || m_failure)
        return -1;
    m_pending.append(data, static_cast<qsizetype>(size));
    // The whole buffer goes out, not just one block: 65,000 bytes pending plus 1,000 new ones pass
    // 65,536, and all 66,000 are written.
    if (m_pending.size() >= write_block && !flush_pending())
        return -1;
    return size;
}

bool output_file::flush_pending()
{
    qsizetype done = 0;
    while (done < m_pending.size() && !m_failure) {
        const ssize_t n = ::write(m_fd, m_pending.constData() + done, static_cast<size_t>(m_pending.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        // A write that takes nothing counts as a full disk; otherwise the loop would never end.
        if (n <= 0)
            fail(n < 0 ? errno : ENOSPC);
        else
            done += n;
    }
    m_pending.resize(0);
    return !m_failure;
}

void output_file::fail(int error)
{
    if (!m_failure)
        m_failure = write_failure_of_error(error);
}

void output_file::close_work_file()
{
    m_pending.clear();
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    QIODevice::close();
}

bool output_file::commit()
{
    // The last bytes, short of a block, are still in memory here.
    if (m_fd >= 0 && !m_failure)
        flush_pending();
    // A network share or a full disk may only say so when the bytes are flushed.
    if (m_fd >= 0 && !m_failure && ::fsync(m_fd) != 0 && errno != EINVAL)
        fail(errno);
    if (m_fd >= 0 && ::close(m_fd) != 0)
        fail(errno);
    // Cleared even when the close failed, so that close_work_file() does not close the descriptor
    // again.
    m_fd = -1;
    close_work_file();
    if (!m_failure && ::rename(QFile::encodeName(m_work).constData(), QFile::encodeName(m_file).constData()) != 0)
        fail(errno);
    disk_name_changed(m_work);
    disk_name_changed(m_file);
    if (m_failure) {
        QFile::remove(m_work);
        return false;
    }
    return true;
}

void output_file::discard()
{
    close_work_file();
    QFile::remove(m_work);
    disk_name_changed(m_work);
}

std::optional<write_failure> write_output_file(const QString& host_file, const QByteArray& bytes)
{
    output_file out(host_file);
    if (!out.begin())
        return out.failure();
    // The result can go unchecked: a failed write stays in m_failure and commit() returns false.
    out.write(bytes);
    if (!out.commit())
        return out.failure();
    return std::nullopt;
}

} // namespace tavro
