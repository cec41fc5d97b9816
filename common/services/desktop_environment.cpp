/*
 * Creates and deletes desktop shortcuts as .desktop files, and reads single values from the host's
 * os-release text. A shortcut's target is first resolved to a host path, then escaped for the Exec
 * line and written in one replacing step. The os-release functions form a chain: one fetches the
 * raw text, one picks a key from it and one asks for the product name. Two static strings hold the
 * overrides for the folder and the file, and a setter's change counts for all later calls.
 */
#include "common/services/desktop_environment.h"

#include "platform/program_runner.h"
#include "platform/suite_path.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace tavro {

namespace {

// Returns a reference to the one static string, so the setter and desktop_folder share it; empty
// means no override.
QString& desktop_override()
{
    static QString folder;
    return folder;
}

QString& os_release_override()
{
    static QString path;
    return path;
}

// The host program a shortcut starts; a program that is not installed yet gets the path it
// will have.
QString target_executable(const QString& target)
{
    const QString installed = program_host_executable(target);
    if (!installed.isEmpty())
        return installed;
    // Not installed yet: the name loses its .EXE in any letter case and is mapped to a host path.
    // Without a mapping the result is empty text.
    QString path = target;
    if (path.endsWith(QStringLiteral(".EXE"), Qt::CaseInsensitive))
        path.chop(4);
    return host_path(path).value_or(QString());
}

// One argument of an Exec line: quoted, with the quoting escapes and then the string escape
// of the backslash, and "%" doubled as field codes require.
QString exec_argument(const QString& argument)
{
    QString quoted;
    for (QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    // Must follow the loop, so that the backslashes added there are doubled too: a dollar sign
    // ends up behind two backslashes, and one backslash becomes four.
    quoted.replace(u'\\', QStringLiteral("\\\\"));
    quoted.replace(u'%', QStringLiteral("%%"));
    return u'"' + quoted + u'"';
}

// Removes the os-release quoting of a value.
QString unquoted(QString text)
{
    text = text.trimmed();
    // The size check keeps a lone quote from counting as both the opening and the closing one.
    if (text.size() >= 2 && (text.front() == u'"' || text.front() == u'\'') && text.back() == text.front()) {
        text = text.mid(1, text.size() - 2);
        QString plain;
        for (qsizetype i = 0; i < text.size(); ++i) {
            // The backslash is dropped and the next character taken as it is; a backslash at the
            // very end stays.
            if (text[i] == u'\\' && i + 1 < text.size())
                ++i;
            plain += text[i];
        }
        return plain;
    }
    return text;
}

} // namespace

QString desktop_folder()
{
    if (!desktop_override().isEmpty())
        return desktop_override();
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

void set_desktop_folder(const QString& host_folder)
{
    desktop_override() = host_folder;
}

void desktop_shortcut(const QString& name, const QString& target, const std::optional<QString>& action)
{
    const QString folder = desktop_folder();
    if (folder.isEmpty() || !QDir(folder).exists())
        return;
    const QString file_name = name + QStringLiteral(".desktop");
    // That an action is given decides, not its text, so empty text deletes too.
    if (action) {
        // Exactly this name: a shortcut that differs in letter case is another one.
        if (QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System).contains(file_name))
            QFile::remove(QDir(folder).filePath(file_name));
        return;
    }
    const QString executable = target_executable(target);
    const QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=") + name +
                         QStringLiteral("\nExec=") + exec_argument(executable) +
                         QStringLiteral("\nTerminal=false\n");
    // The text goes to a temporary file that replaces the old shortcut only at commit, so a failed
    // write leaves the old one whole.
    QSaveFile file(QDir(folder).filePath(file_name));
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(text.toUtf8());
    // Set only after commit, when the file has its final name. Many desktops start a shortcut only
    // when it is executable.
    if (file.commit())
        QFile::setPermissions(file.fileName(), QFile::permissions(file.fileName()) | QFileDevice::ExeOwner |
                                                   QFileDevice::ExeUser);
}

QByteArray os_release_text()
{
    const QStringList paths =
        os_release_override().isEmpty()
            ? QStringList{QStringLiteral("/etc/os-release"), QStringLiteral("/usr/lib/os-release")}
            : QStringList{os_release_override()};
    // The first file that opens is used, even when it is empty.
    for (const QString& path : paths) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            return file.readAll();
    }
    return QByteArray();
}

QString os_release_value(const QByteArray& os_release, const QString& key)
{
    for (const QByteArray& raw : os_release.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        // The equals sign is part of the match, so VERSION does not find VERSION_ID. The first
        // matching line wins.
        if (line.startsWith(key + u'='))
            return unquoted(line.mid(key.size() + 1));
    }
    return QString();
}

QString fix_number_separators()
{
    return os_release_value(os_release_text(), QStringLiteral("PRETTY_NAME")).trimmed();
}

void set_os_release_file(const QString& host_path)
{
    os_release_override() = host_path;
}

} // namespace tavro
