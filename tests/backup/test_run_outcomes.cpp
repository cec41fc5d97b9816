// What a run says against what it did: a backup or restore says COMPLETE, and a backup writes
// backup.date, only when every archive chosen was written and reads back (or every folder chosen
// came back); otherwise its message names what was not done. Each row is driven through the
// window as its user drives it, and judged by the archives and folders on the disk.
#include "backup/failure_report.h"
#include "common/windows/check_list_box.h"
#include "tests/backup/runs_test.h"

#include <QCheckBox>
#include <QLineEdit>

#include <zip.h>

using namespace tavro;

namespace {

// Every entry of an archive read whole against its checksum; false when it does not open or an
// entry does not come out.
bool reads_back(const QString& host_file, QStringList* names = nullptr)
{
    int error = 0;
    // ZIP_CHECKCONS has libzip compare the archive's directory with its local headers on opening,
    // so a torn or half-written file is turned away here, before an entry is read.
    zip_t* z = zip_open(host_file.toUtf8().constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!z)
        return false;
    bool whole = true;
    char buffer[4096];
    // The loop stops at the first entry that does not read whole. A name is added before its entry
    // is read, so after a failure the list ends with the entry that failed. An archive without
    // entries opens and counts as whole.
    for (zip_int64_t i = 0; whole && i < zip_get_num_entries(z, 0); ++i) {
        if (names)
            names->append(QString::fromUtf8(zip_get_name(z, zip_uint64_t(i), 0)));
        zip_file_t* f = zip_fopen_index(z, zip_uint64_t(i), 0);
        zip_int64_t n = 0;
        // zip_fread gives the bytes read, 0 at the end of the entry and -1 on an error such as a
        // wrong checksum. The bytes are thrown away; what matters is the value of n that ends the
        // loop.
        while (f && (n = zip_fread(f, buffer, sizeof buffer)) > 0) {
        }
        // When the entry did not open the loop above is skipped and n is still 0, so f has to be
        // tested first; n == 0 alone would pass it. Closing the entry can report an error as well,
        // and that counts against it too.
        whole = f && n == 0 && zip_fclose(f) == 0;
    }
    // Discard rather than close: the archive was opened to be read, and this frees the handle
    // without writing anything back.
    zip_discard(z);
    return whole;
}

// Makes an archive with one entry, restored.txt, whose bytes let a test tell which archive a
// folder was filled from. It returns void because the ASSERT macros need that; a failed one leaves
// this helper only, and the calling test goes on.
void write_zip(const QString& host_file, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(host_file).absolutePath());
    int error = 0;
    // CREATE with TRUNCATE starts from an empty archive whether or not the file exists, so entries
    // of an earlier one do not stay behind.
    zip_t* z = zip_open(host_file.toUtf8().constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(z, nullptr);
    // The last argument, 0, leaves the buffer with the caller. libzip reads it when zip_close
    // writes the archive, so bytes has to live until then, which the reference parameter sees to.
    zip_source_t* s = zip_source_buffer(z, bytes.constData(), zip_uint64_t(bytes.size()), 0);
    ASSERT_GE(zip_file_add(z, "restored.txt", s, 0), 0);
    ASSERT_EQ(zip_close(z), 0);
}

// Relative to the test's own root; host() turns it into a path on the disk.
const QString date_file = QStringLiteral("Program Files (x86)/TAVRO-BACKUP/backup.date");

// The school with every product's folder of 2026 and the learners' photos.
class RunOutcomes : public test::runs_test {
protected:
    // The photo rows of the backup and restore tables need a photo folder, which the base options
    // are not relied on to give.
    sample_school_options school_options() const override
    {
        sample_school_options options = runs_test::school_options();
        options.learner_photos = true;
        return options;
    }

    void before_opening() override
    {
        // One year folder for each of these products, so that the rows that expect COMPLETE find
        // data of 2026. Budget gets one too: its row then shows that the category itself has
        // nothing to back up, not that a folder was missing.
        for (const char* folder :
             {"FUNDS/2026", "STOCK/V2026", "HBOOKS/B2026", "ROSTER/R2026", "MEDIA/B2026", "BUDGET/B2026"})
            write_host(QStringLiteral("KORVANDIS/") + QLatin1String(folder) + QStringLiteral("/data.txt"),
                       "the year's data");
        // Folders that exist but hold nothing: the FROM of the rows that expect a refusal for a
        // missing year folder, and EMPTYBK as the FROM of restores that find no archive.
        for (const char* folder :
             {"KORVANDIS/STOCK/EMPTY", "KORVANDIS/HBOOKS/EMPTY", "KORVANDIS/ROSTER/EMPTY",
              "KORVANDIS/MEDIA/EMPTY", "OTHER/KORVANDIS/STAFF", "EMPTYBK"})
            QDir().mkpath(host(QLatin1String(folder)));
    }

