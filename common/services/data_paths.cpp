#include "common/services/data_paths.h"

#include "common/datafiles/record_change.h"
#include "common/datafiles/write_failures.h"
#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/open_data_files.h"
#include "common/datafiles/random_file.h"
#include "common/datafiles/repair_on_reading.h"
#include "common/services/data_path_tool.h"
#include "common/services/field_helpers.h"
#include "common/services/general_year_folder.h"
#include "common/services/globals.h"
#include "common/services/interrupted_changes.h"
#include "common/services/language.h"
#include "common/services/text_helpers.h"
#include "platform/dialogs.h"
#include "platform/file_io.h"
#include "platform/file_leftovers.h"
#include "platform/program_runner.h"
#include "platform/settings_text.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "platform/value.h"

#include <array>
#include <iterator>

namespace tavro {

namespace {

enum class pass_result { done, again };

const QString korvandis = QStringLiteral("\\KORVANDIS");

std::array<QString*, 8> data_paths()
{
    return {&admin_data_path,  &funds_data_path,     &stock_data_path, &staff_data_path,
            &hbooks_data_path, &timetable_data_path, &media_data_path, &budget_data_path};
}

// The drive part of a path, as the file-system object gives it.
QString drive_of(const QString& path)
{
    return drive_part(path.trimmed());
}

void create_if_missing(const QString& folder)
{
    if (!folder_exists(folder))
        create_folder(folder);
}

// A drive or share root as a folder: "F:" and "\\SERVER\DATA" are their roots.
bool root_folder_exists(const QString& prefix)
{
    return !prefix.isEmpty() && folder_exists(prefix + u'\\');
}

// Said while the file still holds the bytes that were read: nothing here writes it, and
// QUORIN-LINK keeps a damaged one aside when it writes the paths anew.
QString left_as_it_is_text(const QByteArray& read)
{
    if (read_file(network_file()) != read)
        return QString();
    return in_language(QStringLiteral("DIE LÊER BLY SOOS DIT IS. "),
                       QStringLiteral("THE FILE IS LEFT AS IT IS. "));
}

QString set_again_text()
{
    return in_language(QStringLiteral("STEL DIE DATAPAAIE WEER MET QUORIN-LINK."),
                       QStringLiteral("SET THE DATA PATHS AGAIN WITH QUORIN-LINK."));
}

// Once a run: each later read takes the same whole lines.
void tell_damaged_network_file(const QByteArray& read, int lines_used)
{
    if (!first_report_of(network_file(), "settings"))
        return;
    const QString path = to_upper_text(network_file());
    const QString count = QString::number(lines_used);
    const QString afrikaans_used = lines_used == 1
                                       ? QStringLiteral("NA SY EERSTE REËL: DIE DATAPAD DAARVAN WORD GEBRUIK")
                                       : QStringLiteral("NA SY EERSTE ") + count +
                                             QStringLiteral(" REËLS: HULLE DATAPAAIE WORD GEBRUIK");
    const QString english_used = lines_used == 1
                                     ? QStringLiteral("AFTER ITS FIRST LINE: ITS DATA PATH IS USED")
                                     : QStringLiteral("AFTER ITS FIRST ") + count +
                                           QStringLiteral(" LINES: THEIR DATA PATHS ARE USED");
    message_box(in_language(QStringLiteral("DIE NETWERKLÊER ") + path + QStringLiteral(" IS BESKADIG ") +
                                afrikaans_used + QStringLiteral(", DIE RES VAN DIE LÊER NIE.\r\n\r\n"),
                            QStringLiteral("THE NETWORK FILE ") + path + QStringLiteral(" IS DAMAGED ") +
                                english_used + QStringLiteral(", THE REST OF THE FILE IS NOT.\r\n\r\n")) +
                    left_as_it_is_text(read) + set_again_text(),
                dialog_buttons::ok, dialog_icon::exclamation);
}

void show_critical(const QString& text)
{
    message_box(text, dialog_buttons::ok, dialog_icon::critical);
}

QString unreadable_network_file_message(const QByteArray& read)
{
    const QString path = to_upper_text(network_file());
    return in_language(QStringLiteral("DIE NETWERKLÊER ") + path +
                           QStringLiteral(" KAN NIE GELEES WORD NIE: DIT HOU GEEN DATAPAAIE NIE.\r\n\r\n"),
                       QStringLiteral("THE NETWORK FILE ") + path +
                           QStringLiteral(" CANNOT BE READ: IT HOLDS NO DATA PATHS.\r\n\r\n")) +
           left_as_it_is_text(read) + set_again_text();
}

QString mapping_message()
{
    return QStringLiteral("YOUR NETWORK MAPPING IS ONE LEVEL TOO DEEP!!\r\n\r\n"
                          "IN A NETWORK ENVIRONMENT THE 'KORVANDIS' FOLDER WITH ALL ITS SUB FOLDERS MUST BE "
                          "STORED, ON THE 'SERVER', IN A "
                          "PARENT FOLDER I.E. 'TAVRO-NIMBA' AND ONLY THIS PARENT FOLDER MUST BE SHARED AS "
                          "DRIVE F: / M: or Z:!!");
}

QString school_name_prompt()
{
    return in_language(QStringLiteral("TIK DIE SKOOL SE AMPTELIKE NAAM IN:"),
                       QStringLiteral("TYPE THE SCHOOL'S OFFICIAL NAME:"));
}

// A network file there that gives no learners' path (empty, or its first line blank) is said
// before the defaults take its place, and one that holds anything is kept aside first: the
// paths of its other lines are the school's. Whether the defaults may be written.
bool defaults_over_pathless_file(const QByteArray& read)
{
    QString kept;
    if (!read.isEmpty()) {
        repair_on_reading copy(network_file());
        if (!copy.copy_aside())
            return false;
        kept = copy.copy_path();
    }
    const QString path = to_upper_text(network_file());
    message_box(
        in_language(
            QStringLiteral("DIE NETWERKLÊER ") + path +
                QStringLiteral(" HOU GEEN DATAPAD VIR DIE LEERDERS NIE: ") +
                (read.isEmpty() ? QStringLiteral("DIT IS LEEG") : QStringLiteral("SY EERSTE REËL IS LEEG")) +
                QStringLiteral(".\r\n\r\n") +
                (kept.isEmpty()
                     ? QString()
                     : QStringLiteral("SOOS DIT WAS, IS DIT BEWAAR AS '") + kept + QStringLiteral("'. ")) +
                QStringLiteral("DIE VERSTEK-DATAPAAIE WORD DAARIN GESKRYF. "),
            QStringLiteral("THE NETWORK FILE ") + path +
                QStringLiteral(" HOLDS NO DATA PATH FOR THE LEARNERS: ") +
                (read.isEmpty() ? QStringLiteral("IT IS EMPTY") : QStringLiteral("ITS FIRST LINE IS EMPTY")) +
                QStringLiteral(".\r\n\r\n") +
                (kept.isEmpty()
                     ? QString()
                     : QStringLiteral("AS IT WAS, IT IS KEPT AS '") + kept + QStringLiteral("'. ")) +
                QStringLiteral("THE DEFAULT DATA PATHS ARE WRITTEN TO IT. ")) +
            set_again_text(),
        dialog_buttons::ok, dialog_icon::exclamation);
    return true;
}

// QUORIN-LINK started: read the paths again. Not installed: the program ends.
pass_result again_with_data_path_tool()
{
    if (!launch_data_path_tool())
        end_program(0);
    return pass_result::again;
}

// One reading of the network file with its checks. QUORIN-LINK runs on its own: a pass that
// started it asks for another, which reads whatever the file holds by then.
pass_result data_folders_pass(data_folders_mode mode)
{
    data_drive = drive_of(program_data_folder);

    // A damaged file is left as it is: QUORIN-LINK keeps it aside and writes it anew once the
    // paths are set again.
    QByteArray read;
    const network_read network = file_exists(network_file()) ? read_network_file(&read) : network_read::whole;
    if (network == network_read::no_paths) {
        show_critical(unreadable_network_file_message(read));
        return again_with_data_path_tool();
    }

    if (admin_data_path.trimmed().isEmpty()) {
        if (network == network_read::whole &&
            (!file_exists(network_file()) || defaults_over_pathless_file(read)))
            write_default_network_file();
        return again_with_data_path_tool();
    }

    if (!admin_data_path.contains(QStringLiteral("KORVANDIS"), Qt::CaseInsensitive)) {
        show_critical(mapping_message());
        return again_with_data_path_tool();
    }

    const QString prefix = data_root_prefix(admin_data_path);
    data_drive = prefix;

    if (!admin_data_path.contains(QStringLiteral("ADMIN"), Qt::CaseInsensitive)) {
        create_if_missing(data_drive + korvandis);
        create_if_missing(data_drive + korvandis + QStringLiteral("\\ADMIN"));
        admin_data_path = data_drive + korvandis + QStringLiteral("\\ADMIN");
        message_box(QStringLiteral("SKAKEL ASB TAVRO-NIMBA"));
        end_program(0);
    }

    if (!folder_exists(admin_data_path))
        create_folder_path(admin_data_path);

    data_drive = drive_of(program_folder);

    if (!root_folder_exists(prefix)) {
        show_critical(not_available_text(missing_place::folder, prefix, data_use::learners));
        return again_with_data_path_tool();
    }

    if (staff_data_path.trimmed().isEmpty())
        staff_data_path = data_drive + QStringLiteral("\\KORVANDIS\\STAFF\\P") + working_year;

    data_drive = drive_of(staff_data_path);
    if (!drive_exists(data_drive)) {
        show_critical(not_available_text(missing_place::network_drive, data_drive, data_use::staff));
        return again_with_data_path_tool();
    }

    // On the install root's drive, not on the data root.
    data_drive = drive_of(install_root.isEmpty() ? program_folder : install_root);
    create_if_missing(data_drive + korvandis);
    create_if_missing(data_drive + QStringLiteral("\\KORVANDIS\\GENERAL"));

    data_drive = prefix;
    if (!admin_data_path.contains(QStringLiteral("\\KORVANDIS\\ADMIN"), Qt::CaseInsensitive))
        admin_data_path = data_drive + QStringLiteral("\\KORVANDIS\\ADMIN");

    general_data_path = general_folder_of(admin_data_path, working_year);
    school_record_folder = general_data_path;
    admission_counter_folder = program_data_folder;

    // The data root may have no GENERAL folder yet: the whole chain is made. A new year's folder
    // is the year before's, so that the school's record, grades and settings carry into it; one
    // that could not be made has been reported, and nothing is read from it.
    create_folder_path(parent_suite_folder(general_data_path));
    finish_changes_left_unfinished(parent_suite_folder(general_data_path));
    if (!make_general_folder_of_year(admin_data_path, working_year))
        return pass_result::done;

    open_data_files(QStringLiteral("SKL"), school_record_folder);
    // A general folder that is still missing has been reported by the opener.
    if (!folder_exists(school_record_folder) || mode == data_folders_mode::backup)
        return pass_result::done;

    school_name = to_upper_text(field_text(value(keys::SKL.record.SD_SKOOL.get()))).trimmed();

    if (school_name.isEmpty()) {
        school_name = input_box(school_name_prompt(), QString(), QString()).value_or(QString());
        if (to_upper_text(school_name).trimmed().isEmpty())
            return pass_result::done;
        store_typed_school_name(school_name);
    }
    school_name = to_upper_text(school_name);

    school_number = trimmed_field_text(keys::SKL.record.SD_WYK);

    program_settings_folder = program_data_folder + u'\\' + running_program_name().replace(u'_', u'-');
    create_if_missing(program_settings_folder);
    return pass_result::done;
}

// The extension's leading number; 0 when there is no extension or it begins with no digit.
double extension_number(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0)
        return 0;
    const QString extension = name.mid(dot + 1);
    if (extension.isEmpty() || !extension[0].isDigit())
        return 0;
    return leading_number(extension);
}

// Deleting an empty data file would make the next open convert a stale table again.
bool always_kept(const QString& upper)
{
    return upper.endsWith(QStringLiteral("_RANDOM.TXT")) ||
           upper.endsWith(QStringLiteral("_PERSONEEL.TXT")) || upper.contains(QStringLiteral("CONVERT")) ||
           upper.endsWith(QStringLiteral(".DBF")) || upper.endsWith(QStringLiteral(".DBT"));
}

const std::array<const char*, 18> deleted_fragments = {
    "COPY ", ".BAK", ".DBK", ".ERR", ".FXP", ".BUP", ".ZIP",  ".EXE", ".MDB",
    ".NEW",  ".SVE", ".AVI", ".LOG", ".DTA", ".ORG", ".DISK", ".VVV", "FOXUSER",
};

bool is_deleted(const QString& folder, const QString& name)
{
    const QString upper = to_upper_text(name);
    // A journal is new and empty for a moment while its change begins.
    if (always_kept(upper) || is_change_journal(name))
        return false;
    for (const char* fragment : deleted_fragments) {
        if (upper.contains(QLatin1String(fragment)))
            return true;
    }
    if (upper.contains(QStringLiteral("MAAND_KALENDER")) &&
        extension_number(name) < leading_number(working_year) - 3)
        return true;
    return file_length(join_suite_path(folder, name)) == 0;
}

} // namespace

