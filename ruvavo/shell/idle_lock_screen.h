#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

#include <vector>

class QFrame;
class QLabel;
class QLineEdit;
class QMdiSubWindow;
class QPushButton;

namespace tavro {

struct password_match;

// The idle lock: nobody reads the program's windows while their user is away, and nothing they
// hold is lost or stored. The lock hides every window of the program but the frame, covers
// those it cannot hide (a modal dialog would end with its hiding: its caller would take that
// for the dialog's answer), and asks for the password on a screen of its own over the frame.
// The password gives back what it may see, as it was, its typed, unsaved work included: a
// window (or frame) opened through the supervisor's or the system password comes back only to
// that password, and to any other is ended as its cancel ends it, writing nothing. The lock
// itself asks nothing and writes nothing.
// Nothing else ends the lock: a close from the window manager is refused, a hidden, minimised,
// moved or destroyed screen comes back, no key or click reaches a window behind it, and the
// keys go back to it wherever on the display another hand put them.
class idle_lock_screen : public QWidget {
    Q_OBJECT
public:
    // Locks the program over its frame; the screen deletes itself at the unlock.
    static idle_lock_screen* lock(QWidget* frame);

    QFrame* ww_raam = nullptr;
    QLabel* ww_teks = nullptr;
    QLineEdit* ww_data = nullptr;
    QPushButton* ww_ok = nullptr;

    // Shows the screen again, in front and with the keys, when something took it from sight;
    // called at once when that is seen and on every tick of the idle watch, which also sees
    // what the window system did without a word to the program.
    void keep_in_front();

Q_SIGNALS:
    void unlocked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    explicit idle_lock_screen(QWidget* frame);

    void ww_ok_Click();
    // Hides a window, or covers it when it is modal.
    void take_away(QWidget* window);
    void give_back(const password_match& typed);
    // The windows, and the frames inside the others, that the password may not see.
    std::vector<QPointer<QWidget>> withheld_from(const password_match& typed) const;
    void put_in_front();
    // Gives the screen the keys, on the display as in the program.
    void take_keys();
    // Whether the screen should take the keys from where the display has them: from another of
    // the program's windows, or from no window; never from another program's window but at a
    // click on the screen.
    bool keys_are_elsewhere();
    // Another client destroyed the screen's window; the toolkit still believes it shown.
    void renew_window();
    // The native window is the screen's or one of its popups'.
    bool is_own_window(quintptr id) const;
    // Whether the object belongs to this screen (itself, its controls, its native window).
    bool is_own(QObject* object) const;
    // An input event for any other window of the program: swallowed, the screen brought back.
    bool swallow_foreign_input(QObject* watched, QEvent* event);
    // Raises the screen over the program's other windows and gives it the keys, once per turn of
    // the event loop however many events ask.
    // A window of the program that shows itself over the screen asks for more than a raise: a
    // window manager may have put the screen on a lower layer, which only showing it anew undoes.
    void recall(bool show_anew = false);
    // Over the frame's area, whatever a hand did to its place or size.
    void cover_frame();
    // The part of the frame on its screen, or the whole screen when too little of the frame is on
    // it for the password panel: the panel stays in sight wherever the frame is moved.
    QRect cover_area() const;
    // Whether the display shows the screen where it belongs and gives it the keys (where the
    // display cannot be asked, as far as the toolkit can tell); brief lapses while the window
    // manager catches up are not counted.
    bool seen_in_front();
    // Whether the display stacks another shown window of the program over the screen (a window
    // manager's "always on bottom", a restack by another client), whatever exposes reached us.
    bool covered_by_program_window() const;

    // Set by the password only; until then the screen refuses to go.
    bool m_unlocked = false;
    // A password being checked: a second Enter meanwhile is not a second check.
    bool m_checking = false;
    bool m_recall_queued = false;
    bool m_show_anew_queued = false;
    // From the screen's own hide and show until the display shows it again: the windows behind
    // show for a moment meanwhile, which must not call for it again.
    bool m_showing = false;
    QElapsedTimer m_shown_at;
    // Ticks of the idle watch in a row that found the screen not shown or without the keys.
    int m_ticks_out_of_sight = 0;
    int m_ticks_without_keys = 0;

    QWidget* m_frame;
    // Hidden by the lock, in the order they stood; shown again at the unlock.
    std::vector<QPointer<QWidget>> m_hidden;
    // The covers over the modal windows, and the captions they hide.
    struct covered_window {
        QPointer<QWidget> window;
        QPointer<QWidget> cover;
        QString caption;
    };
    std::vector<covered_window> m_covered;
    // The program's windows that were not minimised when the lock came: a hand that minimised one
    // meanwhile does not leave the user to unlock to an empty screen.
    std::vector<QPointer<QWidget>> m_unminimised;
    QPointer<QMdiSubWindow> m_active_sub;
    QPointer<QWidget> m_active_window;
    QPointer<QWidget> m_focus;
};

} // namespace tavro
