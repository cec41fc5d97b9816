/*
 * Opens the pages behind the learner browser's option buttons and checks what they make of record
 * files written beforehand. A test writes its records, shows learner 1001, queues a check with
 * check_next_page() and presses the page's button; the press waits while the page is modal, so the
 * check runs inside it and Esc ends it. The seen flag then tells a check that passed from one that
 * never ran. Files have to be in place before the page opens, and the check has to be queued
 * before the press. The code lists are shared program state, which the fixture overwrites with
 * known entries, and a derived fixture adds a family file.
 */
#include "common/datafiles/data_file_keys.h"
#include "common/records/extramural_record.h"
#include "common/records/family_record.h"
#include "common/records/learner_state.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/record_layout.h"
#include "platform/suite_files.h"
#include "ruvavo/learner_browser/browser_code_lists.h"
#include "ruvavo/learner_browser/learner_pages.h"
#include "ruvavo/learner_browser/sk91_buitemuurs.h"
#include "ruvavo/learner_browser/sk91_bywoning.h"
#include "ruvavo/learner_browser/sk91_gedrag.h"
#include "ruvavo/learner_browser/sk91_gesin.h"
#include "ruvavo/learner_browser/sk91_medies.h"
#include "tests/learner_browser/browser_window_test.h"
#include "tests/support/key_presses.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTableWidget>
#include <QTextEdit>

#include <algorithm>
#include <functional>

using namespace tavro;

namespace {

// Dates are stored in the records as serial numbers in a double, so the tests convert calendar
// dates with the program's own function.
double day(int y, int m, int d)
{
    return serial_of_date(QDate(y, m, d));
}

// A cell without an item counts as an empty text. The list has one entry for each column, so
// comparing a whole row also checks the number of columns.
QStringList row_texts(const QTableWidget* grid, int row)
{
    QStringList texts;
    for (int c = 0; c < grid->columnCount(); ++c) {
        const QTableWidgetItem* item = grid->item(row, c);
        texts.append(item ? item->text() : QString());
    }
    return texts;
}

// Runs the check on the page that the next step shows modal, then closes it with Esc.
template <typename Page> void check_next_page(std::function<void(Page*)> check, bool* seen)
{
    // The function returns before the timer fires, so check and seen are copied into the lambda.
    // The flag that seen points to has to live until the page has closed.
    QTimer::singleShot(0, [check, seen] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* page = qobject_cast<Page*>(modal);
        if (!page) {
            // If another window came up modal, it is closed after the failure is recorded, since
            // the button press could not return otherwise. The flag stays false.
            ADD_FAILURE() << "another window is modal";
            if (modal)
                modal->close();
            return;
        }
        *seen = true;
        // A failed ASSERT inside the check leaves just the check, so the Esc below is still sent
        // and the page closes.
        check(page);
        QTest::keyClick(page, Qt::Key_Escape);
    });
}

class LearnerPages : public test::browser_window_test {
protected:
    // Learner 1001 (grade 11, record 1) shown in a browser, with its code lists set.
    // With the attendance switch on, the learner shows with the attendance page's button live.
    sk91_prg* show_learner_1001(bool attendance_switch = false)
    {
        sk91_prg* b = open_browser();
        EXPECT_NE(b, nullptr);
        if (!b)
            return nullptr;
        // Set before the double click, because the page buttons are switched on or off as the
        // learner is shown.
        b->attendance_switch = attendance_switch;
        double_click_row(b, row_of(b, QStringLiteral("1001")));
        // Replaced after the browser has opened, because opening it leaves its own entries in
        // these shared lists.
        browser_code_lists& lists = browser_lists();
        // A code is a position counted from 1, and the number beside the text is its points:
        // activity 2 is RUGBY with 10, team 1 is 1ST TEAM with 3. The sbi lists run in parallel,
        // so reason 3 is SPORT with AWAY GAME. The English and Afrikaans lists keep the same order
        // for the same codes.
        lists.bmi_activity = {{"CHESS", 5}, {"RUGBY", 10}};
        lists.bmi_aktiwiteit = {{"SKAAK", 5}, {"RUGBY", 10}};
        lists.bmi_team = {{"1ST TEAM", 3}, {"2ND TEAM", 2}};
        lists.bmi_span = {{"1STE SPAN", 3}, {"2DE SPAN", 2}};
        lists.sbi_rede = {"ILL", "FUNERAL", "SPORT"};
        lists.sbi_besk = {"ILL AT HOME", "FAMILY FUNERAL", "AWAY GAME"};
        lists.beroep_lys = {"01:TEACHER", "02:FARMER"};
        return b;
    }

