/*
 * Builds a fresh sample school for each family test and turns family records into file bytes and
 * back. Record counts, buffers, file numbers and path globals are shared by the whole process, so
 * SetUp resets them before a test sees them. The helpers treat a family file as records of one
 * fixed size laid end to end.
 */
#include "tests/records/family_test.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/key_table.h"
#include "common/datafiles/open_data_files.h"
#include "common/datafiles/random_file.h"
#include "common/records/family_file.h"
#include "common/services/globals.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"

namespace tavro::test {

void family_test::SetUp()
{
    suite_test::SetUp();
    release_all_file_numbers();
    reset_data_file_hooks();
    // The rows point at state that lives on between tests; a count or buffer left by the previous
    // test would be taken for this school's data.
    for (const data_file_key& row : data_file_key_table()) {
        row.state->record_count = 0;
        row.state->current_record = 0;
        row.state->clear_buffer();
    }
    make_school();
    admin_data_path = admin();
    general_data_path = QStringLiteral("C:\\KORVANDIS\\GENERAL\\G2026");
    school_record_folder = general_data_path;
    working_year = QStringLiteral("2026");
    family_data_path = family_folder();
    current_family_record_number = 0;
}

// Files are released before the base class ends its part of the test.
void family_test::TearDown()
{
    release_all_file_numbers();
    reset_data_file_hooks();
    family_data_path.clear();
    suite_test::TearDown();
}

QString family_test::in(const QString& folder, const QString& file)
{
    return join_suite_path(folder, file);
}

family_record family_test::family(const QString& surname, const QString& initials, const QString& title,
                                  const QString& mark)
{
    family_record r = blank_family_record();
    r.surname.set(surname);
    r.initials.set(initials);
    r.title.set(title);
    r.family_mark.set(mark);
    return r;
}

QByteArray family_test::file_of(const std::vector<family_record>& families)
{
    QByteArray bytes;
    for (const family_record& r : families)
        bytes += record_bytes(r);
    return bytes;
}

// A failed ASSERT leaves only this helper; the calling test is marked failed but runs on.
void family_test::write(const QString& path, const QByteArray& bytes)
{
    ASSERT_TRUE(write_file(path, bytes)) << path.toStdString();
}

// A file that cannot be read gives empty bytes, the same as an empty file; use file_exists where
// the difference matters.
QByteArray family_test::bytes_of(const QString& path)
{
    return read_file(path).value_or(QByteArray());
}

// Record 3 starts at byte 2 * length. An n beyond the end of the file gives mid nothing to return.
family_record family_test::record_in(const QByteArray& file, int n)
{
    const qsizetype length = sizeof(family_record);
    return record_from_bytes<family_record>(file.mid((n - 1) * length, length));
}

} // namespace tavro::test
