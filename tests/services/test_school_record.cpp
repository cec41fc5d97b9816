/*
 * Checks how the school's record and the files beside it become the globals and pictures that the
 * programs use. A test writes a record into the general folder with write_school, calls one of the
 * load functions, and reads the globals, the picture store or the stored bytes back. The paths set
 * by the fixture decide where the loaders look, and a second load in one test starts from what the
 * first left in the globals. The last tests cover the admission counter, which is carried from the
 * school's folder to the workstation, also while another process is taking numbers from it.
 */
#include "common/records/learner_row_check.h"
#include "common/records/learner_state.h"
#include "common/services/public_arrays.h"
#include "common/services/school_details.h"
#include "common/services/school_pictures.h"
#include "tests/services/school_data_test.h"
#include "tests/support/other_workstation.h"

#include <QSet>
#include <QTemporaryDir>

using namespace tavro;

namespace {

class SchoolRecord : public test::school_data_test {
protected:
    void SetUp() override
    {
        // The base runs first, so that the paths set below are the ones the tests see.
        school_data_test::SetUp();
        admin_data_path = QStringLiteral("C:\\KORVANDIS\\ADMIN");
        general_data_path = general();
        school_record_folder = general();
    }

    // The province field of record 1 as stored.
    static QByteArray stored_province() { return school_file_bytes(general()).mid(239, 2); }
};

// Fills slots 1 to 15 with thirteen grades and two blanks, at slots 2 and 5, so that the loader
// has gaps to pass over. The name of a grade is its code with a star, such as "10*".
void fill_grades(school_record& r)
{
    const char* codes[] = {"R", "", "1", "2", "", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"};
    std::size_t slot = 1;
    for (const char* code : codes) {
        r.SD_ST[slot].set(QString::fromLatin1(code));
        // A blank grade gets a blank name, not a lone star.
        r.SD_NME[slot].set(QString::fromLatin1(code).isEmpty() ? QString() : QLatin1String(code) + u'*');
        ++slot;
    }
}

} // namespace

TEST_F(SchoolRecord, ProvinceComesFromTheSchoolNumber)
{
    struct number_case {
        const char* number;
        const char* province;
    };
    // The first character after the leading blanks decides: 7 gives GT, 1 gives WC and 9 gives LP.
    // A number that starts with 0 or a letter, or is empty, leaves the stored province NC as it
    // was.
    const number_case cases[] = {
        {"  7001234", "GT"}, {"100", "WC"}, {"9", "LP"}, {"0123", "NC"}, {"X12", "NC"}, {"", "NC"},
    };
    for (const number_case& c : cases) {
        SCOPED_TRACE(c.number);
        write_school(general(), [&](school_record& r) {
            r.SD_WYK.set(QString::fromLatin1(c.number));
            // NC is stored beforehand, so that a province taken from the number can be told from
            // one that was kept.
            r.SD_PROV.set(u"NC");
        });
        load_school_record();
        EXPECT_EQ(school_number, QString::fromLatin1(c.number).trimmed());
        EXPECT_EQ(province_code, c.province);
        // The load also writes the province into the file, so the stored bytes are checked besides
        // the global.
        EXPECT_EQ(stored_province(), QByteArray(c.province));
    }
}

TEST_F(SchoolRecord, EmptySchoolFileIsNotWritten)
{
    ASSERT_TRUE(write_file(join_suite_path(general(), QStringLiteral("skl_dta_random.txt")), QByteArray()));
    keys::SKL.record.SD_WYK.set(u"7000"); // left over from another folder
    load_school_record();
    // The file must still have no bytes: a load that stored a province here would create a record
    // out of nothing.
    EXPECT_EQ(school_file_bytes(general()), QByteArray());
    EXPECT_EQ(school_number, "");
    EXPECT_EQ(province_code, "");

    // Content from an earlier load, to see what a load without a record clears.
    school_name = QStringLiteral("KEPT");
    public_arrays.valid_grades = {QString(), QStringLiteral("8")};
    grade_count = 1;
    load_school_details();
    EXPECT_EQ(grade_count, 0);
    EXPECT_EQ(school_name, "KEPT");
    // Only the count goes to 0. The list keeps its old entries, so here its size says nothing
    // about the number of grades.
    EXPECT_EQ(public_arrays.valid_grades.size(), 2);
}

TEST_F(SchoolRecord, GradesInCodeSumOrderEitherWay)
{
    write_school(general(), fill_grades);
    grade_sort_order = QStringLiteral("A");
    load_school_details();
    // Index 0 is a blank entry, so the grades run from 1 to 13. R comes before 1, and 10 follows
    // 9, which a plain text sort would not give.
    const QStringList ascending = {"", "R", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"};
    EXPECT_EQ(public_arrays.valid_grades, ascending);
    EXPECT_EQ(public_arrays.print_grades.value(1), "R* ") << "print names keep their blanks";
    // "10*" fills the three characters of a print name, while "R*" is padded to "R* ". The codes
    // in valid_grades carry no such padding.
    EXPECT_EQ(public_arrays.print_grades.value(11), "10*");
    EXPECT_EQ(public_arrays.print_grades.value(0), "");
    EXPECT_EQ(grade_count, 13);

    grade_sort_order = QStringLiteral("D");
    load_school_details();
    // The blank entry stays in front in descending order too; only the grades behind it are turned
    // round.
    const QStringList descending = {"", "12", "11", "10", "9", "8", "7", "6", "5", "4", "3", "2", "1", "R"};
    EXPECT_EQ(public_arrays.valid_grades, descending);
    EXPECT_EQ(public_arrays.print_grades.value(1), "12*");
    EXPECT_EQ(public_arrays.print_grades.value(13), "R* ");

    // A record without grades must empty both lists down to the blank entry and not leave the
    // thirteen from the load before.
    write_school(general(), [](school_record&) {});
    load_school_details();
    EXPECT_EQ(public_arrays.valid_grades, QStringList{QString()});
    EXPECT_EQ(public_arrays.print_grades, QStringList{QString()});
    EXPECT_EQ(grade_count, 0);
}

TEST_F(SchoolRecord, SchoolDetailsAndPrincipal)
{
    write_school(general(), [](school_record& r) {
        r.SD_SKOOL.set(u"Hoerskool Oos");
        r.SD_ADRES1.set(u" Posbus 1");
        r.SD_ADRES3.set(u"");
        r.SD_KODE.set(u"0001");
        r.SD_FOON_K.set(u"012");
        r.SD_FOON.set(u"555 1234");
        r.SD_FAKS.set(u"555 9999");
        r.SD_EMAIL.set(u"kantoor@oos.example");
        r.SX_EXPRESS = -1;
        r.SX_VRL_HF.set(u"J.P.");
        r.SX_HOOF.set(u"Smit");
        r.SD_DISTRIK.set(u"Tshwane Suid");
        r.SD_WYK.set(u"7005");
    });
    // Already equal to the record's name, so the load has no reason to replace it.
    school_name = QStringLiteral("Hoerskool Oos");
    load_school_details();
    EXPECT_EQ(school_name, "Hoerskool Oos") << "an equal name keeps its letter case";
    EXPECT_EQ(school_address_1, "Posbus 1");
    // The third line is the address, a blank and the postal code; with an empty address the blank
    // is still there.
    EXPECT_EQ(school_address_3, " 0001") << "a blank third line leaves its blank";
    // The dialling code and the number are joined with a blank.
    EXPECT_EQ(school_phone, "012 555 1234");
    EXPECT_EQ(school_fax, "555 9999");
    EXPECT_EQ(school_email, "kantoor@oos.example");
    EXPECT_TRUE(express_flag);

    school_name = QStringLiteral("OTHER");
    load_school_details();
    // A differing name is replaced by the record's in capitals, and the "oe" of Hoerskool comes
    // back as "Oë" with a small ë.
    EXPECT_EQ(school_name, QString::fromUtf8("HOëRSKOOL OOS"));

    load_principal_details();
    EXPECT_EQ(principal_name, " J.P. Smit") << "no title leaves a leading blank";
    EXPECT_EQ(district_name, "Tshwane Suid");
    EXPECT_EQ(school_number, "7005");
    // load_principal_details sets the phone again, this time without the dialling code, so the
    // order of the two loads decides which form remains.
    EXPECT_EQ(school_phone, "555 1234");
}

TEST_F(SchoolRecord, SignaturePicture)
{
    write_school(general(), [](school_record&) {});
    load_school_details();
    load_principal_details();
    EXPECT_TRUE(school_pictures.hoof_handtekening.isNull()) << "no file: the store keeps what it had";

    write_picture(join_suite_path(general(), QStringLiteral("hoof handtekening.bmp")), qRgb(0, 0, 255));
    load_principal_details();
    EXPECT_EQ(school_pictures.hoof_handtekening.pixel(0, 0), qRgb(0, 0, 255));

    // The BMP is still there, so both files compete. White has red 255 and the blue BMP has red 0.
    // Only that channel is compared, because JPG does not keep colours exactly.
    write_picture(join_suite_path(general(), QStringLiteral("hoof handtekening.jpg")), qRgb(255, 255, 255));
    load_principal_details();
    EXPECT_EQ(qRed(school_pictures.hoof_handtekening.pixel(0, 0)), 255) << "the JPG comes first";
}

TEST_F(SchoolRecord, OlderCrestMovesIntoTheGeneralFolder)
{
    // The number begins with 7, which gives the province GT that the last check needs.
    write_school(general(), [](school_record& r) { r.SD_WYK.set(u"7001"); });
    write_picture(QStringLiteral("C:\\KORVANDIS\\ADMIN\\BMP_SKN1.BMP"), qRgb(0, 255, 0));

    EXPECT_TRUE(load_school_crest());

    // The crest takes the general folder's file name but keeps its BMP type. The old file must be
    // gone, as this is a move and not a copy.
    EXPECT_EQ(school_crest_path, general() + QStringLiteral("\\SKOOLWAPEN.BMP"));
    EXPECT_TRUE(file_exists(school_crest_path));
    EXPECT_FALSE(file_exists(QStringLiteral("C:\\KORVANDIS\\ADMIN\\BMP_SKN1.BMP")));
    EXPECT_EQ(province_code, "GT");
    EXPECT_FALSE(school_pictures.prv_wapen.isNull()) << "the province crest of GT";
}

TEST_F(SchoolRecord, LastYearsCrestIsCopiedFromTheYearFolderOnly)
{
    // The year's digits elsewhere in the path stay; a year the school skipped has no crest, and
    // the newest year before that has one gives it.
    admin_data_path = QStringLiteral("C:\\K2026\\KORVANDIS\\ADMIN");
    general_data_path = QStringLiteral("C:\\K2026\\KORVANDIS\\GENERAL\\G2026");
    school_record_folder = general_data_path;
    // The record is left empty, so there is neither a number nor a stored province to find a
    // province crest with.
    write_school(general_data_path, [](school_record&) {});
    for (const char* year_before : {"G2025", "G2023"}) {
        SCOPED_TRACE(year_before);
        // Removes the copy made by the round before. With a crest of its own in this year's folder
        // the load would have no need to look back.
        delete_file(general_data_path + QStringLiteral("\\SKOOLWAPEN.JPG"));
        // In the second round this takes away G2025, so that the search has to go past the missing
        // years to G2023.
        delete_folder(QStringLiteral("C:\\K2026\\KORVANDIS\\GENERAL\\G2025"));
        write_picture(QStringLiteral("C:\\K2026\\KORVANDIS\\GENERAL\\") + QLatin1String(year_before) +
                          QStringLiteral("\\SKOOLWAPEN.JPG"),
                      qRgb(255, 0, 0));

        EXPECT_TRUE(load_school_crest());
        EXPECT_EQ(school_crest_path, general_data_path + QStringLiteral("\\SKOOLWAPEN.JPG"));
        EXPECT_TRUE(file_exists(school_crest_path));
        EXPECT_TRUE(school_pictures.prv_wapen.isNull()) << "no province, no crest lookup";
    }
}

TEST_F(SchoolRecord, UnknownProvinceHasNoCrest)
{
    // No school number is set, so the stored code stays. ZZ has no crest, and with no school crest
    // either the load returns false and leaves the path empty.
    write_school(general(), [](school_record& r) { r.SD_PROV.set(u"ZZ"); });
    EXPECT_FALSE(load_school_crest());
    EXPECT_EQ(province_code, "ZZ");
    EXPECT_TRUE(school_pictures.prv_wapen.isNull());
    EXPECT_EQ(school_crest_path, "");
}

TEST_F(SchoolRecord, YearDetailsFollowTheWorkingYear)
{
    // Starts in last year's folder. The load must move to the working year's folder before it
    // reads, or SKOOL 2026 would not be found.
    school_record_folder = QStringLiteral("C:\\KORVANDIS\\GENERAL\\G2025");
    write_school(general(), [](school_record& r) {
        r.SD_SKOOL.set(u"SKOOL 2026");
        r.SD_WYK.set(u"2001");
        r.SD_ST[1].set(u"8");
    });
    write_picture(general() + QStringLiteral("\\SKOOLWAPEN.JPG"), qRgb(10, 10, 10));
    // This picture is read from the program's folder, not from the school's.
    write_picture(program_folder + QStringLiteral("\\dbe.jpg"), qRgb(200, 200, 200));

    load_school_year_details();

    EXPECT_EQ(school_record_folder, general());
    EXPECT_EQ(school_name, "SKOOL 2026");
    EXPECT_EQ(public_arrays.valid_grades, (QStringList{"", "8"}));
    // The number 2001 begins with 2, which gives EC.
    EXPECT_EQ(province_code, "EC");
    EXPECT_FALSE(school_pictures.skl_wapen.isNull());
    EXPECT_FALSE(school_pictures.dbe_wapen.isNull());
    EXPECT_FALSE(school_pictures.prv_wapen.isNull());
}

TEST_F(SchoolRecord, ProvinceNameComesFromTheList)
{
    EXPECT_EQ(province_name(QStringLiteral("GT")), "") << "the list is shipped empty";
    // An entry is the code, " - " and the name, and only the name is returned. The code must match
    // in letter case, so "gt" finds nothing.
    public_arrays.provinsie_lys = {QStringLiteral("WC - WES-KAAP"), QStringLiteral("GT - GAUTENG")};
    EXPECT_EQ(province_name(QStringLiteral("GT")), "GAUTENG");
    EXPECT_EQ(province_name(QStringLiteral("gt")), "");
}

TEST_F(SchoolRecord, AdmissionCounterIsCarriedOnlyWhenMissing)
{
    const QString local = program_data_folder + QStringLiteral("\\skl_dta_tnr.txt");
    carry_admission_counter();
    EXPECT_FALSE(file_exists(local)) << "the school has no counter to carry";

    ASSERT_TRUE(write_file(general() + QStringLiteral("\\skl_dta_tnr.txt"), "1234"));
    carry_admission_counter();
    EXPECT_EQ(read_file(local).value_or(QByteArray()), "1234");

    // A different number in the school's file shows whether the second carry overwrites the local
    // one.
    ASSERT_TRUE(write_file(general() + QStringLiteral("\\skl_dta_tnr.txt"), "9999"));
    carry_admission_counter();
    EXPECT_EQ(read_file(local).value_or(QByteArray()), "1234") << "the local counter is kept";
}

// Another program of the workstation gives its first numbers as this one carries the school's
// counter over: the carry never puts the counter back under a number already given.
TEST_F(SchoolRecord, ACarriedCounterNeverUndoesANumberGivenMeanwhile)
{
    // Which side comes first differs from run to run, so the race is repeated with a fresh start
    // each round.
    constexpr int rounds = 30;
    constexpr int numbers = 10;
    const QString local = program_data_folder + QStringLiteral("\\skl_dta_tnr.txt");
    // Points the numbering at the same local file that the carry writes. Otherwise the two would
    // not meet.
    admission_counter_folder = program_data_folder;
    ASSERT_TRUE(write_file(general() + QStringLiteral("\\skl_dta_tnr.txt"), "500\r\n"));
    QTemporaryDir runtime;
    test::other_workstation other("BEN", runtime.path(), [&](test::other_workstation& self) {
        for (int round = 0; round < rounds; ++round) {
            // Waits here until the test has removed the local counter, so that the round starts
            // without one.
            self.reached();
            // Loaded from the school's counter; no counter of its own yet.
            next_admission_number = 500;
            // Collects the numbers of one round. A repeat would mean that the counter had been set
            // back meanwhile.
            QSet<double> given;
            for (int i = 0; i < numbers; ++i) {
                // Returning the counter unchanged accepts the number that is offered.
                const auto taken = take_admission_number([](double counter) -> std::optional<double> { return counter; });
                ASSERT_TRUE(taken.number);
                EXPECT_FALSE(given.contains(*taken.number)) << *taken.number;
                given.insert(*taken.number);
            }
            self.reached();
        }
    });
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(other.await_reached());
        // Done while the other side is held at its first stop, so nothing is writing the file as
        // it is deleted.
        ASSERT_TRUE(!file_exists(local) || delete_file(local));
        // The other side is let go just before the carry, so the two run at the same time.
        other.go_on();
        carry_admission_counter();
        ASSERT_TRUE(other.await_reached());
        // Ten numbers from 500 leave 510, whichever side came first. A carry that wrote last would
        // leave 500. The file is read only after the other side has reported its second stop.
        EXPECT_EQ(read_file(local).value_or(QByteArray()), QByteArray::number(500 + numbers) + "\r\n");
        other.go_on();
    }
    EXPECT_TRUE(other.finished());
}
