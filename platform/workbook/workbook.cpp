/*
 * Keeps worksheets in memory as cells, column records, row heights and merges, looked up by
 * number, and writes them out as an xlsx file through libxlsxwriter. Rows and columns count from 1
 * in the model and from 0 in the library; write_sheet makes the shift. Callers fill the sheets
 * first, then autofit, then save: save calls write, which builds the book in a temporary folder,
 * passes each sheet to write_sheet and hands the finished bytes to write_output_file. Formats are
 * shared across the sheets of one write through format_cache, and the first failure ends the work
 * with its text.
 */
#include "platform/workbook/workbook.h"

#include "platform/printer/print_font.h"
#include "platform/value.h"

#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <algorithm>
#include <memory>

namespace tavro {

namespace {

// A column is as wide as this many digits of the default font (Calibri 11: 7 pixels a digit
// at 96 to the inch, 5 pixels of padding).
constexpr double pixels_per_character = 7;
constexpr double column_padding_pixels = 5;
// 1440 twips to the inch over 96 pixels to the inch gives 15.
constexpr double twips_per_pixel = 15;

// A style without a font name of its own takes the sheet's, the same fallback as in
// format_cache::get, so texts are measured in the font they are written in.
print_font font_of(const cell_style& style, const QString& sheet_font)
{
    return {style.font_name.isEmpty() ? sheet_font : style.font_name,
            style.font_size,
            style.bold,
            style.italic,
            style.underline,
            style.strikethrough};
}

// A formula gives the text of its stored result, not of the formula, so measuring sees what a
// reader sees. A cell without a value gives empty text.
QString value_text(const cell_value& v)
{
    if (const auto* t = std::get_if<QString>(&v))
        return *t;
    if (const auto* n = std::get_if<double>(&v))
        return double_text(*n);
    if (const auto* f = std::get_if<cell_formula>(&v))
        return double_text(f->result);
    return QString();
}

// The formats of one save: libxlsxwriter owns them, one a distinct style.
class format_cache {
public:
    explicit format_cache(lxw_workbook* book) : m_book(book) {}

