/*
 * Checks that a record is held by one user at a time, through a lock file that the programs of the
 * suite share. An entry takes 140 bytes: user 50, day 8, program 20, type 10, year 2 and
 * identification 50. A lock goes into the lowest free slot or at the end, an unlock blanks type
 * and identification, and a list on the workstation tells which entries were taken there. The
 * tests switch user, program, language and clock, place entries by hand as other workstations
 * would, and let forked processes compete for the same file.
 */
#include "common/services/record_locks.h"

#include "common/services/language.h"
#include "common/services/workstation_locks.h"
#include "platform/suite_path.h"
#include "tests/locks/locks_fixture.h"

#include <sys/wait.h>
#include <unistd.h>

#include <QSet>

#include <cerrno>

#include <algorithm>
#include <functional>
#include <vector>

namespace tavro::test {
namespace {

// Adds access to the lock file by slot, counted from 1. The file is read anew at each call, so a
// check sees what is on disk at that moment.
class RecordLocks : public school_test {
protected:
    QByteArray lock_bytes() const { return file_bytes(lock_file()); }
    // Slot 2 starts at byte 140, so its identification, at offset 90, is read from byte 230.
    QByteArray slot_field(qint64 slot, qsizetype offset, qsizetype size) const
    {
        return field(lock_bytes(), (slot - 1) * 140 + offset, size);
    }
    // The blanks are trimmed away, so a free slot reads as an empty text.
    QByteArray identification_at(qint64 slot) const { return slot_field(slot, 90, 50).trimmed(); }
    // Writes an entry as another program of the suite would, taken today unless said.
    void put_entry(qint64 slot, const QString& user, const QString& type, const QString& id,
                   QDate taken = QDate(2026, 3, 9), const QString& program = QStringLiteral("TAVRO-ADMIN"))
    {
        // The entry goes straight to the file and not into the workstation's list, so the code
        // under test treats it as one taken elsewhere. An invalid date is stored as day 0.
        lock_entry e = zeroed_record<lock_entry>();
        e.user.set(user);
        e.date = taken.isValid() ? serial_of_date(taken) : 0;
        e.program.set(program);
        e.lock_type.set(type);
        e.working_year = 2026;
        e.identification.set(id);
        QByteArray file = lock_bytes();
        // A slot beyond the end fills the gap with blanks, and blank slots count as free. Slot 3
        // in an empty file gives 420 bytes with slots 1 and 2 free.
        if (file.size() < slot * 140)
            file.resize(slot * 140, ' ');
        file.replace((slot - 1) * 140, 140, record_bytes(e));
        ASSERT_TRUE(write_file(lock_file(), file));
    }
};

// Pins the layout that the other programs read, byte by byte. A granted lock opens no dialog.
TEST_F(RecordLocks, LockWritesOneEntryAndOneAuditEntry)
{
    ASSERT_TRUE(lock_record(QStringLiteral("LEARNER"), QStringLiteral("10:12345")));

    const QByteArray file = lock_bytes();
    ASSERT_EQ(file.size(), 140);
    EXPECT_EQ(field(file, 0, 50), padded("ANNA", 50));
    EXPECT_EQ(double_at(file, 50), 46090.0);
    EXPECT_EQ(field(file, 58, 20), padded("TAVRO-RUVAVO", 20));
    EXPECT_EQ(field(file, 78, 10), padded("LEARNER", 10));
    EXPECT_EQ(int16_at(file, 88), 2026);
    EXPECT_EQ(field(file, 90, 50), padded("10:12345", 50));

    const QByteArray audit = file_bytes(audit_trail_file());
    ASSERT_EQ(audit.size(), 258);
    EXPECT_EQ(field(audit, 0, 50), padded("ANNA", 50));
    EXPECT_EQ(field(audit, 68, 50), padded("LEARNER=10:12345", 50));
    EXPECT_EQ(field(audit, 168, 30), padded("C:\\KORVANDIS\\ADMIN", 30));
    EXPECT_TRUE(dialogs().calls().empty());
}

// LEARNER and LEERDER name the same type, as do STAFF and PERSONEEL, so users working in different
// languages still shut each other out. Outer blanks do not count in the comparison, but the
// message shows the identification as it was asked for.
TEST_F(RecordLocks, OtherUserIsRefusedAcrossLanguagesWithTheHolderNamed)
{
    struct row {
        const char* label;
        const char* held_type;
        const char* asked_type;
        const char* asked_id;
        bool afrikaans;
        const char* message;
    };
    const row rows[] = {
        {"Afrikaans asks for an English learner lock", "LEARNER", "LEERDER", "10:12345", true,
         "REKORD : SOORT = LEERDER, IDENTIFIKASIE = 10:12345 IS REEDS IN GEBRUIK!\r\n"
         "     GEBRUIKER\tANNA\r\n     STELSEL\tTAVRO-RUVAVO\r\n     DATUM\t2026.03.09\r\n\r\n"
         "PROBEER ASSEBLIEF LATER ..."},
        {"English asks for an Afrikaans staff lock, blanks around", "PERSONEEL", "STAFF", " 77 ", false,
         "RECORD : TYPE = STAFF, IDENTIFICATION =  77  IS CURRENTLY IN USE!\r\n"
         "     USER\tANNA\r\n     SYSTEM\tTAVRO-RUVAVO\r\n     DATE\t2026.03.09\r\n\r\n"
         "PLEASE TRY AGAIN LATER ..."},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.label);
        delete_file(lock_file());
        dialogs().clear();
        set_user("ANNA");
        // The holder works in the other language than the one who is refused, so the message has
        // to follow the user who asks.
        ui_language_afrikaans = !r.afrikaans;
        ASSERT_TRUE(lock_record(QString::fromLatin1(r.held_type), QString::fromLatin1(r.asked_id).trimmed()));

        set_user("BEN");
        ui_language_afrikaans = r.afrikaans;
        EXPECT_FALSE(lock_record(QString::fromLatin1(r.asked_type), QString::fromLatin1(r.asked_id)));
        ASSERT_EQ(dialogs().calls().size(), 1u);
        EXPECT_EQ(dialogs().calls()[0].text, QString::fromLatin1(r.message));
        EXPECT_EQ(dialogs().calls()[0].icon, dialog_icon::critical);
        EXPECT_EQ(lock_bytes().size(), 140) << "a refusal writes nothing";
        EXPECT_EQ(file_bytes(audit_trail_file()).size(), 258) << "nor audits";
        // Clears the trail so that the next row again counts a single entry, the one of its
        // granted lock.
        delete_file(audit_trail_file());
    }
}

// Frees slots 5 and 2, then locks twice: 6 goes into slot 2 and 7 into slot 5, and the file stays
// at five entries. With no free slot left, the next lock makes it six.
TEST_F(RecordLocks, UnlockFreesTheSlotAndTheLowestFreeSlotIsReused)
{
    for (int id = 1; id <= 5; ++id)
        ASSERT_TRUE(lock_record(QStringLiteral("LEARNER"), QString::number(id)));
    unlock_record(QStringLiteral("LEARNER"), QStringLiteral("5"));
    // An unlock matches in the same way as a lock: the other language's type and outer blanks
    // still find the entry.
    unlock_record(QStringLiteral("LEERDER"), QStringLiteral(" 2 "));

    EXPECT_EQ(identification_at(2), QByteArray());
    EXPECT_EQ(slot_field(2, 78, 10), padded("", 10));
    // The user, day and program left in a freed slot mean nothing; a slot is free because its type
    // and identification are blank.
    EXPECT_EQ(slot_field(2, 0, 50), padded("ANNA", 50)) << "only type and identification are blanked";
    EXPECT_EQ(slot_field(2, 58, 20), padded("TAVRO-RUVAVO", 20));

    ASSERT_TRUE(lock_record(QStringLiteral("LEARNER"), QStringLiteral("6")));
    EXPECT_EQ(identification_at(2), "6");
    ASSERT_TRUE(lock_record(QStringLiteral("LEARNER"), QStringLiteral("7")));
    EXPECT_EQ(identification_at(5), "7");
    EXPECT_EQ(lock_bytes().size(), 5 * 140);

    set_user("BEN");
    EXPECT_TRUE(lock_record(QStringLiteral("LEARNER"), QStringLiteral("2"))) << "2 was released";
    EXPECT_EQ(lock_bytes().size(), 6 * 140);
}

// Ownership takes both the user and the program. Each failed unlock is silent, so the test reads
// the slot to see that the entry is still there.
TEST_F(RecordLocks, UnlockClearsOnlyTheCallersOwnEntry)
{
    ASSERT_TRUE(lock_record(QStringLiteral("STAFF"), QStringLiteral("S17")));
    set_user("BEN");
    unlock_record(QStringLiteral("STAFF"), QStringLiteral("S17"));
    EXPECT_EQ(identification_at(1), "S17") << "another user's entry stays";
    EXPECT_FALSE(lock_record(QStringLiteral("STAFF"), QStringLiteral("S17")));

    set_program(QStringLiteral("C:\\Program Files (x86)\\TAVRO-ADMIN"), QStringLiteral("TAVRO-ADMIN"));
    set_user("ANNA");
    unlock_record(QStringLiteral("STAFF"), QStringLiteral("S17"));
    EXPECT_EQ(identification_at(1), "S17") << "the same user in another program does not own it";

    // Back in the program that took the lock, the same call does clear it.
    set_program(QStringLiteral("C:\\Program Files (x86)\\TAVRO-RUVAVO"), QStringLiteral("TAVRO-RUVAVO"));
    unlock_record(QStringLiteral("STAFF"), QStringLiteral("S17"));
    EXPECT_EQ(identification_at(1), "");
    set_user("BEN");
    EXPECT_TRUE(lock_record(QStringLiteral("STAFF"), QStringLiteral("S17")));
}

// A program that ended without closing its sheet left an entry; the same user's next sheet of
// that learner adds another, and its close must free both, or the first keeps everyone out.
TEST_F(RecordLocks, SameUserLockingTwiceIsFreedByOneUnlock)
{
    ASSERT_TRUE(lock_record(QStringLiteral("LEARNER"), QStringLiteral("10:1")));
    // The user's own entry does not refuse the second lock, and the Afrikaans type makes it a lock
    // on the same record.
    ASSERT_TRUE(lock_record(QStringLiteral("LEERDER"), QStringLiteral("10:1")));
    unlock_record(QStringLiteral("LEARNER"), QStringLiteral("10:1"));
    EXPECT_EQ(identification_at(1), "");
    EXPECT_EQ(identification_at(2), "");
    set_user("BEN");
    EXPECT_TRUE(lock_record(QStringLiteral("LEARNER"), QStringLiteral("10:1")));
}

// A lock in use is never taken, whatever the holder's clock says, as long as it is less than a day
// off: only an entry whose day ended more than a day and the idle time-out (300 seconds) ago
// is taken over, and the user who takes it is told whose it was and since when.
TEST_F(RecordLocks, AnotherUsersEntryIsTakenOverOnlyWhenSurelyLeftBehind)
{
    // Today is 9 March throughout and the time varies. An entry of 6 March still holds at 00:04
    // and is taken over at 00:06, the 300 seconds ending at 00:05; one of 7 March still holds at
    // 23:59.
    struct row {
        const char* label;
        QDate taken;
        QTime now;
        bool refused;
    };
    const row rows[] = {
        {"today", QDate(2026, 3, 9), QTime(10, 0), true},
        {"tomorrow, by a clock a day ahead", QDate(2026, 3, 10), QTime(10, 0), true},
        {"yesterday, by a clock a day behind", QDate(2026, 3, 8), QTime(23, 59), true},
        {"two days ago", QDate(2026, 3, 7), QTime(23, 59), true},
        {"three days ago, within the idle time-out", QDate(2026, 3, 6), QTime(0, 4), true},
        {"three days ago", QDate(2026, 3, 6), QTime(0, 6), false},
        {"last year", QDate(2025, 11, 20), QTime(10, 0), false},
        {"no day", QDate(), QTime(10, 0), false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.label);
        set_fixed_time(r.now);
        delete_file(lock_file());
        delete_file(audit_trail_file());
        dialogs().clear();
        put_entry(1, QStringLiteral("CARL"), QString(), QString()); // a free slot
        // The held type is in Afrikaans and the request in English, so taking over has to match
        // across languages as refusing does.
        put_entry(2, QStringLiteral("BEN"), QStringLiteral("LEERDER"), QStringLiteral("10:1"), r.taken);
        // This entry is old enough to be taken over but belongs to another record, so asking for
        // 10:1 must leave it alone.
        put_entry(3, QStringLiteral("BEN"), QStringLiteral("LEARNER"), QStringLiteral("10:2"),
                  QDate(2025, 1, 1));
        const QByteArray before = lock_bytes();
        // An entry without a day is shown with nothing after DATE, and its audit text ends after
        // the user.
        const QString day = r.taken.isValid() ? r.taken.toString(QStringLiteral("yyyy.MM.dd")) : QString();

        EXPECT_EQ(lock_record(QStringLiteral("LEARNER"), QStringLiteral("10:1")), !r.refused);
        ASSERT_EQ(dialogs().calls().size(), 1u);
        if (r.refused) {
            // The refusal names the day stored in the entry, which may be tomorrow when the
            // holder's clock runs ahead.
            EXPECT_TRUE(dialogs().calls()[0].text.contains(QStringLiteral("DATE\t") + day))
                << dialogs().calls()[0].text.toStdString();
            EXPECT_EQ(lock_bytes(), before) << "a refusal writes nothing";
            continue;
        }
        EXPECT_EQ(dialogs().calls()[0].text,
                  QStringLiteral(
                      "RECORD : TYPE = LEARNER, IDENTIFICATION = 10:1 WAS STILL LOCKED BY A PROGRAM THAT "
                      "DID NOT LET GO OF IT:\r\n     USER\tBEN\r\n     SYSTEM\tTAVRO-ADMIN\r\n     DATE\t") +
                      day + QStringLiteral("\r\n\r\nTHE LOCK IS NOW YOURS."));
        EXPECT_EQ(dialogs().calls()[0].icon, dialog_icon::information);
        const QByteArray after = lock_bytes();
        ASSERT_EQ(after.size(), 3 * 140);
        // The new lock does not reuse the slot it takes over: it goes into slot 1, which was free,
        // and slot 2 is blanked.
        EXPECT_EQ(identification_at(1), "10:1") << "the first free slot is taken";
        // The first 78 bytes are user 50, day 8 and program 20, which stay as in any other unlock.
        EXPECT_EQ(field(after, 140, 78), field(before, 140, 78)) << "user, date and program kept";
        EXPECT_EQ(field(after, 140 + 78, 10), padded("", 10));
        EXPECT_EQ(field(after, 140 + 88, 2), field(before, 140 + 88, 2)) << "year kept";
        EXPECT_EQ(field(after, 140 + 90, 50), padded("", 50));
        EXPECT_EQ(field(after, 280, 140), field(before, 280, 140)) << "another record's old entry is left";
        const QByteArray audit = file_bytes(audit_trail_file());
        ASSERT_EQ(audit.size(), 2 * 258);
        // The release is written to the trail before the new lock, with the type as the old holder
        // stored it, so the trail tells whose lock ended.
        EXPECT_EQ(field(audit, 68, 50), padded("RELEASED LEERDER=10:1 BEN " + day.toLatin1(), 50));
        EXPECT_EQ(field(audit, 258 + 68, 50), padded("LEARNER=10:1", 50));
    }
}

// The same user may hold the record on another workstation: an unlock frees only the entries
// this workstation's list names, and only while they are still the ones it wrote.
TEST_F(RecordLocks, UnlockFreesOnlyWhatThisWorkstationTook)
{
    ASSERT_TRUE(lock_record(QStringLiteral("LEARNER"), QStringLiteral("10:1")));
    // This entry equals the first in user, program, day, type and identification. Just the
    // workstation's list can tell them apart, as it has slot 1 and not slot 2.
    put_entry(2, QStringLiteral("ANNA"), QStringLiteral("LEARNER"), QStringLiteral("10:1"), QDate(2026, 3, 9),
              QStringLiteral("TAVRO-RUVAVO"));
    unlock_record(QStringLiteral("LEARNER"), QStringLiteral("10:1"));
    EXPECT_EQ(identification_at(1), "");
    EXPECT_EQ(identification_at(2), "10:1") << "the entry of the same user's other workstation stays";

    // Left behind, this workstation's lock was taken over (its slot freed and taken again).
    ASSERT_TRUE(lock_record(QStringLiteral("LEARNER"), QStringLiteral("10:3")));
    // Overwrites slot 1 with BEN's entry while the list still says that ANNA's lock is there. The
    // unlock has to compare the entry itself before blanking it.
    put_entry(1, QStringLiteral("BEN"), QStringLiteral("LEARNER"), QStringLiteral("10:3"));
    unlock_record(QStringLiteral("LEARNER"), QStringLiteral("10:3"));
    EXPECT_EQ(identification_at(1), "10:3") << "BEN's lock stays";
    // The outdated line is dropped from the list as well, although there was no entry left to
    // clear.
    EXPECT_FALSE(file_exists(workstation_locks_file())) << "the workstation holds nothing now";
}

// Slots 1 and 2 are ANNA's from this workstation, slot 4 is BEN's from the same one, and slots 3
// and 5 are placed by hand as if from elsewhere. A start by ANNA must free the first two and
// nothing more.
TEST_F(RecordLocks, StartReleasesWhatTheUsersEarlierRunsOnThisWorkstationLeft)
{
    ASSERT_TRUE(lock_record(QStringLiteral("LEARNER"), QStringLiteral("10:1")));
    ASSERT_TRUE(lock_record(QStringLiteral("STAFF"), QStringLiteral("S17")));
    put_entry(3, QStringLiteral("ANNA"), QStringLiteral("LEARNER"), QStringLiteral("10:3"));
    set_user("BEN");
    ASSERT_TRUE(lock_record(QStringLiteral("LEARNER"), QStringLiteral("10:4")));
    put_entry(5, QStringLiteral("ANNA"), QStringLiteral("LEARNER"), QStringLiteral("10:1"), QDate(2026, 3, 9),
              QStringLiteral("TAVRO-RUVAVO"));
    // The program ends without closing its windows: nothing is released.
    forget_locks_of_this_run();

    const QString general = general_data_path;
    const QString moved = general + QStringLiteral("X");
    set_user("ANNA");
    // Moving the folder away stands in for a network drive that is not there at start-up. The
    // release must then keep its list, or the later attempt would not know what to free.
    ASSERT_TRUE(move_file(general, moved));
    release_locks_of_earlier_runs();
    ASSERT_TRUE(move_file(moved, general));
    EXPECT_EQ(identification_at(1), "10:1") << "a lock file out of reach is tried again at the next start";

    release_locks_of_earlier_runs();
    EXPECT_EQ(identification_at(1), "");
    EXPECT_EQ(identification_at(2), "");
    EXPECT_EQ(identification_at(3), "10:3") << "the user's entry from another workstation stays";
    EXPECT_EQ(identification_at(5), "10:1") << "also of the record this workstation held";
    EXPECT_EQ(identification_at(4), "10:4") << "another user's lock stays";
    EXPECT_TRUE(file_exists(workstation_locks_file())) << "BEN's lock is still held here";

    set_user("CARL");
    // A third user can take the record, which shows that the slot is really free and not just
    // changed.
    EXPECT_TRUE(lock_record(QStringLiteral("STAFF"), QStringLiteral("S17")));
    unlock_record(QStringLiteral("STAFF"), QStringLiteral("S17"));
    set_user("BEN");
    // BEN's lock is still in the list from before, so an ordinary unlock finds it without a start
    // by BEN, and the emptied list is deleted.
    unlock_record(QStringLiteral("LEARNER"), QStringLiteral("10:4"));
    EXPECT_FALSE(file_exists(workstation_locks_file())) << "nothing is held: the list goes";
    const QByteArray before = lock_bytes();
    // With no list there is nothing to release, and the entries of other workstations stay as they
    // are.
    release_locks_of_earlier_runs();
    EXPECT_EQ(lock_bytes(), before);
}

// Uses the same age rule as a takeover. At 10:00 on 9 March BEN's entry of 6 March counts as left
// behind, while the one of 8 March counts as held. STAFF also finds entries stored as PERSONEEL.
TEST_F(RecordLocks, LockHeldByOtherUserCountsNoLockLeftBehind)
{
    set_fixed_time(QTime(10, 0));
    put_entry(1, QStringLiteral("BEN"), QStringLiteral("PERSONEEL"), QStringLiteral("S17"),
              QDate(2026, 3, 6));
    EXPECT_EQ(lock_held_by_other_user(QStringLiteral("STAFF")), false);
    put_entry(2, QStringLiteral("BEN"), QStringLiteral("PERSONEEL"), QStringLiteral("S18"),
              QDate(2026, 3, 8));
    EXPECT_EQ(lock_held_by_other_user(QStringLiteral("STAFF")), true) << "by a clock a day behind";
}

TEST_F(RecordLocks, MissingGeneralFolderRefusesTheLock)
{
    struct row {
        const char* label;
        bool afrikaans;
        const char* message;
    };
    const row rows[] = {
        {"Afrikaans", true,
         "ALGEMENE GIDS 'C:\\KORVANDIS\\GENERAL\\G1999' NIE GEVIND NIE.\r\n\r\n"
         "DIE REKORD KAN NIE GESLUIT WORD NIE - PROBEER ASSEBLIEF LATER ..."},
        {"English", false,
         "GENERAL FOLDER 'C:\\KORVANDIS\\GENERAL\\G1999' NOT FOUND.\r\n\r\n"
         "THE RECORD CANNOT BE LOCKED - PLEASE TRY AGAIN LATER ..."},
    };
    // The folder does not exist. The lock must be refused and the folder not made, as a new lock
    // file there would be one that other users do not look at.
    general_data_path = QStringLiteral("C:\\KORVANDIS\\GENERAL\\G1999");
    for (const row& r : rows) {
        SCOPED_TRACE(r.label);
        dialogs().clear();
        ui_language_afrikaans = r.afrikaans;
        EXPECT_FALSE(lock_record(QStringLiteral("LEARNER"), QStringLiteral("10:1")));
        ASSERT_EQ(dialogs().calls().size(), 1u);
        EXPECT_EQ(dialogs().calls()[0].text, QString::fromLatin1(r.message));
    }
    EXPECT_FALSE(folder_exists(general_data_path));
    EXPECT_FALSE(file_exists(audit_trail_file()));

    dialogs().clear();
    // An empty path is a separate case: the bare file name would point into the current folder.
    general_data_path.clear();
    EXPECT_FALSE(lock_record(QStringLiteral("LEARNER"), QStringLiteral("10:1"))) << "no general folder known";
    EXPECT_FALSE(file_exists(QStringLiteral("user_lock_record.txt"))) << "nothing in the current folder";
    EXPECT_EQ(dialogs().calls().size(), 1u);
}

// The 70 extra bytes make the file 210 long, which is one whole entry and a half. The new lock
// starts at 140 and brings the file to 280, so later slots stay on multiples of 140.
TEST_F(RecordLocks, PartialTrailingRecordIsOverwritten)
{
    put_entry(1, QStringLiteral("CARL"), QStringLiteral("LEARNER"), QStringLiteral("10:9"));
    ASSERT_TRUE(append_file(lock_file(), QByteArray(70, 'x')));
    ASSERT_TRUE(lock_record(QStringLiteral("LEARNER"), QStringLiteral("10:1")));
    EXPECT_EQ(lock_bytes().size(), 280);
    EXPECT_EQ(identification_at(2), "10:1");
}

// The file keeps 50 of the 60 characters. The asked identification has to be cut in the same way
// before it is compared, or BEN would get a lock on a record that is already held.
TEST_F(RecordLocks, LongIdentificationIsCutAndStillRefusesOthers)
{
    const QString id = QString(60, u'9');
    ASSERT_TRUE(lock_record(QStringLiteral("LEARNER"), id));
    EXPECT_EQ(identification_at(1), QByteArray(50, '9'));
    set_user("BEN");
    EXPECT_FALSE(lock_record(QStringLiteral("LEARNER"), id));
    EXPECT_EQ(dialogs().calls().size(), 1u);
}

// Children race for locks at the same moment: each waits on a pipe that the parent closes
// once all are forked. Each program runs on until all have tried, as a lock is held only while
// its program runs. Exit code 0 = granted, 1 = refused.
std::vector<int> race(int children, const std::function<bool(int)>& attempt)
{
    // The first pipe holds the children back until all are forked, the second carries one byte
    // from each child that has tried, and the third keeps them running until the parent has those
    // bytes.
    int gate[2];
    int tried[2];
    int end[2];
    // An empty result cannot pass for a race: the callers expect a count of 12.
    if (::pipe(gate) != 0 || ::pipe(tried) != 0 || ::pipe(end) != 0)
        return {};
    std::vector<pid_t> pids;
    for (int i = 0; i < children; ++i) {
        // The child closes its copies of the write ends it waits on, since a pipe reports its end
        // just when every copy is closed. It leaves through _exit, so it does not run the parent's
        // clean-up or go on with the test.
        const pid_t pid = fork_test_copy();
        if (pid == 0) {
            ::close(gate[1]);
            ::close(end[1]);
            ::close(tried[0]);
            char c;
            // Nothing is written to this pipe; the read blocks until the last write end is closed,
            // then returns 0.
            while (::read(gate[0], &c, 1) > 0) {
            }
            const bool granted = attempt(i);
            // A write broken off by a signal is tried again, because the parent counts on a byte
            // from this child.
            while (::write(tried[1], "t", 1) < 0 && errno == EINTR) {
            }
            while (::read(end[0], &c, 1) > 0) {
            }
            ::_exit(granted ? 0 : 1);
        }
        pids.push_back(pid);
    }
    ::close(gate[0]);
    ::close(gate[1]);
    ::close(tried[1]);
    ::close(end[0]);
    char c;
    // Collects a byte from each child before the last pipe is closed. Letting a child go sooner
    // could end its lock while another is still trying.
    for (int i = 0; i < children && ::read(tried[0], &c, 1) > 0; ++i) {
    }
    ::close(tried[0]);
    ::close(end[1]);
    std::vector<int> codes;
    for (pid_t pid : pids) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        // The codes are in the order of forking; -1 marks a child that did not exit by itself, so
        // that it counts as neither granted nor refused.
        codes.push_back(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    }
    return codes;
}

// Finding that a record is free and writing the entry must be one step between processes.
// Otherwise two children could both find it free and both be granted.
TEST_F(RecordLocks, RacingProcessesEndWithExactlyOneHolder)
{
    constexpr int children = 12;
    // A few rounds, as one round may by chance not overlap.
    for (int round = 1; round <= 5; ++round) {
        SCOPED_TRACE(round);
        // Each round starts without a lock file, so the race includes creating it.
        delete_file(lock_file());
        const std::vector<int> codes = race(children, [](int i) {
            // Each child is another user, since the same user would not be refused. The change
            // stays in the child's own environment.
            qputenv("USER", QByteArray("USER") + QByteArray::number(i));
            return lock_record(QStringLiteral("LEARNER"), QStringLiteral("10:12345"));
        });
        ASSERT_EQ(codes.size(), std::size_t(children));
        EXPECT_EQ(std::count(codes.begin(), codes.end(), 0), 1);
        EXPECT_EQ(std::count(codes.begin(), codes.end(), 1), children - 1);
        EXPECT_EQ(lock_bytes().size(), 140) << "one entry, one holder";
    }
}

// The children ask for different records, so all must be granted, but they compete for the same
// free slots and the same end of the file.
TEST_F(RecordLocks, RacingProcessesEachTakeTheirOwnSlot)
{
    // Leaves slots 1 and 2 blank, so the race covers both reused slots and appended ones. The 12
    // children take 1, 2 and 4 to 13.
    put_entry(3, QStringLiteral("CARL"), QStringLiteral("LEARNER"), QStringLiteral("10:9"));
    constexpr int children = 12;
    const std::vector<int> codes = race(children, [](int i) {
        qputenv("USER", QByteArray("USER") + QByteArray::number(i));
        return lock_record(QStringLiteral("LEARNER"), QStringLiteral("10:") + QString::number(100 + i));
    });
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 0), children);
    // A set drops duplicates, so 13 different identifications in 13 slots prove that none was
    // lost, stored twice or left blank.
    QSet<QByteArray> ids;
    for (qint64 slot = 1; slot <= children + 1; ++slot)
        ids.insert(identification_at(slot));
    EXPECT_EQ(ids.size(), children + 1) << "no entry was overwritten";
    EXPECT_EQ(lock_bytes().size(), (children + 1) * 140);
    // The entry placed by hand is not audited, so the trail holds 12 entries for the 12 children.
    EXPECT_EQ(file_bytes(audit_trail_file()).size(), children * 258) << "every audit entry kept";
}

