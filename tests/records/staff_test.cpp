/*
 * Sets up a sample school with staff and gives staff tests helpers to write, read and date its
 * files. The staff keys' state and the path globals are shared by the process, so SetUp clears or
 * sets them each time.
 */
#include "tests/records/staff_test.h"

#include "common/datafiles/random_file.h"
#include "common/records/staff_files.h"
#include "common/services/globals.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"

#include <QDateTime>
#include <QFile>

namespace tavro::test {

void staff_test::SetUp()
{
    suite_test::SetUp();
    release_all_file_numbers();
    // A record count or buffer left by an earlier test would otherwise pass for data of the new
    // school.
    for (const staff_file_key& row : staff_file_keys()) {
        row.state->record_count = 0;
        row.state->current_record = 0;
        row.state->clear_buffer();
    }
    sample_school_options options;
    options.staff = true;
    make_school(options);
    working_year = QStringLiteral("2026");
    general_data_path = QStringLiteral("C:\\KORVANDIS\\GENERAL\\G2026");
    school_record_folder = general_data_path;
    staff_data_path = staff_folder();
}

// File numbers are given back while the school of this test still stands.
void staff_test::TearDown()
{
    release_all_file_numbers();
    suite_test::TearDown();
}

QString staff_test::in(const QString& folder, const QString& file)
{
    return join_suite_path(folder, file);
}

// Makes the folder when needed; a failed ASSERT ends this helper but not the calling test.
void staff_test::write(const QString& path, const QByteArray& bytes)
{
    ASSERT_TRUE(create_folder_path(parent_suite_folder(path))) << path.toStdString();
    ASSERT_TRUE(write_file(path, bytes)) << path.toStdString();
}

// A missing file reads as empty bytes.
QByteArray staff_test::bytes_of(const QString& path)
{
    return read_file(path).value_or(QByteArray());
}

// The file is opened ReadWrite because setFileTime works on an open file, and this mode keeps the
// content.
void staff_test::set_file_day(const QString& path, const QDate& day)
{
    const auto host = host_path(path);
    ASSERT_TRUE(host.has_value());
    QFile file(*host);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime(day, QTime(12, 0)), QFileDevice::FileModificationTime));
}

} // namespace tavro::test
