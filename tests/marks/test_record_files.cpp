/*
 * Checks the indexes that lead from a key text, such as "4711:ENG", to a record number in files of
 * fixed-size records, and the repairs and rebuilds that loading them can set off. The builders at
 * the top make single records; a typical test writes them to a file in the grade folder, loads the
 * index, then compares the index, the record buffers under keys:: and the raw bytes on disk.
 * Record numbers and slots count from 1, and a learner number of 0 marks a record that belongs to
 * no one. Indexes, buffers and open files are shared global state, so a test that writes a file
 * again first closes the open ones, and one that needs a fresh run clears the key states before
 * loading again.
 */
#include "tests/marks/marks_test.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/random_file.h"
#include "common/marks/promotion_files.h"
#include "common/marks/promotion_settings.h"
#include "common/marks/rebuild_subject_file.h"
#include "common/marks/subject_files.h"
#include "common/records/learner_index.h"
#include "common/services/audit_trail.h"
#include "common/services/globals.h"
#include "platform/packed_member.h"
#include "platform/suite_files.h"

#include <QtEndian>

#include <limits>

namespace tavro::test {

namespace {

// Starts from a blank record, so slots beyond the given lists hold no code. The lists count from 0
// and the slots from 1: a[0] goes to slot 1 with POS "P1", a[1] to slot 2 with "P2". That POS
// records where a subject started, which lets a test see whether it moved along with its subject.
subject_allocation_record learner_subjects(float number, const QStringList& a = {}, const QStringList& s = {},
                                           const QStringList& n = {})
{
    auto r = blank_subject_allocation_record();
    r.VD_T_NR = number;
    for (int i = 0; i < a.size(); ++i) {
        r.VD_A_VAK[i + 1].set(a[i]);
        r.VD_A_POS[i + 1].set(QStringLiteral("P") + QString::number(i + 1));
    }
    for (int i = 0; i < s.size(); ++i)
        r.VD_S_VAK[i + 1].set(s[i]);
    for (int i = 0; i < n.size(); ++i)
        r.VD_N_VAK[i + 1].set(n[i]);
    return r;
}

// The four text members are blanked after the zeroing because zeroed text would hold zero bytes,
// not spaces. The number and the code together make the record's key, so 4711 with ENG is found as
// "4711:ENG".
marks_record subject_marks(float number, const QString& code)
{
    auto r = zeroed_record<marks_record>();
    blank_members(r, &marks_record::PD_VAK_NR, &marks_record::PD_PNT, &marks_record::PD_P_S, &marks_record::PD_FE);
    r.PD_T_NR = number;
    r.PD_VAK_NR.set(code);
    return r;
}

// Total and result steer where the rebuild puts a subject: in the rebuild test a total of 100 ends
// in the A slots, a total of 50 with result TOT in the S slots, and a total of 0 in the N slots.
subject_record settings_subject(const QString& code, int total, const QString& result = QString())
{
    auto r = zeroed_record<subject_record>();
    r.pi3_v_ref.set(code);
    r.PI3_V_TOT = static_cast<std::int16_t>(total);
    r.PI3_V_RES.set(result);
    return r;
}

// Sets slot 1 alone; it serves as a label that tells which record was read into the buffer.
promotion_record verdicts(float number, const QString& verdict)
{
    auto r = zeroed_record<promotion_record>();
    r.PP_T_NR = number;
    r.system_verdict[1].set(verdict);
    return r;
}

// Joins slots 1 to count with commas and keeps empty slots as empty pieces. A count one higher
// than the expected subjects therefore ends the text in a comma, which proves that the next slot
// is blank.
QString a_codes(const subject_allocation_record& r, int count)
{
    QStringList codes;
    for (int i = 1; i <= count; ++i)
        codes << r.VD_A_VAK[i].get().trimmed();
    return codes.join(u',');
}

} // namespace

using subject_index_test = marks_test;

TEST_F(subject_index_test, LoadSubjectIndexZeroesALaterRecordOfTheSameLearner)
{
    // Under this name the rebuild does nothing, as the rebuild tests show, so the records keep
    // their places and can be checked by number after the load.
    run_as(QStringLiteral("TAVRO-RUVAVO"));
    // 123456784 and 123456792 share the key text "1.234568E+08" but are two learners.
    write_records<subject_allocation_record>(
        QStringLiteral("vak_dta_random.txt"),
        {learner_subjects(4711, {QStringLiteral("ENG")}), learner_subjects(4711, {QStringLiteral("MAT")}),
         learner_subjects(123456784.0f), learner_subjects(123456792.0f)});
    // Taken before the load, because the copy in the save folder must hold the file as it was
    // before record 2 lost its number.
    const QByteArray before = file_bytes(in_grade(QStringLiteral("vak_dta_random.txt")));
    // Starts the audit trail empty, so that the size check further down counts entries of this
    // load alone.
    delete_file(audit_trail_file());
    load_subject_index();

    EXPECT_EQ(subject_allocation_index().value(QStringLiteral("4711")), 1);
    // Freeing a record clears its learner number and leaves its subjects in place: record 2 now
    // has number 0 but still holds MAT, padded to the five characters of a code.
    EXPECT_EQ(copy_of(record_at<subject_allocation_record>(QStringLiteral("vak_dta_random.txt"), 2).VD_T_NR), 0.0f);
    EXPECT_EQ(record_at<subject_allocation_record>(QStringLiteral("vak_dta_random.txt"), 2).VD_A_VAK[1].get(),
              QStringLiteral("MAT  "));
    EXPECT_EQ(copy_of(record_at<subject_allocation_record>(QStringLiteral("vak_dta_random.txt"), 4).VD_T_NR), 123456792.0f)
        << "a learner whose number only shares a key text is never blanked";

    // Learner 4711 is now shown the subjects of record 1; record 2's are kept where they can
    // be found again, and the user and the audit trail are told.
    const QString copy = in_grade(QStringLiteral("save\\vak_dta_random.1.txt"));
    EXPECT_EQ(file_bytes(copy), before);
    const QByteArray audit = file_bytes(audit_trail_file());
    ASSERT_EQ(audit.size(), 258) << "one entry for the one freed record";
    EXPECT_EQ(audit.mid(68, 50).trimmed(), "VAKDTA DUPLICATE 4711 RECORD 2 FREED");
    ASSERT_EQ(dialogs().texts().size(), 1);
    EXPECT_TRUE(dialogs().texts()[0].contains(copy)) << dialogs().texts()[0].toStdString();
    EXPECT_TRUE(dialogs().texts()[0].contains(u"RECORDS FREED THAT REPEAT A LEARNER NUMBER OR HOLD NO READABLE ONE: 1"))
        << dialogs().texts()[0].toStdString();
}

// Pins the limit for a rebuild from both sides. With 4 learners in 10 records the file is rebuilt
// and shrinks to 4 records; with 5 in 10 it keeps all 10, and the six or five records without a
// learner count towards the size only. A file without records has no learners either but must not
// be rebuilt.
TEST_F(subject_index_test, LoadSubjectIndexRebuildsAFileOfTooFewLearners)
{
    run_as(QStringLiteral("TAVRO-ADMIN"));
    write_records<subject_record>(QStringLiteral("pi3_random.txt"), {settings_subject(QStringLiteral("ENG"), 100)});
    struct case_row {
        const char* label;
        int distinct;
        int records_after;
    };
    for (const case_row& c : {case_row{"4 of 10 distinct", 4, 4}, case_row{"5 of 10 distinct", 5, 10}}) {
        SCOPED_TRACE(c.label);
        // The round before may have left the data file open, and this round writes a new file
        // under the same name.
        close_data_file(std::int16_t(close_all_files));
        std::vector<subject_allocation_record> records;
        for (int i = 0; i < 10; ++i)
            records.push_back(learner_subjects(i < c.distinct ? static_cast<float>(100 + i) : 0.0f));
        write_records(QStringLiteral("vak_dta_random.txt"), records);
        load_subject_index();
        EXPECT_EQ(records_in<subject_allocation_record>(QStringLiteral("vak_dta_random.txt")), c.records_after);
        EXPECT_EQ(subject_allocation_index().size(), c.distinct);
    }

    close_data_file(std::int16_t(close_all_files));
    // The rebuild in the first case left its copy in this folder. Without the removal that old
    // copy would make the last check of the test fail.
    ASSERT_TRUE(delete_folder(in_grade(QStringLiteral("temp"))));
    write_records<subject_allocation_record>(QStringLiteral("vak_dta_random.txt"), {});
    load_subject_index();
    EXPECT_TRUE(subject_allocation_index().isEmpty());
    EXPECT_FALSE(file_exists(in_grade(QStringLiteral("temp\\vak_dta_random.txt")))) << "an empty file is not rebuilt";
}

// Records of random bytes, one whose number reads as a whole one and one whose number is no
// number, make a file of too few learners; their repair refused (a file holds the name of the
// folder of copies), the file is left as it is, not rebuilt.
TEST_F(subject_index_test, LoadSubjectIndexRebuildsNoFileARefusedRepairLeftAsItIs)
{
    run_as(QStringLiteral("TAVRO-ADMIN"));
    write_records<subject_record>(QStringLiteral("pi3_random.txt"), {settings_subject(QStringLiteral("ENG"), 100)});
    write_records<subject_allocation_record>(QStringLiteral("vak_dta_random.txt"),
                                             {learner_subjects(100, {QStringLiteral("ENG")})});
    // Two records' worth of bytes from a fixed seed, so the content is the same on each run. The
    // next two lines overwrite just the first four bytes of each record, where the learner number
    // lies, with 101 and with a value that is not a number.
    QByteArray random = seeded_random_bytes(2 * qsizetype(sizeof(subject_allocation_record)), 140);
    qToLittleEndian(101.0f, random.data());
    qToLittleEndian(std::numeric_limits<float>::quiet_NaN(), random.data() + sizeof(subject_allocation_record));
    const QString file = in_grade(QStringLiteral("vak_dta_random.txt"));
    ASSERT_TRUE(append_file(file, random));
    const QByteArray before = file_bytes(file);
    // A plain file under the name "save" keeps a folder of that name from being made, so the copy
    // that must precede a repair has nowhere to go.
    ASSERT_TRUE(write_file(in_grade(QStringLiteral("save")), "x"));
    load_subject_index();
    EXPECT_EQ(file_bytes(file), before);
    // Learner 101 has a readable number but is not indexed, as the rest of that record is random.
    // One learner in three records is below the rebuild limit, so it is the refused repair alone
    // that keeps the file unchanged.
    EXPECT_EQ(subject_allocation_index().keys(), QStringList{QStringLiteral("100")});
    delete_file(in_grade(QStringLiteral("save")));
}

// For a learner in the index, the call with the flag set brings the record into the buffer. For an
// unknown learner a blank record is appended even with the flag off, and the index gets it at
// once: 12.5 becomes record 2 under the key "12.5".
TEST_F(subject_index_test, SubjectRecordForAppendsForANewLearnerWhateverTheReadFlag)
{
    write_records<subject_allocation_record>(QStringLiteral("vak_dta_random.txt"),
                                             {learner_subjects(12, {QStringLiteral("ENG")})});
    load_subject_index();
    subject_record_for(12, true);
    EXPECT_EQ(keys::VAKDTA.current_record, 1);
    EXPECT_EQ(keys::VAKDTA.record.VD_A_VAK[1].get(), QStringLiteral("ENG  "));

    subject_record_for(12.5, false);
    ASSERT_EQ(records_in<subject_allocation_record>(QStringLiteral("vak_dta_random.txt")), 2);
    EXPECT_EQ(subject_allocation_index().value(QStringLiteral("12.5")), 2);
    const auto added = record_at<subject_allocation_record>(QStringLiteral("vak_dta_random.txt"), 2);
    EXPECT_EQ(copy_of(added.VD_T_NR), 12.5f);
    EXPECT_EQ(added.VD_A_VAK[1].get(), QStringLiteral("     "));
    EXPECT_EQ(added.VD_N_KMB[10].get(), QStringLiteral("   "));
}

// Follows one missing key through three answers: not asked to create, asked in the run that
// repaired the file, and asked in the next run. Only the last one appends, so the file stays at 3
// records until then and grows to 4.
TEST_F(subject_index_test, MarkRecordForAppendsABlankRecordOnlyWhenAskedToCreate)
{
    write_records<marks_record>(QStringLiteral("pnt_dta_random.txt"),
                                {subject_marks(4711, QStringLiteral("ENG")), subject_marks(4711, QStringLiteral("ENG")),
                                 subject_marks(0, QStringLiteral("MAT"))});
    load_mark_index();
    // Of the three records one is indexed: the second repeats the first one's key and the third
    // has learner number 0.
    EXPECT_EQ(marks_index().size(), 1);
    EXPECT_EQ(marks_index().value(QStringLiteral("4711:ENG")), 1) << "the first of two records is indexed";
    EXPECT_TRUE(mark_record_for(QStringLiteral("4711:eng"), false)) << "keys compare without letter case";

    EXPECT_FALSE(mark_record_for(QStringLiteral("4711:AFR"), false));
    EXPECT_EQ(records_in<marks_record>(QStringLiteral("pnt_dta_random.txt")), 3);
    // The repeat is no one's: freed as a repair, and the run fills no record beside it.
    EXPECT_EQ(copy_of(record_at<marks_record>(QStringLiteral("pnt_dta_random.txt"), 2).PD_T_NR), 0.0f);
    EXPECT_FALSE(mark_record_for(QStringLiteral("4711:AFR"), true));
    EXPECT_EQ(records_in<marks_record>(QStringLiteral("pnt_dta_random.txt")), 3);

    // The next run finds a whole file and fills the record.
    clear_key_states();
    load_mark_index();
    EXPECT_TRUE(mark_record_for(QStringLiteral("4711:AFR"), true));
    const QByteArray file = file_bytes(in_grade(QStringLiteral("pnt_dta_random.txt")));
    ASSERT_EQ(file.size(), 4 * 492);
    const QByteArray added = file.mid(3 * 492);
    EXPECT_EQ(copy_of(record_from_bytes<marks_record>(added).PD_T_NR), 4711.0f);
    EXPECT_EQ(added.mid(4, 5), QByteArray("AFR  "));
    // The code ends at byte 9 and the marks start there, five bytes a slot. The extra 5 skips slot
    // 0, which leaves 20 slots of 5, or 100 bytes.
    EXPECT_EQ(added.mid(9 + 5, 100), QByteArray(100, ' ')) << "marks of slots 1 to 20";
    // Here a slot is 15 bytes wide and slot 0 is skipped again. The range runs from byte 192 to
    // 492, which is exactly the end of the record.
    EXPECT_EQ(added.mid(177 + 15, 300), QByteArray(300, ' ')) << "F/E values of slots 1 to 20";
    EXPECT_EQ(keys::PNTDTA.current_record, 4);
    EXPECT_EQ(marks_index().value(QStringLiteral("4711:AFR")), 4);
}

// Every kind of key the marks file can hold is found by its text, whether the index keeps it
// packed or as text, and a text that only looks like a key finds nothing.
TEST_F(subject_index_test, TheMarksIndexFindsEachRecordByTheKeyTextOfItsLearnerAndSubject)
{
    struct stored {
        float learner;
        QString code;
        QString key;
    };
    // Each row pairs stored values with the key text that must find them. Codes are trimmed and
    // put in capitals, a blank code leaves nothing after the colon, and a code may hold a colon
    // itself, so "4714:A:B" is learner 4714 with code "A:B". The row for 12345678 takes its number
    // text from admission_key instead of spelling out the digits.
    const std::vector<stored> records{
        {4711, QStringLiteral("eng"), QStringLiteral("4711:ENG")},
        {4712, QStringLiteral(" AFR "), QStringLiteral("4712:AFR")},
        {4713, QStringLiteral("     "), QStringLiteral("4713:")},
        {4714, QStringLiteral("A:B"), QStringLiteral("4714:A:B")},
        {9999999, QStringLiteral("WISKU"), QStringLiteral("9999999:WISKU")},
        {12345678, QStringLiteral("MAT"), admission_key(12345678.0) + QStringLiteral(":MAT")},
        {4716, QStringLiteral("\u00c9KO"), QStringLiteral("4716:\u00c9KO")},
    };
    std::vector<marks_record> file;
    for (const stored& r : records)
        file.push_back(subject_marks(r.learner, r.code));
    // No learner's number: a record the load refuses is no key's.
    file.push_back(subject_marks(4715.5f, QStringLiteral("ENG")));
    // The file holds one record more than the table, the refused one, so a matching index size
    // proves that it was left out.
    write_records<marks_record>(QStringLiteral("pnt_dta_random.txt"), file);
    load_mark_index();
    EXPECT_EQ(marks_index().size(), qsizetype(records.size()));
    for (std::size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(records[i].key.toStdString());
        // The table counts from 0 and the file from 1, hence the added 1.
        EXPECT_EQ(mark_record_number(records[i].key), int(i) + 1);
        EXPECT_EQ(mark_record_number(records[i].key.toLower()), int(i) + 1);
        EXPECT_TRUE(is_mark_record_of(record_bytes(file[i]), records[i].key));
    }
    // Stored codes are trimmed but a key that is asked for is not, so an extra space, a leading
    // zero or a sign makes it a different key. The answer 0 means that no record was found, which
    // cannot clash with a real one as records start at 1.
    for (const QString& none : {QStringLiteral("04711:ENG"), QStringLiteral("+4711:ENG"), QStringLiteral("4711: ENG"),
                                QStringLiteral("4711:ENG "), QStringLiteral("4711"), QStringLiteral("-4711:ENG"),
                                QStringLiteral("471:ENG"), QStringLiteral("4713: "), QStringLiteral("4715.5:ENG")})
        EXPECT_EQ(mark_record_number(none), 0) << none.toStdString();
}

// The index against a plain hash: a load's first-wins inserts in file order (sorted at once),
// then inserts, first-wins inserts and removals mixed in, where a removed key may come back and
// a key may be in the sorted list or in the table of later keys.
TEST(MarkIndex, KeepsWhatAPlainHashKeepsThroughInsertsAndRemovals)
{
    mark_index index;
    QHash<QString, std::int16_t> expected;
    std::uint32_t seed = 12345;
    // A small generator with a fixed seed, so a failure comes back the same way on the next run.
    // The multiplication wraps at 32 bits, and the lowest eight bits are dropped because in such a
    // generator they repeat after a short cycle, which would show in the choice between four
    // cases.
    const auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xffff; };
    // The codes mix the plain case with ones that are harder to pack: an empty one, one with a
    // letter outside ASCII, and one of six letters where a code field in the file holds five.
    const QStringList codes{QStringLiteral("AFR"), QStringLiteral(""), QStringLiteral("WISKU"), QStringLiteral("\u00c9K"),
                            QStringLiteral("LONGER")};
    const auto random_key = [&] {
        // Numbers run from -20 to 279 and there are five codes, so 1500 keys are possible. That is
        // few enough for loads of 400 and 1200 keys to repeat many, and for the later rounds to
        // hit keys that were removed before.
        return QString::number(int(next() % 300) - 20) + u':' + codes[int(next() % codes.size())];
    };
    const auto same = [&](const char* when) {
        // Equal sizes, together with each expected key giving its value, also rule out surplus
        // keys in the index. A failed ASSERT leaves only this lambda, and the test runs on.
        ASSERT_EQ(index.size(), expected.size()) << when;
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            ASSERT_EQ(index.value(it.key()), it.value()) << when << " " << it.key().toStdString();
    };
    // A small load and a large one, many of its keys repeated.
    for (const int loaded : {400, 1200}) {
        index.clear();
        expected.clear();
        for (int n = 1; n <= loaded; ++n) {
            const QString key = random_key();
            // The hash has no insert that keeps the first value, so the check with contains copies
            // that rule: a key drawn as numbers 5 and 40 must stay at 5.
            index.insert_first(key, static_cast<std::int16_t>(n));
            if (!expected.contains(key))
                expected.insert(key, static_cast<std::int16_t>(n));
        }
        same("after the load");
        for (int round = 0; round < 20000; ++round) {
            const QString key = random_key();
            // Gives 1 to 30000, which fits in 16 bits with sign and stays clear of 0, the value a
            // missing key gives.
            const auto record = static_cast<std::int16_t>(next() % 30000 + 1);
            switch (next() % 4) {
            case 0:
                index.insert(key, record);
                expected.insert(key, record);
                break;
            case 1:
                index.insert_first(key, record);
                if (!expected.contains(key))
                    expected.insert(key, record);
                break;
            // Cases 2 and 3 both end here, so half of the rounds remove a key. Many of those keys
            // are absent, and both containers must then agree that nothing was removed.
            default:
                EXPECT_EQ(index.remove(key), expected.remove(key));
                EXPECT_FALSE(index.contains(key));
            }
            // The comparison walks through all the keys, so it is made in 20 of the 20000 rounds.
            if (round % 1000 == 0)
                same("mixed");
        }
        same("at the end");
    }
    index.clear();
    EXPECT_EQ(index.size(), 0);
    EXPECT_FALSE(index.contains(QStringLiteral("1:AFR")));
}

