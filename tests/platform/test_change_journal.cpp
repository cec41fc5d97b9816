#include "platform/file_holds.h"
#include "platform/file_io.h"
#include "platform/file_leftovers.h"
#include "tests/support/other_workstation.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

#include <functional>

namespace tavro::test {

namespace {

const QByteArray old_records = QByteArray(10, 'a') + QByteArray(10, 'b') + QByteArray(10, 'c');
const QByteArray old_whole = "old whole file";

class ChangeJournal : public suite_test {
protected:
    void SetUp() override
    {
        suite_test::SetUp();
        write_files();
    }

    void write_files() const
    {
        write_host("marks.txt", old_records);
        write_host("history.txt", old_records);
        write_host("options.txt", old_whole);
    }

    void TearDown() override
    {
        clear_write_fault();
        suite_test::TearDown();
    }

    QStringList names_in_root() const
    {
        return QDir(root()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    void write_record(const char* file, char fill, qint64 offset) const
    {
        const int fd = ::open(QFile::encodeName(host(file)).constData(), O_RDWR | O_CLOEXEC);
        EXPECT_TRUE(write_at(fd, QByteArray(10, fill).constData(), 10, offset));
        ::close(fd);
    }

    // One change of several records of two files, a record appended and a whole file replaced,
    // as a promotion run makes it. Its journal's entries, in order: marks record 1, history
    // record 3, the appended marks record, the work file made, the options file kept, what its
    // rename will place, history record 1.
    void make_change(other_workstation& w, bool stop_before_end) const
    {
        change_set set;
        write_record("marks.txt", 'N', 0);
        write_record("history.txt", 'N', 20);
        write_record("marks.txt", 'N', 30);
        EXPECT_TRUE(replace_host_file(host("options.txt"), [](int to) { return write_at(to, "new", 3, 0); }));
        write_record("history.txt", 'N', 0);
        if (stop_before_end)
            w.reached();
        EXPECT_TRUE(set.finish());
    }

    // Stops the change at its nth journal entry, just after the entry lasts.
    static void stop_at_entry(other_workstation& w, int n)
    {
        auto count = std::make_shared<int>(0);
        auto step = std::make_shared<std::function<void()>>();
        *step = [&w, n, count, step] {
            if (++*count == n)
                w.reached();
            else
                after_next_journal_entry(*step);
        };
        after_next_journal_entry(*step);
    }
};

// A program killed at any point of a change: the next start puts back every file it had
// touched and says which, and nothing of the change is left beside the files.
TEST_F(ChangeJournal, AChangeAKilledProgramLeftIsPutBackAtTheNextStart)
{
    const QStringList records{host("marks.txt"), host("history.txt")};
    const QStringList all{host("marks.txt"), host("history.txt"), host("options.txt")};
    const struct {
        const char* label;
        int entry; // 0: before the end; -1: just after the whole file's rename
        QStringList touched;
    } kills[] = {
        {"after the journal, before the first write", 1, {host("marks.txt")}},
        {"between region writes of two files", 2, records},
        {"after a record appended", 3, records},
        {"after the work file was made", 4, records},
        {"after the whole file was kept", 5, all},
        {"after what the rename will place was said, before the rename", 6, all},
        {"just after the whole file's rename", -1, all},
        {"after the last record's journal, before its write", 7, all},
        {"before the end", 0, all},
    };
    QTemporaryDir runtime;
    for (const auto& k : kills) {
        SCOPED_TRACE(k.label);
        // Each kill from the same start: a work file an earlier one left would be taken over
        // with no entry of its own.
        for (const QString& name : names_in_root())
            QFile::remove(root() + u'/' + name);
        write_files();
        {
            other_workstation killed("ANNA", runtime.path(), [&](other_workstation& w) {
                if (k.entry > 0)
                    stop_at_entry(w, k.entry);
                if (k.entry < 0)
                    after_next_rename_into_place([&w] { w.reached(); });
                make_change(w, k.entry == 0);
            });
            ASSERT_TRUE(killed.await_reached());
            killed.kill();
        }
        const std::vector<interrupted_change> found = finish_interrupted_changes({root()});
        EXPECT_EQ(read_host("marks.txt"), old_records);
        EXPECT_EQ(read_host("history.txt"), old_records);
        EXPECT_EQ(read_host("options.txt"), old_whole);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].touched, k.touched);
        EXPECT_TRUE(found[0].left.isEmpty());
        // The dead save's work file and lock file go with its journal and kept copies.
        EXPECT_EQ(names_in_root(), QStringList({"history.txt", "marks.txt", "options.txt"}))
            << "a journal, a kept copy, a work file or a lock file stayed";
        EXPECT_TRUE(finish_interrupted_changes({root()}).empty()) << "found twice";
    }
}

// The lock file of a name the dead change touched stays while a live workstation holds it, and
// goes with that workstation's hold.
TEST_F(ChangeJournal, TheStartLeavesALockFileALiveWorkstationHolds)
{
    QTemporaryDir runtime;
    {
        other_workstation killed("ANNA", runtime.path(), [&](other_workstation& w) {
            stop_at_entry(w, 5);
            make_change(w, false);
        });
        ASSERT_TRUE(killed.await_reached());
        killed.kill();
    }
    ASSERT_TRUE(QFile::exists(host("options.txt.new.1")));
    other_workstation live("BEN", runtime.path(), [&](other_workstation& w) {
        const held_name hold(host("options.txt"));
        w.reached();
    });
    ASSERT_TRUE(live.await_reached());
    const std::vector<interrupted_change> found = finish_interrupted_changes({root()});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(names_in_root(), QStringList({"history.txt", "marks.txt", "options.txt", "options.txt.lock"}));
    EXPECT_TRUE(live.finished());
    EXPECT_EQ(names_in_root(), QStringList({"history.txt", "marks.txt", "options.txt"}));
}

// Killed before its first write, a change leaves nothing to find.
TEST_F(ChangeJournal, AChangeKilledBeforeItsFirstWriteLeavesNothing)
{
    QTemporaryDir runtime;
    other_workstation killed("ANNA", runtime.path(), [&](other_workstation& w) {
        change_set set;
        w.reached();
        write_record("marks.txt", 'N', 0);
    });
    ASSERT_TRUE(killed.await_reached());
    killed.kill();
    EXPECT_TRUE(finish_interrupted_changes({root()}).empty());
    EXPECT_EQ(names_in_root(), QStringList({"history.txt", "marks.txt", "options.txt"}));
}

// What another workstation wrote over the dead change's bytes since stays, and is named; the
// rest of the change goes back.
TEST_F(ChangeJournal, ARecordAnotherWorkstationWroteSinceIsLeftAndNamed)
{
    QTemporaryDir runtime;
    {
        other_workstation killed("ANNA", runtime.path(), [&](other_workstation& w) {
            make_change(w, true);
        });
        ASSERT_TRUE(killed.await_reached());
        killed.kill();
    }
    write_record("history.txt", 'W', 20);
    replace_host_file(host("options.txt"), [](int to) { return write_at(to, "theirs", 6, 0); });
    const std::vector<interrupted_change> found = finish_interrupted_changes({root()});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].put_back, QStringList{host("marks.txt")});
    EXPECT_EQ(found[0].left, QStringList({host("history.txt"), host("options.txt")}));
    EXPECT_EQ(found[0].kept_copies, QStringList{host("options.txt.before_change1")});
    EXPECT_EQ(read_host("marks.txt"), old_records);
    // Record 1 goes back; record 3 keeps the other's bytes.
    EXPECT_EQ(read_host("history.txt"), QByteArray(10, 'a') + QByteArray(10, 'b') + QByteArray(10, 'W'));
    EXPECT_EQ(read_host("options.txt"), "theirs");
    EXPECT_EQ(read_host("options.txt.before_change1"), old_whole);
    // A later look at the folder knows the copy was told of.
    set_young_kept_copy_seconds(0);
    EXPECT_TRUE(tidy_write_leftovers(root(), QDir(root()).entryList(QDir::Files)).told.empty());
    set_young_kept_copy_seconds(-1);
    EXPECT_EQ(read_host("options.txt.before_change1"), old_whole);
}

