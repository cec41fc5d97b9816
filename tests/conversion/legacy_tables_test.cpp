/*
 * Gives tests of older dBase tables a grade folder and a general folder, and helpers to make a
 * table, convert it and read the resulting bytes. Open files, hooks and key states are global, so
 * SetUp clears them before a test and TearDown releases files and hooks again.
 */
#include "tests/conversion/legacy_tables_test.h"

#include "common/datafiles/key_table.h"
#include "common/datafiles/open_data_files.h"
#include "common/datafiles/random_file.h"
#include "common/services/globals.h"
#include "platform/dbase/data_control.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"

namespace tavro::test {

void legacy_tables_test::SetUp()
{
    suite_test::SetUp();
    release_all_file_numbers();
    reset_data_file_hooks();
    // Key states outlive a test, so a record count or buffer left by an earlier one would
    // otherwise still stand here.
    for (const data_file_key& key : data_file_key_table()) {
        key.state->record_count = 0;
        key.state->current_record = 0;
        key.state->clear_buffer();
    }
    working_year = QStringLiteral("2013");
    working_grade = QStringLiteral("10");
    admin_data_path = QStringLiteral("C:\\KORVANDIS\\ADMIN");
    general_data_path = general();
    grade_year_path = grade();
    ASSERT_TRUE(create_folder_path(grade()));
    ASSERT_TRUE(create_folder_path(general()));
}

void legacy_tables_test::TearDown()
{
    // Files are released and hooks put back before the base fixture tears down, so a hook set by
    // one test does not reach the next.
    release_all_file_numbers();
    reset_data_file_hooks();
    suite_test::TearDown();
}

QString legacy_tables_test::in(const QString& folder, const QString& name)
{
    return join_suite_path(folder, name);
}

void legacy_tables_test::make_table(const QString& folder, const QString& table,
                                    const std::vector<dbase_field>& fields, const std::vector<row>& rows)
{
    const QString path = in(folder, table);
    create_dbase_table(path, fields);
    auto t = dbase_table::open(path, dbase_open_mode::exclusive);
    for (const row& r : rows) {
        t->add_new();
        for (const auto& [field, v] : r)
            t->set_field(field, v);
        t->update();
    }
}

void legacy_tables_test::convert(const table_converter_routine& routine, const QString& folder,
                                 const QString& table)
{
    table_converter(routine)(folder, table);
}

void legacy_tables_test::write(const QString& path, const QByteArray& bytes)
{
    ASSERT_TRUE(write_file(path, bytes)) << path.toStdString();
}

QByteArray legacy_tables_test::bytes_of(const QString& path)
{
    // A file that cannot be read gives an empty array, which then fails the size check in
    // record_of.
    return read_file(path).value_or(QByteArray());
}

} // namespace tavro::test
