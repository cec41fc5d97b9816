#include "platform/folder_in_making.h"

#include "platform/disk_locks.h"
#include "platform/file_io.h"
#include "platform/file_leftovers.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavro {

namespace {

const QString work_mark = QStringLiteral(".new");
const QString lock_suffix = QStringLiteral(".lock");

// The work folders this process makes now: a probe of their locks from this process would get
// them (a process never conflicts with its own locks) and, closing, would drop them.
QSet<QString>& own_work_folders()
{
    static QSet<QString> folders;
    return folders;
}

// Suite paths compare without regard to case.
QString own_key(const QString& work)
{
    return work.toLower();
}

// Unique to this maker, also after a fork (the process's number) and across workstations.
QString maker_tag()
{
    return QStringLiteral("-%1-%2")
        .arg(static_cast<qulonglong>(::getpid()), 0, 16)
        .arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
}

QByteArray host_bytes(const QString& suite)
{
    return QFile::encodeName(host_path(suite).value_or(QString()));
}

bool whole_file_lock(int fd)
{
    disk_lock_taken();
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    return ::fcntl(fd, F_SETLK, &lock) == 0;
}

// The lock file created and locked; -1 with the reason as the last write error. The lock is
// taken only while the path still names the file created: a cleaner that found it unlocked in
// the moment between may have deleted it.
int take_maker_lock(const QString& lock_file)
{
    const QByteArray host = host_bytes(lock_file);
    const int fd = ::open(host.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    disk_name_changed(QFile::decodeName(host));
    if (fd < 0) {
        set_last_write_error(errno);
        return -1;
    }
    struct stat held {};
    struct stat named {};
    if (!whole_file_lock(fd) || ::fstat(fd, &held) != 0 || ::stat(host.constData(), &named) != 0 ||
        held.st_ino != named.st_ino || held.st_dev != named.st_dev) {
        // The cleaner that took it deletes it.
        ::close(fd);
        set_last_write_error(EAGAIN);
        return -1;
    }
    return fd;
}

// Whether the lock file's maker still works: it holds the lock. A maker that is gone holds
// nothing; then `probe` keeps the lock until the caller has cleared what the maker left.
bool maker_alive(const QString& lock_file, int& probe)
{
    probe = ::open(host_bytes(lock_file).constData(), O_RDWR | O_CLOEXEC);
    if (probe < 0)
        return errno != ENOENT; // a lock file that cannot be opened is left alone
    if (whole_file_lock(probe))
        return false;
    ::close(probe);
    probe = -1;
    return true;
}

void drop_lock_file(const QString& lock_file, int fd)
{
    ::unlink(host_bytes(lock_file).constData());
    disk_name_changed(QFile::decodeName(host_bytes(lock_file)));
    if (fd >= 0)
        ::close(fd);
}

// A name of the form "<name>.new" or "<name>.new-<tag>", in any letter case.
bool is_work_name(const QString& entry, const QString& name)
{
    const QString stem = name + work_mark;
    if (!entry.startsWith(stem, Qt::CaseInsensitive))
        return false;
    return entry.size() == stem.size() || entry.at(stem.size()) == u'-';
}

QString unique_suffix()
{
    return work_mark + maker_tag();
}

// A file the folder lacks or holds empty, copied in through a work file of this maker's own.
bool copy_lacking_file(const QString& source, const QString& target)
{
    if (folder_exists(target) || file_length(target) > 0)
        return true;
    const QString work = target + unique_suffix();
    if (copy_file(source, work) && replace_file(work, target))
        return true;
    const int error = last_write_error();
    delete_file(work);
    set_last_write_error(error);
    return false;
}

bool copy_lacking_folder(const QString& source, const QString& target, QString* failed)
{
    if (folder_exists(target) || file_exists(target))
        return true;
    folder_in_making making(target);
    QString failed_path = source;
    const bool made =
        making.begin() && copy_folder_contents(source, making.work_folder(), &failed_path) && making.make();
    // Named as the user knows it: the file of the folder copied, not of the work folder.
    if (failed_path.startsWith(making.work_folder(), Qt::CaseInsensitive))
        failed_path = source + failed_path.mid(making.work_folder().size());
    if (!made && failed)
        *failed = failed_path;
    return made;
}

} // namespace

folder_in_making::folder_in_making(const QString& folder) : m_folder(folder), m_work(folder + unique_suffix())
{
}

folder_in_making::~folder_in_making()
{
    if (!m_made && m_created)
        delete_folder(m_work);
    release_lock();
}

void folder_in_making::release_lock()
{
    own_work_folders().remove(own_key(m_work));
    if (m_lock < 0)
        return;
    // The work folder is gone (renamed or deleted) before its lock goes.
    drop_lock_file(m_work + lock_suffix, m_lock);
    m_lock = -1;
}

bool folder_in_making::begin()
{
    clear_dead_work_folders(m_folder);
    // The lock before the work folder, so that a work folder is never seen without its lock.
    // Another maker's clearing may find the new lock file before it is locked and take it for
    // a dead maker's: then a lock of another name is taken, a few times at most.
    for (int attempt = 0; attempt < 5 && m_lock < 0; ++attempt) {
        if (attempt > 0)
            m_work = m_folder + unique_suffix();
        m_lock = take_maker_lock(m_work + lock_suffix);
        if (m_lock < 0 && last_write_error() != EAGAIN)
            return false;
    }
    if (m_lock < 0)
        return false;
    own_work_folders().insert(own_key(m_work));
    m_created = create_folder(m_work);
    if (!m_created) {
        const int error = last_write_error();
        release_lock();
        set_last_write_error(error);
    }
    return m_created;
}

bool folder_in_making::make()
{
    const auto from = host_path(m_work);
    const auto to = host_path(m_folder);
    if (!m_created || !from || !to) {
        set_last_write_error(ENOENT);
        return false;
    }
    const QByteArray src = QFile::encodeName(*from);
    const QByteArray dst = QFile::encodeName(*to);
    int done = ::renameat2(AT_FDCWD, src.constData(), AT_FDCWD, dst.constData(), RENAME_NOREPLACE);
    // Without the no-replace rename (some network file systems) a plain rename still never
    // replaces a folder that holds anything: it can only take the place of an empty one.
    if (done != 0 && (errno == EINVAL || errno == ENOSYS) && !folder_exists(m_folder) &&
        !file_exists(m_folder))
        done = std::rename(src.constData(), dst.constData());
    const int error = errno;
    disk_name_changed(QFile::decodeName(src));
    disk_name_changed(QFile::decodeName(dst));
    if (done == 0) {
        m_made = true;
        release_lock();
        return true;
    }
    if (folder_exists(m_folder)) {
        // Another maker's rename came first: its folder stands, this one's work goes.
        m_elsewhere = true;
        return true;
    }
    set_last_write_error(error);
    return false;
}

void clear_dead_work_folders(const QString& folder)
{
    const QString parent = parent_suite_folder(folder);
    const QString name = suite_file_name(folder);
    if (parent.isEmpty() || name.isEmpty())
        return;
    for (const QString& entry : list_folders(parent)) {
        const QString work = join_suite_path(parent, entry);
        if (!is_work_name(entry, name) || own_work_folders().contains(own_key(work)))
            continue;
        int probe = -1;
        if (maker_alive(work + lock_suffix, probe))
            continue;
        delete_folder(work);
        if (probe >= 0)
            drop_lock_file(work + lock_suffix, probe);
    }
    // A lock file whose work folder never came, or went with its maker before the lock did.
    for (const QString& entry : list_files(parent, name + work_mark + QStringLiteral("-*") + lock_suffix)) {
        const QString lock_file = join_suite_path(parent, entry);
        const QString work = lock_file.chopped(lock_suffix.size());
        if (own_work_folders().contains(own_key(work)) || folder_exists(work))
            continue;
        int probe = -1;
        if (!maker_alive(lock_file, probe) && probe >= 0)
            drop_lock_file(lock_file, probe);
    }
}

bool complete_folder(const QString& from, const QString& folder, QString* failed, const QStringList& left_out,
                     const QStringList& last)
{
    const QString src = host_path(from).value_or(QString());
    if (src.isEmpty() || !QFileInfo(src).isDir() || QFileInfo(src).isSymLink() || !folder_exists(folder)) {
        if (failed)
            *failed = from;
        return false;
    }
    QStringList files_last;
    QDirIterator it(src, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoSymLinks |
                             QDir::NoDotAndDotDot);
    const auto copied = [&](const QString& entry) {
        const QString source = join_suite_path(from, entry);
        const QString target = join_suite_path(folder, entry);
        if (folder_exists(source))
            return copy_lacking_folder(source, target, failed);
        if (copy_lacking_file(source, target))
            return true;
        if (failed)
            *failed = source;
        return false;
    };
    while (it.hasNext()) {
        it.next();
        const QString entry = it.fileName();
        if (it.fileInfo().isFile() && (left_out.contains(entry, Qt::CaseInsensitive) || is_write_layer_name(entry)))
            continue;
        if (it.fileInfo().isFile() && last.contains(entry, Qt::CaseInsensitive)) {
            files_last.append(entry);
            continue;
        }
        if (!copied(entry))
            return false;
    }
    for (const QString& entry : files_last) {
        if (!copied(entry))
            return false;
    }
    return true;
}

} // namespace tavro
