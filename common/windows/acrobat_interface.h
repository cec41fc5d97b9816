#pragma once

#include <QDialog>

#include <array>

class QAbstractButton;
class QButtonGroup;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;

namespace tavro {

// The manuals viewer: the list of the suite's manuals, each opened with the desktop's PDF
// handler. Open it through load(), which also serves the direct opening by help_file_name.
class acrobat_interface : public QDialog {
    Q_OBJECT
public:
    explicit acrobat_interface(QWidget* parent = nullptr);

    // With help_file_name set: opens that document, empties the name and shows nothing
    // (returns nullptr). Otherwise shows the list, modeless, deleted when closed.
    static acrobat_interface* load(QWidget* parent = nullptr);

    QFrame* pdf_raam1 = nullptr;
    QFrame* pdf_raam2 = nullptr;
    QLabel* Label1 = nullptr;
    std::array<QRadioButton*, 16> um_opsie{}; // 1 to 15; entry 0 unused
    QPushButton* pdf_soek = nullptr;
    QPushButton* pdf_ok = nullptr;
    QPushButton* pdf_exit = nullptr;

private:
    void set_captions(bool afrikaans);
    void clear_options();
    void pdf_ok_Click();
    void pdf_soek_Click();

    QButtonGroup* m_options = nullptr;
};

} // namespace tavro
