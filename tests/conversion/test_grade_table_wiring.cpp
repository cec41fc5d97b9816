#include "tests/conversion/key_conversion_test.h"

#include "common/datafiles/key_table.h"
#include "common/datafiles/open_data_files.h"
#include "platform/suite_files.h"

namespace tavro::test {

namespace {

class GradeTableWiring : public key_conversion_test {};

// Every table of a grade folder converts on the first open of its key; an empty table gives
// an empty file and still moves to the save folder.
TEST_F(GradeTableWiring, EmptyTableConvertsOnTheFirstOpenOfItsKey)
{
    struct key_case {
        const char* key;
        const char* table;
        const char* field;
        bool stays_empty; // "PI2" is filled with the default scale after the open
    };
    for (const key_case& c :
         {key_case{"PI1", "pi1_dta.dbf", "pi1_SIKL", true},
          key_case{"PI2", "pi2_dta.dbf", "PI2_SIMBL", false},
          key_case{"PI3", "pi3_dta.dbf", "pi3_v_ref", true},
          key_case{"VAKDTA", "vak_dta.dbf", "VD_T_NR", true},
          key_case{"PNTDTA", "pnt_dta.dbf", "PD_T_NR", true},
          key_case{"GEMDTA", "gem_dta.dbf", "GD_VAK_NR", true},
          key_case{"GEMPK", "gem_p_k.dbf", "GPK_VAK_NR", true},
          key_case{"LHMKDE", "lhm_kde.dbf", "lhm_t_nr", true},
          key_case{"LHPKDE", "lhp_kde.dbf", "lhp_kode", true},
          key_case{"KPD", "k_p_dta.dbf", "Kpd_t_nr", true}, key_case{"KPK", "kpv_kde.dbf", "KPv_KODE", true},
          key_case{"RT", "rt_dta.dbf", "RT_TAB_NR", true}}) {
        SCOPED_TRACE(c.key);
        const data_file_key* row = find_data_file_key(QString::fromLatin1(c.key));
        ASSERT_NE(row, nullptr);
        write_table(grade_folder(), QLatin1String(c.table),
                    {dbase_field::character(QLatin1String(c.field), 5)}, {});
        open_data_files(QLatin1String(c.key), grade_folder());

        const QString path = in(grade_folder(), QLatin1String(row->file_name));
        EXPECT_TRUE(file_exists(path));
        if (c.stays_empty) {
            EXPECT_EQ(file_length(path), 0);
        }
        EXPECT_FALSE(file_exists(in(grade_folder(), QLatin1String(c.table))));
        EXPECT_TRUE(file_exists(in(grade_folder(), QStringLiteral("save\\") + QLatin1String(c.table))));
    }
    EXPECT_TRUE(dialogs().calls().empty());
}

} // namespace

} // namespace tavro::test
