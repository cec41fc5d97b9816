// Another workstation stores into a record that a change under way has stored into: it waits
// for the change's end, so a put-back of the change never undoes its store, even one of the
// very bytes the change wrote (which no look at the bytes could tell apart).
#include "tests/datafiles/datafiles_test.h"

#include "common/datafiles/random_file.h"
#include "common/datafiles/record_change.h"
#include "platform/file_holds.h"
#include "platform/file_io.h"
#include "tests/support/other_workstation.h"

#include <QTemporaryDir>

#include <array>
#include <chrono>
#include <thread>

namespace tavro::test {

namespace {

constexpr int record_length = 16;
constexpr int rounds = 12;

struct shared_record {
    std::array<char, record_length> bytes;
};

QByteArray stored_bytes(int round)
{
    return ("stored " + QByteArray::number(round)).leftJustified(record_length, '.');
}

// Stores the round's bytes into record `round` through the file's own key.
bool store(random_file_of<shared_record>& key, int round)
{
    return change_record(key, round, [round](std::span<char> record) {
        const QByteArray bytes = stored_bytes(round);
        std::copy(bytes.begin(), bytes.end(), record.begin());
    });
}

class StoresDuringAChange : public datafiles_test {
protected:
    void TearDown() override
    {
        set_change_lock_wait_ms(-1);
        datafiles_test::TearDown();
    }