using promotion_files_test = marks_test;

// For promotions the last record of a learner counts, where the marks and subject indexes keep the
// first. Records 3 and 9 belong to 4711, so 9 is read and 3 is freed; the other records have
// numbers from 101 to 108 that the learner index lacks.
TEST_F(promotion_files_test, PromotionRecordForReadsTheLatestRecordOfALearner)
{
    learner_index().insert(QStringLiteral("4711"), 0);
    std::vector<promotion_record> records;
    for (int n = 1; n <= 9; ++n)
        records.push_back(verdicts(n == 3 || n == 9 ? 4711 : 100 + n, QStringLiteral("R") + QString::number(n)));
    write_records(QStringLiteral("Ppl_prom_random.txt"), records);
    load_promotion_index();

    EXPECT_TRUE(promotion_record_for(4711));
    EXPECT_EQ(keys::PPLPROM.current_record, 9);
    EXPECT_EQ(keys::PPLPROM.record.system_verdict[1].get(), QStringLiteral("R9   "));
    EXPECT_FALSE(promotion_index().contains(QStringLiteral("105"))) << "not in the learner index";
    // The earlier record is never read: freed as a repair, the file kept aside first.
    EXPECT_EQ(copy_of(record_at<promotion_record>(QStringLiteral("Ppl_prom_random.txt"), 3).PP_T_NR), 0.0f);
    EXPECT_TRUE(file_exists(in_grade(QStringLiteral("save\\Ppl_prom_random.1.txt"))));

    // A learner the learner index lacks keeps the record the file holds: no second one.
    EXPECT_TRUE(promotion_record_for(105));
    EXPECT_EQ(keys::PPLPROM.current_record, 5);
    EXPECT_EQ(records_in<promotion_record>(QStringLiteral("Ppl_prom_random.txt")), 9);
}

