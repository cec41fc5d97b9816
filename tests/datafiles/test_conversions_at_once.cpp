// Two workstations converting one file to its new layout at the same moment (both open it on
// the first day after the change of version): one converts, the other waits and finds the work
// done. Every round leaves the folder exactly as one conversion leaves it, and neither
// workstation is told anything but the truth.
#include "tests/datafiles/datafiles_test.h"

#include "common/datafiles/conversion_hold.h"
#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/grade_settings_records.h"
#include "common/datafiles/layout_upgrades.h"
#include "common/datafiles/open_data_files.h"
#include "common/datafiles/random_file.h"
#include "common/records/family_file.h"
#include "common/records/family_record.h"
#include "common/services/data_paths.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/file_io.h"
#include "platform/record_layout.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "tests/support/other_workstation.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <cstring>
#include <functional>
#include <utility>
#include <vector>

namespace tavro::test {

namespace {

// Every file below a folder (its host path), by relative name.
QMap<QString, QByteArray> folder_files(const QString& folder)
{
    QMap<QString, QByteArray> files;
    const QString host = host_path(folder).value_or(QString());
    QDirIterator it(host, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        files.insert(QDir(host).relativeFilePath(path), f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray());
    }
    return files;
}

template <typename Record> QByteArray records_of(int count, const std::function<void(Record&, int)>& fill)
{
    QByteArray bytes;
    for (int i = 1; i <= count; ++i) {
        Record r = zeroed_record<Record>();
        fill(r, i);
        bytes += record_bytes(r);
    }
    return bytes;
}

struct conversion_case {
    const char* label;
    const char* file; // in the grade folder, in its old layout
    QByteArray old_bytes;
    std::function<bool(const QString& folder)> convert;
};

class ConversionsAtOnce : public datafiles_test {
protected:
    void SetUp() override
    {
        datafiles_test::SetUp();
        set_fixed_today(QDate(2014, 2, 3));
    }

    // The folder with only the old file in it.
    void prepare(const QString& folder, const conversion_case& c)
    {
        QDir(host_path(folder).value_or(QString())).removeRecursively();
        ASSERT_TRUE(create_folder_path(folder));
        write(in(folder, QLatin1String(c.file)), c.old_bytes);
    }

    struct figures {
        int garbled = 0;   // rounds that left the folder otherwise than one conversion does
        int told_here = 0; // rounds this workstation was told something false, or failed
        bool other_told_truth = false;
    };

