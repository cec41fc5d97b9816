/*
 * Drives the staff browser's opener, its list fill and its exit over fixed-length record files,
 * and compares what stands on disk afterwards byte by byte. Each case writes a general file, runs
 * some or all of the three steps in that order, and then reads back the general file, its name
 * index, the numbered copies in the save folder, the audit trail or the dialogs. The post number
 * list the exit receives is also its result, since the exit replaces the contents with the numbers
 * it kept. Language, open files, key records and dialogs are shared state, so loops over cases
 * close files and reset what they compare before each pass.
 */
#include "tests/staff/staff_test.h"
#include "tests/support/data_root_snapshot.h"
#include "tests/support/other_workstation.h"
#include "tests/support/upkeep_at_once.h"

#include "common/datafiles/random_file.h"
#include "common/records/staff_files.h"
#include "common/records/staff_lists.h"
#include "common/services/audit_trail.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/window_helpers.h"
#include "platform/file_io.h"
#include "platform/packed_member.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "ruvavo/staff/opened_staff_records.h"
#include "ruvavo/staff/staff_file_upkeep.h"
#include "ruvavo/staff/staff_list_fill.h"

#include <QDir>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <thread>

namespace tavro::test {

namespace {

// Fixture for the upkeep of the staff files. It adds a reader for the name index and a full
// browser visit to what the base fixture offers.
class StaffFileUpkeep : public staff_test {
protected:
    // Cuts the start of the name out of index record n, counted from 1. A record is 281 bytes with
    // the post number in the first 5, so n = 2 reads the 30 bytes from offset 286. Past the end of
    // the file the result is empty, which fails a comparison instead of crashing.
    static QString name_at(const QByteArray& index, int n)
    {
        return QString::fromLatin1(index.mid((n - 1) * 281 + 5, 30));
    }

    // The browser's life: opened, listed, closed through its exit button.
    QStringList open_fill_and_exit()
    {
        open_staff_browser_files();
        QStringList prs_lys = fill_staff_list().prs_lys;
        // The exit overwrites the list in place, so the caller gets the numbers left after the
        // exit and not those the fill listed.
        compact_staff_files(prs_lys);
        return prs_lys;
    }
};

// Builds a member who differs from the others only in post number and years of service, the four
// counts from which the opener's post level is checked. The first names are two words on purpose,
// so that a preferred name of JOHN shows that only the first word was taken.
staff_general_record with_years(const char* post, std::int16_t head, std::int16_t deputy, std::int16_t senior,
                                std::int16_t principal)
{
    auto r =
        staff_test::member(QString::fromLatin1(post), QStringLiteral("SMITH"), QStringLiteral("JOHN PETER"));
    r.years_as_department_head = head;
    r.years_as_deputy_principal = deputy;
    r.years_as_senior_deputy = senior;
    r.years_as_principal = principal;
    return r;
}

} // namespace

TEST_F(StaffFileUpkeep, OpeningGivesEveryPostNumberAnAdditionalRecord)
{
    // Surname and title are empty and the first names are only blanks, so this post number has no
    // member behind it although the number itself is readable.
    auto nameless_post = member(QStringLiteral("8"), QString(), QStringLiteral("   "), QString());
    // Eight records but only five post numbers that deserve an additional record: 3 occurs twice,
    // one number is empty and 8 has no name.
    write_general_file({with_years("1", 0, 0, 0, 0), with_years("2", 4, 0, 0, 0), with_years("3", 0, 3, 0, 0),
                        with_years("4", 0, 0, 1, 0), with_years("5", 1, 1, 1, 2), with_years("3", 0, 0, 0, 0),
                        member(QString(), QStringLiteral("X")), nameless_post});
    // The additional file starts empty, so each record found in it later was put there by the
    // opener.
    write_staff_file(QStringLiteral("prs_add_random.txt"), QByteArray());

    // The returned index leads from a post number to the number, counted from 1, of its record in
    // the additional file.
    const staff_additional_index index = open_staff_browser_files();

    const QByteArray additional = staff_bytes(QStringLiteral("prs_add_random.txt"));
    // A record without a name holds no member: the exit takes it out, and a record of its own
    // would stay behind.
    ASSERT_EQ(additional.size(), 5 * 195) << "one a member's post number; none for an empty one";
    // The level expected from the years: none gives 1, head of department 2, either kind of deputy
    // 3 and principal 4. Post 5 has years in all four and gets 4, so the highest post decides.
    // Post 3 stays at 3 although its second record has no years at all.
    const struct {
        const char* post;
        std::int16_t level;
    } expected[] = {{"1", 1}, {"2", 2}, {"3", 3}, {"4", 3}, {"5", 4}};
    // The new records stand in the order in which the general file first names each post number,
    // so record n belongs to expected[n - 1].
    for (int n = 1; n <= 5; ++n) {
        const auto& e = expected[n - 1];
        SCOPED_TRACE(e.post);
        const auto r = record_from_bytes<staff_additional_record>(additional.mid((n - 1) * 195, 195));
        EXPECT_EQ(trimmed_field_text(r.staff_code), QString::fromLatin1(e.post));
        // The record is 195 bytes with 16-bit numbers in it, so it is packed and the field may be
        // misaligned. The macro takes its arguments by reference, hence the copy.
        EXPECT_EQ(copy_of(r.post_level), e.level);
        EXPECT_EQ(r.preferred_name.get().trimmed(), QStringLiteral("JOHN"));
        EXPECT_EQ(r.professional_qualification_codes[1], 0);
        EXPECT_EQ(index.value(QString::fromLatin1(e.post)), n);
    }
    for (const char* name : {"prs_vak_random.txt", "prs_nme_random.txt"})
        EXPECT_TRUE(file_exists(staff_file(QLatin1String(name)))) << name;
}

TEST_F(StaffFileUpkeep, TheFirstAdditionalRecordOfAPostNumberCounts)
{
    // Returns the bytes of one additional record for post 7. Only the preferred name differs,
    // which tells the two records apart once one of them has been read.
    auto additional = [](const char* name) {
        auto r = blank_staff_additional_record();
        r.staff_code.set(u"7");
        r.preferred_name.set(QString::fromLatin1(name));
        return record_bytes(r);
    };
    write_general_file({member(QStringLiteral("7"), QStringLiteral("SMITH"))});
    // Two records share one post number. The index can hold only one record number for it, and the
    // checks below require record 1.
    write_staff_file(QStringLiteral("prs_add_random.txt"), additional("FIRST") + additional("SECOND"));

    staff_additional_index index = open_staff_browser_files();
    // The member is read the way the browser does it, by general record number, post number and
    // the opener's index, so a wrong entry in the index would show as SECOND.
    const auto opened = read_staff_member(1, QStringLiteral("7"), index);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->additional_number, 1);
    EXPECT_EQ(opened->additional.preferred_name.get().trimmed(), "FIRST");
}

