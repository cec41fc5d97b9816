#include "tests/records/records_test.h"

#include "common/records/learner_lurits.h"
#include "common/services/globals.h"
#include "platform/suite_files.h"

namespace tavro::test {

namespace {

class LuritsIds : public records_test {
protected:
    static QString id_file() { return in(general_folder(), QStringLiteral("lurits_learnerid.txt")); }
    static QString work_file() { return in(general_folder(), QStringLiteral("lurits_learnerid.new")); }
};

TEST_F(LuritsIds, OlderKeysAreRewrittenAndUnreadableLinesKept)
{
    write(id_file(), "\"0000000100314\",\"123456789\",\"x\",\"y\"\r\n"
                     "\"1003140001234\", 987654321 ,\"a\",\"b\"\r\n"
                     "\"1003140001234\",111,\"c\",\"d\"\r\n"
                     "\"1003145084087\",55\r\n"
                     "\"broken,1,2,3\r\n"
                     "\"0000000120101\",222,\"e\",\"f\"");

    load_lurits_ids();

    EXPECT_EQ(file_bytes(id_file()), QByteArray("\"100314       \",\"123456789\",\"x\",\"y\"\r\n"
                                              "\"1003140001234\",987654321,\"a\",\"b\"\r\n"
                                              "\"1003140001234\",111,\"c\",\"d\"\r\n"
                                              "\"1003145084087\",55\r\n"
                                              "\"broken,1,2,3\r\n"
                                              "\"120101       \",222,\"e\",\"f\"\r\n"));
    EXPECT_FALSE(file_exists(work_file()));

    EXPECT_EQ(lurits_id_of(QStringLiteral("100314")), value(QStringLiteral("123456789")));
    EXPECT_EQ(lurits_id_of(QStringLiteral("1003140001234")), value(987654321.0)) << "the first line wins";
    EXPECT_EQ(lurits_id_of(QStringLiteral("120101")), value(222.0));
    EXPECT_EQ(lurits_id_of(QStringLiteral("1003145084087")), value(std::int16_t{0}))
        << "a line of two fields is not loaded";
    EXPECT_EQ(lurits_id_of(QStringLiteral("100314       ")), value(std::int16_t{0}))
        << "the number is looked up exactly as passed";

    // A second run finds nothing to change.
    const QByteArray after = file_bytes(id_file());
    load_lurits_ids();
    EXPECT_EQ(file_bytes(id_file()), after);
}

TEST_F(LuritsIds, CurrentFormFileStaysAsItWas)
{
    const QByteArray current = "\"1003140001234\",987654321,\"a\",\"b\"\n\"991201\",5,\"\",\"\"\n";
    write(id_file(), current);
    EXPECT_EQ(lurits_id_of(QStringLiteral("991201")), value(std::int16_t{0})) << "before any load";

    load_lurits_ids();

    EXPECT_EQ(file_bytes(id_file()), current);
    EXPECT_TRUE(file_exists(work_file()));
    EXPECT_EQ(lurits_id_of(QStringLiteral("991201")), value(5.0));

    // A missing file leaves the lookup as it was.
    ASSERT_TRUE(delete_file(id_file()));
    load_lurits_ids();
    EXPECT_EQ(lurits_id_of(QStringLiteral("991201")), value(5.0));
}

TEST_F(LuritsIds, RuvavoLoadsTheGeneralFolderOfTheLookup)
{
    is_ruvavo_program = true;
    write(id_file(), "\"1003140001234\",987654321,\"a\",\"b\"\r\n");
    EXPECT_EQ(lurits_id_of(QStringLiteral("1003140001234")), value(987654321.0));

    // Another year: its own file, and nothing of the year before.
    general_data_path = QStringLiteral("C:\\KORVANDIS\\GENERAL\\G2025");
    ASSERT_TRUE(create_folder_path(general_data_path));
    EXPECT_EQ(lurits_id_of(QStringLiteral("1003140001234")), value(std::int16_t{0}));
    write(in(general_data_path, QStringLiteral("lurits_learnerid.txt")), "\"991201\",7,\"\",\"\"\r\n");
    load_lurits_ids();
    EXPECT_EQ(lurits_id_of(QStringLiteral("991201")), value(7.0));
}

} // namespace

} // namespace tavro::test
