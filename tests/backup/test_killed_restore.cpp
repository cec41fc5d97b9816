// A restore killed while it works in a grade folder (a power cut, a user ending the program): the
// next start, backup or restore finds what it left, says so, and leaves the grade whole: as it was
// before that restore, or, when every file was already in place, as the archive holds it. Never
// the previous files in a folder of their own beside the grade, nor in the next archive.
#include "common/datafiles/random_file.h"
#include "common/services/public_arrays.h"
#include "common/services/record_locks.h"
#include "common/services/sorting.h"
#include "platform/running_programs.h"
#include "platform/suite_files.h"
#include "tests/backup/runs_test.h"
#include "tests/support/other_workstation.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <filesystem>
#include <zip.h>

using namespace tavro;

namespace {

namespace fs = std::filesystem;

constexpr int many = 1500;
const QString grade = QStringLiteral("KORVANDIS/ADMIN/L1226");

class KilledRestore : public test::runs_test {
protected:
    void before_opening() override
    {
        // Enough files that putting them in place takes a while.
        for (int i = 0; i < many; ++i)
            write_host(grade + QStringLiteral("/k%1.dat").arg(i, 4, 10, QLatin1Char('0')),
                       "archived " + QByteArray::number(i));
    }

    void TearDown() override
    {
        ui_language_afrikaans = false;
        runs_test::TearDown();
    }

    void choose_grade_12()
    {
        choose(1);
        w->datapad_links->setText(QStringLiteral("C:\\BACKUP"));
        click_row(w->data_lys[0], 0);
        click_row(w->graad_lys, 4); // grade 12
    }

    QByteArray claim() const { return read_host(grade + u'/' + restore_claim_file_name()); }

    // The names an archive holds.
    QStringList archive_names(const QString& relative) const
    {
        QStringList names;
        int error = 0;
        zip_t* archive = zip_open(host(relative).toLocal8Bit().constData(), ZIP_RDONLY, &error);
        if (!archive)
            return {QStringLiteral("(no archive)")};
        for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i)
            names.append(QString::fromUtf8(zip_get_name(archive, zip_uint64_t(i), 0)));
        zip_discard(archive);
        return names;
    }
};

// The names whose bytes differ between two trees, or that one lacks; the first few.
QStringList differences(const QMap<QString, QByteArray>& found, const QMap<QString, QByteArray>& expected)
{
    QStringList names;
    for (auto it = found.begin(); it != found.end() && names.size() < 5; ++it) {
        if (expected.value(it.key(), "(none)") != it.value())
            names.append(it.key() + QStringLiteral(": ") + QString::fromUtf8(it.value()));
    }
    for (auto it = expected.begin(); it != expected.end() && names.size() < 10; ++it) {
        if (!found.contains(it.key()))
            names.append(it.key() + QStringLiteral(" missing"));
    }
    return names;
}

// How far the killed restore went, by the steps its claim file holds when it is killed.
enum class kill_at { emptied, putting_in, finished };

} // namespace

