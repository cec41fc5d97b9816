/*
 * Follows skill files, one text file a subject, through two steps: the merge into
 * pi4_su_random.txt, and the build of the larger task marks file pi4_vh_random.txt from it. Tests
 * write the text files into the grade folder, run one step or the opener that runs both, and read
 * the records back. The merge moves each text file it takes into the save folder, so a second
 * merge finds only files written since. Records count from 1 and follow the order of the subject
 * codes, not the order of writing.
 */
#include "tests/conversion/key_conversion_test.h"

#include "common/conversion/task_conversion.h"
#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/open_data_files.h"
#include "common/services/globals.h"
#include "platform/suite_files.h"

namespace tavro::test {

namespace {

class TaskFiles : public key_conversion_test {
protected:
    static QString merged_path() { return in(grade_folder(), QStringLiteral("pi4_su_random.txt")); }
    static QString built_path() { return in(grade_folder(), QStringLiteral("pi4_vh_random.txt")); }
    // A skill file of n tasks: task t named "<prefix> t" and "<prefix> t b", flagged for
    // cycles 1 and 5 only.
    static QByteArray tasks(const QString& prefix, int n)
    {
        QByteArray text;
        for (int t = 1; t <= n; ++t) {
            const QByteArray name = (prefix + u' ' + QString::number(t)).toLatin1();
            // A task has eight values on two lines, the names being the first and third. #TRUE#
            // sets cycle 1 and the closing -1 sets cycle 5, so the four flag values do not simply
            // stand for cycles 1 to 4.
            text += "\"" + name + "\",1,\"" + name + " b\",2\r\n#TRUE#,#FALSE#,0,-1\r\n";
        }
        return text;
    }
};

TEST_F(TaskFiles, BothCasesOfTheFileNameGiveTheSameCode)
{
    for (const char* name : {"SU_WIS.TXT", "su_wis.txt"}) {
        SCOPED_TRACE(name);
        // Cleared before each pass, so that the list of saved files below shows this pass alone.
        delete_folder(in(grade_folder(), QStringLiteral("save")));
        write(in(grade_folder(), QLatin1String(name)), tasks(QStringLiteral("Toets"), 1));
        merge_su_files(grade_folder());

        const QByteArray bytes = file_bytes(merged_path());
        // One record: 5 bytes of code, two names of 50 for each of 11 tasks (1100), and 6 x 11
        // two-byte flags (132).
        ASSERT_EQ(bytes.size(), 1237);
        EXPECT_EQ(bytes.left(5), QByteArray("WIS  "));
        // The saved name is rebuilt from the upper-case code, so both spellings end up under one
        // name.
        EXPECT_EQ(list_files(in(grade_folder(), QStringLiteral("save"))),
                  QStringList{QStringLiteral("su_WIS.txt")});
        EXPECT_FALSE(file_exists(in(grade_folder(), QLatin1String(name))));
    }
}

TEST_F(TaskFiles, EachSubjectStartsEmptyAndKeepsTenTasks)
{
    // Twelve tasks are two more than a record holds: its arrays have 11 elements, and element 0
    // stays blank.
    write(in(grade_folder(), QStringLiteral("su_ENG.txt")), tasks(QStringLiteral("English"), 12));
    write(in(grade_folder(), QStringLiteral("su_AFR.txt")), tasks(QStringLiteral("Afrikaans"), 3));
    write(in(grade_folder(), QStringLiteral("su_WISKUND.txt")), tasks(QStringLiteral("Wiskunde"), 1));
    // Passed over: a merged file's name, and a name whose skill file does not exist.
    write(in(grade_folder(), QStringLiteral("old_su_random.txt")), tasks(QStringLiteral("Old"), 1));
    write(in(grade_folder(), QStringLiteral("XSU_GES.TXT")), tasks(QStringLiteral("History"), 1));
    merge_su_files(grade_folder());

    const QByteArray bytes = file_bytes(merged_path());
    ASSERT_EQ(bytes.size(), 3 * 1237);
    const auto afr = record_of<task_import_record>(merged_path(), 1);
    const auto eng = record_of<task_import_record>(merged_path(), 2);
    const auto wis = record_of<task_import_record>(merged_path(), 3);
    EXPECT_EQ(afr.subject_code.get(), QStringLiteral("AFR  "));
    EXPECT_EQ(eng.subject_code.get(), QStringLiteral("ENG  "));
    EXPECT_EQ(wis.subject_code.get(), QStringLiteral("WISKU")) << "the code is cut to 5";

    EXPECT_EQ(afr.task_name_1[3].get().trimmed(), QStringLiteral("Afrikaans 3"));
    EXPECT_EQ(afr.task_name_2[3].get().trimmed(), QStringLiteral("Afrikaans 3 b"));
    EXPECT_EQ(afr.task_name_1[4].get(), QString(50, u' ')) << "nothing of another subject";
    EXPECT_EQ(afr.task_name_1[0].get(), QString(50, u' '));
    EXPECT_EQ(eng.task_name_1[10].get().trimmed(), QStringLiteral("English 10"));
    // Flags are indexed by cycle first and then task, and a set flag is -1.
    EXPECT_EQ(eng.task_cycle_flags[1][10], -1);
    for (std::size_t cycle : {2, 3, 4})
        EXPECT_EQ(eng.task_cycle_flags[cycle][1], 0) << "cycle " << cycle;
    EXPECT_EQ(eng.task_cycle_flags[5][1], -1) << "value 8 sets cycle 5";
    // Task 2, cycle 5 of the first record at 1105 + 2 x (2 + 11 x 5).
    EXPECT_EQ(bytes.mid(1105 + 2 * (2 + 11 * 5), 2), QByteArray("\xff\xff", 2));

    const QStringList saved = list_files(in(grade_folder(), QStringLiteral("save")));
    EXPECT_EQ(saved.size(), 3);
    // Only the code in the record is cut to five characters; the saved file keeps its full name.
    EXPECT_TRUE(saved.contains(QStringLiteral("su_WISKUND.txt")));
    EXPECT_TRUE(file_exists(in(grade_folder(), QStringLiteral("XSU_GES.TXT"))));
    EXPECT_TRUE(file_exists(in(grade_folder(), QStringLiteral("old_su_random.txt"))));
}

TEST_F(TaskFiles, OpenerMergesAndBuildsTheTaskMarksFile)
{
    working_year = QStringLiteral("2015");
    write(in(grade_folder(), QStringLiteral("su_ENG.txt")), tasks(QStringLiteral("English"), 2));
    write(in(grade_folder(), QStringLiteral("su_AFR.txt")), tasks(QStringLiteral("Afrikaans"), 1));
    // Opening the marks file is enough to start the merge and the build, as neither file exists
    // yet.
    open_data_files(QStringLiteral("PI4VH"), grade_folder());

    EXPECT_EQ(file_length(merged_path()), 2 * 1237);
    // The marks record has the same layout with 51 task elements: 5 + 2 x 51 x 50 + 2 x 6 x 51 =
    // 5717 bytes.
    ASSERT_EQ(file_length(built_path()), 2 * 5717);
    EXPECT_EQ(keys::PI4VH.record_count, 2);
    EXPECT_TRUE(keys::PI4VH.is_open());
    // The merged file serves only as input, so its key is closed again while PI4VH stays open.
    EXPECT_EQ(keys::PI4SU.file_number, 0);
    const auto eng = record_of<task_marks_record>(built_path(), 2);
    EXPECT_EQ(eng.subject_code.get(), QStringLiteral("ENG  "));
    EXPECT_EQ(eng.task_name_2[2].get().trimmed(), QStringLiteral("English 2 b"));
    EXPECT_EQ(eng.task_cycle_flags[1][2], -1);
    EXPECT_EQ(eng.task_cycle_flags[5][2], -1);
    EXPECT_EQ(eng.task_cycle_flags[4][2], 0);
    EXPECT_EQ(eng.task_name_1[3].get(), QString(50, u' '));
    // The last of the 51 elements, far beyond the tasks of the merged record, must be blank too.
    EXPECT_EQ(eng.task_name_1[50].get(), QString(50, u' '));
    // Skips the first record (5717), then code and names (5105), to task 2 of cycle 5, with 51
    // flags a cycle.
    EXPECT_EQ(file_bytes(built_path()).mid(5717 + 5105 + 2 * (2 + 51 * 5), 2), QByteArray("\xff\xff", 2));
}

TEST_F(TaskFiles, FolderWithoutSkillFilesGivesEmptyFiles)
{
    // The build is called directly, yet the merged file appears as well: it runs the merge itself
    // when that file is absent.
    build_pi4_vh_file(grade_folder());
    EXPECT_EQ(file_length(merged_path()), 0);
    EXPECT_EQ(file_length(built_path()), 0);
    EXPECT_TRUE(folder_exists(in(grade_folder(), QStringLiteral("save"))));
    EXPECT_TRUE(dialogs().calls().empty());
}

} // namespace

} // namespace tavro::test
