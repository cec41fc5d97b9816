/*
 * Checks the window with a staff member's general details: what it shows from the record files,
 * how its boxes react to keys and to losing focus, when OK refuses, and which pages its buttons
 * open. Some tests go through the browser's grid, others build the window with open_member, which
 * runs the same opening, list fill and reading first. Globals such as show_educators and
 * selected_staff_post_number steer the window and are set before the step that depends on them. A
 * modal window holds up the call that opens it, so its checks are queued on a zero timer
 * beforehand.
 */
#include "tests/staff/staff_test.h"
#include "tests/support/data_root_snapshot.h"

#include "common/records/staff_files.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/suite_files.h"
#include "ruvavo/shell/sk0_calendar.h"
#include "ruvavo/staff/opened_staff_records.h"
#include "ruvavo/staff/sk411_inlees.h"
#include "ruvavo/staff/sk411_prg.h"
#include "ruvavo/staff/staff_file_upkeep.h"
#include "ruvavo/staff/staff_globals.h"
#include "ruvavo/staff/staff_list_fill.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <map>
#include <memory>
#include <stdexcept>

namespace tavro::test {

namespace {

// The files compared byte for byte when a test says that nothing was written; a change to some
// other file would not show in that comparison.
const QStringList staff_file_names = {"prs_alg_random.txt", "prs_add_random.txt", "prs_vak_random.txt",
                                      "lurits_random.txt"};

class StaffGeneralDetails : public staff_test {
protected:
    // The base set-up has to come first, since the records changed here are read from the general
    // file in the data root. Tests that need other values read the file again and write it over
    // this one.
    void SetUp() override
    {
        staff_test::SetUp();
        ui_language_afrikaans = false;
        // Smit (record 1) with every compulsory field, and a LURITS number for his identity number.
        auto records = general_records(staff_bytes(QStringLiteral("prs_alg_random.txt")));
        // The vector counts from 0 and the file's records from 1, so records[0] is the member that
        // open_member(1) opens.
        auto& smit = records[0];
        smit.population_group.set(u"3");
        smit.home_language.set(u"2");
        smit.reqv_level = 14;
        smit.ict_level = 3;
        smit.appointing_body.set(u"O");
        smit.tenure.set(u"P");
        smit.marital_status.set(u"G");
        smit.breadwinner_mark.set(u"J");
        smit.highest_qualification.set(u"2");
        write_general_file(records);
        // The second number has twelve digits on purpose: Botha gets it in a later test, where a
        // match on the bare text would find 999999999.
        write_staff_file(QStringLiteral("lurits_random.txt"), lurits_record("8001015009087", "123456789") +
                                                                  lurits_record("850202008408", "999999999"));
    }

    void TearDown() override
    {
        // The window goes before the base takes its set-up down, and before member, to which it
        // holds a reference.
        window.reset();
        staff_test::TearDown();
    }

    // The member of general record n as the browser opens it, in a shown window.
    sk411_inlees* open_member(int n)
    {
        // The index of additional records is kept in the fixture, because read_staff_member needs
        // it below.
        prs_add = open_staff_browser_files();
        // The fill can renumber members (an ADMIN member's 3 becomes A3), so it has to run before
        // the post number is read from record n.
        const staff_list list = fill_staff_list();
        // Reading puts record n in the key's own buffer, and the next line takes the post number
        // from there.
        EXPECT_TRUE(keys::PRSALG.read(n));
        auto read = read_staff_member(n, keys::PRSALG.record.post_number.get(), prs_add);
        EXPECT_TRUE(read.has_value());
        member = *read;
        complete_staff_member(member);
        // The page buttons refuse while this is blank, so a window built without the browser needs
        // it set by hand.
        selected_staff_post_number = member.general.post_number.get();
        // The window works on the fixture's member itself and not on a copy; the page button test
        // compares the addresses. Hence member must not be assigned again while a window is open.
        window = std::make_unique<sk411_inlees>(member, list.prs_lys);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // Where the keys go is judged in the active window; on a real display it comes later.
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        return window.get();
    }

    // The index is the window's own box number, as used all through these tests: 1 post number, 2
    // surname, 7 gender, 8 identity number, 9 birth date, 25 qualification or category.
    QLineEdit* box(int i) const { return window->prs_data[static_cast<std::size_t>(i)]; }

