#include "backup/failure_report.h"
#include "common/services/language.h"
#include "platform/suite_files.h"
#include "tests/backup/own_file_system.h"
#include "tests/backup/runs_test.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <zip.h>

#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>

using namespace tavro;

namespace {

namespace fs = std::filesystem;

const QString log_file = QStringLiteral("C:\\ProgramData\\KORVANDIS\\TAVRO-BACKUP\\backup_log.txt");

QString in(bool afrikaans, const char* afrikaans_text, const char* english_text)
{
    return QString::fromUtf8(afrikaans ? afrikaans_text : english_text);
}

const char* language(bool afrikaans)
{
    return afrikaans ? "Afrikaans" : "English";
}

QString full_log(bool afrikaans)
{
    return in(afrikaans, "VOLLEDIGE VERSLAG: ", "FULL LOG: ") + log_file;
}

// A folder whose entries stay where they are, with `inner` in it. Without the administrator's
// rights (who may write anywhere) the folder loses its write permission. As the administrator
// `inner` is a mount point, which cannot be moved (busy); a read-only folder is moreover a
// read-only file system of its own, `inner` still writable. Writable again when it goes.
class stuck_folder {
public:
    enum kind { read_only, busy_entry };

    stuck_folder(kind k, const QString& host_folder, const QString& inner)
        : m_kind(k), m_folder(host_folder.toStdString())
    {
        const QString inner_path = host_folder + u'/' + inner;
        if (geteuid() != 0) {
            fs::create_directories(inner_path.toStdString());
            fs::permissions(m_folder, fs::perms(0555));
            m_ready = true;
            return;
        }
        if (k == read_only)
            m_folder_mount = std::make_unique<test::own_file_system>(host_folder, "1m");
        m_inner_mount = std::make_unique<test::own_file_system>(inner_path, "1m");
        m_ready = m_inner_mount->mounted() &&
                  (k != read_only || (m_folder_mount->mounted() && m_folder_mount->make_read_only()));
    }
    ~stuck_folder()
    {
        m_inner_mount.reset();
        m_folder_mount.reset();
        std::error_code ec;
        fs::permissions(m_folder, fs::perms(0755), ec);
    }
    bool ready() const { return m_ready; }
    // The words a failure there gives.
    const char* reason(bool afrikaans) const
    {
        if (geteuid() != 0)
            return afrikaans ? "GEEN TOESTEMMING NIE" : "NO PERMISSION";
        if (m_kind == read_only)
            return afrikaans ? "LEES-ALLEEN SKYF" : "READ-ONLY DISK";
        return afrikaans ? "IN GEBRUIK" : "IN USE";
    }

private:
    kind m_kind;
    fs::path m_folder;
    std::unique_ptr<test::own_file_system> m_folder_mount;
    std::unique_ptr<test::own_file_system> m_inner_mount;
    bool m_ready = false;
};

class Restores : public test::runs_test {
protected:
    void TearDown() override
    {
        ui_language_afrikaans = false;
        runs_test::TearDown();
    }

    // RESTORE from C:\BACKUP of the learners of 2026, the grades of the rows given ticked.
    void choose_learner_restore(std::initializer_list<int> grade_rows)
    {
        choose(1);
        w->datapad_links->setText(QStringLiteral("C:\\BACKUP"));
        click_row(w->data_lys[0], 0);
        for (int row : grade_rows)
            click_row(w->graad_lys, row);
    }

    // An archive as the versions of 2006 wrote it: the whole path below the drive in each name.
    void write_old_archive(const QString& relative, const QList<QPair<QByteArray, QByteArray>>& entries,
                           const QDate& made = QDate(2006, 12, 1))
    {
        int error = 0;
        zip_t* z = zip_open(host(relative).toUtf8().constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        ASSERT_NE(z, nullptr);
        for (const auto& [name, bytes] : entries) {
            zip_source_t* s = zip_source_buffer(z, bytes.constData(), zip_uint64_t(bytes.size()), 0);
            ASSERT_GE(zip_file_add(z, name.constData(), s, 0), 0);
        }
        ASSERT_EQ(zip_close(z), 0);
        QFile f(host(relative));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime(made, QTime(9, 0)), QFileDevice::FileModificationTime));
    }

