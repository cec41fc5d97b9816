#pragma once

#include "common/services/window_grade.h"
#include "platform/dbase/data_control.h"
#include "ruvavo/learner_browser/browser_code_lists.h"

#include <QWidget>

#include <array>
#include <functional>

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class QTreeView;

namespace tavro {

class click_label;
class learner_detail_panel;

// The learner browser behind LEARNER DETAILS: has the grade and year chooser pick the working
// grade and year, lists that grade's learners, shows one learner's details and photo, and opens
// the learner's detail pages, the marks sheet, the report chooser and the calculator. It
// changes no learner data.
class sk91_prg : public QWidget {
    Q_OBJECT
public:
    explicit sk91_prg(QWidget* parent = nullptr);

    // A new browser in the frame's MDI area (on its own without a frame), loaded: the chooser
    // first, then the grade. Nothing when the chooser ended without a choice or the grade could
    // not be loaded; the window has closed itself then.
    static sk91_prg* show_browser();
    // Puts the browser behind the main menu's LEARNER DETAILS button.
    static void attach_to_main_menu();

    // The academic learner list, shown modal by page button 3: it opens the marks sheet of the
    // learner given (the one the browser shows) and closes with it. The button does nothing
    // while none is part of the program.
    static std::function<void(float learner)> academic_learner_list;

    void Form_Load();
    bool load_grade_learners();
    // The grade and year the browser lists, with their files and indexes: the staff browser or a
    // second learner browser points the program's at others meanwhile.
    const window_grade& grade() const { return m_grade; }

    QLabel* admin_ops = nullptr;
    QLabel* admin_titel = nullptr;
    QLabel* dir_disp = nullptr;
    QLabel* ops_datum = nullptr;
    QLabel* ops_tyd = nullptr;
    QLabel* ops_ops1 = nullptr;
    QLabel* prg_version = nullptr;
    QTreeView* ppl_grid = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QFrame* foto_raam = nullptr;
    click_label* leerderfoto = nullptr;
    learner_detail_panel* data_raam = nullptr;
    QFrame* dr_shadow = nullptr;
    QPushButton* data_ok = nullptr;
    QFrame* options_frame = nullptr;
    std::array<QPushButton*, 6> task_options{}; // 4 search, 5 reports
    QPushButton* calculator = nullptr;
    click_label* leerderfoto_temp = nullptr;
    QFrame* opsie_raam = nullptr;
    std::array<QPushButton*, 8> alg_opsies{}; // 1 to 7
    QPushButton* nuwe_graad_klas = nullptr;
    QPushButton* admin_exit = nullptr;
    QTimer* Timer1 = nullptr;

    data_control ppl_dta{QStringLiteral("ppl_dta")};
    data_control pi1_dta{QStringLiteral("pi1_dta")};
    data_control pi2_dta{QStringLiteral("pi2_dta")};
    data_control kls_dta{QStringLiteral("kls_dta")};
    data_control v_p_dta{QStringLiteral("v_p_dta")};
    data_control sbi_kde{QStringLiteral("sbi_kde")};

    // Off at load; nothing in the program turns it on: the attendance page and its code lists
    // stand ready behind it, its button alg_opsies(4) disabled.
    bool attendance_switch = false;
    static constexpr int attendance_page = 4;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void set_captions(bool afrikaans);
    void show_grade_year_chooser();
    void show_context();
    void fill_learner_list();
    void show_selected_learner();
    void set_box_tooltips();
    void show_photo();
    // The list in place of the detail panel and the photo, with the keys on it.
    void show_learner_list();
    bool Form_KeyDown(QKeyEvent* event);
    void unload();

    void alg_opsies_Click(int index);
    void task_options_Click(int index);
    void calculator_Click();
    void leerderfoto_Click();
    void leerderfoto_temp_Click();
    void data_ok_Click();
    void nuwe_graad_klas_Click();
    void admin_exit_Click();
    void Timer1_Timer();

    // Stands the grade's table on the shown learner and makes the browser's grade and year (with
    // its files and indexes) and that learner the program's current ones, with the learner's
    // language (the pages take it), for the page about to open. False when the table no longer
    // holds that learner at its row.
    bool hand_over_shown_learner();
    // Makes the browser's code lists the program's, which the panel and the pages read; the
    // lists of the browser whose they were are kept with it.
    void take_code_lists();

    // The learner of the last double-click: its number, the list row it stood on and its list
    // texts, from which the page titles are built. The pages open for it whatever a road taken
    // meanwhile (a report's list fill, a print run) left in the program's current learner.
    float m_shown_learner = 0;
    int m_shown_position = 0;
    window_grade m_grade;
    // The browser's own code lists while another browser's are the program's.
    browser_code_lists m_lists;
    QString m_shown_title;
    bool m_panel_shown = false;
};

} // namespace tavro
