#include "platform/file_io.h"
#include "platform/suite_files.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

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
