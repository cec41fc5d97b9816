/*
 * Records every file's bytes and stamp below a folder and judges the differences between two such
 * records against a list of allowed changes. A caller takes one snapshot, lets the programs run,
 * takes a second and passes both to unexplained_changes. That call gets its names from
 * changed_names, sends folders through folder_made_for_allowed_file, and files through judge for
 * their bytes and stamp_fault for their time and mode. age_files belongs before the first
 * snapshot, since it alters the very times that the stamps hold.
 */
#include "tests/support/data_root_snapshot.h"

#include "common/services/lock_presence.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>

namespace tavro::test {

data_root_snapshot data_root_snapshot::take(const QString& host_folder)
{
    data_root_snapshot snapshot;
    const QDir root(host_folder);
    QDirIterator it(host_folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        const QString name = root.relativeFilePath(info.filePath());
        // A link to a folder goes on as a file: its name gets no final "/", and the iterator does
        // not descend into it.
        if (info.isDir() && !info.isSymLink()) {
            snapshot.m_folders << name + u'/';
            continue;
        }
        // A running program's presence beside a lock file is no stored data: it comes and goes
        // with the run.
        if (info.fileName().startsWith(presence_file_prefix()))
            continue;
        QFile file(info.filePath());
        // A file that cannot be opened stays in the map under a marker text, so it still counts as
        // present and is not taken for removed.
        snapshot.m_files[name] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
        struct stat st {};
        // lstat stamps a link itself, while the bytes above are read through it. Seconds and
        // nanoseconds become one number: 2 s and 5 ns give 2000000005. When lstat fails the name
        // has bytes but no stamp.
        if (::lstat(QFile::encodeName(info.filePath()).constData(), &st) == 0)
            snapshot.m_stamps[name] = {qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                                       unsigned(st.st_mode & 07777)};
    }
    snapshot.m_folders.sort();
    return snapshot;
}

// The pointer leads into the snapshot's own map, so it must not be used after the snapshot is
// gone; the same goes for stamp().
const QByteArray* data_root_snapshot::bytes(const QString& name) const
{
    const auto it = m_files.find(name);
    return it == m_files.end() ? nullptr : &it->second;
}

const file_stamp* data_root_snapshot::stamp(const QString& name) const
{
    const auto it = m_stamps.find(name);
    return it == m_stamps.end() ? nullptr : &it->second;
}

void age_files(const QString& host_folder)
{
    QDirIterator it(host_folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QByteArray name = QFile::encodeName(it.next());
        struct stat st {};
        if (::lstat(name.constData(), &st) != 0)
            continue;
        // Two seconds back, beyond the clock's grain; the day stays, which the programs read.
        timespec earlier = st.st_mtim;
        earlier.tv_sec -= 2;
        // utimensat sets both times, so the access time is handed back as it was. A link is aged
        // itself, not its target, to match the lstat in take().
        const timespec times[2] = {st.st_atim, earlier};
        ::utimensat(AT_FDCWD, name.constData(), times, AT_SYMLINK_NOFOLLOW);
    }
}

qsizetype first_difference(const QByteArray& a, const QByteArray& b)
{
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i)
        if (a[i] != b[i])
            return i;
    // When one string begins with the other, they differ where the shorter ends: "abc" and "abcde"
    // give 3.
    return a.size() == b.size() ? -1 : common;
}

std::vector<std::pair<qsizetype, qsizetype>> differing_runs(const QByteArray& a, const QByteArray& b)
{
    std::vector<std::pair<qsizetype, qsizetype>> runs;
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        if (a[i] == b[i])
            continue;
        // A run's end is one past its last byte, so a run that ends at i touches this byte and
        // grows: "abcd" against "aXYd" gives the single run [1, 3).
        if (!runs.empty() && runs.back().second == i)
            runs.back().second = i + 1;
        else
            runs.emplace_back(i, i + 1);
    }
    if (a.size() != b.size()) {
        // The tail joins a run that reaches the common length: "ab" against "aXcd" gives [1, 4),
        // not [1, 2) and [2, 4).
        if (!runs.empty() && runs.back().second == common)
            runs.back().second = std::max(a.size(), b.size());
        else
            runs.emplace_back(common, std::max(a.size(), b.size()));
    }
    return runs;
}

