/*
 * Tests for choosing the grade and year to work in, run against a small school laid out on the
 * host disk. A test lays out the school, queues the answers the dialogs will need, makes the
 * choice, then checks the returned end, the global working state, the files on disk and the
 * dialogs shown. The order matters, because a question is asked while the choice is still running.
 * The folder names follow from the choice: grade 12 of 2026 works in L1226, F26, G2026 and P2026.
 * Two rules that depend on the year alone are called directly, without a school.
 */
#include "common/records/learner_index.h"
#include "common/services/public_arrays.h"
#include "common/services/language.h"
#include "common/services/school_details.h"
#include "platform/dbase/data_control.h"
#include "platform/file_io.h"
#include "platform/suite_path.h"
#include "ruvavo/learner_browser/chooser_utilities.h"
#include "ruvavo/learner_browser/working_grade_year.h"
#include "tests/learner_browser/learner_browser_test.h"

#include <QDir>
#include <QFileInfo>

using namespace tavro;

namespace {

// Keeps every note in the order shown, so a test can check both its text and how often it came.
// Nothing is cleared between choices, which the test of the note shown once relies on.
struct recording_view : chooser_view {
    void hide_note() override { ++hidden; }
    void show_note(const QString& text) override { notes.append(text); }
    int hidden = 0;
    QStringList notes;
};

// The default list for the grade box. It has no "7" and no empty entry, so those are refused as
// unknown; a test that needs another grade passes its own list.
const QStringList chooser_grades = {QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("10"),
                                    QStringLiteral("11"), QStringLiteral("12")};

// GoogleTest builds a new fixture for each test, so ppl_dta and view start fresh there but are
// shared by all the choices made within one test.
class GradeYearChoice : public test::learner_browser_test {
protected:
    // Hands the texts on exactly as given, so spaces and letter case reach grade_year_ok as a user
    // could have typed them.
    choice_result choose(const QString& grade, const QString& year, const QStringList& list = chooser_grades)
    {
        return grade_year_ok({grade, year, list}, ppl_dta, view);
    }

    // Lists files and folders together, sorted without regard to case so that the result does not
    // depend on the file system's order. A missing folder gives an empty list, so a check that a
    // name is absent also passes when the folder itself is absent.
    QStringList files_in(const QString& relative) const
    {
        QStringList names = QDir(host(relative)).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
        names.sort(Qt::CaseInsensitive);
        return names;
    }

    // A file that ends in a line break gives an extra empty string at the end: "a\r\nb\r\n"
    // becomes "a", "b" and "". Callers filter for a quoted grade, which drops it.
    QStringList lines_of(const QString& relative) const
    {
        return QString::fromLatin1(read_host(relative)).split(QStringLiteral("\r\n"));
    }

    // False both when nothing is there and when a file has the name.
    bool host_dir(const QString& relative) const { return QFileInfo(host(relative)).isDir(); }

    data_control ppl_dta{QStringLiteral("ppl_dta")};
    recording_view view;
};

} // namespace

