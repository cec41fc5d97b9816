/*
 * Checks what open_data_files does around the layouts: which keys it knows, how it judges the
 * drive and the folder, when it reuses an open file and when it opens anew, what it creates, and
 * when it calls a table converter. An open leaves its traces in three places the tests read: the
 * key's state in keys, the entry in open_file_registry that the state's file_number points to, and
 * the files on disk. Problems appear as recorded dialogs, and a missing drive as a thrown
 * program_ended. Language, drive, year and converter hooks are shared state, so they must be set
 * before the open they are meant to affect.
 */
#include "tests/datafiles/datafiles_test.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/key_table.h"
#include "common/datafiles/layout_checks.h"
#include "common/datafiles/open_data_files.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/packed_member.h"
#include "platform/program_runner.h"
#include "platform/suite_files.h"

#include <QSet>

namespace tavro::test {

namespace {

class OpenDataFiles : public datafiles_test {
protected:
    // Counts the registry entries in use, which also shows a file that was opened a second time
    // without its first entry being released.
    static int open_files()
    {
        int n = 0;
        for (const open_file_entry& e : open_file_registry())
            n += e.in_use;
        return n;
    }
};

TEST_F(OpenDataFiles, KeyTableHoldsEveryKeyWithItsLength)
{
    const auto table = data_file_key_table();
    ASSERT_EQ(table.size(), 58u);
    QSet<QString> keys_seen;
    for (const data_file_key& row : table) {
        SCOPED_TRACE(row.key);
        // The length stands both in the table row and in the state object. If they differed,
        // record counts and offsets would depend on which of the two was read.
        EXPECT_EQ(row.record_length, row.state->record_length());
        EXPECT_EQ(QString::fromLatin1(row.state->key()), QString::fromLatin1(row.key));
        EXPECT_FALSE(keys_seen.contains(QString::fromLatin1(row.key)));
        keys_seen.insert(QString::fromLatin1(row.key));
    }
    EXPECT_EQ(find_data_file_key(u"S_B")->record_length, 1327);
    EXPECT_EQ(find_data_file_key(u"PI4VH")->record_length, 5717);
    // The lookup must return the very object in keys, not an equal one, because callers read the
    // buffer and the file number there after an open.
    EXPECT_EQ(data_file_by_key(u"SKL"), &keys::SKL);
    // Keys are matched with their capitals, unlike file names on disk.
    EXPECT_EQ(find_data_file_key(u"skl"), nullptr);
}

TEST_F(OpenDataFiles, MissingFolderIsReportedAndNothingOpens)
{
    struct language_case {
        bool afrikaans;
        QString text;
    };
    const QString folder = QStringLiteral("C:\\KORVANDIS\\ADMIN\\L0926");
    for (const language_case& c :
         {language_case{false, QStringLiteral("THE FOLDER ") + folder + QStringLiteral(" DOES NOT EXIST!")},
          language_case{true, QStringLiteral("DIE GIDS ") + folder + QStringLiteral(" BESTAAN NIE!")}}) {
        SCOPED_TRACE(c.afrikaans);
        dialogs().clear();
        ui_language_afrikaans = c.afrikaans;
        // A value no drive can have, so that any assignment during the refused open would show.
        data_drive = QStringLiteral("unchanged");
        open_data_files(QStringLiteral("B_M"), folder);
        ASSERT_EQ(dialogs().calls().size(), 1u);
        EXPECT_EQ(dialogs().calls()[0].text, c.text);
        EXPECT_EQ(dialogs().calls()[0].icon, dialog_icon::critical);
        EXPECT_EQ(data_drive, QStringLiteral("unchanged"));
        // File number 0 means that the key has no open file.
        EXPECT_EQ(keys::B_M.file_number, 0);
    }
}

TEST_F(OpenDataFiles, AFileAtTheFoldersNameIsSaid)
{
    const QString folder = QStringLiteral("C:\\KORVANDIS\\ADMIN\\L0926");
    // The name exists on disk but as a file, so a test for mere existence would let it through.
    // The message gets a second paragraph that tells the user why the folder is missing.
    ASSERT_TRUE(write_file(folder, "not a folder"));
    for (const bool afrikaans : {false, true}) {
        SCOPED_TRACE(afrikaans);
        dialogs().clear();
        ui_language_afrikaans = afrikaans;
        open_data_files(QStringLiteral("B_M"), folder);
        EXPECT_EQ(dialogs().texts(),
                  QStringList({afrikaans ? QStringLiteral("DIE GIDS ") + folder +
                                               QStringLiteral(" BESTAAN NIE!\r\n\r\n'N LÊER, NIE 'N GIDS NIE, DRA "
                                                              "DIE GIDS SE NAAM.")
                                         : QStringLiteral("THE FOLDER ") + folder +
                                               QStringLiteral(" DOES NOT EXIST!\r\n\r\nA FILE, NOT A FOLDER, "
                                                              "HOLDS THE FOLDER'S NAME.")}));
        EXPECT_EQ(keys::B_M.file_number, 0);
    }
    // The refused opens must not have replaced the file with a folder or written to it.
    EXPECT_EQ(read_file(folder), QByteArray("not a folder"));
    ui_language_afrikaans = false;
}

// A file at a parent's name is named: the folder's own name would send the user elsewhere.
TEST_F(OpenDataFiles, AFileAtAParentFoldersNameIsNamed)
{
    // The file blocks the path two levels above the folder asked for. The message has to give both
    // names: the full folder, and the file in its way.
    const QString file = QStringLiteral("C:\\KORVANDIS\\ADMIN\\L0926");
    const QString folder = file + QStringLiteral("\\SUB\\INNER");
    ASSERT_TRUE(write_file(file, "not a folder"));
    for (const bool afrikaans : {false, true}) {
        SCOPED_TRACE(afrikaans);
        dialogs().clear();
        ui_language_afrikaans = afrikaans;
        open_data_files(QStringLiteral("B_M"), folder);
        EXPECT_EQ(
            dialogs().texts(),
            QStringList({afrikaans ? QStringLiteral("DIE GIDS ") + folder +
                                         QStringLiteral(" BESTAAN NIE!\r\n\r\nDIE LÊER ") + file +
                                         QStringLiteral(" STAAN WAAR DIE GIDS SE PAD 'N GIDS NODIG HET.")
                                   : QStringLiteral("THE FOLDER ") + folder +
                                         QStringLiteral(" DOES NOT EXIST!\r\n\r\nTHE FILE ") + file +
                                         QStringLiteral(" STANDS WHERE THE FOLDER'S PATH NEEDS A FOLDER.")}));
        EXPECT_EQ(keys::B_M.file_number, 0);
    }
    EXPECT_EQ(read_file(file), QByteArray("not a folder"));
    ui_language_afrikaans = false;
}

TEST_F(OpenDataFiles, MissingDriveEndsTheProgram)
{
    // A missing folder only gives a message and returns, but a missing drive ends the program,
    // which shows here as an exception.
    EXPECT_THROW(open_data_files(QStringLiteral("B_M"), QStringLiteral("F:\\KORVANDIS\\ADMIN\\L1026")),
                 program_ended);
    ASSERT_EQ(dialogs().calls().size(), 1u);
    EXPECT_EQ(
        dialogs().calls()[0].text,
        QStringLiteral("NETWORK DRIVE  F:  NOT AVAILABLE ...\r\n\r\nCONTACT YOUR NETWORK ADMINISTRATOR !"));
    // In contrast to a missing folder, the drive is stored even though the open fails.
    EXPECT_EQ(data_drive, QStringLiteral("F:"));

    // The second path's drive must exist too.
    dialogs().clear();
    // The second path is a network share, whose drive part is server and share together:
    // \\SERVER\DATA out of \\SERVER\DATA\X. The first path is the valid grade folder, so only the
    // second can cause the failure.
    ui_language_afrikaans = true;
    EXPECT_THROW(
        open_data_files(QStringLiteral("B_M"), grade_folder(), QStringLiteral("\\\\SERVER\\DATA\\X")),
        program_ended);
    EXPECT_EQ(dialogs().texts(),
              QStringList{QStringLiteral("NETWERK AANDRYWER  \\\\SERVER\\DATA  NIE BESKIKBAAR NIE ...\r\n\r\n"
                                         "KONTAK U NETWERKADMINISTRATEUR !")});
}

TEST_F(OpenDataFiles, DrivesOnTheTableAreAccepted)
{
    // The mapping has to come first: without it F: is the missing drive of the test above, and the
    // folder could not be made on it.
    map_drive(QStringLiteral("F:"), QStringLiteral("srv/f"));
    ASSERT_TRUE(create_folder_path(QStringLiteral("F:\\KORVANDIS\\ADMIN\\L1026")));
    open_data_files(QStringLiteral("B_M"), QStringLiteral("F:\\KORVANDIS\\ADMIN\\L1026"));
    EXPECT_EQ(data_drive, QStringLiteral("F:"));
    EXPECT_TRUE(file_exists(QStringLiteral("F:\\KORVANDIS\\ADMIN\\L1026\\bm_random.txt")));
}

TEST_F(OpenDataFiles, BlankFolderIsTheWorkingGradeFolder)
{
    // Blanks count as no folder. The path is passed by pointer so that the folder actually used
    // comes back to the caller.
    QString folder = QStringLiteral("  ");
    open_data_files(QStringLiteral("B_M"), &folder);
    EXPECT_EQ(folder, grade_folder());
    EXPECT_TRUE(file_exists(in(grade_folder(), QStringLiteral("bm_random.txt"))));
    EXPECT_EQ(keys::B_M.record_count, 0);
    EXPECT_EQ(open_file_registry()[keys::B_M.file_number].folder, grade_folder());
}

TEST_F(OpenDataFiles, UnknownKeysOpenNothing)
{
    for (const char* key : {"skl", "NOSUCHKEY", ""}) {
        open_data_files(QLatin1String(key), grade_folder());
        EXPECT_EQ(open_files(), 0) << key;
    }
    // PI1 is a known key, but from 2014 on it opens nothing, just like an unknown one, and shows
    // no message either.
    use_grade(QStringLiteral("10"), 2014);
    open_data_files(QStringLiteral("PI1"), grade_year_path);
    EXPECT_EQ(open_files(), 0);
    EXPECT_FALSE(file_exists(in(grade_year_path, QStringLiteral("pi1_random.txt"))));
    EXPECT_TRUE(dialogs().calls().empty());
}

TEST_F(OpenDataFiles, SameFolderAndKeyKeepsTheOpenFile)
{
    open_data_files(QStringLiteral("B_M"), grade_folder());
    const std::int16_t number = keys::B_M.file_number;
    // Changes the file behind the open entry: 40 bytes are two records of 20. The next open keeps
    // the file number but still has to count the records again, or record_count would stay 0.
    write(in(grade_folder(), QStringLiteral("bm_random.txt")), records(2, 20));
    open_data_files(QStringLiteral("B_M"), grade_folder());
    EXPECT_EQ(keys::B_M.file_number, number);
    EXPECT_EQ(keys::B_M.record_count, 2);

    // Other capitals name another folder: closed and opened again, registered as asked.
    const QString lower = grade_folder().toLower();
    open_data_files(QStringLiteral("B_M"), lower);
    EXPECT_EQ(open_file_registry()[keys::B_M.file_number].folder, lower);
    // Still one entry, so the file opened under the other spelling was released first.
    EXPECT_EQ(open_files(), 1);

    // A file opened through "*" is reopened when asked for by its own key.
    open_data_files(QStringLiteral("*"), grade_folder());
    // Files opened through the star are registered under it, not under their own key, so a later
    // request by key does not match the entry.
    EXPECT_EQ(open_file_registry()[keys::B_M.file_number].key, QStringLiteral("*"));
    open_data_files(QStringLiteral("B_M"), grade_folder());
    EXPECT_EQ(open_file_registry()[keys::B_M.file_number].key, QStringLiteral("B_M"));
}

TEST_F(OpenDataFiles, SchoolFileIsAlwaysOpenedAnew)
{
    open_data_files(QStringLiteral("SKL"), general());
    EXPECT_EQ(keys::SKL.record_count, 1);
    EXPECT_EQ(keys::SKL.record.SD_WYK.get().trimmed(), QStringLiteral("500123456"));
    // Changes only the buffer. The next open reads the record from disk again, so a change that
    // has not been written is lost.
    keys::SKL.record.SD_WYK.set(QStringLiteral("changed"));
    open_data_files(QStringLiteral("SKL"), general());
    EXPECT_EQ(keys::SKL.record.SD_WYK.get().trimmed(), QStringLiteral("500123456"));
    EXPECT_EQ(open_files(), 1);
    // The entry has no folder, whereas B_M's has the one asked for, so it does not match a request
    // for the general folder.
    EXPECT_TRUE(open_file_registry()[keys::SKL.file_number].folder.isEmpty());
}

TEST_F(OpenDataFiles, StarCreatesEveryFileOfTheYear)
{
    struct year_case {
        int year;
        int files; // the keys' files and the upgrades' markers of files created current
    };
    // Besides the keys' files, "GSN" leaves the family file's kept copy and its two markers.
    for (const year_case c : {year_case{2026, 57 + 4 + 3}, year_case{2013, 58 + 6 + 3}}) {
        SCOPED_TRACE(c.year);
        const QString folder = use_grade(QStringLiteral("8"), c.year);
        open_data_files(QStringLiteral("*"), folder);
        EXPECT_EQ(list_files(folder).size(), c.files);
        for (const data_file_key& row : data_file_key_table()) {
            if (c.year >= 2014 && QLatin1StringView(row.key) == u"PI1")
                continue;
            EXPECT_TRUE(file_exists(in(folder, QLatin1String(row.file_name)))) << row.file_name;
        }
        // The school keys that write record 1 into an empty file.
        EXPECT_EQ(file_length(in(folder, QStringLiteral("skl_add_random.txt"))), 198);
        EXPECT_EQ(file_length(in(folder, QStringLiteral("skl_h_b_random.txt"))), 8114);
        EXPECT_EQ(file_length(in(folder, QStringLiteral("skl_epos_random.txt"))), 1922);
        EXPECT_EQ(keys::SKLADD.record_count, 1);
        // The counterpart to the three files above: a file without a first record of its own is
        // created empty.
        EXPECT_EQ(file_length(in(folder, QStringLiteral("KPD_random.txt"))), 0);
    }
}

TEST_F(OpenDataFiles, EmptyMailFileGetsBlankEntries)
{
    // Set before the file exists, because the first record is written from the buffer: the open
    // fills in the blanks and leaves this number as it finds it.
    keys::SKLEPOS.record.SE_EMAIL_SELECTED = 3;
    open_data_files(QStringLiteral("SKLEPOS"), general());
    EXPECT_EQ(keys::SKLEPOS.record_count, 1);
    const QByteArray bytes = file_bytes(in(general(), QStringLiteral("skl_epos_random.txt")));
    ASSERT_EQ(bytes.size(), 1922);
    // Field by field: entry 0 of each field untouched, entries 1 to 5 blank.
    EXPECT_EQ(bytes.left(20), QByteArray(20, '\0'));
    EXPECT_EQ(bytes.mid(20, 100), QByteArray(100, ' '));
    // Each field has entries 0 to 5. The first has 6 * 20 = 120 bytes, and the three that follow
    // have 6 * 100 = 600 each, so they start at 120, 720 and 1320 and end at 1920, where the
    // 16-bit number is.
    for (int start : {120, 720, 1320}) {
        SCOPED_TRACE(start);
        EXPECT_EQ(bytes.mid(start, 100), QByteArray(100, '\0'));
        EXPECT_EQ(bytes.mid(start + 100, 500), QByteArray(500, ' '));
    }
    // The low byte comes first. The length is given because the second byte is zero and would
    // otherwise end the literal.
    EXPECT_EQ(bytes.mid(1920), QByteArray("\x03\x00", 2));

    // Empties the buffer, so the values checked next can only have come from the file.
    keys::SKLEPOS.clear_buffer();
    open_data_files(QStringLiteral("SKLEPOS"), general());
    EXPECT_EQ(copy_of(keys::SKLEPOS.record.SE_EMAIL_SELECTED), 3);
    EXPECT_EQ(keys::SKLEPOS.record.SE_EMAIL_ADDRESS[2].get(), QString(100, u' '));
}

TEST_F(OpenDataFiles, ConverterRunsOnceWhenItsTableStandsAlone)
{
    QStringList calls;
    // Stands in for the real converter and keeps its side of the bargain: it must leave a data
    // file of whole records in the folder, here two of 213 bytes, which the open then counts.
    data_file_hooks().convert_kpd_table = [&](const QString& folder, const QString& table) {
        calls << QStringLiteral("KPD ") + table;
        write(in(folder, QStringLiteral("KPD_random.txt")), records(2, 213));
    };
    data_file_hooks().convert_pig_table = [&](const QString& folder, const QString& table) {
        calls << QStringLiteral("PIG ") + table;
        write(in(folder, QStringLiteral("Ppl_pig_random.txt")), records(1, 372));
    };
    const QString folder = use_grade(QStringLiteral("8"), 2014);
    // The spelling on disk differs from the one expected in the calls: the table is found whatever
    // its case, and the converter gets the name as the program spells it.
    write(in(folder, QStringLiteral("K_P_DTA.DBF")), "table");
    write(in(folder, QStringLiteral("ppl_pig.dbf")), "table");

    open_data_files(QStringLiteral("*"), folder);
    // The order matters too: under the star, PIG is converted before KPD.
    EXPECT_EQ(calls, (QStringList{QStringLiteral("PIG Ppl_pig.dbf"), QStringLiteral("KPD k_p_dta.dbf")}));
    EXPECT_EQ(keys::KPD.record_count, 2);
    EXPECT_EQ(keys::PIG.record_count, 1);

    // The data file exists now: no second conversion.
    open_data_files(QStringLiteral("KPD"), folder);
    EXPECT_EQ(calls.size(), 2);

    // From the year limit on, the table is left alone and the file is created empty.
    const QString later = use_grade(QStringLiteral("8"), 2015);
    write(in(later, QStringLiteral("k_p_dta.dbf")), "table");
    open_data_files(QStringLiteral("KPD"), later);
    EXPECT_EQ(calls.size(), 2);
    EXPECT_EQ(file_length(in(later, QStringLiteral("KPD_random.txt"))), 0);
}

TEST_F(OpenDataFiles, FailedConversionIsTriedAgainAtTheNextStart)
{
    int calls = 0;
    // Writes no data file, and that is what makes the conversion a failed one.
    data_file_hooks().convert_learner_history_table = [&](const QString&, const QString&) { ++calls; };
    const QString folder = use_grade(QStringLiteral("8"), 2012);
    write(in(folder, QStringLiteral("ppl_hst.dbf")), "table");

    open_data_files(QStringLiteral("PPLHST"), folder);
    EXPECT_EQ(calls, 1);
    // No empty file may be made in its place: a conversion runs only while the data file is
    // missing, so an empty one would shut out the table for good.
    EXPECT_FALSE(file_exists(in(folder, QStringLiteral("Ppl_hst_random.txt"))));
    EXPECT_EQ(keys::PPLHST.file_number, 0);
    open_data_files(QStringLiteral("PPLHST"), folder);
    EXPECT_EQ(calls, 1) << "not again in the same run";
    // Plays the part of a restart. The failure is remembered only in memory, so the unchanged
    // folder is enough for another attempt.
    forget_failed_conversions();
    open_data_files(QStringLiteral("PPLHST"), folder);
    EXPECT_EQ(calls, 2);
}

TEST_F(OpenDataFiles, CurrentRecordOfTheMarksFilesStartsAtZero)
{
    // The three states are of different types, and a braced list in a range-for needs a single
    // one, hence the casts to the common base. The 7 is just a value other than 0, so the reset
    // can be seen.
    for (random_file* state :
         {static_cast<random_file*>(&keys::VAKDTA), static_cast<random_file*>(&keys::PNTDTA),
          static_cast<random_file*>(&keys::GEMDTA)})
        state->current_record = 7;
    open_data_files(QStringLiteral("*"), grade_folder());
    EXPECT_EQ(keys::VAKDTA.current_record, 0);
    EXPECT_EQ(keys::PNTDTA.current_record, 0);
    EXPECT_EQ(keys::GEMDTA.current_record, 0);
}

} // namespace

} // namespace tavro::test
