/*
 * Drives the backup window through complete backup and restore runs, then checks the dialogs
 * shown, the archives written and the folders that come back. A test picks backup with choose(0)
 * or restore with choose(1), fills the FROM and TO boxes, clicks rows of the lists and presses
 * Continue. The messages collect in test::dialogs() until it is cleared, so a test clears it
 * before the part whose messages it compares, and queues an answer before the press that raises
 * the question. The interface language and the fixed day are shared state that a test changing
 * them has to put back.
 */
#include "backup/backup_sources.h"
#include "common/windows/check_list_box.h"
#include "platform/suite_files.h"
#include "tests/backup/runs_test.h"

#include <QCheckBox>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <zip.h>

using namespace tavro;

namespace {

class Runs : public test::runs_test {};

// The demo school: stock, text books and the media centre are not among its products.
class DemoSchool : public test::runs_test {
protected:
    // The year given here is the one the expected archive names carry: G2026.zip, F26.zip and
    // FIN_26.zip.
    sample_school_options school_options() const override { return demo_school_options(root(), 2026); }

    void TearDown() override
    {
        // The test's last pass runs in Afrikaans and the language is a global. Resetting it here
        // rather than at the end of the test also covers a test that an ASSERT leaves early.
        ui_language_afrikaans = false;
        runs_test::TearDown();
    }
};

} // namespace

// A COMPLETE backup archives what the school has, passes over the products it does not have
// without a word, says it is complete, writes backup.date and offers the day's archives for mail
// as it ends the program.
TEST_F(DemoSchool, CompleteBackupOfASchoolWithoutSomeProductsIsComplete)
{
    QStringList archives = {"L826.zip",       "L926.zip",       "L1026.zip", "L1126.zip",
                            "L1226.zip",      "G2026.zip",      "F26.zip",   "FIN_26.zip",
                            "STAFF_2026.zip", "ROSTR_2026.zip", "FOTOS.zip"};
    // The names read from the folder go through this same sort, so the comparison depends on which
    // archives exist and not on the order in which they are listed.
    archives.sort();
    const QString date_file = QStringLiteral("Program Files (x86)/TAVRO-BACKUP/backup.date");
    for (const bool afrikaans : {false, true}) {
        SCOPED_TRACE(afrikaans ? "Afrikaans" : "English");
        ui_language_afrikaans = afrikaans;
        // Without this the second pass could find the date file of the first and pass without
        // writing its own.
        QFile::remove(host(date_file));
        choose(0);
        w->datapad_regs->setText(QStringLiteral("C:\\BACKUP"));
        click_row(w->jaar_lys, 1); // 2026 off and on again: one year, so COMPLETE is offered
        click_row(w->jaar_lys, 1);
        // A click toggles the box, so it is clicked only when it is not ticked yet.
        if (!w->volledig->isChecked())
            QTest::mouseClick(w->volledig, Qt::LeftButton);
        ASSERT_TRUE(w->volledig->isChecked());
        // The archives carry the machine's day, the day whose archives are offered.
        const QDate day = QDate::currentDate();
        set_fixed_today(day);
        test::dialogs().clear();
        // Queued before the run, because the question comes up while press_continue is still at
        // work.
        test::dialogs().answer(dialog_answer::no); // not mailed
        EXPECT_EQ(test::program_end_of(
                      [&] { press_continue(); },
                      [&] {
                          const QStringList texts = test::dialogs().texts();
                          // A failed ASSERT leaves only this lambda: texts[1] is then not read
                          // past the end of the list, and the file checks further down still run.
                          ASSERT_EQ(texts.size(), 2) << texts.join(" | ").toStdString();
                          EXPECT_EQ(texts[0], afrikaans ? "RUGSTEUN VOLTOOI ..." : "BACKUP COMPLETE ...");
                          EXPECT_TRUE(texts[1].startsWith(
                              afrikaans ? QStringLiteral("WIL U HIERDIE RUGSTEUN LEêRS "
                                                         "MET EPOS AAN TAVRO-NIMBA STUUR?")
                                        : QStringLiteral("DO YOU WISH TO MAIL THE BACKUP "
                                                         "FILES TO TAVRO-NIMBA?")))
                              << texts[1].toStdString();
                          // The count in the message has to agree with the 11 names in archives.
                          // Only the part up to the comma is compared.
                          EXPECT_TRUE(texts[1].contains(afrikaans ? "(11 LêERS, " : "(11 FILES, "))
                              << texts[1].toStdString();
                      }),
                  0);
        QStringList written = QDir(host(QStringLiteral("BACKUP"))).entryList(QDir::Files);
        written.sort();
        EXPECT_EQ(written, archives);
        // The date stands in ISO form between # signs and ends in CR LF, so 4 March 2026 would
        // read #2026-03-04#.
        EXPECT_EQ(read_host(date_file), "#" + day.toString(Qt::ISODate).toLatin1() + "#\r\n");
        // Back to the day on which the other expectations rest, such as #2026-03-04# and the
        // WEDNESDAY folder.
        set_fixed_today(QDate(2026, 3, 4));
    }
}

