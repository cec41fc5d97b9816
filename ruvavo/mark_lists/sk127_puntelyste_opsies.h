#pragma once

#include <QDialog>

#include <array>

class QCheckBox;
class QFrame;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace tavro {

class check_list_box;
struct mark_list_choices;

// The mark list options: the subjects to print and how (grouping, number column, learner
// filters, name form, languages, raw marks or percentages, extra columns, spacing). OK (also
// Esc) with no subject ticked unloads the dialog; otherwise it completes the choices, saves
// them per grade and year and hides the dialog, whose controls the mark lists then read.
class sk127_puntelyste_opsies : public QDialog {
    Q_OBJECT
public:
    explicit sk127_puntelyste_opsies(QWidget* parent = nullptr);

    void Form_Load();
    void or_ok_Click();
    void reject() override;
    // The right mouse button on the subject list.
    void vak_name_invert();

    bool ticked(int opsie) const;
    // The grouping chosen: 0 post numbers, 1 class numbers, 2 the whole grade; -1 none.
    int grouping() const;
    // The number column: 0 admission, 1 examination, 2 reference, 3 identity, 4 none; -1 none.
    int number_column() const;
    bool call_names() const;
    bool second_print_language() const;
    bool percentages() const;
    // The rows of the ticked subjects, in list order.
    QList<int> ticked_subjects() const;
    // The choices the printed lists read.
    mark_list_choices choices() const;

    check_list_box* vak_name = nullptr;
    QListWidget* sbj_nmes = nullptr;
    QFrame* opsie_raam = nullptr;
    QFrame* dr_shadow = nullptr;
    std::array<QCheckBox*, 22> do_opsie{};       // 1 to 21
    std::array<QRadioButton*, 3> do_druk_p_k{};  // 0 to 2
    std::array<QRadioButton*, 5> do_druk_nrs{};  // 0 to 4
    std::array<QRadioButton*, 2> do_druk_name{}; // 0 and 1
    std::array<QRadioButton*, 2> druk_taal{};    // 0 and 1
    std::array<QRadioButton*, 2> do_druk_r_p{};  // 0 and 1
    QCheckBox* druk_assessering = nullptr;
    QCheckBox* do_multi = nullptr;
    QCheckBox* do_vaardighede = nullptr;
    QCheckBox* druk_leerdersimbool = nullptr;
    QPushButton* or_ok = nullptr;

private:
    void set_captions(bool afrikaans);
    void fill_subjects();
};

// The dialog of the current run: created and loaded at the first call after an unload.
sk127_puntelyste_opsies& mark_list_options();
// The dialog if it is loaded, else null.
sk127_puntelyste_opsies* loaded_mark_list_options();
void unload_mark_list_options();

} // namespace tavro
