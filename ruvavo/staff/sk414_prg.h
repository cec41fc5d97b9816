#pragma once

#include "ruvavo/staff/staff_page.h"

#include <array>

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace tavro {

struct opened_staff_records;

// Page 3 of a staff member's details: the qualifications with their institution and year, and
// the subjects of each. Everything can be changed on the screen; nothing is stored.
class sk414_prg : public staff_page {
    Q_OBJECT
public:
    sk414_prg(const opened_staff_records& member, QWidget* parent = nullptr);

    std::array<QTableWidget*, 2> kwl_grid{}; // 0 qualifications, 1 subjects of one
    QFrame* data_raam = nullptr;
    std::array<QPushButton*, 4> kw_opsie{}; // 1 professional, 2 academic, 3 type
    std::array<QLineEdit*, 6> prs_data{};
    std::array<QLabel*, 7> data_teks{};
    QPushButton* data_ok = nullptr;
    QFrame* vak_raam = nullptr;
    std::array<QLineEdit*, 4> vak_dta{};
    std::array<QRadioButton*, 3> vak_soort{};
    QPushButton* vak_ok = nullptr;
    QListWidget* kwalifikasie_lys_prof = nullptr;
    QListWidget* kwalifikasie_lys_akad = nullptr;
    QListWidget* kwalifikasie_lys_detail = nullptr;
    QListWidget* jaar_lys = nullptr;
    QPushButton* grid_ok = nullptr;
    QPushButton* staff_exit = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void Form_Load();
    void fill_qualification_grid();
    void fill_subject_codes_box();
    void fill_qualification_subjects_grid();
    void kwl_grid_Click(int grid, int row);
    void kw_opsie_Click(int k);
    void list_picked(QListWidget* list);
    void drop_year_list();
    void jaar_lys_DblClick();
    void data_ok_Click();
    void vak_ok_Click();
    QListWidget* list_of(int k) const;

    const opened_staff_records& m_member;
    int m_entry = 0;       // the qualification row last clicked (1 to 8)
    int m_subject_row = 0; // the subject row last clicked
};

} // namespace tavro
