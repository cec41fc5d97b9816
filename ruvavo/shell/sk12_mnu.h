#pragma once

#include "ruvavo/shell/admin_lists.h"

#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QFrame;
class QLabel;
class QPushButton;
class QTimer;
class QTreeWidget;

namespace tavro {

class data_control;

// The administration product's menu. TAVRO-RUVAVO only ever loads it hidden (its load stops
// after centring while hide_admin_menu is set) and only its clock runs then; the rest stands
// ready as the administration product's menu with its checks.
class sk12_mnu : public QWidget {
    Q_OBJECT
public:
    explicit sk12_mnu(QWidget* parent = nullptr);
    ~sk12_mnu() override;

    // Loads the window when it is not loaded, and hides it.
    static void hide_form();
    // Unloads the window; nothing when it is not loaded.
    static void unload();
    // The loaded window, or null.
    static sk12_mnu* loaded();

    void Form_Load();
    void sk12_menu_Click(int n);
    // The right mouse button: sets the button's function password after the system password.
    void sk12_menu_RightClick(int n);
    void sk1_exit_Click();

    // What the menu buttons open, from windows built on top of the shell: the grade and year
    // chooser, and the learner list administration ("125") or academic learner list ("127").
    struct links {
        std::function<bool()> ask_grade_year;
        std::function<void(const QString& caller_code)> show_learner_list;
    };
    static void set_links(links l);

    // Which list the list view holds: "D" duplicates, "I" wrong identity numbers, "L" no
    // LURITS numbers; empty when none.
    QString shown_list_kind;
    admin_list shown_list;

    QFrame* Frame2 = nullptr;
    QLabel* mnu_skoolwapen = nullptr;
    QLabel* ops_ops1 = nullptr;
    QLabel* admin_ops = nullptr;
    QLabel* admin_dir = nullptr;
    QLabel* ops_datum = nullptr;
    QLabel* ops_tyd = nullptr;
    QLabel* prg_version = nullptr;
    std::array<QPushButton*, 5> sk12_menu{}; // elements 1 to 4
    std::array<QPushButton*, 4> password_show{};
    QLabel* kerswense = nullptr;
    QLabel* dbe_wapen = nullptr;
    QFrame* Frame3 = nullptr;
    QPushButton* lurits_kontrole_aan_af = nullptr;
    QPushButton* sk1_exit = nullptr;
    QPushButton* ms_backup = nullptr;
    QPushButton* help_pdf = nullptr;
    QPushButton* nuusbrief = nullptr;
    QTreeWidget* ppl_sonder_nrs = nullptr;
    std::unique_ptr<data_control> ppl_dta;
    QTimer* Timer1 = nullptr;
    QTimer* Timer3 = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void set_texts(bool afrikaans);
    void Timer1_Timer();
    void show_list(const admin_list& list);
    void colour_list_names();
    void ms_backup_Click();
    void admin_dir_Click();
};

} // namespace tavro
