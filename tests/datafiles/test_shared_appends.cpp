// Two workstations appending to one data file at the same moment: each append takes its record
// number from the file's length under the file's lock, so no record overwrites another's and
// every number an append gives holds that append's record.
#include "tests/datafiles/datafiles_test.h"

#include "common/datafiles/random_file.h"
#include "common/datafiles/save_folder.h"
#include "common/records/learner_additional_record.h"
#include "platform/record_layout.h"
#include "common/datafiles/write_failures.h"
#include "platform/file_io.h"
#include "platform/suite_path.h"
#include "platform/suite_files.h"
#include "tests/support/other_workstation.h"

#include <QFile>
#include <QTemporaryDir>

#include <QSet>

#include <chrono>
#include <iostream>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace tavro::test {

namespace {

constexpr int record_length = 24;

QByteArray appended_record(char workstation, int i)
{
    QByteArray bytes = workstation + QByteArray::number(i).rightJustified(8, '0');
    return bytes.leftJustified(record_length, '.');
}

// Appends `count` records, pausing between them; gives the number each append gave.
std::vector<int> append_records(const QString& path, char workstation, int count,
                                std::chrono::microseconds pause)
{
    std::int16_t number = next_free_file_number(false);
    std::vector<int> numbers;
    if (!open_random_file(number, path, record_length))
        return numbers;
    for (int i = 1; i <= count; ++i) {
        const QByteArray record = appended_record(workstation, i);
        numbers.push_back(append_record(number, record));
        if (pause.count() > 0)
            std::this_thread::sleep_for(pause);
    }
    close_data_file(number);
    return numbers;
}

// How many of the workstation's appends gave no number, or a number whose record is not theirs.
int lost_appends(const QByteArray& bytes, char workstation, const std::vector<int>& numbers)
{
    int lost = 0;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const int n = numbers[i];
        const QByteArray held = n < 1 ? QByteArray() : bytes.mid(qsizetype(n - 1) * record_length, record_length);
        if (held != appended_record(workstation, int(i) + 1))
            ++lost;
    }
    return lost;
}

class SharedAppends : public datafiles_test {
protected:
    struct round_result {
        int ours_lost = 0;
        bool theirs_whole = false;
        qsizetype records = 0;
    };

    // Both workstations append `count` records to one new file, starting at one moment.
    round_result append_at_once(int count, std::chrono::microseconds pause)
    {
        const QString path = in(grade_folder(), QStringLiteral("appends_random.txt"));
        delete_file(path);
        QTemporaryDir runtime;
        round_result result;
        {
            // The other workstation opens the file after the fork, as another program would:
            // nothing of this process's open files is shared with it.
            other_workstation other("ANNA", runtime.path(), [&](other_workstation& self) {
                self.reached();
                const std::vector<int> numbers = append_records(path, 'B', count, pause);
                // Judged once both have ended: an append of ours may still write over theirs.
                self.reached();
                const QByteArray bytes = file_bytes(path);
                EXPECT_EQ(lost_appends(bytes, 'B', numbers), 0);
            });
            if (!other.await_reached())
                return result;
            other.go_on();
            const std::vector<int> numbers = append_records(path, 'A', count, pause);
            EXPECT_TRUE(other.await_reached());
            const QByteArray bytes = file_bytes(path);
            result.ours_lost = lost_appends(bytes, 'A', numbers);
            result.records = bytes.size() / record_length;
            EXPECT_EQ(bytes.size() % record_length, 0);
            result.theirs_whole = other.finished();
        }
        return result;
    }
};

TEST_F(SharedAppends, TwoWorkstationsAppendingAtOnceLoseNoRecord)
{
    struct pace_case {
        const char* label;
        int count;
        std::chrono::microseconds pause;
    };
    // Short rounds keep the test to seconds; the long rounds are the disabled test below.
    const pace_case cases[] = {
        {"full speed", 2000, std::chrono::microseconds(0)},
        {"1 ms apart", 300, std::chrono::milliseconds(1)},
        {"5 ms apart", 80, std::chrono::milliseconds(5)},
        {"20 ms apart", 25, std::chrono::milliseconds(20)},
    };
    for (const pace_case& c : cases) {
        SCOPED_TRACE(c.label);
        const round_result r = append_at_once(c.count, c.pause);
        EXPECT_EQ(r.ours_lost, 0);
        EXPECT_TRUE(r.theirs_whole) << "the other workstation lost records";
        EXPECT_EQ(r.records, 2 * c.count);
    }
}

