#pragma once

#include "ruvavo/leaver_documents/leaver_options_dialog.h"

#include <array>

namespace tavro {

class check_list_box;

// The release form options: the date of leaving (today's at every load), the letterhead, and
// the release criteria that get a signature line, in the interface's language. Texts are
// typed freely.
class sk125_d1_opsie7 : public leaver_options_dialog {
    Q_OBJECT
public:
    explicit sk125_d1_opsie7(QWidget* owner = nullptr);

    void Form_Load();
    void ontslag_ok_Click();
    void ok_Click() override { ontslag_ok_Click(); }

    std::array<QLineEdit*, 3> or_data{}; // 1, 2
    std::array<QLabel*, 4> or_teks{};    // 1 to 3
    check_list_box* ontslag_items = nullptr;
    QPushButton* ontslag_ok = nullptr;

protected:
    void box_clicked(QWidget* box) override;

private:
    void set_captions(bool afrikaans);
};

} // namespace tavro