    // The language flag outlives a test. Resetting it here rather than at the end of each test
    // also covers a test that a failed ASSERT leaves halfway through in Afrikaans.
    void TearDown() override
    {
        ui_language_afrikaans = false;
        runs_test::TearDown();
    }

    // Every grade unticked, or ticked alone when `only` names its row.
    void tick_grades(int only)
    {
        // A click toggles a row, so just the rows whose tick differs from the one wanted are
        // clicked. With only = 3, row 3 is clicked if it is off and the others if they are on; -1
        // equals no row, so whatever is ticked goes off.
        for (int row = 0; row < w->graad_lys->count(); ++row) {
            if (w->graad_lys->ticked(row) != (row == only))
                click_row(w->graad_lys, row);
        }
    }

    // The archives directly in the folder, not in folders below it, sorted as text so that lists
    // can be compared whole. A folder that does not exist gives an empty list.
    QStringList archives_in(const QString& relative) const
    {
        QStringList names = QDir(host(relative)).entryList({QStringLiteral("*.zip")}, QDir::Files);
        names.sort();
        return names;
    }
};

// One run of a backup and what it must leave behind. The defaults at the end let a row stop after
// its archives when it backs up one year to C:\BACKUP with the grades as they stand.
struct backup_row {
    const char* name;
    int category_row; // -1: none chosen
    const char* from;
    const char* message;  // how the English message starts
    QStringList archives; // what C:\BACKUP holds afterwards, each read back
    // Ticks 2025 beside 2026. The school has no folders of that year, so half of what was chosen
    // cannot be made.
    bool last_year_too = false;
    bool no_grades = false;
    const char* to = "C:\\BACKUP";
};

// In the order archives_in sorts them, as text: L1026 comes before L826 because '1' sorts before
// '8'. The general folder's archive, G2026, is written along with the grades.
const QStringList grades_2026 = {"G2026.zip", "L1026.zip", "L1126.zip", "L1226.zip", "L826.zip", "L926.zip"};
// Just the heading; the reasons that follow it differ per row, which is why the messages are
// matched by their start.
const char* const with_errors = "BACKUP FINISHED WITH ERRORS:\r\n\r\n";

// "All" rows expect a complete run, "some" rows the same archives under an error heading, and
// "none" rows a refusal with no archive. The rows run in this order in one window, so a row that
// changes the years has to put them back.
const backup_row backup_rows[] = {
    {"learners, all", 0, "C:\\KORVANDIS\\ADMIN", "BACKUP COMPLETE ...", grades_2026},
    {"learners, some", 0, "C:\\KORVANDIS\\ADMIN", with_errors, grades_2026, true},
    {"learners, none",
     0,
     "C:\\KORVANDIS",
     "THE FOLDERS 'L826', 'L926', 'L1026', 'L1126', 'L1226' DO NOT EXIST ON C:\\KORVANDIS ...",
     {}},
    {"learners, no grade", 0, "C:\\KORVANDIS\\ADMIN", "NOTHING TO BACK UP WAS CHOSEN ...", {}, false, true},
    {"families, all", 1, "C:\\KORVANDIS\\ADMIN", "BACKUP COMPLETE ...", {"F26.zip"}},
    {"families, some", 1, "C:\\KORVANDIS\\ADMIN", with_errors, {"F26.zip"}, true},
    {"families, none",
     1,
     "C:\\KORVANDIS\\ADMIN\\L1126",
     "THE 'F26' FOLDER DOES NOT EXIST ON C:\\KORVANDIS\\ADMIN\\L1126 ...",
     {}},
    {"finance, all", 2, "C:\\KORVANDIS\\FUNDS", "BACKUP COMPLETE ...", {"FIN_26.zip"}},
    {"finance, some", 2, "C:\\KORVANDIS\\FUNDS", with_errors, {"FIN_26.zip"}, true},
    {"finance, none",
     2,
     "C:\\KORVANDIS\\STAFF",
     "THE '2026' FOLDER DOES NOT EXIST ON C:\\KORVANDIS\\STAFF ...",
     {}},
    {"stock, all", 3, "C:\\KORVANDIS\\STOCK", "BACKUP COMPLETE ...", {"STOCK_2026.zip"}},
    {"stock, some", 3, "C:\\KORVANDIS\\STOCK", with_errors, {"STOCK_2026.zip"}, true},
    {"stock, none",
     3,
     "C:\\KORVANDIS\\STOCK\\EMPTY",
     "THE 'V2026' FOLDER DOES NOT EXIST ON C:\\KORVANDIS\\STOCK\\EMPTY ...",
     {}},
    {"staff, all", 4, "C:\\KORVANDIS\\STAFF", "BACKUP COMPLETE ...", {"STAFF_2026.zip"}},
    {"staff, some", 4, "C:\\KORVANDIS\\STAFF", with_errors, {"STAFF_2026.zip"}, true},
    {"staff, none",
     4,
     "C:\\OTHER\\KORVANDIS\\STAFF",
     "THE 'P2026' FOLDER DOES NOT EXIST ON C:\\OTHER\\KORVANDIS\\STAFF ...",
     {}},
    {"text books, all", 5, "C:\\KORVANDIS\\HBOOKS", "BACKUP COMPLETE ...", {"HBOOKS_2026.zip"}},
    {"text books, some", 5, "C:\\KORVANDIS\\HBOOKS", with_errors, {"HBOOKS_2026.zip"}, true},
    {"text books, none",
     5,
     "C:\\KORVANDIS\\HBOOKS\\EMPTY",
     "THE 'B2026' FOLDER DOES NOT EXIST ON C:\\KORVANDIS\\HBOOKS\\EMPTY ...",
     {}},
    {"time table, all", 6, "C:\\KORVANDIS\\ROSTER", "BACKUP COMPLETE ...", {"ROSTR_2026.zip"}},
    {"time table, some", 6, "C:\\KORVANDIS\\ROSTER", with_errors, {"ROSTR_2026.zip"}, true},
    {"time table, none",
     6,
     "C:\\KORVANDIS\\ROSTER\\EMPTY",
     "THE 'R2026' FOLDER DOES NOT EXIST ON C:\\KORVANDIS\\ROSTER\\EMPTY ...",
     {}},
    {"media, all", 7, "C:\\KORVANDIS\\MEDIA", "BACKUP COMPLETE ...", {"MEDIA_2026.zip"}},
    {"media, some", 7, "C:\\KORVANDIS\\MEDIA", with_errors, {"MEDIA_2026.zip"}, true},
    {"media, none",
     7,
     "C:\\KORVANDIS\\MEDIA\\EMPTY",
     "THE 'B2026' FOLDER DOES NOT EXIST ON C:\\KORVANDIS\\MEDIA\\EMPTY ...",
     {}},
    {"budget, which has no archive", 8, "C:\\KORVANDIS\\BUDGET", "NOTHING TO BACK UP WAS CHOSEN ...", {}},
    {"general, all", 9, "C:\\KORVANDIS\\GENERAL", "BACKUP COMPLETE ...", {"G2026.zip"}},
    {"general, some", 9, "C:\\KORVANDIS\\GENERAL", with_errors, {"G2026.zip"}, true},
    {"general, none",
     9,
     "C:\\KORVANDIS\\ADMIN",
     "THE 'G2026' FOLDER DOES NOT EXIST ON C:\\KORVANDIS\\ADMIN ...",
     {}},
    {"photos, all", 10, "C:\\KORVANDIS\\ADMIN", "BACKUP COMPLETE ...", {"FOTOS.zip"}},
    {"photos, none",
     10,
     "C:\\KORVANDIS\\ADMIN\\L1126",
     "THE 'FOTOS' FOLDER DOES NOT EXIST ON C:\\KORVANDIS\\ADMIN\\L1126 ...",
     {}},
    {"nothing chosen", -1, "", "NOTHING TO BACK UP WAS CHOSEN ...", {}},
    {"TO a grade folder",
     0,
     "C:\\KORVANDIS\\ADMIN",
     "THE TO FOLDER MAY NOT LIE IN THE DATA FOLDER C:\\KORVANDIS\\ADMIN\\L1126 ...",
     {},
     false,
     false,
     "C:\\KORVANDIS\\ADMIN\\L1126"},
};

} // namespace

