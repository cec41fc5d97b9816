/*
 * Converts three attendance tables of a folder into their data files, one row to one record. Each
 * function names the source, the target and the key, and gives convert_table_rows a callback that
 * fills a record from a row. The learner table needs more than a field by field copy: its long day
 * texts are split into one mark per day, and its new file is marked as being in the current
 * layout.
 */
#include "common/conversion/attendance_conversion.h"

#include "common/conversion/table_conversion.h"
#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/datafile_helpers.h"
#include "platform/dbase/data_control.h"
#include "platform/suite_path.h"

namespace tavro {

namespace {

// The older table holds a year of day marks in four columns of 110 characters each:
// character i of column b is day 110 x (b - 1) + i. A shorter text leaves its days blank.
constexpr std::size_t days_per_column = 110;

// Spreads the four texts over marks 1 to 440; element 0 is not written, which is why the array has
// 441. Character 5 of column 2 lands in 110 x (2 - 1) + 5 = 115. Past the end of a short text, mid
// gives an empty view, so the mark is set from nothing instead of reading out of bounds.
void day_marks_into(const table_row& row, QStringView stem, std::array<fixed_text<1>, 441>& marks)
{
    for (std::size_t column = 1; column <= 4; ++column) {
        const QString text = row.text(table_row::numbered(stem, column));
        const std::size_t first = days_per_column * (column - 1);
        for (std::size_t i = 1; i <= days_per_column; ++i)
            marks[first + i].set(QStringView(text).mid(static_cast<qsizetype>(i - 1), 1));
    }
}

} // namespace

void convert_attendance_table(const QString& folder, data_control& control)
{
    using layout = learner_attendance_record;
    // The result is kept because the layout mark further down may only follow a conversion that
    // took place.
    const bool converted = convert_table_rows<layout>(
        {folder, QStringLiteral("sb_random.txt"), QStringLiteral("sb2_dta.dbf"), table_move::table}, control,
        keys::S_B, [](const table_row& row, layout& r) {
            blank_members(r, &layout::SD_JAAR, &layout::SD_TIPE, &layout::SD_BESK);
            r.SD_T_NR = static_cast<float>(row.number(u"SD_T_NR"));
            day_marks_into(row, u"SD_JAAR", r.SD_JAAR);
            day_marks_into(row, u"SD_TIPE", r.SD_TIPE);
            day_marks_into(row, u"SD_BESK", r.SD_BESK);
        });
    // Runs whether or not the table was converted.
    control.set_record_source(QString());
    // Without the kept name the opener would take these records for the older 1324-byte layout.
    if (converted)
        mark_current_layout(join_suite_path(folder, QStringLiteral("sb2014_random.txt")));
}

void convert_attendance_code_table(const QString& folder, data_control& control)
{
    using layout = attendance_code_record;
    convert_table_rows<layout>(
        {folder, QStringLiteral("sbi_random.txt"), QStringLiteral("sbi_kde.dbf"), table_move::table}, control,
        keys::SBI, [](const table_row& row, layout& r) {
            row.text_into(u"SBI_TIPE", r.SBI_TIPE);
            row.text_into(u"SBI_BESK", r.SBI_BESK);
        });
}

void convert_attendance_total_table(const QString& folder, data_control& control)
{
    using layout = attendance_total_record;
    convert_table_rows<layout>(
        {folder, QStringLiteral("sbt_random.txt"), QStringLiteral("s_b_tot.dbf"), table_move::table}, control,
        keys::SBT, [](const table_row& row, layout& r) {
            // A float holds whole numbers exactly up to 16,777,216.
            r.ST_T_NR = static_cast<float>(row.number(u"ST_T_NR"));
            row.numbers_into(u"ST_MAAND", r.ST_MAAND, 12);
            r.ST_TOTAAL = static_cast<float>(row.number(u"ST_TOTAAL"));
        });
    control.set_record_source(QString());
}

} // namespace tavro
