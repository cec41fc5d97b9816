// A year's general folder is made from the newest whole year before it, however many years lie
// between; one that is there but half made is completed from that same year; and a school file
// that holds no whole school record is mended, with its copy aside, from what it holds and that
// year, never read as the school's name and grades.
#include "common/datafiles/random_file.h"
#include "common/datafiles/repair_on_reading.h"
#include "common/datafiles/school_record_check.h"
#include "common/services/data_paths.h"
#include "common/services/general_year_folder.h"
#include "common/services/language.h"
#include "common/services/public_arrays.h"
#include "common/services/school_details.h"
#include "common/services/school_record_mend.h"
#include "platform/text_codec.h"
#include "tests/services/school_data_test.h"

#include <QDir>

using namespace tavro;

namespace {

const QString admin = QStringLiteral("C:\\KORVANDIS\\ADMIN");

QString general_of(int year)
{
    return QStringLiteral("C:\\KORVANDIS\\GENERAL\\G%1").arg(year);
}

QByteArray as_utf16(const QByteArray& bytes)
{
    const QString text = decode_1252(bytes);
    return QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

class YearFolders : public test::school_data_test {
protected:
    void SetUp() override
    {
        school_data_test::SetUp();
        admin_data_path = admin;
        sound = school_file_bytes(general_of(2026));
        // The year's settings and codes of fixed records, as a school's year folder holds them.
        write_host("KORVANDIS/GENERAL/G2026/prm_prom_random.txt", QByteArray(10, '\x01'));
        write_host("KORVANDIS/GENERAL/G2026/hw_kodes_random.txt", QByteArray(50, 'H'));
    }

    QString school_file_of(int year) const
    {
        return join_suite_path(general_of(year), QStringLiteral("skl_dta_random.txt"));
    }
    QByteArray school_of(int year) const { return school_file_bytes(general_of(year)); }
    void write_school_of(int year, const QByteArray& bytes) const
    {
        ASSERT_TRUE(create_folder_path(general_of(year)));
        ASSERT_TRUE(write_file(school_file_of(year), bytes));
    }
    // The numbered copies the folder's save folder holds.
    QStringList copies_of(int year) const
    {
        return QDir(host(QStringLiteral("KORVANDIS/GENERAL/G%1/save").arg(year))).entryList(QDir::Files);
    }
    QByteArray copy_of(int year, const QString& name) const
    {
        return read_host(QStringLiteral("KORVANDIS/GENERAL/G%1/save/").arg(year) + name);
    }
    void clear_general(int year) const
    {
        ASSERT_TRUE(QDir(host(QStringLiteral("KORVANDIS/GENERAL/G%1").arg(year))).removeRecursively());
    }
    // The files of fixed records of the folder, the school file aside.
    QStringList year_files_of(int year) const
    {
        QStringList files = QDir(host(QStringLiteral("KORVANDIS/GENERAL/G%1").arg(year)))
                                .entryList({QStringLiteral("*_random.txt")}, QDir::Files);
        files.removeAll(QStringLiteral("skl_dta_random.txt"));
        return files;
    }

    QByteArray sound;
};

QByteArray name_only(const QByteArray& record)
{
    auto r = zeroed_record<school_record>();
    r.SD_SKOOL.set(decode_1252(record.left(50)).trimmed());
    return record_bytes(r);
}

} // namespace

// What a school file holds is told from its bytes: a record read back from the encoding an
// editor saved it in is the record as it was; text after a NUL, or a grade code that is no
// grade, is no record the programs wrote.
TEST_F(YearFolders, SchoolFileIsJudgedByItsFirstRecord)
{
    QByteArray nul_inside = sound;
    nul_inside[3] = '\0';
    QByteArray no_grade_code = sound;
    no_grade_code.replace(245 + 3, 3, "ABC");
    const struct {
        const char* label;
        QByteArray bytes;
        school_file_state state;
        QByteArray read_back;
    } cases[] = {
        {"sound", sound, school_file_state::sound, {}},
        {"sound with part of a second record", sound + "xyz", school_file_state::sound, {}},
        {"cut in its grades", sound.left(300), school_file_state::cut, sound.left(300)},
        {"cut in its name", sound.left(7), school_file_state::cut, sound.left(7)},
        {"random bytes", test::seeded_random_bytes(1119, 115), school_file_state::unreadable, {}},
        {"UTF-16", as_utf16(sound), school_file_state::other_encoding, sound},
        {"UTF-8", decode_1252(sound).toUtf8(), school_file_state::other_encoding, sound},
        {"empty", QByteArray(), school_file_state::empty, {}},
        {"a name and no grade", name_only(sound), school_file_state::without_grades, {}},
        {"a long line before it", QByteArray(10000, 'X') + "\r\n" + sound, school_file_state::displaced,
         sound},
        {"a long line over its start",
         QByteArray(10000, 'X') + "\r\n" + sound.left(500),
         school_file_state::unreadable,
         {}},
        {"text after a NUL", nul_inside, school_file_state::unreadable, {}},
        {"a grade code that is no grade", no_grade_code, school_file_state::unreadable, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const school_file_reading r = read_school_file(c.bytes);
        EXPECT_EQ(r.state, c.state);
        EXPECT_EQ(r.bytes, c.read_back);
    }
    // A field the cut runs through is taken whole from the source; the fields held whole stay.
    QByteArray other = sound;
    other.replace(0, 50, QByteArray("OTHER SCHOOL").leftJustified(50, ' '));
    other.replace(115, 30, QByteArray("OTHER STREET").leftJustified(30, ' '));
    const QByteArray completed = completed_school_record(sound.left(130), other);
    EXPECT_EQ(completed.left(115), sound.left(115));
    EXPECT_EQ(completed.mid(115), other.mid(115));
}

// The first start in a year two or three years past the newest year folder (nothing of the suite
// started in between, or a clock years ahead) makes the year from the newest whole one, skipping
// a year left half made; the missing year made later is made from it too.
TEST_F(YearFolders, ANewYearAfterAGapIsMadeFromTheNewestWholeYear)
{
    for (const int year : {2028, 2029}) {
        SCOPED_TRACE(year);
        clear_general(2027);
        ASSERT_TRUE(QDir().mkpath(host("KORVANDIS/GENERAL/G2027"))); // made empty by an earlier start
        ASSERT_TRUE(make_general_folder_of_year(admin, QString::number(year)));
        EXPECT_EQ(school_of(year), sound);
        EXPECT_EQ(year_files_of(year), year_files_of(2026));
        EXPECT_EQ(test::dialogs().texts(), QStringList{});
        clear_general(year);
    }
    clear_general(2027);
    ASSERT_TRUE(make_general_folder_of_year(admin, QStringLiteral("2028")));
    ASSERT_TRUE(make_general_folder_of_year(admin, QStringLiteral("2027")));
    EXPECT_EQ(school_of(2027), sound);
    EXPECT_EQ(year_files_of(2027), year_files_of(2026));
}

// A year folder that stands but is half made (an earlier start made it empty and the name was
// typed into it, a copy or restore was cut off, its settings never came) is completed from the
// newest whole year before it: a school file that held bytes is kept aside first and mended from
// what it holds, and the user is told in the stored language; a whole folder is left as it is.
TEST_F(YearFolders, AHalfMadeYearIsCompletedFromTheYearItIsMadeFrom)
{
    const struct {
        const char* label;
        std::optional<QByteArray> school; // nothing: no school file
        bool settings;                    // the year's other files of fixed records are there
        QByteArray copy;                  // what the save folder keeps; empty: no copy
        const char* told;                 // in the message; empty: nothing said
    } cases[] = {
        {"an empty folder", std::nullopt, false, {}, ""},
        {"an empty school file", QByteArray(), false, {}, ""},
        {"the school file cut", sound.left(559), true, sound.left(559),
         "IT ENDED INSIDE THE SCHOOL RECORD (559 OF 1119 BYTES)"},
        {"a name typed into the empty file", name_only(sound), false, name_only(sound),
         "ITS SCHOOL RECORD NAMED NO GRADE"},
        {"the school file and no settings", sound, false, {}, ""},
        {"whole", sound, true, {}, ""},
    };
    for (const bool afrikaans : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.label) + (afrikaans ? ", Afrikaans" : ""));
            ui_language_afrikaans = afrikaans;
            test::dialogs().clear();
            clear_general(2028);
            ASSERT_TRUE(QDir().mkpath(host("KORVANDIS/GENERAL/G2028")));
            if (c.settings)
                for (const QString& name : year_files_of(2026))
                    write_host(QStringLiteral("KORVANDIS/GENERAL/G2028/") + name,
                               read_host(QStringLiteral("KORVANDIS/GENERAL/G2026/") + name));
            if (c.school)
                write_school_of(2028, *c.school);

            ASSERT_TRUE(make_general_folder_of_year(admin, QStringLiteral("2028")));
            EXPECT_EQ(school_of(2028), sound) << "the school record of 2026";
            EXPECT_EQ(year_files_of(2028), year_files_of(2026));
            if (c.copy.isEmpty()) {
                EXPECT_EQ(copies_of(2028), QStringList{});
                EXPECT_EQ(test::dialogs().texts(), QStringList{});
                continue;
            }
            ASSERT_EQ(copies_of(2028), QStringList{"skl_dta_random.1.txt"});
            EXPECT_EQ(copy_of(2028, QStringLiteral("skl_dta_random.1.txt")), c.copy) << "byte for byte";
            ASSERT_EQ(test::dialogs().texts().size(), 1);
            const QString text = test::dialogs().texts()[0];
            EXPECT_TRUE(text.contains(afrikaans ? QStringLiteral("IS HERSTEL TERWYL DIT GELEES IS")
                                                : QString::fromLatin1(c.told)))
                << text.toStdString();
            EXPECT_TRUE(text.contains(school_file_of(2026))) << "names where the rest came from";
            EXPECT_TRUE(text.contains(QStringLiteral("G2028\\save\\skl_dta_random.1.txt")))
                << text.toStdString();

            // The next start finds it made and says nothing.
            test::dialogs().clear();
            ASSERT_TRUE(make_general_folder_of_year(admin, QStringLiteral("2028")));
            EXPECT_EQ(test::dialogs().texts(), QStringList{});
        }
    }

    // A file of the made year that the school emptied is the year's own: nothing refills it.
    const QString codes = QStringLiteral("KORVANDIS/GENERAL/G2028/") + year_files_of(2028).value(0);
    write_host(codes, QByteArray());
    ASSERT_TRUE(make_general_folder_of_year(admin, QStringLiteral("2028")));
    EXPECT_EQ(read_host(codes), QByteArray());
}

