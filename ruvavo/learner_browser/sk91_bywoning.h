#pragma once

#include "ruvavo/learner_browser/learner_pages.h"
#include "ruvavo/learner_browser/page_frame.h"

#include <QDialog>

#include <vector>

class QTableWidget;

namespace tavro {

// The attendance page: the weekdays of the working year on which the learner was absent, with
// the reason and a total, or the same marks as a year grid of months and days.
class sk91_bywoning : public QDialog {
    Q_OBJECT
public:
    explicit sk91_bywoning(QWidget* parent = nullptr);

    void Form_Load(const QString& heading, float learner_number);

    QTableWidget* s_b_grid = nullptr;
    QTableWidget* afw_grid = nullptr;
    QPushButton* bywoning_sort = nullptr;
    QPushButton* afwesig_grid = nullptr;
    QPushButton* bywoning_ok = nullptr;

private:
    void fill_attendance_grid(float learner_number);
    void show_days();
    void bywoning_sort_Click();
    void afwesig_grid_Click();

    page_frame m_frame;
    std::vector<attendance_day> m_days;
    bool m_ascending = true;
    int m_grid_clicks = 0;
};

} // namespace tavro
