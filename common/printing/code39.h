#pragma once

#include "platform/printer/print_font.h"

#include <QString>

namespace tavro {

// The barcode face the barcode lists name.
inline constexpr const char* code39_face = "IDAutomationHC39M";
// A narrow bar and the bars' height, in twips: 0.3 mm and 8 mm.
inline constexpr double code39_narrow_bar = 17;
inline constexpr double code39_bar_height = 454;

// The Code 39 symbol of a text: letters in capitals, start and stop characters added, a quiet
// zone on either side, and the text itself under the bars. Characters Code 39 cannot carry are
// left out of the bars and kept in the caption.
symbol_shape code39_symbol(const QString& text);

// Makes the barcode face print its texts as Code 39 symbols on every printer and PDF file.
void install_code39_face();

} // namespace tavro
