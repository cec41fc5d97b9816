/*
 * Checks the layout, growth, restart and failure message of the audit trail by writing entries and
 * reading the file back as raw bytes. An entry takes 258 bytes: user 50, day 8, time 10, text 50,
 * a second text 50 and three paths of 30. The tests run on the sample school of the shared
 * fixture, so the user is ANNA and today is 9 March 2026. They steer the code through global
 * paths, the language flag and refused writes, and take a record lock where the trail has to
 * restart.
 */
#include "common/services/audit_trail.h"

#include "common/services/language.h"
#include "common/services/record_locks.h"
#include "platform/dialogs.h"
#include "platform/file_io.h"
#include "platform/suite_path.h"
#include "tests/locks/locks_fixture.h"

namespace tavro::test {
namespace {

using AuditTrail = school_test;

// write_audit_entry leaves the path fields of the shared buffer as they are, while
// append_audit_entry fills them from the global paths. The order of the three calls matters: with
// the append first, no entry would show zeroed paths.
TEST_F(AuditTrail, EntriesShareOneBufferSoTextEntriesRepeatThePaths)
{
    ASSERT_TRUE(write_audit_entry(QStringLiteral("DELETE RANGE LEARNERS")));
    admin_data_path = QStringLiteral("C:\\KORVANDIS\\ADMIN\\A VERY LONG FOLDER NAME INDEED");
    ASSERT_TRUE(append_audit_entry(QString(60, u'W')));
    ASSERT_TRUE(write_audit_entry(QStringLiteral("VERWYDER REEKS LEERDERS")));

    const QByteArray file = file_bytes(audit_trail_file());
    ASSERT_EQ(file.size(), 3 * 258);
    const QByteArray zeros30(30, '\0');
    EXPECT_EQ(field(file, 0, 50), padded("ANNA", 50));
    // The day is a double counted from 30 December 1899, which makes 9 March 2026 day 46090.
    EXPECT_EQ(double_at(file, 50), 46090.0);
    EXPECT_EQ(field(file, 58, 10).size(), 10);
    EXPECT_EQ(field(file, 58, 10).at(2), ':');
    EXPECT_EQ(field(file, 68, 50), padded("DELETE RANGE LEARNERS", 50));
    EXPECT_EQ(field(file, 118, 50), QByteArray(50, '\0'));
    EXPECT_EQ(field(file, 168, 90), zeros30 + zeros30 + zeros30) << "first entry of the run: no paths yet";

    EXPECT_EQ(field(file, 258 + 68, 50), QByteArray(50, 'W')) << "text cut to 50";
    // The 30 bytes end after LONG: 18 for the ADMIN folder, one backslash and 11 more. A path that
    // is too long is cut and the call still succeeds.
    EXPECT_EQ(field(file, 258 + 168, 30), "C:\\KORVANDIS\\ADMIN\\A VERY LONG");
    EXPECT_EQ(field(file, 258 + 198, 30), padded("C:\\KORVANDIS\\FUNDS\\2026", 30));
    EXPECT_EQ(field(file, 258 + 228, 30), padded("C:\\KORVANDIS\\STAFF\\P2026", 30));

    EXPECT_EQ(field(file, 516 + 68, 50), padded("VERWYDER REEKS LEERDERS", 50));
    EXPECT_EQ(field(file, 516 + 168, 90), field(file, 258 + 168, 90)) << "paths of the entry before";
}

// A new entry goes to the place after the last whole one. With 387 bytes, 387 / 258 gives one
// whole entry, so the new one starts at 258 and the file ends at 516.
TEST_F(AuditTrail, AppendCountsWholeRecords)
{
    struct row {
        const char* label;
        qsizetype length;
        qsizetype expected;
    };
    const row rows[] = {
        {"absent", -1, 258},
        {"1000 entries: the next is 1001", 258 * 1000, 258 * 1001},
        {"1.5 records: the partial one is overwritten", 387, 516},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.label);
        delete_file(audit_trail_file());
        // A length of -1 leaves the file absent, so the entry has to create it.
        if (r.length >= 0) {
            ASSERT_TRUE(write_file(audit_trail_file(), QByteArray(r.length, 'x')));
        }
        ASSERT_TRUE(write_audit_entry(QStringLiteral("X")));
        const QByteArray file = file_bytes(audit_trail_file());
        EXPECT_EQ(file.size(), r.expected);
        // Looks at the text of the last entry, as a right file size alone would not show where the
        // entry went.
        EXPECT_EQ(field(file, r.expected - 258 + 68, 1), "X");
    }
}

// The limit lies between 1000 and 1001 entries: a lock that finds 1001 moves the trail to the kept
// file and starts a new one, and a lock that finds 1000 just appends.
TEST_F(AuditTrail, OnlyALockRestartsAFullTrailKeepingTheOldOne)
{
    const QByteArray full(258 * 1001, 'o');
    ASSERT_TRUE(write_file(audit_trail_file(), full));
    ASSERT_TRUE(write_file(kept_audit_trail_file(), QByteArray("older")));

    ASSERT_TRUE(write_audit_entry(QStringLiteral("X")));
    EXPECT_EQ(file_length(audit_trail_file()), 258 * 1002) << "text entries never shorten it";
    // Puts the trail back to 1001 entries, so that the kept file can be compared with it byte for
    // byte.
    ASSERT_TRUE(write_file(audit_trail_file(), full));

    ASSERT_TRUE(lock_record(QStringLiteral("LEARNER"), QStringLiteral("10:1")));
    const QByteArray file = file_bytes(audit_trail_file());
    ASSERT_EQ(file.size(), 258);
    EXPECT_EQ(field(file, 68, 50), padded("LEARNER=10:1", 50));
    EXPECT_EQ(file_bytes(kept_audit_trail_file()), full) << "the full trail replaces the older one";

    ASSERT_TRUE(write_file(audit_trail_file(), QByteArray(258 * 1000, 'o')));
    ASSERT_TRUE(lock_record(QStringLiteral("LEARNER"), QStringLiteral("10:2")));
    EXPECT_EQ(file_length(audit_trail_file()), 258 * 1001) << "1000 entries are not yet full";
}

// A line the trail cannot take stops nothing: its message says what is missing and why, in both
// languages, once until a line is written again; nothing for a caller that tells of it itself.
TEST_F(AuditTrail, ALineThatCannotBeWrittenIsSaidOnceAndClaimsNothingUnsaved)
{
    // Starting from an empty file, the size checked at the end counts just the lines written in
    // the loop.
    ASSERT_TRUE(write_file(audit_trail_file(), QByteArray()));
    const QString host = host_path(audit_trail_file()).value_or(QString());
    for (const bool afrikaans : {false, true}) {
        SCOPED_TRACE(afrikaans ? "Afrikaans" : "English");
        ui_language_afrikaans = afrikaans;
        dialogs().clear();
        refuse_writes_to(host);
        // This refusal shows no message and does not use up the one message either: the next
        // failing call still gives it.
        EXPECT_FALSE(append_audit_entry_told_by_caller(QStringLiteral("REPAIRED")));
        EXPECT_TRUE(dialogs().texts().isEmpty()) << "the caller says it";
        EXPECT_FALSE(write_audit_entry(QStringLiteral("DELETE RANGE LEARNERS")));
        EXPECT_FALSE(append_audit_entry(QStringLiteral("LOCK")));
        EXPECT_EQ(dialogs().texts().size(), 1) << "said once";
        clear_refused_writes();
        // A line that gets through makes the next failure speak again, which the FORM entry below
        // relies on.
        ASSERT_TRUE(append_audit_entry(QStringLiteral("LOCK")));
        refuse_writes_to(host);
        EXPECT_FALSE(append_audit_entry(QStringLiteral("FORM")));
        clear_refused_writes();
        ASSERT_EQ(dialogs().texts().size(), 2) << "said again after a line was written";
        EXPECT_EQ(dialogs().texts()[0], dialogs().texts()[1]);
        const QString path = audit_trail_file();
        EXPECT_EQ(dialogs().texts()[0],
                  afrikaans ? QStringLiteral("DIE LÊER ") + path +
                                  QStringLiteral(" KON NIE GESKRYF WORD NIE: TOTDAT DIT WEER KAN, NOEM DIE OUDITSPOOR "
                                                 "NIE WAT GEDOEN WORD NIE. NIKS ANDERS WORD DAARDEUR OPGEHOU NIE."
                                                 "\r\n\r\nDIE LÊER OF SY GIDS IS LEESALLEEN.")
                            : QStringLiteral("THE FILE ") + path +
                                  QStringLiteral(" COULD NOT BE WRITTEN: UNTIL IT CAN BE, THE AUDIT TRAIL DOES NOT NAME "
                                                 "WHAT IS DONE. NOTHING ELSE IS HELD UP BY IT.\r\n\r\nTHE FILE OR "
                                                 "ITS FOLDER IS READ-ONLY."));
        // Without this written line the second language would start with its message already
        // given, and its first failure would be silent.
        ASSERT_TRUE(append_audit_entry(QStringLiteral("LOCK")));
    }
    ui_language_afrikaans = false;
    // Two lines get through in each of the two languages; the refused ones leave no bytes behind.
    EXPECT_EQ(file_length(audit_trail_file()), 4 * 258);
}

TEST_F(AuditTrail, NoSettingsFolderWritesNothing)
{
    program_data_folder.clear();
    // With no settings folder, a bare file name would end up in the current folder, so that is
    // where the test looks for a stray file.
    set_current_folder(QStringLiteral("C:\\KORVANDIS"));
    EXPECT_FALSE(write_audit_entry(QStringLiteral("X")));
    EXPECT_FALSE(file_exists(QStringLiteral("C:\\KORVANDIS\\Audit_Trail.txt")));
}

} // namespace
} // namespace tavro::test
