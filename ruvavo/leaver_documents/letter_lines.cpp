/*
 * Puts a letter together line by line, on the printer or, while export_to_excel is set, as rows of
 * cells in export_sheet. A line begins with at or at_x, may grow through more, and is finished by
 * end_line; the first piece of a printed line makes sure the page has room for it. An open frame
 * is carried across such a page break. The free functions start and continue the letter's pages
 * and build its heading, wrapped text and signature lines on these calls.
 */
#include "ruvavo/leaver_documents/letter_lines.h"

#include "common/printing/excel_export.h"
#include "common/printing/letterhead_settings.h"
#include "common/printing/line_breaks.h"
#include "common/printing/print_letterhead.h"
#include "common/printing/print_rule.h"
#include "common/printing/print_state.h"
#include "common/services/globals.h"
#include "common/services/school_pictures.h"
#include "platform/printer/print_font.h"
#include "platform/printer/printer.h"
#include "platform/value.h"

#include <algorithm>

namespace tavro {

void letter_lines::begin_letter()
{
    if (export_to_excel)
        export_row = 6;
}

// The lowest position a line's bottom may reach, in character lines: a page of 66 with a
// letter_bottom of 4 gives 61, or 65 when no letterhead is loaded.
double letter_lines::footer_line()
{
    printer& p = current_printer();
    p.set_scale(scale_mode::characters);
    // The letterhead's bottom margin shortens the page.
    return p.scale_height() - (letterhead_loaded ? letter_bottom : 0) - 1;
}

void letter_lines::make_room()
{
    printer& p = current_printer();
    if (p.current_y() + 1 <= footer_line())
        return;
    // The open frame is closed a quarter line below the text, at most a quarter line below the
    // footer line, and goes on from the top of the next page. Only its top changes there, so the
    // divider and second outline carry over; the text resumes one line lower.
    const std::optional<frame> open = m_frame;
    if (open)
        draw_frame(std::min(p.current_y(), footer_line()) + 0.25);
    continue_letter_on_new_page();
    if (open) {
        m_frame->top = p.current_y();
        p.set_current_y(p.current_y() + 1);
    }
}

void letter_lines::at(double column, const QString& text)
{
    at_x(std::max(0.0, round_half_even(column) - 1), text);
}

void letter_lines::at_x(double x, const QString& text)
{
    // In an export x plays no part: the pieces fill the cells from left to right in the order of
    // the calls.
    if (export_to_excel) {
        m_row << text;
        return;
    }
    printer& p = current_printer();
    p.set_scale(scale_mode::characters);
    // The grid printers leave the printer drawing text on white; a letter's line must not
    // cover the underlining of the line above.
    p.set_font_transparent(true);
    // A piece that would start left of where the last one ended goes on a new line, which must
    // then find its own room. The 0.001 absorbs rounding in the position.
    if (p.current_x() > x + 0.001) {
        p.new_line();
        m_in_line = false;
    }
    // Asked once per line, so a page break cannot split its pieces. It comes before x is set
    // because a new page puts x back to 0.
    if (!m_in_line)
        make_room();
    m_in_line = true;
    p.set_current_x(x);
    p.print(text, false);
}

void letter_lines::more(const QString& text)
{
    if (export_to_excel) {
        if (m_row.isEmpty())
            m_row << text;
        else
            m_row.last() += text;
        return;
    }
    current_printer().print(text, false);
}

void letter_lines::end_line()
{
    m_in_line = false;
    if (export_to_excel) {
        if (export_sheet) {
            for (int i = 0; i < m_row.size(); ++i)
                export_sheet->set_text(export_row, i + 1, m_row[i]);
        }
        m_row.clear();
        ++export_row;
        return;
    }
    printer& p = current_printer();
    p.set_scale(scale_mode::characters);
    p.new_line();
}

// Moves down without a page check; the next line's first piece makes that. An export gets no empty
// rows from it.
void letter_lines::skip(double lines)
{
    if (export_to_excel)
        return;
    printer& p = current_printer();
    p.set_scale(scale_mode::characters);
    p.set_current_y(p.current_y() + lines);
}

// True when a new page was begun. With the footer line at 61, three lines from 58 stay and from
// 58.5 move. Call it with no frame open, since it neither closes nor reopens one, unlike
// make_room.
bool letter_lines::keep_together(double lines)
{
    if (export_to_excel)
        return false;
    printer& p = current_printer();
    if (p.current_y() + lines <= footer_line())
        return false;
    continue_letter_on_new_page();
    return true;
}

// Nothing is drawn yet, as the bottom is known only at close_frame or at a page break.
void letter_lines::open_frame(double top, bool second_outline, std::optional<double> divider)
{
    m_frame = frame{top, second_outline, divider};
}

void letter_lines::close_frame(double bottom)
{
    if (m_frame)
        draw_frame(bottom);
    m_frame.reset();
}

// Needs m_frame to be set; both callers check that first.
void letter_lines::draw_frame(double bottom) const
{
    if (export_to_excel)
        return;
    printer& p = current_printer();
    p.set_scale(scale_mode::characters);
    print_rule(letter_left, m_frame->top, print_page_width - letter_centre(), bottom,
               m_frame->second_outline);
    if (m_frame->divider)
        print_box(*m_frame->divider, m_frame->top, *m_frame->divider, bottom);
}

void start_letter_on_letterhead()
{
    const float top = print_letterhead(QStringLiteral("A4_portrait"), 1, school_pictures.skl_wapen,
                                       school_pictures.prv_wapen);
    printer& p = current_printer();
    p.set_scale(scale_mode::characters);
    if (!export_to_excel)
        p.set_current_y(top);
}

void continue_letter_on_new_page()
{
    printer& p = current_printer();
    p.new_page();
    p.set_scale(scale_mode::characters);
    p.set_current_x(0);
    p.set_current_y(letter_top);
}

void print_letter_heading(letter_lines& lines, const QString& heading, double before, double after)
{
    printer& p = current_printer();
    p.set_font_size(10);
    lines.skip(before);
    p.set_font_size(15);
    p.set_bold(true);
    p.set_scale(scale_mode::characters);
    // The offset is taken as millimetres here, as the letters have always placed their heading.
    lines.at_x((p.scale_width() - p.text_width(heading)) / 2 + millimetres_to_columns(letter_left), heading);
    lines.end_line();
    p.set_bold(false);
    p.set_font_size(10);
    lines.skip(after);
}

// Fills each line with as many words as fit; runs of spaces shrink to one. Empty paragraphs stay
// as empty lines except at the end, so empty text gives an empty list.
QStringList wrapped_to_width(const QString& text, const print_font& font, double width)
{
    const auto fits = [&](const QString& line) { return text_width_twips(font, line) <= width; };
    QStringList lines;
    QString paragraphs = text;
    paragraphs.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    for (const QString& paragraph : paragraphs.split(u'\n')) {
        QString line;
        for (QString word : paragraph.split(u' ', Qt::SkipEmptyParts)) {
            const QString joined = line.isEmpty() ? word : line + u' ' + word;
            if (fits(joined)) {
                line = joined;
                continue;
            }
            if (!line.isEmpty())
                lines << line;
            // A word wider than the room goes on over lines of its own, broken where a line may
            // break.
            while (word.size() > 1 && !fits(word)) {
                const qsizetype n = line_break_length(word, fits);
                lines << word.left(n);
                word.remove(0, n);
            }
            // The rest of a broken word opens the next line, and following words may still join
            // it.
            line = word;
        }
        lines << line;
    }
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void print_signature_lines(letter_lines& lines, const QString& caption, const QString& date_caption,
                           double right_column)
{
    printer& p = current_printer();
    // The lines and their captions stay on one page.
    lines.keep_together(3);
    // The rules to sign on are underlined spaces, as many as the caption has characters and 17 for
    // the date.
    p.set_underline(true);
    lines.at(letter_x(3), QString(caption.size(), u' '));
    lines.at(letter_x2(right_column), QString(17, u' '));
    lines.end_line();
    p.set_underline(false);
    lines.at(letter_x(3), caption);
    lines.at(letter_x2(right_column), date_caption);
    lines.end_line();
}

// The ending is joined on directly, so it must bring its own space or comma. A name of blanks
// counts as none.
QString principal_caption(const QString& ending, const QString& generic)
{
    const QString principal = principal_name.trimmed();
    return principal.isEmpty() ? generic : principal + ending;
}

} // namespace tavro
