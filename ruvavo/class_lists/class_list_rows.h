#pragma once

#include <QImage>
#include <QString>

#include <optional>

namespace tavro {

struct class_list_choices;
struct class_list_state;
class data_control;

// The admission number as its whole digits (12345678, never 1.234568E+07).
QString admission_digits(double number);

// Reads the hostel file of the grade once per list: each learner's first record.
void read_hostel_records(class_list_state& state);

// Appends the row of the learner the table stands on to the list grid: number, admission
// number with its inactive mark, name, gender, the class in a grade list, then the ticked
// optional cells under the editor's positions. `item_text` is what the form shows while the
// row is added. The caller has set learner_is_lsen and family_record_loaded.
void add_class_list_row(class_list_state& state, data_control& table, const class_list_choices& choices,
                        const QString& item_text);
// Puts the next optional value of the current row into its column: none past the N wanted,
// none for an editor position that is empty, not a number or past the last column.
void add_optional_cell(class_list_state& state, const class_list_choices& choices, const QString& text);

// The column the photo of a list stands in: none when the photo column is not ticked or lies
// past the N wanted or the editor gives it no column.
std::optional<int> photo_cell_column(const class_list_state& state, const class_list_choices& choices);

// Places the learner the table stands on in the next gallery cell: blocks of four rows (number,
// photo, surname, name), as many learners a block as the grid has columns.
void add_gallery_learner(class_list_state& state, data_control& table, const class_list_choices& choices);

// A photo made small enough for a cell of the width and height (twips), keeping its shape;
// it carries its resolution, so its measures in twips come out as the cell's.
QImage photo_for_cell(const QImage& photo, double width, double height);

inline constexpr double photo_column_width = 380;
inline constexpr double largest_photo_height = 1417; // 25 mm

} // namespace tavro