// The school record of the year takes the name typed for it, so that the next start reads it
// there instead of asking again; the rest of the record is kept as the file holds it now.
void store_typed_school_name(const QString& typed)
{
    school_record& record = keys::SKL.record;
    const auto set = [&](std::span<char>) { record.SD_SKOOL.set(to_upper_text(typed).trimmed()); };
    // A failure is said, with its reason.
    store_first_record(keys::SKL, [] { keys::SKL.clear_buffer(); }, set);
}

network_read read_network_file(QByteArray* found)
{
    const auto read = read_file(network_file());
    if (!read)
        return network_read::whole;
    const QByteArray& bytes = *read;
    if (found)
        *found = bytes;
    const QByteArray lines = whole_network_lines(bytes);
    if (lines.isEmpty() && !bytes.isEmpty())
        return network_read::no_paths;
    settings_reader reader(lines);
    for (QString* path : data_paths()) {
        if (reader.at_end())
            break;
        *path = reader.next_text();
    }
    if (lines.size() == bytes.size())
        return network_read::whole;
    tell_damaged_network_file(bytes, int(lines.count("\r\n")));
    return network_read::damaged;
}

void find_data_folders(data_folders_mode mode)
{
    for (int pass = 0; pass < data_path_passes; ++pass) {
        if (data_folders_pass(mode) == pass_result::done)
            return;
    }
    // Every pass has started QUORIN-LINK (without it the first had ended the program): what is
    // wanted is the paths set there, not another install.
    const QString program = running_program_name().replace(u'_', u'-');
    message_box(in_language(QStringLiteral("DIE DATAPAAIE LEI NOG NIE NA DIE SKOOL SE DATA NIE. STEL HULLE IN "
                                           "QUORIN-LINK, WAT REEDS BEGIN IS, EN BEGIN DAN ") +
                                program + QStringLiteral(" WEER."),
                            QStringLiteral("THE DATA PATHS DO NOT YET LEAD TO THE SCHOOL'S DATA. SET THEM IN "
                                           "QUORIN-LINK, WHICH HAS BEEN STARTED, THEN START ") +
                                program + QStringLiteral(" AGAIN.")),
                dialog_buttons::ok, dialog_icon::critical);
    end_program(0);
}