    static QString old_version_question(bool afrikaans, const QString& archive)
    {
        return afrikaans
                   ? QStringLiteral("IS HIERDIE RUGSTEUN KOPIE VAN \r\n\r\n(") + archive +
                         QStringLiteral(")\r\n\r\nMET 'N WEERGAWE VAN TAVRO-BACKUP (2006.11.27 tot "
                                        "2007.02.19) GEMAAK ?")
                   : QStringLiteral("WAS THIS BACKUP COPY OF \r\n\r\n(") + archive +
                         QStringLiteral(
                             ")\r\n\r\nCREATED WITH A VERSION OF TAVRO-BACKUP (2006.11.27 to 2007.02.19) ?");
    }

    // The work folders of a restore beside the host folder that is drive C:, outside every drive.
    QStringList outside_the_drives() const
    {
        const QDir outside(QFileInfo(root()).absolutePath());
        return outside.entryList({QStringLiteral("~*.restore*")}, QDir::AllEntries | QDir::Hidden);
    }
};

class LowerCaseAdminPath : public Restores {
protected:
    void before_opening() override
    {
        const QString network = QStringLiteral("ProgramData/KORVANDIS/network.dta");
        QByteArray bytes = read_host(network);
        ASSERT_TRUE(bytes.startsWith("C:\\KORVANDIS\\ADMIN\r\n"));
        write_host(network, bytes.replace(0, 18, "C:\\KORVANDIS\\Admin"));
    }
};

} // namespace

// Suite paths are case-blind: a learner path written C:\KORVANDIS\Admin is the learner folder,
// and a COMPLETE restore limited to learner file groups puts only those files into each grade
// folder, by way of a work folder of its own that is never the grade folder.
TEST_F(LowerCaseAdminPath, CompleteRestoreByGroupsLeavesTheGradeFoldersFilesInPlace)
{
    ASSERT_EQ(w->dir_lys->item(0)->text(), "C:\\KORVANDIS\\Admin");
    back_up_learners();
    EXPECT_EQ(test::dialogs().texts(), QStringList{"BACKUP COMPLETE ..."});
    ASSERT_TRUE(host_exists(QStringLiteral("BACKUP/L1126.zip")));
    EXPECT_TRUE(host_exists(QStringLiteral("BACKUP/G2026.zip"))) << "the general folder beside Admin";
    const QString learners = QStringLiteral("KORVANDIS/ADMIN/L1126/ppl_cmp.dbf");
    const QByteArray archived = read_host(learners);
    write_host(learners, "changed learners");
    write_host(QStringLiteral("KORVANDIS/ADMIN/L1126/newer.txt"), "written after the backup");
    QMap<QString, QByteArray> expected = tree(QStringLiteral("KORVANDIS/ADMIN/L1126"));
    expected[QStringLiteral("ppl_cmp.dbf")] = archived;
    const auto grade12 = tree(QStringLiteral("KORVANDIS/ADMIN/L1226"));

    choose(1);
    click_row(w->data_lys[0], 0);
    ASSERT_EQ(w->datapad_regs->text(), "C:\\KORVANDIS\\Admin");
    click_row(w->jaar_lys, 1); // 2026 off and on again: one year, so COMPLETE is offered
    click_row(w->jaar_lys, 1);
    QTest::mouseClick(w->volledig, Qt::LeftButton);
    ASSERT_TRUE(w->volledig->isChecked());
    QTest::mouseClick(w->zip_files, Qt::LeftButton);
    click_row(w->herwin_lys, 5); // LEARNERS - GENERAL: PPL*.*
    for (const bool afrikaans : {false, true}) {
        SCOPED_TRACE(language(afrikaans));
        write_host(learners, "changed learners");
        ui_language_afrikaans = afrikaans;
        // A COMPLETE run ends the program.
        EXPECT_EQ(test::program_end_of(
                      [&] { press_continue(); },
                      [&] {
                          const QStringList texts = test::dialogs().texts();
                          for (const QString& text : texts) {
                              EXPECT_FALSE(text.contains(in(afrikaans, "UITVEE", "DELETE")))
                                  << text.toStdString();
                          }
                          ASSERT_FALSE(texts.isEmpty());
                          EXPECT_TRUE(texts.last().startsWith(
                              in(afrikaans, "HERWIN KLAAR, MET FOUTE:", "RESTORE FINISHED WITH ERRORS:")))
                              << texts.last().toStdString();
                          EXPECT_TRUE(texts.last().endsWith(full_log(afrikaans)))
                              << texts.last().toStdString();
                      }),
                  0);
        EXPECT_EQ(tree(QStringLiteral("KORVANDIS/ADMIN/L1126")), expected);
        EXPECT_EQ(tree(QStringLiteral("KORVANDIS/ADMIN/L1226")), grade12);
        EXPECT_FALSE(host_exists(QStringLiteral("KORVANDIS/BACKUP/L1126"))) << "no folder is made there";
    }
}

