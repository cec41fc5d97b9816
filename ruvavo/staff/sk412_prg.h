#pragma once

#include "ruvavo/staff/staff_page.h"

#include <array>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedLayout;

namespace tavro {

struct opened_staff_records;

// Page 1 of a staff member's details: addresses, the member's numbers and e-mail, church, and
// on the second screen spouse, medical aid, contact person and children. Shows the opened
// member; stores nothing (OK and exit both close it).
class sk412_prg : public staff_page {
    Q_OBJECT
public:
    sk412_prg(const opened_staff_records& member, QWidget* parent = nullptr);

    std::array<QFrame*, 2> data_raam{};
    std::array<QLineEdit*, 48> prs_data{};
    std::array<QLabel*, 31> data_teks{};
    QPushButton* screen_next = nullptr;
    QPushButton* screen_prev = nullptr;
    QPushButton* data_ok = nullptr;
    QPushButton* staff_exit = nullptr;
    QFrame* dr_shadow = nullptr;

    void show_screen(int screen);

private:
    void build();
    void Form_Load(const opened_staff_records& member);

    QStackedLayout* m_screens = nullptr;
};

} // namespace tavro