// The full path of a new year: L1225 is the source of L1226 and G2025 the source of G2026, and
// afterwards every part of the working state must point to 2026.
TEST_F(GradeYearChoice, NewYearIsMadeFromTheYearBefore)
{
    sample_school_options options;
    options.grades = {QStringLiteral("12")};
    make_browser_school(options);
    // All these files get the same content, which matters for punt_afronding.txt: its copy in the
    // new folder is what makes mark_rounding true at the end. klas.11 belongs to another grade
    // than the 12 being made, so it must stay behind while klas.12 goes along.
    for (const char* name : {"pi3_random.txt", "PI1_DTA.DBF", "pi11", "rt_dta.dbf", "klas.12", "klas.11",
                             "notes.doc", "punt_afronding.txt"})
        write_host(QStringLiteral("KORVANDIS/ADMIN/L1225/") + QLatin1String(name), "#TRUE#\r\n");
    // A file in a subfolder, to show that the general folder is copied with its depth and not just
    // its top level.
    write_host("KORVANDIS/GENERAL/G2025/opsies/lys.txt", "lys");
    write_host("KORVANDIS/GENERAL/G2025/User_Lock_Record.TXT", QByteArray(140, 'L'));
    // A link out of the data root is not followed by the copy.
    write_host("elsewhere/private.txt", "not school data");
    ASSERT_TRUE(QFile::link(host("elsewhere"), host("KORVANDIS/GENERAL/G2025/elsewhere")));
    test::dialogs().answer(dialog_answer::yes);

    // The spaces around 12 must be gone from the result, the question and the folder names.
    const choice_result r = choose(QStringLiteral(" 12 "), QStringLiteral("2026"));

    EXPECT_EQ(r.end, choice_end::chosen);
    EXPECT_EQ(r.grade, "12");
    EXPECT_EQ(r.year, "2026");
    // An assertion that stops the test, since the next checks index the first call and must not
    // run on an empty list.
    ASSERT_EQ(test::dialogs().calls().size(), 1u);
    EXPECT_EQ(test::dialogs().calls()[0].text,
              "GRADE 12/2026 DOES NOT EXIST !\r\n\r\nMUST THE GRADE BE CREATED?");
    EXPECT_EQ(test::dialogs().calls()[0].icon, dialog_icon::critical);

    // The names that must be there are compared with their exact case, so a copy has to keep the
    // spelling of its source. The names that must not be there are compared without case, so no
    // other spelling of them slips through.
    const QStringList made = files_in("KORVANDIS/ADMIN/L1226");
    for (const char* copied :
         {"klas.12", "PI1_DTA.DBF", "pi11", "pi3_random.txt", "punt_afronding.txt", "rt_dta.dbf"})
        EXPECT_TRUE(made.contains(QLatin1String(copied))) << copied;
    for (const char* left : {"klas.11", "notes.doc", "ppl_cmp.dbf"})
        EXPECT_FALSE(made.contains(QLatin1String(left), Qt::CaseInsensitive)) << left;
    EXPECT_TRUE(host_dir("KORVANDIS/ADMIN/F26"));
    EXPECT_EQ(read_host("KORVANDIS/GENERAL/G2026/opsies/lys.txt"), "lys");
    EXPECT_FALSE(QFileInfo::exists(host("KORVANDIS/GENERAL/G2026/elsewhere")));
    EXPECT_FALSE(files_in("KORVANDIS/GENERAL/G2026")
                     .contains(QStringLiteral("user_lock_record.txt"), Qt::CaseInsensitive))
        << "the year before's locks stay in its folder";
    EXPECT_EQ(read_host("KORVANDIS/GENERAL/G2026/skl_dta_random.txt"),
              read_host("KORVANDIS/GENERAL/G2025/skl_dta_random.txt"));
    EXPECT_EQ(files_in("KORVANDIS/GENERAL/G2026").filter(QStringLiteral("kde_dta")),
              (QStringList{"kde_dta.skl", "kde_dta.spn"}));
    // Grade first, then year, each in quotes on its own line.
    EXPECT_EQ(read_host("ProgramData/KORVANDIS/graad_jaar.txt"), "\"12\"\r\n\"2026\"\r\n");
    EXPECT_EQ(lines_of("KORVANDIS/GENERAL/G2026/graad_ouderdomme.txt").filter(QStringLiteral("\"12\"")),
              QStringList{"\"12\",18,21"});

    EXPECT_TRUE(grade_year_chosen);
    EXPECT_EQ(working_grade, "12");
    EXPECT_EQ(working_year, "2026");
    // The last chosen grade is already the new one, but the last chosen year is 2025 and not the
    // 2026 just chosen.
    EXPECT_EQ(last_chosen_grade, "12");
    EXPECT_EQ(last_chosen_year, "2025");
    EXPECT_EQ(grade_year_path, "C:\\KORVANDIS\\ADMIN\\L1226");
    EXPECT_EQ(family_data_path, "C:\\KORVANDIS\\ADMIN\\F26");
    EXPECT_EQ(general_data_path, "C:\\KORVANDIS\\GENERAL\\G2026");
    EXPECT_EQ(staff_data_path, "C:\\KORVANDIS\\STAFF\\P2026");
    EXPECT_EQ(print_grade_name, "12");
    // The expected array names std::int16_t because plain 5, 15, 20 would deduce an array of int,
    // which cannot be compared with the counts. The outer parentheses keep the commas inside the
    // braces from splitting the macro's arguments.
    EXPECT_EQ((std::array{cycle_count, test_count, slot_count}), (std::array<std::int16_t, 3>{5, 15, 20}));
    EXPECT_TRUE(mark_rounding);
    EXPECT_FALSE(unrounded_marks);
    EXPECT_EQ(next_admission_number, 0);
    EXPECT_TRUE(auto_admission_numbers);
    EXPECT_TRUE(view.notes.isEmpty());
}