// Every category from a FROM folder that holds all, some (a second year's folder missing) or
// none of its folders, nothing chosen, and a TO folder inside a data folder.
TEST_F(RunOutcomes, BackupSaysCompleteOnlyWhenEveryChosenArchiveIsWrittenAndReadsBack)
{
    // The rows share one window and one disk. What a previous row left is cleared before the run,
    // so that the archives and the date found afterwards belong to this row.
    for (const backup_row& r : backup_rows) {
        SCOPED_TRACE(r.name);
        QDir(host(QStringLiteral("BACKUP"))).removeRecursively();
        QDir().mkpath(host(QStringLiteral("BACKUP")));
        QFile::remove(host(date_file));
        // The last row aims TO at this grade folder. Its archives are noted first, to show after
        // the run that the refusal wrote nothing there.
        const QStringList to_before = archives_in(QStringLiteral("KORVANDIS/ADMIN/L1126"));
        choose(0);
        if (r.category_row >= 0)
            click_row(w->data_lys[0], r.category_row);
        else
            w->data_lys[0]->clearSelection();
        if (r.no_grades)
            tick_grades(-1);
        // Row 0 of the year list is 2027 and row 1 is 2026, so this click adds 2025 to the year
        // already ticked.
        if (r.last_year_too)
            click_row(w->jaar_lys, 2); // 2025 as well
        w->datapad_links->setText(QLatin1String(r.from));
        w->datapad_regs->setText(QLatin1String(r.to));
        test::dialogs().clear();
        press_continue();

        const QStringList texts = test::dialogs().texts();
        // One run, one message. ASSERT, because texts[0] is read from here on.
        ASSERT_EQ(texts.size(), 1) << texts.join(" | ").toStdString();
        EXPECT_TRUE(texts[0].startsWith(QLatin1String(r.message))) << texts[0].toStdString();
        // The whole text is compared, so a message that merely starts with COMPLETE and goes on to
        // name a problem does not count as complete.
        const bool complete = texts[0] == u"BACKUP COMPLETE ...";
        // Checked both ways: COMPLETE without a date fails, and so does a date after a run that
        // had errors or was refused.
        EXPECT_EQ(QFileInfo::exists(host(date_file)), complete)
            << "backup.date moves with a complete run only";
        // An exact list, so an archive too many fails like a missing one. The loop below also
        // reads the archives of runs that ended with errors: what such a run did write must still
        // be usable.
        EXPECT_EQ(archives_in(QStringLiteral("BACKUP")), r.archives);
        for (const QString& archive : archives_in(QStringLiteral("BACKUP")))
            EXPECT_TRUE(reads_back(host(QStringLiteral("BACKUP/") + archive))) << archive.toStdString();
        // What was not made is named: the second year's archive.
        if (r.last_year_too) {
            // The missing archive's name is made from the first expected one: G2026.zip gives
            // G2025.zip, and FIN_26.zip gives FIN_25.zip.
            EXPECT_TRUE(texts[0].contains(
                QStringLiteral("C:\\BACKUP\\") +
                QString(r.archives.first()).replace(QStringLiteral("26"), QStringLiteral("25"))))
                << texts[0].toStdString();
        }
        EXPECT_EQ(archives_in(QStringLiteral("KORVANDIS/ADMIN/L1126")), to_before);
        // The year ticks carry over to the next row, which expects 2026 alone.
        if (r.last_year_too) {
            // 2025 off again; 2026 off and on gives the list the grades of 2026 back.
            for (const int row : {2, 1, 1})
                click_row(w->jaar_lys, row);
        }
    }
}