// The number of slots depends on the year of the grade: 14 are cleared for 2014 and 22 for 2015.
// Another learner's record is read into the buffer first, so text left over from it would show up
// in the new record.
TEST_F(promotion_files_test, NewPromotionRecordClearsTheYearsSlots)
{
    for (const int year : {2014, 2015}) {
        SCOPED_TRACE(year);
        close_data_file(std::int16_t(close_all_files));
        use_grade(QStringLiteral("10"), year);
        auto old = verdicts(99, QStringLiteral("OLD"));
        write_records<promotion_record>(QStringLiteral("Ppl_prom_random.txt"), {old});
        load_promotion_index();
        keys::PPLPROM.read(1); // leaves another learner's verdicts in the buffer
        EXPECT_TRUE(promotion_record_for(4711));
        // A record is 418 bytes long, so skipping that many leaves just the appended one.
        const QByteArray added = file_bytes(in_grade(QStringLiteral("Ppl_prom_random.txt"))).mid(418);
        ASSERT_EQ(added.size(), 418);
        EXPECT_EQ(copy_of(record_from_bytes<promotion_record>(added).PP_T_NR), 4711.0f);
        const int slots = slot_count + 2;
        EXPECT_EQ(slots, year == 2014 ? 14 : 22);
        // The three checks cover arrays of 23 slots, counting slot 0, that follow each other: 4 +
        // 23 * 5 = 119, 119 + 23 * 5 = 234 and 234 + 23 * 8 = 418. Each start skips slot 0, and
        // for 2014 the first range is the 70 bytes from 9 to 78. Text slots become spaces, the
        // eight-byte ones zero bytes.
        EXPECT_EQ(added.mid(4 + 5, 5 * slots), QByteArray(5 * slots, ' '));
        EXPECT_EQ(added.mid(119 + 5, 5 * slots), QByteArray(5 * slots, ' '));
        EXPECT_EQ(added.mid(234 + 8, 8 * slots), QByteArray(8 * slots, '\0'));
    }
}