    // Keyed by name, so that two snapshots compare with a plain == and a failure shows which file
    // differs.
    static std::map<QString, QByteArray> staff_files()
    {
        std::map<QString, QByteArray> bytes;
        for (const QString& name : staff_file_names)
            bytes[name] = staff_bytes(name);
        return bytes;
    }

    // The box must hold the focus before the Tab, because the check under test runs when the focus
    // leaves it.
    void leave_with_tab(int i)
    {
        box(i)->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(box(i), Qt::Key_Tab);
    }

    // Filled by open_member and passed on to the reading of the member.
    staff_additional_index prs_add;
    opened_staff_records member;
    // Declared after member, so that it is destroyed first even where no reset was called.
    std::unique_ptr<sk411_inlees> window;
};

TEST_F(StaffGeneralDetails, OpenedFromTheBrowserItShowsTheMemberAndOkWritesNothing)
{
    // This comes before the browser opens, so that the double click below has a details window to
    // open.
    install_staff_general_details();
    sk411_prg* browser = sk411_prg::open(nullptr);
    // Column 3 of the grid is the surname; exactly one row may match, since items[0] is clicked
    // below.
    auto items = browser->prs_grid->findItems(QStringLiteral("Smit"), Qt::MatchExactly, 3);
    ASSERT_EQ(items.size(), 1);

    std::map<QString, QByteArray> before;
    bool seen = false;
    // The double click does not return until the details window closes, so this runs inside that
    // window's event loop. An ASSERT in here leaves the lambda alone, and the flag tells the test
    // itself whether the checks were reached.
    QTimer::singleShot(0, [&] {
        auto* details = qobject_cast<sk411_inlees*>(QApplication::activeModalWidget());
        ASSERT_TRUE(details);
        seen = true;
        // Taken with the window already open, so that repairs made while the browser opened and
        // filled its list are not counted against OK.
        before = staff_files();
        EXPECT_EQ(details->windowTitle(), "1 MNR Jan P Smit");
        // The values come from several places: box 13 turns the stored 3 into its list text, box
        // 11 is found in the LURITS file by the identity number, and 1980.01.01 agrees with the
        // 800101 that number starts with.
        const std::map<int, QString> shown = {{1, "1"},          {2, "Smit"},       {3, "Jan Pieter"},
                                              {4, "MNR"},        {7, "M"},          {8, "8001015009087"},
                                              {9, "1980.01.01"}, {11, "123456789"}, {10, "G"},
                                              {13, "3 INDIAN"},  {17, "3"},         {21, "14"},
                                              {18, "10A"},       {19, "10A"}};
        for (const auto& [i, text] : shown)
            EXPECT_EQ(details->prs_data[static_cast<std::size_t>(i)]->text(), text) << "prs_data " << i;
        EXPECT_TRUE(details->prs_data[14]->text().startsWith(u"2 "))
            << details->prs_data[14]->text().toStdString();
        EXPECT_TRUE(details->prs_data[25]->text().startsWith(u"2 Post-Professional"));
        // The J, O and P stored by the set-up come back as the breadwinner tick and the first
        // button of each of the two groups.
        EXPECT_TRUE(details->broodwinner->isChecked());
        EXPECT_TRUE(details->kies_aanstelling[0]->isChecked());
        EXPECT_TRUE(details->kies_p_t[0]->isChecked());
        EXPECT_FALSE(details->data_del->isEnabled());
        // No teaching level: choose one, then OK closes.
        QTest::mouseClick(details->kies_tipe_onderwys[3], Qt::LeftButton);
        QTest::mouseClick(details->data_ok, Qt::LeftButton);
    });
    QTreeWidget* grid = browser->prs_grid;
    // The rectangle is in viewport coordinates, so the clicks go to the viewport and not to the
    // tree widget.
    const QPoint at = grid->visualItemRect(items[0]).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
    // Without this the test would pass with no window opened, as both comparisons below would then
    // be between things that never changed or were never taken.
    ASSERT_TRUE(seen);
    EXPECT_TRUE(dialogs().calls().empty()) << dialogs().texts().join(u'|').toStdString();
    EXPECT_EQ(staff_files(), before);
    delete browser;
}

// The box shows the additional record's code; the qualification text of the general record
// counts only where no code is stored, and opening a member and closing the window with X
// writes nothing.
TEST_F(StaffGeneralDetails, OpeningAMemberWritesNothingAndShowsTheStoredQualification)
{
    struct qualification_case {
        // The surname finds the row in the grid, while the post number finds the records in the
        // two files.
        const char* surname;
        const char* post;
        // A code other than 0 wins: Botha has 3 here and "1" in the general record, and 3 is
        // shown. De Wet has 0, so his general text "7" decides and gives entry 4.
        std::int16_t stored_code;
        const char* general_text;
        const char* shown;
    } cases[] = {
        {"Smit", "1", 2, "", "2 Post-Professional Teaching Qualification"},
        {"Botha", "2", 3, "1", "3 First Academic Qualification"},
        {"De Wet", "5", 0, "7", "4 Post Graduate Academic Qualification"},
    };
    // Both files are changed in memory and written before the browser opens, so that it reads the
    // prepared values.
    auto records = general_records(staff_bytes(QStringLiteral("prs_alg_random.txt")));
    QByteArray additional = staff_bytes(QStringLiteral("prs_add_random.txt"));
    for (const qualification_case& c : cases) {
        for (auto& r : records)
            if (r.post_number.get().trimmed() == QLatin1String(c.post))
                r.highest_qualification.set(QString::fromLatin1(c.general_text));
        // Records are 195 bytes long with the post number in the first five and the qualification
        // code as a two-byte integer at offset 63. The condition leaves out a last record that is
        // cut short.
        for (qsizetype at = 0; at + 195 <= additional.size(); at += 195)
            if (additional.mid(at, 5).trimmed() == c.post)
                additional.replace(at + 63, 2, QByteArray(reinterpret_cast<const char*>(&c.stored_code), 2));
    }
    write_general_file(records);
    write_staff_file(QStringLiteral("prs_add_random.txt"), additional);

    install_staff_general_details();
    sk411_prg* browser = sk411_prg::open(nullptr);
    for (const qualification_case& c : cases) {
        SCOPED_TRACE(c.surname);
        const auto items = browser->prs_grid->findItems(QLatin1String(c.surname), Qt::MatchExactly, 3);
        ASSERT_EQ(items.size(), 1);
        // Taken anew for each member after the browser has opened, so the comparison covers one
        // opening and closing. It takes in the whole year folder, not just the four files named at
        // the top.
        const auto before = data_root_snapshot::take(host(QStringLiteral("KORVANDIS/STAFF/P2026")));
        bool seen = false;
        // Capturing c and seen by reference works because the double click below returns only
        // after this has run and closed the window.
        QTimer::singleShot(0, [&] {
            auto* details = qobject_cast<sk411_inlees*>(QApplication::activeModalWidget());
            ASSERT_TRUE(details);
            seen = true;
            EXPECT_EQ(details->prs_data[25]->text(), QLatin1String(c.shown));
            // Closing the window takes the path of its X, without passing through OK.
            details->close();
        });
        QTreeWidget* grid = browser->prs_grid;
        const QPoint at = grid->visualItemRect(items[0]).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
        // A window that never opened would also leave the folder unchanged, so this is asked
        // first.
        ASSERT_TRUE(seen);
        const QStringList changes =
            unexplained_changes(before, data_root_snapshot::take(host(QStringLiteral("KORVANDIS/STAFF/P2026"))));
        EXPECT_TRUE(changes.isEmpty()) << changes.join(u'\n').toStdString();
    }
    delete browser;
}

// The toggle and the member's class are set against each other in both directions, so a layout
// chosen by the toggle would fail each half.
TEST_F(StaffGeneralDetails, TheMembersOwnClassChoosesTheLayout)
{
    // Nkosi (ADMIN) while the toggle shows educators: the employee layout, with category 29.
    show_educators = true;
    auto records = general_records(staff_bytes(QStringLiteral("prs_alg_random.txt")));
    // The window must leave the box empty for a stored group its list does not have, and not show
    // a neighbouring entry.
    records[2].population_group.set(u"6");
    write_general_file(records);
    auto additional = staff_bytes(QStringLiteral("prs_add_random.txt"));
    open_member(3);
    EXPECT_TRUE(window->prs_data[13]->text().isEmpty()) << "population group 6 is beyond the list";
    // These three pages are hidden for an ADMIN member and come back for Smit below.
    for (int i : {3, 5, 7})
        EXPECT_TRUE(window->alg_opsies[static_cast<std::size_t>(i)]->isHidden()) << i;
    EXPECT_EQ(window->hk_lys->count(), 29);
    EXPECT_EQ(window->data_teks[25]->text(), "PERSONNEL CATEGORY");
    EXPECT_EQ(box(18)->text(), "ADMIN");

    // Clicking the category box opens its list in either mode; a pick writes the item.
    QTest::mouseClick(box(25), Qt::LeftButton);
    ASSERT_TRUE(window->hk_lys->isVisible());
    QListWidgetItem* last = window->hk_lys->item(28);
    // The last item may lie below the visible part of the list, and a click at its rectangle would
    // then miss the viewport.
    window->hk_lys->scrollToItem(last);
    QTest::mouseClick(window->hk_lys->viewport(), Qt::LeftButton, {},
                      window->hk_lys->visualItemRect(last).center());
    EXPECT_EQ(box(25)->text(), "29 School transport");
    EXPECT_FALSE(window->hk_lys->isVisible());
    // The old window refers to member, which the next open_member overwrites.
    window.reset();

    // Smit (10A) while the toggle shows employees keeps his pages.
    show_educators = false;
    open_member(1);
    for (int i : {3, 5, 7})
        EXPECT_FALSE(window->alg_opsies[static_cast<std::size_t>(i)]->isHidden()) << i;
    // The same list widget serves both layouts: four qualifications for an educator, 29 categories
    // for an employee.
    EXPECT_EQ(window->hk_lys->count(), 4);
}

// Runs the check on leaving box 8 with a gender that agrees, one that disagrees and no number. The
// four digits after the birth date are 5009, and 5000 or more stands for a man, so F is the case
// that raises the question.
TEST_F(StaffGeneralDetails, LeavingTheIdentityBoxChecksTheNumber)
{
    struct id_case {
        const char* label;
        const char* gender;
        const char* id;
        dialog_answer answer; // none: no question expected
        // "untouched" means that the check did not write the birth date: answering No keeps what
        // was there, Yes derives 1980.01.01 from 800101, and an empty number empties the box.
        const char* birth_after;
    };
    const id_case cases[] = {
        {"valid for a man", "M", "8001015009087", dialog_answer::none, "1980.01.01"},
        {"the gender digit disagrees, kept", "F", "8001015009087", dialog_answer::no, "untouched"},
        {"the gender digit disagrees, accepted", "F", "8001015009087", dialog_answer::yes, "1980.01.01"},
        {"no number at all", "M", "", dialog_answer::none, ""},
    };
    for (const id_case& c : cases) {
        SCOPED_TRACE(c.label);
        dialogs().clear();
        open_member(1);
        // A text no check would write, so that a birth date filled in while opening cannot pass
        // for one filled in on leaving the box.
        box(9)->setText(QStringLiteral("untouched"));
        box(7)->setText(QString::fromLatin1(c.gender));
        box(8)->setText(QString::fromLatin1(c.id));
        // The answer has to be waiting before the Tab, since the question is asked while that key
        // is handled.
        if (c.answer != dialog_answer::none)
            dialogs().answer(c.answer);
        leave_with_tab(8);
        EXPECT_EQ(box(9)->text(), QString::fromLatin1(c.birth_after));
        if (c.answer == dialog_answer::none) {
            EXPECT_TRUE(dialogs().calls().empty());
        } else {
            ASSERT_EQ(dialogs().calls().size(), 1u);
            EXPECT_EQ(dialogs().calls()[0].text,
                      "ID NUMBER POSSIBLY INCORRECT!\r\nDO YOU WISH TO ACCEPT THE NUMBER AS ENTERED?");
        }
        window.reset();
    }
}

// The LURITS file does hold a record for these twelve digits, so the empty box for Botha comes
// from the rule on length and not from a missing record. Smit's number is the counterpart that is
// found.
TEST_F(StaffGeneralDetails, OnlyAThirteenDigitIdentityNumberFindsItsLuritsNumber)
{
    auto records = general_records(staff_bytes(QStringLiteral("prs_alg_random.txt")));
    records[1].id_number.set(u"850202008408"); // Botha, twelve digits
    write_general_file(records);
    open_member(1);
    EXPECT_EQ(box(11)->text(), "123456789");
    window.reset();
    open_member(2);
    EXPECT_EQ(box(11)->text(), "");
}

TEST_F(StaffGeneralDetails, OkRefusesIncompleteDetailsAndStaysOpen)
{
    open_member(1);
    // Smit has no teaching level on file; choosing one leaves box 13 as the one field that can
    // make OK refuse.
    QTest::mouseClick(window->kies_tipe_onderwys[2], Qt::LeftButton);
    const auto before = staff_files();

    box(13)->clear();
    QTest::mouseClick(window->data_ok, Qt::LeftButton);
    EXPECT_EQ(dialogs().texts(), QStringList{"COMPULSARY FIELDS IMCOMPLETE - SEE RED TEXT..."});
    EXPECT_EQ(dialogs().beeps(), 1);
    // Label 18 belongs to the emptied box 13; label 19 shows that fields which are filled in are
    // not marked.
    EXPECT_EQ(window->data_teks[18]->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_NE(window->data_teks[19]->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_TRUE(window->isVisible());

    dialogs().clear();
    box(13)->setText(QStringLiteral("1"));
    // Blanks count as no post number, and this refusal has a message of its own, apart from the
    // one for compulsory fields.
    box(1)->setText(QStringLiteral("  "));
    QTest::mouseClick(window->data_ok, Qt::LeftButton);
    EXPECT_EQ(dialogs().texts(), QStringList{"POST NUMBER MUST BE ENTERED ... REQUEST DENIED!"});
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->data_teks[18]->palette().color(QPalette::WindowText), QColor(255, 0, 0))
        << "a red label stays red";

    // An administrative member may leave the qualification, REQV and teaching level empty.
    dialogs().clear();
    box(1)->setText(QStringLiteral("1"));
    // OK judges by the class now in the box, not by the class the member was opened with.
    box(18)->setText(QStringLiteral("ADMIN"));
    box(21)->clear();
    box(25)->clear();
    // An exclusive radio button cannot be unchecked by itself, so this is switched off first to
    // get back to no choice at all.
    window->kies_tipe_onderwys[2]->setAutoExclusive(false);
    window->kies_tipe_onderwys[2]->setChecked(false);
    QTest::mouseClick(window->data_ok, Qt::LeftButton);
    EXPECT_TRUE(dialogs().calls().empty());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->result(), QDialog::Accepted);
    // Even an accepted OK leaves the record files alone.
    EXPECT_EQ(staff_files(), before);
}

TEST_F(StaffGeneralDetails, KeysAreCapitalsAndEnterMovesOn)
{
    open_member(1);
    box(2)->clear();
    box(2)->setFocus();
    // Real key events are needed here, because the capitals are made as the keys arrive.
    QTest::keyClicks(box(2), QStringLiteral("smit"));
    EXPECT_EQ(box(2)->text(), "SMIT");
    box(20)->clear();
    box(20)->setFocus();
    QTest::keyClicks(box(20), QStringLiteral("ab"));
    EXPECT_EQ(box(20)->text(), "ab") << "language ability keeps its letters";
    // Return takes the focus away like Tab, and the second look at the text shows that leaving
    // does not turn it into capitals either.
    QTest::keyClick(box(20), Qt::Key_Return);
    EXPECT_EQ(box(20)->text(), "ab");
    EXPECT_FALSE(box(20)->hasFocus());

    // The placeholder goes with the first key typed.
    box(8)->clear();
    box(9)->clear();
    window.reset();
    auto records = general_records(staff_bytes(QStringLiteral("prs_alg_random.txt")));
    // Without an identity number there is no birth date to derive, so the window opens with the
    // placeholder.
    records[0].id_number.set(u"");
    write_general_file(records);
    open_member(1);
    EXPECT_EQ(box(9)->text(), "YYYY.MM.DD");
    // Two keys are sent: the first has to remove the placeholder and the second must add to the
    // text, giving "19" and not "9".
    QTest::keyClick(box(9), Qt::Key_1);
    QTest::keyClick(box(9), Qt::Key_9);
    EXPECT_EQ(box(9)->text(), "19");
    EXPECT_EQ(box(9)->palette().color(QPalette::Text), QColor(Qt::black));
}

TEST_F(StaffGeneralDetails, TheCalendarClosedWithoutAPickLeavesTheBirthDate)
{
    open_member(1);
    // A date left over in the shared variable, different from the box, so that a calendar closed
    // without a pick would show if it were taken over.
    calendar_date = QStringLiteral("2001.02.03");
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    QTest::mouseDClick(box(9), Qt::LeftButton);
    EXPECT_EQ(box(9)->text(), "1980.01.01");

    QTimer::singleShot(0, [] {
        auto* calendar = qobject_cast<sk0_calendar*>(QApplication::activeModalWidget());
        ASSERT_TRUE(calendar);
        // The calendar starts from the date in the box, not from the 2001.02.03 still in the
        // shared variable.
        EXPECT_EQ(calendar->MonthView1->selectedDate(), QDate(1980, 1, 1));
        // Stands for a pick: the calendar hands its date back through this variable, and accept
        // tells the window to use it.
        calendar_date = QStringLiteral("1980.01.02");
        calendar->accept();
    });
    QTest::mouseDClick(box(9), Qt::LeftButton);
    EXPECT_EQ(box(9)->text(), "1980.01.02");
}

TEST_F(StaffGeneralDetails, PageButtonsOpenTheirWindowsOnTheOpenedMember)
{
    open_member(1);
    int opened = 0;
    // The pages are functions held by the window class, so the test can put in its own and see the
    // call without a real page opening. The index is that of the button.
    sk411_inlees::detail_pages[1] = [&](QWidget* owner, opened_staff_records& m) {
        ++opened;
        EXPECT_EQ(owner, window.get());
        EXPECT_EQ(m.general_number, 1);
        // A page gets the opened member itself, so what it changes there is seen by the details
        // window too.
        EXPECT_EQ(&m, &member);
    };
    QTest::mouseClick(window->alg_opsies[1], Qt::LeftButton);
    EXPECT_EQ(opened, 1);

    // Without a selected member the pages refuse; the register still opens.
    selected_staff_post_number = QStringLiteral("     ");
    QTest::mouseClick(window->alg_opsies[1], Qt::LeftButton);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(dialogs().texts(), QStringList{"SELECT A RECORD FIRST ..."});
    int registers = 0;
    sk411_inlees::attendance_register = [&](QWidget*) { ++registers; };
    QTest::mouseClick(window->alg_opsies[6], Qt::LeftButton);
    EXPECT_EQ(registers, 1);

    // The time-table reads the program folder; it is put back even when the window fails.
    const QString program = program_folder;
    QString seen_folder;
    // Throwing from inside shows both that the folder is put back on the way out and that the
    // exception does not escape from the click.
    sk411_inlees::time_table = [&](QWidget*) {
        seen_folder = program_folder;
        throw std::runtime_error("cannot open");
    };
    EXPECT_NO_THROW(QTest::mouseClick(window->alg_opsies[7], Qt::LeftButton));
    EXPECT_EQ(seen_folder, timetable_data_path);
    EXPECT_EQ(program_folder, program);
    EXPECT_TRUE(window->isVisible()) << "a window that fails to open is passed over";
    // The selection was blanked above; without it the page would refuse before its function could
    // throw.
    selected_staff_post_number = member.general.post_number.get();
    sk411_inlees::detail_pages[1] = [](QWidget*, opened_staff_records&) { throw std::runtime_error("damaged"); };
    EXPECT_NO_THROW(QTest::mouseClick(window->alg_opsies[1], Qt::LeftButton));
    EXPECT_TRUE(window->isVisible());
    timetable_data_path.clear();
    seen_folder.clear();
    window->alg_opsies[7]->click();
    EXPECT_TRUE(seen_folder.isEmpty()) << "no time-table folder: nothing opens";
}

} // namespace

} // namespace tavro::test
