// Two workstations walking one grade at the same moment (two class lists printed at once, two
// sheets deciding verdicts), each adding the records its learners lack: every learner ends with
// one record, none lost and none twice.
#include "tests/records/records_test.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/random_file.h"
#include "common/marks/promotion_files.h"
#include "common/records/additional_data.h"
#include "common/records/learner_history.h"
#include "common/records/learner_index.h"
#include "common/services/globals.h"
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

} // namespace

} // namespace tavro::test
