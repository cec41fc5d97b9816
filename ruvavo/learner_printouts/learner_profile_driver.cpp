/*
 * Joins the profile page to the form's walk over the ticked learners. The driver is entered as
 * road 2, and print_admin_documents calls it once for each class line; one context serves the
 * whole walk.
 */
#include "ruvavo/learner_printouts/learner_profile_driver.h"

#include "common/printing/end_report.h"
#include "platform/printer/printer.h"
#include "ruvavo/learner_printouts/learner_profile.h"
#include "ruvavo/learner_printouts/sk125_d1_prg.h"

#include <QCheckBox>
#include <QLabel>

namespace tavro {

void print_learner_profiles(sk125_d1_prg& form, const QString& class_line)
{
    learner_page_context context{form.ppl_dta, form.store, form.dv_leerders->isChecked(), form.dv_gesin->isChecked(),
                                 [&form](const QString& learner) { form.admin_titel->setText(learner); }};
    // An exception from the page skips that learner's footer; the walk notes the learner as failed
    // and goes on.
    form.walk_selected_learners(class_line, [&context] {
        print_learner_profile_page(context);
        print_page_footer(0, false, true);
    });
    printer& p = current_printer();
    p.set_scale(scale_mode::characters);
    p.set_current_y(p.current_y() + 2);
}

void install_learner_profiles()
{
    report_roads()[2].driver = print_learner_profiles;
    install_learner_print_form({2});
}

} // namespace tavro
