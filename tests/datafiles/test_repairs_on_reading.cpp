/*
 * Damages learner files on purpose, has them read as the program reads them, and checks the bytes
 * left on disk, the copy in the save folder, the message shown and the index built. The fixture
 * writes small files with chosen learner numbers; a typical test then closes the key, loads its
 * index, looks up a learner the file lacks and compares the file with the bytes taken before. Key
 * states, open files, the save folder, the list of dialogs and the language flag outlive a single
 * case, so the loops reset what they depend on. One table of repairs serves both the plain check
 * and the run under write faults.
 */
#include "tests/datafiles/datafiles_test.h"
#include "tests/datafiles/repair_checks.h"
#include "tests/support/other_workstation.h"
#include "tests/support/write_faults.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/open_data_files.h"
#include "common/datafiles/repair_on_reading.h"
#include "common/datafiles/save_folder.h"
#include "common/datafiles/unmatched_records.h"
#include "common/marks/grade_position_record.h"
#include "common/marks/marks_record.h"
#include "common/marks/promotion_files.h"
#include "common/marks/promotion_messages.h"
#include "common/marks/promotion_record.h"
#include "common/marks/subject_allocation_record.h"
#include "common/marks/subject_files.h"
#include "common/records/additional_data.h"
#include "common/records/learner_additional_record.h"
#include "common/records/learner_history.h"
#include "common/records/learner_history_record.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/file_io.h"
#include "platform/record_layout.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"

#include <QFile>
#include <QTemporaryDir>

#include <QtEndian>

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <span>
#include <limits>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace tavro::test {

namespace {

class RepairsOnReading : public datafiles_test {
protected:
    void SetUp() override
    {
        datafiles_test::SetUp();
        program_data_folder = QStringLiteral("C:\\ProgramData\\KORVANDIS");
    }

    QString grade_file(const char* name) const { return in(grade_folder(), QLatin1String(name)); }

    // Numbers are written in file order, so record n carries the nth value. A 0 makes a free
    // record, and a number given twice makes two records alike in their text too, as LSN 555 for
    // both records of learner 555.
    void write_additional(std::initializer_list<float> numbers) const
    {
        QByteArray bytes;
        for (const float number : numbers) {
            auto r = blank_learner_additional_record();
            r.admission_number = number;
            r.lsn_text.set(QStringLiteral("LSN %1").arg(number));
            bytes += record_bytes(r);
        }
        write(grade_file("Ppl_add_random.txt"), bytes);
    }

    // A learner number with the code of the first subject. Starting from the blank record rather
    // than a zeroed one leaves the other members as the program would write them, so the number
    // alone decides whether a record is freed.
    void write_subjects(std::initializer_list<std::pair<float, const char*>> learners) const
    {
        QByteArray bytes;
        for (const auto& [number, subject] : learners) {
            auto r = blank_subject_allocation_record();
            r.VD_T_NR = number;
            r.VD_A_VAK[1].set(QString::fromLatin1(subject));
            bytes += record_bytes(r);
        }
        write(grade_file("vak_dta_random.txt"), bytes);
    }

    void write_marks(std::initializer_list<std::pair<float, const char*>> marks) const
    {
        QByteArray bytes;
        for (const auto& [number, subject] : marks) {
            // Zeroed, not blanked: NULs in the marks members must pass the judge of the whole
            // record, otherwise the sound records in these tests would be freed along with the
            // damaged ones.
            auto r = zeroed_record<marks_record>();
            r.PD_T_NR = number;
            r.PD_VAK_NR.set(QString::fromLatin1(subject));
            bytes += record_bytes(r);
        }
        write(grade_file("pnt_dta_random.txt"), bytes);
    }

    // One learner's history or position record each: numbers made alike by damage.
    void write_histories(std::initializer_list<float> numbers) const
    {
        QByteArray bytes;
        for (const float number : numbers) {
            auto r = blank_learner_history_record();
            r.PH_T_NR = number;
            bytes += record_bytes(r);
        }
        write(grade_file("Ppl_hst_random.txt"), bytes);
    }

    void write_positions(std::initializer_list<float> numbers) const
    {
        QByteArray bytes;
        for (const float number : numbers) {
            auto r = zeroed_record<grade_position_record>();
            r.PG_T_NR = number;
            bytes += record_bytes(r);
        }
        write(grade_file("Ppl_pig_random.txt"), bytes);
    }

    void write_promotions(std::initializer_list<float> numbers) const
    {
        QByteArray bytes;
        for (const float number : numbers) {
            auto r = zeroed_record<promotion_record>();
            // The two verdict members are text and get blanks; the numbers in the record stay
            // zero, which its judge accepts.
            blank_members(r, &promotion_record::system_verdict, &promotion_record::override_verdict);
            r.PP_T_NR = number;
            bytes += record_bytes(r);
        }
        write(grade_file("Ppl_prom_random.txt"), bytes);
    }

    // The key may still hold the file from an earlier run of the same case, so it is closed before
    // the open that does the repair. The reference matters: the number closed is the one the key
    // itself holds.
    static void open_anew(random_file& file, const char* key, const QString& folder)
    {
        close_data_file(file.file_number);
        open_data_files(QLatin1String(key), folder);
    }