// Unlike the English table, which matches the start of a message, these refusals are compared
// whole. No row here writes anything, so nothing is cleared between them.
TEST_F(RunOutcomes, BackupRefusalsAndTheirNamesInAfrikaans)
{
    ui_language_afrikaans = true;
    const struct {
        int category_row;
        const char* from;
        const char* to;
        const char* message;
    } rows[] = {
        {0, "C:\\KORVANDIS", "C:\\BACKUP",
         "DIE GIDSE 'L826', 'L926', 'L1026', 'L1126', 'L1226' BESTAAN NIE OP C:\\KORVANDIS NIE ..."},
        {1, "C:\\KORVANDIS\\ADMIN\\L1126", "C:\\BACKUP",
         "DIE 'F26'-GIDS BESTAAN NIE OP C:\\KORVANDIS\\ADMIN\\L1126 NIE ..."},
        {-1, "", "C:\\BACKUP", "NIKS OM TE RUGSTEUN IS GEKIES NIE ..."},
        {0, "C:\\KORVANDIS\\ADMIN", "C:\\KORVANDIS\\ADMIN\\F26\\BK",
         "DIE NA-GIDS MAG NIE IN DIE DATAGIDS C:\\KORVANDIS\\ADMIN\\F26 Lê NIE ..."},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.message);
        choose(0);
        if (r.category_row >= 0)
            click_row(w->data_lys[0], r.category_row);
        else
            w->data_lys[0]->clearSelection();
        w->datapad_links->setText(QLatin1String(r.from));
        w->datapad_regs->setText(QLatin1String(r.to));
        // The TO folder of the last row has to exist, so that the run is refused for where the
        // folder lies and not because it is missing.
        QDir().mkpath(host(QStringLiteral("KORVANDIS/ADMIN/F26/BK")));
        test::dialogs().clear();
        press_continue();
        // Read as UTF-8, since one message holds an ê; the paths above are plain ASCII and can go
        // through QLatin1String.
        EXPECT_EQ(test::dialogs().texts(), QStringList{QString::fromUtf8(r.message)});
        EXPECT_FALSE(host_exists(date_file));
        EXPECT_EQ(archives_in(QStringLiteral("BACKUP")), QStringList{});
        EXPECT_EQ(archives_in(QStringLiteral("KORVANDIS/ADMIN/F26/BK")), QStringList{});
    }
}

