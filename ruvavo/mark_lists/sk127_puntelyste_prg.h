#pragma once

#include "common/printing/report_grid.h"
#include "common/records/staff_lists.h"
#include "common/services/program_values.h"
#include "platform/dbase/data_control.h"
#include "ruvavo/mark_lists/mark_list_learners.h"
#include "ruvavo/mark_lists/subject_groups.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QPushButton;
class QTimer;
class QTreeView;

namespace tavro {

class check_list_box;
class sk127_puntelyste_opsies;

// The mark lists of the working grade and year: one printed list for every chosen subject and
// group of its learners. Each run asks for the options and the printed columns, reads the
// learners and their groups, and prints; after the print the next run begins. With one subject
// chosen the run first offers that subject's groups, and their OK prints. The user leaves
// through the exit button.
class sk127_puntelyste_prg : public QWidget {
    Q_OBJECT
public:
    explicit sk127_puntelyste_prg(QWidget* parent = nullptr);
    ~sk127_puntelyste_prg() override;

    // A new window in the frame's MDI area (on its own without a frame), loaded with its first
    // run. Nothing when it closed itself during the load. While one is open, that one comes to
    // the front instead.
    static sk127_puntelyste_prg* show_form();
    // Prints the chosen subjects' lists of a print step; False ends the run (a failure said).
    static std::function<bool(sk127_puntelyste_prg&)> print_mark_lists_for_subjects;

    // False when the window closed during its load.
    bool Form_Load();
    // The grade's learner table, rating scale, subject codes, marks files and their indexes,
    // and the staff posts; False when the learner table does not open.
    bool load_grade_files();
    // The run's learners as the options ask, and their groups in the group list (unticked).
    void load_learners_and_groups();
    void vak_name_ok_Click();
    void admin_exit_Click();
    void Timer1_Timer();

    // The options of the run (loaded while a run is under way).
    sk127_puntelyste_opsies& options() const;
    mark_list_grouping grouping() const;
    // The ticked entries of the group list: the groups to print.
    QStringList chosen_groups() const;
    // The chosen subjects: rows of the subject lists.
    QList<int> chosen_subjects() const;
    bool unloaded() const { return m_unloaded; }
    // The group list's height in twips as last laid out.
    int group_list_height() const { return m_group_list_height; }

    QLabel* ops_ops1 = nullptr;
    QLabel* dir_disp = nullptr;
    QLabel* admin_ops = nullptr;
    QLabel* ops_datum = nullptr;
    QLabel* ops_tyd = nullptr;
    QLabel* prg_version = nullptr;
    QTreeView* ppl_grid = nullptr;
    check_list_box* vgg_lys_1 = nullptr;
    QPushButton* vak_name_ok = nullptr;
    QPushButton* admin_exit = nullptr;
    QTimer* Timer1 = nullptr;

    data_control ppl_dta{QStringLiteral("ppl_dta")};
    // The run's learners, sorted as printed, and the groups among them.
    std::vector<mark_list_learner> learners;
    subject_group_lists groups;
    // What `groups` were found from, for the next run's load.
    kept_subject_groups groups_found_from;
    // Code and total of every subject with a code, in subject-file order.
    QStringList vak_afk;
    QStringList vak_tot;
    // The rating scale's symbols, and the symbol spread's column format.
    QStringList simboollys;
    QString spread_format;
    std::vector<staff_list_item> personeelpos;
    QStringList personeellys;
    int series_heading_count = 0;
    QString mark_list_language;
    QString list_subject_code;
    // When set, the printed lists' grids are kept here (the benchmark).
    std::vector<report_grid>* kept_grids = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    enum class run_end { stopped, printed };
    void set_captions(bool afrikaans);
    void load_rating_scale();
    void load_subject_codes();
    void run_mark_lists();
    run_end choose_mark_list_run();
    void load_learners();
    void offer_groups_of_subject();
    void focus_waiting_control();
    void say_whose_grade() const;
    bool print_step();
    void unload();

    bool m_unloaded = false;
    // The report chosen for the window, taken as it loads.
    QString m_report_title;
    // The series chosen, the cycle and the statistics of the window's runs, as they were before
    // it opened: put back when it unloads.
    std::unique_ptr<program_values_snapshot> m_values_before;
    int m_group_list_height = 0;
};

// Puts the window behind report kind 11 of the report chooser.
void install_mark_lists_form();

} // namespace tavro
