#pragma once

#include <QDialog>
#include <QStringList>

#include <array>

class QCheckBox;
class QFrame;
class QListWidget;
class QPushButton;

namespace tavro {

class check_list_box;

// The class-selection dialog: the classes of the working grade and year with their learner
// counts, each ticked to print, or ENTIRE GRADE for the whole grade in alphabetical order.
// OK, EXIT and Escape alike hide it; the caller reads the ticks.
class druk_klas_kies : public QDialog {
    Q_OBJECT
public:
    explicit druk_klas_kies(QWidget* parent = nullptr);

    // Loads a new dialog and shows it modal. The ticked classes' items ("<code> : <description>
    // (<count> LRNRS)"; the class code is the part before the colon), none for the whole grade,
    // with selected_class_count set to their number, however the dialog was left.
    static QStringList choose_classes(QWidget* parent);

    void Form_Load();

    QFrame* dk_raam = nullptr;
    QCheckBox* dkk_graad = nullptr;
    check_list_box* klas_lys_0 = nullptr; // the classes, each with its tick
    QListWidget* klas_lys_1 = nullptr;    // never shown: the same items, to find a code listed
    QPushButton* dkk_herorganiseer = nullptr;
    QPushButton* dkk_ok = nullptr;
    QPushButton* admin_exit = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void set_captions(bool afrikaans);
    void fill_class_list();
    void size_class_list();
    void dkk_graad_Click();
    void klas_lys_Click(int row);
    void copy_tick_downwards();
};

} // namespace tavro
