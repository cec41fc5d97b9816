#pragma once

#include <QDialog>

#include <array>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace tavro {

// The class-list options: which learners, how names are written and ordered, which optional
// columns, how many copies, columns and blank lines, the line height, the page orientation and
// headings, or a photo gallery or barcode lists instead. OK (and Esc) put empty choices right,
// save the choices per grade and year and hide the dialog; the class-list form then reads the
// controls.
class sk125_d2_opsies : public QDialog {
    Q_OBJECT
public:
    // `grid_row_height`: twips of the first row of the class-list form's print grid.
    explicit sk125_d2_opsies(double grid_row_height, QWidget* parent = nullptr);

    void Form_Load();
    void or_ok_Click();
    // Esc presses OK; the window has no other way out.
    void reject() override;

    // A check box's tick, an option button's choice.
    bool ticked(int opsie) const;
    bool column_ticked(int column) const;
    bool choice(int keuse) const;
    // The selected entries of the three lists and the line-height text, as numbers.
    int copies() const;
    int column_count() const;
    int blank_lines() const;
    double line_height() const;
    bool horizontal_headings() const;

    QFrame* opsie_raam = nullptr;
    QFrame* dr_shadow = nullptr;
    std::array<QCheckBox*, 18> do_opsie{};      // 0 to 17
    std::array<QRadioButton*, 5> do_keuse{};    // 1 to 4
    std::array<QCheckBox*, 27> do_druk_opsie{}; // 1 to 26
    std::array<QLabel*, 4> do_teks{};
    QListWidget* do_kopiee = nullptr;
    QListWidget* do_kolomme = nullptr;
    QListWidget* do_lyne = nullptr;
    QLineEdit* do_lynhoogte = nullptr;
    QLabel* do_ops_teks = nullptr;
    std::array<QRadioButton*, 2> do_ops_tipe{};
    QPushButton* or_ok = nullptr;

private:
    void set_captions(bool afrikaans);
    void landscape_Click();
    static void fill_numbers(QListWidget* list, int first, int last, const QString& selected);

    double m_grid_row_height;
};

// The options dialog of the program: created and loaded at the first call, then kept with its
// values (OK only hides it).
sk125_d2_opsies& class_list_options(double grid_row_height);
// The dialog if it has been created, else null.
sk125_d2_opsies* loaded_class_list_options();
// Destroys the dialog, as the program's end or idle lock does; the next use loads it afresh.
void unload_class_list_options();

} // namespace tavro
