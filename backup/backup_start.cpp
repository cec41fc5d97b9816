#include "backup/backup_start.h"
#include "backup/restore_folders.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/open_data_files.h"
#include "common/datafiles/record_change.h"
#include "common/datafiles/write_failures.h"
#include "common/services/data_path_tool.h"
#include "common/services/data_paths.h"
#include "common/services/field_helpers.h"
#include "common/services/general_year_folder.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/program_folders.h"
#include "common/services/program_values.h"
#include "common/services/record_locks.h"
#include "common/services/running_check.h"
#include "common/services/school_details.h"
#include "common/services/settings_files.h"
#include "common/services/setup_file.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/file_leftovers.h"
#include "platform/folder_in_making.h"
#include "platform/program_runner.h"
#include "platform/running_programs.h"
#include "platform/settings_text.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "platform/truncation.h"

#include <QCoreApplication>

#include <array>
#include <optional>

namespace tavro::backup {

QString backup_program_folder;
QString program_version_text;
TAVRO_PROGRAM_VALUES(backup_program_folder, program_version_text);

namespace {

void show_critical(const QString& text)
{
    message_box(text, dialog_buttons::ok, dialog_icon::critical);
}

void create_if_missing(const QString& folder)
{
    if (!folder_exists(folder))
        create_folder(folder);
}

// False when the drive is missing: reported, and QUORIN-LINK started (or the program ended).
bool drive_present(const QString& path, data_use use)
{
    data_drive = drive_part(path.trimmed());
    if (drive_exists(data_drive))
        return true;
    show_critical(not_available_text(missing_place::network_drive, data_drive, use, administrator::system));
    if (!start_data_path_tool(data_folders_mode::backup))
        end_program(0);
    return false;
}

QString setup_dta_file()
{
    return join_suite_path(current_folder(), QStringLiteral("setup.dta"));
}

// setup.dta as read: line 3 and the ten product rows go back into the file unchanged.
struct backup_settings {
    QString further_line;
    std::array<QString, 10> names;
    std::array<QString, 10> values;
};

// Nothing for a file that is no settings text (named, and left as it is).
std::optional<backup_settings> read_setup_dta()
{
    backup_settings settings;
    const auto bytes = read_settings_file(setup_dta_file());
    if (!bytes)
        return std::nullopt;
    settings_reader reader(*bytes);
    auto read_into = [&](QString& target) {
        if (!reader.at_end())
            target = reader.next_text();
    };
    read_into(school_name);
    read_into(province_code);
    if (!reader.at_end()) {
        const value flag = reader.next();
        if (flag.is_flag())
            ui_language_afrikaans = flag.flag();
    }
    if (!reader.at_end())
        settings.further_line = reader.line();
    for (std::size_t row = 0; row < 10; ++row) {
        read_into(settings.names[row]);
        read_into(settings.values[row]);
    }
    return settings;
}

bool write_setup_dta(const backup_settings& settings)
{
    settings_writer writer;
    writer.write_record({school_name, province_code});
    writer.write_record({ui_language_afrikaans});
    writer.write_line(settings.further_line);
    for (std::size_t row = 0; row < 10; ++row)
        writer.write_record({settings.names[row], settings.values[row]});
    // The lines whose items stay as they were keep the bytes they have.
    return store_settings_file(
        setup_dta_file(),
        keep_unchanged_lines(read_file(setup_dta_file()).value_or(QByteArray()), writer.bytes()));
}

// Copies every file of the folder matching the pattern; False when one could not be copied.
// False at the first file that could not be copied, named in `failed`.
bool copy_matching(const QString& from, const QString& pattern, const QString& to, QString& failed)
{
    for (const QString& name : list_files(from, pattern)) {
        if (is_write_layer_name(name))
            continue;
        if (!copy_file(join_suite_path(from, name), join_suite_path(to, name))) {
            failed = join_suite_path(from, name);
            return false;
        }
    }
    return true;
}

QString year_files_folder()
{
    return admin_data_path + QStringLiteral("\\A") + working_year.right(2);
}

// A new year folder is made whole in a work folder of this workstation's own and renamed into
// place, so that a folder that lacks the school file or its settings is never taken for the
// year's; a try that failed leaves nothing, and the next start makes it again. What the year
// files and the program's and learner folder's settings do not give comes from the year before's
// general folder, as the other programs make a new year's. The A<yy> folder goes only once its
// files are in the year folder this start made.
void make_new_year_folder(const QString& year_folder, const QString& year_before)
{
    folder_in_making making(year_folder);
    QString failed;
    if (making.begin() && fill_new_year_folder(making.work_folder(), &failed) &&
        (!folder_exists(year_before) ||
         complete_folder(year_before, making.work_folder(), &failed, {lock_file_name(), restore_claim_file_name()})) &&
        making.make()) {
        if (making.made_elsewhere()) {
            make_general_folder(year_folder);
            return;
        }
        if (folder_exists(year_files_folder()))
            delete_folder(year_files_folder());
        return;
    }
    if (failed.startsWith(making.work_folder(), Qt::CaseInsensitive))
        failed = year_folder + failed.mid(making.work_folder().size());
    const QString afrikaans_why = failed.isEmpty() ? QStringLiteral("DIE GIDS KON NIE GESKEP WORD NIE")
                                                   : failed + QStringLiteral(" KON NIE DAARIN GEKOPIEER WORD NIE");
    const QString english_why = failed.isEmpty() ? QStringLiteral("THE FOLDER COULD NOT BE MADE")
                                                 : failed + QStringLiteral(" COULD NOT BE COPIED INTO IT");
    message_box(with_folder_failure_reason(
                    in_language(QStringLiteral("DIE JAARGIDS ") + year_folder +
                                    QStringLiteral(" IS NIE GESKEP NIE: ") + afrikaans_why +
                                    QStringLiteral(". DIT WORD BY DIE VOLGENDE BEGIN WEER PROBEER."),
                                QStringLiteral("THE YEAR FOLDER ") + year_folder +
                                    QStringLiteral(" WAS NOT CREATED: ") + english_why +
                                    QStringLiteral(". IT IS TRIED AGAIN AT THE NEXT START.")),
                    year_folder),
                dialog_buttons::ok, dialog_icon::critical);
}

} // namespace

QString frame_design_caption()
{
    return QStringLiteral("TAVRO-BACKUP  -  KORVANDIS  -  SCHOOL ADMINISTRATION SOLUTIONS");
}

void find_backup_data_folders()
{
    find_data_folders(data_folders_mode::backup);
}

void load_backup_school_details()
{
    load_school_details(backup_grade_codes);
}

void take_backup_program_folders()
{
    find_program_folders();
    program_folder = install_root + QStringLiteral("\\TAVRO-BACKUP");
    backup_program_folder = program_folder;
    set_current_folder(program_folder);
    working_year = QString::number(today().year());
}

void refuse_second_copy()
{
    // The program's own entry would count as a copy: it registers after the check.
    if (find_window_by_title(frame_design_caption()) != 0) {
        show_critical(QStringLiteral("TAVRO-BACKUP already loaded - see TASK BAR ..."));
        end_program(0);
    }
    register_running_program(frame_design_caption());
}

QString language_file()
{
    return join_suite_path(program_data_folder, QStringLiteral("language.txt"));
}

void read_language_flag()
{
    const auto bytes = read_settings_file(language_file());
    if (!bytes)
        return;
    settings_reader reader(*bytes);
    const value flag = reader.next();
    if (flag.is_flag())
        ui_language_afrikaans = flag.flag();
}

void take_stored_language()
{
    ui_language_afrikaans = stored_language_afrikaans().value_or(ui_language_afrikaans);
    read_language_flag();
}

bool save_language_flag(bool afrikaans)
{
    settings_writer writer;
    writer.write_record({afrikaans});
    return store_settings_file(language_file(), writer.bytes());
}

void find_paths_and_drives()
{
    for (int pass = 0; pass < data_path_passes; ++pass) {
        find_backup_data_folders();
        read_language_flag();
        if (drive_present(admin_data_path, data_use::learners) &&
            drive_present(staff_data_path, data_use::staff))
            return;
    }
    show_critical(updates_install_text());
    end_program(0);
}

bool make_general_year_folder()
{
    data_drive = drive_part(admin_data_path.trimmed());
    QString root = data_root_prefix(admin_data_path);
    if (root.isEmpty() || !folder_exists(root + u'\\')) {
        if (!folder_exists(data_drive + QStringLiteral("\\KORVANDIS")))
            return false;
        root = data_drive;
    }
    const QString general = root + QStringLiteral("\\KORVANDIS\\GENERAL\\G");
    const QString year_folder = general + working_year;
    create_if_missing(root + QStringLiteral("\\KORVANDIS"));
    create_if_missing(root + QStringLiteral("\\KORVANDIS\\GENERAL"));
    // The start's search of the data folders made it (from the learner path) a moment ago, or
    // said why it could not: it is not tried, nor said, again. One there already that is not
    // made is completed from the newest whole year before it.
    if (!last_making_of(year_folder)) {
        if (!folder_exists(year_folder))
            make_new_year_folder(year_folder, whole_year_folder_before(year_folder));
        else
            make_general_folder(year_folder);
    }
    general_data_path = year_folder;
    school_record_folder = year_folder;
    return true;
}

bool fill_new_year_folder(const QString& year_folder, QString* failed)
{
    QString failed_file;
    const bool all = [&] {
        if (folder_exists(year_files_folder()) && !copy_matching(year_files_folder(), QStringLiteral("*"), year_folder, failed_file))
            return false;
        for (const char* pattern : {"maand_kal*.*", "*.dta", "*.bmp", "*.jpg"})
            if (!copy_matching(backup_program_folder, QLatin1String(pattern), year_folder, failed_file))
                return false;
        for (const char* pattern : {"skl*.*", "reg*.*", "prm*.*", "brf*.*", "*.bmp", "*.jpg"})
            if (!copy_matching(admin_data_path, QLatin1String(pattern), year_folder, failed_file))
                return false;
        return true;
    }();
    if (!all && failed)
        *failed = failed_file;
    return all;
}

void read_backup_learner_path()
{
    const auto bytes = read_settings_file(join_suite_path(current_folder(), QStringLiteral("backup.dta")));
    if (!bytes)
        return;
    settings_reader reader(*bytes);
    if (!reader.at_end())
        admin_data_path = reader.next_text();
}

QString version_text_of(const QString& version, int day_of_month)
{
    const QStringList parts = version.split(u'.');
    auto number = [&](int i) {
        return QString::number(truncate_to<long long>(leading_number(parts.value(i))));
    };
    QString r = number(2);
    if (r.size() == 1)
        r.prepend(u'0');
    QString revision = r;
    if (r.size() == 2 && QString(r[0]).toInt() == day_of_month)
        revision = pad_left(value(QString(r[0])), 2, QStringLiteral("0")) + u'(' + r.back() + u')';
    else if (r.toInt() > 31 || r.size() > 2)
        revision = pad_left(value(r.left(r.size() - 1)), 2, QStringLiteral("0")) + u'(' + r.back() + u')';
    return number(0) + u'.' + number(1) + u'.' + revision;
}

void build_version_text()
{
    program_version_text = version_text_of(QCoreApplication::applicationVersion(), today().day());
}

void read_backup_setup_file()
{
    // A year folder the start could not make has been said: its school file is not looked for,
    // which would only say the folder is missing, twice.
    const bool folder_made = last_making_of(school_record_folder).value_or(true);
    if (folder_made)
        open_data_files(QStringLiteral("SKL"), school_record_folder);
    const std::optional<backup_settings> settings =
        file_exists(setup_dta_file()) ? read_setup_dta() : std::nullopt;

    if (school_name.isEmpty() || province_code.isEmpty()) {
        school_record& record = keys::SKL.record;
        school_name = field_text(value(record.SD_SKOOL.get()));
        province_code = field_text(value(record.SD_PROV.get()));
        // The record is put right; setup.dta keeps the code as it was.
        if (province_code == u"NK" && keys::SKL.record_count > 0) {
            // Into the record as it is under its lock: another workstation's settings stay.
            const auto put_right = [&](std::span<char>) { record.SD_PROV.set(u"NC"); };
            change_owned_record(keys::SKL, 1, nullptr, put_right, false);
        }
        if (settings)
            write_setup_dta(*settings); // a failure is said, with its reason
    }
    if (folder_made)
        load_backup_school_details();
}

} // namespace tavro::backup
