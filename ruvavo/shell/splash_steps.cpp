#include "ruvavo/shell/splash_steps.h"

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
#include "common/services/running_check.h"
#include "common/services/school_details.h"
#include "common/services/settings_files.h"
#include "common/services/setup_file.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/program_runner.h"
#include "platform/running_programs.h"
#include "platform/settings_text.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"

#include <QCoreApplication>

namespace tavro {

namespace {

void show_critical(const QString& text)
{
    message_box(text, dialog_buttons::ok, dialog_icon::critical);
}

// Nothing after this point can work without the folder.
void make_folder_or_end(const QString& folder)
{
    if (folder_exists(folder) || create_folder_path(folder))
        return;
    show_critical(with_folder_failure_reason(
        in_language(QStringLiteral("DIE GIDS ") + folder + QStringLiteral(" KON NIE GESKEP WORD NIE!"),
                    QStringLiteral("THE FOLDER ") + folder + QStringLiteral(" COULD NOT BE CREATED!")),
        folder));
    end_program(0);
}

void start_data_path_tool_or_end()
{
    if (data_path_tool_installed() && start_program(data_path_tool_program()))
        return;
    show_critical(briskel_install_text());
    end_program(0);
}

// Only a staff path that is set is checked; its drive missing ends the program.
void check_staff_drive()
{
    if (staff_data_path.trimmed().isEmpty())
        return;
    data_drive = drive_part(staff_data_path.trimmed());
    if (drive_exists(data_drive))
        return;
    show_critical(
        not_available_text(missing_place::network_drive, data_drive, data_use::staff, administrator::system));
    end_program(0);
}

} // namespace

void take_program_folders()
{
    data_drive = drive_part(running_program_folder());
    find_program_folders();
    program_folder = install_root + QStringLiteral("\\TAVRO-RUVAVO");
    program_home_folder = program_folder;
    set_current_folder(program_folder);
    working_year = QString::number(today().year());
}

void take_stored_language()
{
    ui_language_afrikaans = stored_language_afrikaans().value_or(ui_language_afrikaans);
}

void refuse_second_copy(const QString& title)
{
    // The program's own entry would count as a copy: it registers after the check.
    if (find_window_by_title(title) != 0) {
        show_critical(in_language(QStringLiteral("TAVRO-RUVAVO reeds gelaai - sien 'TASK BAR' ..."),
                                  QStringLiteral("TAVRO-RUVAVO already loaded - see TASK BAR ...")));
        end_program(0);
    }
    register_running_program(title);
}

void check_data_folders()
{
    find_data_folders();
    check_learner_drive();
    for (const QString& folder : {QStringLiteral("\\KORVANDIS"), QStringLiteral("\\KORVANDIS\\STAFF"),
                                  QStringLiteral("\\KORVANDIS\\STAFF\\P") + working_year})
        make_folder_or_end(data_drive + folder);
    check_staff_drive();
    general_data_path = general_folder_of(admin_data_path, working_year);
    school_record_folder = general_data_path;
    // find_data_folders made it from the year before's when new, or said why it could not; a
    // second try would only say it again.
    const std::optional<bool> made = last_making_of(general_data_path);
    if (made ? !*made : !make_general_folder_of_year(admin_data_path, working_year))
        end_program(0);
}

void check_learner_drive()
{
    data_drive = drive_part(admin_data_path.trimmed());
    if (drive_exists(data_drive))
        return;
    show_critical(
        not_available_text(missing_place::network_drive, data_drive, data_use::learners, administrator::system));
    start_data_path_tool_or_end();
}

bool school_record_present()
{
    return file_exists(join_suite_path(school_record_folder, QStringLiteral("skl_dta_random.txt")));
}

void check_school_record_present()
{
    if (school_record_present())
        return;
    message_box(
        in_language(QStringLiteral(" KORVANDIS\\ADMIN nie op C:\\ ... Spesifiseer Aandrywer en Gidsnaam "),
                    QStringLiteral(" KORVANDIS\\ADMIN not on C:\\ ... Specify Drive and Directory ")));
    start_data_path_tool_or_end();
    find_data_folders();
}

QString version_text()
{
    return QStringLiteral("Version ") + version_numbers(QCoreApplication::applicationVersion()).join(u'.');
}

QString setup_dta_file()
{
    return join_suite_path(program_data_folder, QStringLiteral("setup.dta"));
}

// The line after the language flag; nothing for a file that is no settings text (named, and left
// as it is).
std::optional<QString> read_setup_dta()
{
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
    if (!reader.at_end())
        reader.next(); // the language flag, which setup.txt keeps
    const QString further = reader.at_end() ? QString() : reader.line();
    for (std::size_t row = 1; row <= 10; ++row) {
        read_into(product_rows.names[row]);
        read_into(product_rows.values[row]);
    }
    return further;
}

bool write_setup_dta(bool afrikaans, const QString& further_line)
{
    settings_writer writer;
    writer.write_record({school_name, province_code});
    writer.write_record({afrikaans});
    writer.write_line(further_line);
    for (std::size_t row = 1; row <= 10; ++row)
        writer.write_record({product_rows.names[row], product_rows.values[row]});
    // The lines whose items stay as they were keep the bytes they have.
    return store_settings_file(
        setup_dta_file(),
        keep_unchanged_lines(read_file(setup_dta_file()).value_or(QByteArray()), writer.bytes()));
}

void take_school_for_start()
{
    open_data_files(QStringLiteral("SKL"), school_record_folder);
    const std::optional<QString> further = read_setup_dta();
    // A file that could not be read whole is written anew from the settings held (its copy kept
    // and named), so that it is said once and not at every start.
    const std::optional<QByteArray> found = file_exists(setup_dta_file()) ? read_file(setup_dta_file()) : std::nullopt;
    const bool damaged = found && !is_whole_settings_file(*found);

    if (school_name.isEmpty()) {
        school_record& record = keys::SKL.record;
        school_name = field_text(value(record.SD_SKOOL.get()));
        province_code = field_text(value(record.SD_PROV.get()));
        // The record is corrected; setup.dta keeps the code as it was read.
        if (province_code == u"NK" && keys::SKL.record_count > 0) {
            // Into the record as it is under its lock: another workstation's settings stay.
            const auto put_right = [&](std::span<char>) { record.SD_PROV.set(u"NC"); };
            change_owned_record(keys::SKL, 1, nullptr, put_right, false);
        }
        if (further || damaged)
            write_setup_dta(ui_language_afrikaans, further.value_or(QString()));
    } else if (damaged) {
        write_setup_dta(ui_language_afrikaans, further.value_or(QString()));
    }

    load_school_details();
    save_setup_file(ui_language_afrikaans);
}

} // namespace tavro