    void press_page_button(sk91_prg* b, int index)
    {
        // The buttons used below are 1 medical, 2 family, 4 attendance, 5 merits and 6 extramural.
        QTest::mouseClick(b->alg_opsies[static_cast<std::size_t>(index)], Qt::LeftButton);
    }

    template <typename Record> void write_records(const QString& path, const std::vector<Record>& records)
    {
        // The records are laid end to end without a header, so a record's place in the vector is
        // its record number in the file, counted from 1.
        QByteArray bytes;
        for (const Record& r : records)
            bytes += record_bytes(r);
        ASSERT_TRUE(write_file(path, bytes));
    }

    // Codes as the behaviour product keeps them: the Afrikaans text first, the English one
    // second; code 2 was typed in Afrikaans only.
    void write_behaviour_codes()
    {
        // Code n is record n, so codes[0] is code 1. Fields not set here stay zeroed: code 2 has
        // no English text and no result at all, which the tests use to see what is shown in their
        // place.
        std::vector<behaviour_code_text_record> codes(2, zeroed_record<behaviour_code_text_record>());
        codes[0].reason_text_1.set(QStringLiteral("LAAT"));
        codes[0].reason_text_2.set(QStringLiteral("LATE"));
        codes[0].reason_value = -2;
        codes[0].reason_short_code.set(QStringLiteral("LT"));
        codes[0].result_text_1.set(QStringLiteral("DETENSIE"));
        codes[0].result_text_2.set(QStringLiteral("DETENTION"));
        codes[0].result_value = -5;
        codes[1].reason_text_1.set(QStringLiteral("BEHULPSAAM"));
        codes[1].reason_value = 3;
        codes[1].reason_short_code.set(QStringLiteral("HP"));
        write_records(QStringLiteral("C:\\KORVANDIS\\GENERAL\\G2025\\hw_kodes_random.txt"), codes);
    }
};

TEST_F(LearnerPages, MedicalPageShowsTheFieldsAndTheRemarkWithoutMarkup)
{
    // Written to the table before the browser opens, so the learner is read with these values.
    set_learner_fields(
        "11", 1,
        {{"PD_DOKTER", value(QStringLiteral("DR NEL"))},
         {"PX_MMO_MDS", value(QStringLiteral("{\\rtf1\\ansi Allergic to {\\b peanuts}\\par}"))}});
    sk91_prg* b = show_learner_1001();
    ASSERT_NE(b, nullptr);
    // Taken just before the page opens, for comparison with the file once the page has been typed
    // in and closed.
    const QByteArray table = test::file_bytes(learner_table_of("11"));

    bool seen = false;
    check_next_page<sk91_medies>(
        [](sk91_medies* p) {
            EXPECT_EQ(p->windowTitle(), "BOTHA, Anna Marie 1001 (A) : MEDICAL");
            EXPECT_EQ(p->dr_teks[4]->text(), "MEDICAL AID NUMBER");
            EXPECT_EQ(p->dr_data[3]->text(), "");
            // The braces and control words of the rich text are gone and only the words remain.
            // The trim drops the line end that a closing paragraph mark can leave.
            EXPECT_EQ(p->dr_opmerkings->toPlainText().trimmed(), "Allergic to peanuts");
            // The value without its padding: what is typed after it shows.
            QTest::keyClick(p->dr_data[1], Qt::Key_End);
            QTest::keyClicks(p->dr_data[1], " JNR");
            EXPECT_EQ(p->dr_data[1]->text(), "DR NEL JNR");
            QTest::keyClicks(p->dr_data[2], "012");
        },
        &seen);
    press_page_button(b, 1);
    EXPECT_TRUE(seen);
    EXPECT_EQ(test::file_bytes(learner_table_of("11")), table) << "nothing typed is stored";
}

