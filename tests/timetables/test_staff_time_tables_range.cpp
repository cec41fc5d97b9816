/*
 * Tests the window that prints time-tables for a range of staff members, and the page it prints.
 * Several tests pick From and To in the staff list, confirm the printer choice and read the
 * recorded page titles; another opens the window for one selected member instead. A second fixture
 * calls the page routine without a window, so that cell texts, slot times and page breaks can be
 * checked on chosen input. Language, school shape and selected post are globals, set before the
 * window or page that uses them.
 */
#include "tests/timetables/timetable_test.h"

#include "common/datafiles/timetable_files.h"
#include "common/datafiles/timetable_records.h"
#include "common/printing/begin_print_job.h"
#include "common/printing/print_state.h"
#include "common/printing/report_grid.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/printer/printer.h"
#include "platform/printer/recording_device.h"
#include "platform/record_layout.h"
#include "platform/suite_files.h"
#include "ruvavo/staff/staff_globals.h"
#include "ruvavo/timetables/personal_time_table_page.h"
#include "ruvavo/timetables/sk625_prg.h"
#include "ruvavo/timetables/time_table_school.h"
#include "tests/support/printer_choice_steps.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>

#include <map>
#include <memory>

namespace tavro::test {

namespace {

class StaffTimeTablesRange : public timetable_test {
protected:
    void SetUp() override
    {
        timetable_test::SetUp();
        // Puts the window in range mode. The test of single mode sets this to true itself before
        // it opens the window.
        post_from_staff_browser = false;
    }

    void TearDown() override
    {
        owned.reset();
        timetable_test::TearDown();
    }

    sk625_prg* open_window()
    {
        // A test may call this again: the new window is built before the old one is destroyed, and
        // window is pointed at the new one straight after.
        owned = std::make_unique<sk625_prg>();
        window = owned.get();
        window->Form_Load();
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        return window;
    }

    static QByteArray staff_record(const char* post, const char* surname, const char* names)
    {
        // Starts from zeros, and the text members named below are blanked before three of them are
        // set. The bytes returned are one whole record, so joining several makes a file.
        auto r = zeroed_record<timetable_staff_record>();
        blank_members(r, &timetable_staff_record::post_number, &timetable_staff_record::surname,
                      &timetable_staff_record::names, &timetable_staff_record::code, &timetable_staff_record::text_80);
        r.post_number.set(QString::fromLatin1(post));
        r.surname.set(QString::fromLatin1(surname));
        r.names.set(QString::fromLatin1(names));
        return record_bytes(r);
    }

    QStringList column(int c) const
    {
        QStringList texts;
        for (int r = 0; r < window->prs_grid->rowCount(); ++r)
            texts << window->prs_grid->item(r, c)->text().trimmed();
        return texts;
    }

    // The page titles, one a page printed.
    static QStringList page_titles()
    {
        static const QRegularExpression title(QStringLiteral("\"(PERSONAL TIME TABLE : .*)\"$"));
        QStringList titles;
        for (const QString& call : printed().calls()) {
            const auto m = title.match(call);
            if (m.hasMatch())
                titles << m.captured(1);
        }
        return titles;
    }

    // A click on a row of the staff list fills the active box.
    void click_row(int row) const
    {
        QTableWidget* list = window->prs_grid;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row, 2)).center());
    }

    // From and To picked in the staff list (rows from 1), then PRINT.
    void print_range(int from, int to)
    {
        // Return moves between the From and To boxes, and a click on the list fills the active
        // one. After an earlier range the To box is still active, so one Return is needed to get
        // back to From.
        if (window->active_box() != 1)
            QTest::keyClick(window->prs_grid, Qt::Key_Return);
        click_row(from - 1);
        QTest::keyClick(window->prs_grid, Qt::Key_Return);
        click_row(to - 1);
        EXPECT_EQ(window->prs_data[3]->text(), QString::number(from));
        EXPECT_EQ(window->prs_data[4]->text(), QString::number(to));
        click_on_printer_choice("druk_ok");
        QTest::mouseClick(window->data_ok, Qt::LeftButton);
    }

    std::unique_ptr<sk625_prg> owned;
    sk625_prg* window = nullptr;
};