TEST_F(promotion_files_test, PigAndSubjectChangeIndexesKeepTheFirstRecord)
{
    auto position = [](float number, float average) {
        auto r = zeroed_record<grade_position_record>();
        r.PG_T_NR = number;
        r.PG_GEM.set(1, average);
        return r;
    };
    // Learner 4711 has records 2 and 7 and the others belong to no one. The average equals the
    // record number, which keeps the records apart.
    std::vector<grade_position_record> records;
    for (int n = 1; n <= 7; ++n)
        records.push_back(position(n == 2 || n == 7 ? 4711 : 0, static_cast<float>(n)));
    write_records(QStringLiteral("Ppl_pig_random.txt"), records);
    load_pig_index();
    pig_record_for(4711, true);
    EXPECT_EQ(keys::PIG.current_record, 2);
    // The repeat is no learner's: freed as a repair, and the run fills no record beside it.
    EXPECT_EQ(copy_of(record_from_bytes<grade_position_record>(
                          file_bytes(in_grade(QStringLiteral("Ppl_pig_random.txt"))).mid(6 * 372))
                          .PG_T_NR),
              0.0f);
    pig_record_for(5000, false);
    EXPECT_EQ(records_in<grade_position_record>(QStringLiteral("Ppl_pig_random.txt")), 7);

    // The next run finds a whole file and fills the learner's record.
    clear_key_states();
    load_pig_index();
    // The flag is false here too, so it does not decide whether a record is added; what held it
    // back above was the repair in the same run.
    pig_record_for(5000, false);
    ASSERT_EQ(records_in<grade_position_record>(QStringLiteral("Ppl_pig_random.txt")), 8);
    const QByteArray added = file_bytes(in_grade(QStringLiteral("Ppl_pig_random.txt"))).mid(7 * 372);
    EXPECT_EQ(copy_of(record_from_bytes<grade_position_record>(added).PG_T_NR), 5000.0f);
    // After the four bytes of the number the remaining 368 of the 372 are zero, not spaces as in a
    // new marks record.
    EXPECT_EQ(added.mid(4), QByteArray(368, '\0'));

    auto change = zeroed_record<subject_change_record>();
    change.VV_T_NR = 4711;
    write_records<subject_change_record>(QStringLiteral("Ppl_vakverander_random.txt"), {change});
    // The learner is in the file already, yet the lookup goes by the index, so the answer is no
    // until the index has been loaded.
    EXPECT_FALSE(subject_change_record_for(4711)) << "before the index is loaded";
    load_subject_change_index();
    EXPECT_TRUE(subject_change_record_for(4711));
    EXPECT_FALSE(subject_change_record_for(4712));
}

