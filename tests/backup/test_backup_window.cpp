/*
 * Opens the backup program's main window, works it by mouse, by keyboard or by direct calls, and
 * checks what its lists, boxes, dialogs and folders hold afterwards. Paths come in two spellings
 * of one place: the window sees C:\ARCHIVES where the host helpers write ARCHIVES below the test's
 * data root. Whatever the window reads while it loads has to be on disk before it is opened, and a
 * dialog answer has to be queued before the click that asks for it. The language flag and the
 * record of dialogs are shared by the steps of a test, so the order of setting, clicking and
 * clearing matters.
 */
#include "backup/backup_sources.h"
#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/open_data_files.h"
#include "common/datafiles/random_file.h"
#include "common/services/data_path_tool.h"
#include "common/windows/check_list_box.h"
#include "platform/settings_text.h"
#include "platform/suite_files.h"
#include "tests/backup/backup_test.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QHeaderView>
#include <QScrollBar>
#include <QTreeWidget>

using namespace tavro;

namespace {

class BackupWindow : public test::backup_test {
protected:
    // The rows are returned in list order and unsorted, so comparing the result with a literal
    // list also checks the order in which the window filled the list.
    static QStringList texts(const QListWidget* list)
    {
        QStringList t;
        for (int row = 0; row < list->count(); ++row)
            t.append(list->item(row)->text());
        return t;
    }

    // Has to run before the window is opened, because the caption is checked straight after
    // loading. It opens the data files itself, writes one record, then closes everything and
    // resets the globals, so the window starts from what is on disk.
    void write_mail_address(const QString& address)
    {
        use_sample_school_paths(2026, QString());
        open_data_files(QStringLiteral("SKLEPOS"), general_data_path);
        keys::SKLEPOS.record.SE_EMAIL_ADDRESS[1].set(address);
        // A decoy beside the real address: with SE_EMAIL_SELECTED at 0 the caption test expects
        // the text of slot 1, so a caption built from slot 0 would show never@shown and fail.
        keys::SKLEPOS.record.SE_EMAIL_ADDRESS[0].set(u"never@shown");
        keys::SKLEPOS.record.SE_EMAIL_SELECTED = 0;
        // A fatal assertion returns from the function it stands in, so this helper has to stay
        // void.
        ASSERT_TRUE(keys::SKLEPOS.write(1));
        close_data_file(std::int16_t(close_all_files));
        reset_program_globals();
    }

    // With no position given, QTest aims at the middle of the widget. That suits the path boxes; a
    // list row needs its own rectangle and the list's viewport instead.
    void double_click(QWidget* w) { QTest::mouseDClick(w, Qt::LeftButton); }
};

} // namespace

