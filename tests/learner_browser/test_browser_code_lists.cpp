/*
 * Checks the loaders of the learner browser's code lists: each test writes a small source file or
 * table, runs a loader and compares what browser_lists() then holds. Extramural and team codes
 * come from text files in the year's GENERAL folder, while classes, guardian post codes and
 * attendance codes come from dBase tables reached through a data_control. The lists are one shared
 * object, so the fixture empties it before each test. The class and post tables are written under
 * grade_year_path, which has to be set before their loaders run.
 */
#include "common/datafiles/table_templates.h"
#include "common/services/language.h"
#include "platform/dbase/data_control.h"
#include "platform/dbase/dbase_table.h"
#include "ruvavo/learner_browser/browser_code_lists.h"
#include "tests/learner_browser/learner_browser_test.h"

using namespace tavro;

namespace {

class BrowserCodeLists : public test::learner_browser_test {
protected:
    void SetUp() override
    {
        learner_browser_test::SetUp();
        make_browser_school();
        // browser_lists() gives the shared object itself, so entries left by an earlier test could
        // otherwise pass for loaded ones.
        browser_lists() = {};
    }

    static QStringList names(const QList<points_entry>& list)
    {
        QStringList n;
        for (const points_entry& e : list)
            n << e.name;
        return n;
    }

    static QList<int> points(const QList<points_entry>& list)
    {
        QList<int> p;
        for (const points_entry& e : list)
            p << e.points;
        return p;
    }

    // Rows are matched to the template's fields by position, so a row may be shorter than the
    // template but not longer. The table is created anew with the fields of the template called
    // name.
    static void write_table(const QString& path, const char* name, const QList<QStringList>& rows)
    {
        std::vector<dbase_field> fields;
        for (const table_template& t : table_templates()) {
            if (qstrcmp(t.name, name) == 0)
                fields = t.fields;
        }
        create_dbase_table(path, fields);
        const auto table = dbase_table::open(path, dbase_open_mode::exclusive);
        for (const QStringList& row : rows) {
            table->add_new();
            for (int f = 0; f < row.size(); ++f) {
                // A null QString leaves the field unset in the new record; an empty but non-null
                // one would be written.
                if (!row[f].isNull())
                    table->set_field(f, row[f]);
            }
            table->update();
        }
    }
};

} // namespace

TEST_F(BrowserCodeLists, ExtramuralPairsKeepEveryCodesPlace)
{
    // Lines go in pairs, an activity and then its team, each with the Afrikaans name, the English
    // name and the points. The fifth line has no partner, so CHOIR gets an empty team with 0
    // points, and the x of CHESS counts as 0.
    write_host("KORVANDIS/GENERAL/G2025/bmi_kde.txt", "\"\",\"RUGBY\",\"RUGBY\",5\r\n"
                                                      "\"\",\"A-SPAN\",\"A-TEAM\",2.5\r\n"
                                                      "\"\",\"\",\"CHESS\",x\r\n"
                                                      "\"\",\"B-SPAN\",\"B-TEAM\",3.5\r\n"
                                                      "\"\",\"KOOR\",\"CHOIR\",1\r\n");
    fill_extramural_code_lists();
    const browser_code_lists& l = browser_lists();
    EXPECT_EQ(names(l.bmi_aktiwiteit), (QStringList{"RUGBY", "", "KOOR"})) << "a blank name keeps its place";
    EXPECT_EQ(names(l.bmi_activity), (QStringList{"RUGBY", "CHESS", "CHOIR"}));
    EXPECT_EQ(points(l.bmi_activity), (QList<int>{5, 0, 1}));
    EXPECT_EQ(names(l.bmi_team), (QStringList{"A-TEAM", "B-TEAM", ""})) << "the half pair reads as empty";
    EXPECT_EQ(points(l.bmi_span), (QList<int>{2, 4, 0})) << "halves to the even neighbour";
    EXPECT_EQ(read_host("Program Files (x86)/TAVRO-RUVAVO/bmi_kde.txt"),
              read_host("KORVANDIS/GENERAL/G2025/bmi_kde.txt"));

    // A copy in the program folder is never replaced.
    write_host("KORVANDIS/GENERAL/G2025/bmi_kde.txt", "\"\",\"SOKKER\",\"SOCCER\",1\r\n");
    // The second fill replaces the lists instead of adding to them, and it reads the year's file:
    // SOCCER is listed although the program folder's copy still begins with RUGBY.
    fill_extramural_code_lists();
    EXPECT_EQ(names(browser_lists().bmi_activity), (QStringList{"SOCCER"}));
    EXPECT_TRUE(read_host("Program Files (x86)/TAVRO-RUVAVO/bmi_kde.txt").startsWith("\"\",\"RUGBY\""));
}

