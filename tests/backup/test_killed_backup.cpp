// Two programs at one data root. A backup killed while it writes an archive (a power cut, a user ending the program): what it
// left is never listed as an archive, offered for mail or counted, and the next complete run
// removes it, and only it.
#include "backup/backup_email.h"
#include "backup/backup_mail.h"
#include "common/datafiles/open_table.h"
#include "platform/dbase/data_control.h"
#include "tests/backup/runs_test.h"
#include "platform/clock.h"
#include "platform/running_programs.h"
#include "tests/support/enter_at_questions.h"
#include "tests/support/other_workstation.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QLocale>
#include <QProcess>
#include <QThread>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <filesystem>

using namespace tavro;

namespace {

namespace fs = std::filesystem;

class KilledBackup : public test::runs_test {
protected:
    void before_opening() override
    {
        // A grade large enough that its archive takes a while to write.
        QByteArray noise(48 << 20, '\0');
        QRandomGenerator random(153);
        for (char& c : noise)
            c = char(random.bounded(256));
        write_host(QStringLiteral("KORVANDIS/ADMIN/L1226/photos.dat"), noise);
        write_host(QStringLiteral("BACKUP/notes.txt"), "the user's own notes");
        // What an older version left when it was killed, and a whole archive of a like name.
        write_host(QStringLiteral("BACKUP/L1126.zip.q1w2e3"), QByteArray("PK\x03\x04 the start of an archive"));
        write_host(QStringLiteral("BACKUP/old.zip.backup"), QByteArray("PK\x05\x06") + QByteArray(18, '\0'));
    }

    void TearDown() override
    {
        ui_language_afrikaans = false;
        runs_test::TearDown();
    }

    // How much the entries of the TO folder that carry the grade's archive name in another form
    // hold: what a run writing L1226.zip has made so far.
    qint64 work_of_grade_12() const
    {
        qint64 bytes = 0;
        std::error_code ec;
        for (fs::recursive_directory_iterator it(host(QStringLiteral("BACKUP")).toStdString(), ec), end;
             !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().lexically_relative(host(QStringLiteral("BACKUP")).toStdString());
            if (name.find("L1226.zip") != std::string::npos && name != "L1226.zip" && it->is_regular_file(ec))
                bytes += qint64(it->file_size(ec));
        }
        return bytes;
    }

    // The names the window lists as the archives of the FROM folder.
    QStringList listed() const
    {
        QStringList names;
        for (int row = 0; row < w->backup_display->topLevelItemCount(); ++row) {
            for (int column : {0, 4}) {
                if (const QString name = w->backup_display->topLevelItem(row)->text(column); !name.isEmpty())
                    names.append(name);
            }
        }
        names.sort();
        return names;
    }
};

} // namespace

