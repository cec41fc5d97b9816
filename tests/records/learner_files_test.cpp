#include "tests/records/learner_files_test.h"

#include "common/datafiles/key_table.h"
#include "common/datafiles/open_data_files.h"
#include "common/datafiles/random_file.h"
#include "common/records/learner_lurits.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/dbase/data_control.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"

namespace tavro::test {

void learner_files_test::SetUp()
{
    suite_test::SetUp();
    release_all_file_numbers();
    reset_data_file_hooks();
    for (const data_file_key& row : data_file_key_table()) {
        row.state->record_count = 0;
        row.state->current_record = 0;
        row.state->clear_buffer();
    }
    make_school();
    ui_language_afrikaans = false;
    admin_data_path = QStringLiteral("C:\\KORVANDIS\\ADMIN");
    general_data_path = general_folder();
    school_record_folder = general_data_path;
    working_year = QStringLiteral("2026");
    working_grade = QStringLiteral("10");
    grade_year_path = grade_folder();
    ASSERT_TRUE(create_folder_path(grade_folder()));
    reset_lurits_lookup();
}

void learner_files_test::TearDown()
{
    release_all_file_numbers();
    reset_data_file_hooks();
    reset_lurits_lookup();
    suite_test::TearDown();
}

QString learner_files_test::in(const QString& folder, const QString& file)
{
    return join_suite_path(folder, file);
}

void learner_files_test::write(const QString& path, const QByteArray& bytes)
{
    ASSERT_TRUE(write_file(path, bytes)) << path.toStdString();
}

QByteArray learner_files_test::bytes_of(const QString& path)
{
    return read_file(path).value_or(QByteArray());
}

void learner_files_test::make_learner_table(data_control& control, const std::vector<dbase_field>& fields,
                                            const std::vector<std::vector<std::pair<QString, value>>>& rows,
                                            const QString& table)
{
    const QString path = in(grade_folder(), table + QStringLiteral(".dbf"));
    create_dbase_table(path, fields);
    auto t = dbase_table::open(path, dbase_open_mode::exclusive);
    for (const auto& row : rows) {
        t->add_new();
        for (const auto& [name, v] : row)
            t->set_field(name, v);
        t->update();
    }
    t.reset();
    control.set_database_name(grade_folder());
    control.set_record_source(table);
    control.refresh();
}

} // namespace tavro::test