// A new year's grade starts with the year before's settings and flags, but with none of the
// records of the year before's learners.
TEST_F(GradeYearChoice, NewYearTakesTheSettingsAndNotTheLearnersRecords)
{
    sample_school_options options;
    options.grades = {QStringLiteral("12")};
    make_browser_school(options);
    struct file_case {
        const char* name;
        bool copied;
    };
    // Each file's content is its own name, so a copy that took the bytes of another file would
    // fail as well as a missing one.
    const file_case files[] = {
        // Settings of the marks: cycles, weights, adjustments, rating scale, subjects, levels, tasks.
        {"pi11_random.txt", true}, {"pi5_random.txt", true}, {"PI1SMA_random.txt", true},
        {"pi2_random.txt", true}, {"pi3_random.txt", true}, {"psmb_random.txt", true},
        {"pi4_vh_random.txt", true}, {"pi14_random.txt", true}, {"su_WIS.txt", true}, {"rt_random.txt", true},
        // The grade's class and guardian-post codes and its code tables.
        {"kls_dta_random.txt", true}, {"v_p_dta_random.txt", true}, {"lhp_kde_random.txt", true},
        {"kpk_random.txt", true},
        // Flags and texts of the grade.
        {"punt_afronding.txt", true}, {"sma_oorspronklike_punt.txt", true},
        {"tale_promosie_opsioneel.txt", true}, {"sorteer_vakke.txt", true},
        {"detailverslag_opmerkings.txt", true}, {"klas.12", true},
        // The learners' records of the year before.
        {"sb_random.txt", false}, {"SB2014_random.txt", false}, {"sbt_random.txt", false},
        {"pnt_dta_random.txt", false}, {"vak_dta_random.txt", false}, {"Ppl_prom_random.txt", false},
        {"Ppl_pig_random.txt", false}, {"gem_dta_random.txt", false}, {"gem_p_k_random.txt", false},
        {"hw_random.txt", false}, {"hw2_random.txt", false}, {"bm_random.txt", false},
        {"Ppl_add_random.txt", false}, {"Ppl_hst_random.txt", false}, {"Ppl_del_random.txt", false},
        {"Ppl_vakverander_random.txt", false}, {"obe_dta_random.txt", false}, {"k_h_dta_random.txt", false},
        {"KPD_random.txt", false}, {"Ppl_gbrk_random.txt", false}, {"prm_rem_random.txt", false},
        {"lhm_kde_random.txt", false}, {"pig2014_random.txt", false},
        {"ppl_cmp.dbf", false},
        // The learners whose marks a repair took are learners of that year's marks.
        {"herstelde_punte.txt", false},
    };
    for (const file_case& f : files)
        write_host(QStringLiteral("KORVANDIS/ADMIN/L1225/") + QLatin1String(f.name), f.name);
    test::dialogs().answer(dialog_answer::yes);

    // Stops here if the choice did not succeed, as the folder compared below would then tell
    // nothing.
    ASSERT_EQ(choose(QStringLiteral("12"), QStringLiteral("2026")).end, choice_end::chosen);
    for (const file_case& f : files) {
        SCOPED_TRACE(f.name);
        const QString made = QStringLiteral("KORVANDIS/ADMIN/L1226/") + QLatin1String(f.name);
        // The choice may open a learners' file of the new grade anew, empty.
        if (f.copied)
            EXPECT_EQ(read_host(made), f.name);
        else
            EXPECT_TRUE(read_host(made).isEmpty());
    }
}

