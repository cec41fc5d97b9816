#pragma once

#include "ruvavo/leaver_documents/leaver_options_dialog.h"

#include <array>

class QListWidget;

namespace tavro {

class check_list_box;

// The outstanding-items request options: the standard items asked for (ticked in a pop-up
// list), other items as free text, the request date, the school addressed with its contact
// person and fax number, the letterhead, and the letter's heading in both languages. OK with
// the item list open closes the list and appends the ticked positions to ea_data(1); OK
// without it saves the texts and hides the dialog.
class sk125_d1_opsie6 : public leaver_options_dialog {
    Q_OBJECT
public:
    explicit sk125_d1_opsie6(QWidget* owner = nullptr);

    void Form_Load();
    void ea_ok_Click();
    void ok_Click() override { ea_ok_Click(); }

    // The text of ea_data(i), 1 to 10 (there is no 7).
    QString field(int i) const;
    void set_field(int i, const QString& text);

    // A standard item (0 to 6, in the order of the item table) in either language, and
    // whether the user ticked it.
    static QString standard_item(int item, bool afrikaans);
    bool item_ticked(int item) const;

    std::array<QWidget*, 11> ea_data{};
    std::array<QLabel*, 11> ea_teks{};
    QListWidget* skool_lys = nullptr;
    // (0) the pop-up list in the interface's language, (2) the hidden one in the other.
    std::array<check_list_box*, 3> uitstaande_items{};
    QPushButton* ea_ok = nullptr;

protected:
    void box_clicked(QWidget* box) override;

private:
    void set_captions(bool afrikaans);
    void fill_items();
    void show_item_list();
};

} // namespace tavro
