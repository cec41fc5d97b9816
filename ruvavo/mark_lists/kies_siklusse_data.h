#pragma once

#include "ruvavo/mark_lists/series_choice.h"

#include <QDialog>
#include <QRect>
#include <QSize>

#include <array>
#include <utility>
#include <vector>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace tavro {

class check_list_box;

// The series chooser of the mark lists: which cycles, marks and tests print as columns, in
// which order, under which heading and with which column total. A click on a row chooses it
// (the information panel then takes its number, name and total) or un-chooses it. OK (also
// Esc) renumbers the columns without gaps, fills the shared results, stores the choice in the
// grade's series file and hides the dialog, which keeps its state for the next run.
class kies_siklusse_data : public QDialog {
    Q_OBJECT
public:
    explicit kies_siklusse_data(QWidget* parent = nullptr);

    void Form_Load();
    void siklus_grid_Click(int row);
    void si_ok_Click();
    void kolom_undo_Click();
    void siklus_ok_Click();
    void finaliseer_punte_Click();
    void Siklus_Toets_Faktore_Click();
    void reject() override;

    // Grid rows below the heading, 1 to row_count().
    int row_count() const { return static_cast<int>(m_rows.size()); }
    const series_row& row(int r) const { return m_rows.at(static_cast<std::size_t>(r - 1)); }
    bool row_hidden(int r) const { return row(r).hidden; }
    // The evaluation cycle of the option button that is on (1 to 5).
    int chosen_evaluation_cycle() const;
    // The grade and year folder the rows were loaded for.
    const QString& loaded_for() const { return m_loaded_for; }
    int last_column_number() const { return m_last_column_number; }

    QFrame* siklus_raam = nullptr;
    QTableWidget* siklus_grid = nullptr;
    std::array<QRadioButton*, 6> eval_siklus{}; // 1 to 5
    QFrame* siklus_info = nullptr;
    QLabel* si_opskrif = nullptr;
    std::array<QLabel*, 4> si_teks{};    // 1 to 3
    std::array<QLineEdit*, 4> si_data{}; // 1 to 3
    QPushButton* si_ok = nullptr;
    QPushButton* kolom_undo = nullptr;
    QPushButton* Siklus_Toets_Faktore = nullptr;
    QPushButton* finaliseer_punte = nullptr;
    QPushButton* siklus_ok = nullptr;
    QFrame* data_raam = nullptr;
    check_list_box* data_lys1 = nullptr;
    check_list_box* data_lys2 = nullptr;
    std::array<QRadioButton*, 2> grd_kls_gem{};

private:
    void set_captions(bool afrikaans);
    void show_rows();
    void show_row(int r);
    void fit_information_panel();
    void fit_grid();

    std::vector<series_row> m_rows;
    // The rows as the window showed them: OK stores only the rows the user changed.
    std::vector<series_row> m_shown_rows;
    QString m_loaded_for;
    int m_last_column_number = 0;
    int m_panel_row = 0;
    QFrame* m_info_border = nullptr;
    int m_info_box_width = 0; // the boxes' width as laid out, in pixels
    QFrame* m_grid_border = nullptr;
    // The places as laid out, before the grid grew to its texts.
    QSize m_laid_out_size;
    std::vector<std::pair<QWidget*, QRect>> m_laid_out;
};

// The chooser of the mark lists: loaded at the first call, and loaded afresh when the grade
// and year folder has changed since; otherwise kept as it was left.
kies_siklusse_data& series_chooser();
// The chooser if it is loaded, else null.
kies_siklusse_data* loaded_series_chooser();
void unload_series_chooser();

} // namespace tavro
