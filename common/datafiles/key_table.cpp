/*
 * Binds each data file key to the shared state of its file and to the rules for finding, creating,
 * upgrading and opening that file. The objects in keys hold the state for the whole run, and
 * key_table points at them, one row for each in the same order. That order is the order of the
 * opener's pass, so moving a row changes which conversions and steps come before another key is
 * reached. The lookup functions hand out pointers into the static table and to the shared objects,
 * and an unknown key gives nullptr.
 */
#include "common/datafiles/key_table.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/opener_steps.h"

#include <iterator>

namespace tavro {

namespace keys {

// SKL to SKLTNP are the six keys whose rows say unregistered, so a request for one of them opens
// the file again. The name given to each object repeats the key text of its row; the two have to
// be changed together.
random_file_of<school_record> SKL("SKL");
random_file_of<school_additional_record> SKLADD("SKLADD");
// Where the record is a raw_record, its size is also the record length in the row: 8114 here and
// 8114 in the row of SKLHB. The row holds the number separately, so a new length has to go into
// both places.
random_file_of<raw_record<8114>> SKLHB("SKLHB");
random_file_of<school_mail_record> SKLEPOS("SKLEPOS");
random_file_of<raw_record<649>> TNPSKL("TNPSKL");
random_file_of<raw_record<449>> SKLTNP("SKLTNP");
random_file_of<family_record> GSN("GSN");
random_file_of<raw_record<875>> GSNPPL("GSNPPL");
random_file_of<occupation_record> BRP("BRP");
random_file_of<general_code_record> GKDE("GKDE");
random_file_of<raw_record<54>> ACCCNT("ACCCNT");
random_file_of<raw_record<1212>> PPL("PPL");
random_file_of<learner_additional_record> PPLADD("PPLADD");
random_file_of<removed_learner_record> PPLDEL("PPLDEL");
random_file_of<raw_record<622>> ALUDTA("ALUDTA");
// There are two ways to the present 88-byte records: a conversion from the old table while the
// file is missing and working_year is below 2015, and an upgrade of an existing file from 34-byte
// records.
random_file_of<learner_history_record> PPLHST("PPLHST");
random_file_of<promotion_record> PPLPROM("PPLPROM");
random_file_of<raw_record<19>> PPLPROMVJ("PPLPROMVJ");
random_file_of<learner_disability_record> GBRK("GBRK");
random_file_of<hostel_record> KHDTA("KHDTA");
random_file_of<report_comment_record> PRMREM("PRMREM");
random_file_of<outcomes_record> OBEDTA("OBEDTA");
random_file_of<grade_position_record> PIG("PIG");
random_file_of<subject_change_record> PPLVAKVERANDER("PPLVAKVERANDER");
// PI1 and PI11 are two files with records of 172 and 272 bytes, not two views of one file. PI1 is
// handled only while working_year is below 2014, so 2013 still reaches it and 2014 does not;
// upgrade_pi1_to_pi11 builds the PI11 file from its records.
random_file_of<cycle_definition_record_pi1> PI1("PI1");
random_file_of<cycle_definition_record> PI11("PI11");
random_file_of<adjustment_settings_record> PI1SMA("PI1SMA");
random_file_of<rating_scale_record> PI2("PI2");
random_file_of<subject_record> PI3("PI3");
random_file_of<level_table_record> PSMB("PSMB");
random_file_of<task_import_record> PI4SU("PI4SU");
// The conversion of PI4VH names pi4_su_random.txt, the data file of PI4SU, as its source. The row
// of PI4SU stands earlier, so in a pass the merge into that file comes before the build that draws
// on it.
random_file_of<task_marks_record> PI4VH("PI4VH");
random_file_of<raw_record<116>> PI4ST("PI4ST");
random_file_of<subject_slot_values_record> PI5("PI5");
random_file_of<raw_record<44>> PI5KUR("PI5KUR");
random_file_of<subject_allocation_record> VAKDTA("VAKDTA");
random_file_of<marks_record> PNTDTA("PNTDTA");
random_file_of<averages_record> GEMDTA("GEMDTA");
random_file_of<averages_pair_record> GEMPK("GEMPK");
random_file_of<promotion_settings_record> PRMPROM("PRMPROM");
random_file_of<behaviour_record> H_W("H_W");
random_file_of<behaviour_note_record> HW2("HW2");
random_file_of<behaviour_code_text_record> HWK("HWK");
random_file_of<raw_record<20>> B_M("B_M");
random_file_of<learner_attendance_record> S_B("S_B");
random_file_of<attendance_total_record> SBT("SBT");
random_file_of<register_duty_record> SBP("SBP");
random_file_of<attendance_code_record> SBI("SBI");
random_file_of<learner_code_list_record> LHMKDE("LHMKDE");
random_file_of<code_definition_record> LHPKDE("LHPKDE");
random_file_of<learner_level_record> KPD("KPD");
random_file_of<graded_range_code_record> KPK("KPK");
// The converter of RT runs without a test for rt_dta.dbf, although the row names it, and
// reopen_existing_file comes before the open check.
random_file_of<report_template_record> RT("RT");
random_file_of<raw_record<12>> PUVAK("PUVAK");
random_file_of<raw_record<108>> PUTOT("PUTOT");
random_file_of<class_record> KLS("KLS");
random_file_of<guardian_post_record> V_P("V_P");
random_file_of<raw_record<20>> NWEKLS("NWEKLS");

} // namespace keys

namespace {

using folder_kind::family;
using folder_kind::general;
using folder_kind::grade;
using folder_kind::none;
using folder_kind::school;
using folder_kind::staff;

// Names for the bool arguments and columns. Rows are filled by position, so a bare true or false
// would not show its column, and two swapped ones would still compile.
constexpr bool restarts = true;
// Given for four conversions: S_B, LHMKDE, LHPKDE and KPD. The other converters are entered with
// restarts.
constexpr bool goes_on = false;
constexpr bool registered = true;
constexpr bool unregistered = false;
constexpr bool counted = true;
constexpr bool uncounted = false;

// The null converter is what marks a key without a conversion; the other defaults then have
// nothing to act on.
constexpr conversion_rule no_conversion{};

// Builds the usual rule, in which the source must exist before the converter runs. With 2015 as
// the limit a missing file is converted in working_year 2014 but not in 2015; no_year_limit is 0
// and means no limit, not a year. The converter is a pointer to a member of opener_hooks: the
// table fixes which hook is meant, and the function is taken from a hooks object at the call.
constexpr conversion_rule from_table(const char* table, int year_limit,
                                     converter_hook opener_hooks::*converter, bool restart = restarts)
{
    return {table, true, year_limit, restart, converter};
}

// A converter that runs without testing its source: it finds or builds the source itself.
constexpr conversion_rule untested(const char* source, int year_limit,
                                   converter_hook opener_hooks::*converter)
{
    // With the test off the source may be nullptr, as for PI4SU. The year limit still applies, as
    // for PI4VH with 2016, and restart is not a choice here.
    return {source, false, year_limit, restarts, converter};
}

using h = opener_hooks;

// Columns: key, shared state, folder, file, record length, conversion, upgrade before the
// open, own rules before the open check, step after the open, registered, counted, handled
// only before the year.
const data_file_key key_table[] = {
    {"SKL", &keys::SKL, school, "Skl_Dta_random.txt", 1119,
     from_table("skl_dta.dbf", no_year_limit, &h::convert_school_table), nullptr, close_and_mend_school_file,
     read_school_record, unregistered},
    {"SKLADD", &keys::SKLADD, none, "skl_add_random.txt", 198, no_conversion,
     upgrade_school_additional_when_due, nullptr, read_or_write_first_record, unregistered},
    {"SKLHB", &keys::SKLHB, none, "skl_h_b_random.txt", 8114, no_conversion, nullptr, nullptr,
     read_or_write_first_record, unregistered},
    {"SKLEPOS", &keys::SKLEPOS, general, "skl_epos_random.txt", 1922, no_conversion, nullptr, nullptr,
     read_or_write_blank_mail_record, unregistered},
    {"TNPSKL", &keys::TNPSKL, none, "Alle_Skole_TN_personeel.txt", 649, no_conversion, nullptr, nullptr,
     nullptr, unregistered},
    {"SKLTNP", &keys::SKLTNP, none, "Skl_TNP_personeel.txt", 449, no_conversion, nullptr, nullptr,
     read_first_record, unregistered},
    {"GSN", &keys::GSN, family, "Gsn_Cmp_random.txt", 2120, no_conversion, upgrade_family_file, nullptr,
     after_family_file_open},
    {"GSNPPL", &keys::GSNPPL, family, "Gsn_Ppl_random.txt", 875, no_conversion},
    {"BRP", &keys::BRP, family, "Brp_Dta_random.txt", 30, no_conversion},
    {"GKDE", &keys::GKDE, family, "Gsn_kde_random.txt", 56, no_conversion},
    {"ACCCNT", &keys::ACCCNT, none, "Acc_Cnt_random.txt", 54, no_conversion},
    {"PPL", &keys::PPL, none, "Ppl_cmp_random.txt", 1212, no_conversion},
    {"PPLADD", &keys::PPLADD, grade, "Ppl_add_random.txt", 178, no_conversion},
    {"PPLDEL", &keys::PPLDEL, grade, "Ppl_del_random.txt", 1224, no_conversion},
    {"ALUDTA", &keys::ALUDTA, none, "Alu_Dta_random.txt", 622, no_conversion},
    {"PPLHST", &keys::PPLHST, grade, "Ppl_hst_random.txt", 88,
     from_table("Ppl_hst.dbf", 2015, &h::convert_learner_history_table), upgrade_learner_history_when_due},
    {"PPLPROM", &keys::PPLPROM, grade, "Ppl_prom_random.txt", 418, no_conversion},
    {"PPLPROMVJ", &keys::PPLPROMVJ, none, "Ppl_prom_VJ_random.txt", 19, no_conversion},
    {"GBRK", &keys::GBRK, none, "Ppl_gbrk_random.txt", 193,
     from_table("Ppl_gbrk.dbf", 2015, &h::convert_ppl_gbrk_table)},
    {"KHDTA", &keys::KHDTA, grade, "k_h_dta_random.txt", 122,
     from_table("k_h_dta.dbf", 2015, &h::convert_hostel_table)},
    {"PRMREM", &keys::PRMREM, none, "prm_rem_random.txt", 934,
     from_table("r_c_dta.dbf", 2015, &h::convert_report_comment_table)},
    {"OBEDTA", &keys::OBEDTA, grade, "obe_dta_random.txt", 1888,
     from_table("obe_dta.dbf", 2015, &h::convert_outcomes_table)},
    {"PIG", &keys::PIG, grade, "Ppl_pig_random.txt", 372,
     from_table("Ppl_pig.dbf", 2015, &h::convert_pig_table), upgrade_pig_when_due},
    {"PPLVAKVERANDER", &keys::PPLVAKVERANDER, grade, "Ppl_vakverander_random.txt", 1012, no_conversion},
    {"PI1", &keys::PI1, grade, "pi1_random.txt", 172, from_table("pi1_dta.dbf", 2015, &h::convert_pi1_table),
     nullptr, nullptr, nullptr, registered, counted, 2014},
    {"PI11", &keys::PI11, grade, "pi11_random.txt", 272, no_conversion, upgrade_cycles_when_due, nullptr,
     cycle_definition_steps},
    {"PI1SMA", &keys::PI1SMA, grade, "PI1SMA_random.txt", 48, no_conversion, nullptr, nullptr,
     read_adjustment_settings, registered, uncounted},
    {"PI2", &keys::PI2, grade, "pi2_random.txt", 10,
     from_table("pi2_dta.dbf", 2015, &h::convert_rating_scale_table), nullptr, nullptr,
     fill_empty_rating_scale},
    {"PI3", &keys::PI3, grade, "pi3_random.txt", 250,
     from_table("pi3_dta.dbf", 2014, &h::convert_subject_settings_table), nullptr, copy_settings_when_missing,
     subject_settings_steps},
    {"PSMB", &keys::PSMB, grade, "psmb_random.txt", 218, no_conversion, nullptr, nullptr,
     fill_empty_level_table},
    {"PI4SU", &keys::PI4SU, grade, "pi4_su_random.txt", 1237,
     untested(nullptr, no_year_limit, &h::merge_su_files)},
    {"PI4VH", &keys::PI4VH, grade, "pi4_vh_random.txt", 5717,
     untested("pi4_su_random.txt", 2016, &h::build_pi4_vh_file), nullptr, nullptr, cut_long_task_marks},
    {"PI4ST", &keys::PI4ST, none, "pi4_sams_tasks_random.txt", 116, no_conversion},
    {"PI5", &keys::PI5, grade, "pi5_random.txt", 89, no_conversion, upgrade_pi5_when_due, nullptr,
     compare_weights_count},
    {"PI5KUR", &keys::PI5KUR, none, "pi5Kur_random.txt", 44, no_conversion},
    {"VAKDTA", &keys::VAKDTA, grade, "vak_dta_random.txt", 692,
     from_table("vak_dta.dbf", 2015, &h::convert_subject_allocation_table), nullptr, nullptr,
     reset_current_record},
    {"PNTDTA", &keys::PNTDTA, grade, "pnt_dta_random.txt", 492,
     from_table("pnt_dta.dbf", 2015, &h::convert_marks_table), nullptr, nullptr, reset_current_record},
    {"GEMDTA", &keys::GEMDTA, grade, "gem_dta_random.txt", 179,
     from_table("gem_dta.dbf", 2015, &h::convert_averages_table), upgrade_averages_when_due, nullptr,
     reset_current_record},
    {"GEMPK", &keys::GEMPK, grade, "gem_p_k_random.txt", 131,
     from_table("gem_p_k.dbf", 2015, &h::convert_class_averages_table)},
    {"PRMPROM", &keys::PRMPROM, general, "prm_prom_random.txt", 10, no_conversion, nullptr, nullptr,
     repair_promotion_parameters},
    {"H_W", &keys::H_W, grade, "hw_random.txt", 29, from_table("h_w_dta.dbf", 2015, &h::convert_hw_table)},
    {"HW2", &keys::HW2, grade, "hw2_random.txt", 129, from_table("hw2_dta.dbf", 2015, &h::convert_hw2_table),
     nullptr, nullptr, absorb_older_behaviour_notes},
    {"HWK", &keys::HWK, general, "hw_kodes_random.txt", 1547, no_conversion, nullptr, nullptr,
     build_behaviour_code_texts},
    {"B_M", &keys::B_M, grade, "bm_random.txt", 20, no_conversion},
    {"S_B", &keys::S_B, grade, "sb_random.txt", 1327,
     from_table("sb2_dta.dbf", 2015, &h::convert_attendance_table, goes_on), upgrade_attendance_when_due,
     nullptr, restart_oversized_attendance},
    {"SBT", &keys::SBT, none, "sbt_random.txt", 60,
     from_table("s_b_tot.dbf", 2015, &h::convert_attendance_total_table)},
    {"SBP", &keys::SBP, staff, "sbp_random.txt", 52, from_table("s_b_prs.dbf", 2015, &h::convert_sbp_table)},
    {"SBI", &keys::SBI, general, "sbi_random.txt", 50,
     from_table("sbi_kde.dbf", no_year_limit, &h::convert_attendance_code_table), nullptr, nullptr,
     retry_attendance_code_conversion},
    {"LHMKDE", &keys::LHMKDE, none, "lhm_kde_random.txt", 157,
     from_table("lhm_kde.dbf", no_year_limit, &h::convert_lhm_table, goes_on)},
    {"LHPKDE", &keys::LHPKDE, none, "lhp_kde_random.txt", 224,
     from_table("lhp_kde.dbf", no_year_limit, &h::convert_lhp_code_table, goes_on)},
    {"KPD", &keys::KPD, none, "KPD_random.txt", 213,
     from_table("k_p_dta.dbf", 2015, &h::convert_kpd_table, goes_on)},
    {"KPK", &keys::KPK, none, "kpk_random.txt", 284,
     from_table("kpv_kde.dbf", 2015, &h::convert_kpk_code_table)},
    {"RT", &keys::RT, none, "rt_random.txt", 28,
     untested("rt_dta.dbf", 2015, &h::convert_report_template_table), nullptr, reopen_existing_file},
    {"PUVAK", &keys::PUVAK, none, "PUVak_random.txt", 12, no_conversion},
    {"PUTOT", &keys::PUTOT, none, "PUTot_random.txt", 108, no_conversion},
    {"KLS", &keys::KLS, grade, "kls_dta_random.txt", 49, no_conversion},
    {"V_P", &keys::V_P, grade, "v_p_dta_random.txt", 41, no_conversion},
    {"NWEKLS", &keys::NWEKLS, none, "nwe_kls_random.txt", 20, no_conversion},
};

} // namespace

// The span looks into static storage, so row addresses taken from it stay valid for the whole run.
// The rows are const, but the state each one points to can be changed through it.
std::span<const data_file_key> data_file_key_table()
{
    return key_table;
}

// Returns the first match from the top. A second row with the same key would never be found here,
// though a walk over the table would still meet it.
const data_file_key* find_data_file_key(QStringView key)
{
    for (const data_file_key& row : key_table) {
        // The whole text is compared, with case: PI1 does not match the rows PI11 or PI1SMA, and
        // pi1 matches none. The Latin-1 view reads the row's characters in place, without building
        // a QString for each row.
        if (key == QLatin1StringView(row.key))
            return &row;
    }
    return nullptr;
}

random_file* data_file_by_key(QStringView key)
{
    const data_file_key* row = find_data_file_key(key);
    // A known key gives the very object that keys holds under that name, so a change made through
    // either is seen through both. Callers have to test for nullptr before using it.
    return row ? row->state : nullptr;
}

} // namespace tavro