// COMPLETE of 2027, the year list's first entry, of which the school has nothing yet: only the
// photos, which have no year, could be written. The year after it, whose general folder is not
// there either, is not taken.
TEST_F(RunOutcomes, CompleteBackupOfAYearWithoutDataIsNotComplete)
{
    for (const bool afrikaans : {false, true}) {
        SCOPED_TRACE(afrikaans ? "Afrikaans" : "English");
        ui_language_afrikaans = afrikaans;
        // The second language runs on the same disk. A date or log left by the first would
        // otherwise be taken for its own.
        QFile::remove(host(date_file));
        QFile::remove(*host_path(backup::zip_log_file()));
        choose(0);
        w->datapad_regs->setText(QStringLiteral("C:\\BACKUP"));
        // Ticks are tested before they are clicked because they carry over from the first language
        // to the second, where a blind click would turn them the wrong way.
        if (w->jaar_lys->ticked(1))
            click_row(w->jaar_lys, 1); // 2026 off
        if (!w->jaar_lys->ticked(0))
            click_row(w->jaar_lys, 0); // 2027 on
        if (!w->volledig->isChecked())
            QTest::mouseClick(w->volledig, Qt::LeftButton);
        ASSERT_TRUE(w->volledig->isChecked());
        test::dialogs().clear();
        // The run and the checks of its message go in as two callables, and the call as a whole
        // must give 0. An ASSERT that fails inside the second one leaves that callable alone, so
        // the checks of the disk below still run.
        EXPECT_EQ(test::program_end_of([&] { press_continue(); },
                                       [&] {
                                           const QStringList texts = test::dialogs().texts();
                                           ASSERT_EQ(texts.size(), 1) << texts.join(" | ").toStdString();
                                           EXPECT_TRUE(texts[0].startsWith(
                                               afrikaans
                                                   ? QStringLiteral("RUGSTEUN KLAAR, MET FOUTE:\r\n\r\n"
                                                                    "GEEN DATA VAN 2027 IS GEVIND NIE")
                                                   : QStringLiteral("BACKUP FINISHED WITH ERRORS:\r\n\r\n"
                                                                    "NO DATA OF 2027 WAS FOUND")))
                                               << texts[0].toStdString();
                                       }),
                  0);
        // An archive was written, yet no date: the photos alone do not make the backup of a year.
        EXPECT_FALSE(host_exists(date_file));
        EXPECT_EQ(archives_in(QStringLiteral("BACKUP")), QStringList{"FOTOS.zip"});
        const QByteArray log = test::file_bytes(backup::zip_log_file());
        // Either name will do as proof that the run looked for data of 2027; which folder it tries
        // first is left open.
        EXPECT_TRUE(log.contains("L2027") || log.contains("G2027")) << log.toStdString();
        EXPECT_FALSE(log.contains("2028")) << log.toStdString();
    }
}

namespace {

// One category's restore: the archive it needs, where it is sent and the folder that should
// receive its file.
struct restore_row {
    const char* name;
    int category_row;    // -1: none chosen
    const char* archive; // in C:\BK; empty: none
    const char* to;
    const char* filled;  // the folder below drive C: that receives restored.txt; empty: none
    const char* message; // how the English message ends
};

// Compared whole with the last message of a run, as a question may come before it. The error
// heading below is matched by its start, since the reasons follow it.
const char* const restored = "RESTORE COMPLETE ...";
const char* const not_restored = "RESTORE FINISHED WITH ERRORS:";

// An archive's name and the folder it fills often differ: FIN_26 fills 2026 and STAFF_2026 fills
// P2026. That is why both stand in the row instead of one being made from the other. Budget has no
// row, having no archive.
const restore_row restore_rows[] = {
    {"learners", 0, "L1126", "C:\\KORVANDIS\\ADMIN", "KORVANDIS/ADMIN/L1126", restored},
    {"families", 1, "F26", "C:\\KORVANDIS\\ADMIN", "KORVANDIS/ADMIN/F26", restored},
    {"finance", 2, "FIN_26", "C:\\KORVANDIS\\FUNDS", "KORVANDIS/FUNDS/2026", restored},
    {"stock", 3, "STOCK_2026", "C:\\KORVANDIS\\STOCK", "KORVANDIS/STOCK/V2026", restored},
    {"staff", 4, "STAFF_2026", "C:\\KORVANDIS\\STAFF", "KORVANDIS/STAFF/P2026", restored},
    {"text books", 5, "HBOOKS_2026", "C:\\KORVANDIS\\HBOOKS", "KORVANDIS/HBOOKS/H2026", restored},
    {"time table", 6, "ROSTR_2026", "C:\\KORVANDIS\\ROSTER", "KORVANDIS/ROSTER/R2026", restored},
    {"media", 7, "MEDIA_2026", "C:\\KORVANDIS\\MEDIA", "KORVANDIS/MEDIA/B2026", restored},
    {"photos", 10, "FOTOS", "C:\\KORVANDIS\\ADMIN", "KORVANDIS/ADMIN/fotos", restored},
    {"general", 9, "G2026", "C:\\KORVANDIS\\GENERAL", "KORVANDIS/GENERAL/G2026", restored},
};

} // namespace

