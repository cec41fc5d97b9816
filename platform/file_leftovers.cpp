#include "platform/file_leftovers.h"
#include "platform/file_io.h"
#include "platform/file_io_internals.h"

#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace tavro {

using namespace write_layer;

namespace {

// A change of a workstation whose program predates the journals, or one just between its keep
// and its journal entry, keeps copies no journal names yet: a younger copy is left for a later look.
int& young_kept_copy_seconds()
{
    static int seconds = 3600;
    return seconds;
}

const QRegularExpression& kept_pattern()
{
    static const QRegularExpression p(QStringLiteral("^(.+)\\.kept(\\d+)$"), QRegularExpression::CaseInsensitiveOption);
    return p;
}

const QRegularExpression& told_pattern()
{
    static const QRegularExpression p(QStringLiteral("^.+\\.before_change\\d+$"), QRegularExpression::CaseInsensitiveOption);
    return p;
}

// A save's work file, or a put-back's.
const QRegularExpression& work_pattern()
{
    static const QRegularExpression p(QStringLiteral("^.+\\.(new|back)\\.[1-8]$"), QRegularExpression::CaseInsensitiveOption);
    return p;
}

// The fixed work file of a conversion or rewrite ("<name>.new"), its file renamed into place once whole.
const QRegularExpression& fixed_work_pattern()
{
    static const QRegularExpression p(QStringLiteral("^.+\\.new$"), QRegularExpression::CaseInsensitiveOption);
    return p;
}

const QRegularExpression& lock_pattern()
{
    static const QRegularExpression p(QStringLiteral("^.+\\.lock$"), QRegularExpression::CaseInsensitiveOption);
    return p;
}

void removed(const QByteArray& path)
{
    disk_name_changed(QFile::decodeName(path));
}

// A work file goes only while no writer holds it: a live one's rename would find it gone.
void remove_dead_work_file(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    if (take_work_lock(fd) && still_named(fd, path.constData()) && ::unlink(path.constData()) == 0)
        removed(path);
    ::close(fd);
}

// Removed under its own lock, as its last holder removes it: a waiter finds it gone and makes it anew.
void remove_dead_lock_file(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    {
        const held_file_lock hold(fd, lock_scope::whole_file, 0);
        if (hold.held() && !hold.nested() && open_file_size(fd) == 0 && still_named(fd, path.constData()) &&
            ::unlink(path.constData()) == 0)
            removed(path);
    }
    ::close(fd);
}

// The name locks that guard a fixed work file "<stem>.new": those of the files it is made for
// ("<stem>" itself, or "<stem>.<ext>", which a conversion holds from before it fills the work
// file to after it renames it into place), and any held lock of that stem in the listing.
// "<stem>"'s own is asked even when the listing names no such file: a conversion that makes the
// file may have taken its lock since the listing was read.
QStringList locks_of_fixed_work_file(const QString& host_folder, const QString& work, const QStringList& names)
{
    const QString stem = work.chopped(4);
    QStringList locks{name_lock_of(host_folder + u'/' + stem)};
    for (const QString& name : names) {
        if (name.compare(stem, Qt::CaseInsensitive) != 0 && !name.startsWith(stem + u'.', Qt::CaseInsensitive))
            continue;
        QString lock;
        if (lock_pattern().match(name).hasMatch())
            lock = host_folder + u'/' + name;
        else if (!is_write_layer_name(name))
            lock = name_lock_of(host_folder + u'/' + name);
        if (!lock.isEmpty() && !locks.contains(lock))
            locks.append(lock);
    }
    return locks;
}

// Taken away only under those locks: a live conversion's work file is left to it, and none can
// begin filling it again between the look and the removal.
void remove_dead_fixed_work_file(const QString& host_folder, const QString& work, const QStringList& names)
{
    std::vector<std::unique_ptr<held_lock_file>> holds;
    for (const QString& lock : locks_of_fixed_work_file(host_folder, work, names)) {
        // This program's own conversion, nested in the clean.
        const int fd = ::open(QFile::encodeName(lock).constData(), O_RDONLY | O_CLOEXEC);
        const bool own = fd >= 0 && file_lock_held(fd);
        if (fd >= 0)
            ::close(fd);
        if (own)
            return;
        holds.push_back(std::make_unique<held_lock_file>(lock, 0));
        if (!holds.back()->held())
            return;
    }
    const QByteArray path = QFile::encodeName(host_folder + u'/' + work);
    if (::unlink(path.constData()) == 0)
        removed(path);
}

// By the real clock: the copy's link time is the file system's, whatever day a test fixes.
bool young(const struct stat& st)
{
    return ::time(nullptr) - st.st_ctim.tv_sec < young_kept_copy_seconds();
}

} // namespace

