/*
 * Lets the user choose which series print, in which column, under which name and out of which
 * total, and turns that choice into the results the rest of the program reads. Form_Load fills
 * m_rows from the stored choice; a click on a grid row clears its column or gives it the next
 * number and opens a panel, whose OK writes the boxes back to the row. The dialog's own OK
 * renumbers the columns, fills the results and stores the choice. Grid row r stands for m_rows[r -
 * 1], since row 0 holds the headings. One dialog is kept between uses, and it is replaced when the
 * grade or year path changes.
 */
#include "ruvavo/mark_lists/kies_siklusse_data.h"

#include "common/marks/school_phases.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/windows/check_list_box.h"
#include "common/windows/controls.h"
#include "common/windows/form_helpers.h"
#include "common/windows/keyboard_focus.h"
#include "common/windows/press_roads.h"
#include "common/windows/window_look.h"
#include "platform/dialogs.h"
#include "platform/value.h"

#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionFrame>
#include <QTableWidget>

#include <algorithm>
#include <initializer_list>

namespace tavro {

namespace {

constexpr int grid_columns = 5;
// Least widths in twips; fit_grid widens a column whose texts need more. The fifth is used only
// from 2014.
constexpr std::array<double, grid_columns> column_widths{500, 1000, 1000, 500, 500};

// A QPointer turns null by itself when the dialog is deleted, so the functions below can test it
// after any delete without resetting it.
QPointer<kies_siklusse_data>& the_chooser()
{
    static QPointer<kies_siklusse_data> chooser;
    return chooser;
}

} // namespace

// Creates the controls at their base places only. Captions, columns and rows come from Form_Load,
// which has to run before the dialog is shown. The window flags leave a title bar without a close
// button.
kies_siklusse_data::kies_siklusse_data(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("kies_siklusse_data"));
    setFixedSize(twips_to_size(this, 9135, 6255));
    set_back_colour(this, palette().color(QPalette::Dark));
    const auto rect = [this](double left, double top, double w, double h) {
        return twips_rect(this, left, top, w, h);
    };
    const QColor light_grey(224, 224, 224);
    const QColor dark_blue(0, 0, 192);

    siklus_raam = new QFrame(this);
    siklus_raam->setObjectName(QStringLiteral("siklus_raam"));
    siklus_raam->setGeometry(rect(360, 360, 4095, 5295));
    set_back_colour(siklus_raam, light_grey);
    auto* green = new QFrame(siklus_raam);
    m_grid_border = green;
    green->setGeometry(rect(120, 120, 3855, 4815));
    green->setStyleSheet(QStringLiteral("QFrame { border: 1px solid rgb(128, 255, 128); }"));

    siklus_grid = new QTableWidget(siklus_raam);
    siklus_grid->setObjectName(QStringLiteral("siklus_grid"));
    siklus_grid->setGeometry(rect(240, 240, 3615, 4575));
    siklus_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    siklus_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // With Qt's own headers hidden, row 0 of the table serves as the heading row.
    siklus_grid->horizontalHeader()->hide();
    siklus_grid->verticalHeader()->hide();
    siklus_grid->setFont(point_font(QStringLiteral("Arial"), 8.25));
    siklus_grid->setWordWrap(false);

    const double option_left[] = {120, 930, 1740, 2550, 3360};
    // The arrays of options, captions and boxes are filled from index 1, so the index is the cycle
    // or line number itself; element 0 is not filled here.
    for (int n = 1; n <= 5; ++n) {
        auto* option = new QRadioButton(siklus_raam);
        set_array_element(option, QStringLiteral("eval_siklus"), n);
        option->setGeometry(rect(option_left[n - 1], 5040, 615, 255));
        option->setFont(point_font(QStringLiteral("Arial"), 8.25));
        set_text_colour(option, dark_blue);
        option->hide();
        eval_siklus[static_cast<std::size_t>(n)] = option;
    }

