#include "ruvavo/mark_lists/mark_list_loop.h"

#include "common/marks/task_list.h"
#include "common/printing/excel_export.h"
#include "common/printing/print_progress.h"
#include "common/printing/print_state.h"
#include "common/services/field_helpers.h"
#include "common/services/language.h"
#include "common/windows/check_list_box.h"
#include "platform/dialogs.h"
#include "platform/printer/printer.h"
#include "platform/value.h"
#include "ruvavo/mark_lists/mark_list_print.h"
#include "ruvavo/mark_lists/sk127_puntelyste_opsies.h"
#include "ruvavo/mark_lists/sk127_puntelyste_prg.h"

#include <QListWidget>

#include <exception>

namespace tavro {

namespace {

// The job is dropped: no page reaches the printer and no workbook is saved.
void abandon_report()
{
    if (export_to_excel) {
        export_workbook.reset();
        export_sheet = nullptr;
        export_to_excel = false;
    } else {
        current_printer().kill_doc();
    }
    hide_print_progress();
}

} // namespace

bool print_mark_lists_for_subjects(sk127_puntelyste_prg& window)
{
    const sk127_puntelyste_opsies& o = window.options();
    mark_list_run run;
    run.choices = o.choices();
    run.language = window.mark_list_language;
    run.learners = &window.learners;
    run.groups = &window.groups;
    run.symbols = window.simboollys;
    run.spread_base_format = window.spread_format;
    run.post_codes = window.personeelpos;
    run.post_names = window.personeellys;
    run.kept_grids = window.kept_grids;

    const QList<int> subjects = window.chosen_subjects();
    const QStringList ticked = window.chosen_groups();
    const std::vector<planned_list> plan =
        plan_mark_lists(subjects, window.vak_afk, window.groups.grid,
                        subjects.size() == 1 ? &ticked : nullptr, run.choices.grouping);
    for (const planned_list& planned : plan) {
        const int s = planned.subject;
        run.subject_code = window.vak_afk.value(s).trimmed();
        run.subject_name = run.language == u"A" ? o.vak_name->item(s)->text() : o.sbj_nmes->item(s)->text();
        run.subject_total = static_cast<int>(leading_number(window.vak_tot.value(s)));
        window.list_subject_code = run.subject_code;
        if (run.choices.components)
            fill_mark_task_list(run.subject_code, run.task_names, true);
        QString group;
        QString combination;
        switch (run.choices.grouping) {
        case mark_list_grouping::post_numbers:
        case mark_list_grouping::post_combinations:
            group = pad_left(value(planned.cells[1].trimmed()), 3);
            combination = pad_left(value(planned.cells[2].trimmed()), 3);
            if (group.trimmed().isEmpty() && combination.trimmed().isEmpty())
                continue;
            break;
        case mark_list_grouping::class_numbers:
            group = planned.cells[1].trimmed();
            break;
        case mark_list_grouping::whole_grade:
            group = QStringLiteral("*");
            break;
        }
        try {
            print_subject_mark_list(run, group, combination);
        } catch (const std::exception& e) {
            abandon_report();
            message_box(in_language(QStringLiteral("PUNTELYS NIE GEDRUK NIE: "),
                                    QStringLiteral("MARK LIST NOT PRINTED: ")) +
                            run.subject_name + u' ' + group.trimmed() + QStringLiteral("\r\n") +
                            QString::fromLocal8Bit(e.what()),
                        dialog_buttons::ok, dialog_icon::exclamation);
            return false;
        }
        print_job_state[0] = -1;
    }
    return true;
}

} // namespace tavro
