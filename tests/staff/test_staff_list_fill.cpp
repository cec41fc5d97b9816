/*
 * Checks the fill of the staff list, which repairs the record files while it reads them: post
 * numbers that are double, blank, zero-led or short of an A, and dates of empty history entries.
 * Most tests write small files, run the fill and compare bytes on disk, rows, messages and audit
 * lines. Files are closed before they are written or read raw, and clear_key_states with a new
 * opening stands for the next start. Several tests run the fill again to show that a repaired file
 * needs nothing more. The post number ties the general, additional, subjects and other files
 * together, so a changed number has to be followed through all of them.
 */
#include "tests/staff/staff_test.h"
#include "tests/datafiles/repair_checks.h"

#include "common/datafiles/random_file.h"
#include "common/records/staff_files.h"
#include "common/services/audit_trail.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "ruvavo/staff/opened_staff_records.h"
#include "ruvavo/staff/staff_file_upkeep.h"
#include "ruvavo/staff/staff_list_fill.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cstring>

namespace tavro::test {

namespace {

class FillStaffList : public staff_test {
protected:
    // Opens the files only when they are closed, so a test that opened them itself, to look at the
    // state before the fill, does not have them opened a second time. Closing them first makes
    // this a fresh reading.
    staff_list fill()
    {
        if (!keys::PRSALG.is_open())
            open_staff_browser_files();
        return fill_staff_list();
    }

    // A column beyond the row gives an empty text here and no failure of its own.
    static QStringList column(const staff_list& list, int c)
    {
        QStringList texts;
        for (const auto& row : list.rows)
            texts << row.columns.value(c);
        return texts;
    }

    // A record with a name and without the ADMIN class, so its post number gets no A. The post
    // number is the one thing that varies between these records.
    static staff_general_record educator(const char* post)
    {
        return member(QString::fromLatin1(post), QStringLiteral("SMITH"));
    }
    // The ADMIN class is what makes the fill put an A before the post number.
    static staff_general_record employee(const char* post)
    {
        return member(QString::fromLatin1(post), QStringLiteral("SMITH"), QStringLiteral("JOHN"),
                      QStringLiteral("MR"), QStringLiteral("ADMIN"));
    }
    // The mark D in the status field means removed; the D that follows a post number, as in 12D,
    // is something else and stands for a second holder.
    static staff_general_record removed(const char* post)
    {
        auto r = educator(post);
        r.status_mark.set(u"D");
        return r;
    }
    // Without a name the record is no member: the fill still numbers it, but leaves it out of the
    // list.
    static staff_general_record nameless(const char* post)
    {
        return member(QString::fromLatin1(post), QString(), QString(), QString());
    }
};

// What one general record holds on disk after the fill. The defaulted comparison lets whole
// vectors be checked at once, order of records included.
struct stored_post {
    QString post;
    QString status;
    bool operator==(const stored_post&) const = default;
};

// GoogleTest finds this by its name and argument, so a failing vector reads as "12D"/"" and not as
// raw bytes.
void PrintTo(const stored_post& s, std::ostream* os)
{
    *os << '"' << s.post.toStdString() << "\"/\"" << s.status.toStdString() << '"';
}

} // namespace

// Each case gives the general records before the fill, the records expected on disk and the rows
// expected in the list. The two can differ: a record marked D or without a name stays in the file
// but is not listed.
TEST_F(FillStaffList, RepairsPostNumbersAndListsTheSurvivors)
{
    const struct {
        const char* label;
        std::vector<staff_general_record> records;
        // One fill takes off one leading zero, so "0012" is "012" after one and "12" after two.
        int fills;
        // Post number and status mark in file order. The third holder of 12 keeps its number and
        // gets the mark, hence {"12", "D"}.
        std::vector<stored_post> stored;
        // Of three blank records numbered 991 to 993 the middle one has no name, so 991 and 993
        // are listed.
        QStringList listed;
    } cases[] = {
        {"a second holder gets D, a third is removed",
         {educator("12"), educator("12"), educator("12")},
         1,
         {{"12", ""}, {"12D", ""}, {"12", "D"}},
         {"12", "12D"}},
        {"other employees get an A, cut to five",
         {employee("12"), employee("12345"), employee("A7")},
         1,
         {{"A12", ""}, {"A1234", ""}, {"A7", ""}},
         {"A12", "A1234", "A7"}},
        {"one leading zero goes a fill", {educator("0012")}, 1, {{"012", ""}}, {"012"}},
        {"and the next at the next fill", {educator("0012")}, 2, {{"12", ""}}, {"12"}},
        {"blank post numbers are numbered from 991",
         {educator(""), nameless(""), educator("")},
         1,
         {{"991", ""}, {"992", ""}, {"993", ""}},
         {"991", "993"}},
        {"a number handed out meets one on file",
         {educator("991"), educator("")},
         1,
         {{"991", ""}, {"991D", ""}},
         {"991", "991D"}},
        {"a 12D whose first holder went gets 12 back", {educator("12D")}, 1, {{"12", ""}}, {"12"}},
        // Its records in the other files would go to the other holder, and the other's to it.
        {"a 12D keeps its number while another holds 12",
         {educator("12D"), educator("12")},
         1,
         {{"12D", ""}, {"12", ""}},
         {"12D", "12"}},
        {"a removed record reserves nothing",
         {removed("12"), educator("12")},
         1,
         {{"12", "D"}, {"12", ""}},
         {"12"}},
    };
    // These files are keyed on the post number too, and a fill may add to them or renumber them
    // along with the general file.
    const QStringList keyed = {QStringLiteral("prs_add_random.txt"), QStringLiteral("prs_vak_random.txt")};
    std::vector<QByteArray> first_bytes;
    for (const QString& name : keyed)
        first_bytes.push_back(staff_bytes(name));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The files of the previous case are still open, and must be let go before new bytes are
        // written under them.
        close_data_file(std::int16_t{close_all_files});
        write_general_file(c.records);
        // Without the records an earlier case's numbers were given in the other files.
        for (qsizetype i = 0; i < keyed.size(); ++i)
            write_staff_file(keyed[i], first_bytes[std::size_t(i)]);
        staff_list list;
        for (int i = 0; i < c.fills; ++i) {
            // Each round opens the files anew, so that the second fill works from what the first
            // one left on disk.
            close_data_file(std::int16_t{close_all_files});
            list = fill();
        }
        // Read from the file and not from the list, so that a repair shown but never stored would
        // fail.
        std::vector<stored_post> stored;
        for (const auto& r : general_records(staff_bytes(QStringLiteral("prs_alg_random.txt"))))
            stored.push_back({trimmed_field_text(r.post_number), trimmed_field_text(r.status_mark)});
        EXPECT_EQ(stored, c.stored);
        EXPECT_EQ(column(list, 1), c.listed);
        // The plain list of post numbers has to agree with the rows, as the exit's compacting is
        // given this list.
        EXPECT_EQ(list.prs_lys, c.listed);
    }
    // The three cases that repair the file are said, each with its copy; a renumbering alone is not.
    QStringList repairs;
    // Cuts the counts out of each message: what follows "READ: " up to the first full stop.
    for (const QString& text : dialogs().texts())
        if (text.contains(u"prs_alg_random.txt' WAS REPAIRED"))
            repairs << text.section(QStringLiteral("READ: "), 1).section(u'.', 0, 0);
    // The last entry counts two changes for one record: the blank one is first numbered 991, then
    // meets the 991 on file and becomes 991D.
    EXPECT_EQ(repairs, (QStringList{"POST NUMBERS GIVEN WITH D TO THE SECOND HOLDER OF A POST NUMBER: 1; STAFF "
                                    "RECORDS MARKED D AS THE THIRD HOLDER OF A POST NUMBER: 1",
                                    "POST NUMBERS GIVEN TO RECORDS WITHOUT ONE: 3",
                                    "POST NUMBERS GIVEN TO RECORDS WITHOUT ONE: 1; POST NUMBERS GIVEN WITH D TO THE "
                                    "SECOND HOLDER OF A POST NUMBER: 1"}));
}

