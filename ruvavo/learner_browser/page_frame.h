#pragma once

#include <QString>

class QDialog;
class QFrame;
class QPushButton;
class QTableWidget;
class QWidget;

namespace tavro {

// What the learner detail pages share: the caption, the light-grey frame with its drop shadow
// behind it, the OK button at the frame's lower right that Esc presses, and their grids.

// The browser's learner heading, " : " and the page's name in the program's language.
QString page_caption(const QString& heading, const char* afrikaans, const char* english);

struct page_frame {
    QFrame* raam = nullptr;
    QFrame* shadow = nullptr;
    QPushButton* ok = nullptr;
};
// Sizes the page (twips), lays the frame over most of it and puts the shadow behind it.
page_frame make_page_frame(QDialog* page, const QString& frame_name, const QString& ok_name, int width,
                           int height);
// Paints the shadow once the page is shown, as a drop shadow has to be.
void paint_page_shadow(const page_frame& frame);

// A read-only grid with a heading row; widths in twips, each column aligned left, centred
// ('^') or right ('>').
struct grid_column {
    const char* afrikaans;
    const char* english;
    int width;
    char align = '<';
};
QTableWidget* make_page_grid(QWidget* parent, const QString& name);
void set_grid_columns(QTableWidget* grid, const grid_column* columns, int count);
// Sets row `row` (made when missing) to the texts, each cell aligned as its column.
void set_grid_row(QTableWidget* grid, int row, const QStringList& texts);

} // namespace tavro
