/*
 * Turns one subject's whole-grade averages into a block of padded texts and either prints it with
 * ruled columns or writes it to the open worksheet. The block is complete before any output
 * starts, so both roads share one report_block and differ only in where they place its texts.
 * Headings and fields are built by separate loops that must keep the same group order.
 * print_job_state element 0 carries over from call to call and decides, with the room left on the
 * page, whether a page header is due.
 */
#include "ruvavo/mark_lists/grade_averages_report.h"

#include "common/marks/grade_averages.h"
#include "common/marks/mark_numbers.h"
#include "common/marks/mark_symbols.h"
#include "common/printing/excel_export.h"
#include "common/printing/print_page_header.h"
#include "common/printing/print_rule.h"
#include "common/printing/print_state.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/text_helpers.h"
#include "platform/printer/printer.h"
#include "platform/truncation.h"
#include "platform/value.h"
#include "platform/workbook/workbook.h"
#include "ruvavo/mark_lists/grade_averages_data.h"

#include <vector>

namespace tavro {

namespace {

// The four fields of a group add up to this: count 5 characters, marks 6, average 6 and symbol 4.
// The sub-heading of a group is 21 characters too, so a change to one width must be made in all
// three places.
constexpr int group_width = 21;

// The texts of one subject's block, built before anything prints.
struct report_block {
    QString title;
    QString first_column;
    QStringList group_names; // centred in group_width characters each
    QString sub_heading;
    // "TOT " first, then four fields a group: count, marks, average, symbol.
    QStringList fields;
};

QString share_text(float share)
{
    return one_decimal_text(share, false);
}

// `mark` is an average in marks out of `maximum`, not a percentage: 180 with a maximum of 300, not
// 60.
QString symbol_of(double mark, int maximum)
{
    value v(mark);
    return to_upper_text(mark_symbol(v, value(double(maximum)), false).text_or_empty());
}

// The four fields of a group from its count, mark total, average and percentage; `sum_group`
// for the year and promotion marks, whose count prints even when it is 0.
void add_group_fields(QStringList& fields, double c, double s, double a, double p, int m, bool sum_group)
{
    // A cycle's zeros print as blanks of exactly the width the number would take, so the groups to
    // the right keep their place. The symbol follows the percentage: when p is 0 it is blank,
    // whatever the average holds.
    if (!sum_group) {
        fields << (c == 0 ? QString(5, u' ') : report_number_field(single_text(float(c)), 3, 1, 1));
        fields << (s == 0 ? QString(6, u' ') : report_number_field(double_text(s), 5, 0, 1));
        fields << (p == 0 ? QString(6, u' ') : report_number_field(one_decimal_text(p, true), 5, 0, 1));
        fields << pad_right(value(p == 0 ? QString() : symbol_of(a, m)), 2) + QStringLiteral("  ");
        return;
    }
    fields << report_number_field(single_text(float(c)), 3, 1, 1);
    fields << report_number_field(fixed_decimals(s, 0), 5, 0, 1);
    // A group without a counted mark, or a subject without a maximum, has no average.
    if (c <= 0 || m <= 0) {
        fields << QString(6, u' ') << QString(4, u' ');
        return;
    }
    // The average percentage of a sum group is worked out here: 4500 marks over 25 learners is
    // 180, and with a maximum of 300 that is 180 / 3.0 = 60.0. The divisor must stay 100.0, since
    // a whole-number 50 / 100 would be 0.
    const double average = s / c;
    fields << report_number_field(one_decimal_text(average / (m / 100.0), true), 5, 0, 1);
    fields << pad_right(value(symbol_of(average, m)), 2) + QStringLiteral("  ");
}

report_block build_block(const grade_averages_subject& subject)
{
    const int n = cycle_count;
    const int m = truncate_to<int>(leading_number(subject.total));
    report_block block;
    block.title = subject.code + QStringLiteral("  ") + trim_blanks(subject.name) + QStringLiteral(" (") +
                  subject.total + u')';
    block.first_column = in_language(QStringLiteral("P/K  "), QStringLiteral("P/C  "));
    const QString sub =
        in_language(QStringLiteral("#LL PUNTE GEM % SMB  "), QStringLiteral("#PP MARKS AVE % SMB  "));
    const auto centred = [](const QString& name) { return pad_centre(value(name), group_width); };
    const auto cycle_name = [](int k) {
        const auto at = static_cast<std::size_t>(k);
        return cycle_names[at] + QStringLiteral(" (") + share_text(cycle_weights[at]) + u')';
    };
    for (int k = 1; k <= n; ++k) {
        block.group_names << centred(cycle_name(k));
        block.sub_heading += sub;
        // The year mark stands between the last two cycles: four cycles give 1, 2, 3, year mark,
        // 4, promotion mark. With a single cycle k never equals n - 1, so there is no year mark
        // group. The loop over the fields below makes the same test and has to change with this
        // one.
        if (k == n - 1) {
            block.group_names << centred(
                in_language(QStringLiteral("JAARPUNT ("), QStringLiteral("YEARMARK (")) +
                share_text(subject.year_mark_share) + u')');
            block.sub_heading += sub;
        }
    }
    block.group_names << centred(
        in_language(QStringLiteral("PROMOSIEPUNT ("), QStringLiteral("PROMOTION MARK (")) +
        share_text(subject.promotion_mark_share) + u')');
    block.sub_heading += sub;

    block.fields << pad_right(value(QStringLiteral("TOT")), 3) + u' ';
    double year_count = 0, year_sum = 0, promotion_count = 0, promotion_sum = 0;
    for (int k = 1; k <= n; ++k) {
        // Each cycle's figures come back in the shared `statistics`, so they are read before the
        // next call.
        grid_column_statistics(vak_gem_grid(), subject.code, static_cast<std::int16_t>(m), QString::number(k),
                               QStringLiteral("T"), value(0.0), value(), false);
        const double c = statistics.stat_learner_count;
        const double s = statistics.stat_mark_sum;
        add_group_fields(block.fields, c, s, statistics.stat_average, statistics.stat_percentage, m, false);
        // The sums pool marks and learners over the cycles; the shares appear only in the
        // headings. Cycles of 20000 marks for 100 learners and 5000 for 50 give 25000 / 150, about
        // 166.7. A cycle without marks adds no learners either, so it does not pull the average
        // down.
        if (s > 0) {
            promotion_count += c;
            promotion_sum += s;
            if (k < n) {
                year_count += c;
                year_sum += s;
            }
        }
        if (k == n - 1)
            add_group_fields(block.fields, year_count, year_sum, 0, 0, m, true);
    }
    add_group_fields(block.fields, promotion_count, promotion_sum, 0, 0, m, true);
    return block;
}

void print_block(const report_block& block)
{
    printer& p = current_printer();
    p.new_line();
    const double top = p.current_y();
    p.set_font_size(12);
    p.set_current_x(2);
    p.print(block.title);

    p.set_current_y(p.current_y() + 0.25);
    p.set_font_size(7);
    const double headings = p.current_y();
    p.set_current_x(2);
    p.print(QString(5, u' ') + block.group_names.join(QString()));
    p.set_current_y(p.current_y() + 0.25);
    p.set_current_x(2);
    p.print(block.first_column + block.sub_heading);
    p.set_font_size(10);
    p.set_current_y(p.current_y() + 0.25);

    p.set_current_y(p.current_y() + 0.5);
    p.set_font_size(7);
    p.set_current_x(2);
    // The right edge of each field, known only once the field has printed; the upright lines are
    // therefore drawn after the whole row.
    std::vector<double> borders;
    for (int i = 0; i < block.fields.size(); ++i) {
        p.print(block.fields[i], false);
        // Index 0 is the "TOT" column; every fourth field after it is a group's symbol.
        borders.push_back(p.current_x() + (i > 0 && i % 4 == 0 ? 0.5 : 0));
    }
    p.new_line();
    const double bottom = p.current_y();
    p.set_font_size(7);

    for (std::size_t g = 1; g <= borders.size(); ++g) {
        const double x = borders[g - 1];
        // g is the field's index plus one, so g % 4 == 1 picks "TOT" and each group's symbol: the
        // ends of groups. They get a double line from the heading row down, the other fields a
        // single line starting below the group names. The 0.5 added above for a symbol cancels the
        // 0.5 taken off here.
        if (g % 4 == 1) {
            print_box(x - 0.5, headings, x - 0.5, bottom);
            print_box(x - 0.3, headings, x - 0.3, bottom);
        } else {
            print_box(x - 0.5, headings + 0.75, x - 0.5, bottom);
        }
    }
    p.set_font_size(10);
    print_box(0, headings + 0.75, print_page_width, headings + 0.75);
    print_rule(0, top - 0.25, print_page_width, top - 0.25);
    p.set_current_y(p.current_y() + 1);
}

// The block in the worksheet: the title, the group names over their first field, the
// sub-headings and the grade total line, one field a cell.
void export_block(const report_block& block)
{
    if (!export_sheet)
        return;
    int row = std::max<int>(export_row, 6);
    // The leading apostrophe makes the worksheet keep the cell as text.
    set_export_cell(*export_sheet, row++, 1, u'\'' + block.title);
    for (int g = 0; g < block.group_names.size(); ++g)
        set_export_cell(*export_sheet, row, 2 + 4 * g, u'\'' + trim_blanks(block.group_names[g]));
    ++row;
    set_export_cell(*export_sheet, row, 1, u'\'' + trim_blanks(block.first_column));
    const QStringList parts = block.sub_heading.split(u' ', Qt::SkipEmptyParts);
    // "AVE %" is one heading of two words.
    QStringList headings;
    // The join brings each group back to four headings, "#PP", "MARKS", "AVE %" and "SMB", so
    // heading i stands in the same column as field i + 1 in the row below.
    for (int i = 0; i < parts.size(); ++i) {
        if (parts[i] == u"%" && !headings.isEmpty())
            headings.last() += QStringLiteral(" %");
        else
            headings << parts[i];
    }
    for (int i = 0; i < headings.size(); ++i)
        set_export_cell(*export_sheet, row, 2 + i, u'\'' + headings[i]);
    ++row;
    for (int i = 0; i < block.fields.size(); ++i) {
        const QString text = trim_blanks(block.fields[i]);
        // Blank fields leave their cell untouched. Numbers go in without an apostrophe so that the
        // sheet can calculate with them; "TOT" and an overflow of "*" are marked as text.
        if (!text.isEmpty())
            set_export_cell(*export_sheet, row, 1 + i, i == 0 || text.contains(u'*') ? u'\'' + text : text);
    }
    // The next block starts two rows further on, which leaves one empty row between subjects.
    export_row = static_cast<std::int16_t>(row + 2);
}

} // namespace

// The result is width + leading + trailing characters long in all three cases. With 3, 1 and 1,
// "57" becomes "  57 ", "1234" becomes "1234 " and "12345" becomes "*****".
QString report_number_field(const QString& text, int width, int leading, int trailing)
{
    const QString tail(trailing, u' ');
    if (text.size() <= width)
        return QString(leading, u' ') + pad_left(value(text), width) + tail;
    if (text.size() <= width + leading)
        return pad_left(value(text), width + leading) + tail;
    return QString(width + leading + trailing, u'*');
}

void print_grade_averages_report(const grade_averages_subject& subject)
{
    report_heading = in_language(QStringLiteral("GRAADGEMIDDELDES : "), QStringLiteral("GRADE AVERAGES : ")) +
                     print_grade_name + u'/' + working_year;
    const report_block block = build_block(subject);

    printer& p = current_printer();
    // The first call of a job always gets a header. After that only a printed report starts a new
    // page, when fewer than 6 units are left; an export has no pages to fill. The number of the
    // page to come goes at the foot first, for example "2.../" on page 1.
    if (print_job_state[0] == -1 || (!export_to_excel && p.current_y() >= p.scale_height() - 6)) {
        if (print_job_state[0] != -1 && !export_to_excel) {
            p.set_current_x(print_page_width - 8);
            p.print(QString::number(p.page() + 1) + QStringLiteral(".../"));
        }
        QString title = report_heading;
        print_page_header(title);
        print_job_state[0] = 0;
    }
    if (subject.show_title)
        subject.show_title(subject.name);
    if (export_to_excel)
        export_block(block);
    else
        print_block(block);
    if (!export_to_excel)
        p.set_font_size(10);
}

} // namespace tavro
