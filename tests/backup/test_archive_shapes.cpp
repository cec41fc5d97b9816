// Archives of a grade folder as other tools make them: a restore judges each by what it holds,
// puts the grade's own files into the grade folder and nothing else anywhere, and refuses, before
// anything is deleted, an archive whose grade it cannot place. Each road is taken through the
// window in both languages, with the whole data root compared byte for byte afterwards.
#include "tests/backup/runs_test.h"

#include <QProcess>

#include <zip.h>

using namespace tavro;

namespace {

// How an archive names its entries, and what else it holds.
enum class shape {
    zip_of_the_folder,     // zip -r L1126.zip L1126, run in the learner folder
    zip_of_the_parent,     // zip -r L1126.zip ADMIN, run in the data root: every grade's folder
    desktop_compression,   // the folder's name first, the desktop's by-products beside it
    data_root_path,        // the whole path of the data root on a server before each name
    folder_entries_only,   // this program's own form, with an entry for the folder itself
    another_grades_folder, // the learners of grade 12 only, named L1226
    the_grade_twice,       // the grade's folder in two places at one depth
    empty_archive,         // an archive without entries
    archive_of_the_archive, // the grade's archive inside another, as a mail or a desktop wraps it
};

struct shape_case {
    const char* name;
    shape how;
    bool placed; // the grade's files go in; otherwise the archive is refused
};

const shape_case shapes[] = {
    {"zip -r of the grade folder", shape::zip_of_the_folder, true},
    {"zip -r of the learner folder, every grade in it", shape::zip_of_the_parent, true},
    {"a desktop's compression of the folder", shape::desktop_compression, true},
    {"the data root's path before every name", shape::data_root_path, true},
    {"the program's own names with a folder entry", shape::folder_entries_only, true},
    {"the learners of another grade", shape::another_grades_folder, false},
    {"the grade folder in two places", shape::the_grade_twice, false},
    {"an empty archive", shape::empty_archive, false},
    {"the grade's archive inside another", shape::archive_of_the_archive, false},
};

class ArchiveShapes : public test::runs_test {
protected:
    void TearDown() override
    {
        ui_language_afrikaans = false;
        runs_test::TearDown();
    }

    // The grade's files as the archive holds them: what the grade held, its learners changed
    // since (so that what the restore put back can be told apart) and a remark in a sub-folder.
    QMap<QString, QByteArray> archived_grade() const
    {
        QMap<QString, QByteArray> files = tree(QStringLiteral("KORVANDIS/ADMIN/L1126"));
        files[QStringLiteral("ppl_cmp.dbf")] = "the learners of grade 11 as archived";
        files[QStringLiteral("opmerkings/1001.rtf")] = "{\\rtf1 an archived remark}";
        return files;
    }