using promotion_settings_test = marks_test;

TEST_F(promotion_settings_test, LoadPromotionSettingsCopiesTheFirstThreeFlags)
{
    // A flag is stored as -1 for true and 0 for false. The second value differs from its
    // neighbours, so a shift by one place would show.
    const promotion_settings_record settings{-1, 0, -1, -1, 0};
    write_bytes(general_folder() + QStringLiteral("\\prm_prom_random.txt"), record_bytes(settings));
    load_promotion_settings();
    EXPECT_TRUE(both_languages_required);
    EXPECT_FALSE(second_language_counted);
    EXPECT_TRUE(degree_diploma_rule);
    EXPECT_TRUE(late_day_rule());
    EXPECT_EQ(keys::PRMPROM.file_number, 0) << "closed again";

    // A file that cannot be read leaves the settings as they were.
    ASSERT_TRUE(delete_file(general_folder() + QStringLiteral("\\prm_prom_random.txt")));
    // A folder under the file's name makes the reading fail although the name exists.
    ASSERT_TRUE(create_folder(general_folder() + QStringLiteral("\\prm_prom_random.txt")));
    // The load above set this flag to false. Turned on by hand, it shows whether a failed load
    // writes anything into the settings.
    second_language_counted = true;
    load_promotion_settings();
    EXPECT_TRUE(both_languages_required);
    EXPECT_TRUE(second_language_counted);
}