TEST_F(StaffTimeTablesRange, TheStaffListSortsPostNumbersAsNumbers)
{
    // As text the posts would sort 10, 100, 9. The record with a blank post number is left out,
    // and the one without a surname shows its names in the surname column instead. From and To
    // start at the first and last rows.
    ASSERT_TRUE(write_file(timetable_file(QStringLiteral("Prs_Dta_random.txt")),
                           staff_record("10", "TEN", "T") + staff_record("", "BLANK", "B") +
                               staff_record("9", "", "ONLY NAMES") + staff_record("100", "HUNDRED", "H")));
    school_name = QStringLiteral("TAVRO-NIMBA");
    open_window();
    EXPECT_EQ(column(1), QStringList({"9", "10", "100"}));
    EXPECT_EQ(column(2), QStringList({"ONLY NAMES", "TEN", "HUNDRED"}));
    EXPECT_EQ(column(3), QStringList({"", "T", "H"}));
    EXPECT_EQ(window->ops_ops1->text(), "SK625_PRG");
    EXPECT_EQ(window->prs_data[1]->text(), "ONLY NAMES");
    EXPECT_EQ(window->prs_data[2]->text(), "HUNDRED");
    EXPECT_EQ(window->prs_data[4]->text(), "3");
}

TEST_F(StaffTimeTablesRange, ARangePrintsAPageAMember)
{
    open_window();
    print_range(1, 3);
    EXPECT_EQ(page_titles(), QStringList({"PERSONAL TIME TABLE : 1    :SMIT", "PERSONAL TIME TABLE : 2    :BOTHA",
                                          "PERSONAL TIME TABLE : 3    :NKOSI"}));
    // The recorder notes a new page between two members, so three pages give two such calls.
    EXPECT_EQ(printed().calls().filter(QRegularExpression(QStringLiteral("^page "))).size(), 2) << "no fourth page";
    EXPECT_EQ(window->page_grid().rows(), 3);

    printed().clear();
    // With From after To nothing is printed; the two ends are not exchanged.
    print_range(3, 1);
    EXPECT_TRUE(page_titles().isEmpty());
}

// A class list job cancelled before leaves its heading: the range shows its own in the printer
// choice.
TEST_F(StaffTimeTablesRange, TheJobShowsItsOwnHeadingAfterACancelledJob)
{
    open_window();
    report_heading = QStringLiteral("CLASS LISTS : 11/11A 11B 2026");
    QString shown;
    // Arranged before the click, since the choice opens inside it. The heading is read first and
    // then the job is stopped; had the choice not opened, shown would stay empty and the test
    // would fail.
    on_printer_choice([&shown](kies_drukker& choice) {
        shown = choice.drukwerk_naam->text();
        QTest::mouseClick(choice.findChild<QPushButton*>(QStringLiteral("druk_stop")), Qt::LeftButton);
    });
    QTest::mouseClick(window->data_ok, Qt::LeftButton);
    EXPECT_EQ(shown, QStringLiteral("STAFF TIME TABLES"));
}

// With no printer, the PDF of a range is proposed under the job's heading, not under the first
// member its first page names; a range of one member keeps that member's page title.
TEST_F(StaffTimeTablesRange, APdfOfTheRangeIsProposedUnderWhatItHolds)
{
    printed().set_refuse(true);
    const struct {
        bool afrikaans;
        int from, to;
        const char* proposed;
    } cases[] = {{false, 1, 3, "STAFF TIME TABLES.pdf"},
                 {true, 1, 3, "PERSONEEL ROOSTERS.pdf"},
                 {false, 2, 2, "PERSONAL TIME TABLE 2 BOTHA.pdf"},
                 {true, 2, 2, "PERSOONLIKE ROOSTER 2 BOTHA.pdf"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.proposed);
        ui_language_afrikaans = c.afrikaans;
        dialogs().clear();
        open_window();
        decline_pdf_saves();
        print_range(c.from, c.to);
        EXPECT_EQ(proposed_files(), QStringList{QString::fromLatin1(c.proposed)});
    }
}

