// The learner list window's upkeep: the ACTIVATE/DELETE grid, the selection and range
// deletion of listed learners, and the duplicate search.

#include "common/datafiles/random_file.h"
#include "common/printing/kies_drukker.h"
#include "common/printing/print_state.h"
#include "common/records/learner_lock.h"
#include "common/records/learner_photos.h"
#include "common/records/learner_state.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/record_locks.h"
#include "common/services/window_helpers.h"
#include "common/windows/form_helpers.h"
#include "common/windows/press_roads.h"
#include "platform/dialogs.h"
#include "platform/value.h"
#include "ruvavo/learner_admin/sk125_prg.h"

#include <QEvent>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>

namespace tavro {

namespace {

// Both numbers are positions in del_grid_format, counted from 0: the sixth and seventh headings. A
// column added before them must move them too.
constexpr int activate_column = 5;
constexpr int delete_column = 6;

// Headings and alignments of the grid: "<" left, ">" right, "^" centre.
const char* const del_grid_format[2] = {"<NO|>A-NR|<SURNAME,NAMES|^CLASS|<DATE|<ACTIVATE|<DELETE",
                                        "<NR|>T-NR|<VAN,NAME|^KLAS|<DATUM|<AKTIVEER|<UITVEE"};
// Widths in twips, one for each heading of del_grid_format and in the same order.
const int del_grid_widths[] = {750, 750, 4450, 750, 1000, 800, 800};

// Every mark other than ">" and "^" gives left alignment.
Qt::Alignment alignment_of(QChar mark)
{
    switch (mark.unicode()) {
    case '>':
        return Qt::AlignRight | Qt::AlignVCenter;
    case '^':
        return Qt::AlignCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

// The mark is padded to 10 places, like the ten blanks of a cleared cell, so is_marked has to trim
// before it compares.
QString mark_text()
{
    return pad_centre(value(QStringLiteral("OK")), 10);
}

// A place without an item counts as not marked.
bool is_marked(const QTableWidgetItem* cell)
{
    return cell && cell->text().trimmed() == u"OK";
}

// The photo image of the window as the photo routines fill it.
class label_picture : public picture_control {
public:
    // Keeps only a pointer to the label and does not own it, so the label must outlive this
    // object. ppl_grid_Click makes one for the length of a single call.
    explicit label_picture(QLabel* label) : m_label(label) {}
    void set_picture(const QImage& picture) override
    {
        // A null image empties the label instead of being converted.
        m_label->setPixmap(picture.isNull() ? QPixmap() : QPixmap::fromImage(picture));
    }
    void set_stretch(bool stretch) override { m_label->setScaledContents(stretch); }

private:
    QLabel* m_label;
};

} // namespace

// Column 0 holds the position in the table and column 1 the admission number. Text that is no
// number gives position 0, which the range test in ppl_grid_Click rejects.
shown_learner sk125_prg::learner_of(const QTreeWidgetItem* item)
{
    return {item->text(0).toInt(), to_number(value(item->text(1)))};
}

// The learner list answers two kinds of press: a click shows the learner's photo, a double click
// goes on to the record and loads the list again.
void sk125_prg::connect_upkeep()
{
    act_on_entry(ppl_del_grid, [this](const QModelIndex&) { ppl_del_grid_Click(); });
    connect(del_grid_ok, &QPushButton::clicked, this, &sk125_prg::apply_activate_delete_choices);
    act_on_entry(ppl_grid, [this](const QModelIndex&) { ppl_grid_Click(); });
    act_on_entry(
        ppl_grid, [this](const QModelIndex&) { ppl_grid_DblClick(); }, entry_press::double_click);
    // The filter lets this window see the grid's keys before the grid does; otherwise Alt+Down
    // would reach the grid's own cursor handling first.
    ppl_del_grid->installEventFilter(this);
}

bool sk125_prg::upkeep_key(QObject* watched, QKeyEvent* key)
{
    // Arrow keys can carry the keypad modifier, so it is taken out before the comparison. Alt must
    // then be the only one held: Alt+Shift+Down is not taken.
    const Qt::KeyboardModifiers held = key->modifiers() & ~Qt::KeypadModifier;
    if (watched == ppl_del_grid && key->key() == Qt::Key_Down && held == Qt::AltModifier) {
        ppl_del_grid_copy_down();
        return true;
    }
    return false;
}

// Lists the inactive learners with two empty columns for the choice. With no table or no records
// it returns at once and leaves the grid as it was.
void sk125_prg::fill_activate_delete_grid()
{
    if (!ppl_dta.has_database() || ppl_dta.recordset().record_count() == 0)
        return;
    std::vector<del_grid_row> rows = inactive_learner_rows(ppl_dta);
    // After sorting, a grid row no longer tells where the learner stands in the table. Column 0
    // carries that position along, and apply_activate_delete_choices reads it back.
    sort_del_grid_rows(rows);

    // Painting is held back while the cells are built and must be switched on again at the end; a
    // return added in between would leave the grid frozen.
    ppl_del_grid->setUpdatesEnabled(false);
    // This drops the headings as well, so they are set anew on every filling, in the language of
    // the moment.
    ppl_del_grid->clear();
    ppl_del_grid->setColumnCount(7);
    ppl_del_grid->setRowCount(int(rows.size()));
    const QStringList format =
        QString::fromLatin1(del_grid_format[ui_language_afrikaans ? 1 : 0]).split(u'|');
    QList<Qt::Alignment> alignments;
    for (int c = 0; c < 7; ++c) {
        // The first character is the alignment mark and not part of the heading: "^CLASS" becomes
        // "CLASS", centred, and the cells below it take the same alignment.
        auto* heading = new QTableWidgetItem(format[c].mid(1));
        alignments << alignment_of(format[c].at(0));
        heading->setTextAlignment(alignments[c]);
        ppl_del_grid->setHorizontalHeaderItem(c, heading);
        // Never narrower than the heading: "ACTIVATE" and "AKTIVEER" are wider than 800 twips.
        set_column_width_keeping_heading(ppl_del_grid->horizontalHeader(), c,
                                         twips_to_pixels_x(this, del_grid_widths[c]));
    }
    ppl_del_grid->verticalHeader()->hide();
    ppl_del_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    ppl_del_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    for (int r = 0; r < int(rows.size()); ++r) {
        const del_grid_row& row = rows[r];
        const QString cells[] = {QString::number(row.position), row.admission, row.names, row.class_code, row.date,
                                 QString(), QString()};
        for (int c = 0; c < 7; ++c) {
            auto* cell = new QTableWidgetItem(cells[c]);
            // Without the editable flag nobody can type into a cell; the marks change only through
            // the click and copy-down handlers.
            cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            cell->setTextAlignment(alignments[c]);
            ppl_del_grid->setItem(r, c, cell);
        }
    }
    ppl_del_grid->setUpdatesEnabled(true);
}

// Turns the mark of the current cell on or off. A click in the learner's own columns counts as
// ACTIVATE: column 2 moves to column 5. Marking one choice blanks the other in that row, so a
// click never leaves both marked.
void sk125_prg::ppl_del_grid_Click()
{
    int row = ppl_del_grid->currentRow();
    int column = ppl_del_grid->currentColumn();
    if (row < 0)
        return;
    if (column < activate_column) {
        column = activate_column;
        ppl_del_grid->setCurrentCell(row, column);
    }
    QTableWidgetItem* cell = ppl_del_grid->item(row, column);
    cell->setText(is_marked(cell) ? QString(10, u' ') : mark_text());
    const int other = column == activate_column ? delete_column : activate_column;
    ppl_del_grid->item(row, other)->setText(QString(10, u' '));
}

// Repeats the current cell's text in the same column of all rows below, whether it is a mark or
// blanks. With six rows and row 2 current, rows 3 to 5 change and rows 0 and 1 do not.
void sk125_prg::ppl_del_grid_copy_down()
{
    const int row = ppl_del_grid->currentRow();
    const int column = ppl_del_grid->currentColumn();
    if (row < 0 || column < 0)
        return;
    const QString text = ppl_del_grid->item(row, column)->text();
    for (int r = row + 1; r < ppl_del_grid->rowCount(); ++r)
        ppl_del_grid->item(r, column)->setText(text);
    ppl_del_grid->setCurrentCell(row, column);
}

// The one OK button serves two tasks: after start_range_deletion it deletes the ticked learners of
// the list, otherwise it carries out the marks of the ACTIVATE/DELETE grid.
void sk125_prg::apply_activate_delete_choices()
{
    if (range_delete_mode) {
        delete_marked_learners();
        return;
    }
    // Shown before the test for an empty grid, so that the options hidden by uitvee_keuse_Click
    // come back on both ways out.
    options_frame->show();
    keuse_raam->show();
    if (ppl_del_grid->rowCount() == 0) {
        ppl_del_grid->hide();
        del_grid_ok->hide();
        ppl_grid->show();
        ppl_grid->setFocus();
        return;
    }
    // The marks are gathered from every row before the table is touched. Rows without a mark go
    // along too, with both flags false.
    std::vector<learner_mark> marks;
    for (int r = 0; r < ppl_del_grid->rowCount(); ++r) {
        learner_mark m;
        m.learner = {ppl_del_grid->item(r, 0)->text().toInt(), to_number(value(ppl_del_grid->item(r, 1)->text()))};
        m.activate = is_marked(ppl_del_grid->item(r, activate_column));
        m.remove = is_marked(ppl_del_grid->item(r, delete_column));
        marks.push_back(m);
    }
    ppl_grid->hide();
    if (ppl_dta.has_database()) {
        // The marks must be applied before the learners marked for deletion are stored. Without a
        // table both steps are left out, and the window still returns to the list.
        apply_learner_marks(ppl_dta, std::move(marks));
        store_learners_marked_for_deletion(ppl_dta);
    }
    ppl_del_grid->hide();
    del_grid_ok->hide();
    // The list is loaded again before it is shown, so that it does not appear with the state from
    // before the changes.
    load_grade_learner_list();
    ppl_grid->show();
    ppl_grid->setFocus();
}

void sk125_prg::start_range_deletion()
{
    // True means that the user does not go on: the files and the window are closed, and
    // range_delete_mode is not set.
    if (warn_irreversible_change()) {
        close_data_file(std::int16_t(close_all_files));
        unload();
        return;
    }
    // Nothing is deleted yet. The flag makes the next press of del_grid_ok lead to
    // delete_marked_learners.
    range_delete_mode = true;
    ppl_grid->setToolTip(in_language(
        QStringLiteral(" Geselekteerde Leerderrekords sal PERMANENT uit die graad verwyder word! "
                       "Maak ASB seker dat u net die rekords merk wat DEFNITIEF verwyder moet word!"),
        QStringLiteral(" Selected Learner records will be PERMANENTLY deleted! "
                       "Please ensure that only records that must DEFINITELY be deleted are marked!")));
    load_grade_learner_list();
    ppl_grid->show();
    ppl_grid->raise();
    del_grid_ok->show();
    del_grid_ok->raise();
}

void sk125_prg::delete_marked_learners()
{
    std::vector<shown_learner> ticked;
    for (int i = 0; i < ppl_grid->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = ppl_grid->topLevelItem(i);
        // Only a full tick in the first column counts; a partly checked item is passed over.
        if (item->checkState(0) == Qt::Checked)
            ticked.push_back(learner_of(item));
    }
    // On false the window stays as it is, with its ticks; otherwise it is opened afresh.
    if (!delete_shown_learners(ppl_dta, ticked))
        return;
    reopen();
}

void sk125_prg::reopen()
{
    // The parent is read while this window is still loaded, because show_form needs it after
    // unload().
    QWidget* owner = parentWidget();
    close_data_file(std::int16_t(close_all_files));
    unload();
    show_form(owner);
}

// Without a table the list of lines stays empty and the user gets the same message as when no
// duplicates are found. In that case the window stays open with its options; after a find, the
// files and the window are closed.
void sk125_prg::remove_duplicate_learners()
{
    QStringList lines;
    if (ppl_dta.has_database())
        lines = find_duplicate_learners(ppl_dta);
    options_frame->show();
    keuse_raam->show();
    if (lines.isEmpty()) {
        message_box(in_language(QStringLiteral("GEEN DUPLIKATE VERWYDER NIE ..."),
                                QStringLiteral("NO DUPLICATES REMOVED ...")));
        return;
    }
    const QString count = duplicate_count_text(int(lines.size()));
    if (message_box(count + QStringLiteral("\r\n\r\n") +
                        in_language(QStringLiteral("WIL U 'N LYS VAN VERWYDERDE DUPLIKATE DRUK ?"),
                                    QStringLiteral("DO YOU WANT TO PRINT A LIST OF DUPLICATE(S) REMOVED ?")),
                    dialog_buttons::yes_no, dialog_icon::critical) == dialog_answer::yes) {
        // Set before the printer is chosen, so that the heading is ready when printing starts.
        // Nothing is printed unless choose_printer() returns true.
        report_heading = duplicate_list_title();
        if (choose_printer())
            print_duplicate_list(lines);
    }
    // Where no row was made inactive both answers end alike, so the question is not asked.
    if (!table_writes_idle())
        message_box(QString::number(lines.size()) +
                        in_language(QStringLiteral(" DUPLIKATE ONAKTIEF GEMAAK ..."),
                                    QStringLiteral(" DUPLICATES MADE INACTIVE ...")) +
                        QStringLiteral("\r\n\r\n") +
                        in_language(QStringLiteral("WIL U DIE DUPLIKATE PERMANENT VERWYDER ?"),
                                    QStringLiteral("DO YOU WANT TO DELETE THESE PERMANENTLY ?")),
                    dialog_buttons::yes_no, dialog_icon::critical, dialog_answer::no);
    close_data_file(std::int16_t(close_all_files));
    unload();
}

// Makes the clicked learner the current one, for the photo here and for the attendance view, which
// reads current_learner_number and the current record.
void sk125_prg::ppl_grid_Click()
{
    QTreeWidgetItem* item = ppl_grid->currentItem();
    if (ppl_grid->isHidden() || ppl_grid->topLevelItemCount() == 0 || !item)
        return;
    afwesighede->setEnabled(true);
    // The old photo goes before anything is read, so that an early return never leaves another
    // learner's picture on view.
    foto_raam->hide();
    try {
        ppl_dta.refresh();
        dbase_table& table = ppl_dta.recordset();
        if (table.record_count() == 0)
            return;
        const shown_learner learner = learner_of(item);
        // Positions count from 1: position 3 is the first record and two moves further. A position
        // outside the table causes no move, but the learner number is still taken from the row.
        if (learner.position >= 1 && learner.position <= table.record_count()) {
            table.move_first();
            table.move(learner.position - 1);
        }
        current_learner_number = static_cast<float>(learner.admission);
    } catch (const dbase_error&) {
        return;
    }
    label_picture picture(ppl_picture);
    bool shown = false;
    try {
        // A photo error counts as no photo: shown stays false, the frame stays hidden and the
        // label is emptied.
        shown = show_learner_photo(picture);
    } catch (const photo_error&) {
    }
    if (shown) {
        foto_raam->show();
        foto_raam->raise();
    } else {
        ppl_picture->clear();
    }
}

void sk125_prg::ppl_grid_DblClick()
{
    admin_titel->clear();
    // The frame, not the image, goes: the next click shows photos again.
    foto_raam->hide();
    QTreeWidgetItem* item = ppl_grid->currentItem();
    if (!item)
        return;
    try {
        ppl_dta.refresh();
        if (ppl_dta.recordset().record_count() == 0)
            return;
        // The numbers are copied out of the item here, before load_grade_learner_list builds the
        // list anew.
        shown_learner learner = learner_of(item);
        if (reach_shown_learner(ppl_dta, learner))
            under_learner_lock(ppl_dta, [] {});
    } catch (const dbase_error&) {
    }
    // Reached after a table error too, so the list is loaded again in that case; only a missing
    // item or an empty table returns earlier.
    load_grade_learner_list();
}

} // namespace tavro