TEST_F(Runs, ContinueRefusesWhatCannotRun)
{
    ASSERT_TRUE(QDir().mkpath(host(QStringLiteral("KORVANDIS/FUNDS"))));
    // Nothing has been entered yet, so this press has to bring up the message about the empty TO
    // folder.
    press_continue();
    choose(0);
    click_row(w->data_lys[0], 2);
    // The year is chosen in a list of its own, so a FROM folder that already ends in 2026 lies one
    // level too deep.
    w->datapad_links->setText(QStringLiteral("C:\\KORVANDIS\\FUNDS\\2026"));
    w->datapad_regs->setText(QStringLiteral("C:\\BACKUP"));
    press_continue();
    // The messages are not cleared between the two presses, so one comparison checks both refusals
    // and their order.
    EXPECT_EQ(test::dialogs().texts(),
              (QStringList{
                  "DISK DRIVE    NOT AVAILABLE!\r\nTHE TO FOLDER IS EMPTY: TYPE OR CHOOSE THE FOLDER (SUCH AS C:\\BACKUP).",
                  "YOU ARE PROBABLY ONE FOLDER LEVEL TOO DEEP!\r\nTHE YEAR OF THE BACKUP HAS ALREADY BEEN "
                  "SELECTED ABOVE -\r\nPLEASE DOUBLE CLICK ON THE MAIN FOLDER OF THE FINANCIAL SYSTEM .."}));
    EXPECT_FALSE(host_exists(QStringLiteral("BACKUP/FIN_26.zip")));
}

// The weekday folders button fills the TO box with the drive it made them on, so Continue takes
// it; a TO folder on a missing drive, or without one, is refused with the drive named.
TEST_F(Runs, WeekdayFolderIsTakenByContinueAndAMissingDriveIsNamed)
{
    for (const bool afrikaans : {false, true}) {
        SCOPED_TRACE(afrikaans ? "Afrikaans" : "English");
        ui_language_afrikaans = afrikaans;
        // Both passes use the same window. Messages and TO box are emptied so that the second pass
        // must produce the Afrikaans folder name itself instead of finding the English one.
        test::dialogs().clear();
        choose(0);
        w->datapad_regs->clear();
        QTest::mouseClick(w->cre8_tn_backup_folders, Qt::LeftButton);
        // The folder is named after the fixed day: 4 March 2026 is a Wednesday.
        EXPECT_EQ(w->datapad_regs->text(), afrikaans ? "C:\\RUGSTEUN\\WOENSDAG" : "C:\\BACKUP\\WEDNESDAY");
        click_row(w->data_lys[0], 0);
        press_continue();
        EXPECT_EQ(test::dialogs().texts(), QStringList{afrikaans ? QStringLiteral("RUGSTEUN VOLTOOI ...")
                                                                 : QStringLiteral("BACKUP COMPLETE ...")});
        EXPECT_TRUE(host_exists(afrikaans ? QStringLiteral("RUGSTEUN/WOENSDAG/L1226.zip")
                                          : QStringLiteral("BACKUP/WEDNESDAY/L1226.zip")));
    }
    // Each row holds a TO folder and the single message it must give in either language. F: is
    // named because it is a missing drive; the other two rows have no drive letter, so the message
    // leaves its place blank and adds a second line with the reason.
    const struct {
        const char* to;
        const char* afrikaans;
        const char* english;
    } refused[] = {
        {"F:\\BACKUP", "AANDRYWER  F:  NIE BESKIKBAAR NIE!", "DISK DRIVE  F:  NOT AVAILABLE!"},
        {"\\BACKUP\\WEDNESDAY",
         "AANDRYWER    NIE BESKIKBAAR NIE!\r\nDIE NA-GIDS \\BACKUP\\WEDNESDAY NOEM GEEN AANDRYWER (SOOS C:) "
         "NIE.",
         "DISK DRIVE    NOT AVAILABLE!\r\nTHE TO FOLDER \\BACKUP\\WEDNESDAY NAMES NO DRIVE (SUCH AS C:)."},
        {"", "AANDRYWER    NIE BESKIKBAAR NIE!\r\nDIE NA-GIDS IS LEEG: TIK OF KIES DIE GIDS (SOOS C:\\RUGSTEUN).",
         "DISK DRIVE    NOT AVAILABLE!\r\nTHE TO FOLDER IS EMPTY: TYPE OR CHOOSE THE FOLDER (SUCH AS C:\\BACKUP)."},
    };
    // Only the language and the TO box change from one press to the next, so a different message
    // can come from nothing else.
    for (const auto& r : refused) {
        for (const bool afrikaans : {false, true}) {
            SCOPED_TRACE(std::string(r.to) + (afrikaans ? ", Afrikaans" : ", English"));
            ui_language_afrikaans = afrikaans;
            test::dialogs().clear();
            w->datapad_regs->setText(QLatin1String(r.to));
            press_continue();
            EXPECT_EQ(test::dialogs().texts(),
                      QStringList{QString::fromUtf8(afrikaans ? r.afrikaans : r.english)});
        }
    }
    // The language outlives the test, and the loop ends in Afrikaans while the tests after this
    // one compare English messages.
    ui_language_afrikaans = false;
}

