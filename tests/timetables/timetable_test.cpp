/*
 * Sets up the sample time-table and fixed global state before each test, and cuts raw cells from
 * the post file.
 */
#include "tests/timetables/timetable_test.h"

#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/clock.h"
#include "platform/suite_path.h"
#include "ruvavo/timetables/time_table_school.h"
#include "tools/sample_school/sample_areas.h"

namespace tavro::test {

void timetable_test::SetUp()
{
    staff_test::SetUp();
    // A failure returns here, leaving the globals below unset.
    ASSERT_TRUE(make_sample_timetable(timetable_data_path));
    ui_language_afrikaans = false;
    set_fixed_today(QDate(2026, 3, 16));
    set_fixed_time(QTime(9, 15, 0));
    windows_name = QStringLiteral("Debian GNU/Linux 12 (bookworm)");
    post_time_table_record_number = 0;
}

QString timetable_test::timetable_file(const QString& name)
{
    return join_suite_path(timetable_data_path, name);
}

QByteArray timetable_test::stored_cell(int record, int day, int period)
{
    // Days run fastest, 11 to a period: record 2, day 2, period 4 starts at 2182 + 35 + 15 * 46 =
    // 2907.
    return file_bytes(post_file()).mid((record - 1) * 2182 + 35 + 15 * (day + 11 * period), 15);
}

} // namespace tavro::test
