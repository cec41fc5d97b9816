#include "platform/file_io.h"
#include "platform/suite_files.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>

namespace tavro::test {

namespace {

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