TEST_F(LearnerPages, MeritsPageListsEntriesByDateWithTotals)
{
    write_behaviour_codes();
    // The reason and the result are code numbers into the file written above; 0 means no code.
    const auto entry = [](float learner, double date, float reason, float result) {
        auto r = zeroed_record<behaviour_record>();
        r.hd_t_nr = learner;
        r.hd_datum = date;
        r.hd_rede = reason;
        r.hd_uitslag = result;
        return r;
    };
    // Three of the four records belong to 1001. They are out of date order on purpose, and result
    // 9 lies past the two codes in the file.
    write_records(sample_grade_folder("11", 2025) + "\\hw_random.txt",
                  std::vector{entry(1001, day(2025, 3, 5), 1, 1), entry(1002, day(2025, 2, 1), 1, 1),
                              entry(1001, day(2025, 1, 20), 2, 0), entry(1001, day(2025, 11, 2), 0, 9)});
    sk91_prg* b = show_learner_1001();
    ASSERT_NE(b, nullptr);

    bool seen = false;
    check_next_page<sk91_gedrag>(
        [](sk91_gedrag* p) {
            EXPECT_EQ(p->windowTitle(), "BOTHA, Anna Marie 1001 (A) : MERIT/DEMERIT");
            const QTableWidget* g = p->h_w_grid;
            // Three entries, an empty row and the totals.
            ASSERT_EQ(g->rowCount(), 5);
            EXPECT_EQ(row_texts(g, 0), (QStringList{"2025.11.02", "", "0", "", "", "0", ""}))
                << "codes 0 and past the code file show nothing";
            // The short code keeps the blanks that fill its field, five characters in all, while
            // the texts come without padding.
            EXPECT_EQ(row_texts(g, 1),
                      (QStringList{"2025.03.05", "LATE", "-2", "LT   ", "DETENTION", "-5", ""}));
            EXPECT_EQ(row_texts(g, 2), (QStringList{"2025.01.20", "BEHULPSAAM", "3", "HP   ", "", "0", ""}))
                << "a code typed in one language shows that text";
            EXPECT_EQ(row_texts(g, 3), QStringList(7, QString()));
            // Reasons: 0 - 2 + 3 = 1. Results: 0 - 5 + 0 = -5. The entry of learner 1002, which
            // would have added another -2 and -5, is not counted.
            EXPECT_EQ(row_texts(g, 4), (QStringList{"", "TOTALS", "1", "", "", "-5", ""}));
            EXPECT_EQ(g->item(4, 1)->background().color(), QColor(255, 255, 0));
            EXPECT_EQ(g->horizontalHeaderItem(6)->text(), "TEACHER");
            // The page opens with the newest entry first, so the first click turns the order round
            // and the second restores it.
            QTest::mouseClick(p->gedrag_sort, Qt::LeftButton);
            EXPECT_EQ(row_texts(g, 0).first(), "2025.01.20") << "ascending after the first click";
            EXPECT_EQ(row_texts(g, 4)[1], "TOTALS") << "the totals stay at the bottom";
            QTest::mouseClick(p->gedrag_sort, Qt::LeftButton);
            EXPECT_EQ(row_texts(g, 0).first(), "2025.11.02");
        },
        &seen);
    press_page_button(b, 5);
    EXPECT_TRUE(seen);
}

TEST_F(LearnerPages, MeritsPageShowsTheCodesInTheInterfacesLanguageForEveryLearner)
{
    write_behaviour_codes();
    // One entry is enough: code 1 has both a reason and a result in both languages, so each case
    // can tell them apart.
    auto r = zeroed_record<behaviour_record>();
    r.hd_t_nr = 1001;
    r.hd_datum = day(2025, 3, 5);
    r.hd_rede = 1;
    r.hd_uitslag = 1;
    write_records(sample_grade_folder("11", 2025) + "\\hw_random.txt", std::vector{r});
    // The two languages are crossed so that they disagree in two of the four cases. The expected
    // text changes with the interface and not with the learner: English with learner A still gives
    // LATE.
    const struct {
        bool afrikaans;
        const char* learner_language;
        const char* reason;
        const char* result;
    } cases[] = {
        {false, "A", "LATE", "DETENTION"},
        {false, "E", "LATE", "DETENTION"},
        {true, "E", "LAAT", "DETENSIE"},
        {true, "A", "LAAT", "DETENSIE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.afrikaans ? "Afrikaans" : "English") << " interface, learner "
                                        << c.learner_language);
        // The learner's language and the interface language are both set before the browser opens
        // in this pass.
        set_learner_fields("11", 1, {{"PD_TAAL", value(QString::fromLatin1(c.learner_language))}});
        ui_language_afrikaans = c.afrikaans;
        sk91_prg* b = show_learner_1001();
        ASSERT_NE(b, nullptr);
        bool seen = false;
        check_next_page<sk91_gedrag>(
            [&c](sk91_gedrag* p) {
                EXPECT_EQ(p->h_w_grid->item(0, 1)->text(), QLatin1String(c.reason));
                EXPECT_EQ(p->h_w_grid->item(0, 4)->text(), QLatin1String(c.result));
            },
            &seen);
        press_page_button(b, 5);
        EXPECT_TRUE(seen);
        // Closes this pass's browser, so the next one opens a new window with its own settings.
        test::close_windows();
    }
}