// Every change the fill makes to repair the general file is one repair of the run: the copy is
// the file before the run's first change (not at the third holder's "D", after the second's),
// each changed record gets its audit line, and the message counts every change.
TEST_F(FillStaffList, EveryRepairOfTheFillIsCopiedBeforeItsFirstChange)
{
    program_data_folder = QStringLiteral("C:\\ProgramData\\KORVANDIS");
    auto dated = educator("7");
    // A date in entry 3 with no tenure or institution beside it, which the fill counts as an empty
    // entry.
    dated.appointment_date.set(3, 45000);
    // A damaged date byte in an entry that holds nothing else.
    std::memset(reinterpret_cast<char*>(&dated) + offsetof(staff_general_record, other_school_from_date) + 8 * 2,
                0x5A, 8);
    const struct {
        const char* label;
        std::vector<staff_general_record> records;
        QStringList posts; // the additional and subjects files' posts: nothing to append
        // A line that the audit trail must contain. It names the post as it was before the change,
        // and a blank record by its record number alone.
        const char* audit;
    } cases[] = {
        {"a third holder marked removed", {educator("12"), educator("12D"), educator("12")}, {"12", "12D"},
         "PRSALG POST 12 RECORD 3 MARKED D"},
        {"a second holder given D", {educator("12"), educator("12")}, {"12", "12D"},
         "PRSALG POST 12 RECORD 2 BECOMES 12D"},
        {"a second and a third holder", {educator("12"), educator("12"), educator("12")}, {"12", "12D"},
         "PRSALG POST 12 RECORD 2 BECOMES 12D"},
        {"dates of empty history entries", {dated}, {"7"}, "PRSALG POST 7 RECORD 1 HISTORY DATES CLEARED"},
        {"blank records numbered", {educator("1"), nameless("")}, {"1"}, "PRSALG RECORD 2 BECOMES 991"},
    };
    for (const auto& c : cases) {
        // The helper is given the file to watch, a step that writes the damaged files, a step that
        // runs the fill, and the expected audit line.
        check_repair_case({c.label, staff_file(QStringLiteral("prs_alg_random.txt")),
                           [&c] {
                               close_data_file(std::int16_t{close_all_files});
                               write_general_file(c.records);
                               // One record for each post, with the record length of that file:
                               // 195 bytes for additional records, 1160 for subjects.
                               write_staff_file(QStringLiteral("prs_add_random.txt"), keyed_records(195, c.posts));
                               write_staff_file(QStringLiteral("prs_vak_random.txt"), keyed_records(1160, c.posts));
                           },
                           [this] {
                               // Closing first makes the fill open and read the files just
                               // written, and not go on with those of the step before.
                               close_data_file(std::int16_t{close_all_files});
                               fill();
                           },
                           c.audit});
    }
}

