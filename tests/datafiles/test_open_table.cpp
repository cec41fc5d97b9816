/*
 * Tests opening a table on a data control: which drive and folder are checked, which files are
 * made from templates, whether the table is held exclusively, and what is said when it cannot be
 * opened. Damage is made by changing bytes of real .dbf and .dbt files under the sample folders;
 * the table is then opened, and the rows, the files on disk, the copies in temp and the dialogs
 * are compared with what was there before. The fixture points the folder globals at the sample
 * school and counts close-outs, so a test can tell a refused open that closes the window from a
 * quiet failure. Two helpers lay out a six-row learner table with known remarks and falsify its
 * header count. The later tests add failing writes and a second workstation that is let go in the
 * middle of a repair.
 */
#include "common/datafiles/open_table.h"
#include "common/datafiles/unread_tables.h"

#include "common/services/audit_trail.h"
#include "common/services/data_path_tool.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/dbase/data_control.h"
#include "platform/file_io.h"
#include "platform/program_runner.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "tests/datafiles/datafiles_test.h"
#include "tests/dbase/open_probe.h"
#include "tests/support/other_workstation.h"
#include "tests/support/write_faults.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtEndian>

#include <chrono>
#include <functional>
#include <optional>
#include <thread>

namespace tavro::test {

using namespace Qt::StringLiterals;

namespace {

// The sample school's program folder with its templates, and a close-out that is counted.
class OpenTable : public datafiles_test {
protected:
    void SetUp() override
    {
        datafiles_test::SetUp();
        program_folder = QStringLiteral("C:\\Program Files (x86)\\TAVRO-RUVAVO");
        program_data_folder = QStringLiteral("C:\\ProgramData\\KORVANDIS");
        set_table_close_out([this] { ++close_outs; });
    }
    void TearDown() override
    {
        // The handler holds this fixture's pointer and counts into its member, so it is taken out
        // before the fixture is destroyed.
        set_table_close_out(nullptr);
        datafiles_test::TearDown();
    }

    // The sample school's grade 11 learner table: six learners.
    static QString grade_11() { return QStringLiteral("C:\\KORVANDIS\\ADMIN\\L1126"); }
    // A template has the table's name with .org for the .dbf and .ort for the .dbt.
    static QString template_of(const QString& file) { return in(program_folder, file); }

    // A learner table of which not one record can be read, with the grade 11 memo file.
    void unreadable_learner_table(const QString& folder)
    {
        ASSERT_TRUE(create_folder_path(folder));
        // Read as a header, these bytes make no sense: the header length at offset 8 would be
        // 0x7A7A, or 31354, in a file of 600 bytes.
        write(in(folder, QStringLiteral("ppl_cmp.dbf")), QByteArray(600, 'z'));
        write(in(folder, QStringLiteral("ppl_cmp.dbt")),
              file_bytes(in(grade_11(), QStringLiteral("ppl_cmp.dbt"))));
    }

