#pragma once

#include <QPointer>
#include <QWidget>

#include <vector>

class QFrame;
class QLabel;
class QLineEdit;
class QMdiSubWindow;
class QPushButton;

namespace tavro {

// The idle lock: nobody reads the program's windows while their user is away, and nothing they
// hold is lost or stored. The lock hides every window of the program but the frame, covers
// those it cannot hide (a modal dialog would end with its hiding: its caller would take that
// for the dialog's answer), and asks for the password on a screen of its own over the frame.
// The user password gives every window back as it was, its typed, unsaved work included.
class idle_lock_screen : public QWidget {
    Q_OBJECT
public:
    // Locks the program over its frame; the screen deletes itself at the unlock.
    static idle_lock_screen* lock(QWidget* frame);

    QFrame* ww_raam = nullptr;
    QLabel* ww_teks = nullptr;
    QLineEdit* ww_data = nullptr;
    QPushButton* ww_ok = nullptr;

Q_SIGNALS:
    void unlocked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit idle_lock_screen(QWidget* frame);

    void ww_ok_Click();
    // Hides a window, or covers it when it is modal.
    void take_away(QWidget* window);
    void give_back();
    void put_in_front();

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
    QPointer<QMdiSubWindow> m_active_sub;
    QPointer<QWidget> m_active_window;
    QPointer<QWidget> m_focus;
};

} // namespace tavro
