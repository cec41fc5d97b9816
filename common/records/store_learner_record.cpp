/*
 * Moves a learner from the current row of a table into the removed-learner file "PPLDEL". The file
 * is searched by learner number; a record found is stored over while it is still that learner's,
 * otherwise one is found or appended. Either way copy_row fills the shared file buffer from the
 * row. The table row is blanked only after the write has succeeded, and failures are thrown as
 * learner_file_error before that point. The file must already be open.
 */
#include "common/records/store_learner_record.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/random_file.h"
#include "common/datafiles/record_change.h"
#include "common/services/date_text.h"
#include "common/services/field_helpers.h"
#include "common/services/language.h"
#include "platform/dbase/data_control.h"

#include <cstddef>
#include <cstring>

namespace tavro {

namespace {

// Fills the members of the removed-learner record from the fields of the same name.
class row_copy {
public:
    // Keeps a reference to the table, not a copy, so the object must not outlive it; copy_row uses
    // it as a local only.
    explicit row_copy(const dbase_table& row) : m_row(row) {}

    // N is deduced from the member, so one function serves text fields of every width.
    template <std::size_t N> void text(fixed_text<N>& member, const char* field) const
    {
        member.set(read(field));
    }
    // Numbers are given back, not written through a reference: a packed member may be misaligned.
    float single(const char* field) const { return static_cast<float>(to_number(value(read(field)))); }
    // A date is stored as the day number of the parsed text, in a double.
    double date(const char* field) const { return text_to_date(value(read(field))).days; }
    // True is stored as -1 and false as 0. An empty field is settled as false before the value is
    // asked for its flag.
    std::int16_t flag(const char* field) const
    {
        const value v = m_row.field(QLatin1String(field));
        return field_text(v).isEmpty() || !v.flag() ? 0 : -1;
    }

private:
    QString read(const char* field) const { return field_text(m_row.field(QLatin1String(field))); }