TEST_F(LearnerPages, ExtramuralPageShowsEachCombinationOnce)
{
    // The values follow the order of the record's fields: learner, date, activity code, level
    // code.
    const auto entry = [](float learner, double date, float activity, float level) {
        return extramural_record{learner, date, activity, level};
    };
    const double d1 = day(2025, 2, 14);
    const double d2 = day(2025, 3, 1);
    // Record 2 is another learner's and record 3 repeats record 1. Record 4 differs from it in the
    // level alone and so counts as a new combination. That leaves records 1, 4, 5 and 6.
    // Activities 0 and 7 have no place in a list of two.
    write_records(sample_grade_folder("11", 2025) + "\\bm_random.txt",
                  std::vector{entry(1001, d1, 2, 1), entry(1002, d1, 2, 1), entry(1001, d1, 2, 1),
                              entry(1001, d1, 2, 2), entry(1001, d2, 0, 2), entry(1001, d2, 7, 1)});
    sk91_prg* b = show_learner_1001();
    ASSERT_NE(b, nullptr);

    bool seen = false;
    check_next_page<sk91_buitemuurs>(
        [](sk91_buitemuurs* p) {
            EXPECT_EQ(p->windowTitle(), "BOTHA, Anna Marie 1001 (A) : EXTRA-MURAL");
            const QTableWidget* g = p->b_m_grid;
            ASSERT_EQ(g->rowCount(), 4);
            // Activity 2 gives RUGBY and 10, level 1 gives 1ST TEAM and 3.
            EXPECT_EQ(row_texts(g, 0), (QStringList{"1", "2025.02.14", "RUGBY", "10", "1ST TEAM", "3"}));
            EXPECT_EQ(row_texts(g, 1), (QStringList{"4", "2025.02.14", "RUGBY", "10", "2ND TEAM", "2"}))
                << "the record number counts every learner's records";
            // An unknown activity empties its text and its points, but the row stays and the level
            // is still shown.
            EXPECT_EQ(row_texts(g, 2), (QStringList{"5", "2025.03.01", "", "", "2ND TEAM", "2"}));
            EXPECT_EQ(row_texts(g, 3), (QStringList{"6", "2025.03.01", "", "", "1ST TEAM", "3"}))
                << "a code without an entry shows nothing";
        },
        &seen);
    press_page_button(b, 6);
    EXPECT_TRUE(seen);
}