// A program killed as it ends a kept change, with the copies it kept still beside their files:
// the change is whole, so the next start and the next look at the folder take the copies away
// and say nothing. A copy under the same name that a later change made is not the dead one's.
TEST_F(ChangeJournal, AKeptChangeKilledAsItEndsLeavesNothingToTellOf)
{
    const QByteArray new_marks = QByteArray(10, 'N') + QByteArray(10, 'b') + QByteArray(10, 'c') + QByteArray(10, 'N');
    const QByteArray new_history = QByteArray(10, 'N') + QByteArray(10, 'b') + QByteArray(10, 'N');
    set_young_kept_copy_seconds(0);
    QTemporaryDir runtime;
    const struct {
        const char* label;
        bool copy_taken_since;
        bool start; // else only a look at the folder finds the journal
    } kills[] = {
        {"the next start", false, true},
        {"a look at the folder alone", false, false},
        {"its copy's name taken since", true, true},
    };
    for (const auto& k : kills) {
        SCOPED_TRACE(k.label);
        const bool copy_taken_since = k.copy_taken_since;
        write_files();
        {
            other_workstation killed("ANNA", runtime.path(), [&](other_workstation& w) {
                at_next_change_end([&w] { w.reached(); });
                make_change(w, false);
            });
            ASSERT_TRUE(killed.await_reached());
            killed.kill();
        }
        const QByteArray copy = QFile::encodeName(host("options.txt.kept1"));
        if (copy_taken_since) {
            ASSERT_EQ(::unlink(copy.constData()), 0);
            ASSERT_EQ(::link(QFile::encodeName(host("options.txt")).constData(), copy.constData()), 0);
        }
        if (k.start) {
            EXPECT_TRUE(finish_interrupted_changes({root()}).empty());
            EXPECT_EQ(QFile::exists(host("options.txt.kept1")), copy_taken_since);
        }
        EXPECT_TRUE(tidy_write_leftovers(root(), names_in_root()).told.empty())
            << "a whole change told as one whose end was not seen";
        EXPECT_EQ(read_host("marks.txt"), new_marks);
        EXPECT_EQ(read_host("history.txt"), new_history);
        EXPECT_EQ(read_host("options.txt"), "new");
        EXPECT_EQ(names_in_root(), QStringList({"history.txt", "marks.txt", "options.txt"}));
    }
    set_young_kept_copy_seconds(-1);
}

