/*
 * Decides whether a report needs a new page header and, if so, starts the page and draws it.
 * print_page_header first sets up the job and the shared page measures, which print_frame reads,
 * then tests the position and print_job_state. A due header takes one of two paths: an export
 * writes its texts to a worksheet and returns nothing, while a printout gets frame, header block,
 * titles and crests and returns the body's line. On each way out the shared page width is set
 * again to the full width.
 */
#include "common/printing/print_page_header.h"

#include "common/printing/begin_print_job.h"
#include "common/printing/excel_export.h"
#include "common/printing/print_rule.h"
#include "common/printing/print_state.h"
#include "common/services/date_text.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/school_pictures.h"
#include "platform/clock.h"
#include "platform/printer/printer.h"
#include "platform/suite_path.h"
#include "platform/value.h"

#include <cmath>

namespace tavro {

namespace {

page_header_texts texts_of_header(int page)
{
    page_header_texts t;
    t.program = running_program_name();
    t.date = show_date(value(date_value{serial_of_date(today())}));
    t.time = time_text_now().trimmed();
    t.page = (in_language(QStringLiteral("BLADSY : "), QStringLiteral("PAGE : ")) + QString::number(page))
                 .trimmed();
    t.school = school_name.trimmed();
    if (!school_number.trimmed().isEmpty())
        t.school += QStringLiteral(" (") + school_number + u')';
    t.windows = windows_name.trimmed();
    const QString version = program_version_text.trimmed();
    // The version prints only while its first four characters read as the current year: a text
    // starting with 2031 shows during 2031 and is left out from 2032.
    if (!version.isEmpty() && leading_number(version.left(4)) == today().year())
        t.version = version;
    return t;
}

bool is_portrait(const printer& p)
{
    return p.orientation() == page_orientation::portrait;
}

// Leaves the line open, so that a following print_right can fill its other end and finish it.
void print_left(printer& p, const QString& text)
{
    p.set_font_size(8);
    p.tab(3);
    p.print(text, false);
}

void print_centred(printer& p, const QString& text, double size, bool end_line)
{
    // The size is set before the text is measured, since the width depends on it. A text 20 wide
    // on a page of 80 starts at column 30.
    p.set_font_size(size);
    p.set_current_x((p.scale_width() - p.text_width(text)) / 2);
    p.print(text, end_line);
}

void print_right(printer& p, const QString& text)
{
    // The character scale again: it undoes a stretched height for the rest of the block.
    p.set_scale(scale_mode::characters);
    p.set_font_size(8);
    // Ends two columns short of the page's edge: on a page of 80 a text 15 wide starts at column
    // 63.
    p.set_current_x(p.scale_width() - 2 - p.text_width(text));
    p.print(text, true);
}

void print_frame()
{
    // Without a letterhead the frame encloses the whole page, with a line under the header; with
    // one, only the header area is boxed and print_frame_page stays unchanged.
    if (!letterhead_loaded) {
        print_rule(0.25, 0.25, print_page_width, print_bottom_line, false, true);
        print_frame_page = current_printer().page();
        // Top and bottom are the same, so this box is a single horizontal line.
        print_box(0.25, print_header_bottom, print_page_width, print_header_bottom, false, true);
    } else {
        print_rule(0.25, 0.25, print_page_width, print_header_bottom, false, true);
    }
}

void print_titles(printer& p, const QString& title, const QString& subtitle, bool big_title)
{
    p.set_bold(big_title);
    print_centred(p, title.trimmed(), big_title ? 12 : 10, true);
    p.set_bold(false);
    p.set_font_size(print_font_size);
    // Without a subtitle the position stays directly below the title.
    if (subtitle.trimmed().isEmpty())
        return;
    p.set_current_y(p.current_y() + 0.5);
    p.set_bold(big_title);
    print_centred(p, subtitle.trimmed(), 10, true);
    p.set_font_size(print_font_size);
    p.set_current_x(0);
    p.set_current_y(p.current_y() + 1);
    p.set_bold(false);
}

// Builds each line from a left text, which leaves it open, and a right text, which ends it. The
// order of the calls therefore is the layout.
void print_header_block(printer& p, const page_header_texts& t, const QString& title, const QString& subtitle,
                        bool big_title)
{
    print_left(p, t.date);
    print_right(p, t.program);
    print_left(p, t.time);
    print_centred(p, t.school, 10, false);
    print_right(p, t.windows);
    print_left(p, t.page);
    // Without a version nothing ends the page number's line, and the title is centred on that same
    // line; with one, the title starts a line lower.
    if (!t.version.isEmpty())
        print_right(p, t.version);
    print_titles(p, title, subtitle, big_title);
}

// The crest fitted into its box: the longer side of the picture keeps the box's length.
void paint_crest(printer& p, const QImage& crest, double left, double top, double width, double height,
                 bool keep_aspect)
{
    if (crest.isNull())
        return;
    if (keep_aspect) {
        // A wide picture widens the box and a tall one heightens it, cut to whole units: 300 by
        // 200 in a box of 4 by 2 is painted 6 by 2. A square one keeps the box as given.
        if (crest.width() > crest.height())
            width = std::trunc(width * crest.width() / crest.height());
        else if (crest.height() > crest.width())
            height = std::trunc(height * crest.height() / crest.width());
    }
    p.paint_picture(crest, left, top, width, height);
}

void print_crests(printer& p)
{
    static const QStringList crest_programs{QStringLiteral("TAVRO-NIMBA"), QStringLiteral("TAVRO-SCHOOL"),
                                            QStringLiteral("TAVRO-BEHAVIOUR"), QStringLiteral("TAVRO-STAFF")};
    // A program outside this list prints no crests. Its name is compared in capitals, so the
    // entries must be written in capitals.
    if (!crest_programs.contains(running_program_name().toUpper()))
        return;
    const bool portrait = is_portrait(p);
    const double top = portrait ? 2.75 : 3;
    const double width = portrait ? 4 : 3.5;
    const double height = portrait ? 2 : 1.5;
    if (school_crest_enabled)
        paint_crest(p, school_pictures.skl_wapen, 1, top, width, height, true);
    // This crest does not depend on school_crest_enabled and fills its box whatever its shape.
    paint_crest(p, school_pictures.prv_wapen, p.scale_width() - 6, top, width, height, false);
}

void set_page_width(printer& p)
{
    print_page_width = rounded_columns(p.scale_width());
    print_page_columns = print_page_width;
}

} // namespace

std::optional<double> print_page_header(QString& title, const page_header_options& options)
{
    // The full version needs a subtitle it can write to; an empty one never changes the title.
    QString no_subtitle;
    return print_page_header(title, no_subtitle, options);
}

std::optional<double> print_page_header(QString& title, QString& subtitle, const page_header_options& options)
{
    printer& p = current_printer();
    // Must precede the measures below, as orientation and scale decide the page's width and
    // height.
    begin_print_job(options.orientation, options.scale);
    p.set_font_size(10);
    // A quarter column narrower while the frame is drawn; set_page_width puts the full width back
    // before each return.
    print_page_width = rounded_columns(p.scale_width() - 0.25);
    print_page_columns = print_page_width;
    const double height = p.scale_height();
    print_bottom_line = static_cast<float>(height - (is_portrait(p) ? 0.7 : 0.5));
    print_header_bottom = static_cast<float>(is_portrait(p) ? height / 12 - 0.5 : height / 12 + 1);

    const double line = p.current_y();
    const bool due = line >= height - 5 || line == 0 || print_job_state[0] != 0;
    if (!due) {
        set_page_width(p);
        return std::nullopt;
    }
    // An empty page takes the header itself: ending it would waste a sheet and a page number.
    if ((line > 0 || print_job_state[0] == 0) && (export_to_excel || p.page_has_output()))
        p.new_page();
    // Cleared only after the tests above have read it, so one request brings one header.
    print_job_state[0] = 0;
    if (export_to_excel)
        take_export_worksheet();
    // The document is named after the report's first page (a PDF file of it too).
    if (!export_to_excel && !p.document_started() && p.document_name().isEmpty())
        p.set_document_name(title.trimmed());

    if (options.page_only) {
        if (export_to_excel) {
            // The same row as after a full header, so the exported body starts at one place in
            // both cases.
            export_row = 6;
            set_page_width(p);
            return std::nullopt;
        }
    } else {
        if (!export_to_excel)
            print_frame();
        p.move_to(0, is_portrait(p) ? 0.5 : 0.75);
        if (!subtitle.trimmed().isEmpty() && (export_to_excel || !is_portrait(p))) {
            title = title + QStringLiteral(" [") + subtitle.trimmed() + u']';
            // Emptying it keeps a caller that passes the same two strings for the next page from
            // joining the subtitle twice.
            subtitle.clear();
        }
        // Every worksheet holds one page: its page number starts again.
        const page_header_texts t = texts_of_header(export_to_excel ? 1 : p.page());
        if (export_to_excel) {
            write_export_header(t, title);
            export_row = 6;
            set_page_width(p);
            return std::nullopt;
        }
        print_header_block(p, t, title, subtitle, options.big_title);
        // The body starts here however many lines the titles took.
        p.move_to(0, 6);
    }
    // A page-only start gets the crests too.
    print_crests(p);
    const double body = p.current_y();
    set_page_width(p);
    return body;
}

} // namespace tavro
