#pragma once

#include "ruvavo/timetables/post_time_table.h"
#include "ruvavo/timetables/time_table_school.h"

#include <QDialog>
#include <QImage>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;
class QTimer;

namespace tavro {

// The time-table of one staff member: a grid of days and periods read from the post's
// time-table record. A left click marks a free period, a right click frees one, DELETE clears
// the marks or every period, PRINT prints it; each change is written to the record at once.
class sk622_prg : public QDialog {
    Q_OBJECT
public:
    explicit sk622_prg(QWidget* owner = nullptr);

    // False when the window closed at once (no school record).
    bool Form_Load();

    bool load_post_time_table_grid();
    void list_time_table_posts();
    void show_current_post();
    void show_post_time_table();
    void buitengewone_periodes();
    void count_marked_period();
    void clear_time_table_cells(bool all = false);
    void save_post_time_table();
    void start_time_table_print();
    void print_time_table();

    void rstr_grid_Click(int row, int column);
    void rstr_grid_MouseDown(Qt::MouseButton button, const QPoint& at);
    void task_options_Click(int index);
    void rostr_exit_Click();
    void data_ok_Click();
    void Timer1_Timer();

    bool post_shown() const { return m_post_shown; }
    int mark_counter() const { return m_mark_counter; }

    QLabel* ops_ops1 = nullptr;
    QLabel* rostr_ops = nullptr;
    QLabel* rostr_info = nullptr;
    QLabel* ops_datum = nullptr;
    QLabel* ops_tyd = nullptr;
    QLabel* prg_version = nullptr;
    QLabel* af_periodes = nullptr;
    QTableWidget* rstr_grid = nullptr;
    std::array<QPushButton*, 4> task_options{}; // 1 DELETE, 3 PRINT
    QPushButton* swap_periods = nullptr;
    QPushButton* rostr_exit = nullptr;
    QLabel* af_periode = nullptr;
    QListWidget* pos_lys = nullptr;
    QListWidget* pos_name = nullptr;
    QPushButton* data_ok = nullptr;
    QTimer* Timer1 = nullptr;

    void reject() override; // Esc
protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void set_captions(bool afrikaans);
    QString cell_text(int row, int column) const;
    void set_cell(int row, int column, const QString& text);
    void set_cell_colour(int row, int column, const QColor& colour);
    void fit_columns();
    std::optional<QString> wanted_cell(int day, int period) const;
    QByteArray read_cell(int day, int period) const;
    void show_failed_save();
    void show_stored_cells(const QByteArray& stored, const std::vector<time_table_cell_change>& asked);
    void show_stored_cell(int day, int period, const QString& text);
    bool ask_to_replace_periods(const std::vector<time_table_cell_change>& changed_elsewhere);

    time_table_school m_school;
    bool m_post_shown = false;
    int m_mark_counter = 0;
    // A cell under an extraordinary period: the school's description shows in it, under the
    // member's own period when the record holds one there, so the period is seen before it is
    // freed.
    struct extraordinary_cell {
        extraordinary_period period;
        QString own;        // what the record holds in the cell
        bool freed = false; // the member's period was freed: the save writes the cell empty
        QString shown() const;
    };
    extraordinary_cell* extraordinary_at(int day, int period);
    std::vector<extraordinary_cell> m_shown_extraordinary;
    // The post's record as this window last read or wrote it: a save writes the cells whose
    // text differs from it.
    QByteArray m_read;
    QImage m_mark_picture;
};

// Shows the time-table window modally over the owner, when it opens.
void open_staff_time_table(QWidget* owner);
// Puts the window behind page button 7 of the staff general details.
void install_staff_time_table();

} // namespace tavro