TEST_F(KilledBackup, WhatItLeftIsNeverAnArchiveAndTheNextRunRemovesIt)
{
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    // The learners backed up on this workstation, in the copy; killed while grade 12 is written.
    test::other_workstation killed("ANNA", runtime.path(), [this](test::other_workstation& copy) {
        choose(0);
        w->datapad_regs->setText(QStringLiteral("C:\\BACKUP"));
        click_row(w->data_lys[0], 0);
        copy.reached();
        press_continue();
    });
    ASSERT_TRUE(killed.await_reached());
    killed.go_on();
    QElapsedTimer waited;
    waited.start();
    while (work_of_grade_12() < (4 << 20) && waited.elapsed() < 60000)
        QThread::msleep(2);
    ASSERT_GE(work_of_grade_12(), 4 << 20) << "the archive of grade 12 was never being written";
    killed.kill();
    ASSERT_GT(work_of_grade_12(), 0) << "the killed run left its work behind";

    for (const bool afrikaans : {false, true}) {
        SCOPED_TRACE(afrikaans ? "Afrikaans" : "English");
        ui_language_afrikaans = afrikaans;
        // Listed as the FROM folder of a restore: only whole archives.
        choose(1);
        w->datapad_links->setText(QStringLiteral("C:\\BACKUP"));
        click_row(w->data_lys[0], 0);
        for (const QString& name : listed())
            EXPECT_TRUE(name.endsWith(QStringLiteral(".zip")) || name == u"old.zip.backup") << name.toStdString();
        // Nothing of it is offered for mail.
        for (const QString& file : backup::todays_archives(QStringLiteral("C:\\BACKUP"), QDate::currentDate()))
            EXPECT_TRUE(file.endsWith(QStringLiteral(".ZIP")) || file.endsWith(QStringLiteral("OLD.ZIP.BACKUP")))
                << file.toStdString();
    }

    // The next complete run leaves the archives and the user's own file, and nothing else.
    ui_language_afrikaans = false;
    test::dialogs().clear();
    back_up_learners();
    EXPECT_EQ(test::dialogs().texts(), QStringList{"BACKUP COMPLETE ..."});
    EXPECT_EQ(work_of_grade_12(), 0);
    QStringList left = QDir(host(QStringLiteral("BACKUP"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    // An older version's work file cannot be told for this program's: it stays, and is never listed.
    EXPECT_EQ(left, (QStringList{"G2026.zip", "L1026.zip", "L1126.zip", "L1126.zip.q1w2e3", "L1226.zip",
                                 "L826.zip", "L926.zip", "notes.txt", "old.zip.backup"}));
    EXPECT_EQ(listed(), (QStringList{"G2026.zip", "L1026.zip", "L1126.zip", "L1226.zip", "L826.zip", "L926.zip",
                                     "old.zip.backup"}));

    // The mail window, opened on the TO folder, lists no work of an archive either.
    set_current_folder(QStringLiteral("C:\\BACKUP"));
    QTest::mouseClick(w->email_backup, Qt::LeftButton);
    backup::backup_email* mail = nullptr;
    for (QWidget* widget : QApplication::allWidgets()) {
        if (auto* shown = qobject_cast<backup::backup_email*>(widget); shown && shown->isVisible())
            mail = shown;
    }
    ASSERT_NE(mail, nullptr);
    QStringList files;
    for (int row = 0; row < mail->File1->count(); ++row)
        files.append(mail->File1->item(row)->text());
    files.sort();
    EXPECT_EQ(files, (QStringList{"G2026.zip", "L1026.zip", "L1126.zip", "L1226.zip", "L826.zip", "L926.zip",
                                  "notes.txt", "old.zip.backup"}));
    QTest::mouseClick(mail->zip_exit, Qt::LeftButton);

    // The exit's mail offers those seven archives, by their whole size: the archives of the day the
    // machine's clock says, which wrote them.
    set_fixed_today(QDate::currentDate());
    qint64 bytes = 0;
    for (const QString& name : listed())
        bytes += QFileInfo(host(QStringLiteral("BACKUP/") + name)).size();
    for (const bool afrikaans : {false, true}) {
        ui_language_afrikaans = afrikaans;
        test::dialogs().clear();
        test::dialogs().answer(dialog_answer::no);
        backup::mail_todays_backups(QStringLiteral("C:\\BACKUP"), nullptr);
        ASSERT_EQ(test::dialogs().texts().size(), 1);
        EXPECT_TRUE(test::dialogs().texts()[0].endsWith(
            QStringLiteral("(7") + (afrikaans ? QStringLiteral(" LêERS, ") : QStringLiteral(" FILES, ")) +
            QLocale::c().toString(bytes) + QStringLiteral(" BYTES)")))
            << test::dialogs().texts()[0].toStdString();
    }
}

namespace {

using GradeOpenElsewhere = test::runs_test;

// The learner table of grade 12 as TAVRO-RUVAVO's learner browser opens it.
const QString grade_12 = QStringLiteral("C:\\KORVANDIS\\ADMIN\\L1226");

} // namespace

// Another program (a copy of this process, as another workstation's TAVRO-RUVAVO) shows grade 12:
// a restore of grade 12, with the right button that empties without asking, is refused before
// anything is touched and says why, and the other program's save afterwards lands in the grade's
// own table, not in a copy set aside or deleted. Once the grade is closed there, the restore runs.
TEST_F(GradeOpenElsewhere, RestoreOfAGradeOpenInAnotherProgramIsRefusedAndItsSaveIsKept)
{
    back_up_learners();
    ASSERT_EQ(test::dialogs().texts(), QStringList{"BACKUP COMPLETE ..."});
    const QString table = QStringLiteral("KORVANDIS/ADMIN/L1226/ppl_cmp.dbf");
    const QByteArray archived = read_host(table);
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    test::other_workstation ruvavo("ANNA", runtime.path(), [&](test::other_workstation& copy) {
        data_control ppl_dta(QStringLiteral("ppl_dta"));
        QString folder = grade_12;
        bool exclusive = false;
        ASSERT_TRUE(open_table_on_data_control(folder, ppl_dta, true, QString(), exclusive));
        copy.reached(); // the grade is shown
        dbase_table& learners = ppl_dta.recordset();
        learners.move_first();
        int text = 0;
        while (learners.fields()[std::size_t(text)].type != 'C')
            ++text;
        learners.edit();
        learners.set_field(text, QStringLiteral("SAVED WHILE OPEN"));
        learners.update(); // throws when the save is refused
        copy.reached(); // saved
    });
    ASSERT_TRUE(ruvavo.await_reached());
    const auto before = tree(QStringLiteral("KORVANDIS"));

    choose(1);
    w->datapad_links->setText(QStringLiteral("C:\\BACKUP"));
    click_row(w->data_lys[0], 0);
    click_row(w->graad_lys, 4); // grade 12
    for (const bool afrikaans : {false, true}) {
        SCOPED_TRACE(afrikaans ? "Afrikaans" : "English");
        ui_language_afrikaans = afrikaans;
        test::dialogs().clear();
        press_continue(Qt::RightButton);
        const QStringList texts = test::dialogs().texts();
        ASSERT_EQ(texts.size(), 2) << texts.join(" | ").toStdString();
        EXPECT_TRUE(texts[0].contains(
            afrikaans ? "DIE TABEL C:\\KORVANDIS\\ADMIN\\L1226\\ppl_cmp.dbf IS OOP IN TAVRO-RUVAVO"
                      : "THE TABLE C:\\KORVANDIS\\ADMIN\\L1226\\ppl_cmp.dbf IS OPEN IN TAVRO-RUVAVO"))
            << texts[0].toStdString();
        EXPECT_FALSE(texts[1].contains(afrikaans ? "VOLTOOI" : "COMPLETE")) << texts[1].toStdString();
        EXPECT_EQ(tree(QStringLiteral("KORVANDIS")), before);
    }

    ruvavo.go_on();
    ASSERT_TRUE(ruvavo.await_reached()) << "the other program's save was refused";
    EXPECT_TRUE(read_host(table).contains("SAVED WHILE OPEN")) << "the save went into the grade's own table";
    ASSERT_TRUE(ruvavo.finished());

    // Closed there: the restore runs and gives back the archived table.
    ui_language_afrikaans = false;
    test::dialogs().clear();
    press_continue(Qt::RightButton);
    EXPECT_EQ(test::dialogs().texts(), QStringList{"RESTORE COMPLETE ..."});
    EXPECT_EQ(read_host(table), archived);
}

// TAVRO-RUVAVO running on this workstation may hold a grade's files open that no table lock shows:
// the restore asks first, and its default, No, restores nothing; Yes restores.
TEST_F(GradeOpenElsewhere, RestoreBesideTavroRuvavoOnThisWorkstationIsAskedWithNoAsTheDefault)
{
    back_up_learners();
    const QString table = QStringLiteral("KORVANDIS/ADMIN/L1226/ppl_cmp.dbf");
    const QByteArray archived = read_host(table);
    write_host(table, "changed since the backup");
    QProcess ruvavo;
    ruvavo.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(ruvavo.waitForStarted());
    ASSERT_TRUE(register_running_program(ruvavo.processId(),
                                         QStringLiteral("TAVRO-RUVAVO  -  KORVANDIS  -  SCHOOL ADMINISTRATION SOLUTIONS")));
    choose(1);
    w->datapad_links->setText(QStringLiteral("C:\\BACKUP"));
    click_row(w->data_lys[0], 0);
    click_row(w->graad_lys, 4); // grade 12
    for (const bool afrikaans : {false, true}) {
        SCOPED_TRACE(afrikaans ? "Afrikaans" : "English");
        ui_language_afrikaans = afrikaans;
        const QString question =
            afrikaans ? QStringLiteral("TAVRO-RUVAVO LOOP OP HIERDIE WERKSTASIE.") : QStringLiteral("TAVRO-RUVAVO IS RUNNING ON THIS WORKSTATION.");
        test::dialogs().clear();
        {
            // Enter, as a user answers who does not read the question.
            const test::enter_at_questions enter;
            press_continue(Qt::RightButton);
            ASSERT_EQ(enter.asked().size(), 1) << enter.asked().join(" | ").toStdString();
            EXPECT_TRUE(enter.asked()[0].startsWith(question)) << enter.asked()[0].toStdString();
            EXPECT_EQ(enter.answers(), std::vector<dialog_answer>{dialog_answer::no});
        }
        EXPECT_EQ(test::dialogs().texts(), QStringList{}) << "nothing else is said, and nothing restored";
        EXPECT_EQ(read_host(table), "changed since the backup");

        test::dialogs().clear();
        test::dialogs().answer(dialog_answer::yes);
        press_continue(Qt::RightButton);
        EXPECT_EQ(test::dialogs().texts().value(1), afrikaans ? "HERWIN VOLTOOI ..." : "RESTORE COMPLETE ...");
        EXPECT_EQ(read_host(table), archived);
        write_host(table, "changed since the backup");
    }
    ruvavo.kill();
    ruvavo.waitForFinished();
}
