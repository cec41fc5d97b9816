#pragma once

#include <QDialog>
#include <QObject>
#include <QSet>

#include <vector>

class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QVBoxLayout;

namespace tavro {

struct staff_general_record;

// What the staff detail pages share: the member's caption, Esc as exit, and the key rule of
// their boxes (a to z typed as capitals, Enter moving on as Tab does and adding nothing).
class staff_page : public QDialog {
    Q_OBJECT
public:
    staff_page(const QString& name, const staff_general_record& general, QWidget* parent);

protected:
    // The control follows the key rule; an exempt one keeps its letters as typed.
    void follow_key_rule(QWidget* control, bool capitals = true);
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The drop shadow painted behind the frame once the page shows.
    void set_backdrop(QWidget* shadow, QWidget* behind);
    void showEvent(QShowEvent* event) override;
    // The OK and exit buttons in a row under the page, at its right; returns the row.
    QHBoxLayout* add_ok_exit_row(QVBoxLayout* outer, const QString& ok_name, QPushButton*& ok,
                                 QPushButton*& exit);

private:
    QWidget* m_shadow = nullptr;
    QWidget* m_behind = nullptr;
    QSet<QObject*> m_keyed;
    QSet<QObject*> m_lower_case;
};

// The caption of a row of boxes (Arial 9 in dark blue), an element of the control array.
QLabel* make_row_caption(QWidget* parent, const QString& array, int index);

// The heading string of a grid ("<" left-aligned, ">" right-aligned columns, "|" apart) and
// its column widths in twips, each widened to its heading and its longest value; the grid then
// asks its page for room for its columns (see fit_grid_to_columns). Call it once the cells hold
// their values.
void set_grid_format(QTableWidget* grid, const QString& heading, const std::vector<int>& widths_twips);
// A page shows a grid's columns whole and up to this many of its rows, scrolling the rest.
constexpr int rows_shown = 8;
// Asks the page for room for the grid's shown columns and rows.
void fit_grid_to_columns(QTableWidget* grid);
// Puts the text into a cell, aligned as the column's heading says.
void set_grid_cell(QTableWidget* grid, int row, int column, const QString& text);
QString grid_cell(const QTableWidget* grid, int row, int column);

// A click on a date box opens the calendar on the box's date, an empty box first showing
// today when asked. Closed without a pick, the box is as it was before the click.
void pick_date_into(QLineEdit* box, bool today_when_empty);

// A grid edited through its hidden row frame: a click or Enter on a row copies the row's cells,
// in capitals, into the frame's boxes and hides the grid (and the controls given with it); the
// frame's OK puts the boxes back into that row as they stand and shows the grid again.
class grid_row_editor : public QObject {
    Q_OBJECT
public:
    grid_row_editor(QTableWidget* grid, QFrame* frame, std::vector<QLineEdit*> boxes, QPushButton* ok,
                    std::vector<QWidget*> hidden_while_editing = {});
    int row() const { return m_row; }
    void open_row(int row);
    void put_back();

private:
    QTableWidget* m_grid;
    QFrame* m_frame;
    std::vector<QLineEdit*> m_boxes;
    QPushButton* m_ok;
    std::vector<QWidget*> m_hidden;
    int m_row = -1;
};

} // namespace tavro
