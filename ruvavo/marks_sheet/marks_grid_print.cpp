#include "ruvavo/marks_sheet/marks_grid_print.h"

#include "common/printing/begin_print_job.h"
#include "common/printing/excel_export.h"
#include "common/printing/kies_drukker.h"
#include "common/printing/output_files.h"
#include "common/printing/print_grid.h"
#include "common/printing/print_progress.h"
#include "common/printing/print_state.h"
#include "common/printing/report_grid.h"
#include "common/services/language.h"
#include "platform/dialogs.h"
#include "platform/printer/printer.h"
#include "platform/suite_path.h"

namespace tavro {

namespace {

constexpr int landscape_from_columns = 21;
constexpr double first_line = 3;

void end_sheet_document()
{
    if (export_to_excel) {
        end_excel_report();
        return;
    }
    printer& p = current_printer();
    const int pages = p.end_doc();
    p.set_orientation(page_orientation::portrait);
    set_print_progress_page(QStringLiteral("0"));
    set_print_progress_heading(QString());
    hide_print_progress();
    // The sheet has no completion message of its own; only a document that did not reach the
    // printer is said, with the reason when its file could not be written.
    if (const auto& document = p.last_document(); document.failure)
        tell_write_failure(suite_path_of_host(document.file), *document.failure);
    else if (pages == 0)
        message_box(in_language(QStringLiteral("DIE PUNTEMATRIKS IS NIE GEDRUK NIE."),
                                QStringLiteral("THE MARKS MATRIX WAS NOT PRINTED.")),
                    dialog_buttons::ok, dialog_icon::exclamation);
}

} // namespace

bool druk_pnt_grid(const report_grid& dpg_grid, bool Druk_Klaar, bool druk_heads, bool New_Page,
                   const QString& caption)
{
    printer& p = current_printer();
    if (druk_heads && New_Page) {
        report_heading = caption;
        if (!choose_printer())
            return false;
        if (!export_to_excel) {
            print_job_state[0] = -1;
            begin_print_job(dpg_grid.cols() >= landscape_from_columns ? QStringLiteral("A4_landscape")
                                                                      : QStringLiteral("A4_portrait"));
            p.set_current_y(first_line);
        }
    }

    // The grid printer removes the rows it printed: the sheet's grid stays as it is.
    report_grid grid = dpg_grid;
    for (int r = 0; r < grid.rows(); ++r)
        for (int c = 0; c < grid.cols(); ++c) {
            print_font font = grid.cell_font(r, c);
            font.name = QStringLiteral("Arial");
            font.size = 8;
            grid.cell(r, c).font = font;
        }
    grid_print_options options;
    options.left_margin = 120;
    options.top_gap = New_Page ? 120 : p.current_y() + 120;
    options.title = druk_heads ? caption : QString();
    options.rule_interval = 1;
    // A grid longer than the page goes on over the next pages instead of losing its rows.
    while (!print_grid(grid, options)) {
        p.new_page();
        p.set_current_y(first_line);
        options.title.clear();
        options.top_gap = 120;
    }

    if (Druk_Klaar)
        end_sheet_document();
    else if (!export_to_excel)
        p.set_current_y(p.current_y() + 2);
    return true;
}

void print_marks_grids(const std::vector<const report_grid*>& grids, const QString& caption)
{
    for (std::size_t i = 0; i < grids.size(); ++i) {
        const bool first = i == 0;
        if (!druk_pnt_grid(*grids[i], i + 1 == grids.size(), first, first, caption))
            return;
    }
}

} // namespace tavro
