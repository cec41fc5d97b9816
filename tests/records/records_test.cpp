#include "tests/records/records_test.h"

#include "common/datafiles/key_table.h"
#include "common/datafiles/open_table.h"
#include "common/datafiles/random_file.h"
#include "common/datafiles/table_templates.h"
#include "common/records/learner_state.h"
#include "common/services/globals.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"

namespace tavro::test {

void records_test::SetUp()
{
    suite_test::SetUp();
    release_all_file_numbers();
    for (const data_file_key& row : data_file_key_table()) {
        row.state->record_count = 0;
        row.state->current_record = 0;
        row.state->clear_buffer();
    }
    reset_learner_state();
    make_school();
    use_sample_school_paths(2026, QStringLiteral("10"));
    ASSERT_TRUE(create_folder_path(grade_year_path));
    set_table_close_out([] { ADD_FAILURE() << "a window was closed"; });
    run_as(QStringLiteral("TAVRO-ADMIN"));
}

void records_test::TearDown()
{
    ppl_dta.close_database();
    release_all_file_numbers();
    set_table_close_out(nullptr);
    reset_learner_state();
    suite_test::TearDown();
}

void records_test::write_learners(const std::vector<learner_row>& rows)
{
    create_dbase_table(learner_table(), learner_table_fields());
    const auto table = dbase_table::open(learner_table(), dbase_open_mode::exclusive);
    for (const learner_row& r : rows) {
        table->add_new();
        for (const auto& [field, v] : r)
            table->set_field(field, v);
        table->update();
    }
}

void records_test::open_learners()
{
    ASSERT_TRUE(open_table_on_data_control(grade_folder(), ppl_dta, false));
}

void records_test::run_as(const QString& program)
{
    set_program(QStringLiteral("C:\\Program Files (x86)\\") + program, program);
}

} // namespace tavro::test