bool write_default_network_file()
{
    data_drive = drive_of(program_folder);
    const QString root = data_drive + korvandis;
    const std::array<QString, 8> defaults = {
        root + QStringLiteral("\\ADMIN"),
        root + QStringLiteral("\\FUNDS\\") + working_year,
        root + QStringLiteral("\\STOCK\\V") + working_year,
        root + QStringLiteral("\\STAFF\\P") + working_year,
        root + QStringLiteral("\\HBOOKS"),
        root + QStringLiteral("\\ROSTER\\R") + working_year,
        root + QStringLiteral("\\MEDIA\\B") + working_year,
        root + QStringLiteral("\\BUDGET\\B") + working_year,
    };
    settings_writer writer;
    const auto paths = data_paths();
    for (std::size_t i = 0; i < paths.size(); ++i) {
        *paths[i] = defaults[i];
        writer.write_line(defaults[i]);
    }
    return write_stored_file(network_file(), writer.bytes());
}

void clean_data_folders(const QStringList& folders)
{
    std::vector<leftover_copy> told;
    for (const QString& folder : folders) {
        const auto host = host_path(folder);
        if (!host || !folder_exists(folder))
            continue;
        const QStringList names = list_files(folder);
        // Work, lock and kept files of a live save or change on another workstation are its own.
        write_leftovers found = tidy_write_leftovers(*host, names);
        std::move(found.told.begin(), found.told.end(), std::back_inserter(told));
        for (const QString& name : names) {
            if (!found.ours.contains(name) && is_deleted(folder, name))
                delete_file(join_suite_path(folder, name));
        }
    }
    tell_leftover_copies(told);
}