TEST_F(BackupWindow, LoadFillsTheListsAndTheCaption)
{
    write_mail_address(QStringLiteral("office@korvandis.school"));
    backup::backup_mnu* w = open_main_window();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "TAVRO-BACKUP 3.1.05 (office@korvandis.school)");
    EXPECT_EQ(texts(w->data_lys[0]), backup::category_captions(false));
    EXPECT_EQ(w->data_lys[0]->item(11)->text(), "NON TAVRO-NIMBA");
    // No category can be picked until BACKUP or RESTORE is chosen: run_mode is still 0 here, and a
    // click on opsie_lys[0] later both sets it to 1 and enables this list.
    EXPECT_FALSE(w->data_lys[0]->isEnabled());
    const QStringList years = texts(w->jaar_lys);
    // The years run downwards from 2027 to 2013, both included, which makes 2027 - 2013 + 1 = 15
    // rows. Row 1 is therefore 2026, the one year ticked at the start.
    ASSERT_EQ(years.size(), 15);
    EXPECT_EQ(years.first(), "2027");
    EXPECT_EQ(years.last(), "2013");
    EXPECT_EQ(w->jaar_lys->ticked_texts(), QStringList{"2026"});
    // Sorting these as text would put 10, 11 and 12 before 8 and 9, so this comparison fails if
    // the list is ever sorted.
    EXPECT_EQ(texts(w->graad_lys), (QStringList{"8", "9", "10", "11", "12"})) << "record order";
    EXPECT_EQ(w->graad_lys->ticked_count(), 0);
    // Rows here go by the same numbers as the categories: 0 is learners, 2 finance, 3 stock and 7
    // media. ADMIN stands twice, in rows 0 and 1, and dropping the double would shift every later
    // category onto the wrong folder.
    EXPECT_EQ(texts(w->dir_lys),
              (QStringList{"C:\\KORVANDIS\\ADMIN", "C:\\KORVANDIS\\ADMIN", "C:\\KORVANDIS\\FUNDS",
                           "C:\\KORVANDIS\\STOCK", "C:\\KORVANDIS\\STAFF", "C:\\KORVANDIS\\HBOOKS",
                           "C:\\KORVANDIS\\ROSTER", "C:\\KORVANDIS\\MEDIA", "C:\\KORVANDIS\\BUDGET\\B2026",
                           "C:\\KORVANDIS\\GENERAL", "C:\\KORVANDIS\\ADMIN\\FOTOS"}));
    EXPECT_EQ(w->category_folders[2], "C:\\KORVANDIS\\FUNDS");
    EXPECT_EQ(w->backup_date->text(), "") << "no backup.date";
    EXPECT_EQ(w->herwin_files.value(7), "PNT*.*,OBE*.*");
    EXPECT_EQ(w->run_mode, 0);
    EXPECT_EQ(w->opsie_lys[0]->text(), "BACKUP");
    EXPECT_EQ(w->zip_files->toolTip(), " Click to RESTORE selective files ");
    EXPECT_EQ(w->tray_icon_data.tip_text(), "TAVRO-BACKUP");
    // Loading has to finish without asking or reporting anything, even though there is no
    // backup.date file.
    EXPECT_EQ(test::dialogs().texts(), QStringList{});
}

TEST_F(BackupWindow, AfrikaansCaptionsAndTheLastBackupDate)
{
    // Written before load() because the window shows the date as soon as it opens. The file holds
    // the date between # signs with dashes, #2026-02-27#, and the window shows it with slashes,
    // 2026/02/27.
    ASSERT_TRUE(write_file("C:\\Program Files (x86)\\TAVRO-BACKUP\\backup.date", "#2026-02-27#\r\n"));
    // The language is chosen on the splash window, so this test goes through load() and clicks the
    // second language box itself; window() then fetches the main window that follows.
    backup::backup_splash* splash = load();
    ASSERT_NE(splash, nullptr);
    QTest::mouseClick(splash->chk_lang[1], Qt::LeftButton);
    backup::backup_mnu* w = window();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->data_lys[0]->item(11)->text(), "NIE TAVRO-NIMBA");
    EXPECT_EQ(w->opsie_lys[1]->text(), "HERWIN");
    EXPECT_EQ(w->van_na_links->text(), "VANAF AANDRYWER/GIDS");
    EXPECT_EQ(w->backup_date->text(), "LAASTE RUGSTEUN 2026/02/27");
    // The last-backup line, drawn on the heading's colour, leaves the version beside it whole.
    EXPECT_FALSE(w->backup_date->geometry().intersects(w->prg_version->geometry()));
    EXPECT_EQ(w->windowTitle(), "TAVRO-BACKUP 3.1.05") << "an empty mail file: no empty brackets";
}

