/*
 * Checks the loaders that fill the print form's attendance, extramural and school lists from files
 * in the general data folder. Each test writes a file with awkward contents, or leaves it out,
 * runs one loader on the fixture's store and compares the lists it leaves. Several lists run in
 * parallel, so a blank value has to keep its place or later entries would shift against their
 * partners.
 */
#include "common/records/attendance_code_record.h"
#include "common/services/globals.h"
#include "platform/record_layout.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "ruvavo/learner_printouts/code_list_loaders.h"
#include "ruvavo/learner_printouts/print_form_store.h"
#include "tests/support/test_support.h"

#include <climits>

using namespace tavro;

namespace {

class CodeListLoaders : public test::suite_test {
protected:
    void SetUp() override
    {
        suite_test::SetUp();
        make_school();
        use_sample_school_paths(2026, QStringLiteral("11"));
    }

    static QString general_file(const char* name)
    {
        return join_suite_path(general_data_path, QLatin1String(name));
    }

    static QStringList texts(const QList<data_entry>& list)
    {
        QStringList t;
        for (const data_entry& e : list)
            t << e.text;
        return t;
    }

    static QList<int> points(const QList<data_entry>& list)
    {
        QList<int> p;
        for (const data_entry& e : list)
            p << e.data;
        return p;
    }

    print_form_store store;
};

TEST_F(CodeListLoaders, BlankAttendanceTypeKeepsItsPosition)
{
    QByteArray bytes;
    for (const char* type : {"SIEK", "   ", " FAMILIE "}) {
        auto r = zeroed_record<attendance_code_record>();
        r.SBI_TIPE.set(QString::fromLatin1(type));
        bytes += record_bytes(r);
    }
    ASSERT_TRUE(write_file(general_file("sbi_random.txt"), bytes));
    // The old entry shows that a load replaces the list and does not add to it.
    store.kode_lys = {QStringLiteral("OLD")};
    load_attendance_codes(store);
    EXPECT_EQ(store.kode_lys, (QStringList{"SIEK", "", "FAMILIE"}));
}

TEST_F(CodeListLoaders, ExtramuralGroupsKeepTheirPlacesAndPoints)
{
    ASSERT_TRUE(write_file(general_file("bmi_kde.txt"),
                           "1,\"RUGBY\",\"RUGBY\",5\r\n2,\"EERSTE SPAN\",\"\",abc\r\n"
                           "3,\"\",\"CHOIR\",2.5\r\n4,\"PROVINSIAAL\",\"PROVINCIAL\",3.5\r\n"
                           "5,\"GROOT\",\"BIG\",1E20\r\n6,\"KLEIN\",\"SMALL\",-1E20\r\n"));
    load_extramural_codes(store);
    EXPECT_EQ(texts(store.bmi_aktiwiteit), (QStringList{"RUGBY", "", "GROOT"}));
    EXPECT_EQ(texts(store.bmi_activity), (QStringList{"RUGBY", "CHOIR", "BIG"}));
    EXPECT_EQ(texts(store.bmi_span), (QStringList{"EERSTE SPAN", "PROVINSIAAL", "KLEIN"}));
    EXPECT_EQ(texts(store.bmi_team), (QStringList{"", "PROVINCIAL", "SMALL"}));
    // Halves go to the even neighbour, letters give 0, and numbers past an int's range its limits.
    EXPECT_EQ(points(store.bmi_activity), (QList<int>{5, 2, INT_MAX}));
    EXPECT_EQ(points(store.bmi_team), (QList<int>{0, 4, INT_MIN}));
}

TEST_F(CodeListLoaders, ExtramuralFileOnlyInTheProgramFolderIsCopiedAndRead)
{
    const QByteArray bytes = "1,\"KOOR\",\"CHOIR\",4\r\n2,\"SKOOL\",\"SCHOOL\",1\r\n";
    ASSERT_TRUE(write_file(join_suite_path(program_folder, QStringLiteral("bmi_kde.txt")), bytes));
    // Were the general folder to hold the file already, the load would pass without copying
    // anything.
    ASSERT_FALSE(file_exists(general_file("bmi_kde.txt")));
    load_extramural_codes(store);
    EXPECT_EQ(read_file(general_file("bmi_kde.txt")).value_or(QByteArray()), bytes);
    EXPECT_EQ(texts(store.bmi_activity), (QStringList{"CHOIR"}));
    EXPECT_EQ(texts(store.bmi_span), (QStringList{"SKOOL"}));
}

TEST_F(CodeListLoaders, NoExtramuralFileAnywhereLeavesTheListsEmpty)
{
    // Left in the list, this entry would show that a missing file skips the clearing as well.
    store.bmi_activity = {{QStringLiteral("OLD"), 1}};
    load_extramural_codes(store);
    EXPECT_TRUE(store.bmi_activity.isEmpty());
    EXPECT_FALSE(file_exists(general_file("bmi_kde.txt")));
}

TEST_F(CodeListLoaders, SchoolCodesAreListedOnce)
{
    // Blanks are trimmed before codes are compared, so the third line repeats the first: its name
    // OTHER is dropped with its code, and the two lists stay equally long.
    ASSERT_TRUE(write_file(general_file("kde_dta.skl"),
                           "\" 1001 \",\"LAERSKOOL A \"\r\n\"1002\",\"LAERSKOOL B\"\r\n\"1001\",\"OTHER\"\r\n"));
    load_school_lists(store);
    EXPECT_EQ(store.skool_lys[0], (QStringList{"1001", "1002"}));
    EXPECT_EQ(store.skool_lys[1], (QStringList{"LAERSKOOL A", "LAERSKOOL B"}));
}

} // namespace
