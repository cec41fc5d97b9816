#pragma once

#include "ruvavo/learner_browser/page_frame.h"

#include <QDialog>

class QTableWidget;

namespace tavro {

// The extramural page: the learner's activities and sports with their levels or teams and
// points, each combination once, in file order.
class sk91_buitemuurs : public QDialog {
    Q_OBJECT
public:
    explicit sk91_buitemuurs(QWidget* parent = nullptr);

    void Form_Load(const QString& heading, float learner_number);

    QTableWidget* b_m_grid = nullptr;
    QPushButton* bm_ok = nullptr;

private:
    void fill_extramural_grid(float learner_number);

    page_frame m_frame;
};

} // namespace tavro