TEST_F(StaffTimeTablesRange, TheBoxesNameMembersWhateverTheOrder)
{
    open_window();
    // From Botha (post 2) to De Wet (post 5): in surname order Botha, De Wet.
    window->prs_grid->setCurrentCell(1, 1);
    QTest::keyClick(window->prs_grid, Qt::Key_Return);
    // Moving the current row fills the active box just as a click does. Row and post number differ
    // here, as row 3 holds post 5. By post number the range would take in Nkosi, post 3; by
    // surname nobody on the list falls between the two.
    window->prs_grid->setCurrentCell(3, 1);
    EXPECT_EQ(window->prs_data[1]->text(), "BOTHA");
    EXPECT_EQ(window->prs_data[2]->text(), "DE WET");
    window->od_opsie[2]->setChecked(true);
    click_on_printer_choice("druk_ok");
    QTest::mouseClick(window->data_ok, Qt::LeftButton);
    EXPECT_EQ(page_titles(), QStringList({"PERSONAL TIME TABLE : 2    :BOTHA", "PERSONAL TIME TABLE : 5    :DE WET"}));
}

TEST_F(StaffTimeTablesRange, SingleModeShowsTheSelectedMember)
{
    // Both globals have to be set before the window loads: one chooses the single mode, the other
    // the member.
    post_from_staff_browser = true;
    selected_staff_post_number = QStringLiteral("1");
    open_window();
    EXPECT_FALSE(window->van_tot_raam->isVisible());
    EXPECT_FALSE(window->data_ok->isVisible());
    EXPECT_TRUE(window->rstr_grid->isVisible());
    EXPECT_EQ(window->rstr_grid->item(1, 2)->text(), "MAT:10:10A");
    // Where an extraordinary description falls on a subject period, this grid shows the
    // description alone.
    EXPECT_EQ(window->rstr_grid->item(2, 4)->text(), "SPORT");
    EXPECT_EQ(window->rstr_grid->item(6, 2)->text(), "2");
}

class PersonalTimeTablePage : public timetable_test {
protected:
    static time_table_school sample_school()
    {
        open_timetable_files(QStringLiteral("RSTR_SKL"));
        const std::optional<time_table_school> school = read_time_table_school();
        EXPECT_TRUE(school.has_value());
        set_time_table_shape(*school);
        return school.value_or(time_table_school{});
    }

    static QStringList texts()
    {
        QStringList found;
        for (const QString& call : printed().calls())
            if (call.startsWith(QStringLiteral("text ")))
                found << call.section(u'"', 3, 3);
        return found;
    }
};

