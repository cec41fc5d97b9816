/*
 * Describes the suite's tables as lists of dBASE fields and writes them out as empty template
 * files. Small helpers build single fields, and the lists are put together once and kept for the
 * whole run, so the references and spans handed out stay valid. write_table_templates walks the
 * same list that table_templates gives its other callers. Column order is part of the contract,
 * since some tables are read by position.
 */
#include "common/datafiles/table_templates.h"

#include "platform/suite_path.h"

#include <array>

namespace tavro {

namespace {

dbase_field text(const char* name, int width)
{
    return dbase_field::character(QLatin1String(name), width);
}

dbase_field number(const char* name, int width, int decimals = 0)
{
    // The width counts the decimal point and the decimals: 8 with 2 decimals holds up to 99999.99,
    // and 6 with 2 up to 999.99.
    return dbase_field::number(QLatin1String(name), width, decimals);
}

dbase_field date(const char* name)
{
    return dbase_field::date(QLatin1String(name));
}

dbase_field flag(const char* name)
{
    return dbase_field::logical(QLatin1String(name));
}

dbase_field memo(const char* name)
{
    // A memo's text lies in a separate file, which is why a template needs a second path beside
    // its table.
    return dbase_field::memo(QLatin1String(name));
}

// A run of numbered fields: prefix1 .. prefixN.
void add_numbered(std::vector<dbase_field>& fields, const char* prefix, int count, dbase_field kind)
{
    for (int i = 1; i <= count; ++i) {
        // The kind is this function's own copy, so the name it came with is just overwritten. The
        // prefix "PI1_SN_" with a count of 5 gives PI1_SN_1 to PI1_SN_5.
        kind.name = QLatin1String(prefix) + QString::number(i);
        fields.push_back(kind);
    }
}

std::vector<dbase_field> cycle_table_fields()
{
    std::vector<dbase_field> fields{number("PI1_OUD_B", 8, 2), number("PI1_OUD_O", 8, 2),
                                    number("PI1_SIKL", 2)};
    // Each run is added whole before the next, not interleaved: after the three fields above come
    // five PI1_SN_ columns, so PI1_SF_1 is the ninth. The table has 3 + 5 + 5 + 9 + 9 + 9 = 40
    // columns, and swapping two runs would move columns for anything that reads by position.
    add_numbered(fields, "PI1_SN_", 5, text("X", 5));
    add_numbered(fields, "PI1_SF_", 5, number("X", 8, 2));
    add_numbered(fields, "PI1_TN_", 9, text("X", 5));
    add_numbered(fields, "PI1_TF_", 9, number("X", 8, 2));
    add_numbered(fields, "PI1_TR_", 9, number("X", 2));
    return fields;
}

} // namespace

const std::vector<dbase_field>& learner_table_fields()
{
    // Text widths are at least those of the removed-learner record, which copies them.
    static const std::vector<dbase_field> fields{
        text("PD_VAN", 30),       text("PD_NAME", 30),    number("PD_T_NR", 10),  text("PD_S_NR", 10),
        text("PD_O_VAN", 30),     text("PD_O_VRLTR", 5),  text("PD_O_TITEL", 5),  date("PD_DATUM"),
        text("PD_AKTIEF", 1),     text("PD_GESLAG", 1),   date("PD_G_DATUM"),     number("PD_POS_GSN", 3),
        number("PD_JRE_ST", 3),   text("PD_IK_VB", 3),    text("PD_IK_NV", 3),    text("PD_IK_TOT", 3),
        text("PD_SPAN", 5),       date("PD_T_DATUM"),     text("PD_T_GRAAD", 3),  number("PD_IMM_J", 4),
        number("PD_IMM_M", 2),    text("PD_RIGTING", 1),  text("PD_KLAS", 3),     text("PD_KOSHUIS", 8),
        text("PD_V_POS", 3),      text("PD_ID_NR", 10),   text("PD_SKOOL", 5),    text("PD_DOKTER", 30),
        text("PD_DR_TELE", 15),   text("PD_DR_FNDS", 30), text("PD_DR_F_NR", 30), text("PD_MAGS_NR", 15),
        text("PD_OGP_ST", 3),     number("PD_OGP_JR", 4), date("PD_ED_VRA"),      date("PD_ED_KRY"),
        text("PD_TAAL", 1),       memo("PD_MEMO"),        text("PX_RAS_1", 3),    text("PX_RAS_2", 3),
        text("PX_EKS_NR", 15),    text("PX_UNV_CDE", 10), text("PX_FAC_CDE", 10), text("PX_CRS_CDE", 10),
        text("PX_NOEMNM", 30),    text("PX_OBE_SD1", 3),  text("PX_OBE_SD2", 3),  text("PX_OBE_SD3", 3),
        text("PX_OBE_SD4", 3),    text("PX_OBE_JP", 3),   text("PX_OBE_PP", 3),   text("PX_NT_USER", 20),
        text("PX_NT_PASS", 20),   text("PX_PRF_LNG", 1),  flag("PX_BLIND"),       flag("PX_DOOF"),
        flag("PX_GEBREK"),        flag("PX_LSN"),         text("PX_PROV", 2),     text("PX_T_TRANS", 1),
        number("PX_KILOS", 8, 2), text("PX_SEL_NR", 15),  text("PX_MH_LID", 30),  text("PX_MH_ID", 13),
        text("PX_MH_TEL", 20),    text("PX_MH_EPOS", 50), text("PX_MH_ADR1", 30), text("PX_MH_ADR2", 30),
        text("PX_MH_ADR3", 30),   text("PX_MH_KODE", 4),  text("PX_MH_BRP", 30),  text("PX_MH_WERK", 50),
        text("PX_MH_WTEL", 20),   number("PX_T_NR", 10),  memo("PX_MMO_O_B"),     memo("PX_MMO_OND"),
        memo("PX_MMO_MDS"),
    };
    // A new name must fit in the ten characters a dBASE field name can have, which PD_O_VRLTR
    // already fills.
    return fields;
}

std::span<const table_template> table_templates()
{
    // The learner table's fields are fixed by the programs that share it; of the others the
    // windows read the fields named here, by name or by position (code first, description
    // fourth in the class and post tables).
    static const std::array<table_template, 7> templates{{
        {"Ppl_cmp", learner_table_fields()},
        {"pi1_dta", cycle_table_fields()},
        {"pi2_dta", {text("PI2_SIMBL", 2), number("PI2_GRNS_B", 6, 2), number("PI2_GRNS_O", 6, 2)}},
        {"kls_dta",
         {text("KD_KLAS", 5), number("KD_AKTIEF", 4), number("KD_NIE_AKT", 4), text("KD_BESK", 30),
          text("KD_POS_NR", 3), text("KD_TAAL1", 1), text("KD_TAAL2", 1), text("KD_TAAL3", 1)}},
        {"v_p_dta",
         {text("VD_POS", 3), number("VD_AKTIEF", 4), number("VD_NIE_AKT", 4), text("VD_NAAM", 30)}},
        {"brp_dta", {text("BD_KODE", 5), text("BD_BEROEP", 25)}},
        {"sbi_kde", {text("SBI_TIPE", 25), text("SBI_BESK", 25)}},
    }};
    // The span points into the static array and does not own it. The array's size is written out
    // by hand: with fewer rows than it says, the last entry would have a null name and no fields,
    // so the number has to change with the rows.
    return templates;
}

bool write_table_templates(const QString& folder)
{
    bool ok = true;
    // A table that fails does not stop the others: each is tried, and those already written stay
    // in the folder although the answer is false.
    for (const table_template& t : table_templates()) {
        const QString base = join_suite_path(folder, QLatin1String(t.name));
        try {
            // The name "brp_dta" gives brp_dta.org and brp_dta.ort. The memo path is passed for
            // each table, with or without memo fields. Only a dbase_error is turned into false;
            // another exception leaves the function.
            create_dbase_table(base + QStringLiteral(".org"), t.fields, base + QStringLiteral(".ort"));
        } catch (const dbase_error&) {
            ok = false;
        }
    }
    return ok;
}

} // namespace tavro