// The folder L1125 exists, so no question is asked and nothing is queued; the empty call list at
// the end confirms it.
TEST_F(GradeYearChoice, LearnersOfAnExistingGradeAreIndexedAndItsSwitchesRead)
{
    make_browser_school();
    struct switches_case {
        const char* label;
        const char* counter;  // skl_dta_tnr.txt; null for none
        const char* rounding; // punt_afronding.txt; null for none
        double next_number;
        bool automatic;
        bool rounded;
    };
    // A counter of -1 switches automatic numbering off and is kept as -1. 123456789 has nine
    // digits, so counting starts again at 1, while 2001 is taken as it is. Without a counter file
    // the number is 0 and numbering stays automatic. Rounding is on for "#TRUE#" and for "1", off
    // for "0" and when the file is missing.
    const switches_case cases[] = {
        {"no files", nullptr, nullptr, 0, true, false},
        {"numbering off", "-1\r\n", "#TRUE#\r\n", -1, false, true},
        {"counter past eight digits", "123456789\r\n", "1\r\n", 1, true, true},
        {"counter kept", "2001\r\n", "0\r\n", 2001, true, false},
    };
    for (const switches_case& c : cases) {
        SCOPED_TRACE(c.label);
        // The school is made once for all cases, so the files of the case before must go first;
        // otherwise a case with a null entry would read its neighbour's values. Removing a file
        // that is not there does no harm.
        QFile::remove(host("ProgramData/KORVANDIS/skl_dta_tnr.txt"));
        QFile::remove(host("KORVANDIS/ADMIN/L1125/punt_afronding.txt"));
        if (c.counter)
            write_host("ProgramData/KORVANDIS/skl_dta_tnr.txt", c.counter);
        if (c.rounding)
            write_host("KORVANDIS/ADMIN/L1125/punt_afronding.txt", c.rounding);

        EXPECT_EQ(choose(QStringLiteral("11"), QStringLiteral("2025")).end, choice_end::chosen);
        EXPECT_EQ(next_admission_number, c.next_number);
        EXPECT_EQ(auto_admission_numbers, c.automatic);
        EXPECT_EQ(mark_rounding, c.rounded);
        EXPECT_EQ(unrounded_marks, !c.rounded);
    }
    // Four choices of the same grade have run by now, and the index still holds six learners:
    // choosing again must not add them a second time.
    EXPECT_EQ(learner_index().size(), 6);
    EXPECT_EQ(learner_index_of(value(1001.0)), 0) << "inactive learners are indexed too";
    EXPECT_TRUE(test::dialogs().calls().empty());
}

// 2014 stands alone with 5, 7, 12. 2015 and 2031 share 5, 15, 20, and a year that is no number
// gets the same 4, 8, 12 as 2013.
TEST_F(GradeYearChoice, YearRuleGivesTheCountsOfEachPeriod)
{
    struct rule_case {
        const char* year;
        std::int16_t cycles, tests, slots;
    };
    for (const rule_case& c :
         {rule_case{"2013", 4, 8, 12}, rule_case{"2014", 5, 7, 12}, rule_case{"2015", 5, 15, 20},
          rule_case{"2031", 5, 15, 20}, rule_case{"abc", 4, 8, 12}}) {
        SCOPED_TRACE(c.year);
        apply_year_counts(QString::fromLatin1(c.year));
        EXPECT_EQ((std::array{cycle_count, test_count, slot_count}),
                  (std::array{c.cycles, c.tests, c.slots}));
    }
    // The order is part of the test. 2016 is the last of these years that sets the allowance, so
    // its 6 must still stand after 2019 and 2013 have been applied.
    for (const char* year : {"2015", "2017", "2016", "2019", "2013"})
        apply_promotion_allowance(QString::fromLatin1(year));
    EXPECT_EQ(promotion_allowance, 6) << "only 2015 to 2017 set the allowance";
}

