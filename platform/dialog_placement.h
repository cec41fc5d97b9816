#pragma once

#include "platform/dialogs.h"

#include <QRect>

namespace tavro {

// message_box with the box placed where it covers nothing of the area (screen coordinates): a
// question about what the user sees there.
dialog_answer message_box_clear_of(const QRect& area, const QString& text, dialog_buttons buttons,
                                   dialog_icon icon, dialog_answer default_answer);

// While such a box is shown, the area it must leave in sight (for the backend); else empty.
QRect message_box_area_kept_clear();

} // namespace tavro
