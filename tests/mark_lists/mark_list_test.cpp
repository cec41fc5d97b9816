/*
 * Builds the 2015 sample school for each mark list test, points the shared working state at a
 * grade and drives the options dialog and the series chooser with real clicks and keys. SetUp puts
 * a counter in place of the printing routine, so a test sees how often printing was asked for. The
 * set_..._next helpers only register steps for a modal window, so they have to be called before
 * the code that opens it. choose_series_row works on a chooser that is already showing, so it
 * belongs inside the steps given to set_series_next.
 */
#include "tests/mark_lists/mark_list_test.h"

#include "common/datafiles/grade_settings_records.h"
#include "common/records/learner_state.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/windows/check_list_box.h"
#include "ruvavo/learner_browser/l_ruvavo_kies_druk.h"
#include "platform/record_layout.h"
#include "platform/suite_files.h"
#include "ruvavo/mark_lists/series_choice.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <array>
#include <memory>
#include <tuple>

namespace tavro::test {

void mark_list_test::SetUp()
{
    suite_test::SetUp();
    reset_learner_state();
    sample_school_options options;
    options.year = 2015;
    options.grades = {QStringLiteral("7"), QStringLiteral("10")};
    options.grade_files = true;
    options.subject_posts = true;
    options.academic_files = true;
    options.staff = true;
    make_school(options);
    choose_grade(QStringLiteral("10"));
    ui_language_afrikaans = false;
    school_name = QStringLiteral("HOëRSKOOL KORVANDIS");
    // The dialogs, series results and flags live outside the fixture, so whatever an earlier test
    // left in them is cleared here.
    unload_mark_list_options();
    unload_series_chooser();
    clear_series_results();
    last_cycle_column_name.clear();
    series_only_flag = false;
    l_ruvavo_kies_druk::report_windows = {};
    // The lambda keeps this fixture's address, which is why TearDown has to empty the hook.
    sk127_puntelyste_prg::print_mark_lists_for_subjects = [this](sk127_puntelyste_prg&) {
        ++print_calls;
        return true;
    };
}

void mark_list_test::TearDown()
{
    // A call through the hook after this point would count into a fixture that is being destroyed.
    sk127_puntelyste_prg::print_mark_lists_for_subjects = nullptr;
    l_ruvavo_kies_druk::report_windows = {};
    unload_mark_list_options();
    unload_series_chooser();
    close_windows();
    suite_test::TearDown();
}

void mark_list_test::choose_grade(const QString& grade, int year)
{
    use_sample_school_paths(year, grade);
    working_grade = grade;
    working_year = QString::number(year);
    // The slots are the cycles plus the tests: 5 + 15 = 20 for 2015, 5 + 7 = 12 for 2014 and 4 + 8
    // = 12 for 2013.
    cycle_count = year >= 2014 ? 5 : 4;
    test_count = year >= 2015 ? 15 : (year == 2014 ? 7 : 8);
    slot_count = static_cast<std::int16_t>(cycle_count + test_count);
}

void mark_list_test::make_year(int year)
{
    sample_school_options options;
    options.year = year;
    options.grades = {QStringLiteral("10")};
    options.grade_files = true;
    options.subject_posts = true;
    options.academic_files = true;
    make_school(options);
}

void mark_list_test::write_rating_scale()
{
    QByteArray bytes;
    // Symbol, upper bound, lower bound. An upper bound stops a tenth short of the next band, so B
    // runs from 70 to 79.9.
    const std::array<std::tuple<const char*, float, float>, 5> bands{
        {{"A", 100, 80}, {"B", 79.9f, 70}, {"C", 69.9f, 60}, {"D", 59.9f, 50}, {"E", 49.9f, 0}}};
    for (const auto& [symbol, upper, lower] : bands) {
        auto r = zeroed_record<rating_scale_record>();
        r.PI2_SIMBL.set(QString::fromLatin1(symbol));
        r.PI2_GRNS_B = upper;
        r.PI2_GRNS_O = lower;
        bytes += record_bytes(r);
    }
    ASSERT_TRUE(write_file(grade_year_path + QStringLiteral("\\pi2_random.txt"), bytes));
}

void mark_list_test::set_options_next(std::vector<int> subject_rows,
                                      std::function<void(sk127_puntelyste_opsies&)> steps)
{
    on_modal("tavro::sk127_puntelyste_opsies",
             [rows = std::move(subject_rows), steps = std::move(steps)](QWidget& w) {
                 auto& dialog = static_cast<sk127_puntelyste_opsies&>(w);
                 // The rows are ticked before the extra steps run, so the steps can still change
                 // the ticks.
                 for (int row : rows)
                     dialog.vak_name->set_ticked(row, true);
                 if (steps)
                     steps(dialog);
                 QTest::mouseClick(dialog.or_ok, Qt::LeftButton);
             });
}

void mark_list_test::set_series_next(std::function<void(kies_siklusse_data&)> steps)
{
    on_modal("tavro::kies_siklusse_data", [steps = std::move(steps)](QWidget& w) {
        auto& chooser = static_cast<kies_siklusse_data&>(w);
        if (steps)
            steps(chooser);
        QTest::mouseClick(chooser.siklus_ok, Qt::LeftButton);
    });
}

void mark_list_test::choose_series_row(kies_siklusse_data& chooser, int row, const QString& name,
                                       const QString& column, const QString& total)
{
    QTableWidget* grid = chooser.siklus_grid;
    // The row is scrolled into view first, because its rectangle is measured in the viewport as it
    // stands at that moment.
    grid->scrollToItem(grid->item(row, 1));
    const QPoint at = grid->visualItemRect(grid->item(row, 1)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    ASSERT_TRUE(chooser.siklus_info->isVisible()) << "row " << row << " opened no panel";
    const auto type = [](QLineEdit* box, const QString& text) {
        // Only a null text keeps what the panel offers; a text that is empty but not null clears
        // the box.
        if (text.isNull())
            return;
        box->clear();
        QTest::keyClicks(box, text);
    };
    type(chooser.si_data[1], column);
    type(chooser.si_data[2], name);
    type(chooser.si_data[3], total);
    QTest::mouseClick(chooser.si_ok, Qt::LeftButton);
}

} // namespace tavro::test
