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
