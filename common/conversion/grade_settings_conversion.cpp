/*
 * Fills three settings data files from their tables, column by column. Each function names its
 * data file and table and hands convert_table_rows a lambda that turns one row into one record.
 * The key passed along ties the result to the matching data file. In the lambdas the text members
 * are blanked before the columns are read, so text elements the table does not supply stay blank.
 */
#include "common/conversion/grade_settings_conversion.h"

#include "common/conversion/table_conversion.h"
#include "common/datafiles/data_file_keys.h"

namespace tavro {

namespace {

// The older cycle file holds elements 1 to 4 of the cycles and 1 to 8 of the tests.
constexpr std::size_t old_cycles = 4;
// Columns are numbered from 1, so a count is also the number of the last column read.
constexpr std::size_t old_tests = 8;
constexpr std::size_t subject_table_columns = 9;

} // namespace

void convert_pi1_table(const QString& folder, data_control& control)
{
    using L = cycle_definition_record_pi1;
    table_conversion conversion{folder, QStringLiteral("pi1_random.txt"), QStringLiteral("pi1_dta.dbf")};
    // Set apart from the braces above because the other two conversions leave it at its default
    // and take a record from each row.
    conversion.first_row_only = true;
    convert_table_rows<L>(conversion, control, keys::PI1, [](const table_row& row, L& r) {
        // This has to come before the texts are read: only elements 1 to 4 and 1 to 8 are filled
        // below, and blanking later would wipe them.
        blank_members(r, &L::PI1_SN, &L::PI1_TN);
        r.pi1_OUD_B = static_cast<float>(row.number(u"pi1_OUD_B"));
        r.pi1_OUD_O = static_cast<float>(row.number(u"pi1_OUD_O"));
        r.pi1_SIKL = row.integer(u"pi1_SIKL");
        // The number is added to the given prefix, so this reads PI1_SN_1 to PI1_SN_4 into
        // elements 1 to 4.
        row.texts_into(u"PI1_SN_", r.PI1_SN, old_cycles);
        row.numbers_into(u"PI1_SF_", r.PI1_SF, old_cycles);
        row.texts_into(u"PI1_TN_", r.PI1_TN, old_tests);
        row.numbers_into(u"pi1_tf_", r.pi1_tf, old_tests);
        row.numbers_into(u"PI1_TR_", r.PI1_TR, old_tests);
    });
}

void convert_rating_scale_table(const QString& folder, data_control& control)
{
    using L = rating_scale_record;
    convert_table_rows<L>({folder, QStringLiteral("pi2_random.txt"), QStringLiteral("pi2_dta.dbf")}, control,
                          keys::PI2, [](const table_row& row, L& r) {
                              blank_members(r, &L::PI2_SIMBL);
                              row.text_into(u"PI2_SIMBL", r.PI2_SIMBL);
                              // The record holds its limits as float, so the table's number is
                              // narrowed here.
                              r.PI2_GRNS_B = static_cast<float>(row.number(u"PI2_GRNS_B"));
                              r.PI2_GRNS_O = static_cast<float>(row.number(u"PI2_GRNS_O"));
                          });
}

void convert_subject_settings_table(const QString& folder, data_control& control)
{
    using L = subject_record;
    convert_table_rows<L>({folder, QStringLiteral("pi3_random.txt"), QStringLiteral("pi3_dta.dbf")}, control,
                          keys::PI3, [](const table_row& row, L& r) {
                              blank_members(r, &L::pi3_v_ref, &L::pi3_v_naam, &L::pi3_s_name, &L::pi3_v_vlak,
                                            &L::PI3_V_GRP, &L::PI3_V_OPS, &L::PI3_V_SSIN, &L::PI3_V_RES);
                              row.text_into(u"pi3_v_ref", r.pi3_v_ref);
                              row.text_into(u"pi3_v_naam", r.pi3_v_naam);
                              row.text_into(u"pi3_s_name", r.pi3_s_name);
                              row.text_into(u"pi3_v_vlak", r.pi3_v_vlak);
                              r.PI3_V_TOT = row.integer(u"PI3_V_TOT");
                              row.text_into(u"PI3_V_GRP", r.PI3_V_GRP);
                              r.PI3_V_OD = static_cast<float>(row.number(u"PI3_V_OD"));
                              // These prefixes end without an underscore: the columns are
                              // PI3_V_TAB1 to PI3_V_TAB9, and PI3_V_OPS1 to PI3_V_OPS9 beside
                              // them.
                              row.integers_into(u"PI3_V_TAB", r.PI3_V_TAB, subject_table_columns);
                              row.texts_into(u"PI3_V_OPS", r.PI3_V_OPS, subject_table_columns);
                              row.text_into(u"PI3_V_SSIN", r.PI3_V_SSIN);
                              row.text_into(u"PI3_V_RES", r.PI3_V_RES);
                          });
}

} // namespace tavro
