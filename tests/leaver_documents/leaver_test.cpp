/*
 * Prepares the data for the leaver document tests, runs a print job the way a user would and reads
 * back what was printed. The school flags are set on construction, and SetUp adds the globals and
 * the letterhead file before a test opens the form. A test then picks its learners with
 * tick_learners, or lets print_ticked go through the windows itself. The output is the list of
 * calls kept by printed(), which the reading methods filter by the word a call starts with.
 * TearDown removes the dialogs a test may have left loaded.
 */
#include "tests/leaver_documents/leaver_test.h"

#include "common/datafiles/data_file_keys.h"
#include "common/marks/marks_record.h"
#include "common/marks/subject_allocation_record.h"
#include "common/printing/begin_print_job.h"
#include "common/printing/letterhead_settings.h"
#include "common/printing/print_state.h"
#include "common/printing/sk1_merk_leerders.h"
#include "common/services/globals.h"
#include "platform/dbase/dbase_table.h"
#include "platform/printer/printer.h"
#include "platform/record_layout.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "ruvavo/learner_printouts/sk125_d1_prg.h"
#include "ruvavo/leaver_documents/card_layout_window.h"
#include "ruvavo/leaver_documents/leaver_options_dialog.h"
#include "ruvavo/leaver_documents/sk125_d1_opsie5.h"
#include "ruvavo/leaver_documents/sk125_d1_opsie6.h"
#include "ruvavo/leaver_documents/sk125_d1_opsie7.h"
#include "tests/printing/check_list_steps.h"
#include "tests/support/printer_choice_steps.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace tavro::test {

// The flags are set here rather than in SetUp so that they already stand when the base class's
// SetUp runs.
leaver_test::leaver_test()
{
    m_school.grade_files = true;
    m_school.learner_details = true;
}

void leaver_test::SetUp()
{
    print_form_test::SetUp();
    subject_slot_counts = {20, 20, 10};
    cycle_count = 5;
    school_name = QStringLiteral("HOëRSKOOL KORVANDIS");
    // A failed write ends SetUp, and googletest then leaves out the test body.
    ASSERT_TRUE(write_file(join_suite_path(general_data_path, QStringLiteral("brf_hoof.txt")),
                           "\"BRIEF1\",0,0,0,0,#FALSE#,#FALSE#,#FALSE#,\"L\",\"M\"\r\n"
                           "\"OFFICIAL1\",5,5,5,5,#TRUE#,#FALSE#,#FALSE#,\"L\",\"M\"\r\n"));
}

void leaver_test::TearDown()
{
    // An options dialog can stay loaded with its ticks after a cancelled run, so the dialogs go
    // before the next test. Deleting the selection list does nothing if form() gives null.
    unload_options<sk125_d1_opsie5>();
    unload_options<sk125_d1_opsie6>();
    unload_options<sk125_d1_opsie7>();
    delete sk1_merk_leerders::form();
    print_form_test::TearDown();
}

// Needs an open form, and learner numbers that run on from 1001 in table order: index 0 is 1001
// and index 5 is 1006, so {1001, 1003} ticks indexes 0 and 2.
void leaver_test::tick_learners(const QList<int>& numbers)
{
    std::vector<sk1_merk_leerders::listed_learner> listed;
    for (int n = 0; n < m_form->learners().record_count(); ++n)
        listed.push_back({QStringLiteral("LEARNER (%1)").arg(1001 + n), n, numbers.contains(1001 + n)});
    sk1_merk_leerders::list_learners(std::move(listed));
    m_form->take_ticked_learners();
}

