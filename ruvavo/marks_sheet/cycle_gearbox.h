#pragma once

#include <QFrame>

#include <array>

class QLabel;
class QPushButton;
class QTextEdit;

namespace tavro {

// The marks sheet's cycle gearbox: for one subject, the share of each cycle before the last in
// the year mark, and the shares of the year mark and the last (exam) cycle in the promotion
// mark, drawn as a tree. A left click on the frame's own area or on sr_ok puts it away; clicks
// on its cells and label do not.
class cycle_gearbox : public QFrame {
    Q_OBJECT
public:
    explicit cycle_gearbox(QWidget* parent);

    // Fills the boxes from the weights of cycles 1 to cycle_count (entry k for cycle k). A box
    // whose share cannot be computed (all weights 0) keeps its text, as box 4 does with four
    // cycles.
    void fill(const QString& subject_code, const std::array<double, 21>& weights);

    QLabel* sr_vak = nullptr;
    std::array<QTextEdit*, 8> sr_siklus_info{}; // 1 to 7
    QPushButton* sr_ok = nullptr;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    static QSize room_for(const QTextEdit* box);
    void lay_out();
    QPoint at(double left, double top) const;

    double m_stretch_x = 1;
    double m_stretch_y = 1;
};

} // namespace tavro