TEST_F(BackupWindow, SourceFoldersLoseTheYearsAroundTodayOnly)
{
    backup::backup_mnu* w = open_main_window();
    ASSERT_NE(w, nullptr);
    // The eight paths are ADMIN, which fills the first two rows, and seven more that land in rows
    // 2 to 8, hence mid(2, 7) below. The years 2025, 2026 and 2027 are taken off with or without a
    // letter before them, so FUNDS\2025 becomes FUNDS and STAFF\P2027 becomes STAFF, while
    // STOCK\V2022 is too old and stays. BUDGET keeps its B2025 although MEDIA loses its B2026: the
    // budget folder is stored with its year.
    ASSERT_TRUE(write_quoted_network_file({"C:\\KORVANDIS\\ADMIN", "X:\\KORVANDIS\\FUNDS\\2025",
                                           "C:\\KORVANDIS\\STOCK\\V2022", "C:\\KORVANDIS\\STAFF\\P2027",
                                           "C:\\KORVANDIS\\HBOOKS", "C:\\KORVANDIS\\ROSTER\\R2026",
                                           "C:\\KORVANDIS\\MEDIA\\B2026", "C:\\KORVANDIS\\BUDGET\\B2025"}));
    w->load_backup_source_folders();
    EXPECT_EQ(texts(w->dir_lys).mid(2, 7),
              (QStringList{"X:\\KORVANDIS\\FUNDS", "C:\\KORVANDIS\\STOCK\\V2022", "C:\\KORVANDIS\\STAFF",
                           "C:\\KORVANDIS\\HBOOKS", "C:\\KORVANDIS\\ROSTER", "C:\\KORVANDIS\\MEDIA",
                           "C:\\KORVANDIS\\BUDGET\\B2025"}));
    // Loading the folders also sets the program's global paths, so a change to the trimming
    // reaches code that never looks at the list.
    EXPECT_EQ(funds_data_path, "X:\\KORVANDIS\\FUNDS");

    // Suite paths are case-blind: a year folder in small letters is the year folder too.
    ASSERT_TRUE(write_quoted_network_file({"C:\\KORVANDIS\\ADMIN", "X:\\korvandis\\funds\\2025",
                                           "C:\\KORVANDIS\\Stock\\v2026", "C:\\KORVANDIS\\STAFF\\p2027",
                                           "C:\\KORVANDIS\\HBOOKS", "C:\\KORVANDIS\\Roster\\r2026\\SUB",
                                           "C:\\KORVANDIS\\MEDIA\\B2026X", "C:\\KORVANDIS\\BUDGET\\B2025"}));
    w->load_backup_source_folders();
    // Only the year part goes and the rest keeps its spelling: Roster\r2026\SUB becomes
    // Roster\SUB, with the folder below the year joined on again. B2026X stays because the name
    // goes on after the year, so a plain search for the digits would be wrong.
    EXPECT_EQ(
        texts(w->dir_lys).mid(2, 6),
        (QStringList{"X:\\korvandis\\funds", "C:\\KORVANDIS\\Stock", "C:\\KORVANDIS\\STAFF",
                     "C:\\KORVANDIS\\HBOOKS", "C:\\KORVANDIS\\Roster\\SUB", "C:\\KORVANDIS\\MEDIA\\B2026X"}));
}

TEST_F(BackupWindow, SourceListDoubleClickStartsQuorinLinkAndWritesTheFolderList)
{
    install_program(QStringLiteral("Program Files (x86)/TAVRO-SETUP/QUORIN-LINK"));
    backup::backup_mnu* w = open_main_window();
    ASSERT_NE(w, nullptr);
    // visualItemRect answers in viewport coordinates, so the clicks go to viewport() and not to
    // the list widget, whose frame would shift them.
    const QRect item = w->dir_lys->visualItemRect(w->dir_lys->item(2));
    QTest::mouseClick(w->dir_lys->viewport(), Qt::LeftButton, {}, item.center());
    QTest::mouseDClick(w->dir_lys->viewport(), Qt::LeftButton, {}, item.center());
    EXPECT_EQ(test::started_programs(), QStringList{"C:\\Program Files (x86)\\TAVRO-SETUP\\QUORIN-LINK.EXE"});
    const QList<QByteArray> lines =
        test::file_bytes("C:\\ProgramData\\KORVANDIS\\path_names.dta").split('\n');
    // Each line ends in \r\n, so splitting at \n leaves a \r on every piece and one empty piece
    // after the last line: 12 + 1 = 13. The twelve lines are the eleven folders of the list and
    // one empty name in quotes.
    ASSERT_EQ(lines.size(), 13) << "twelve lines and the end";
    EXPECT_EQ(lines[0], "\"C:\\KORVANDIS\\ADMIN\"\r");
    EXPECT_EQ(lines[2], "\"C:\\KORVANDIS\\FUNDS\"\r");
    EXPECT_EQ(lines[10], "\"C:\\KORVANDIS\\ADMIN\\FOTOS\"\r");
    EXPECT_EQ(lines[11], "\"\"\r");
    // The empty twelfth name of the file does not become a row of the list.
    EXPECT_EQ(w->dir_lys->count(), 11);
}