TEST_F(Runs, LearnerBackupWithTheKeyboardOnly)
{
    // Each control reached as Tab reaches it, then worked by its key.
    const auto key_on = [](QWidget* control, Qt::Key key) {
        // The reason given matters: a line edit, for one, treats focus that arrives by Tab
        // differently from focus that arrives by a mouse click.
        control->setFocus(Qt::TabFocusReason);
        QTest::keyClick(control, key);
    };
    key_on(w->opsie_lys[0], Qt::Key_Space);
    key_on(w->datapad_regs, Qt::Key_End);
    // Selects whatever the box already holds, so the typed path replaces it instead of being added
    // at its end.
    QTest::keyClick(w->datapad_regs, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w->datapad_regs, QStringLiteral("C:\\BACKUP"));
    // Home goes to the first row, the learners, and Return then chooses it as a click would.
    key_on(w->data_lys[0], Qt::Key_Home);
    QTest::keyClick(w->data_lys[0], Qt::Key_Return);
    key_on(w->data_ok, Qt::Key_Return);
    EXPECT_EQ(test::dialogs().texts(), QStringList{"BACKUP COMPLETE ..."});
    EXPECT_TRUE(host_exists(QStringLiteral("BACKUP/L1226.zip")));
}

// The data root's BACKUP folder is where users keep archives and copies: a backup run makes
// nothing there of its own, so it deletes nothing there either.
TEST_F(Runs, LearnerBackupWritesTheGradeAndGeneralArchivesAndListsThem)
{
    // It has the same name as an archive this run writes to C:\BACKUP, so a run that did its work
    // in this folder first would overwrite or delete it and the comparison of the trees would show
    // it.
    write_host(QStringLiteral("KORVANDIS/BACKUP/L1126.zip"), "a user's archive");
    write_host(QStringLiteral("KORVANDIS/BACKUP/ppl_cmp.dbf"), "a user's copy of a table");
    const auto kept = tree(QStringLiteral("KORVANDIS/BACKUP"));
    back_up_learners();
    EXPECT_EQ(tree(QStringLiteral("KORVANDIS/BACKUP")), kept);
    EXPECT_EQ(test::dialogs().texts(), QStringList{"BACKUP COMPLETE ..."});
    for (const char* archive : {"BACKUP/L1126.zip", "BACKUP/L1226.zip", "BACKUP/G2026.zip"})
        EXPECT_TRUE(host_exists(QLatin1String(archive))) << archive;
    EXPECT_EQ(read_host(QStringLiteral("Program Files (x86)/TAVRO-BACKUP/backup.date")), "#2026-03-04#\r\n");
    EXPECT_EQ(w->backup_display->topLevelItemCount(), 3) << "six archives, two a row";
    EXPECT_TRUE(w->backup_done);
    EXPECT_EQ(w->backup_date->text(), "LAST BACKUP 2026/03/04");
    // The TO folder of the run is remembered in quotes with CR LF at the end.
    EXPECT_EQ(read_host(QStringLiteral("Program Files (x86)/TAVRO-BACKUP/removable.disk")),
              "\"C:\\BACKUP\"\r\n");
    // Continue has to be usable again after a run; the two runs below are made in the same window,
    // with the TO folder left as it was.
    EXPECT_TRUE(w->data_ok->isEnabled());

    // Families and staff: one archive each, named by the table.
    test::dialogs().clear();
    click_row(w->data_lys[0], 1);
    press_continue();
    click_row(w->data_lys[0], 4);
    press_continue();
    EXPECT_EQ(test::dialogs().texts(), (QStringList{"BACKUP COMPLETE ...", "BACKUP COMPLETE ..."}));
    EXPECT_TRUE(host_exists(QStringLiteral("BACKUP/F26.zip")));
    EXPECT_TRUE(host_exists(QStringLiteral("BACKUP/STAFF_2026.zip")));
}

