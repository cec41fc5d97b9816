// Two workstations walking one grade at the same moment (two class lists printed at once, two
// sheets deciding verdicts), each adding the records its learners lack: every learner ends with
// one record, none lost and none twice.
#include "tests/records/records_test.h"

#include "common/datafiles/conversion_hold.h"
#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/random_file.h"
#include "common/marks/promotion_files.h"
#include "common/records/additional_data.h"
#include "common/records/learner_additional_record.h"
#include "common/records/learner_history.h"
#include "common/records/learner_history_record.h"
#include "common/records/learner_index.h"
#include "common/services/globals.h"
#include "platform/record_layout.h"
#include "platform/suite_files.h"
#include "tests/support/other_workstation.h"

#include <QMap>
#include <QTemporaryDir>
#include <QtEndian>

#include <functional>

namespace tavro::test {

namespace {

constexpr int learners = 60;
constexpr float first_learner = 1001;

struct learner_file_case {
    const char* label;
    const char* file;
    int record_length;
    // Makes the learner's record current, adding it when the learner has none.
    std::function<void(float learner)> find_or_add;
    // Forgets the file and its index, as a workstation that has not opened them yet.
    std::function<void()> forget;
};

class LearnerRecordsAtOnce : public records_test {
protected:
    // How many records each learner number has.
    static QMap<float, int> records_per_learner(const QByteArray& bytes, int length)
    {
        QMap<float, int> count;
        for (qsizetype at = 0; at + length <= bytes.size(); at += length)
            ++count[qFromLittleEndian<float>(bytes.constData() + at)];
        return count;
    }