TEST_F(BackupWindow, WeekdayFoldersOnTheToFolderInEitherLanguage)
{
    backup::backup_mnu* w = open_main_window();
    ASSERT_NE(w, nullptr);
    // One case: the language, the TO folder before the click, the box after it, and a folder to
    // look for on disk. The folder looked for is mostly another weekday than the one in the box,
    // because one click makes folders for several days but names only today's.
    struct row {
        bool afrikaans;
        const char* to;
        const char* result;
        const char* made;
    };
    const row rows[] = {
        {false, "C:\\", "C:\\BACKUP\\WEDNESDAY", "BACKUP/FRIDAY"},
        {false, "C:", "C:\\BACKUP\\WEDNESDAY", "BACKUP/MONDAY"},
        {false, "C:\\BACKUP\\WEDNESDAY", "C:\\BACKUP\\WEDNESDAY\\BACKUP\\WEDNESDAY",
         "BACKUP/WEDNESDAY/BACKUP/TUESDAY"},
        {true, "C:\\", "C:\\RUGSTEUN\\WOENSDAG", "RUGSTEUN/VRYDAG"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.to);
        // Setting the flag is enough, with no reopening: the folder names are chosen at the moment
        // of the click.
        ui_language_afrikaans = r.afrikaans;
        w->datapad_regs->setText(QString::fromLatin1(r.to));
        QTest::mouseClick(w->cre8_tn_backup_folders, Qt::LeftButton);
        EXPECT_EQ(w->datapad_regs->text(), QString::fromLatin1(r.result));
        EXPECT_TRUE(host_exists(QString::fromLatin1(r.made)));
    }
    // Saturday's folder is named but not made.
    set_fixed_today(QDate(2026, 3, 7));
    // The last case above left the flag on Afrikaans, which would give RUGSTEUN and an Afrikaans
    // day name here.
    ui_language_afrikaans = false;
    w->datapad_regs->setText(QStringLiteral("C:\\"));
    QTest::mouseClick(w->cre8_tn_backup_folders, Qt::LeftButton);
    EXPECT_EQ(w->datapad_regs->text(), "C:\\BACKUP\\SATURDAY");
    EXPECT_FALSE(host_exists(QStringLiteral("BACKUP/SATURDAY")));
}

TEST_F(BackupWindow, ArchiveListFitsItsViewWithEveryHeadingWhole)
{
    backup::backup_mnu* w = open_main_window();
    ASSERT_NE(w, nullptr);
    // Enough archives for a vertical scroll bar.
    for (int n = 0; n < 40; ++n)
        write_host(QStringLiteral("ARCHIVES/L%1.zip").arg(n), QByteArray(10, 'x'));
    // At two archives a row the forty files fill twenty rows. The vertical scroll bar they bring
    // takes width from the viewport, which is the tight case for the columns.
    w->datapad_links->setText(QStringLiteral("C:\\ARCHIVES"));
    QTreeWidget* list = w->backup_display;
    for (const bool afrikaans : {false, true}) {
        SCOPED_TRACE(afrikaans);
        ui_language_afrikaans = afrikaans;
        // The list is filled again after each change of language, since the headings differ in
        // length and the column widths have to suit the new ones.
        w->list_folder_archives(w->datapad_links);
        // Layout and scroll bar visibility settle only when pending events are handled; measuring
        // before that could read the old sizes.
        QCoreApplication::processEvents();
        EXPECT_TRUE(list->verticalScrollBar()->isVisible());
        EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
        QHeaderView* header = list->header();
        // The header's length is the sum of all its columns, and the viewport's width already
        // leaves out the vertical scroll bar, so this is the exact condition for needing no
        // sideways scrolling.
        EXPECT_LE(header->length(), list->viewport()->width());
        for (int column = 0; column < list->columnCount(); ++column) {
            // A column without a heading has no text to cut off, so it may be narrower than its
            // size hint.
            if (!list->headerItem()->text(column).isEmpty()) {
                EXPECT_GE(header->sectionSize(column), header->sectionSizeHint(column))
                    << list->headerItem()->text(column).toStdString();
            }
        }
    }
}