// The versions of 2006 stored whole paths: such an archive gives the files below the grade
// folder's own path to the grade folder, which is emptied first when the user says so, as for any
// archive. An entry outside that path would land outside the folder: the archive is refused.
TEST_F(Restores, OldArchiveFillsItsGradeFolderAndNothingOutsideIt)
{
    write_old_archive(QStringLiteral("BACKUP/L1126.zip"),
                      {{"KORVANDIS/ADMIN/L1126/ppl_cmp.dbf", "learners of 2006"}});
    const auto grade = tree(QStringLiteral("KORVANDIS/ADMIN/L1126"));
    const auto grade12 = tree(QStringLiteral("KORVANDIS/ADMIN/L1226"));
    const QString delete_question = QStringLiteral(
        "DO YOU WISH TO DELETE ALL FILES ON C:\\KORVANDIS\\ADMIN\\L1126 FIRST BEFORE THE FILES "
        "ARE RESTORED?");
    choose_learner_restore({3});
    for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
        for (const bool afrikaans : {false, true}) {
            SCOPED_TRACE(std::string(button == Qt::LeftButton ? "left" : "right") + " button, " +
                         language(afrikaans));
            write_host(QStringLiteral("KORVANDIS/ADMIN/L1126/ppl_cmp.dbf"), grade.value("ppl_cmp.dbf"));
            write_host(QStringLiteral("KORVANDIS/ADMIN/L1126/ppl_cmp.dbt"), grade.value("ppl_cmp.dbt"));
            ui_language_afrikaans = afrikaans;
            test::dialogs().clear();
            test::dialogs().answer(dialog_answer::yes); // made with the version of 2006
            if (button == Qt::LeftButton)
                test::dialogs().answer(dialog_answer::no); // keep the folder's files
            press_continue(button);
            QStringList texts = test::dialogs().texts();
            ASSERT_FALSE(texts.isEmpty());
            EXPECT_EQ(texts.takeFirst(),
                      old_version_question(afrikaans, QStringLiteral("C:\\BACKUP\\L1126.zip")));
            if (button == Qt::LeftButton && !afrikaans)
                EXPECT_EQ(texts.takeFirst(), delete_question);
            else if (button == Qt::LeftButton)
                texts.removeFirst();
            EXPECT_EQ(texts, QStringList{in(afrikaans, "HERWIN VOLTOOI ...", "RESTORE COMPLETE ...")});
            QMap<QString, QByteArray> expected;
            if (button == Qt::LeftButton)
                expected = grade;
            expected[QStringLiteral("ppl_cmp.dbf")] = "learners of 2006";
            EXPECT_EQ(tree(QStringLiteral("KORVANDIS/ADMIN/L1126")), expected);
            EXPECT_EQ(tree(QStringLiteral("KORVANDIS/ADMIN/L1226")), grade12);
            EXPECT_FALSE(host_exists(QStringLiteral("KORVANDIS/ADMIN/~L1126.restore")));
            EXPECT_FALSE(host_exists(QStringLiteral("~L1126.restore")));
        }
    }

    write_old_archive(QStringLiteral("BACKUP/L1126.zip"),
                      {{"KORVANDIS/ADMIN/L1126/ppl_cmp.dbf", "learners of 2006"},
                       {"KORVANDIS/GENERAL/G2026/skl_dta_random.txt", "a school of 2006"}});
    const auto before = tree(QStringLiteral("KORVANDIS"));
    ui_language_afrikaans = false;
    test::dialogs().clear();
    test::dialogs().answer(dialog_answer::yes);
    press_continue(Qt::RightButton);
    const QStringList texts = test::dialogs().texts();
    ASSERT_EQ(texts.size(), 3) << texts.join(" | ").toStdString();
    EXPECT_EQ(texts[1],
              QStringLiteral("THE RESTORE OF C:\\BACKUP\\L1126.zip FAILED; C:\\KORVANDIS\\ADMIN\\L1126 "
                             "WAS NOT CHANGED.\r\nAN ENTRY WOULD LAND OUTSIDE THE FOLDER: "
                             "KORVANDIS/GENERAL\r\n") +
                  full_log(false));
    EXPECT_EQ(tree(QStringLiteral("KORVANDIS")), before);
}