    siklus_info = new QFrame(this);
    siklus_info->setObjectName(QStringLiteral("siklus_info"));
    // fit_information_panel works from these same twips values for the panel, its border, heading
    // and button. A change here must be repeated there, or the next load puts the old layout back.
    siklus_info->setGeometry(rect(2760, 1980, 3615, 2295));
    set_back_colour(siklus_info, light_grey);
    m_info_border = new QFrame(siklus_info);
    m_info_border->setGeometry(rect(120, 120, 3375, 1575));
    m_info_border->setStyleSheet(QStringLiteral("QFrame { border: 1px solid rgb(128, 255, 128); }"));
    si_opskrif = make_label(siklus_info, QStringLiteral("si_opskrif"),
                            point_font(QStringLiteral("Arial"), 9.75), QColor(192, 0, 0), Qt::AlignCenter);
    si_opskrif->setGeometry(rect(240, 240, 3135, 255));
    for (int i = 1; i <= 3; ++i) {
        QLabel* caption =
            make_label(siklus_info, QString(), point_font(QStringLiteral("Arial"), 9), dark_blue);
        set_array_element(caption, QStringLiteral("si_teks"), i);
        caption->setGeometry(rect(240, 255.0 + 360 * i, 2100, 255));
        si_teks[static_cast<std::size_t>(i)] = caption;
        auto* box = new QLineEdit(siklus_info);
        set_array_element(box, QStringLiteral("si_data"), i);
        box->setGeometry(rect(2400, 240.0 + 360 * i, 975, 285));
        box->setStyleSheet(QStringLiteral("QLineEdit { background: rgb(255, 255, 192); }"));
        si_data[static_cast<std::size_t>(i)] = box;
    }
    si_ok = make_picture_button(siklus_info, QStringLiteral("si_ok"), QStyle::SP_DialogOkButton);
    si_ok->setGeometry(rect(3000, 1800, 375, 375));
    siklus_info->hide();
    // Kept before anything widens the boxes, so that each later fit measures its growth from the
    // base width and not from an earlier result.
    m_info_box_width = si_data[2]->width();

    const auto bottom_button = [&](const char* name, double left, QStyle::StandardPixmap picture) {
        QPushButton* b = make_picture_button(this, QLatin1String(name), picture);
        b->setGeometry(rect(left, 5760, 375, 375));
        return b;
    };
    kolom_undo = bottom_button("kolom_undo", 3960, QStyle::SP_ArrowBack);
    Siklus_Toets_Faktore = bottom_button("Siklus_Toets_Faktore", 7320, QStyle::SP_FileDialogDetailedView);
    finaliseer_punte = bottom_button("finaliseer_punte", 7800, QStyle::SP_DialogApplyButton);
    siklus_ok = bottom_button("siklus_ok", 8280, QStyle::SP_DialogOkButton);

    data_raam = new QFrame(this);
    data_raam->setObjectName(QStringLiteral("data_raam"));
    data_raam->setGeometry(rect(4800, 1080, 3975, 4095));
    set_back_colour(data_raam, light_grey);
    data_lys1 = new check_list_box(data_raam, QStringLiteral("data_lys1"));
    data_lys1->setGeometry(rect(120, 120, 3735, 1500));
    data_lys2 = new check_list_box(data_raam, QStringLiteral("data_lys2"));
    data_lys2->setGeometry(rect(120, 1740, 3735, 1500));
    for (int i = 0; i < 2; ++i) {
        auto* option = new QRadioButton(data_raam);
        set_array_element(option, QStringLiteral("grd_kls_gem"), i);
        option->setGeometry(rect(120.0 + 1920 * i, 3480, 1800, 255));
        option->setEnabled(false);
        grd_kls_gem[static_cast<std::size_t>(i)] = option;
    }
    data_raam->hide();

