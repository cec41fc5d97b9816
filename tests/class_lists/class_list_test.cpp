/*
 * Prepares the sample school for tests of the class list form and arranges the dialogs that form
 * opens. SetUp replaces the form's two static print hooks with recorders, so a test reads
 * list_calls and barcode_calls instead of printed pages. The dialog steps have to be arranged
 * before open_form, because the dialogs appear while the form is being shown.
 */
#include "tests/class_lists/class_list_test.h"

#include "common/datafiles/open_data_files.h"
#include "common/datafiles/table_templates.h"
#include "common/records/additional_data.h"
#include "common/records/class_record.h"
#include "common/records/learner_history.h"
#include "platform/dbase/data_control.h"
#include "platform/dbase/dbase_table.h"
#include "common/records/learner_state.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/windows/check_list_box.h"
#include "platform/record_layout.h"
#include "platform/suite_files.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

namespace tavro::test {

void class_list_test::SetUp()
{
    suite_test::SetUp();
    reset_learner_state();
    make_school();
    use_sample_school_paths(2026, QStringLiteral("11"));
    working_grade = QStringLiteral("11");
    ui_language_afrikaans = false;
    report_kind = 8;
    unload_class_list_options();
    // The hooks are static and hold this fixture's address, so TearDown must clear them before the
    // fixture is destroyed.
    sk125_d2_prg::print_class_list = [this](sk125_d2_prg&, const QString& entry, const QString& gender) {
        list_calls.push_back({entry, gender});
    };
    sk125_d2_prg::print_barcode_lists = [this](sk125_d2_prg&) { ++barcode_calls; };
}

void class_list_test::TearDown()
{
    sk125_d2_prg::print_class_list = nullptr;
    sk125_d2_prg::print_barcode_lists = nullptr;
    unload_class_list_options();
    close_windows();
    suite_test::TearDown();
}

void class_list_test::open_learners(data_control& table, const std::vector<learner_fields>& learners)
{
    // The control must let go of the old table before its file is deleted and built anew.
    table.close_database();
    const QString path = grade_year_path + QStringLiteral("\\ppl_cmp.dbf");
    delete_file(path);
    create_dbase_table(path, learner_table_fields());
    {
        // Opened exclusively, so the inner block has to close it before the control opens the same
        // file below.
        const auto t = dbase_table::open(path, dbase_open_mode::exclusive);
        for (const learner_fields& f : learners) {
            t->add_new();
            t->set_field(u"PD_VAN", QStringLiteral("DLAMINI"));
            t->set_field(u"PD_NAME", QStringLiteral("SIPHO THABO"));
            t->set_field(u"PD_GESLAG", QStringLiteral("m"));
            t->set_field(u"PD_KLAS", QStringLiteral("11a"));
            // Applied after the defaults, so a learner given only PD_KLAS "11b" keeps the default
            // names and gender.
            for (const auto& [name, v] : f)
                t->set_field(name, v);
            t->update();
        }
    }
    table.set_database_name(grade_year_path);
    table.set_record_source(QStringLiteral("ppl_cmp"));
    table.refresh();
    for (const char* key : {"PPLADD", "VAKDTA", "KHDTA"})
        open_data_files(QLatin1String(key), grade_year_path);
    load_history_index();
    load_additional_data_index();
}

void class_list_test::write_classes(const std::vector<class_entry>& classes)
{
    QByteArray bytes;
    for (const class_entry& c : classes) {
        // Starts from zero bytes, so fields that are not set here have a fixed content in the
        // file.
        auto r = zeroed_record<class_record>();
        r.class_code.set(c.code);
        r.learner_count = c.learners;
        r.description.set(c.description);
        bytes += record_bytes(r);
    }
    ASSERT_TRUE(write_file(grade_year_path + QStringLiteral("\\kls_dta_random.txt"), bytes));
}

void class_list_test::choose_classes_next(std::vector<int> rows, bool exit)
{
    // Rows and exit are captured by value, since the steps run after this method has returned.
    on_modal("tavro::druk_klas_kies", [rows, exit](QWidget& w) {
        auto& dialog = static_cast<druk_klas_kies&>(w);
        // Unticks every row first, so that only the rows given count, whatever the dialog had
        // ticked when it opened.
        for (int row = 0; row < dialog.klas_lys_0->count(); ++row)
            dialog.klas_lys_0->set_ticked(row, false);
        for (int row : rows)
            dialog.klas_lys_0->set_ticked(row, true);
        QTest::mouseClick(exit ? dialog.admin_exit : dialog.dkk_ok, Qt::LeftButton);
    });
}

void class_list_test::set_options_next(std::function<void(sk125_d2_opsies&)> steps)
{
    on_modal("tavro::sk125_d2_opsies", [steps = std::move(steps)](QWidget& w) {
        auto& dialog = static_cast<sk125_d2_opsies&>(w);
        // Calling an empty std::function would throw, and the default argument is an empty one.
        if (steps)
            steps(dialog);
        QTest::mouseClick(dialog.or_ok, Qt::LeftButton);
    });
}

sk125_d2_prg* class_list_test::open_form()
{
    return sk125_d2_prg::show_form(nullptr);
}

} // namespace tavro::test
