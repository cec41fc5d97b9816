#pragma once

#include "common/records/staff_files.h"
#include "ruvavo/attendance/month_calendar.h"
#include "ruvavo/attendance/staff_absences.h"

#include <QDialog>
#include <QPoint>

#include <array>

class QFrame;
class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;
class QTimer;

namespace tavro {

// The staff attendance register: a month grid of the active staff of one kind (educators or
// other employees) with a mark and a reason for each day; weekends and the non-school days of
// the month calendar are shaded. In TAVRO-RUVAVO grid changes are never saved; new empty
// absence records, the month calendars and the year-end reset are written in every program.
class sk417_prg : public QDialog {
    Q_OBJECT
public:
    // The result of an exit that saved the grid: the opener shows the window anew.
    static constexpr int reopen = 2;
    // Each day cell keeps its reason number (text, blank for none) under this role, so the
    // cell and its reason always move together.
    static constexpr int reason_role = Qt::UserRole + 1;
    // A day cell's text and reason as the month showed them: a save writes only the cells that
    // differ.
    static constexpr int shown_role = Qt::UserRole + 2;

    explicit sk417_prg(QWidget* owner = nullptr);

    void Form_Load();

    void maand_lys_choose();
    void fill_staff_reason_lists();
    void fill_staff_attendance_grid();
    void save_staff_attendance_grid();
    void cell_activation();
    void clear_cell();
    void right_press(const QPoint& at);
    void ag_opsies_Click(int index);
    void kode_lys_DblClick();
    void kodes_Click();
    void grid_sort_Click();
    void crosshair(const QPoint& at);
    void staff_exit_Click();
    void Timer1_Timer();

    // The month calendar panel and the year-end reset.
    void open_calendar_panel();
    void show_staff_month_calendar();
    void maand_kalender_DblClick();
    void mk_opsies_Click(int index);
    void mk_save_Click();
    void mk_undo_Click();
    void year_end_reset();

    QLabel* ops_ops1 = nullptr;
    QLabel* staff_ops = nullptr;
    QLabel* mnd_ops = nullptr;
    QLabel* dir_disp = nullptr;
    QLabel* ops_datum = nullptr;
    QLabel* ops_tyd = nullptr;
    QLabel* prg_version = nullptr;
    QTableWidget* afw_grid = nullptr;
    QListWidget* maand_lys = nullptr;
    QListWidget* kode_lys = nullptr;
    QListWidget* ag_opsies = nullptr;
    QFrame* maand_kalender_raam = nullptr;
    QTableWidget* maand_kalender = nullptr;
    QPushButton* mk_undo = nullptr;
    QPushButton* mk_save = nullptr;
    QListWidget* mk_opsies = nullptr;
    std::array<QPushButton*, 6> task_options{}; // 1 calendar, 5 print
    QPushButton* kodes = nullptr;
    QPushButton* grid_sort = nullptr;
    QPushButton* staff_exit = nullptr;
    QTimer* Timer1 = nullptr;

    // Month state: the chosen month, its positions, day notes and school-day flags (1 to 31).
    int chosen_month() const { return m_month; }
    const staff_month& month_span() const { return m_span; }
    const std::array<QString, 32>& day_notes() const { return m_day_notes; }

    void reject() override; // Esc
protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void set_captions(bool afrikaans);
    // The month picked in maand_lys becomes the window's month; false when none is picked.
    bool take_chosen_month();
    void load_staff_month_calendar(int month);
    // The calendar's rows as high as their text, the grid and its panel as large as they are.
    void fit_month_calendar();
    // The reason list under the grid, as wide as its longest reason.
    void place_reason_list();
    bool is_day_cell(int row, int column) const;
    bool is_closed_day(int column) const;
    void set_cell_colour(int row, int column, unsigned int bgr);
    bool has_colour(int row, int column, unsigned int bgr) const;
    void sort_rows(int column);
    void set_row_indexes();

    int m_month = 0;
    staff_month m_span;
    month_calendar m_calendar;
    // The calendar as the panel showed it: a save stores only the cells that differ.
    month_calendar m_shown_calendar;
    std::array<QString, 32> m_day_notes;
    std::array<bool, 32> m_school_days{};
    bool m_one_shot = true;
    QPoint m_last_cell{-1, -1};  // column, row
    QPoint m_popup_cell{-1, -1}; // column, row
    QPoint m_pointer_cell{-1, -1};
    int m_sort_column = 1;
    std::array<bool, 7 * 7> m_noted_cells{};
    unreadable_staff_records m_unreadable;
};

// Opens the register modally; after an exit that saved, it is shown again.
void open_staff_attendance_register(QWidget* owner);
// Puts the register behind the staff browser's button and the general-details page button 6.
void install_staff_attendance_register();

} // namespace tavro
