#include "tests/datafiles/datafiles_test.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/key_table.h"
#include "common/datafiles/layout_checks.h"
#include "common/datafiles/open_data_files.h"
#include "common/services/globals.h"
#include "platform/dialogs.h"
#include "platform/suite_files.h"

#include <cstring>
#include <limits>
#include <span>
#include <vector>

namespace tavro::test {

namespace {

class LayoutDetection : public datafiles_test {
protected:
    template <typename T> static void put(QByteArray& bytes, qsizetype offset, T number)
    {
        std::memcpy(bytes.data() + offset, &number, sizeof(T));
    }
    template <typename T> static T get(const QByteArray& bytes, qsizetype offset)
    {
        T number;
        std::memcpy(&number, bytes.constData() + offset, sizeof(T));
        return number;
    }

    // n learner history records of the current 88-byte layout, as the upgrade leaves them.
    static QByteArray current_history(int n)
    {
        QByteArray bytes;
        for (int i = 1; i <= n; ++i) {
            auto r = blank_learner_history_record();
            r.PH_T_NR = float(1000 + i);
            r.PH_STD[1].set(QStringLiteral("8"));
            r.PH_JAAR.set(1, 2015);
            bytes += record_bytes(r);
        }
        return bytes;
    }

    // n records of the 34-byte layout before 2014.
    static QByteArray old_history(int n)
    {
        QByteArray bytes;
        for (int i = 1; i <= n; ++i) {
            QByteArray r(34, ' ');
            put<float>(r, 0, float(2000 + i));
            put<std::int16_t>(r, 22, 2012);
            put<std::int16_t>(r, 24, 2013);
            put<std::int16_t>(r, 26, 0);
            put<std::int16_t>(r, 28, 0);
            put<std::int16_t>(r, 30, 0);
            put<std::int16_t>(r, 32, 0);
            bytes += r;
        }
        return bytes;
    }

