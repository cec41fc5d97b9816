#include "ruvavo/leaver_documents/letter_lines.h"

#include "common/printing/excel_export.h"
#include "common/printing/letterhead_settings.h"
#include "common/printing/print_state.h"
#include "platform/printer/printer.h"
#include "platform/value.h"

#include <algorithm>

namespace tavro {

void letter_lines::begin_letter()
{
    if (export_to_excel)
        export_row = 6;
}

void letter_lines::at(double column, const QString& text)
{
    at_x(std::max(0.0, round_half_even(column) - 1), text);
}

void letter_lines::at_x(double x, const QString& text)
{
    if (export_to_excel) {
        m_row << text;
        return;
    }
    printer& p = current_printer();
    p.set_scale(scale_mode::characters);
    // The grid printers leave the printer drawing text on white; a letter's line must not
    // cover the underlining of the line above.
    p.set_font_transparent(true);
    if (p.current_x() > x + 0.001)
        p.new_line();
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

void letter_lines::skip(double lines)
{
    if (export_to_excel)
        return;
    printer& p = current_printer();
    p.set_scale(scale_mode::characters);
    p.set_current_y(p.current_y() + lines);
}

bool letter_lines::keep_together(double lines)
{
    if (export_to_excel)
        return false;
    printer& p = current_printer();
    p.set_scale(scale_mode::characters);
    if (p.current_y() + lines <= p.scale_height())
        return false;
    continue_letter_on_new_page();
    return true;
}

void continue_letter_on_new_page()
{
    printer& p = current_printer();
    p.new_page();
    p.set_scale(scale_mode::characters);
    p.set_current_x(0);
    p.set_current_y(letter_top);
}

} // namespace tavro