TEST_F(PersonalTimeTablePage, CellsTimesAndPages)
{
    time_table_school school = sample_school();
    const std::map<std::pair<int, int>, QString> cells = {
        {{1, 1}, "ENG:11:11A"}, {{1, 2}, "SPORT"}, {{2, 2}, "      X1X      "}};
    const auto cell = [&](int d, int p) {
        const auto it = cells.find({d, p});
        return it == cells.end() ? QString() : it->second;
    };
    const struct {
        bool afrikaans;
        const char* class_line;
    } languages[] = {{false, "CL. 11A"}, {true, "KL. 11A"}};
    for (const auto& l : languages) {
        SCOPED_TRACE(l.class_line);
        ui_language_afrikaans = l.afrikaans;
        printed().clear();
        // A new grid for each language, so that nothing of the earlier page is carried over.
        report_grid page;
        begin_print_job();
        print_personal_time_table(QStringLiteral("1    :SMIT"), school, cell, page);
        const QStringList t = texts();
        EXPECT_TRUE(t.contains(QStringLiteral("ENG")));
        EXPECT_TRUE(t.contains(QStringLiteral("GR. 11")));
        EXPECT_TRUE(t.contains(QLatin1String(l.class_line)));
        EXPECT_EQ(t.count(QStringLiteral("SPORT")), 3);
        EXPECT_FALSE(t.join(u' ').contains(QStringLiteral("X1X")));
        EXPECT_EQ(printed().calls().filter(QRegularExpression(QStringLiteral("^picture .* image 20x20"))).size(), 1);
        const qsizetype per4 = t.indexOf(QStringLiteral("PER 4"));
        // The first break follows period 3 and takes slot 4, which moves period 4 to slot 5. The
        // second break moves the periods after it by one more.
        EXPECT_TRUE(t.contains(QStringLiteral("10:05-10:50"))) << "period 4 takes slot 5";
        EXPECT_TRUE(t.contains(QStringLiteral("13:25-14:10"))) << "period 8 takes slot 10";
        EXPECT_GE(per4, 0);
        EXPECT_EQ(page.rows(), 3);
    }

    // A first break of 0: period 1 takes slot 2's time.
    ui_language_afrikaans = false;
    printed().clear();
    // The break now comes before period 1 and takes slot 1, so no period prints 07:30-08:15. The
    // record and the global are changed together.
    school.first_break = first_break_after = 0;
    report_grid page;
    begin_print_job();
    print_personal_time_table(QStringLiteral("1    :SMIT"), school, cell, page);
    const QStringList t = texts();
    EXPECT_TRUE(t.contains(QStringLiteral("08:15-09:00")));
    EXPECT_FALSE(t.contains(QStringLiteral("07:30-08:15")));
}

TEST_F(PersonalTimeTablePage, ALongTimeTableGoesOnWithTheHeadingsOnTheNextPage)
{
    time_table_school school = sample_school();
    // Ten days, twice the sample's five, so that the table outgrows the low page set below. The
    // global and the record must agree.
    days_per_cycle = school.days = 10;
    report_grid page;
    // A page a third as high as A4.
    page_geometry small = a4_geometry(240, 600);
    small.paper_height /= 3;
    small.printable_height /= 3;
    // The test keeps its own hold on this device and reads the calls from it, not from printed().
    auto device = std::make_shared<recording_device>(small);
    current_printer().set_device(device);
    begin_print_job();
    print_personal_time_table(QStringLiteral("1    :SMIT"), school, [](int, int) { return QStringLiteral("A:B:C"); },
                              page);
    const QStringList calls = device->calls();
    // indexOf wants the pattern to match the whole line, hence the leading part that takes in the
    // position and the first quoted string.
    const qsizetype mark = calls.indexOf(QRegularExpression(QStringLiteral(".*\".../2\"$")));
    ASSERT_GE(mark, 0) << device->text().toStdString();
    // The mark of the next page starts eight columns before the right edge, at 120 twips to a
    // column.
    EXPECT_TRUE(calls[mark].startsWith(QStringLiteral("text %1 ").arg((print_page_width - 8) * 120)))
        << calls[mark].toStdString();
    // What is recorded after the mark belongs to the second page, which must repeat the title, the
    // period names and their times.
    const QStringList after = calls.mid(mark + 1);
    EXPECT_GE(after.filter(QStringLiteral("PERSONAL TIME TABLE : 1    :SMIT")).size(), 1);
    EXPECT_GE(after.filter(QStringLiteral("\"PER 1\"")).size(), 1);
    EXPECT_GE(after.filter(QStringLiteral("\"07:30-08:15\"")).size(), 1);
    EXPECT_EQ(page.rows(), 3);
}

} // namespace

} // namespace tavro::test