// The message counts each kind of change the run made.
TEST_F(FillStaffList, TheRepairMessageCountsEveryChange)
{
    // One record for each kind of change: 07 loses its zero together with its records, the second
    // 12 becomes 12D, the third gets the mark D, and the nameless one is numbered. Each count in
    // the message is therefore 1.
    write_general_file({educator("07"), educator("12"), educator("12"), educator("12"), nameless("")});
    // The 07 matches the general file as it stands before the fill, so the renumbering has records
    // to take along. The 12D is there already, so nothing is appended and no second message comes.
    write_staff_file(QStringLiteral("prs_add_random.txt"), keyed_records(195, {"07", "12", "12D"}));
    write_staff_file(QStringLiteral("prs_vak_random.txt"), keyed_records(1160, {"07", "12", "12D"}));
    const QByteArray before = staff_bytes(QStringLiteral("prs_alg_random.txt"));
    fill();
    // The copy holds the bytes from before the first of the four changes, not a state between
    // them.
    EXPECT_EQ(staff_bytes(QStringLiteral("save/prs_alg_random.1.txt")), before);
    // Four changes in one file give a single message.
    ASSERT_EQ(dialogs().texts().size(), 1) << dialogs().texts().join(u'|').toStdString();
    EXPECT_EQ(dialogs().texts()[0],
              "THE FILE 'C:\\KORVANDIS\\STAFF\\P2026\\prs_alg_random.txt' WAS REPAIRED AS IT WAS READ: POST NUMBERS "
              "GIVEN TO RECORDS WITHOUT ONE: 1; POST NUMBERS GIVEN WITH D TO THE SECOND HOLDER OF A POST NUMBER: 1; "
              "STAFF RECORDS MARKED D AS THE THIRD HOLDER OF A POST NUMBER: 1; POST NUMBERS CHANGED WITH THE "
              "MEMBER'S RECORDS: 1.\r\n\r\nTHE FILE AS IT WAS IS KEPT AS "
              "'C:\\KORVANDIS\\STAFF\\P2026\\save\\prs_alg_random.1.txt'; THE AUDIT TRAIL NAMES EACH CHANGE.");
}

// Post numbers in the additional or subjects file damaged into readable but wrong ones (all
// nines, negative): the member's own record may be among them, so the records the browser
// appends for members who have none are a repair (copy, audit line, message) and not a silent
// doubling of the file; without a copy nothing is appended.
TEST_F(FillStaffList, AppendsBesideRecordsOfNoMemberAreARepair)
{
    program_data_folder = QStringLiteral("C:\\ProgramData\\KORVANDIS");
    const struct {
        const char* label;
        const char* file;
        int length;
        // A number no member has. It is readable, so the record is not freed but stays in the file
        // under this number.
        const char* wrong;
        // The record number shows that the new record goes at the end: 3 after two damaged ones,
        // and 4 for member 2 where the file held three.
        const char* audit;
        bool some = false; // the first member's key left whole, the others' damaged
    } cases[] = {
        {"additional file, all nines", "prs_add_random.txt", 195, "99999", "PRSADD POST 1 RECORD 3 APPENDED"},
        {"additional file, negative", "prs_add_random.txt", 195, "-1001", "PRSADD POST 1 RECORD 3 APPENDED"},
        {"subjects file, all nines", "prs_vak_random.txt", 1160, "99999", "PRSVAK POST 1 RECORD 3 APPENDED"},
        {"subjects file, negative", "prs_vak_random.txt", 1160, "-1", "PRSVAK POST 1 RECORD 3 APPENDED"},
        {"additional file, some all nines", "prs_add_random.txt", 195, "99999", "PRSADD POST 2 RECORD 4 APPENDED",
         true},
        {"subjects file, some negative", "prs_vak_random.txt", 1160, "-1", "PRSVAK POST 2 RECORD 4 APPENDED", true},
    };
    for (const auto& c : cases) {
        // Writes the damaged state from nothing, so it can be used twice: once by the helper and
        // once for the look at the message.
        const auto damage = [&c] {
            close_data_file(std::int16_t{close_all_files});
            if (c.some) {
                write_general_file({educator("1"), educator("2"), educator("3")});
                write_staff_file(QStringLiteral("prs_add_random.txt"), keyed_records(195, {"1", "2", "3"}));
                write_staff_file(QStringLiteral("prs_vak_random.txt"), keyed_records(1160, {"1", "2", "3"}));
                // Overwrites just one of the two keyed files; the other stays whole, so the
                // messages and audit lines can come from the damaged file alone.
                write_staff_file(QLatin1String(c.file),
                                 keyed_records(c.length, {QStringLiteral("1"), QLatin1String(c.wrong),
                                                          QLatin1String(c.wrong)}));
                return;
            }
            write_general_file({educator("1"), educator("2")});
            write_staff_file(QStringLiteral("prs_add_random.txt"), keyed_records(195, {"1", "2"}));
            write_staff_file(QStringLiteral("prs_vak_random.txt"), keyed_records(1160, {"1", "2"}));
            write_staff_file(QLatin1String(c.file),
                             keyed_records(c.length, {QLatin1String(c.wrong), QLatin1String(c.wrong)}));
        };
        const auto visit = [this] {
            close_data_file(std::int16_t{close_all_files});
            fill();
        };
        check_repair_case({c.label, staff_file(QLatin1String(c.file)), damage, visit, c.audit});

        // The helper has already run this case; the state it left is dropped so that the run below
        // counts as a new one and speaks up again.
        clear_key_states();
        dialogs().clear();
        damage();
        visit();
        ASSERT_EQ(dialogs().texts().size(), 1);
        // The message names the members who got a record, "2, 3" where the first one's key was
        // left whole, and names the wrong number once although two records carry it.
        EXPECT_TRUE(dialogs().texts()[0].contains(QStringLiteral("RECORDS APPENDED FOR STAFF MEMBERS WHO HAD NONE (") +
                                                  QLatin1String(c.some ? "2, 3" : "1, 2") +
                                                  QStringLiteral("), WHILE IT HOLDS RECORDS UNDER POST NUMBERS NO "
                                                                 "STAFF MEMBER HAS (") +
                                                  QLatin1String(c.wrong) + u')'))
            << dialogs().texts()[0].toStdString();
    }
}