TEST_F(Runs, MissingSourceIsNamedAndNoCompletionIsClaimed)
{
    // An archive from an earlier run under the very name this run would use: a run that fails must
    // leave its bytes alone.
    write_host(QStringLiteral("BACKUP/FIN_26.zip"), "old");
    // FUNDS is made without a 2026 folder in it, so the message has to name the year folder and
    // not FUNDS.
    ASSERT_TRUE(QDir().mkpath(host(QStringLiteral("KORVANDIS/FUNDS"))));
    choose(0);
    w->datapad_regs->setText(QStringLiteral("C:\\BACKUP"));
    click_row(w->data_lys[0], 2);
    press_continue();
    EXPECT_EQ(test::dialogs().texts(),
              QStringList{"THE '2026' FOLDER DOES NOT EXIST ON C:\\KORVANDIS\\FUNDS ..."});
    EXPECT_EQ(read_host(QStringLiteral("BACKUP/FIN_26.zip")), "old");
    // Both traces of a completed backup must be absent, the flag in the window and the date file
    // on disk, or a failed run would count as the last backup.
    EXPECT_FALSE(w->backup_done);
    EXPECT_FALSE(host_exists(QStringLiteral("Program Files (x86)/TAVRO-BACKUP/backup.date")));
}

TEST_F(Runs, RestoreIntoAnEmptiedRootGivesBackEveryFile)
{
    // A file in a subfolder, so that the round trip also covers what lies below the grade folder
    // itself.
    write_host(QStringLiteral("KORVANDIS/ADMIN/L1226/opmerkings/5.rtf"), "remarks");
    const auto grade11 = tree(QStringLiteral("KORVANDIS/ADMIN/L1126"));
    const auto grade12 = tree(QStringLiteral("KORVANDIS/ADMIN/L1226"));
    const auto general = tree(QStringLiteral("KORVANDIS/GENERAL/G2026"));
    back_up_learners();
    click_row(w->data_lys[0], 9);
    press_continue();
    // Checked before the sources are deleted, since from then on the archives are the only copy to
    // restore from.
    ASSERT_TRUE(host_exists(QStringLiteral("BACKUP/G2026.zip")));
    for (const char* folder : {"KORVANDIS/ADMIN/L1126", "KORVANDIS/ADMIN/L1226", "KORVANDIS/GENERAL/G2026"})
        ASSERT_TRUE(QDir(host(QLatin1String(folder))).removeRecursively());
    // This file is in no archive. The tree of L1226 can equal the earlier one only if the restore
    // removes it.
    write_host(QStringLiteral("KORVANDIS/ADMIN/L1226/stray.txt"), "emptied first");
    test::dialogs().clear();

    choose(1);
    // The folder the backup wrote to is now offered as the one to restore from.
    EXPECT_EQ(w->datapad_links->text(), "C:\\BACKUP");
    click_row(w->data_lys[0], 0);
    EXPECT_EQ(w->datapad_regs->text(), "C:\\KORVANDIS\\ADMIN");
    // Rows 3 and 4 of the list are grades 11 and 12.
    click_row(w->graad_lys, 3);
    click_row(w->graad_lys, 4);
    // With the right button the grade folders are emptied without the question that a left press
    // brings up; the messages compared below hold no such question.
    press_continue(Qt::RightButton);
    EXPECT_EQ(tree(QStringLiteral("KORVANDIS/ADMIN/L1126")), grade11);
    EXPECT_EQ(tree(QStringLiteral("KORVANDIS/ADMIN/L1226")), grade12);

    click_row(w->data_lys[0], 9);
    press_continue(Qt::RightButton);
    EXPECT_EQ(tree(QStringLiteral("KORVANDIS/GENERAL/G2026")), general);
    EXPECT_EQ(test::dialogs().texts(), (QStringList{"RESTORE COMPLETE ...", "RESTORE COMPLETE ..."}));
    flush();
    // From here on the live window is window(), and w serves only as the old address to compare
    // with. The new window starts in run mode 0.
    ASSERT_NE(window(), nullptr);
    EXPECT_NE(window(), w) << "the window loaded itself again after the general folder";
    EXPECT_EQ(window()->run_mode, 0);
}

