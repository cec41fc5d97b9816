// Two workstations restore the same grade at the same moment, each with the right button that
// empties the grade folder unasked: one restores it, the other is refused and says why, and the
// grade folder ends holding the archive's files alone, whichever came first. Many rounds, as the
// two meet at a different point of the restore each time.
#include "tests/backup/runs_test.h"
#include "tests/support/other_workstation.h"

#include <QTemporaryDir>

using namespace tavro;

namespace {

using RestoresAtOnce = test::runs_test;

constexpr int rounds = 12;

// What a restore that met another restore of its grade may say: it restored the grade, or it was
// refused before it touched anything. Nothing else (a folder "as it was" that the other one
// changed, previous files left behind).
bool said_restored_or_refused(const QStringList& texts, bool afrikaans, bool& restored)
{
    restored = texts == QStringList{afrikaans ? "HERWIN VOLTOOI ..." : "RESTORE COMPLETE ..."};
    if (restored)
        return true;
    return texts.size() == 2 &&
           texts[0].contains(afrikaans ? "WORD NOU OP HIERDIE OF 'N ANDER WERKSTASIE HERWIN"
                                       : "IS BEING RESTORED NOW ON THIS OR ANOTHER WORKSTATION") &&
           texts[0].contains(afrikaans ? "IS NIE VERANDER NIE" : "WAS NOT CHANGED");
}

} // namespace

TEST_F(RestoresAtOnce, OneRestoresTheGradeAndTheOtherIsRefusedWithTheFolderAsTheArchiveHoldsIt)
{
    back_up_learners();
    ASSERT_EQ(test::dialogs().texts(), QStringList{"BACKUP COMPLETE ..."});
    const QString grade = QStringLiteral("KORVANDIS/ADMIN/L1126");
    const auto archived = tree(grade);
    const auto others = [this, &grade] {
        auto all = tree(QStringLiteral("KORVANDIS"));
        for (auto it = all.begin(); it != all.end();)
            it = it.key().startsWith(QStringLiteral("ADMIN/L1126/")) ? all.erase(it) : std::next(it);
        return all;
    };
    const auto before = others();
    const auto choose_grade_11 = [this] {
        choose(1);
        w->datapad_links->setText(QStringLiteral("C:\\BACKUP"));
        click_row(w->data_lys[0], 0);
        click_row(w->graad_lys, 3); // grade 11
    };

    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    test::other_workstation anna("ANNA", runtime.path(), [&](test::other_workstation& copy) {
        choose_grade_11();
        for (int round = 0; round < rounds; ++round) {
            const bool afrikaans = round % 2 == 1;
            ui_language_afrikaans = afrikaans;
            test::dialogs().clear();
            copy.reached(); // ready
            press_continue(Qt::RightButton);
            bool restored = false;
            EXPECT_TRUE(said_restored_or_refused(test::dialogs().texts(), afrikaans, restored))
                << "round " << round << ": " << test::dialogs().texts().join(" | ").toStdString();
            copy.reached(); // done
        }
    });
    choose_grade_11();
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const bool afrikaans = round % 2 == 1;
        // The grade changed since the backup: a learner table written anew and a new file.
        write_host(grade + QStringLiteral("/ppl_cmp.dbf"), "changed since the backup");
        write_host(grade + QStringLiteral("/new since the backup.txt"), "new");
        ASSERT_TRUE(anna.await_reached());
        ui_language_afrikaans = afrikaans;
        test::dialogs().clear();
        anna.go_on();
        press_continue(Qt::RightButton);
        bool restored = false;
        EXPECT_TRUE(said_restored_or_refused(test::dialogs().texts(), afrikaans, restored))
            << test::dialogs().texts().join(" | ").toStdString();
        ASSERT_TRUE(anna.await_reached());
        EXPECT_EQ(tree(grade), archived);
        EXPECT_EQ(others(), before);
        EXPECT_EQ(QDir(host(QStringLiteral("KORVANDIS/ADMIN"))).entryList({QStringLiteral("~*")}, QDir::AllEntries | QDir::Hidden),
                  QStringList{});
        anna.go_on();
    }
    ui_language_afrikaans = false;
    EXPECT_TRUE(anna.finished());
}