    // Each repair that cuts stored data loose while a file is read, on the smallest file that
    // needs it.
    std::vector<repair_case> repair_cases() const
    {
        // Each entry gives a label, the file, the step that damages it, the step that repairs it,
        // the expected audit text, the name of a new file written on the way or null, and the
        // record length. The lambdas that capture by reference hold the fixture's own pointer, so
        // the table must not outlive the test that asked for it.
        return {
        {"load_additional_data_index", grade_file("Ppl_add_random.txt"),
         [&] {
             // Record 3 repeats the number of record 1. The later one is freed, which is why the
             // audit line names record 3, and 556 between them shows that a repeat need not follow
             // directly.
             write_additional({555, 556, 555});
         },
         [] {
             // Loading builds the index from an open file, so the key is closed first to have the
             // damaged bytes opened and not the state of an earlier run.
             close_data_file(keys::PPLADD.file_number);
             load_additional_data_index();
         },
         "PPLADD DUPLICATE 555 RECORD 3 FREED", nullptr, 178},
        {"load_subject_index", grade_file("vak_dta_random.txt"),
         [&] {
             // Record 3 has another subject than record 1 but the same learner. This file holds
             // one record for each learner, so the number alone makes it a duplicate.
             write_subjects({{4711, "ENG"}, {4712, "AFR"}, {4711, "MAT"}});
         },
         [] {
             close_data_file(keys::VAKDTA.file_number);
             load_subject_index();
         },
         "VAKDTA DUPLICATE 4711 RECORD 3 FREED", nullptr, 692},
        // A lookup that adds a learner's missing record would add one beside it at every print.
        {"free_unreadable_learner_numbers", grade_file("vak_dta_random.txt"),
         [&] {
             // The second number is negative, which no learner has, so the record has no readable
             // owner and is freed even though it repeats nothing.
             write_subjects({{4711, "ENG"}, {-1001, "AFR"}});
         },
         [] {
             close_data_file(keys::VAKDTA.file_number);
             load_subject_index();
         },
         "VAKDTA 1 RECORDS WITH NO READABLE OWNER FREED", nullptr, 692},
        // The marks index checks owners, learner and subject, in the pass that builds it.
        {"load_mark_index", grade_file("pnt_dta_random.txt"),
         [&] {
             // Two ways to lose an owner: record 2 has a NaN for its number, record 3 has a good
             // number but control bytes for its subject. Only record 1 stands, hence the 2 in the
             // audit line.
             write_marks({{4711, "ENG"}, {std::numeric_limits<float>::quiet_NaN(), "ENG"}, {4711, "\x01\x7F"}});
         },
         [] {
             close_data_file(keys::PNTDTA.file_number);
             load_mark_index();
         },
         "PNTDTA 2 RECORDS WITH NO READABLE OWNER FREED", nullptr, 492},
        // Every key made the same readable number: every other learner's lookup would append.
        {"load_history_index", grade_file("Ppl_hst_random.txt"),
         [&] { write_histories({9999999, 9999999, 9999999}); },
         [] {
             // With three numbers alike, one record keeps its number and the other two are freed.
             // The line gives a count, not a record number as for the files above.
             close_data_file(keys::PPLHST.file_number);
             load_history_index();
         },
         "PPLHST 2 RECORDS REPEATING A NUMBER FREED", nullptr, 88,
         nullptr,
         // Another workstation adds a learner's history as its program does.
         [] {
             // The number differs from those in the file, so this append is a sound record in its
             // own right and must survive a repair that runs at the same time.
             auto r = blank_learner_history_record();
             r.PH_T_NR = 4711;
             return record_bytes(r);
         }},
        {"load_pig_index", grade_file("Ppl_pig_random.txt"),
         [&] { write_positions({9999999, 4711, 9999999}); },
         [] {
             // Here the repeats stand on both sides of a sound learner: 9999999 counts twice and
             // 4711 once, which leaves one record to free.
             close_data_file(keys::PIG.file_number);
             load_pig_index();
         },
         "PIG 1 RECORDS REPEATING A NUMBER FREED", nullptr, 372},
        {"compact_learner_additional_file", grade_file("Ppl_add_random.txt"),
         [&] {
             // The free record stands in the middle, so dropping it moves 556 from the third place
             // to the second. Record numbers change here, unlike in the repairs that free a record
             // in its place.
             write_additional({555, 0, 556});
         },
         [] { compact_learner_additional_file(grade_folder()); }, "PPLADD COMPACTED: 1 RECORDS DROPPED",
         "ppl_add_random.txt.new", 178},
        {"repair_promotion_parameters", in(general(), QStringLiteral("prm_prom_random.txt")),
         [] { write(in(general(), QStringLiteral("prm_prom_random.txt")), QByteArray(110, '\x01')); },
         [] { open_anew(keys::PRMPROM, "PRMPROM", general()); }, "PRMPROM 11 RECORDS: DEFAULT",
         "prm_prom_random.txt.new", 10},
        {"restart_oversized_attendance", grade_file("sb_random.txt"),
         [&] { write(grade_file("sb_random.txt"), QByteArray(2001 * 1327, 'a')); },
         [] { open_anew(keys::S_B, "S_B", grade_folder()); }, "S_B 2001 RECORDS: STARTED EMPTY",
         "sb_random.txt.new", 1327},
        {"upgrade_pi4_vh_file", grade_file("pi4_vh_random.txt"),
         [&] { write(grade_file("pi4_vh_random.txt"), QByteArray(51 * 5717, 't')); },
         [] { open_anew(keys::PI4VH, "PI4VH", grade_folder()); }, "PI4VH 51 RECORDS: CUT TO 50",
         "pi4_vh1_random.txt", 5717},
        {"append_record over a part record", grade_file("bm_random.txt"),
         [&] { write(grade_file("bm_random.txt"), records(2, 20) + QByteArray(8, 'x')); },
         [&] {
             // The file has 2 * 20 + 8 = 48 bytes. A new record belongs on a record boundary, so
             // it goes to offset 40 and covers the eight bytes left over there.
             const std::int16_t number = next_free_file_number(false);
             open_random_file(number, grade_file("bm_random.txt"), 20);
             append_record(number, QByteArray(20, 'n'));
             std::int16_t closed = number;
             close_data_file(closed);
         },
         "PART RECORD (8 BYTES) AT THE END WRITTEN OVER", nullptr, 20},
        {"load_promotion_messages", grade_file("promosie_boodskappe.txt"),
         [&] {
             // The template has to stand in the program folder before the repair runs, since the
             // grade's own file, a row of two fields, is replaced. This entry gives no record
             // length, and so the fault run does not treat its file as one shared between
             // workstations.
             write(in(program_folder, QStringLiteral("promosie_boodskappe.txt")),
                   promotion_messages_template());
             write(grade_file("promosie_boodskappe.txt"), "\"P1\",\"ONLY TWO\"\r\n");
         },
         [] { load_promotion_messages(grade_folder()); }, "PROMOTION MESSAGES REPLACED",
         "promosie_boodskappe.txt.new"},
        };
    }
};

TEST_F(RepairsOnReading, EveryRepairKeepsACopyWritesItsAuditLineAndSaysSo)
{
    // The write-fault test at the end walks the same table, so a repair added to repair_cases is
    // checked in both.
    for (const repair_case& c : repair_cases())
        check_repair_case(c);
}

// A record freed part-way through the pass that builds the index leaves no half-built index.
TEST_F(RepairsOnReading, AMarksIndexBuiltAcrossAFreedRecordFindsEveryLearner)
{
    write_marks({{4711, "ENG"}, {-1, "ENG"}, {4712, "AFR"}});
    load_mark_index();
    // Freeing clears the number of record 2 and leaves the record in its place, so 4712 is still
    // record 3. Had the walk begun again without emptying the index, or stopped at the freed
    // record, one of these three checks would fail.
    EXPECT_EQ(mark_record_number(marks_key_of(4711, QStringLiteral("ENG"))), 1);
    EXPECT_EQ(mark_record_number(marks_key_of(4712, QStringLiteral("AFR"))), 3);
    EXPECT_EQ(marks_index().size(), 2);
}

// An index walks the file as it is now, not as an earlier open counted it. Another workstation
// cuts the file this run has open (a put-back of its appends) and appends a learner; an index
// built over the old count would cover a record number the file did not hold yet, and the
// learner appended there next would be added a second time at the lookup.
TEST_F(RepairsOnReading, AnIndexBuiltAfterAnotherWorkstationCutTheFileSeesItsLaterAppends)
{
    // The functions are kept apart so that the other workstation's steps can be put between them:
    // write and load first, then the cut, load again, then the append, and the lookup last.
    struct walk_case {
        const char* label;
        const char* file;
        std::function<void()> write_three;         // learners 4711, 4712, 4713
        std::function<QByteArray(float)> record;  // a learner's record as another workstation adds it
        std::function<void()> load;                // opens the file (if not open) and builds the index
        std::function<void()> look_up;             // the lookup of learner 4713 that adds a missing record
    };
    const walk_case cases[] = {
        {"subjects", "vak_dta_random.txt", [&] { write_subjects({{4711, "ENG"}, {4712, "AFR"}, {4713, "MAT"}}); },
         [](float number) {
             auto r = blank_subject_allocation_record();
             r.VD_T_NR = number;
             r.VD_A_VAK[1].set(QStringLiteral("ENG"));
             return record_bytes(r);
         },
         [] { load_subject_index(); }, [] { subject_record_for(4713, true); }},
        {"additional data", "Ppl_add_random.txt", [&] { write_additional({4711, 4712, 4713}); },
         [](float number) {
             auto r = blank_learner_additional_record();
             r.admission_number = number;
             r.lsn_text.set(QStringLiteral("LSN %1").arg(number));
             return record_bytes(r);
         },
         [] { load_additional_data_index(); }, [] { additional_data_record_for(4713); }},
    };
    QTemporaryDir runtime;
    for (const walk_case& c : cases) {
        SCOPED_TRACE(c.label);
        const QString path = grade_file(c.file);
        // The tests name files by suite path with a drive letter; the other workstation uses the
        // system's own calls and needs the path on the host.
        const QString host = host_path(path).value_or(QString());
        c.write_three();
        c.load(); // open, counted at three records
        // All records of a file have one length, so that of a sample record serves as the unit for
        // every size below.
        const qint64 length = c.record(4711).size();
        const QByteArray second = c.record(4712);
        // The file shrinks to learner 4711 and then gets 4712 back at offset length. This run
        // still has it open and counted three records, while the disk now holds two.
        other_workstation cut("ANNA", runtime.path(), [&](other_workstation&) {
            const int fd = ::open(QFile::encodeName(host).constData(), O_RDWR | O_CLOEXEC);
            // The cut comes before the write. In the other order the truncation would remove the
            // record just written and leave one record, not two.
            const bool done = fd >= 0 && ::ftruncate(fd, length) == 0 && write_at(fd, second.constData(),
                                                                               second.size(), length);
            ::close(fd);
            if (!done)
                ADD_FAILURE() << "could not cut " << host.toStdString();
        });
        // Judged by the file: the copy's exit tells of the earlier cases' failures too.
        cut.finished();
        ASSERT_EQ(file_bytes(path).size(), 2 * length);
        // The key is not closed here, and that is the point: the second load must measure the open
        // file again and index two records, not the three it counted before.
        c.load();
        const QByteArray third = c.record(4713);
        // The new record becomes record 3, a number the index has not covered. A lookup can then
        // tell that the file has grown and read it.
        other_workstation append("ANNA", runtime.path(), [&](other_workstation&) {
            append_host_file(host, third);
        });
        append.finished();
        ASSERT_EQ(file_bytes(path).size(), 3 * length);
        // With an index built over the old count, record 3 would pass for one already seen without
        // 4713 in it. The lookup would then append the learner again and the file would measure
        // four records.
        c.look_up();
        EXPECT_EQ(file_bytes(path).size(), 3 * length) << "learner 4713 was added a second time";
        // The next case must begin with no file open, otherwise its first load would not start
        // from its own three records.
        close_data_file(std::int16_t{close_all_files});
    }
}

// A repair refused for want of a copy leaves its file to every reader of the run: a lookup of a
// learner the file does not hold adds no record, in the run that said "left as it is".
TEST_F(RepairsOnReading, AFileWhoseRepairWasRefusedGrowsByNoLookup)
{
    // A plain file under this name keeps the folder from being made, so no copy can be kept and
    // the repair has to be refused.
    const QString save = in(grade_folder(), QStringLiteral("save"));
    for (const bool afrikaans : {false, true}) {
        SCOPED_TRACE(afrikaans ? "Afrikaans" : "English");
        ui_language_afrikaans = afrikaans;
        close_data_file(std::int16_t{close_all_files});
        // A refusal is remembered for the rest of a run. Clearing the states makes each language a
        // new run; without it the second pass would say nothing when it loads.
        clear_key_states();
        delete_folder(save);
        ASSERT_TRUE(write_file(save, QByteArray("x")));
        // Each file holds one sound record and one without a readable owner, so both loads want a
        // repair and both are refused.
        write_subjects({{4711, "ENG"}, {-1001, "AFR"}});
        write_marks({{4711, "ENG"}, {std::numeric_limits<float>::quiet_NaN(), "AFR"}});
        const QByteArray subjects = file_bytes(grade_file("vak_dta_random.txt"));
        const QByteArray marks = file_bytes(grade_file("pnt_dta_random.txt"));
        dialogs().clear();
        load_subject_index();
        // The second argument asks for a record to be added when the learner has none. Here the
        // file must stay as it is, which the comparison of its bytes below proves.
        subject_record_for(4712, true);
        load_mark_index();
        EXPECT_FALSE(mark_record_for(marks_key_of(4712, QStringLiteral("AFR")), true));
        // A store the user asks for on the file is refused too, and said at every try.
        const QString vak_dta = grade_file("vak_dta_random.txt");
        for (int time = 1; time <= 2; ++time) {
            // The number of messages before the try; mid(said) then yields just those that this
            // try added, so the second try cannot pass on the message of the first.
            const auto said = dialogs().texts().size();
            // A new object at each try: the refusal must be known for the file, since nothing
            // carries over from one object to the next.
            repair_on_reading store(vak_dta);
            store.before_store(QStringLiteral("DIE VAKKE IS NIE GESTOOR NIE"),
                               QStringLiteral("THE SUBJECTS ARE NOT STORED"));
            EXPECT_FALSE(store.copy_aside());
            EXPECT_EQ(dialogs().texts().mid(said),
                      QStringList{afrikaans ? "DIE VAKKE IS NIE GESTOOR NIE: DIE LÊER '" + vak_dta +
                                                  "' WORD NIE GESKRYF NIE.\r\n\r\nGEEN AFSKRIF VAN DIE LÊER KON "
                                                  "VIR SY HERSTEL BEWAAR WORD TOE DIE PROGRAM DIT GELEES HET NIE: "
                                                  "DIE PROGRAM LAAT DIT SOOS DIT IS TOTDAT DIT WEER BEGIN."
                                            : "THE SUBJECTS ARE NOT STORED: THE FILE '" + vak_dta +
                                                  "' IS NOT WRITTEN.\r\n\r\nNO COPY OF THE FILE COULD BE KEPT FOR "
                                                  "ITS REPAIR WHEN THE PROGRAM READ IT: THE PROGRAM LEAVES IT AS IT IS UNTIL IT STARTS "
                                                  "AGAIN."});
        }
        ui_language_afrikaans = false;
        EXPECT_EQ(file_bytes(grade_file("vak_dta_random.txt")), subjects);
        EXPECT_EQ(file_bytes(grade_file("pnt_dta_random.txt")), marks);
        // The first two messages come from the two loads and the other two from the two tries to
        // store, which gives the total of four.
        const QStringList told = dialogs().texts().mid(0, 2);
        ASSERT_EQ(dialogs().texts().size(), 4) << dialogs().texts().join(u'|').toStdString();
        // The reason is the file that holds the save folder's name, not a missing folder.
        for (const QString& text : told)
            EXPECT_TRUE(text.endsWith(afrikaans ? QStringLiteral("DIE LÊER BLY SOOS DIT IS.\r\n\r\n'N LÊER, NIE 'N "
                                                                 "GIDS NIE, DRA DIE GIDS SE NAAM.")
                                                : QStringLiteral("THE FILE IS LEFT AS IT IS.\r\n\r\nA FILE, NOT A "
                                                                 "FOLDER, HOLDS THE FOLDER'S NAME.")))
                << text.toStdString();
        delete_file(save);
    }
}

// A run that found a learner file holding records of no learner of their own (an unreadable or
// repeated number) fills no learner's missing record into it: the learner's own may be among them.
// The repair is said once, with its copy; refused, the file keeps every byte.
TEST_F(RepairsOnReading, AFileFoundDamagedGrowsByNoFillOfAMissingRecord)
{
    // The steps of one damaged file. The fill closes the key and loads the index itself, so that
    // the damage is found on its way and the lookup follows in the same run.
    struct fill_case {
        const char* label;
        const char* file;
        std::function<void()> damage;
        std::function<void()> fill; // a reading road's lookup of learner 4712, whom the file lacks
    };
    const std::vector<fill_case> cases = {
        {"history, all nines", "Ppl_hst_random.txt", [&] { write_histories({9999999, 9999999, 9999999}); },
         [] {
             close_data_file(keys::PPLHST.file_number);
             load_history_index();
             history_year_count(4712);
         }},
        {"history, negative", "Ppl_hst_random.txt", [&] { write_histories({4711, -4711}); },
         [] {
             // The sign alone makes the second number unreadable. It is no repeat of 4711, so this
             // case reaches the refusal to fill by the other kind of damage.
             close_data_file(keys::PPLHST.file_number);
             load_history_index();
             history_year_count(4712);
         }},
        {"positions, all nines", "Ppl_pig_random.txt", [&] { write_positions({9999999, 9999999}); },
         [] {
             close_data_file(keys::PIG.file_number);
             load_pig_index();
             pig_record_for(4712, true);
         }},
        {"subjects, repeated", "vak_dta_random.txt", [&] { write_subjects({{4711, "ENG"}, {4711, "AFR"}}); },
         [] {
             // Both records belong to 4711 and neither to 4712. One is freed, and since its number
             // might have been damaged, the file may not get a new record for 4712.
             close_data_file(keys::VAKDTA.file_number);
             load_subject_index();
             subject_record_for(4712, true);
         }},
        {"additional data, repeated", "Ppl_add_random.txt", [&] { write_additional({555, 555}); },
         [] {
             close_data_file(keys::PPLADD.file_number);
             load_additional_data_index();
             additional_data_record_for(4712);
         }},
        // Every learner's key made one: the same learner and subject twice, the real record gone.
        {"marks, all nines", "pnt_dta_random.txt", [&] { write_marks({{9999999, "ENG"}, {9999999, "ENG"}}); },
         [] {
             close_data_file(keys::PNTDTA.file_number);
             load_mark_index();
             EXPECT_FALSE(mark_record_for(marks_key_of(4712, QStringLiteral("ENG")), true));
         }},
        {"marks, one subject repeated, case apart", "pnt_dta_random.txt",
         [&] { write_marks({{4711, "ENG"}, {4711, "AFR"}, {4711, "eng "}}); },
         [] {
             // Trimmed and in capitals the third code is ENG again, so record 3 repeats record 1.
             // The record for AFR has the same learner but another subject and is no repeat.
             close_data_file(keys::PNTDTA.file_number);
             load_mark_index();
             EXPECT_FALSE(mark_record_for(marks_key_of(4712, QStringLiteral("ENG")), true));
         }},
        {"promotion verdicts, all nines", "Ppl_prom_random.txt",
         [&] { write_promotions({9999999, 9999999, 9999999}); },
         [] {
             close_data_file(keys::PPLPROM.file_number);
             load_promotion_index();
             promotion_record_for(4712);
             EXPECT_EQ(keys::PPLPROM.current_record, 0) << "no record of the learner to store into";
         }},
    };
    const QString save = in(grade_folder(), QStringLiteral("save"));
    for (const fill_case& c : cases) {
        // Each damage is met twice: with a save folder that can be made, where the repair goes
        // through, and with a file in its place, where it is refused. The ban on adding records
        // holds in both.
        for (const bool refused : {false, true}) {
            SCOPED_TRACE(std::string(c.label) + (refused ? ", copy refused" : ", copy kept"));
            clear_key_states();
            delete_folder(save);
            if (refused) {
                ASSERT_TRUE(write_file(save, QByteArray("x")));
            }
            c.damage();
            // Taken after the damage and before the load, these bytes serve as the expected
            // content of the copy when the repair goes through, and of the file itself when it
            // does not.
            const QByteArray before = file_bytes(grade_file(c.file));
            dialogs().clear();
            c.fill();
            const QByteArray after = file_bytes(grade_file(c.file));
            // One message for the load and the lookup together: the lookup that declines to add a
            // record says nothing of its own.
            ASSERT_EQ(dialogs().texts().size(), 1) << dialogs().texts().join(u'|').toStdString();
            const QString text = dialogs().texts()[0];
            if (refused) {
                EXPECT_EQ(after, before);
                EXPECT_TRUE(text.contains(u"THE FILE IS LEFT AS IT IS")) << text.toStdString();
            } else {
                // Equal size with different bytes means that a record was freed in its place:
                // nothing was appended and nothing was cut off.
                EXPECT_EQ(after.size(), before.size()) << "no record appended";
                EXPECT_NE(after, before);
                // The copy has its number before the extension, as in Ppl_hst_random.1.txt, and is
                // number 1 because the save folder was deleted at the start of the pass. The
                // message may spell the path in other capitals, so that comparison ignores case.
                const QString copy = in(save, QString::fromLatin1(c.file).replace(QStringLiteral(".txt"),
                                                                                    QStringLiteral(".1.txt")));
                EXPECT_EQ(file_bytes(copy), before);
                EXPECT_TRUE(text.contains(copy, Qt::CaseInsensitive)) << text.toStdString();
            }
            // Removes the plain file that stood in for the folder, so that the next pass can have
            // a real one.
            delete_file(save);
        }
    }
    // Said in Afrikaans too, by what it freed.
    clear_key_states();
    delete_folder(save);
    // Two records alike free one, the 1 that ends the expected sentence.
    write_histories({9999999, 9999999});
    dialogs().clear();
    ui_language_afrikaans = true;
    close_data_file(keys::PPLHST.file_number);
    load_history_index();
    history_year_count(4712);
    // Set back before the checks, because a failed ASSERT leaves the test at once and would pass
    // the flag on.
    ui_language_afrikaans = false;
    ASSERT_EQ(dialogs().texts().size(), 1);
    EXPECT_TRUE(dialogs().texts()[0].contains(
        u"REKORDS VRYGESTEL WAT DIE LEERDERNOMMER VAN 'N VORIGE REKORD HERHAAL: 1"))
        << dialogs().texts()[0].toStdString();
}

// A record of random bytes whose first four read as a whole number passes a check of the number
// alone: the learner whose record it replaced would get a second one beside it. Each learner
// file judges the whole record, frees such a record with a copy and says so; refused, the file
// keeps every byte and no lookup adds a record.
TEST_F(RepairsOnReading, ARecordOfRandomBytesWithAReadableNumberIsNoLearnersRecord)
{
    // The reader hands back the file it used, so that the test can look into the record buffer as
    // the lookup left it.
    struct file_case {
        const char* file;
        int length;
        QByteArray good; // learner 4710's record
        std::function<random_file&()> read; // loads the index, looks learner 4711 up, gives the file
    };
    // The record comes in by value, so the prepared one stays unnumbered. The member pointer lets
    // one lambda serve record types whose number has a different name in each.
    auto with_number = [](auto r, float number, auto member) {
        r.*member = number;
        return record_bytes(r);
    };
    // The sound records carry ordinary values in some of their members. A judge that was too
    // strict would free them too, and the comparison of the whole file below would show it.
    auto promotion = zeroed_record<promotion_record>();
    blank_members(promotion, &promotion_record::system_verdict, &promotion_record::override_verdict);
    promotion.system_verdict[1].set(QStringLiteral("P"));
    promotion.verdict_date.set(1, 46000.5);
    auto position = zeroed_record<grade_position_record>();
    position.PG_GEM.set(1, 67.5f);
    position.PG_PIG.set(1, 3);
    auto subjects = blank_subject_allocation_record();
    subjects.VD_A_VAK[1].set(QStringLiteral("ENG"));
    auto history = blank_learner_history_record();
    history.PH_STD[1].set(QStringLiteral("11"));
    history.PH_JAAR.set(1, 2025);
    auto additional = blank_learner_additional_record();
    additional.lsn_text.set(QStringLiteral("LSN 4710"));
    auto marks = zeroed_record<marks_record>();
    marks.PD_VAK_NR.set(QStringLiteral("ENG"));
    marks.PD_PNT[1].set(QStringLiteral("55"));
    const std::vector<file_case> cases = {
        {"Ppl_prom_random.txt", int(sizeof(promotion_record)), with_number(promotion, 4710, &promotion_record::PP_T_NR),
         []() -> random_file& {
             close_data_file(keys::PPLPROM.file_number);
             load_promotion_index();
             promotion_record_for(4711);
             // The keys have types of their own; returned as their common base, they fit one
             // function type and one buffer check.
             return static_cast<random_file&>(keys::PPLPROM);
         }},
        {"Ppl_pig_random.txt", int(sizeof(grade_position_record)),
         with_number(position, 4710, &grade_position_record::PG_T_NR),
         []() -> random_file& {
             close_data_file(keys::PIG.file_number);
             load_pig_index();
             pig_record_for(4711, true);
             return static_cast<random_file&>(keys::PIG);
         }},
        {"vak_dta_random.txt", int(sizeof(subject_allocation_record)),
         with_number(subjects, 4710, &subject_allocation_record::VD_T_NR),
         []() -> random_file& {
             close_data_file(keys::VAKDTA.file_number);
             load_subject_index();
             subject_record_for(4711, true);
             return static_cast<random_file&>(keys::VAKDTA);
         }},
        {"Ppl_hst_random.txt", int(sizeof(learner_history_record)),
         with_number(history, 4710, &learner_history_record::PH_T_NR),
         []() -> random_file& {
             close_data_file(keys::PPLHST.file_number);
             load_history_index();
             history_year_count(4711);
             return static_cast<random_file&>(keys::PPLHST);
         }},
        {"Ppl_add_random.txt", int(sizeof(learner_additional_record)),
         with_number(additional, 4710, &learner_additional_record::admission_number),
         []() -> random_file& {
             close_data_file(keys::PPLADD.file_number);
             load_additional_data_index();
             additional_data_record_for(4711);
             return static_cast<random_file&>(keys::PPLADD);
         }},
        {"pnt_dta_random.txt", int(sizeof(marks_record)), with_number(marks, 4710, &marks_record::PD_T_NR),
         []() -> random_file& {
             close_data_file(keys::PNTDTA.file_number);
             load_mark_index();
             mark_record_for(marks_key_of(4711, QStringLiteral("ENG")), true);
             return static_cast<random_file&>(keys::PNTDTA);
         }},
    };
    const QString save = in(grade_folder(), QStringLiteral("save"));
    // No learner of the grade, and the learner whose record the bytes replaced.
    for (const float number : {234251792.0f, 4711.0f}) {
        for (const file_case& c : cases) {
            for (const bool refused : {false, true}) {
                for (const bool afrikaans : {false, true}) {
                    SCOPED_TRACE(QStringLiteral("%1, number %2, %3, %4")
                                     .arg(QLatin1String(c.file))
                                     .arg(double(number), 0, 'f', 0)
                                     .arg(refused ? u"copy refused" : u"copy kept",
                                          afrikaans ? u"Afrikaans" : u"English")
                                     .toStdString());
                    // Files are closed and states cleared before the new bytes are written, so no
                    // handle, index or refusal from the pass before takes part in this one.
                    close_data_file(std::int16_t{close_all_files});
                    clear_key_states();
                    delete_folder(save);
                    if (refused) {
                        ASSERT_TRUE(write_file(save, QByteArray("x")));
                    }
                    // Every case asks for its bytes with the same second argument, so the passes
                    // of one file differ just in the number written over them.
                    QByteArray random = seeded_random_bytes(c.length, 140);
                    // The number takes the first four bytes, where each of these records keeps it.
                    // The rest stays random, so only a look at the other members can tell that the
                    // record is no one's.
                    qToLittleEndian(number, random.data());
                    // Record 1 is sound and record 2 is damaged, so the repair has to act at
                    // offset length and leave the bytes before it alone.
                    const QByteArray before = c.good + random;
                    write(grade_file(c.file), before);
                    dialogs().clear();
                    ui_language_afrikaans = afrikaans;
                    const random_file& file = c.read();
                    ui_language_afrikaans = false;
                    // Nothing of the bytes is read as the learner's: the lookup finds no record.
                    const auto buffer = file.buffer();
                    // The buffer may hold another record or a blank one, but not the random bytes:
                    // a caller that read on after the lookup would take them for the learner's
                    // data.
                    EXPECT_NE(QByteArray(buffer.data(), qsizetype(buffer.size())).left(c.length), random);
                    const QByteArray after = file_bytes(grade_file(c.file));
                    EXPECT_EQ(dialogs().texts().size(), 1) << dialogs().texts().join(u'|').toStdString();
                    // value(0) gives an empty text when no dialog was shown, where an index would
                    // run past the end. With EXPECT above, the pass goes on to its end and still
                    // removes the save file.
                    const QString text = dialogs().texts().value(0);
                    if (refused) {
                        EXPECT_EQ(after, before);
                        EXPECT_TRUE(text.contains(afrikaans ? u"DIE LÊER BLY SOOS DIT IS" : u"THE FILE IS LEFT AS IT IS"))
                            << text.toStdString();
                    } else {
                        // Expected content is built from the bytes before: the four bytes at
                        // offset length become 0.0, the mark of a free record. QByteArray copies
                        // its data on the first change, so before itself stays as it was for the
                        // check of the copy.
                        QByteArray freed = before;
                        qToLittleEndian(0.0f, freed.data() + c.length);
                        EXPECT_EQ(after, freed) << "only the record's number cleared, nothing appended";
                        const QString copy = in(save, QString::fromLatin1(c.file).replace(QStringLiteral(".txt"),
                                                                                            QStringLiteral(".1.txt")));
                        EXPECT_EQ(file_bytes(copy), before);
                        EXPECT_TRUE(text.contains(copy, Qt::CaseInsensitive)) << text.toStdString();
                        EXPECT_TRUE(text.contains(afrikaans ? u"REKORDS VRYGESTEL WAARVAN DIE EIENAAR (LEERDER- OF "
                                                              u"POSNOMMER) NIE GELEES KAN WORD NIE: 1"
                                                            : u"RECORDS FREED WHOSE OWNER (LEARNER OR POST NUMBER) "
                                                              u"CANNOT BE READ: 1"))
                            << text.toStdString();
                    }
                    delete_file(save);
                }
            }
        }
    }
}

// Each learner file's judge reads the members a program writes, on the record's bytes: a control
// byte or a number no program stores in one of them makes the record no one's; the same in a
// member the judge leaves alone (other programs' members, numbers no one's to judge) does not.
// A free record (number 0) stays free whatever it holds, and a record cut short is no one's.
TEST(LearnerRecordJudges, EveryJudgedMemberDecidesAndNoOtherDoes)
{
    // Offsets count from the start of the record. Bytes 0 to 3 hold the learner number, so the
    // damages begin at 4, and the flag says whether the record must still count as a learner's.
    struct damage {
        std::size_t offset;
        QByteArray bytes;
        bool readable;
    };
    // Gives the bytes of a number as they lie in memory, so its type sets the width: two bytes for
    // std::int16_t, four for a float, eight for a double.
    const auto number = [](auto n) { return QByteArray(reinterpret_cast<const char*>(&n), sizeof n); };
    const QByteArray control("\x01");
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto promotion = zeroed_record<promotion_record>();
    blank_members(promotion, &promotion_record::system_verdict, &promotion_record::override_verdict);
    // Offsets are chosen at the edges of what is judged. In the history file, control bytes at 34
    // and 45 are ignored and one at 46 decides, so a range that is off by one byte fails. Limits
    // are tried from both sides: 1e6 at offset 234 of the promotion record passes and -1000001 at
    // 234 + 22 * 8 = 410 does not; in the position record 1e7 passes and -2e7 does not.
    const struct {
        const char* file;
        bool (*readable)(std::span<const char>);
        QByteArray good; // learner 4710's record
        std::vector<damage> damages;
    } cases[] = {
        {"pnt_dta_random.txt", marks_record_readable, record_bytes(zeroed_record<marks_record>()).fill(' '),
         {{4, control, false}, {200, control, false}, {491, control, false}, {300, "\xE9", true}}},
        {"vak_dta_random.txt", subject_allocation_readable, record_bytes(blank_subject_allocation_record()),
         {{4, control, false}, {691, control, false}}},
        {"Ppl_hst_random.txt", history_record_readable, record_bytes(blank_learner_history_record()),
         {{4, control, false},
          {21, control, false},
          {22, number(std::int16_t(-1)), true},
          {34, control, true},
          {45, control, true},
          {46, control, false},
          {87, control, false}}},
        {"Ppl_add_random.txt", additional_record_readable, record_bytes(blank_learner_additional_record()),
         {{4, control, true},
          {8, control, false},
          {27, control, false},
          {28, control, true},
          {122, control, true},
          {127, control, false},
          {133, control, false},
          {136, control, false},
          {155, control, false},
          {172, control, false},
          {175, control, true},
          {177, control, true}}},
        {"Ppl_prom_random.txt", promotion_record_readable, record_bytes(promotion),
         {{4, control, false},
          {233, control, false},
          {234, number(1e6), true},
          {234 + 22 * 8, number(-1000001.0), false},
          {242, number(double(nan)), false}}},
        {"Ppl_pig_random.txt", position_record_readable, record_bytes(zeroed_record<grade_position_record>()),
         {{4, number(1e7f), true}, {4, number(nan), false}, {368, number(-2e7f), false}, {96, number(3.0f), true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        QByteArray good = c.good;
        // The prepared records have no learner number of their own yet. With 0 there they would
        // count as free and pass whatever the damage, so the number must be set before anything is
        // judged.
        qToLittleEndian(4710.0f, good.data());
        const auto judged = [&c](const QByteArray& bytes) {
            return c.readable(std::span<const char>(bytes.constData(), std::size_t(bytes.size())));
        };
        // The undamaged record has to pass first; otherwise each damage expected to fail would
        // appear to work for another reason.
        ASSERT_TRUE(judged(good));
        // One byte less is enough: the length is judged too, although the number and the members
        // in front are whole.
        EXPECT_FALSE(judged(good.chopped(1))) << "a record cut short";
        for (const damage& d : c.damages) {
            SCOPED_TRACE(d.offset);
            QByteArray damaged = good;
            damaged.replace(qsizetype(d.offset), d.bytes.size(), d.bytes);
            // Guards the table itself: the damage must replace bytes, not lengthen the record, or
            // the result would come from the length.
            ASSERT_EQ(damaged.size(), good.size());
            EXPECT_EQ(judged(damaged), d.readable);
            // The same damaged bytes with number 0 must pass, even those refused a moment ago,
            // since a free record has no owner to lose.
            qToLittleEndian(0.0f, damaged.data());
            EXPECT_TRUE(judged(damaged)) << "a free record";
        }
    }
}

// The repeats are said by the key a lookup tells them by, and which record it reads: the first
// of a learner's subject marks, the last of a learner's promotion records (so that one is kept).
TEST_F(RepairsOnReading, RepeatedKeysAreSaidByTheKeyTheyRepeatInBothLanguages)
{
    // The kept record number tells the two rules apart: 1 stands for the first of the records
    // alike, 4 for the last.
    struct said {
        const char* file;
        std::function<void()> damage_and_read;
        int kept; // the record whose key is kept
        const char* afrikaans;
        const char* english;
    };
    const std::vector<said> cases = {
        {"pnt_dta_random.txt",
         [&] {
             // Records 1, 2 and 4 share learner and subject. The first is kept, so 2 and 4 are
             // freed; record 3 has the same learner with another subject and stays.
             write_marks({{4711, "ENG"}, {4711, "ENG"}, {4711, "AFR"}, {4711, "ENG"}});
             close_data_file(keys::PNTDTA.file_number);
             load_mark_index();
         },
         1, "REKORDS VRYGESTEL WAT DIE LEERDERNOMMER EN VAK VAN 'N VORIGE REKORD HERHAAL: 2",
         "RECORDS FREED THAT REPEAT THE LEARNER NUMBER AND SUBJECT OF AN EARLIER RECORD: 2"},
        {"Ppl_prom_random.txt",
         [&] {
             // The repeated number stands in records 1, 3 and 4. Here the last is kept, so 1 and 3
             // are freed and the message speaks of a later record.
             write_promotions({9999999, 4711, 9999999, 9999999});
             close_data_file(keys::PPLPROM.file_number);
             load_promotion_index();
         },
         4, "REKORDS VRYGESTEL WAT DIE LEERDERNOMMER VAN 'N LATERE REKORD HERHAAL: 2",
         "RECORDS FREED THAT REPEAT THE LEARNER NUMBER OF A LATER RECORD: 2"},
    };
    for (const said& c : cases) {
        for (const bool afrikaans : {false, true}) {
            SCOPED_TRACE(std::string(c.file) + (afrikaans ? ", Afrikaans" : ", English"));
            clear_key_states();
            delete_folder(in(grade_folder(), QStringLiteral("save")));
            dialogs().clear();
            ui_language_afrikaans = afrikaans;
            c.damage_and_read();
            ui_language_afrikaans = false;
            ASSERT_EQ(dialogs().texts().size(), 1) << dialogs().texts().join(u'|').toStdString();
            const QString text = dialogs().texts()[0];
            EXPECT_TRUE(text.contains(QString::fromUtf8(afrikaans ? c.afrikaans : c.english))) << text.toStdString();
            // Only the repeats lose their learner number; the kept record and the others keep theirs.
            const QByteArray after = file_bytes(grade_file(c.file));
            // The comparison minds capitals: pnt_dta begins with a small p and Ppl_prom with a
            // capital one, which picks the record length for the walk below.
            const int length = QLatin1String(c.file).startsWith(u'p') ? int(sizeof(marks_record))
                                                                         : int(sizeof(promotion_record));
            std::vector<float> numbers;
            for (int at = 0; at + length <= after.size(); at += length)
                numbers.push_back(qFromLittleEndian<float>(after.constData() + at));
            // A freed record reads as 0 in its old place, so the lists show at once which were
            // freed and that none moved.
            const std::vector<float> expected = c.kept == 1 ? std::vector<float>{4711, 0, 4711, 0}
                                                            : std::vector<float>{0, 4711, 0, 9999999};
            EXPECT_EQ(numbers, expected);
            // The freed repeat's marks may be the learner's: his verdicts wait for him to be asked.
            if (c.kept == 1) {
                // Two of the learner's records were freed, yet his number is listed once.
                EXPECT_EQ(file_bytes(in(grade_folder(), QStringLiteral("herstelde_punte.txt"))), QByteArray("4711\r\n"));
            }
        }
    }
}

// A repeat is found wherever in the file it stands, and only between keys alike to their last
// byte and their length: a key that is another's bytes with more after them, or that differs in
// one byte only, is no repeat (the file is walked once, no repair).
TEST_F(RepairsOnReading, RepeatsAreFoundWhereverTheyStandAndOnlyBetweenKeysAlike)
{
    // Learner i is written as record i, so a number read from a record gives its place in the
    // file, and the key function below can hand out any key for it.
    const auto write_learners = [&](int count) {
        QByteArray bytes;
        for (int i = 1; i <= count; ++i) {
            auto r = zeroed_record<marks_record>();
            r.PD_T_NR = static_cast<float>(i);
            r.PD_VAK_NR.set(QStringLiteral("ENG"));
            bytes += record_bytes(r);
        }
        write(grade_file("pnt_dta_random.txt"), bytes);
    };
    const auto numbers_in_file = [&] {
        const QByteArray after = file_bytes(grade_file("pnt_dta_random.txt"));
        std::vector<float> numbers;
        for (qsizetype at = 0; at + qsizetype(sizeof(marks_record)) <= after.size(); at += sizeof(marks_record))
            numbers.push_back(qFromLittleEndian<float>(after.constData() + at));
        return numbers;
    };
    using namespace std::string_literals;
    // Repeats are given by record number from 1, as the file counts them, while the keys are held
    // from index 0.
    struct repeat_case {
        const char* label;
        std::vector<std::string> keys; // record n's key
        std::vector<int> repeats;      // the records freed as repeats
    };
    const std::string k15(15, 'k');
    const std::string x40(40, 'x');
    // The suffix s builds a string with its full length, so the NULs after E are part of the key
    // and the three keys there differ in length alone. In the last case the literal is split after
    // its escape, since a hex escape would otherwise take the letters a to f after it as further
    // digits.
    const std::vector<repeat_case> cases = {
        {"each key once, out of order", {"b", "a", "c", "ab"}, {}},
        {"a repeat far from its first", {"b", "a", "c", "d", "a"}, {5}},
        {"a key that is another's bytes and NULs after them", {"E", "E\0\0\0\0"s, "E\0"s}, {}},
        {"keys of fifteen and sixteen bytes", {k15, k15 + 'k', k15 + '\0', k15.substr(1)}, {}},
        {"a repeat of fifteen bytes", {k15 + 'k', k15, k15.substr(1), k15}, {4}},
        {"long keys, one repeated", {x40, std::string(17, 'y'), x40 + 'x', x40, x40}, {4, 5}},
        {"keys apart in their first or their last byte alone",
         {"\x01" "abcdefghijklmnopq", "\x02" "abcdefghijklmnopq", "abcd\x01", "abcd\x02", "\x01", "\x02"}, {}},
    };
    for (const repeat_case& c : cases) {
        SCOPED_TRACE(c.label);
        // Keys come from the table and not from the record, so comparison is tested apart from how
        // a marks key is made. With false the first of the records alike is kept, which is why the
        // tables list the later ones: in b, a, c, d, a it is record 5.
        const repeated_keys keys{
            [&](std::span<const char> r) {
                const float number = qFromLittleEndian<float>(r.data());
                // A free record is kept away from the table, where number 0 would give an index
                // below the first. The second walk needs this, as it meets the records just freed.
                return number == 0.0f ? std::string() : c.keys.at(static_cast<std::size_t>(number) - 1);
            },
            false, "DIE LEERDERNOMMER EN VAK", "THE LEARNER NUMBER AND SUBJECT"};
        clear_key_states();
        delete_folder(in(grade_folder(), QStringLiteral("save")));
        const int count = static_cast<int>(c.keys.size());
        write_learners(count);
        close_data_file(keys::PNTDTA.file_number);
        // Opened anew for each case, so that the walk covers the number of records just written.
        open_data_files(QStringLiteral("PNTDTA"), grade_folder());
        int starts = 0;
        std::vector<int> visited;
        // The first function is called when a walk starts and the second for each record. Clearing
        // the list at each start leaves the visits of the last walk, and only starts remembers
        // that there was another.
        index_learner_records(
            keys::PNTDTA, "PNTDTA", [&] { ++starts, visited.clear(); }, [&](int n) { visited.push_back(n); },
            marks_record_readable, &keys);
        EXPECT_EQ(starts, c.repeats.empty() ? 1 : 2) << "a repair between two walks";
        std::vector<float> expected;
        std::vector<int> all;
        for (int n = 1; n <= count; ++n) {
            const bool freed = std::find(c.repeats.begin(), c.repeats.end(), n) != c.repeats.end();
            expected.push_back(freed ? 0.0f : static_cast<float>(n));
            all.push_back(n);
        }
        EXPECT_EQ(numbers_in_file(), expected);
        // All record numbers are expected in order, the freed ones too, so an index that counts
        // along with the walk keeps its place.
        EXPECT_EQ(visited, all) << "a freed record is visited as free";
    }

    // The marks file's own keys: a lookup's learner and trimmed code in capitals.
    write_marks({{4712, "ENG"}, {4711, "ENG"}, {4713, "AFR"}, {4711, "AFR"}, {4712, " eng "}});
    close_data_file(keys::PNTDTA.file_number);
    load_mark_index();
    const QByteArray after = file_bytes(grade_file("pnt_dta_random.txt"));
    EXPECT_EQ(qFromLittleEndian<float>(after.constData() + 4 * sizeof(marks_record)), 0.0f);
    EXPECT_EQ(marks_index().size(), 4);
}

// Two repairs of one file in one load (an unreadable owner freed, then a repeated one): the file
// is copied once, as the load found it, and both messages name that copy. A file rewritten
// since the last repair is copied anew.
TEST_F(RepairsOnReading, TwoRepairsOfAFileInARunKeepOneCopyOfTheFileAsFound)
{
    const QString save = in(grade_folder(), QStringLiteral("save"));
    const QString first = in(save, QStringLiteral("vak_dta_random.1.txt"));
    const QString second = in(save, QStringLiteral("vak_dta_random.2.txt"));
    for (const bool afrikaans : {false, true}) {
        SCOPED_TRACE(afrikaans ? "afrikaans" : "english");
        clear_key_states();
        delete_folder(save);
        ui_language_afrikaans = afrikaans;
        // Both kinds of damage in one file: record 2 has no readable owner and is freed first,
        // then record 3 is freed as a repeat of record 1.
        write_subjects({{4711, "ENG"}, {-1001, "AFR"}, {4711, "MAT"}});
        const QByteArray found = file_bytes(grade_file("vak_dta_random.txt"));
        dialogs().clear();
        close_data_file(keys::VAKDTA.file_number);
        load_subject_index();
        EXPECT_EQ(file_bytes(first), found);
        // A second copy here would hold the file half repaired, with record 2 already freed.
        EXPECT_FALSE(file_exists(second));
        ASSERT_EQ(dialogs().texts().size(), 2) << dialogs().texts().join(u'|').toStdString();
        for (const QString& text : dialogs().texts())
            EXPECT_TRUE(text.contains(first, Qt::CaseInsensitive)) << text.toStdString();
        EXPECT_TRUE(dialogs().texts()[1].contains(
            afrikaans ? u"SOOS DIT VOOR SY EERSTE HERSTEL SEDERT DIE PROGRAM BEGIN HET WAS, IS BEWAAR AS"
                      : u"AS IT WAS BEFORE ITS FIRST REPAIR SINCE THE PROGRAM STARTED IS KEPT AS"))
            << dialogs().texts()[1].toStdString();

        // Another writer's bytes since: the next repair keeps them.
        write_subjects({{4711, "ENG"}, {4711, "AFR"}});
        const QByteArray rewritten = file_bytes(grade_file("vak_dta_random.txt"));
        close_data_file(keys::VAKDTA.file_number);
        load_subject_index();
        // The first copy still has the bytes of the first load: a later repair takes a new number
        // and does not write over an older copy.
        EXPECT_EQ(file_bytes(first), found);
        EXPECT_EQ(file_bytes(second), rewritten);
    }
    ui_language_afrikaans = false;
}

// The repairs' copies, writes and audit lines under each fault a failing device brings.
TEST_F(RepairsOnReading, EveryRepairLeavesItsFilesOldOrNewUnderWriteFaults)
{
    // The loop keeps the returned table alive to its end, so the lambdas below may hold c by
    // reference as long as they are run within the pass.
    for (const repair_case& c : repair_cases()) {
        SCOPED_TRACE(c.label);
        write_path path{c.label, [&c](write_try& t) { t.write(c.repair); }, {},
                        [&c] {
                            // The states go before the damage is written. A fault may have had the
                            // repair refused, and a refusal still in force would keep the next try
                            // from writing at all.
                            clear_key_states();
                            c.damage();
                        }};
        // Entries with a record length are files that several workstations write to. For them the
        // run also gets the file, the length and, where the entry has one, the record that the
        // other workstation adds.
        if (c.record_length > 0) {
            path.shared_file = [&c] { return c.file; };
            path.record_length = c.record_length;
            path.fails_with_another_workstation = c.fails_with_another_workstation;
            path.other_record = c.other_record;
        }
        run_write_faults(path, root());
    }
}

} // namespace

} // namespace tavro::test