// The year's own school file, damaged, is mended from what it holds and the newest whole year
// before; without one, what it holds is kept and the grades are those whose learner folders the
// year has, so that the school still shows its grades; a name typed then joins them.
TEST_F(YearFolders, ADamagedSchoolRecordIsMendedNeverReadAsTheSchools)
{
    QByteArray year_before = sound;
    year_before.replace(115, 30, QByteArray("1 OLD STREET").leftJustified(30, ' '));
    // The grades of the learner folders L1126 and L1226, blanks and NULs elsewhere, and the name
    // as far as the cut held it.
    auto grades_only = zeroed_record<school_record>();
    const char* grades[] = {"11", "12"};
    for (std::size_t slot = 1; slot <= 2; ++slot)
        grades_only.SD_ST[slot].set(QString::fromLatin1(grades[slot - 1]));
    const QByteArray folder_grades = record_bytes(grades_only);
    grades_only.SD_SKOOL.set(decode_1252(sound.left(30)));
    const QByteArray name_and_folder_grades = record_bytes(grades_only);
    const QByteArray random = test::seeded_random_bytes(1119, 115);
    const struct {
        const char* label;
        QByteArray damaged;
        bool with_year_before;
        QByteArray mended;
        int told = 1; // an empty file filled from the year before, as a new year's, is not told
    } cases[] = {
        {"cut, with the year before", sound.left(559), true, sound.left(538) + year_before.mid(538)},
        {"random bytes, with the year before", random, true, year_before},
        {"UTF-16, with the year before", as_utf16(sound), true, sound},
        {"empty, with the year before", QByteArray(), true, year_before, 0},
        {"cut in its grades, alone", sound.left(300), false,
         completed_school_record(sound.left(300), QByteArray())},
        {"cut in its name, alone", sound.left(30), false, name_and_folder_grades},
        {"random bytes, alone", random, false, folder_grades},
        {"UTF-8, alone", decode_1252(sound).toUtf8(), false, sound},
        {"empty, alone", QByteArray(), false, folder_grades},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        test::dialogs().clear();
        clear_general(2025);
        ASSERT_TRUE(QDir(host("KORVANDIS/GENERAL/G2026/save")).removeRecursively());
        if (c.with_year_before)
            write_school_of(2025, year_before);
        write_school_of(2026, c.damaged);

        ASSERT_TRUE(make_general_folder_of_year(admin, QStringLiteral("2026")));
        EXPECT_EQ(school_of(2026), c.mended);
        EXPECT_EQ(test::dialogs().texts().size(), c.told) << test::dialogs().texts().join(u'|').toStdString();
        if (!c.damaged.isEmpty()) {
            EXPECT_EQ(copy_of(2026, QStringLiteral("skl_dta_random.1.txt")), c.damaged) << "byte for byte";
        }
        // The next start finds a whole record: nothing more is said or changed.
        test::dialogs().clear();
        ASSERT_TRUE(make_general_folder_of_year(admin, QStringLiteral("2026")));
        EXPECT_EQ(school_of(2026), c.mended) << "mended again at the next start";
        EXPECT_EQ(test::dialogs().texts(), QStringList{});
        write_school_of(2026, sound);
    }

    // Alone, the name is asked for: typed, it joins the grades and the rest of what was kept.
    clear_general(2025);
    write_school_of(2026, random);
    test::dialogs().clear();
    test::dialogs().answer_text(QStringLiteral("Hoerskool Korvandis"));
    find_data_folders();
    release_all_file_numbers();
    ASSERT_EQ(test::dialogs().texts().size(), 2) << test::dialogs().texts().join(u'|').toStdString();
    EXPECT_EQ(test::dialogs().texts()[1], "TYPE THE SCHOOL'S OFFICIAL NAME:");
    EXPECT_EQ(school_of(2026).left(50), encode_1252(u"HOëRSKOOL KORVANDIS").leftJustified(50, ' '));
    EXPECT_EQ(school_of(2026).mid(50), folder_grades.mid(50));
}

