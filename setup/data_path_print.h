#pragma once

#include <QString>

#include <array>

namespace tavro::setup {

// The one-page print-out of a workstation's data paths: the captions of the learners, fees,
// staff, time-table and general labels, as they stand.
using data_path_captions = std::array<QString, 5>;

// Prints the report on the printer job the printer choice began: the page header with
// "NETWORK DATA PATH SETTINGS FOR COMPUTER <user>", five rows (name at column 2, folder hint
// at 25, the caption in bold at 50) and the report's end.
void print_data_path_report(const data_path_captions& captions);

} // namespace tavro::setup
