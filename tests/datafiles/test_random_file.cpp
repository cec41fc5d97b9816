#include "tests/datafiles/datafiles_test.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/key_table.h"
#include "common/datafiles/open_data_files.h"
#include "common/datafiles/left_as_it_is.h"
#include "common/datafiles/random_file.h"
#include "common/datafiles/record_change.h"
#include "common/datafiles/record_search.h"
#include "common/datafiles/write_failures.h"
#include "common/services/globals.h"
#include "common/services/program_values.h"
#include "platform/program_runner.h"
#include "platform/file_io.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "tests/support/read_calls.h"

#include <QFile>

#include <array>
#include <cstdio>
#include <span>
#include <optional>

namespace tavro::test {

namespace {

class RandomFile : public datafiles_test {};

// A record cut short at the end (a write cut off part-way) is no record: it is said once, with
// the file's name, never read, and the next append writes over it.
TEST_F(RandomFile, RecordCountCountsWholeRecordsAndReportsATrailingFragmentOnce)
{
    struct count_case {
        const char* label;
        int bytes; // of 20-byte records
        int count;
    };
    const count_case cases[] = {
        {"empty", 0, 0},        {"1.5 records", 30, 1}, {"2.5 records", 50, 2},
        {"3.5 records", 70, 3}, {"2.6 records", 52, 2}, {"0.4 record", 8, 0},
    };
    const QString path = in(grade_folder(), QStringLiteral("bm_random.txt"));
    for (const count_case& c : cases) {
        SCOPED_TRACE(c.label);
        write(path, records(c.bytes / 20, 20) + QByteArray(c.bytes % 20, 'x'));
        open_data_files(QStringLiteral("B_M"), grade_folder());
        EXPECT_EQ(keys::B_M.record_count, c.count);
        EXPECT_FALSE(keys::B_M.read(c.count + 1));
    }
    ASSERT_EQ(dialogs().texts().size(), 1);
    EXPECT_EQ(dialogs().texts()[0], "THE FILE " + path + " ENDS IN AN INCOMPLETE RECORD (10 BYTES). IT IS NOT READ AS A RECORD.");

    // The last case left 8 bytes of a record: the append takes their place, once the file is
    // kept aside.
    keys::B_M.record.bytes.fill('n');
    EXPECT_EQ(keys::B_M.append(), 1);
    EXPECT_EQ(file_bytes(path), QByteArray(20, 'n'));
    EXPECT_EQ(file_bytes(in(grade_folder(), QStringLiteral("save\\bm_random.1.txt"))), QByteArray(8, 'x'));
}

// Only a write that takes the part record's bytes into a record keeps the file aside: one over
// a whole record leaves it be.
TEST_F(RandomFile, AWriteOverOrPastAPartRecordKeepsTheFileAsideFirst)
{
    struct write_case {
        const char* label;
        int record; // written, of a file of two 20-byte records and 8 bytes
        bool kept;
    };
    const write_case cases[] = {
        {"a whole record", 2, false},
        {"the part record", 3, true},
        {"past the part record", 4, true},
    };
    const QString path = in(grade_folder(), QStringLiteral("bm_random.txt"));
    const QByteArray damaged = records(2, 20) + QByteArray(8, 'x');
    for (const write_case& c : cases) {
        SCOPED_TRACE(c.label);
        delete_folder(in(grade_folder(), QStringLiteral("save")));
        write(path, damaged);
        dialogs().clear();
        open_data_files(QStringLiteral("B_M"), grade_folder());
        keys::B_M.record.bytes.fill('n');
        EXPECT_TRUE(keys::B_M.write(c.record));
        EXPECT_EQ(file_bytes(in(grade_folder(), QStringLiteral("save\\bm_random.1.txt"))),
                  c.kept ? damaged : QByteArray());
        EXPECT_EQ(dialogs().texts().filter(QStringLiteral("bm_random.1.txt")).size(), c.kept ? 1 : 0)
            << dialogs().texts().join(u'|').toStdString();
        close_data_file(keys::B_M.file_number);
    }
}

TEST_F(RandomFile, OverLongFileIsReportedNotWrapped)
{
    EXPECT_EQ(record_count_of(qint64(40000) * 10, 10, QStringLiteral("C:\\big_random.txt")), 32767);
    ASSERT_EQ(dialogs().calls().size(), 1u);
    EXPECT_TRUE(dialogs().calls()[0].text.contains(QStringLiteral("C:\\big_random.txt")));

    // A file already holding 32767 records takes no further record.
    write(in(grade_folder(), QStringLiteral("nwe_kls_random.txt")), QByteArray(32767 * 20, 'r'));
    open_data_files(QStringLiteral("NWEKLS"), grade_folder());
    EXPECT_EQ(keys::NWEKLS.record_count, 32767);
    EXPECT_EQ(keys::NWEKLS.append(), 0);
    EXPECT_EQ(file_length(in(grade_folder(), QStringLiteral("nwe_kls_random.txt"))), 32767 * 20);
    EXPECT_EQ(dialogs().calls().size(), 2u);
}

TEST_F(RandomFile, AppendTakesTheCountFromTheFileAsItIsNow)
{
    const QString path = in(grade_folder(), QStringLiteral("bm_random.txt"));
    open_data_files(QStringLiteral("B_M"), grade_folder());
    ASSERT_EQ(keys::B_M.record_count, 0);
    // Another workstation appends two records meanwhile.
    ASSERT_TRUE(append_file(path, records(2, 20)));
    keys::B_M.record.bytes.fill('n');
    EXPECT_EQ(keys::B_M.append(), 3);
    EXPECT_EQ(keys::B_M.record_count, 3);
    EXPECT_EQ(file_bytes(path), records(2, 20) + QByteArray(20, 'n'));
}

TEST_F(RandomFile, RecordsAreReadAndWrittenWholeByNumber)
{
    const QString path = in(grade_folder(), QStringLiteral("bm_random.txt"));
    write(path, records(3, 20));
    open_data_files(QStringLiteral("B_M"), grade_folder());
    ASSERT_TRUE(keys::B_M.read(2));
    EXPECT_EQ(QByteArray(keys::B_M.record.bytes.data(), 20), QByteArray(20, 'B'));
    keys::B_M.record.bytes.fill('z');
    ASSERT_TRUE(keys::B_M.write(3));
    EXPECT_EQ(file_bytes(path), records(2, 20) + QByteArray(20, 'z'));
    // A read past the end keeps the buffer.
    EXPECT_FALSE(keys::B_M.read(9));
    EXPECT_EQ(keys::B_M.record.bytes[0], 'z');
}

TEST_F(RandomFile, ReadEachAndReadAllGiveEveryRecordAsReadWould)
{
    // More records than one block holds, each its own bytes, and a part record after them.
    QByteArray file;
    for (int n = 1; n <= 600; ++n)
        file += QByteArray::number(n).leftJustified(20, char('a' + n % 26));
    file += QByteArray(14, 'p');
    write(in(grade_folder(), QStringLiteral("bm_random.txt")), file);
    open_data_files(QStringLiteral("B_M"), grade_folder());
    ASSERT_EQ(keys::B_M.record_count, 600);

    QList<QByteArray> seen;
    keys::B_M.read_each([&](int n) {
        EXPECT_EQ(keys::B_M.current_record, n);
        EXPECT_EQ(n, seen.size() + 1);
        seen.append(QByteArray(keys::B_M.record.bytes.data(), 20));
    });
    ASSERT_EQ(seen.size(), 600);
    for (int n = 1; n <= 600; ++n) {
        ASSERT_TRUE(keys::B_M.read(n));
        EXPECT_EQ(seen[n - 1], QByteArray(keys::B_M.record.bytes.data(), 20)) << n;
    }
    EXPECT_FALSE(keys::B_M.read(601));

    // The whole file at once gives the same records and leaves the buffer alone.
    ASSERT_TRUE(keys::B_M.read(7));
    const auto all = keys::B_M.read_all_records();
    ASSERT_EQ(all.size(), 600u);
    for (int n = 1; n <= 600; ++n)
        EXPECT_EQ(QByteArray(all[static_cast<std::size_t>(n - 1)].bytes.data(), 20), seen[n - 1]) << n;
    EXPECT_EQ(keys::B_M.current_record, 7);
    EXPECT_EQ(QByteArray(keys::B_M.record.bytes.data(), 20), seen[6]);
}

// A search stops at the first record it wants, as a read a record did, but reads the file in
// blocks: on a share each host read is a round trip. It counts the file first, so a record
// another workstation added since the open is found.
TEST_F(RandomFile, FindFirstStopsAtTheFirstRecordWantedAndReadsInBlocks)
{
    QByteArray file;
    for (int n = 1; n <= 600; ++n)
        file += QByteArray::number(n % 500).leftJustified(20, ' ');
    const QString path = in(grade_folder(), QStringLiteral("bm_random.txt"));
    write(path, file);
    open_data_files(QStringLiteral("B_M"), grade_folder());
    auto& bm = keys::B_M;
    QFile more(*host_path(path));
    ASSERT_TRUE(more.open(QIODevice::Append));
    ASSERT_EQ(more.write(QByteArray("added").leftJustified(20, ' ')), 20);
    more.close();

    const auto seek = [&bm](const QByteArray& key) {
        return find_first(bm, [&](int n) {
            EXPECT_EQ(bm.current_record, n);
            return QByteArray(bm.record.bytes.data(), 20).trimmed() == key;
        });
    };
    struct search {
        const char* key;
        int found;
    };
    // 1 stands in records 1 and 501, 499 across the first block's end, "added" past the open's count.
    for (const search& s : {search{"1", 1}, search{"499", 499}, search{"257", 257}, search{"added", 601},
                            search{"none", 0}}) {
        SCOPED_TRACE(s.key);
        const qint64 reads = read_calls_during([&] { EXPECT_EQ(seek(s.key), s.found); });
        // Blocks of 256 records, up to the one holding the record found, or all three.
        const int last = s.found == 0 ? 601 : s.found;
        EXPECT_EQ(reads, (last + 255) / 256) << "a host read a block, not a record";
        if (s.found > 0) {
            EXPECT_EQ(bm.current_record, s.found);
            EXPECT_EQ(QByteArray(bm.record.bytes.data(), 20).trimmed(), s.key);
        }
    }
    EXPECT_EQ(bm.record_count, 601);
}

// Within one user action a record looked up again and again is read from the share once, in
// blocks: every record reads as it is, also one across two blocks, and a part record at the end
// is no record. The program's own writes read back at once; another workstation's write is read
// afresh under the file's lock, and by the next step.
TEST_F(RandomFile, AStepReadsRecordsAsTheyAreAndAfreshAfterAWriteOrALock)
{
    QByteArray file;
    for (int n = 1; n <= 3400; ++n)
        file += QByteArray::number(n).leftJustified(20, char('a' + n % 26));
    file += QByteArray(14, 'p');
    const QString path = in(grade_folder(), QStringLiteral("bm_random.txt"));
    write(path, file);
    open_data_files(QStringLiteral("B_M"), grade_folder());
    auto& bm = keys::B_M;
    const auto record = [&bm] { return QByteArray(bm.record.bytes.data(), 20); };
    // Past the program's layer, as another workstation writes.
    const auto other_workstation_writes = [&path](int n, char c) {
        QFile f(*host_path(path));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(qint64(n - 1) * 20));
        ASSERT_EQ(f.write(QByteArray(20, c)), 20);
    };
    {
        const disk_step step;
        // Record 3277 lies across the first 64 KB and the next.
        for (const int n : {1, 3276, 3277, 3278, 3400, 2, 3277}) {
            SCOPED_TRACE(n);
            ASSERT_TRUE(bm.read(n));
            EXPECT_EQ(record(), file.mid((n - 1) * 20, 20));
        }
        EXPECT_FALSE(bm.read(3401)) << "a part record";
        bm.record.bytes.fill('z');
        ASSERT_TRUE(bm.write(3277));
        bm.record.bytes.fill(' ');
        ASSERT_TRUE(bm.read(3277));
        EXPECT_EQ(record(), QByteArray(20, 'z'));

        ASSERT_TRUE(bm.read(5));
        other_workstation_writes(5, 'Y');
        const int fd = open_file_descriptor(bm.file_number);
        ASSERT_TRUE(lock_byte_range(fd, 0, 20 * 3400, false));
        ASSERT_TRUE(bm.read(5));
        EXPECT_EQ(record(), QByteArray(20, 'Y')) << "read under the lock";
        unlock_byte_range(fd, 0, 20 * 3400);
        ASSERT_TRUE(bm.read(6));
        other_workstation_writes(6, 'W');

        // Another workstation adds a record over the part record: the file's length shows it at
        // once, and so does the record.
        other_workstation_writes(3401, 'N');
        ASSERT_EQ(count_records(bm.file_number), 3401);
        ASSERT_TRUE(bm.read(3401));
        EXPECT_EQ(record(), QByteArray(20, 'N'));
    }
    const disk_step next;
    ASSERT_TRUE(bm.read(6));
    EXPECT_EQ(record(), QByteArray(20, 'W'));
}

// A store that leaves its record as it read it writes nothing, and comes out as a write of the
// same bytes would: through an owner check it follows a file another program put in the name's
// place; without one the old file's write is refused, as is any store into a file left as it is.
TEST_F(RandomFile, AStoreThatChangesNothingComesOutAsAWriteOfTheSameBytes)
{
    const QString path = in(grade_folder(), QStringLiteral("bm_random.txt"));
    const auto owner = [](std::span<const char> record) { return record[0] == 'B'; };
    const auto nothing = [](std::span<char>) {};
    struct store_case {
        const char* what;
        bool replaced;
        bool owner_checked;
        bool left;
        bool stored;
    };
    for (const store_case& c : {store_case{"in place", false, true, false, true},
                                store_case{"followed to the new file", true, true, false, true},
                                store_case{"old file, no owner check", true, false, false, false},
                                store_case{"file left as it is", false, true, true, false}}) {
        SCOPED_TRACE(c.what);
        write(path, records(3, 20));
        open_data_files(QStringLiteral("B_M"), grade_folder());
        const QByteArray now = c.replaced ? records(2, 20) + QByteArray(20, 'n') : records(3, 20);
        if (c.replaced) {
            write(path + QStringLiteral(".new"), now);
            ASSERT_EQ(::rename(QFile::encodeName(*host_path(path + QStringLiteral(".new"))).constData(),
                               QFile::encodeName(*host_path(path)).constData()),
                      0);
        }
        if (c.left)
            leave_as_it_is(path);
        const bool stored = c.owner_checked ? change_owned_record(keys::B_M, 2, owner, nothing) == owned_change::changed
                                            : change_record(keys::B_M, 2, nothing);
        EXPECT_EQ(stored, c.stored);
        EXPECT_EQ(file_bytes(path), now);
        if (!c.stored)
            EXPECT_NE(last_write_error(), 0);
        close_data_file(keys::B_M.file_number);
        forget_write_failures();
    }
}

TEST_F(RandomFile, LowestFreeNumberIsHandedOutAgain)
{
    std::int16_t a = next_free_file_number(false);
    std::int16_t b = next_free_file_number(false);
    EXPECT_EQ(a, 101);
    EXPECT_EQ(b, 102);
    close_data_file(a);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(next_free_file_number(false), 101);
    EXPECT_EQ(next_free_file_number(true), 11);
}

TEST_F(RandomFile, FullShortLivedRangeEndsTheProgram)
{
    for (int n = 11; n <= 100; ++n)
        ASSERT_EQ(next_free_file_number(true), n);
    EXPECT_THROW(next_free_file_number(true), program_ended);
    ASSERT_EQ(dialogs().calls().size(), 1u);
    EXPECT_EQ(dialogs().calls()[0].text,
              QStringLiteral("System error!\r\nAll available File Handles are used!\r\n"
                             "System will now terminate... Please reload."));
    EXPECT_EQ(dialogs().calls()[0].icon, dialog_icon::critical);
    // Close-all ran before the end: the pool is free again.
    EXPECT_EQ(open_file_registry()[11].in_use, 0);
}

TEST_F(RandomFile, ReuseOpenFileKeepsOnlyTheSameFolderAndKey)
{
    std::int16_t none = 0;
    EXPECT_TRUE(reuse_open_file(none, grade_folder(), QStringLiteral("B_M")));

    open_data_files(QStringLiteral("B_M"), grade_folder());
    const std::int16_t number = keys::B_M.file_number;
    ASSERT_GT(number, 100);
    EXPECT_FALSE(reuse_open_file(keys::B_M.file_number,
                                 QStringLiteral(" ") + grade_folder() + QStringLiteral(" "),
                                 QStringLiteral(" B_M ")));
    EXPECT_EQ(keys::B_M.file_number, number);

    EXPECT_TRUE(reuse_open_file(keys::B_M.file_number, grade_folder().toLower(), QStringLiteral("B_M")));
    EXPECT_EQ(keys::B_M.file_number, 0);
    EXPECT_EQ(open_file_registry()[number].in_use, 0);

    // A file another program replaced on disk is opened again.
    open_data_files(QStringLiteral("B_M"), grade_folder());
    ASSERT_TRUE(delete_file(in(grade_folder(), QStringLiteral("bm_random.txt"))));
    write(in(grade_folder(), QStringLiteral("bm_random.txt")), records(1, 20));
    EXPECT_TRUE(reuse_open_file(keys::B_M.file_number, grade_folder(), QStringLiteral("B_M")));

    // A short-lived number is always closed, registered or not.
    std::int16_t text = next_free_file_number(true);
    register_open_file(text, grade_folder(), QStringLiteral("B_M"));
    EXPECT_TRUE(reuse_open_file(text, grade_folder(), QStringLiteral("B_M")));
    EXPECT_EQ(text, 0);
}

TEST_F(RandomFile, ClosingThroughACopyClearsTheKeysNumber)
{
    std::int16_t zero = 0;
    close_data_file(zero);
    EXPECT_EQ(zero, 0);

    open_data_files(QStringLiteral("B_M"), grade_folder());
    std::int16_t copy = keys::B_M.file_number;
    close_data_file(copy);
    EXPECT_EQ(copy, 0);
    EXPECT_EQ(keys::B_M.file_number, 0);
    EXPECT_EQ(open_file_registry()[101].in_use, 0);
    EXPECT_TRUE(open_file_registry()[101].folder.isEmpty());
}

TEST_F(RandomFile, FileNumberVariablesOutsideTheKeysAreClearedToo)
{
    file_number_variable lock_file;
    lock_file.value = next_free_file_number(true);
    std::int16_t copy = lock_file.value;
    close_data_file(copy);
    EXPECT_EQ(lock_file.value, 0);
    lock_file.value = 42;
    reset_file_number_globals();
    EXPECT_EQ(lock_file.value, 0);
}

TEST_F(RandomFile, CloseAllLeavesOnlyTheSchoolFileOpen)
{
    QString released;
    data_file_hooks().release_folder_locks = [&](const QString& folder) { released = folder; };
    open_data_files(QStringLiteral("*"), grade_folder());
    keys::SKL.record.SD_SKOOL.set(QStringLiteral("CHANGED"));
    const std::int16_t pi2_count = keys::PI2.record_count;

    std::int16_t all = close_all_files;
    close_data_file(all);
    EXPECT_EQ(all, 999);
    EXPECT_EQ(released, grade_folder());
    for (const char* key : {"B_M", "PI11", "PPLADD", "GSN", "RT", "SKLADD"})
        EXPECT_EQ(data_file_by_key(QString::fromLatin1(key))->file_number, 0) << key;
    EXPECT_EQ(keys::PI2.record_count, pi2_count);
    ASSERT_NE(keys::SKL.file_number, 0);
    EXPECT_TRUE(keys::SKL.is_open());
    EXPECT_EQ(keys::SKL.record.SD_SKOOL.get().trimmed(), QStringLiteral("HOëRSKOOL KORVANDIS"));
    int in_use = 0;
    for (const open_file_entry& e : open_file_registry()) {
        in_use += e.in_use;
        EXPECT_TRUE(e.folder.isEmpty() && e.key.isEmpty());
    }
    EXPECT_EQ(in_use, 1);
}

// A key made for one task (a conversion's) leaves the program's state with it: a reset or an
// older snapshot must not reopen a file through a key that is gone.
TEST_F(RandomFile, AKeyThatGoesTakesItsOpenFileStateAlong)
{
    struct task_record {
        std::array<char, 20> bytes;
    };
    const QString path = in(grade_folder(), QStringLiteral("bm_random.txt"));
    write(path, records(2, 20));
    std::optional<program_values_snapshot> before;
    {
        random_file_of<task_record> task_key{"TASK"};
        task_key.file_number = next_free_file_number(false);
        ASSERT_TRUE(open_random_file(task_key.file_number, path, 20));
        before.emplace();
        EXPECT_TRUE(program_state_names().contains(QStringLiteral("open file of TASK")));
        task_key.close();
    }
    EXPECT_FALSE(program_state_names().contains(QStringLiteral("open file of TASK")));
    EXPECT_TRUE(before->changes().filter(QStringLiteral("TASK")).isEmpty());
    before->put_back();
    reset_program_values();
    EXPECT_EQ(file_bytes(path), records(2, 20));
}

} // namespace

} // namespace tavro::test