// Both boxes are checked before any state or file is touched. "26" is a number but still refused:
// the year must be written in full.
TEST_F(GradeYearChoice, BoxesAreRefusedBeforeAnythingChanges)
{
    make_browser_school();
    struct refused_case {
        const char* grade;
        const char* year;
        choice_end end;
    };
    for (const refused_case& c : {refused_case{"7", "2026", choice_end::unknown_grade},
                                  refused_case{"", "2026", choice_end::unknown_grade},
                                  refused_case{"12", "", choice_end::unknown_year},
                                  refused_case{"12", "abc", choice_end::unknown_year},
                                  refused_case{"12", "26", choice_end::unknown_year}}) {
        SCOPED_TRACE(std::string(c.grade) + "/" + c.year);
        // The beep count runs on through the loop, so each case is compared with the count just
        // before it.
        const int beeps = test::dialogs().beeps();
        EXPECT_EQ(choose(QString::fromLatin1(c.grade), QString::fromLatin1(c.year)).end, c.end);
        EXPECT_EQ(test::dialogs().beeps(), beeps + 1);
    }
    EXPECT_EQ(working_year, "2025");
    // No grade stands between L and 25: this is the path from before any choice. Had a refused
    // choice gone on, it would read like L1226.
    EXPECT_EQ(grade_year_path, "C:\\KORVANDIS\\ADMIN\\L25");
    EXPECT_FALSE(QFileInfo::exists(host("ProgramData/KORVANDIS/graad_jaar.txt")));
    EXPECT_EQ(files_in("KORVANDIS/ADMIN"), (QStringList{"F25", "L1125", "L1225"}));

    // A grade of the school record that cannot name a folder.
    EXPECT_EQ(choose(QStringLiteral("1/2"), QStringLiteral("2026"), {QStringLiteral("1/2")}).end,
              choice_end::failed);
    // "1/2" is in the list passed with it, so it gets past the check of the box and ends as
    // failed, with a message. That this is the sole text also shows that the five refusals above
    // only beeped.
    EXPECT_EQ(test::dialogs().texts(), QStringList{"INVALID GRADE NAME: 1/2"});
    EXPECT_FALSE(grade_year_chosen);
}

// The year is limited before the question is asked: 2031 becomes 2027, and the question, the
// result, working_year and the path all carry 2027. Saying No leaves those set although no folder
// exists, so grade_year_chosen is what tells whether the grade can be used.
TEST_F(GradeYearChoice, DeclinedGradeTakesTheNextYearAndCreatesNothing)
{
    make_browser_school();
    test::dialogs().answer(dialog_answer::no);

    const choice_result r = choose(QStringLiteral("12"), QStringLiteral("2031"));

    EXPECT_EQ(r.end, choice_end::declined);
    EXPECT_EQ(r.year, "2027") << "no later year than the next";
    EXPECT_EQ(test::dialogs().texts(),
              QStringList{"GRADE 12/2027 DOES NOT EXIST !\r\n\r\nMUST THE GRADE BE CREATED?"});
    EXPECT_EQ(working_year, "2027");
    EXPECT_EQ(last_chosen_year, "2025");
    EXPECT_EQ(grade_year_path, "C:\\KORVANDIS\\ADMIN\\L1227");
    EXPECT_EQ(files_in("KORVANDIS/ADMIN"), (QStringList{"F25", "L1125", "L1225"}));
    EXPECT_FALSE(host_dir("KORVANDIS/GENERAL/G2027"));
    EXPECT_FALSE(grade_year_chosen);
}

// One file in G2026 is enough for the folder to count as present, so later.txt stays in G2025. The
// Yes is for the grade folder L1226, which is still missing.
TEST_F(GradeYearChoice, GeneralFolderOfTheYearIsCopiedOnlyWhenNew)
{
    make_browser_school();
    write_host("KORVANDIS/GENERAL/G2025/later.txt", "not carried");
    write_host("KORVANDIS/GENERAL/G2026/skl_dta_random.txt",
               read_host("KORVANDIS/GENERAL/G2025/skl_dta_random.txt"));
    test::dialogs().answer(dialog_answer::yes);

    EXPECT_EQ(choose(QStringLiteral("12"), QStringLiteral("2026")).end, choice_end::chosen);
    EXPECT_FALSE(QFileInfo::exists(host("KORVANDIS/GENERAL/G2026/later.txt")));
    EXPECT_FALSE(
        files_in("KORVANDIS/ADMIN/L1226").contains(QStringLiteral("ppl_cmp.dbf"), Qt::CaseInsensitive));
}