    const dbase_table& m_row;
};

// Writes only the members named here. Others, such as spare_text_1, keep what the buffer held,
// which is why a new record is cleared before this runs. A member added to the record needs its
// own line here to be carried over.
void copy_row(const dbase_table& row, removed_learner_record& r)
{
    const row_copy c(row);
    c.text(r.PD_VAN, "PD_VAN");
    c.text(r.PD_NAME, "PD_NAME");
    // The number by which store_learner_record finds the learner again. It must be converted the
    // same way there, because the two floats are compared for exact equality; a float holds whole
    // numbers exactly up to 16777216.
    r.PD_T_NR = c.single("PD_T_NR");
    c.text(r.PD_S_NR, "PD_S_NR");
    c.text(r.PD_O_VAN, "PD_O_VAN");
    c.text(r.PD_O_VRLTR, "PD_O_VRLTR");
    c.text(r.PD_O_TITEL, "PD_O_TITEL");
    r.PD_DATUM = c.date("PD_DATUM");
    c.text(r.PD_AKTIEF, "PD_AKTIEF");
    c.text(r.PD_GESLAG, "PD_GESLAG");
    r.PD_G_DATUM = c.date("PD_G_DATUM");
    r.PD_POS_GSN = c.single("PD_POS_GSN");
    r.PD_JRE_ST = c.single("PD_JRE_ST");
    c.text(r.PD_IK_VB, "PD_IK_VB");
    c.text(r.PD_IK_NV, "PD_IK_NV");
    c.text(r.PD_IK_TOT, "PD_IK_TOT");
    c.text(r.PD_SPAN, "PD_SPAN");
    r.PD_T_DATUM = c.date("PD_T_DATUM");
    c.text(r.PD_T_GRAAD, "PD_T_GRAAD");
    r.PD_IMM_J = c.single("PD_IMM_J");
    r.PD_IMM_M = c.single("PD_IMM_M");
    c.text(r.PD_RIGTING, "PD_RIGTING");
    c.text(r.PD_KLAS, "PD_KLAS");
    c.text(r.PD_KOSHUIS, "PD_KOSHUIS");
    c.text(r.PD_V_POS, "PD_V_POS");
    c.text(r.PD_ID_NR, "PD_ID_NR");
    c.text(r.PD_SKOOL, "PD_SKOOL");
    c.text(r.PD_DOKTER, "PD_DOKTER");
    c.text(r.PD_DR_TELE, "PD_DR_TELE");
    c.text(r.PD_DR_FNDS, "PD_DR_FNDS");
    c.text(r.PD_DR_F_NR, "PD_DR_F_NR");
    c.text(r.PD_MAGS_NR, "PD_MAGS_NR");
    c.text(r.PD_OGP_ST, "PD_OGP_ST");
    r.PD_OGP_JR = c.single("PD_OGP_JR");
    r.PD_ED_VRA = c.date("PD_ED_VRA");
    r.PD_ED_KRY = c.date("PD_ED_KRY");
    c.text(r.PD_TAAL, "PD_TAAL");
    c.text(r.PD_MEMO, "PD_MEMO");
    c.text(r.PX_RAS_1, "PX_RAS_1");
    c.text(r.PX_RAS_2, "PX_RAS_2");
    c.text(r.PX_EKS_NR, "PX_EKS_NR");
    c.text(r.PX_UNV_CDE, "PX_UNV_CDE");
    c.text(r.PX_FAC_CDE, "PX_FAC_CDE");
    c.text(r.PX_CRS_CDE, "PX_CRS_CDE");
    c.text(r.PX_NOEMNM, "PX_NOEMNM");
    c.text(r.PX_OBE_SD1, "PX_OBE_SD1");
    c.text(r.PX_OBE_SD2, "PX_OBE_SD2");
    c.text(r.PX_OBE_SD3, "PX_OBE_SD3");
    c.text(r.PX_OBE_SD4, "PX_OBE_SD4");
    c.text(r.PX_OBE_JP, "PX_OBE_JP");
    c.text(r.PX_OBE_PP, "PX_OBE_PP");
    c.text(r.PX_NT_USER, "PX_NT_USER");
    c.text(r.PX_NT_PASS, "PX_NT_PASS");
    c.text(r.PX_PRF_LNG, "PX_PRF_LNG");
    r.PX_BLIND = c.flag("PX_BLIND");
    r.PX_DOOF = c.flag("PX_DOOF");
    r.PX_GEBREK = c.flag("PX_GEBREK");
    r.PX_LSN = c.flag("PX_LSN");
    c.text(r.PX_PROV, "PX_PROV");
    c.text(r.PX_T_TRANS, "PX_T_TRANS");
    r.PX_KILOS = c.single("PX_KILOS");
    c.text(r.PX_SEL_NR, "PX_SEL_NR");
    c.text(r.PX_MH_LID, "PX_MH_LID");
    c.text(r.PX_MH_ID, "PX_MH_ID");
    c.text(r.PX_MH_TEL, "PX_MH_TEL");
    c.text(r.PX_MH_EPOS, "PX_MH_EPOS");
    c.text(r.PX_MH_ADR1, "PX_MH_ADR1");
    c.text(r.PX_MH_ADR2, "PX_MH_ADR2");
    c.text(r.PX_MH_ADR3, "PX_MH_ADR3");
    c.text(r.PX_MH_KODE, "PX_MH_KODE");
    c.text(r.PX_MH_BRP, "PX_MH_BRP");
    c.text(r.PX_MH_WERK, "PX_MH_WERK");
    c.text(r.PX_MH_WTEL, "PX_MH_WTEL");
}

// A new record starts as a cleared buffer: blank texts, zero numbers and dates, false flags.
void clear_removed_learner_record()
{
    auto& r = keys::PPLDEL.record;
    // Zeroing comes first, as it covers the whole record; the text members are then set to blanks,
    // which zero bytes are not. Done the other way round, the zeroing would wipe the blanks. A new
    // text member must be added to the list below, or new records would carry zero bytes in it.
    r = zeroed_record<removed_learner_record>();
    blank_members(r, &removed_learner_record::PD_VAN, &removed_learner_record::PD_NAME,
                  &removed_learner_record::PD_S_NR, &removed_learner_record::PD_O_VAN,
                  &removed_learner_record::PD_O_VRLTR, &removed_learner_record::PD_O_TITEL,
                  &removed_learner_record::PD_AKTIEF, &removed_learner_record::PD_GESLAG,
                  &removed_learner_record::PD_IK_VB, &removed_learner_record::PD_IK_NV,
                  &removed_learner_record::PD_IK_TOT, &removed_learner_record::PD_SPAN,
                  &removed_learner_record::PD_T_GRAAD, &removed_learner_record::PD_RIGTING,
                  &removed_learner_record::PD_KLAS, &removed_learner_record::PD_KOSHUIS,
                  &removed_learner_record::PD_V_POS, &removed_learner_record::PD_ID_NR,
                  &removed_learner_record::PD_SKOOL, &removed_learner_record::PD_DOKTER,
                  &removed_learner_record::PD_DR_TELE, &removed_learner_record::PD_DR_FNDS,
                  &removed_learner_record::PD_DR_F_NR, &removed_learner_record::PD_MAGS_NR,
                  &removed_learner_record::PD_OGP_ST, &removed_learner_record::PD_TAAL,
                  &removed_learner_record::PD_MEMO, &removed_learner_record::PX_RAS_1,
                  &removed_learner_record::PX_RAS_2, &removed_learner_record::PX_EKS_NR,
                  &removed_learner_record::PX_UNV_CDE, &removed_learner_record::PX_FAC_CDE,
                  &removed_learner_record::PX_CRS_CDE, &removed_learner_record::spare_text_1,
                  &removed_learner_record::spare_text_2, &removed_learner_record::spare_text_3,
                  &removed_learner_record::PX_NOEMNM, &removed_learner_record::PX_OBE_SD1,
                  &removed_learner_record::PX_OBE_SD2, &removed_learner_record::PX_OBE_SD3,
                  &removed_learner_record::PX_OBE_SD4, &removed_learner_record::PX_OBE_JP,
                  &removed_learner_record::PX_OBE_PP, &removed_learner_record::PX_NT_USER,
                  &removed_learner_record::PX_NT_PASS, &removed_learner_record::PX_PRF_LNG,
                  &removed_learner_record::PX_PROV, &removed_learner_record::PX_T_TRANS,
                  &removed_learner_record::PX_SEL_NR, &removed_learner_record::PX_MH_LID,
                  &removed_learner_record::PX_MH_ID, &removed_learner_record::PX_MH_TEL,
                  &removed_learner_record::PX_MH_EPOS, &removed_learner_record::PX_MH_ADR1,
                  &removed_learner_record::PX_MH_ADR2, &removed_learner_record::PX_MH_ADR3,
                  &removed_learner_record::PX_MH_KODE, &removed_learner_record::PX_MH_BRP,
                  &removed_learner_record::PX_MH_WERK, &removed_learner_record::PX_MH_WTEL);
}

// Only builds the error; the caller throws it. The file name precedes the message in either
// language.
learner_file_error removed_file_error(const QString& afrikaans, const QString& english)
{
    return learner_file_error(QStringLiteral("Ppl_del_random.txt: ") + in_language(afrikaans, english));
}

} // namespace

// The text is kept as UTF-8, so a handler must read what() as UTF-8 to show letters such as the
// one in "LÊER" properly.
learner_file_error::learner_file_error(const QString& text) : std::runtime_error(text.toStdString())
{
}

// Runs in three stages: search for the learner's number, store over the record found or a new one,
// then blank the table row. Each failure throws, so returning normally means the record was
// written.
void store_learner_record(data_control& control)
{
    auto& file = keys::PPLDEL;
    // The row is read again by copy_row at each store, so the control must stay on this learner
    // until the record is written.
    const dbase_table& row = control.recordset();
    // Goes through the same steps as row_copy::single, so that it equals the PD_T_NR stored for
    // this learner exactly.
    const float number =
        static_cast<float>(to_number(value(field_text(row.field(QStringLiteral("pd_t_nr"))))));
    if (!file.is_open())
        throw removed_file_error(QStringLiteral("DIE LÊER IS NIE OOP NIE"),
                                 QStringLiteral("THE FILE IS NOT OPEN"));

    // Counted now: records another workstation cut off since the open are none to read, and its
    // later ones are looked at.
    file.recount();
    // Records are numbered from 1, so 0 stands for not found.
    int target = 0;
    for (int n = 1; n <= file.record_count; ++n) {
        file.clear_buffer();
        // An unreadable record ends the whole operation instead of being skipped: it might be this
        // learner's own, and passing over it could lead to a second record for the same learner.
        if (!file.read(n))
            throw removed_file_error(QStringLiteral("REKORD %1 KAN NIE GELEES WORD NIE").arg(n),
                                     QStringLiteral("RECORD %1 CANNOT BE READ").arg(n));
        if (file.record.PD_T_NR == number) {
            target = n;
            break;
        }
    }
    // The learner's record is stored over while it is still the learner's under its lock;
    // one another workstation took meanwhile is left to it, and the learner gets a new record.
    const auto is_learner = [&](std::span<const char> record) {
        // The number is copied out byte by byte because a span of characters promises no alignment
        // for a float. The test looks at the record handed in, not at file.record, so it can judge
        // a record as it is now rather than as the search saw it.
        float held = 0;
        std::memcpy(&held, record.data() + offsetof(removed_learner_record, PD_T_NR), sizeof held);
        return held == number;
    };
    // Serves both the record found by the search and the one found or appended later. The callback
    // leaves its span unused and fills file.record through copy_row.
    const auto store = [&](int n) {
        return change_owned_record(file, n, is_learner, [&](std::span<char>) { copy_row(row, file.record); });
    };
    // Tells how many records are known not to be this learner's. With 120 records and no match,
    // all 120 were read, so 120 holds. If record 57 matched but was then lost to another
    // workstation, the loop had stopped there and 58 to 120 were never looked at, so the count
    // goes back to 0 below.
    std::int16_t covered = file.record_count;
    // Starting as not_owner sends a search without a match straight to the new-record branch, with
    // no store attempted.
    owned_change changed = owned_change::not_owner;
    if (target != 0)
        changed = store(target);
    if (changed == owned_change::not_owner) {
        // A new record goes after whatever the file holds by now (another workstation may have
        // removed learners of this grade since the file was opened here), unless another
        // added this learner's meanwhile.
        if (target != 0)
            covered = 0;
        // The buffer may still hold another learner's record from the search; clearing it keeps
        // that learner's spare texts out of the new one. The copy after it puts in the number that
        // is_learner tests for.
        clear_removed_learner_record();
        copy_row(row, file.record);
        // A result of 0 or less means no record could be had. Otherwise the record is still
        // written through store, so its ownership is tested once more before the row goes in.
        const int n = find_or_append_record(file, covered, is_learner);
        changed = n > 0 ? store(n) : owned_change::failed;
    }
    // Both a failed write and a second loss of the record to another workstation end in the error
    // below; there is no further attempt.
    const bool written = changed == owned_change::changed;
    if (!written)
        throw removed_file_error(QStringLiteral("DIE REKORD KAN NIE GESKRYF WORD NIE"),
                                 QStringLiteral("THE RECORD CANNOT BE WRITTEN"));

    // Reached only once the record is in the file, so after a failure the table still holds the
    // learner. The row itself stays: these four fields are emptied, and the others are not touched
    // here.
    set_table_field(control, QStringLiteral("pd_van"), value(QString()));
    set_table_field(control, QStringLiteral("pd_name"), value(QString()));
    set_table_field(control, QStringLiteral("pd_aktief"), value(QString()));
    set_table_field(control, QStringLiteral("pd_t_nr"), value(0.0));
}

} // namespace tavro
