/*
 * Drives the staff browser with real mouse clicks and keys and checks its list, its messages, the
 * lock file and the staff files. A test prepares the files, opens the browser, and replaces static
 * callbacks such as general_details with lambdas that record what was opened. Opening a row goes
 * through the record lock and a check that the row still stands for its record, and closing the
 * list rewrites the files. The list may be filled anew after an opening, so rows are looked up
 * again by surname.
 */
#include "tests/staff/staff_test.h"
#include "tests/support/cut_captions.h"

#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/passwords.h"
#include "common/services/record_locks.h"
#include "platform/packed_member.h"
#include "platform/suite_files.h"
#include "ruvavo/shell/shell_helpers.h"
#include "ruvavo/shell/sk9_mnu.h"
#include "ruvavo/shell/startup.h"
#include "ruvavo/staff/opened_staff_records.h"
#include "ruvavo/staff/sk411_prg.h"
#include "ruvavo/staff/staff_globals.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <cstring>
#include <memory>

namespace tavro::test {

namespace {

class StaffBrowser : public staff_test {
protected:
    void TearDown() override
    {
        // The browser goes before the frame that may contain it. If a test has already closed it
        // the QPointer is null, and deleting null does nothing. The flush then carries out
        // deletions still waiting, before the base class clears up.
        delete browser.data();
        frame.reset();
        flush();
        sk9_mnu::staff_browser = nullptr;
        staff_test::TearDown();
    }

    // Windows closed with deleteLater are deleted only when this event is delivered, and no event
    // loop runs between the steps of a test.
    static void flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    sk411_prg* open_browser()
    {
        browser = sk411_prg::open(nullptr);
        return browser.data();
    }

    QTreeWidget* grid() const { return browser->prs_grid; }

    // Returns the texts in the order shown, so that a comparison checks the sorting as well as the
    // contents.
    QStringList column(int c) const
    {
        QStringList texts;
        for (int r = 0; r < grid()->topLevelItemCount(); ++r)
            texts << grid()->topLevelItem(r)->text(c);
        return texts;
    }

    // Gives null when no row has the surname, and the first of them when several do. The pointer
    // is good only until the list is filled again.
    QTreeWidgetItem* row_of(const QString& surname) const
    {
        const auto found = grid()->findItems(surname, Qt::MatchExactly, 3);
        return found.value(0);
    }

    void double_click(QTreeWidgetItem* item) const
    {
        ASSERT_TRUE(item);
        // The click is aimed at a point in the viewport, so the row must be in view before its
        // rectangle is asked for.
        grid()->scrollToItem(item);
        const QPoint at = grid()->visualItemRect(item).center();
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, at);
    }

    void click_heading(int column) const
    {
        QHeaderView* header = grid()->header();
        // Five pixels in from the left edge, to hit the heading itself and not the border that
        // resizes the column.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
    }

    // The lock file's entries that hold a lock.
    static QStringList held_locks()
    {
        QStringList held;
        const QByteArray bytes = file_bytes(lock_file());
        // Entries take 140 bytes; an incomplete one at the end is passed over, so 300 bytes give
        // two. An entry with a blank type holds no lock, which is how a released one drops out of
        // the list.
        for (qsizetype at = 0; at + 140 <= bytes.size(); at += 140) {
            const auto entry = record_from_bytes<lock_entry>(bytes.mid(at, 140));
            if (!entry.lock_type.get().trimmed().isEmpty())
                held << entry.lock_type.get().trimmed() + u'=' + entry.identification.get().trimmed();
        }
        return held;
    }

    std::unique_ptr<startup> frame;
    // Turns null by itself when the window is deleted, which is how the tests see that the browser
    // has closed.
    QPointer<sk411_prg> browser;
};

} // namespace