TEST_F(LearnerPages, AttendancePageListsWeekdayAbsencesAndTheYearGrid)
{
    // A learner has one record for the year, with an absence letter and a reason for each day,
    // both indexed by the day of the year from 1.
    auto record = zeroed_record<learner_attendance_record>();
    record.SD_T_NR = 1001;
    // Writes the letter and the reason at the same index; the two arrays belong together day by
    // day.
    const auto mark = [&record](int d, const char* absence, const char* reason) {
        record.SD_JAAR[static_cast<std::size_t>(d)].set(QString::fromLatin1(absence));
        record.SD_TIPE[static_cast<std::size_t>(d)].set(QString::fromLatin1(reason));
    };
    // Of the eight marks, four are meant to drop out: days 4 and 60 fall on a Saturday in 2025,
    // day 6 has a capital letter and day 7 a letter that is no absence. The reasons of days 8, 59
    // and 366 have no entry among the three in the list.
    mark(2, "a", "3");   // Thursday 2 January
    mark(4, "a", "1");   // a Saturday
    mark(6, "A", "1");   // upper case
    mark(7, "x", "1");   // not an absence
    mark(8, "l", ".");   // Wednesday 8 January
    mark(59, "s", "0");  // Friday 28 February
    mark(60, "u", "2");  // 1 March 2025, a Saturday; 29 February in 2024
    mark(366, "e", "9"); // 1 January 2026, a Thursday
    auto other = zeroed_record<learner_attendance_record>();
    other.SD_T_NR = 1002;
    // The other learner's record comes first, so the page has to find its record by number and
    // cannot simply take the first.
    write_records(sample_grade_folder("11", 2025) + "\\sb_random.txt", std::vector{other, record});
    sk91_prg* b = show_learner_1001(true);
    ASSERT_NE(b, nullptr);

    bool seen = false;
    check_next_page<sk91_bywoning>(
        [](sk91_bywoning* p) {
            EXPECT_EQ(p->windowTitle(), "BOTHA, Anna Marie 1001 (A) : ATTENDANCE");
            const QTableWidget* g = p->s_b_grid;
            // Four absences, an empty row and the total.
            ASSERT_EQ(g->rowCount(), 6);
            // Day 2 is 2 January. The stored small a is listed as a capital, and reason 3 picks
            // the third entry of both lists.
            EXPECT_EQ(row_texts(g, 0), (QStringList{"2025.01.02", "THURSDAY", "A", "SPORT", "AWAY GAME"}));
            // A reason without an entry leaves both of its columns empty, yet the day is listed
            // and counted.
            EXPECT_EQ(row_texts(g, 1), (QStringList{"2025.01.08", "WEDNESDAY", "L", "", ""}));
            EXPECT_EQ(row_texts(g, 2), (QStringList{"2025.02.28", "FRIDAY", "S", "", ""}));
            EXPECT_EQ(row_texts(g, 3), (QStringList{"2026.01.01", "THURSDAY", "E", "", ""}));
            EXPECT_EQ(row_texts(g, 5), (QStringList{"", "TOTAL", "", "4", ""}));
            // This page opens with the oldest day first, so the first click gives descending
            // order, the reverse of the merits page.
            QTest::mouseClick(p->bywoning_sort, Qt::LeftButton);
            EXPECT_EQ(row_texts(g, 0).first(), "2026.01.01") << "descending after the first click";

            const QTableWidget* y = p->afw_grid;
            // The same button switches between the list and the year grid, and only one of the two
            // is visible at a time.
            QTest::mouseClick(p->afwesig_grid, Qt::LeftButton);
            EXPECT_TRUE(y->isVisible());
            EXPECT_FALSE(g->isVisible());
            // Row 0 holds the day numbers and column 0 the month names, so a mark sits at (month,
            // day). February is row 2, and 2 January is cell (1, 2), which shows the letter as it
            // is stored.
            EXPECT_EQ(y->item(0, 31)->text(), "31");
            EXPECT_EQ(y->item(2, 0)->text(), "FEBRUARY");
            EXPECT_EQ(y->item(1, 2)->text(), "a");
            // 2025 has 365 days, so day 366 wraps to the first cell of the grid, whereas the list
            // dates the same mark 2026.01.01.
            EXPECT_EQ(y->item(1, 1)->text(), "e") << "day 366 lands on 1 January";
            EXPECT_EQ(y->item(1, 4)->background().color(), QColor(0xC0, 0xC0, 0xC0))
                << "4 January, a Saturday";
            EXPECT_EQ(y->item(1, 4)->text(), "") << "weekend marks are left out";
            QTest::mouseClick(p->afwesig_grid, Qt::LeftButton);
            EXPECT_TRUE(g->isVisible());
        },
        &seen);
    press_page_button(b, 4);
    EXPECT_TRUE(seen);

    // The same marks read as those of 2024: 31 + 29 = 60, so day 60 is 29 February, a Thursday,
    // and is kept. In 2025 it was Saturday 1 March and dropped out.
    const std::vector<attendance_day> leap = read_attendance_days(1001, 2024);
    EXPECT_TRUE(std::any_of(leap.begin(), leap.end(), [](const attendance_day& d) {
        return d.date == QDate(2024, 2, 29);
    })) << "day 60 of a leap year";
}

