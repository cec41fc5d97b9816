#pragma once

#include "common/windows/controls.h"

#include <QObject>

#include <functional>

class QFont;
class QFrame;
class QIcon;
class QKeyEvent;
class QLineEdit;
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

// The password box of the main menu and of the idle lock: a rounded frame with its caption, a
// hidden-text line and OK. The caller places the frame and sets the caption's text.
struct password_panel {
    QFrame* ww_raam = nullptr;
    QLabel* ww_teks = nullptr;
    QLineEdit* ww_data = nullptr;
    QPushButton* ww_ok = nullptr;

    template <typename Window> void hand_to(Window& window) const
    {
        window.ww_raam = ww_raam;
        window.ww_teks = ww_teks;
        window.ww_data = ww_data;
        window.ww_ok = ww_ok;
    }
};
password_panel make_password_panel(QWidget* window);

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
