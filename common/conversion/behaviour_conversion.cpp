/*
 * Converts the two behaviour tables of a folder, each row filling one record in a callback given
 * to convert_table_rows. The first table's learner number goes through a strict check that can
 * throw out of the callback, while the second reads its number directly. The second also carries a
 * memo text.
 */
#include "common/conversion/behaviour_conversion.h"

#include "common/conversion/table_conversion.h"
#include "common/datafiles/data_file_keys.h"
#include "platform/value.h"

namespace tavro {

namespace {

// The learner number must be a number as a whole, not only begin with one; an empty one is
// learner 0, so a single row without a number does not stop the whole table.
float behaviour_learner_number(const table_row& row)
{
    // Trimmed first, so a field of blanks counts as empty and gives 0, and blanks around a number
    // do no harm.
    const QString text = row.text(u"hd_t_nr").trimmed();
    if (text.isEmpty())
        return 0;
    const auto number = value(text).number();
    if (!number)
        throw conversion_failure(QStringLiteral("hd_t_nr = %1").arg(text).toStdString());
    return static_cast<float>(*number);
}

} // namespace

void convert_hw_table(const QString& folder, data_control& control)
{
    using layout = behaviour_record;
    convert_table_rows<layout>(
        {folder, QStringLiteral("hw_random.txt"), QStringLiteral("h_w_dta.dbf"), table_move::table}, control,
        keys::H_W, [](const table_row& row, layout& r) {
            r.hd_t_nr = behaviour_learner_number(row);
            r.hd_datum = row.date(u"hd_datum");
            row.text_into(u"hd_pos_nr", r.hd_pos_nr);
            r.hd_rede = static_cast<float>(row.number(u"hd_rede"));
            r.hd_uitslag = static_cast<float>(row.number(u"hd_uitslag"));
            r.hd_opmerk = static_cast<float>(row.number(u"hd_opmerk"));
            r.hd_voltooi = row.flag(u"hd_voltooi");
        });
}

void convert_hw2_table(const QString& folder, data_control& control)
{
    using layout = behaviour_note_record;
    // HD_MEMO is filled from this table, so its memo moves along with it, unlike in
    // convert_hw_table.
    convert_table_rows<layout>(
        {folder, QStringLiteral("hw2_random.txt"), QStringLiteral("hw2_dta.dbf"), table_move::table_and_memo},
        control, keys::HW2, [](const table_row& row, layout& r) {
            r.HD_T_NR = static_cast<float>(row.number(u"HD_T_NR"));
            r.HD_B_DATUM = row.date(u"HD_B_DATUM");
            r.HD_E_DATUM = row.date(u"HD_E_DATUM");
            row.text_into(u"HD_W_D_S", r.HD_W_D_S);
            r.HD_F_DATUM = row.date(u"HD_F_DATUM");
            row.text_into(u"HD_MEMO", r.HD_MEMO);
        });
}

} // namespace tavro