QString not_available_text(missing_place place, const QString& name, data_use use, administrator contact)
{
    const bool drive = place == missing_place::network_drive;
    const bool network = contact == administrator::network;
    if (ui_language_afrikaans) {
        const QString what = use == data_use::learners ? QStringLiteral("VIR 'LEERDERS/GESINNE' ")
                             : use == data_use::staff  ? QStringLiteral("VIR 'PERSONEEL' ")
                                                       : QString();
        return (drive ? QStringLiteral("NETWERK AANDRYWER  ") : QStringLiteral("GIDS  ")) + name +
               QStringLiteral("  ") + what + QStringLiteral("NIE BESKIKBAAR NIE ...\r\n\r\nKONTAK U ") +
               (network ? QStringLiteral("NETWERK") : QStringLiteral("STELSEL")) +
               QStringLiteral("ADMINISTRATEUR !");
    }
    const QString what = use == data_use::learners ? QStringLiteral("FOR 'LEARNERS/FAMILIES' ")
                         : use == data_use::staff  ? QStringLiteral("FOR 'STAFF' ")
                                                   : QString();
    return (drive ? QStringLiteral("NETWORK DRIVE  ") : QStringLiteral("FOLDER  ")) + name +
           QStringLiteral("  ") + what + QStringLiteral("NOT AVAILABLE ...\r\n\r\nCONTACT YOUR ") +
           (network ? QStringLiteral("NETWORK") : QStringLiteral("SYSTEM")) +
           QStringLiteral(" ADMINISTRATOR !");
}

QString data_root_prefix(const QString& admin_path)
{
    const qsizetype at = admin_path.indexOf(korvandis, 0, Qt::CaseInsensitive);
    return at < 0 ? drive_of(admin_path) : admin_path.left(at);
}

QString general_folder_of(const QString& admin_path, const QString& year)
{
    return replace_suite_folder_name(admin_path, QStringLiteral("ADMIN"),
                                     QStringLiteral("GENERAL\\G") + year);
}

} // namespace tavro