TEST_F(GradeYearChoice, YoungGradesAreToldOfTheLanguagesToPassOnce)
{
    sample_school_options options;
    options.school_grades = {QStringLiteral("R"), QStringLiteral("2")};
    options.grades = {};
    make_browser_school(options);
    // The year before's folder of grade 2 is L224: its name holds the year's own digits.
    write_host("KORVANDIS/ADMIN/L224/pi1_random.txt", "cycles");
    const QStringList list = {QStringLiteral("R"), QStringLiteral("2")};
    // One answer for each grade whose folder has to be made, 2 and then R. The second choice of
    // grade 2, between them, finds L225 already there.
    test::dialogs().answer(dialog_answer::yes);
    test::dialogs().answer(dialog_answer::yes);

    EXPECT_EQ(choose(QStringLiteral("2"), QStringLiteral("2025"), list).end, choice_end::chosen);
    EXPECT_EQ(view.notes, QStringList{"See 'LANGUAGES TO PASS' at 'PROMOTION MESSAGES' for promotions!"});
    EXPECT_EQ(read_host("KORVANDIS/ADMIN/L225/pi1_random.txt"), "cycles");
    // Left in the grade's folder by the choice that showed the note. The next choice of grade 2,
    // made with this file present, adds no note, and neither does grade R, so the count stays at
    // one.
    EXPECT_EQ(read_host("KORVANDIS/ADMIN/L225/tale_promosie_opsioneel.txt"), "#2026-03-02#\r\n");
    EXPECT_EQ(choose(QStringLiteral("2"), QStringLiteral("2025"), list).end, choice_end::chosen);
    EXPECT_EQ(choose(QStringLiteral("r"), QStringLiteral("2025"), list).end, choice_end::chosen);
    EXPECT_EQ(view.notes.size(), 1);
    EXPECT_EQ(working_grade, "R") << "the list's spelling";
    EXPECT_EQ(lines_of("KORVANDIS/GENERAL/G2025/graad_ouderdomme.txt").filter(QStringLiteral("\"R\"")),
              QStringList{"\"R\",6,9"});
}

// The list passed in holds 7, so the box is accepted, but the school's own record does not have
// that grade. By the time this is found the path is set and graad_jaar.txt is written; only
// grade_year_chosen stays false.
TEST_F(GradeYearChoice, GradeOutsideTheSchoolRecordStopsAfterTheFileIsWritten)
{
    make_browser_school();
    test::dialogs().answer(dialog_answer::yes);

    const choice_result r = choose(QStringLiteral("7"), QStringLiteral("2025"), {QStringLiteral("7")});

    EXPECT_EQ(r.end, choice_end::not_school_grade);
    EXPECT_EQ(read_host("ProgramData/KORVANDIS/graad_jaar.txt"), "\"7\"\r\n\"2025\"\r\n");
    EXPECT_EQ(grade_year_path, "C:\\KORVANDIS\\ADMIN\\L725");
    EXPECT_FALSE(grade_year_chosen);
}

// A file in the folder's place is named without asking whether the grade must be created: Yes
// could create nothing.
TEST_F(GradeYearChoice, FolderThatCannotBeMadeStopsTheChoice)
{
    make_browser_school();
    write_host("KORVANDIS/ADMIN/L1226", "a file in the folder's place");

    EXPECT_EQ(choose(QStringLiteral("12"), QStringLiteral("2026")).end, choice_end::failed);
    EXPECT_EQ(test::dialogs().texts(),
              QStringList{QStringLiteral("THE FOLDER C:\\KORVANDIS\\ADMIN\\L1226 CANNOT BE CREATED: A FILE OF THAT "
                                         "NAME IS IN THE WAY.\r\n\r\nMOVE OR RENAME THE FILE FIRST.")});
    EXPECT_FALSE(grade_year_chosen);
    // This failure comes before the choice is written down, unlike that of a grade outside the
    // school record, which leaves graad_jaar.txt behind.
    EXPECT_FALSE(QFileInfo::exists(host("ProgramData/KORVANDIS/graad_jaar.txt")));
}

