/*
 * Checks how the comma-separated texts hwi_kde1 to hwi_kde3 and hwi_drk1 become fixed records of
 * 1547 bytes in hw_kodes_random.txt, where a code's number is its record's position counted from
 * 1. A test writes text files into the general folder, converts them by opening key HWK or by
 * calling convert_hw_code_texts, and reads the result back as typed members or raw bytes. The raw
 * bytes matter because a gap of zero bytes and an emptied record with blank texts are different
 * states. Other tests let two workstations open the file at once, or feed in entries that cannot
 * be read.
 */
#include "tests/conversion/key_conversion_test.h"

#include "common/conversion/code_text_conversion.h"
#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/open_data_files.h"
#include "common/services/globals.h"
#include "platform/packed_member.h"
#include "platform/file_io.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "tests/support/upkeep_at_once.h"

namespace tavro::test {

namespace {

using record = behaviour_code_text_record;

class CodeTexts : public key_conversion_test {
protected:
    QString data_path() const { return in(general_folder(), QStringLiteral("hw_kodes_random.txt")); }
    // The bytes are written as given, so a test supplies its own line ends and quotes.
    void text_file(const char* name, const QByteArray& lines)
    {
        write(in(general_folder(), QLatin1String(name)), lines);
    }
    record code(int n) const { return record_of<record>(data_path(), n); }
    // Records count from 1, so record 3 starts at byte 3094. Past the end of the file mid gives
    // fewer bytes, so a missing record does not pass for one of 1547 zero bytes.
    QByteArray bytes_of_record(int n) const { return file_bytes(data_path()).mid((n - 1) * 1547, 1547); }
};

TEST_F(CodeTexts, GapsStayZeroAndTheLastDuplicateWins)
{
    const QByteArray long_text(300, 'x');
    // Five reason entries out of order: code 2 comes twice, codes 3 and 4 are absent, the text of
    // code 5 is longer than its member, and the first text of code 7 is blank. The comma in "Late,
    // again" stands inside quotes and belongs to the text.
    text_file("hwi_kde1.txt", "1,\"Late, again\",\"Laat\",2,\"LAT\"\r\n"
                              "2,\"Rude\",\"Onbeskof\",-3,\"RUD\"\r\n"
                              "5,\"" +
                                  long_text +
                                  "\",\"Vyf\",1,\"SHORTCODE\"\r\n"
                                  "7,\"  \",\"blank first text\",9,\"E\"\r\n"
                                  "2,\"Rude again\",\"Weer\",4,\"RUDE\"\r\n");
    text_file("hwi_kde2.txt", "3,\"Warning\",\"Waarskuwing\",1\r\n");
    text_file("hwi_kde3.txt", "1,\"Remark\",\"Opmerking\",6\r\n");
    text_file("hwi_drk1.txt", "5,#TRUE#,0\r\n");
    // The history and attendance tables are left unconverted in 2015; the code texts still
    // convert.
    working_year = QStringLiteral("2015");

    open_data_files(QStringLiteral("HWK"), general_folder());
    // The size is asserted first because the reads below need five whole records.
    ASSERT_EQ(file_bytes(data_path()).size(), 5 * 1547) << "code 7 had no first text";
    EXPECT_EQ(keys::HWK.record_count, 5);

    const record one = code(1);
    EXPECT_EQ(copy_of(one.code_number), 1);
    EXPECT_EQ(one.reason_text_1.get().trimmed(), QStringLiteral("Late, again"));
    EXPECT_EQ(copy_of(one.reason_value), 2);
    // Short codes fill five characters: LAT gains two blanks here, and SHORTCODE in record 5 is
    // cut to SHORT.
    EXPECT_EQ(one.reason_short_code.get(), QStringLiteral("LAT  "));
    EXPECT_EQ(one.remark_text_2.get().trimmed(), QStringLiteral("Opmerking"));
    EXPECT_EQ(copy_of(one.remark_value), 6);
    EXPECT_EQ(one.result_text_1.get(), QString(255, u' ')) << "an emptied record has blank texts";

    const record two = code(2);
    EXPECT_EQ(two.reason_text_1.get().trimmed(), QStringLiteral("Rude again"));
    EXPECT_EQ(copy_of(two.reason_value), 4);

    // Record 3 was a gap when the results were read: its reason members stay zero bytes.
    const QByteArray three = bytes_of_record(3);
    // The reasons had no code 3, so this number was filled in along with the result text.
    EXPECT_EQ(copy_of(record_from_bytes<record>(three).code_number), 3);
    // These 517 bytes follow the two-byte code number and end where the first result text begins,
    // at byte 519.
    EXPECT_EQ(three.mid(2, 517), QByteArray(517, '\0'));
    EXPECT_EQ(three.mid(519, 10), QByteArray("Warning   "));
    EXPECT_EQ(copy_of(record_from_bytes<record>(three).result_value), 1);
    EXPECT_EQ(bytes_of_record(4), QByteArray(1547, '\0'));

    const record five = code(5);
    EXPECT_EQ(five.reason_text_1.get(), QString(255, u'x'));
    EXPECT_EQ(five.reason_short_code.get(), QStringLiteral("SHORT"));
    // The flag text #TRUE# is stored as -1 and the flag text 0 as 0.
    EXPECT_EQ(copy_of(five.flag_1), -1);
    EXPECT_EQ(copy_of(five.flag_2), 0);

    // The text files stay, and copies go to the save folder.
    for (const char* name : {"hwi_kde1.txt", "hwi_kde2.txt", "hwi_kde3.txt", "hwi_drk1.txt"}) {
        EXPECT_TRUE(file_exists(in(general_folder(), QLatin1String(name)))) << name;
        EXPECT_TRUE(file_exists(in(general_folder(), QStringLiteral("save\\") + QLatin1String(name))))
            << name;
    }
    EXPECT_TRUE(dialogs().calls().empty());
}

// Two workstations opening the empty code file at the same moment build its records once, and
// keep one set of copies of the text files.
TEST_F(CodeTexts, TwoWorkstationsOpeningAtOnceBuildTheCodesOnce)
{
    text_file("hwi_kde1.txt", "1,\"Late\",\"Laat\",2,\"LAT\"\r\n2,\"Rude\",\"Onbeskof\",-3,\"RUD\"\r\n");
    text_file("hwi_kde2.txt", "3,\"Warning\",\"Waarskuwing\",1\r\n");
    working_year = QStringLiteral("2015");
    const QString host = *host_path(general_folder());
    // This snapshot holds the text files before any conversion; restore_files puts the folder back
    // to it, so a new attempt has something to build.
    const std::map<QString, QByteArray> start = files_below(host);
    const upkeep_case c{host, [&] { restore_files(host, start); },
                        [] {
                            reset_keys();
                            open_data_files(QStringLiteral("HWK"), general_folder());
                            // Codes 1 and 2 come from the reasons and 3 from the results, so a
                            // full build has three records. The count is taken before the keys are
                            // reset again.
                            const bool built = keys::HWK.record_count == 3;
                            reset_keys();
                            return built;
                        },
                        // The other stops as its built file is about to take the file's place.
                        [](const std::function<void()>& pause) { before_next_write(pause); }};
    const upkeep_figures f = upkeep_at_once(c, 10);
    EXPECT_EQ(f.garbled, 0) << f.first_garble.toStdString();
    EXPECT_EQ(f.told_falsely, 0) << f.first_told.toStdString();
    EXPECT_TRUE(f.other_told_truth);
}

TEST_F(CodeTexts, CodesRoundHalfToEvenAndResultsAloneMakeTheirRecords)
{
    // Both halves go to the even neighbour: code 4.5 becomes 4 and 5.5 becomes 6, while the values
    // 2.5 and 3.5 become 2 and 4. Record 5 is therefore a gap.
    text_file("hwi_kde2.txt", "4.5,\"Four\",\"Vier\",2.5\r\n5.5,\"Six\",\"Ses\",3.5\r\n");
    convert_hw_code_texts(general_folder());

    ASSERT_EQ(file_bytes(data_path()).size(), 6 * 1547);
    const record four = code(4);
    EXPECT_EQ(copy_of(four.code_number), 4);
    EXPECT_EQ(copy_of(four.result_value), 2);
    // With no reason file, a record made from a result has blank reason texts and a zero value,
    // unlike record 3 of the first test, which was already a zero gap in the file.
    EXPECT_EQ(four.reason_text_1.get(), QString(255, u' '));
    EXPECT_EQ(copy_of(four.reason_value), 0);
    const record six = code(6);
    EXPECT_EQ(copy_of(six.code_number), 6);
    EXPECT_EQ(six.result_text_1.get().trimmed(), QStringLiteral("Six"));
    EXPECT_EQ(copy_of(six.result_value), 4);
    EXPECT_EQ(bytes_of_record(5), QByteArray(1547, '\0'));
}

TEST_F(CodeTexts, UnreadableEntryLeavesTheFileAsItWas)
{
    struct fault_case {
        const char* label;
        const char* file;
        QByteArray text;
    };
    // One fault for each text file. In the first case a whole entry precedes the broken one, so
    // the empty data file afterwards shows that good entries are not kept on their own. The code
    // 40000 is more than a signed two-byte number holds, which ends at 32767.
    for (const fault_case& c :
         {fault_case{"entry cut off", "hwi_kde1.txt", "1,\"Late\",\"Laat\",2,\"LAT\"\r\n2,\"Rude\""},
          fault_case{"code no number", "hwi_kde2.txt", "abc,\"Late\",\"Laat\",2\r\n"},
          fault_case{"code out of range", "hwi_kde3.txt", "40000,\"Late\",\"Laat\",2\r\n"},
          fault_case{"flag no truth value", "hwi_drk1.txt", "1,maybe,0\r\n"}}) {
        SCOPED_TRACE(c.label);
        dialogs().clear();
        write(data_path(), QByteArray());
        text_file(c.file, c.text);
        convert_hw_code_texts(general_folder());
        EXPECT_EQ(file_bytes(data_path()), QByteArray());
        // Asserted, because the next line takes the first dialog text.
        ASSERT_EQ(dialogs().calls().size(), 1u);
        EXPECT_TRUE(dialogs().texts()[0].contains(QLatin1String(c.file)));
        EXPECT_FALSE(file_exists(in(general_folder(), QStringLiteral("save\\") + QLatin1String(c.file))));
        // The faulty file must go before the next round, which would otherwise meet two faults; it
        // also leaves the folder without text files for the check after the loop.
        delete_file(in(general_folder(), QLatin1String(c.file)));
    }

    // Without any of the text files nothing is written and nothing is said.
    dialogs().clear();
    convert_hw_code_texts(general_folder());
    EXPECT_EQ(file_bytes(data_path()), QByteArray());
    EXPECT_TRUE(dialogs().calls().empty());
}

} // namespace

} // namespace tavro::test