// A record whose post number cannot be read is freed (its number blanked) with a copy. It may be
// the member's own: the member's new record beside it is a repair of its own, under the same copy
// (the file as the run found it), with an audit line and a message, made in that run, so that the
// next start finds nothing more to do.
TEST_F(FillStaffList, ARecordAppendedBesideAFreedOneIsARepairOfThatRun)
{
    program_data_folder = QStringLiteral("C:\\ProgramData\\KORVANDIS");
    for (const bool afrikaans : {false, true}) {
        SCOPED_TRACE(afrikaans ? "Afrikaans" : "English");
        ui_language_afrikaans = afrikaans;
        // The language is changed between the passes, and copies from the first pass would shift
        // the numbering, so files, key states, the save folder and messages are all cleared.
        close_data_file(std::int16_t{close_all_files});
        clear_key_states();
        QDir(host(QStringLiteral("KORVANDIS/STAFF/P2026/save"))).removeRecursively();
        dialogs().clear();
        write_general_file({educator("1"), educator("2")});
        QByteArray additional = keyed_records(195, {"1", "2"});
        // Records follow each other without a gap and start with the post number, so byte 195 is
        // the first byte of the second record's number.
        additional[195] = '\x01'; // member 2's post number unreadable
        QByteArray subjects = keyed_records(1160, {"1", "2"});
        // The same damage in the subjects file, where the second record starts at byte 1160.
        subjects[1160] = '\x01';
        write_staff_file(QStringLiteral("prs_add_random.txt"), additional);
        write_staff_file(QStringLiteral("prs_vak_random.txt"), subjects);

        // Opened by hand and not through fill(), since the index returned here is needed to read
        // the member below.
        staff_additional_index index = open_staff_browser_files();
        const staff_list list = fill_staff_list();
        ASSERT_EQ(list.rows.size(), 2u);
        // Row 1 is member 2, whose records were the damaged ones.
        auto member = read_staff_member(list.rows[1].record_number, list.rows[1].columns[1], index);
        ASSERT_TRUE(member);
        complete_staff_member(*member);
        // Number 3, since the freed record keeps its place as number 2 and is not used again for
        // the member.
        EXPECT_EQ(member->additional_number, 3);
        EXPECT_EQ(member->subjects_number, 3);
        // The files are closed before their bytes are compared, so that what was written is on
        // disk.
        close_data_file(std::int16_t{close_all_files});
        // Freeing the record and appending the new one share one copy, which still holds the
        // unreadable byte.
        EXPECT_EQ(staff_bytes(QStringLiteral("save/prs_add_random.1.txt")), additional);
        EXPECT_EQ(staff_bytes(QStringLiteral("save/prs_vak_random.1.txt")), subjects);
        EXPECT_FALSE(file_exists(staff_file(QStringLiteral("save/prs_add_random.2.txt")))) << "one copy a run";
        EXPECT_FALSE(file_exists(staff_file(QStringLiteral("save/prs_vak_random.2.txt"))));
        // Member 1's record as it was; member 2's freed one stays beside the new record.
        EXPECT_EQ(staff_bytes(QStringLiteral("prs_add_random.txt")).left(195), additional.left(195));
        // Two records plus the appended one, 585 bytes; the freed record is not taken out here.
        EXPECT_EQ(staff_bytes(QStringLiteral("prs_add_random.txt")).size(), 3 * 195);
        EXPECT_EQ(staff_bytes(QStringLiteral("prs_vak_random.txt")).size(), 3 * 1160);
        // One such message is expected for each of the two files, so the count must be 2.
        int said = 0;
        for (const QString& text : dialogs().texts())
            said += text.contains(afrikaans ? u"REKORDS BYGEVOEG VIR PERSONEELLEDE SONDER EEN (2), TERWYL DIT REKORDS "
                                              u"HOU ONDER POSNOMMERS WAT GEEN PERSONEELLID HET NIE (1 SONDER 'N "
                                              u"POSNOMMER)"
                                            : u"RECORDS APPENDED FOR STAFF MEMBERS WHO HAD NONE (2), WHILE IT HOLDS "
                                              u"RECORDS UNDER POST NUMBERS NO STAFF MEMBER HAS (1 WITHOUT A POST "
                                              u"NUMBER)")
                         ? 1
                         : 0;
        EXPECT_EQ(said, 2) << dialogs().texts().join(u'|').toStdString();

        // The next start: nothing more.
        clear_key_states();
        dialogs().clear();
        // Taken after the repair: the second run is measured against the repaired files, not
        // against the damaged ones.
        const QByteArray additional_after = staff_bytes(QStringLiteral("prs_add_random.txt"));
        const QByteArray subjects_after = staff_bytes(QStringLiteral("prs_vak_random.txt"));
        open_staff_browser_files();
        fill_staff_list();
        close_data_file(std::int16_t{close_all_files});
        EXPECT_EQ(staff_bytes(QStringLiteral("prs_add_random.txt")), additional_after);
        EXPECT_EQ(staff_bytes(QStringLiteral("prs_vak_random.txt")), subjects_after);
        EXPECT_TRUE(dialogs().texts().isEmpty()) << dialogs().texts().join(u'|').toStdString();
    }
}

