#include "common/printing/end_report.h"

#include "common/printing/excel_export.h"
#include "common/printing/output_files.h"
#include "common/printing/print_progress.h"
#include "common/printing/print_state.h"
#include "common/printing/printer_choice.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/dialogs.h"
#include "platform/printer/printer.h"
#include "platform/suite_path.h"

#include <algorithm>

namespace tavro {

namespace {

std::function<void()> report_end_listener;

QString brand_prefix()
{
    return running_program_name() + QStringLiteral(" KORVANDIS (") + program_version_text.trimmed();
}

// The line on which a text in the printer's font stands at the foot of the page, `line` where
// nothing is in its way: on a page with a frame, clear above the frame's bottom rule, which
// would otherwise run through it.
double foot_text_line(const printer& p, double line)
{
    if (print_frame_page != p.page())
        return line;
    return std::min(line, print_bottom_line - p.text_height() - 0.1);
}

// Where a text at the foot of the page ends: at the page's right edge, or on a page with a frame
// clear inside the frame's right rule, which would otherwise run through it.
double foot_text_right(const printer& p)
{
    if (print_frame_page != p.page())
        return p.scale_width();
    return std::min(p.scale_width(), print_page_width - 0.5);
}

void print_report_footer(printer& p)
{
    p.set_font_size(8);
    p.move_to(2, foot_text_line(p, print_bottom_line - 0.5));
    p.print(report_heading, false);
    const QString brand = QStringLiteral("KORVANDIS (") + windows_name.trimmed() + u')';
    p.set_current_x(foot_text_right(p) - p.text_width(brand));
    p.print(brand, true);
}

void print_end_brand_line(printer& p)
{
    if (!(p.scale_height() - 1.25 > p.current_y() + 2))
        return;
    p.set_font_size(6);
    p.move_to(2, foot_text_line(p, print_bottom_line - 0.5));
    p.print(brand_prefix() + QStringLiteral("  ") + windows_name.trimmed() + u')', true);
}

// What became of the document: its pages, the file it went into, or why that file was not
// written (then that alone is said).
void report_pages(const printer::document_result& document, const QStringList& not_printed,
                  const QStringList& notes)
{
    if (document.failure) {
        tell_write_failure(suite_path_of_host(document.file), *document.failure);
        return;
    }
    const int pages = document.pages;
    const QString saved = document.file.isEmpty() || pages == 0
                              ? QString()
                              : QStringLiteral("\r\n\r\n") + in_language(QStringLiteral("GESTOOR AS "),
                                                                         QStringLiteral("SAVED AS ")) +
                                    suite_path_of_host(document.file);
    if (!not_printed.isEmpty()) {
        message_box(in_language(QStringLiteral("DRUKWERK ONVOLTOOI (%1 bladsye). NIE GEDRUK NIE:"),
                                QStringLiteral("PRINTING INCOMPLETE (%1 pages). NOT PRINTED:"))
                                .arg(pages) +
                        QStringLiteral("\r\n") + not_printed.join(QStringLiteral("\r\n")) + saved +
                        run_notes_text(notes),
                    dialog_buttons::ok, dialog_icon::exclamation);
    } else if (pages > 0) {
        // Complete only where nothing was left out: a note names what was.
        message_box((notes.isEmpty() ? in_language(QStringLiteral("DRUKWERK VOLTOOI (%1 bladsye)"),
                                                   QStringLiteral("PRINTING COMPLETE (%1 pages)"))
                                     : in_language(QStringLiteral("GEDRUK MET WEGLATINGS (%1 bladsye)"),
                                                   QStringLiteral("PRINTED WITH OMISSIONS (%1 pages)")))
                            .arg(pages) +
                        saved + run_notes_text(notes),
                    dialog_buttons::ok,
                    notes.isEmpty() ? dialog_icon::information : dialog_icon::exclamation);
    } else {
        message_box(
            in_language(QStringLiteral("NIKS IS GEDRUK NIE."), QStringLiteral("NOTHING WAS PRINTED.")),
            dialog_buttons::ok, dialog_icon::exclamation);
    }
}

void end_paper_report(bool report_footer, bool brand_line, const QStringList& not_printed, const QStringList& notes)
{
    printer& p = current_printer();
    p.set_font({QStringLiteral("ARIAL"), 10});
    p.set_fore_colour(qRgb(0, 0, 0));
    // The foot of the page is found in lines even when a report left the printer in twips.
    p.set_scale(scale_mode::characters);
    if (p.current_y() > 5) {
        if (report_footer)
            print_report_footer(p);
        else if (brand_line)
            print_end_brand_line(p);
    }
    p.end_doc();
    if (report_end_listener)
        report_end_listener();
    set_print_progress_page(QStringLiteral("0"));
    set_print_progress_heading(QString());
    hide_print_progress();
    report_pages(p.last_document(), not_printed, notes);
}

} // namespace

void end_report(bool report_footer, bool brand_line, const QStringList& not_printed, const QStringList& notes)
{
    if (export_to_excel)
        end_excel_report(not_printed, notes);
    else
        end_paper_report(report_footer, brand_line, not_printed, notes);
    // The next job shows and names its own heading, or none.
    report_heading.clear();
    put_back_print_job_values();
}

void abandon_report()
{
    if (export_to_excel)
        abandon_excel_export();
    else
        current_printer().kill_doc();
    hide_print_progress();
    put_back_print_job_values();
}

QString run_notes_text(const QStringList& notes)
{
    if (notes.isEmpty())
        return QString();
    return QStringLiteral("\r\n\r\n") + in_language(QStringLiteral("LET WEL:"), QStringLiteral("PLEASE NOTE:")) +
           QStringLiteral("\r\n") + notes.join(QStringLiteral("\r\n"));
}

QString dropped_photo_note(const QString& photo_file)
{
    return in_language(QStringLiteral("GEDRUK SONDER FOTO: ") + photo_file +
                           QStringLiteral(" IS NIE 'N LEESBARE PRENT NIE"),
                       QStringLiteral("PRINTED WITHOUT PHOTO: ") + photo_file +
                           QStringLiteral(" IS NOT A READABLE PICTURE"));
}

void print_page_footer(double footer_line, bool new_page, bool print)
{
    printer& p = current_printer();
    if (footer_line == 0)
        footer_line = p.scale_height() - 1.25;
    if (footer_line > p.current_y() + 2 && print) {
        p.set_font_size(6);
        p.move_to(2, foot_text_line(p, footer_line + 0.25));
        p.print(brand_prefix() + u')', true);
    }
    if (new_page)
        p.new_page();
}

void set_report_end_listener(std::function<void()> listener)
{
    report_end_listener = std::move(listener);
}

} // namespace tavro
