#pragma once

#include "platform/dialogs.h"
#include "platform/record_layout.h"
#include "platform/printer/recording_device.h"
#include "tests/support/qt_print.h"
#include "tools/sample_school/sample_school.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include <sys/types.h>

namespace tavro::test {

// The scripted dialogs every test runs with; cleared before each test.
scripted_dialogs& dialogs();
// Programs the code under test asked to start, as suite paths; cleared before each test.
QStringList& started_programs();
// Whether a recorded start reports success (default True).
void set_program_start_result(bool ok);

// Runs a user action that ends the program (a click, a key) in a copy of this test process,
// where the end ends the copy as it ends the running program: nothing after the end runs, and
// nothing is thrown through Qt's event dispatch (Qt's widget code is built without exceptions).
// `at_end` runs in the copy as the program ends, for what only the ending program holds (its
// windows, the dialogs it showed); its failures, and scripted answers it left unused, fail this
// test. Files the action wrote are seen here afterwards; the scripted dialogs are cleared here.
// Returns the end's code, or nothing when the program went on.
// Forks a copy of the test process, as fork(2) does, once the thread pools are idle and the
// output is flushed.
pid_t fork_test_copy();
std::optional<int> program_end_of(const std::function<void()>& action,
                                  const std::function<void()>& at_end = {});

// The recording device the program's printer prints on in every test: A4 with its printable
// area a sixth of an inch inside the edges; cleared before each test.
recording_device& printed();

// Run by the test main before each test: the scripted services above, desktop files and
// running-program entries in the sandbox folder, the program globals cleared, the real clock.
void prepare_test(const QString& sandbox_folder);

// A test with its own drive C: in a temporary folder, removed afterwards.
class suite_test : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString root() const { return m_dir.path(); }
    // Host path below the root, "/"-separated.
    QString host(const QString& relative) const { return m_dir.path() + u'/' + relative; }
    // Writes a host file below the root, with any folders it needs.
    void write_host(const QString& relative, const QByteArray& bytes) const;
    // The bytes of a host file below the root; empty when it cannot be read.
    QByteArray read_host(const QString& relative) const;
    // An installed program below the root: the executable "X" that stands for "X.EXE".
    void install_program(const QString& relative) const;
    // Builds the sample school in the root.
    void make_school(sample_school_options options = {});
    // Writes a drive table line: drive -> host folder below the root (created).
    void map_drive(const QString& drive, const QString& relative_folder);

private:
    QTemporaryDir m_dir;
};

// The bytes of a file at a suite path; empty when it cannot be read.
QByteArray file_bytes(const QString& suite_path);

// Where the first whole record whose owner (as `owner` reads it) is `number` starts in a file's
// bytes; -1 when there is none.
template <typename Record, typename Owner>
qsizetype first_record_offset(const QByteArray& bytes, Owner owner, float number)
{
    constexpr qsizetype length = sizeof(Record);
    for (qsizetype at = 0; at + length <= bytes.size(); at += length)
        if (owner(record_from_bytes<Record>(QByteArrayView(bytes).sliced(at, length))) == number)
            return at;
    return -1;
}

// Path of a committed fixture file.
QString fixture_path(const QString& relative);

// Bytes no program writes, the same for the same seed: a damaged file's stand-in.
QByteArray seeded_random_bytes(qsizetype size, quint32 seed);

} // namespace tavro::test
