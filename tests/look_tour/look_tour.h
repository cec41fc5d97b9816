#pragma once

#include "tests/support/data_root_snapshot.h"
#include "tests/sweep/window_sweep.h"

#include <QObject>
#include <QSet>
#include <QTemporaryDir>

#include <memory>
#include <string>

#include <vector>

namespace tavro::test {

// A program walked on the fresh demo school as a user looks at it: every window the window
// sweep reaches is opened with its data and left without saving, and the whole data root
// (drive C:) is then compared with a copy taken before the program started. The running
// programs' registry and the desktop are the user's, not the data root's: they lie outside.
class look_tour_test : public QObject, public sweep_test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The copy the tour is compared with: taken once the workstation is set up.
    void take_before() { m_before = data_root_snapshot::take(root()); }
    // Every change to the data root since take_before that neither these nor the changes every
    // program makes (look_tour_common_changes) allow fails the test, named with its first
    // differing byte.
    void expect_root_as_before(const std::vector<allowed_change>& allowed);
    // The names that changed since take_before.
    QStringList changed_since_before() const;
    const data_root_snapshot& before() const { return m_before; }
    // The class names of the program's windows that showed since the test began.
    const QSet<QString>& shown_windows() const { return m_shown; }
    // Fails the test for each window of the list that did not show: a tour that no longer
    // reaches a window would otherwise pass without looking at it.
    void expect_shown_windows(const QStringList& class_names) const;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTemporaryDir m_user_folder;
    data_root_snapshot m_before;
    QSet<QString> m_shown;
};

// A record of a data file that a save stores: the file, where its records begin and their
// length. A length of 0 stands for a memo file, which takes a new text in blocks appended at its
// end and counts them in its header's first four bytes.
struct saved_record {
    QString name;
    qsizetype first_at = 0;
    qsizetype length = 0;
};

// The records of a dBASE table: they begin after its header, whose length and the record
// length the header gives.
saved_record table_records(const data_root_snapshot& snapshot, const QString& name);
// Fails the test unless the one record of `record` that changed holds the learner's number
// (as its digits or as the single-precision number the random files keep).
void expect_record_of_learner(const data_root_snapshot& before, const data_root_snapshot& after,
                              const saved_record& record, int learner_number);

// Fails the test unless each record given changed, each within one record and its file keeping
// its length (a memo file as said above), and nothing else changed since `before` but what
// every program writes (look_tour_common_changes) and what is allowed.
void expect_only_records_changed(const data_root_snapshot& before, const data_root_snapshot& after,
                                 const std::vector<saved_record>& records,
                                 const std::vector<allowed_change>& allowed = {});

// A tour of one program in one language (True: Afrikaans); the program's frame lives for the
// test.
template <typename Frame>
class program_tour : public look_tour_test, public ::testing::WithParamInterface<bool> {
protected:
    void TearDown() override
    {
        frame.reset();
        look_tour_test::TearDown();
    }

    bool afrikaans() const { return GetParam(); }

    std::unique_ptr<Frame> frame;
};

// What every program writes while a user only looks, each with its reason.
std::vector<allowed_change> look_tour_common_changes();
// What each program's start writes besides: the settings folders and version list of the
// suite's programs, and in Afrikaans the language the user chose on the splash.
std::vector<allowed_change> program_start_changes(bool afrikaans);

// The name of a tour's language, for a test parameterised by it (True: Afrikaans).
std::string language_name(const ::testing::TestParamInfo<bool>& info);

// The lock file may be made when missing; each lock taken while a window was open must have
// been released (its type and identification blank).
bool every_lock_released(const QByteArray& lock_file);

// A settings file's line (from 0, without its line end) replaced.
QByteArray with_line(const QByteArray& file, int line, const QByteArray& text);

} // namespace tavro::test