// The fill gives a second holder of a post number its "D" and a record without a number one of
// its own, with the general file's copy. The blank additional and subjects records of such a
// number (the member's data stay under the number it held) are part of that repair, made in the
// same run: each file kept aside before its append, an audit line, a message naming the numbers.
// Without a copy nothing is appended. The record without a name it numbered gets none: it holds
// no member, and the exit takes it out.
TEST_F(FillStaffList, RecordsAppendedForANumberTheRepairGaveBelongToIt)
{
    program_data_folder = QStringLiteral("C:\\ProgramData\\KORVANDIS");
    // The order matters: the checks below use index 0 for the general file, 1 for the additional
    // and 2 for the subjects file.
    const QStringList names = {QStringLiteral("prs_alg_random.txt"), QStringLiteral("prs_add_random.txt"),
                               QStringLiteral("prs_vak_random.txt"), QStringLiteral("prs_nme_random.txt")};
    const auto audit_lines = [] {
        const QByteArray bytes = file_bytes(audit_trail_file());
        QStringList lines;
        // The trail consists of records of 258 bytes with the text in 50 characters from offset
        // 68; an incomplete record at the end is left out.
        for (qsizetype at = 0; at + 258 <= bytes.size(); at += 258)
            lines << QString::fromLatin1(bytes.mid(at + 68, 50).trimmed());
        return lines;
    };
    // The browser opened, a member listed and opened, the browser opened again, and its exit.
    const auto visit = [] {
        staff_additional_index index = open_staff_browser_files();
        staff_list list = fill_staff_list();
        // Opening each listed member completes its records, so a record still lacking after the
        // fill would be appended at this point.
        for (const staff_list_row& row : list.rows)
            if (auto member = read_staff_member(row.record_number, row.columns[1], index))
                complete_staff_member(*member);
        close_data_file(std::int16_t{close_all_files});
        open_staff_browser_files();
        list = fill_staff_list();
        // The exit gets the numbers of the unreadable records as well as the list, since a record
        // that could not be read is in no row.
        compact_staff_files(list.prs_lys, list.unreadable_records);
        close_data_file(std::int16_t{close_all_files});
    };
    for (const bool afrikaans : {false, true}) {
        // Each language runs once with copies allowed and once without; the pass without has to
        // leave everything alone.
        for (const bool copy_refused : {false, true}) {
            SCOPED_TRACE(std::string(afrikaans ? "Afrikaans" : "English") + (copy_refused ? ", copy refused" : ""));
            ui_language_afrikaans = afrikaans;
            close_data_file(std::int16_t{close_all_files});
            clear_key_states();
            const QString save = join_suite_path(staff_folder(), QStringLiteral("save"));
            QDir(host(QStringLiteral("KORVANDIS/STAFF/P2026/save"))).removeRecursively();
            // The earlier pass may have left a folder or a plain file under this name, so both
            // kinds are removed.
            delete_file(save);
            delete_file(audit_trail_file());
            dialogs().clear();
            staff_general_record nuls;
            // A record of zero bytes has neither a number nor a name. The fill numbers it, but it
            // must get no additional or subjects record.
            std::memset(static_cast<void*>(&nuls), 0, sizeof nuls);
            write_general_file({member(QStringLiteral("1"), QStringLiteral("SMIT")),
                                member(QStringLiteral("2"), QStringLiteral("BOTHA")),
                                member(QStringLiteral("2"), QStringLiteral("WILLIAMS")), nuls});
            // There are records for 1 and 2 but none for the 2D that the second holder will be
            // given, so one append to each file is expected.
            write_staff_file(names[1], keyed_records(195, {"1", "2"}));
            write_staff_file(names[2], keyed_records(1160, {"1", "2"}));
            if (copy_refused) {
                // A plain file where the save folder belongs keeps any copy from being made.
                ASSERT_TRUE(write_file(save, "not a folder"));
            }
            std::vector<QByteArray> before;
            for (const QString& name : names)
                before.push_back(staff_bytes(name));

            visit();
            // When the copy fails the whole repair is dropped: the general file keeps its double 2
            // as well, and the audit trail stays empty.
            if (copy_refused) {
                for (qsizetype i = 0; i < names.size(); ++i)
                    EXPECT_EQ(staff_bytes(names[i]), before[std::size_t(i)]) << names[i].toStdString();
                EXPECT_TRUE(audit_lines().isEmpty()) << audit_lines().join(u'|').toStdString();
                // The checks from here on are about copies, messages and appended records, none of
                // which exist in this case.
                continue;
            }
            // The records for 2 stay with the first holder, and the new one for 2D is third. No
            // number of the nameless record appears.
            EXPECT_EQ(posts_of(names[1], 195), (QStringList{"1", "2", "2D"}));
            EXPECT_EQ(posts_of(names[2], 1160), (QStringList{"1", "2", "2D"}));
            EXPECT_EQ(staff_bytes(QStringLiteral("save/prs_add_random.1.txt")), before[1]);
            EXPECT_EQ(staff_bytes(QStringLiteral("save/prs_vak_random.1.txt")), before[2]);
            const QStringList audit = audit_lines();
            for (const char* file : {"PRSADD", "PRSVAK"})
                EXPECT_TRUE(audit.contains(QLatin1String(file) + (afrikaans ? QStringLiteral(" POS 2D REKORD 3 BYGEVOEG")
                                                                           : QStringLiteral(" POST 2D RECORD 3 APPENDED"))))
                    << audit.join(u'|').toStdString();
            // The general file's repair is said first: the others name it.
            EXPECT_TRUE(dialogs().texts().value(0).startsWith(
                (afrikaans ? QStringLiteral("DIE LÊER '") : QStringLiteral("THE FILE '")) +
                join_suite_path(staff_folder(), names[0]) + u'\''))
                << dialogs().texts().join(u'|').toStdString();
            for (const QString& name : {names[1], names[2]}) {
                const QString path = join_suite_path(staff_folder(), name);
                // The first copy of a run carries a 1 before the extension, as in
                // prs_add_random.1.txt.
                const QString copy = join_suite_path(save, QString(name).replace(QStringLiteral(".txt"), QStringLiteral(".1.txt")));
                const QString general = join_suite_path(staff_folder(), names[0]);
                const QString text =
                    afrikaans ? QStringLiteral("DIE LÊER '%1' IS HERSTEL TERWYL DIT GELEES IS: REKORDS BYGEVOEG VIR DIE "
                                               "POSNOMMERS WAT DIE HERSTEL VAN '%2' GEGEE HET (2D).\r\n\r\nDIE LÊER SOOS "
                                               "DIT WAS, IS BEWAAR AS '%3'; DIE OUDITSPOOR NOEM ELKE VERANDERING.")
                              : QStringLiteral("THE FILE '%1' WAS REPAIRED AS IT WAS READ: RECORDS APPENDED FOR THE POST "
                                               "NUMBERS GIVEN BY THE REPAIR OF '%2' (2D).\r\n\r\nTHE FILE AS IT WAS IS "
                                               "KEPT AS '%3'; THE AUDIT TRAIL NAMES EACH CHANGE.");
                EXPECT_TRUE(dialogs().texts().contains(text.arg(path, general, copy)))
                    << dialogs().texts().join(u'|').toStdString();
            }

            // The next start finds nothing to do.
            clear_key_states();
            dialogs().clear();
            before.clear();
            // The vector is filled again from the repaired files, so that the second visit is
            // compared with the outcome of the first.
            for (const QString& name : names)
                before.push_back(staff_bytes(name));
            // A whole visit again, with members opened and the exit run, so a change made late on
            // would show as well as one made by the fill.
            visit();
            for (qsizetype i = 0; i < names.size(); ++i)
                EXPECT_EQ(staff_bytes(names[i]), before[std::size_t(i)]) << names[i].toStdString();
            EXPECT_TRUE(dialogs().texts().isEmpty()) << dialogs().texts().join(u'|').toStdString();
        }
    }
}

