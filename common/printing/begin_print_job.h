#pragma once

#include <QString>

#include <cstdint>

namespace tavro {

// Starts or continues a paper job: shows and fills the print-progress window, sets the
// printer to the character scale (a stretched height for a scale other than 1), applies the
// orientation while print_job_state element 0 is -1, reads the colour choice and sets the
// page measures of print_state.h. Any orientation text but "A4_portrait" means landscape
// ("A3" too). Does nothing while export_to_excel is True.
void begin_print_job(const QString& orientation = QStringLiteral("A4_portrait"), double scale = 1);

// Lucida Console 10, black, plain, transparent.
void reset_printer_font();

// The printer's measures rounded as the framework keeps them: to the nearest whole number,
// halves to the even one.
std::int16_t rounded_columns(double columns);

} // namespace tavro
