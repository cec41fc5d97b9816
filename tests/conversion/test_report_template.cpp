/*
 * Checks two data file writers against exact bytes. The first tests build dBASE tables or leave
 * them out, run the conversion directly or through the opener, and read the random file back as
 * records. The last calls the promotion parameter writer for two folders and compares the file and
 * the key's record in memory with one ten-byte default.
 */
#include "tests/conversion/key_conversion_test.h"

#include "common/conversion/report_template_conversion.h"
#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/open_data_files.h"
#include "platform/packed_member.h"
#include "platform/suite_files.h"

namespace tavro::test {

namespace {

using field = dbase_field;

class ReportTemplate : public key_conversion_test {};

TEST_F(ReportTemplate, PositionsAreStoredAsSingles)
{
    std::vector<field> fields;
    // RT_KOLOM_2 is left out on purpose, so that the checks below cover a record member without a
    // column.
    for (const char* name : {"RT_TAB_NR", "RT_VELD_NR", "RT_LENGTE", "RT_LYN_1", "RT_KOLOM_1", "RT_LYN_2"})
        fields.push_back(field::number(QLatin1String(name), 8, 2));
    write_table(grade_folder(), QStringLiteral("rt_dta.dbf"), fields,
                {{{"RT_TAB_NR", 1.0}, {"RT_VELD_NR", 2.0}, {"RT_LENGTE", 12.75}, {"RT_KOLOM_1", 40.0}},
                 {{"RT_TAB_NR", 2.0}}});
    convert(convert_report_template_table, grade_folder(), QStringLiteral("rt_dta.dbf"));

    const QString path = in(grade_folder(), QStringLiteral("rt_random.txt"));
    // Seven four-byte singles make a record of 28 bytes, and two rows give 56.
    ASSERT_EQ(file_bytes(path).size(), 2 * 28);
    const auto r = record_of<report_template_record>(path);
    EXPECT_EQ(copy_of(r.RT_VELD_NR), 2.0f);
    EXPECT_EQ(copy_of(r.RT_LENGTE), 12.75f);
    EXPECT_EQ(copy_of(r.RT_LYN_1), 0.0f) << "an empty field";
    EXPECT_EQ(copy_of(r.RT_KOLOM_1), 40.0f);
    EXPECT_EQ(copy_of(r.RT_KOLOM_2), 0.0f) << "a column the table lacks";
    EXPECT_EQ(copy_of(record_of<report_template_record>(path, 2).RT_TAB_NR), 2.0f);
    EXPECT_TRUE(file_exists(in(grade_folder(), QStringLiteral("save\\rt_dta.dbf"))));
}

TEST_F(ReportTemplate, MissingTableGivesAnEmptyFileWithoutComplaint)
{
    open_data_files(QStringLiteral("RT"), grade_folder());
    EXPECT_EQ(file_length(in(grade_folder(), QStringLiteral("rt_random.txt"))), 0);
    EXPECT_TRUE(keys::RT.is_open());
    EXPECT_TRUE(dialogs().calls().empty());
}

TEST_F(ReportTemplate, PromotionParameterFileHoldsTheDefaultRecord)
{
    // The length is given because the zero bytes would otherwise end the string. As 16-bit
    // integers the record reads -1, -1, -1, 0, -1.
    const QByteArray default_record("\xff\xff\xff\xff\xff\xff\x00\x00\xff\xff", 10);
    for (const QString& folder : {general_folder(), QStringLiteral("C:\\KORVANDIS\\GENERAL\\G2014")}) {
        SCOPED_TRACE(folder.toStdString());
        ASSERT_TRUE(create_folder_path(folder));
        const QString path = in(folder, QStringLiteral("prm_prom_random.txt"));
        // The 110 old bytes must go: a write over the first ten alone would leave 100 behind.
        write(path, QByteArray(110, '\x01'));
        // Each member starts with a value other than its default, so the check of the record in
        // memory proves that the call sets it.
        keys::PRMPROM.record = promotion_settings_record{0, 0, 0, -1, 0};
        create_promotion_parameter_file(folder);
        EXPECT_EQ(file_bytes(path), default_record);
        EXPECT_EQ(record_bytes(keys::PRMPROM.record), default_record);
        EXPECT_EQ(keys::PRMPROM.file_number, 0);
    }
}

} // namespace

} // namespace tavro::test