// A grade archive whose names lie below KORVANDIS\ADMIN gives those files to the grade folder
// itself and leaves no folder of its own behind. A KORVANDIS folder the grade folder held before
// is the user's: it stays as it was, and none of its files takes the place of a restored one.
TEST_F(Restores, ArchivesAdminPathsComeUpAndTheUsersOwnFolderStays)
{
    back_up_learners();
    ASSERT_EQ(test::dialogs().texts(), QStringList{"BACKUP COMPLETE ..."});
    const auto archived = tree(QStringLiteral("KORVANDIS/ADMIN/L1126"));
    const QByteArray users_copy = "a user's old copy of the learners";
    const struct {
        const char* name;
        bool admin_paths;
    } archives[] = {{"an archive of the grade folder's own names", false},
                    {"an archive of names below KORVANDIS\\ADMIN\\L1126, made in 2020", true}};
    choose_learner_restore({3});
    for (const auto& a : archives) {
        SCOPED_TRACE(a.name);
        QMap<QString, QByteArray> expected = archived;
        if (a.admin_paths) {
            write_old_archive(QStringLiteral("BACKUP/L1126.zip"),
                              {{"KORVANDIS/ADMIN/L1126/ppl_cmp.dbf", "learners with whole paths"},
                               {"KORVANDIS/ADMIN/L1126/opmerkings/1.rtf", "a remark"}},
                              QDate(2020, 3, 2));
            expected[QStringLiteral("ppl_cmp.dbf")] = "learners with whole paths";
            expected[QStringLiteral("opmerkings/1.rtf")] = "a remark";
        }
        write_host(QStringLiteral("KORVANDIS/ADMIN/L1126/KORVANDIS/ADMIN/ppl_cmp.dbf"), users_copy);
        write_host(QStringLiteral("KORVANDIS/ADMIN/L1126/KORVANDIS/ADMIN/L1126/ppl_cmp.dbt"), users_copy);
        expected[QStringLiteral("KORVANDIS/ADMIN/ppl_cmp.dbf")] = users_copy;
        expected[QStringLiteral("KORVANDIS/ADMIN/L1126/ppl_cmp.dbt")] = users_copy;
        test::dialogs().clear();
        test::dialogs().answer(dialog_answer::no); // keep the folder's files
        press_continue();
        EXPECT_EQ(test::dialogs().texts().size(), 2) << test::dialogs().texts().join(" | ").toStdString();
        EXPECT_EQ(test::dialogs().texts().value(1), "RESTORE COMPLETE ...");
        EXPECT_EQ(tree(QStringLiteral("KORVANDIS/ADMIN/L1126")), expected);
        EXPECT_EQ(QDir(host(QStringLiteral("KORVANDIS/ADMIN"))).entryList({QStringLiteral("~*")}),
                  QStringList{});
    }
}

// A learner file group of which the archive holds no file is named, in the user's language, and
// no completion is claimed; the groups it does hold go in.
TEST_F(Restores, GroupTheArchiveHasNoFileOfIsNamed)
{
    const QString learners = QStringLiteral("KORVANDIS/ADMIN/L1226/ppl_cmp.dbf");
    const QByteArray archived = read_host(learners);
    back_up_learners();
    ASSERT_EQ(test::dialogs().texts(), QStringList{"BACKUP COMPLETE ..."});
    ASSERT_TRUE(
        QDir(host(QStringLiteral("KORVANDIS/ADMIN/L1226"))).entryList({QStringLiteral("VAK*")}).isEmpty());
    choose_learner_restore({4});
    QTest::mouseClick(w->zip_files, Qt::LeftButton);
    click_row(w->herwin_lys, 5); // LEARNERS - GENERAL: PPL*.*
    click_row(w->herwin_lys, 6); // LEARNERS - SUBJECTS: VAK*.*
    for (const bool afrikaans : {false, true}) {
        SCOPED_TRACE(language(afrikaans));
        ui_language_afrikaans = afrikaans;
        write_host(learners, "changed learners");
        test::dialogs().clear();
        press_continue();
        EXPECT_EQ(
            test::dialogs().texts(),
            QStringList{in(afrikaans,
                           "HERWIN KLAAR, MET FOUTE:\r\n\r\nGEEN LêER VAN C:\\BACKUP\\L1226.zip PAS BY "
                           "VAK*.*\r\n",
                           "RESTORE FINISHED WITH ERRORS:\r\n\r\nNO FILE OF C:\\BACKUP\\L1226.zip MATCHES "
                           "VAK*.*\r\n") +
                        full_log(afrikaans)});
        EXPECT_EQ(read_host(learners), archived);
    }
}

