/*
 * Runs the row conversion template on a small table and record made for these tests. Each test
 * writes smp_dta.dbf, calls convert(), and then looks at the bytes of smp_random.txt, at where the
 * table ended up and at the dialogs shown. A good run moves the table to the save folder and
 * releases the key's file number; a failed row leaves the table where it was and no data file.
 * File numbers are global, so the fixture releases them before and after each test.
 */
#include "common/conversion/table_conversion.h"

#include "common/datafiles/random_file.h"
#include "platform/dbase/data_control.h"
#include "platform/dbase/dbase_table.h"
#include "platform/packed_member.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "tests/support/test_support.h"

#include <cstddef>

namespace tavro::test {

namespace {

#pragma pack(push, 1)
// Packed, the members take 4 + 4 + 6 + 2 + 8 + 2 + 3 = 29 bytes, and years starts at 4 + 4 + 6 =
// 14. Default alignment would put padding before since and change the file layout, which the
// assertions below guard.
struct sample_conversion_record {
    float learner;
    fixed_text<4> code;
    // Element 0 has no column; T_PNT1 and T_PNT2 go to elements 1 and 2.
    std::array<fixed_text<2>, 3> marks;
    std::int16_t years;
    double since;
    std::int16_t active;
    // No column feeds this member, so it shows what the conversion leaves in text that is never
    // assigned.
    fixed_text<3> unnamed;
};
#pragma pack(pop)
static_assert(sizeof(sample_conversion_record) == 29);
static_assert(offsetof(sample_conversion_record, years) == 14);

const QString folder = QStringLiteral("C:\\KORVANDIS\\ADMIN\\L1014");

class TableConversion : public suite_test {
protected:
    void SetUp() override
    {
        suite_test::SetUp();
        ASSERT_TRUE(create_folder_path(folder));
        release_all_file_numbers();
    }
    void TearDown() override
    {
        release_all_file_numbers();
        suite_test::TearDown();
    }

    // Values go to fields by position, in the order of the list below, and a row shorter than the
    // list leaves its remaining fields unset.
    void make_table(const std::vector<std::vector<value>>& rows, bool with_years = true)
    {
        std::vector<dbase_field> fields = {dbase_field::number(QStringLiteral("T_NR"), 8),
                                           dbase_field::character(QStringLiteral("T_CODE"), 6),
                                           dbase_field::character(QStringLiteral("T_PNT1"), 2),
                                           dbase_field::character(QStringLiteral("T_PNT2"), 2),
                                           dbase_field::date(QStringLiteral("T_SEDERT")),
                                           dbase_field::logical(QStringLiteral("T_AKTIEF"))};
        // T_JARE comes last so that leaving it out does not shift the positions of the other
        // fields.
        if (with_years)
            fields.push_back(dbase_field::number(QStringLiteral("T_JARE"), 8, 1));
        create_dbase_table(table_path(), fields);
        auto table = dbase_table::open(table_path(), dbase_open_mode::exclusive);
        for (const auto& row : rows) {
            table->add_new();
            for (std::size_t i = 0; i < row.size() && i < fields.size(); ++i)
                table->set_field(static_cast<int>(i), row[i]);
            table->update();
        }
    }
    static QString table_path() { return join_suite_path(folder, QStringLiteral("smp_dta.dbf")); }
    static QString data_path() { return join_suite_path(folder, QStringLiteral("smp_random.txt")); }

    // Returns false when a row cannot be converted. The lambda fills one record from one row; the
    // template handles the files, the key and the move of the table.
    bool convert()
    {
        data_control data1(QStringLiteral("data1"));
        data1.set_database_name(folder);
        data1.set_record_source(QStringLiteral("smp_dta.dbf"));
        return convert_table_rows<sample_conversion_record>(
            {folder, QStringLiteral("smp_random.txt"), QStringLiteral("smp_dta.dbf"), table_move::table},
            data1, key, [](const table_row& row, sample_conversion_record& r) {
                // Text members must hold spaces, not zero bytes. This has to come before the
                // columns are read, since it would wipe their text, and it is all that marks[0]
                // and unnamed get.
                blank_members(r, &sample_conversion_record::code, &sample_conversion_record::marks,
                              &sample_conversion_record::unnamed);
                r.learner = static_cast<float>(row.number(u"T_NR"));
                row.text_into(u"T_CODE", r.code);
                row.texts_into(u"T_PNT", r.marks, 2);
                r.years = row.integer(u"T_JARE");
                r.since = row.date(u"T_SEDERT");
                r.active = row.flag(u"T_AKTIEF");
            });
    }