    // The column clicked does not matter: a click anywhere in a row acts on the whole row.
    act_on_entry(siklus_grid, [this](const QModelIndex& cell) { siklus_grid_Click(cell.row()); });
    connect(si_ok, &QPushButton::clicked, this, &kies_siklusse_data::si_ok_Click);
    connect(kolom_undo, &QPushButton::clicked, this, &kies_siklusse_data::kolom_undo_Click);
    connect(Siklus_Toets_Faktore, &QPushButton::clicked, this,
            &kies_siklusse_data::Siklus_Toets_Faktore_Click);
    connect(finaliseer_punte, &QPushButton::clicked, this, &kies_siklusse_data::finaliseer_punte_Click);
    connect(siklus_ok, &QPushButton::clicked, this, &kies_siklusse_data::siklus_ok_Click);
}

void kies_siklusse_data::set_captions(bool afrikaans)
{
    setWindowTitle(afrikaans ? QStringLiteral("REEKSE EN DATA") : QStringLiteral("SERIES AND DATA"));
    const std::array<const char*, 3> af{"DRUKKOLOM", "DRUKNAAM", "PERSENTASIE"};
    const std::array<const char*, 3> en{"PRINT COLUMN", "PRINT NAME", "PERCENTAGE"};
    for (std::size_t i = 1; i <= 3; ++i)
        si_teks[i]->setText(QLatin1String(afrikaans ? af[i - 1] : en[i - 1]));
    for (int n = 1; n <= 5; ++n) {
        QRadioButton* option = eval_siklus[static_cast<std::size_t>(n)];
        option->setText((afrikaans ? QStringLiteral("AK") : QStringLiteral("AC")) + QString::number(n));
        option->setToolTip((afrikaans ? QStringLiteral(" Druk Assesseringkommentaar van Siklus ")
                                      : QStringLiteral(" Print Assessment comments for Cycle ")) +
                           QString::number(n) + u' ');
    }
    Siklus_Toets_Faktore->setToolTip(afrikaans ? QStringLiteral("SIKLUS- EN TOETSFAKTORE")
                                               : QStringLiteral("CYCLE AND TEST FACTORS"));
    finaliseer_punte->setToolTip(afrikaans ? QStringLiteral(" FINALISEER PUNTE ")
                                           : QStringLiteral(" FINALISE MARKS "));
    // Emptied first because a further Form_Load would otherwise add the same entries a second
    // time.
    data_lys1->clear();
    data_lys2->clear();
    const QStringList learner =
        afrikaans
            ? QStringList{"LEERDER ROUPUNT", "LEERDER PERSENTASIE", "LEERDER SIMBOOL", "LEERDER SLEUTEL"}
            : QStringList{"LEARNER RAW MARK", "LEARNER PERCENTAGE", "LEARNER SYMBOL", "LEARNER LEVEL"};
    const QStringList average =
        afrikaans ? QStringList{"GEMIDDELD ROUPUNT", "GEMIDDELD PERSENTASIE", "GEMIDDELD SIMBOOL",
                                "GEMIDDELD SLEUTEL"}
                  : QStringList{"AVERAGE RAW MARK", "AVERAGE PERCENTAGE", "AVERAGE SYMBOL", "AVERAGE LEVEL"};
    // The level entry, the fourth of each list, is offered only in the foundation phase.
    const int entries = is_foundation_phase() ? 4 : 3;
    for (int i = 0; i < entries; ++i) {
        data_lys1->add_item(learner[i], false);
        data_lys2->add_item(average[i], false);
    }
    grd_kls_gem[0]->setText(afrikaans ? QStringLiteral("GRAADGEMIDDELD") : QStringLiteral("GRADE AVERAGE"));
    grd_kls_gem[1]->setText(afrikaans ? QStringLiteral("KLASGEMIDDELD") : QStringLiteral("CLASS AVERAGE"));
}