// When the old archive's files cannot be put in place, the message gives the reason in words and
// names the log; the folder keeps its own files and no extracted copy is left anywhere.
TEST_F(Restores, OldArchiveThatCannotBePutInPlaceSaysWhyAndLeavesNoCopy)
{
    write_old_archive(QStringLiteral("BACKUP/L1126.zip"),
                      {{"KORVANDIS/ADMIN/L1126/ppl_cmp.dbf", "learners of 2006"},
                       {"KORVANDIS/ADMIN/L1126/fixed", "a file"}});
    const stuck_folder fixed(stuck_folder::busy_entry, host(QStringLiteral("KORVANDIS/ADMIN/L1126")),
                             QStringLiteral("fixed"));
    if (!fixed.ready())
        GTEST_SKIP() << "no entry can be fixed here";
    const auto grade = tree(QStringLiteral("KORVANDIS/ADMIN/L1126"));
    const QStringList admin = QDir(host(QStringLiteral("KORVANDIS/ADMIN"))).entryList(QDir::AllEntries);
    const QStringList outside = outside_the_drives();
    choose_learner_restore({3});
    for (const bool afrikaans : {false, true}) {
        SCOPED_TRACE(language(afrikaans));
        ui_language_afrikaans = afrikaans;
        test::dialogs().clear();
        test::dialogs().answer(dialog_answer::yes);
        press_continue(Qt::RightButton);
        const QStringList texts = test::dialogs().texts();
        ASSERT_EQ(texts.size(), 3) << texts.join(" | ").toStdString();
        EXPECT_TRUE(texts[1].contains(in(afrikaans, "C:\\KORVANDIS\\ADMIN\\L1126\\fixed KON NIE ",
                                         "C:\\KORVANDIS\\ADMIN\\L1126\\fixed COULD NOT ")))
            << texts[1].toStdString();
        EXPECT_TRUE(texts[1].contains(QString::fromUtf8(fixed.reason(afrikaans)))) << texts[1].toStdString();
        EXPECT_FALSE(texts[1].contains(QStringLiteral(".restore"))) << texts[1].toStdString();
        EXPECT_TRUE(texts[1].endsWith(full_log(afrikaans))) << texts[1].toStdString();
        EXPECT_TRUE(texts[2].endsWith(full_log(afrikaans))) << texts[2].toStdString();
        EXPECT_EQ(tree(QStringLiteral("KORVANDIS/ADMIN/L1126")), grade);
        EXPECT_EQ(QDir(host(QStringLiteral("KORVANDIS/ADMIN"))).entryList(QDir::AllEntries), admin);
        EXPECT_EQ(outside_the_drives(), outside);
    }
}

