/*
 * Converts the two averages tables of a folder, one row to one record, through callbacks given to
 * convert_table_rows. The first table's counts and sums follow the working year's slot count,
 * while the second always has a fixed number of groups. Neither call names a table_move, so the
 * default decides what is moved afterwards.
 */
#include "common/conversion/averages_conversion.h"

#include "common/conversion/table_conversion.h"
#include "common/datafiles/data_file_keys.h"

namespace tavro {

namespace {

// Shared by both GPK stems, so that post and class of a group stay paired by index.
constexpr std::size_t groups = 20;

} // namespace

void convert_averages_table(const QString& folder, data_control& control)
{
    using L = averages_record;
    // Read once and captured by value, so every row of the table is converted with the same slot
    // count.
    const auto slots = static_cast<std::size_t>(working_year_slot_count());
    convert_table_rows<L>({folder, QStringLiteral("gem_dta_random.txt"), QStringLiteral("gem_dta.dbf")},
                          control, keys::GEMDTA, [slots](const table_row& row, L& r) {
                              blank_members(r, &L::GD_VAK_NR, &L::GD_TIPE, &L::GD_KMB_NR);
                              row.text_into(u"GD_VAK_NR", r.GD_VAK_NR);
                              row.text_into(u"GD_TIPE", r.GD_TIPE);
                              r.GD_P_K_NR = row.integer(u"GD_P_K_NR");
                              row.text_into(u"GD_KMB_NR", r.GD_KMB_NR);
                              row.numbers_into(u"GD_PPL_", r.GD_PPL, slots);
                              row.numbers_into(u"GD_PNT_", r.GD_PNT, slots);
                          });
}

void convert_class_averages_table(const QString& folder, data_control& control)
{
    using L = averages_pair_record;
    convert_table_rows<L>({folder, QStringLiteral("gem_p_k_random.txt"), QStringLiteral("gem_p_k.dbf")},
                          control, keys::GEMPK, [](const table_row& row, L& r) {
                              blank_members(r, &L::GPK_VAK_NR, &L::GPK_POS, &L::GPK_KLS);
                              row.text_into(u"GPK_VAK_NR", r.GPK_VAK_NR);
                              row.texts_into(u"GPK_POS_", r.GPK_POS, groups);
                              row.texts_into(u"GPK_KLS_", r.GPK_KLS, groups);
                          });
}

} // namespace tavro
