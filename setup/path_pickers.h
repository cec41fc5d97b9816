#pragma once

#include <QString>

#include <array>

namespace tavro::setup {

// The six rows of the data-path window whose labels are folder pickers.
enum class picker_row { learners, fees, staff, timetable, stock, media };
inline constexpr std::array<picker_row, 6> picker_rows = {picker_row::learners, picker_row::fees,
                                                          picker_row::staff,    picker_row::timetable,
                                                          picker_row::stock,    picker_row::media};

// The objectName of the row's path label ("admin_dir", ...).
QString picker_label_name(picker_row row);
// The network-file item (1 to 8) the row's path is stored as.
int picker_item(picker_row row);
// The category the folder search looks for after a pick in the row; 0 leaves it unchanged.
int picker_search_category(picker_row row);
// The data path the row sets.
QString& picker_path(picker_row row);
// The folder the row starts at when its path is blank: data_drive and the row's folder, with
// the current year for staff, time-table, stock and media.
QString picker_default_folder(picker_row row);
// The row's caption in the program's language, then its folder in brackets.
QString picker_title(picker_row row);

// The point size a path label shows a text of that many characters in.
double path_label_points(qsizetype characters);

} // namespace tavro::setup
