#include "ruvavo/learner_printouts/detail_report_driver.h"

#include "common/printing/end_report.h"
#include "common/printing/print_state.h"
#include "common/records/family_file.h"
#include "common/records/family_lookups.h"
#include "common/records/learner_state.h"
#include "common/services/globals.h"
#include "platform/printer/printer.h"
#include "platform/settings_text.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "ruvavo/learner_printouts/detail_report.h"
#include "ruvavo/learner_printouts/learner_page_common.h"
#include "ruvavo/learner_printouts/sk125_d1_prg.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>

namespace tavro {

namespace {

// Lines that must be left below a learner for the next one to follow on the same page.
constexpr double detail_room = 22;

QString general_remarks_path()
{
    return join_suite_path(grade_year_path, QStringLiteral("detailverslag_opmerkings.txt"));
}

// Where the next learner starts: summary learners two to a page, the second from 2 lines
// below the middle; detail learners one below the other while 22 lines are left.
void place_next_learner(const detail_report_options& options, double started_at)
{
    printer& p = current_printer();
    p.set_scale(scale_mode::characters);
    const double middle = p.scale_height() / 2;
    if (options.family) {
        start_detail_report_page();
    } else if (options.summary) {
        // Only a learner of the upper half makes room for one in the lower half.
        if (p.current_y() <= middle + 10 && started_at < middle)
            p.set_current_y(middle + 2);
        else
            start_detail_report_page();
    } else if (p.current_y() > p.scale_height() - detail_room) {
        start_detail_report_page();
    }
}

} // namespace

detail_report_options detail_report_options_of(const sk125_d1_prg& form)
{
    detail_report_options o;
    o.summary = form.dv_do[1]->isChecked();
    o.subjects = form.dv_vakke->isChecked();
    o.iq = form.dv_ik->isChecked();
    o.learner_remarks = form.dv_opmerkings->isChecked();
    o.general_remarks = form.dv_alg_opmerkings->isChecked();
    o.family = form.dv_gesin->isChecked();
    o.family_learners = form.dv_leerders->isChecked();
    o.confirmation = form.dv_bevestiging->isChecked();
    o.all_english = form.druk_in_engels->isChecked();
    return o;
}

void load_general_remarks(print_form_store& store)
{
    const QString path = general_remarks_path();
    QString afrikaans;
    QString english;
    if (file_exists(path)) {
        // A file that cannot be read leaves the boxes as they were.
        const auto bytes = read_file(path);
        if (!bytes)
            return;
        settings_reader reader(*bytes);
        if (!reader.at_end())
            afrikaans = reader.next_text();
        if (!reader.at_end())
            english = reader.next_text();
    } else {
        // Written once, whole: a file that is there already is never written again.
        settings_writer writer;
        writer.write_record({value(QString())});
        writer.write_record({value(QString())});
        write_file_replacing(path, writer.bytes());
    }
    set_general_remarks_text(store.opmerkings_taal1, afrikaans);
    set_general_remarks_text(store.opmerkings_taal2, english);
}

void print_detail_reports(sk125_d1_prg& form, const QString& class_line)
{
    const detail_report_options options = detail_report_options_of(form);
    if (options.general_remarks)
        load_general_remarks(form.store);

    printer& p = current_printer();

    detail_page_context context{form.ppl_dta, form.store, options,
                                [&form](const QString& learner) { form.admin_titel->setText(learner); }};
    int count = 0;
    double started_at = 0;
    // The next learner's place is settled when it comes, so no page break follows the last; a
    // class's first page starts with its first learner, so a class without one prints no page.
    form.walk_selected_learners(class_line, [&] {
        if (options.all_english)
            document_language_afrikaans = false;
        const QString key = family_key_of(form.ppl_dta);
        if (key.isEmpty())
            current_family_record_number = -1;
        else
            family_record_index(QStringLiteral("H"), key, true);
        if (count == 0)
            print_detail_report_header();
        else
            place_next_learner(options, started_at);
        ++count;
        p.set_scale(scale_mode::characters);
        started_at = p.current_y();
        print_detail_report_page(context);
    });
    if (count == 0)
        return;
    p.set_scale(scale_mode::characters);
    if (!class_filter.trimmed().isEmpty()) {
        // The next class starts on a page of its own.
        print_page_footer(0, true);
        print_job_state[0] = -1;
        p.set_current_y(0);
    } else if (options.summary) {
        p.set_current_y(p.current_y() + 2);
    }
}

void install_detail_reports()
{
    report_roads()[3].driver = print_detail_reports;
    install_learner_print_form({3});
}

} // namespace tavro
