#pragma once

#include "platform/output_file.h"

#include <QImage>
#include <QRgb>
#include <QString>

#include <map>
#include <optional>
#include <variant>
#include <vector>

namespace tavro {

enum class cell_alignment { general, left, centre, right };

struct cell_style {
    QString font_name; // empty: the sheet's font
    double font_size = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikethrough = false;
    QRgb font_colour = qRgb(0, 0, 0);
    cell_alignment alignment = cell_alignment::general;
    int rotation = 0; // degrees, counter-clockwise
    std::optional<QRgb> fill;
    bool border_top = false;
    bool border_bottom = false;
    bool border_left = false;
    bool border_right = false;
    QString number_format; // empty: the column's, else general
    // A built-in number format by its index (44: the "currency" style's), used when
    // number_format is empty; 0 for none.
    int number_format_index = 0;

    bool operator==(const cell_style&) const = default;
};

// A formula with the value it computes, written with the formula so that a reader that does
// not recalculate still shows the value.
struct cell_formula {
    QString formula; // "=SUM(C5:C16)"
    double result = 0;

    bool operator==(const cell_formula&) const = default;
};

using cell_value = std::variant<std::monostate, QString, double, cell_formula>;

struct worksheet_cell {
    cell_value value;
    cell_style style;
    QImage picture; // drawn over the cell, scaled to the row's height
};

// One sheet of a workbook built in memory. Rows and columns count from 1, as the sheet's own
// addresses do ("A1" is row 1, column 1).
class worksheet {
public:
    explicit worksheet(QString name) : m_name(std::move(name)) {}

    const QString& name() const { return m_name; }
    // The face of every cell that names none.
    const QString& font_name() const { return m_font_name; }
    void set_font_name(const QString& name) { m_font_name = name; }

    // The cell, made when missing.
    worksheet_cell& at(int row, int column);
    // The cell, or null when nothing was ever put there.
    const worksheet_cell* find(int row, int column) const;
    void set_text(int row, int column, const QString& text) { at(row, column).value = text; }
    void set_number(int row, int column, double number) { at(row, column).value = number; }
    // The value as the sheet shows it: text, or the number's shortest text; empty when none.
    QString text(int row, int column) const;

    // Widths in characters of the default font's digits.
    std::optional<double> column_width(int column) const;
    void set_column_width(int column, double width);
    bool column_hidden(int column) const;
    void hide_column(int column);
    QString column_number_format(int column) const;
    void set_column_number_format(int column, const QString& format);
    // Heights in points.
    std::optional<double> row_height(int row) const;
    void set_row_height(int row, double points);

    // Cells run together into one, which shows the first cell's value.
    struct merged_range {
        int row;
        int first_column;
        int last_column;
    };
    void merge(int row, int first_column, int last_column);
    const std::vector<merged_range>& merges() const { return m_merges; }

    // Sizes columns to their widest value and rows to their turned texts, from the fonts'
    // metrics: the sheet is written without a spreadsheet to measure it.
    void autofit_columns(int first_row, int last_row, int first_column, int last_column);
    void autofit_row(int row);

    int last_row() const;
    int last_column() const;
    const std::map<std::pair<int, int>, worksheet_cell>& cells() const { return m_cells; }

private:
    struct column_info {
        std::optional<double> width;
        bool hidden = false;
        QString number_format;
    };
    double value_width(const worksheet_cell& cell) const;

    QString m_name;
    QString m_font_name = QStringLiteral("Arial");
    std::map<std::pair<int, int>, worksheet_cell> m_cells;
    std::map<int, column_info> m_columns;
    std::map<int, double> m_row_heights;
    std::vector<merged_range> m_merges;
};

// A workbook built in memory and written once as an .xlsx file.
class workbook {
public:
    int sheet_count() const { return static_cast<int>(m_sheets.size()); }
    // A new sheet after the last one, named "Sheet<n>".
    worksheet& add_sheet();
    // Sheet n, from 1.
    worksheet& sheet(int n) { return m_sheets.at(static_cast<std::size_t>(n - 1)); }
    const worksheet& sheet(int n) const { return m_sheets.at(static_cast<std::size_t>(n - 1)); }

    // Writes the workbook to the host file through a work file renamed over it, so a failed
    // save leaves any earlier file whole. Nothing when it was written, else the reason.
    std::optional<write_failure> write(const QString& host_file) const;
    // The same, with the reason in English words.
    std::optional<QString> save(const QString& host_file) const;

private:
    std::vector<worksheet> m_sheets;
};

} // namespace tavro