// Cut anywhere with no year to take the rest from, the record keeps what it held whole and the
// mended file is a whole record: the next start has nothing to mend.
TEST_F(YearFolders, ASchoolRecordCutAnywhereIsMendedOnceAlone)
{
    // Every seventh byte meets each field, NUL-filled and written ones alike.
    for (qsizetype cut = 1; cut < sound.size(); cut += 7) {
        SCOPED_TRACE(cut);
        ASSERT_TRUE(QDir(host("KORVANDIS/GENERAL/G2026/save")).removeRecursively());
        forget_repair_copies();
        write_school_of(2026, sound.left(cut));
        ASSERT_TRUE(mend_school_record(general_of(2026), QString()));
        const QByteArray mended = school_of(2026);
        EXPECT_EQ(read_school_file(mended).state, school_file_state::sound);
        EXPECT_FALSE(mend_damaged_school_record(general_of(2026)));
        EXPECT_EQ(school_of(2026), mended);
        if (HasFailure())
            return;
    }
}

// Whatever reads a school file that holds no school record (another year's, a folder chosen in
// QUORIN-LINK) finds it mended, or, where no copy of it can be kept, takes nothing of it.
TEST_F(YearFolders, NoReaderTakesTheBytesOfADamagedSchoolFile)
{
    const QByteArray random = test::seeded_random_bytes(1119, 151);
    for (const bool copy_refused : {false, true}) {
        SCOPED_TRACE(copy_refused ? "no copy can be kept" : "mended");
        test::dialogs().clear();
        clear_key_states();
        release_all_file_numbers();
        ASSERT_TRUE(QDir(host("KORVANDIS/GENERAL/G2026/save")).removeRecursively());
        if (copy_refused)
            write_host("KORVANDIS/GENERAL/G2026/save", "a file where the save folder belongs");
        write_school_of(2026, random);
        school_record_folder = general_of(2026);
        public_arrays.valid_grades = {QString(), QStringLiteral("garbage")};
        school_name = QString();
        load_school_details();
        ASSERT_EQ(test::dialogs().texts().size(), 1) << test::dialogs().texts().join(u'|').toStdString();
        EXPECT_EQ(school_name, "");
        release_all_file_numbers();
        if (copy_refused) {
            EXPECT_EQ(school_of(2026), random) << "left as it is, as the user was told";
            EXPECT_EQ(public_arrays.valid_grades, QStringList{QString()});
        } else {
            EXPECT_EQ(copy_of(2026, QStringLiteral("skl_dta_random.1.txt")), random);
            EXPECT_EQ(public_arrays.valid_grades, (QStringList{QString(), "12", "11"}));
        }
        QFile::remove(host("KORVANDIS/GENERAL/G2026/save"));
    }
}