TEST_F(BackupWindow, ArchiveListShowsTwoArchivesARowAndOnlyTheLastFolder)
{
    backup::backup_mnu* w = open_main_window();
    ASSERT_NE(w, nullptr);
    // Three of these four are archives: the extension counts in capitals too, and notes.txt has to
    // be left out.
    for (const char* name : {"L1226.zip", "F26.ZIP", "FIN_26.zip", "notes.txt"})
        write_host(QStringLiteral("ARCHIVES/") + QLatin1String(name), QByteArray(10, 'x'));
    // A name with .zip in the middle is listed as well, so the test for an archive is wider than
    // the ending of the name.
    write_host(QStringLiteral("OTHER/old.zip.bak"), "abc");
    w->datapad_links->setText(QStringLiteral("C:\\ARCHIVES"));
    w->list_folder_archives(w->datapad_links);
    QTreeWidget* list = w->backup_display;
    EXPECT_EQ(list->columnCount(), 7);
    EXPECT_EQ(list->headerItem()->text(4), "NAME");
    ASSERT_EQ(list->topLevelItemCount(), 2);
    QStringList names;
    for (int row = 0; row < 2; ++row) {
        // Each row holds two archives side by side, with the name of the left one in column 0 and
        // of the right one in column 4. Three archives therefore need two rows, and the right half
        // of the second stays empty.
        for (int column : {0, 4}) {
            if (!list->topLevelItem(row)->text(column).isEmpty())
                names.append(list->topLevelItem(row)->text(column));
        }
    }
    // Sorted so that the check does not depend on the order in which the folder is read.
    names.sort();
    EXPECT_EQ(names, (QStringList{"F26.ZIP", "FIN_26.zip", "L1226.zip"}));
    EXPECT_EQ(list->topLevelItem(1)->text(4), "") << "the third archive stands alone";
    EXPECT_EQ(list->topLevelItem(0)->text(2), "10");
    EXPECT_TRUE(list->isVisible());

    w->datapad_regs->setText(QStringLiteral("C:\\OTHER"));
    w->list_folder_archives(w->datapad_regs);
    // One row and not three: filling the list for another folder first drops the rows of the
    // folder before.
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(list->topLevelItem(0)->text(0), "old.zip.bak");

    // A folder that is not there lists nothing and the window goes on.
    w->datapad_links->setText(QStringLiteral("C:\\NOWHERE"));
    w->list_folder_archives(w->datapad_links);
    EXPECT_EQ(list->topLevelItemCount(), 0);
}

TEST_F(BackupWindow, FolderPickersKeepTheTextWhenCancelled)
{
    backup::backup_mnu* w = open_main_window();
    ASSERT_NE(w, nullptr);
    w->datapad_links->setText(QStringLiteral("C:\\KORVANDIS"));
    // Queued first, because the double click opens the picker and deals with its answer before it
    // returns.
    test::dialogs().answer_cancel();
    double_click(w->datapad_links);
    EXPECT_EQ(w->datapad_links->text(), "C:\\KORVANDIS");
    test::dialogs().answer_text(QStringLiteral("C:\\KORVANDIS\\ADMIN"));
    double_click(w->datapad_regs);
    EXPECT_EQ(w->datapad_regs->text(), "C:\\KORVANDIS\\ADMIN");
    // The cancelled picker is recorded too, so call 0 is the FROM box and call 1 the TO box.
    ASSERT_EQ(test::dialogs().calls().size(), 2u);
    EXPECT_EQ(test::dialogs().calls()[0].text, "BACKUP FROM DRIVE/FOLDER?");
    EXPECT_EQ(test::dialogs().calls()[1].text, "BACKUP TO DRIVE/FOLDER?");
}