TEST_F(StaffFileUpkeep, AnEmptyGeneralFileOpensNothingElseAndStaysEmpty)
{
    write_general_file({});
    // These files must be gone beforehand, or their presence after the opening would say nothing
    // about whether the opener made them.
    for (const char* name : {"prs_add_random.txt", "prs_add_2016_random.txt"})
        ASSERT_TRUE(delete_file(staff_file(QLatin1String(name))));

    EXPECT_TRUE(open_staff_browser_files().isEmpty());
    // The key still has file number 0: the opener stopped at the empty general file and did not go
    // on to the additional one.
    EXPECT_EQ(keys::PRSADD.file_number, 0);
    EXPECT_FALSE(file_exists(staff_file(QStringLiteral("prs_add_random.txt"))));
    EXPECT_TRUE(fill_staff_list().rows.empty());
    EXPECT_FALSE(file_exists(staff_file(QStringLiteral("lurits_random.txt"))));

    // The exit removes nothing, so it writes nothing.
    QStringList prs_lys{QStringLiteral("old")};
    // The list goes in with a leftover entry, so finding it empty shows that the exit replaced the
    // contents and did not merely append to them.
    compact_staff_files(prs_lys);
    EXPECT_TRUE(prs_lys.isEmpty());
    EXPECT_EQ(file_length(staff_file(QStringLiteral("prs_alg_random.txt"))), 0);
    EXPECT_FALSE(file_exists(staff_file(QStringLiteral("prs_nme_random.txt"))));
}

