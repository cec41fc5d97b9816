#pragma once

#include "common/printing/report_grid.h"
#include "ruvavo/timetables/time_table_school.h"

#include <QDialog>
#include <QImage>

#include <array>
#include <optional>

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTimer;

namespace tavro {

class click_label;

// Text shown after the selected post number in single-member mode; nothing sets it here.
extern QString selected_staff_caption;
// The post number, as the staff list holds it, whose time-table is shown or printed.
extern QString shown_post_number;

// The personal time-tables of a range of the time-table product's staff members, one page a
// member, in post-number or surname order. With post_from_staff_browser set it shows the
// time-table of the selected staff member instead and offers no print.
class sk625_prg : public QDialog {
    Q_OBJECT
public:
    explicit sk625_prg(QWidget* owner = nullptr);

    void Form_Load();

    void fill_staff_time_table_list();
    void read_time_table_school_record();
    void prepare_staff_time_table_grids();
    void buitengewone_periodes();
    void show_staff_time_table();
    bool find_preselected_staff_row();
    void find_staff_by_post_number(int box);
    void show_active_box();
    void print_staff_time_tables();
    void print_time_table();

    void prs_grid_RowColChange();
    void prs_grid_Click();
    void prs_data_KeyEnter(int box);
    void prs_data_GotFocus(int box);
    void prs_data_LostFocus(int box);
    void sk625_exit_Click();
    void Timer1_Timer();

    int active_box() const { return m_active_box; }
    const report_grid& page_grid() const { return druk_grid; }

    QLabel* ops_ops1 = nullptr;
    QLabel* rostr_ops = nullptr;
    QLabel* rostr_info = nullptr;
    QLabel* ops_datum = nullptr;
    QLabel* ops_tyd = nullptr;
    QLabel* prg_version = nullptr;
    QFrame* van_tot_raam = nullptr;
    std::array<QLineEdit*, 5> prs_data{}; // 1 From, 2 To, 3 and 4 their positions
    std::array<QLabel*, 4> sk625_ks1{};   // 0 To, 1 From, 3 print order
    std::array<click_label*, 3> van_tot_ind{};
    std::array<QRadioButton*, 3> od_opsie{}; // 1 post number, 2 surname
    QPushButton* data_ok = nullptr;
    QTableWidget* prs_grid = nullptr;
    QTableWidget* rstr_grid = nullptr;
    QListWidget* pos_lys = nullptr;
    QPushButton* sk625_exit = nullptr;
    QLabel* af_periode = nullptr;
    QTimer* Timer1 = nullptr;

    void reject() override; // Esc
protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void set_captions(bool afrikaans);
    void set_box(int box, int row);
    void sort_staff_list(int column);
    int row_of_record(int record) const;
    QString staff_text(int row, int column) const;

    std::optional<time_table_school> m_school;
    report_grid druk_grid;
    int m_active_box = 1;
    std::array<int, 3> m_box_records{}; // the staff record each box was filled from
    QString m_print_caption;
    int m_current_row = -1;
};

} // namespace tavro
