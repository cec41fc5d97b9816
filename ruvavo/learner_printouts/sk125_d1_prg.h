#pragma once

#include "platform/dbase/data_control.h"
#include "ruvavo/learner_printouts/print_form_store.h"

#include <QDialog>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTimer;
class QTreeView;

namespace tavro {

class click_label;
class dbase_table;

// The learner print form: the learners of the working grade and year by range, status and
// class, printed as the document of the report kind it was opened for. Its hidden store holds
// what the document drivers share while they print.
class sk125_d1_prg : public QDialog {
    Q_OBJECT
public:
    explicit sk125_d1_prg(QWidget* owner = nullptr);
    ~sk125_d1_prg() override;

    // Shows a new form modeless; it deletes itself when it closes. Nothing when the load
    // closed it again (no learner table, or one without learners).
    static sk125_d1_prg* show_form(QWidget* owner);

    // False when the load closed the form.
    bool Form_Load();

    void ppl_data_Click(int index);
    void ppl_grid_Click();
    void ppl_grid_DblClick();
    void van_tot_ind_Click(int index);
    void aov_wyser_Click();
    void nuwe_graad_klas_Click();
    void task_options_Click(int index);
    void sk_uitleg_Click();
    void admin_exit_Click();
    void Timer1_Timer();
    void sk_ok_Click(int index);
    void dv_do_Click(int index);
    void dv_gesin_Click();
    void dv_ok_Click();

    void reload_learner_list();
    void choose_print_classes();
    // From the printer choice to the end of the job.
    void print_admin_documents();
    // The selection walk every document driver runs: the ticked learners of the selection
    // list in list order, skipped by the status filter and the class line's class; for each
    // the learner table is on the learner's row, current_learner_number and
    // document_language_afrikaans are set, and print_learner runs. A learner whose document
    // fails is noted by name and reason for the run's end message, and the walk goes on. The
    // values it set are put back at its end.
    void walk_selected_learners(const QString& class_line, const std::function<void()>& print_learner);
    // Notes, for the run's end message, what the document of the learner being walked lacks
    // and why (once a learner and reason); nothing while no walk runs.
    static void note_walked_learner(const QString& reason);

    // The learner table on ppl_dta.
    dbase_table& learners();
    // The classes of the last class choice; empty for the whole grade.
    const QStringList& class_lines() const { return m_class_lines; }
    // A learner ticked for the print: the selection list's text and the learner's position in
    // the learner table.
    struct chosen_learner {
        QString text;
        int position = 0;
    };
    // The learners ticked in the learner-selection dialog, taken as this form's own: the dialog
    // is one that every form refills, so the form reads it back as soon as the user has ticked.
    void take_ticked_learners();
    // Learners whose document failed in the run under way.
    const QStringList& failed_learners() const { return m_failed_learners; }
    // Learners whose document printed without something, and why.
    const QStringList& run_notes() const { return m_run_notes; }

    QLabel* ops_ops1 = nullptr;
    QLabel* admin_ops = nullptr;
    QLabel* admin_titel = nullptr;
    QLabel* dir_disp = nullptr;
    QLabel* ops_datum = nullptr;
    QLabel* ops_tyd = nullptr;
    QLabel* prg_version = nullptr;
    std::array<QLabel*, 3> admin_ks1{};        // 1, 2
    std::array<QLineEdit*, 5> ppl_data{};      // 1 to 4
    std::array<click_label*, 3> van_tot_ind{}; // 1, 2
    QListWidget* aov_wyser = nullptr;
    std::array<QPushButton*, 2> sk_ok{};
    QTreeView* ppl_grid = nullptr;
    QPushButton* task_options_4 = nullptr;
    QPushButton* sk_uitleg = nullptr;
    QPushButton* nuwe_graad_klas = nullptr;
    QPushButton* admin_exit = nullptr;
    QFrame* dv_raam = nullptr;
    std::array<QRadioButton*, 2> dv_do{};
    QCheckBox* dv_vakke = nullptr;
    QCheckBox* dv_ik = nullptr;
    QCheckBox* dv_opmerkings = nullptr;
    QCheckBox* dv_gesin = nullptr;
    QCheckBox* dv_leerders = nullptr;
    QCheckBox* dv_bevestiging = nullptr;
    QCheckBox* dv_alg_opmerkings = nullptr;
    QCheckBox* druk_in_engels = nullptr;
    // The hostel code: shown, read by no report.
    QLabel* dv_data_kop = nullptr;
    std::array<QLineEdit*, 1> dv_data{};
    QPushButton* dv_ok = nullptr;
    QTimer* Timer1 = nullptr;

    data_control ppl_dta{QStringLiteral("ppl_dta")};
    print_form_store store;
    // The report chosen for the form, taken as it loads: another form chosen since names its
    // own report.
    float form_report_kind = 0;
    QString form_report_title;
    // "A" active learners only, "?" inactive learners only, "*" all.
    QString learner_status_filter = QStringLiteral("A");
    // The end of the range that the next pick fills: 1 From, 2 To.
    std::int16_t range_pointer = 2;
    // The layout values of the student-card layout dialog, 1 to 8.
    std::array<QString, 9> etiket_data{};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void set_captions(bool afrikaans);
    void build_detail_frame();
    void show_pointer(int index);
    void pick_row();
    QString display_text(int row) const;
    int list_row_count() const;
    void fill_selection(int index);
    bool has_learners_to_print();
    bool read_student_card_layout();

    QStringList m_class_lines;
    QList<chosen_learner> m_chosen_learners;
    QStringList m_failed_learners;
    QStringList m_run_notes;
    // The selection list's text of the learner being walked.
    QString m_walked_learner;
};

// What the form does for a report kind besides its document driver.
struct report_road {
    // Runs once for each class line (empty for the whole grade) into the open job.
    std::function<void(sk125_d1_prg& form, const QString& class_line)> driver;
    // The kind's options dialog, shown modal before the printer choice, and its unload after a
    // run that passed the printer choice.
    std::function<void(sk125_d1_prg& form)> show_options;
    std::function<void(sk125_d1_prg& form)> unload_options;
    bool closing_brand_line = true;
};

// The roads of report kinds 1 to 7 (index = kind); drivers are registered by the documents.
std::array<report_road, 8>& report_roads();
// The student-card layout dialog (shown modal by sk_uitleg and before a card run).
extern std::function<void(sk125_d1_prg& form)> show_student_card_layout;
// Reads the card layout before a card job and says whether it can print (False shows the
// layout dialog instead); the plain reading of the layout file when not set.
extern std::function<bool(sk125_d1_prg& form)> student_card_layout_ready;

// Puts the form behind the report chooser's options of the kinds given.
void install_learner_print_form(std::initializer_list<int> kinds);

} // namespace tavro