// Builds one allocation record for the learner and one marks record for each subject, then writes
// both files. The marks file is written from this learner's records alone, so after calls for two
// learners it holds the marks of the second.
void leaver_test::write_subjects(float learner, const QList<subject_marks>& subjects)
{
    auto a = zeroed_record<subject_allocation_record>();
    blank_members(a, &subject_allocation_record::VD_A_VAK, &subject_allocation_record::VD_A_POS,
                  &subject_allocation_record::VD_A_KMB, &subject_allocation_record::VD_S_VAK,
                  &subject_allocation_record::VD_S_POS, &subject_allocation_record::VD_S_KMB,
                  &subject_allocation_record::VD_N_VAK, &subject_allocation_record::VD_N_POS,
                  &subject_allocation_record::VD_N_KMB);
    a.VD_T_NR = learner;
    QByteArray marks;
    for (qsizetype i = 0; i < subjects.size(); ++i) {
        // Twenty academic slots, then the combined block.
        const auto slot = static_cast<std::size_t>(i % 20 + 1);
        (i < 20 ? a.VD_A_VAK : a.VD_S_VAK)[slot].set(subjects[i].code);
        auto m = zeroed_record<marks_record>();
        blank_members(m, &marks_record::PD_VAK_NR, &marks_record::PD_PNT, &marks_record::PD_P_S);
        m.PD_T_NR = learner;
        m.PD_VAK_NR.set(subjects[i].code);
        // The marks count from 1 in the record too: marks[0] goes to PD_PNT[1]. The list must not
        // be longer than PD_PNT has room for.
        for (qsizetype k = 0; k < subjects[i].marks.size(); ++k)
            m.PD_PNT[static_cast<std::size_t>(k + 1)].set(subjects[i].marks[k]);
        marks += record_bytes(m);
    }
    // The learner's record replaces the file's own: a second record of a learner would be freed
    // as a repair when the file is read.
    const QString allocation_file = join_suite_path(grade_year_path, QStringLiteral("vak_dta_random.txt"));
    const QString marks_file = join_suite_path(grade_year_path, QStringLiteral("pnt_dta_random.txt"));
    const QByteArray stored = read_file(allocation_file).value_or(QByteArray());
    QByteArray allocations = record_bytes(a);
    constexpr qsizetype length = sizeof(subject_allocation_record);
    // Steps through whole records, so a partial record at the end of the file is dropped. The
    // learner numbers are compared as floats, which hold whole numbers of this size exactly.
    for (qsizetype at = 0; at + length <= stored.size(); at += length) {
        if (record_from_bytes<subject_allocation_record>(stored.mid(at, length)).VD_T_NR != learner)
            allocations += stored.mid(at, length);
    }
    ASSERT_TRUE(write_file(allocation_file, allocations));
    ASSERT_TRUE(write_file(marks_file, marks));
    // The files were changed without going through the keys, so their counts are taken again once
    // both are written.
    keys::VAKDTA.recount();
    keys::PNTDTA.recount();
}

QStringList leaver_test::calls_of(const QString& kind)
{
    QStringList c;
    // The blank after the kind makes the whole first word match, not just its beginning.
    for (const QString& call : printed().calls())
        if (call.startsWith(kind + u' '))
            c << call;
    return c;
}

int leaver_test::count_of(const QString& text)
{
    // Whole texts are compared: "ITEM 1" does not count "ITEM 10".
    return static_cast<int>(texts().count(text));
}

// To be called after a job and before a test works out positions from letter_left.
void leaver_test::take_job_layout_again()
{
    load_letterhead_settings();
    print_page_width = rounded_columns(current_printer().scale_width());
}

void leaver_test::print_ticked(const QList<int>& learners)
{
    // The whole list as the range, so the print button asks which learners to print.
    m_form->ppl_data[3]->setText(QStringLiteral("1"));
    m_form->ppl_data[4]->setText(QString::number(m_form->learners().record_count()));
    // The steps are queued before the print button is clicked, because that click opens a modal
    // window and does not return until it closes. The queued steps run in that window's own event
    // loop.
    when_shown<sk1_merk_leerders>([learners](sk1_merk_leerders& dialog) {
        for (int row = 0; row < dialog.ppl_lys->count(); ++row)
            for (int number : learners)
                if (dialog.ppl_lys->item(row)->text().endsWith(QStringLiteral("(%1)").arg(number)))
                    click_item(dialog.ppl_lys, row);
        // The document's own options window comes next, with its settings as the test left
        // them, then the printer choice.
        QTimer::singleShot(0, [] {
            // The options windows name their OK buttons differently, so the button is found by the
            // type of the visible window. It stays null when neither type is showing, and then
            // nothing is clicked.
            QPushButton* ok = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (!w->isVisible())
                    continue;
                if (auto* leaver = qobject_cast<leaver_options_dialog*>(w))
                    ok = leaver->ok_button;
                else if (auto* cards = qobject_cast<card_layout_window*>(w))
                    ok = cards->uitleg_ok;
            }
            // The answer to the printer choice is arranged before OK is clicked, since that click
            // leads on to the choice.
            click_on_printer_choice("druk_ok");
            if (ok)
                QTest::mouseClick(ok, Qt::LeftButton);
        });
        QTest::mouseClick(dialog.merk_ok, Qt::LeftButton);
    });
    QTest::mouseClick(m_form->sk_ok[1], Qt::LeftButton);
}

QStringList leaver_test::texts()
{
    QStringList t;
    for (const QString& call : printed().calls())
        if (call.startsWith(QStringLiteral("text ")))
            t << call.section(u'"', 3, 3);
    return t;
}

} // namespace tavro::test