    // Starts at 0 in each test, as googletest builds a new fixture for each one.
    int close_outs = 0;
};

TEST_F(OpenTable, BlankFolderFailsBeforeAnythingIsTouched)
{
    data_control ppl_dta(QStringLiteral("ppl_dta"));
    // A marker value: it is still there afterwards only if the call returned before it worked out
    // a drive.
    data_drive = QStringLiteral("X:");
    EXPECT_FALSE(open_table_on_data_control(QStringLiteral("   "), ppl_dta, false));
    EXPECT_EQ(data_drive, u"X:");
    // An open that gets further leaves this file behind, as NewGradeFolderGetsAnEmptyLearnerTable
    // shows; its absence proves the early return.
    EXPECT_FALSE(file_exists(program_data_folder + QStringLiteral("\\networklock.txt")));
    EXPECT_TRUE(dialogs().calls().empty());
}

TEST_F(OpenTable, MissingDriveEndsTheProgramNamingTheDrive)
{
    data_control ppl_dta(QStringLiteral("ppl_dta"));
    EXPECT_THROW(open_table_on_data_control(QStringLiteral("F:\\KORVANDIS\\ADMIN\\L1026"), ppl_dta, false),
                 program_ended);
    // The drive is stored before it is checked, so the global names the missing drive even though
    // the call ended in an exception.
    EXPECT_EQ(data_drive, u"F:");
    ASSERT_EQ(dialogs().calls().size(), 1u);
    EXPECT_EQ(dialogs().calls()[0].text,
              u"NETWORK DRIVE  F:  NOT AVAILABLE ...\r\n\r\nCONTACT YOUR NETWORK ADMINISTRATOR !");
    EXPECT_EQ(dialogs().calls()[0].icon, dialog_icon::critical);

    // A folder without a drive part is checked against C:.
    data_drive.clear();
    // The result is left unchecked, as there need be no such table; cleared just before, the
    // global can get its C: from this call alone.
    open_table_on_data_control(QStringLiteral("KORVANDIS"), ppl_dta, false, QStringLiteral("nothing"));
    EXPECT_EQ(data_drive, u"C:");
}

TEST_F(OpenTable, NewGradeFolderGetsAnEmptyLearnerTable)
{
    const QString folder = QStringLiteral("C:\\KORVANDIS\\ADMIN\\L0926");
    // The first pass finds no table and has one made; the second finds the empty table the first
    // one left. With records required, an empty table makes the call return false, although its
    // files are there and the control has taken its name.
    for (const bool require_records : {false, true}) {
        SCOPED_TRACE(require_records);
        data_control ppl_dta(QStringLiteral("ppl_dta"));
        QString f = folder;
        bool exclusive = false;
        EXPECT_EQ(open_table_on_data_control(f, ppl_dta, require_records, QString(), exclusive),
                  !require_records);
        // The control is asked for under ppl_dta, but the learner table's files are called
        // ppl_cmp, and the caption follows the files.
        EXPECT_EQ(ppl_dta.caption(), u"ppl_cmp");
        EXPECT_TRUE(exclusive) << "the learner data lies in the default folder on drive C:";
        EXPECT_TRUE(file_exists(in(folder, QStringLiteral("ppl_cmp.dbf"))));
        EXPECT_TRUE(file_exists(in(folder, QStringLiteral("ppl_cmp.dbt"))));
    }
    // One line after two opens: the file is not added to by the second.
    EXPECT_EQ(file_bytes(program_data_folder + QStringLiteral("\\networklock.txt")), QByteArray("False\r\n"));
    EXPECT_TRUE(dialogs().calls().empty());
}

TEST_F(OpenTable, TableNameInAnotherLetterCaseIsNotTheLearnerTable)
{
    data_control ppl_dta(QStringLiteral("ppl_dta"));
    // Only the exact spelling ppl_dta leads to ppl_cmp. In capitals it is taken as an ordinary
    // table name, and the caption stays as it was.
    EXPECT_FALSE(open_table_on_data_control(grade_11(), ppl_dta, false, QStringLiteral("PPL_DTA")));
    EXPECT_EQ(ppl_dta.caption(), u"ppl_dta");
    EXPECT_FALSE(file_exists(in(grade_11(), QStringLiteral("PPL_DTA.dbf"))));
    EXPECT_TRUE(dialogs().calls().empty());
}

TEST_F(OpenTable, MissingFilesComeFromTheTemplates)
{
    // No .dbf: both template files, the memo written over an existing one.
    create_dbase_table(template_of(QStringLiteral("notes.org")),
                       {dbase_field::character("NAME", 10), dbase_field::memo("NOTE")},
                       template_of(QStringLiteral("notes.ort")));
    const QString folder = grade_folder();
    // A memo file left without its table. Its blocks belong to no row of the new table, so the
    // template's memo file has to replace it.
    write(in(folder, QStringLiteral("notes.dbt")), QByteArray(1024, 'x'));
    data_control notes(QStringLiteral("notes"));
    ASSERT_TRUE(open_table_on_data_control(folder, notes, false));
    EXPECT_EQ(file_bytes(in(folder, QStringLiteral("notes.dbf"))),
              file_bytes(template_of(QStringLiteral("notes.org"))));
    EXPECT_EQ(file_bytes(in(folder, QStringLiteral("notes.dbt"))),
              file_bytes(template_of(QStringLiteral("notes.ort"))));

    // A .dbf without its memo file, whose rows name no memo, gets only the memo. (One whose rows
    // name memos is a repair: DamagedTableKeepsEveryRecordItCanRead.)
    notes.close_database();
    // The control lets go of both files first, so that the next open has to look at the disk
    // again.
    ASSERT_TRUE(delete_file(in(folder, QStringLiteral("notes.dbt"))));
    // Kept to show that supplying the memo file leaves the table's own bytes alone.
    const QByteArray table = file_bytes(in(folder, QStringLiteral("notes.dbf")));
    ASSERT_TRUE(open_table_on_data_control(folder, notes, false));
    EXPECT_EQ(file_bytes(in(folder, QStringLiteral("notes.dbf"))), table);
    EXPECT_EQ(file_bytes(in(folder, QStringLiteral("notes.dbt"))),
              file_bytes(template_of(QStringLiteral("notes.ort"))));

    // Another table of the windows, and one the program folder has no template for.
    data_control kls_dta(QStringLiteral("kls_dta"));
    EXPECT_TRUE(open_table_on_data_control(folder, kls_dta, false));
    EXPECT_EQ(kls_dta.recordset().field_index(u"kd_pos_nr"), 4);
    data_control other(QStringLiteral("other"));
    EXPECT_FALSE(open_table_on_data_control(folder, other, false));
    EXPECT_FALSE(file_exists(in(folder, QStringLiteral("other.dbf"))));
    EXPECT_TRUE(dialogs().calls().empty());
}

TEST_F(OpenTable, OpenedTableStandsOnItsFirstRow)
{
    data_control ppl_dta(QStringLiteral("ppl_dta"));
    ASSERT_TRUE(open_table_on_data_control(grade_11(), ppl_dta, true));
    // Positions count from 0, so this is the first of the six rows, the one numbered 1001.
    EXPECT_EQ(ppl_dta.recordset().absolute_position(), 0);
    EXPECT_EQ(ppl_dta.recordset().field(u"pd_t_nr").text_or_empty(), u"1001");
}

TEST_F(OpenTable, LocalLearnerTableIsOpenedExclusively)
{
    // A second drive with the same folder path and the same files: what differs from the first
    // case is the drive letter alone.
    map_drive(QStringLiteral("D:"), QStringLiteral("d"));
    ASSERT_TRUE(create_folder_path(QStringLiteral("D:\\KORVANDIS\\ADMIN\\L1126")));
    ASSERT_TRUE(copy_file(in(grade_11(), QStringLiteral("ppl_cmp.dbf")),
                          QStringLiteral("D:\\KORVANDIS\\ADMIN\\L1126\\ppl_cmp.dbf")));
    ASSERT_TRUE(copy_file(in(grade_11(), QStringLiteral("ppl_cmp.dbt")),
                          QStringLiteral("D:\\KORVANDIS\\ADMIN\\L1126\\ppl_cmp.dbt")));

    // The second case spells the folder in small letters and must still be known as the default
    // folder. The third has the right path on the wrong drive and stays shared.
    const struct {
        const char* folder;
        const char* table_file; // the same table seen from the other program
        bool exclusive;
    } cases[] = {
        {"C:\\KORVANDIS\\ADMIN\\L1126", "C:\\KORVANDIS\\ADMIN\\L1126\\ppl_cmp.dbf", true},
        {"c:\\korvandis\\admin\\l1126", "C:\\KORVANDIS\\ADMIN\\L1126\\ppl_cmp.dbf", true},
        {"D:\\KORVANDIS\\ADMIN\\L1126", "D:\\KORVANDIS\\ADMIN\\L1126\\ppl_cmp.dbf", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        data_control ppl_dta(QStringLiteral("ppl_dta"));
        QString folder = QLatin1String(c.folder);
        bool exclusive = false;
        ASSERT_TRUE(open_table_on_data_control(folder, ppl_dta, true, QString(), exclusive));
        EXPECT_EQ(exclusive, c.exclusive);
        // Asked while ppl_dta still has the table open. The other program gets 3051 when it is
        // shut out and 0 when it can share the table.
        EXPECT_EQ(open_elsewhere(root(), QLatin1String(c.table_file), "shared"), c.exclusive ? 3051 : 0);
    }
}

TEST_F(OpenTable, TableHeldElsewhereIsRefusedWithTheInUseMessage)
{
    // Must stay in scope until the end of the test, as it is what keeps the table in use; a result
    // of 0 says that it did get the table.
    open_probe holder(root(), in(grade_11(), QStringLiteral("ppl_cmp.dbf")), "exclusive", true);
    ASSERT_EQ(holder.result(), 0);

    data_control ppl_dta(QStringLiteral("ppl_dta"));
    // Made before the refused open, since it reports a close-out that happens while it exists:
    // false here, true after the call.
    const unread_tables walk;
    EXPECT_FALSE(walk.closed_out());
    EXPECT_FALSE(open_table_on_data_control(grade_11(), ppl_dta, false));
    EXPECT_TRUE(walk.closed_out()) << "a walk over several grades learns that its window is gone";
    ASSERT_EQ(dialogs().calls().size(), 1u);
    EXPECT_EQ(dialogs().calls()[0].text,
              u"DATASET C:\\KORVANDIS\\ADMIN\\L1126\\PPL_CMP  ALREADY IN  USE ... TRY AGAIN LATER !");
    EXPECT_EQ(dialogs().calls()[0].icon, dialog_icon::critical);
    EXPECT_EQ(close_outs, 1);
    EXPECT_FALSE(ppl_dta.has_database());
}

TEST_F(OpenTable, AWalkNamesTheGradesItCouldNotRead)
{
    struct note_case {
        bool afrikaans;
        QStringList grades;
        const char* note;
    };
    // Grades are texts, so R is one too. A grade added twice is named once, at its first place: 8,
    // 12, 8 gives 8, 12, and two different grades call for the plural.
    const note_case cases[] = {
        {false, {}, ""},
        {false, {"12"}, "GRADE 12 NOT READ"},
        {false, {"8", "12", "8"}, "GRADES 8, 12 NOT READ"},
        {true, {"12"}, "GRAAD 12 NIE GELEES NIE"},
        {true, {"R", "12"}, "GRADE R, 12 NIE GELEES NIE"},
    };
    for (const note_case& c : cases) {
        SCOPED_TRACE(c.note);
        ui_language_afrikaans = c.afrikaans;
        unread_tables walk;
        for (const QString& grade : c.grades)
            walk.add(grade);
        EXPECT_EQ(walk.note(), QLatin1String(c.note));
        EXPECT_EQ(walk.whole(), c.grades.isEmpty());
    }

    // Records of a grade read for the rest follow the grades not read at all.
    ui_language_afrikaans = false;
    // The note is put in order by kind, not by call: grades not read, files not read, records of
    // grades, records of files. So hw_random.txt, added last, comes second. Within a kind the
    // order of adding holds, 10 before 9, and the two calls for grade 9 add up to 1 + 2 = 3
    // records.
    unread_tables walk;
    walk.add_records(QStringLiteral("10"), 0);
    EXPECT_TRUE(walk.whole()) << "no record missing";
    walk.add(QStringLiteral("12"));
    walk.add_records(QStringLiteral("10"), 1);
    walk.add_records(QStringLiteral("9"), 1);
    walk.add_records(QStringLiteral("9"), 2); // a grade's records from two files add up
    walk.add_file_records(QStringLiteral("sbp_random.txt"), 1);
    walk.add_file(QStringLiteral("hw_random.txt"));
    EXPECT_EQ(walk.note(), "GRADE 12 NOT READ; hw_random.txt NOT READ; GRADE 10: 1 RECORD NOT READ; GRADE 9: 3 "
                           "RECORDS NOT READ; sbp_random.txt: 1 RECORD NOT READ");
    // The walk keeps what is missing and not the finished text, so the same walk gives its note in
    // the language set when it is asked.
    ui_language_afrikaans = true;
    EXPECT_EQ(walk.note(), "GRAAD 12 NIE GELEES NIE; hw_random.txt NIE GELEES NIE; GRAAD 10: 1 REKORD NIE GELEES "
                           "NIE; GRAAD 9: 3 REKORDS NIE GELEES NIE; sbp_random.txt: 1 REKORD NIE GELEES NIE");
}

// The grade 11 learner table with a remark in each of its six rows, in the grade 9 folder.
void learner_table_with_remarks(const QString& folder, const QString& grade_11)
{
    // A failed ASSERT in this function returns from here only; the calling test runs on.
    ASSERT_TRUE(create_folder_path(folder));
    for (const char* ext : {".dbf", ".dbt"})
        ASSERT_TRUE(copy_file(join_suite_path(grade_11, QStringLiteral("ppl_cmp") + QLatin1String(ext)),
                              join_suite_path(folder, QStringLiteral("ppl_cmp") + QLatin1String(ext))));
    // An empty memo file first: the remarks then take blocks 1 to 6, row by row.
    ASSERT_TRUE(copy_file(join_suite_path(program_folder, QStringLiteral("Ppl_cmp.ort")),
                          join_suite_path(folder, QStringLiteral("ppl_cmp.dbt"))));
    const auto t = dbase_table::open(join_suite_path(folder, QStringLiteral("ppl_cmp.dbf")), dbase_open_mode::exclusive);
    for (int row = 1; row <= t->record_count(); ++row, t->move_next()) {
        t->edit();
        // The copied rows still carry block numbers of the old memo file, which mean nothing in
        // the empty one. Every memo field is blanked before the remark is set, so that no row
        // points at a block that is not its own.
        for (int f = 0; f < t->field_count(); ++f)
            if (t->fields()[std::size_t(f)].type == 'M')
                t->set_field(f, value(QString()));
        t->set_field(u"PD_MEMO", value(QStringLiteral("REMARK %1").arg(row)));
        t->update();
    }
}

QByteArray with_count(QByteArray table, quint32 count)
{
    // Bytes 4 to 7 of a dBASE header hold the record count, lowest byte first. Four bytes replace
    // four, so the header and the rows keep their places and the count alone is wrong.
    table.replace(4, 4, QByteArray(reinterpret_cast<const char*>(&count), 4));
    return table;
}

TEST_F(OpenTable, DamagedTableKeepsEveryRecordItCanRead)
{
    // Six rows, each with one block of memo after the memo file's header block.
    const QByteArray sample = file_bytes(in(grade_11(), QStringLiteral("ppl_cmp.dbf")));
    // Offset 8 holds the length of the whole header and offset 10 the length of one row, each in
    // two bytes. Row n therefore starts at header + record * (n - 1).
    const int header = qFromLittleEndian<quint16>(sample.constData() + 8);
    const int record = qFromLittleEndian<quint16>(sample.constData() + 10);
    // The descriptor of the first field of the type.
    const auto first_of = [&](char type) {
        // Field descriptors are 32 bytes each and start at offset 32, with the type at byte 11 and
        // the length at byte 16. The header's last byte ends the list, hence the limit of header -
        // 1.
        for (int at = 32; at < header - 1; at += 32)
            if (sample[at + 11] == type)
                return at;
        ADD_FAILURE() << "no field of type " << type;
        // Still the place of a descriptor, so the damage that uses it stays inside the header
        // after the failure is reported.
        return 32;
    };
    const struct {
        const char* label;
        // Changes the bytes in memory before they are written; an emptied memo means the file is
        // deleted. Block 0 of the memo file is its header and REMARK n stands in block n, at byte
        // 512 * n. A cut at 512 * 6 + 4 leaves four bytes of REMARK 6, so one text is lost; a cut
        // at 512 * 4 leaves blocks 0 to 3, so remarks 4, 5 and 6 are lost.
        std::function<void(QByteArray& table, std::optional<QByteArray>& memo)> damage;
        // Rows expected after the repair. A cut at 500 bytes into the fourth row keeps three, as a
        // part of a row is not taken over.
        int kept;
        // Counted from the last row back, as the remarks lie in the memo file in row order. The
        // row itself is kept without its text.
        int memos_dropped;
        bool whole_again = false; // the repaired table is the undamaged one, byte for byte
    } cases[] = {
        {"cut mid-record", [&](QByteArray& t, auto&) { t.truncate(header + record * 3 + 500); }, 3, 0},
        {"header count too large", [](QByteArray& t, auto&) { t = with_count(t, 30); }, 6, 0},
        {"header count too small", [](QByteArray& t, auto&) { t = with_count(t, 2); }, 6, 0},
        {"memo file missing", [](auto&, std::optional<QByteArray>& m) { m.reset(); }, 6, 6},
        {"memo file cut inside its header", [](auto&, std::optional<QByteArray>& m) { m->truncate(100); }, 6,
         6},
        {"memo file cut inside the last text",
         [](auto&, std::optional<QByteArray>& m) { m->truncate(512 * 6 + 4); }, 6, 1},
        {"memo file cut before the last texts",
         [](auto&, std::optional<QByteArray>& m) { m->truncate(512 * 4); }, 6, 3},
        {"not a table at all", [](QByteArray& t, auto&) { t = QByteArray(600, 'z'); }, 0, 0},
        // One byte of the header off while its field list and the file agree on whole records:
        // read by the list, and the header set right again.
        {"version byte of another tool's memo tables", [](QByteArray& t, auto&) { t[0] = char(0x8B); }, 6, 0,
         true},
        {"header length one more", [&](QByteArray& t, auto&) { t[8] = char(t[8] + 1); }, 6, 0, true},
        {"header length one less", [&](QByteArray& t, auto&) { t[8] = char(t[8] - 1); }, 6, 0, true},
        {"record length one more", [&](QByteArray& t, auto&) { t[10] = char(t[10] + 1); }, 6, 0, true},
        {"a text field's length one more", [&](QByteArray& t, auto&) { t[first_of('C') + 16] += 1; }, 6, 0,
         true},
        {"a date field's length one more", [&](QByteArray& t, auto&) { t[first_of('D') + 16] += 1; }, 6, 0,
         true},
        {"a field's type unknown", [&](QByteArray& t, auto&) { t[first_of('N') + 11] = 'X'; }, 6, 0, true},
        {"end of the field list", [&](QByteArray& t, auto&) { t[header - 1] = 0x0E; }, 6, 0, true},
    };
    delete_file(audit_trail_file());
    // Runs on over all the cases: the grade folder is deleted after each one, but the copies in
    // temp stay and their numbers go up.
    int repairs = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        dialogs().clear();
        const QString folder = use_grade(QStringLiteral("9"), 2026);
        learner_table_with_remarks(folder, grade_11());
        const QString dbf = in(folder, QStringLiteral("ppl_cmp.dbf"));
        const QString dbt = in(folder, QStringLiteral("ppl_cmp.dbt"));
        const QByteArray whole_table = file_bytes(dbf);
        // The header, six rows and one closing byte. The cuts and header changes above are worked
        // out from these lengths, so the made table has to match the sample's.
        ASSERT_EQ(whole_table.size(), header + record * 6 + 1);
        QByteArray old_table = whole_table;
        std::optional<QByteArray> old_memo = file_bytes(dbt);
        c.damage(old_table, old_memo);
        write(dbf, old_table);
        if (old_memo)
            write(dbt, *old_memo);
        else
            ASSERT_TRUE(delete_file(dbt));

        data_control ppl_dta(QStringLiteral("ppl_dta"));
        // Succeeds even where not one row was kept, since no records are required here.
        ASSERT_TRUE(open_table_on_data_control(folder, ppl_dta, false));
        dbase_table& rs = ppl_dta.recordset();
        ASSERT_EQ(rs.record_count(), c.kept);
        for (int row = 1; row <= c.kept; ++row, rs.move_next()) {
            EXPECT_EQ(rs.field(u"PD_T_NR").text_or_empty(), QString::number(1000 + row)) << row;
            // With 6 rows kept and 3 texts dropped, rows 1 to 3 have their remarks and rows 4 to 6
            // read as empty.
            const bool memo_kept = row <= c.kept - c.memos_dropped;
            EXPECT_EQ(rs.field(u"PD_MEMO").text_or_empty(), memo_kept ? QStringLiteral("REMARK %1").arg(row) : QString())
                << row;
        }

        // Numbered: tables of every folder, and every repair of one, meet in temp.
        ++repairs;
        const QString kept = QStringLiteral("C:\\KORVANDIS\\ADMIN\\temp\\ppl_cmp.%1").arg(repairs);
        // The copy must be the damaged file exactly as it was found, so that whatever the repair
        // could not read can still be looked for there.
        EXPECT_EQ(file_bytes(kept + QStringLiteral(".dbf")), old_table);
        // A memo file that was missing gets no copy, and none is made up in its place.
        EXPECT_EQ(file_exists(kept + QStringLiteral(".dbt")), old_memo.has_value());
        if (old_memo) {
            EXPECT_EQ(file_bytes(kept + QStringLiteral(".dbt")), *old_memo);
        }
        const QByteArray audit = file_bytes(audit_trail_file());
        EXPECT_TRUE(audit.contains(c.kept == 0 ? QByteArray("L926\\PPL_CMP DAMAGED: EMPTY TABLE")
                                               : "L926\\PPL_CMP DAMAGED: " + QByteArray::number(c.kept) +
                                                     " RECORDS KEPT"));
        // Three wordings: an empty table in place of the old one, all texts kept, or a number of
        // rows without their texts. The last clause is left out when no text was lost.
        const QString what =
            c.kept == 0 ? QStringLiteral("AND HAS BEEN REPLACED BY AN EMPTY TABLE: NOT ONE RECORD COULD BE READ")
            : QStringLiteral("AND ITS %1 WHOLE RECORDS HAVE BEEN KEPT").arg(c.kept) +
                  (c.memos_dropped == 0
                       ? QString()
                       : QStringLiteral(", WITHOUT %1 MEMO TEXTS THAT COULD NOT BE READ").arg(c.memos_dropped));
        ASSERT_EQ(dialogs().calls().size(), 1u);
        EXPECT_EQ(dialogs().calls()[0].text,
                  QStringLiteral("FILE  'PPL_CMP'  IN  'C:\\KORVANDIS\\ADMIN\\L926'  WAS DAMAGED ") + what +
                      QStringLiteral(".\r\nTHE OLD FILES ARE KEPT AS  'C:\\KORVANDIS\\ADMIN\\TEMP\\PPL_CMP.%1.DBF' ...")
                          .arg(repairs));

        if (c.whole_again)
            EXPECT_EQ(file_bytes(dbf), whole_table);

        // The repaired table opens as it is.
        ppl_dta.close_database();
        dialogs().clear();
        ASSERT_TRUE(open_table_on_data_control(folder, ppl_dta, false));
        EXPECT_EQ(ppl_dta.recordset().record_count(), c.kept);
        EXPECT_TRUE(dialogs().calls().empty());
        ppl_dta.close_database();
        // The next case builds its table in the same folder and must not meet files of this one.
        ASSERT_TRUE(delete_folder(folder));
    }
}

// Without a copy aside the short count is not repaired: the records past it are named once a
// run and never written over.
TEST_F(OpenTable, RecordsPastAShortCountWithoutARepairAreNamedOnceAndNeverWrittenOver)
{
    const QString folder = use_grade(QStringLiteral("9"), 2026);
    learner_table_with_remarks(folder, grade_11());
    const QString dbf = in(folder, QStringLiteral("ppl_cmp.dbf"));
    // Six rows lie in the file and the header owns to two, which leaves the four that the message
    // names.
    write(dbf, with_count(file_bytes(dbf), 2));
    const QByteArray table = file_bytes(dbf);
    // A plain file under the name of the folder the copies go to: the folder cannot be made, so no
    // copy can be kept and the repair is not carried out.
    write(QStringLiteral("C:\\KORVANDIS\\ADMIN\\temp"), "in the way of the copies");

    data_control ppl_dta(QStringLiteral("ppl_dta"));
    ASSERT_TRUE(open_table_on_data_control(folder, ppl_dta, false));
    EXPECT_EQ(ppl_dta.recordset().record_count(), 2);
    // The copy that failed is said first, then the records left unread. The table still opens,
    // with the two rows its header counts.
    ASSERT_EQ(dialogs().texts().size(), 2);
    EXPECT_TRUE(dialogs().texts()[0].contains(u"NO COPY OF IT COULD BE KEPT"_s)) << dialogs().texts()[0].toStdString();
    EXPECT_EQ(dialogs().texts()[1],
              u"THE TABLE C:\\KORVANDIS\\ADMIN\\L926\\PPL_CMP.DBF HOLDS 4 RECORDS PAST THE COUNT IN ITS "
              u"HEADER. THEY ARE NOT READ, AND NO RECORD IS ADDED OVER THEM."_s);
    dbase_table& rs = ppl_dta.recordset();
    // By the header's count the new row would be the third, just where an unread record lies. The
    // update has to throw and leave the file as it was.
    rs.add_new();
    rs.set_field(u"PD_VAN", value(QStringLiteral("NEW")));
    EXPECT_THROW(rs.update(), dbase_error);
    EXPECT_EQ(file_bytes(dbf), table);

    ppl_dta.close_database();
    ASSERT_TRUE(open_table_on_data_control(folder, ppl_dta, false));
    EXPECT_EQ(dialogs().texts().size(), 2) << "the table, and the copy it could not have, are named once a run";
}

// Padding after the last record (what a crash or a copying tool leaves) holds no record: the
// table opens without a word, and an append writes over the padding.
TEST_F(OpenTable, PaddingAfterTheRecordsIsNoRecord)
{
    const QString folder = use_grade(QStringLiteral("9"), 2026);
    learner_table_with_remarks(folder, grade_11());
    const QString dbf = in(folder, QStringLiteral("ppl_cmp.dbf"));
    const QByteArray whole = file_bytes(dbf);
    // The zeros come after the closing byte of a sound table, whose header count of six is right.
    write(dbf, whole + QByteArray(4096, '\0'));

    data_control ppl_dta(QStringLiteral("ppl_dta"));
    ASSERT_TRUE(open_table_on_data_control(folder, ppl_dta, false));
    dbase_table& rs = ppl_dta.recordset();
    EXPECT_EQ(rs.record_count(), 6);
    // Tells this file from one with a short count: there is more file than the count needs, but no
    // record in it.
    EXPECT_EQ(rs.records_past_count(), 0);
    EXPECT_TRUE(dialogs().texts().isEmpty()) << dialogs().texts().join(u'|').toStdString();
    rs.add_new();
    rs.set_field(u"PD_T_NR", value(1007.0));
    ASSERT_NO_THROW(rs.update());
    ppl_dta.close_database();
    ASSERT_TRUE(open_table_on_data_control(folder, ppl_dta, false));
    // Opened anew, the table counts the added row and is not taken for damaged, whatever padding
    // is still behind it.
    EXPECT_EQ(ppl_dta.recordset().record_count(), 7);
    ppl_dta.recordset().move_last();
    EXPECT_EQ(ppl_dta.recordset().field(u"PD_T_NR").text_or_empty(), "1007");
}

TEST_F(OpenTable, TableAndMemoFileAreRepairedTogetherOrNotAtAll)
{
    const QString folder = use_grade(QStringLiteral("9"), 2026);
    learner_table_with_remarks(folder, grade_11());
    const write_path repair{
        "learner_table_repair",
        [folder](write_try& t) {
            t.write([&] {
                // Made inside the step, so the control and the files it holds are gone when the
                // step ends, also when it ends in an exception.
                data_control ppl_dta(QStringLiteral("ppl_dta"));
                open_table_on_data_control(folder, ppl_dta, false);
            });
        },
        {},
        [folder] {
            // Cut inside the fourth record, and the memo file inside its header block: both
            // files are written anew.
            const QString dbf = in(folder, QStringLiteral("ppl_cmp.dbf"));
            // Both lengths are read from the table before it is cut. Half a row past the third
            // gives a fragment that cannot count as a record.
            const QByteArray table = file_bytes(dbf);
            const int header = qFromLittleEndian<quint16>(table.constData() + 8);
            const int record = qFromLittleEndian<quint16>(table.constData() + 10);
            write(dbf, table.left(header + record * 3 + record / 2));
            const QString dbt = in(folder, QStringLiteral("ppl_cmp.dbt"));
            // A memo file's header block is 512 bytes, so with 100 left there is no text to be
            // read and this file has to be replaced as well.
            write(dbt, file_bytes(dbt).left(100));
            // The open's own lock file stands apart from the repair.
            make_path_lock_file();
        }};
    run_write_faults(repair, root());
}

// Two workstations opening one damaged table at once: the other opens it just as this one, having
// found it damaged, is about to repair it. It is repaired once and said by the one that repaired
// it; the other finds it whole and says nothing.
TEST_F(OpenTable, TwoWorkstationsOverOneDamagedTableRepairItOnce)
{
    const QString folder = use_grade(QStringLiteral("9"), 2026);
    const QString dbf = in(folder, QStringLiteral("kls_dta.dbf"));
    // The template is itself a whole, empty table, so its bytes are what a right repair has to
    // bring back.
    const QByteArray whole = file_bytes(template_of(QStringLiteral("kls_dta.org")));
    ASSERT_FALSE(whole.isEmpty());
    QByteArray damaged = whole;
    // Turns over one bit of the version byte. The field list and the length of the file still
    // agree, so the repair can set the header right without losing anything.
    damaged[0] = char(damaged[0] ^ 0x08);
    QTemporaryDir runtime;
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        write(dbf, damaged);
        other_workstation other("BEN", runtime.path(), [&](other_workstation& self) {
            // Announces that the other workstation is ready and holds it there until go_on, so
            // that it opens the table at the chosen moment and not before.
            self.reached();
            data_control kls(QStringLiteral("kls_dta"));
            EXPECT_TRUE(open_table_on_data_control(folder, kls, false));
            kls.close_database();
            EXPECT_TRUE(dialogs().texts().isEmpty()) << "the repair said on both workstations";
        });
        // Waited for before the hook is set and the table opened here; otherwise the other might
        // not be ready when it is let go.
        ASSERT_TRUE(other.await_reached());
        // At the repair's first write, the table judged damaged: the write of its copy, the
        // first file of the table's name in the repair folder this round.
        const QString temp = host_path(QStringLiteral("C:\\KORVANDIS\\ADMIN\\temp")).value();
        const auto copies = [&] { return QDir(temp).entryList({QStringLiteral("kls_dta.*")}, QDir::Files).size(); };
        // Copies of earlier rounds are still in the folder, so it is the rise over this number
        // that shows a new one.
        const qsizetype before = copies();
        // Declared apart from its body because the body hands the function itself to the next
        // write.
        std::function<void()> at_write;
        at_write = [&] {
            // A write before the copy, such as that of the lock file, is not yet the repair. The
            // hook serves for one write, so it is set again and waits for the next.
            if (copies() == before) {
                before_next_write(at_write);
                return;
            }
            // The table must still be damaged when the other is let go; if it were whole already,
            // the two would not have met over it.
            EXPECT_EQ(file_bytes(dbf), damaged) << "the step came after the repair";
            other.go_on();
            // Time for the other's repair to land, were it not kept waiting.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        };
        before_next_write(at_write);
        data_control kls(QStringLiteral("kls_dta"));
        EXPECT_TRUE(open_table_on_data_control(folder, kls, false));
        kls.close_database();
        EXPECT_TRUE(other.finished());
        // The hook refers to variables of this round, so none may be left waiting when the round
        // ends.
        clear_write_fault();
        EXPECT_EQ(file_bytes(dbf), whole);
        // Counts this workstation's own message; the other checks inside its own part that it said
        // nothing.
        EXPECT_EQ(dialogs().texts().size(), 1);
        EXPECT_EQ(file_bytes(QStringLiteral("C:\\KORVANDIS\\ADMIN\\temp\\kls_dta.%1.dbf").arg(round)), damaged);
        // Each round adds one copy, so round 2 ends with kls_dta.2.dbf and no kls_dta.3.dbf. A
        // next number would mean that both had repaired the table.
        EXPECT_FALSE(file_exists(QStringLiteral("C:\\KORVANDIS\\ADMIN\\temp\\kls_dta.%1.dbf").arg(round + 1)))
            << "repaired twice";
        dialogs().clear();
    }
}

TEST_F(OpenTable, RepairRunsOnceAndThenReportsTheTableCorrupt)
{
    // The template itself is unusable: after one repair the call gives up.
    write(template_of(QStringLiteral("Ppl_cmp.org")), QByteArray(100, 'z'));
    const QString folder = use_grade(QStringLiteral("9"), 2026);
    unreadable_learner_table(folder);

    data_control ppl_dta(QStringLiteral("ppl_dta"));
    EXPECT_FALSE(open_table_on_data_control(folder, ppl_dta, false));
    // Two messages and no more: the second gives up. A repair tried again for as long as the table
    // stayed unreadable would not end here.
    ASSERT_EQ(dialogs().calls().size(), 2u);
    EXPECT_EQ(dialogs().calls()[1].text, u"FILE  'PPL_CMP'  IN  'C:\\KORVANDIS\\ADMIN\\L926'  IS "
                                         u"CORRUPT!\r\nPLEASE RESTORE YOUR LAST BACKUP COPY ...");
    EXPECT_EQ(close_outs, 1);
}

TEST_F(OpenTable, DamagedTableWithoutTemplateIsLeftAsItIs)
{
    const QString folder = use_grade(QStringLiteral("9"), 2026);
    unreadable_learner_table(folder);
    const QByteArray old_table = file_bytes(in(folder, QStringLiteral("ppl_cmp.dbf")));
    // Without the template there is no empty table to put in the damaged one's place, so nothing
    // may be written over it.
    ASSERT_TRUE(delete_file(template_of(QStringLiteral("Ppl_cmp.org"))));

    data_control ppl_dta(QStringLiteral("ppl_dta"));
    EXPECT_FALSE(open_table_on_data_control(folder, ppl_dta, false));
    EXPECT_EQ(file_bytes(in(folder, QStringLiteral("ppl_cmp.dbf"))), old_table);
    EXPECT_EQ(dialogs().texts().size(), 1);
    // The window is closed out once, as it is when a table is in use elsewhere.
    EXPECT_EQ(close_outs, 1);
}

TEST_F(OpenTable, AfrikaansMessages)
{
    ui_language_afrikaans = true;
    open_probe holder(root(), in(grade_11(), QStringLiteral("ppl_cmp.dbf")), "exclusive", true);
    ASSERT_EQ(holder.result(), 0);
    data_control ppl_dta(QStringLiteral("ppl_dta"));
    EXPECT_FALSE(open_table_on_data_control(grade_11(), ppl_dta, false));
    // value(0) gives an empty text when no dialog came up, so the comparison fails instead of
    // reading past the end of the list.
    EXPECT_EQ(dialogs().texts().value(0),
              u"DATASTEL C:\\KORVANDIS\\ADMIN\\L1126\\PPL_CMP  REEDS IN GEBRUIK ... PROBEER WEER LATER !");
}

} // namespace

} // namespace tavro::test