// Records of bytes no program writes are neither listed nor repaired, and the list names them.
TEST_F(FillStaffList, UnreadableRecordsAreNamedNotListed)
{
    ui_language_afrikaans = false;
    auto noise = educator("8");
    std::memset(static_cast<void*>(&noise), 0xFF, sizeof noise);
    auto control_bytes = educator("9");
    // One control byte within a name is enough to make the record unreadable; the post number 9
    // before it is still whole.
    control_bytes.surname.bytes[2] = '\x07';
    // Two sound records stand around the damaged ones: 07 still loses its zero and 10 is still
    // listed, so the fill passes over bad records without stopping.
    write_general_file({educator("07"), noise, control_bytes, educator("10")});
    // The bytes of records 2 and 3 as one block: it starts one record length into the file and is
    // two long.
    const auto records_2_and_3 = [] {
        return staff_bytes(QStringLiteral("prs_alg_random.txt")).mid(sizeof(staff_general_record), 2 * sizeof(staff_general_record));
    };
    const QByteArray damaged = records_2_and_3();

    const staff_list list = fill();
    EXPECT_EQ(column(list, 1), (QStringList{"7", "10"}));
    // These are record numbers counted from 1, the same numbers the text shows to the user.
    EXPECT_EQ(list.unreadable_records, (std::vector<int>{2, 3}));
    close_data_file(std::int16_t{close_all_files});
    EXPECT_EQ(records_2_and_3(), damaged) << "the unreadable records are left as they are";
    EXPECT_EQ(unreadable_staff_records_text(list.unreadable_records),
              "RECORDS 2, 3 OF prs_alg_random.txt CANNOT BE READ: THE STAFF MEMBERS THEY HOLD ARE NOT "
              "LISTED.\r\n\r\nTHOSE RECORDS ARE LEFT AS THEY ARE.");
    // With no unreadable records there is no text, so a caller can tell from it whether there is
    // anything to say.
    EXPECT_TRUE(unreadable_staff_records_text({}).isEmpty());
}