namespace {

bool name_matches(const QString& pattern, const QString& name)
{
    QString expression;
    for (const QChar c : pattern) {
        if (c == u'*')
            expression += QStringLiteral("[^/]*");
        else if (c == u'?')
            expression += QStringLiteral("[^/]");
        else
            expression += QRegularExpression::escape(QString(c));
    }
    return QRegularExpression(QRegularExpression::anchoredPattern(expression)).match(name).hasMatch();
}

QString difference_text(const QByteArray& before, const QByteArray& after)
{
    return QStringLiteral("bytes differ from offset %1 (%2 bytes before, %3 after)")
        .arg(first_difference(before, after))
        .arg(before.size())
        .arg(after.size());
}

// Why the change of one file is not allowed; empty when it is.
QString judge(const QString& name, const QByteArray* before, const QByteArray* after,
              const std::vector<allowed_change>& allowed)
{
    // This is the answer when no entry matches the name. The caller passes only files whose bytes
    // or presence changed, so before and after are not both null.
    QString fault = !after    ? QStringLiteral("removed")
                    : !before ? QStringLiteral("created (%1 bytes)").arg(after->size())
                              : difference_text(*before, *after);
    // One entry that permits the change is enough, whatever the others say. An entry that matches
    // the name but not the change may only replace the fault text, so the last such text is
    // reported.
    for (const allowed_change& a : allowed) {
        if (!name_matches(a.name, name))
            continue;
        if (a.what != allowed_change::becomes && a.holds && after && !a.holds(*after)) {
            fault = QStringLiteral("the new bytes are not what the allowed change holds (%1)").arg(a.reason);
            continue;
        }
        // No kind permits a removal: `created` needs a file that was absent before, and the others
        // need one that is there now.
        switch (a.what) {
        case allowed_change::created:
            if (!before)
                return QString();
            break;
        case allowed_change::appended:
            // The old bytes must stand unchanged at the front: "ab" may become "abc" but not
            // "xab".
            if (after && (!before || after->startsWith(*before)))
                return QString();
            break;
        case allowed_change::becomes: {
            if (!before || !after)
                break;
            // An entry of this kind needs `expected` set, since calling an empty std::function
            // throws. `holds` is not consulted for it.
            const QByteArray wanted = a.expected(*before);
            if (wanted == *after)
                return QString();
            fault = QStringLiteral("bytes differ from the allowed change (%1) at offset %2")
                        .arg(a.reason)
                        .arg(first_difference(wanted, *after));
            break;
        }
        case allowed_change::any:
            if (after)
                return QString();
            break;
        }
    }
    return fault;
}

// Why a file's stamp changed where no allowed change explains it: written again with the bytes
// it held, or its permissions changed; empty when neither.
QString stamp_fault(const file_stamp* before, const file_stamp* after, bool same_bytes)
{
    // A created or removed file has a stamp on one side only; judge() reports its presence.
    if (!before || !after)
        return QString();
    if (before->mode != after->mode)
        return QStringLiteral("its permissions changed from %1 to %2")
            .arg(before->mode, 0, 8)
            .arg(after->mode, 0, 8);
    // A new time counts only when the bytes are equal; when they differ, it merely follows from
    // the write that judge() deals with.
    if (same_bytes && before->modified_ns != after->modified_ns)
        return QStringLiteral("written again with the bytes it held (its time changed)");
    return QString();
}

// A folder made to hold a file that was allowed to be created, or one allowed by name.
bool folder_made_for_allowed_file(const QString& folder, const data_root_snapshot& before,
                                  const data_root_snapshot& after, const std::vector<allowed_change>& allowed)
{
    // Folder names end with "/", which no wildcard matches, so an entry meant for a folder must
    // end with "/" too.
    for (const allowed_change& a : allowed)
        if (a.what == allowed_change::created && name_matches(a.name, folder))
            return true;
    // The file may lie deeper: a new, allowed "a/b/c" explains both "a/" and "a/b/". The final "/"
    // keeps "a/" from claiming "ab/c".
    for (const auto& [name, bytes] : after.files())
        if (name.startsWith(folder) && !before.bytes(name) && judge(name, nullptr, &bytes, allowed).isEmpty())
            return true;
    return false;
}

} // namespace

QStringList changed_names(const data_root_snapshot& before, const data_root_snapshot& after)
{
    QStringList names;
    for (const auto& [name, bytes] : before.files()) {
        const QByteArray* now = after.bytes(name);
        const file_stamp* was = before.stamp(name);
        const file_stamp* is = after.stamp(name);
        if (!now || *now != bytes || (was && is && *was != *is))
            names << name;
    }
    // Files in both snapshots were compared above, so only new ones are added here and no name
    // comes twice.
    for (const auto& [name, bytes] : after.files())
        if (!before.bytes(name))
            names << name;
    for (const QString& folder : before.folders())
        if (!after.folders().contains(folder))
            names << folder;
    for (const QString& folder : after.folders())
        if (!before.folders().contains(folder))
            names << folder;
    names.sort();
    return names;
}

QStringList unexplained_changes(const data_root_snapshot& before, const data_root_snapshot& after,
                                const std::vector<allowed_change>& allowed)
{
    QStringList faults;
    for (const QString& name : changed_names(before, after)) {
        if (name.endsWith(u'/')) {
            // A removed folder is a fault whatever the allowed changes say; only a new one can be
            // explained.
            const bool made = !before.folders().contains(name);
            if (!made || !folder_made_for_allowed_file(name, before, after, allowed))
                faults << name + (made ? QStringLiteral(": folder created")
                                       : QStringLiteral(": folder removed"));
            continue;
        }
        const QByteArray* was = before.bytes(name);
        const QByteArray* is = after.bytes(name);
        const bool same_bytes = was && is && *was == *is;
        const QString why = same_bytes ? QString() : judge(name, was, is, allowed);
        // This excuses a new time on equal bytes, not changed permissions, which stamp_fault()
        // checks first.
        const bool written_back = std::any_of(allowed.begin(), allowed.end(), [&](const allowed_change& a) {
            return a.written_back && name_matches(a.name, name);
        });
        const QString stamp_why =
            stamp_fault(before.stamp(name), after.stamp(name), same_bytes && !written_back);
        // One file can give two lines, one for its bytes and one for its permissions.
        for (const QString& fault : {why, stamp_why})
            if (!fault.isEmpty())
                faults << name + QStringLiteral(": ") + fault;
    }
    return faults;
}

} // namespace tavro::test
