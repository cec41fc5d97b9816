// A write that would put back the bytes a file already holds is not made: the file keeps its
// inode and its time, which a school's backup and sync tools look at.
#include "platform/file_io.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "tests/support/test_support.h"

#include <QFile>

#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace tavro;
using tavro::test::suite_test;

namespace {

struct file_look {
    ino_t inode = 0;
    timespec modified{};
    mode_t mode = 0;
};

file_look look_at(const QString& host)
{
    struct stat st {};
    ::stat(QFile::encodeName(host).constData(), &st);
    return {st.st_ino, st.st_mtim, st.st_mode};
}

// The file's time put back to a day long past, so any write shows.
void age(const QString& host)
{
    const timespec long_ago[2] = {{978307200, 0}, {978307200, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(host).constData(), long_ago, 0), 0);
}

// Writes the bytes into the file through one road of the write layer; the file is the host
// path of C:\data.txt.
struct write_road {
    const char* name;
    std::function<bool(const QString& host, const QByteArray& bytes)> write;
};

bool through_open_file(const QString& host, const std::function<bool(int fd)>& write)
{
    const int fd = ::open(QFile::encodeName(host).constData(), O_RDWR | O_CLOEXEC);
    const bool ok = fd >= 0 && write(fd);
    if (fd >= 0)
        ::close(fd);
    return ok;
}

const write_road roads[] = {
    {"whole file", [](const QString&, const QByteArray& bytes) { return write_file(QStringLiteral("C:\\data.txt"), bytes); }},
    {"copy",
     [](const QString&, const QByteArray& bytes) {
         return write_file(QStringLiteral("C:\\source.txt"), bytes) &&
                copy_file(QStringLiteral("C:\\source.txt"), QStringLiteral("C:\\data.txt"));
     }},
    {"record",
     [](const QString& host, const QByteArray& bytes) {
         return through_open_file(host, [&](int fd) { return write_at(fd, bytes.constData() + 8, 8, 8); });
     }},
    {"record through a kept handle",
     [](const QString& host, const QByteArray& bytes) {
         return through_open_file(host,
                                  [&](int fd) { return write_kept(fd, host, bytes.constData() + 8, 8, 8); });
     }},
    {"one change of several writes",
     [](const QString& host, const QByteArray& bytes) {
         return through_open_file(host, [&](int fd) {
             file_change change(fd);
             return change.write(bytes.left(8), 0) && change.write(bytes.mid(8), 8);
         });
     }},
};

} // namespace

class UnchangedBytes : public suite_test {};

TEST_F(UnchangedBytes, AreNotWrittenByAnyRoadOfTheWriteLayer)
{
    const QString host = this->host(QStringLiteral("data.txt"));
    for (const write_road& road : roads) {
        SCOPED_TRACE(road.name);
        write_host(QStringLiteral("data.txt"), "RECORD01RECORD02");
        age(host);
        const file_look before = look_at(host);
        EXPECT_TRUE(road.write(host, "RECORD01RECORD02"));
        const file_look after = look_at(host);
        EXPECT_EQ(after.inode, before.inode) << "the file was replaced";
        EXPECT_EQ(after.modified.tv_sec, before.modified.tv_sec) << "the file was written";
        EXPECT_EQ(after.modified.tv_nsec, before.modified.tv_nsec) << "the file was written";
        EXPECT_FALSE(QFile::exists(host + QStringLiteral(".new")));

        // A changed byte is written as before.
        EXPECT_TRUE(road.write(host, "RECORD01RECORD03"));
        EXPECT_EQ(read_host(QStringLiteral("data.txt")), "RECORD01RECORD03");
    }
}

// A save that changes nothing in a read-only file is no failure: the file holds what it asked
// for. A change is still refused.
TEST_F(UnchangedBytes, InAReadOnlyFileAreNoRefusal)
{
    const QString file = QStringLiteral("C:\\setup.txt");
    ASSERT_TRUE(write_file(file, "#TRUE#\r\n"));
    ASSERT_TRUE(set_read_only(file, true));
    EXPECT_TRUE(write_file(file, "#TRUE#\r\n"));
    EXPECT_FALSE(write_file(file, "#FALSE#\r\n"));
    EXPECT_EQ(read_host(QStringLiteral("setup.txt")), "#TRUE#\r\n");
    EXPECT_EQ(look_at(host(QStringLiteral("setup.txt"))).mode & 0222, 0u) << "the file stays read-only";
}
