// The learner profiles of a grade of 400 learners (absences, merits, extra-mural entries, marks
// and, for some, learner remarks files) printed to PDF through the print form, beside a run
// over its first 20 learners in the same process: a learner of the long run may take at most
// 1.25 times as long as one of the short run, so no file is read again for every learner.
#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/dialogs.h"
#include "platform/printer/painter_device.h"
#include "platform/printer/printer.h"
#include "platform/suite_path.h"
#include "ruvavo/learner_printouts/learner_profile_driver.h"
#include "ruvavo/learner_printouts/print_form_store.h"
#include "ruvavo/learner_printouts/sk125_d1_prg.h"
#include "tools/sample_school/sample_school.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

using namespace tavro;

constexpr int learners = 400;
constexpr int short_run = 20;
constexpr int rounds = 3;

class quiet_dialogs : public dialog_backend {
public:
    dialog_reply show(const dialog_request&) override
    {
        dialog_reply reply;
        reply.answer = dialog_answer::ok;
        reply.accepted = true;
        return reply;
    }
};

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
double print_profiles(sk125_d1_prg& form, int rows, const QString& pdf)
{
    current_printer().set_device(std::make_shared<pdf_file_device>(pdf));
    form.ppl_data[3]->setText(QStringLiteral("1"));
    form.ppl_data[4]->setText(QString::number(rows));
    QElapsedTimer clock;
    clock.start();
    click_when_shown("druk_ok");
    form.sk_ok_Click(0);
    return clock.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    quiet_dialogs dialogs;
    set_dialog_backend(&dialogs);
    QTemporaryDir dir;
    sample_school_options options;
    options.root = dir.path();
    options.grades = {QStringLiteral("11")};
    options.learners_per_grade = learners;
    options.grade_files = true;
    options.learner_details = true;
    options.attendance = true;
    options.document_files = true;
    if (!dir.isValid() || !make_sample_school(options)) {
        std::fprintf(stderr, "could not build the sample school\n");
        return 1;
    }
    set_program(QStringLiteral("C:\\Program Files (x86)\\TAVRO-RUVAVO"), QStringLiteral("TAVRO-RUVAVO"));
    use_sample_school_paths(2026, QStringLiteral("11"));
    working_grade = QStringLiteral("11");
    working_year = QStringLiteral("2026");
    print_grade_name = QStringLiteral("11");
    ui_language_afrikaans = false;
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

    const QString pdf = dir.filePath(QStringLiteral("profiles.pdf"));
    print_profiles(*form, short_run, pdf);
    double short_seconds = 0;
    double long_seconds = 0;
    for (int round = 0; round < rounds; ++round) {
        short_seconds += print_profiles(*form, short_run, pdf);
        long_seconds += print_profiles(*form, learners, pdf);
    }
    const double short_each = short_seconds / rounds / short_run;
    const double long_each = long_seconds / rounds / learners;
    std::printf("profiles of %d learners: %.3f s a run, %.2f ms a learner\n", learners, long_seconds / rounds,
                long_each * 1000);
    std::printf("profiles of %d learners: %.3f s a run, %.2f ms a learner\n", short_run, short_seconds / rounds,
                short_each * 1000);
    std::printf("a learner of %d / a learner of %d: %.2f (goal at most 1.25)\n", learners, short_run,
                short_each > 0 ? long_each / short_each : 0);
    delete form;
    set_dialog_backend(nullptr);
    return 0;
}