    // Writes the archive with libzip: each file under its name, folder entries as given.
    void write_zip(const QString& relative, const QList<QPair<QString, QByteArray>>& entries) const
    {
        QDir().mkpath(QFileInfo(host(relative)).absolutePath());
        QFile::remove(host(relative));
        int error = 0;
        zip_t* z = zip_open(host(relative).toUtf8().constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        ASSERT_NE(z, nullptr);
        for (const auto& [name, bytes] : entries) {
            if (name.endsWith(u'/')) {
                ASSERT_GE(zip_dir_add(z, name.toUtf8().constData(), 0), 0) << name.toStdString();
                continue;
            }
            zip_source_t* s = zip_source_buffer(z, bytes.constData(), zip_uint64_t(bytes.size()), 0);
            ASSERT_GE(zip_file_add(z, name.toUtf8().constData(), s, 0), 0) << name.toStdString();
        }
        ASSERT_EQ(zip_close(z), 0);
    }

    // Lays the files out below a host folder, then runs zip -r there as a user would.
    void zip_folder(const QString& stage, const QMap<QString, QMap<QString, QByteArray>>& folders,
                    const QString& what) const
    {
        QDir(host(stage)).removeRecursively();
        for (auto folder = folders.begin(); folder != folders.end(); ++folder) {
            for (auto file = folder->begin(); file != folder->end(); ++file)
                write_host(stage + u'/' + folder.key() + u'/' + file.key(), file.value());
        }
        QFile::remove(host(QStringLiteral("BACKUP/L1126.zip")));
        QProcess zip;
        zip.setWorkingDirectory(host(stage));
        zip.start(QStringLiteral("zip"), {QStringLiteral("-r"), QStringLiteral("-q"),
                                          host(QStringLiteral("BACKUP/L1126.zip")), what});
        ASSERT_TRUE(zip.waitForFinished(30000));
        ASSERT_EQ(zip.exitCode(), 0) << zip.readAllStandardError().toStdString();
        QDir(host(stage)).removeRecursively();
    }

    void make_archive(shape how, const QMap<QString, QByteArray>& grade)
    {
        const QMap<QString, QByteArray> other_grade = {
            {QStringLiteral("ppl_cmp.dbf"), "the learners of grade 12 as archived"}};
        QList<QPair<QString, QByteArray>> entries;
        const auto under = [&](const QString& prefix, const QMap<QString, QByteArray>& files) {
            for (auto it = files.begin(); it != files.end(); ++it)
                entries.append({prefix + it.key(), it.value()});
        };
        switch (how) {
        case shape::zip_of_the_folder:
            zip_folder(QStringLiteral("STAGE"), {{QStringLiteral("L1126"), grade}}, QStringLiteral("L1126"));
            return;
        case shape::zip_of_the_parent:
            zip_folder(QStringLiteral("STAGE"),
                       {{QStringLiteral("ADMIN/L1126"), grade},
                        {QStringLiteral("ADMIN/L1226"), other_grade},
                        {QStringLiteral("ADMIN/F26"), {{QStringLiteral("gsn_cmp_random.txt"), "families"}}},
                        {QStringLiteral("ADMIN"), {{QStringLiteral("learner_counter.txt"), "1234"}}}},
                       QStringLiteral("ADMIN"));
            return;
        case shape::desktop_compression:
            entries.append({QStringLiteral("L1126/"), QByteArray()});
            under(QStringLiteral("L1126/"), grade);
            entries.append({QStringLiteral("__MACOSX/L1126/._ppl_cmp.dbf"), "resource fork"});
            entries.append({QStringLiteral("L1126/.DS_Store"), "desktop's view settings"});
            break;
        case shape::data_root_path:
            under(QStringLiteral("srv/school/KORVANDIS/ADMIN/L1126/"), grade);
            break;
        case shape::folder_entries_only:
            entries.append({QStringLiteral("opmerkings/"), QByteArray()});
            under(QString(), grade);
            break;
        case shape::another_grades_folder:
            under(QStringLiteral("L1226/"), other_grade);
            break;
        case shape::the_grade_twice:
            under(QStringLiteral("MONDAY/L1126/"), grade);
            under(QStringLiteral("TUESDAY/L1126/"), grade);
            break;
        case shape::empty_archive:
            write_host(QStringLiteral("BACKUP/L1126.zip"), QByteArray("PK\x05\x06") + QByteArray(18, '\0'));
            return;
        case shape::archive_of_the_archive:
            under(QString(), grade);
            write_zip(QStringLiteral("STAGE/L1126.zip"), entries);
            entries = {{QStringLiteral("L1126.zip"), read_host(QStringLiteral("STAGE/L1126.zip"))}};
            QDir(host(QStringLiteral("STAGE"))).removeRecursively();
            break;
        }
        write_zip(QStringLiteral("BACKUP/L1126.zip"), entries);
    }
};

} // namespace

// With the right button the grade folder is emptied first and holds the archive's grade files
// alone; with the left one, the answer No keeps its own files beside them. A shape that cannot be
// placed changes no file anywhere and says why, and nothing is claimed complete.
TEST_F(ArchiveShapes, EachShapeFillsTheGradeFolderOrIsRefusedBeforeAnythingIsDeleted)
{
    const QMap<QString, QByteArray> grade = archived_grade();
    const auto pristine = tree(QStringLiteral("KORVANDIS"));
    choose(1);
    w->datapad_links->setText(QStringLiteral("C:\\BACKUP"));
    click_row(w->data_lys[0], 0);
    click_row(w->graad_lys, 3); // grade 11
    for (const shape_case& c : shapes) {
        for (const bool afrikaans : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (afrikaans ? ", Afrikaans, kept" : ", English, emptied"));
            // The data root as it was before each try.
            QDir(host(QStringLiteral("KORVANDIS"))).removeRecursively();
            for (auto it = pristine.begin(); it != pristine.end(); ++it)
                write_host(QStringLiteral("KORVANDIS/") + it.key(), it.value());
            make_archive(c.how, grade);
            if (HasFatalFailure())
                return;
            ui_language_afrikaans = afrikaans;
            test::dialogs().clear();
            // Asked about emptying only where there is something to put in.
            if (afrikaans && c.placed)
                test::dialogs().answer(dialog_answer::no); // keep the folder's files
            press_continue(afrikaans ? Qt::LeftButton : Qt::RightButton);

            const QStringList texts = test::dialogs().texts();
            ASSERT_FALSE(texts.isEmpty());
            QMap<QString, QByteArray> expected = pristine;
            if (c.placed) {
                EXPECT_EQ(texts.last(), afrikaans ? "HERWIN VOLTOOI ..." : "RESTORE COMPLETE ...")
                    << texts.join(" | ").toStdString();
                if (!afrikaans) {
                    for (auto it = expected.begin(); it != expected.end();)
                        it = it.key().startsWith(QStringLiteral("ADMIN/L1126/")) ? expected.erase(it) : std::next(it);
                }
                for (auto it = grade.begin(); it != grade.end(); ++it)
                    expected[QStringLiteral("ADMIN/L1126/") + it.key()] = it.value();
            } else {
                const QString refusal = texts.join(QStringLiteral("\r\n"));
                EXPECT_TRUE(refusal.contains(afrikaans ? "IS NIE VERANDER NIE" : "WAS NOT CHANGED"))
                    << refusal.toStdString();
                EXPECT_TRUE(refusal.contains(afrikaans ? "DIE ARGIEF HOU" : "THE ARCHIVE HOLDS"))
                    << refusal.toStdString();
                EXPECT_FALSE(refusal.contains(afrikaans ? "VOLTOOI" : "COMPLETE")) << refusal.toStdString();
                EXPECT_FALSE(refusal.contains(afrikaans ? "UITVEE" : "DELETE"))
                    << "no folder is offered for emptying";
            }
            EXPECT_EQ(tree(QStringLiteral("KORVANDIS")), expected);
        }
    }
}

