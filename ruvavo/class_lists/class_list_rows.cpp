/*
 * Turns the learner record a table stands on into one row of a printed list or one cell of a photo
 * gallery, both in the state's grid. A list row gets its fixed cells first; the ticked optional
 * columns then follow in catalogue order, and a running count picks the editor position that gives
 * each its grid column. That count and the row number live in the state, so optional cells can be
 * added only after their row has been started. A photo that cannot be read leaves a note in the
 * state and the run goes on.
 */
#include "ruvavo/class_lists/class_list_rows.h"

#include "common/datafiles/data_file_keys.h"
#include "common/printing/end_report.h"
#include "common/records/additional_data.h"
#include "common/records/learner_history.h"
#include "common/records/learner_photos.h"
#include "common/records/learner_preferred_name.h"
#include "common/records/learner_state.h"
#include "common/services/field_helpers.h"
#include "common/services/text_helpers.h"
#include "platform/dbase/data_control.h"
#include "platform/truncation.h"
#include "platform/value.h"
#include "ruvavo/class_lists/class_list_state.h"

#include <algorithm>
#include <cmath>

namespace tavro {

namespace {

QString field(const data_control& table, const char* name)
{
    return field_text(table.recordset().field(QLatin1String(name)));
}

// The column of the optional cell counted `count`; nothing when its editor position is none.
std::optional<int> optional_cell_column(const class_list_state& state, const class_list_choices& choices,
                                        int count)
{
    // Counts run from 1 and the array from 0: count 1 reads the editor's first position, and a
    // count past the last entry has no column.
    if (count < 1 || count > static_cast<int>(choices.positions.size()))
        return std::nullopt;
    const QString position = choices.positions[static_cast<std::size_t>(count - 1)].trimmed();
    // Asking for a leading digit also refuses a text such as "-2", so the offset never points left
    // of the base column.
    if (position.isEmpty() || !position.front().isDigit())
        return std::nullopt;
    // Added in 64 bits, so that a typed number near the int limit cannot overflow before it is
    // compared with the grid's width. Position "2" gives column 5, or column 6 in a grade list.
    const qint64 column = qint64{choices.base_column()} + truncate_to<int>(leading_number(position));
    if (column >= state.druk_grid.cols())
        return std::nullopt;
    return static_cast<int>(column);
}

// A photo that cannot be read costs the learner (the table's current row) the photo only; the
// run's end names them, the file and the reason.
QImage photo_of(class_list_state& state, const data_control& table, const QString& digits)
{
    try {
        return learner_photo(digits);
    } catch (const photo_error& e) {
        const QString note = field(table, "PD_VAN").trimmed() + QStringLiteral(", ") +
                             field(table, "PD_NAME").trimmed() + QStringLiteral(" (") + digits +
                             QStringLiteral("): ") + dropped_photo_note(e.path());
        // The same photo can fail again in another list of the run; an identical line is kept
        // once.
        if (!state.run_notes.contains(note))
            state.run_notes.append(note);
        return QImage();
    }
}

constexpr double photo_dpi = 300;

} // namespace

// The fraction is cut before formatting, because zero decimals alone would round: 1234.7 gives
// "1234", not "1235". The hostel index and its lookup both use this text as their key, so they
// must keep sharing this function.
QString admission_digits(double number)
{
    return QString::number(std::trunc(number), 'f', 0);
}

void read_hostel_records(class_list_state& state)
{
    state.hostel_records.clear();
    // Set before the file is tested, so that a closed file leaves an empty index and is not tried
    // again for each learner.
    state.hostel_records_read = true;
    auto& hostel = keys::KHDTA;
    if (!hostel.is_open())
        return;
    // In blocks, up to the first record that cannot be read.
    for (const hostel_record& r : hostel.read_all_records()) {
        const QString digits = admission_digits(r.KH_T_NR);
        // Inserting into a QHash replaces the value of an existing key, so the contains test is
        // what keeps the first record. Numbers of zero or below are not indexed.
        if (r.KH_T_NR > 0 && !state.hostel_records.contains(digits))
            state.hostel_records.insert(digits, r);
    }
}

// Everything the cell functions read must be in place before the optional columns are walked: the
// learner globals, the hostel index, the history count and the additional data.
void add_class_list_row(class_list_state& state, data_control& table, const class_list_choices& choices,
                        const QString& item_text)
{
    if (state.show_progress)
        state.show_progress(item_text);
    const double number = leading_number(field(table, "PD_T_NR"));
    current_learner_number = static_cast<float>(number);
    learner_language = field(table, "PD_TAAL").trimmed();
    learner_row row{table, state, admission_digits(number)};
    if (!state.hostel_records_read)
        read_hostel_records(state);
    history_year_count(current_learner_number);
    // The condition matches lsen_or_exam, which turns to the additional-data buffer only under
    // this flag.
    if (state.learner_is_lsen)
        additional_data_record_for(current_learner_number);

    report_grid& grid = state.druk_grid;
    // The old row count is the index of the new row. It is also shown as the number in column 0
    // and kept in the state, where add_optional_cell finds its row.
    const int r = grid.rows();
    grid.set_rows(r + 1);
    state.list_row_number = static_cast<float>(r);
    grid.set_text(r, 0, QString::number(r));
    grid.set_text(r, 1, row.admission_digits + field(table, "PD_AKTIEF").trimmed());
    const QString names = choices.call_names ? preferred_name_from_names(table) : field(table, "PD_NAME").trimmed();
    grid.set_text(r, 2, field(table, "PD_VAN").trimmed() + QStringLiteral(" , ") + names);
    grid.set_text(r, 3, to_upper_text(field(table, "PD_GESLAG")));
    if (choices.grade_list)
        grid.set_text(r, 4, to_upper_text(field(table, "PD_KLAS")));

    // Restarted for each learner, so that the same ticked column meets the same editor position in
    // every row. With columns 2, 5 and 9 ticked, their counts are 1, 2 and 3.
    state.optional_column_count = 0;
    for (int i = 1; i <= optional_column_total; ++i) {
        if (!choices.columns[static_cast<std::size_t>(i)])
            continue;
        if (i != photo_column) {
            add_optional_cell(state, choices, optional_columns()[static_cast<std::size_t>(i)].cell(row));
            continue;
        }
        // The photo uses up a count even when it gets no column; otherwise the values after it
        // would move one position forward.
        ++state.optional_column_count;
        if (choices.column_count < state.optional_column_count)
            continue;
        const std::optional<int> column = optional_cell_column(state, choices, state.optional_column_count);
        if (!column)
            continue;
        const QImage photo = photo_of(state, table, row.admission_digits);
        if (!photo.isNull())
            // The row's height is not known yet (the line height comes later): the photo is kept
            // as large as a photo may print, and the grid printer fits it to its cell.
            grid.cell(r, *column).picture = photo_for_cell(photo, photo_column_width, largest_photo_height);
        // Set for a learner without a photo too, and outright rather than as a maximum, so the
        // column's width does not depend on who has a photo.
        grid.set_col_width(*column, photo_column_width);
    }
}

void add_optional_cell(class_list_state& state, const class_list_choices& choices, const QString& text)
{
    // Counted before the tests, so a value that finds no column still uses up its position.
    ++state.optional_column_count;
    if (choices.column_count < state.optional_column_count)
        return;
    const std::optional<int> column = optional_cell_column(state, choices, state.optional_column_count);
    if (!column)
        return;
    report_grid& grid = state.druk_grid;
    const int r = static_cast<int>(state.list_row_number);
    grid.set_text(r, *column, text);
    // The lists print in a monospaced face of 120 twips a character; a column never narrows here.
    const double needed = (text.trimmed().size() + 2) * 120.0;
    // Two characters are added to the text: a value of 10 characters needs (10 + 2) * 120 = 1440
    // twips.
    grid.set_col_width(*column, std::max(needed, grid.col_width(*column)));
}

std::optional<int> photo_cell_column(const class_list_state& state, const class_list_choices& choices)
{
    if (!choices.columns[photo_column])
        return std::nullopt;
    // The photo counts in catalogue order among the ticked columns, as the rows place it.
    const auto before = std::count(choices.columns.begin() + 1, choices.columns.begin() + photo_column, true);
    // With two columns ticked ahead of the photo its count is 3. This must agree with the counting
    // in add_class_list_row, or the layout would treat the wrong column as the photo's.
    const int count = static_cast<int>(before) + 1;
    if (choices.column_count < count)
        return std::nullopt;
    return optional_cell_column(state, choices, count);
}

void add_gallery_learner(class_list_state& state, data_control& table, const class_list_choices& choices)
{
    const QString surname = field(table, "PD_VAN").trimmed();
    const QString full_names = field(table, "PD_NAME").trimmed();
    const QString digits = admission_digits(leading_number(field(table, "PD_T_NR")));
    if (state.show_progress)
        state.show_progress(surname + u' ' + full_names + u' ' + digits);
    QString name = full_names;
    if (choices.call_names) {
        const QString preferred = preferred_name_from_names(table).trimmed();
        // A learner without a preferred name keeps the full names.
        if (!preferred.isEmpty())
            name = preferred;
    }

    report_grid& grid = state.druk_grid;
    // At least 1, because a remainder by zero is undefined.
    const int columns = std::max(1, grid.cols());
    state.list_row_number += 1;
    const int n = static_cast<int>(state.list_row_number);
    // The running number must start from 0 for each gallery, so that the first learner opens a
    // block. With 5 columns, learners 1 and 6 open one, and learner 7 falls in column (7 - 1) % 5
    // = 1.
    if ((n - 1) % columns == 0)
        grid.set_rows(grid.rows() + 4);
    const int column = (n - 1) % columns;
    // The open block is taken to be the grid's last four rows, so nothing else may append rows
    // while a gallery is being filled.
    const int top = grid.rows() - 4;
    grid.set_text(top, column, digits);
    grid.set_text(top + 2, column, surname);
    grid.set_text(top + 3, column, name);

    const QImage photo = photo_of(state, table, digits);
    // The texts are already placed, so a missing photo leaves just the photo line empty.
    if (photo.isNull())
        return;
    const QImage small = photo_for_cell(photo, grid.col_width(column), largest_photo_height);
    grid.cell(top + 1, column).picture = small;
    // This holds dots per inch, with 96 when the image names no resolution. At 300, a photo 200
    // pixels high measures 200 * 1440 / 300 = 960 twips.
    const double dpm = small.dotsPerMeterY() > 0 ? small.dotsPerMeterY() * 0.0254 : 96;
    // The block's photo line is as high as its tallest photo, so none prints smaller than its cell.
    const double height = std::round(std::min(small.height() * 1440 / dpm, largest_photo_height));
    grid.set_row_height(top + 1, std::max(grid.row_height(top + 1), height));
}

QImage photo_for_cell(const QImage& photo, double width, double height)
{
    if (photo.isNull())
        return photo;
    const double source_dpi = photo.dotsPerMeterX() > 0 ? photo.dotsPerMeterX() * 0.0254 : 96;
    const double source_w = photo.width() * 1440 / source_dpi;
    const double source_h = photo.height() * 1440 / source_dpi;
    // The smallest ratio wins, and the 1.0 keeps a small photo from being enlarged. A photo of
    // 1900 by 2400 twips in a cell of 380 by 1417 has ratios 0.2 and 0.59, so it becomes 380 by
    // 480.
    const double scale = std::min({1.0, width / source_w, height / source_h});
    // A width of 380 twips gives 380 / 1440 * 300, rounded to 79 pixels. Each side keeps at least
    // 1 pixel, so a very narrow photo does not turn into an empty image.
    const QSize pixels(std::max(1, static_cast<int>(std::lround(source_w * scale / 1440 * photo_dpi))),
                       std::max(1, static_cast<int>(std::lround(source_h * scale / 1440 * photo_dpi))));
    QImage small = photo.scaled(pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // The pixel count has changed, so the resolution must follow: 300 / 0.0254 rounds to 11811
    // dots a metre. add_gallery_learner works out its row height from this.
    const int dpm = static_cast<int>(std::lround(photo_dpi / 0.0254));
    small.setDotsPerMeterX(dpm);
    small.setDotsPerMeterY(dpm);
    return small;
}

} // namespace tavro
