#include "setup/data_path_load.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/open_data_files.h"
#include "common/services/data_paths.h"
#include "common/services/field_helpers.h"
#include "common/services/general_year_folder.h"
#include "common/services/globals.h"
#include "common/services/interrupted_changes.h"
#include "common/services/text_helpers.h"
#include "platform/clock.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"

namespace tavro::setup {

namespace {

QString program_drive()
{
    return drive_part(running_program_folder());
}

} // namespace

QString find_general_folder()
{
    // The newest year's folder that holds the school record, as the other programs find the year
    // a new one is made from: one made empty, or whose school file is damaged, is not yet the
    // school's.
    const auto folder_of = [](int year) { return general_folder_of(admin_data_path, QString::number(year)); };
    const auto year = newest_year_back_from(today().year(), folder_of, holds_school_record);
    if (!year)
        return QString();
    general_data_path = folder_of(*year);
    school_record_folder = general_data_path;
    return general_data_path;
}

QString local_admin_folder()
{
    return program_drive() + QStringLiteral("\\KORVANDIS\\ADMIN");
}

void take_local_admin_folder()
{
    const QString korvandis = program_drive() + QStringLiteral("\\KORVANDIS");
    if (!folder_exists(korvandis))
        create_folder(korvandis);
    if (!folder_exists(local_admin_folder()))
        create_folder(local_admin_folder());
    const QString path = admin_data_path.trimmed();
    if (path.isEmpty() || !drive_exists(drive_part(path)))
        admin_data_path = local_admin_folder();
}

bool learner_path_names_korvandis()
{
    return to_upper_text(admin_data_path).contains(QStringLiteral("KORVANDIS"));
}

QString korvandis_missing_text(const QString& learner_path)
{
    return QStringLiteral("THE MAPPING OF YOUR DATA PATH  '") + learner_path +
           QStringLiteral("'  CONTAINS NO REFERENCE TO THE COMPULSARY 'KORVANDIS' DATA FOLDER!!") +
           QStringLiteral("\r\n\r\nTHE SYSTEM WILL NOW SET  '") + learner_path + QStringLiteral("'  TO  '") +
           local_admin_folder() + QStringLiteral("'\r\n\r\nNB\r\n") +
           QStringLiteral("IN A NETWORK ENVIRONMENT THE 'KORVANDIS' FOLDER WITH ALL IT'S SUB FOLDERS (ON THE "
                          "SERVER) MUST BE STORED IN A PARENT FOLDER I.E. 'TAVRO-NIMBA' AND ONLY THIS PARENT "
                          "FOLDER MUST BE SHARED AS DRIVE F: or M: or Z:!!");
}

void read_school_name_province()
{
    // QUORIN-LINK's own opener and school-table converter (open_data_files_setup and
    // convert_school_table_setup) do field for field what the shared open_data_files and
    // convert_school_table do for the key "SKL", so the shared ones serve.
    // Opening the school record may upgrade its layout, a change of a shared file: its journal
    // goes where every workstation's start looks, and what a killed one left there goes back first.
    finish_changes_left_unfinished(parent_suite_folder(school_record_folder));
    open_data_files(QStringLiteral("SKL"), school_record_folder);
    school_name = field_text(value(keys::SKL.record.SD_SKOOL.get()));
    province_code = field_text(value(keys::SKL.record.SD_PROV.get()));
    close_data_file(keys::SKL.file_number);
}

} // namespace tavro::setup