TEST_F(Runs, LearnerFileGroupsRestoreOnlyTheirFiles)
{
    write_host(QStringLiteral("KORVANDIS/ADMIN/L1226/VAK_CMP.DBF"), "subjects as backed up");
    const QByteArray learners = read_host(QStringLiteral("KORVANDIS/ADMIN/L1226/ppl_cmp.dbf"));
    back_up_learners();
    // Both tables are changed after the backup, so the one that comes back shows what was
    // extracted and the other what was left alone.
    write_host(QStringLiteral("KORVANDIS/ADMIN/L1226/ppl_cmp.dbf"), "changed learners");
    write_host(QStringLiteral("KORVANDIS/ADMIN/L1226/VAK_CMP.DBF"), "changed subjects");
    test::dialogs().clear();

    choose(1);
    click_row(w->data_lys[0], 0);
    click_row(w->graad_lys, 4);
    QTest::mouseClick(w->zip_files, Qt::LeftButton);
    // The pattern takes ppl_cmp.dbf although the case differs, and leaves out VAK_CMP.DBF.
    click_row(w->herwin_lys, 5); // LEARNERS - GENERAL: PPL*.*
    press_continue();
    EXPECT_EQ(read_host(QStringLiteral("KORVANDIS/ADMIN/L1226/ppl_cmp.dbf")), learners);
    EXPECT_EQ(read_host(QStringLiteral("KORVANDIS/ADMIN/L1226/VAK_CMP.DBF")), "changed subjects");
    EXPECT_EQ(test::dialogs().texts(), QStringList{"RESTORE COMPLETE ..."})
        << "no folder is offered for emptying";
    EXPECT_FALSE(host_exists(QStringLiteral("Program Files (x86)/TAVRO-BACKUP/L1226")));
}

TEST_F(Runs, MissingArchiveIsReportedOnceAndTheOtherGradesComeBack)
{
    back_up_learners();
    // Only the grade 11 archive goes. The run has to report it and carry on with grade 12, whose
    // question is the second message.
    ASSERT_TRUE(QFile::remove(host(QStringLiteral("BACKUP/L1126.zip"))));
    test::dialogs().clear();
    choose(1);
    click_row(w->data_lys[0], 0);
    click_row(w->graad_lys, 3);
    click_row(w->graad_lys, 4);
    test::dialogs().answer(dialog_answer::no); // keep L1226 as it is, extract over it
    press_continue();
    const QStringList texts = test::dialogs().texts();
    ASSERT_EQ(texts.size(), 3);
    EXPECT_EQ(texts[0], "LEêR/FILE C:\\BACKUP\\L1126.zip NIE GEVIND NIE/NOT FOUND!");
    EXPECT_EQ(texts[1], "DO YOU WISH TO DELETE ALL FILES ON C:\\KORVANDIS\\ADMIN\\L1226 FIRST BEFORE THE "
                        "FILES ARE RESTORED?");
    EXPECT_EQ(test::dialogs().calls()[1].default_answer, dialog_answer::no) << "Enter keeps the files";
    // One missing archive is enough for the closing message to speak of errors, even though the
    // run went on to the next grade.
    EXPECT_TRUE(texts[2].startsWith("RESTORE FINISHED WITH ERRORS:"));
}