TEST_F(promotion_settings_test, LoadPi11SettingsNeedsTheFile)
{
    // The value 77 marks the buffer. It must survive a load without a file, and the load must not
    // create that file either.
    keys::PI11.record.pi1_SIKL = 77;
    load_pi11_settings();
    EXPECT_EQ(copy_of(keys::PI11.record.pi1_SIKL), 77);
    EXPECT_FALSE(file_exists(in_grade(QStringLiteral("pi11_random.txt"))));
}

using rebuild_test = marks_test;

TEST_F(rebuild_test, RebuildSubjectFileDoesNothingInRuvavo)
{
    // The second spelling shows that the name is compared without letter case. Learner 1 appears
    // twice, so a rebuild, had it run, would have changed the file.
    for (const QString& name : {QStringLiteral("TAVRO-RUVAVO"), QStringLiteral("tavro-ruvavo")}) {
        run_as(name);
        write_records<subject_allocation_record>(QStringLiteral("vak_dta_random.txt"),
                                                 {learner_subjects(1), learner_subjects(1)});
        const QByteArray before = file_bytes(in_grade(QStringLiteral("vak_dta_random.txt")));
        rebuild_subject_file();
        EXPECT_EQ(file_bytes(in_grade(QStringLiteral("vak_dta_random.txt"))), before);
        EXPECT_FALSE(folder_exists(in_grade(QStringLiteral("temp"))));
    }
}

