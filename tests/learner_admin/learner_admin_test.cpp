/*
 * Sets up the state that the learner administration tests share and gives them one way to write,
 * load and read back the learner table. A test writes its rows, calls load() and then compares the
 * returned list or reads single fields from the file. TearDown closes the data files before the
 * base fixture cleans up.
 */
#include "tests/learner_admin/learner_admin_test.h"

#include "common/datafiles/random_file.h"
#include "common/records/learner_state.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/clock.h"
#include "ruvavo/learner_admin/hostel_file.h"
#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/open_data_files.h"
#include "common/datafiles/table_templates.h"

namespace tavro::test {

void learner_admin_test::SetUp()
{
    records_test::SetUp();
    set_fixed_today(QDate(2026, 3, 2));
    ui_language_afrikaans = false;
    province_code = QStringLiteral("GP");
    active_learners_only = false;
}

void learner_admin_test::TearDown()
{
    close_data_file(std::int16_t(close_all_files));
    set_fixed_today(QDate());
    active_learners_only = false;
    records_test::TearDown();
}

void learner_admin_test::write_learners(const std::vector<learner_row>& rows)
{
    std::vector<dbase_field> fields = learner_table_fields();
    for (dbase_field& field : fields)
        if (field.name == u"PD_KLAS" || field.name == u"PD_KOSHUIS")
            field.length = 20;
    create_dbase_table(learner_table(), fields);
    const auto table = dbase_table::open(learner_table(), dbase_open_mode::exclusive);
    for (const learner_row& r : rows) {
        table->add_new();
        for (const auto& [field, v] : r)
            table->set_field(field, v);
        table->update();
    }
}

grade_learner_list learner_admin_test::load()
{
    // Opens the table when the data control has none. A second load therefore goes on with the
    // open table; a test that writes a new one has to close the database first.
    if (!ppl_dta.has_database())
        open_learners();
    open_data_files(QStringLiteral("KHDTA"), grade_year_path);
    load_hostel_index(lists.k_h_lys);
    return load_grade_learner_list(ppl_dta, lists);
}

QString learner_admin_test::field_of(int n, const char* field)
{
    const auto table = dbase_table::open(learner_table(), dbase_open_mode::shared);
    // Rows count from 1 for the tests and from 0 in the table.
    table->move(n - 1);
    return trim_blanks(field_text(table->field(QLatin1String(field))));
}

} // namespace tavro::test
