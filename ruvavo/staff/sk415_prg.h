#pragma once

#include "ruvavo/staff/staff_page.h"

#include <array>

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace tavro {

struct opened_staff_records;

// Page 4 of a staff member's details: the two first-appointment dates and the appointment
// history. TAVRO-RUVAVO stores nothing; the editing programs' OK puts the two dates into the
// opened member's general record in memory, where the save's appointment-date step reads them.
class sk415_prg : public staff_page {
    Q_OBJECT
public:
    sk415_prg(opened_staff_records& member, QWidget* parent = nullptr);

    QFrame* datum_raam = nullptr;
    std::array<QLineEdit*, 3> dtm_data{};   // 1 education department, 2 this school
    std::array<QLabel*, 3> datum_teks{};
    QTableWidget* aan_grid = nullptr;
    QFrame* data_raam = nullptr;
    std::array<QLineEdit*, 5> prs_data{};   // 1 institution, 2 description, 3 type, 4 date
    std::array<QLabel*, 5> data_teks{};
    QListWidget* tp_lys = nullptr;
    QPushButton* data_ok = nullptr;
    QPushButton* grid_ok = nullptr;
    QPushButton* staff_exit = nullptr;

private:
    void build();
    void Form_Load();
    void fill_appointment_history_grid();
    void tp_lys_Click();
    void grid_ok_Click();

    opened_staff_records& m_member;
    grid_row_editor* m_editor = nullptr;
};

} // namespace tavro
