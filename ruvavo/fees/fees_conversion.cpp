/*
 * Converts the fees tables (.dbf) of a folder into the random data files that the keys in `keys`
 * read, one fixed-length record for each row. install_fees_converters puts the converters into the
 * shared opener hooks. Apart from the fee parameters, each converter hands a filler to
 * convert_fees_rows, which checks the row count, converts, and only then retires the table to the
 * save folder, so a refused or failed conversion leaves the table where it was. The fee parameters
 * are instead merged over the existing data file, because that file may hold more records than the
 * table has rows. Some fillers guard each value and some let a failure out, which decides whether
 * one bad value costs a member or reaches the conversion routine.
 */
#include "ruvavo/fees/fees_conversion.h"

#include "common/conversion/table_conversion.h"
#include "common/datafiles/datafile_helpers.h"
#include "common/datafiles/fees_files.h"
#include "common/datafiles/open_data_files.h"
#include "common/datafiles/save_folder.h"
#include "common/services/field_helpers.h"
#include "common/services/language.h"
#include "platform/dbase/data_control.h"
#include "platform/dbase/dbase_table.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "platform/value.h"

#include <functional>
#include <optional>

namespace tavro {

namespace {

// The tolerant converters skip a value that cannot be converted: the member stays cleared.
template <typename Step> void guarded(Step step)
{
    // The value is worked out before it is assigned, so a failure inside the step leaves the
    // member as it was. Only conversion_failure is swallowed; any other exception passes through
    // to the caller. Wrap one member in each call, since whatever follows the failing statement in
    // the same step is skipped too.
    try {
        step();
    } catch (const conversion_failure&) {
    }
}

// A number by the strict rule: the whole text must be one; otherwise the read fails.
double strict_number(const table_row& row, QStringView field)
{
    // The text is trimmed first, so blanks around a number do not make it fail.
    const auto n = value(row.trimmed_text(field)).number();
    if (!n)
        throw conversion_failure(field.toString().toStdString());
    // The failure thrown above carries the column name as its text, but guarded drops it, so a
    // skipped value is not reported by the guarded fillers.
    return *n;
}

// Gives a 16-bit whole number or throws conversion_failure, for a text that is no number as well
// as for one out of range.
std::int16_t strict_whole_number(const table_row& row, QStringView field)
{
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    const double r = round_half_even(strict_number(row, field));
    // The range is judged after rounding: 32767.4 has become 32767 and passes, while 32767.5 has
    // become 32768 and fails. Without this test the cast below could meet a value the type cannot
    // hold.
    if (r < -32768 || r > 32767)
        throw conversion_failure(field.toString().toStdString());
    // The value is whole and in range by now, so the cast loses nothing.
    return static_cast<std::int16_t>(r);
}

// A truth value by the strict rule: "True" or "False" (or a number).
std::int16_t strict_flag(const table_row& row, QStringView field)
{
    // A blank is refused here, before row.flag could turn it into some truth value; under guarded
    // the member then stays cleared.
    if (row.trimmed_text(field).isEmpty())
        throw conversion_failure(field.toString().toStdString());
    // Whatever is not blank is left to row.flag to interpret.
    return row.flag(field);
}

// Builds the column name of one element of a numbered series: "DK_VAN_" and 3 give "DK_VAN_3". The
// number has no leading zeros, and the fillers count from 1.
QString numbered(const char* stem, std::size_t i)
{
    return QLatin1String(stem) + QString::number(i);
}

template <typename T, std::size_t K>
void numbers_from(const table_row& row, const char* stem, std::array<T, K>& members)
{
    for (std::size_t m = 1; m < K; ++m)
        members[m] = static_cast<T>(row.number(numbered(stem, m)));
}

// Counts the rows before anything is written. True means the table was refused and the user told,
// so the caller has to stop; false lets the conversion go on, also when the table could not be
// read.
bool too_many_rows(const QString& folder, const QString& table_file, data_control& control)
{
    try {
        // The control is opened for the count alone and closed again before the result is judged,
        // so the conversion that follows starts from a closed control.
        control.refresh();
        const int rows = control.recordset().record_count();
        control.close_database();
        // A table of exactly max_record_count rows still fits; one row more is refused.
        if (rows <= max_record_count)
            return false;
        report_failed_conversion(folder, table_file,
                                 in_language(QStringLiteral("Meer as 32767 rye: die tabel bly waar dit is."),
                                             QStringLiteral("More than 32767 rows: the table stays where it is.")));
        return true;
    } catch (const dbase_error&) {
        // Reporting here as well would tell the user of the same fault twice.
        return false; // convert_rows reports the table's fault
    }
}

// The common procedure: one cleared record a row through a work file, then the table retired.
template <typename Layout>
bool convert_fees_rows(const QString& folder, data_control& control, random_file_of<Layout>& key,
                       const char* data_file, const char* table_file,
                       const std::function<void(const table_row&, Layout&)>& fill)
{
    // With table_move::none the move is not asked of convert_table_rows; this function retires the
    // table itself further down.
    const table_conversion conversion{folder, QLatin1String(data_file), QLatin1String(table_file), table_move::none};
    if (too_many_rows(folder, conversion.table_file, control))
        return false;
    // On failure the table is not retired, so its rows remain available as the source. The false
    // result also keeps the callers that write a marker from doing so.
    if (!convert_table_rows<Layout>(conversion, control, key, fill))
        return false;
    // Comes last because the table is the only source of the rows until the data file has been
    // made.
    retire_table_to_save_folder(folder, conversion.data_file, conversion.table_file);
    return true;
}

// Fills one ledger item with each member guarded on its own: a bad PD_INK_VJ leaves that member
// cleared while the ones before and after it are still taken.
void fill_ledger_item(const table_row& row, ledger_item_record& r)
{
    // Set from trimmed text, unlike the text members below, which text_into copies from the
    // column.
    guarded([&] { r.PD_POS_NR.set(row.trimmed_text(u"PD_POS_NR")); });
    guarded([&] { row.text_into(u"PD_BESK", r.PD_BESK); });
    guarded([&] { row.text_into(u"PD_HOOF", r.PD_HOOF); });
    guarded([&] { row.text_into(u"PD_TOT_POS", r.PD_TOT_POS); });
    // Members of a packed record are assigned by name: a pointer to one may be misaligned.
    const auto single = [&row](const char16_t* field) {
        // A text that is no number throws out of this lambda into the guarded call around the
        // assignment, so the assignment does not happen. The number is read as a double and
        // narrowed to float only here.
        return static_cast<float>(strict_number(row, field));
    };
    guarded([&] { r.PD_B_I_VJ = single(u"PD_B_I_VJ"); });
    guarded([&] { r.PD_B_U_VJ = single(u"PD_B_U_VJ"); });
    guarded([&] { r.PD_INK_VJ = single(u"PD_INK_VJ"); });
    guarded([&] { r.PD_UIT_VJ = single(u"PD_UIT_VJ"); });
    guarded([&] { r.PD_B_I_HJ = single(u"PD_B_I_HJ"); });
    guarded([&] { r.PD_B_U_HJ = single(u"PD_B_U_HJ"); });
    guarded([&] { r.PD_INK_HJ = single(u"PD_INK_HJ"); });
    guarded([&] { r.PD_UIT_HJ = single(u"PD_UIT_HJ"); });
    guarded([&] { r.PD_B_I_NY = single(u"PD_B_I_NY"); });
    guarded([&] { r.PD_B_U_NY = single(u"PD_B_U_NY"); });
    // The flags go through strict_flag, so a blank column counts as a failed value and leaves the
    // member cleared.
    guarded([&] { r.PD_PROEFB = strict_flag(row, u"PD_PROEFB"); });
    guarded([&] { r.PD_BALANS = strict_flag(row, u"PD_BALANS"); });
    guarded([&] { r.PD_JAARAF = strict_flag(row, u"PD_JAARAF"); });
    guarded([&] { r.PD_TP_FLAG = strict_flag(row, u"PD_TP_FLAG"); });
    // Each stem is paired with the member it fills, and a wrong pairing would still compile
    // because the members share one type. The pointers are to whole packed arrays written through
    // set(), so no pointer to a single float is formed here.
    const std::pair<const char*, packed_array<float, fee_months>*> series[] = {
        {"PD_I_F_", &r.PD_I_F_}, {"PD_I_B_", &r.PD_I_B_}, {"PD_I_W_", &r.PD_I_W_},
        {"PD_U_F_", &r.PD_U_F_}, {"PD_U_B_", &r.PD_U_B_}, {"PD_U_W_", &r.PD_U_W_},
    };
    // Element m takes the column ending in m, so PD_I_F_3 lands at index 3. Index 0 is not written
    // and keeps its cleared value. The guard is inside both loops, so one bad month does not end
    // its series.
    for (std::size_t m = 1; m < fee_months; ++m) {
        for (const auto& [stem, member] : series)
            guarded([&] { member->set(m, static_cast<float>(strict_number(row, numbered(stem, m)))); });
    }
}

// Fills one bank account. RD_REK_NR is read by the strict rule and must fit 16 bits, whereas the
// monthly amounts use row.number and are kept as doubles without narrowing.
void fill_bank_account(const table_row& row, bank_account_record& r)
{
    guarded([&] { r.RD_REK_NR = strict_whole_number(row, u"RD_REK_NR"); });
    guarded([&] { row.text_into(u"RD_BNK_NM", r.RD_BNK_NM); });
    guarded([&] { row.text_into(u"RD_BNK_TN", r.RD_BNK_TN); });
    guarded([&] { row.text_into(u"RD_BNK_FN", r.RD_BNK_FN); });
    guarded([&] { row.text_into(u"RD_BESK", r.RD_BESK); });
    const std::pair<const char*, packed_array<double, fee_months>*> series[] = {
        {"RD_COB_", &r.RD_COB_}, {"RD_INC_", &r.RD_INC_}, {"RD_CNC_", &r.RD_CNC_},
        {"RD_EXP_", &r.RD_EXP_}, {"RD_CCB_", &r.RD_CCB_}, {"RD_OUT_", &r.RD_OUT_},
        {"RD_HST_", &r.RD_HST_}, {"RD_BCB_", &r.RD_BCB_}, {"RD_H_C_", &r.RD_H_C_},
    };
    // Nine series are filled for each month, each value under its own guard, so a failure in
    // RD_INC_2 leaves RD_EXP_2 and the later months untouched.
    for (std::size_t m = 1; m < fee_months; ++m) {
        for (const auto& [stem, member] : series)
            guarded([&] { member->set(m, row.number(numbered(stem, m))); });
    }
}

// Fills one debtor with its learner slots. Each value is guarded, so a debtor with a bad date or
// number is still converted with the rest of its data.
void fill_debtor(const table_row& row, debtor_record& r)
{
    guarded([&] { row.text_into(u"DD_A_VAN", r.DD_A_VAN); });
    guarded([&] { row.text_into(u"DD_A_VRLTR", r.DD_A_VRLTR); });
    guarded([&] { row.text_into(u"DD_A_TITEL", r.DD_A_TITEL); });
    guarded([&] { row.text_into(u"DD_REK_NR", r.DD_REK_NR); });
    guarded([&] { row.text_into(u"DD_R_VAN", r.DD_R_VAN); });
    guarded([&] { row.text_into(u"DD_R_VRLTR", r.DD_R_VRLTR); });
    guarded([&] { row.text_into(u"DD_R_TITEL", r.DD_R_TITEL); });
    guarded([&] { row.text_into(u"DD_R_TAAL", r.DD_R_TAAL); });
    guarded([&] { row.text_into(u"DD_R_ID_NR", r.DD_R_ID_NR); });
    guarded([&] { row.text_into(u"DD_R_VRWNT", r.DD_R_VRWNT); });
    guarded([&] { row.text_into(u"DD_R_ADR1", r.DD_R_ADR1); });
    guarded([&] { row.text_into(u"DD_R_ADR2", r.DD_R_ADR2); });
    guarded([&] { row.text_into(u"DD_R_ADR3", r.DD_R_ADR3); });
    guarded([&] { row.text_into(u"DD_R_KODE", r.DD_R_KODE); });
    guarded([&] { row.text_into(u"DD_R_TEL1", r.DD_R_TEL1); });
    guarded([&] { row.text_into(u"DD_R_TEL2", r.DD_R_TEL2); });
    guarded([&] { row.text_into(u"DD_MEMO", r.DD_MEMO); });
    guarded([&] { r.DK_AANTAL = static_cast<float>(row.number(u"DK_AANTAL")); });
    // Every slot is read whatever DK_AANTAL says. Slots keep their column numbers and are not
    // closed up; that matters because levy_debtor_fees walks the same slots from 1 and stops at
    // the first blank DK_VAN_, so a learner behind a gap is not charged.
    for (std::size_t k = 1; k < debtor_learners; ++k) {
        guarded([&] { r.DK_TNR_.set(k, static_cast<float>(row.number(numbered("DK_TNR_", k)))); });
        guarded([&] { r.DK_VAN_[k].set(row.text(numbered("DK_VAN_", k))); });
        guarded([&] { r.DK_NME_[k].set(row.text(numbered("DK_NME_", k))); });
        guarded([&] { r.DK_GRD_[k].set(row.text(numbered("DK_GRD_", k))); });
        guarded([&] { r.DK_KLS_[k].set(row.text(numbered("DK_KLS_", k))); });
        // A date that fails to convert leaves only this slot's DK_DTM_ cleared; the learner's name
        // and grade are kept.
        guarded([&] { r.DK_DTM_.set(k, row.date(numbered("DK_DTM_", k))); });
        guarded([&] { r.DK_KHS_[k].set(row.text(numbered("DK_KHS_", k))); });
        guarded([&] { r.DK_BUS_[k].set(row.text(numbered("DK_BUS_", k))); });
    }
    guarded([&] { row.text_into(u"DK_AKTIEF", r.DK_AKTIEF); });
    guarded([&] { r.DK_DATUM = row.date(u"DK_DATUM"); });
}

// Fills one ledger transaction, each value guarded. Numbers and flags are read by the row's own
// rules here, not by the strict helpers that fill_ledger_item uses.
void fill_ledger_transaction(const table_row& row, ledger_transaction_record& r)
{
    guarded([&] { r.TD_DATUM = row.date(u"TD_DATUM"); });
    guarded([&] { row.text_into(u"TD_POS_NR", r.TD_POS_NR); });
    guarded([&] { row.text_into(u"TD_TIPE", r.TD_TIPE); });
    guarded([&] { r.TD_REK_NR = static_cast<float>(row.number(u"TD_REK_NR")); });
    guarded([&] { row.text_into(u"TD_KWIT_NR", r.TD_KWIT_NR); });
    // Called without strict_flag's test for a blank, so row.flag alone decides what a blank column
    // gives.
    guarded([&] { r.TD_TJ_GEW = row.flag(u"TD_TJ_GEW"); });
    guarded([&] { row.text_into(u"TD_BESK", r.TD_BESK); });
    guarded([&] { r.TD_BEDRAG = row.number(u"TD_BEDRAG"); });
    guarded([&] { row.text_into(u"TD_DBT_KRD", r.TD_DBT_KRD); });
    guarded([&] { row.text_into(u"TD_FAKTUUR", r.TD_FAKTUUR); });
    guarded([&] { r.TD_TJ_CANC = row.flag(u"TD_TJ_CANC"); });
    guarded([&] { r.TD_ACT_DTE = row.date(u"TD_ACT_DTE"); });
    guarded([&] { row.text_into(u"TD_TKSC", r.TD_TKSC); });
}

// Nothing is guarded here: a conversion_failure leaves the filler at once, with the members after
// it unfilled, and goes up to convert_table_rows. Wrapping a value in guarded would change that
// into a silently cleared amount.
void fill_debtor_account(const table_row& row, debtor_account_record& r)
{
    row.text_into(u"DA_MST_NR", r.DA_MST_NR);
    r.DA_ACC_NR = row.integer(u"DA_ACC_NR");
    r.DA_BGN_BDG = row.number(u"DA_BGN_BDG");
    r.DA_BGN_DTM = row.date(u"DA_BGN_DTM");
    r.DA_ADD_DBT = row.number(u"DA_ADD_DBT");
    r.DA_ONTVANG = row.number(u"DA_ONTVANG");
    r.DA_KRD_NTA = row.number(u"DA_KRD_NTA");
    r.DA_SUB_ONT = row.number(u"DA_SUB_ONT");
    r.DA_SUB_DTM = row.date(u"DA_SUB_DTM");
    r.DA_RNT_HEF = row.number(u"DA_RNT_HEF");
    r.DA_RNT_ONT = row.number(u"DA_RNT_ONT");
    r.DA_BGN_MND = row.integer(u"DA_BGN_MND");
    r.DA_P_MENTE = row.integer(u"DA_P_MENTE");
    r.DA_FREKWNS = row.integer(u"DA_FREKWNS");
    row.text_into(u"DA_BTL_TPE", r.DA_BTL_TPE);
    // Index m is the month number, the same index levy_debtor_fees uses when it writes DP_BGN_, so
    // the column DP_BGN_3 becomes the plan for month 3.
    const std::pair<const char*, packed_array<double, fee_months>*> series[] = {
        {"DP_BGN_", &r.DP_BGN_}, {"DP_BET_", &r.DP_BET_}, {"DP_ADD_", &r.DP_ADD_}, {"DP_SUB_", &r.DP_SUB_},
        {"DP_R_H_", &r.DP_R_H_}, {"DP_R_O_", &r.DP_R_O_}, {"DP_KRD_", &r.DP_KRD_},
    };
    for (std::size_t m = 1; m < fee_months; ++m) {
        for (const auto& [stem, member] : series)
            member->set(m, row.number(numbered(stem, m)));
    }
}

// Unguarded like fill_debtor_account, so a transaction is not quietly stored with one of its
// values missing because a conversion failed.
void fill_debtor_transaction(const table_row& row, debtor_transaction_record& r)
{
    row.text_into(u"DT_MST_NR", r.DT_MST_NR);
    r.DT_ACC_NR = row.integer(u"DT_ACC_NR");
    r.DT_PAY_NR = row.integer(u"DT_PAY_NR");
    r.DT_DATUM = row.date(u"DT_DATUM");
    row.text_into(u"DT_TIPE", r.DT_TIPE);
    r.DT_BEDRAG = row.number(u"DT_BEDRAG");
    row.text_into(u"DT_DOKUMNT", r.DT_DOKUMNT);
    row.text_into(u"DT_BESK", r.DT_BESK);
    row.text_into(u"DT_TKSC", r.DT_TKSC);
    r.DT_BGN_MND = row.integer(u"DT_BGN_MND");
    r.DT_MAANDE = row.integer(u"DT_MAANDE");
}

// Fills one parameters record, unguarded. Tariffs are numbered from 1 here, so tariff 0 is not set
// and keeps its cleared value.
void fill_fee_parameters(const table_row& row, fee_parameters_record& r)
{
    for (std::size_t g = 1; g < grade_slots; ++g)
        r.DP_GRDE_[g].set(row.text(numbered("DP_GRDE_", g)));
    // The column name carries two numbers, tariff before grade slot: DP_TRF2_3 is tariff 2 of
    // grade slot 3. The discount is set in the outer loop because there is one for each tariff
    // number, not one for each grade.
    for (std::size_t t = 1; t < tariffs; ++t) {
        const QString stem = QStringLiteral("DP_TRF") + QString::number(t) + u'_';
        for (std::size_t g = 1; g < grade_slots; ++g)
            r.set_tariff(t, g, static_cast<float>(row.number(table_row::numbered(stem, g))));
        r.DP_DISC_.set(t, static_cast<float>(row.number(numbered("DP_DISC_", t))));
    }
    r.DP_BGN_MND = static_cast<float>(row.number(u"DP_BGN_MND"));
    r.DP_PMNTE = static_cast<float>(row.number(u"DP_PMNTE"));
    r.DP_FRKWN = static_cast<float>(row.number(u"DP_FRKWN"));
    r.DP_REK_DTM = row.date(u"DP_REK_DTM");
    row.text_into(u"DP_LNG_BSK", r.DP_LNG_BSK);
    // convert_fee_parameter_table later compares this member of record 1 with the table's first
    // row to tell whether the table was already taken, so it has to be filled from the same
    // column.
    row.text_into(u"DP_KRT_BSK", r.DP_KRT_BSK);
    r.DP_RNT_PRS = static_cast<float>(row.number(u"DP_RNT_PRS"));
    r.DP_RNT_MND = static_cast<float>(row.number(u"DP_RNT_MND"));
    r.DP_MAX_HEF = static_cast<float>(row.number(u"DP_MAX_HEF"));
}

// The first row's short description, or nothing for an empty table.
std::optional<QString> first_short_description(data_control& control)
{
    // A fault of the table leaves as dbase_error; the caller catches and reports it.
    control.refresh();
    dbase_table& rows = control.recordset();
    std::optional<QString> first;
    if (rows.record_count() > 0 && !rows.eof()) {
        rows.move_first();
        // The text is trimmed because the caller compares it with the trimmed field of a record. A
        // blank description still gives a value, an empty text, which differs from the nothing
        // given for a table without rows.
        first = trim_blanks(table_row(rows).text(u"DP_KRT_BSK"));
    }
    // Closed before returning, since the same control is opened again for the row count and the
    // conversion.
    control.close_database();
    return first;
}

} // namespace

// The converters below differ in the record type, the key, the file names and the filler. Those
// that need no marker drop the result of convert_fees_rows, as its failures leave the table in
// place.
void convert_fees_code_table(const QString& folder, data_control& control)
{
    convert_fees_rows<fees_code_record>(folder, control, keys::FINKDE, "kde_dta_random.txt", "kde_dta.dbf",
                                        [](const table_row& row, fees_code_record& r) {
                                            row.text_into(u"KD_TIPE", r.KD_TIPE);
                                            row.text_into(u"KD_KODE", r.KD_KODE);
                                            row.text_into(u"KD_BESK", r.KD_BESK);
                                        });
}

// The marker is written only when the conversion succeeded; after a refused or failed one there is
// no marker to vouch for a data file that was not made from the table.
void convert_ledger_item_table(const QString& folder, data_control& control)
{
    if (convert_fees_rows<ledger_item_record>(folder, control, keys::POSDTA, "pos_dta_random.txt", "pos_dta.dbf",
                                              fill_ledger_item))
        write_date_marker(join_suite_path(folder, QStringLiteral("pos_dta_convert.txt")));
}

void convert_bank_account_table(const QString& folder, data_control& control)
{
    // Made in the current layout: the marker keeps the upgrade from taking it for the older one.
    if (convert_fees_rows<bank_account_record>(folder, control, keys::REKDTA, "rek_dta_random.txt", "rek_dta.dbf",
                                               fill_bank_account))
        write_date_marker(join_suite_path(folder, QStringLiteral("rek_dta_convert.txt")));
}

void convert_debtor_table(const QString& folder, data_control& control)
{
    convert_fees_rows<debtor_record>(folder, control, keys::DBTCMP, "dbt_cmp_random.txt", "dbt_cmp.dbf",
                                     fill_debtor);
}

// The filler is unguarded, so a failed value reaches convert_table_rows. The two counts are
// narrowed to float, which holds whole numbers exactly up to 16777216.
void convert_class_info_table(const QString& folder, data_control& control)
{
    convert_fees_rows<class_info_record>(folder, control, keys::KLSINFO, "kls_info_random.txt", "kls_info.dbf",
                                         [](const table_row& row, class_info_record& r) {
                                             row.text_into(u"KD_GRAAD", r.KD_GRAAD);
                                             row.text_into(u"KD_KLAS", r.KD_KLAS);
                                             r.KD_AKTIEF = static_cast<float>(row.number(u"KD_AKTIEF"));
                                             r.KD_NIE_AKT = static_cast<float>(row.number(u"KD_NIE_AKT"));
                                             row.text_into(u"KD_ONNIE", r.KD_ONNIE);
                                             row.text_into(u"KD_POS_NR", r.KD_POS_NR);
                                             row.text_into(u"KD_TAAL1", r.KD_TAAL1);
                                             row.text_into(u"KD_TAAL2", r.KD_TAAL2);
                                             row.text_into(u"KD_TAAL3", r.KD_TAAL3);
                                         });
}

void convert_receipt_table(const QString& folder, data_control& control)
{
    convert_fees_rows<receipt_record>(folder, control, keys::KWTDTA, "kwt_dta_random.txt", "kwt_dta.dbf",
                                      [](const table_row& row, receipt_record& r) {
                                          row.text_into(u"DK_MST_NR", r.DK_MST_NR);
                                          row.text_into(u"DK_ONT_VAN", r.DK_ONT_VAN);
                                          row.text_into(u"DK_NOMMER", r.DK_NOMMER);
                                          r.DK_DATUM = row.date(u"DK_DATUM");
                                          // Narrowed to float, unlike the amounts of the debtor
                                          // transactions: 123456.78 becomes 123456.78125, so such
                                          // an amount matches the table's value only after
                                          // rounding to cents.
                                          r.DK_BEDRAG = static_cast<float>(row.number(u"DK_BEDRAG"));
                                          row.text_into(u"DK_BESK", r.DK_BESK);
                                          row.text_into(u"DK_TKSC", r.DK_TKSC);
                                          row.text_into(u"DK_POS_NR", r.DK_POS_NR);
                                          row.text_into(u"DK_BNK_NR", r.DK_BNK_NR);
                                      });
}

void convert_debtor_account_table(const QString& folder, data_control& control)
{
    convert_fees_rows<debtor_account_record>(folder, control, keys::DBTACC, "dbt_acc_random.txt", "dbt_acc.dbf",
                                             fill_debtor_account);
}

void convert_debtor_transaction_table(const QString& folder, data_control& control)
{
    convert_fees_rows<debtor_transaction_record>(folder, control, keys::DBTTRN, "dbt_trn_random.txt",
                                                 "dbt_trn.dbf", fill_debtor_transaction);
}

// The marker is named trn_convert.txt, without the "_dta" that the other two markers keep from
// their data file names, so it cannot be derived from "trn_dta" by the same pattern.
void convert_ledger_transaction_table(const QString& folder, data_control& control)
{
    // Made in the current layout: the marker keeps the upgrade from taking it for the older one.
    if (convert_fees_rows<ledger_transaction_record>(folder, control, keys::TRNDTA, "trn_dta_random.txt",
                                                     "trn_dta.dbf", fill_ledger_transaction))
        write_date_marker(join_suite_path(folder, QStringLiteral("trn_convert.txt")));
}

void convert_transfer_table(const QString& folder, data_control& control)
{
    convert_fees_rows<transfer_record>(folder, control, keys::OORDTA, "oor_dta_random.txt", "oor_dta.dbf",
                                       [](const table_row& row, transfer_record& r) {
                                           row.text_into(u"OD_POS_1", r.OD_POS_1);
                                           row.text_into(u"OD_POS_2", r.OD_POS_2);
                                           r.OD_REK_1 = static_cast<float>(row.number(u"OD_REK_1"));
                                           r.OD_REK_2 = static_cast<float>(row.number(u"OD_REK_2"));
                                           r.OD_DATUM = row.date(u"OD_DATUM");
                                           row.text_into(u"OD_DOK_NR", r.OD_DOK_NR);
                                           r.OD_BEDRAG = static_cast<float>(row.number(u"OD_BEDRAG"));
                                           row.text_into(u"OD_BESK", r.OD_BESK);
                                       });
}

// Merges the table into the parameters file in steps that can be repeated: the rows go to a
// separate file, the former data is copied to the save folder, the data file is replaced, and the
// table is retired last. If it stops between the last two steps, the next call finds the
// descriptions equal and only retires the table.
void convert_fee_parameter_table(const QString& folder, data_control& control)
{
    const QString data_file = QStringLiteral("dbt_prm_random.txt");
    const QString table_file = QStringLiteral("dbt_prm.dbf");
    const QString rows_file = QStringLiteral("dbt_prm_random.cnv");
    const QString data = join_suite_path(folder, data_file);
    const QString rows_path = join_suite_path(folder, rows_file);
    if (!file_exists(join_suite_path(folder, table_file)))
        return;
    // A missing or unreadable data file counts as empty: there is then nothing to compare, to keep
    // behind the rows or to copy to the save folder.
    const QByteArray former = read_file(data).value_or(QByteArray());
    const qsizetype length = keys::DBTPRM.record_length();

    // Converted before when record 1 has the table's first short description; an empty data
    // file always takes the table.
    std::optional<QString> first;
    try {
        // An unreadable table ends the conversion here, before the data file or the table has been
        // touched.
        first = first_short_description(control);
    } catch (const dbase_error& e) {
        report_failed_conversion(folder, table_file, e.description());
        return;
    }
    // Both are needed: at least one whole record in the data file, since first(length) must not
    // reach past its end, and a first row in the table. Two blank descriptions also count as
    // equal.
    if (former.size() >= length && first) {
        const auto record_1 = record_from_bytes<fee_parameters_record>(QByteArrayView(former).first(length));
        if (trimmed_field_text(record_1.DP_KRT_BSK) == *first) {
            retire_table_to_save_folder(folder, data_file, table_file);
            return;
        }
    }

    // The rows are converted into the .cnv file, not the data file, so a failure up to this point
    // leaves the former parameters as they were.
    const table_conversion conversion{folder, rows_file, table_file, table_move::none};
    if (too_many_rows(folder, table_file, control) ||
        !convert_table_rows<fee_parameters_record>(conversion, control, keys::DBTPRM, fill_fee_parameters))
        return;
    // The rows overwrite the file from record 1; surplus former records stay behind them.
    QByteArray merged = read_file(rows_path).value_or(QByteArray());
    // The rows are in memory by now, so the file is no longer needed and does not stay behind on
    // the early returns below.
    delete_file(rows_path);
    // Works on bytes: with two rows converted and five former records, the result is the two new
    // records followed by former records 3 to 5. When the rows are as long as the former data or
    // longer, nothing is added.
    if (former.size() > merged.size())
        merged += former.mid(merged.size());
    // The former file must be in the save folder before it is replaced. If the copy fails, the
    // function returns with both the data file and the table unchanged; an empty former file needs
    // no copy.
    if (!former.isEmpty() && !copy_to_save_folder(folder, data_file)) {
        report_failed_conversion(folder, table_file,
                                 in_language(QStringLiteral("Kan nie in save bewaar nie: "),
                                             QStringLiteral("Cannot keep a copy in save: ")) +
                                     data);
        return;
    }
    // After a failed write the table is not retired, so its rows can still be converted by a later
    // call.
    if (!write_file_replacing(data, merged)) {
        report_failed_conversion(folder, table_file,
                                 in_language(QStringLiteral("Kan nie skryf nie: "), QStringLiteral("Cannot write: ")) +
                                     data);
        return;
    }
    retire_table_to_save_folder(folder, data_file, table_file);
}

// Sets eleven hooks of the one shared opener_hooks object, replacing what they held. It must run
// before a file is opened that relies on these converters. A new converter needs a line here as
// well, or the opener has no way to reach it.
void install_fees_converters()
{
    opener_hooks& h = data_file_hooks();
    h.convert_fees_code_table = table_converter(convert_fees_code_table);
    h.convert_ledger_item_table = table_converter(convert_ledger_item_table);
    h.convert_bank_account_table = table_converter(convert_bank_account_table);
    h.convert_debtor_table = table_converter(convert_debtor_table);
    h.convert_fee_parameter_table = table_converter(convert_fee_parameter_table);
    h.convert_class_info_table = table_converter(convert_class_info_table);
    h.convert_receipt_table = table_converter(convert_receipt_table);
    h.convert_debtor_account_table = table_converter(convert_debtor_account_table);
    h.convert_debtor_transaction_table = table_converter(convert_debtor_transaction_table);
    h.convert_ledger_transaction_table = table_converter(convert_ledger_transaction_table);
    h.convert_transfer_table = table_converter(convert_transfer_table);
}

} // namespace tavro