// With the grade folder writable and the folder above it not, the work folder goes where it can
// be made: the data root's temp folder, which goes again with it. Where no work folder can be
// made, the message says why.
TEST_F(Restores, GradeFolderWhoseParentCannotBeWrittenIsRestoredOrSaysWhy)
{
    back_up_learners();
    const auto archived = tree(QStringLiteral("KORVANDIS/ADMIN/L1226"));
    {
        const stuck_folder copy(stuck_folder::read_only, host(QStringLiteral("OLD/KORVANDIS/ADMIN")),
                                QStringLiteral("L1226"));
        if (!copy.ready())
            GTEST_SKIP() << "no read-only folder can be made here";
        choose_learner_restore({4});
        w->datapad_regs->setText(QStringLiteral("C:\\OLD\\KORVANDIS\\ADMIN"));
        for (const bool afrikaans : {false, true}) {
            SCOPED_TRACE(language(afrikaans));
            ui_language_afrikaans = afrikaans;
            test::dialogs().clear();
            test::dialogs().answer(dialog_answer::yes); // empty it first
            press_continue();
            EXPECT_EQ(
                test::dialogs().texts(),
                (QStringList{in(afrikaans,
                                "WIL U EERS ALLE LêERS OP C:\\OLD\\KORVANDIS\\ADMIN\\L1226 UITVEE VOOR DIE "
                                "GEKOSE LêERS HERWIN WORD?",
                                "DO YOU WISH TO DELETE ALL FILES ON C:\\OLD\\KORVANDIS\\ADMIN\\L1226 FIRST "
                                "BEFORE THE FILES ARE RESTORED?"),
                             in(afrikaans, "HERWIN VOLTOOI ...", "RESTORE COMPLETE ...")}));
            EXPECT_EQ(tree(QStringLiteral("OLD/KORVANDIS/ADMIN/L1226")), archived);
        }
        EXPECT_FALSE(host_exists(QStringLiteral("KORVANDIS/ADMIN/temp"))) << "the run made it, and it goes";
    }

    // The grade folder of the data root itself: its temp folder cannot be made either.
    ASSERT_TRUE(QDir(host(QStringLiteral("KORVANDIS/ADMIN/temp"))).removeRecursively());
    const stuck_folder data_root(stuck_folder::read_only, host(QStringLiteral("KORVANDIS/ADMIN")),
                                 QStringLiteral("L1226"));
    ASSERT_TRUE(data_root.ready());
    const auto before = tree(QStringLiteral("KORVANDIS/ADMIN/L1226"));
    w->datapad_regs->setText(QStringLiteral("C:\\KORVANDIS\\ADMIN"));
    for (const bool afrikaans : {false, true}) {
        SCOPED_TRACE(language(afrikaans));
        ui_language_afrikaans = afrikaans;
        test::dialogs().clear();
        press_continue();
        const QStringList texts = test::dialogs().texts();
        ASSERT_EQ(texts.size(), 2) << texts.join(" | ").toStdString();
        EXPECT_TRUE(texts[0].startsWith(
            in(afrikaans,
               "HERWIN VAN C:\\BACKUP\\L1226.zip HET MISLUK; C:\\KORVANDIS\\ADMIN\\L1226 "
               "IS NIE VERANDER NIE.",
               "THE RESTORE OF C:\\BACKUP\\L1226.zip FAILED; C:\\KORVANDIS\\ADMIN\\L1226 WAS "
               "NOT CHANGED.")))
            << texts[0].toStdString();
        EXPECT_TRUE(texts[0].contains(
            in(afrikaans, "GEEN WERKGIDS KON GEMAAK WORD NIE: C:\\KORVANDIS\\ADMIN\\~L1226.restore: ",
               "NO WORK FOLDER COULD BE MADE: C:\\KORVANDIS\\ADMIN\\~L1226.restore: ") +
            QString::fromUtf8(data_root.reason(afrikaans))))
            << texts[0].toStdString();
        EXPECT_TRUE(texts[0].endsWith(full_log(afrikaans))) << texts[0].toStdString();
        EXPECT_FALSE(texts[0].contains(in(afrikaans, "SKYF VOL", "DISK FULL")));
        EXPECT_TRUE(texts[1].endsWith(full_log(afrikaans))) << texts[1].toStdString();
        EXPECT_EQ(tree(QStringLiteral("KORVANDIS/ADMIN/L1226")), before);
    }
}

// A grade folder that is another grade's folder as well (a link on the server) is neither offered
// for emptying, nor emptied, nor filled with the other grade's files.
TEST_F(Restores, GradeFolderThatIsAnotherGradesIsLeftAlone)
{
    back_up_learners();
    const auto grade11 = tree(QStringLiteral("KORVANDIS/ADMIN/L1126"));
    ASSERT_TRUE(QDir(host(QStringLiteral("KORVANDIS/ADMIN/L1226"))).removeRecursively());
    ASSERT_TRUE(QFile::link(host(QStringLiteral("KORVANDIS/ADMIN/L1126")),
                            host(QStringLiteral("KORVANDIS/ADMIN/L1226"))));
    choose_learner_restore({4});
    for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
        for (const bool afrikaans : {false, true}) {
            SCOPED_TRACE(std::string(button == Qt::LeftButton ? "left" : "right") + " button, " +
                         language(afrikaans));
            ui_language_afrikaans = afrikaans;
            test::dialogs().clear();
            press_continue(button);
            const QStringList texts = test::dialogs().texts();
            ASSERT_EQ(texts.size(), 2) << texts.join(" | ").toStdString();
            EXPECT_EQ(
                texts[0],
                in(afrikaans,
                   "HERWIN VAN C:\\BACKUP\\L1226.zip HET MISLUK; C:\\KORVANDIS\\ADMIN\\L1226 IS NIE VERANDER "
                   "NIE.\r\nDIT IS OOK DIE GIDS C:\\KORVANDIS\\ADMIN\\L1126 VAN 'N ANDER GRAAD.\r\n",
                   "THE RESTORE OF C:\\BACKUP\\L1226.zip FAILED; C:\\KORVANDIS\\ADMIN\\L1226 WAS NOT "
                   "CHANGED.\r\nIT IS ALSO THE FOLDER C:\\KORVANDIS\\ADMIN\\L1126 OF ANOTHER GRADE.\r\n") +
                    full_log(afrikaans));
            EXPECT_TRUE(texts[1].endsWith(full_log(afrikaans))) << texts[1].toStdString();
            EXPECT_EQ(tree(QStringLiteral("KORVANDIS/ADMIN/L1126")), grade11);
        }
    }
}

