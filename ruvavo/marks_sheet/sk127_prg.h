#pragma once

#include "platform/dbase/data_control.h"
#include "ruvavo/marks_sheet/academic_load.h"

#include <QWidget>

#include <array>
#include <functional>

class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;
class QTreeView;

namespace tavro {

class click_label;

// The academic learner list of the working grade and year: loads the year's marks tables and
// opens one learner's marks sheet under the learner's record lock. In this program it opens
// the sheet of the learner chosen in the learner browser at once and closes with it; with
// hide_admin_menu clear it stays open as a list (sort, filter, counters, subject-allocation
// check).
class sk127_prg : public QWidget {
    Q_OBJECT
public:
    explicit sk127_prg(QWidget* parent = nullptr);
    ~sk127_prg() override;

    // A new list in the frame's MDI area (on its own without a frame), loaded. On the browse path
    // it opens the sheet of the learner given (the one the browser shows) and closes with it:
    // nothing is returned then.
    static sk127_prg* show_list(float learner);
    // Puts the list behind the learner browser's academic option.
    static void attach_to_learner_browser();
    // Shows the marks sheet of the current learner modally; the open step waits for it.
    static std::function<void(sk127_prg& list)> marks_sheet;

    void Form_Load(float learner);
    void open_learner_marks_sheet();
    void check_subject_allocation();

    QLabel* admin_ops = nullptr;
    QLabel* admin_titel = nullptr;
    QLabel* dir_disp = nullptr;
    QLabel* ops_datum = nullptr;
    QLabel* ops_tyd = nullptr;
    QLabel* ops_ops1 = nullptr;
    QLabel* prg_version = nullptr;
    click_label* aktief_teller = nullptr;
    click_label* onaktief_teller = nullptr;
    click_label* totaal_teller = nullptr;
    QFrame* foto_raam = nullptr;
    QLabel* ppl_picture = nullptr;
    QTreeView* ppl_grid = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QFrame* keuse_raam = nullptr;
    std::array<QPushButton*, 7> task_options{}; // 1, 4, 5, 6
    QPushButton* kies_nutsprogramme = nullptr;
    QPushButton* kontroleer_vakke = nullptr;
    QPushButton* wys_rooster = nullptr;
    QPushButton* gaan_na_administratief = nullptr;
    QPushButton* help_pdf = nullptr;
    QPushButton* nuwe_graad_klas = nullptr;
    QPushButton* admin_exit = nullptr;
    QFrame* kv_raam = nullptr;
    QFrame* gd_raam = nullptr;
    std::array<QLabel*, 8> vak_teks1{};    // 0 to 2, 6 and 7
    std::array<QLineEdit*, 17> vak_info{}; // 0 to 8, 15 and 16
    QPushButton* kv_ok = nullptr;
    QPushButton* gd_ok = nullptr;
    QTimer* Timer1 = nullptr;

    data_control ppl_dta{QStringLiteral("ppl_dta")};
    academic_lists lists;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void set_captions(bool afrikaans);
    void fill_academic_learner_list();
    void refill(const QString& class_filter);
    void run_browse_path();
    void unload();

    void counter_Click(int which);
    void column_Click(int column);
    void one_class_filter();
    void kontroleer_vakke_MouseDown(Qt::MouseButton button);
    void help_pdf_Click();
    void admin_exit_Click();
    void nuwe_graad_klas_Click();
    void gaan_na_administratief_Click();
    void task_options_Click(int index);
    void Timer1_Timer();
    bool Form_KeyDown(QKeyEvent* event);

    // The learner the browser showed when it opened the list: the list's own fill walks the
    // grade, so the program's current learner says nothing about the user's choice.
    float m_chosen_learner = 0;
    Qt::SortOrder m_sort_order = Qt::AscendingOrder;
};

} // namespace tavro