TEST_F(LearnerPages, AttendanceButtonOpensNothingWhileTheSwitchIsOff)
{
    // The helper leaves the attendance switch off unless told otherwise, so button 4 stays
    // disabled when the learner is shown. No check is queued, as no page is expected to wait for
    // one.
    sk91_prg* b = show_learner_1001();
    ASSERT_NE(b, nullptr);
    press_page_button(b, 4);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Starts each test with a family file of two records that share one key. The base set-up runs
// first, and a test may write the file again before it opens the page.
class FamilyPage : public LearnerPages {
protected:
    void SetUp() override
    {
        LearnerPages::SetUp();
        write_family(12);
    }

    // The BOTHA family twice, the second with another reference number.
    void write_family(std::int16_t learners)
    {
        // Surname, initials and title together are the key by which a learner's family is found.
        auto botha = zeroed_record<family_record>();
        botha.surname.set(QStringLiteral("BOTHA"));
        botha.initials.set(QStringLiteral("AB"));
        botha.title.set(QStringLiteral("MEV"));
        botha.reference_number.set(QStringLiteral("F1"));
        botha.family_mark.set(QStringLiteral("D"));
        botha.date_entered = day(2020, 1, 15);
        // The second address line is left empty, which shows on the page as a blank line between
        // the street and the town.
        botha.home_address_1.set(QStringLiteral("12 KERKSTRAAT"));
        botha.home_address_3.set(QStringLiteral("PRETORIA"));
        botha.home_postal_code.set(QStringLiteral("0001"));
        botha.parent1_name.set(QStringLiteral("ANNA"));
        // Only the first parent gets an occupation code; the check on the tooltip after switching
        // parents relies on the second having none.
        botha.parent1_occupation_code.set(QStringLiteral("01"));
        botha.parent1_employer.set(QStringLiteral("DEPT OF EDUCATION"));
        botha.parent2_name.set(QStringLiteral("PIET"));
        botha.parent2_email.set(QStringLiteral("piet@example.org"));
        // This count is stored apart from the learners themselves and may exceed them: with 12,
        // still only three entries are filled below.
        botha.learners_in_school = learners;
        // The learner entries are numbered from 1, so index 0 is left alone.
        for (std::size_t i = 1; i <= 3; ++i) {
            botha.learner_surnames[i].set(QStringLiteral("BOTHA"));
            botha.learner_names[i].set(QStringLiteral("ANNA MARIE"));
            botha.learner_birth_dates.set(i, day(2008, 1, 1));
        }
        // A copy that differs in the reference number alone, so seeing F1 on the page proves that
        // the first match is taken.
        auto second = botha;
        second.reference_number.set(QStringLiteral("F9"));
        write_records(sample_family_folder(2025) + "\\Gsn_Cmp_random.txt", std::vector{botha, second});
    }
};

TEST_F(FamilyPage, ShowsTheFirstFamilyOfTheKeyOneParentAtATime)
{
    sk91_prg* b = show_learner_1001();
    ASSERT_NE(b, nullptr);
    bool seen = false;
    check_next_page<sk91_gesin>(
        [](sk91_gesin* p) {
            EXPECT_EQ(p->windowTitle(), "BOTHA, Anna Marie 1001 (A) : FAMILY DETAILS");
            EXPECT_EQ(p->gsn_data[1]->text(), "D") << "a deleted family shows like any other";
            EXPECT_EQ(p->gsn_data[2]->text(), "MEV AB BOTHA");
            EXPECT_EQ(p->gsn_data[3]->text(), "F1") << "the first record of the key";
            EXPECT_EQ(p->gsn_data[4]->text(), "2020.01.15");
            EXPECT_EQ(p->huisadres->toPlainText(), "12 KERKSTRAAT\n\nPRETORIA 0001");
            EXPECT_EQ(p->gsn_data[6]->text(), "ANNA") << "without the blanks that pad it";
            EXPECT_EQ(p->gsn_data[11]->toolTip(), "01:TEACHER");
            // The button of the parent being shown is disabled, so only a change to the other
            // parent can be asked for.
            EXPECT_FALSE(p->kies_ouer1->isEnabled());

            QTest::mouseClick(p->kies_ouer2, Qt::LeftButton);
            EXPECT_EQ(p->gsn_teks[7]->text(), "2nd PARENT");
            // Both parents share the same boxes; the button refills them and changes the caption.
            EXPECT_EQ(p->gsn_data[6]->text(), "PIET");
            EXPECT_EQ(p->gsn_data[8]->text(), "piet@example.org");
            EXPECT_EQ(p->gsn_data[11]->toolTip(), "01:TEACHER") << "no occupation keeps the tooltip";

            QTest::mouseClick(p->kies_ouer1, Qt::LeftButton);
            // The occupation box hides the parent's fields and shows the work details. Clicking
            // the details hides them but does not bring the fields back; a second click on the
            // occupation box does, as it goes by whether the fields are hidden.
            QTest::mouseClick(p->gsn_data[11], Qt::LeftButton);
            EXPECT_TRUE(p->werkbesonderhede->isVisible());
            EXPECT_TRUE(p->werkbesonderhede->toPlainText().startsWith("DEPT OF EDUCATION"));
            EXPECT_FALSE(p->gsn_data[6]->isVisible());
            // A text edit receives its mouse clicks through its viewport, so the click is sent
            // there and not to the widget itself.
            QTest::mouseClick(p->werkbesonderhede->viewport(), Qt::LeftButton);
            EXPECT_FALSE(p->werkbesonderhede->isVisible());
            EXPECT_FALSE(p->gsn_data[6]->isVisible()) << "the parent's fields stay hidden";
            QTest::mouseClick(p->gsn_data[11], Qt::LeftButton);
            EXPECT_TRUE(p->gsn_data[6]->isVisible());
            EXPECT_FALSE(p->werkbesonderhede->isVisible());

            QTest::mouseClick(p->wys_leerders, Qt::LeftButton);
            ASSERT_TRUE(p->gsn_knd_lys->isVisible());
            // The number of rows comes from the family's count of learners, not from the entries
            // filled in. Row 10 is the eleventh learner, past the ten entries that are listed, so
            // its five cells are empty.
            EXPECT_EQ(p->gsn_knd_lys->rowCount(), 12) << "ten listed, the rest empty";
            EXPECT_EQ(row_texts(p->gsn_knd_lys, 0)[4], "2008.01.01");
            EXPECT_EQ(row_texts(p->gsn_knd_lys, 10), QStringList(5, QString()));
            QTest::mouseClick(p->wys_leerders, Qt::LeftButton);
            EXPECT_FALSE(p->gsn_knd_lys->isVisible());
        },
        &seen);
    press_page_button(b, 2);
    EXPECT_TRUE(seen);
}

// The employer and work address, and the way back to the parent's fields, from the keys alone.
TEST_F(FamilyPage, TheWorkDetailsShowFromTheKeys)
{
    sk91_prg* b = show_learner_1001();
    ASSERT_NE(b, nullptr);
    bool seen = false;
    check_next_page<sk91_gesin>(
        [](sk91_gesin* p) {
            // Both keys are tried on the same open page, so each pass has to end as it began, with
            // the parent's fields visible and the work details hidden.
            for (const test::press_way way : {test::press_way::space, test::press_way::enter}) {
                SCOPED_TRACE(test::way_name(way));
                test::press_by(p->gsn_data[11], way);
                EXPECT_TRUE(p->werkbesonderhede->isVisible());
                EXPECT_TRUE(p->werkbesonderhede->toPlainText().startsWith("DEPT OF EDUCATION"));
                EXPECT_FALSE(p->gsn_data[6]->isVisible());
                // The key goes to the work details themselves, which hides them and leaves neither
                // view on the page until the occupation box is pressed again.
                test::press_by(p->werkbesonderhede, way);
                EXPECT_FALSE(p->werkbesonderhede->isVisible());
                EXPECT_FALSE(p->gsn_data[6]->isVisible()) << "the parent's fields stay hidden";
                test::press_by(p->gsn_data[11], way);
                EXPECT_TRUE(p->gsn_data[6]->isVisible()) << "the occupation box brings them back";
                EXPECT_FALSE(p->werkbesonderhede->isVisible());
                // Twice: the work details, then the parent's fields again.
                test::press_by(p->gsn_data[11], way);
                // Here the details stay open and the occupation box is pressed a second time,
                // which has to lead straight back to the fields.
                EXPECT_TRUE(p->werkbesonderhede->isVisible());
                test::press_by(p->gsn_data[11], way);
                EXPECT_TRUE(p->gsn_data[6]->isVisible());
                EXPECT_FALSE(p->werkbesonderhede->isVisible());
            }
        },
        &seen);
    press_page_button(b, 2);
    EXPECT_TRUE(seen);
}

TEST_F(FamilyPage, LearnersListShowsEachLearnerWithoutScrollBars)
{
    for (const std::int16_t learners : {1, 3}) {
        SCOPED_TRACE(learners);
        // Replaces the file of the set-up before this pass opens its browser.
        write_family(learners);
        sk91_prg* b = show_learner_1001();
        ASSERT_NE(b, nullptr);
        bool seen = false;
        check_next_page<sk91_gesin>(
            [learners](sk91_gesin* p) {
                QTest::mouseClick(p->wys_leerders, Qt::LeftButton);
                const QTableWidget* list = p->gsn_knd_lys;
                ASSERT_EQ(list->rowCount(), learners);
                // The last row's cell in the last column, the birth date: if its far corner fits,
                // so do the cells before it.
                const QRect last = list->visualRect(list->model()->index(learners - 1, 4));
                // QRect::bottom() and right() name the last pixel inside the rectangle, counted
                // from 0, so a viewport 100 pixels high ends at 99. Hence the minus one.
                EXPECT_LE(last.bottom(), list->viewport()->height() - 1) << "the last learner is cut";
                EXPECT_LE(last.right(), list->viewport()->width() - 1) << "the birth date is cut";
                EXPECT_FALSE(list->verticalScrollBar()->isVisible());
                EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
            },
            &seen);
        press_page_button(b, 2);
        EXPECT_TRUE(seen);
        test::close_windows();
    }
}

// A learner without a family key has no family to look for: nothing opens and nothing is said.
// One whose family the family file does not hold (never written, the file emptied or of random
// bytes) opens no page either, and the user is told which family and which file.
TEST_F(FamilyPage, LearnerWithoutFamilyKeyOpensNothingAndAFamilyNotInTheFileIsSaid)
{
    // Record 3 of the table is learner 1003. The three parts of the key are emptied together, so
    // nothing is left to search for.
    set_learner_fields(
        "11", 3,
        {{"PD_O_VAN", value(QString())}, {"PD_O_VRLTR", value(QString())}, {"PD_O_TITEL", value(QString())}});
    const QString file = sample_family_folder(2025) + "\\Gsn_Cmp_random.txt";
    // The cases share one file and run in this order. Without a family_file the file stays as it
    // was last written, so the first two see the two records of the set-up, and the third and
    // fourth replace them.
    const struct {
        const char* label;
        const char* number;
        std::optional<QByteArray> family_file; // as written before the page is asked for
        QString told;
    } cases[] = {
        {"no family key", "1003", std::nullopt, QString()},
        {"a family the file does not hold", "1005", std::nullopt,
         " IS NOT IN THE FAMILY FILE '" + file + "' (2 RECORDS)."},
        {"an emptied family file", "1001", QByteArray(),
         " MEV AB BOTHA IS NOT IN THE FAMILY FILE '" + file + "' (0 RECORDS)."},
        {"a family file of random bytes", "1001", test::seeded_random_bytes(2 * sizeof(family_record), 151),
         " MEV AB BOTHA IS NOT IN THE FAMILY FILE '" + file + "' (2 RECORDS)."},
    };
    // One browser serves all the cases while the file changes underneath it, so the page has to
    // read the file each time it is asked for.
    sk91_prg* b = open_browser();
    ASSERT_NE(b, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        if (c.family_file)
            ASSERT_TRUE(write_file(file, *c.family_file));
        // Leaves only this case's dialogs, so the count below is either none or one.
        test::dialogs().clear();
        double_click_row(b, row_of(b, QString::fromLatin1(c.number)));
        press_page_button(b, 2);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        const QStringList told = test::dialogs().texts();
        if (c.told.isEmpty()) {
            EXPECT_EQ(told, QStringList{});
        } else {
            // The size is checked first because the lines after it read the first text.
            ASSERT_EQ(told.size(), 1) << told.join(u'|').toStdString();
            // The start and the end are compared separately; what stands between them is left
            // open, as for learner 1005, whose family is not spelled out in the case.
            EXPECT_TRUE(told[0].startsWith(QStringLiteral("THE FAMILY OF "))) << told[0].toStdString();
            EXPECT_TRUE(told[0].endsWith(c.told)) << told[0].toStdString();
        }
        // Goes back to the list, where the next case finds its learner's row to double-click.
        QTest::mouseClick(b->data_ok, Qt::LeftButton);
    }
}

} // namespace
