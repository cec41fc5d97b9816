/*
 * Tests the housekeeping of data folders: retired tables moved into a save folder, the additional
 * file compacted, and settings filled in from an earlier year. Each test writes small marked files
 * under suite paths, makes the call, then compares folder listings and file bytes. The table tests
 * depend on file dates, so they backdate a table after writing it. The compaction and settings
 * tests carry files from one step to the next, so the order of their steps matters.
 */
#include "tests/datafiles/datafiles_test.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/save_folder.h"
#include "common/services/globals.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"

#include <QFile>

#include <cstring>

namespace tavro::test {

namespace {

class SaveFolder : public datafiles_test {
protected:
    QString fees() const { return QStringLiteral("C:\\KORVANDIS\\FUNDS\\2026"); }

    void SetUp() override
    {
        datafiles_test::SetUp();
        // A fatal failure here keeps the test body from running, so no test starts without its
        // folder.
        ASSERT_TRUE(create_folder_path(fees()));
    }

    // Sets the last change of a file to days before now.
    static void age(const QString& path, int days)
    {
        // The file must already be written: ReadWrite would create a missing one, and the test
        // would then go on with an empty table. It also keeps the existing bytes, and setFileTime
        // needs the file open.
        QFile file(*host_path(path));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(
            file.setFileTime(QDateTime::currentDateTime().addDays(-days), QFileDevice::FileModificationTime));
    }

