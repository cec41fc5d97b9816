// Two workstations that loaded the admission counter at one value, each giving numbers to the
// new learners of its own grade at the same moment: no two learners get one number.
#include "tests/records/records_test.h"

#include "common/datafiles/open_table.h"
#include "common/datafiles/table_templates.h"
#include "common/records/learner_row_check.h"
#include "common/records/learner_state.h"
#include "common/services/globals.h"
#include "common/services/field_helpers.h"
#include "platform/dbase/dbase_table.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "tests/support/other_workstation.h"

#include <QSet>
#include <QTemporaryDir>

namespace tavro::test {

namespace {

constexpr int new_learners = 20;

class AdmissionCounterAtOnce : public records_test {
protected:
    static QString other_grade() { return QStringLiteral("C:\\KORVANDIS\\ADMIN\\L1126"); }

    // The grade's learner table with new learners only (no admission number yet).
    static void new_learners_in(const QString& folder)
    {
        ASSERT_TRUE(create_folder_path(folder));
        const QString path = join_suite_path(folder, QStringLiteral("ppl_cmp.dbf"));
        create_dbase_table(path, learner_table_fields());
        const auto table = dbase_table::open(path, dbase_open_mode::exclusive);
        for (int i = 0; i < new_learners; ++i) {
            table->add_new();
            table->set_field(u"PD_VAN", QStringLiteral("SMIT"));
            table->set_field(u"PD_NAME", QStringLiteral("ANNA"));
            table->set_field(u"PD_T_NR", value(-1));
            table->update();
        }
    }

    // Checks every row of the grade's table, as a walk over the learners does; gives the numbers
    // the rows hold afterwards.
    static std::vector<double> check_every_row(const QString& folder, data_control& control)
    {
        std::vector<double> numbers;
        if (!open_table_on_data_control(folder, control, false))
            return numbers;
        dbase_table& table = control.recordset();
        const learner_row_fields fields(table);
        for (table.move_first(); !table.eof(); table.move_next()) {
            double number = 0;
            check_learner_row(control, false, fields, number);
            numbers.push_back(number);
        }
        control.close_database();
        return numbers;
    }
};

TEST_F(AdmissionCounterAtOnce, NoTwoNewLearnersGetOneNumber)
{
    constexpr int rounds = 10;
    write(admission_counter_file(), "500\r\n");
    QTemporaryDir runtime;
    other_workstation other("ANNA", runtime.path(), [&](other_workstation& self) {
        data_control control(QStringLiteral("ppl_dta"));
        for (int round = 0; round < rounds; ++round) {
            self.reached();
            load_admission_counter();
            self.reached();
            check_every_row(other_grade(), control);
            self.reached();
        }
    });
    double expected_next = 500;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(other.await_reached());
        new_learners_in(grade_year_path);
        new_learners_in(other_grade());
        other.go_on();
        load_admission_counter();
        ASSERT_TRUE(other.await_reached());
        other.go_on();
        std::vector<double> numbers = check_every_row(grade_year_path, ppl_dta);
        ASSERT_TRUE(other.await_reached());
        const std::vector<double> others = check_every_row(other_grade(), ppl_dta);
        numbers.insert(numbers.end(), others.begin(), others.end());
        // Every number from the counter on given once, and the counter past them all.
        QSet<double> given(numbers.begin(), numbers.end());
        EXPECT_EQ(given.size(), 2 * new_learners);
        for (int i = 0; i < 2 * new_learners; ++i)
            EXPECT_TRUE(given.contains(expected_next + i)) << expected_next + i;
        expected_next += 2 * new_learners;
        EXPECT_EQ(file_bytes(admission_counter_file()), QByteArray::number(expected_next) + "\r\n");
        other.go_on();
    }
    EXPECT_TRUE(other.finished());
    EXPECT_TRUE(dialogs().calls().empty());
}

} // namespace

} // namespace tavro::test
