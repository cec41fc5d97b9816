#pragma once

#include "ruvavo/learner_browser/learner_pages.h"
#include "ruvavo/learner_browser/page_frame.h"

#include <QDialog>

class QTableWidget;

namespace tavro {

// The merits and demerits page: every behaviour entry of the learner with its reason, result
// and points, the point totals at the bottom, the entries sorted by date either way.
class sk91_gedrag : public QDialog {
    Q_OBJECT
public:
    explicit sk91_gedrag(QWidget* parent = nullptr);

    void Form_Load(const QString& heading, float learner_number);

    QTableWidget* h_w_grid = nullptr;
    QPushButton* gedrag_sort = nullptr;
    QPushButton* gedrag_ok = nullptr;

private:
    void fill_behaviour_grid(float learner_number);
    void show_rows();
    void gedrag_sort_Click();

    page_frame m_frame;
    behaviour_entries m_entries;
    bool m_ascending = false;
};

} // namespace tavro
