/*
 * Checks how the combined learner table Ppl_cmp comes into being from the older Ppl_dta and
 * Ppl_xtra, or from an earlier Ppl_cmp. Tests write dBASE tables with chosen rows into the grade
 * folder and then open the learner table on a data control, or call the build directly. They read
 * the joined rows through that control and check which files stayed, moved to temp or were backed
 * up. The common thread is that older data must never be lost: when the build cannot be done, the
 * older tables stay in place.
 */
#include "common/datafiles/combined_learner_table.h"

#include "common/datafiles/open_table.h"
#include "common/datafiles/table_templates.h"
#include "common/services/globals.h"
#include "platform/dbase/data_control.h"
#include "platform/suite_files.h"
#include "tests/datafiles/datafiles_test.h"

#include <map>

namespace tavro::test {

namespace {

using row = std::map<QString, value>;

class CombinedLearnerTable : public datafiles_test {
protected:
    // The base set-up chooses grade 10 of 2026, so use_grade() has to come after it to make L913
    // the working folder.
    void SetUp() override
    {
        datafiles_test::SetUp();
        // The build looks for its template Ppl_cmp.org here, and the last test deletes it from
        // this folder.
        program_folder = QStringLiteral("C:\\Program Files (x86)\\TAVRO-RUVAVO");
        program_data_folder = QStringLiteral("C:\\ProgramData\\KORVANDIS");
        folder = use_grade(QStringLiteral("9"), 2013);
    }

    // A table of the older layout with its rows.
    void write_table(const QString& name, const std::vector<dbase_field>& fields,
                     const std::vector<row>& rows)
    {
        const QString path = in(folder, name + QStringLiteral(".dbf"));
        create_dbase_table(path, fields);
        const auto table = dbase_table::open(path, dbase_open_mode::exclusive);
        // A row names only the fields it fills; a field it leaves out is not set and stays empty.
        for (const row& r : rows) {
            table->add_new();
            for (const auto& [field, v] : r)
                table->set_field(field, v);
            table->update();
        }
    }

    // PD_VAN is 40 wide here but 30 in the combined table, which lets a test watch a long surname
    // being cut. The memo field gives the table a .dbt file that has to travel with it.
    void write_learner_rows(const std::vector<row>& rows)
    {
        write_table(QStringLiteral("Ppl_dta"),
                    {dbase_field::character("PD_VAN", 40), dbase_field::character("PD_NAME", 30),
                     dbase_field::number("PD_T_NR", 8), dbase_field::date("PD_G_DATUM"),
                     dbase_field::memo("PD_MEMO")},
                    rows);
    }

    void write_extra_rows(const std::vector<row>& rows)
    {
        write_table(QStringLiteral("Ppl_xtra"),
                    {dbase_field::number("PX_T_NR", 8), dbase_field::character("PX_NOEMNM", 30),
                     dbase_field::logical("PX_LSN"), dbase_field::character("PX_OLD", 5),
                     dbase_field::memo("PX_MMO_MDS")},
                    rows);
    }

    // Opens the learner table as the learner windows do.
    dbase_table& open_learners()
    {
        // An expectation and not an assertion, because a fatal assertion can only stand in a
        // function that returns void.
        EXPECT_TRUE(open_table_on_data_control(folder, ppl_dta, false));
        return ppl_dta.recordset();
    }

    static QString text_of(const dbase_table& t, const char* field)
    {
        // Trimming removes any padding to the field's width, so that values compare with plain
        // text.
        return t.field(QLatin1String(field)).text_or_empty().trimmed();
    }

