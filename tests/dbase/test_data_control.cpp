/*
 * Checks data_control, which opens a table from a folder and a record source when refresh is
 * called. The fixture makes a table with rows 101 and 102 through such a control; the tests then
 * change the settings, refresh and look at the recordset or the error number. Settings wait for
 * the next refresh, so the order of setter and refresh matters throughout. Locking is tested
 * against a second process, because opens inside one program do not shut each other out.
 */
#include "platform/dbase/data_control.h"

#include "platform/suite_files.h"
#include "tests/dbase/open_probe.h"
#include "tests/support/test_support.h"

namespace tavro {
namespace {

class DataControl : public test::suite_test {
protected:
    void SetUp() override
    {
        suite_test::SetUp();
        ASSERT_TRUE(create_folder_path(folder));
        create_dbase_table(folder + QStringLiteral("\\Ppl_cmp.dbf"),
                           {dbase_field::character("PD_VAN", 30), dbase_field::number("PD_T_NR", 6)});
        // The writer is local to SetUp, so its table is closed again before a test asks for
        // exclusive use.
        data_control writer(QStringLiteral("writer"));
        writer.set_database_name(folder);
        writer.set_record_source(QStringLiteral("ppl_cmp"));
        writer.refresh();
        for (int n : {101, 102}) {
            writer.recordset().add_new();
            writer.recordset().set_field(u"pd_t_nr", n);
            writer.recordset().update();
        }
    }

    // Turns the exception into its number, with 0 for success, so that a test can compare outcomes
    // in one line.
    static int refresh_error(data_control& control)
    {
        try {
            control.refresh();
            return 0;
        } catch (const dbase_error& e) {
            return e.number();
        }
    }

    const QString folder = QStringLiteral("C:\\KORVANDIS\\ADMIN\\G2024_08");
};

TEST_F(DataControl, OpensTheRecordSourceOfItsFolderWhateverTheLetterCase)
{
    data_control ppl_dta(QStringLiteral("ppl_dta"));
    EXPECT_EQ(ppl_dta.caption(), u"ppl_dta");
    EXPECT_FALSE(ppl_dta.has_database());

    // The file was created as Ppl_cmp.dbf: neither capitals nor a missing extension may matter.
    // The control is reused, so each round also replaces the table opened by the one before.
    for (const char* source : {"PPL_CMP", "ppl_cmp.dbf", "Ppl_Cmp.DBF"}) {
        SCOPED_TRACE(source);
        ppl_dta.set_database_name(QStringLiteral("c:\\korvandis\\admin\\g2024_08"));
        ppl_dta.set_record_source(QLatin1String(source));
        ASSERT_EQ(refresh_error(ppl_dta), 0);
        ASSERT_TRUE(ppl_dta.has_database());
        dbase_table& rs = ppl_dta.recordset();
        EXPECT_EQ(rs.record_count(), 2);
        rs.move_last();
        EXPECT_EQ(rs.field(u"PD_T_NR").text_or_empty(), u"102");
        rs.move_first();
        // Fields count from 0, so index 1 is PD_T_NR.
        EXPECT_EQ(rs.field(1).text_or_empty(), u"101");
    }

    ppl_dta.close_database();
    EXPECT_FALSE(ppl_dta.has_database());
    try {
        ppl_dta.recordset();
        ADD_FAILURE() << "a closed control has no recordset";
    } catch (const dbase_error& e) {
        EXPECT_EQ(e.failure(), dbase_failure::not_open);
    }
}

TEST_F(DataControl, AFailedRefreshLeavesNoTableOpen)
{
    data_control control(QStringLiteral("kls_dta"));
    control.set_database_name(folder);
    control.set_record_source(QStringLiteral("ppl_cmp"));
    ASSERT_EQ(refresh_error(control), 0);
    // No table of this name exists in the folder. The refresh that fails must also let go of
    // ppl_cmp, which was open until now.
    control.set_record_source(QStringLiteral("kls_dta"));
    EXPECT_EQ(refresh_error(control), 3011);
    EXPECT_FALSE(control.has_database());

    control.set_record_source(QString());
    EXPECT_EQ(refresh_error(control), 0); // detached: nothing to open
    EXPECT_FALSE(control.has_database());
}

TEST_F(DataControl, ExclusiveTakesEffectAtTheNextRefresh)
{
    const QString table = folder + QStringLiteral("\\ppl_cmp.dbf");
    data_control ppl_dta(QStringLiteral("ppl_dta"));
    ppl_dta.set_database_name(folder);
    ppl_dta.set_record_source(QStringLiteral("ppl_cmp.dbf"));
    ASSERT_EQ(refresh_error(ppl_dta), 0);
    EXPECT_EQ(test::open_elsewhere(root(), table, "shared"), 0);
    ppl_dta.set_exclusive(true);
    // The setting alone does not touch the table already open, so the other program still gets in.
    EXPECT_EQ(test::open_elsewhere(root(), table, "shared"), 0);
    ASSERT_EQ(refresh_error(ppl_dta), 0); // its own shared lock is not in the way
    EXPECT_EQ(test::open_elsewhere(root(), table, "shared"), 3051);

    // Another control of this program still opens it.
    data_control ppl_tmp(QStringLiteral("ppl_tmp"));
    ppl_tmp.set_database_name(folder);
    ppl_tmp.set_record_source(QStringLiteral("ppl_cmp"));
    ppl_tmp.set_exclusive(true);
    EXPECT_EQ(refresh_error(ppl_tmp), 0);

    ppl_dta.close_database();
    ppl_tmp.close_database();
    // Exclusive use by another program needs both controls closed; one left open would give 3051.
    EXPECT_EQ(test::open_elsewhere(root(), table, "exclusive"), 0);

    // The probe keeps its shared open until the test ends. Its result is read first, as only then
    // is the table known to be open. ppl_dta is still set to exclusive from above, so even a
    // shared holder stops it.
    test::open_probe other(root(), table, "shared", true);
    ASSERT_EQ(other.result(), 0);
    EXPECT_EQ(refresh_error(ppl_dta), 3051);
    EXPECT_FALSE(ppl_dta.has_database());
}

TEST_F(DataControl, ErrorNumbersOfTheTableFailures)
{
    const std::pair<dbase_failure, int> numbers[] = {
        {dbase_failure::not_found, 3011}, {dbase_failure::unusable, 3161},  {dbase_failure::format, 3274},
        {dbase_failure::disk, 3043},      {dbase_failure::read_only, 3027}, {dbase_failure::in_use, 3051},
    };
    for (const auto& [failure, number] : numbers)
        EXPECT_EQ(dbase_error(failure, QString()).number(), number);
}

} // namespace
} // namespace tavro