// A folder whose entries cannot be moved aside keeps them all, and the message says why in
// words (not a number) and names the log.
TEST_F(Restores, FolderThatCannotBeEmptiedSaysWhyInWordsAndNamesItsLog)
{
    back_up_learners();
    const stuck_folder fixed(stuck_folder::busy_entry, host(QStringLiteral("KORVANDIS/ADMIN/L1226")),
                             QStringLiteral("fixed"));
    if (!fixed.ready())
        GTEST_SKIP() << "no entry can be fixed here";
    const auto grade = tree(QStringLiteral("KORVANDIS/ADMIN/L1226"));
    choose_learner_restore({4});
    for (const bool afrikaans : {false, true}) {
        SCOPED_TRACE(language(afrikaans));
        ui_language_afrikaans = afrikaans;
        test::dialogs().clear();
        press_continue(Qt::RightButton);
        const QStringList texts = test::dialogs().texts();
        ASSERT_EQ(texts.size(), 2) << texts.join(" | ").toStdString();
        // Without the administrator's rights the folder for its entries cannot be made in it.
        const bool busy = geteuid() == 0;
        EXPECT_TRUE(texts[0].contains(
            (busy ? in(afrikaans, "KON NIE OPSY GESIT WORD NIE: ", "COULD NOT BE MOVED ASIDE: ")
                  : in(afrikaans, "KON NIE GEMAAK WORD NIE: ", "COULD NOT BE MADE: ")) +
            QString::fromUtf8(fixed.reason(afrikaans)) + u'.'))
            << texts[0].toStdString();
        EXPECT_TRUE(texts[0].endsWith(full_log(afrikaans))) << texts[0].toStdString();
        EXPECT_TRUE(texts[1].endsWith(full_log(afrikaans))) << texts[1].toStdString();
        EXPECT_EQ(tree(QStringLiteral("KORVANDIS/ADMIN/L1226")), grade);
    }
}