    random_file_of<sample_conversion_record> key{"SMP"};
};

} // namespace

TEST_F(TableConversion, OneClearedRecordARowNumberedFromOneAndTheTableMovesToSave)
{
    // The first row holds text too long for code (six characters into four), text too short for a
    // mark, and 2.5 years. The second is mostly empty, and its 3.5 rounds to 4, which with 2.5
    // giving 2 shows rounding to even rather than up or down.
    make_table({{value(1234.0), value(QStringLiteral("ABCDEF")), value(QStringLiteral("7")),
                 value(QStringLiteral("88")), value(date_value{serial_of_date(QDate(2013, 2, 1))}),
                 value(true), value(2.5)},
                {value(), value(QStringLiteral("X")), value(), value(), value(), value(), value(3.5)}});
    ASSERT_TRUE(convert());

    const QByteArray bytes = *read_file(data_path());
    ASSERT_EQ(bytes.size(), 2 * 29);
    const auto first = record_from_bytes<sample_conversion_record>(bytes.left(29));
    EXPECT_EQ(copy_of(first.learner), 1234.0f);
    EXPECT_EQ(first.code.get(), "ABCD");
    EXPECT_EQ(first.marks[0].get(), "  ") << "element 0 is never written";
    EXPECT_EQ(first.marks[1].get(), "7 ");
    EXPECT_EQ(first.marks[2].get(), "88");
    EXPECT_EQ(copy_of(first.years), 2) << "2.5 rounds to the even 2";
    EXPECT_EQ(date_of_serial(first.since), QDate(2013, 2, 1)) << "a stored date never becomes today";
    EXPECT_EQ(copy_of(first.active), -1);
    EXPECT_EQ(first.unnamed.get(), "   ");
    const auto second = record_from_bytes<sample_conversion_record>(bytes.mid(29));
    EXPECT_EQ(copy_of(second.learner), 0.0f) << "an empty learner number converts as 0";
    EXPECT_EQ(copy_of(second.years), 4);
    EXPECT_EQ(copy_of(second.since), zero_date);
    EXPECT_EQ(copy_of(second.active), 0);

    EXPECT_FALSE(file_exists(table_path()));
    EXPECT_TRUE(file_exists(join_suite_path(folder, QStringLiteral("save\\smp_dta.dbf"))));
    // Zero means that the key holds no open file once the conversion is done.
    EXPECT_EQ(key.file_number, 0);
    EXPECT_FALSE(file_exists(data_path() + QStringLiteral(".new")));
}

TEST_F(TableConversion, MissingColumnLeavesItsMemberEmpty)
{
    make_table({{value(5.0)}}, false);
    ASSERT_TRUE(convert());
    const auto r = record_from_bytes<sample_conversion_record>(*read_file(data_path()));
    EXPECT_EQ(copy_of(r.learner), 5.0f);
    EXPECT_EQ(copy_of(r.years), 0);
}

TEST_F(TableConversion, FailedRowLeavesNoDataFileAndTheTableInPlace)
{
    // 99999 fits the table's field but not the 16-bit years, whose limit is 32767. Row 1 converts
    // well before row 2 fails, so the test also shows that a partly converted table leaves nothing
    // behind.
    make_table({{value(1.0)}, {value(2.0), value(), value(), value(), value(), value(), value(99999.0)}});
    EXPECT_FALSE(convert());
    EXPECT_FALSE(file_exists(data_path())) << "the next open tries again";
    EXPECT_FALSE(file_exists(data_path() + QStringLiteral(".new")));
    EXPECT_TRUE(file_exists(table_path()));
    ASSERT_EQ(dialogs().calls().size(), 1u);
    EXPECT_TRUE(dialogs().texts()[0].startsWith(QStringLiteral("THE TABLE ")));
    EXPECT_TRUE(dialogs().texts()[0].contains(QStringLiteral("Row 2")));
}

TEST_F(TableConversion, EmptyTableGivesAnEmptyDataFile)
{
    make_table({});
    // Two records' worth of old bytes (2 x 29), which must not outlive the conversion of a table
    // without rows.
    ASSERT_TRUE(write_file(data_path(), QByteArray(58, 'x')));
    ASSERT_TRUE(convert());
    EXPECT_EQ(file_length(data_path()), 0);
    EXPECT_FALSE(file_exists(table_path()));
}

} // namespace tavro::test
