#include "platform/folder_in_making.h"

#include "platform/file_io.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>

namespace tavro {

folder_in_making::folder_in_making(const QString& folder)
    : m_folder(folder), m_work(folder + QStringLiteral(".new"))
{
}

folder_in_making::~folder_in_making()
{
    if (!m_made && m_created)
        delete_folder(m_work);
}

bool folder_in_making::begin()
{
    if (folder_exists(m_work))
        return true;
    if (file_exists(m_work)) {
        set_last_write_error(EEXIST);
        return false;
    }
    m_created = create_folder(m_work);
    return m_created;
}

bool folder_in_making::make()
{
    const auto from = host_path(m_work);
    const auto to = host_path(m_folder);
    if (!from || !to) {
        set_last_write_error(ENOENT);
        return false;
    }
    const QByteArray src = QFile::encodeName(*from);
    const QByteArray dst = QFile::encodeName(*to);
    // Never over a folder of that name: a rename would replace an empty one.
    int done = ::renameat2(AT_FDCWD, src.constData(), AT_FDCWD, dst.constData(), RENAME_NOREPLACE);
    if (done != 0 && (errno == EINVAL || errno == ENOSYS) && !folder_exists(m_folder) && !file_exists(m_folder))
        done = std::rename(src.constData(), dst.constData());
    if (done == 0) {
        m_made = true;
        return true;
    }
    const int error = errno;
    if (folder_exists(m_folder)) {
        // Another workstation made it meanwhile; this try's content goes.
        m_made = !m_created;
        return true;
    }
    set_last_write_error(error);
    return false;
}

} // namespace tavro