TEST_F(BackupWindow, NewFolderOnTheToDriveIsTypedInUpperCase)
{
    backup::backup_mnu* w = open_main_window();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(QDir().mkpath(host(QStringLiteral("BACKUP"))));
    w->datapad_regs->setText(QStringLiteral("c:\\backup"));
    // The blanks around the name and its small letters are both deliberate: the box has to end up
    // with C:\BACKUP\NEW, trimmed and in capitals. The dialog itself starts from the TO folder
    // with a backslash added, c:\backup\, ready for a name to be typed behind it.
    test::dialogs().answer_text(QStringLiteral(" c:\\backup\\new "));
    QTest::mouseClick(w->zip_folder, Qt::LeftButton);
    EXPECT_EQ(test::dialogs().calls().back().start, "c:\\backup\\");
    EXPECT_EQ(test::dialogs().calls().back().text, "New FOLDER NAME on TO-drive");
    EXPECT_EQ(w->datapad_regs->text(), "C:\\BACKUP\\NEW");
    EXPECT_TRUE(host_exists(QStringLiteral("BACKUP/NEW")));

    // The proposal itself, or a cancel, changes nothing.
    w->datapad_regs->setText(QStringLiteral("C:\\BACKUP\\"));
    // The box already ends in a backslash, so the proposal equals its text, and giving it back
    // unchanged counts as choosing no new folder.
    test::dialogs().answer_text(QStringLiteral("C:\\BACKUP\\"));
    QTest::mouseClick(w->zip_folder, Qt::LeftButton);
    test::dialogs().answer_cancel();
    QTest::mouseClick(w->zip_folder, Qt::LeftButton);
    EXPECT_EQ(w->datapad_regs->text(), "C:\\BACKUP\\");
}

TEST_F(BackupWindow, OptionAndCategoryChoicesFillTheBoxes)
{
    backup::backup_mnu* w = open_main_window();
    ASSERT_NE(w, nullptr);
    write_host(QStringLiteral("E/BACKUP/L1226.zip"), "zip");
    // The finance folder has to exist before its category is clicked further down; otherwise the
    // window would ask whether to create it.
    ASSERT_TRUE(QDir().mkpath(host(QStringLiteral("KORVANDIS/FUNDS"))));
    // The remembered removable path is where backups are kept, so it fills the TO box for a backup
    // and the FROM box for a restore. The category's own folder fills the other box each time.
    ASSERT_TRUE(backup::write_removable_path(QStringLiteral("C:\\E\\BACKUP")));

    QTest::mouseClick(w->opsie_lys[0], Qt::LeftButton);
    EXPECT_EQ(w->run_mode, 1);
    EXPECT_TRUE(w->data_lys[0]->isEnabled());
    EXPECT_EQ(w->datapad_regs->text(), "C:\\E\\BACKUP");
    EXPECT_TRUE(w->opsie_lys[0]->isChecked());
    const QRect learners = w->data_lys[0]->visualItemRect(w->data_lys[0]->item(0));
    QTest::mouseClick(w->data_lys[0]->viewport(), Qt::LeftButton, {}, learners.center());
    EXPECT_EQ(w->datapad_links->text(), "C:\\KORVANDIS\\ADMIN");
    EXPECT_EQ(w->graad_lys->ticked_count(), 5) << "a learner backup takes every grade";
    EXPECT_EQ(w->chosen_category_caption, "LEARNERS");

    QTest::mouseClick(w->opsie_lys[1], Qt::LeftButton);
    EXPECT_EQ(w->run_mode, 2);
    EXPECT_EQ(w->datapad_links->text(), "C:\\E\\BACKUP");
    // Choosing RESTORE lists the archives of the FROM folder at once, before any category is
    // clicked.
    EXPECT_EQ(w->backup_display->topLevelItemCount(), 1);
    // isVisibleTo asks whether the widget would show if the window did, so these checks depend on
    // what the window hid and not on whether it is on screen.
    EXPECT_TRUE(w->hwi_kodes->isVisibleTo(w));
    EXPECT_FALSE(w->volledig->isVisibleTo(w));
    const QRect finance = w->data_lys[0]->visualItemRect(w->data_lys[0]->item(2));
    QTest::mouseClick(w->data_lys[0]->viewport(), Qt::LeftButton, {}, finance.center());
    EXPECT_EQ(w->datapad_regs->text(), "C:\\KORVANDIS\\FUNDS");
    // The five grades ticked for the learner backup must not linger: finance has no grades, so the
    // list is both cleared and hidden.
    EXPECT_EQ(w->graad_lys->ticked_count(), 0);
    EXPECT_FALSE(w->graad_lys->isVisibleTo(w));
    EXPECT_EQ(w->dir_lys->currentRow(), 2);

    // A second year hides and clears COMPLETE; back to one year shows it again.
    w->volledig->setChecked(true);
    // Row 3 is 2024, counting down from 2027 in row 0. With 2026 already ticked this makes two
    // years, and the same click again takes 2024 off.
    const QRect year = w->jaar_lys->visualItemRect(w->jaar_lys->item(3));
    QTest::mouseClick(w->jaar_lys->viewport(), Qt::LeftButton, {}, year.center());
    EXPECT_FALSE(w->volledig->isChecked());
    EXPECT_FALSE(w->volledig->isVisibleTo(w));
    QTest::mouseClick(w->jaar_lys->viewport(), Qt::LeftButton, {}, year.center());
    EXPECT_TRUE(w->volledig->isVisibleTo(w));
}

