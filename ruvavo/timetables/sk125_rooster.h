#pragma once

#include "platform/dbase/data_control.h"
#include "ruvavo/timetables/learner_post_numbers.h"
#include "ruvavo/timetables/learner_time_tables.h"

#include <QDialog>
#include <QStringList>

#include <array>
#include <vector>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;
class QTreeView;

namespace tavro {

class click_label;

// Prints the time-tables of learners of grades 10 to 12 from the roster files of the
// time-table product, two, three or four a page, and copies the learners' post numbers per
// subject into their subject allocation records on the same run.
class sk125_rooster : public QDialog {
    Q_OBJECT
public:
    explicit sk125_rooster(QWidget* owner = nullptr);

    // Shows a new window modeless; it deletes itself when it closes. Nothing when its load
    // closed it.
    static sk125_rooster* show_window(QWidget* owner);

    // False when the load closed the window.
    bool Form_Load();

    void reload_learner_time_table_list();
    void choose_learner_time_table_classes();
    void ppl_grid_Click();
    void ppl_grid_DblClick();
    void van_tot_ind_Click(int index);
    void aov_wyser_Click(int line);
    void sk_ok_Click(int index);
    void druk_opsies_Click();
    void opsie_Click(int per_page);
    void do_ok_Click();
    void admin_exit_Click();
    void Timer1_Timer();

    int per_page() const { return m_per_page; }
    int active_box() const { return m_active_box; }
    const QStringList& chosen_classes() const { return m_classes; }

    QLabel* ops_ops1 = nullptr;
    QLabel* admin_ops = nullptr;
    QLabel* dir_disp = nullptr;
    QLabel* ops_datum = nullptr;
    QLabel* ops_tyd = nullptr;
    QLabel* prg_version = nullptr;
    QLabel* admin_titel = nullptr;
    QTreeView* ppl_grid = nullptr;
    std::array<QLabel*, 3> ppl_teks{};     // 1 From, 2 To
    std::array<QLineEdit*, 5> ppl_data{};  // 1 From, 2 To, 3 and 4 their row numbers
    std::array<click_label*, 3> van_tot_ind{};
    QListWidget* aov_wyser = nullptr;
    std::array<QPushButton*, 2> sk_ok{};
    QFrame* druk_opsies = nullptr;
    QCheckBox* druk_roosters = nullptr;
    QCheckBox* posnrs_opdateer = nullptr;
    click_label* opsie2 = nullptr;
    click_label* opsie3 = nullptr;
    click_label* opsie4 = nullptr;
    QPushButton* do_ok = nullptr;
    QPushButton* nuwe_graad_klas = nullptr;
    std::array<QPushButton*, 5> task_options{}; // 4 search
    QPushButton* admin_exit = nullptr;
    QTimer* Timer1 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void set_captions(bool afrikaans);
    void set_box(int box, int list_row);
    void switch_active_box(int box);
    void mark_layout();
    int list_position(int list_row) const;

    data_control m_ppl_dta{QStringLiteral("ppl_dta")};
    std::vector<time_table_learner> m_learners;
    learner_subject_index m_index;
    QStringList m_classes;
    std::vector<time_table_learner> m_ticked;
    int m_active_box = 2;
    int m_per_page = 3;
    QString m_status = QStringLiteral("A");
    // The time-table folder of the window's year, as it loaded: another year's window moves the
    // program's folder.
    QString m_timetable_folder;
};

// Puts the window behind report kind 10 of the report chooser.
void install_learner_time_tables();

} // namespace tavro
