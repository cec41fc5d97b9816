/*
 * Checks the repairs that run when a data file is opened by its key. Each test puts files of a
 * chosen size or content in a folder, calls open_data_files, and then looks at the bytes on disk,
 * the record count of the key and the copies in the save folder. The keys and hooks are global, so
 * a count left by one open is visible until the next one changes it. Tests that open more than
 * once rely on this to tell a fresh count from an old one.
 */
#include "tests/datafiles/datafiles_test.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/open_data_files.h"
#include "common/services/globals.h"
#include "platform/packed_member.h"
#include "platform/suite_files.h"

#include <cstring>

namespace tavro::test {

namespace {

class RepairSteps : public datafiles_test {};

TEST_F(RepairSteps, DamagedPromotionParametersGetTheDefaultRecord)
{
    // The length is given because the NULs at bytes 6 and 7 would otherwise end the array after
    // six bytes.
    const QByteArray default_record("\xff\xff\xff\xff\xff\xff\x00\x00\xff\xff", 10);
    struct damage_case {
        const char* label;
        QByteArray file;
    };
    // At ten bytes a record, 110 bytes are 11 records, one more than the ten accepted at the end
    // of this test. The damaged case runs first, so its copy gets number 1.
    for (const damage_case& c : {damage_case{"11 records", QByteArray(110, '\x01')},
                                 damage_case{"empty", QByteArray()}, damage_case{"missing", QByteArray()}}) {
        SCOPED_TRACE(c.label);
        const QString path = in(general(), QStringLiteral("prm_prom_random.txt"));
        // The pass before left a default record here; without the delete, the missing case would
        // open a sound file.
        delete_file(path);
        if (QByteArrayView(c.label) != "missing")
            write(path, c.file);
        open_data_files(QStringLiteral("PRMPROM"), general());
        EXPECT_EQ(file_bytes(path), default_record);
        EXPECT_EQ(keys::PRMPROM.record_count, 1);
        EXPECT_TRUE(keys::PRMPROM.is_open());
    }
    EXPECT_EQ(file_bytes(in(general(), QStringLiteral("save\\prm_prom_random.1.txt"))), QByteArray(110, '\x01'))
        << "the damaged file is kept; an empty one holds nothing to keep";
    // A number 2 would mean that the empty or the missing case had made a copy as well.
    EXPECT_FALSE(file_exists(in(general(), QStringLiteral("save\\prm_prom_random.2.txt"))));
    EXPECT_FALSE(file_exists(in(grade_folder(), QStringLiteral("prm_prom_random.txt"))));

    // Ten records are a sound file.
    write(in(general(), QStringLiteral("prm_prom_random.txt")), QByteArray(100, '\x02'));
    open_data_files(QStringLiteral("PRMPROM"), general());
    EXPECT_EQ(keys::PRMPROM.record_count, 10);
}

TEST_F(RepairSteps, OversizedAttendanceFileStartsAfresh)
{
    struct size_case {
        int year;
        bool emptied;
    };
    // The year decides: the same 2001 records are emptied and kept as copy 1 in 2016, but stay in
    // place in 2015, where file_length gives -1 for a copy that was not made.
    for (const size_case c : {size_case{2016, true}, size_case{2015, false}}) {
        SCOPED_TRACE(c.year);
        const QString folder = use_grade(QStringLiteral("8"), c.year);
        write(in(folder, QStringLiteral("sb_random.txt")), QByteArray(2001 * 1327, 'a'));
        open_data_files(QStringLiteral("S_B"), folder);
        EXPECT_EQ(keys::S_B.record_count, c.emptied ? 0 : 2001);
        EXPECT_EQ(file_length(in(folder, QStringLiteral("save\\sb_random.1.txt"))),
                  c.emptied ? 2001 * 1327 : -1);
    }
}

TEST_F(RepairSteps, OlderBehaviourNotesAreAbsorbed)
{
    const QString older = in(grade_folder(), QStringLiteral("gedrag2_random.txt"));
    const QString notes = in(grade_folder(), QStringLiteral("hw2_random.txt"));

    write(notes, records(1, 129));
    write(older, QByteArray(129, 'x') + QByteArray(129, 'y'));
    open_data_files(QStringLiteral("HW2"), grade_folder());
    // The older notes go behind the ones already there, so record numbers in use stay valid: 1 + 2
    // = 3 records.
    EXPECT_EQ(file_bytes(notes), records(1, 129) + QByteArray(129, 'x') + QByteArray(129, 'y'));
    EXPECT_EQ(keys::HW2.record_count, 3);
    EXPECT_FALSE(file_exists(older));
    EXPECT_TRUE(file_exists(in(grade_folder(), QStringLiteral("save\\gedrag2_random.txt"))));

    // Beside an empty notes file the older file becomes the notes file.
    const QString folder = use_grade(QStringLiteral("9"), 2026);
    write(in(folder, QStringLiteral("gedrag2_random.txt")), records(2, 129));
    open_data_files(QStringLiteral("HW2"), folder);
    EXPECT_EQ(file_bytes(in(folder, QStringLiteral("hw2_random.txt"))), records(2, 129));
    EXPECT_EQ(keys::HW2.record_count, 2);
    EXPECT_TRUE(keys::HW2.read(2));
    // records fills its second record with B, so reading record 2 proves that the key reads the
    // file that was taken over.
    EXPECT_EQ(keys::HW2.record.HD_MEMO.get(), QString(100, u'B'));
    EXPECT_FALSE(file_exists(in(folder, QStringLiteral("gedrag2_random.txt"))));
}

TEST_F(RepairSteps, SubjectSettingsAreRepairedInPlace)
{
    auto subject = [](const char* code, std::int16_t total, float od, const char* result) {
        auto r = zeroed_record<subject_record>();
        r.pi3_v_ref.set(QString::fromLatin1(code));
        r.pi3_v_naam.set(QStringLiteral("VAK"));
        r.PI3_V_TOT = total;
        r.PI3_V_OD = od;
        r.PI3_V_RES.set(QString::fromLatin1(result));
        return r;
    };
    struct subject_case {
        subject_record before;
        float od;
        const char* ref;
        const char* res;
    };
    // Order matters in the third case: the code must lose its leading blank before it is compared
    // with AFR, or the two would differ and the result code would stay.
    const subject_case cases[] = {
        {subject("WISK", 50, 0, "FISK"), 50, "WISK ", "FISK "},  // OD takes the total
        {subject("LO", 150, 2, "WISK"), 2, "LO   ", "     "},    // a total of 100 or more
        {subject(" AFR", 50, 1, "AFR"), 1, "AFR  ", "     "},    // its own code, once aligned
        {subject("ENG", 50, 1, "  HUIS"), 1, "ENG  ", "  HUIS"}, // not rewritten otherwise
    };
    QByteArray file;
    for (const subject_case& c : cases)
        file += record_bytes(c.before);
    write(in(grade_folder(), QStringLiteral("pi3_random.txt")), file);

    open_data_files(QStringLiteral("PI3"), grade_folder());
    const QByteArray after = file_bytes(in(grade_folder(), QStringLiteral("pi3_random.txt")));
    ASSERT_EQ(after.size(), file.size());
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const auto r = record_from_bytes<subject_record>(after.mid(qsizetype(i) * 250, 250));
        // EXPECT_EQ binds its arguments to references, which a packed member does not allow, so
        // its value is copied out first.
        EXPECT_EQ(copy_of(r.PI3_V_OD), cases[i].od);
        EXPECT_EQ(r.pi3_v_ref.get(), QString::fromLatin1(cases[i].ref));
        // Expected text is padded or cut to the five characters of the member: the last case gives
        // two blanks and HUI, its leading blanks untouched.
        EXPECT_EQ(r.PI3_V_RES.get(), QString::fromLatin1(cases[i].res).leftJustified(5, u' ', true));
        EXPECT_EQ(r.pi3_v_naam.get().trimmed(), QStringLiteral("VAK"));
    }
}

TEST_F(RepairSteps, EmptyCycleFileTakesLastYearsSettingsOnce)
{
    test_count = 7;
    cycle_count = 5;
    // The same grade one year back is the source of everything expected in the 2026 folder: one
    // cycle record and three rating scale records.
    const QString last = use_grade(QStringLiteral("10"), 2025);
    auto cycles = zeroed_record<cycle_definition_record>();
    cycles.PI1_TN[1].set(QStringLiteral("T1"));
    write(in(last, QStringLiteral("pi11_random.txt")), record_bytes(cycles));
    write(in(last, QStringLiteral("pi2_random.txt")), records(3, 10));

    const QString now = use_grade(QStringLiteral("10"), 2026);
    open_data_files(QStringLiteral("*"), now);
    EXPECT_EQ(keys::PI11.record_count, 1);
    EXPECT_EQ(file_bytes(in(now, QStringLiteral("pi11_random.txt"))), record_bytes(cycles));
    // The rating scale comes after the cycles: last year's was copied before it was opened.
    EXPECT_EQ(keys::PI2.record_count, 3);
    // No subject settings last year: the second empty file gets no further copy, and the
    // pass ends.
    EXPECT_EQ(keys::PI3.record_count, 0);
}

TEST_F(RepairSteps, RetriesOfOtherSubsystemsAreBounded)
{
    int code_texts = 0;
    int attendance_codes = 0;
    data_file_hooks().convert_hw_code_texts = [&](const QString&) { ++code_texts; };
    data_file_hooks().convert_attendance_code_table = [&](const QString&, const QString& table) {
        EXPECT_EQ(table, QStringLiteral("sbi_kde.dbf"));
        ++attendance_codes;
    };
    // Neither hook fills its file, and each is tried once per request.
    const QString folder = use_grade(QStringLiteral("8"), 2015);
    // An empty file beside the table is the state in which the attendance hook is called; the
    // count of one below depends on both files.
    write(in(folder, QStringLiteral("sbi_random.txt")), QByteArray());
    write(in(folder, QStringLiteral("sbi_kde.dbf")), "table");
    open_data_files(QStringLiteral("HWK"), folder);
    open_data_files(QStringLiteral("SBI"), folder);
    EXPECT_EQ(code_texts, 1);
    EXPECT_EQ(attendance_codes, 1);

    // The subject settings take the retry allowance first in a pass over every key.
    open_data_files(QStringLiteral("*"), folder);
    // The pass over every key calls the first hook once more, 1 + 1 = 2, and the attendance hook
    // not at all.
    EXPECT_EQ(code_texts, 2);
    EXPECT_EQ(attendance_codes, 1);
}

TEST_F(RepairSteps, AdjustmentSettingsAreReadWithoutACount)
{
    // Bytes 2 and 3 form the second 16-bit number, entry 1, and all bits set read as -1.
    QByteArray record(48, '\0');
    record[2] = '\xff';
    record[3] = '\xff';
    write(in(grade_folder(), QStringLiteral("PI1SMA_random.txt")), record + record);
    // A value no count could give: the file holds 96 / 48 = 2 records, so 42 afterwards shows that
    // the open left the count alone.
    keys::PI1SMA.record_count = 42;
    open_data_files(QStringLiteral("PI1SMA"), grade_folder());
    EXPECT_EQ(keys::PI1SMA.record.adjustment_applies[1], -1);
    EXPECT_EQ(keys::PI1SMA.record_count, 42);
}

} // namespace

} // namespace tavro::test
