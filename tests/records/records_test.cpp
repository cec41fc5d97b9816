/*
 * Holds the layered fixtures for record tests: a base that makes the sample school and points the
 * globals at it, and on top of it one for learner tables, one for family files and one for staff
 * files. Each SetUp calls its base first and each TearDown calls it last, so a layer can rely on
 * the school's folders while it works. Learner tests write their table first and then open it on
 * the shared data control.
 */
#include "tests/records/records_test.h"

#include "common/datafiles/open_data_files.h"
#include "common/datafiles/open_table.h"
#include "common/datafiles/table_templates.h"
#include "common/records/family_file.h"
#include "common/records/learner_lurits.h"
#include "common/records/learner_state.h"
#include "common/services/globals.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"

#include <QDateTime>
#include <QFile>

namespace tavro::test {

// Staff files are not part of the default options, so they are asked for here; the paths are set
// for grade 10 of 2026 once the school exists.
void data_files_test::SetUp()
{
    suite_test::SetUp();
    reset_lurits_lookup();
    sample_school_options options;
    options.staff = true;
    make_school(options);
    use_sample_school_paths(2026, QStringLiteral("10"));
}

void data_files_test::TearDown()
{
    reset_lurits_lookup();
    suite_test::TearDown();
}

QString data_files_test::in(const QString& folder, const QString& file)
{
    return join_suite_path(folder, file);
}

// The parent folder is made first, so a test can write into a folder the sample school does not
// have.
void data_files_test::write(const QString& path, const QByteArray& bytes)
{
    ASSERT_TRUE(create_folder_path(parent_suite_folder(path))) << path.toStdString();
    ASSERT_TRUE(write_file(path, bytes)) << path.toStdString();
}

void records_test::SetUp()
{
    data_files_test::SetUp();
    reset_learner_state();
    ASSERT_TRUE(create_folder_path(grade_year_path));
    // Closing a window is never expected in these tests, so the hook turns it into a test failure.
    set_table_close_out([] { ADD_FAILURE() << "a window was closed"; });
    run_as(QStringLiteral("TAVRO-ADMIN"));
}

// The table is closed before the base class ends the test, and the hook is removed so that it
// cannot report failures in later tests.
void records_test::TearDown()
{
    ppl_dta.close_database();
    set_table_close_out(nullptr);
    reset_learner_state();
    data_files_test::TearDown();
}

// Creates the table anew, then opens it exclusively and appends the rows; each add_new needs its
// update to store the row. Call it before open_learners, which opens the same table.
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

// The name serves both as the last part of the program's path and as its name.
void records_test::run_as(const QString& program)
{
    set_program(QStringLiteral("C:\\Program Files (x86)\\") + program, program);
}

void family_test::SetUp()
{
    data_files_test::SetUp();
    current_family_record_number = 0;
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

// n counts from 1, so record 2 starts at byte sizeof(family_record).
family_record family_test::record_in(const QByteArray& file, int n)
{
    const qsizetype length = sizeof(family_record);
    return record_from_bytes<family_record>(file.mid((n - 1) * length, length));
}

// The suite path is translated to the host's file first. ReadWrite gives setFileTime the open file
// it needs without cutting the content, and noon keeps the date clear of midnight.
void staff_test::set_file_day(const QString& path, const QDate& day)
{
    const auto host = host_path(path);
    ASSERT_TRUE(host.has_value());
    QFile file(*host);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime(day, QTime(12, 0)), QFileDevice::FileModificationTime));
}

} // namespace tavro::test
