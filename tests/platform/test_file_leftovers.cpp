#include "platform/file_holds.h"
#include "platform/file_io.h"
#include "platform/file_leftovers.h"
#include "tests/support/other_workstation.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

namespace tavro::test {

namespace {

class FileLeftovers : public suite_test {
protected:
    void SetUp() override
    {
        suite_test::SetUp();
        // Every copy made here counts as old enough that no live change of an older program holds it.
        set_young_kept_copy_seconds(0);
    }

    void TearDown() override
    {
        set_young_kept_copy_seconds(-1);
        set_change_journal_folder(QString());
        suite_test::TearDown();
    }

    QStringList names() const { return QDir(root()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    write_leftovers tidy() const { return tidy_write_leftovers(root(), names()); }

    void link_host(const char* from, const char* to) const
    {
        ASSERT_EQ(::link(QFile::encodeName(host(from)).constData(), QFile::encodeName(host(to)).constData()), 0);
    }
};

// Copies no journal names: one that is the file, or the same bytes, goes silently; one that
// differs, or whose file is gone, stays under a name told once; the files stay as they are.
TEST_F(FileLeftovers, AKeptCopyNoJournalNamesGoesOnlyWhenNothingCanBeLost)
{
    write_host("linked.txt", "school data");
    link_host("linked.txt", "linked.txt.kept1");
    write_host("same.txt", "school data");
    write_host("same.txt.kept3", "school data");
    write_host("changed.dta", "after");
    write_host("changed.dta.kept1", "before");
    write_host("changed.dta.before_change1", "told earlier");
    write_host("gone.txt.kept2", "all that is left");

    write_leftovers found = tidy();
    EXPECT_EQ(found.ours, QStringList({"changed.dta.before_change1", "changed.dta.kept1", "gone.txt.kept2",
                                       "linked.txt.kept1", "same.txt.kept3"}));
    ASSERT_EQ(found.told.size(), 2u);
    EXPECT_EQ(found.told[0].file, host("changed.dta"));
    EXPECT_EQ(found.told[0].copy, host("changed.dta.before_change2"));
    EXPECT_EQ(found.told[1].file, host("gone.txt"));
    EXPECT_EQ(found.told[1].copy, host("gone.txt.before_change1"));
    EXPECT_EQ(names(), QStringList({"changed.dta", "changed.dta.before_change1", "changed.dta.before_change2",
                                    "gone.txt.before_change1", "linked.txt", "same.txt"}));
    EXPECT_EQ(read_host("changed.dta"), "after");
    EXPECT_EQ(read_host("changed.dta.before_change2"), "before");
    EXPECT_EQ(read_host("gone.txt.before_change1"), "all that is left");
    EXPECT_EQ(read_host("linked.txt"), "school data");

    found = tidy();
    EXPECT_TRUE(found.told.empty()) << "told twice";
    EXPECT_EQ(found.ours, QStringList({"changed.dta.before_change1", "changed.dta.before_change2",
                                       "gone.txt.before_change1"}));
}

// A copy made within the hour may be a live change's of a workstation whose program keeps no
// journal yet: left alone, whatever it holds.
TEST_F(FileLeftovers, AYoungKeptCopyIsLeftAlone)
{
    set_young_kept_copy_seconds(-1);
    write_host("changed.txt", "after");
    write_host("changed.txt.kept1", "before");
    write_host("same.txt", "x");
    link_host("same.txt", "same.txt.kept1");
    const write_leftovers found = tidy();
    EXPECT_TRUE(found.told.empty());
    EXPECT_EQ(names(), QStringList({"changed.txt", "changed.txt.kept1", "same.txt", "same.txt.kept1"}));
}

// Two workstations open a grade at one moment and find one old copy: the other sets it aside
// and tells it between this one's new name for it and its removal. This one takes its name
// back and tells nothing, so the copy stands under one name, told once.
TEST_F(FileLeftovers, AnOldKeptCopyFoundByTwoWorkstationsAtOnceIsSetAsideAndToldOnce)
{
    QTemporaryDir runtime;
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        write_host("changed.dta", "after");
        write_host("changed.dta.kept1", "before");
        const QStringList before = names();
        other_workstation other("ANNA", runtime.path(), [&](other_workstation& w) {
            w.reached();
            EXPECT_EQ(tidy().told.size(), 1u);
        });
        ASSERT_TRUE(other.await_reached());
        after_next_copy_set_aside([&] {
            other.go_on();
            EXPECT_TRUE(other.finished());
        });
        EXPECT_TRUE(tidy().told.empty()) << "told on both workstations";
        QStringList added = names();
        for (const QString& name : before)
            added.removeOne(name);
        ASSERT_EQ(added.size(), 1) << added.join(u' ').toStdString();
        EXPECT_TRUE(added.front().startsWith("changed.dta.before_change"));
        EXPECT_EQ(read_host(added.front()), "before");
        EXPECT_FALSE(names().contains("changed.dta.kept1"));
    }
}

// A conversion that makes a file not yet there fills "<file>.new" under the file's name lock,
// which the listing a tidy looks at may predate: the tidy asks that lock all the same, and the
// work file goes only once no conversion holds it.
TEST_F(FileLeftovers, AFixedWorkFileOfAFileNotYetThereGoesOnlyUnderItsNameLock)
{
    QTemporaryDir runtime;
    write_host("levy.txt.new", "a conversion's work");
    const QStringList listed = names();
    other_workstation converting("ANNA", runtime.path(), [&](other_workstation& w) {
        const held_name lock(host("levy.txt"));
        w.reached();
    });
    ASSERT_TRUE(converting.await_reached());
    EXPECT_TRUE(tidy_write_leftovers(root(), listed).told.empty());
    EXPECT_TRUE(names().contains("levy.txt.new")) << "a live conversion's work file was taken away";
    converting.go_on();
    EXPECT_TRUE(converting.finished());
    tidy();
    EXPECT_EQ(names(), QStringList()) << "a dead work file stays";
}

// Another workstation's save and change under way keep their work file, lock file and kept copy
// through a tidy (each named by nothing but its live holder or its journal) and end as their
// program makes them; what a killed save left goes at the next tidy, the file whole as before.
TEST_F(FileLeftovers, AnotherWorkstationsLiveSaveAndChangeKeepTheirFilesAndAKilledSavesGo)
{
    QTemporaryDir runtime;
    set_change_journal_folder(root());
    for (int round = 1; round <= 5; ++round) {
        SCOPED_TRACE(round);
        write_host("options.txt", "old options");
        write_host("marks.txt", "old marks");
        {
            other_workstation saving("ANNA", runtime.path(), [&](other_workstation& w) {
                set_change_journal_folder(root());
                EXPECT_TRUE(replace_host_file(host("options.txt"), [&](int to) {
                    w.reached(); // the work file is being filled
                    return write_at(to, "new options", 11, 0);
                }));
                const held_name lock(host("marks.txt"));
                w.reached(); // the name lock is held
                change_set set;
                EXPECT_TRUE(replace_host_file(host("marks.txt"), [](int to) { return write_at(to, "new marks", 9, 0); }));
                w.reached(); // the old marks are kept, the journal names them
                EXPECT_TRUE(set.finish());
            });
            for (const char* step : {"filling", "name lock", "kept"}) {
                SCOPED_TRACE(step);
                ASSERT_TRUE(saving.await_reached());
                const QStringList before = names();
                EXPECT_TRUE(tidy().told.empty());
                EXPECT_EQ(names(), before) << "a live writer's file was taken away";
                saving.go_on();
            }
            EXPECT_TRUE(saving.finished());
        }
        EXPECT_EQ(read_host("options.txt"), "new options");
        EXPECT_EQ(read_host("marks.txt"), "new marks");
        EXPECT_EQ(names(), QStringList({"marks.txt", "options.txt"}));

        other_workstation killed("ANNA", runtime.path(), [&](other_workstation& w) {
            replace_host_file(host("options.txt"), [&](int to) {
                write_at(to, "half", 4, 0);
                w.reached();
                return true;
            });
        });
        ASSERT_TRUE(killed.await_reached());
        killed.kill();
        write_host("orphan.lock", QByteArray());
        EXPECT_EQ(names(), QStringList({"marks.txt", "options.txt", "options.txt.new.1", "orphan.lock"}));
        EXPECT_TRUE(tidy().told.empty());
        EXPECT_EQ(names(), QStringList({"marks.txt", "options.txt"}));
        EXPECT_EQ(read_host("options.txt"), "new options");
    }
}

} // namespace

} // namespace tavro::test
