#include "tests/support/data_root_snapshot.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>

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
        if (info.isDir() && !info.isSymLink()) {
            snapshot.m_folders << name + u'/';
            continue;
        }
        QFile file(info.filePath());
        snapshot.m_files[name] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }
    snapshot.m_folders.sort();
    return snapshot;
}

const QByteArray* data_root_snapshot::bytes(const QString& name) const
{
    const auto it = m_files.find(name);
    return it == m_files.end() ? nullptr : &it->second;
}

qsizetype first_difference(const QByteArray& a, const QByteArray& b)
{
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i)
        if (a[i] != b[i])
            return i;
    return a.size() == b.size() ? -1 : common;
}

std::vector<std::pair<qsizetype, qsizetype>> differing_runs(const QByteArray& a, const QByteArray& b)
{
    std::vector<std::pair<qsizetype, qsizetype>> runs;
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        if (a[i] == b[i])
            continue;
        if (!runs.empty() && runs.back().second == i)
            runs.back().second = i + 1;
        else
            runs.emplace_back(i, i + 1);
    }
    if (a.size() != b.size()) {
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
    QString fault = !after    ? QStringLiteral("removed")
                    : !before ? QStringLiteral("created (%1 bytes)").arg(after->size())
                              : difference_text(*before, *after);
    for (const allowed_change& a : allowed) {
        if (!name_matches(a.name, name))
            continue;
        if (a.what != allowed_change::becomes && a.holds && after && !a.holds(*after)) {
            fault = QStringLiteral("the new bytes are not what the allowed change holds (%1)").arg(a.reason);
            continue;
        }
        switch (a.what) {
        case allowed_change::created:
            if (!before)
                return QString();
            break;
        case allowed_change::appended:
            if (after && (!before || after->startsWith(*before)))
                return QString();
            break;
        case allowed_change::becomes: {
            if (!before || !after)
                break;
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

// A folder made to hold a file that was allowed to be created, or one allowed by name.
bool folder_made_for_allowed_file(const QString& folder, const data_root_snapshot& before,
                                  const data_root_snapshot& after, const std::vector<allowed_change>& allowed)
{
    for (const allowed_change& a : allowed)
        if (a.what == allowed_change::created && name_matches(a.name, folder))
            return true;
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
        if (!now || *now != bytes)
            names << name;
    }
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
            const bool made = !before.folders().contains(name);
            if (!made || !folder_made_for_allowed_file(name, before, after, allowed))
                faults << name + (made ? QStringLiteral(": folder created")
                                       : QStringLiteral(": folder removed"));
            continue;
        }
        const QString why = judge(name, before.bytes(name), after.bytes(name), allowed);
        if (!why.isEmpty())
            faults << name + QStringLiteral(": ") + why;
    }
    return faults;
}

} // namespace tavro::test
