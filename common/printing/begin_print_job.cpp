/*
 * Prepares the current printer for a page and publishes the measures that page drawing shares:
 * font size, width, header bottom and bottom line. begin_print_job may run again for each page;
 * what must hold for a whole document is set only before the document has started. The measures
 * are taken after scale and orientation are set, because they depend on both.
 */
#include "common/printing/begin_print_job.h"

#include "common/printing/no_printer.h"
#include "common/printing/print_progress.h"
#include "common/printing/print_state.h"
#include "common/printing/printer_choice.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/printer/printer.h"
#include "platform/settings_text.h"
#include "platform/suite_files.h"
#include "platform/value.h"

namespace tavro {

namespace {

void show_job_progress(printer& p)
{
    if (!print_progress().visible)
        show_print_progress();
    const QString heading = report_heading.trimmed();
    set_print_progress_heading(!heading.isEmpty() ? report_heading
                                                  : in_language(QStringLiteral(" BESIG MET DRUKWERK ... "),
                                                                QStringLiteral(" BUSY WITH PRINTING ... ")));
    set_print_progress_printer(printer_shown(ui_language_afrikaans));
    set_print_progress_page(QString::number(p.page()));
}

// The colour choice: the first value of the colour file; a file that cannot be read leaves
// the choice as it was, and no file means black.
void read_colour_printing()
{
    if (general_data_path.isEmpty() || !file_exists(colour_printer_file())) {
        colour_printing = false;
        return;
    }
    const auto bytes = read_file(colour_printer_file());
    if (!bytes)
        return;
    settings_reader reader(*bytes);
    // An empty file also leaves the choice as it was.
    if (reader.at_end())
        return;
    colour_printing = reader.next().flag();
}

} // namespace

// Halves go to the even number: 80.5 gives 80 and 81.5 gives 82.
std::int16_t rounded_columns(double columns)
{
    return to_int16(round_half_even(columns));
}

void begin_print_job(const QString& orientation, double scale)
{
    if (export_to_excel)
        return;
    printer& p = current_printer();
    // This comes before the progress window, which shows the printer's name.
    use_pdf_when_no_printer(p);
    show_job_progress(p);

    p.set_scale(scale_mode::characters);
    // The stretch multiplies the height of the character scale, so it must follow set_scale; the
    // header and bottom lines below are then worked out from the stretched height.
    if (scale != 1)
        p.set_scale_height(p.scale_height() * scale);
    const bool portrait = orientation == QLatin1String("A4_portrait");
    // With any other value in element 0 the printer keeps its orientation, while print_font_size
    // still follows the orientation asked for.
    if (print_job_state[0] == -1)
        p.set_orientation(portrait ? page_orientation::portrait : page_orientation::landscape);
    print_font_size = portrait ? 10 : 8;

    // Every page header starts a job again: the colour choice holds for the whole document.
    if (!p.document_started()) {
        read_colour_printing();
        print_frame_page = 0;
    }
    p.set_font_name(QStringLiteral("Lucida Console"));
    p.set_font_size(print_font_size);
    print_page_width = rounded_columns(p.scale_width());
    print_page_columns = print_page_width;
    print_job_state[1] = print_page_width;
    const double height = p.scale_height();
    // The printer's actual orientation decides here, not the argument: a portrait height of 66
    // gives 66 / 12 - 0.5 = 5, and a landscape height of 48 gives 48 / 12 + 1 = 5.
    print_header_bottom = static_cast<float>(p.orientation() == page_orientation::portrait ? height / 12 - 0.5
                                                                                           : height / 12 + 1);
    print_bottom_line = static_cast<float>(height - 1.25);
    p.set_draw_width(2);
    // The printer is left at size 10 even when print_font_size is 8.
    reset_printer_font();
}

void reset_printer_font()
{
    printer& p = current_printer();
    p.set_font({QStringLiteral("Lucida Console"), 10});
    p.set_fore_colour(qRgb(0, 0, 0));
    p.set_font_transparent(true);
}

} // namespace tavro