// Runs the exit alone, without opener or fill, so the renumbering and dropping seen here are the
// exit's own work on records that nothing has marked beforehand.
TEST_F(StaffFileUpkeep, ExitKeepsTheRecordsWorthKeepingRenumbered)
{
    // Takes the record by value, so the mark goes on a copy. The mark D stands for a removed
    // member, and the star for an inactive one who stays.
    auto with_status = [](staff_general_record r, const char* status) {
        r.status_mark.set(QString::fromLatin1(status));
        return r;
    };
    const auto smith = [](const char* post) {
        return member(QString::fromLatin1(post), QStringLiteral("SMITH"));
    };
    // The kept numbers are listed in file order. A second holder of 12 gets 12D, and a third finds
    // both taken and is dropped. A second 12D goes the other way and gets the free 12. The field
    // holds five characters, so 12345 has no room for a D and both holders stay as they are. A
    // number whose other holder was removed is not changed back.
    const struct {
        const char* label;
        std::vector<staff_general_record> records;
        QStringList kept;
    } cases[] = {
        {"removed, active, active", {with_status(smith("1"), "D"), smith("2"), smith("3")}, {"2", "3"}},
        {"an inactive record stays", {with_status(smith("1"), "*"), smith("2")}, {"1", "2"}},
        {"12, 12D, 12", {smith("12"), smith("12D"), smith("12")}, {"12", "12D"}},
        // Each keeps the number its records in the other files are keyed on.
        {"12D before 12", {smith("12D"), smith("12")}, {"12D", "12"}},
        {"a 12D whose first holder was removed", {with_status(smith("12"), "D"), smith("12D")}, {"12D"}},
        {"two 12D", {smith("12D"), smith("12D")}, {"12D", "12"}},
        {"no room for a D", {smith("12345"), smith("12345")}, {"12345", "12345"}},
        {"no names or no post number",
         {member(QStringLiteral("1"), QString(), QString(), QString()),
          member(QStringLiteral(" "), QStringLiteral("X")), smith("3")},
         {"3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // All files are closed before the general file is replaced, so that no case works through
        // a handle the previous one left open.
        close_data_file(std::int16_t{close_all_files});
        write_general_file(c.records);
        QStringList prs_lys;
        compact_staff_files(prs_lys);
        // The list handed back and the records on disk are checked separately, since the caller
        // relies on the list to describe the file without reading it again.
        EXPECT_EQ(prs_lys, c.kept);
        QStringList kept;
        for (const auto& r : general_records(staff_bytes(QStringLiteral("prs_alg_random.txt"))))
            kept << trimmed_field_text(r.post_number);
        EXPECT_EQ(kept, c.kept);
        // The name index is rebuilt with exactly one 281-byte record for each member kept: two
        // members give 562 bytes.
        EXPECT_EQ(staff_bytes(QStringLiteral("prs_nme_random.txt")).size(), c.kept.size() * 281);
    }
    // The exit leaves both keys closed and, below, no work files behind, since each work file
    // takes the place of the file it was written for.
    EXPECT_EQ(keys::PRSALG.file_number, 0);
    EXPECT_EQ(keys::PRSNME.file_number, 0);
    EXPECT_FALSE(file_exists(staff_file(QStringLiteral("prs_alg_random.new"))));
    EXPECT_FALSE(file_exists(staff_file(QStringLiteral("prs_nme_random.new"))));
}

// Two workstations leave the staff browser at the same moment: one tidies the files up and
// says so, the other waits, reads the file again and finds nothing left to take out.
TEST_F(StaffFileUpkeep, TwoWorkstationsLeavingAtOnceTidyTheFilesUpOnce)
{
    // The audit trail lies under this folder, so it has to be set before an exit that takes
    // records out and reports them.
    program_data_folder = QStringLiteral("C:\\ProgramData\\KORVANDIS");
    std::vector<staff_general_record> records;
    // Sixty members, of whom the eleventh is then blanked, so a correct tidy-up takes out exactly
    // one and leaves 59.
    for (int i = 1; i <= 60; ++i)
        records.push_back(member(QString::number(i), QStringLiteral("SMITH")));
    records[10] = member(QStringLiteral("11"), QString(), QString(), QString()); // holds no member
    write_general_file(records);
    const QString host = *host_path(staff_folder());
    // The state of the folder before the first tidy-up. The case restores from it, so that each
    // attempt starts with the nameless record still in place.
    const std::map<QString, QByteArray> start = files_below(host);
    // A case is the folder, a way to put the files back, the tidy-up itself and the point at which
    // the other workstation pauses.
    const upkeep_case c{host, [&] { restore_files(host, start); },
                        [] {
                            close_data_file(std::int16_t{close_all_files});
                            QStringList prs_lys;
                            compact_staff_files(prs_lys);
                            // Both workstations must arrive at 59. The one that does the work
                            // removes one of 60, and the one that waited reads the tidied file and
                            // removes nothing.
                            return prs_lys.size() == 59;
                        },
                        // The other stops once its change has begun, its read made.
                        [](const std::function<void()>& pause) { after_next_journal_entry(pause); }};
    // The figures count damaged files and untrue reports, and keep the first of each so that a
    // failure can be read from the output.
    const upkeep_figures f = upkeep_at_once(c, 10);
    EXPECT_EQ(f.garbled, 0) << f.first_garble.toStdString();
    EXPECT_EQ(f.told_falsely, 0) << f.first_told.toStdString();
    EXPECT_TRUE(f.other_told_truth);
}

// Another workstation adds a record to the name index while this one tidies the files up: the
// tidy-up holds the index from before its read to its rename, so the record waits and goes into
// the new file instead of into the one the rename takes away.
TEST_F(StaffFileUpkeep, ANameIndexRecordAddedDuringATidyUpStays)
{
    program_data_folder = QStringLiteral("C:\\ProgramData\\KORVANDIS");
    std::vector<staff_general_record> records;
    for (int i = 1; i <= 20; ++i)
        records.push_back(member(QString::number(i), QStringLiteral("SMITH")));
    records[10] = member(QStringLiteral("11"), QString(), QString(), QString()); // holds no member
    write_general_file(records);
    // An empty index is in place from the start, so the other workstation has a file to open.
    // After the run it should hold 19 records from the tidy-up and the added one.
    write_staff_file(QStringLiteral("prs_nme_random.txt"), QByteArray());
    QTemporaryDir runtime;
    // The other workstation drops its open files, reports that it is ready and waits there until
    // go_on. Only then does it open the index and append, so its write falls inside this side's
    // tidy-up.
    other_workstation other("ANNA", runtime.path(), [&](other_workstation& self) {
        close_data_file(std::int16_t{close_all_files});
        self.reached();
        open_staff_files(QStringLiteral("PRSNME"));
        // The index record starts as zeros and gets only a code and a name. The code 999 lies
        // outside the twenty members, so it cannot be mistaken for a record the tidy-up wrote.
        auto added = zeroed_record<staff_teaching_record>();
        added.staff_code.set(QStringLiteral("999"));
        added.staff_name.set(QStringLiteral("NEW MEMBER"));
        keys::PRSNME.record = added;
        // The append returns the new record's number, so a value above 0 means that the record was
        // written and not refused because of the waiting.
        EXPECT_GT(keys::PRSNME.append(), 0);
        close_data_file(std::int16_t{close_all_files});
    });
    ASSERT_TRUE(other.await_reached());
    close_data_file(std::int16_t{close_all_files});
    // The other adds its record once this tidy-up's change has begun, its read made.
    after_next_journal_entry([&] {
        other.go_on();
        // Gives the other side time to reach its append and run into the lock while the tidy-up is
        // still busy. Without the pause the tidy-up could be over before the append is tried, and
        // the two would not overlap.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    });
    QStringList prs_lys;
    compact_staff_files(prs_lys);
    // This workstation counts its own 19 members. The added record is in the index only and has no
    // member in the general file, so it is not in this list.
    EXPECT_EQ(prs_lys.size(), 19);
    EXPECT_TRUE(other.finished());
    const QByteArray index = staff_bytes(QStringLiteral("prs_nme_random.txt"));
    // A size that is no multiple of 281 would mean a torn or misplaced write, and the codes cut
    // out below would then be meaningless.
    ASSERT_EQ(index.size() % 281, 0);
    QStringList codes;
    for (qsizetype at = 0; at < index.size(); at += 281)
        codes << QString::fromLatin1(index.mid(at, 5)).trimmed();
    // Only the number of records and the presence of 999 are checked, not the place of the record
    // in the file.
    EXPECT_EQ(codes.size(), 20) << codes.join(u' ').toStdString();
    EXPECT_TRUE(codes.contains(u"999")) << codes.join(u' ').toStdString();
}

// The fill marks the third holder of a post number with the mark a user's removal sets; the
// exit takes him out as the repair it is: said, with an audit line and the copies named, whether
// or not the user removed another holder in between.
TEST_F(StaffFileUpkeep, ExitAfterAFillDropsTheThirdHolderAndBuildsTheNameIndex)
{
    program_data_folder = QStringLiteral("C:\\ProgramData\\KORVANDIS");
    const QString save = join_suite_path(staff_folder(), QStringLiteral("save"));
    // Reads the trail as records of 258 bytes and takes the 50-character text at offset 68 of
    // each. The loop condition leaves out an incomplete record at the end.
    const auto audit_lines = [] {
        const QByteArray bytes = file_bytes(audit_trail_file());
        QStringList lines;
        for (qsizetype at = 0; at + 258 <= bytes.size(); at += 258)
            lines << QString::fromLatin1(bytes.mid(at + 68, 50).trimmed());
        return lines;
    };
    // The cases cross the language, a removal by the user between fill and exit, and a trail that
    // refuses its line. The expected message carries the copy's number and the record's number and
    // post, so the state on disk must be the same at the start of each case.
    const struct {
        const char* label;
        bool afrikaans;
        bool second_removed; // by the user, between the fill and the exit
        QStringList kept;
        const char* message;
        const char* audit; // none: the trail refuses its line
    } cases[] = {
        {"English", false, false, {"12", "12D"},
         "THE STAFF FILES WERE TIDIED UP: TAKEN OUT OF 'C:\\KORVANDIS\\STAFF\\P2026\\prs_alg_random.txt': RECORDS OF "
         "THE THIRD HOLDER OF A POST NUMBER: RECORD 3 (POST 12).\r\n\r\nTHE FILES AS THEY WERE ARE KEPT AS "
         "'C:\\KORVANDIS\\STAFF\\P2026\\save\\prs_alg_random.2.txt'; THE AUDIT TRAIL NAMES EACH RECORD.",
         "PRSALG POST 12 RECORD 3 OUT: THIRD HOLDER"},
        {"Afrikaans", true, false, {"12", "12D"},
         "DIE PERSONEELLÊERS IS OPGERUIM: UIT 'C:\\KORVANDIS\\STAFF\\P2026\\prs_alg_random.txt' IS UITGEHAAL: "
         "REKORDS VAN DIE DERDE MET 'N POSNOMMER: REKORD 3 (POS 12).\r\n\r\nDIE LÊERS SOOS HULLE WAS, IS BEWAAR AS "
         "'C:\\KORVANDIS\\STAFF\\P2026\\save\\prs_alg_random.2.txt'; DIE OUDITSPOOR NOEM ELKE REKORD.",
         "PRSALG POS 12 REKORD 3 UIT: DERDE HOUER"},
        {"the second holder removed by the user", false, true, {"12"},
         "THE STAFF FILES WERE TIDIED UP: TAKEN OUT OF 'C:\\KORVANDIS\\STAFF\\P2026\\prs_alg_random.txt': RECORDS OF "
         "THE THIRD HOLDER OF A POST NUMBER: RECORD 3 (POST 12).\r\n\r\nTHE FILES AS THEY WERE ARE KEPT AS "
         "'C:\\KORVANDIS\\STAFF\\P2026\\save\\prs_alg_random.2.txt'; THE AUDIT TRAIL NAMES EACH RECORD.",
         "PRSALG POST 12 RECORD 3 OUT: THIRD HOLDER"},
        {"the audit trail refusing its line", false, false, {"12", "12D"},
         "THE STAFF FILES WERE TIDIED UP: TAKEN OUT OF 'C:\\KORVANDIS\\STAFF\\P2026\\prs_alg_random.txt': RECORDS OF "
         "THE THIRD HOLDER OF A POST NUMBER: RECORD 3 (POST 12).\r\n\r\nTHE FILES AS THEY WERE ARE KEPT AS "
         "'C:\\KORVANDIS\\STAFF\\P2026\\save\\prs_alg_random.2.txt'.\r\n\r\nTHE TIDY-UP STANDS, BUT THE FILE "
         "C:\\ProgramData\\KORVANDIS\\Audit_Trail.txt COULD NOT BE WRITTEN: THE AUDIT TRAIL DOES NOT NAME IT.\r\n\r\n"
         "THE FILE OR ITS FOLDER IS READ-ONLY.",
         nullptr},
        {"the audit trail refusing its line, in Afrikaans", true, false, {"12", "12D"},
         "DIE PERSONEELLÊERS IS OPGERUIM: UIT 'C:\\KORVANDIS\\STAFF\\P2026\\prs_alg_random.txt' IS UITGEHAAL: "
         "REKORDS VAN DIE DERDE MET 'N POSNOMMER: REKORD 3 (POS 12).\r\n\r\nDIE LÊERS SOOS HULLE WAS, IS BEWAAR AS "
         "'C:\\KORVANDIS\\STAFF\\P2026\\save\\prs_alg_random.2.txt'.\r\n\r\nDIE OPRUIMING STAAN, MAAR DIE LÊER "
         "C:\\ProgramData\\KORVANDIS\\Audit_Trail.txt KON NIE GESKRYF WORD NIE: DIE OUDITSPOOR NOEM DIT NIE.\r\n\r\n"
         "DIE LÊER OF SY GIDS IS LEESALLEEN.",
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ui_language_afrikaans = c.afrikaans;
        close_data_file(std::int16_t{close_all_files});
        // Copies are numbered from the first free number. Without emptying the folder the copy
        // would not be number 2 in the second case, and the expected messages would not match.
        QDir(host(QStringLiteral("KORVANDIS/STAFF/P2026/save"))).removeRecursively();
        // With the index gone the opener makes an empty one, which is why no copy of the index is
        // expected further down.
        delete_file(staff_file(QStringLiteral("prs_nme_random.txt")));
        delete_file(audit_trail_file());
        // Three holders of 12. The fill gives the second 12D and marks the third. The second has
        // no title, which later shows as a leading blank in his index name.
        write_general_file(
            {member(QStringLiteral("12"), QStringLiteral("SMITH"), QStringLiteral("JOHN PETER")),
             member(QStringLiteral("12"), QStringLiteral("SMITH"), QStringLiteral("JOHN"), QString()),
             member(QStringLiteral("12"), QStringLiteral("JONES"))});

        open_staff_browser_files();
        QStringList prs_lys = fill_staff_list().prs_lys;
        // Plays the user's removal by setting the same mark D on the second holder in the file
        // itself. The exit now finds two records with the same mark and must report only the third
        // holder.
        if (c.second_removed) {
            auto records = general_records(staff_bytes(QStringLiteral("prs_alg_random.txt")));
            records[1].status_mark.set(u"D");
            write_general_file(records);
        }
        // Taken after the fill and after the user's removal, because this is the state that the
        // exit's own copy must preserve.
        const QByteArray before_exit = staff_bytes(QStringLiteral("prs_alg_random.txt"));
        // Messages from the opener and the fill are cleared, so the single dialog expected below
        // is the exit's.
        dialogs().clear();
        // The trail is replaced by an empty file before writes to it are refused. It then exists
        // but takes no line, and lines from before the exit cannot upset the check that it is
        // empty.
        if (!c.audit) {
            delete_file(audit_trail_file());
            ASSERT_TRUE(write_file(audit_trail_file(), QByteArray()));
            refuse_writes_to(host_path(audit_trail_file()).value_or(QString()));
        }
        compact_staff_files(prs_lys);
        // The refusal is lifted before the first ASSERT, since a failing ASSERT leaves the
        // function and would carry the refusal into whatever runs next.
        clear_refused_writes();
        EXPECT_EQ(prs_lys, c.kept);

        ASSERT_EQ(dialogs().texts().size(), 1) << dialogs().texts().join(u'|').toStdString();
        EXPECT_EQ(dialogs().texts()[0], QString::fromUtf8(c.message));
        // A trail that takes its line may hold others as well, so the line only has to be among
        // them. A refused trail must hold none.
        if (c.audit)
            EXPECT_TRUE(audit_lines().contains(QLatin1String(c.audit))) << audit_lines().join(u'|').toStdString();
        else
            EXPECT_TRUE(audit_lines().isEmpty()) << audit_lines().join(u'|').toStdString();
        // Copy 1 is the fill's repair of the third holder; copy 2 the rewrite's.
        EXPECT_EQ(file_bytes(join_suite_path(save, QStringLiteral("prs_alg_random.2.txt"))), before_exit);
        EXPECT_FALSE(file_exists(join_suite_path(save, QStringLiteral("prs_nme_random.2.txt"))))
            << "the name index the opener made empty has nothing to keep";
        const QByteArray general = staff_bytes(QStringLiteral("prs_alg_random.txt"));
        // A general record is 4103 bytes, so two members kept give 8206.
        ASSERT_EQ(general.size(), c.kept.size() * 4103);
        const QByteArray index = staff_bytes(QStringLiteral("prs_nme_random.txt"));
        ASSERT_EQ(index.size(), c.kept.size() * 281);
        EXPECT_EQ(index.left(5), "12   ");
        // The index name is the title, the first of the first names and the surname, so PETER is
        // left out.
        EXPECT_EQ(name_at(index, 1), QStringLiteral("MR JOHN SMITH").leftJustified(30));
        // The name is checked for 30 characters from offset 5, and the other 246 bytes of the 281
        // must be blanks and not leftovers or NULs.
        EXPECT_EQ(index.mid(35, 246), QByteArray(246, ' '));
        // With the second holder removed only one record remains, so there is no second record to
        // look at.
        if (c.second_removed)
            continue;
        EXPECT_EQ(trimmed_field_text(general_record(general, 2).post_number), "12D");
        EXPECT_EQ(index.mid(281, 5), "12D  ");
        EXPECT_EQ(name_at(index, 2), QStringLiteral(" JOHN SMITH").leftJustified(30));
        // The fill had already written 12D into record 2 before the exit, so the exit had nothing
        // to rename and its message speaks only of the third holder.
        EXPECT_EQ(before_exit.mid(4103, 5), "12D  ");
        // The first five bytes of record 3 are its post number and the sixth is its status mark.
        // The fill left the number at 12 and set only the mark.
        EXPECT_EQ(before_exit.mid(2 * 4103, 6), "12   D");
    }
}

// Every record the fill marked as a third holder is said when the exit takes it out, whatever
// number it kept; a record the user removed is not.
TEST_F(StaffFileUpkeep, EveryThirdHolderTheFillMarkedIsSaidAtTheExit)
{
    ui_language_afrikaans = false;
    // The class name decides the kind of staff: ADMIN makes an employee in the cases below, while
    // 10A is the default for the others.
    const auto smith = [](const char* post, const char* class_name = "10A") {
        return member(QString::fromLatin1(post), QStringLiteral("SMITH"), QStringLiteral("JOHN"), QStringLiteral("MR"),
                      QString::fromLatin1(class_name));
    };
    auto removed = smith("12");
    removed.status_mark.set(u"D");
    // Numbers count as equal by meaning and not by spelling. 012 is a third holder of 12, and an
    // employee's 5 competes with A5 and A5D. Two holders of 12D end differently here than in an
    // exit without a fill: the fill marks the second, so the exit drops him under the number 12D
    // and does not give him 12. In the last case the two holders left share 12 and 12D, so nobody
    // is a third.
    const struct {
        const char* label;
        std::vector<staff_general_record> records;
        const char* said; // the records named as third holders, with their numbers; none when empty
    } cases[] = {
        {"two holders of 12D: the second is refused 12", {smith("12D"), smith("12D")}, "RECORD 2 (POST 12D)"},
        {"a leading zero", {smith("12"), smith("12"), smith("012")}, "RECORD 3 (POST 012)"},
        {"employees: A5, A5D and 5", {smith("A5", "ADMIN"), smith("A5", "ADMIN"), smith("5", "ADMIN")}, "RECORD 3 (POST 5)"},
        {"a record the user removed", {removed, smith("12"), smith("12")}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        close_data_file(std::int16_t{close_all_files});
        QDir(host(QStringLiteral("KORVANDIS/STAFF/P2026/save"))).removeRecursively();
        write_general_file(c.records);
        open_staff_browser_files();
        QStringList prs_lys = fill_staff_list().prs_lys;
        dialogs().clear();
        compact_staff_files(prs_lys);
        QStringList said;
        // The heading is 31 characters long, so the text after it up to the next full stop is the
        // list of records, such as RECORD 3 (POST 12). A message without the heading adds nothing.
        for (const QString& text : dialogs().texts())
            if (const qsizetype at = text.indexOf(QStringLiteral("THIRD HOLDER OF A POST NUMBER: ")); at >= 0)
                said << text.mid(at + 31).section(u'.', 0, 0);
        // An empty expectation means that no message may carry the heading, not that there may be
        // no message at all.
        EXPECT_EQ(said, *c.said ? QStringList{QString::fromLatin1(c.said)} : QStringList())
            << dialogs().texts().join(u'|').toStdString();
    }
}

// Each exit that removes a member keeps its own copy: the copy of the first still holds the
// member it removed after a second exit removed another.
TEST_F(StaffFileUpkeep, EveryExitThatRemovesKeepsItsOwnCopy)
{
    auto removed = [](const char* post, const char* surname) {
        auto r = member(QString::fromLatin1(post), QString::fromLatin1(surname));
        r.status_mark.set(u"D");
        return r;
    };
    const QString save = join_suite_path(staff_folder(), QStringLiteral("save"));
    write_general_file({removed("1", "FIRST"), member(QStringLiteral("2"), QStringLiteral("STAYS")),
                        member(QStringLiteral("3"), QStringLiteral("LATER"))});
    // The exits run without opener or fill, so each copy comes from an exit and the numbers start
    // at 1.
    QStringList prs_lys;
    compact_staff_files(prs_lys);
    auto records = general_records(staff_bytes(QStringLiteral("prs_alg_random.txt")));
    // The second record is changed next, so the file must really hold two by now.
    ASSERT_EQ(records.size(), 2u);
    // After the first exit LATER has moved up from record 3 to record 2, and this marks that
    // member as removed.
    records[1].status_mark.set(u"D");
    write_general_file(records);
    compact_staff_files(prs_lys);
    compact_staff_files(prs_lys); // removes nothing: no copy, no rewrite

    // Lists the surnames in file order, so a comparison covers both who is in the file and where.
    const auto surnames = [](const QByteArray& file) {
        QStringList names;
        for (const auto& r : general_records(file))
            names << trimmed_field_text(r.surname);
        return names;
    };
    EXPECT_EQ(surnames(staff_bytes(QStringLiteral("prs_alg_random.txt"))), QStringList{"STAYS"});
    EXPECT_EQ(surnames(file_bytes(join_suite_path(save, QStringLiteral("prs_alg_random.1.txt")))),
              (QStringList{"FIRST", "STAYS", "LATER"}));
    EXPECT_EQ(surnames(file_bytes(join_suite_path(save, QStringLiteral("prs_alg_random.2.txt")))),
              (QStringList{"STAYS", "LATER"}));
    // The third exit removed nothing and so made no copy 3, and no copy stands under the plain
    // name without a number.
    EXPECT_FALSE(file_exists(join_suite_path(save, QStringLiteral("prs_alg_random.3.txt"))));
    EXPECT_FALSE(file_exists(join_suite_path(save, QStringLiteral("prs_alg_random.txt"))));
}

// A visit may still repair things the first two times. After that the files have settled, and a
// third visit has to leave the whole folder as it was.
TEST_F(StaffFileUpkeep, AnExitThatWouldChangeNothingWritesNothing)
{
    // The first round renumbers Nkosi's post 3 to A3; the second gives A3 its additional record.
    open_fill_and_exit();
    open_fill_and_exit();
    // The copies of the first two rounds are cleared before the snapshot, so a copy made by the
    // third visit would appear as a new file.
    QDir(host(QStringLiteral("KORVANDIS/STAFF/P2026/save"))).removeRecursively();
    const auto before = data_root_snapshot::take(host(QStringLiteral("KORVANDIS/STAFF/P2026")));
    open_fill_and_exit();
    const QStringList changes =
        unexplained_changes(before, data_root_snapshot::take(host(QStringLiteral("KORVANDIS/STAFF/P2026"))));
    EXPECT_TRUE(changes.isEmpty()) << changes.join(u'\n').toStdString();
}

// The lock cases share one set of files, so each pass puts back the general file, the lock file
// and the index before or after its exit.
TEST_F(StaffFileUpkeep, ExitLeavesTheFilesWhileAnotherUserHoldsAStaffLock)
{
    const QString general = QStringLiteral("prs_alg_random.txt");
    const QString index = QStringLiteral("prs_nme_random.txt");
    // A single record of x characters is nothing the exit would write itself, so a rewritten index
    // is sure to differ from it.
    write_staff_file(index, QByteArray(281, 'x'));
    // The sample school's removed member, for every exit to remove.
    const QByteArray with_removed = staff_bytes(general);
    // A null user stands for the person running the program. Only a staff lock of somebody else,
    // under its English or its Afrikaans name, holds the exit back. A learner lock and the user's
    // own staff lock do not.
    const struct {
        const char* label;
        const char* user;
        const char* type;
        bool rewritten;
    } cases[] = {
        {"another user's staff lock", "SOMEONE ELSE", "STAFF", false},
        {"in Afrikaans", "SOMEONE ELSE", "PERSONEEL", false},
        {"another user's learner lock", "SOMEONE ELSE", "LEARNER", true},
        {"the user's own staff lock", nullptr, "STAFF", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A case that does rewrite takes the removed member out, so the next one needs him put
        // back or there would be nothing left for the exit to do.
        write_staff_file(general, with_removed);
        // Starting without a lock file leaves exactly one lock in force in each case.
        delete_file(join_suite_path(general_data_path, QStringLiteral("user_lock_record.txt")));
        add_lock_entry(c.user ? QString::fromLatin1(c.user) : windows_user_name(),
                       QString::fromLatin1(c.type), QStringLiteral("8001015009087"));
        const QByteArray general_before = staff_bytes(general);
        const QByteArray index_before = staff_bytes(index);
        QStringList prs_lys;
        open_staff_browser_files();
        compact_staff_files(prs_lys);
        // The opener runs between the two readings as well, so a case that expects no change also
        // shows that opening the browser left both files alone.
        EXPECT_EQ(staff_bytes(general) != general_before || staff_bytes(index) != index_before, c.rewritten);
        write_staff_file(index, QByteArray(281, 'x'));
    }
}

TEST_F(StaffFileUpkeep, AWorkFileThatCannotBeWrittenLeavesBothFiles)
{
    write_staff_file(QStringLiteral("prs_nme_random.txt"), QByteArray(281, 'x'));
    // Each work file is blocked in turn. When the index's work file fails, the general file must
    // still be the old one, so neither file may be replaced before both work files have been
    // written.
    for (const char* work : {"prs_alg_random.new", "prs_nme_random.new"}) {
        SCOPED_TRACE(work);
        // The folder takes the work file's name with .1 behind it, for example
        // prs_alg_random.new.1, and a file cannot be created where a folder of that name stands.
        const QString blocker = QStringLiteral("KORVANDIS/STAFF/P2026/") + QLatin1String(work) + QStringLiteral(".1");
        ASSERT_TRUE(QDir().mkpath(host(blocker))) << "a folder in the work file's place";
        const QByteArray general = staff_bytes(QStringLiteral("prs_alg_random.txt"));
        const QByteArray index = staff_bytes(QStringLiteral("prs_nme_random.txt"));
        // Cleared before the opener, so the one dialog expected below has to cover the opener and
        // the exit together.
        dialogs().clear();

        QStringList prs_lys;
        open_staff_browser_files();
        compact_staff_files(prs_lys);

        EXPECT_EQ(staff_bytes(QStringLiteral("prs_alg_random.txt")), general);
        EXPECT_EQ(staff_bytes(QStringLiteral("prs_nme_random.txt")), index);
        ASSERT_EQ(dialogs().calls().size(), 1u);
        // The file the work file stands for.
        EXPECT_TRUE(dialogs().calls()[0].text.contains(
            QString::fromLatin1(work).replace(QStringLiteral(".new"), QStringLiteral(".txt"))))
            << dialogs().calls()[0].text.toStdString();
        EXPECT_EQ(dialogs().calls()[0].icon, dialog_icon::critical);
        // The way is cleared again so that the second pass meets only its own blocked work file.
        ASSERT_TRUE(QDir(host(blocker)).removeRecursively());
    }
}

} // namespace tavro::test

namespace tavro::test {

// Records that hold no staff member (all NULs, all blanks) are taken out at the exit as the
// Parts ask, and the user is told which went and where the files as they were are kept.
TEST_F(StaffFileUpkeep, RecordsOfNoMemberTakenOutAtTheExitAreSaid)
{
    // The message is compared word for word, so the language is fixed here and not taken over from
    // an earlier case.
    ui_language_afrikaans = false;
    staff_general_record nuls;
    // Every byte is overwritten, numbers and padding blanks alike, which is how a damaged record
    // looks on disk. The cast to void pointer tells the compiler that writing over a class object
    // as raw bytes is intended.
    std::memset(static_cast<void*>(&nuls), 0, sizeof nuls);
    staff_general_record blanks;
    std::memset(static_cast<void*>(&blanks), ' ', sizeof blanks);
    write_general_file({member(QStringLiteral("1"), QStringLiteral("SMIT")), nuls, blanks});
    const QByteArray before = staff_bytes(QStringLiteral("prs_alg_random.txt"));
    // Only the general file is opened and no fill runs, so the two empty records reach the exit
    // unmarked and it must recognise them itself.
    open_staff_files(QStringLiteral("PRSALG"));
    QStringList prs_lys;
    compact_staff_files(prs_lys);
    EXPECT_EQ(staff_bytes(QStringLiteral("prs_alg_random.txt")).size(), qsizetype(sizeof(staff_general_record)));
    // The copy still holds all three records, so what was taken out can be found there under the
    // record numbers the message gives.
    EXPECT_EQ(staff_bytes(QStringLiteral("save/prs_alg_random.1.txt")), before);
    ASSERT_EQ(dialogs().texts().size(), 1);
    // The numbers 2 and 3 are positions in the file before the tidy-up, and so fit the copy and
    // not the new file.
    EXPECT_EQ(dialogs().texts()[0],
              "THE STAFF FILES WERE TIDIED UP: TAKEN OUT OF 'C:\\KORVANDIS\\STAFF\\P2026\\prs_alg_random.txt': "
              "RECORDS THAT HELD NO STAFF MEMBER (NO NAME OR NO POST NUMBER): 2, 3.\r\n\r\nTHE FILES AS THEY WERE "
              "ARE KEPT AS 'C:\\KORVANDIS\\STAFF\\P2026\\save\\prs_alg_random.1.txt'; THE AUDIT TRAIL NAMES "
              "EACH RECORD.");
}

// A post number the exit changes (a member before holds it: no fill gave the "D") is said with
// an audit line, in both languages, beside the records it takes out.
TEST_F(StaffFileUpkeep, APostNumberTheExitChangesIsSaid)
{
    program_data_folder = QStringLiteral("C:\\ProgramData\\KORVANDIS");
    // Each language has its message and its audit line. One message covers both things the exit
    // did: record 3 taken out and record 2 changed from 12 to 12D.
    const struct {
        bool afrikaans;
        const char* message;
        const char* audit;
    } cases[] = {
        {false,
         "THE STAFF FILES WERE TIDIED UP: TAKEN OUT OF 'C:\\KORVANDIS\\STAFF\\P2026\\prs_alg_random.txt': RECORDS "
         "OF THE THIRD HOLDER OF A POST NUMBER: RECORD 3 (POST 12); IN IT POST NUMBERS CHANGED THAT A MEMBER BEFORE THEM HOLDS (THE "
         "OTHER STAFF FILES KEEP THE RECORDS UNDER THE OLD ONES): RECORD 2 FROM 12 TO 12D.\r\n\r\nTHE FILES AS "
         "THEY WERE ARE KEPT AS 'C:\\KORVANDIS\\STAFF\\P2026\\save\\prs_alg_random.1.txt'; THE AUDIT TRAIL NAMES "
         "EACH RECORD.",
         "PRSALG POST 12 RECORD 2 BECOMES 12D"},
        {true,
         "DIE PERSONEELLÊERS IS OPGERUIM: UIT 'C:\\KORVANDIS\\STAFF\\P2026\\prs_alg_random.txt' IS UITGEHAAL: "
         "REKORDS VAN DIE DERDE MET 'N POSNOMMER: REKORD 3 (POS 12); DAARIN POSNOMMERS VERANDER WAT 'N LID VOOR HULLE HET (DIE "
         "ANDER PERSONEELLÊERS HOU DIE REKORDS ONDER DIE OUES): REKORD 2 VAN 12 NA 12D.\r\n\r\nDIE LÊERS SOOS "
         "HULLE WAS, IS BEWAAR AS 'C:\\KORVANDIS\\STAFF\\P2026\\save\\prs_alg_random.1.txt'; DIE OUDITSPOOR NOEM "
         "ELKE REKORD.",
         "PRSALG POS 12 REKORD 2 WORD 12D"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.afrikaans ? "Afrikaans" : "English");
        ui_language_afrikaans = c.afrikaans;
        close_data_file(std::int16_t{close_all_files});
        // With the save folder gone the copy gets number 1 in both languages, as the messages
        // expect.
        QDir(host(QStringLiteral("KORVANDIS/STAFF/P2026/save"))).removeRecursively();
        delete_file(audit_trail_file());
        delete_file(staff_file(QStringLiteral("prs_nme_random.txt")));
        dialogs().clear();
        // The same three holders of 12 as after a fill, but without one. Record 2 is therefore
        // still 12 when the exit reads it, and the change to 12D is the exit's to report.
        write_general_file({member(QStringLiteral("12"), QStringLiteral("SMIT")),
                            member(QStringLiteral("12"), QStringLiteral("BOTHA")),
                            member(QStringLiteral("12"), QStringLiteral("STEYN"))});
        QStringList prs_lys;
        compact_staff_files(prs_lys);
        EXPECT_EQ(prs_lys, (QStringList{"12", "12D"}));
        ASSERT_EQ(dialogs().texts().size(), 1);
        EXPECT_EQ(dialogs().texts()[0], QString::fromUtf8(c.message));
        QStringList audit;
        const QByteArray bytes = file_bytes(audit_trail_file());
        // Same layout as above: records of 258 bytes with the text in 50 characters from offset
        // 68.
        for (qsizetype at = 0; at + 258 <= bytes.size(); at += 258)
            audit << QString::fromLatin1(bytes.mid(at + 68, 50).trimmed());
        EXPECT_TRUE(audit.contains(QLatin1String(c.audit))) << audit.join(u'|').toStdString();
    }
}

// With no room for a copy (a file named save in the staff folder), a visit of the browser
// writes none of the files whose repair it refused: each stays byte for byte, as the message says.
TEST_F(StaffFileUpkeep, AVisitWithoutRoomForACopyLeavesTheFilesAsTheyAre)
{
    write_general_file({member(QStringLiteral("12"), QStringLiteral("SMIT")),
                        member(QStringLiteral("12"), QStringLiteral("BOTHA")),
                        member(QStringLiteral("12"), QStringLiteral("NKOSI"))});
    // The additional file and the subjects file each get two records under one number, and the
    // general file three holders of 12, so all three files give the visit something to repair.
    write_staff_file(QStringLiteral("prs_add_random.txt"), keyed_records(195, {"99999", "99999"}));
    write_staff_file(QStringLiteral("prs_vak_random.txt"), keyed_records(1160, {"-1", "-1"}));
    // A plain file with the name of the folder keeps the folder from being made, and with it any
    // copy.
    ASSERT_TRUE(write_file(join_suite_path(staff_folder(), QStringLiteral("save")), "not a folder"));
    const QStringList names = {QStringLiteral("prs_alg_random.txt"), QStringLiteral("prs_add_random.txt"),
                               QStringLiteral("prs_vak_random.txt")};
    std::vector<QByteArray> before;
    for (const QString& name : names)
        before.push_back(staff_bytes(name));

    open_fill_and_exit();
    // Closing first makes sure that the bytes compared are those on disk and that nothing is still
    // held by an open file.
    close_data_file(std::int16_t{close_all_files});
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(staff_bytes(names[qsizetype(i)]), before[i]) << names[qsizetype(i)].toStdString();
    int left = 0;
    for (const QString& text : dialogs().texts())
        left += text.contains(u"THE FILE IS LEFT AS IT IS") ? 1 : 0;
    // Each of the three files must be reported at least once. More is allowed, since opener, fill
    // and exit may each refuse a repair of the same file.
    EXPECT_GE(left, 3) << dialogs().texts().join(u'|').toStdString();
}

} // namespace tavro::test

namespace tavro::test {

// The general file of the sample school with its post numbers damaged into readable but wrong
// ones: a visit of the browser (opened, listed, a member opened, closed) grows no other file
// and repairs nothing over them, since the members' records in the other files are under the
// numbers the damage took. The files stay byte for byte and the message says so.
TEST_F(StaffFileUpkeep, GeneralPostNumbersDamagedIntoWrongOnesLeaveTheStaffFilesAsTheyAre)
{
    constexpr int length = int(sizeof(staff_general_record));
    const QByteArray sample = staff_bytes(QStringLiteral("prs_alg_random.txt"));
    // Overwrites the five post number bytes at the start of each record and leaves the rest alone.
    // The argument counts records from 0. The function must return at most five bytes, because the
    // padding does not cut, and a longer number would shift everything behind it.
    const auto with_posts = [&](const std::function<QByteArray(int n)>& post) {
        QByteArray bytes = sample;
        for (int n = 0; n * length < bytes.size(); ++n)
            bytes.replace(n * length, 5, post(n).leftJustified(5, ' '));
        return bytes;
    };
    const int count = int(sample.size() / length);
    // The first three cases keep names and record layout intact, so only the numbers are wrong and
    // the name index can show it. In the third each record gets the next one's number and the last
    // gets the first's, so every number looks valid by itself.
    const struct {
        const char* label;
        QByteArray general;
        bool said = true; // the one message; else the records are unreadable
    } cases[] = {
        {"all nines", with_posts([](int) { return QByteArray("99999"); })},
        {"negative", with_posts([](int) { return QByteArray("-1"); })},
        {"another's numbers", with_posts([&](int n) { return sample.mid(((n + 1) % count) * length, 5); })},
        // Names and numbers of random capitals, the dates numbers that are no dates.
        {"printable random records",
         [&] {
             // The bytes come from a fixed seed, so the records are the same in each run.
             QByteArray bytes = seeded_random_bytes(sample.size(), 140);
             for (char& c : bytes)
                 c = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 "[uchar(c) % 37];
             return bytes;
         }(),
         false},
    };
    // The places in this list are used as numbers below: 0 is the general file, 2 the subjects
    // file and 4 the name index.
    const QStringList names = {QStringLiteral("prs_alg_random.txt"), QStringLiteral("prs_add_random.txt"),
                               QStringLiteral("prs_vak_random.txt"), QStringLiteral("prs_afw_random.txt"),
                               QStringLiteral("prs_nme_random.txt")};
    // The name index and the subjects file as the last exit and fill left them.
    QStringList posts;
    // Built from the undamaged sample, so the index pairs the names with their right numbers and
    // gives the damaged file something to be measured against.
    QByteArray name_index;
    int members = 0; // named and not removed: the ones the index names
    for (const staff_general_record& r : general_records(sample)) {
        // The index gets a line for each record, but the message counts only members with a
        // surname and no removal mark, so the two numbers can differ.
        members += !trimmed_field_text(r.surname).isEmpty() && trimmed_field_text(r.status_mark) != u"D" ? 1 : 0;
        const QString post = trimmed_field_text(r.post_number);
        QString first_names = trimmed_field_text(r.first_names);
        posts << post;
        // Five bytes of post number and 276 of name make up the 281 of an index record.
        name_index += post.toLatin1().leftJustified(5, ' ') +
                      (trimmed_field_text(r.title) + u' ' + first_word_of(first_names) + u' ' +
                       trimmed_field_text(r.surname))
                          .toLatin1()
                          .leftJustified(276, ' ');
    }
    write_staff_file(names[4], name_index);
    write_staff_file(names[2], keyed_records(1160, posts));
    for (const bool afrikaans : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.label) + (afrikaans ? ", Afrikaans" : ""));
            close_data_file(std::int16_t{close_all_files});
            clear_key_states();
            ui_language_afrikaans = afrikaans;
            write_general_file({});
            write_staff_file(names[0], c.general);
            // Taken after the damage is in place: the visit must keep the damaged general file
            // exactly as it is and not bring back the sample.
            std::vector<QByteArray> before;
            for (const QString& name : names)
                before.push_back(staff_bytes(name));
            dialogs().clear();

            staff_additional_index index = open_staff_browser_files();
            const staff_list list = fill_staff_list();
            // Records that cannot be read may leave no rows, and then there is no member to open.
            // Otherwise the first row is opened and completed, a step that could add records to
            // the other files, and the list is filled again as after a visit to a member.
            if (!list.rows.empty()) {
                if (auto member = read_staff_member(list.rows[0].record_number, list.rows[0].columns[1], index))
                    complete_staff_member(*member);
                fill_staff_list();
            }
            // The list is constant and the exit writes into its argument, so it gets a copy.
            QStringList prs_lys = list.prs_lys;
            // The exit is also told which records the list could not read.
            compact_staff_files(prs_lys, list.unreadable_records);
            close_data_file(std::int16_t{close_all_files});

            for (qsizetype i = 0; i < names.size(); ++i)
                EXPECT_EQ(staff_bytes(names[i]), before[std::size_t(i)]) << names[i].toStdString();
            // Nothing was replaced, so there must be no copy of the general file either.
            EXPECT_FALSE(file_exists(join_suite_path(staff_folder(), QStringLiteral("save\\prs_alg_random.1.txt"))));
            if (!c.said) {
                // The browser names the records the list could not read.
                EXPECT_EQ(list.unreadable_records.size(), std::size_t(count));
                EXPECT_TRUE(dialogs().texts().isEmpty()) << dialogs().texts().join(u'|').toStdString();
                continue;
            }
            // Opener, two fills and the exit all meet the same mismatch, yet the user may be told
            // only once. This is an EXPECT with its own check for an empty list, so that a failure
            // does not keep the remaining cases from running.
            EXPECT_EQ(dialogs().texts().size(), 1) << dialogs().texts().join(u'|').toStdString();
            if (dialogs().texts().isEmpty())
                continue;
            const QString text = dialogs().texts()[0];
            // One argument fills both places marked %1, because Qt replaces each occurrence of the
            // lowest number. In all three cases that expect the message no member stands under the
            // right number, so the two figures are equal.
            EXPECT_EQ(text, afrikaans
                                    ? QStringLiteral(
                                          "DIE POSNOMMERS IN 'C:\\KORVANDIS\\STAFF\\P2026\\prs_alg_random.txt' STEM NIE "
                                          "OOREEN MET DIE NAME IN 'C:\\KORVANDIS\\STAFF\\P2026\\prs_nme_random.txt' NIE: "
                                          "%1 VAN DIE %1 PERSONEELLEDE STAAN DAAR ONDER 'N ANDER POSNOMMER.\r\n\r\nDIE "
                                          "PERSONEELLÊERS BLY SOOS HULLE IS: GEEN POSNOMMER WORD HERSTEL NIE, GEEN "
                                          "REKORD BYGEVOEG NIE, EN DIE LÊERS WORD NIE OPGERUIM WANNEER DIE "
                                          "PERSONEELLYS GESLUIT WORD NIE.")
                                          .arg(members)
                                    : QStringLiteral(
                                          "THE POST NUMBERS IN 'C:\\KORVANDIS\\STAFF\\P2026\\prs_alg_random.txt' DO NOT "
                                          "MATCH THE NAMES IN 'C:\\KORVANDIS\\STAFF\\P2026\\prs_nme_random.txt': %1 OF "
                                          "THE %1 STAFF MEMBERS STAND THERE UNDER ANOTHER POST NUMBER.\r\n\r\nTHE STAFF "
                                          "FILES ARE LEFT AS THEY ARE: NO POST NUMBER IS REPAIRED, NO RECORD IS ADDED, "
                                          "AND THE FILES ARE NOT TIDIED UP WHEN THE STAFF LIST IS CLOSED.")
                                          .arg(members));
        }
    }
}

} // namespace tavro::test
