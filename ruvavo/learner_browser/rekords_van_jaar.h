#pragma once

#include <QDialog>

class QCheckBox;
class QFrame;
class QListWidget;
class QPushButton;

namespace tavro {

// Asks from which year the school-wide learner list is taken, and whether the school checks
// that year's LURITS numbers. Accepted once a year is chosen; working_year then holds it.
class rekords_van_jaar : public QDialog {
    Q_OBJECT
public:
    explicit rekords_van_jaar(QWidget* parent = nullptr);

    void Form_Load();

    QListWidget* rekords_jaar_lys = nullptr;
    QFrame* gjkp_raam = nullptr;
    QCheckBox* gj_lurits = nullptr;
    QFrame* gj_shadow = nullptr;
    QPushButton* rekords_jaar_exit = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void set_captions(bool afrikaans);
    void fit_check_box();
    void choose(bool exit_button);
    QString selected_year() const;
};

} // namespace tavro