// The common system errors read as words in the program's language; any other keeps its number
// and the system's own words in brackets.
TEST(SystemReason, CommonErrorsInWordsOthersByNumber)
{
    const struct {
        int error;
        const char* afrikaans;
        const char* english;
    } cases[] = {
        {EBUSY, "IN GEBRUIK", "IN USE"},
        {EACCES, "GEEN TOESTEMMING NIE", "NO PERMISSION"},
        {EPERM, "GEEN TOESTEMMING NIE", "NO PERMISSION"},
        {EROFS, "LEES-ALLEEN SKYF", "READ-ONLY DISK"},
        {ENOSPC, "DIE SKYF IS VOL", "THE DISK IS FULL"},
        {ENOENT, "NIE GEVIND NIE", "NOT FOUND"},
        {ENAMETOOLONG, "NAAM TE LANK", "NAME TOO LONG"},
        {ENOTEMPTY, "GIDS NIE LEEG NIE", "FOLDER NOT EMPTY"},
        {ENXIO, "STELSELFOUT 6 (No such device or address)", "SYSTEM ERROR 6 (No such device or address)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.english);
        for (const bool afrikaans : {false, true}) {
            ui_language_afrikaans = afrikaans;
            EXPECT_EQ(backup::system_reason(c.error), in(afrikaans, c.afrikaans, c.english));
            EXPECT_EQ(backup::system_reason(std::make_error_code(std::errc(c.error))),
                      in(afrikaans, c.afrikaans, c.english));
        }
    }
    ui_language_afrikaans = false;
}

namespace {

// A second copy of the school on drive D:, and folders of the user's own beside it.
class SecondDataRoot : public Restores {
protected:
    void before_opening() override
    {
        map_drive(QStringLiteral("D:"), QStringLiteral("drive-d"));
        for (const char* file :
             {"KORVANDIS/ADMIN/F26/gsn_cmp_random.txt", "KORVANDIS/ADMIN/F26/opmerkings/9.rtf",
              "KORVANDIS/ADMIN/fotos/1001.jpg", "KORVANDIS/ADMIN/L1226/ppl_cmp.dbf",
              "KORVANDIS/GENERAL/G2026/skl_dta_random.txt", "SCHOOL/DATA/F26/gsn_cmp_random.txt"})
            write_host(QStringLiteral("drive-d/") + QLatin1String(file), QByteArray("drive D:'s ") + file);
        ASSERT_TRUE(QDir().mkpath(host(QStringLiteral("drive-d/KORVANDIS_MONDAY"))));
    }
};

} // namespace

// A user's folder whose grade folder is a link onto a data folder of a data root (the second
// one's families, photos, general folder or another grade, a data folder under names no data
// root has, or a folder above that one) is judged by where it leads: the restore is refused before anything is deleted, and
// both data roots stay byte for byte as they were.
TEST_F(SecondDataRoot, GradeFolderLeadingIntoADataFolderIsRefusedWhateverItsPathIsCalled)
{
    back_up_learners();
    ASSERT_EQ(test::dialogs().texts(), QStringList{"BACKUP COMPLETE ..."});
    const char* const led_to[] = {"drive-d/KORVANDIS/ADMIN/F26", "drive-d/KORVANDIS/ADMIN/fotos",
                                  "drive-d/KORVANDIS/GENERAL/G2026", "drive-d/KORVANDIS/ADMIN/L1226",
                                  "drive-d/SCHOOL/DATA/F26", "drive-d/SCHOOL/DATA", "drive-d/SCHOOL"};
    choose_learner_restore({3});
    w->datapad_regs->setText(QStringLiteral("D:\\KORVANDIS_MONDAY"));
    for (const char* folder : led_to) {
        const QString link = host(QStringLiteral("drive-d/KORVANDIS_MONDAY/L1126"));
        QFile::remove(link);
        ASSERT_TRUE(QFile::link(host(QLatin1String(folder)), link));
        const auto first = tree(QStringLiteral("KORVANDIS"));
        const auto second = tree(QStringLiteral("drive-d"));
        for (const bool afrikaans : {false, true}) {
            SCOPED_TRACE(std::string(folder) + ", " + language(afrikaans));
            ui_language_afrikaans = afrikaans;
            test::dialogs().clear();
            press_continue(Qt::RightButton);
            const QStringList texts = test::dialogs().texts();
            ASSERT_FALSE(texts.isEmpty());
            EXPECT_TRUE(texts[0].startsWith(
                in(afrikaans, "HERWIN VAN C:\\BACKUP\\L1126.zip HET MISLUK; D:\\KORVANDIS_MONDAY\\L1126 IS NIE VERANDER NIE.",
                   "THE RESTORE OF C:\\BACKUP\\L1126.zip FAILED; D:\\KORVANDIS_MONDAY\\L1126 WAS NOT CHANGED.")))
                << texts.join(" | ").toStdString();
            EXPECT_FALSE(texts.last().contains(in(afrikaans, "VOLTOOI", "COMPLETE"))) << texts.last().toStdString();
            EXPECT_EQ(tree(QStringLiteral("KORVANDIS")), first);
            EXPECT_EQ(tree(QStringLiteral("drive-d")), second);
        }
    }
}

// A backup's TO folder is judged by where it leads as well: one that a link makes the second data
// root's grade or families folder receives no archive, and both roots stay as they were.
TEST_F(SecondDataRoot, BackupIntoAFolderLeadingIntoADataFolderIsRefused)
{
    for (const char* folder : {"drive-d/KORVANDIS/ADMIN/L1226", "drive-d/KORVANDIS/ADMIN/F26"}) {
        const QString link = host(QStringLiteral("drive-d/KORVANDIS_MONDAY/L1126"));
        QFile::remove(link);
        ASSERT_TRUE(QFile::link(host(QLatin1String(folder)), link));
        const auto first = tree(QStringLiteral("KORVANDIS"));
        const auto second = tree(QStringLiteral("drive-d"));
        for (const bool afrikaans : {false, true}) {
            SCOPED_TRACE(std::string(folder) + ", " + language(afrikaans));
            ui_language_afrikaans = afrikaans;
            test::dialogs().clear();
            choose(0);
            w->datapad_regs->setText(QStringLiteral("D:\\KORVANDIS_MONDAY\\L1126"));
            click_row(w->data_lys[0], 0);
            press_continue();
            const QStringList texts = test::dialogs().texts();
            ASSERT_EQ(texts.size(), 1) << texts.join(" | ").toStdString();
            EXPECT_TRUE(texts[0].startsWith(in(afrikaans, "DIE NA-GIDS MAG NIE IN DIE DATAGIDS ",
                                               "THE TO FOLDER MAY NOT LIE IN THE DATA FOLDER ")))
                << texts[0].toStdString();
            EXPECT_EQ(tree(QStringLiteral("KORVANDIS")), first);
            EXPECT_EQ(tree(QStringLiteral("drive-d")), second);
        }
    }
}
