/*
 * Shows a learner's behaviour entries with their points in a grid that can be sorted by date
 * either way. Form_Load reads the entries and their totals into m_entries, and show_rows draws the
 * grid from there. The sort button only flips m_ascending and draws again, without reading the
 * entries a second time.
 */
#include "ruvavo/learner_browser/sk91_gedrag.h"

#include "common/services/date_text.h"
#include "common/services/language.h"
#include "common/windows/controls.h"
#include "common/windows/form_helpers.h"
#include "platform/value.h"

#include <QFrame>
#include <QPushButton>
#include <QTableWidget>

#include <iterator>

#include <algorithm>

namespace tavro {

namespace {

const grid_column behaviour_columns[] = {
    {"DATUM", "DATE", 1000, '^'},    {"REDE", "REASON", 2550},
    {"PNT", "PNT", 500, '^'},        {"TO", "TT", 400},
    {"UITSLAG", "RESULT", 2550},     {"PNT", "PNT", 500, '^'},
    {"ONDERWYSER", "TEACHER", 2550},
};

} // namespace

sk91_gedrag::sk91_gedrag(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("sk91_gedrag"));
    m_frame = make_page_frame(this, QStringLiteral("gedrag_raam"), QStringLiteral("gedrag_ok"), 10560, 5400);
    gedrag_ok = m_frame.ok;
    h_w_grid = make_page_grid(m_frame.raam, QStringLiteral("h_w_grid"));
    h_w_grid->setGeometry(8, 8, m_frame.raam->width() - 16, gedrag_ok->y() - 16);
    gedrag_sort = make_picture_button(m_frame.raam, QStringLiteral("gedrag_sort"), QStyle::SP_ArrowDown);
    gedrag_sort->setGeometry(8, gedrag_ok->y(), gedrag_ok->width(), gedrag_ok->height());
    connect(gedrag_sort, &QPushButton::clicked, this, &sk91_gedrag::gedrag_sort_Click);
}

void sk91_gedrag::Form_Load(const QString& heading, float learner_number)
{
    setWindowTitle(page_caption(heading, "GEDRAG", "MERIT/DEMERIT"));
    gedrag_sort->setToolTip(
        in_language(QStringLiteral(" SORTEER INSKRYWINGS STYGEND/DALEND VOLGENS DATUMS "),
                    QStringLiteral(" SORT ENTRIES ASCENDING/DESCENDING ACCORDING TO DATE ")));
    paint_page_shadow(m_frame);
    fill_behaviour_grid(learner_number);
}

void sk91_gedrag::fill_behaviour_grid(float learner_number)
{
    // The page is in the interface's language whoever the learner is, as the extramural page.
    m_entries = read_behaviour_entries(learner_number, ui_language_afrikaans);
    // Each load starts with the newest entry on top, whatever direction was chosen for the learner
    // before.
    m_ascending = false;
    show_rows();
}

// The entries by date (not by the date's text), then an empty row and the totals; entries of
// the same date keep their file order.
void sk91_gedrag::show_rows()
{
    std::vector<behaviour_row> rows = m_entries.rows;
    // The dates are compared strictly in both directions, as the sort requires, and equal dates
    // count as ties. Entries dated 5, 3, 5 come out descending as the first 5, the second 5, then
    // 3; reversing an ascending list instead would swap the two 5s.
    std::stable_sort(rows.begin(), rows.end(), [this](const behaviour_row& a, const behaviour_row& b) {
        return m_ascending ? a.date < b.date : a.date > b.date;
    });
    h_w_grid->setUpdatesEnabled(false);
    set_grid_columns(h_w_grid, behaviour_columns, std::size(behaviour_columns));
    int r = 0;
    for (const behaviour_row& row : rows) {
        set_grid_row(h_w_grid, r++,
                     {show_date(value(date_value{row.date})), row.reason, QString::number(row.reason_points),
                      row.reason_letters, row.result, QString::number(row.result_points), QString()});
    }
    set_grid_row(h_w_grid, r++, {});
    // The totals come ready from m_entries and are not added up here, so they do not depend on the
    // sort direction.
    set_grid_row(h_w_grid, r,
                 {QString(), in_language(QStringLiteral("TOTALE"), QStringLiteral("TOTALS")),
                  QString::number(m_entries.reason_total), QString(), QString(),
                  QString::number(m_entries.result_total), QString()});
    // item() gives null for a cell that has no item, so this has to come after the totals row has
    // been written.
    h_w_grid->item(r, 1)->setBackground(QColor(255, 255, 0));
    fit_columns_into_view(h_w_grid);
    // The empty row precedes the totals, so r is at least 1 even when the learner has no entries,
    // and row 1 exists.
    h_w_grid->setCurrentCell(std::min(1, r), 0);
    h_w_grid->setUpdatesEnabled(true);
}

void sk91_gedrag::gedrag_sort_Click()
{
    // Works on the direction last shown: the first click after a load turns newest first into
    // oldest first.
    m_ascending = !m_ascending;
    show_rows();
}

} // namespace tavro