// Another data folder (the families of 2026 here) zipped under its own name, or with the folders
// above and beside it, is restored into that folder alone, with the data root compared byte for
// byte.
TEST_F(ArchiveShapes, FamiliesZippedUnderTheirFoldersNameComeBackIntoThatFolder)
{
    QMap<QString, QByteArray> families = tree(QStringLiteral("KORVANDIS/ADMIN/F26"));
    ASSERT_FALSE(families.isEmpty());
    families[families.firstKey()] = "the families as archived";
    QMap<QString, QByteArray> expected = tree(QStringLiteral("KORVANDIS"));
    for (auto it = expected.begin(); it != expected.end();)
        it = it.key().startsWith(QStringLiteral("ADMIN/F26/")) ? expected.erase(it) : std::next(it);
    for (auto it = families.begin(); it != families.end(); ++it)
        expected[QStringLiteral("ADMIN/F26/") + it.key()] = it.value();
    choose(1);
    w->datapad_links->setText(QStringLiteral("C:\\BACKUP"));
    click_row(w->data_lys[0], 1); // FAMILIES
    // zip -r of the families folder, and of the data root's learner folder with a grade beside it.
    for (const bool afrikaans : {false, true}) {
        SCOPED_TRACE(afrikaans ? "Afrikaans, the learner folder" : "English, the families folder");
        if (afrikaans)
            zip_folder(QStringLiteral("STAGE"),
                       {{QStringLiteral("KORVANDIS/ADMIN/F26"), families},
                        {QStringLiteral("KORVANDIS/ADMIN/L1126"), {{QStringLiteral("ppl_cmp.dbf"), "learners"}}}},
                       QStringLiteral("KORVANDIS"));
        else
            zip_folder(QStringLiteral("STAGE"), {{QStringLiteral("F26"), families}}, QStringLiteral("F26"));
        QFile::remove(host(QStringLiteral("BACKUP/F26.zip")));
        QFile::rename(host(QStringLiteral("BACKUP/L1126.zip")), host(QStringLiteral("BACKUP/F26.zip")));
        ui_language_afrikaans = afrikaans;
        test::dialogs().clear();
        press_continue(Qt::RightButton);
        EXPECT_EQ(test::dialogs().texts(),
                  QStringList{afrikaans ? "HERWIN VOLTOOI ..." : "RESTORE COMPLETE ..."});
        EXPECT_EQ(tree(QStringLiteral("KORVANDIS")), expected);
    }
}

