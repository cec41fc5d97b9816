#pragma once

#include "platform/value.h"

#include <QColor>

class QWidget;

namespace tavro {

// The shared look of the suite's windows: the date, time and version strip at the top and
// the exit panel in the inactive-title colour. Also appends an audit entry for the window.
void decorate_form(QWidget* form);
// Styles the window's dir_disp label and adds the data context to its caption; returns the
// text for that label, or an empty value when the running program shows none.
value show_data_context(QWidget* form, bool year_only);

// The inactive palette's highlight colour, which white date and time texts stay readable on.
QColor inactive_title_colour();

} // namespace tavro