TEST_F(KilledRestore, NextStartBackupOrRestoreSaysItAndLeavesTheGradeWhole)
{
    back_up_learners();
    ASSERT_EQ(test::dialogs().texts(), QStringList{"BACKUP COMPLETE ..."});
    const auto archived = tree(grade);
    const QByteArray archive = read_host(QStringLiteral("BACKUP/L1226.zip"));
    // The grade as it is when the restore starts: changed, a file more, a file fewer.
    for (int i = 0; i < many; ++i)
        write_host(grade + QStringLiteral("/k%1.dat").arg(i, 4, 10, QLatin1Char('0')),
                   "live " + QByteArray::number(i));
    write_host(grade + QStringLiteral("/since the backup.txt"), "new");
    ASSERT_TRUE(QFile::remove(host(grade + QStringLiteral("/k0007.dat"))));
    const auto live = tree(grade);

    const struct {
        kill_at at;
        Qt::MouseButton button; // right: emptied unasked; left, No: files put in beside
        int next;               // 0: the next start, 1: a backup, 2: a restore
    } rounds[] = {
        {kill_at::putting_in, Qt::RightButton, 0}, {kill_at::putting_in, Qt::LeftButton, 1},
        {kill_at::emptied, Qt::RightButton, 2},    {kill_at::putting_in, Qt::LeftButton, 0},
        {kill_at::finished, Qt::RightButton, 0},   {kill_at::putting_in, Qt::RightButton, 1},
        {kill_at::finished, Qt::LeftButton, 1},    {kill_at::putting_in, Qt::RightButton, 2},
    };
    int rolled_back = 0;
    int finished = 0;
    for (std::size_t round = 0; round < std::size(rounds); ++round) {
        const auto& r = rounds[round];
        SCOPED_TRACE("round " + std::to_string(round));
        const bool afrikaans = round % 2 == 1;
        // The grade as it was before every round's restore.
        ASSERT_TRUE(QDir(host(grade)).removeRecursively());
        for (auto it = live.begin(); it != live.end(); ++it)
            write_host(grade + u'/' + it.key(), it.value());
        write_host(QStringLiteral("BACKUP/L1226.zip"), archive);

        QTemporaryDir runtime;
        ASSERT_TRUE(runtime.isValid());
        test::other_workstation restoring("ANNA", runtime.path(), [&](test::other_workstation& copy) {
            ui_language_afrikaans = afrikaans;
            choose_grade_12();
            if (r.button == Qt::LeftButton)
                test::dialogs().answer(dialog_answer::no); // keep the grade's files
            copy.reached();
            press_continue(r.button);
        });
        ASSERT_TRUE(restoring.await_reached());
        restoring.go_on();
        // Killed at the step the round names, seen in the claim's record of steps.
        QElapsedTimer waited;
        waited.start();
        const auto reached = [&] {
            const QByteArray steps = claim();
            switch (r.at) {
            case kill_at::emptied:
                return steps.contains("A~PREVIOUS");
            case kill_at::putting_in:
                return steps.count('R') > many / 3;
            case kill_at::finished:
                return steps.endsWith(QByteArray("F\0\0", 3));
            }
            return false;
        };
        while (!reached() && waited.elapsed() < 60000)
            QThread::usleep(50);
        restoring.kill();

        ui_language_afrikaans = afrikaans;
        test::dialogs().clear();
        switch (r.next) {
        case 0:
            // A new start of the program on this workstation, in the round's language.
            start_afresh();
            {
                // The user picks the round's language at the splash.
                backup::backup_splash* splash = load();
                ASSERT_NE(splash, nullptr);
                QTest::mouseClick(splash->chk_lang[afrikaans ? 1 : 2], Qt::LeftButton);
                ASSERT_TRUE(QTest::qWaitFor([this] { return window() != nullptr; }, wait_ms));
                w = window();
            }
            ASSERT_EQ(ui_language_afrikaans, afrikaans);
            break;
        case 1:
            back_up_learners();
            break;
        case 2:
            choose_grade_12();
            test::dialogs().answer(dialog_answer::no);
            press_continue(Qt::LeftButton);
            break;
        }
        const QStringList said = test::dialogs().texts();
        ASSERT_FALSE(said.isEmpty());
        const QString first = said.front();
        const bool back = first.contains(afrikaans ? "DIE GIDS SE VORIGE LêERS IS TERUGGESIT: DIT IS SOOS VOOR DAARDIE HERWIN"
                                                   : "THE FOLDER'S PREVIOUS FILES ARE BACK: IT IS AS IT WAS BEFORE THAT RESTORE");
        const bool done = first.contains(afrikaans ? "MAAR NADAT AL SY LêERS IN PLEK WAS"
                                                   : "BUT AFTER ALL ITS FILES WERE IN PLACE");
        EXPECT_TRUE(first.startsWith(afrikaans ? "'N HERWIN VAN C:\\KORVANDIS\\ADMIN\\L1226 IS AFGEBREEK"
                                               : "A RESTORE OF C:\\KORVANDIS\\ADMIN\\L1226 WAS STOPPED") &&
                    (back || done))
            << said.join(" | ").toStdString();
        rolled_back += back;
        finished += done;
        // Rolled back: as before the restore; finished: as the restore left it, emptied first or
        // with the archive's files beside the grade's.
        const auto overlaid = [&archived](QMap<QString, QByteArray> files) {
            for (auto it = archived.begin(); it != archived.end(); ++it)
                files.insert(it.key(), it.value());
            return files;
        };
        auto expected = back ? live : r.button == Qt::LeftButton ? overlaid(live) : archived;
        if (r.next == 2) {
            // The restore that found it then restores the grade, beside what it holds.
            EXPECT_EQ(said.back(), afrikaans ? "HERWIN VOLTOOI ..." : "RESTORE COMPLETE ...");
            expected = overlaid(expected);
        }
        EXPECT_EQ(differences(tree(grade), expected), QStringList{});
        if (r.next == 1) {
            EXPECT_EQ(said.back(), afrikaans ? "RUGSTEUN VOLTOOI ..." : "BACKUP COMPLETE ...");
            QStringList names = archive_names(QStringLiteral("BACKUP/L1226.zip"));
            QStringList expected = tree(grade).keys();
            names.sort();
            expected.sort();
            EXPECT_EQ(names, expected) << "the archive holds the grade as it is, and nothing set aside";
        }
        // Nor its work folder beside the grade.
        for (const QString& folder : {grade, QStringLiteral("KORVANDIS/ADMIN")})
            EXPECT_EQ(QDir(host(folder)).entryList({QStringLiteral("~*")}, QDir::AllEntries | QDir::Hidden), QStringList{})
                << folder.toStdString();
    }
    // The kills met the restore both before and after its files were all in place.
    EXPECT_GT(rolled_back, 0);
    EXPECT_GT(finished, 0);
}