// Yes makes the folder and the box takes it at once; No leaves the box empty: no run takes the
// folder of the category chosen before for this one.
TEST_F(BackupWindow, MissingCategoryFolderIsOfferedForCreation)
{
    backup::backup_mnu* w = open_main_window();
    ASSERT_NE(w, nullptr);
    // The row's rectangle is worked out anew at each click, so scrolling or a new layout between
    // clicks does not send a click to the wrong row.
    const auto click_category = [w](int row) {
        QTest::mouseClick(w->data_lys[0]->viewport(), Qt::LeftButton, {},
                          w->data_lys[0]->visualItemRect(w->data_lys[0]->item(row)).center());
    };
    // These are positions in opsie_lys, 1 for RESTORE and 0 for BACKUP, not values of run_mode,
    // which would be 2 and 1.
    for (const int mode : {1, 0}) {
        SCOPED_TRACE(mode == 1 ? "restore" : "backup");
        QLineEdit* box = mode == 1 ? w->datapad_regs : w->datapad_links;
        QTest::mouseClick(w->opsie_lys[std::size_t(mode)], Qt::LeftButton);
        // Learners come first so that the box holds a real folder; only then does a box left
        // unchanged by the next category show up as an error.
        click_category(0);
        EXPECT_EQ(box->text(), "C:\\KORVANDIS\\ADMIN");
        test::dialogs().clear();
        test::dialogs().answer(dialog_answer::yes);
        // The two passes share one disk, and the first leaves STOCK behind, so the second needs
        // another category whose folder is still missing.
        click_category(mode == 1 ? 3 : 7); // stock, media
        const QString folder = mode == 1 ? QStringLiteral("STOCK") : QStringLiteral("MEDIA");
        EXPECT_EQ(test::dialogs().texts(), QStringList{"FOLDER C:\\KORVANDIS\\" + folder +
                                                       " DOES NOT EXIST ... MUST IT BE CREATED ?"});
        EXPECT_TRUE(host_exists(QStringLiteral("KORVANDIS/") + folder));
        EXPECT_EQ(box->text(), "C:\\KORVANDIS\\" + folder);

        // Puts ADMIN back in the box, so that the empty text after No proves the box was cleared.
        click_category(0);
        test::dialogs().answer(dialog_answer::no);
        click_category(mode == 1 ? 5 : 6); // text books, time table
        EXPECT_EQ(box->text(), "");
    }
}

