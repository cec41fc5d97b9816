#pragma once

#include "ruvavo/learner_browser/page_frame.h"

#include <QDialog>

#include <array>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTableWidget;

namespace tavro {

class data_control;

// The family page: the learner's family found by the parents' surname, initials and title,
// one parent at a time, the parent's work details on request, and the family's learners.
// Nothing typed is stored.
class sk91_gesin : public QDialog {
    Q_OBJECT
public:
    explicit sk91_gesin(QWidget* parent = nullptr);

    // False when the learner has no family key or no family has it: the page is not shown.
    bool Form_Load(const QString& heading, const data_control& ppl_dta);

    std::array<QLabel*, 13> gsn_teks{};    // 1 to 12
    std::array<QLineEdit*, 12> gsn_data{}; // 1 to 11
    QPlainTextEdit* huisadres = nullptr;
    QPlainTextEdit* posadres = nullptr;
    QPlainTextEdit* werkbesonderhede = nullptr;
    QTableWidget* gsn_knd_lys = nullptr;
    QFrame* ouer1_raam = nullptr;
    QPushButton* kyk_rekenings = nullptr;
    QPushButton* kies_ouer1 = nullptr;
    QPushButton* kies_ouer2 = nullptr;
    QPushButton* wys_leerders = nullptr;
    QPushButton* gsn_ok = nullptr;

protected:
    void reject() override;

private:
    void set_captions(bool afrikaans);
    void show_family();
    void show_parent(int parent);
    void set_occupation_tooltip();
    void show_parent_work_fields();
    void gsn_data_11_Click();
    void wys_leerders_Click();

    page_frame m_frame;
    bool m_work_details_shown = false;
};

} // namespace tavro