// Clears the first entry that has the current user, the type L and the folder. The program is not
// compared: the entries name TAVRO-ADMIN.
TEST_F(RecordLocks, ReleaseFolderLocksClearsOnlyTheCurrentUsersFolderEntry)
{
    const QString grade = QStringLiteral("C:\\KORVANDIS\\ADMIN");
    put_entry(1, QStringLiteral("BEN"), QStringLiteral("L"), grade);
    put_entry(2, QStringLiteral("ANNA"), QStringLiteral("LEARNER"), grade);
    put_entry(3, QStringLiteral("ANNA"), QStringLiteral("L"), grade);
    put_entry(4, QStringLiteral("ANNA"), QStringLiteral("L"), grade);

    EXPECT_TRUE(release_folder_locks(grade));
    const QByteArray file = lock_bytes();
    EXPECT_EQ(identification_at(1), grade.toLatin1()) << "another user's folder lock stays";
    EXPECT_EQ(identification_at(2), grade.toLatin1()) << "not an L entry";
    // Here the user, day, program and year go as well, unlike in unlock_record: texts become
    // blanks and numbers zero.
    EXPECT_EQ(field(file, 280, 140), padded("", 50) + QByteArray(8, '\0') + padded("", 20) + padded("", 10) +
                                         QByteArray(2, '\0') + padded("", 50))
        << "the whole entry blanked";
    EXPECT_EQ(identification_at(4), grade.toLatin1()) << "at most one entry cleared";
}