    QString path() const { return in(grade_folder(), QStringLiteral("shared_random.txt")); }
};

TEST_F(StoresDuringAChange, AStoreOfTheBytesAChangeWroteOutlivesItsPutBack)
{
    write(path(), QByteArray(rounds * record_length, 'o'));
    QTemporaryDir runtime;
    // Started before this process opens the file: nothing of its handles or locks is shared.
    other_workstation other("ANNA", runtime.path(), [&](other_workstation& self) {
        random_file_of<shared_record> key{"SHARED"};
        key.file_number = next_free_file_number(false);
        EXPECT_TRUE(open_random_file(key.file_number, path(), record_length));
        for (int round = 1; round <= rounds; ++round) {
            self.reached();
            EXPECT_TRUE(store(key, round));
            self.reached();
        }
        key.close();
    });
    random_file_of<shared_record> key{"SHARED"};
    key.file_number = next_free_file_number(false);
    ASSERT_TRUE(open_random_file(key.file_number, path(), record_length));
    int undone = 0;
    for (int round = 1; round <= rounds; ++round) {
        ASSERT_TRUE(other.await_reached());
        {
            change_set change;
            ASSERT_TRUE(store(key, round));
            other.go_on();
            // Time for the other store to land, were it not kept waiting.
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            change.cancel();
            EXPECT_FALSE(change.finish());
            EXPECT_TRUE(change.put_back_whole());
        }
        ASSERT_TRUE(other.await_reached());
        if (file_bytes(path()).mid((round - 1) * record_length, record_length) != stored_bytes(round))
            ++undone;
        other.go_on();
    }
    key.close();
    EXPECT_TRUE(other.finished());
    EXPECT_EQ(undone, 0) << "rounds whose other store the put-back undid";
}

// A change that wrote a record plainly (not through a store that holds it) is put back under the
// lock another workstation's store or append of those bytes takes: the other's write lands
// wholly before the put-back's look, which then leaves the region, or after its write.
TEST_F(StoresDuringAChange, AStoreOrAppendBetweenAPutBacksLookAndItsWriteOutlivesIt)
{
    constexpr int records = 4;
    const QByteArray mine = QByteArray("mine").leftJustified(record_length, '.');
    const QByteArray theirs = QByteArray("theirs").leftJustified(record_length, '.');
    const QByteArray old(records * record_length, 'o');
    struct road {
        const char* name;
        bool append; // the change and the other append; else both write record 2
    };
    for (const road road : {road{"store into the record", false}, road{"append after it", true}}) {
        SCOPED_TRACE(road.name);
        write(path(), old);
        QTemporaryDir runtime;
        other_workstation other("ANNA", runtime.path(), [&](other_workstation& self) {
            random_file_of<shared_record> key{"SHARED"};
            key.file_number = next_free_file_number(false);
            EXPECT_TRUE(open_random_file(key.file_number, path(), record_length));
            self.reached();
            if (road.append) {
                EXPECT_EQ(append_record(key.file_number, std::span<const char>(theirs.constData(), record_length)),
                          records + 1);
            } else {
                EXPECT_TRUE(change_record(key, 2, [&](std::span<char> record) {
                    std::copy(theirs.begin(), theirs.end(), record.begin());
                }));
            }
            key.close();
        });
        random_file_of<shared_record> key{"SHARED"};
        key.file_number = next_free_file_number(false);
        ASSERT_TRUE(open_random_file(key.file_number, path(), record_length));
        ASSERT_TRUE(other.await_reached());
        after_next_put_back_look([&] {
            other.go_on();
            // Time for the other's write to land, were it not kept waiting.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        });
        {
            change_set change;
            const std::span<const char> bytes(mine.constData(), record_length);
            if (road.append)
                ASSERT_EQ(append_record(key.file_number, bytes), records + 1);
            else
                ASSERT_TRUE(write_record(key.file_number, 2, bytes));
            change.cancel();
            EXPECT_FALSE(change.finish());
            EXPECT_TRUE(change.put_back_whole());
        }
        key.close();
        EXPECT_TRUE(other.finished());
        QByteArray expected = old;
        if (road.append)
            expected += theirs;
        else
            expected.replace(record_length, record_length, theirs);
        EXPECT_EQ(file_bytes(path()).toStdString(), expected.toStdString());
        clear_write_fault();
    }
}

// Two changes each holding a record the other then wants wait a bounded time: the one whose
// wait ends first is refused, put back and says why, which lets the other be made whole.
TEST_F(StoresDuringAChange, TwoChangesWaitingOnEachOthersRecordEndWithOneMadeWhole)
{
    write(path(), QByteArray(2 * record_length, 'o'));
    const auto other_bytes = [](int n) { return ("theirs " + QByteArray::number(n)).leftJustified(record_length, '.'); };
    QTemporaryDir runtime;
    other_workstation other("ANNA", runtime.path(), [&](other_workstation& self) {
        set_change_lock_wait_ms(5000);
        random_file_of<shared_record> key{"SHARED"};
        key.file_number = next_free_file_number(false);
        EXPECT_TRUE(open_random_file(key.file_number, path(), record_length));
        const auto store_theirs = [&](int n) {
            return change_record(key, n, [&](std::span<char> record) {
                const QByteArray bytes = other_bytes(n);
                std::copy(bytes.begin(), bytes.end(), record.begin());
            });
        };
        self.reached();
        change_set change;
        EXPECT_TRUE(store_theirs(2));
        self.reached();
        EXPECT_TRUE(store_theirs(1));
        EXPECT_TRUE(change.finish());
        key.close();
    });
    set_change_lock_wait_ms(300);
    random_file_of<shared_record> key{"SHARED"};
    key.file_number = next_free_file_number(false);
    ASSERT_TRUE(open_random_file(key.file_number, path(), record_length));
    ASSERT_TRUE(other.await_reached());
    other.go_on();
    ASSERT_TRUE(other.await_reached());
    {
        change_set change;
        ASSERT_TRUE(store(key, 1));
        other.go_on();
        // Record 2 is the other change's, which now waits for record 1.
        EXPECT_FALSE(store(key, 2));
        EXPECT_FALSE(change.finish());
        EXPECT_EQ(change.error(), lock_busy_error);
        EXPECT_TRUE(change.put_back_whole());
    }
    key.close();
    EXPECT_TRUE(other.finished());
    EXPECT_EQ(file_bytes(path()), other_bytes(1) + other_bytes(2));
}

} // namespace

} // namespace tavro::test
