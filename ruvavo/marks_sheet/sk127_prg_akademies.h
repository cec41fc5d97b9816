#pragma once

#include "ruvavo/marks_sheet/academic_details.h"

#include <QDialog>

#include <array>

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace tavro {

class data_control;

// The learner's academic details on the row the academic list's control stands on: class,
// guardian teacher, language, years in the grade, transfer and immigration. OK stores the eight
// fields in one store of the row; the close button and Escape store nothing.
class sk127_prg_akademies : public QDialog {
    Q_OBJECT
public:
    sk127_prg_akademies(data_control& ppl_dta, const QString& sheet_caption, QWidget* parent = nullptr);

    void Form_Load();

    QFrame* dr_shadow = nullptr;
    QFrame* aka_raam = nullptr;
    std::array<QLabel*, 7> aka_teks{};
    std::array<QLineEdit*, 9> aka_info{};
    QPushButton* akademies_ok = nullptr;
    QPushButton* admin_exit = nullptr;
    QListWidget* klas_lys = nullptr;
    QListWidget* pos_lys = nullptr;
    QListWidget* taal_lys = nullptr;
    std::array<QListWidget*, 2> sr_lys{};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void set_captions(bool afrikaans);
    void keep_title_whole();
    void fill_class_lists();
    void show_list_over(QListWidget* list, int box, double width, double height);
    void aka_info_Click(int box);
    void close_list(QListWidget* list, int box);
    void klas_lys_Click();
    void pos_lys_Click();
    void taal_lys_Click();
    void akademies_ok_Click();

    data_control& m_ppl_dta;
    QString m_sheet_caption;
    academic_details m_details;
    // The boxes as the dialog opened: OK stores only the fields whose boxes differ.
    academic_details m_opened;
};

} // namespace tavro
