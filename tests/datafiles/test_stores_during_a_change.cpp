// Another workstation stores into a record that a change under way has stored into: it waits
// for the change's end, so a put-back of the change never undoes its store, even one of the
// very bytes the change wrote (which no look at the bytes could tell apart).
#include "tests/datafiles/datafiles_test.h"

#include "common/datafiles/random_file.h"
#include "common/datafiles/record_change.h"
#include "common/services/globals.h"
#include "common/services/record_locks.h"
#include "platform/file_holds.h"
#include "platform/file_io.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "tests/support/other_workstation.h"

#include <QTemporaryDir>

#include <array>
#include <chrono>
#include <optional>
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

    // The shared file opened under a number of the key's own, as each workstation's program opens it.
    bool open_shared(random_file_of<shared_record>& key) const
    {
        key.file_number = next_free_file_number(false);
        return open_random_file(key.file_number, path(), record_length);
    }
};

TEST_F(StoresDuringAChange, AStoreOfTheBytesAChangeWroteOutlivesItsPutBack)
{
    write(path(), QByteArray(rounds * record_length, 'o'));
    QTemporaryDir runtime;
    // Started before this process opens the file: nothing of its handles or locks is shared.
    other_workstation other("ANNA", runtime.path(), [&](other_workstation& self) {
        random_file_of<shared_record> key{"SHARED"};
        EXPECT_TRUE(open_shared(key));
        for (int round = 1; round <= rounds; ++round) {
            self.reached();
            EXPECT_TRUE(store(key, round));
            self.reached();
        }
        key.close();
    });
    random_file_of<shared_record> key{"SHARED"};
    ASSERT_TRUE(open_shared(key));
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

// A workstation killed inside a change, after its store and before the change's end, leaves its
// learner's lock to the next user. Taking the lock over first puts the dead change back, as the
// dead workstation's next start would: the taker reads the record as it was before the change,
// and its own store of the very bytes the change wrote is never undone by that start.
TEST_F(StoresDuringAChange, AStoreUnderALockTakenFromAKilledChangeOutlivesTheNextStart)
{
    write(path(), QByteArray(rounds * record_length, 'o'));
    const QString journals = *host_path(parent_suite_folder(general_data_path));
    set_change_journal_folder(journals);
    const QString learner = QStringLiteral("LEARNER");
    const QString identification = QStringLiteral("10:1001");
    const QByteArray saved_user = qgetenv("USER");
    QTemporaryDir runtime;
    int read_as_changed = 0;
    int undone = 0;
    for (int round = 1; round <= rounds; ++round) {
        SCOPED_TRACE(round);
        {
            other_workstation killed("ANNA", runtime.path(), [&](other_workstation& self) {
                EXPECT_TRUE(lock_record(learner, identification));
                random_file_of<shared_record> key{"SHARED"};
                EXPECT_TRUE(open_shared(key));
                change_set change;
                EXPECT_TRUE(store(key, round));
                self.reached();
            });
            ASSERT_TRUE(killed.await_reached());
            killed.kill();
        }
        qputenv("USER", "BEN");
        dialogs().clear();
        ASSERT_TRUE(lock_record(learner, identification));
        const QByteArray read = file_bytes(path()).mid((round - 1) * record_length, record_length);
        if (read == stored_bytes(round))
            ++read_as_changed;
        random_file_of<shared_record> key{"SHARED"};
        ASSERT_TRUE(open_shared(key));
        ASSERT_TRUE(store(key, round));
        key.close();
        unlock_record(learner, identification);
        qputenv("USER", saved_user);

        // The dead workstation starts again.
        const std::vector<interrupted_change> at_start = finish_interrupted_changes({journals});
        if (file_bytes(path()).mid((round - 1) * record_length, record_length) != stored_bytes(round))
            ++undone;
        EXPECT_TRUE(at_start.empty()) << "found again at the start";
        // Said once, as the lock was taken over: the put-back first, then whose lock it was.
        QStringList said;
        for (const auto& call : dialogs().calls())
            said.append(call.text);
        EXPECT_EQ(said.size(), 2) << said.join(u'|').toStdString();
        if (said.size() != 2)
            continue;
        EXPECT_TRUE(said[0].startsWith(QStringLiteral("A CHANGE WAS NOT FINISHED"))) << said[0].toStdString();
        EXPECT_TRUE(said[1].endsWith(QStringLiteral("THE LOCK IS NOW YOURS."))) << said[1].toStdString();
    }
    EXPECT_EQ(read_as_changed, 0) << "rounds whose taker read the dead change's write";
    EXPECT_EQ(undone, 0) << "rounds whose store the next start undid";
}

// A change or batch that wrote a record plainly holds it to its end, as a store does: another
// workstation's store or plain write of the very bytes it wrote waits, and so is never taken for
// its own write and undone by its put-back when a later write fails.
TEST_F(StoresDuringAChange, APlainWriteThatMayBePutBackHoldsItsRecordToTheEnd)
{
    constexpr int records = 4;
    const QByteArray old(records * record_length, 'o');
    struct road {
        const char* name;
        bool batch;       // else a change
        bool other_plain; // else a store
    };
    for (const road road : {road{"a change; the other's plain write", false, true},
                            road{"a change; the other's store", false, false},
                            road{"a batch; the other's plain write", true, true},
                            road{"a batch; the other's store", true, false}}) {
        SCOPED_TRACE(road.name);
        write(path(), old);
        QTemporaryDir runtime;
        other_workstation other("ANNA", runtime.path(), [&](other_workstation& self) {
            random_file_of<shared_record> key{"SHARED"};
            EXPECT_TRUE(open_shared(key));
            for (int round = 1; round <= rounds / 2; ++round) {
                self.reached();
                const QByteArray bytes = stored_bytes(round);
                if (road.other_plain)
                    EXPECT_TRUE(write_record(key.file_number, 2,
                                             std::span<const char>(bytes.constData(), record_length)));
                else
                    EXPECT_TRUE(change_record(key, 2, [&](std::span<char> record) {
                        std::copy(bytes.begin(), bytes.end(), record.begin());
                    }));
                self.reached();
            }
            key.close();
        });
        random_file_of<shared_record> key{"SHARED"};
        ASSERT_TRUE(open_shared(key));
        int undone = 0;
        for (int round = 1; round <= rounds / 2; ++round) {
            ASSERT_TRUE(other.await_reached());
            {
                std::optional<change_set> change;
                std::optional<record_batch> batch;
                if (road.batch)
                    batch.emplace(key.file_number);
                else
                    change.emplace();
                const QByteArray bytes = stored_bytes(round);
                ASSERT_TRUE(write_record(key.file_number, 2,
                                         std::span<const char>(bytes.constData(), record_length)));
                other.go_on();
                // Time for the other's write to land, were it not kept waiting.
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
                inject_write_fault({.error = EIO, .failing_write = 1});
                EXPECT_FALSE(write_record(key.file_number, 3,
                                          std::span<const char>(bytes.constData(), record_length)));
                clear_write_fault();
                if (change) {
                    EXPECT_FALSE(change->finish());
                    EXPECT_TRUE(change->put_back_whole());
                }
            }
            ASSERT_TRUE(other.await_reached());
            const QByteArray now = file_bytes(path());
            if (now.mid(record_length, record_length) != stored_bytes(round))
                ++undone;
            EXPECT_EQ(now.mid(2 * record_length), old.mid(2 * record_length));
            other.go_on();
        }
        key.close();
        EXPECT_TRUE(other.finished());
        EXPECT_EQ(undone, 0) << "rounds whose other write the put-back undid";
        dialogs().clear();
    }
}

// A change that wrote a record plainly (not through a store that holds it) is put back under the
// lock another workstation's store, plain write or append of those bytes takes: the other's
// write lands wholly before the put-back's look, which then leaves the region, or after its
// write.
TEST_F(StoresDuringAChange, AStoreOrAppendBetweenAPutBacksLookAndItsWriteOutlivesIt)
{
    constexpr int records = 4;
    const QByteArray mine = QByteArray("mine").leftJustified(record_length, '.');
    const QByteArray theirs = QByteArray("theirs").leftJustified(record_length, '.');
    const QByteArray old(records * record_length, 'o');
    // The change and the other append; else both write record 2, the other as said.
    enum class other_write { store, plain, append };
    struct road {
        const char* name;
        other_write how;
    };
    for (const road road : {road{"store into the record", other_write::store},
                            road{"plain write of the record", other_write::plain},
                            road{"append after it", other_write::append}}) {
        const bool append = road.how == other_write::append;
        SCOPED_TRACE(road.name);
        write(path(), old);
        QTemporaryDir runtime;
        other_workstation other("ANNA", runtime.path(), [&](other_workstation& self) {
            random_file_of<shared_record> key{"SHARED"};
            EXPECT_TRUE(open_shared(key));
            self.reached();
            const std::span<const char> bytes(theirs.constData(), record_length);
            if (road.how == other_write::append) {
                EXPECT_EQ(append_record(key.file_number, bytes), records + 1);
            } else if (road.how == other_write::plain) {
                EXPECT_TRUE(write_record(key.file_number, 2, bytes));
            } else {
                EXPECT_TRUE(change_record(key, 2, [&](std::span<char> record) {
                    std::copy(theirs.begin(), theirs.end(), record.begin());
                }));
            }
            key.close();
        });
        random_file_of<shared_record> key{"SHARED"};
        ASSERT_TRUE(open_shared(key));
        ASSERT_TRUE(other.await_reached());
        after_next_put_back_look([&] {
            other.go_on();
            // Time for the other's write to land, were it not kept waiting.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        });
        {
            change_set change;
            const std::span<const char> bytes(mine.constData(), record_length);
            if (append)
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
        if (append)
            expected += theirs;
        else
            expected.replace(record_length, record_length, theirs);
        EXPECT_EQ(file_bytes(path()).toStdString(), expected.toStdString());
        clear_write_fault();
    }
}

// Two changes each holding a record the other then wants, by a store or a plain write, wait a
// bounded time: the one whose wait ends first is refused, put back and says why, which lets the
// other be made whole. A delay, never a hang.
TEST_F(StoresDuringAChange, TwoChangesWaitingOnEachOthersRecordEndWithOneMadeWhole)
{
    const auto other_bytes = [](int n) {
        return ("theirs " + QByteArray::number(n)).leftJustified(record_length, '.');
    };
    for (const bool plain : {false, true}) {
        SCOPED_TRACE(plain ? "the second write of each a plain write" : "every write a store");
        write(path(), QByteArray(2 * record_length, 'o'));
        QTemporaryDir runtime;
        other_workstation other("ANNA", runtime.path(), [&](other_workstation& self) {
            set_change_lock_wait_ms(5000);
            random_file_of<shared_record> key{"SHARED"};
            EXPECT_TRUE(open_shared(key));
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
            if (plain) {
                const QByteArray bytes = other_bytes(1);
                EXPECT_TRUE(write_record(key.file_number, 1,
                                         std::span<const char>(bytes.constData(), record_length)));
            } else {
                EXPECT_TRUE(store_theirs(1));
            }
            EXPECT_TRUE(change.finish());
            key.close();
        });
        set_change_lock_wait_ms(300);
        random_file_of<shared_record> key{"SHARED"};
        ASSERT_TRUE(open_shared(key));
        ASSERT_TRUE(other.await_reached());
        other.go_on();
        ASSERT_TRUE(other.await_reached());
        {
            change_set change;
            ASSERT_TRUE(store(key, 1));
            other.go_on();
            // Record 2 is the other change's, which now waits for record 1.
            if (plain) {
                const QByteArray bytes = stored_bytes(2);
                EXPECT_FALSE(write_record(key.file_number, 2,
                                          std::span<const char>(bytes.constData(), record_length)));
                EXPECT_EQ(last_write_error(), lock_busy_error);
            } else {
                EXPECT_FALSE(store(key, 2));
            }
            EXPECT_FALSE(change.finish());
            EXPECT_EQ(change.error(), lock_busy_error);
            EXPECT_TRUE(change.put_back_whole());
        }
        key.close();
        EXPECT_TRUE(other.finished());
        EXPECT_EQ(file_bytes(path()), other_bytes(1) + other_bytes(2));
    }
}

// A plain write of a record another workstation holds past the bounded wait writes nothing and
// fails as any failed write does: the key's write says so, naming the file and why, and a batch
// takes back its earlier writes.
TEST_F(StoresDuringAChange, APlainWriteOfARecordHeldPastTheWaitFailsAndSaysSo)
{
    const QByteArray old(2 * record_length, 'o');
    write(path(), old);
    QTemporaryDir runtime;
    other_workstation other("ANNA", runtime.path(), [&](other_workstation& self) {
        random_file_of<shared_record> key{"SHARED"};
        EXPECT_TRUE(open_shared(key));
        change_set change;
        EXPECT_TRUE(store(key, 2));
        self.reached();
        change.cancel();
        EXPECT_FALSE(change.finish());
        key.close();
    });
    set_change_lock_wait_ms(200);
    random_file_of<shared_record> key{"SHARED"};
    ASSERT_TRUE(open_shared(key));
    ASSERT_TRUE(other.await_reached());
    const QByteArray mine = stored_bytes(7);
    std::copy(mine.begin(), mine.end(), key.buffer().begin());
    EXPECT_FALSE(key.write(2));
    EXPECT_EQ(last_write_error(), lock_busy_error);
    ASSERT_EQ(dialogs().texts().size(), 1);
    EXPECT_TRUE(dialogs().texts()[0].contains(QStringLiteral("COULD NOT BE WRITTEN")));
    EXPECT_TRUE(dialogs().texts()[0].contains(QStringLiteral("HELD THE RECORD TOO LONG")));
    {
        // Writes that stand or fall together: the first is taken back when the second must wait.
        const record_batch batch(key.file_number);
        const std::span<const char> bytes(mine.constData(), record_length);
        EXPECT_TRUE(write_record(key.file_number, 1, bytes));
        EXPECT_FALSE(write_record(key.file_number, 2, bytes));
        EXPECT_EQ(last_write_error(), lock_busy_error);
    }
    EXPECT_EQ(file_bytes(path()).left(record_length), old.left(record_length));
    other.go_on();
    EXPECT_TRUE(other.finished());
    // Once the other's change is over, the record is written again.
    EXPECT_TRUE(key.write(2));
    key.close();
    EXPECT_EQ(file_bytes(path()), old.left(record_length) + mine);
}

} // namespace

} // namespace tavro::test
