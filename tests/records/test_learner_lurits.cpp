/*
 * These tests check how the text file that links learner numbers to LURITS ids is loaded, looked
 * up and brought into its current form. Loading reads the file in the general folder, rewrites
 * older keys through a work file that then takes its place, and fills a lookup shared by later
 * calls. The lookup normally answers 0 until a load has run; the Ruvavo program loads on demand.
 */
#include "tests/records/records_test.h"

#include "common/records/learner_lurits.h"
#include "common/services/globals.h"
#include "platform/file_io.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "tests/support/upkeep_at_once.h"

namespace tavro::test {

namespace {

class LuritsIds : public records_test {
protected:
    static QString id_file() { return in(general_folder(), QStringLiteral("lurits_learnerid.txt")); }
    static QString work_file() { return in(general_folder(), QStringLiteral("lurits_learnerid.new")); }
};

TEST_F(LuritsIds, OlderKeysAreRewrittenAndUnreadableLinesKept)
{
    // The lines cover one case each: an older key, spaces around an id, a repeated number, a line
    // of two fields, a quote that never closes, and an older key without a line end.
    write(id_file(), "\"0000000100314\",\"123456789\",\"x\",\"y\"\r\n"
                     "\"1003140001234\", 987654321 ,\"a\",\"b\"\r\n"
                     "\"1003140001234\",111,\"c\",\"d\"\r\n"
                     "\"1003145084087\",55\r\n"
                     "\"broken,1,2,3\r\n"
                     "\"0000000120101\",222,\"e\",\"f\"");

    load_lurits_ids();

    // An older key loses its seven leading zeros and is padded with spaces to the same 13
    // characters: 0000000100314 becomes 100314 and seven spaces. Spaces around the unquoted id go,
    // and the last line gains its line end.
    EXPECT_EQ(file_bytes(id_file()), QByteArray("\"100314       \",\"123456789\",\"x\",\"y\"\r\n"
                                              "\"1003140001234\",987654321,\"a\",\"b\"\r\n"
                                              "\"1003140001234\",111,\"c\",\"d\"\r\n"
                                              "\"1003145084087\",55\r\n"
                                              "\"broken,1,2,3\r\n"
                                              "\"120101       \",222,\"e\",\"f\"\r\n"));
    EXPECT_FALSE(file_exists(work_file()));

    // The padding is not part of the lookup key. A quoted id comes back as text and an unquoted
    // one as a number.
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
    // Bare line feeds and a short key without padding do not count as an older form, so neither
    // causes a rewrite.
    const QByteArray current = "\"1003140001234\",987654321,\"a\",\"b\"\n\"991201\",5,\"\",\"\"\n";
    write(id_file(), current);
    EXPECT_EQ(lurits_id_of(QStringLiteral("991201")), value(std::int16_t{0})) << "before any load";

    load_lurits_ids();

    EXPECT_EQ(file_bytes(id_file()), current);
    EXPECT_FALSE(file_exists(work_file())) << "nothing to change: no work file to fill";
    EXPECT_EQ(lurits_id_of(QStringLiteral("991201")), value(5.0));

    // A missing file leaves the lookup as it was.
    ASSERT_TRUE(delete_file(id_file()));
    load_lurits_ids();
    EXPECT_EQ(lurits_id_of(QStringLiteral("991201")), value(5.0));
}

// Two workstations load the file at the same moment, both finding keys in the older form: the
// file is rewritten once, whole, and neither is told anything.
TEST_F(LuritsIds, TwoWorkstationsLoadingAtOnceRewriteTheFileOnce)
{
    QByteArray older;
    for (int i = 1; i <= 2000; ++i)
        older += QStringLiteral("\"0000000%1\",%2,\"a\",\"b\"\r\n").arg(100000 + i).arg(i).toLatin1();
    const QString host = *host_path(general_folder());
    write(id_file(), older);
    // Taken after the file is written, so that each restore brings back the older keys and the
    // rewrite is due again.
    const std::map<QString, QByteArray> start = files_below(host);
    const upkeep_case c{host, [&] { restore_files(host, start); },
                        [] {
                            // The lookup outlives a load, so without the reset an earlier run's
                            // ids could satisfy the check below.
                            reset_lurits_lookup();
                            load_lurits_ids();
                            return lurits_id_of(QStringLiteral("100001")) == value(1.0);
                        },
                        // The other stops as its work file is about to take the file's place.
                        [](const std::function<void()>& pause) { after_next_rename_into_place(pause); }};
    const upkeep_figures f = upkeep_at_once(c, 10);
    EXPECT_EQ(f.garbled, 0) << f.first_garble.toStdString();
    EXPECT_EQ(f.told_falsely, 0) << f.first_told.toStdString();
    EXPECT_TRUE(f.other_told_truth);
}

TEST_F(LuritsIds, RuvavoLoadsTheGeneralFolderOfTheLookup)
{
    is_ruvavo_program = true;
    write(id_file(), "\"1003140001234\",987654321,\"a\",\"b\"\r\n");
    // No load was called: with `is_ruvavo_program` set, the lookup reads the file itself.
    EXPECT_EQ(lurits_id_of(QStringLiteral("1003140001234")), value(987654321.0));

    // Another year: its own file, and nothing of the year before.
    general_data_path = QStringLiteral("C:\\KORVANDIS\\GENERAL\\G2025");
    ASSERT_TRUE(create_folder_path(general_data_path));
    // The new folder has no file yet. The answer must be 0, not the id remembered from the
    // previous folder.
    EXPECT_EQ(lurits_id_of(QStringLiteral("1003140001234")), value(std::int16_t{0}));
    write(in(general_data_path, QStringLiteral("lurits_learnerid.txt")), "\"991201\",7,\"\",\"\"\r\n");
    // The file appeared only after the lookup had already tried this folder, so it is loaded
    // explicitly.
    load_lurits_ids();
    EXPECT_EQ(lurits_id_of(QStringLiteral("991201")), value(7.0));
}

} // namespace

} // namespace tavro::test
