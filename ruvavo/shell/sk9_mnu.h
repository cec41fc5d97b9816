#pragma once

#include "common/services/window_helpers.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>

class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QToolButton;

namespace tavro {

class click_label;

// TAVRO-RUVAVO's main menu: opens locked behind its password panel. The user password
// unlocks LEARNER DETAILS and STAFF DETAILS; the supervisor password sets a new user
// password or, after a click on the time-out picture, the idle time-out.
class sk9_mnu : public QWidget {
    Q_OBJECT
public:
    explicit sk9_mnu(QWidget* parent = nullptr);

    // The windows behind the two large buttons: a button stays disabled while its window is
    // not part of the program.
    using browser_opener = std::function<void(QWidget* menu)>;
    static browser_opener learner_browser;
    static browser_opener staff_browser;

    void Form_Load();

    void ww_ok_Click();
    void timeout_Click();
    void sk9_menu_Click(int index);
    void help_pdf_Click();
    void nuusbrief_Click();
    void os_naam_Click();
    void backup_Click();
    void admin_dir_Click();
    void staff_dir_Click();
    void sk9_exit_Click();
    void Timer1_Timer();

    bool is_locked() const;

    QLabel* admin_ops = nullptr;
    std::array<QPushButton*, 3> sk9_menu{}; // 1 and 2; entry 0 unused
    QToolButton* timeout = nullptr;
    QFrame* ww_raam = nullptr;
    QLabel* ww_teks = nullptr;
    QLineEdit* ww_data = nullptr;
    QPushButton* ww_ok = nullptr;
    QPushButton* nuusbrief = nullptr;
    QPushButton* help_pdf = nullptr;
    QPushButton* backup = nullptr;
    QPushButton* sk9_exit = nullptr;
    click_label* admin_dir = nullptr;
    click_label* staff_dir = nullptr;
    QLabel* ops_datum = nullptr;
    QLabel* ops_tyd = nullptr;
    QLabel* ops_ops1 = nullptr;
    QLabel* dir_disp = nullptr;
    QLabel* prg_version = nullptr;
    click_label* os_naam = nullptr;
    QTimer* Timer1 = nullptr;

    bool timeout_entry_mode = false;
    QString kept_learner_path;
    QString kept_staff_path;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void set_captions(bool afrikaans);
    bool Form_KeyDown(QKeyEvent* event);
    void set_locked(bool locked);
    void start_data_path_tool_from(click_label* label, QString& kept, const QString& path);

    notify_icon_data m_tray;
    // Where the keys were when the time-out entry opened the panel: they go back there.
    QPointer<QWidget> m_focus_before_panel;
};

} // namespace tavro
