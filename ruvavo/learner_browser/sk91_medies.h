#pragma once

#include "ruvavo/learner_browser/page_frame.h"

#include <QDialog>

#include <array>

class QLabel;
class QLineEdit;
class QTextEdit;

namespace tavro {

class data_control;

// The medical page: the doctor, the doctor's telephone, the medical aid and the medical remark
// of the learner on the current row of the browser's learner table. Nothing typed is stored.
class sk91_medies : public QDialog {
    Q_OBJECT
public:
    explicit sk91_medies(QWidget* parent = nullptr);

    void Form_Load(const QString& heading, const data_control& ppl_dta);

    std::array<QLabel*, 6> dr_teks{};    // 1 to 5
    std::array<QLineEdit*, 5> dr_data{}; // 1 to 4
    QTextEdit* dr_opmerkings = nullptr;
    QPushButton* dr_ok = nullptr;

private:
    page_frame m_frame;
};

} // namespace tavro