void kies_siklusse_data::Form_Load()
{
    // series_chooser compares this path with the current one to decide whether the dialog can be
    // used again.
    m_loaded_for = grade_year_path;
    const bool afrikaans = ui_language_afrikaans;
    const bool from_2014 = working_year_number() >= 2014;
    m_rows = load_series_rows(afrikaans);
    const int columns = from_2014 ? 5 : 4;
    // This deletes the cell items as well, so show_row creates them anew with their alignment and
    // background.
    siklus_grid->clear();
    siklus_grid->setColumnCount(columns);
    siklus_grid->setRowCount(row_count() + 1);
    const QStringList headings = afrikaans ? QStringList{"KOL", "SIKLUS", "OPSKRIF", "TOT", "SMA"}
                                           : QStringList{"COL", "CYCLE", "HEADING", "TOT", "PWA"};
    for (int c = 0; c < columns; ++c) {
        siklus_grid->setColumnWidth(c, twips_to_pixels_x(this, column_widths[static_cast<std::size_t>(c)]));
        auto* item = new QTableWidgetItem(headings[c]);
        item->setTextAlignment(c == 1 || c == 2 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
        item->setBackground(palette().color(QPalette::Button));
        siklus_grid->setItem(0, c, item);
    }
    set_captions(afrikaans);
    // The returned number is where the next click counts on from: after 3 the next row chosen gets
    // column 4.
    m_last_column_number = restore_series_choice(m_rows, series_options_file(), slot_count);
    // Taken after the stored choice is restored, so that siklus_ok_Click can hand
    // store_series_choice the rows as loaded beside the rows as edited.
    m_shown_rows = m_rows;
    show_rows();
    // The order matters: fit_grid measures the texts show_rows has just set, and
    // fit_information_panel limits the panel to the dialog width that fit_grid leaves.
    fit_grid();
    fit_information_panel();
    for (int n = 1; n <= 5; ++n)
        eval_siklus[static_cast<std::size_t>(n)]->hide();
    // The options stay hidden but still hold the evaluation cycle that chosen_evaluation_cycle
    // returns; each load starts again at cycle 1.
    eval_siklus[1]->setChecked(true);
    data_raam->setVisible(!series_only_flag);
    siklus_info->hide();
    siklus_grid->setEnabled(true);
    centre_form(this);
}

// Each column as wide as its widest text, a row as high as the font's line and the grid as
// large as its rows: the headings ("SMA") and the series ("JUNIE : 50.0 (2)") show whole,
// without a scroll bar. The dialog grows with the grid: what stands right of it or below it
// moves by as much.
void kies_siklusse_data::fit_grid()
{
    // The base geometry is recorded once, on the first fit. Every later fit starts from it, so a
    // second load neither adds to the growth of the first nor keeps growth it no longer needs.
    if (m_laid_out.empty()) {
        m_laid_out_size = size();
        for (QWidget* w : std::initializer_list<QWidget*>{siklus_raam, m_grid_border, siklus_grid, siklus_info, data_raam,
                                                          kolom_undo, Siklus_Toets_Faktore, finaliseer_punte, siklus_ok})
            m_laid_out.emplace_back(w, w->geometry());
        for (int n = 1; n <= 5; ++n)
            m_laid_out.emplace_back(eval_siklus[static_cast<std::size_t>(n)],
                                    eval_siklus[static_cast<std::size_t>(n)]->geometry());
    }
    const QFontMetrics metrics(siklus_grid->font());
    // A cell's text stands a few pixels inside its lines, as the grid draws it.
    const int text_margin = 2 * (siklus_grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, siklus_grid) + 1) + 2;
    int columns_width = 0;
    for (int c = 0; c < siklus_grid->columnCount(); ++c) {
        int widest = twips_to_pixels_x(this, column_widths[static_cast<std::size_t>(c)]);
        // Hidden rows count neither for the widths here nor for the height below.
        for (int r = 0; r < siklus_grid->rowCount(); ++r)
            if (const QTableWidgetItem* item = siklus_grid->item(r, c); item && !siklus_grid->isRowHidden(r))
                widest = std::max(widest, metrics.horizontalAdvance(item->text()) + text_margin);
        siklus_grid->setColumnWidth(c, widest);
        columns_width += widest;
    }
    const int row_height = std::max(siklus_grid->verticalHeader()->defaultSectionSize(), metrics.height() + 4);
    int rows_height = 0;
    for (int r = 0; r < siklus_grid->rowCount(); ++r) {
        siklus_grid->setRowHeight(r, row_height);
        rows_height += siklus_grid->isRowHidden(r) ? 0 : row_height;
    }
    // Entry 2 is siklus_grid, so the order of the list above must not change.
    const QRect grid = m_laid_out[2].second;
    const int frame = 2 * siklus_grid->frameWidth();
    // Only growth is allowed; a small grid keeps its base size. Columns of 300 pixels with a frame
    // of 2 in a base width of 241 give a grow_x of 61.
    const int grow_x = std::max(0, columns_width + frame - grid.width());
    const int grow_y = std::max(0, rows_height + frame - grid.height());
    for (const auto& [w, at] : m_laid_out) {
        // These three lie inside one another and grow together. They must be tested before the
        // parent, because the border and the grid are children of siklus_raam too and would
        // otherwise only move down like the cycle options.
        if (w == siklus_raam || w == m_grid_border || w == siklus_grid)
            w->setGeometry(at.adjusted(0, 0, grow_x, grow_y));
        else if (w->parentWidget() == siklus_raam)
            w->move(at.topLeft() + QPoint(0, grow_y));
        else if (w == data_raam || w == siklus_info)
            w->move(at.topLeft() + QPoint(grow_x, 0));
        else
            w->move(at.topLeft() + QPoint(grow_x, grow_y));
    }
    setFixedSize(m_laid_out_size + QSize(grow_x, grow_y));
}

