#pragma once

#include "platform/dbase/data_control.h"
#include "ruvavo/learner_admin/grade_learner_list.h"
#include "ruvavo/learner_admin/learner_admin_lists.h"
#include "ruvavo/learner_admin/learner_upkeep.h"
#include "ruvavo/learner_admin/attendance_view.h"
#include "ruvavo/learner_admin/sk125_tag_gesinne.h"

#include <QPointer>
#include <QWidget>

#include <array>

class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace tavro {

// The learner list administration window: every learner of the working grade and year,
// corrected and numbered as the list loads, with the grade's counters and totals. Nothing in
// TAVRO-RUVAVO opens it.
class sk125_prg : public QWidget {
    Q_OBJECT
public:
    explicit sk125_prg(QWidget* owner = nullptr);
    ~sk125_prg() override;

    // Shows a new window that deletes itself when it closes; nothing when the load closed it.
    static sk125_prg* show_form(QWidget* owner);

    // False when the load closed the window again (no learner table, or an empty one).
    bool Form_Load();
    bool open_learner_list_data();
    // Runs the list load and shows its result.
    void load_grade_learner_list();
    void admin_exit_Click();
    void aktief_teller_Click();
    void onaktief_teller_Click();
    void totaal_teller_Click();
    void help_pdf_Click();
    void Timer1_Timer();
    bool unloaded() const { return m_unloaded; }

    // Upkeep: the ACTIVATE/DELETE grid, range deletion and duplicates.
    void fill_activate_delete_grid();
    void ppl_del_grid_Click();
    void ppl_del_grid_copy_down();
    // del_grid_ok: applies the grid's marks, or in range-delete mode deletes the ticked learners.
    void apply_activate_delete_choices();
    void start_range_deletion();
    void delete_marked_learners();
    void remove_duplicate_learners();
    // Task buttons and navigation.
    void task_options_Click(int n);
    void uitvee_keuse_Click(int n);
    void nuwe_graad_klas_Click();
    void show_grade_totals(); // the right button on nuwe_graad_klas
    void tv_ok_Click();
    void ppl_grid_ColumnClick(int column);
    void skuif_leerders_Click();
    void gaan_na_akademies_Click();
    // The family dialog, loaded hidden with the window's data; null when unloaded.
    void prepare_family_list();
    sk125_tag_gesinne* family_dialog() const { return m_family_dialog.data(); }
    // The learner's attendance: day list and year grid.
    void afwesighede_Click();
    void afwesig_grid_Click();
    void afwesig_ok_Click();
    void fill_attendance_year_grid();
    int month_grid_clicks = 0;
    // Ascending when the window opens; each header click reverses it, and a reload keeps it.
    Qt::SortOrder list_sort_order = Qt::AscendingOrder;
    attendance_reason_lists reasons;

    // Selecting and opening a learner of the list.
    void ppl_grid_Click();
    void ppl_grid_DblClick();

    data_control ppl_dta{QStringLiteral("ppl_dta")};
    learner_admin_lists lists;
    grade_learner_list loaded;
    bool range_delete_mode = false;
    int list_item_height = 0;

    QLineEdit* aktief_teller = nullptr;
    QLineEdit* onaktief_teller = nullptr;
    QLineEdit* totaal_teller = nullptr;
    QLabel* dir_disp = nullptr;
    QLabel* ops_ops1 = nullptr;
    QLabel* admin_ops = nullptr;
    QLabel* admin_titel = nullptr;
    QLabel* ops_datum = nullptr;
    QLabel* ops_tyd = nullptr;
    QLabel* prg_version = nullptr;
    QTreeWidget* ppl_grid = nullptr;
    QTableWidget* ppl_del_grid = nullptr;
    QTableWidget* s_b_grid = nullptr;
    QTableWidget* afw_grid = nullptr;
    QFrame* totale_vertoon = nullptr;
    QLabel* tv_opskrif = nullptr;
    std::array<QLabel*, 6> tv_teks{};
    std::array<QLineEdit*, 9> tv_data{};
    QPushButton* tv_ok = nullptr;
    QFrame* uitvee_raam = nullptr;
    std::array<QRadioButton*, 3> uitvee_keuse{};
    QFrame* foto_raam = nullptr;
    QLabel* ppl_picture = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QFrame* options_frame = nullptr;
    std::array<QPushButton*, 7> task_options{}; // 1, 2, 4, 5, 6
    QFrame* keuse_raam = nullptr;
    QPushButton* afwesighede = nullptr;
    QPushButton* wys_rooster = nullptr;
    QPushButton* skuif_leerders = nullptr;
    QPushButton* gaan_na_akademies = nullptr;
    QPushButton* help_pdf = nullptr;
    QPushButton* nuwe_graad_klas = nullptr;
    QPushButton* admin_exit = nullptr;
    QPushButton* afwesig_ok = nullptr;
    QPushButton* afwesig_grid = nullptr;
    QPushButton* del_grid_ok = nullptr;
    QTimer* Timer1 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void set_captions(bool afrikaans);
    void show_learner_list();
    void unload();
    void connect_upkeep();
    void connect_tasks();
    void unload_family_dialog();
    // Alt+Down in the grid and Enter in the list; True when the key was handled.
    bool upkeep_key(QObject* watched, class QKeyEvent* key);
    // Closes every data file and the window, then opens the window anew.
    void reopen();
    // The item's learner (its place in the table and its admission number).
    static shown_learner learner_of(const QTreeWidgetItem* item);

    bool m_unloaded = false;
    QPointer<sk125_tag_gesinne> m_family_dialog;
};

} // namespace tavro