TEST_F(StaffBrowser, StaffDetailsOfTheUnlockedMenuOpensTheBrowser)
{
    ui_language_afrikaans = false;
    write_default_passwords();
    // The menu opens the browser through what is installed here, so this must come before the
    // click; TearDown clears it again.
    install_staff_browser();
    frame = std::make_unique<startup>();
    frame->show();
    sk9_mnu* menu = frame->show_main_menu();
    EXPECT_FALSE(menu->sk9_menu[2]->isEnabled());
    QTest::keyClicks(menu->ww_data, QStringLiteral("tulco"));
    QTest::mouseClick(menu->ww_ok, Qt::LeftButton);
    ASSERT_TRUE(menu->sk9_menu[2]->isEnabled());

    QTest::mouseClick(menu->sk9_menu[2], Qt::LeftButton);
    // The menu created this browser, not open_browser(), so it is looked up in the frame and kept
    // where TearDown finds it.
    browser = frame->findChild<sk411_prg*>();
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->windowTitle(), "TAVRO-STAFF");
    EXPECT_TRUE(qobject_cast<QMdiSubWindow*>(browser->parentWidget()));
    EXPECT_EQ(browser->ops_ops1->text(), "HOëRSKOOL KORVANDIS");
    EXPECT_EQ(browser->dir_disp_roster->text(), "C:\\KORVANDIS\\ROSTER\\R2026");
    EXPECT_FALSE(browser->task_options[1]->isEnabled());

    // Every member but the removed one, by surname; the inactive one red in columns 2 to 5.
    EXPECT_EQ(column(3), (QStringList{"Botha", "De Wet", "Nkosi", "Smit"}));
    EXPECT_EQ(column(1), (QStringList{"2", "5", "A3", "1"}));
    EXPECT_TRUE(grid()->isColumnHidden(2));
    QTreeWidgetItem* inactive = row_of(QStringLiteral("De Wet"));
    ASSERT_TRUE(inactive);
    // Indexes 1 to 4 are the columns 2 to 5 counted from one; the hidden column 2 is coloured too.
    for (int c = 1; c <= 4; ++c)
        EXPECT_EQ(inactive->foreground(c).color(), QColor(Qt::red)) << c;
    EXPECT_NE(inactive->foreground(0).color(), QColor(Qt::red));
    EXPECT_NE(row_of(QStringLiteral("Smit"))->foreground(3).color(), QColor(Qt::red));

    // The first click on NR already reverses it; a second click turns it back.
    click_heading(0);
    // 004 is absent because record 4 is the removed member: the numbers are places in the file,
    // not a count of the rows.
    EXPECT_EQ(column(0), (QStringList{"005", "003", "002", "001"}));
    click_heading(0);
    EXPECT_EQ(column(0), (QStringList{"001", "002", "003", "005"}));

    // A second STAFF DETAILS brings the same browser to the front.
    QTest::mouseClick(menu->sk9_menu[2], Qt::LeftButton);
    EXPECT_EQ(frame->findChildren<sk411_prg*>().size(), 1);
}

TEST_F(StaffBrowser, TheToggleChoosesTheGroupAndThePrintButtonOnlyTells)
{
    ui_language_afrikaans = false;
    // Starts as true, so the false expected after the first click on the register can only have
    // come from the callback.
    bool register_shown_educators = true;
    sk411_prg::attendance_register = [&](QWidget*) { register_shown_educators = attendance_shows_educators; };
    open_browser();
    // At opening the label and the button both name the employees. The first click on the button
    // changes only its own text, and from the second on the label changes with it.
    EXPECT_EQ(browser->staff_ops->text(), "EMPLOYEES");
    EXPECT_EQ(browser->personeel_tipe->text(), "CLICK HERE FOR EMPLOYEES");
    QTest::mouseClick(browser->alg_opsies[6], Qt::LeftButton);
    EXPECT_FALSE(register_shown_educators);

    QTest::mouseClick(browser->personeel_tipe, Qt::LeftButton);
    EXPECT_FALSE(show_educators);
    EXPECT_EQ(browser->staff_ops->text(), "EMPLOYEES");
    EXPECT_EQ(browser->personeel_tipe->text(), "CLICK HERE FOR EDUCATORS");

    QTest::mouseClick(browser->personeel_tipe, Qt::LeftButton);
    EXPECT_TRUE(show_educators);
    EXPECT_EQ(browser->staff_ops->text(), "EDUCATORS");
    EXPECT_EQ(browser->personeel_tipe->text(), "CLICK HERE FOR EMPLOYEES");
    EXPECT_EQ(column(3).size(), 4) << "every member is listed whatever the group";
    QTest::mouseClick(browser->alg_opsies[6], Qt::LeftButton);
    EXPECT_TRUE(register_shown_educators);

    QTest::mouseClick(browser->task_options[5], Qt::LeftButton);
    ASSERT_EQ(dialogs().calls().size(), 1u);
    EXPECT_EQ(dialogs().calls()[0].text, "NOT AVAILABLE IN RUVAVO PROGRAM ...");
    EXPECT_EQ(dialogs().calls()[0].icon, dialog_icon::none);
}