    // Looks through the formats made so far and makes a new one only for a style not met yet. The
    // sheet's font is part of the key because the same style with no font name means a different
    // font on a sheet with another default.
    lxw_format* get(const cell_style& style, const QString& sheet_font)
    {
        for (const auto& [s, f] : m_formats) {
            if (s.first == style && s.second == sheet_font)
                return f;
        }
        lxw_format* f = workbook_add_format(m_book);
        const QByteArray name = (style.font_name.isEmpty() ? sheet_font : style.font_name).toUtf8();
        format_set_font_name(f, name.constData());
        format_set_font_size(f, style.font_size);
        if (style.bold)
            format_set_bold(f);
        if (style.italic)
            format_set_italic(f);
        if (style.underline)
            format_set_underline(f, LXW_UNDERLINE_SINGLE);
        if (style.strikethrough)
            format_set_font_strikeout(f);
        // Only the low 24 bits go to the library: 0xFF112233 becomes 0x112233, so an alpha byte in
        // the top does no harm.
        format_set_font_color(f, style.font_colour & 0xFFFFFF);
        switch (style.alignment) {
        case cell_alignment::left:
            format_set_align(f, LXW_ALIGN_LEFT);
            break;
        case cell_alignment::centre:
            format_set_align(f, LXW_ALIGN_CENTER);
            break;
        case cell_alignment::right:
            format_set_align(f, LXW_ALIGN_RIGHT);
            break;
        // No alignment is set, which leaves the reader's default: texts to the left, numbers to
        // the right.
        case cell_alignment::general:
            break;
        }
        if (style.rotation != 0)
            format_set_rotation(f, static_cast<int16_t>(style.rotation));
        if (style.fill) {
            format_set_pattern(f, LXW_PATTERN_SOLID);
            format_set_bg_color(f, *style.fill & 0xFFFFFF);
        }
        if (style.border_top)
            format_set_top(f, LXW_BORDER_THIN);
        if (style.border_bottom)
            format_set_bottom(f, LXW_BORDER_THIN);
        if (style.border_left)
            format_set_left(f, LXW_BORDER_THIN);
        if (style.border_right)
            format_set_right(f, LXW_BORDER_THIN);
        // A format written out as text wins over a built-in index; with neither, the cell keeps
        // the general format.
        if (!style.number_format.isEmpty())
            format_set_num_format(f, style.number_format.toUtf8().constData());
        else if (style.number_format_index > 0)
            format_set_num_format_index(f, static_cast<uint8_t>(style.number_format_index));
        m_formats.push_back({{style, sheet_font}, f});
        return f;
    }

private:
    lxw_workbook* m_book;
    // The pointers belong to the workbook and end with workbook_close, so a cache serves one book
    // and no format may be used after the close.
    std::vector<std::pair<std::pair<cell_style, QString>, lxw_format*>> m_formats;
};

// Gives nothing on success, else the library's text for the first cell, picture or merge it
// refused; the rest of the sheet is then left unwritten. Merges come after the cells because a
// merge writes its own first cell and blanks the others, replacing what the cell loop put there.
std::optional<QString> write_sheet(lxw_worksheet* out, const worksheet& sheet, format_cache& formats,
                                   std::vector<QByteArray>& keep_alive)
{
    for (int column = 1; column <= sheet.last_column(); ++column) {
        const auto width = sheet.column_width(column);
        // A column may have a record just for its number format; that reaches the file through its
        // cells, so there is nothing to set here.
        if (!width && !sheet.column_hidden(column))
            continue;
        lxw_row_col_options options{};
        options.hidden = sheet.column_hidden(column) ? 1 : 0;
        const auto c = static_cast<lxw_col_t>(column - 1);
        // A hidden column goes out with width 0 even when a width was set for it.
        worksheet_set_column_opt(out, c, c,
                                 sheet.column_hidden(column) ? 0 : width.value_or(LXW_DEF_COL_WIDTH), nullptr,
                                 &options);
    }
    for (int row = 1; row <= sheet.last_row(); ++row) {
        if (const auto h = sheet.row_height(row))
            worksheet_set_row(out, static_cast<lxw_row_t>(row - 1), *h, nullptr);
    }
    for (const auto& [at, cell] : sheet.cells()) {
        const auto row = static_cast<lxw_row_t>(at.first - 1);
        const auto col = static_cast<lxw_col_t>(at.second - 1);
        // A copy, since the column's number format may be filled in below and the sheet itself
        // must stay as it is.
        cell_style style = cell.style;
        // The column's format is only a fallback: a cell with a format text or index of its own
        // keeps it.
        if (style.number_format.isEmpty() && style.number_format_index == 0)
            style.number_format = sheet.column_number_format(at.second);
        lxw_format* f = formats.get(style, sheet.font_name());
        lxw_error e = LXW_NO_ERROR;
        if (const auto* t = std::get_if<QString>(&cell.value)) {
            // The bytes go into keep_alive, which outlives the close. When the vector grows it
            // moves the QByteArray handles, not the bytes they point to, so pointers already
            // passed on stay good.
            keep_alive.push_back(t->toUtf8());
            e = worksheet_write_string(out, row, col, keep_alive.back().constData(), f);
        } else if (const auto* n = std::get_if<double>(&cell.value)) {
            e = worksheet_write_number(out, row, col, *n, f);
        } else if (const auto* formula = std::get_if<cell_formula>(&cell.value)) {
            keep_alive.push_back(formula->formula.toUtf8());
            e = worksheet_write_formula_num(out, row, col, keep_alive.back().constData(), f, formula->result);
        } else {
            // A cell without a value is still written, so that its fill and borders show.
            e = worksheet_write_blank(out, row, col, f);
        }
        if (e != LXW_NO_ERROR)
            return QString::fromUtf8(lxw_strerror(e));
        if (!cell.picture.isNull()) {
            QBuffer buffer;
            buffer.open(QIODevice::WriteOnly);
            // A reader sizes a picture by the resolution it carries: written at the screen's 96
            // dots an inch, a photo made for the printer still fills its row.
            QImage at_screen_resolution = cell.picture;
            // 96 dots an inch over 0.0254 metres an inch is 3779.5, rounded to 3780.
            at_screen_resolution.setDotsPerMeterX(3780);
            at_screen_resolution.setDotsPerMeterY(3780);
            at_screen_resolution.save(&buffer, "PNG");
            keep_alive.push_back(buffer.data());
            const QByteArray& png = keep_alive.back();
            lxw_image_options options{};
            // Points to pixels: a row with no height set counts as 15 points, 15 * 96 / 72 = 20
            // pixels.
            const double row_pixels = sheet.row_height(at.first).value_or(15) * 96 / 72;
            // Shrinks a picture to its row but never enlarges it: 200 pixels high in a 20-pixel
            // row gives 0.1, while 10 pixels high stays at 1.
            const double scale =
                cell.picture.height() > 0 ? std::min(1.0, row_pixels / cell.picture.height()) : 1;
            options.x_scale = scale;
            options.y_scale = scale;
            options.object_position = LXW_OBJECT_MOVE_AND_SIZE;
            e = worksheet_insert_image_buffer_opt(out, row, col,
                                                  reinterpret_cast<const unsigned char*>(png.constData()),
                                                  static_cast<size_t>(png.size()), &options);
            if (e != LXW_NO_ERROR)
                return QString::fromUtf8(lxw_strerror(e));
        }
    }
    for (const auto& m : sheet.merges()) {
        const auto* first = sheet.find(m.row, m.first_column);
        cell_style style = first ? first->style : cell_style{};
        const QString text = first ? value_text(first->value) : QString();
        keep_alive.push_back(text.toUtf8());
        const lxw_error e = worksheet_merge_range(
            out, static_cast<lxw_row_t>(m.row - 1), static_cast<lxw_col_t>(m.first_column - 1),
            static_cast<lxw_row_t>(m.row - 1), static_cast<lxw_col_t>(m.last_column - 1),
            keep_alive.back().constData(), formats.get(style, sheet.font_name()));
        if (e != LXW_NO_ERROR)
            return QString::fromUtf8(lxw_strerror(e));
        // The merge call writes its content as text. A number is written again over the first
        // cell, with the same cached format, so that it stays a number to calculate with.
        if (first && std::holds_alternative<double>(first->value))
            worksheet_write_number(out, static_cast<lxw_row_t>(m.row - 1),
                                   static_cast<lxw_col_t>(m.first_column - 1), std::get<double>(first->value),
                                   formats.get(style, sheet.font_name()));
    }
    return std::nullopt;
}

} // namespace

// Makes an empty cell when there is none, and that cell then counts in last_row and last_column.
// To look without adding, use find.
worksheet_cell& worksheet::at(int row, int column)
{
    return m_cells[{row, column}];
}

const worksheet_cell* worksheet::find(int row, int column) const
{
    const auto it = m_cells.find({row, column});
    return it == m_cells.end() ? nullptr : &it->second;
}

QString worksheet::text(int row, int column) const
{
    const auto* cell = find(row, column);
    return cell ? value_text(cell->value) : QString();
}

// Nothing means no width was set, also for a column that has a record because it was hidden or
// given a number format.
std::optional<double> worksheet::column_width(int column) const
{
    const auto it = m_columns.find(column);
    return it == m_columns.end() ? std::nullopt : it->second.width;
}

void worksheet::set_column_width(int column, double width)
{
    m_columns[column].width = width;
}

bool worksheet::column_hidden(int column) const
{
    const auto it = m_columns.find(column);
    return it != m_columns.end() && it->second.hidden;
}

void worksheet::hide_column(int column)
{
    m_columns[column].hidden = true;
}

QString worksheet::column_number_format(int column) const
{
    const auto it = m_columns.find(column);
    return it == m_columns.end() ? QString() : it->second.number_format;
}

void worksheet::set_column_number_format(int column, const QString& format)
{
    m_columns[column].number_format = format;
}

std::optional<double> worksheet::row_height(int row) const
{
    const auto it = m_row_heights.find(row);
    return it == m_row_heights.end() ? std::nullopt : std::optional<double>(it->second);
}

void worksheet::set_row_height(int row, double points)
{
    m_row_heights[row] = points;
}

// The range is stored unchecked. libxlsxwriter refuses to merge a single cell, so a range with
// equal columns makes the later write fail.
void worksheet::merge(int row, int first_column, int last_column)
{
    m_merges.push_back({row, first_column, last_column});
}

// Rotated text is taken as standing upright: it needs the height of one line across the column,
// whatever its length.
double worksheet::value_width(const worksheet_cell& cell) const
{
    if (cell.style.rotation != 0)
        return text_height_twips(font_of(cell.style, m_font_name));
    return text_width_twips(font_of(cell.style, m_font_name), value_text(cell.value));
}

// Both ranges include their last row and column. Merged cells are passed over, since their text
// spreads over several columns, so merges have to be made before this call to be taken into
// account.
void worksheet::autofit_columns(int first_row, int last_row, int first_column, int last_column)
{
    for (int column = first_column; column <= last_column; ++column) {
        if (column_hidden(column))
            continue;
        double widest = 0;
        for (int row = first_row; row <= last_row; ++row) {
            const auto* cell = find(row, column);
            const bool merged = std::any_of(m_merges.begin(), m_merges.end(), [&](const merged_range& m) {
                return m.row == row && column >= m.first_column && column <= m.last_column;
            });
            if (cell && !merged)
                widest = std::max(widest, value_width(*cell));
        }
        // 1500 twips are 100 pixels; with 5 of padding, 105 / 7 gives a width of 15 characters. A
        // column with nothing to measure keeps the width it had.
        if (widest > 0)
            set_column_width(column,
                             (widest / twips_per_pixel + column_padding_pixels) / pixels_per_character);
    }
}

// The counterpart of value_width: a rotated text needs its length as height, any other one line of
// its font. Cells in merges and hidden columns count too. A tallest cell of 300 twips gives 300 /
// 20 + 6 = 21 points; a row without cells is left alone.
void worksheet::autofit_row(int row)
{
    double tallest = 0;
    for (const auto& [at, cell] : m_cells) {
        if (at.first != row)
            continue;
        const print_font font = font_of(cell.style, m_font_name);
        const double twips = cell.style.rotation != 0 ? text_width_twips(font, value_text(cell.value))
                                                      : text_height_twips(font);
        tallest = std::max(tallest, twips);
    }
    // Points are twentieths of twips; a little room above and below.
    if (tallest > 0)
        set_row_height(row, tallest / 20 + 6);
}

// Rows that have only a height count as well, so write_sheet reaches them. An empty sheet gives 0,
// and its row loop does not run.
int worksheet::last_row() const
{
    int last = 0;
    for (const auto& [at, cell] : m_cells)
        last = std::max(last, at.first);
    for (const auto& [row, height] : m_row_heights)
        last = std::max(last, row);
    return last;
}

// Columns with a record but no cells count too, or a hidden empty column at the right would not be
// written as hidden.
int worksheet::last_column() const
{
    int last = 0;
    for (const auto& [at, cell] : m_cells)
        last = std::max(last, at.second);
    for (const auto& [column, info] : m_columns)
        last = std::max(last, column);
    return last;
}

// Names follow the count: Sheet1, Sheet2 and so on. The sheets lie in a vector, so the reference
// holds only until the next add_sheet, which may move them.
worksheet& workbook::add_sheet()
{
    m_sheets.emplace_back(QStringLiteral("Sheet%1").arg(m_sheets.size() + 1));
    return m_sheets.back();
}

// Gives nothing on success. The user's file is not touched until the book is complete, so a
// failure before the last step leaves it as it was.
std::optional<write_failure> workbook::write(const QString& host_file) const
{
    // The writer wants a file name of its own: it writes into a private folder, and the bytes
    // then go to the user's file whole, so the reason for a refusal there is known.
    const QTemporaryDir work_folder;
    if (!work_folder.isValid())
        return write_failure{write_problem::other, work_folder.errorString()};
    const QString work = work_folder.filePath(QStringLiteral("book.xlsx"));
    const QByteArray work_name = QFile::encodeName(work);
    lxw_workbook* book = workbook_new(work_name.constData());
    if (!book)
        return write_failure{write_problem::other, QStringLiteral("cannot create ") + work};
    format_cache formats(book);
    std::vector<QByteArray> keep_alive; // strings the writer reads when it closes
    std::optional<QString> failure;
    // A workbook needs a sheet to be opened by a spreadsheet.
    const std::vector<worksheet> empty{worksheet(QStringLiteral("Sheet1"))};
    for (const auto& sheet : m_sheets.empty() ? empty : m_sheets) {
        const QByteArray name = sheet.name().toUtf8();
        lxw_worksheet* out = workbook_add_worksheet(book, name.constData());
        if (!out) {
            failure = QStringLiteral("cannot add ") + sheet.name();
            break;
        }
        failure = write_sheet(out, sheet, formats, keep_alive);
        if (failure)
            break;
    }
    // Closed after a failure too, because the close is what frees the book. An earlier failure
    // keeps its own text rather than the close's.
    const lxw_error closed = workbook_close(book);
    if (!failure && closed != LXW_NO_ERROR)
        failure = QString::fromUtf8(lxw_strerror(closed));
    if (failure)
        return write_failure{write_problem::other, *failure};
    QFile written(work);
    if (!written.open(QIODevice::ReadOnly))
        return write_failure{write_problem::other, written.errorString()};
    return write_output_file(host_file, written.readAll());
}

std::optional<QString> workbook::save(const QString& host_file) const
{
    // Picked by the number of the write_problem, so the entries must stand in that enumeration's
    // order. The detail text is used instead for `other`.
    static const char* const kinds[] = {"the folder does not exist", "no permission to write there",
                                        "the disk is full", "the name is not allowed",
                                        "a folder has that name", ""};
    const std::optional<write_failure> failed = write(host_file);
    if (!failed)
        return std::nullopt;
    return failed->problem == write_problem::other ? failed->detail
                                                   : QString::fromLatin1(kinds[static_cast<int>(failed->problem)]);
}

} // namespace tavro