// The panel offers a row's label, or the print name it holds, as the print name: its boxes show
// the longest of them whole rather than scrolled ("KSAM : 75"), and the panel widens with them,
// to the right as far as the dialog holds it.
void kies_siklusse_data::fit_information_panel()
{
    QLineEdit* box = si_data[2];
    int widest = 0;
    // All rows are measured, hidden ones included, with both their label and the name they hold.
    for (const series_row& s : m_rows)
        for (const QString& text : {s.label, s.name})
            widest = std::max(widest, box->fontMetrics().horizontalAdvance(text));
    // As the box sizes itself: two pixels either side of the text, one for the cursor after it.
    QStyleOptionFrame option;
    option.initFrom(box);
    option.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box) : 0;
    const int needed =
        box->style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(widest + 5, box->height()), box).width();
    // The second limit is the room to the right of the base panel, less a margin of 120 twips. The
    // dialog is at least 9135 twips wide, so this is 2640 twips or more and never negative.
    const int grow = std::min(std::max(0, needed - m_info_box_width),
                              width() - twips_to_pixels_x(this, 2760 + 3615 + 120));
    const QRect panel = twips_rect(this, 2760, 1980, 3615, 2295);
    // This replaces the place fit_grid has just given the panel: its left edge goes back to 2760
    // twips and only its width grows.
    siklus_info->setGeometry(panel.adjusted(0, 0, grow, 0));
    m_info_border->resize(twips_rect(this, 120, 120, 3375, 1575).width() + grow, m_info_border->height());
    si_opskrif->resize(twips_rect(this, 240, 240, 3135, 255).width() + grow, si_opskrif->height());
    // The three boxes keep one common width, though only the print name needs it.
    for (int i = 1; i <= 3; ++i)
        si_data[static_cast<std::size_t>(i)]->resize(m_info_box_width + grow, box->height());
    si_ok->move(twips_rect(this, 3000, 1800, 375, 375).left() + grow, si_ok->y());
}