// Every category from a folder with its archive, then from one without; nothing chosen; TO the
// data root.
TEST_F(RunOutcomes, RestoreSaysCompleteOnlyWhenEveryChosenFolderCameBack)
{
    // Written once for the whole test. The content names its archive, for example "restored F26",
    // so a folder filled from the wrong archive is noticed.
    for (const restore_row& r : restore_rows)
        write_zip(host(QStringLiteral("BK/") + QLatin1String(r.archive) + QStringLiteral(".zip")),
                  QByteArray("restored ") + r.archive);
    // Sets up a restore without starting it. The caller presses continue itself, which leaves room
    // to queue an answer to a question first.
    const auto restore = [&](int category_row, const QString& from, const QString& to) {
        choose(1);
        if (category_row >= 0)
            click_row(w->data_lys[0], category_row);
        else
            w->data_lys[0]->clearSelection();
        if (category_row == 0)
            tick_grades(3); // grade 11
        w->datapad_links->setText(from);
        w->datapad_regs->setText(to);
        test::dialogs().clear();
    };
    // The runs without archives go first, while no restore has yet put a file into the folders.
    for (const bool with_archive : {false, true}) {
        for (const restore_row& r : restore_rows) {
            SCOPED_TRACE(std::string(r.name) + (with_archive ? ", with its archive" : ", without"));
            // Whether this folder is there decides below if a question is expected. Where it is,
            // "no" is queued, which leaves its files in place and adds the archive's beside them.
            const QString target = host(QLatin1String(r.filled));
            restore(r.category_row, with_archive ? QStringLiteral("C:\\BK") : QStringLiteral("C:\\EMPTYBK"),
                    QLatin1String(r.to));
            // The photos go in beside what their folder holds, without a question.
            if (with_archive && r.category_row != 10 && QFileInfo(target).isDir())
                test::dialogs().answer(dialog_answer::no); // extracted beside the folder's files
            press_continue();
            const QStringList texts = test::dialogs().texts();
            ASSERT_FALSE(texts.isEmpty());
            // A file that is not there reads as empty, which is what a run without its archive
            // must leave.
            EXPECT_EQ(read_host(QLatin1String(r.filled) + QStringLiteral("/restored.txt")),
                      with_archive ? QByteArray("restored ") + r.archive : QByteArray());
            if (with_archive) {
                EXPECT_EQ(texts.last(), restored) << texts.join(" | ").toStdString();
            } else {
                // The missing archive is reported by itself first, naming the file looked for; the
                // closing message then says that the run had errors.
                EXPECT_TRUE(texts.first().startsWith(QStringLiteral("LEêR/FILE C:\\EMPTYBK\\") +
                                                     QLatin1String(r.archive) + QStringLiteral(".zip")))
                    << texts.join(" | ").toStdString();
                EXPECT_TRUE(texts.last().startsWith(not_restored)) << texts.join(" | ").toStdString();
            }
            // Without this the next pass over the same folder could find a file that its own run
            // did not put there.
            QFile::remove(target + QStringLiteral("/restored.txt"));
            // The general folder holds the school record: the window loads itself again.
            flush();
            // The window may have been replaced by then, so the old pointer must not be used for
            // the next row.
            w = window();
            ASSERT_NE(w, nullptr);
        }
    }

    // FROM and TO are both usable here, so the missing choice is the one reason left to refuse.
    restore(-1, QStringLiteral("C:\\BK"), QStringLiteral("C:\\KORVANDIS\\ADMIN"));
    press_continue();
    EXPECT_EQ(test::dialogs().texts(), QStringList{"NOTHING TO RESTORE WAS CHOSEN ..."});

    // The data root holds ADMIN, not the grades themselves. A restore must refuse this rather than
    // make a second L1126 beside ADMIN, which the last check looks for.
    restore(0, QStringLiteral("C:\\BK"), QStringLiteral("C:\\KORVANDIS"));
    press_continue();
    EXPECT_EQ(test::dialogs().texts(), QStringList{"THE 'L1126' FOLDER DOES NOT EXIST ON C:\\KORVANDIS ..."});
    EXPECT_FALSE(host_exists(QStringLiteral("KORVANDIS/L1126")));
}

