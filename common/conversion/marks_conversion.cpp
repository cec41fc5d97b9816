/*
 * Converts the subject table and the marks table of a grade, each row becoming one record through
 * a lambda given to convert_table_rows. The subject conversion reads fixed numbers of columns, set
 * by the constants below. The marks conversion reads as many as the working year has slots, so its
 * result depends on that setting at the time it runs.
 */
#include "common/conversion/marks_conversion.h"

#include "common/conversion/table_conversion.h"
#include "common/datafiles/data_file_keys.h"

namespace tavro {

namespace {

// The older subject table holds this many subjects in each block.
constexpr std::size_t academic_subjects = 20;
constexpr std::size_t combining_subjects = 15;
constexpr std::size_t other_subjects = 5;
// Values held for one slot, in the columns PD_FE1_ to PD_FE4_ followed by the slot number.
constexpr std::size_t fe_values = 4;

} // namespace

void convert_subject_allocation_table(const QString& folder, data_control& control)
{
    using L = subject_allocation_record;
    convert_table_rows<L>({folder, QStringLiteral("vak_dta_random.txt"), QStringLiteral("vak_dta.dbf")},
                          control, keys::VAKDTA, [](const table_row& row, L& r) {
                              // Blanked before filling, so that elements beyond the older table's
                              // 20, 15 and 5 subjects hold blanks.
                              blank_members(r, &L::VD_A_VAK, &L::VD_A_POS, &L::VD_A_KMB, &L::VD_S_VAK,
                                            &L::VD_S_POS, &L::VD_S_SMT, &L::VD_S_KMB, &L::VD_N_VAK,
                                            &L::VD_N_POS, &L::VD_N_KMB);
                              r.VD_T_NR = static_cast<float>(row.number(u"VD_T_NR"));
                              // Column n goes to element n in each array of a block, so an empty
                              // column in the middle leaves a gap and the arrays stay in line.
                              row.trimmed_texts_into(u"VD_A_VAK", r.VD_A_VAK, academic_subjects);
                              row.trimmed_texts_into(u"VD_A_POS", r.VD_A_POS, academic_subjects);
                              row.trimmed_texts_into(u"VD_A_KMB", r.VD_A_KMB, academic_subjects);
                              row.trimmed_texts_into(u"VD_S_VAK", r.VD_S_VAK, combining_subjects);
                              row.trimmed_texts_into(u"VD_S_POS", r.VD_S_POS, combining_subjects);
                              // The second block is the only one with this array, and it takes the
                              // block's own count of 15.
                              row.trimmed_texts_into(u"VD_S_SMT", r.VD_S_SMT, combining_subjects);
                              row.trimmed_texts_into(u"VD_S_KMB", r.VD_S_KMB, combining_subjects);
                              row.trimmed_texts_into(u"VD_N_VAK", r.VD_N_VAK, other_subjects);
                              row.trimmed_texts_into(u"VD_N_POS", r.VD_N_POS, other_subjects);
                              row.trimmed_texts_into(u"VD_N_KMB", r.VD_N_KMB, other_subjects);
                          });
}

void convert_marks_table(const QString& folder, data_control& control)
{
    using L = marks_record;
    // Fetched once and captured by value, so all rows of the table are read with the same number
    // of slots.
    const auto slots = static_cast<std::size_t>(working_year_slot_count());
    convert_table_rows<L>({folder, QStringLiteral("pnt_dta_random.txt"), QStringLiteral("pnt_dta.dbf")},
                          control, keys::PNTDTA, [slots](const table_row& row, L& r) {
                              blank_members(r, &L::PD_VAK_NR, &L::PD_PNT, &L::PD_P_S, &L::PD_FE);
                              r.PD_T_NR = static_cast<float>(row.number(u"PD_T_NR"));
                              row.text_into(u"PD_VAK_NR", r.PD_VAK_NR);
                              row.texts_into(u"PD_PNT_", r.PD_PNT, slots);
                              row.texts_into(u"PD_P_S_", r.PD_P_S, slots);
                              // The second test ends the loop at the last entry of PD_FE when the
                              // year has more slots than the array can index. Entry 0 is not
                              // filled.
                              for (std::size_t slot = 1; slot <= slots && slot < r.PD_FE.size(); ++slot) {
                                  // The column name has the value number first and the slot
                                  // second, the reverse of the array's indexes: for slot 3 and k 2
                                  // the text of PD_FE2_3 goes to PD_FE[3][2].
                                  for (std::size_t k = 1; k <= fe_values; ++k)
                                      r.PD_FE[slot][k].set(
                                          row.text(QStringLiteral("PD_FE%1_%2").arg(k).arg(slot)));
                              }
                          });
}

} // namespace tavro
