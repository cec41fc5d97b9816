#pragma once

#include "platform/dbase/data_control.h"
#include "ruvavo/class_lists/class_list_state.h"

#include <QDialog>
#include <QStringList>

#include <array>
#include <functional>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QTreeView;

namespace tavro {

class sk125_d2_opsies;

// The class-list form: the learners of the working grade and year, and the print cycle that
// chooses the classes and the options, lets the user edit the optional columns' headings and
// prints class lists, grade lists, photo galleries or barcode lists. A cycle runs as the form
// opens; the new-class button starts another.
class sk125_d2_prg : public QDialog {
    Q_OBJECT
public:
    explicit sk125_d2_prg(QWidget* owner = nullptr);
    ~sk125_d2_prg() override;

    // Prints one list: a class entry of the class selection ("" for the whole grade) and a
    // gender group ("M", "VF" or "" for both).
    static std::function<void(sk125_d2_prg&, const QString&, const QString&)> print_class_list;
    // Prints the barcode lists of the chosen classes.
    static std::function<void(sk125_d2_prg&)> print_barcode_lists;

    // Shows a new form modeless and runs its first cycle; it deletes itself when it closes.
    // Nothing when the form closed during its load.
    static sk125_d2_prg* show_form(QWidget* owner);

    // False when the form closed again during the load.
    bool Form_Load();
    void nuwe_graad_klas_Click();
    void prepare_class_list_options(std::int16_t report_kind);
    void kor_sort_Click(int row);
    void kor_ok_Click();
    void admin_exit_Click();
    void Timer1_Timer();

    // The options dialog, filled for this form: the cycle shows it and reads it back at its OK.
    sk125_d2_opsies& options();
    // The options confirmed for the cycle and the heading editor's rows as they stand.
    class_list_choices choices() const;
    // The heading of the cycle's print job: its kind (a class list or lists, a grade list, a
    // photo gallery, barcode lists) and the classes it holds.
    QString job_heading() const;
    // The entries of the class selection chosen in this cycle; empty for the whole grade.
    const QStringList& chosen_classes() const { return m_chosen_classes; }
    // Editor row r: its column number (the numeric value of its text), heading and sort mark.
    int editor_position(int row) const;
    QString editor_heading(int row) const;
    QString editor_sort(int row) const;
    // The form closed itself (no learner table, or no to the grade-list question).
    bool unloaded() const { return m_unloaded; }

    class_list_state state;
    data_control ppl_dta{QStringLiteral("ppl_dta")};

    QLabel* ops_ops1 = nullptr;
    QLabel* dir_disp = nullptr;
    QLabel* admin_ops = nullptr;
    QLabel* admin_titel = nullptr;
    QLabel* ops_datum = nullptr;
    QLabel* ops_tyd = nullptr;
    QLabel* prg_version = nullptr;
    QTreeView* ppl_grid = nullptr;
    QFrame* kolom_opskrif_raam = nullptr;
    QLabel* kor_teks = nullptr;
    std::array<QLabel*, 6> tt_ops{};
    QLabel* tt_teks = nullptr;
    static constexpr int editor_rows = 15;
    std::array<QLineEdit*, editor_rows> kor_posisie{};
    std::array<QLineEdit*, editor_rows> kor_data{};
    std::array<QLineEdit*, editor_rows> kor_sort{};
    QPushButton* kor_ok = nullptr;
    QPushButton* nuwe_graad_klas = nullptr;
    QPushButton* admin_exit = nullptr;
    QTimer* Timer1 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void set_captions(bool afrikaans);
    void load_class_list_learners();
    void build_subject_list();
    void ask_age_reference_date();
    void prepare_heading_editor();
    void print_dispatch();
    void unload();

    QStringList m_chosen_classes;
    // The options confirmed in the cycle's options dialog.
    class_list_choices m_options;
    bool m_unloaded = false;
};

// Puts the form behind the class-list and IQ-list options of the report chooser.
void install_class_list_form();

} // namespace tavro
