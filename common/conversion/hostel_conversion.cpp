/*
 * Converts the hostel, report-comment and grade-position tables, a lambda filling one record from
 * each row. The last two hold values per slot of the working year, and slot_entries decides how
 * many numbered columns are read for them. The grade-position conversion ends by writing a marker
 * for the record layout, and does so only when the rows were converted.
 */
#include "common/conversion/hostel_conversion.h"

#include "common/conversion/table_conversion.h"
#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/datafile_helpers.h"
#include "common/services/globals.h"
#include "platform/suite_path.h"

#include <algorithm>

namespace tavro {

namespace {

// Entries 1 to the slot count and the two after it, never past the array's last entry.
std::size_t slot_entries(std::size_t array_size)
{
    // Index array_size - 1 is the last one that exists. For an array of 23 elements, 12 slots give
    // 14 entries, while 21 slots would give 23 and are held to 22.
    return std::min<std::size_t>(working_year_slot_count() + 2, array_size - 1);
}

} // namespace

void convert_hostel_table(const QString& folder, data_control& control)
{
    using layout = hostel_record;
    // The memo file moves together with the table here; the other two conversions move the table
    // alone.
    convert_table_rows<layout>({folder, QStringLiteral("k_h_dta_random.txt"), QStringLiteral("k_h_dta.dbf"),
                                table_move::table_and_memo},
                               control, keys::KHDTA, [](const table_row& row, layout& r) {
                                   r.KH_T_NR = static_cast<float>(row.number(u"KH_T_NR"));
                                   row.text_into(u"KH_KOSHUIS", r.KH_KOSHUIS);
                                   row.text_into(u"KH_KAMER", r.KH_KAMER);
                                   row.text_into(u"KH_WASGOED", r.KH_WASGOED);
                                   row.text_into(u"KH_MEMO", r.KH_MEMO);
                               });
}

void convert_report_comment_table(const QString& folder, data_control& control)
{
    using layout = report_comment_record;
    convert_table_rows<layout>(
        {folder, QStringLiteral("prm_rem_random.txt"), QStringLiteral("r_c_dta.dbf"), table_move::table},
        control, keys::PRMREM, [](const table_row& row, layout& r) {
            // No column is read into these four members, so blanking is what decides their
            // contents.
            blank_members(r, &layout::reserved_texts_1, &layout::reserved_texts_2, &layout::reserved_texts_3,
                          &layout::reserved_texts_4);
            r.RC_T_NR = static_cast<float>(row.number(u"RC_T_NR"));
            // The count comes from RC_COM1 but also drives RC_COM2, so the two arrays must keep
            // the same length.
            const std::size_t count = slot_entries(r.RC_COM1.size());
            for (std::size_t i = 1; i <= count; ++i) {
                r.RC_COM1.set(i, row.integer(table_row::numbered(u"RC_COM1_", i)));
                r.RC_COM2.set(i, row.integer(table_row::numbered(u"RC_COM2_", i)));
            }
        });
}

void convert_pig_table(const QString& folder, data_control& control)
{
    using layout = grade_position_record;
    const bool converted = convert_table_rows<layout>(
        {folder, QStringLiteral("Ppl_pig_random.txt"), QStringLiteral("Ppl_pig.dbf"), table_move::table},
        control, keys::PIG, [](const table_row& row, layout& r) {
            r.PG_T_NR = static_cast<float>(row.number(u"PG_T_NR"));
            // PG_GEM sets the count for the four arrays below. Giving one of them a shorter length
            // would need a count of its own.
            const std::size_t count = slot_entries(r.PG_GEM.size());
            row.numbers_into(u"PG_GEM_", r.PG_GEM, count);
            row.numbers_into(u"PG_PIG_", r.PG_PIG, count);
            row.numbers_into(u"PG_B6G_", r.PG_B6G, count);
            row.numbers_into(u"PG_B6P_", r.PG_B6P, count);
        });
    // Without the kept name the opener would read these 372-byte records as the older
    // 244-byte ones and rebuild them.
    if (converted)
        mark_current_layout(join_suite_path(folder, QStringLiteral("pig2014_random.txt")));
}

} // namespace tavro