// A file at a parent's name, or at the name of a folder the grade needs, keeps the grade from
// being made: the file is named, in the user's language, and the grade is not offered.
TEST_F(GradeYearChoice, AFileOnTheGradesWayIsNamedAndTheGradeNotOffered)
{
    // Two different messages: a file at a parent's place is named by its own path, while a file at
    // the needed folder's own name is only said to be in the way. The second case blocks F26, not
    // the grade folder itself, and must stop the choice just the same.
    const struct {
        const char* file;
        const char* english;
        const char* afrikaans;
    } cases[] = {
        {"KORVANDIS/ADMIN",
         "THE FOLDER C:\\KORVANDIS\\ADMIN\\L1226 CANNOT BE CREATED: THE FILE C:\\KORVANDIS\\ADMIN STANDS "
         "WHERE ITS "
         "PATH NEEDS A FOLDER.\r\n\r\nMOVE OR RENAME THE FILE FIRST.",
         "DIE GIDS C:\\KORVANDIS\\ADMIN\\L1226 KAN NIE GESKEP WORD NIE: DIE LÊER C:\\KORVANDIS\\ADMIN STAAN "
         "WAAR SY "
         "PAD 'N GIDS NODIG HET.\r\n\r\nSKUIF OF HERNOEM EERS DIE LÊER."},
        {"KORVANDIS/ADMIN/F26",
         "THE FOLDER C:\\KORVANDIS\\ADMIN\\F26 CANNOT BE CREATED: A FILE OF THAT NAME IS IN THE "
         "WAY.\r\n\r\nMOVE OR "
         "RENAME THE FILE FIRST.",
         "DIE GIDS C:\\KORVANDIS\\ADMIN\\F26 KAN NIE GESKEP WORD NIE: 'N LÊER MET DIESELFDE NAAM STAAN IN "
         "DIE "
         "PAD.\r\n\r\nSKUIF OF HERNOEM EERS DIE LÊER."},
    };
    for (const auto& c : cases) {
        for (const bool afrikaans : {false, true}) {
            SCOPED_TRACE(std::string(c.file) + (afrikaans ? ", Afrikaans" : ", English"));
            // Built again on each of the four passes, since the ADMIN case deletes the whole
            // folder with its grades.
            make_browser_school();
            // Also true when the folder does not exist, so the same line serves for F26.
            ASSERT_TRUE(QDir(host(c.file)).removeRecursively());
            write_host(c.file, "not a folder");
            // The texts would otherwise add up over the passes, and the check below expects
            // exactly one.
            test::dialogs().clear();
            ui_language_afrikaans = afrikaans;

            EXPECT_EQ(choose(QStringLiteral("12"), QStringLiteral("2026")).end, choice_end::failed);
            // The Afrikaans texts contain Ê, which takes two bytes in UTF-8, so reading them as
            // Latin-1 would give the wrong letters.
            EXPECT_EQ(test::dialogs().texts(),
                      QStringList{QString::fromUtf8(afrikaans ? c.afrikaans : c.english)});
            EXPECT_EQ(read_host(c.file), "not a folder");
            EXPECT_FALSE(grade_year_chosen);
            EXPECT_FALSE(QFileInfo::exists(host("ProgramData/KORVANDIS/graad_jaar.txt")));
            // The file has to go before the next pass, which needs a folder at this same name.
            ASSERT_TRUE(QFile::remove(host(c.file)));
        }
    }
    // A global that outlives the fixture; left on, it would turn the messages of later tests into
    // Afrikaans.
    ui_language_afrikaans = false;
}

