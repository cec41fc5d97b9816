/*
 * Keeps the workstation's settings folder supplied with data about the installed suite: a list of
 * installed programs, renewed once a day, and the settings files of each program folder with a
 * list of data paths for TAVRO-BACKUP. The backup step runs the copying for each installed folder
 * before it stores its path list. The paths are built from shared globals, so those must be set
 * before these functions are called.
 */
#include "common/datafiles/stored_change.h"
#include "common/services/version_list.h"

#include "common/datafiles/write_failures.h"
#include "common/services/data_path_tool.h"
#include "common/services/date_text.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/settings_files.h"
#include "common/services/text_helpers.h"
#include "platform/clock.h"
#include "platform/file_leftovers.h"
#include "platform/settings_text.h"
#include "platform/suite_files.h"

#include <array>

namespace tavro {

namespace {

// Program and folder are kept apart because several programs share one folder.
struct version_program {
    const char* file_name;
    const char* folder;
};

const std::array<version_program, 14> version_program_table = {{
    {"TAVRO-NIMBA", "TAVRO-NIMBA"},
    {"TAVRO-SCHOOL", "TAVRO-NIMBA"},
    {"TAVRO-BEHAVIOUR", "TAVRO-NIMBA"},
    {"TAVRO-STAFF", "TAVRO-STAFF"},
    {"TAVRO-BACKUP", "TAVRO-BACKUP"},
    {"TAVRO-FUNDS", "TAVRO-FUNDS"},
    {"TAVRO-LURITS", "TAVRO-NIMBA"},
    {"TAVRO-CLOCK", "TAVRO-NIMBA"},
    {"QUORIN-LINK", "TAVRO-SETUP"},
    {"TAVRO-MEDIA", "TAVRO-MEDIA"},
    {"TAVRO-STOCK", "TAVRO-STOCK"},
    {"TAVRO-ROSTR", "TAVRO-ROSTR"},
    {"TAVRO-MARKS", "TAVRO-MARKS"},
    {"TAVRO-RUVAVO", "TAVRO-RUVAVO"},
}};

// The installed program folders whose settings files are brought over, TAVRO-SETUP passed as
// empty text; TAVRO-BACKUP comes last, with the path list.
const std::array<const char*, 10> setup_program_folders = {
    "TAVRO-NIMBA", "TAVRO-FUNDS", "TAVRO-STOCK",  "TAVRO-STAFF", "TAVRO-HBOOK",
    "TAVRO-ROSTR", "TAVRO-MEDIA", "TAVRO-RUVAVO", "TAVRO-EXAM",  "TAVRO-SETUP",
};

QString in_settings_folder(const QString& name)
{
    return program_data_folder + u'\\' + name;
}

QString first_line(const QString& path)
{
    const auto bytes = read_file(path);
    return bytes ? settings_reader(*bytes).line() : QString();
}

// The path without its last component; empty text for an empty path.
QString parent_folder(QString path)
{
    // One closing backslash is no component of its own: "C:\DATA\ADMIN\" gives "C:\DATA", just as
    // it does without the last backslash.
    if (path.endsWith(u'\\'))
        path.chop(1);
    const qsizetype cut = path.lastIndexOf(u'\\');
    if (cut < 0)
        return QString();
    // The root keeps its backslash, so "C:\DATA" gives "C:\"; "C:" alone would mean the current
    // folder of that drive.
    if (cut == 2 && path[1] == u':')
        return path.left(3);
    return path.left(cut);
}

} // namespace

void write_version_list()
{
    const QString marker = in_settings_folder(QStringLiteral("Version_Numbers.dte"));
    const double today_serial = serial_of_date(today());
    // Any marker date other than today's, a later one included, lets the list be written again.
    if (text_to_date(first_line(marker)).days == today_serial)
        return;

    settings_writer list;
    for (const version_program& program : version_program_table) {
        const QString path = to_upper_text(install_root + u'\\' + QLatin1String(program.folder) + u'\\' +
                                           QLatin1String(program.file_name) + QStringLiteral(".exe"));
        // Our executables carry no version resource, so the version text stays empty.
        if (suite_program_installed(path))
            list.write_record({path, QString()});
    }
    // The list and its day's marker are one change: a failed day is tried again.
    stored_change change(QStringLiteral("DIE WEERGAWELYS IS NIE GESKRYF NIE."),
                         QStringLiteral("THE VERSION LIST WAS NOT WRITTEN."));
    settings_writer day;
    // The next call reads this line back with text_to_date, so the short form must give the same
    // serial again; otherwise the list would be rewritten on every call.
    day.write_line(short_date_text(today_serial));
    // The marker follows only a stored list. Written first, it would make a failed list pass for
    // done until the next day.
    if (write_stored_file(in_settings_folder(QStringLiteral("Version_Numbers.txt")), list.bytes()))
        write_stored_file(marker, day.bytes());
    change.finish();
}

void write_backup_path_list()
{
    for (const char* folder : setup_program_folders) {
        const QString name = QLatin1String(folder);
        if (folder_exists(install_root + u'\\' + name))
            copy_setup_files(name == u"TAVRO-SETUP" ? QString() : name);
    }
    if (!folder_exists(install_root + QStringLiteral("\\TAVRO-BACKUP")))
        return;
    // This must come before the path list is stored: copy_setup_files leaves an existing settings
    // folder alone, so a folder already made for the list would keep the program's own files from
    // being copied.
    copy_setup_files(QStringLiteral("TAVRO-BACKUP"));

    settings_writer paths;
    // The records carry no names, so a path is known only by its place. The two empty texts hold
    // places 6 and 8, and the admin path stands at 1, 2 and 11; leaving one out would shift all
    // that follow.
    for (const QString& path :
         {admin_data_path, admin_data_path, parent_folder(funds_data_path), parent_folder(stock_data_path),
          parent_folder(staff_data_path), QString(), parent_folder(timetable_data_path), QString(),
          parent_folder(budget_data_path), parent_folder(general_data_path), admin_data_path})
        paths.write_record({path});
    store_settings_file(in_settings_folder(QStringLiteral("TAVRO-BACKUP\\path_names.txt")), paths.bytes());
}

void copy_setup_files(const QString& folder_name)
{
    const QString name = trim_blanks(folder_name);
    QString destination = program_data_folder;
    QString source = install_root + QStringLiteral("\\TAVRO-SETUP");
    if (!name.isEmpty()) {
        destination = in_settings_folder(name);
        source = install_root + u'\\' + name;
        // A program's folder is filled only when it is first made, so files added to the source
        // later are not brought over. The general settings folder has no such stop and is gone
        // through on each call.
        if (folder_exists(destination))
            return;
    }
    if (!folder_exists(destination))
        create_folder(destination);
    for (const QString& file : list_files(source)) {
        const QString upper = to_upper_text(file);
        // The test on ".EXE" comes first, so "network.exe" is left out although the next test
        // would accept its name.
        if (upper.contains(QStringLiteral(".EXE")) || is_write_layer_name(file))
            continue;
        // Upper case is used only for comparing: "Network.dat" and "setup.txt" pass, "readme.doc"
        // does not, and the copy keeps the file's own spelling.
        if (!upper.contains(QStringLiteral("NETWORK")) && !upper.contains(QStringLiteral(".TXT")))
            continue;
        copy_file(source + u'\\' + file, destination + u'\\' + file, false); // never replaces
    }
}

void no_operation()
{
}

} // namespace tavro
