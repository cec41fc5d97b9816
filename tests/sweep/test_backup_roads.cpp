// Every road of TAVRO-BACKUP that walks the data folders or its own files, taken on the demo
// school as a user takes it: each must leave the program-wide values as it found them, but those
// it sets for the user on purpose, and each must have done its work.
#include "tests/sweep/backup_sweep_test.h"
#include "tests/sweep/program_roads.h"

#include "backup/backup_email.h"
#include "backup/backup_schedule.h"
#include "backup/sk0_floating.h"
#include "common/windows/check_list_box.h"
#include "platform/suite_files.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace tavro::test {

namespace {

// What a road works on: the main window as the user left it, and the workstation's disk.
struct backup_context {
    window_sweep& sweep;
    // A function and not a pointer, because the restore of the general folder loads the window
    // again and a kept pointer could outlive its window. Each road asks for the window at its
    // start, and the result can be null for a while after that restore.
    std::function<backup::backup_mnu*()> window;
    QString root; // the host folder of drive C:
    bool afrikaans;

    // Paths here are relative to drive C: and use forward slashes: C:\BACKUP\EMPTY in the program
    // is on_disk("BACKUP/EMPTY") for the test.
    QString on_disk(const QString& relative) const { return root + u'/' + relative; }
    QString text(const char* afrikaans_text, const char* english) const
    {
        return QString::fromUtf8(afrikaans ? afrikaans_text : english);
    }
    // The weekday folder the program makes for today's backups (Monday 2 March 2026).
    QString weekday() const { return text("RUGSTEUN\\MAANDAG", "BACKUP\\MONDAY"); }
    // The host path of a file in the weekday folder. In English, L1126.zip becomes
    // root/BACKUP/MONDAY/L1126.zip; in Afrikaans the middle part is RUGSTEUN/MAANDAG.
    QString weekday_on_disk(const QString& name) const
    {
        // QString::replace changes the string in place, so it works on a copy of what weekday()
        // returns.
        return on_disk(QString(weekday()).replace(u'\\', u'/') + u'/' + name);
    }
};

using backup_road = program_road<backup_context>;

// Presses and releases the continue button with the mouse button given. The two restores that must
// complete pass the right button; the other roads keep the left one.
void press_continue(backup::backup_mnu& w, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mousePress(w.data_ok, button);
    QTest::mouseRelease(w.data_ok, button);
}

// Replaces a box's text by key events, so that the box sees the edits a user would make and not a
// setText. The old text is selected and deleted first, as the typed keys would otherwise be added
// to it.
void type_into(QLineEdit* box, const QString& text)
{
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

// BACKUP, the category, the TO folder typed.
void choose_backup(backup::backup_mnu& w, int category_row, const QString& to)
{
    // Entry 0 of opsie_lys is the backup, entry 1 the restore. The TO folder is typed last, so the
    // clicks before it cannot replace what was typed.
    click(w.opsie_lys[0]);
    click_item(w.data_lys[0], category_row);
    type_into(w.datapad_regs, to);
}

// RESTORE from the folder typed, the category, and for the learners the grade rows ticked.
void choose_restore(backup::backup_mnu& w, const QString& from, int category_row, std::initializer_list<int> grades = {})
{
    // The steps run in another order than in choose_backup: the folder comes before the category.
    // The grade rows are ticked last, and with the default empty list no grade is clicked.
    click(w.opsie_lys[1]);
    type_into(w.datapad_links, from);
    click_item(w.data_lys[0], category_row);
    for (int row : grades)
        click_item(w.graad_lys, row);
}

// The row of a grade in the grade list; -1 when it has none.
int grade_row(const backup::backup_mnu& w, const char* grade)
{
    // The whole text must match, so a search for "1" does not find "12". With several equal rows
    // the first is taken. Callers check for -1 before they use the row.
    const auto found = w.graad_lys->findItems(QLatin1String(grade), Qt::MatchExactly);
    return found.isEmpty() ? -1 : w.graad_lys->row(found[0]);
}

// The source folder list: the user asks for the data paths to be read again from the network
// file, and the list takes the year folder off the product paths, which keep it so.
const values_set_on_purpose source_folders = {
    {"admin_data_path", "the data paths read again from the network file"},
    {"budget_data_path", "the data paths read again from the network file"},
    {"general_data_path", "the general folder of the learner path read again"},
    {"school_record_folder", "the general folder of the learner path read again"},
    {"data_drive", "the data root of the learner path read again"},
    {"funds_data_path", "the source folder list takes the year folder off the product paths, which keep it so"},
    {"stock_data_path", "the source folder list takes the year folder off the product paths, which keep it so"},
    {"staff_data_path", "the source folder list takes the year folder off the product paths, which keep it so"},
    {"hbooks_data_path", "the source folder list takes the year folder off the product paths, which keep it so"},
    {"timetable_data_path", "the source folder list takes the year folder off the product paths, which keep it so"},
    {"media_data_path", "the source folder list takes the year folder off the product paths, which keep it so"},
};

// The order of the list matters. The first road writes the weekday archives, and the later
// restores from the weekday folder read them, so the first must run before those. Each entry has a
// name, the steps and, where the road changes program-wide values for the user, the list of those
// values with the reasons.
std::vector<backup_road> roads()
{
    return {
        {"backup of the learners to the weekday folder",
         [](backup_context& c) {
             backup::backup_mnu& w = *c.window();
             click(w.opsie_lys[0]);
             // The TO box is emptied and the road types no folder itself. The archives are still
             // expected in the weekday folder, so a path left from before cannot make the road
             // pass.
             w.datapad_regs->clear();
             click(w.cre8_tn_backup_folders);
             click_item(w.data_lys[0], 0);
             // The texts are compared with a list of one, so a second message fails the road just
             // as a wrong one does. The log is added to the failure's output, as an empty text
             // when it cannot be read.
             const shown_messages messages;
             press_continue(w);
             // The log holds the archive library's own words for a failure.
             EXPECT_EQ(messages.texts(), QStringList{c.text("RUGSTEUN VOLTOOI ...", "BACKUP COMPLETE ...")})
                 << read_file(QStringLiteral("C:\\ProgramData\\KORVANDIS\\TAVRO-BACKUP\\backup_log.txt"))
                        .value_or(QByteArray())
                        .toStdString();
             // These checks do not stop at the first miss, so one run names each missing archive
             // of the three.
             for (const char* archive : {"L1126.zip", "L1226.zip", "G2026.zip"})
                 EXPECT_TRUE(QFile::exists(c.weekday_on_disk(QLatin1String(archive)))) << archive;
         }},
        {"backup refused: the FROM folder one level too deep",
         [](backup_context& c) {
             backup::backup_mnu& w = *c.window();
             choose_backup(w, 2, QStringLiteral("C:\\") + c.weekday());
             // The path ends in the year folder, one level below C:\KORVANDIS\FUNDS. It is typed
             // after choose_backup, so that it is the last change to the FROM box before the
             // press.
             type_into(w.datapad_links, QStringLiteral("C:\\KORVANDIS\\FUNDS\\2026"));
             const shown_messages messages;
             press_continue(w);
             EXPECT_TRUE(messages.shown(c.text("U IS WAARSKYNLIK EEN GIDSVLAK TE DIEP!",
                                               "YOU ARE PROBABLY ONE FOLDER LEVEL TOO DEEP!")))
                 << messages.texts().join(u'|').toStdString();
         }},
        {"backup with a failure, and its report",
         [](backup_context& c) {
             // An archive's name taken by a folder: that archive cannot be written.
             ASSERT_TRUE(QDir().mkpath(c.on_disk(QStringLiteral("BACKUP/FAILING/L1126.zip"))));
             // The folder made above has the archive's own name, L1126.zip, inside the TO folder
             // used here, so writing that one file must fail while its neighbours can still be
             // written.
             backup::backup_mnu& w = *c.window();
             choose_backup(w, 0, QStringLiteral("C:\\BACKUP\\FAILING"));
             const shown_messages messages;
             press_continue(w);
             EXPECT_TRUE(messages.shown(c.text("RUGSTEUN KLAAR, MET FOUTE:", "BACKUP FINISHED WITH ERRORS:")))
                 << messages.texts().join(u'|').toStdString();
             // One failed archive must not end the run: L1226.zip, whose name is free, still has
             // to be written.
             EXPECT_TRUE(QFile::exists(c.on_disk(QStringLiteral("BACKUP/FAILING/L1226.zip"))));
         }},
        {"restore refused: the TO folder one level too deep",
         [](backup_context& c) {
             backup::backup_mnu& w = *c.window();
             choose_restore(w, QStringLiteral("C:\\") + c.weekday(), 2);
             // The FROM folder is the valid weekday folder, so the refusal can be put down to the
             // TO folder, which ends in the year.
             type_into(w.datapad_regs, QStringLiteral("C:\\KORVANDIS\\FUNDS\\2026"));
             const shown_messages messages;
             press_continue(w);
             EXPECT_TRUE(messages.shown(c.text("U IS WAARSKYNLIK EEN GIDSVLAK TE DIEP!",
                                               "YOU ARE PROBABLY ONE FOLDER LEVEL TOO DEEP!")))
                 << messages.texts().join(u'|').toStdString();
         }},
        {"restore of grade 12 from a folder without its archive",
         [](backup_context& c) {
             // The folder is made, though empty, so the restore meets a missing archive and not a
             // missing folder. A failed ASSERT returns from this lambda alone; it does not by
             // itself end the code that called it.
             ASSERT_TRUE(QDir().mkpath(c.on_disk(QStringLiteral("BACKUP/EMPTY"))));
             backup::backup_mnu& w = *c.window();
             // The row is looked up by text, not fixed, and checked before use, because -1 is no
             // row that could be clicked.
             const int grade_12 = grade_row(w, "12");
             ASSERT_GE(grade_12, 0);
             choose_restore(w, QStringLiteral("C:\\BACKUP\\EMPTY"), 0, {grade_12});
             const shown_messages messages;
             press_continue(w);
             // The road asks just that no completion is reported; the wording shown instead is
             // left open and printed on failure.
             EXPECT_FALSE(messages.shown(c.text("HERWIN VOLTOOI", "RESTORE COMPLETE")))
                 << messages.texts().join(u'|').toStdString();
         }},
        {"restore of grade 12 from the weekday folder",
         [](backup_context& c) {
             // A learner table changed since the backup comes back as it was.
             const QString table = c.on_disk(QStringLiteral("KORVANDIS/ADMIN/L1226/ppl_cmp.dbf"));
             QFile f(table);
             ASSERT_TRUE(f.open(QIODevice::ReadOnly));
             // These bytes stand for the backed-up state, although they are read now and not at
             // the backup. That holds as long as no road between the first one and this one
             // changes the table.
             const QByteArray backed_up = f.readAll();
             f.close();
             // Truncate drops the old content, so the table then holds the 24 bytes written below
             // and nothing of the backup's state.
             ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
             f.write("changed since the backup");
             // Closing flushes the written text to disk. Left open, the file could still have
             // unwritten bytes when the restore replaces it.
             f.close();
             backup::backup_mnu& w = *c.window();
             const int grade_12 = grade_row(w, "12");
             ASSERT_GE(grade_12, 0);
             choose_restore(w, QStringLiteral("C:\\") + c.weekday(), 0, {grade_12});
             const shown_messages messages;
             press_continue(w, Qt::RightButton);
             EXPECT_TRUE(messages.shown(c.text("HERWIN VOLTOOI", "RESTORE COMPLETE")))
                 << messages.texts().join(u'|').toStdString();
             // The file is opened afresh after the restore, and the whole content is compared,
             // byte for byte. The message alone would not prove that the table came back.
             ASSERT_TRUE(f.open(QIODevice::ReadOnly));
             EXPECT_EQ(f.readAll(), backed_up);
         }},
        {"restore of the general folder, which loads the window again",
         [](backup_context& c) {
             // This reference is good up to the press below. The restore loads the window again,
             // so the road must not use w afterwards and asks c.window() instead.
             backup::backup_mnu& w = *c.window();
             choose_restore(w, QStringLiteral("C:\\") + c.weekday(), 9);
             const shown_messages messages;
             press_continue(w, Qt::RightButton);
             EXPECT_TRUE(messages.shown(c.text("HERWIN VOLTOOI", "RESTORE COMPLETE")))
                 << messages.texts().join(u'|').toStdString();
             // Waits up to 3000 ms, with events running, for a main window to be there again. The
             // roads that follow start from it.
             ASSERT_TRUE(QTest::qWaitFor([&] { return c.window() != nullptr; }, 3000));
         }},
        {"source folder list read again",
         [](backup_context& c) {
             // The double-click writes the list's folders and reads the data paths again.
             const QString list = c.on_disk(QStringLiteral("ProgramData/KORVANDIS/path_names.dta"));
             // With the old file gone, its existence after the double-click proves that the
             // double-click wrote it. The result of remove is not checked, as a file that was not
             // there serves as well.
             QFile::remove(list);
             backup::backup_mnu& w = *c.window();
             double_click_item(w.dir_lys, 0);
             EXPECT_TRUE(QFile::exists(list));
             EXPECT_EQ(w.dir_lys->count(), 11);
         },
         source_folders},
        {"data paths read again from the grade list",
         [](backup_context& c) {
             backup::backup_mnu& w = *c.window();
             // A right-button press on the grades reads the data paths and the folders again.
             w.dir_lys->clear();
             // The event goes to the viewport, since a Qt item view takes its mouse events there.
             // The list was emptied just before, so the 11 rows counted next must come from this
             // press.
             QTest::mouseClick(w.graad_lys->viewport(), Qt::RightButton);
             EXPECT_EQ(w.dir_lys->count(), 11);
         },
         source_folders},
        {"grades of another year, and back",
         [](backup_context& c) {
             backup::backup_mnu& w = *c.window();
             // Last year alone: the school had no general folder then, so no grades.
             click_item(w.jaar_lys, 1);
             // The two clicks together make the choice: row 1 first, then row 2. The grade list is
             // counted after both, as the state between them is not the one meant.
             click_item(w.jaar_lys, 2);
             EXPECT_EQ(w.graad_lys->count(), 0);
             // The same rows clicked again, in reverse order, take the choice back. The count goes
             // from 0 to 5 grades, and the next road finds the list filled again.
             click_item(w.jaar_lys, 2);
             click_item(w.jaar_lys, 1);
             EXPECT_EQ(w.graad_lys->count(), 5);
         },
         {{"school_record_folder", "a click on a year points the school record at that year's general folder"}}},
        {"folders chosen in the folder browser",
         [](backup_context& c) {
             backup::backup_mnu& w = *c.window();
             click(w.opsie_lys[1]);
             // The answer is set before the double-click, because the dialog asks for it while
             // mouseDClick is still handling the event. The same order holds for the TO folder
             // below.
             dialogs().answer_text(QStringLiteral("C:\\") + c.weekday());
             QTest::mouseDClick(w.datapad_links, Qt::LeftButton);
             EXPECT_EQ(w.datapad_links->text(), QStringLiteral("C:\\") + c.weekday());
             // The chosen folder is the weekday folder, which the first road filled with archives,
             // so the display must have at least one row.
             EXPECT_GT(w.backup_display->topLevelItemCount(), 0);
             dialogs().answer_text(QStringLiteral("C:\\KORVANDIS\\ADMIN"));
             QTest::mouseDClick(w.datapad_regs, Qt::LeftButton);
             EXPECT_EQ(w.datapad_regs->text(), QStringLiteral("C:\\KORVANDIS\\ADMIN"));
         }},
        {"new folder on the TO drive",
         [](backup_context& c) {
             backup::backup_mnu& w = *c.window();
             click(w.opsie_lys[0]);
             // The box holds the bare drive, so the new folder is asked for at the root of C: and
             // is looked for there on the host disk.
             type_into(w.datapad_regs, QStringLiteral("C:\\"));
             dialogs().answer_text(QStringLiteral("C:\\NEW BACKUPS"));
             click(w.zip_folder);
             EXPECT_TRUE(QDir(c.on_disk(QStringLiteral("NEW BACKUPS"))).exists());
         }},
        {"schedule",
         [](backup_context& c) {
             backup::backup_mnu& w = *c.window();
             // The click that opens a modal window does not return until that window closes. The
             // second lambda therefore does the work while the first is still waiting, and it must
             // close the window at its end.
             in_modal(
                 c.sweep, "tavro::backup::backup_schedule", [&] { click(w.icon_schedule); },
                 [](QWidget& d) {
                     // The cast relies on the class name given to in_modal; the two must be
                     // changed together.
                     auto& schedule = static_cast<backup::backup_schedule&>(d);
                     click_item(schedule.dag_name, 2);
                     click_item(schedule.dag_tye, 16);
                     click(schedule.dtr_ok);
                     close_by_escape(d);
                 });
             // With day row 2 and time row 16 chosen, the file expected is backup.sch2 and the
             // time in it 08:00.
             QFile file(c.on_disk(QStringLiteral("KORVANDIS/RUGSTEUN/backup.sch2")));
             ASSERT_TRUE(file.open(QIODevice::ReadOnly));
             // The file is opened without the Text flag, so the quotes and the CR LF are compared
             // as they stand: 9 bytes in all.
             EXPECT_EQ(file.readAll(), "\"08:00\"\r\n");
         },
         {{"data_drive", "the scheduler takes the current drive as the drive of its schedule folder"}}},
        {"mail window",
         [](backup_context& c) {
             click(c.window()->email_backup);
             // The window is found by its class name. A null result stays null through the cast,
             // and the ASSERT below stops the road before it is used.
             auto* mail = static_cast<backup::backup_email*>(shown_window("tavro::backup::backup_email"));
             ASSERT_NE(mail, nullptr);
             EXPECT_GT(mail->Dir1->count(), 0);
             // Closed by its own button, so that the window does not stay open over the roads that
             // follow.
             click(mail->zip_exit);
         },
         {{"data_drive", "the mail window takes the current drive as the drive it lists"}}},
        {"launcher",
         [](backup_context& c) {
             click(c.window()->system_menu);
             auto* launcher = static_cast<backup::sk0_floating*>(shown_window("tavro::backup::sk0_floating"));
             ASSERT_NE(launcher, nullptr);
             click(launcher->sk0f_exit);
         }},
    };
}

// The values the start sets for the whole run, as found on the workstation.
const values_set_on_purpose start_values = {
    {"program_folder", "the start finds the program's folder"},
    {"backup_program_folder", "the start finds the program's folder, where the program keeps its files"},
    {"install_root", "the start finds the folder the suite's programs are installed in"},
    {"program_data_folder", "the start finds the local settings folder"},
    {"program_settings_folder", "the start finds the program's own settings folder"},
    {"admission_counter_folder", "the start finds the folder of the admission counter"},
    {"windows_name", "the start reads the name of the operating system"},
    {"program_version_text", "the start builds the version text the windows show"},
    {"working_year", "the start takes the current year"},
    {"data_drive", "the start takes the drive of the program's folder"},
    {"admin_data_path", "the start reads the data paths of the network file"},
    {"funds_data_path", "the data paths; the source folder list takes the year folder off them"},
    {"stock_data_path", "the data paths; the source folder list takes the year folder off them"},
    {"staff_data_path", "the data paths; the source folder list takes the year folder off them"},
    {"hbooks_data_path", "the data paths; the source folder list takes the year folder off them"},
    {"timetable_data_path", "the data paths; the source folder list takes the year folder off them"},
    {"media_data_path", "the data paths; the source folder list takes the year folder off them"},
    {"budget_data_path", "the start reads the data paths of the network file"},
    {"general_data_path", "the general folder of the current year"},
    {"school_record_folder", "the general folder of the current year, which holds the school record"},
    {"school_name", "the school details, read from the school record"},
    {"province_code", "the school details, read from the school record"},
    {"school_address_1", "the school details, read from the school record"},
    {"school_address_2", "the school details, read from the school record"},
    {"school_address_3", "the school details, read from the school record"},
    {"school_phone", "the school details, read from the school record"},
    {"school_email", "the school details, read from the school record"},
    {"grade_count", "the school's grades, read from the school record"},
    {"public_arrays.valid_grades", "the school's grades, read from the school record"},
    {"public_arrays.print_grades", "the print names of the school's grades"},
    {"product_rows", "the suite's product rows, read from the setup file"},
    {"ui_language_afrikaans", "the language the user clicked on the splash"},
};

// Adds nothing to the base; it gives these tests a fixture type and a suite name of their own.
class BackupRoads : public backup_sweep_test {};

TEST_P(BackupRoads, EachRoadLeavesTheProgramValuesAsItFoundThem)
{
    // No fault is excused here, and the answers are set up before start(), because windows can
    // already ask questions while the program starts.
    window_sweep sweep(QStringLiteral("TAVRO-BACKUP"), afrikaans(), {});
    sweep.answer_modals({});
    sweep.set_answer_others(true);
    {
        // The start sets the program's working values, and only those.
        const program_values_snapshot before;
        // The snapshot must be taken before the start, or the start's own changes would be part of
        // it. Without a main window the test ends here, as no road could run.
        ASSERT_NE(start(), nullptr);
        const QStringList changed = changes_not_on_purpose(before, start_values);
        EXPECT_TRUE(changed.isEmpty()) << "the start set:\n" << changed.join(u'\n').toStdString();
    }
    // Built after the start, when there is a window to work on. It holds a reference to the sweep,
    // which is declared earlier and so outlives it.
    backup_context c{sweep, [this] { return main_window(); }, root(), afrikaans()};
    take_roads(roads(), c);
}

// false runs the roads in English, true in Afrikaans, each as a test of its own with its own
// start.
INSTANTIATE_TEST_SUITE_P(Languages, BackupRoads, ::testing::Values(false, true), &language_name);

} // namespace

} // namespace tavro::test
