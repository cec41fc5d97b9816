/*
 * Shows one learner's extramural entries as a table in a dialog. The constructor builds the page
 * frame and an empty grid, and Form_Load then sets the caption and fills the grid. No entries are
 * kept in the object, so a further Form_Load reads them again for the number it is given.
 */
#include "ruvavo/learner_browser/sk91_buitemuurs.h"

#include "common/services/date_text.h"
#include "common/services/language.h"
#include "platform/value.h"
#include "ruvavo/learner_browser/learner_pages.h"

#include <QFrame>
#include <QPushButton>
#include <QTableWidget>

#include <iterator>

namespace tavro {

namespace {

const grid_column extramural_columns[] = {
    {"REK", "REC", 490, '>'}, {"DATUM", "DATE", 1000},           {"AKTIWITEIT/SPORT", "ACTIVITY/SPORT", 3350},
    {"PNT", "MRK", 500, '>'}, {"VLAK/SPAN", "LEVEL/TEAM", 3350}, {"PNT", "MRK", 500, '>'},
};

} // namespace

sk91_buitemuurs::sk91_buitemuurs(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("sk91_buitemuurs"));
    m_frame = make_page_frame(this, QStringLiteral("bm_raam"), QStringLiteral("bm_ok"), 9900, 4800);
    bm_ok = m_frame.ok;
    b_m_grid = make_page_grid(m_frame.raam, QStringLiteral("b_m_grid"));
    b_m_grid->setGeometry(8, 8, m_frame.raam->width() - 16, bm_ok->y() - 16);
    // Hidden until fill_extramural_grid has written the rows and shows it.
    b_m_grid->hide();
}

void sk91_buitemuurs::Form_Load(const QString& heading, float learner_number)
{
    setWindowTitle(page_caption(heading, "BUITEMUURS", "EXTRA-MURAL"));
    paint_page_shadow(m_frame);
    fill_extramural_grid(learner_number);
}

void sk91_buitemuurs::fill_extramural_grid(float learner_number)
{
    set_grid_columns(b_m_grid, extramural_columns, std::size(extramural_columns));
    int r = 0;
    for (const extramural_row& row : read_extramural_entries(learner_number, ui_language_afrikaans)) {
        // The values are placed by position, so their order has to follow extramural_columns: a
        // column moved there must move here too.
        set_grid_row(b_m_grid, r++,
                     {QString::number(row.record), show_date(value(date_value{row.date})), row.activity,
                      row.activity_points, row.level, row.level_points});
    }
    b_m_grid->show();
}

} // namespace tavro
