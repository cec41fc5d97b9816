/*
 * Turns the learner history and disability tables into data files, one record from a row. Both
 * pass a lambda to convert_table_rows, which fills the numbered elements from columns counted from
 * 1. The history conversion has a further step after the rows, a marker file that tells the opener
 * which record layout the data file has.
 */
#include "common/conversion/history_conversion.h"

#include "common/conversion/table_conversion.h"
#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/datafile_helpers.h"
#include "platform/suite_path.h"

namespace tavro {

namespace {

// These tables convert even where a single field cannot be read: its member stays empty.
std::int16_t integer_or_zero(const table_row& row, QStringView field)
{
    // The catch covers this one field, so a year that cannot be read becomes 0 and the rest of the
    // row still converts. Other kinds of exception pass through.
    try {
        return row.integer(field);
    } catch (const conversion_failure&) {
        return 0;
    }
}

} // namespace

void convert_learner_history_table(const QString& folder, data_control& control)
{
    using layout = learner_history_record;
    const bool converted = convert_table_rows<layout>(
        {folder, QStringLiteral("Ppl_hst_random.txt"), QStringLiteral("Ppl_hst.dbf"), table_move::table},
        control, keys::PPLHST, [](const table_row& row, layout& r) {
            // Replaces the whole record, so it must stay ahead of the other assignments.
            r = blank_learner_history_record();
            r.PH_T_NR = static_cast<float>(row.number(u"PH_T_NR"));
            row.texts_into(u"PH_STD_", r.PH_STD, 5);
            for (std::size_t i = 1; i <= 5; ++i)
                r.PH_JAAR.set(i, integer_or_zero(row, table_row::numbered(u"PH_JAAR_", i)));
        });
    // Without the kept name the opener would read these 88-byte records as the older 34-byte
    // ones and rebuild them.
    if (converted)
        mark_current_layout(join_suite_path(folder, QStringLiteral("PH2014_random.txt")));
}

void convert_ppl_gbrk_table(const QString& folder, data_control& control)
{
    using layout = learner_disability_record;
    convert_table_rows<layout>(
        {folder, QStringLiteral("Ppl_gbrk_random.txt"), QStringLiteral("Ppl_gbrk.dbf"), table_move::table},
        control, keys::GBRK, [](const table_row& row, layout& r) {
            blank_members(r, &layout::PG_P_S);
            r.PG_T_NR = static_cast<float>(row.number(u"PG_T_NR"));
            row.texts_into(u"pg_p_s_", r.PG_P_S, 20);
            for (std::size_t i = 1; i <= 20; ++i)
                r.PG_DTE.set(i, row.date(table_row::numbered(u"pg_dte_", i)));
        });
}

} // namespace tavro