TEST_F(BrowserCodeLists, TeamAndSchoolCodesKeepEveryRow)
{
    write_host("KORVANDIS/GENERAL/G2025/kde_dta.spn",
               "\"R1\",\"RUGBY\"\r\n\"R1\",\"RUGBY A\"\r\n\"H1\",\"HOKKIE\"\r\n");
    load_team_and_school_codes();
    const browser_code_lists& l = browser_lists();
    EXPECT_EQ(l.span_lys, (QStringList{"R1:RUGBY", "R1:RUGBY A", "H1:HOKKIE"}));
    EXPECT_TRUE(l.skool_lys.isEmpty());
    // The blanks around the code are ignored, and of the two R1 rows the last one wins.
    EXPECT_EQ(code_tooltip(l.span_lys, QStringLiteral(" R1 "), false), "R1:RUGBY A") << "the later entry";
    EXPECT_EQ(code_tooltip(l.span_lys, QStringLiteral("X9"), false), "");
}

TEST_F(BrowserCodeLists, ClassAndPostListsStartWithTheirPlaceholder)
{
    data_control kls_dta(QStringLiteral("kls_dta"));
    load_class_codes(kls_dta);
    EXPECT_TRUE(browser_lists().klas_lys.isEmpty()) << "no class table in the folder";

    // The school was made with no grade chosen, so the folder of grade 11 in 2025 is set by hand.
    grade_year_path = QStringLiteral("C:\\KORVANDIS\\ADMIN\\L1125");
    write_table(grade_year_path + QStringLiteral("\\kls_dta.dbf"), "kls_dta",
                {{"11B", "3", "0", "ME NKOSI"}, {"vvv", "0", "0", "WEG"}, {"11A", "3", "0", "MNR SMIT"}});
    load_class_codes(kls_dta);
    const QStringList& classes = browser_lists().klas_lys;
    // The vvv row is left out and the others are sorted by code, 11A before 11B although it was
    // written last.
    EXPECT_EQ(classes, (QStringList{"   :NO CLASS", "11A:MNR SMIT", "11B:ME NKOSI"}));
    EXPECT_EQ(code_tooltip(classes, QStringLiteral("11A"), true), "11A:MNR SMIT");
    EXPECT_EQ(code_tooltip(classes, QString(), true), "") << "the placeholder never matches";

    // Set before the load, because the placeholder's wording is fixed when the list is filled.
    ui_language_afrikaans = true;
    data_control v_p_dta(QStringLiteral("v_p_dta"));
    write_table(grade_year_path + QStringLiteral("\\v_p_dta.dbf"), "v_p_dta", {{"vvv", "1", "0", "POS"}});
    load_guardian_post_codes(v_p_dta);
    // Unlike the class list, this one keeps a row coded vvv.
    EXPECT_EQ(browser_lists().v_p_lys, (QStringList{"   :GEEN POSNOMMER", "vvv:POS"}));
}

TEST_F(BrowserCodeLists, AttendanceCodesSkipEmptyFields)
{
    write_table(QStringLiteral("C:\\KORVANDIS\\GENERAL\\G2025\\sbi_kde.dbf"), "sbi_kde",
                {{"SIEK", "SIEK VERSKOONBAAR"}, {QString(), "GEEN TIPE"}});
    data_control sbi_kde(QStringLiteral("sbi_kde"));
    fill_attendance_code_lists(sbi_kde);
    // An empty field is skipped in its own list only, so the two lists need not line up: one
    // reason stands here against two descriptions.
    EXPECT_EQ(browser_lists().sbi_rede, QStringList{"SIEK"});
    EXPECT_EQ(browser_lists().sbi_besk, (QStringList{"SIEK VERSKOONBAAR", "GEEN TIPE"}));
}