    // n grade-position records of the current 372-byte layout: averages with fractions,
    // whole positions.
    static QByteArray current_positions(int n)
    {
        QByteArray bytes;
        for (int i = 1; i <= n; ++i) {
            auto r = zeroed_record<grade_position_record>();
            r.PG_T_NR = float(500 + i);
            for (std::size_t k = 1; k <= 22; ++k) {
                r.PG_GEM.set(k, 40.5f + float(k));
                r.PG_PIG.set(k, float(k));
                r.PG_B6G.set(k, 50.25f + float(k));
                r.PG_B6P.set(k, float(k + 1));
            }
            bytes += record_bytes(r);
        }
        return bytes;
    }
};

TEST_F(LayoutDetection, LengthDecidesAloneAndContentWhereBothFit)
{
    static const record_layout_check unjudged[] = {{34}, {88}};
    struct length_case {
        const char* label;
        QByteArray bytes;
        int expected;
    };
    const length_case cases[] = {
        {"old length only", QByteArray(34 * 3, ' '), 0},
        {"new length only", QByteArray(88 * 2, ' '), 1},
        {"neither", QByteArray(50, ' '), -1},
        {"empty", QByteArray(), -1},
        {"both, nothing to judge by", QByteArray(88 * 17, ' '), -1},
    };
    for (const length_case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(layout_index(c.bytes, unjudged), c.expected);
    }
}

// A file whose length fits the old and the current layout is converted only when its records
// are those of the old layout.
TEST_F(LayoutDetection, FilesOfBothLengthsAreDecidedByTheirRecords)
{
    const QString folder = use_grade(QStringLiteral("8"), 2014);
    struct both_case {
        const char* key;
        const char* file;
        const char* kept;
        QByteArray current;
        int records;
    };
    // 17 history records are 44 old ones long, 61 position records 93 old ones.
    const both_case cases[] = {
        {"PPLHST", "Ppl_hst_random.txt", "PH2014_random.txt", current_history(17), 17},
        {"PIG", "Ppl_pig_random.txt", "pig2014_random.txt", current_positions(61), 61},
    };
    for (const both_case& c : cases) {
        SCOPED_TRACE(c.key);
        const QString path = in(folder, QLatin1String(c.file));
        write(path, c.current);
        open_data_files(QLatin1String(c.key), folder);
        EXPECT_EQ(file_bytes(path), c.current);
        EXPECT_EQ(file_length(in(folder, QLatin1String(c.kept))), 0);
        EXPECT_EQ(data_file_by_key(QString::fromLatin1(c.key))->record_count, c.records);
    }
    EXPECT_TRUE(dialogs().calls().empty());

    // 44 old history records have the length of 17 current ones, and are converted.
    const QString older = use_grade(QStringLiteral("8"), 2013);
    const QByteArray old = old_history(44);
    write(in(older, QStringLiteral("Ppl_hst_random.txt")), old);
    open_data_files(QStringLiteral("PPLHST"), older);
    const QByteArray now = file_bytes(in(older, QStringLiteral("Ppl_hst_random.txt")));
    ASSERT_EQ(now.size(), 44 * 88);
    EXPECT_EQ(get<float>(now, 43 * 88), 2044.0f);
    EXPECT_EQ(get<std::int16_t>(now, 43 * 88 + 24), 2013);
    EXPECT_EQ(file_bytes(in(older, QStringLiteral("PH2014_random.txt"))), old);
}

// A current file cut inside a record can have the length of whole old records: 8.5 history
// records are 22 old ones. Converted, it became 22 records of garbage under learner numbers
// read from the middle of records.
TEST_F(LayoutDetection, AnOldLengthAloneConvertsNothingWhoseRecordsAreNotOld)
{
    const QString folder = use_grade(QStringLiteral("8"), 2014);
    const QByteArray cut = current_history(9).left(8 * 88 + 44);
    ASSERT_EQ(cut.size() % 34, 0);
    const QString path = in(folder, QStringLiteral("Ppl_hst_random.txt"));
    write(path, cut);

    open_data_files(QStringLiteral("PPLHST"), folder);

    EXPECT_EQ(file_bytes(path), cut);
    EXPECT_FALSE(file_exists(in(folder, QStringLiteral("PH2014_random.txt"))));
    ASSERT_EQ(dialogs().texts().size(), 1);
    EXPECT_TRUE(dialogs().texts()[0].contains(u"Ppl_hst_random.txt")) << dialogs().texts()[0].toStdString();

    // Old records that read as old ones, or that do not read as current ones before a part
    // record, are converted as before.
    static const record_layout_check judged[] = {{34, [](QByteArrayView r) { return r[0] == 'o'; }},
                                                 {88, [](QByteArrayView r) { return r[0] == 'n'; }}};
    EXPECT_EQ(layout_index(QByteArray(34 * 3, 'o'), judged), 0);
    EXPECT_EQ(layout_index(QByteArray(34 * 3, 'x'), judged), 0);
    EXPECT_EQ(layout_index(QByteArray(34 * 3, 'n'), judged), -1);
    EXPECT_EQ(layout_index(QByteArray(34, 'n'), judged), 0);
}

TEST_F(LayoutDetection, FilesWhoseRecordsDoNotDecideAreLeftClosedAndReportedOnce)
{
    const QString folder = use_grade(QStringLiteral("8"), 2014);
    // Records of zero bytes read as well in either layout.
    const QByteArray blank(88 * 17, '\0');
    const QString path = in(folder, QStringLiteral("Ppl_hst_random.txt"));
    write(path, blank);

    for (int i = 0; i < 3; ++i)
        open_data_files(QStringLiteral("PPLHST"), folder);

    EXPECT_EQ(file_bytes(path), blank);
    EXPECT_FALSE(file_exists(in(folder, QStringLiteral("PH2014_random.txt"))));
    EXPECT_FALSE(keys::PPLHST.is_open());
    EXPECT_EQ(keys::PPLHST.record_count, 0);
    ASSERT_EQ(dialogs().texts().size(), 1);
    EXPECT_TRUE(dialogs().texts()[0].contains(u"Ppl_hst_random.txt")) << dialogs().texts()[0].toStdString();

    // The next program start tries again.
    forget_failed_conversions();
    open_data_files(QStringLiteral("PPLHST"), folder);
    EXPECT_EQ(dialogs().texts().size(), 2);
}

// Before 2016 the cycle file may still hold 168-byte records when it is opened; the reserved
// slots must go into the upgraded file, not over the old records.
TEST_F(LayoutDetection, CycleFileIsUpgradedBeforeItsReservedSlotsAreWritten)
{
    const QString folder = use_grade(QStringLiteral("9"), 2015);
    cycle_count = 5;
    test_count = 8;
    auto old = zeroed_record<cycle_definition_record_2014>();
    old.pi1_SIKL = 5;
    for (std::size_t t = 1; t <= 7; ++t) {
        old.PI1_TN[t].set(QStringLiteral("T%1").arg(t));
        old.pi1_tf.set(t, float(10 * t));
        old.PI1_TR.set(t, float(1 + t % 5));
    }
    write(in(folder, QStringLiteral("pi11_random.txt")), record_bytes(old));

    open_data_files(QStringLiteral("PI11"), folder);

    EXPECT_EQ(file_bytes(in(folder, QStringLiteral("pi14_random.txt"))), record_bytes(old));
    const QByteArray now = file_bytes(in(folder, QStringLiteral("pi11_random.txt")));
    ASSERT_EQ(now.size(), 272);
    const auto c = record_from_bytes<cycle_definition_record>(now);
    for (std::size_t t = 1; t <= 7; ++t) {
        SCOPED_TRACE(t);
        EXPECT_EQ(c.PI1_TN[t].get().trimmed(), QStringLiteral("T%1").arg(t));
        EXPECT_EQ(c.pi1_tf[t], float(10 * t));
        EXPECT_EQ(c.PI1_TR[t], float(1 + t % 5));
    }
    // Grade 9 keeps "ADJ" in the free slot 8; no free slot is left for "CE".
    EXPECT_EQ(c.PI1_TN[8].get().trimmed(), QStringLiteral("ADJ"));
    EXPECT_EQ(keys::PI11.record_count, 1);
}

// A converter that cannot build its file reports its trouble once; the opens that follow in
// the same run, one for each learner, leave the key closed without trying again.
TEST_F(LayoutDetection, FailedConversionIsTriedOnceARun)
{
    const QString folder = use_grade(QStringLiteral("8"), 2014);
    write(in(folder, QStringLiteral("Ppl_hst.dbf")), "not a table");
    int tries = 0;
    data_file_hooks().convert_learner_history_table = [&](const QString&, const QString&) {
        ++tries;
        message_box(QStringLiteral("TABLE DAMAGED"), dialog_buttons::ok, dialog_icon::critical);
    };

    for (int learner = 0; learner < 5; ++learner)
        open_data_files(QStringLiteral("PPLHST"), folder);

    EXPECT_EQ(tries, 1);
    EXPECT_EQ(dialogs().texts(), QStringList{QStringLiteral("TABLE DAMAGED")});
    EXPECT_FALSE(keys::PPLHST.is_open());
    EXPECT_FALSE(file_exists(in(folder, QStringLiteral("Ppl_hst_random.txt"))));

    // Another folder is a conversion of its own.
    const QString other = use_grade(QStringLiteral("9"), 2014);
    write(in(other, QStringLiteral("Ppl_hst.dbf")), "not a table");
    open_data_files(QStringLiteral("PPLHST"), other);
    EXPECT_EQ(tries, 2);
}

// The judge of a text member reads sixteen bytes at a time where it can: every byte value at
// every place of texts of every length up to a few blocks is judged as the byte by itself is.
TEST(PlausibleText, EveryByteAtEveryPlaceIsJudgedAsItself)
{
    const auto printable = [](unsigned char b) {
        return b == 0 || (b >= 0x20 && b != 0x7F && b != 0x81 && b != 0x8D && b != 0x8F && b != 0x90 && b != 0x9D);
    };
    for (const char fill : {' ', 'A', '\0', '\xE9'}) {
        for (std::size_t length = 1; length <= 100; ++length) {
            std::vector<char> text(length, fill);
            ASSERT_TRUE(plausible_text(text)) << "a text of " << length << " filled with " << int(fill);
            for (std::size_t at = 0; at < length; ++at) {
                for (int b = 0; b < 256; ++b) {
                    text[at] = char(b);
                    ASSERT_EQ(plausible_text(text), printable(static_cast<unsigned char>(b)))
                        << "byte " << b << " at " << at << " of " << length;
                }
                text[at] = fill;
            }
        }
    }
    EXPECT_TRUE(plausible_text({}));
}

// A record's stretches and numbers are judged in place: a stretch that runs past the record is
// no record's, and a number at the bounds passes where one past them, infinite or not a number
// does not.
TEST(PlausibleText, StretchesAndNumbersOfARecordAreJudgedInPlace)
{
    QByteArray record(40, ' ');
    const std::span<const char> bytes(record.constData(), std::size_t(record.size()));
    const byte_stretch whole[] = {{0, 40}};
    const byte_stretch past[] = {{30, 11}};
    EXPECT_TRUE(plausible_text_stretches(bytes, whole));
    EXPECT_FALSE(plausible_text_stretches(bytes, past));
    record[39] = '\x1F';
    EXPECT_FALSE(plausible_text_stretches(bytes, whole));
    const byte_stretch before_it[] = {{0, 39}};
    EXPECT_TRUE(plausible_text_stretches(bytes, before_it));

    const struct {
        const char* label;
        double number;
        bool plausible;
    } cases[] = {
        {"the upper bound", 1e6, true},
        {"the lower bound", -1e6, true},
        {"past the upper bound", 1000000.5, false},
        {"past the lower bound", -1000000.5, false},
        {"infinite", std::numeric_limits<double>::infinity(), false},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        QByteArray numbers(24, '\0');
        std::memcpy(numbers.data() + 16, &c.number, sizeof c.number);
        const std::span<const char> at(numbers.constData(), std::size_t(numbers.size()));
        EXPECT_EQ(plausible_numbers_at<double>(at, 0, 3, -1e6, 1e6), c.plausible);
        EXPECT_TRUE(plausible_numbers_at<double>(at, 0, 2, -1e6, 1e6)) << "the numbers before it";
        const float single = static_cast<float>(c.number);
        std::memcpy(numbers.data() + 4, &single, sizeof single);
        EXPECT_EQ(plausible_numbers_at<float>(at, 0, 2, -1e6, 1e6), c.plausible);
    }
    const QByteArray short_record(8, '\0');
    EXPECT_FALSE(plausible_numbers_at<double>(std::span<const char>(short_record.constData(), 8), 0, 2, -1, 1))
        << "numbers past the record's end";
}

} // namespace

} // namespace tavro::test