// A change of a workstation's own file outside the data root (its settings) as well as a shared
// one, killed: the journal in the shared folder names a file that on any other workstation is
// another file under the same name. Another workstation's start neither reports it nor touches
// it; the workstation that made it puts all of it back at its own next start.
TEST_F(ChangeJournal, AJournalNamingAWorkstationsOwnFileIsActedOnOnlyByThatWorkstation)
{
    const QString shared = host("KORVANDIS/GENERAL");
    ASSERT_TRUE(QDir().mkpath(shared));
    ASSERT_TRUE(QDir().mkpath(host("KORVANDIS/ADMIN")));
    ASSERT_TRUE(QDir().mkpath(host("LOCAL")));
    write_host("KORVANDIS/ADMIN/marks.txt", old_records);
    write_host("LOCAL/settings.txt", "anna's settings");
    QTemporaryDir runtime;
    {
        other_workstation killed("ANNA", runtime.path(), [&](other_workstation& w) {
            set_change_journal_folder(shared);
            change_set set;
            write_record("KORVANDIS/ADMIN/marks.txt", 'N', 10);
            EXPECT_TRUE(replace_host_file(host("LOCAL/settings.txt"),
                                          [](int to) { return write_at(to, "anna's new settings", 19, 0); }));
            w.reached();
        });
        ASSERT_TRUE(killed.await_reached());
        killed.kill();
    }
    const QByteArray changed_marks = QByteArray(10, 'a') + QByteArray(10, 'N') + QByteArray(10, 'c');
    // This workstation's own settings file under the same name.
    write_host("LOCAL/settings.txt", "this workstation's settings");
    EXPECT_TRUE(finish_interrupted_changes({shared}).empty()) << "a change this workstation never saw reported";
    EXPECT_EQ(read_host("LOCAL/settings.txt"), "this workstation's settings");
    EXPECT_EQ(read_host("KORVANDIS/ADMIN/marks.txt"), changed_marks);
    EXPECT_EQ(QDir(shared).entryList(QDir::Files), QStringList{"change_journal.1"});

    write_host("LOCAL/settings.txt", "anna's new settings");
    other_workstation anna("ANNA", runtime.path(), [&](other_workstation&) {
        const std::vector<interrupted_change> found = finish_interrupted_changes({shared});
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].put_back, QStringList({host("KORVANDIS/ADMIN/marks.txt"), host("LOCAL/settings.txt")}));
        EXPECT_TRUE(found[0].left.isEmpty());
    });
    EXPECT_TRUE(anna.finished());
    EXPECT_EQ(read_host("KORVANDIS/ADMIN/marks.txt"), old_records);
    EXPECT_EQ(read_host("LOCAL/settings.txt"), "anna's settings");
    EXPECT_TRUE(QDir(shared).entryList(QDir::Files).isEmpty());
}

// The change of a program still running, here or on another workstation, is left alone by a
// start in the meantime, and ends as its program makes it.
TEST_F(ChangeJournal, AChangeStillUnderWayElsewhereIsLeftAlone)
{
    QTemporaryDir runtime;
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        write_files();
        other_workstation live("ANNA", runtime.path(), [&](other_workstation& w) {
            make_change(w, true);
        });
        ASSERT_TRUE(live.await_reached());
        EXPECT_TRUE(finish_interrupted_changes({root()}).empty());
        EXPECT_EQ(read_host("marks.txt"), QByteArray(10, 'N') + QByteArray(10, 'b') + QByteArray(10, 'c') + QByteArray(10, 'N'));
        EXPECT_EQ(read_host("options.txt"), "new");
        live.go_on();
        EXPECT_TRUE(live.finished());
        EXPECT_EQ(read_host("history.txt"), QByteArray(10, 'N') + QByteArray(10, 'b') + QByteArray(10, 'N'));
        EXPECT_EQ(names_in_root(), QStringList({"history.txt", "marks.txt", "options.txt"}));
    }
}

} // namespace

} // namespace tavro::test