// The result tells whether the given folder exists, not whether an entry was cleared.
TEST_F(RecordLocks, ReleaseFolderLocksResultFollowsTheFolder)
{
    put_entry(1, QStringLiteral("ANNA"), QStringLiteral("L"), QStringLiteral("C:\\NOWHERE"));
    const QByteArray before = lock_bytes();
    // The entry matches user, type and folder, but a folder that does not exist ends the call
    // before the lock file is changed.
    EXPECT_FALSE(release_folder_locks(QStringLiteral("C:\\NOWHERE")));
    EXPECT_EQ(lock_bytes(), before);

    general_data_path = QStringLiteral("C:\\KORVANDIS\\GENERAL\\G1999");
    // The general folder is missing, so there is no lock file to search, and the result is still
    // true because the given folder exists.
    EXPECT_TRUE(release_folder_locks(QStringLiteral("C:\\KORVANDIS\\ADMIN")));
    EXPECT_FALSE(path_folder_exists(general_data_path));
    EXPECT_TRUE(path_folder_exists(QStringLiteral("C:\\KORVANDIS\\ADMIN")));
    EXPECT_FALSE(path_folder_exists(QString()));
}

// The place of the lock file comes from the general folder. With that path empty the call must do
// nothing.
TEST_F(RecordLocks, DeleteLockFileNeedsAKnownGeneralFolder)
{
    ASSERT_TRUE(lock_record(QStringLiteral("LEARNER"), QStringLiteral("10:1")));
    const QString kept = general_data_path;
    general_data_path.clear();
    delete_lock_file();
    // The path is put back before the check, because lock_file() would otherwise not name the file
    // that was locked.
    general_data_path = kept;
    EXPECT_TRUE(file_exists(lock_file())) << "at start-up no path is known, nothing goes";
    delete_lock_file();
    EXPECT_FALSE(file_exists(lock_file()));
}

} // namespace
} // namespace tavro::test
