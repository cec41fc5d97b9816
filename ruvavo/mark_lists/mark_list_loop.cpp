/*
 * Drives the print step: it gathers what a run needs from the window, plans the lists, then enters
 * and prints them one after another. One mark_list_run passes through all the lists, so what is
 * worked out for one can serve the next. For each planned list enter_planned_list must come before
 * printing, because it sets the subject in the run that print_subject_mark_list reads. The first
 * list that throws ends the run.
 */
#include "ruvavo/mark_lists/mark_list_loop.h"

#include "common/marks/task_list.h"
#include "common/printing/end_report.h"
#include "common/printing/excel_export.h"
#include "common/printing/print_progress.h"
#include "common/printing/print_state.h"
#include "common/services/field_helpers.h"
#include "common/services/language.h"
#include "common/windows/check_list_box.h"
#include "platform/dialogs.h"
#include "platform/printer/printer.h"
#include "platform/truncation.h"
#include "platform/value.h"
#include "ruvavo/mark_lists/mark_list_print.h"
#include "ruvavo/mark_lists/sk127_puntelyste_opsies.h"
#include "ruvavo/mark_lists/sk127_puntelyste_prg.h"

#include <QListWidget>

#include <exception>

namespace tavro {

mark_list_run start_mark_list_run(sk127_puntelyste_prg& window)
{
    mark_list_run run;
    run.choices = window.options().choices();
    run.language = window.mark_list_language;
    // The run points at the window's learners and groups and holds no copy of them, so the window
    // must outlive the run and leave both in place while it prints.
    run.learners = &window.learners;
    run.groups = &window.groups;
    run.symbols = window.simboollys;
    run.spread_base_format = window.spread_format;
    run.post_codes = window.personeelpos;
    run.post_names = window.personeellys;
    run.kept_grids = window.kept_grids;
    return run;
}

std::vector<planned_list> plan_of_run(const sk127_puntelyste_prg& window, const mark_list_run& run)
{
    const QList<int> subjects = window.chosen_subjects();
    const QStringList ticked = window.chosen_groups();
    // Ticked groups count only when exactly one subject is chosen. With more subjects the null
    // pointer tells plan_mark_lists to take all groups of each.
    return plan_mark_lists(subjects, window.vak_afk, window.groups.grid, subjects.size() == 1 ? &ticked : nullptr,
                           run.choices.grouping);
}

std::optional<list_group> enter_planned_list(mark_list_run& run, sk127_puntelyste_prg& window,
                                             const planned_list& planned)
{
    const sk127_puntelyste_opsies& o = window.options();
    const int s = planned.subject;
    run.subject_code = window.vak_afk.value(s).trimmed();
    run.subject_name = run.language == u"A" ? o.vak_name->item(s)->text() : o.sbj_nmes->item(s)->text();
    run.list_subject_total = truncate_to<int>(leading_number(window.vak_tot.value(s)));
    window.list_subject_code = run.subject_code;
    // Needs the subject code set above, since the task names belong to the subject.
    if (run.choices.components)
        fill_mark_task_list(run.subject_code, run.task_names, true);
    switch (run.choices.grouping) {
    case mark_list_grouping::post_numbers:
    case mark_list_grouping::post_combinations: {
        // Post "7" becomes "  7", the same three-wide form that plan_mark_lists uses in its keys.
        list_group g{pad_left(value(planned.cells[1].trimmed()), 3), pad_left(value(planned.cells[2].trimmed()), 3)};
        // The run already carries this subject by now. That does no harm, as the next planned list
        // sets its own before printing.
        if (g.group.trimmed().isEmpty() && g.combination.trimmed().isEmpty())
            return std::nullopt;
        return g;
    }
    case mark_list_grouping::class_numbers:
        return list_group{planned.cells[1].trimmed(), QString()};
    case mark_list_grouping::whole_grade:
        break;
    }
    // The whole grade is one group, written "*".
    return list_group{QStringLiteral("*"), QString()};
}

bool print_mark_lists_for_subjects(sk127_puntelyste_prg& window)
{
    mark_list_run run = start_mark_list_run(window);
    for (const planned_list& planned : plan_of_run(window, run)) {
        const std::optional<list_group> g = enter_planned_list(run, window, planned);
        if (!g)
            continue;
        try {
            print_subject_mark_list(run, g->group, g->combination);
        } catch (const std::exception& e) {
            // The half-made report is given up before the message opens, and the remaining lists
            // are not tried.
            abandon_report();
            message_box(in_language(QStringLiteral("PUNTELYS NIE GEDRUK NIE: "),
                                    QStringLiteral("MARK LIST NOT PRINTED: ")) +
                            run.subject_name + u' ' + g->group.trimmed() + QStringLiteral("\r\n") +
                            QString::fromLocal8Bit(e.what()),
                        dialog_buttons::ok, dialog_icon::exclamation);
            return false;
        }
        print_job_state[0] = -1;
    }
    return true;
}

} // namespace tavro