// One record is named as one, in both languages.
TEST_F(FillStaffList, TheUnreadableRecordsTextAgreesWithTheirCount)
{
    // Each language is tried with one record and with several, because noun, verb and the closing
    // sentence all change with the count.
    const struct {
        std::vector<int> records;
        bool afrikaans;
        const char* text;
    } cases[] = {
        {{2},
         false,
         "RECORD 2 OF prs_alg_random.txt CANNOT BE READ: THE STAFF MEMBER IT HOLDS IS NOT LISTED.\r\n\r\n"
         "THAT RECORD IS LEFT AS IT IS."},
        {{2, 5},
         false,
         "RECORDS 2, 5 OF prs_alg_random.txt CANNOT BE READ: THE STAFF MEMBERS THEY HOLD ARE NOT "
         "LISTED.\r\n\r\n"
         "THOSE RECORDS ARE LEFT AS THEY ARE."},
        {{2},
         true,
         "REKORD 2 VAN prs_alg_random.txt KAN NIE GELEES WORD NIE: DIE PERSONEELLID DAARIN WORD NIE GELYS "
         "NIE.\r\n\r\nDIE REKORD BLY SOOS DIT IS."},
        {{2, 5, 11},
         true,
         "REKORDS 2, 5, 11 VAN prs_alg_random.txt KAN NIE GELEES WORD NIE: DIE PERSONEELLEDE DAARIN WORD NIE "
         "GELYS NIE.\r\n\r\nDIE REKORDS BLY SOOS HULLE IS."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ui_language_afrikaans = c.afrikaans;
        // The Afrikaans and the English text come from the same call; the language variable has to
        // be set before it.
        EXPECT_EQ(unreadable_staff_records_text(c.records), QString::fromUtf8(c.text));
    }
}

TEST_F(FillStaffList, RowsOfTheSampleSchool)
{
    ui_language_afrikaans = false;
    const staff_list list = fill();
    // The first column is the record number in three digits, not a running count: removed record 4
    // leaves a gap between 003 and 005.
    EXPECT_EQ(column(list, 0), (QStringList{"001", "002", "003", "005"}));
    EXPECT_EQ(column(list, 1), (QStringList{"1", "2", "A3", "5"})) << "the removed member is not listed";
    ASSERT_EQ(list.rows.size(), 4u);
    // The third column has a star for an inactive member. The empty texts are the LURITS and
    // PERSAL numbers, which this member does not have.
    EXPECT_EQ(list.rows[3].columns, (QStringList{"005", "5", "*", "De Wet", "Pieter Johannes", "MNR",
                                                 "7505055123088", "", "", "M"}));
    // The row is at index 3 but its record is number 5, so a member must be opened by this number
    // and not by the position in the list.
    EXPECT_EQ(list.rows[3].record_number, 5);
    EXPECT_TRUE(list.rows[3].inactive);
    EXPECT_FALSE(list.rows[0].inactive);
    // Same order as the columns of a row; the two have to change together.
    EXPECT_EQ(staff_list_headings(), (QStringList{"NO", "PST", "A/I", "SURNAME", "NAMES", "TTL", "ID NUMBER",
                                                  "LURITS NO", "PERSAL", "GENDER"}));
}

// A history entry counts as empty when it has a date and nothing else. Five entries are written,
// some with a tenure or institution, and only the bare dates may be set to 0.
TEST_F(FillStaffList, EmptyHistoryEntriesLoseTheirDates)
{
    auto r = member(QStringLiteral("7"), QStringLiteral("SMITH"));
    r.appointment_date.set(1, 45000); // a date alone
    r.appointment_date.set(2, 45001);
    // A tenure alone is enough to keep the date of entry 2.
    r.appointment_tenure[2].set(u"P");
    r.appointment_date.set(10, 45002);
    // The same for an institution, here in entry 10, so that a loop ending too early or too late
    // would show.
    r.appointment_institution[10].set(u"HS NOORD");
    r.other_school_from_date.set(1, 40000); // no school named
    r.other_school_to_date.set(1, 40100);
    r.other_school_institution[5].set(u"LS SUID");
    // Both dates of an entry with a school named have to stay; entry 1 has two dates without a
    // school and loses both.
    r.other_school_from_date.set(5, 41000);
    r.other_school_to_date.set(5, 41100);
    write_general_file({r});

    fill();

    const auto after = general_record(staff_bytes(QStringLiteral("prs_alg_random.txt")), 1);
    EXPECT_EQ(after.appointment_date[1], 0);
    EXPECT_EQ(after.appointment_date[2], 45001);
    EXPECT_EQ(after.appointment_date[10], 45002);
    EXPECT_EQ(after.other_school_from_date[1], 0);
    EXPECT_EQ(after.other_school_to_date[1], 0);
    EXPECT_EQ(after.other_school_from_date[5], 41000);
    EXPECT_EQ(after.other_school_to_date[5], 41100);
}

TEST_F(FillStaffList, EveryListedMemberHasOneSubjectsRecord)
{
    // The second holder's lone date is a repair of its own.
    auto second = educator("12345");
    second.appointment_date.set(1, 45000);
    // The post number already fills its five characters, so 12345D, with six, cannot be stored
    // whole.
    write_general_file({educator("12345"), second, educator("7")});
    // With the subjects file emptied, every record found there afterwards was added by the fill.
    write_staff_file(QStringLiteral("prs_vak_random.txt"), QByteArray());

    dialogs().clear();
    const staff_list first = fill();
    // The list does show the D, though the file cannot hold it.
    EXPECT_EQ(first.prs_lys, (QStringList{"12345", "12345D", "7"}));
    // The file has no room for the second holder's "D": the number stays, and is not said given.
    EXPECT_EQ(trimmed_field_text(general_record(staff_bytes(QStringLiteral("prs_alg_random.txt")), 2).post_number),
              "12345");
    // The lone date makes sure that there is a message about the general file at all, so the
    // missing words below are a real finding.
    const QStringList said = dialogs().texts().filter(QStringLiteral("prs_alg_random.txt"));
    ASSERT_EQ(said.size(), 1) << dialogs().texts().join(u'|').toStdString();
    EXPECT_FALSE(said[0].contains(QStringLiteral("GIVEN WITH D"))) << said[0].toStdString();
    const QByteArray subjects = staff_bytes(QStringLiteral("prs_vak_random.txt"));
    // Two records for three rows: 12345 and 12345D are both stored as 12345 and share one.
    EXPECT_EQ(subjects.size(), 2 * 1160);
    EXPECT_EQ(subjects.left(5), "12345");
    EXPECT_EQ(subjects.mid(1160, 5), "7    ");

    // The second fill would append again if it looked for 12345D in full, since no record can
    // carry that number.
    close_data_file(std::int16_t{close_all_files});
    fill();
    EXPECT_EQ(staff_bytes(QStringLiteral("prs_vak_random.txt")), subjects)
        << "the cut second holder finds its record";
}

TEST_F(FillStaffList, LuritsNumbersMatchOnlyAFullIdentityNumber)
{
    const auto lurits = &lurits_record;
    // Covers a number that occurs twice, one of twelve digits and a LURITS number shorter than its
    // field.
    write_staff_file(QStringLiteral("lurits_random.txt"),
                     lurits("8001015009087", "111111111") + lurits("8001015009087", "222222222") +
                         lurits("850202008408", "333333333") + lurits("9003030123085", "4444"));
    auto twelve = member(QStringLiteral("2"), QStringLiteral("BOTHA"));
    twelve.id_number.set(u"850202008408");
    auto full = member(QStringLiteral("1"), QStringLiteral("SMIT"));
    full.id_number.set(u"8001015009087");
    auto padded = member(QStringLiteral("3"), QStringLiteral("NKOSI"));
    padded.id_number.set(u"9003030123085");
    write_general_file({full, twelve, padded});

    const staff_list list = fill();
    // The first of two records with the same identity number wins. The twelve digits find nothing
    // although the file has them, and the short number keeps its blanks up to nine characters.
    EXPECT_EQ(column(list, 7), (QStringList{"111111111", "", "4444     "}));
    // The LURITS key holds no file number once the fill is over, so the file is not left open by
    // it.
    EXPECT_EQ(keys::PRSLURITS.file_number, 0);
}

// The "A" an administrative member's post number gets (Nkosi's 3) is a new number for the
// member's records in every file keyed on it: they go with it as one change, or the number stays.
TEST_F(FillStaffList, ARenumberedMemberTakesItsRecordsAlongOrKeepsItsNumber)
{
    // Remarks are kept as separate files with the post number as their extension, so a new number
    // means a new file name for them.
    const QString remarks = join_suite_path(staff_folder(), QStringLiteral("opmerkings"));
    ASSERT_TRUE(create_folder_path(remarks));
    const struct {
        const char* label;
        QStringList absence_posts; // the absence file's records
        QString post;              // Nkosi's after the list
    } cases[] = {
        {"every file follows", {"3"}, "A3"},
        {"a number another file holds is not given", {"3", "A3"}, "3"},
    };
    // Record lengths in the same order as the file names below; both arrays are walked with one
    // index.
    const int lengths[] = {195, 1160, 1118, 281};
    const QString files[] = {QStringLiteral("prs_add_random.txt"), QStringLiteral("prs_vak_random.txt"),
                             QStringLiteral("prs_afw_random.txt"), QStringLiteral("prs_nme_random.txt")};
    // Kept because the first case changes these two files, and the second has to start from the
    // same state.
    const QByteArray general = staff_bytes(QStringLiteral("prs_alg_random.txt"));
    const QByteArray additional = staff_bytes(files[0]);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        close_data_file(std::int16_t{close_all_files});
        write_staff_file(QStringLiteral("prs_alg_random.txt"), general);
        write_staff_file(files[0], additional);
        write_staff_file(files[1], keyed_records(1160, {"1", "2", "3", "5"}));
        // The second case puts an A3 in the absence file alone. That one clash has to keep the
        // member at 3 in all the files, not just in this one.
        write_staff_file(files[2], keyed_records(1118, c.absence_posts));
        write_staff_file(files[3], keyed_records(281, {"1", "2", "3", "5"}));
        for (const QString& kind : {QStringLiteral("personeel_opmerkings."), QStringLiteral("privaat_opmerkings.")}) {
            // The first case leaves remarks under A3, which would look like a clash to the second;
            // both names are removed before 3 is written.
            for (const QString& post : {QStringLiteral("3"), QStringLiteral("A3")})
                delete_file(join_suite_path(remarks, kind + post));
            ASSERT_TRUE(write_file(join_suite_path(remarks, kind + u'3'), "{\\rtf1 Nkosi}"));
        }
        // The opening gives each member an additional record (Venter's 4).
        open_staff_browser_files();
        // Noted after the opening, so that the record it adds is not taken for a change made by
        // the fill.
        std::vector<QStringList> before;
        for (std::size_t i = 0; i < 4; ++i)
            before.push_back(posts_of(files[i], lengths[i]));
        dialogs().clear();

        const staff_list list = fill();
        EXPECT_EQ(list.prs_lys, (QStringList{"1", "2", c.post, "5"}));
        EXPECT_EQ(trimmed_field_text(general_record(staff_bytes(QStringLiteral("prs_alg_random.txt")), 3).post_number),
                  c.post);
        for (std::size_t i = 0; i < 4; ++i) {
            // The expected posts are those from before with the member's own number exchanged. The
            // pattern matches a whole 3 only, so a number that merely contains one stays.
            QStringList expected = before[i];
            if (c.post != u"3")
                expected.replaceInStrings(QRegularExpression(QStringLiteral("^3$")), c.post);
            EXPECT_EQ(posts_of(files[i], lengths[i]), expected) << files[i].toStdString();
        }
        for (const QString& kind : {QStringLiteral("personeel_opmerkings."), QStringLiteral("privaat_opmerkings.")}) {
            EXPECT_EQ(file_bytes(join_suite_path(remarks, kind + c.post)), "{\\rtf1 Nkosi}");
            // The old name may exist only where the number was kept: the remarks are moved, not
            // copied.
            EXPECT_EQ(file_exists(join_suite_path(remarks, kind + u'3')), c.post == u"3");
        }
        // A renumbering that takes its records along is not announced, and neither is one that was
        // given up.
        EXPECT_TRUE(dialogs().texts().isEmpty()) << dialogs().texts().join(u'|').toStdString();
    }
}