TEST_F(RunOutcomes, RestoreRefusalsInAfrikaans)
{
    ui_language_afrikaans = true;
    // This archive lies in BK while the first run looks in EMPTYBK, so that run must report it
    // missing although it exists elsewhere.
    write_zip(host(QStringLiteral("BK/STAFF_2026.zip")), "restored");
    choose(1);
    click_row(w->data_lys[0], 4);
    w->datapad_links->setText(QStringLiteral("C:\\EMPTYBK"));
    w->datapad_regs->setText(QStringLiteral("C:\\KORVANDIS\\STAFF"));
    press_continue();
    const QStringList texts = test::dialogs().texts();
    ASSERT_EQ(texts.size(), 2) << texts.join(" | ").toStdString();
    // The names in brackets are the other spellings of the archive's name that the message lists:
    // a two-digit year and no year at all.
    EXPECT_EQ(texts[0],
              "LEêR/FILE C:\\EMPTYBK\\STAFF_2026.zip (STAFF_26.zip, STAFF.zip) NIE GEVIND NIE/NOT FOUND!");
    // The closing message repeats the first one below its heading, so the reason can still be read
    // when the run is over.
    EXPECT_TRUE(texts[1].startsWith("HERWIN KLAAR, MET FOUTE:\r\n\r\nLEêR/FILE C:\\EMPTYBK\\STAFF_2026.zip"))
        << texts[1].toStdString();

    test::dialogs().clear();
    // The paths and the restore mode stay as they were; just the category is taken away.
    w->data_lys[0]->clearSelection();
    press_continue();
    EXPECT_EQ(test::dialogs().texts(), QStringList{"NIKS OM TE HERWIN IS GEKIES NIE ..."});

    test::dialogs().clear();
    click_row(w->data_lys[0], 0);
    tick_grades(3);
    w->datapad_links->setText(QStringLiteral("C:\\BK"));
    w->datapad_regs->setText(QStringLiteral("C:\\KORVANDIS"));
    press_continue();
    EXPECT_EQ(test::dialogs().texts(), QStringList{"DIE 'L1126'-GIDS BESTAAN NIE OP C:\\KORVANDIS NIE ..."});
}

// Archives a workstation kept inside a grade folder (as older builds let it) and in a folder
// below it: a restore of every grade from there brings the grades back and keeps every archive,
// also those of the grades, families and general folder it does not restore.
TEST_F(RunOutcomes, RestoreFromArchivesInsideTheGradeFolderKeepsThemAll)
{
    back_up_learners();
    // A second backup, of the families, so that archives the later restore does not ask for lie
    // among those it does.
    click_row(w->data_lys[0], 1);
    press_continue();
    ASSERT_EQ(
        archives_in(QStringLiteral("BACKUP")),
        (QStringList{"F26.zip", "G2026.zip", "L1026.zip", "L1126.zip", "L1226.zip", "L826.zip", "L926.zip"}));
    // Taken before any archive is copied in, so it holds the grade's own files as they were backed
    // up.
    const auto grade11 = tree(QStringLiteral("KORVANDIS/ADMIN/L1126"));
    // The archives below the grade folder, with their bytes; the grade's own files apart.
    const auto split = [this](bool archives) {
        // A file is dropped when being a .zip differs from what was asked. With archives true,
        // ppl_cmp.dbf gives false != true and goes, while L1126.zip stays. erase returns the next
        // position, so the iterator moves on by itself just for files that are kept.
        auto files = tree(QStringLiteral("KORVANDIS/ADMIN/L1126"));
        for (auto it = files.begin(); it != files.end();)
            it = it.key().endsWith(QStringLiteral(".zip")) != archives ? files.erase(it) : std::next(it);
        return files;
    };
    for (const char* from : {"C:\\KORVANDIS\\ADMIN\\L1126", "C:\\KORVANDIS\\ADMIN\\L1126\\BK"}) {
        SCOPED_TRACE(from);
        const QString folder =
            QStringLiteral("KORVANDIS/ADMIN/L1126") +
            (QString::fromLatin1(from).endsWith(u"BK") ? QStringLiteral("/BK") : QString());
        QDir().mkpath(host(folder));
        // QFile::copy does not overwrite, so this relies on the clean-up at the end of the
        // previous round.
        for (const QString& archive : archives_in(QStringLiteral("BACKUP")))
            QFile::copy(host(QStringLiteral("BACKUP/") + archive), host(folder + u'/' + archive));
        const auto archives = split(true);
        // Stops the test if a copy failed; otherwise the check that the archives are kept could
        // pass with some of them absent from the start.
        ASSERT_EQ(archives.size(), 7);
        // Without a change to undo, a restore that did nothing would still match the files noted
        // at the start.
        write_host(QStringLiteral("KORVANDIS/ADMIN/L1126/ppl_cmp.dbf"), "changed since");

        choose(1);
        click_row(w->data_lys[0], 0);
        for (int row = 0; row < w->graad_lys->count(); ++row) {
            if (!w->graad_lys->ticked(row))
                click_row(w->graad_lys, row);
        }
        w->datapad_links->setText(QLatin1String(from));
        w->datapad_regs->setText(QStringLiteral("C:\\KORVANDIS\\ADMIN"));
        test::dialogs().clear();
        // The right button empties the grade folder without asking, and here that folder holds the
        // very archives being read. No answer is queued, so a question would show up as an extra
        // message.
        press_continue(Qt::RightButton);
        EXPECT_EQ(test::dialogs().texts(), QStringList{"RESTORE COMPLETE ..."});
        EXPECT_EQ(split(true), archives) << "every archive is kept";
        EXPECT_EQ(split(false), grade11) << "the grade came back";
        // The next round copies the same seven archives to another place below this grade;
        // leftovers would be counted along with them.
        QDir(host(QStringLiteral("KORVANDIS/ADMIN/L1126/BK"))).removeRecursively();
        for (const QString& archive : archives_in(QStringLiteral("KORVANDIS/ADMIN/L1126")))
            QFile::remove(host(QStringLiteral("KORVANDIS/ADMIN/L1126/") + archive));
    }
}

