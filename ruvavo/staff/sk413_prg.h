#pragma once

#include "ruvavo/staff/staff_page.h"

#include <array>

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace tavro {

struct opened_staff_records;

// Page 2 of a staff member's details: bank, account, tax, contract and pay. Shown only over
// the general details, which hold the member's record lock; it stores, prints and logs nothing.
class sk413_prg : public staff_page {
    Q_OBJECT
public:
    sk413_prg(const opened_staff_records& member, QWidget* parent = nullptr);

    QFrame* data_raam = nullptr;
    std::array<QLineEdit*, 15> prs_data{};
    std::array<QLabel*, 15> data_teks{};
    std::array<QListWidget*, 3> ja_nee_lys{}; // 1 contract, 2 tax deducted
    QPushButton* data_ok = nullptr;
    QPushButton* staff_exit = nullptr;
    QFrame* dr_shadow = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void Form_Load(const opened_staff_records& member);
    void box_focus(int index, bool entered);
    void ja_nee_lys_Click(int list);
};

} // namespace tavro