    QString folder;
    data_control ppl_dta{QStringLiteral("ppl_dta")};
};

TEST_F(CombinedLearnerTable, JoinsTheOlderTablesOnTheLearnerNumber)
{
    // Learner 501 comes twice and 502 has no extra row. The 35-character surname is longer than
    // its field in the combined table.
    write_learner_rows({
        {{"PD_VAN", "SMIT"},
         {"PD_NAME", "ANNA"},
         {"PD_T_NR", 501},
         {"PD_G_DATUM", "2007/03/09"},
         {"PD_MEMO", "Allergic to bees."}},
        {{"PD_VAN", "A SURNAME OF THIRTY-FIVE CHARACTERS"}, {"PD_NAME", "JAN"}, {"PD_T_NR", 502}},
        {{"PD_VAN", "SMIT"}, {"PD_NAME", "ANNA (COPY)"}, {"PD_T_NR", 501}},
        {{"PD_VAN", "NKOSI"}, {"PD_NAME", "THANDI"}, {"PD_T_NR", 503}},
    });
    // 999 matches no learner, and 501 has two rows with different preferred names. The order
    // differs from that of the learner rows, so a join by position would fail.
    write_extra_rows({
        {{"PX_T_NR", 503}, {"PX_NOEMNM", "TT"}, {"PX_LSN", true}, {"PX_OLD", "x"}, {"PX_MMO_MDS", "Asthma."}},
        {{"PX_T_NR", 999}, {"PX_NOEMNM", "ORPHAN"}},
        {{"PX_T_NR", 501}, {"PX_NOEMNM", "ANNIE"}},
        {{"PX_T_NR", 501}, {"PX_NOEMNM", "ANS"}},
    });

    dbase_table& t = open_learners();
    // One record for each learner row: the orphan 999 adds none, and the second extra row of 501
    // writes over the first instead of adding a record.
    ASSERT_EQ(t.record_count(), 4);
    const struct {
        const char* surname;
        const char* number;
        const char* preferred; // from the extra row joined to it
        const char* extra_number;
    } expected[] = {
        {"SMIT", "501", "ANS", "501"}, // both extra rows of 501, the later one last
        {"A SURNAME OF THIRTY-FIVE CHARA", "502", "", ""},
        {"SMIT", "501", "", ""}, // a second learner row of a number gets no extra data
        {"NKOSI", "503", "TT", "503"},
    };
    // Walks the table in the order of the learner rows. Field names are asked for in both cases,
    // which also shows that the lookup ignores case.
    for (const auto& e : expected) {
        SCOPED_TRACE(e.number);
        EXPECT_EQ(text_of(t, "pd_van"), QLatin1String(e.surname));
        EXPECT_EQ(text_of(t, "PD_T_NR"), QLatin1String(e.number));
        EXPECT_EQ(text_of(t, "px_noemnm"), QLatin1String(e.preferred));
        EXPECT_EQ(text_of(t, "PX_T_NR"), QLatin1String(e.extra_number));
        t.move_next();
    }
    // The loop has moved past the last record, so the position is set again before single fields
    // are read: first Anna's date and memo, then Thandi's flag and memo.
    t.move_first();
    EXPECT_EQ(t.field(u"PD_G_DATUM").text_or_empty(), u"2007/03/09");
    EXPECT_EQ(t.field(u"PD_MEMO").text_or_empty(), u"Allergic to bees.");
    t.move_last();
    EXPECT_TRUE(t.field(u"PX_LSN").flag());
    EXPECT_EQ(t.field(u"PX_MMO_MDS").text_or_empty(), u"Asthma.");

    // The older tables moved out, kept whole in temp: the orphan extra row survives only there.
    for (const char* name : {"Ppl_dta.dbf", "Ppl_dta.dbt", "Ppl_xtra.dbf", "Ppl_xtra.dbt"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(file_exists(in(folder, QLatin1String(name))));
        EXPECT_TRUE(file_exists(in(folder, QStringLiteral("temp\\") + QLatin1String(name))));
    }
    // All four extra rows are still there, the two that did not reach the final result included.
    EXPECT_EQ(dbase_table::open(in(folder, QStringLiteral("temp\\Ppl_xtra.dbf")), dbase_open_mode::shared)
                  ->record_count(),
              4);
}

TEST_F(CombinedLearnerTable, LearnerRowsWithoutExtraTable)
{
    write_learner_rows({{{"PD_VAN", "SMIT"}, {"PD_NAME", "ANNA"}, {"PD_T_NR", 501}},
                        {{"PD_VAN", "BOTHA"}, {"PD_NAME", "JAN"}, {"PD_T_NR", 502}},
                        {{"PD_VAN", "NKOSI"}, {"PD_NAME", "THANDI"}, {"PD_T_NR", 503}}});
    dbase_table& t = open_learners();
    ASSERT_EQ(t.record_count(), 3);
    for (const char* number : {"501", "502", "503"}) {
        EXPECT_EQ(text_of(t, "pd_t_nr"), QLatin1String(number));
        // Without an extra row the number is null, not 0, so a learner without extra data can be
        // told from one with a number.
        EXPECT_TRUE(t.field(u"PX_T_NR").is_null());
        EXPECT_EQ(text_of(t, "PX_NOEMNM"), u"");
        t.move_next();
    }
}

// An older learner table that is there but cannot be read (damaged, or held by another
// workstation: the same road) is not taken for an empty one: no empty combined table is made
// in its place, and the older tables stay in the grade's folder for a later opening.
TEST_F(CombinedLearnerTable, OlderTableThatCannotBeReadStaysWhereItIs)
{
    write_learner_rows({{{"PD_VAN", "SMIT"}, {"PD_NAME", "ANNA"}, {"PD_T_NR", 501}}});
    write_extra_rows({{{"PX_T_NR", 501}, {"PX_NOEMNM", "ANNIE"}}});
    const QString learners = in(folder, QStringLiteral("Ppl_dta.dbf"));
    // Keeps the good bytes, so that the same table can be put back after the failed attempt.
    const QByteArray readable = *read_file(learners);
    const QByteArray damaged("\x03not a table");
    ASSERT_TRUE(write_file(learners, damaged));

    // Called directly, since opening through open_learners() would expect success.
    build_combined_learner_table(folder, ppl_dta);
    // The control lets go of its database before the files are examined and rewritten.
    ppl_dta.close_database();
    EXPECT_EQ(*read_file(learners), damaged);
    EXPECT_FALSE(file_exists(in(folder, QStringLiteral("Ppl_cmp.dbf")))) << "no empty table in its place";
    EXPECT_TRUE(file_exists(in(folder, QStringLiteral("Ppl_xtra.dbf"))));
    EXPECT_FALSE(file_exists(in(folder, QStringLiteral("temp\\Ppl_dta.dbf"))));

    // Readable again, the next opening carries its rows.
    ASSERT_TRUE(write_file(learners, readable));
    // The single row arrives because the failed attempt left no Ppl_cmp behind; an empty one would
    // have been taken as the finished table.
    EXPECT_EQ(open_learners().record_count(), 1);
}

// Extra rows are joined only to learner rows, so without a learner table there is nothing for them
// to join. The result is an empty combined table, and the extra table is kept in temp.
TEST_F(CombinedLearnerTable, LoneExtraTableIsMovedOutUnread)
{
    write_extra_rows({{{"PX_T_NR", 501}, {"PX_NOEMNM", "ANNIE"}}});
    EXPECT_EQ(open_learners().record_count(), 0);
    EXPECT_FALSE(file_exists(in(folder, QStringLiteral("Ppl_xtra.dbf"))));
    EXPECT_TRUE(file_exists(in(folder, QStringLiteral("temp\\Ppl_xtra.dbf"))));
}

TEST_F(CombinedLearnerTable, ExistingTableIsRebuiltOnTheTemplatesFields)
{
    // A combined table of an earlier layout: fewer fields, one the template no longer has.
    write_table(
        QStringLiteral("Ppl_cmp"),
        {dbase_field::character("PD_VAN", 30), dbase_field::number("PD_T_NR", 8),
         dbase_field::character("PD_GONE", 4)},
        {{{"PD_VAN", "SMIT"}, {"PD_T_NR", 501}, {"PD_GONE", "x"}}, {{"PD_VAN", "BOTHA"}, {"PD_T_NR", 502}}});
    // Read before the build replaces the table, to prove that cmp_bak.dbf is an exact copy of it.
    const QByteArray old_table = file_bytes(in(folder, QStringLiteral("Ppl_cmp.dbf")));

    build_combined_learner_table(folder, ppl_dta);
    EXPECT_EQ(file_bytes(in(folder, QStringLiteral("cmp_bak.dbf"))), old_table);
    // The build leaves the control open on the new table, so no separate opening is needed.
    ASSERT_TRUE(ppl_dta.has_database());
    dbase_table& t = ppl_dta.recordset();
    // The fields come from the template alone: PD_GONE is dropped, and those the old table lacked
    // are added.
    EXPECT_EQ(t.field_count(), static_cast<int>(learner_table_fields().size()));
    ASSERT_EQ(t.record_count(), 2);
    // The last record shows that rows keep their order and that values are carried over by field
    // name.
    t.move_last();
    EXPECT_EQ(text_of(t, "PD_VAN"), u"BOTHA");
    EXPECT_EQ(text_of(t, "PD_T_NR"), u"502");
}

TEST_F(CombinedLearnerTable, NothingIsBuiltWithoutTheTemplate)
{
    write_learner_rows({{{"PD_VAN", "SMIT"}, {"PD_NAME", "ANNA"}, {"PD_T_NR", 501}}});
    // The assertion also proves that the template was there, so its absence is what makes the
    // opening fail.
    ASSERT_TRUE(delete_file(in(program_folder, QStringLiteral("Ppl_cmp.org"))));
    EXPECT_FALSE(open_table_on_data_control(folder, ppl_dta, false));
    EXPECT_FALSE(file_exists(in(folder, QStringLiteral("Ppl_cmp.dbf"))));
    // The learner table may leave the grade folder only once a combined table has taken over its
    // rows.
    EXPECT_TRUE(file_exists(in(folder, QStringLiteral("Ppl_dta.dbf"))));
}

} // namespace

} // namespace tavro::test
