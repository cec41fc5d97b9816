#pragma once

#include "ruvavo/staff/staff_experience.h"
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

// Page 5 of a staff member's details: the post level, the years by kind, other schools,
// subjects taught and activities. Its OK stores the page into the opened member's records in
// every program, and its subjects button clears the subjects after two questions.
class sk416_prg : public staff_page {
    Q_OBJECT
public:
    sk416_prg(opened_staff_records& member, QWidget* parent = nullptr);

    QFrame* kwl_raam = nullptr;
    std::array<QLineEdit*, 9> jre_data{};
    std::array<QLabel*, 9> jare_teks{};
    QListWidget* posvlak_lys = nullptr;
    QPushButton* jre_ok = nullptr;
    QPushButton* staff_exit = nullptr;
    QFrame* dr_shadow = nullptr;

    QTableWidget* skl_grid = nullptr;
    QTableWidget* vak_grid = nullptr;
    QTableWidget* b_m_grid = nullptr;
    QTableWidget* b_o_grid = nullptr;
    QPushButton* kwl_skole = nullptr;
    QPushButton* kwl_vakke = nullptr;
    QPushButton* kwl_buitemuurs = nullptr;
    QPushButton* kwl_buite_onderrig = nullptr;
    QFrame* skl_raam = nullptr;
    QFrame* vak_raam = nullptr;
    QFrame* b_m_raam = nullptr;
    QFrame* b_o_raam = nullptr;
    std::array<QLineEdit*, 5> prs_data{}; // other schools: institution, from, to, years
    std::array<QLineEdit*, 5> vak_data{}; // subject, grade, years training, years teaching
    std::array<QLineEdit*, 4> b_m_data{};
    std::array<QLineEdit*, 4> b_o_data{};
    QPushButton* skole_data_ok = nullptr;
    QPushButton* vakke_data_ok = nullptr;
    QPushButton* b_m_data_ok = nullptr;
    QPushButton* b_o_data_ok = nullptr;

    // Esc and the window system's close: changed values are stored or left at the user's word;
    // the page stays open when the user goes on. The exit button leaves without a word.
    void reject() override;

private:
    void build();
    void Form_Load();
    void fill_grids();
    void fill_experience_subjects_grid();
    experience_values shown_values() const;
    void drop_post_levels();
    void posvlak_lys_Click();
    void jre_ok_Click();
    void kwl_vakke_MouseDown();

    opened_staff_records& m_member;
    // The boxes and cells as the page showed them: OK stores only what the user changed.
    experience_values m_opened;
};

} // namespace tavro
