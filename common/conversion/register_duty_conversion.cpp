/*
 * Converts the register duty table into its data file, one record from each row, and then detaches
 * the data control from the table.
 */
#include "common/conversion/register_duty_conversion.h"

#include "common/conversion/table_conversion.h"
#include "common/datafiles/data_file_keys.h"
#include "platform/dbase/data_control.h"

namespace tavro {

void convert_sbp_table(const QString& folder, data_control& control)
{
    using layout = register_duty_record;
    convert_table_rows<layout>(
        {folder, QStringLiteral("sbp_random.txt"), QStringLiteral("s_b_prs.dbf"), table_move::table}, control,
        keys::SBP, [](const table_row& row, layout& r) {
            row.text_into(u"SP_GRAAD", r.SP_GRAAD);
            row.text_into(u"SP_KLAS", r.SP_KLAS);
            row.text_into(u"SP_ONNIE", r.SP_ONNIE);
            r.SP_WEEK = static_cast<float>(row.number(u"SP_WEEK"));
            // A day is done when its field's leading number is not 0; the text "True" is not.
            for (std::size_t day = 1; day <= 5; ++day)
                r.ST_GEDOEN.set(day, row.number(table_row::numbered(u"ST_GEDOEN", day)) != 0 ? -1 : 0);
        });
    // Runs whether or not the rows were converted, so the control is not left with the table as
    // its source.
    control.set_record_source(QString());
}

} // namespace tavro
