/*
 * Converts the outcomes table into its data file, a lambda filling one record from each row with
 * two single texts and three arrays of thirty numbered columns.
 */
#include "common/conversion/outcomes_conversion.h"

#include "common/conversion/table_conversion.h"
#include "common/datafiles/data_file_keys.h"

namespace tavro {

void convert_outcomes_table(const QString& folder, data_control& control)
{
    using layout = outcomes_record;
    convert_table_rows<layout>(
        {folder, QStringLiteral("obe_dta_random.txt"), QStringLiteral("obe_dta.dbf"), table_move::table},
        control, keys::OBEDTA, [](const table_row& row, layout& r) {
            // Blanks the two text arrays before they are filled; OD_ASS is numeric and is left
            // out.
            blank_members(r, &layout::OD_S_U, &layout::OD_SMB);
            r.OD_T_NR = static_cast<float>(row.number(u"OD_T_NR"));
            row.text_into(u"OD_VAK_NR", r.OD_VAK_NR);
            row.text_into(u"OD_PRG_ORG", r.OD_PRG_ORG);
            row.texts_into(u"OD_S_U_", r.OD_S_U, 30);
            row.texts_into(u"OD_SMB_", r.OD_SMB, 30);
            row.numbers_into(u"OD_ASS_", r.OD_ASS, 30);
        });
}

} // namespace tavro
