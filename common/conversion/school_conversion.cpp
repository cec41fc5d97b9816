/*
 * Turns the rows of skl_dta.dbf into school_record records in skl_dta_random.txt. The shared
 * conversion routine walks the table and runs the lambda here for each row, on a record buffer
 * already cleared to zero bytes; the lambda only fills members and leaves opening, writing and
 * replacing files to that routine. An integer out of range or a flag that is no truth value throws
 * out of the lambda, which ends the conversion with the existing data file left as it was.
 */
#include "common/conversion/school_conversion.h"

#include "common/conversion/table_conversion.h"
#include "common/datafiles/data_file_keys.h"

namespace tavro {

// Each member takes the table field of its own name.
#define TEXT_FIELD(member) row.text_into(u"" #member, r.member)

void convert_school_table(const QString& folder, data_control& control)
{
    convert_table_rows<school_record>(
        {folder, QStringLiteral("skl_dta_random.txt"), QStringLiteral("skl_dta.dbf"), table_move::none},
        control, keys::SKL, [](const table_row& row, school_record& r) {
            // No field fills the LURITS check year: blank reads as the check being off.
            blank_members(r, &school_record::SD_ST, &school_record::SD_NME,
                          &school_record::lurits_check_year);
            TEXT_FIELD(SD_SKOOL);
            TEXT_FIELD(SD_KRING);
            TEXT_FIELD(SD_SNTR_NM);
            TEXT_FIELD(SD_SNTR_NR);
            TEXT_FIELD(SD_ADRES1);
            TEXT_FIELD(SD_ADRES2);
            TEXT_FIELD(SD_ADRES3);
            TEXT_FIELD(SD_KODE);
            TEXT_FIELD(SD_FOON);
            TEXT_FIELD(SD_FAKS);
            TEXT_FIELD(SD_PROV);
            // Narrowed to single precision without the range check that integer makes; a text that
            // starts with no number gives 0.
            r.SD_T_NR = static_cast<float>(row.number(u"SD_T_NR"));
            // Fields SD_ST_1 to SD_ST_20 go to elements 1 to 20. Element 0 has no field, so it
            // keeps what blank_members gave it.
            row.texts_into(u"SD_ST_", r.SD_ST, 20);
            for (std::size_t i = 1; i <= 20; ++i)
                r.SD_OBE.set(i, row.flag(table_row::numbered(u"SD_OBE_", i)));
            row.texts_into(u"SD_NME_", r.SD_NME, 20);
            // A half goes to the even neighbour, so 2.5 is stored as 2 and 3.5 as 4. A result
            // outside -32768 to 32767 fails the whole table, not just this row.
            r.SD_TME_OUT = row.integer(u"SD_TME_OUT");
            TEXT_FIELD(SD_T_O_TPE);
            TEXT_FIELD(SD_DIST_NR);
            TEXT_FIELD(SD_DISTRIK);
            TEXT_FIELD(SD_USE_CDE);
            r.SD_OUDSTES = row.flag(u"SD_OUDSTES");
            TEXT_FIELD(SD_EMAIL);
            r.SD_AKA_MAX = row.integer(u"SD_AKA_MAX");
            r.SD_S_T_MAX = row.integer(u"SD_S_T_MAX");
            r.SD_N_A_MAX = row.integer(u"SD_N_A_MAX");
            TEXT_FIELD(SD_STREEK);
            TEXT_FIELD(SD_WYK);
            TEXT_FIELD(SD_OD_LOGO);
            TEXT_FIELD(SX_HOOF);
            TEXT_FIELD(SX_S_ADJ1);
            TEXT_FIELD(SX_S_ADJ2);
            TEXT_FIELD(SX_ADJ);
            TEXT_FIELD(SX_DPO);
            TEXT_FIELD(SX_SVO_NME);
            TEXT_FIELD(SX_SVO_T_A);
            TEXT_FIELD(SX_SVO_T_E);
            TEXT_FIELD(SX_DEPT_NM);
            TEXT_FIELD(SX_USER1);
            TEXT_FIELD(SX_SEL_1);
            TEXT_FIELD(SX_USER2);
            TEXT_FIELD(SX_SEL_2);
            r.SX_EXPRESS = row.flag(u"SX_EXPRESS");
            TEXT_FIELD(SD_S_ADR1);
            TEXT_FIELD(SD_S_ADR2);
            TEXT_FIELD(SD_S_ADR3);
            TEXT_FIELD(SD_S_KODE);
            TEXT_FIELD(SD_FOON_K);
            TEXT_FIELD(SD_FAKS_K);
            TEXT_FIELD(SX_TTL_HF);
            TEXT_FIELD(SX_VRL_HF);
            TEXT_FIELD(SX_FNK_HF);
            TEXT_FIELD(SX_FNR_HF);
            TEXT_FIELD(SX_SNK_HF);
            TEXT_FIELD(SX_SNR_HF);
        });
}

#undef TEXT_FIELD

} // namespace tavro
