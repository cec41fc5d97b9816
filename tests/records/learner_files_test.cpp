/*
 * Extends the records fixture for tests on learner files, setting the opener's hooks, the LURITS
 * lookup and the language to a known start.
 */
#include "tests/records/learner_files_test.h"

#include "common/datafiles/open_data_files.h"
#include "common/records/learner_lurits.h"
#include "common/services/language.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"

namespace tavro::test {

// The base class comes first, so these settings are the last word before the test body.
void learner_files_test::SetUp()
{
    records_test::SetUp();
    reset_data_file_hooks();
    reset_lurits_lookup();
    ui_language_afrikaans = false;
}

void learner_files_test::TearDown()
{
    reset_data_file_hooks();
    reset_lurits_lookup();
    records_test::TearDown();
}

QString learner_files_test::in(const QString& folder, const QString& file)
{
    return join_suite_path(folder, file);
}

void learner_files_test::write(const QString& path, const QByteArray& bytes)
{
    ASSERT_TRUE(write_file(path, bytes)) << path.toStdString();
}

// An unreadable file gives empty bytes, not a failure.
QByteArray learner_files_test::bytes_of(const QString& path)
{
    return read_file(path).value_or(QByteArray());
}

} // namespace tavro::test
