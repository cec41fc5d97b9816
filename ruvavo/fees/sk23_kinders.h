#pragma once

#include <QDialog>

#include <array>

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace tavro {

// The learners linked to the debtor at current_debtor_record (at most ten, in the debtor
// record's own slots). Each write reads the record from the file first and writes it back
// whole at once.
class sk23_kinders : public QDialog {
    Q_OBJECT
public:
    explicit sk23_kinders(QWidget* owner = nullptr);
    ~sk23_kinders() override;

    void Form_Load();
    void fill_debtor_learner_grid();
    void show_debtor_learner();
    void leerder_grid_Click(int row);
    void grd_lys_Click(int row);
    void lrdr_inlees_Click();
    void lrdr_uitvee_Click();
    void data_ok_Click();
    void funds_exit_Click();

    int shown_slot = 1;
    QString heading_prefix;

    QTableWidget* leerder_grid = nullptr;
    QFrame* dk_raam = nullptr;
    QFrame* dr_shadow = nullptr;
    QLabel* dk_opskrif = nullptr;
    std::array<QLabel*, 9> dk_teks{};
    std::array<QLineEdit*, 9> dk_data{};
    QListWidget* grd_lys = nullptr;
    std::array<QPushButton*, 2> lrdr_inlees{}; // element 1
    std::array<QPushButton*, 1> lrdr_uitvee{};
    QPushButton* data_ok = nullptr;
    QPushButton* funds_exit = nullptr;

protected:
    void reject() override;

private:
    void show_heading();
    int learner_count() const;
    bool shown_inactive() const;
    void keep_shown_boxes();

    // The boxes as the learner's slot showed them: OK stores only the boxes the user changed.
    std::array<QString, 9> m_shown_boxes{};
};

} // namespace tavro