    figures convert_at_once(const conversion_case& c, int rounds)
    {
        // What one conversion alone leaves.
        const QString alone = use_grade(QStringLiteral("9"), 2014);
        prepare(alone, c);
        EXPECT_TRUE(c.convert(alone));
        const QMap<QString, QByteArray> expected = folder_files(alone);
        EXPECT_GT(expected.size(), 1);

        const QString folder = use_grade(QStringLiteral("8"), 2014);
        QTemporaryDir runtime;
        figures f;
        other_workstation other("ANNA", runtime.path(), [&](other_workstation& self) {
            for (int round = 0; round < rounds; ++round) {
                self.reached();
                dialogs().clear();
                const bool converted = c.convert(folder);
                EXPECT_TRUE(converted) << "round " << round;
                EXPECT_EQ(dialogs().texts(), QStringList()) << "round " << round;
                self.reached();
            }
        });
        for (int round = 0; round < rounds; ++round) {
            if (!other.await_reached())
                return f;
            prepare(folder, c);
            dialogs().clear();
            other.go_on();
            const bool converted = c.convert(folder);
            if (!converted || !dialogs().texts().isEmpty())
                ++f.told_here;
            if (!other.await_reached())
                return f;
            if (folder_files(folder) != expected)
                ++f.garbled;
            other.go_on();
        }
        f.other_told_truth = other.finished();
        return f;
    }
};

// Every conversion of a file's layout that a workstation runs when it opens the file.
std::vector<conversion_case> conversion_cases()
{
    return {
        {"family file", "Gsn_Cmp_random.txt",
         records_of<family_record_2046>(71,
                                        [](family_record_2046& r, int i) {
                                            std::memset(static_cast<void*>(&r), ' ', sizeof r);
                                            r.surname.set(QStringLiteral("FAMILY %1").arg(i));
                                            r.date_entered = 0;
                                            r.family_status_code = 1;
                                            r.children_in_family = 2;
                                            r.spare_integer = 0;
                                            r.learners_in_school = 1;
                                            r.learner_birth_dates.fill(0);
                                            r.spare_numbers.fill(0);
                                        }),
         [](const QString& folder) { return convert_family_file(folder); }},
        {"learner history", "Ppl_hst_random.txt",
         QByteArray(records_of<raw_record<34>>(500,
                                               [](raw_record<34>& r, int i) {
                                                   const float number = 1000.0f + float(i);
                                                   std::memcpy(r.bytes.data(), &number, 4);
                                                   std::memset(r.bytes.data() + 4, ' ', 18);
                                                   for (int y = 0; y < 6; ++y) {
                                                       const std::int16_t year = std::int16_t(2008 + y);
                                                       std::memcpy(r.bytes.data() + 22 + 2 * y, &year, 2);
                                                   }
                                               })),
         [](const QString& folder) { return upgrade_learner_history_file(folder); }},
        {"grade positions", "Ppl_pig_random.txt",
         records_of<raw_record<244>>(300,
                                     [](raw_record<244>& r, int i) {
                                         const float number = 1000.0f + float(i);
                                         std::memcpy(r.bytes.data(), &number, 4);
                                     }),
         [](const QString& folder) { return upgrade_pig_file(folder); }},
        {"attendance", "sb_random.txt",
         records_of<raw_record<1324>>(120,
                                      [](raw_record<1324>& r, int i) {
                                          const float number = 1000.0f + float(i);
                                          std::memcpy(r.bytes.data(), &number, 4);
                                          std::memset(r.bytes.data() + 4, ' ', 1320);
                                      }),
         [](const QString& folder) { return upgrade_attendance_file(folder); }},
        {"cycles", "pi11_random.txt",
         records_of<cycle_definition_record_2014>(1,
                                                  [](cycle_definition_record_2014& r, int) {
                                                      r.pi1_SIKL = 5;
                                                      for (auto& name : r.PI1_SN)
                                                          name.set(QStringLiteral("S"));
                                                      for (auto& name : r.PI1_TN)
                                                          name.set(QStringLiteral("T"));
                                                  }),
         [](const QString& folder) { return upgrade_cycle_file(folder); }},
        {"slot values", "pi5_random.txt",
         records_of<subject_slot_values_record_2014>(
             20, [](subject_slot_values_record_2014& r, int i) { r.subject_code.set(QStringLiteral("S%1").arg(i)); }),
         [](const QString& folder) { return upgrade_slot_values_file(folder); }},
    };
}

TEST_F(ConversionsAtOnce, OneConvertsTheOtherFindsItDoneAndNeitherIsToldFalsely)
{
    // Short rounds keep the test to seconds; the long rounds are the disabled test below.
    for (const conversion_case& c : conversion_cases()) {
        SCOPED_TRACE(c.label);
        const figures f = convert_at_once(c, 40);
        EXPECT_EQ(f.garbled, 0);
        EXPECT_EQ(f.told_here, 0);
        EXPECT_TRUE(f.other_told_truth);
    }
}

// Another workstation's conversion of the file goes on past the wait: the opener says so
// plainly, and nothing is changed or opened.
TEST_F(ConversionsAtOnce, AConversionHeldPastTheWaitSaysSoAndChangesNothing)
{
    const conversion_case history = conversion_cases()[1];
    const QString folder = use_grade(QStringLiteral("8"), 2014);
    prepare(folder, history);
    const QMap<QString, QByteArray> before = folder_files(folder);
    const QString path = in(folder, QLatin1String(history.file));
    const int wait = std::exchange(conversion_wait_ms, 300);
    QTemporaryDir runtime;
    other_workstation other("ANNA", runtime.path(), [&](other_workstation& self) {
        const conversion_hold hold(path);
        self.reached();
    });
    ASSERT_TRUE(other.await_reached());
    dialogs().clear();
    open_data_files(QStringLiteral("PPLHST"), folder);
    EXPECT_EQ(dialogs().texts(),
              QStringList("ANOTHER WORKSTATION IS CONVERTING THE FILE " + path +
                          " TO ITS NEW LAYOUT NOW. NOTHING WAS CHANGED HERE."));
    EXPECT_FALSE(keys::PPLHST.is_open());
    EXPECT_TRUE(other.finished());
    EXPECT_EQ(folder_files(folder), before);
    conversion_wait_ms = wait;
}

// Another workstation chooses a grade, and so cleans the folder, while this one converts the
// family file there: the conversion's work file, whole and not yet renamed into place, is left
// to it, and the conversion ends as it does alone, with nothing said. A dead conversion's work
// file goes at the next clean.
TEST_F(ConversionsAtOnce, AFolderCleanLeavesALiveConversionsWorkFile)
{
    const conversion_case family = conversion_cases()[0];
    const QString alone = use_grade(QStringLiteral("9"), 2014);
    prepare(alone, family);
    ASSERT_TRUE(family.convert(alone));
    const QMap<QString, QByteArray> expected = folder_files(alone);
    const QString folder = use_grade(QStringLiteral("8"), 2014);
    const QString work = host_path(in(folder, QStringLiteral("gsn_cmp_random.new"))).value_or(QString());
    QTemporaryDir runtime;
    for (int round = 1; round <= 5; ++round) {
        SCOPED_TRACE(round);
        prepare(folder, family);
        other_workstation converting("ANNA", runtime.path(), [&](other_workstation& self) {
            // Stopped at the first journal entry after its work file stands.
            auto step = std::make_shared<std::function<void()>>();
            *step = [&self, &work, step] {
                if (QFile::exists(work))
                    self.reached();
                else
                    after_next_journal_entry(*step);
            };
            after_next_journal_entry(*step);
            dialogs().clear();
            EXPECT_TRUE(family.convert(folder));
            EXPECT_EQ(dialogs().texts(), QStringList());
        });
        ASSERT_TRUE(converting.await_reached());
        clean_data_folder(folder);
        EXPECT_TRUE(QFile::exists(work)) << "the live conversion's work file was deleted";
        converting.go_on();
        EXPECT_TRUE(converting.finished());
        EXPECT_EQ(folder_files(folder), expected);
    }
    write(in(folder, QStringLiteral("gsn_cmp_random.new")), "a killed conversion's");
    clean_data_folder(folder);
    EXPECT_FALSE(QFile::exists(work));
    EXPECT_EQ(folder_files(folder), expected);
}

// The long rounds, about half a minute: run by hand with --gtest_also_run_disabled_tests.
TEST_F(ConversionsAtOnce, DISABLED_OneConvertsTheOtherFindsItDoneInLongRounds)
{
    for (const conversion_case& c : conversion_cases()) {
        SCOPED_TRACE(c.label);
        const figures f = convert_at_once(c, 200);
        EXPECT_EQ(f.garbled, 0);
        EXPECT_EQ(f.told_here, 0);
        EXPECT_TRUE(f.other_told_truth);
    }
}

} // namespace

} // namespace tavro::test