namespace write_layer {

// The copy's new name: the first "<file>.before_change<n>" free, taken without replacing one.
std::optional<QByteArray> set_copy_aside(const QByteArray& kept, const QByteArray& file)
{
    for (int n = 1; n < 1000; ++n) {
        const QByteArray told = file + ".before_change" + QByteArray::number(n);
        if (::link(kept.constData(), told.constData()) == 0) {
            if (seam().after_copy_set_aside)
                std::exchange(seam().after_copy_set_aside, nullptr)();
            // Another workstation set the same copy aside meanwhile and tells it under its name:
            // this name goes again, so the copy stands once and is told once.
            if (::unlink(kept.constData()) != 0 && errno == ENOENT) {
                ::unlink(told.constData());
                disk_name_changed(QFile::decodeName(told));
                return std::nullopt;
            }
            disk_name_changed(QFile::decodeName(kept));
            disk_name_changed(QFile::decodeName(told));
            return told;
        }
        if (errno != EEXIST)
            return std::nullopt;
    }
    return std::nullopt;
}

} // namespace write_layer

write_layer_name write_layer_name_of(const QString& file_name)
{
    if (told_pattern().match(file_name).hasMatch())
        return write_layer_name::told_copy;
    if (is_change_journal(file_name) || work_pattern().match(file_name).hasMatch() ||
        fixed_work_pattern().match(file_name).hasMatch() || lock_pattern().match(file_name).hasMatch() ||
        kept_pattern().match(file_name).hasMatch())
        return write_layer_name::live;
    return write_layer_name::none;
}

bool is_write_layer_name(const QString& file_name)
{
    return write_layer_name_of(file_name) != write_layer_name::none;
}

void set_young_kept_copy_seconds(int seconds)
{
    young_kept_copy_seconds() = seconds < 0 ? 3600 : seconds;
}

write_leftovers tidy_write_leftovers(const QString& host_folder, const QStringList& names)
{
    write_leftovers found;
    std::optional<QStringList> in_journals;
    for (const QString& name : names) {
        const QByteArray path = QFile::encodeName(host_folder + u'/' + name);
        if (is_change_journal(name)) {
            found.ours.append(name);
            remove_ended_journal(host_folder, name);
        } else if (told_pattern().match(name).hasMatch()) {
            found.ours.append(name);
        } else if (work_pattern().match(name).hasMatch()) {
            found.ours.append(name);
            remove_dead_work_file(path);
        } else if (fixed_work_pattern().match(name).hasMatch()) {
            found.ours.append(name);
            remove_dead_fixed_work_file(host_folder, name, names);
        } else if (lock_pattern().match(name).hasMatch()) {
            found.ours.append(name);
            remove_dead_lock_file(path);
        } else if (const auto kept = kept_pattern().match(name); kept.hasMatch()) {
            found.ours.append(name);
            struct stat copy {};
            if (::lstat(path.constData(), &copy) != 0 || !S_ISREG(copy.st_mode) || young(copy))
                continue;
            if (!in_journals) {
                in_journals = kept_copies_named_in_journals(host_folder);
                if (!change_journal_folder().isEmpty())
                    in_journals->append(kept_copies_named_in_journals(change_journal_folder()));
            }
            const QString host = QFile::decodeName(path);
            if (in_journals->contains(host))
                continue;
            const QByteArray file = QFile::encodeName(host_folder + u'/' + kept.captured(1));
            struct stat now_there {};
            const bool there = ::lstat(file.constData(), &now_there) == 0;
            // Nothing can be lost by taking away a copy of what the file holds now.
            if (there && (same_file(now_there, copy) ||
                          (now_there.st_size == copy.st_size && digest_of_file(file) == digest_of_file(path)))) {
                if (::unlink(path.constData()) == 0)
                    removed(path);
                continue;
            }
            if (const auto told = set_copy_aside(path, file))
                found.told.push_back({QFile::decodeName(file), QFile::decodeName(*told), !there});
        }
    }
    return found;
}

} // namespace tavro