TEST_F(FillStaffList, AGeneralRecordIsWrittenOnlyWhenARepairChangedIt)
{
    const QString path = staff_file(QStringLiteral("prs_alg_random.txt"));
    // The first fill does what the sample files still need, such as the A for Nkosi, so that the
    // bytes taken below are a state in which nothing is left to repair.
    fill();
    close_data_file(std::int16_t{close_all_files});
    const QByteArray clean = file_bytes(path);
    // Equal bytes do not prove that nothing was written. A date well in the past does, since a
    // write would move it to the present.
    const QDateTime old_time(QDate(2020, 1, 1), QTime(12, 0));
    const auto set_time = [&] {
        QFile file(QStringLiteral("%1/KORVANDIS/STAFF/P2026/prs_alg_random.txt").arg(root()));
        // The file is opened for writing because its time is set through the open handle; nothing
        // is written to it.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(old_time, QFileDevice::FileModificationTime));
    };
    set_time();

    fill();
    EXPECT_EQ(file_bytes(path), clean);
    EXPECT_EQ(file_date(path), old_time) << "a clean file is not written";

    close_data_file(std::int16_t{close_all_files});
    // Smit's post number with a zero before it, in each file keyed on it: the list takes it off.
    auto records = general_records(clean);
    records[0].post_number.set(u"01");
    write_general_file(records);
    const std::pair<QString, int> keyed[] = {{QStringLiteral("prs_add_random.txt"), 195},
                                             {QStringLiteral("prs_vak_random.txt"), 1160}};
    std::vector<QByteArray> clean_keyed;
    for (const auto& [name, length] : keyed) {
        clean_keyed.push_back(staff_bytes(name));
        QByteArray bytes = clean_keyed.back();
        // The number is compared over its full five characters, so 1 is found but not 10 or 12.
        for (qsizetype at = 0; at + length <= bytes.size(); at += length)
            if (bytes.mid(at, 5) == "1    ")
                bytes.replace(at, 5, "01   ");
        // Makes sure that a record for 1 was found and changed; otherwise the comparison at the
        // end would hold without a repair.
        ASSERT_NE(bytes, clean_keyed.back()) << name.toStdString();
        write_staff_file(name, bytes);
    }
    // Writing the records above gave the file a new time, so the old one is set again before the
    // fill.
    set_time();
    fill();
    EXPECT_NE(file_date(path), old_time);
    // The file was written, yet is equal to the state before: the zero went and no other byte
    // changed. The keyed files must come back the same way.
    EXPECT_EQ(file_bytes(path), clean);
    for (std::size_t i = 0; i < clean_keyed.size(); ++i)
        EXPECT_EQ(staff_bytes(keyed[i].first), clean_keyed[i]) << keyed[i].first.toStdString();
}

} // namespace tavro::test
