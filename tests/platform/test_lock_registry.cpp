#include "platform/file_holds.h"
#include "platform/file_io.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <memory>
#include <unistd.h>
#include <vector>

using namespace tavro;

namespace {

// Whether another open file description (as another workstation's) finds the byte locked.
bool held_for_others(const QByteArray& path, qint64 byte)
{
    const int fd = ::open(path.constData(), O_RDWR | O_CLOEXEC);
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = byte;
    probe.l_len = 1;
    const bool asked = ::fcntl(fd, F_OFD_GETLK, &probe) == 0;
    ::close(fd);
    return asked && probe.l_type != F_UNLCK;
}

} // namespace

// The process's holds of one file overlap and nest: a range is let go only where no other hold
// still covers it, in whatever order they end, and a batch of thousands of records is held and
// let go as one record is.
TEST(LockRegistry, BytesAreLetGoOnlyWhereNoHoldOfTheProcessCoversThem)
{
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("records.txt")));
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, 1000), 0);

    auto a = std::make_unique<held_record_lock>(fd, 0, 100);
    auto b = std::make_unique<held_record_lock>(fd, 50, 100);
    auto c = std::make_unique<held_record_lock>(fd, 60, 10); // nested in both
    for (qint64 byte : {0, 49, 50, 99, 100, 149})
        EXPECT_TRUE(held_for_others(path, byte)) << byte;
    EXPECT_FALSE(held_for_others(path, 150));
    a.reset();
    EXPECT_FALSE(held_for_others(path, 0));
    EXPECT_FALSE(held_for_others(path, 49));
    EXPECT_TRUE(held_for_others(path, 50));
    b.reset();
    EXPECT_FALSE(held_for_others(path, 50));
    EXPECT_TRUE(held_for_others(path, 60));
    EXPECT_TRUE(held_for_others(path, 69));
    EXPECT_FALSE(held_for_others(path, 70));
    {
        // A hold to the file's end covers records past it; letting them go leaves it whole.
        const held_record_lock whole(fd, 0, 0);
        auto past = std::make_unique<held_record_lock>(fd, 5000, 10);
        past.reset();
        EXPECT_TRUE(held_for_others(path, 5005));
        EXPECT_TRUE(held_for_others(path, 0));
    }
    EXPECT_TRUE(held_for_others(path, 60));
    EXPECT_FALSE(held_for_others(path, 0));
    EXPECT_FALSE(held_for_others(path, 5005));
    c.reset();
    EXPECT_FALSE(held_for_others(path, 60));

    // Forty thousand records of a batch, let go from the middle out.
    std::vector<std::unique_ptr<held_record_lock>> batch;
    for (qint64 n = 0; n < 40000; ++n)
        batch.push_back(std::make_unique<held_record_lock>(fd, n * 10, 10));
    EXPECT_TRUE(held_for_others(path, 399995));
    for (std::size_t i = 20000; i < batch.size(); ++i)
        batch[i].reset();
    EXPECT_TRUE(held_for_others(path, 199995));
    EXPECT_FALSE(held_for_others(path, 200000));
    batch.clear();
    EXPECT_FALSE(held_for_others(path, 0));
    EXPECT_FALSE(held_for_others(path, 199995));
    ::close(fd);
}
