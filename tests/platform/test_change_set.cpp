#include "platform/file_holds.h"
#include "platform/file_io.h"
#include "platform/suite_files.h"
#include "tests/support/other_workstation.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>

namespace tavro::test {

namespace {

// A whole-file save, as a settings store makes it: a work file renamed over the name.
bool save_whole(const QString& file, const QByteArray& bytes)
{
    return replace_host_file(file, [&bytes](int to) { return write_at(to, bytes.constData(), bytes.size(), 0); });
}

class ChangeSet : public suite_test {
protected:
    void TearDown() override
    {
        clear_write_fault();
        clear_refused_writes();
        suite_test::TearDown();
    }

    int open_rw(const QString& relative) const
    {
        return ::open(QFile::encodeName(host(relative)).constData(), O_RDWR | O_CLOEXEC);
    }

    QStringList names_in_root() const
    {
        return QDir(root()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
};

// A write inside a file that the device cuts short leaves the record as it was, wherever it
// lies: inside the file, over its end, or past it.
TEST_F(ChangeSet, AShortWritePutsTheOldBytesBack)
{
    const struct {
        const char* label;
        qint64 offset;
    } cases[] = {{"inside the file", 8}, {"over its end", 28}, {"past its end", 32}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        write_host("records.txt", QByteArray(32, 'o'));
        const int fd = open_rw("records.txt");
        ASSERT_GE(fd, 0);
        inject_write_fault({EIO, 1, false, -1, true});
        EXPECT_FALSE(write_at(fd, QByteArray(16, 'n').constData(), 16, c.offset));
        EXPECT_EQ(last_write_error(), EIO);
        clear_write_fault();
        ::close(fd);
        EXPECT_EQ(read_host("records.txt"), QByteArray(32, 'o'));
    }
}

// One change over an in-place record, an append, a whole file replaced, a file made and a
// work file renamed into place: a failure at any of its writes puts every file back, and
// the writes after the failure are refused. Without a fault every file holds its new bytes
// and nothing of the change is left beside them.
TEST_F(ChangeSet, AChangeOfSeveralFilesIsMadeWholeOrNotAtAll)
{
    const auto start = [&] {
        for (const QString& name : QDir(root()).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(host(name));
        write_host("records.txt", QByteArray(40, 'o'));
        write_host("log.txt", "old log\n");
        write_host("whole.txt", "old whole");
        write_host("renamed.txt", "old renamed");
    };
    const auto change = [&] {
        change_set set;
        const int fd = open_rw("records.txt");
        write_at(fd, QByteArray(10, 'n').constData(), 10, 10);
        ::close(fd); // the change keeps its own handle
        append_host_file(host("log.txt"), "new line\n");
        replace_host_file(host("whole.txt"), [](int to) { return write_at(to, "new whole", 9, 0); });
        replace_host_file(host("made.txt"), [](int to) { return write_at(to, "made", 4, 0); });
        replace_host_file(host("work.new"), [](int to) { return write_at(to, "new renamed", 11, 0); });
        keep_name_for_change(host("work.new"));
        keep_name_for_change(host("renamed.txt"));
        ::rename(QFile::encodeName(host("work.new")).constData(),
                 QFile::encodeName(host("renamed.txt")).constData());
        placed_by_change(host("work.new"));
        placed_by_change(host("renamed.txt"));
        return set.finish();
    };

    start();
    const QStringList old_names = names_in_root();
    ASSERT_TRUE(change());
    const int writes = writes_since_armed().writes;
    EXPECT_EQ(read_host("records.txt"), QByteArray(10, 'o') + QByteArray(10, 'n') + QByteArray(20, 'o'));
    EXPECT_EQ(read_host("log.txt"), "old log\nnew line\n");
    EXPECT_EQ(read_host("whole.txt"), "new whole");
    EXPECT_EQ(read_host("made.txt"), "made");
    EXPECT_EQ(read_host("renamed.txt"), "new renamed");
    EXPECT_EQ(names_in_root(),
              QStringList({"log.txt", "made.txt", "records.txt", "renamed.txt", "whole.txt"}));
    ASSERT_EQ(writes, 5);

    for (int failing = 1; failing <= writes; ++failing) {
        for (const bool short_write : {false, true}) {
            SCOPED_TRACE(testing::Message() << "write " << failing << (short_write ? " cut short" : ""));
            start();
            inject_write_fault({ENOSPC, failing, false, -1, short_write});
            EXPECT_FALSE(change());
            EXPECT_EQ(writes_since_armed().writes, failing) << "a write after the failure reached the device";
            clear_write_fault();
            EXPECT_EQ(read_host("records.txt"), QByteArray(40, 'o'));
            EXPECT_EQ(read_host("log.txt"), "old log\n");
            EXPECT_EQ(read_host("whole.txt"), "old whole");
            EXPECT_EQ(read_host("renamed.txt"), "old renamed");
            EXPECT_EQ(names_in_root(), old_names);
        }
    }
}

// A change left without finish (a step threw) is put back; one made inside another joins
// it, so the outer change's failure puts back the inner one's writes too.
TEST_F(ChangeSet, AnUnfinishedChangeIsPutBackAndAnInnerOneJoinsTheOuter)
{
    write_host("a.txt", "old a");
    write_host("b.txt", "old b");
    {
        change_set set;
        replace_host_file(host("a.txt"), [](int to) { return write_at(to, "new a", 5, 0); });
    }
    EXPECT_EQ(read_host("a.txt"), "old a");

    change_set outer;
    {
        change_set inner;
        replace_host_file(host("a.txt"), [](int to) { return write_at(to, "new a", 5, 0); });
        EXPECT_TRUE(inner.finish());
    }
    EXPECT_EQ(read_host("a.txt"), "new a");
    refuse_writes_to(host("b.txt"), EROFS);
    EXPECT_FALSE(replace_host_file(host("b.txt"), [](int to) { return write_at(to, "new b", 5, 0); }));
    EXPECT_FALSE(outer.finish());
    EXPECT_EQ(outer.error(), EROFS);
    EXPECT_EQ(QFileInfo(outer.failed_file()).fileName(), "b.txt");
    EXPECT_EQ(read_host("a.txt"), "old a");
    EXPECT_EQ(read_host("b.txt"), "old b");
}

// A line of a log written during a change stands when the change is put back.
TEST_F(ChangeSet, WritesOutsideTheChangeStandWhenItIsPutBack)
{
    write_host("a.txt", "old a");
    change_set set;
    replace_host_file(host("a.txt"), [](int to) { return write_at(to, "new a", 5, 0); });
    {
        const outside_change_set outside;
        append_host_file(host("log.txt"), "line\n");
    }
    set_last_write_error(EIO);
    EXPECT_FALSE(set.finish());
    EXPECT_EQ(read_host("a.txt"), "old a");
    EXPECT_EQ(read_host("log.txt"), "line\n");
}

// What tells of a change's writes (an audit line, a message) waits for the outermost change and
// runs outside it once it is kept; a change put back drops it; with no change it runs at once.
TEST_F(ChangeSet, WhatTellsOfAChangeWaitsUntilItIsKept)
{
    QStringList told;
    const auto tell = [&told] { told << (change_set_under_way() ? "inside the change" : "told"); };
    when_change_kept(tell);
    EXPECT_EQ(told, QStringList{"told"});
    for (const bool kept : {true, false}) {
        SCOPED_TRACE(kept ? "kept" : "put back");
        told.clear();
        {
            change_set outer;
            {
                change_set inner;
                when_change_kept(tell);
                EXPECT_TRUE(inner.finish());
            }
            EXPECT_TRUE(told.isEmpty()) << "not before the outermost change ends";
            if (!kept)
                outer.cancel();
            outer.finish();
        }
        EXPECT_EQ(told, kept ? QStringList{"told"} : QStringList{});
    }
}

// Another process appends a record while a change of the same file is under way, and the
// change fails: the put-back restores what the change overwrote and takes off what
// it added at the end, but never the other record. An added record that the other one now
// follows stays (cutting it would take the other record too), and the put-back says it is not
// whole. Both for a change set and for one file's change.
TEST_F(ChangeSet, APutBackRemovesOnlyWhatItsOwnChangeWrote)
{
    const QByteArray old_file = QByteArray(8, 'o') + QByteArray(8, 'p');
    const QByteArray other = QByteArray(8, 'W');
    const auto append_elsewhere = [&] {
        const pid_t pid = ::fork();
        if (pid == 0) {
            const int fd = ::open(QFile::encodeName(host("records.txt")).constData(), O_WRONLY | O_APPEND);
            ::_exit(fd >= 0 && ::write(fd, other.constData(), 8) == 8 ? 0 : 1);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    };
    struct put_back_case {
        const char* label;
        bool append_first; // the change appends, then rewrites record 1; else the other way round
        QByteArray left;
        bool whole;
    };
    const put_back_case cases[] = {
        {"its append comes after the other one", false, old_file + other, true},
        {"its append lies under the other one", true, old_file + QByteArray(8, 'n') + other, false},
    };
    for (const bool one_file : {false, true}) {
        for (const put_back_case& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << (one_file ? "one file's change: " : "change set: ") << c.label);
            write_host("records.txt", old_file);
            const int fd = open_rw("records.txt");
            ASSERT_GE(fd, 0);
            std::optional<change_set> set;
            std::optional<file_change> change;
            if (one_file)
                change.emplace(fd);
            else
                set.emplace();
            const auto write = [&](const QByteArray& bytes, qint64 offset) {
                return one_file ? change->write(bytes, offset)
                                : write_at(fd, bytes.constData(), bytes.size(), offset);
            };
            const auto append = [&] { return write(QByteArray(8, 'n'), open_file_size(fd)); };
            const auto rewrite = [&] { return write(QByteArray(8, 'r'), 0); };
            ASSERT_TRUE(c.append_first ? append() : rewrite());
            append_elsewhere();
            ASSERT_TRUE(c.append_first ? rewrite() : append());
            if (one_file) {
                // As a table's update undoes its change when a later step fails.
                EXPECT_EQ(change->undo(), c.whole);
            } else {
                inject_write_fault({EIO, 1, false, -1});
                EXPECT_FALSE(write(QByteArray(8, 'x'), 8));
                clear_write_fault();
                EXPECT_FALSE(set->finish());
                EXPECT_EQ(set->put_back_whole(), c.whole);
            }
            ::close(fd);
            EXPECT_EQ(read_host("records.txt"), c.left);
        }
    }
}

// Another workstation (a second process) writes the file between two writes of a change, and a
// later write of the change fails. The put-back gives back only what still holds the change's
// own bytes: the other workstation's write stays, and the change says it could not put back
// every file as it was, naming the file, exactly when the bytes read back differ from those it
// found.
TEST_F(ChangeSet, APutBackLeavesWhatAnotherWorkstationWroteMeanwhile)
{
    const QByteArray old_file = QByteArray(8, 'a') + QByteArray(8, 'b') + QByteArray(8, 'c');
    const QByteArray theirs(8, 'W');
    const QByteArray ours(8, 'n');
    const auto in_place = [&](qint64 offset) {
        const int fd = open_rw("records.txt");
        EXPECT_TRUE(write_at(fd, ours.constData(), ours.size(), offset));
        ::close(fd);
    };
    const auto whole = [&] {
        EXPECT_TRUE(replace_host_file(host("records.txt"), [](int to) {
            return write_at(to, QByteArray(24, 'n').constData(), 24, 0);
        }));
    };
    // The other workstation's program writes through its own write layer, outside any change.
    const auto rewrite = [&](qint64 offset) {
        return [this, theirs, offset] {
            const int fd = open_rw("records.txt");
            EXPECT_TRUE(write_at(fd, theirs.constData(), theirs.size(), offset));
            ::close(fd);
        };
    };
    const auto append = [&] { EXPECT_TRUE(append_host_file(host("records.txt"), theirs)); };
    const auto save = [&] {
        EXPECT_TRUE(
            replace_host_file(host("records.txt"), [](int to) { return write_at(to, "saved", 5, 0); }));
    };
    const auto nothing = [] {};
    // The change's writes before and after the other workstation's.
    struct put_back_case {
        const char* label;
        std::function<void()> before;
        std::function<void()> other;
        std::function<void()> after;
        QByteArray left;
        bool whole;
    };
    const put_back_case cases[] = {
        {"it rewrote record 2, so did the other", [&] { in_place(8); }, rewrite(8), nothing,
         QByteArray(8, 'a') + theirs + QByteArray(8, 'c'), false},
        {"it rewrote record 2, the other record 3", [&] { in_place(8); }, rewrite(16), nothing,
         QByteArray(8, 'a') + QByteArray(8, 'b') + theirs, true},
        {"it rewrote record 2 after the other did", nothing, rewrite(8), [&] { in_place(8); },
         QByteArray(8, 'a') + theirs + QByteArray(8, 'c'), true},
        {"it replaced the file, the other appended", whole, append, nothing, QByteArray(24, 'n') + theirs,
         false},
        {"it replaced the file, the other rewrote record 1", whole, rewrite(0), nothing,
         theirs + QByteArray(16, 'n'), false},
        {"it replaced the file, the other saved it whole", whole, save, nothing, "saved", false},
        {"it replaced the file the other had appended to", nothing, append, whole, old_file + theirs, true},
        {"it replaced the file alone", whole, nothing, nothing, old_file, true},
    };
    QTemporaryDir runtime;
    for (const put_back_case& c : cases) {
        SCOPED_TRACE(c.label);
        write_host("records.txt", old_file);
        change_set set;
        c.before();
        {
            other_workstation other("ANNA", runtime.path(), [&](other_workstation&) {
                const outside_change_set outside;
                c.other();
            });
            EXPECT_TRUE(other.finished());
        }
        c.after();
        inject_write_fault({EIO, 1, false, -1});
        EXPECT_FALSE(replace_host_file(host("other.txt"), [](int to) { return write_at(to, "x", 1, 0); }));
        clear_write_fault();
        EXPECT_FALSE(set.finish());
        EXPECT_EQ(read_host("records.txt"), c.left);
        EXPECT_EQ(set.put_back_whole(), c.whole);
        EXPECT_EQ(set.changed_by_others(), c.whole ? QStringList() : QStringList{host("records.txt")});
        EXPECT_EQ(names_in_root(), QStringList{"records.txt"}) << "a work file or a kept copy stayed";
    }
}

// A change deleted a file and another workstation made it anew: the put-back leaves the new
// file, and says so. One that created a file another workstation appended to leaves it too.
TEST_F(ChangeSet, APutBackLeavesAFileAnotherWorkstationMadeOrGrew)
{
    QTemporaryDir runtime;
    for (const bool deleted : {true, false}) {
        SCOPED_TRACE(deleted ? "deleted, made anew" : "made, appended to");
        for (const QString& name : names_in_root())
            QFile::remove(host(name));
        if (deleted)
            write_host("file.txt", "old");
        change_set set;
        if (deleted)
            ASSERT_TRUE(delete_file(QStringLiteral("C:\\file.txt")));
        else
            ASSERT_TRUE(append_host_file(host("file.txt"), "ours\n"));
        {
            other_workstation other("ANNA", runtime.path(), [&](other_workstation&) {
                const outside_change_set outside;
                EXPECT_TRUE(append_host_file(host("file.txt"), "theirs\n"));
            });
            EXPECT_TRUE(other.finished());
        }
        set.cancel();
        EXPECT_FALSE(set.finish());
        EXPECT_EQ(read_host("file.txt"), deleted ? "theirs\n" : "ours\ntheirs\n");
        EXPECT_FALSE(set.put_back_whole());
        EXPECT_EQ(set.changed_by_others(), QStringList{host("file.txt")});
    }
}

// Two workstations save one file at the same moment, round after round: each fills a work file
// of its own, so the file is always one writer's whole content, and both are told it was
// saved (the later save stands, as it would had they saved one after the other).
TEST_F(ChangeSet, TwoWorkstationsSavingOneFileAtOnceLeaveOneWholeContent)
{
    constexpr int rounds = 400;
    // The transfer-card options' size: long enough for the two saves to overlap.
    const auto content = [](char writer, int round) {
        QByteArray bytes = QByteArray::number(round) + writer;
        return bytes + QByteArray(407 - bytes.size(), writer);
    };
    const auto save = [this](const QByteArray& bytes) { return save_whole(host("options.txt"), bytes); };
    write_host("options.txt", content('o', 0));
    QTemporaryDir runtime;
    other_workstation other("ANNA", runtime.path(), [&](other_workstation& w) {
        for (int round = 1; round <= rounds; ++round) {
            w.reached(); // both start together
            const bool saved = save(content('b', round));
            QFile told(host("told_b.txt"));
            told.open(QIODevice::Append);
            told.write(saved ? "1" : "0");
            told.close();
            w.reached();
        }
    });
    int garbled = 0;
    int told_wrongly = 0;
    for (int round = 1; round <= rounds; ++round) {
        ASSERT_TRUE(other.await_reached());
        other.go_on();
        const bool saved = save(content('a', round));
        ASSERT_TRUE(other.await_reached());
        const QByteArray now = read_host("options.txt");
        if (now != content('a', round) && now != content('b', round))
            ++garbled;
        if (!saved || !read_host("told_b.txt").endsWith('1'))
            ++told_wrongly;
        other.go_on();
    }
    EXPECT_TRUE(other.finished());
    EXPECT_EQ(garbled, 0) << "rounds whose file was neither writer's content";
    EXPECT_EQ(told_wrongly, 0) << "rounds in which a writer was told the wrong thing";
    EXPECT_EQ(names_in_root(), QStringList({"options.txt", "told_b.txt"})) << "a work file stayed";
}

// Another workstation saves a file whole as a change that replaced it is put back, round after
// round at moments spread around the put-back's look at the file: its save comes before that
// look (and the put-back leaves it) or after the put-back's rename, never between, so the file
// always ends with it.
TEST_F(ChangeSet, AWholeFileSaveDuringAPutBackIsNeverUndoneByIt)
{
    constexpr int rounds = 30;
    // The change's content is large, so that reading what the name holds takes a while.
    const auto content = [](char writer, int round) {
        return (QByteArray::number(round) + writer).leftJustified(writer == 'a' ? 2 << 20 : 64, writer);
    };
    const auto save = [this](const QByteArray& bytes) { return save_whole(host("options.txt"), bytes); };
    write_host("options.txt", content('o', 0));
    QTemporaryDir runtime;
    other_workstation other("ANNA", runtime.path(), [&](other_workstation& w) {
        for (int round = 1; round <= rounds; ++round) {
            w.reached();
            ::usleep(static_cast<useconds_t>(round * 137 % 2000));
            EXPECT_TRUE(save(content('b', round)));
            w.reached();
        }
    });
    int undone = 0;
    for (int round = 1; round <= rounds; ++round) {
        ASSERT_TRUE(other.await_reached());
        {
            change_set set;
            EXPECT_TRUE(save(content('a', round)));
            inject_write_fault({EIO, 1, false, -1});
            EXPECT_FALSE(replace_host_file(host("other.txt"), [](int to) { return write_at(to, "x", 1, 0); }));
            clear_write_fault();
            other.go_on();
            EXPECT_FALSE(set.finish());
        }
        ASSERT_TRUE(other.await_reached());
        if (read_host("options.txt") != content('b', round))
            ++undone;
        other.go_on();
    }
    EXPECT_TRUE(other.finished());
    EXPECT_EQ(undone, 0) << "rounds whose other save the put-back undid";
    EXPECT_EQ(names_in_root(), QStringList{"options.txt"}) << "a work, kept or lock file stayed";
}

// A writer that dies while it fills its work file leaves it behind; the next save takes it
// over instead of adding another. A live writer's work file is never taken: a save made while
// it fills its own goes through a second one, and the live writer still saves whole.
TEST_F(ChangeSet, AWorkFileADeadWriterLeftIsTakenOverAndALiveOnesIsNot)
{
    write_host("options.txt", "old");
    QTemporaryDir runtime;
    const auto slow_save = [this](other_workstation& w) {
        EXPECT_TRUE(replace_host_file(host("options.txt"), [&w](int to) {
            const bool half = write_at(to, "theirs, ", 8, 0);
            w.reached(); // half filled
            return half && write_at(to, "whole", 5, 8);
        }));
    };
    const auto save = [this](const QByteArray& bytes) { return save_whole(host("options.txt"), bytes); };
    for (int death = 1; death <= 2; ++death) {
        other_workstation dying("ANNA", runtime.path(), slow_save);
        ASSERT_TRUE(dying.await_reached());
        dying.kill();
        EXPECT_EQ(names_in_root(), QStringList({"options.txt", "options.txt.new.1"}))
            << "after death " << death;
    }
    EXPECT_TRUE(save("ours"));
    EXPECT_EQ(read_host("options.txt"), "ours");
    EXPECT_EQ(names_in_root(), QStringList{"options.txt"});

    other_workstation live("ANNA", runtime.path(), slow_save);
    ASSERT_TRUE(live.await_reached());
    EXPECT_TRUE(save("ours again"));
    EXPECT_EQ(read_host("options.txt"), "ours again");
    EXPECT_TRUE(live.finished());
    EXPECT_EQ(read_host("options.txt"), "theirs, whole");
    EXPECT_EQ(names_in_root(), QStringList{"options.txt"});
}

// A copy onto a file made read-only is refused with the reason, and the file keeps its bytes
// and stays read-only.
TEST_F(ChangeSet, ACopyOntoAReadOnlyFileIsRefusedAndItStaysReadOnly)
{
    write_host("from.txt", "new");
    write_host("to.txt", "old");
    ASSERT_TRUE(set_read_only(QStringLiteral("C:\\to.txt"), true));
    EXPECT_FALSE(copy_file(QStringLiteral("C:\\from.txt"), QStringLiteral("C:\\to.txt")));
    EXPECT_EQ(last_write_error(), EACCES);
    EXPECT_EQ(read_host("to.txt"), "old");
    EXPECT_FALSE(QFileInfo(host("to.txt")).permissions() & QFileDevice::WriteOwner);
}

} // namespace

} // namespace tavro::test
