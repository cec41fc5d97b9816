#include "ruvavo/learner_browser/records_year.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/open_data_files.h"
#include "common/datafiles/record_change.h"
#include "common/records/learner_row_check.h"
#include "common/services/data_paths.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/public_arrays.h"
#include "common/services/school_details.h"
#include "common/services/settings_files.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/settings_text.h"
#include "platform/suite_files.h"
#include "platform/value.h"
#include "ruvavo/learner_browser/working_grade_year.h"

namespace tavro {

namespace {

QString current_year()
{
    return QString::number(today().year());
}

void write_plain_grade_year_file(const QString& grade, const QString& year)
{
    store_settings_file(grade_year_file(),
                        (grade + QStringLiteral("\r\n") + year + QStringLiteral("\r\n")).toLatin1());
}

// The school record of the year gets the check setting, read first so that only the setting
// changes, and only when it does; a new, empty school file is given the record loaded before,
// as the year's first record.
void store_lurits_check(bool on)
{
    open_data_files(QStringLiteral("SKL"), school_record_folder);
    if (!keys::SKL.is_open())
        return;
    if (keys::SKL.record_count > 0 && keys::SKL.read(1) && lurits_check_on() == on)
        return;
    const auto set = [&](std::span<char>) {
        keys::SKL.record.lurits_check_year.set(on ? working_year : QStringLiteral("0"));
    };
    // Into the record as it is under its lock, so another workstation's settings stay; an empty
    // file gets the record loaded before. A failed write is said, naming the file and the reason.
    store_first_record(keys::SKL, [] {}, set);
}

} // namespace

QString path_of_year(const QString& path, const QString& year)
{
    if (path.size() < 4)
        return path;
    return path.left(path.size() - 4) + year;
}

QStringList records_years()
{
    QStringList years;
    const int now = today().year();
    for (int y = now - 15; y <= now + 1; ++y) {
        const QString year = QString::number(y);
        if (y == now + 1 || folder_exists(path_of_year(general_data_path, year)))
            years.append(year);
    }
    return years;
}

void read_records_grade()
{
    const QString file = grade_year_file();
    if (!file_exists(file))
        return;
    if (file_length(file) == 0)
        write_plain_grade_year_file(public_arrays.valid_grades.value(0), working_year);
    if (const auto bytes = read_settings_file(file))
        working_grade = settings_reader(*bytes).next_text();
}

bool lurits_check_on()
{
    return leading_number(keys::SKL.record.lurits_check_year.get()) != 0;
}

bool choose_records_year(const QString& selected, bool lurits_check, bool exit_button)
{
    const double number = leading_number(selected);
    const QString year = number < 1950 ? current_year() : QString::number(static_cast<long long>(number));
    if (exit_button && !folder_exists(path_of_year(general_data_path, year)))
        return false;

    last_chosen_year = working_year;
    working_year = year;
    write_plain_grade_year_file(working_grade, working_year);
    general_data_path = path_of_year(general_data_path, working_year);
    school_record_folder = path_of_year(school_record_folder, working_year);
    admission_counter_folder = program_data_folder;
    carry_admission_counter();
    staff_data_path = path_of_year(staff_data_path, working_year);

    if (folder_exists(school_record_folder)) {
        store_lurits_check(lurits_check);
        clean_data_folder(general_data_path);
        apply_year_counts(working_year);
    }
    return true;
}

} // namespace tavro
