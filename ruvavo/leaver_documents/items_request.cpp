/*
 * Prints one letter that asks for a learner's outstanding items, from the learner's row and the
 * texts and ticks of the options dialog. The page is started first, on a letterhead or plain, and
 * the blocks then follow from top to bottom through one letter_lines object. Frames are placed
 * relative to the printer's current row, so moving or resizing a block shifts those after it. The
 * two item blocks drop out when their option field is blank.
 */
#include "ruvavo/leaver_documents/items_request.h"

#include "common/printing/begin_print_job.h"
#include "common/printing/end_report.h"
#include "common/printing/excel_export.h"
#include "common/printing/letterhead_settings.h"
#include "common/printing/print_state.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/printer/printer.h"
#include "platform/value.h"
#include "ruvavo/leaver_documents/leaver_drivers.h"
#include "ruvavo/leaver_documents/letter_lines.h"
#include "ruvavo/leaver_documents/sk125_d1_opsie6.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace tavro {

namespace {

// The page up to the heading: the letterhead when one is chosen, else a plain page whose
// text starts at row 2.
void start_request_page(const sk125_d1_opsie6& o)
{
    if (!o.field(8).trimmed().isEmpty()) {
        start_letter_on_letterhead();
        return;
    }
    begin_print_job();
    if (export_to_excel) {
        take_export_worksheet();
        return;
    }
    printer& p = current_printer();
    // The scale comes first: the 2 that follows means the second row only while the printer counts
    // in characters. The worksheet road returns before both.
    p.set_scale(scale_mode::characters);
    p.set_current_y(2);
}

} // namespace

void print_items_request(leaver_learner& l, const sk125_d1_opsie6& o)
{
    const bool afrikaans = l.document_afrikaans;
    const auto text = [afrikaans](const char* a, const char* e) {
        return QString::fromUtf8(afrikaans ? a : e);
    };
    printer& p = current_printer();
    letter_lines lines;

    report_heading = o.field(l.learner_in_ui_language ? 9 : 10);
    start_request_page(o);
    letter_lines::begin_letter();
    print_letter_heading(lines, report_heading, 2, 2);
    l.show_in_title();
    p.set_font_size(10);

    for (int field : {5, 4, 6})
        lines.line_at(letter_x(3), o.field(field).trimmed());
    lines.skip(1);
    lines.line_at(letter_x(6), text("STUUR ASSEBLIEF DIE VOLGENDE ITEMS BETREFFENDE HIERDIE LEERDER AAN NA ",
                                    "PLEASE FORWARD THE FOLLOWING ITEMS CONCERNING THIS LEARNER TO "));
    lines.line_at(letter_x(6), school_name);
    lines.skip(3);

    lines.open_frame(p.current_y() - 1, true, letter_x(29));
    // Label and value share one row; the row is ended only after both are placed.
    for (const detail_row& row : learner_details(l, afrikaans)) {
        lines.at(letter_x(3), row.label);
        lines.at(letter_x(33), row.value);
        lines.end_line();
    }
    lines.close_frame(p.current_y() + 0.25);
    lines.skip(2);

    // A blank field 1 leaves out the whole frame, whatever items are ticked.
    if (!o.field(1).trimmed().isEmpty()) {
        lines.open_frame(p.current_y());
        lines.line_at(letter_x(3), text("AANSOEK VIR UITSTAANDE ITEMS (sien >>)",
                                        "REQUEST FOR OUTSTANDING ITEMS (see >>)"));
        // The items in the learner's language as the interface sees it, in the order of the
        // text that prints; a ticked item is marked whatever its place.
        const bool items_afrikaans =
            l.learner_in_ui_language ? ui_language_afrikaans : !ui_language_afrikaans;
        std::vector<std::pair<QString, bool>> items;
        // The tick is paired with its text before the sort, because afterwards the place in the
        // list no longer tells the item's number.
        for (int item = 0; item < 7; ++item)
            items.emplace_back(sk125_d1_opsie6::standard_item(item, items_afrikaans), o.item_ticked(item));
        // Pairs compare by text first, and QString compares by character code, not by the rules of
        // a language.
        std::sort(items.begin(), items.end());
        for (const auto& [item, ticked] : items) {
            lines.at(letter_x(6), ticked ? QStringLiteral(">>") : QStringLiteral("  "));
            lines.at(letter_x(10), item);
            lines.end_line();
        }
        lines.close_frame(p.current_y() + 0.75);
        lines.skip(3);
    }

    QString other = o.field(2).trimmed();
    if (!other.isEmpty()) {
        lines.open_frame(p.current_y() - 1);
        lines.line_at(letter_x(3),
                      text("STUUR ASB DIE VOLGENDE ITEMS AAN", "PLEASE FORWARD THE FOLOWING ITEMS"));
        // The items wrap inside the frame, a column short of its right side.
        const double start = round_half_even(letter_x(6)) - 1;
        // What is left of the page to the right of the text's start, less one column, at 120 units
        // a column: 60 columns left give 7200. The wrap measures with the printer's present font,
        // so the font size must be set before this.
        const double room = (print_page_width - letter_centre() - start - 1) * 120;
        for (const QString& line : wrapped_to_width(other, p.font(), room))
            lines.line_at(letter_x(6), line);
        lines.close_frame(p.current_y() + 0.75);
        lines.skip(2);
    }

    // Asks for six rows together, so that the thanks and the signing lines are not parted by a
    // page break.
    lines.keep_together(6);
    lines.line_at(letter_x(3), text("BAIE DANKIE.", "THANK YOU."));
    lines.skip(3);
    print_signature_lines(lines,
                          principal_caption(text(" (HOOF)", " (PRINCIPAL)"),
                                            text("HANDTEKENING VAN HOOF", "SIGNATURE OF PRINCIPAL")),
                          text("DATUM", "DATE"), 75);
    print_page_footer(0, true);
}

// The letter's body calls this for each learner, so it reads the options as they stand at print
// time.
sk125_d1_opsie6& items_request_options()
{
    return loaded_options<sk125_d1_opsie6>();
}

} // namespace tavro