// A file at the category's folder name: the window says so, offers no folder it cannot make, and
// the box stays empty.
TEST_F(BackupWindow, AFileAtACategoryFoldersNameIsSaidAndNothingOffered)
{
    backup::backup_mnu* w = open_main_window();
    ASSERT_NE(w, nullptr);
    write_host(QStringLiteral("KORVANDIS/MEDIA"), "a file");
    QTest::mouseClick(w->opsie_lys[0], Qt::LeftButton);
    for (const bool afrikaans : {false, true}) {
        SCOPED_TRACE(afrikaans ? "Afrikaans" : "English");
        ui_language_afrikaans = afrikaans;
        // Learners are clicked first in both passes: the box then holds ADMIN before the media
        // click has to empty it, and the click on media is a fresh choice the second time too.
        for (const int row : {0, 7}) // learners, then media
            QTest::mouseClick(w->data_lys[0]->viewport(), Qt::LeftButton, {},
                              w->data_lys[0]->visualItemRect(w->data_lys[0]->item(row)).center());
        EXPECT_EQ(test::dialogs().texts(),
                  QStringList{afrikaans ? QStringLiteral("GIDS C:\\KORVANDIS\\MEDIA BESTAAN NIE ...\r\n\r\n"
                                                         "'N LÊER, NIE 'N GIDS NIE, DRA DIE GIDS SE NAAM.")
                                        : QStringLiteral("FOLDER C:\\KORVANDIS\\MEDIA DOES NOT EXIST ...\r\n\r\n"
                                                         "A FILE, NOT A FOLDER, HOLDS THE FOLDER'S NAME.")});
        // The comparison above does not stop the test when it fails, so without this check
        // calls()[0] could read past the end of an empty list.
        if (!test::dialogs().calls().empty()) {
            // OK alone means there is nothing to decide: no folder can be made while a file has
            // its name.
            EXPECT_EQ(test::dialogs().calls()[0].buttons, dialog_buttons::ok);
        }
        EXPECT_EQ(w->datapad_links->text(), "");
        // Without this the second pass would find the English message in front of the Afrikaans
        // one.
        test::dialogs().clear();
    }
    EXPECT_EQ(read_host(QStringLiteral("KORVANDIS/MEDIA")), "a file");
    ui_language_afrikaans = false;
}

// A restore's archive list shows the archives of the FROM folder as it is typed, none of the
// folder it named before.
TEST_F(BackupWindow, ArchiveListFollowsTheTypedFromFolder)
{
    backup::backup_mnu* w = open_main_window();
    ASSERT_NE(w, nullptr);
    write_host(QStringLiteral("E/BACKUP/STAFF_2026.zip"), "zip");
    write_host(QStringLiteral("E/OTHER/L1226.zip"), "zip");
    ASSERT_TRUE(backup::write_removable_path(QStringLiteral("C:\\E\\BACKUP")));
    QTest::mouseClick(w->opsie_lys[1], Qt::LeftButton);
    ASSERT_EQ(w->backup_display->topLevelItemCount(), 1);
    EXPECT_EQ(w->backup_display->topLevelItem(0)->text(0), "STAFF_2026.zip");
    // Selecting everything makes the first typed character replace the old path instead of being
    // added to it.
    w->datapad_links->selectAll();
    // The keys arrive one at a time, so the box passes through unfinished paths such as C:\E\OTH;
    // the list has to be right for the text as it stands after the last key.
    QTest::keyClicks(w->datapad_links, QStringLiteral("C:\\E\\OTHER"));
    ASSERT_EQ(w->backup_display->topLevelItemCount(), 1);
    EXPECT_EQ(w->backup_display->topLevelItem(0)->text(0), "L1226.zip");
    w->datapad_links->selectAll();
    QTest::keyClicks(w->datapad_links, QStringLiteral("C:\\E\\NONE"));
    EXPECT_EQ(w->backup_display->topLevelItemCount(), 0);
}

TEST_F(BackupWindow, RestoreGroupListShowsOutsideBackupModeAndExitEndsTheProgram)
{
    backup::backup_mnu* w = open_main_window();
    ASSERT_NE(w, nullptr);
    // No option has been chosen yet, so run_mode is 0, and the list of restore groups still opens.
    QTest::mouseClick(w->zip_files, Qt::LeftButton);
    EXPECT_TRUE(w->herwin_lys->isVisibleTo(w));
    EXPECT_EQ(w->herwin_lys->count(), 12);
    // The click on exit has to end the program with code 0, and the group list opened above has to
    // be hidden by the time the second function looks at it.
    EXPECT_EQ(test::program_end_of([&] { QTest::mouseClick(w->zip_exit, Qt::LeftButton); },
                                   [&] { EXPECT_FALSE(w->herwin_lys->isVisibleTo(w)); }),
              0);
}
