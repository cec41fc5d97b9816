#pragma once

#include "common/windows/controls.h"

#include <QObject>

#include <functional>

class QFont;
class QIcon;
class QKeyEvent;
class QPushButton;
class QString;
class QWidget;

namespace tavro {

// The program's icon (title bars and the notification area).
QIcon ruvavo_icon();

// The font of the splash's and the main menu's own texts, at a size in pixels.
QFont shell_font(int pixel_size, bool bold);

// The heading band across the top of the main menu and the browsers: the window's title, the
// school and the data context on the left; the date, time and version, which decorate_form
// styles and fills, on the right.
struct window_header {
    QLabel* admin_ops = nullptr;
    QLabel* ops_ops1 = nullptr;
    QLabel* dir_disp = nullptr;
    QLabel* ops_datum = nullptr;
    QLabel* ops_tyd = nullptr;
    QLabel* prg_version = nullptr;

    // The labels to the window's members of the same names.
    template <typename Window> void hand_to(Window& window) const
    {
        window.admin_ops = admin_ops;
        window.ops_ops1 = ops_ops1;
        window.dir_disp = dir_disp;
        window.ops_datum = ops_datum;
        window.ops_tyd = ops_tyd;
        window.prg_version = prg_version;
    }
};
window_header make_window_header(QWidget* window, int title_pixel_size);

// Lets a window see every key press before its controls do, as a window that previews keys.
// The handler returns True to take the key from the control.
class key_preview : public QObject {
public:
    key_preview(QWidget* window, std::function<bool(QKeyEvent*)> handler);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
    std::function<bool(QKeyEvent*)> m_handler;
};

} // namespace tavro