// A count of the records while another workstation's append is being written (a record across
// a page boundary reaches the disk in two steps): the count waits for that append instead of
// taking its first part for a broken record, which would be said and would stop this run's
// appends to the file.
TEST_F(SharedAppends, ACountDuringAnotherWorkstationsAppendWaitsForIt)
{
    const QString path = in(grade_folder(), QStringLiteral("appends_random.txt"));
    ASSERT_TRUE(write_file(path, appended_record('A', 1) + appended_record('A', 2)));
    QTemporaryDir runtime;
    other_workstation other("ANNA", runtime.path(), [&](other_workstation& self) {
        const int fd = open_host(QFile::encodeName(*host_path(path)).constData(), O_RDWR);
        ASSERT_GE(fd, 0);
        {
            const held_file_lock lock(fd, lock_scope::appends);
            const QByteArray record = appended_record('B', 3);
            ASSERT_TRUE(write_at(fd, record.constData(), 10, 2 * record_length));
            self.reached();
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            ASSERT_TRUE(write_at(fd, record.constData() + 10, record_length - 10, 2 * record_length + 10));
        }
        ::close(fd);
    });
    ASSERT_TRUE(other.await_reached());
    other.go_on();
    std::int16_t number = next_free_file_number(false);
    ASSERT_TRUE(open_random_file(number, path, record_length));
    EXPECT_EQ(count_records(number), 3);
    EXPECT_TRUE(dialogs().texts().isEmpty()) << dialogs().texts().join(u'|').toStdString();
    EXPECT_FALSE(found_damaged(path));
    close_data_file(number);
    EXPECT_TRUE(other.finished());
}

QByteArray additional_record(float admission_number)
{
    auto r = blank_learner_additional_record();
    r.admission_number = admission_number;
    r.lsn_text.set(QStringLiteral("LSN %1").arg(admission_number));
    return record_bytes(r);
}

// A whole-file repair (the additional file compacted: read, written anew, renamed over the old)
// while another workstation appends through the program's own appends at full speed: each append
// waits for the repair, then finds the new file in the old one's place and goes there. Before,
// the repair held only the file's name, and an append between its read and its rename went with
// the old file, reported stored.
TEST_F(SharedAppends, AppendsDuringAnotherWorkstationsWholeFileRepairsAllReachTheFile)
{
    const QString path = in(grade_folder(), QStringLiteral("Ppl_add_random.txt"));
    const QString done = in(grade_folder(), QStringLiteral("appends_done.txt"));
    constexpr int record_length = int(sizeof(learner_additional_record));
    constexpr int count = 1500;
    QByteArray first;
    for (int i = 1; i <= 5; ++i)
        first += additional_record(float(i));
    ASSERT_TRUE(write_file(path, first));
    QTemporaryDir runtime;
    other_workstation other("ANNA", runtime.path(), [&](other_workstation& self) {
        std::int16_t number = next_free_file_number(false);
        ASSERT_TRUE(open_random_file(number, path, record_length));
        self.reached();
        std::vector<int> stored;
        int refused = 0;
        for (int i = 1; i <= count; ++i) {
            // Both ways of appending: through the number kept open, and by the file's name.
            const QByteArray record = additional_record(float(1000 + i));
            if (i % 2 == 0 ? append_record(number, record) > 0 : append_file(path, record))
                stored.push_back(1000 + i);
            else
                ++refused;
        }
        close_data_file(number);
        ASSERT_TRUE(write_file(done, "done"));
        // Judged once the repairs have ended.
        self.reached();
        const QByteArray bytes = file_bytes(path);
        QSet<float> found;
        int twice = 0;
        for (qsizetype at = 0; at + record_length <= bytes.size(); at += record_length) {
            const auto r = record_from_bytes<learner_additional_record>(bytes.mid(at, record_length));
            if (found.contains(r.admission_number))
                ++twice;
            found.insert(r.admission_number);
        }
        int lost = 0;
        for (const int n : stored)
            lost += found.contains(float(n)) ? 0 : 1;
        EXPECT_EQ(lost, 0) << lost << " of " << stored.size() << " appends reported stored are not in the file";
        EXPECT_EQ(refused, 0) << refused << " of " << count << " appends were refused";
        EXPECT_EQ(twice, 0);
    });
    ASSERT_TRUE(other.await_reached());
    other.go_on();
    // Repairs until the other workstation's appends are all made: each has a free record to
    // leave out, so each writes the file anew. A moment apart, as no file is repaired back to
    // back: an append that finds the file renamed under it tries again a bounded number of times.
    int repairs = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!file_exists(done) && std::chrono::steady_clock::now() < until && repairs < 900) {
        ASSERT_TRUE(append_file(path, additional_record(0)));
        ASSERT_TRUE(compact_learner_additional_file(grade_folder()));
        ++repairs;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(file_exists(done));
    EXPECT_GT(repairs, 5) << "the repairs did not meet the appends";
    ASSERT_TRUE(other.await_reached());
    EXPECT_TRUE(other.finished());
    std::cout << "[ whole-file repairs ] " << repairs << " repairs beside " << count << " appends\n";
}

// The long rounds, about a minute: run by hand with --gtest_also_run_disabled_tests.
TEST_F(SharedAppends, DISABLED_TwoWorkstationsAppendingAtOnceLoseNoRecordInLongRounds)
{
    for (const int pause_ms : {0, 1, 5, 20}) {
        // 2,000 appends each, in rounds the other workstation's step limit (30 s) lets end.
        const int rounds = pause_ms >= 20 ? 2 : 1;
        for (int round = 1; round <= rounds; ++round) {
            SCOPED_TRACE(testing::Message() << pause_ms << " ms apart, round " << round);
            const round_result r = append_at_once(2000 / rounds, std::chrono::milliseconds(pause_ms));
            EXPECT_EQ(r.ours_lost, 0);
            EXPECT_TRUE(r.theirs_whole) << "the other workstation lost records";
            EXPECT_EQ(r.records, 4000 / rounds);
        }
    }
}

} // namespace

} // namespace tavro::test