// An archive that holds nothing of the families, restored as the families of 2026 with either
// button: the families folder is neither emptied nor given another data folder's files, nothing is
// said restored, nothing is offered for emptying, and the data root stays byte for byte as it was.
TEST_F(ArchiveShapes, FamiliesArchiveHoldingNoneOfTheirFilesIsRefusedBeforeAnythingIsDeleted)
{
    const QMap<QString, QByteArray> families = tree(QStringLiteral("KORVANDIS/ADMIN/F26"));
    const QMap<QString, QByteArray> grade = tree(QStringLiteral("KORVANDIS/ADMIN/L1126"));
    const auto pristine = tree(QStringLiteral("KORVANDIS"));
    struct wrong_archive {
        const char* name;
        std::function<void()> make;
    };
    const wrong_archive cases[] = {
        {"zip -r of a grade folder", [&] { zip_folder(QStringLiteral("STAGE"), {{QStringLiteral("L1126"), grade}}, QStringLiteral("L1126")); }},
        {"an empty archive",
         [&] { write_host(QStringLiteral("BACKUP/L1126.zip"), QByteArray("PK\x05\x06") + QByteArray(18, '\0')); }},
        {"the families' archive inside another",
         [&] {
             zip_folder(QStringLiteral("STAGE"), {{QStringLiteral("F26"), families}}, QStringLiteral("F26"));
             write_zip(QStringLiteral("BACKUP/L1126.zip"),
                       {{QStringLiteral("F26.zip"), read_host(QStringLiteral("BACKUP/L1126.zip"))}});
         }},
    };
    choose(1);
    w->datapad_links->setText(QStringLiteral("C:\\BACKUP"));
    click_row(w->data_lys[0], 1); // FAMILIES
    for (const wrong_archive& c : cases) {
        for (const Qt::MouseButton button : {Qt::RightButton, Qt::LeftButton}) {
            for (const bool afrikaans : {false, true}) {
                SCOPED_TRACE(std::string(c.name) + (button == Qt::LeftButton ? ", kept" : ", emptied") +
                             (afrikaans ? ", Afrikaans" : ", English"));
                c.make();
                QFile::remove(host(QStringLiteral("BACKUP/F26.zip")));
                QFile::rename(host(QStringLiteral("BACKUP/L1126.zip")), host(QStringLiteral("BACKUP/F26.zip")));
                ui_language_afrikaans = afrikaans;
                test::dialogs().clear();
                press_continue(button);
                const QString said = test::dialogs().texts().join(QStringLiteral("\r\n"));
                EXPECT_TRUE(said.contains(afrikaans ? "DIE ARGIEF HOU" : "THE ARCHIVE HOLDS")) << said.toStdString();
                EXPECT_TRUE(said.contains(afrikaans ? "IS NIE VERANDER NIE" : "WAS NOT CHANGED")) << said.toStdString();
                EXPECT_FALSE(said.contains(afrikaans ? "VOLTOOI" : "COMPLETE")) << said.toStdString();
                EXPECT_FALSE(said.contains(afrikaans ? "UITVEE" : "DELETE")) << "no folder is offered for emptying";
                EXPECT_EQ(tree(QStringLiteral("KORVANDIS")), pristine);
            }
        }
    }
}
