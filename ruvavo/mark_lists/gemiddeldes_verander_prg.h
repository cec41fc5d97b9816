#pragma once

#include "ruvavo/mark_lists/grade_averages_data.h"

#include <QDialog>

#include <array>
#include <vector>

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;
class QTimer;

namespace tavro {

// The grade averages window: the stored averages of the working grade and year for one
// subject at a time, per post number, class and grade, with the printed report. It only reads:
// grid clicks, the edit frame and the chart option write nothing.
class gemiddeldes_verander_prg : public QDialog {
    Q_OBJECT
public:
    explicit gemiddeldes_verander_prg(QWidget* parent = nullptr);
    ~gemiddeldes_verander_prg() override;

    // Loads the window and shows it modal; nothing shows when the averages file is missing.
    static void show_window(QWidget* parent);
    // Makes the grade and year chooser's utilities button open this window.
    static void attach_to_grade_year_chooser();

    // False when the window must not open (no averages file).
    bool Form_Load();

    QFrame* top_band = nullptr;
    QLabel* ops_ops1 = nullptr;
    QLabel* admin_ops = nullptr;
    QLabel* admin_titel = nullptr;
    QLabel* dir_disp = nullptr;
    QLabel* ops_datum = nullptr;
    QLabel* ops_tyd = nullptr;
    QLabel* prg_version = nullptr;
    QListWidget* vak_name = nullptr;
    QListWidget* vak_afk = nullptr;
    QListWidget* vak_tot = nullptr;
    QTableWidget* gem_pos_grid = nullptr;
    QTableWidget* gem_klas_grid = nullptr;
    QTableWidget* gem_tot_grid = nullptr;
    QPushButton* vakke_ok = nullptr;
    QFrame* bottom_band = nullptr;
    QFrame* druk_raam = nullptr;
    std::array<QPushButton*, 3> druk_opsie{}; // 1 the report, 2 the chart
    QFrame* calculator_raam = nullptr;
    QPushButton* calculator = nullptr;
    QPushButton* admin_exit = nullptr;
    QFrame* ggv_raam = nullptr;
    std::array<QLineEdit*, 4> ggv_data{}; // 1 to 3
    std::array<QLabel*, 4> ggv_teks{};    // 1 to 3
    QPushButton* ggv_ok = nullptr;
    QFrame* MSChart1 = nullptr;
    QPushButton* grafiek_ok = nullptr;
    QPushButton* grafiek_druk = nullptr;
    QTimer* Timer1 = nullptr;

    float year_mark_share = 0;
    float promotion_mark_share = 0;
    float subject_total = 0;
    int print_option = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void set_captions(bool afrikaans);
    void place_subject_list();
    void vak_name_Click();
    void vakke_ok_Click();
    void druk_opsie_Click(int index);
    void calculator_Click();
    void admin_exit_Click();
    void Timer1_Timer();

    averages_group_grids m_grids;
};

} // namespace tavro