// A member whose record cannot be read is not listed in silence: the browser names the record
// once, and a fill that finds the same records again says nothing more.
TEST_F(StaffBrowser, UnreadableRecordsAreNamedOnce)
{
    auto records = general_records(staff_bytes(QStringLiteral("prs_alg_random.txt")));
    ASSERT_GE(records.size(), 2u);
    // Fills the second record with 0xFF bytes, which the list treats as unreadable; the cast to
    // void* tells the compiler that writing over the object is meant.
    std::memset(static_cast<void*>(&records[1]), 0xFF, sizeof records[1]);
    write_general_file(records);
    for (const bool afrikaans : {false, true}) {
        SCOPED_TRACE(afrikaans ? "Afrikaans" : "English");
        ui_language_afrikaans = afrikaans;
        open_browser();
        const QString named = afrikaans
                                  ? QStringLiteral("REKORD 2 VAN prs_alg_random.txt KAN NIE GELEES WORD NIE")
                                  : QStringLiteral("RECORD 2 OF prs_alg_random.txt CANNOT BE READ");
        // Counts the messages that begin with this record's name, so other dialogs do not disturb
        // the check.
        const auto naming = [&] {
            int count = 0;
            for (const QString& text : dialogs().texts())
                count += text.startsWith(named);
            return count;
        };
        EXPECT_EQ(naming(), 1) << dialogs().texts().join(u'|').toStdString();
        // With the five sample records, three rows are left.
        EXPECT_EQ(column(3).size(), static_cast<int>(records.size()) - 2) << "neither the removed nor the unreadable";
        // The toggle fills the list again over the same damaged record, which must not bring a
        // second message.
        QTest::mouseClick(browser->personeel_tipe, Qt::LeftButton);
        EXPECT_EQ(naming(), 1) << "named once";
        // The next language needs a new browser, and that one names the record again: the count of
        // one is for each browser.
        delete browser.data();
        flush();
        dialogs().clear();
    }
}

