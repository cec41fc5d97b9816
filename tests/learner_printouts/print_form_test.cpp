/*
 * Builds the sample school, opens the learner print form on it and drives the form as a user
 * would, for the printout tests that derive from these fixtures. SetUp has to run before
 * open_form, and open_form before click_row and change_learner, which use m_form without a check.
 * record_driver replaces what a report kind prints, so that a test can compare m_class_lines and
 * m_walked with the rows it chose. TearDown deletes the form before the school it was opened on.
 */
#include "tests/learner_printouts/print_form_test.h"

#include "common/printing/druk_klas_kies.h"
#include "common/records/learner_state.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/clock.h"
#include "platform/dbase/dbase_table.h"
#include "platform/printer/printer.h"
#include "ruvavo/learner_printouts/sk125_d1_prg.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QPushButton>
#include <QTest>
#include <QTime>
#include <QTimer>
#include <QTreeView>

namespace tavro::test {

void print_form_test::SetUp()
{
    suite_test::SetUp();
    m_school.grades = {QStringLiteral("11")};
    m_school.attendance = true;
    m_school.document_files = true;
    make_school(m_school);
    use_sample_school_paths(2026, QStringLiteral("11"));
    reset_learner_printout_state();
    report_roads() = {};
    // Follows the reset just above, which would undo it. Kinds not listed keep the default.
    for (int kind : {1, 3, 7})
        report_roads()[static_cast<std::size_t>(kind)].closing_brand_line = false;
    ui_language_afrikaans = false;
}

void print_form_test::TearDown()
{
    // The pointer is null when no form was opened or the form is already gone, and deleting null
    // does nothing.
    delete m_form.data();
    report_roads() = {};
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    suite_test::TearDown();
}

sk125_d1_prg* print_form_test::open_form(int kind, std::function<void(druk_klas_kies&)> class_steps)
{
    report_kind = static_cast<std::int16_t>(kind);
    bool asked = false;
    // Queued before show_form because the class choice is modal: the dialog's own event loop fires
    // the timer, while show_form is still waiting for the answer.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<druk_klas_kies*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "the class choice did not show";
            return;
        }
        asked = true;
        if (class_steps) {
            class_steps(*dialog);
        } else {
            // The whole grade.
            QTest::mouseClick(dialog->dkk_graad, Qt::LeftButton);
            QTest::mouseClick(dialog->dkk_ok, Qt::LeftButton);
        }
    });
    m_form = sk125_d1_prg::show_form(nullptr);
    EXPECT_TRUE(asked);
    return m_form.data();
}

void print_form_test::click_row(int row, bool twice)
{
    QTreeView* list = m_form->ppl_grid;
    const QModelIndex index = list->model()->index(row, 1);
    const QPoint at = list->visualRect(index).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    if (twice)
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

void print_form_test::record_driver(int kind)
{
    report_roads()[static_cast<std::size_t>(kind)].driver = [this](sk125_d1_prg& form, const QString& line) {
        m_class_lines << line;
        // A list is started before the walk, so a class line without learners leaves an empty list
        // and both members keep the same length.
        m_walked.append(QList<int>());
        form.walk_selected_learners(line, [this] {
            m_walked.last() << static_cast<int>(current_learner_number);
            printer& p = current_printer();
            p.set_scale(scale_mode::characters);
            for (int i = 0; i < 8; ++i)
                p.print(QStringLiteral("LEARNER %1").arg(current_learner_number));
        });
    };
}

void print_form_test::change_learner(int n, const std::function<void(dbase_table&)>& change)
{
    dbase_table& t = m_form->learners();
    // The move counts from the first row, so n = 0 is the first learner wherever the table stood
    // before.
    t.move_first();
    t.move(n);
    t.edit();
    change(t);
    t.update();
}

// Set here and not in SetUp, because the base SetUp already makes the school from m_school.
learner_report_test::learner_report_test()
{
    m_school.grade_files = true;
    m_school.learner_details = true;
}

void learner_report_test::SetUp()
{
    print_form_test::SetUp();
    set_fixed_today(QDate(2026, 3, 30));
    set_fixed_time(QTime(14, 30, 15));
    windows_name = QStringLiteral("Debian GNU/Linux 12 (bookworm)");
    subject_slot_counts = {20, 20, 10};
    cycle_count = 5;
}

} // namespace tavro::test
