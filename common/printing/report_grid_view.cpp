#include "common/printing/report_grid_view.h"

#include "common/printing/report_grid.h"
#include "common/windows/form_helpers.h"
#include "common/windows/keyboard_focus.h"
#include "common/windows/window_look.h"

#include <QHeaderView>
#include <QPixmap>
#include <QProxyStyle>
#include <QTableWidget>

#include <algorithm>
#include <optional>

namespace tavro {

namespace {

Qt::Alignment qt_alignment(std::int16_t code)
{
    // The grid's codes: 0-2 left, 3-5 centre, 6-8 right; top, centre, bottom within each.
    if (code < 0 || code > 8)
        return Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment horizontal[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    const Qt::Alignment vertical[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
    return horizontal[code / 3] | vertical[code % 3];
}

QFont qt_font(const print_font& f)
{
    QFont font(host_font_family(f.name));
    font.setPointSizeF(f.size);
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    font.setStrikeOut(f.strikethrough);
    return font;
}

// The grid control's cell: its text 30 twips from either side, cut at the cell's edge, never
// wrapped onto a hidden line or shortened with an ellipsis. The widths fitted to the texts
// allow just that margin, less than the item view's own.
class grid_cell_style : public QProxyStyle {
public:
    grid_cell_style(int text_margin, QObject* owner)
        : QProxyStyle(make_program_style()), m_text_margin(text_margin)
    {
        setParent(owner);
    }

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        // The item view keeps this margin plus one pixel between the text and the cell's side.
        if (metric == PM_FocusFrameHMargin)
            return std::max(0, m_text_margin - 1);
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

private:
    int m_text_margin;
};

void use_grid_cells(QTableWidget* table)
{
    if (dynamic_cast<grid_cell_style*>(table->style()))
        return;
    table->setStyle(new grid_cell_style(twips_to_pixels_x(table, 30), table));
    table->setWordWrap(false);
    table->setTextElideMode(Qt::ElideNone);
}

void span_equal_cells(const report_grid& grid, QTableWidget* table, int r)
{
    int c = 0;
    while (c < grid.cols()) {
        int end = c;
        while (end + 1 < grid.cols() && grid.text(r, end + 1) == grid.text(r, c))
            ++end;
        if (end > c)
            table->setSpan(r, c, 1, end - c + 1);
        c = end + 1;
    }
}

} // namespace

void show_report_grid(const report_grid& grid, QTableWidget* table)
{
    use_grid_cells(table);
    table->clearSpans();
    table->setRowCount(grid.rows());
    table->setColumnCount(grid.cols());
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    const QColor fixed_colour = table->palette().color(QPalette::Button);
    // A grid's cells share a font or two: each is made once it changes, not once a cell.
    std::optional<print_font> made_font;
    QFont font;
    for (int c = 0; c < grid.cols(); ++c) {
        table->setColumnWidth(c, twips_to_pixels_x(table, grid.col_width(c)));
        table->setColumnHidden(c, grid.col_width(c) == 0);
    }
    for (int r = 0; r < grid.rows(); ++r) {
        table->setRowHeight(r, twips_to_pixels_y(table, grid.row_height(r)));
        table->setRowHidden(r, grid.row_height(r) == 0);
        for (int c = 0; c < grid.cols(); ++c) {
            const grid_cell& cell = grid.cell(r, c);
            auto* item = new QTableWidgetItem(cell.text);
            if (print_font cell_font = grid.cell_font(r, c); cell_font != made_font) {
                font = qt_font(cell_font);
                made_font = std::move(cell_font);
            }
            item->setFont(font);
            item->setForeground(bgr_colour(static_cast<unsigned>(cell.fore_colour)));
            item->setTextAlignment(qt_alignment(cell.alignment.value_or(grid.col_alignment(c))));
            if (cell.back_colour != 0)
                item->setBackground(bgr_colour(static_cast<unsigned>(cell.back_colour)));
            else if (r < grid.fixed_rows() || c < grid.fixed_cols())
                item->setBackground(fixed_colour);
            if (!cell.picture.isNull())
                item->setData(Qt::DecorationRole, QPixmap::fromImage(cell.picture));
            table->setItem(r, c, item);
        }
        if (grid.merge_row(r))
            span_equal_cells(grid, table, r);
    }
}

void read_report_grid(const QTableWidget* table, report_grid& grid)
{
    for (int r = 0; r < std::min(grid.rows(), table->rowCount()); ++r) {
        for (int c = 0; c < std::min(grid.cols(), table->columnCount()); ++c) {
            if (const auto* item = table->item(r, c))
                grid.set_text(r, c, item->text());
        }
    }
}

} // namespace tavro
