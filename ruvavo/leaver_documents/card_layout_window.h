#pragma once

#include <QDialog>

#include <array>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tavro {

// The student card layout: the eight measures of the sheet and the card (cards across, rows
// down, top and left margin, column and row gap, card width and height, in millimetres), the
// name the card shows, which lines it carries, and whether it is framed. SAVE writes the
// measures to studentcard.frm of the program folder, one value a line; OK keeps the choices
// (also in the grade's options file) and hides the window.
class card_layout_window : public QDialog {
    Q_OBJECT
public:
    explicit card_layout_window(QWidget* owner = nullptr);

    // Fills the measures and restores the saved choices.
    void Form_Load(const std::array<QString, 9>& measures);
    void uitleg_stoor_Click();
    void uitleg_ok_Click();
    // The eight measures as typed, 1 to 8.
    std::array<QString, 9> measures() const;

    bool ticked(int opsie) const;

    std::array<QLineEdit*, 9> etiket_data{};     // 1 to 8
    std::array<QRadioButton*, 3> leerder_name{}; // 0 to 2
    QRadioButton* dr_ouer_1 = nullptr;
    QRadioButton* dr_ouer_2 = nullptr;
    std::array<QCheckBox*, 12> opsie_data{}; // 1 to 4, 6 to 11
    QPushButton* uitleg_stoor = nullptr;
    QPushButton* uitleg_ok = nullptr;

    void reject() override { uitleg_ok_Click(); }

private:
    // The measures as the window showed them: SAVE writes only those the user changed.
    std::array<QString, 9> m_shown_measures{};
};

} // namespace tavro
