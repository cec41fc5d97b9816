// The learner profiles of a grade of 400 learners (absences, merits, extra-mural entries, marks
// and, for some, learner remarks files) printed to PDF through the print form, beside a run
// over its first 20 learners in the same process: a learner of the long run may take at most
// 1.25 times as long as one of the short run, so no file is read again for every learner.
#include "bench/bench_program.h"
#include "bench/bench_school.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/printer/painter_device.h"
#include "platform/printer/printer.h"
#include "ruvavo/learner_printouts/learner_profile_driver.h"
#include "ruvavo/learner_printouts/print_form_store.h"
#include "ruvavo/learner_printouts/sk125_d1_prg.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

using namespace tavro;

constexpr int learners = 400;
constexpr int short_run = 20;
const int rounds = bench_rounds(3);

// Clicks the named button of the modal window that shows next.
void click_when_shown(const char* button)
{
    QTimer::singleShot(0, [name = QString::fromLatin1(button)] {
        if (QWidget* window = QApplication::activeModalWidget())
            if (auto* b = window->findChild<QPushButton*>(name))
                b->click();
    });
}

// The profiles of list rows 1 to `rows` into a PDF file; the seconds they took.
pass_time print_profiles(sk125_d1_prg& form, int rows, const QString& pdf)
{
    current_printer().set_device(std::make_shared<pdf_file_device>(pdf));
    form.ppl_data[3]->setText(QStringLiteral("1"));
    form.ppl_data[4]->setText(QString::number(rows));
    const stopwatch clock;
    click_when_shown("druk_ok");
    form.sk_ok_Click(0);
    return clock.elapsed();
}

} // namespace

int main(int argc, char** argv)
{
    const bench_program program(argc, argv);
    const bench_school school({.grades = {QStringLiteral("11")},
                               .learners_per_grade = learners,
                               .grade_files = true,
                               .learner_details = true,
                               .attendance = true,
                               .document_files = true});
    school.start();
    school.print_in_english();
    subject_slot_counts = {20, 20, 10};
    cycle_count = 5;
    install_learner_profiles();
    report_kind = 2;

    // The class choice of the load: the whole grade.
    click_when_shown("admin_exit");
    sk125_d1_prg* form = sk125_d1_prg::show_form(nullptr);
    if (!form) {
        std::fprintf(stderr, "the print form did not open\n");
        return 1;
    }
    // Active and inactive learners alike.
    form->aov_wyser->setCurrentRow(2);
    form->aov_wyser_Click();

    const QString pdf = school.file(QStringLiteral("profiles.pdf"));
    print_profiles(*form, short_run, pdf);
    pass_time short_runs;
    pass_time long_runs;
    for (int round = 0; round < rounds; ++round) {
        short_runs += print_profiles(*form, short_run, pdf);
        long_runs += print_profiles(*form, learners, pdf);
    }
    const double short_seconds = short_runs.wall;
    const double long_seconds = long_runs.wall;
    const double short_each = short_seconds / rounds / short_run;
    const double long_each = long_seconds / rounds / learners;
    std::printf("profiles of %d learners: %.3f s a run, %.2f ms a learner (%s)\n", learners,
                long_seconds / rounds, long_each * 1000, long_runs.peak_text().c_str());
    std::printf("profiles of %d learners: %.3f s a run, %.2f ms a learner (%s)\n", short_run,
                short_seconds / rounds, short_each * 1000, short_runs.peak_text().c_str());
    print_ratio(qPrintable(QStringLiteral("a learner of %1 / a learner of %2").arg(learners).arg(short_run)),
                ratio_of(long_each, short_each), "goal at most 1.25");
    delete form;
    return 0;
}
