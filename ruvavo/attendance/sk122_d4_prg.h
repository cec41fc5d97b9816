#pragma once

#include "ruvavo/attendance/attendance_register.h"
#include "ruvavo/attendance/attendance_summary.h"

#include <QStringList>

#include <QDialog>

#include <array>
#include <cstdint>
#include <functional>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTimer;

namespace tavro {

// Chooses the report of the learner attendance form: 5 register per class, 6 grade and class
// summary, 9 daily absenteeism, 10 staff control sheet; 0 (TAVRO-RUVAVO) the summary.
extern std::int16_t attendance_report_kind;

// The learner attendance report form: a period, a few options, and the report of
// attendance_report_kind. In TAVRO-RUVAVO its OK builds the grade and class summary.
class sk122_d4_prg : public QDialog {
    Q_OBJECT
public:
    explicit sk122_d4_prg(QWidget* owner = nullptr);

    // The print button's choice of printer or workbook, which starts the job; False when the
    // user cancelled.
    static std::function<bool()> printer_choice;

    // Shows a new form modeless; it deletes itself when it closes. Nothing when its load
    // already closed it (a printed staff control sheet, a cancelled register prompt).
    static sk122_d4_prg* show_form(QWidget* owner);

    // False when the load closed the form again.
    bool Form_Load();

    void dr_ok_Click();
    void dr_excel_Click();
    void dr_data_Click(int index);
    void print_grid_Click();
    void nuwe_graad_klas_Click();
    void admin_exit_Click();
    void Timer1_Timer();

    // The report's input as the controls give it.
    attendance_summary_input summary_input() const;
    register_options register_input() const;
    // The grade and year prompt of the register; False when no grade and year were chosen.
    bool ask_register_grade_year();
    // The register's classes from the class-selection dialog; none for the whole grade.
    void choose_register_classes();
    const QStringList& register_classes() const { return m_register_classes; }
    const attendance_summary& summary() const { return m_summary; }

    QLabel* dir_disp = nullptr;
    QLabel* admin_ops = nullptr;
    QLabel* ops_ops1 = nullptr;
    QLabel* ops_datum = nullptr;
    QLabel* ops_tyd = nullptr;
    QLabel* prg_version = nullptr;
    QFrame* datum_raam = nullptr;
    std::array<QLabel*, 3> dr_teks{};    // 1, 2
    std::array<QLineEdit*, 3> dr_data{}; // 1 From, 2 To
    QCheckBox* dr_manlik = nullptr;
    QCheckBox* dr_vroulik = nullptr;
    QCheckBox* dr_koshuis = nullptr;
    QCheckBox* druk_laat_uitgeteken = nullptr;
    QRadioButton* dr_blanko_lyne = nullptr;
    QPushButton* dr_excel = nullptr;
    QPushButton* dr_ok = nullptr;
    QTableWidget* druk_grid = nullptr;
    QPushButton* nuwe_graad_klas = nullptr;
    QPushButton* print_grid = nullptr;
    QPushButton* admin_exit = nullptr;
    QTimer* Timer1 = nullptr;

    bool export_mode = false;

private:
    void set_captions(bool afrikaans);
    void show_summary();

    // Printed as it stands, also before the summary has run.
    attendance_summary m_summary = unrun_attendance_summary();
    QStringList m_register_classes;
    // The report the form was opened for, taken as it loads.
    std::int16_t m_report_kind = 0;
};

// Puts the form behind report kind 12 of the report chooser.
void install_attendance_report_form();

} // namespace tavro
