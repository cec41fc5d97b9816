#pragma once

#include "ruvavo/leaver_documents/leaver_options_dialog.h"

#include <array>

class QCheckBox;

namespace tavro {

// The transfer card options: leaving date, grade passed and its year, letterhead, and the
// reason for leaving, outstanding items and school-fees message in both languages (the upper
// boxes labelled in the interface's language, the lower ones in the other), and whether the
// cards print the cycle marks and the family details.
class sk125_d1_opsie5 : public leaver_options_dialog {
    Q_OBJECT
public:
    explicit sk125_d1_opsie5(QWidget* owner = nullptr);

    void Form_Load();
    void or_ok_Click();
    void ok_Click() override { or_ok_Click(); }

    QPushButton* or_ok = nullptr;

    // The text of ps_data(i), 0 to 9.
    QString field(int i) const;
    void set_field(int i, const QString& text);

    std::array<QWidget*, 10> ps_data{};
    std::array<QLabel*, 10> ps_teks{};
    QCheckBox* druk_punte = nullptr;
    QCheckBox* druk_gesins = nullptr;

protected:
    void box_clicked(QWidget* box) override;

private:
    void set_captions(bool afrikaans);
};

} // namespace tavro
