#pragma once

#include "tests/support/data_root_snapshot.h"
#include "tests/sweep/window_sweep.h"

#include <QDate>
#include <QObject>
#include <QSet>
#include <QTemporaryDir>

#include <memory>
#include <string>

#include <vector>

namespace tavro::test {

// Where and when a tour walks: on the test's own program folder on 2 March 2026, or on the
// programs as `cmake --install` lays them out, on the demo school of the day's year, with the
// settings folders as the programs make them.
struct tour_case {
    bool afrikaans = false;
    bool installed = false;
    QDate day; // invalid: today, as the clock says
    // TAVRO-RUVAVO's roads in the other order: the reports, after a visit to the staff browser,
    // before the marks sheet.
    bool reports_first = false;
    // The school year walked: the day's.
    int year() const;
};

// Each tour in both languages: on its own folder on 2 March, and installed on today and on a
// day in each term, the roads taken in both orders.
std::vector<tour_case> tour_cases();
std::string tour_case_name(const ::testing::TestParamInfo<tour_case>& info);
// Shown in a test's name as the case it walks.
void PrintTo(const tour_case& where, std::ostream* out);

// A program walked on the fresh demo school as a user looks at it: every window the window
// sweep reaches is opened with its data and left without saving, and the whole data root
// (drive C:) is then compared with a copy taken before the program started. The running
// programs' registry and the desktop are the user's, not the data root's: they lie outside.
class look_tour_test : public QObject, public sweep_test {
protected:
    void SetUp() override;
    void TearDown() override;
    void make_workstation() override;

    // Where and when the tour walks.
    virtual tour_case where() const = 0;
    bool installed() const { return where().installed; }
    // The installed program (its file below drive C:) becomes the running program, as its
    // start makes it; nothing on the tour's own folder.
    void run_installed(const QString& program_file);

    // The copy the tour is compared with: taken once the workstation is set up, every file's
    // time put back first, so that a file written again with its own bytes shows.
    void take_before();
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
// The bytes of the first record of `record` that differs between the snapshots; empty when
// none does (the test fails then).
QByteArray changed_record(const data_root_snapshot& before, const data_root_snapshot& after, const saved_record& record);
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

// A tour of one program on one case; the program's frame lives for the test.
template <typename Frame>
class program_tour : public look_tour_test, public ::testing::WithParamInterface<tour_case> {
protected:
    void TearDown() override
    {
        frame.reset();
        look_tour_test::TearDown();
    }

    tour_case where() const override { return GetParam(); }
    bool afrikaans() const { return GetParam().afrikaans; }

    std::unique_ptr<Frame> frame;
};

// What every program writes while a user only looks, each with its reason.
std::vector<allowed_change> look_tour_common_changes();
// What each program's first start writes besides: the settings folders and version list of the
// suite's programs and what the start brings into them, and in Afrikaans the language the user
// chose on the splash.
std::vector<allowed_change> program_start_changes(const tour_case& where);

// The data folders of the tour's school year, below drive C: and ending in "/".
QString general_folder(const tour_case& where);
QString staff_folder(const tour_case& where);
QString timetable_folder(const tour_case& where);
QString grade_folder(const tour_case& where, const QString& grade);

// The lock file may be made when missing; each lock taken while a window was open must have
// been released (its type and identification blank).
bool every_lock_released(const QByteArray& lock_file);

// A settings file's line (from 0, without its line end) replaced.
QByteArray with_line(const QByteArray& file, int line, const QByteArray& text);

} // namespace tavro::test