TEST_F(rebuild_test, RebuildSubjectFilePlacesSubjectsBySettings)
{
    run_as(QStringLiteral("TAVRO-ADMIN"));
    // The order of this list is the order the rebuilt slots must follow: MAT comes before ENG
    // although the learner's record has them the other way round.
    std::vector<subject_record> settings = {settings_subject(QStringLiteral("MAT"), 100),
                                            settings_subject(QStringLiteral("LO"), 0),
                                            settings_subject(QStringLiteral("ENG"), 100),
                                            settings_subject(QStringLiteral("X1"), 50, QStringLiteral("TOT"))};
    // Fills settings records 5 to 101, which puts AFR at 102. Record numbers ordered as text would
    // place 102 before 3 and so AFR before ENG.
    for (int i = 1; i <= 97; ++i)
        settings.push_back(settings_subject(QStringLiteral("N") + QString::number(i), 0));
    settings.push_back(settings_subject(QStringLiteral("AFR"), 100)); // record 102
    write_records(QStringLiteral("pi3_random.txt"), settings);

    QStringList twelve;
    // The names run from N12 down to N1, so copying the slots in file order would fail the check
    // for N1 in slot 1, and two subjects are more than the ten slots can take.
    for (int i = 12; i >= 1; --i)
        twelve << QStringLiteral("N") + QString::number(i);
    // Four records become two: the one with number 0 and the second one of 4711 are dropped. The
    // first record holds the cases for placing: XYZ is not in the settings, ENG appears twice, and
    // X1 and LO belong in other groups than A.
    write_records<subject_allocation_record>(
        QStringLiteral("vak_dta_random.txt"),
        {learner_subjects(4711, {QStringLiteral("ENG"), QStringLiteral("MAT"), QStringLiteral("XYZ"),
                                 QStringLiteral("X1"), QStringLiteral("LO"), QStringLiteral("ENG"),
                                 QStringLiteral("AFR")}),
         learner_subjects(0, {QStringLiteral("ENG")}), learner_subjects(4711, {QStringLiteral("MAT")}),
         learner_subjects(4712, twelve)});
    write_bytes(in_grade(QStringLiteral("vak_dta_random.bak")), "old");
    // Another workstation's live change and a copy the user was told of are the write layer's:
    // neither set aside nor taken away.
    const QStringList own = {"vak_dta_random.txt.kept1", "vak_dta_random.txt.before_change1",
                             "vak_dta_random.txt.new.3"};
    for (const QString& name : own)
        write_bytes(in_grade(name), "the write layer's");
    const QByteArray before = file_bytes(in_grade(QStringLiteral("vak_dta_random.txt")));

    rebuild_subject_file();

    // The old data file and the old .bak both end up in the temp folder with their bytes
    // unchanged.
    EXPECT_EQ(file_bytes(in_grade(QStringLiteral("temp\\vak_dta_random.txt"))), before);
    EXPECT_EQ(file_bytes(in_grade(QStringLiteral("temp\\vak_dta_random.bak"))), QByteArray("old"));
    EXPECT_FALSE(file_exists(in_grade(QStringLiteral("vak_dta_random.bak"))));
    for (const QString& name : own) {
        EXPECT_EQ(file_bytes(in_grade(name)), "the write layer's") << name.toStdString();
        EXPECT_FALSE(file_exists(in_grade(QStringLiteral("temp\\") + name))) << name.toStdString();
    }
    ASSERT_EQ(records_in<subject_allocation_record>(QStringLiteral("vak_dta_random.txt")), 2);
    EXPECT_EQ(rebuild_lists().ppl_tnr_lys, (QStringList{QStringLiteral("4711"), QStringLiteral("4712")}));

    const auto first = record_at<subject_allocation_record>(QStringLiteral("vak_dta_random.txt"), 1);
    EXPECT_EQ(copy_of(first.VD_T_NR), 4711.0f);
    // From ENG, MAT, XYZ, X1, LO, ENG, AFR the A slots keep MAT, ENG, AFR and a blank fourth. XYZ
    // is gone, the second ENG is not repeated, and X1 and LO have moved to the S and N slots.
    EXPECT_EQ(a_codes(first, 4), QStringLiteral("MAT,ENG,AFR,")) << "settings order past 99 subjects too";
    // MAT stood in slot 2 of the old record and so had "P2"; it brings that along to slot 1.
    EXPECT_EQ(first.VD_A_POS[1].get(), QStringLiteral("P2 ")) << "a subject keeps its own POS";
    EXPECT_EQ(first.VD_S_VAK[1].get(), QStringLiteral("X1   "));
    // This text was not in the learner's old record; it is the result that the settings give for
    // X1.
    EXPECT_EQ(first.VD_S_SMT[1].get(), QStringLiteral("TOT  "));
    EXPECT_EQ(first.VD_S_POS[1].get(), QStringLiteral("P4 "));
    EXPECT_EQ(first.VD_N_VAK[1].get(), QStringLiteral("LO   "));
    EXPECT_EQ(first.VD_N_VAK[2].get(), QStringLiteral("     "));

    const auto second = record_at<subject_allocation_record>(QStringLiteral("vak_dta_random.txt"), 2);
    // N1 was the last of the twelve in the old record and comes first now, as it is the earliest
    // of them in the settings.
    EXPECT_EQ(second.VD_N_VAK[1].get(), QStringLiteral("N1   "));
    EXPECT_EQ(second.VD_N_VAK[10].get(), QStringLiteral("N10  ")) << "the first ten in settings order";
    EXPECT_EQ(subject_allocation_index().size(), 2);
}

} // namespace tavro::test
