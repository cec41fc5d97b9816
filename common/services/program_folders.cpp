/*
 * Works out where the suite is installed and where it keeps its data, starting from the folder of
 * the running program, and leaves the answers in shared globals. find_program_folders settles the
 * drive and install_root first, then the desktop shortcuts and the data and settings folders, and
 * last program_folder itself. Later steps read globals that earlier ones set, so their order
 * matters.
 */
#include "common/services/program_folders.h"

#include "common/services/desktop_environment.h"
#include "common/services/globals.h"
#include "common/services/text_helpers.h"
#include "common/services/version_list.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"

#include <algorithm>

namespace tavro {

namespace {

struct shortcut {
    const char* name;
    const char* target; // below install_root; none for a shortcut the suite no longer has
};

// Targets begin with a backslash because they are appended to install_root, which ends without
// one.
const shortcut shortcut_table[] = {
    {"BRISKEL", nullptr},
    {"TAVRO-STAFF", nullptr},
    {"TAVRO-LURITS", nullptr},
    {"TAVRO-SCHOOL", nullptr},
    {"KORVANDIS", "\\TAVRO-NIMBA\\TAVRO-NIMBA.EXE"},
    {"TAVRO-CLOCK", "\\TAVRO-NIMBA\\TAVRO-CLOCK.EXE"},
    {"WAITINGLIST", "\\TAVRO-NIMBA\\TAVRO-WAITINGLIST.EXE"},
    {"TAVRO-BACKUP", "\\TAVRO-BACKUP\\TAVRO-BACKUP.EXE"},
    {"QUORIN-LINK", "\\TAVRO-SETUP\\QUORIN-LINK.EXE"},
};

// The last component of a folder path without an extension after a final dot.
QString base_name(const QString& folder)
{
    // Only the last dot counts: "Suite.v2" gives "Suite" and "a.b.c" gives "a.b".
    QString name = suite_file_name(folder);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot >= 0)
        name.truncate(dot);
    return name;
}

// The drive's "Program Files (x86)" folder, else its last "Program Files" folder in name
// order, else empty text.
QString program_files_folder(const QString& drive)
{
    QStringList folders = list_folders(drive + u'\\');
    // Listed in name order, as the file system the suite was built for lists them.
    std::sort(folders.begin(), folders.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    // A later match replaces an earlier one, so "Program Files Old" wins over "Program Files"; an
    // (x86) folder ends the search at once.
    QString candidate;
    for (const QString& folder : folders) {
        const QString upper = to_upper_text(folder);
        if (upper.contains(QStringLiteral("PROGRAM FILES (X86)")))
            return folder;
        if (upper.contains(QStringLiteral("PROGRAM FILES")))
            candidate = folder;
    }
    return candidate;
}

void create_if_missing(const QString& folder)
{
    if (!folder_exists(folder))
        create_folder(folder);
}

} // namespace

// Underscores become hyphens, so "TAVRO_STOCK" lies in "TAVRO-STOCK"; QUORIN-LINK, in any letter
// case, shares the folder TAVRO-SETUP.
QString program_folder_name(const QString& program_name)
{
    if (program_name == u"TAVRO-RUVAVO" || program_name == u"TAVRO-BACKUP")
        return program_name;
    if (program_name.toUpper() == u"QUORIN-LINK")
        return QStringLiteral("TAVRO-SETUP");
    return QString(program_name).replace(u'_', u'-');
}

void find_program_folders()
{
    const QString program_name = running_program_name();
    is_ruvavo_program = program_name == u"TAVRO-RUVAVO";

    program_folder = running_program_folder();
    data_drive = drive_part(program_folder);

    // Only the parent folder's own name is kept, set directly below the drive. "C:\Program
    // Files\TAVRO-NIMBA" gives "C:\Program Files", but "C:\Program Files\Suite\TAVRO-NIMBA" gives
    // "C:\Suite", which fails the test below and leads to the search of the drive.
    install_root = data_drive + u'\\' + base_name(parent_suite_folder(program_folder));
    if (!to_upper_text(install_root).contains(QStringLiteral("PROGRAM FILES"))) {
        const QString folder = program_files_folder(data_drive);
        install_root = folder.isEmpty() ? QString() : data_drive + u'\\' + folder;
    }

    for (const shortcut& s : shortcut_table) {
        if (s.target)
            desktop_shortcut(QLatin1String(s.name), install_root + QLatin1String(s.target));
        else
            desktop_shortcut(QLatin1String(s.name), QString(), QStringLiteral("delete"));
    }

    // Built in two steps so that the parent folder is there before the one inside it is created.
    program_data_folder = data_drive + QStringLiteral("\\ProgramData");
    create_if_missing(program_data_folder);
    program_data_folder += QStringLiteral("\\KORVANDIS");
    create_if_missing(program_data_folder);

    // Explorer's hidden-files setting has no counterpart on this desktop.

    write_backup_path_list();

    // Uses the program's own name, not program_folder_name, so QUORIN-LINK gets settings apart
    // from TAVRO-SETUP.
    program_settings_folder = program_data_folder + u'\\' + QString(program_name).replace(u'_', u'-');
    create_if_missing(program_settings_folder);

    write_version_list();

    // A copy started from elsewhere switches to its installed folder when there is one; otherwise
    // the running folder stays.
    const QString own_folder = install_root + u'\\' + program_folder_name(program_name);
    if (folder_exists(own_folder))
        program_folder = own_folder;

    // Taken again because program_folder may just have changed.
    data_drive = drive_part(program_folder);
    create_if_missing(data_drive + QStringLiteral("\\KORVANDIS"));
}

} // namespace tavro
