/*
 * Converts four tables of codes and levels into their data files, with one lambda per table that
 * fills a record from a row. Text members are blanked first, so an element that gets no value
 * stays blank. Numbered columns go to the array element of the same number, counted from 1. The
 * first two conversions trim their code texts on the way in.
 */
#include "common/conversion/level_code_conversion.h"

#include "common/conversion/table_conversion.h"
#include "common/datafiles/data_file_keys.h"

namespace tavro {

namespace {

// These counts are the last column numbers read as well as the number of elements filled; the
// arrays are used from element 1.
constexpr std::size_t codes_per_learner = 50;
constexpr std::size_t grade_positions = 20;
constexpr std::size_t levels_per_learner = 10;

} // namespace

void convert_lhm_table(const QString& folder, data_control& control)
{
    using L = learner_code_list_record;
    convert_table_rows<L>({folder, QStringLiteral("lhm_kde_random.txt"), QStringLiteral("lhm_kde.dbf")},
                          control, keys::LHMKDE, [](const table_row& row, L& r) {
                              blank_members(r, &L::lhm_pu);
                              r.lhm_t_nr = static_cast<float>(row.number(u"lhm_t_nr"));
                              // Reads lhm_pu1 to lhm_pu50. A learner with fewer codes keeps the
                              // later positions, since the texts are not moved up.
                              row.trimmed_texts_into(u"lhm_pu", r.lhm_pu, codes_per_learner);
                          });
}

void convert_lhp_code_table(const QString& folder, data_control& control)
{
    using L = code_definition_record;
    convert_table_rows<L>({folder, QStringLiteral("lhp_kde_random.txt"), QStringLiteral("lhp_kde.dbf")},
                          control, keys::LHPKDE, [](const table_row& row, L& r) {
                              blank_members(r, &L::lhp_kode, &L::lhp_tipe, &L::lhp_grp, &L::lhp_lb,
                                            &L::lhp_kb);
                              r.lhp_kode.set(row.trimmed_text(u"lhp_kode"));
                              r.lhp_tipe.set(row.trimmed_text(u"lhp_tipe"));
                              r.lhp_grp.set(row.trimmed_text(u"lhp_grp"));
                              // The column number and the element number must stay in step:
                              // lhp_lb_1 belongs in element 1 and lhp_lb_2 in element 2.
                              r.lhp_lb[1].set(row.trimmed_text(u"lhp_lb_1"));
                              r.lhp_kb[1].set(row.trimmed_text(u"lhp_kb_1"));
                              r.lhp_lb[2].set(row.trimmed_text(u"lhp_lb_2"));
                              r.lhp_kb[2].set(row.trimmed_text(u"lhp_kb_2"));
                          });
}

void convert_kpk_code_table(const QString& folder, data_control& control)
{
    using L = graded_range_code_record;
    convert_table_rows<L>({folder, QStringLiteral("kpk_random.txt"), QStringLiteral("kpv_kde.dbf")}, control,
                          keys::KPK, [](const table_row& row, L& r) {
                              // KPv_GRD has to be blanked here because the loop below passes over
                              // positions without a grade and would leave them unset.
                              blank_members(r, &L::KPv_KODE, &L::KPv_BSK1, &L::KPv_BSK2, &L::KPv_GRD);
                              row.text_into(u"KPv_KODE", r.KPv_KODE);
                              row.text_into(u"KPv_BSK1", r.KPv_BSK1);
                              row.text_into(u"KPv_BSK2", r.KPv_BSK2);
                              // A position without a grade keeps its blank grade and zero range.
                              for (std::size_t i = 1; i <= grade_positions; ++i) {
                                  const QString grade = row.text(table_row::numbered(u"KPv_GRD", i));
                                  // The range columns of such a position are not read. Positions
                                  // are not closed up either: with grades in 1 and 3 only, the
                                  // second grade still goes to element 3 with the range from
                                  // KPv_VAN3 and KPv_TOT3.
                                  if (grade.isEmpty())
                                      continue;
                                  r.KPv_GRD[i].set(grade);
                                  r.KPv_VAN.set(
                                      i, static_cast<float>(row.number(table_row::numbered(u"KPv_VAN", i))));
                                  r.KPv_TOT.set(
                                      i, static_cast<float>(row.number(table_row::numbered(u"KPv_TOT", i))));
                              }
                          });
}

void convert_kpd_table(const QString& folder, data_control& control)
{
    using L = learner_level_record;
    convert_table_rows<L>({folder, QStringLiteral("KPD_random.txt"), QStringLiteral("k_p_dta.dbf")}, control,
                          keys::KPD, [](const table_row& row, L& r) {
                              blank_members(r, &L::KPD_VLAK);
                              r.KPD_T_NR = static_cast<float>(row.number(u"Kpd_t_nr"));
                              // The levels have no underscore before their number, unlike the
                              // dates: KPD_VLAK4 goes with KPD_DB_4 and KPD_DG_4.
                              row.texts_into(u"KPD_VLAK", r.KPD_VLAK, levels_per_learner);
                              // One index serves both dates, so element i of each belongs to the
                              // level in element i of KPD_VLAK.
                              for (std::size_t i = 1; i <= levels_per_learner; ++i) {
                                  r.KPD_DATUM_BEREIK.set(i, row.date(table_row::numbered(u"KPD_DB_", i)));
                                  r.KPD_DATUM_GEDRUK.set(i, row.date(table_row::numbered(u"KPD_DG_", i)));
                              }
                          });
}

} // namespace tavro