TEST_F(Runs, FailedRestoreOfALargeArchiveSaysWhyInAFewLinesAndLogsEveryEntry)
{
    // A grade archive of 200 files whose 150th was damaged on the way.
    {
        int error = 0;
        zip_t* z = zip_open(host(QStringLiteral("BACKUP/L1226.zip")).toUtf8().constData(),
                            ZIP_CREATE | ZIP_TRUNCATE, &error);
        ASSERT_NE(z, nullptr);
        // zip_source_buffer does not copy the bytes and libzip reads them only in zip_close, so
        // they must live until then. The vector may move its QByteArrays as it grows, but their
        // data stays at the same address.
        std::vector<QByteArray> contents;
        for (int n = 0; n < 200; ++n) {
            // The dash closes the number, so a search for entry 14 would not stop at entry 149.
            contents.push_back(QByteArray("ENTRY%1-").replace("%1", QByteArray::number(n)).repeated(20));
            zip_source_t* s =
                zip_source_buffer(z, contents.back().constData(), zip_uint64_t(contents.back().size()), 0);
            const zip_int64_t index = zip_file_add(
                z, QStringLiteral("pnt%1.dat").arg(n, 3, 10, QLatin1Char('0')).toUtf8().constData(), s, 0);
            ASSERT_GE(index, 0);
            // Stored without compression, so that the text of an entry can be found and changed in
            // the raw bytes of the archive.
            zip_set_file_compression(z, zip_uint64_t(index), ZIP_CM_STORE, 0);
        }
        ASSERT_EQ(zip_close(z), 0);
    }
    QFile archive(host(QStringLiteral("BACKUP/L1226.zip")));
    ASSERT_TRUE(archive.open(QIODevice::ReadWrite));
    QByteArray bytes = archive.readAll();
    const qsizetype damaged = bytes.indexOf("ENTRY149-");
    ASSERT_GT(damaged, 0);
    // One letter changes and the length does not, so the archive still opens and only the checksum
    // of this entry fails. Counting starts at 0, which makes entry 149 the 150th file, pnt149.dat.
    bytes[damaged] = 'X';
    archive.seek(0);
    archive.write(bytes);
    archive.close();
    // Taken before the run, to prove that a failed restore leaves the grade folder as it was, even
    // with the right button that empties it first.
    const auto before = tree(QStringLiteral("KORVANDIS/ADMIN/L1226"));

    choose(1);
    w->datapad_links->setText(QStringLiteral("C:\\BACKUP"));
    click_row(w->data_lys[0], 0);
    click_row(w->graad_lys, 4);
    press_continue(Qt::RightButton);

    const QStringList texts = test::dialogs().texts();
    ASSERT_EQ(texts.size(), 2) << texts.join(" | ").toStdString();
    for (const QString& text : texts)
        EXPECT_LE(text.split(QStringLiteral("\r\n")).size(), 10) << text.toStdString();
    EXPECT_TRUE(texts[0].contains("pnt149.dat")) << texts[0].toStdString();
    EXPECT_TRUE(texts[1].startsWith("RESTORE FINISHED WITH ERRORS:"));
    const QString log = QStringLiteral("C:\\ProgramData\\KORVANDIS\\TAVRO-BACKUP\\backup_log.txt");
    EXPECT_TRUE(texts[0].contains(log)) << texts[0].toStdString();
    // Entries 0 to 148 come before the damaged one, which makes 149 lines.
    EXPECT_EQ(test::file_bytes(log).count("inflating: pnt"), 149);
    EXPECT_EQ(tree(QStringLiteral("KORVANDIS/ADMIN/L1226")), before);
}

TEST_F(Runs, GradeProgressListStaysHiddenDuringARun)
{
    // The working list of the grades done would stand over the source-folder list.
    struct show_counter : QObject {
        int shown = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            // Adds 1 for a Show event and 0 for any other. Counting events also catches a list
            // that appears briefly and is hidden again before the run ends; returning false lets
            // each event through to the list.
            shown += e->type() == QEvent::Show;
            return false;
        }
    } counter;
    w->grd_lys->installEventFilter(&counter);
    back_up_learners();
    EXPECT_EQ(test::dialogs().texts(), QStringList{"BACKUP COMPLETE ..."});
    EXPECT_EQ(counter.shown, 0);
    EXPECT_EQ(w->grd_lys->count(), 5) << "it still records the grades done";
}