// The exit's tidy-up leaves a damaged general file alone. A visit tells the user so once: the
// list's message says the tidy-up will not be made, and the exit adds nothing to it; damage the
// list never saw is still told at the exit.
TEST_F(StaffBrowser, AVisitOverUnreadableRecordsSaysSoOnceAndWritesNothing)
{
    const QString general = QStringLiteral("prs_alg_random.txt");
    const QString name_index = QStringLiteral("prs_nme_random.txt");
    const auto sample = general_records(staff_bytes(general));
    ASSERT_GE(sample.size(), 2u);
    auto damaged = sample;
    std::memset(static_cast<void*>(&damaged[1]), 0xFF, sizeof damaged[1]);
    const struct {
        const char* label;
        bool afrikaans;
        bool damaged_before_the_list;
        const char* message;
        dialog_icon icon;
    } cases[] = {
        {"named by the list", false, true,
         "RECORD 2 OF prs_alg_random.txt CANNOT BE READ: THE STAFF MEMBER IT HOLDS IS NOT LISTED.\r\n\r\n"
         "THAT RECORD IS LEFT AS IT IS, AND THE STAFF FILES ARE NOT TIDIED UP WHEN THE STAFF LIST IS CLOSED.",
         dialog_icon::exclamation},
        {"named by the list, Afrikaans", true, true,
         "REKORD 2 VAN prs_alg_random.txt KAN NIE GELEES WORD NIE: DIE PERSONEELLID DAARIN WORD NIE GELYS "
         "NIE.\r\n\r\nDIE REKORD BLY SOOS DIT IS, EN DIE PERSONEELLÊERS WORD NIE OPGERUIM WANNEER DIE "
         "PERSONEELLYS GESLUIT WORD NIE.",
         dialog_icon::exclamation},
        {"damaged while the list was open", false, false,
         "THE STAFF FILES WERE NOT TIDIED UP: prs_alg_random.txt COULD NOT BE READ.\r\n\r\n"
         "prs_alg_random.txt AND prs_nme_random.txt ARE LEFT AS THEY WERE.",
         dialog_icon::critical},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ui_language_afrikaans = c.afrikaans;
        write_general_file(c.damaged_before_the_list ? damaged : sample);
        // The size of one name record but recognisable contents, so that a rewrite of the index at
        // the exit would show.
        write_staff_file(name_index, QByteArray(281, 'x'));
        dialogs().clear();
        open_browser();
        // The list was filled from good records, so only the exit can come upon this damage.
        if (!c.damaged_before_the_list)
            write_general_file(damaged);
        // Taken after the opening, because filling the list can itself change the staff files;
        // what is compared is the exit alone.
        const QByteArray general_before = staff_bytes(general);
        const QByteArray index_before = staff_bytes(name_index);

        QTest::mouseClick(browser->staff_exit, Qt::LeftButton);
        flush();

        EXPECT_FALSE(browser);
        ASSERT_EQ(dialogs().calls().size(), 1u) << dialogs().texts().join(u'|').toStdString();
        // The Afrikaans text has a letter outside ASCII, so the expected bytes are read as UTF-8.
        EXPECT_EQ(dialogs().calls()[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(dialogs().calls()[0].icon, c.icon);
        EXPECT_EQ(staff_bytes(general), general_before);
        EXPECT_EQ(staff_bytes(name_index), index_before);
    }
}

TEST_F(StaffBrowser, BothGroupsCaptionsFitInBothLanguages)
{
    for (const bool afrikaans : {false, true}) {
        ui_language_afrikaans = afrikaans;
        open_browser();
        // The window is shown first so that its widgets have their real sizes when the captions
        // are measured.
        browser->show();
        // The first round measures the captions as opened, the second those after one click on the
        // toggle.
        for (int click = 0; click < 2; ++click) {
            EXPECT_EQ(test::cut_captions(*browser), QStringList()) << browser->personeel_tipe->text().toStdString();
            QTest::mouseClick(browser->personeel_tipe, Qt::LeftButton);
        }
        delete browser.data();
        flush();
    }
}

TEST_F(StaffBrowser, TheSearchSelectsTheMatchingRows)
{
    open_browser();
    // Typed in lower case: the search finds the post number A3 all the same. The answer is queued
    // before the click that asks for it.
    dialogs().answer_text(QStringLiteral("a3"));
    QTest::mouseClick(browser->task_options[4], Qt::LeftButton);
    ASSERT_EQ(grid()->selectedItems().size(), 1);
    EXPECT_EQ(grid()->selectedItems()[0]->text(3), "Nkosi");

    QString opened;
    sk411_prg::general_details = [&](QWidget*, opened_staff_records& member) {
        opened = member.general.surname.get().trimmed();
    };
    QTest::keyClick(grid(), Qt::Key_Return);
    EXPECT_EQ(opened, "Nkosi") << "Enter opens the found row";
}

TEST_F(StaffBrowser, AMemberOpensUnderItsRecordLock)
{
    ui_language_afrikaans = false;
    auto records = general_records(staff_bytes(QStringLiteral("prs_alg_random.txt")));
    // The additional record has 0 as its code; the 7 in the general record is what the opening
    // turns into a 4 in memory.
    records[0].highest_qualification.set(u"7");
    write_general_file(records);
    open_browser();

    QStringList locks_while_open;
    opened_staff_records seen;
    int opened = 0;
    sk411_prg::general_details = [&](QWidget* parent, opened_staff_records& member) {
        ++opened;
        EXPECT_EQ(parent, browser.data());
        // Read inside the callback, because the lock lasts only as long as this call: afterwards
        // the list of held locks is empty.
        locks_while_open = held_locks();
        seen = member;
    };
    double_click(row_of(QStringLiteral("Smit")));
    ASSERT_EQ(opened, 1);
    EXPECT_EQ(locks_while_open, QStringList{"STAFF=8001015009087"});
    EXPECT_TRUE(held_locks().isEmpty()) << "released when the window closed";
    // The number is kept with the blanks of its five places, as in the record.
    EXPECT_EQ(opened_post_number, "1    ");
    EXPECT_EQ(seen.general_number, 1);
    EXPECT_EQ(copy_of(seen.additional.highest_qualification_code), 4);
    const QByteArray additional = staff_bytes(QStringLiteral("prs_add_random.txt"));
    EXPECT_EQ(additional.left(5), "1    ");
    EXPECT_EQ(int16_at(additional, 63), 0) << "qualification 7 is shown as 4, not written";
    // Subject records take 1160 bytes and are numbered from 1, so number 1 starts at byte 0; each
    // begins with the post number.
    EXPECT_EQ(staff_bytes(QStringLiteral("prs_vak_random.txt")).mid((seen.subjects_number - 1) * 1160, 5),
              "1    ");

    // Nkosi's post number became A3 in the list fill, her additional record with it: opening
    // finds it, and adds none.
    double_click(row_of(QStringLiteral("Nkosi")));
    ASSERT_EQ(opened, 2);
    EXPECT_EQ(staff_bytes(QStringLiteral("prs_add_random.txt")), additional);
    // The third additional record, two times 195 bytes in, which is the number 3 checked below.
    EXPECT_EQ(additional.mid(2 * 195, 5), "A3   ");
    EXPECT_EQ(seen.additional_number, 3);
    EXPECT_EQ(trimmed_field_text(seen.additional.preferred_name), "Thandi");
    EXPECT_EQ(browser->prs_add_lys.value(QStringLiteral("A3")), seen.additional_number);
    EXPECT_TRUE(dialogs().calls().empty());
}

TEST_F(StaffBrowser, ALockHeldElsewhereKeepsTheMemberClosed)
{
    ui_language_afrikaans = false;
    // The entry has the Afrikaans word while the browser runs in English: a lock holds against
    // both languages, as the closed member below shows.
    add_lock_entry(QStringLiteral("SOMEONE ELSE"), QStringLiteral("PERSONEEL"),
                   QStringLiteral("8001015009087"));
    open_browser();
    int opened = 0;
    sk411_prg::general_details = [&](QWidget*, opened_staff_records&) { ++opened; };
    double_click(row_of(QStringLiteral("Smit")));
    EXPECT_EQ(opened, 0);
    ASSERT_EQ(dialogs().calls().size(), 1u);
    EXPECT_TRUE(dialogs().calls()[0].text.contains(QStringLiteral("SOMEONE ELSE")));
    // The post number is not set when the lock is refused, so nothing later takes Smit for the
    // opened member.
    EXPECT_TRUE(opened_post_number.isEmpty());
}

TEST_F(StaffBrowser, EveryRowOpensTheRecordItStandsFor)
{
    // The surnames carry four digits, so sorting by surname keeps the order of the records and the
    // last row is record 1005. That number is wider than the three digits the smaller ones are
    // padded to, and must still open its own record.
    std::vector<staff_general_record> records;
    for (int n = 1; n <= 1005; ++n)
        records.push_back(member(QString::number(n), QStringLiteral("S%1").arg(n, 4, 10, QLatin1Char('0'))));
    write_general_file(records);
    open_browser();
    int opened_number = 0;
    sk411_prg::general_details = [&](QWidget*, opened_staff_records& member) {
        opened_number = member.general_number;
    };

    QTreeWidgetItem* last = grid()->topLevelItem(grid()->topLevelItemCount() - 1);
    EXPECT_EQ(last->text(0), "1005");
    double_click(last);
    EXPECT_EQ(opened_number, 1005);
    double_click(row_of(QStringLiteral("S0007")));
    EXPECT_EQ(opened_number, 7);
    EXPECT_EQ(row_of(QStringLiteral("S0007"))->text(0), "007");
}

// The list is filled anew when a member's window closes: it keeps the member's row current, so
// Down goes on to the next member, not to the first.
TEST_F(StaffBrowser, TheListKeepsItsPlaceWhenAMembersWindowCloses)
{
    open_browser();
    // Returns at once, which to the browser is the member's window closing, so the list is filled
    // anew straight away.
    sk411_prg::general_details = [](QWidget*, opened_staff_records&) {};
    ASSERT_GE(grid()->topLevelItemCount(), 4);
    QTreeWidgetItem* third = grid()->topLevelItem(2);
    // The texts are copied before the double click, since the refill may replace the rows and
    // leave third pointing at nothing.
    const QString opened = third->text(3);
    const QString next = grid()->topLevelItem(3)->text(3);
    double_click(third);
    ASSERT_NE(grid()->currentItem(), nullptr);
    EXPECT_EQ(grid()->currentItem()->text(3), opened);
    QTest::keyClick(grid(), Qt::Key_Down);
    EXPECT_EQ(grid()->currentItem()->text(3), next);
}

TEST_F(StaffBrowser, ARowWhoseRecordMovedIsListedAgainInsteadOfOpened)
{
    open_browser();
    int opened = 0;
    sk411_prg::general_details = [&](QWidget*, opened_staff_records&) { ++opened; };
    // Another workstation's exit rewrite moved Smit from record 1.
    auto records = general_records(staff_bytes(QStringLiteral("prs_alg_random.txt")));
    // Smit's row still says record 1 while the file now has another member there; opening by
    // number alone would show the wrong one.
    std::swap(records[0], records[1]);
    write_general_file(records);

    double_click(row_of(QStringLiteral("Smit")));
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(held_locks().isEmpty());
    // The refused opening filled the list anew, so Smit now stands at 002 and the second double
    // click opens the member.
    EXPECT_EQ(row_of(QStringLiteral("Smit"))->text(0), "002");
    double_click(row_of(QStringLiteral("Smit")));
    EXPECT_EQ(opened, 1);
}

TEST_F(StaffBrowser, NothingOpensWithoutASelectedRow)
{
    open_browser();
    int opened = 0;
    sk411_prg::general_details = [&](QWidget*, opened_staff_records&) { ++opened; };
    grid()->clearSelection();
    grid()->setFocus();
    QTest::keyClick(grid(), Qt::Key_Return);
    EXPECT_EQ(opened, 0);
    // Without a row the opening stops before the lock, so no entry has been written.
    EXPECT_TRUE(file_bytes(lock_file()).isEmpty());
}

TEST_F(StaffBrowser, EscapeClosesThroughTheExitRewrite)
{
    open_browser();
    // The removed member is still on file while the list is open: five records of 4103 bytes.
    EXPECT_EQ(staff_bytes(QStringLiteral("prs_alg_random.txt")).size(), 5 * 4103);
    QTest::keyClick(grid(), Qt::Key_Escape);
    flush();
    EXPECT_FALSE(browser);
    const QByteArray general = staff_bytes(QStringLiteral("prs_alg_random.txt"));
    ASSERT_EQ(general.size(), 4 * 4103) << "the removed member is gone";
    // Nkosi is still the third record: the removed member was the fourth, so only the one behind
    // it moved up.
    EXPECT_EQ(general.mid(2 * 4103, 5), "A3   ");
    // The name index is rewritten with it, one record of 281 bytes for each member left.
    EXPECT_EQ(staff_bytes(QStringLiteral("prs_nme_random.txt")).size(), 4 * 281);
}

} // namespace tavro::test
