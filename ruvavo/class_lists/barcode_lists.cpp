/*
 * Turns the chosen learners into rows of Code 39 symbols and prints them in one job, with a list
 * for each class entry and gender group. A list is built in the state's shared grid and printing
 * then empties that grid, so build and print have to alternate. Selection leaves the table on the
 * accepted learner's record, and the row is filled from there.
 */
#include "ruvavo/class_lists/barcode_lists.h"

#include "common/printing/class_selection.h"
#include "common/printing/code39.h"
#include "common/printing/end_report.h"
#include "common/printing/kies_drukker.h"
#include "common/printing/print_grid.h"
#include "common/printing/print_state.h"
#include "common/records/learner_state.h"
#include "common/services/field_helpers.h"
#include "common/services/language.h"
#include "common/services/program_values.h"
#include "platform/dbase/data_control.h"
#include "platform/dialogs.h"
#include "platform/printer/printer.h"
#include "ruvavo/class_lists/class_list_print.h"
#include "ruvavo/class_lists/class_list_rows.h"
#include "ruvavo/class_lists/class_list_state.h"
#include "ruvavo/class_lists/sk125_d2_opsies.h"
#include "ruvavo/class_lists/sk125_d2_prg.h"

#include <QFrame>
#include <QLabel>

#include <algorithm>
#include <stdexcept>

namespace tavro {

int build_barcode_list(class_list_state& state, data_control& table, const class_list_choices& choices,
                       const std::vector<listed_learner>& learners, const QString& class_entry,
                       const QString& gender)
{
    // Selection overwrites both globals as it walks the learners; the caller's values are kept for
    // the length of the build.
    const keep_values keep(current_learner_number, learner_language);
    split_class_entry(class_entry);
    report_grid& grid = state.druk_grid;
    // The old grid's font is taken before the grid is replaced, so its size carries over and only
    // the face changes.
    print_font font = grid.font();
    font.name = QString::fromLatin1(code39_face);
    grid = report_grid(0, 1);
    grid.set_font(font);
    state.list_row_number = 0;
    // The family file as it is now, not as an earlier list read it.
    state.families.reset();
    double widest = 0;
    for (const listed_learner& learner : learners) {
        if (!select_class_list_learner(state, table, choices, learner, class_entry, gender, true))
            continue;
        const QString line = admission_digits(learner.admission_number) + u' ' +
                             field_text(table.recordset().field(QLatin1String("pd_van"))).trimmed();
        // With no heading row, the old row count is the new row's index: a third learner gets r =
        // 2 and list_row_number 3.
        const int r = grid.rows();
        grid.set_rows(r + 1);
        grid.set_text(r, 0, line);
        state.list_row_number = static_cast<float>(r + 1);
        const symbol_shape shape = code39_symbol(line);
        grid.set_row_height(r, shape.height);
        widest = std::max(widest, shape.width);
    }
    // No symbol is cut: the column is as wide as the widest.
    grid.set_col_width(0, widest);
    return grid.rows();
}

void print_built_barcode_list(class_list_state& state)
{
    grid_print_options options;
    options.no_frame = true;
    options.no_rules = true;
    // print_grid gives false while rows remain for another page; the row test keeps an empty grid
    // from being printed at all.
    while (state.druk_grid.rows() > 0 && !print_grid(state.druk_grid, options)) {
        // A full page: the rest goes on a new one.
        current_printer().new_page();
    }
    if (!export_to_excel)
        current_printer().set_font_size(10);
}

void print_barcode_lists(sk125_d2_prg& form)
{
    form.kolom_opskrif_raam->hide();
    report_heading = form.job_heading();
    if (!choose_printer())
        return;
    name_print_job(report_heading);
    form.repaint();
    print_job_state[0] = -1;
    const class_list_choices choices = form.choices();
    const std::vector<listed_learner> learners = listed_learners(form);
    // Without a chosen class, one empty entry makes a single list, as the class test in
    // select_class_list_learner is skipped for it.
    const QStringList entries =
        form.chosen_classes().isEmpty() ? QStringList{QString()} : form.chosen_classes();
    // Selection checks whether the group contains the learner's sex, so "VF" takes both V and F;
    // the empty group skips that check.
    const QStringList groups =
        choices.opsie[4] ? QStringList{QStringLiteral("M"), QStringLiteral("VF")} : QStringList{QString()};
    for (const QString& entry : entries) {
        for (const QString& group : groups) {
            // Caught inside the loops, so a list that fails is reported and the next one is still
            // tried.
            try {
                if (build_barcode_list(form.state, form.ppl_dta, choices, learners, entry, group) > 0)
                    print_built_barcode_list(form.state);
            } catch (const std::exception& e) {
                message_box(in_language(QStringLiteral("STAWEKODELYS NIE GEDRUK NIE: "),
                                        QStringLiteral("BARCODE LIST NOT PRINTED: ")) +
                                entry.trimmed() + u' ' + group + QStringLiteral("\r\n") +
                                QString::fromLocal8Bit(e.what()),
                            dialog_buttons::ok, dialog_icon::exclamation);
            }
        }
    }
    end_report(false);
    form.admin_titel->clear();
}

} // namespace tavro