// A file where a run wants a folder: the message says so, offers no folder it cannot make, and
// the file keeps its bytes.
TEST_F(RunOutcomes, AFileAtAFoldersNameIsSaidAndNothingOffered)
{
    const QString file_reason = QStringLiteral("\r\n\r\nA FILE, NOT A FOLDER, HOLDS THE FOLDER'S NAME.");
    const QString afrikaans_reason = QStringLiteral("\r\n\r\n'N LÊER, NIE 'N GIDS NIE, DRA DIE GIDS SE NAAM.");
    // Two places where a file can stand in a folder's way: at the data folder to be backed up, and
    // at the TO folder itself. The reason is added to the refusal in the check, so the rows hold
    // just its first part.
    const struct {
        const char* label;
        int category_row;
        const char* from;
        const char* to;
        const char* file; // below the root, where the folder belongs
        const char* english;
        const char* afrikaans;
    } rows[] = {
        {"families from a grade folder", 1, "C:\\KORVANDIS\\ADMIN\\L1126", "C:\\BACKUP",
         "KORVANDIS/ADMIN/L1126/F26", "THE 'F26' FOLDER DOES NOT EXIST ON C:\\KORVANDIS\\ADMIN\\L1126 ...",
         "DIE 'F26'-GIDS BESTAAN NIE OP C:\\KORVANDIS\\ADMIN\\L1126 NIE ..."},
        {"to a TO folder that is a file", 1, "C:\\KORVANDIS\\ADMIN", "C:\\BACKUPFILE", "BACKUPFILE",
         "FOLDER C:\\BACKUPFILE DOES NOT EXIST ...", "GIDS C:\\BACKUPFILE BESTAAN NIE ..."},
    };
    for (const bool afrikaans : {false, true}) {
        for (const auto& r : rows) {
            SCOPED_TRACE(std::string(r.label) + (afrikaans ? ", Afrikaans" : ", English"));
            write_host(QLatin1String(r.file), "a file");
            ui_language_afrikaans = afrikaans;
            choose(0);
            click_row(w->data_lys[0], r.category_row);
            w->datapad_links->setText(QLatin1String(r.from));
            w->datapad_regs->setText(QLatin1String(r.to));
            test::dialogs().clear();
            press_continue();
            EXPECT_EQ(test::dialogs().texts(),
                      QStringList{afrikaans ? QString::fromUtf8(r.afrikaans) + afrikaans_reason
                                            : QString::fromUtf8(r.english) + file_reason});
            // A lone OK button shows that the message does not offer to make the folder. The guard
            // keeps calls()[0] from reading an empty list when no message came; the check above
            // has failed by then.
            if (!test::dialogs().calls().empty()) {
                EXPECT_EQ(test::dialogs().calls()[0].buttons, dialog_buttons::ok);
            }
            EXPECT_EQ(read_host(QLatin1String(r.file)), "a file");
            // Removed so that the file does not block the next row, which needs that place free,
            // nor the same row in the other language.
            QFile::remove(host(QLatin1String(r.file)));
        }
    }
}