    // Both workstations make every learner's record current, in the same order, at one moment;
    // gives the rounds that left a learner without a record or with two.
    int walk_at_once(const learner_file_case& c, int rounds)
    {
        const QString path = in(grade_year_path, QLatin1String(c.file));
        const auto walk = [&] {
            c.forget();
            for (int i = 0; i < learners; ++i)
                c.find_or_add(first_learner + float(i));
        };
        QTemporaryDir runtime;
        int wrong = 0;
        other_workstation other("ANNA", runtime.path(), [&](other_workstation& self) {
            for (int round = 0; round < rounds; ++round) {
                self.reached();
                walk();
                self.reached();
            }
        });
        for (int round = 0; round < rounds; ++round) {
            c.forget();
            if (!other.await_reached())
                return wrong;
            // One record of a learner not walked: the file holds records, as a grade's does.
            QByteArray start(c.record_length, '\0');
            qToLittleEndian<float>(999.0f, start.data());
            write(path, start);
            other.go_on();
            walk();
            if (!other.await_reached())
                return wrong;
            const QMap<float, int> count = records_per_learner(file_bytes(path), c.record_length);
            bool right = count.value(999.0f) == 1;
            for (int i = 0; i < learners; ++i)
                right = right && count.value(first_learner + float(i)) == 1;
            if (!right)
                ++wrong;
            other.go_on();
        }
        EXPECT_TRUE(other.finished());
        return wrong;
    }
};

TEST_F(LearnerRecordsAtOnce, EveryLearnerEndsWithOneRecord)
{
    const learner_file_case cases[] = {
        {"history, as a class list prints", "Ppl_hst_random.txt", int(sizeof(learner_history_record)),
         [](float learner) { history_year_count(learner); },
         [] {
             release_all_file_numbers();
             history_index().clear();
         }},
        {"promotion verdicts, as a sheet decides", "Ppl_prom_random.txt", int(sizeof(promotion_record)),
         [](float learner) { promotion_record_for(learner); },
         [] {
             release_all_file_numbers();
             promotion_index().clear();
         }},
        {"additional data, as a list of learners with special needs prints", "Ppl_add_random.txt",
         int(sizeof(learner_additional_record)), [](float learner) { additional_data_record_for(learner); },
         [] {
             release_all_file_numbers();
             additional_data_index().clear();
         }},
    };
    for (const learner_file_case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(walk_at_once(c, 15), 0);
    }
}

// Another workstation adds a learner's record and then rebuilds the file, as a whole-file repair
// does (read under the file's hold, written anew with every record one place on, renamed over
// the old), while this workstation keeps the index it built before. The learner's record is
// found in the new file, not added twice; and this year's history entries are cleared in the
// learner's own record, not in the one the old index named, and not left standing.
TEST_F(LearnerRecordsAtOnce, AnIndexBuiltBeforeAnotherWorkstationsRebuildFindsItsLearnersInTheNewFile)
{
    constexpr int rounds = 6;
    const auto history_of = [](float learner, bool this_year) {
        auto r = blank_learner_history_record();
        r.PH_T_NR = learner;
        if (this_year) {
            r.PH_STD[1].set(u"10");
            r.PH_JAAR.set(1, std::int16_t(working_year.toInt()));
        }
        return record_bytes(r);
    };
    const auto additional_of = [](float learner) {
        auto r = blank_learner_additional_record();
        r.admission_number = learner;
        return record_bytes(r);
    };
    struct rebuild_case {
        const char* label;
        const char* file;
        std::function<QByteArray(float learner)> record_of;
        learner_file_case lookup;
    };
    const rebuild_case cases[] = {
        {"history", "Ppl_hst_random.txt", [&](float learner) { return history_of(learner, false); },
         {"", "", 0, [](float learner) { history_year_count(learner); },
          [] {
              release_all_file_numbers();
              history_index().clear();
          }}},
        {"additional data", "Ppl_add_random.txt", additional_of,
         {"", "", 0, [](float learner) { additional_data_record_for(learner); },
          [] {
              release_all_file_numbers();
              additional_data_index().clear();
          }}},
    };
    constexpr float cleared = first_learner + 4;
    for (const rebuild_case& c : cases) {
        SCOPED_TRACE(c.label);
        const QString path = in(grade_year_path, QLatin1String(c.file));
        const bool history = QLatin1String(c.file).startsWith(QLatin1String("Ppl_hst"));
        const qsizetype length = c.record_of(1).size();
        QTemporaryDir runtime;
        other_workstation other("ANNA", runtime.path(), [&](other_workstation& self) {
            for (int round = 0; round < rounds; ++round) {
                self.reached();
                release_all_file_numbers();
                ASSERT_TRUE(append_file(path, c.record_of(2000.0f + float(round))));
                {
                    conversion_hold hold(path, hold_for::repair);
                    ASSERT_TRUE(hold.hold_file());
                    const auto bytes = read_file(path);
                    ASSERT_TRUE(bytes && bytes->size() >= length);
                    ASSERT_TRUE(write_file_replacing(path, bytes->mid(length) + bytes->left(length)));
                }
                self.reached();
            }
        });
        int doubled = 0;
        int not_cleared = 0;
        for (int round = 0; round < rounds; ++round) {
            QByteArray start;
            for (int i = 0; i < 10; ++i)
                start += history ? history_of(first_learner + float(i), first_learner + float(i) == cleared)
                                 : c.record_of(first_learner + float(i));
            write(path, start);
            c.lookup.forget();
            // The index is built here, on the file as it is before the other's add and rebuild.
            c.lookup.find_or_add(first_learner);
            ASSERT_TRUE(other.await_reached());
            other.go_on();
            ASSERT_TRUE(other.await_reached());
            const float added = 2000.0f + float(round);
            c.lookup.find_or_add(added);
            if (history)
                c.lookup.find_or_add(cleared);
            const QByteArray after = file_bytes(path);
            const QMap<float, int> count = records_per_learner(after, int(length));
            bool whole = after.size() == start.size() + length;
            for (int i = 0; i < 10; ++i)
                whole = whole && count.value(first_learner + float(i)) == 1;
            if (!whole || count.value(added) != 1)
                ++doubled;
            if (history) {
                for (qsizetype at = 0; at + length <= after.size(); at += length) {
                    const auto r = record_from_bytes<learner_history_record>(after.mid(at, length));
                    if (r.PH_T_NR == cleared && r.PH_JAAR[1] != 0)
                        ++not_cleared;
                }
            }
            other.go_on();
        }
        EXPECT_TRUE(other.finished());
        EXPECT_EQ(doubled, 0) << "rounds that added a learner's record twice or lost one";
        EXPECT_EQ(not_cleared, 0) << "rounds that left this year's entries in the learner's record";
        EXPECT_TRUE(dialogs().texts().isEmpty()) << dialogs().texts().join(u'|').toStdString();
    }
}

} // namespace

} // namespace tavro::test