    // Builds one 178-byte record: the float number in the first four bytes, the fill letter in the
    // rest. The letter tells two records of the same number apart.
    static QByteArray additional_record(float number, char fill)
    {
        QByteArray r(178, fill);
        std::memcpy(r.data(), &number, sizeof number);
        return r;
    }
};

TEST_F(SaveFolder, RetiredTableMovesWhenChangedBeforeTheConversionDay)
{
    write(in(fees(), QStringLiteral("kde_dta.dbf")), "table");
    write(in(fees(), QStringLiteral("KDE_DTA.DBT")), "memo");
    // Only the table is backdated. The memo keeps today's date and its name is in capitals, yet it
    // has to follow the table.
    age(in(fees(), QStringLiteral("kde_dta.dbf")), 1);
    write(in(fees(), QStringLiteral("kde_dta_random.txt")), "records");

    EXPECT_TRUE(retire_table_to_save_folder(fees(), QStringLiteral("kde_dta_random.txt"),
                                            QStringLiteral("kde_dta.dbf")));
    // The save folder now exists inside this one but is not in the list, so list_files gives files
    // only.
    EXPECT_EQ(list_files(fees()), QStringList{QStringLiteral("kde_dta_random.txt")});
    QStringList saved = list_files(in(fees(), QStringLiteral("save")));
    // Sorted because the listing's order is not relied on; capitals sort before small letters, so
    // the memo comes first.
    saved.sort();
    EXPECT_EQ(saved, (QStringList{QStringLiteral("KDE_DTA.DBT"), QStringLiteral("kde_dta.dbf")}));
    EXPECT_TRUE(dialogs().calls().empty());
}

TEST_F(SaveFolder, TableWithoutMemoMovesAlone)
{
    write(in(fees(), QStringLiteral("kwt_dta.dbf")), "table");
    age(in(fees(), QStringLiteral("kwt_dta.dbf")), 2);
    write(in(fees(), QStringLiteral("kwt_dta_random.txt")), "records");
    EXPECT_TRUE(retire_table_to_save_folder(fees(), QStringLiteral("kwt_dta_random.txt"),
                                            QStringLiteral("kwt_dta.dbf")));
    EXPECT_EQ(list_files(in(fees(), QStringLiteral("save"))), QStringList{QStringLiteral("kwt_dta.dbf")});
}

TEST_F(SaveFolder, TableChangedOnTheConversionDayStays)
{
    ASSERT_TRUE(create_folder(in(fees(), QStringLiteral("save"))));
    write(in(fees(), QStringLiteral("pos_dta.dbf")), "table");
    write(in(fees(), QStringLiteral("pos_dta.old")), "old");
    write(in(fees(), QStringLiteral("pos_dta_random.txt")), "records");
    // True does not mean that the table moved: here it stays, and only the ".old" copy goes to the
    // save folder made above.
    EXPECT_TRUE(retire_table_to_save_folder(fees(), QStringLiteral("pos_dta_random.txt"),
                                            QStringLiteral("pos_dta.dbf")));
    EXPECT_TRUE(file_exists(in(fees(), QStringLiteral("pos_dta.dbf"))));
    EXPECT_EQ(list_files(in(fees(), QStringLiteral("save"))), QStringList{QStringLiteral("pos_dta.old")});

    // Without the save folder the ".old" copy cannot move, and nothing does.
    const QString other = QStringLiteral("C:\\KORVANDIS\\FUNDS\\2025");
    ASSERT_TRUE(create_folder_path(other));
    write(in(other, QStringLiteral("pos_dta.dbf")), "table");
    write(in(other, QStringLiteral("pos_dta.old")), "old");
    // Three days old, the table could move by its date, so only the stuck ".old" copy holds it
    // back.
    age(in(other, QStringLiteral("pos_dta.dbf")), 3);
    write(in(other, QStringLiteral("pos_dta_random.txt")), "records");
    EXPECT_FALSE(retire_table_to_save_folder(other, QStringLiteral("pos_dta_random.txt"),
                                             QStringLiteral("pos_dta.dbf")));
    EXPECT_EQ(list_files(other).size(), 3);
}

TEST_F(SaveFolder, CompactionKeepsTheFirstRecordOfEachLearner)
{
    struct compact_case {
        const char* label;
        QByteArray file;
        QByteArray kept;
        int count;
    };
    // In the first case 0 and -2 are left out as not positive, and the second 5 (filled with 'd')
    // as a repeat, so a, c and f stay in their order.
    const compact_case cases[] = {
        {"numbers 5, 0, 7, 5, -2, 9",
         additional_record(5, 'a') + additional_record(0, 'b') + additional_record(7, 'c') +
             additional_record(5, 'd') + additional_record(-2, 'e') + additional_record(9, 'f'),
         additional_record(5, 'a') + additional_record(7, 'c') + additional_record(9, 'f'), 3},
        {"10.6 records",
         [] {
             QByteArray b;
             for (int i = 1; i <= 11; ++i)
                 b += additional_record(float(i), 'x');
             // Cuts eleven records to 1780 + 107 = 1887 bytes: ten whole ones and a broken tail,
             // which compaction drops.
             return b.left(178 * 10 + 107);
         }(),
         [] {
             QByteArray b;
             for (int i = 1; i <= 10; ++i)
                 b += additional_record(float(i), 'x');
             return b;
         }(),
         10},
        {"empty", QByteArray(), QByteArray(), 0},
    };
    // Counts the numbered copies across the cases, since the save folder is not emptied between
    // them: the first case makes copy 1, the second copy 2, the empty file none.
    int copies = 0;
    for (const compact_case& c : cases) {
        SCOPED_TRACE(c.label);
        const QString path = in(grade_folder(), QStringLiteral("Ppl_add_random.txt"));
        write(path, c.file);
        // A wrong count is planted, so the check below passes only if compaction sets the count
        // itself, even to 0 for the empty file.
        keys::PPLADD.record_count = 99;
        EXPECT_TRUE(compact_learner_additional_file(grade_folder()));
        EXPECT_EQ(file_bytes(path), c.kept);
        EXPECT_EQ(keys::PPLADD.record_count, c.count);
        EXPECT_EQ(keys::PPLADD.file_number, 0);
        // Each compaction that leaves a record out keeps the file as it was, numbered.
        const auto copy = [&](int n) {
            return in(grade_folder(), QStringLiteral("save\\ppl_add_random.%1.txt").arg(n));
        };
        if (c.kept != c.file) {
            ++copies;
            EXPECT_EQ(file_bytes(copy(copies)), c.file);
        }
        // The next number must still be free, which shows that one compaction makes no more than
        // one copy and an unchanged file makes none.
        EXPECT_FALSE(file_exists(copy(copies + 1)));
    }
}

TEST_F(SaveFolder, LastYearsSettingsFillOnlyWhatIsMissingOrEmpty)
{
    const QString last = use_grade(QStringLiteral("10"), 2025);
    for (const char* name :
         {"pi11_random.txt", "PI3_random.txt", "rt_random.txt", "punte.10", "punte.11", "sb_random.txt"})
        write(in(last, QLatin1String(name)), QByteArray("last ") + name);
    // Selected after 2025, because the copy takes no arguments and fills the folder of the grade
    // and year chosen last.
    const QString now = use_grade(QStringLiteral("10"), 2026);
    write(in(now, QStringLiteral("pi11_random.txt")), "this year");
    write(in(now, QStringLiteral("pi3_random.txt")), QByteArray());

    // What the write layer keeps beside last year's files is no setting.
    for (const char* name : {"pi3_random.txt.kept1", "pi3_random.txt.lock", "rt_random.txt.new.1",
                             "punte.10.before_change1", "pi2_random.new", "rt_random.txt.back.1"})
        write(in(last, QLatin1String(name)), "the write layer's");

    copy_settings_from_last_year();
    // Two files were there already, and rt_random.txt and punte.10 join them, which makes four.
    EXPECT_EQ(list_files(now).size(), 4) << list_files(now).join(u' ').toStdString();
    EXPECT_EQ(file_bytes(in(now, QStringLiteral("pi11_random.txt"))), "this year");
    // The empty file counts as missing, and the capitals in last year's name do not prevent the
    // match.
    EXPECT_EQ(file_bytes(in(now, QStringLiteral("pi3_random.txt"))), "last PI3_random.txt");
    EXPECT_EQ(file_bytes(in(now, QStringLiteral("rt_random.txt"))), "last rt_random.txt");
    EXPECT_EQ(file_bytes(in(now, QStringLiteral("punte.10"))), "last punte.10");
    EXPECT_FALSE(file_exists(in(now, QStringLiteral("punte.11"))));
    EXPECT_FALSE(file_exists(in(now, QStringLiteral("sb_random.txt"))));

    // The year 2000 looks for the folder of '99; a missing folder changes nothing.
    const QString y2000 = use_grade(QStringLiteral("10"), 2000);
    const QString y1999 = admin() + QStringLiteral("\\L1099");
    ASSERT_TRUE(create_folder_path(y1999));
    write(in(y1999, QStringLiteral("pi2_random.txt")), "1999");
    copy_settings_from_last_year();
    EXPECT_EQ(file_bytes(in(y2000, QStringLiteral("pi2_random.txt"))), "1999");
    // A year the school skipped has no folder: the newest year before that has one gives them;
    // none within twenty years gives nothing.
    const QString y2030 = use_grade(QStringLiteral("10"), 2030);
    copy_settings_from_last_year();
    // The newest earlier folder is that of 2026, whose own pi3_random.txt was filled from 2025
    // above, so the same text arrives here at second hand.
    EXPECT_EQ(file_bytes(in(y2030, QStringLiteral("pi3_random.txt"))), "last PI3_random.txt");
    // Twenty years back from 2052 reaches 2032, and the newest folder is that of 2030, 22 years
    // before.
    const QString y2052 = use_grade(QStringLiteral("10"), 2052);
    copy_settings_from_last_year();
    EXPECT_TRUE(list_files(y2052).isEmpty());
}

} // namespace

} // namespace tavro::test
