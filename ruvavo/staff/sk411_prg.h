#pragma once

#include "common/records/staff_files.h"
#include "ruvavo/staff/staff_file_upkeep.h"

#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>
#include <vector>

class QLabel;
class QPushButton;
class QTimer;
class QTreeWidget;

namespace tavro {

class click_label;
struct opened_staff_records;

// The staff browser behind STAFF DETAILS: every staff member of the year's staff folder in
// one list. A double-click (or Enter) opens a member's general details under the member's
// record lock. Opening the browser completes the additional file, every list fill repairs
// the general file, and the exit button rewrites the general file and the name index.
class sk411_prg : public QWidget {
    Q_OBJECT
public:
    explicit sk411_prg(QWidget* parent = nullptr);

    // The windows the browser opens, set where they are built; a button whose window is not
    // set does nothing.
    using details_opener = std::function<void(QWidget* browser, opened_staff_records& member)>;
    using window_opener = std::function<void(QWidget* browser)>;
    static details_opener general_details;
    static window_opener attendance_register;

    // Shows the browser in the frame's MDI area (or brings the open one to the front).
    static sk411_prg* open(QWidget* menu);

    void Form_Load();

    void personeel_tipe_Click();
    void prs_grid_ColumnClick(int column);
    void open_staff_member_details();
    void task_options_Click(int index);
    void alg_opsies_Click(int index);
    void dir_disp_roster_Click();
    void staff_exit_Click();
    void Timer1_Timer();

    QLabel* ops_ops1 = nullptr;
    QLabel* staff_ops = nullptr;
    QPushButton* personeel_tipe = nullptr;
    click_label* dir_disp_roster = nullptr;
    QLabel* ops_datum = nullptr;
    QLabel* ops_tyd = nullptr;
    QLabel* prg_version = nullptr;
    QTreeWidget* prs_grid = nullptr;
    std::array<QPushButton*, 6> task_options{}; // 1, 4 and 5
    std::array<QPushButton*, 7> alg_opsies{};   // 6
    QPushButton* staff_exit = nullptr;
    QTimer* Timer1 = nullptr;

    // The post numbers reserved by the last fill (or the exit rewrite), and the index of the
    // additional records.
    QStringList prs_lys;
    staff_additional_index prs_add_lys;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void set_captions(bool afrikaans);
    void show_group();
    // Fills the list anew; the row of the post number (by default the current row's) stays
    // the current one, so the keys go on from where the user was.
    void fill_list(const QString& keep_post = QString());

    int m_sort_column = 0;
    int m_sort_order = 0; // 0 ascending, 1 descending
    int m_blink_counter = 0;
    QString m_toggle_style;
    unreadable_staff_records m_unreadable{true};
};

// Makes STAFF DETAILS of the main menu open the staff browser.
void install_staff_browser();

} // namespace tavro