void kies_siklusse_data::show_rows()
{
    for (int r = 1; r <= row_count(); ++r)
        show_row(r);
}

void kies_siklusse_data::show_row(int r)
{
    const series_row& s = row(r);
    const QStringList texts{s.column, s.label, s.name, s.total, s.marked};
    // Before 2014 the grid has four columns, so the fifth text is left out.
    for (int c = 0; c < siklus_grid->columnCount(); ++c) {
        QTableWidgetItem* item = siklus_grid->item(r, c);
        // An item is made the first time a row is shown after a load; later calls change only its
        // text. The first two columns get the heading's background.
        if (!item) {
            item = new QTableWidgetItem;
            item->setTextAlignment(c == 1 || c == 2 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
            if (c < 2)
                item->setBackground(palette().color(QPalette::Button));
            siklus_grid->setItem(r, c, item);
        }
        item->setText(texts[c]);
    }
    siklus_grid->setRowHidden(r, s.hidden);
}

// A click toggles the row. One with a column number loses its number and name but keeps its total;
// one without gets the next number and opens the panel.
void kies_siklusse_data::siklus_grid_Click(int r)
{
    // Row 0 is the heading. A disabled grid means the panel is open for another row, and that row
    // has to be finished first.
    if (r < 1 || r > row_count() || row_hidden(r) || !siklus_grid->isEnabled())
        return;
    series_row& s = m_rows[static_cast<std::size_t>(r - 1)];
    if (leading_number(s.column) != 0) {
        // The other rows keep their numbers. With columns 1, 2 and 3, clearing 1 leaves 2 and 3
        // and a count of 2, so the next row chosen also gets 3; siklus_ok_Click passes the rows
        // through renumber_series_columns before they become results.
        --m_last_column_number;
        s.column.clear();
        s.name.clear();
        show_row(r);
        return;
    }
    // The number is in the row before the panel opens, so the row already counts as chosen while
    // the boxes are being filled in.
    ++m_last_column_number;
    s.column = QString::number(m_last_column_number);
    show_row(r);
    m_panel_row = r;
    si_opskrif->setText(s.label);
    si_data[1]->setText(s.column);
    // A row without a print name is offered its own label.
    si_data[2]->setText(s.name.trimmed().isEmpty() ? s.label : s.name);
    si_data[3]->setText(s.total);
    // Stays disabled until si_ok_Click accepts the panel, which keeps m_panel_row on the row the
    // boxes belong to.
    siklus_grid->setEnabled(false);
    show_panel_in_front(siklus_info);
}

void kies_siklusse_data::si_ok_Click()
{
    // A total that is no number above 0 would print every mark of the column as 0.
    bool number = false;
    const double total = si_data[3]->text().trimmed().toDouble(&number);
    if (!number || total <= 0) {
        beep();
        si_data[3]->setFocus();
        return;
    }
    siklus_info->hide();
    siklus_grid->setEnabled(true);
    const int r = m_panel_row;
    if (r < 1 || r > row_count())
        return;
    series_row& s = m_rows[static_cast<std::size_t>(r - 1)];
    // A column above slot_count is brought down to it. The number typed here does not change
    // m_last_column_number, so the next click still counts on from the earlier clicks.
    s.column = double_text(std::min(leading_number(si_data[1]->text()), static_cast<double>(slot_count)));
    s.name = si_data[2]->text();
    s.total = si_data[3]->text();
    show_row(r);
    const int c = cycle_count;
    // Maps the row to an evaluation cycle. With four cycles, rows 1 to 3 give 1 to 3, row 4 gives
    // 3 again and row 5 or later gives 4. With one cycle, row 1 gives 0, which the test below
    // leaves out, so the option stays as it was.
    const int cycle = r < c ? r : (r == c ? c - 1 : c);
    if (cycle >= 1 && cycle <= 5)
        eval_siklus[static_cast<std::size_t>(cycle)]->setChecked(true);
}

// Clears every choice but leaves the totals as they are, and the next row clicked gets column 1
// again. Nothing is stored until the dialog's OK.
void kies_siklusse_data::kolom_undo_Click()
{
    for (series_row& s : m_rows) {
        s.column.clear();
        s.name.clear();
    }
    m_last_column_number = 0;
    show_rows();
}

void kies_siklusse_data::siklus_ok_Click()
{
    // The earlier results go before the question is asked, so after a "no" they have not been
    // filled again; that happens only when a later OK gets through.
    clear_series_results();
    // The rows already hold the new numbers when the question appears. A "no" keeps the dialog
    // open with those numbers and does not bring the old ones back.
    if (renumber_series_columns(m_rows)) {
        show_rows();
        const QString question = in_language(
            QStringLiteral(
                "KOLOM-POSISIES OUTOMATIES AANGEPAS !!\r\n\r\nWIL U MET HIERDIE POSISIES VOORTGAAN ?"),
            QStringLiteral(
                "COLUMN POSITIONS AUTOMATICALLY ADJUSTED !!\r\n\r\nDO YOU WISH TO CONTINUE WITH THESE "
                "SETTINGS ?"));
        if (message_box(question, dialog_buttons::yes_no, dialog_icon::information) != dialog_answer::yes)
            return;
    }
    fill_series_results(m_rows, cycle_count);
    // The comparison copy moves on only when the store reports true; otherwise the next OK still
    // works against the earlier rows.
    if (store_series_choice(m_rows, m_shown_rows, series_options_file()))
        m_shown_rows = m_rows;
    // This hides the dialog without deleting it, so the rows and the evaluation cycle can still be
    // read and are there when it is opened again.
    done(QDialog::Accepted);
}

void kies_siklusse_data::finaliseer_punte_Click()
{
    message_box(in_language(QStringLiteral("WIL U DEFNITIEF NOU PUNTE FINALISEER ?"),
                            QStringLiteral("DO YOU DEFINITELY WANT TO FINALISE MARKS NOW ?")),
                dialog_buttons::yes_no, dialog_icon::information);
}

// The factors editor belongs to another product of the suite.
void kies_siklusse_data::Siklus_Toets_Faktore_Click()
{
}

// QDialog calls this for the Escape key and for a close request. Both act as OK, so the dialog has
// no way out that drops the choice, and a "no" to the renumbering question keeps it open.
void kies_siklusse_data::reject()
{
    siklus_ok_Click();
}

// Reads the options even while they are hidden; 0 means that none is checked.
int kies_siklusse_data::chosen_evaluation_cycle() const
{
    for (int n = 1; n <= 5; ++n) {
        if (eval_siklus[static_cast<std::size_t>(n)]->isChecked())
            return n;
    }
    return 0;
}

kies_siklusse_data& series_chooser()
{
    // A reference to the one shared pointer: the delete below turns it null, and the test after it
    // then builds a new dialog.
    QPointer<kies_siklusse_data>& chooser = the_chooser();
    // Loaded for another grade or year, its OK would store one grade's rows into another's file.
    if (chooser && chooser->loaded_for() != grade_year_path)
        delete chooser.data();
    if (!chooser) {
        chooser = new kies_siklusse_data;
        // Runs only for a new dialog. A later call for the same grade and year returns it with its
        // rows as the user left them.
        chooser->Form_Load();
    }
    return *chooser;
}

// Null when no chooser exists; unlike series_chooser it never creates one, nor does it check the
// grade or year.
kies_siklusse_data* loaded_series_chooser()
{
    return the_chooser().data();
}

// Does nothing when no chooser exists. References and pointers obtained earlier from the two
// functions above are no longer valid after this.
void unload_series_chooser()
{
    delete the_chooser().data();
}

} // namespace tavro
