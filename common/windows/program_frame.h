#pragma once

#include <Qt>

class QChar;
class QColor;
class QIcon;
class QMainWindow;
class QMdiArea;
class QMdiSubWindow;
class QProgressBar;
class QWidget;

namespace tavro {

// A program's icon at 16, 32 and 64 pixels: a rounded square shading from `top` to `bottom`,
// edged in `edge`, with the letter in white.
QIcon program_icon(const QColor& top, const QColor& bottom, const QColor& edge, QChar letter);
// The frame's icon, and that of every window of the program that sets none of its own: a window
// without an owner (a report form, a page shown alone) would show the window manager's blank one.
void use_program_icon(QMainWindow* frame, const QIcon& icon);

// The frame's work area: the MDI area above the progress bar of long steps, which stays
// hidden until a step shows it. The progress bar is set as the one the shared routines use.
struct frame_area {
    QMdiArea* mdi_area = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
};
frame_area make_frame_area(QMainWindow* frame);

// The frame opens over the whole of its screen's free area, maximised.
void fill_screen(QMainWindow* frame);

// A child window in the MDI area at its own size, deleted when its sub-window closes.
QMdiSubWindow* add_mdi_child(QMdiArea* area, QWidget* child, Qt::WindowFlags flags);

} // namespace tavro