// A grade folder that could not be made whole (a full disk) is not there at all: the message
// gives the reason, and once there is room the next choice asks again and makes it whole.
TEST_F(GradeYearChoice, HalfMadeGradeFolderIsNeverTakenAsWhole)
{
    make_browser_school();
    // The year's general folder is there already: the grade folder alone is made.
    write_host("KORVANDIS/GENERAL/G2026/skl_dta_random.txt",
               read_host("KORVANDIS/GENERAL/G2025/skl_dta_random.txt"));
    const QStringList settings = {"kls_dta_random.txt", "promosie_boodskappe.txt", "psmb_random.txt",
                                  "v_p_dta_random.txt"};
    // Each file holds its own name, so its size is the length of that name: 18, 23, 15 and 18
    // bytes. The limit set below is the longest, 23, so any one of them fits, but even the two
    // shortest need 15 + 18 = 33. The copy therefore fails partway, whatever order it takes.
    for (const QString& name : settings)
        write_host(QStringLiteral("KORVANDIS/ADMIN/L1225/") + name, name.toLatin1());
    test::dialogs().answer(dialog_answer::yes);
    // Room for one file of the four.
    inject_write_fault({ENOSPC, 0, false, qint64(QByteArray("promosie_boodskappe.txt").size())});
    EXPECT_EQ(choose(QStringLiteral("12"), QStringLiteral("2026")).end, choice_end::failed);
    // Lifted at once, so that the second choice below can write again.
    clear_write_fault();
    EXPECT_FALSE(QFileInfo::exists(host("KORVANDIS/ADMIN/L1226")));
    EXPECT_EQ(QDir(host("KORVANDIS/ADMIN")).entryList({QStringLiteral("L1226.new*")}), QStringList{})
        << "no work folder or lock of the try is left";
    ASSERT_EQ(test::dialogs().texts().size(), 2);
    // Only the beginning and end of the message are compared, because the file named between them
    // depends on the order of copying.
    EXPECT_TRUE(test::dialogs().texts()[1].startsWith(
        "THE FOLDER C:\\KORVANDIS\\ADMIN\\L1226 WAS NOT CREATED: C:\\KORVANDIS\\ADMIN\\L1225\\"))
        << test::dialogs().texts()[1].toStdString();
    EXPECT_TRUE(test::dialogs().texts()[1].endsWith(" COULD NOT BE COPIED INTO IT.\r\n\r\nTHE DISK IS FULL."))
        << test::dialogs().texts()[1].toStdString();
    EXPECT_FALSE(grade_year_chosen);

    test::dialogs().answer(dialog_answer::yes);
    EXPECT_EQ(choose(QStringLiteral("12"), QStringLiteral("2026")).end, choice_end::chosen);
    // Two texts from the failed try, the question and the reason, and one new question. A
    // half-made folder taken as whole would have left the count at two.
    EXPECT_EQ(test::dialogs().texts().size(), 3) << "the grade is asked for again";
    for (const QString& name : settings)
        EXPECT_EQ(read_host(QStringLiteral("KORVANDIS/ADMIN/L1226/") + name), name.toLatin1()) << name.toStdString();
}

// The utilities use the same working paths and the same graad_jaar.txt, but take no view and leave
// grade_year_chosen false and the last chosen year empty.
TEST_F(GradeYearChoice, UtilitiesSetTheContextWithoutTouchingTheChoice)
{
    make_browser_school();
    load_school_details(); // as the splash left them
    write_host("KORVANDIS/ADMIN/L1125/kept_empty.dat", "");
    // A value other than the 6 that the year rule gives, so that a change would show.
    promotion_allowance = 3;
    // Taken before the call and compared after it, to show that no folder is added or removed.
    const QStringList admin_before = files_in("KORVANDIS/ADMIN");

    const choice_result r =
        grade_year_utilities({QStringLiteral("11"), QStringLiteral("2025"), chooser_grades}, ppl_dta);

    EXPECT_EQ(r.end, choice_end::chosen);
    EXPECT_FALSE(grade_year_chosen);
    EXPECT_EQ(last_chosen_grade, "11");
    EXPECT_EQ(last_chosen_year, "");
    EXPECT_EQ(grade_year_path, "C:\\KORVANDIS\\ADMIN\\L1125");
    EXPECT_EQ(staff_data_path, "C:\\KORVANDIS\\STAFF\\P2025");
    EXPECT_EQ(promotion_allowance, 3);
    EXPECT_EQ(files_in("KORVANDIS/ADMIN"), admin_before);
    EXPECT_TRUE(QFileInfo::exists(host("KORVANDIS/ADMIN/L1125/kept_empty.dat"))) << "no folder is cleaned";
    EXPECT_EQ(read_host("ProgramData/KORVANDIS/graad_jaar.txt"), "\"11\"\r\n\"2025\"\r\n");
    EXPECT_EQ(learner_index().size(), 6);
    EXPECT_TRUE(test::dialogs().calls().empty());
}
