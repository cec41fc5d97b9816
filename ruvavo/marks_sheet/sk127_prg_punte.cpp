/*
 * Builds the marks sheet dialog and keeps it in step with the learner's marks. The marks live in
 * m_grids; the four table widgets only display them, so a change reaches the screen when refresh
 * lays out m_grids afresh, fills it and passes it to show_grids. The constructor creates the
 * widgets hidden, Form_Load then sets the view state, opens the data and does the first refresh,
 * and show_sheet runs both before the modal loop. Once the sheet is shown, showEvent notes which
 * subjects have no mark and queues the question about repaired marks; later checks compare against
 * that note.
 */
#include "ruvavo/marks_sheet/sk127_prg_punte.h"

#include "common/datafiles/open_data_files.h"
#include "common/marks/decision_frame.h"
#include "common/marks/repaired_marks.h"
#include "common/printing/report_grid_view.h"
#include "common/records/learner_state.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/windows/controls.h"
#include "common/windows/form_helpers.h"
#include "common/windows/tool_pictures.h"
#include "platform/dbase/data_control.h"
#include "ruvavo/marks_sheet/cycle_gearbox.h"
#include "ruvavo/marks_sheet/sk127_prg.h"

#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>

namespace tavro {

namespace {

// The grid starts hidden, and Qt's own cell editor stays off because typed marks go through the
// sheet's entry members instead. The name is the object name, not a caption.
QTableWidget* make_grid(QWidget* parent, const char* name)
{
    auto* grid = new QTableWidget(parent);
    grid->setObjectName(QLatin1String(name));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setFont(point_font(QStringLiteral("Arial"), 9));
    grid->hide();
    return grid;
}

// A field the table can't supply reads as a null string, so a caller can build its text without a
// guard of its own. Only dbase_error is absorbed; any other exception passes through.
QString row_field(const data_control& control, const char* name)
{
    try {
        return field_text(control.recordset().field(QLatin1String(name)));
    } catch (const dbase_error&) {
        return QString();
    }
}

} // namespace

// Every widget is made here once and parented to the dialog, which deletes it, so the other
// methods use the pointers without null checks. Positions are given in twips and converted for
// this window.
sk127_prg_punte::sk127_prg_punte(sk127_prg& list, QWidget* parent) : QDialog(parent), m_list(list)
{
    setObjectName(QStringLiteral("sk127_prg_punte"));
    setWindowTitle(QStringLiteral("LEERDERVAKKE/-PUNTE"));
    setFixedSize(twips_to_size(this, 13575, 8640));
    set_back_colour(this, QColor(0xE0, 0xE0, 0xE0));
    const auto rect = [this](double left, double top, double w, double h) {
        return twips_rect(this, left, top, w, h);
    };

    vak_prs_grid = make_grid(this, "vak_prs_grid");
    vak_prs_grid->setGeometry(rect(120, 240, 13335, 495));
    vak_pnt_grid = make_grid(this, "vak_pnt_grid");
    vak_pnt_grid->setGeometry(rect(120, 240, 13335, 1215));
    smt_pnt_grid = make_grid(this, "smt_pnt_grid");
    smt_pnt_grid->setGeometry(rect(120, 1440, 13335, 1455));
    n_a_pnt_grid = make_grid(this, "n_a_pnt_grid");
    n_a_pnt_grid->setGeometry(rect(120, 3000, 13335, 1455));

    pbt_lys = new QListWidget(this);
    pbt_lys->setObjectName(QStringLiteral("pbt_lys"));
    pbt_lys->setGeometry(rect(4560, 6840, 4455, 1035));
    pbt_lys->hide();
    punt_raam = new QLineEdit(this);
    punt_raam->setObjectName(QStringLiteral("punt_raam"));
    punt_raam->setFrame(false);
    punt_raam->setGeometry(rect(6720, 9720, 735, 285));
    punt_raam->hide();
    siklus_ratkas = new cycle_gearbox(this);
    siklus_ratkas->setGeometry(rect(4680, 2640, 4215, 2895));
    siklus_ratkas->hide();
    slaagvereistes = new QTextEdit(this);
    slaagvereistes->setObjectName(QStringLiteral("slaagvereistes"));
    slaagvereistes->setGeometry(rect(3420, 3960, 6735, 2295));
    slaagvereistes->setReadOnly(true);
    slaagvereistes->hide();

    icon_raam = new QFrame(this);
    icon_raam->setObjectName(QStringLiteral("icon_raam"));
    // On the window's foot, whatever the rounding of the twips.
    const int band = twips_to_pixels_y(this, 615);
    icon_raam->setGeometry(0, height() - band, width(), band);
    set_back_colour(icon_raam, QColor(0xC0, 0xC0, 0xFF));
    icon_raam->setAutoFillBackground(true);
    // Each entry pairs the address of a button member with its object name and picture, so the
    // loop below can set the member itself. The order of the entries is the order on the bar from
    // left to right.
    const std::pair<QPushButton**, std::pair<const char*, QStyle::StandardPixmap>> buttons[] = {
        {&druk_grid, {"druk_grid", QStyle::SP_DialogSaveButton}},
        {&wys_calculator, {"wys_calculator", QStyle::SP_ComputerIcon}},
        {&akademiese_info, {"akademiese_info", QStyle::SP_FileDialogDetailedView}},
        {&pip_p_s, {"pip_p_s", QStyle::SP_FileDialogListView}},
        {&pip_v_o, {"pip_v_o", QStyle::SP_FileDialogContentsView}},
        {&vertoon_slaagvereistes, {"vertoon_slaagvereistes", QStyle::SP_MessageBoxInformation}},
        {&v_oorplasing, {"v_oorplasing", QStyle::SP_ArrowRight}},
        {&wys_ander_vakke, {"wys_ander_vakke", QStyle::SP_ArrowDown}},
        {&pnt_roupunt_persentasie, {"pnt_roupunt_persentasie", QStyle::SP_BrowserReload}},
        {&pnt_ok, {"pnt_ok", QStyle::SP_DialogCloseButton}},
    };
    // Buttons are 40 pixels wide with a gap of 4, hence the step of 44: the first stands at 6, the
    // second at 50, the tenth at 402.
    int x = 6;
    for (const auto& [member, look] : buttons) {
        *member = make_picture_button(icon_raam, QLatin1String(look.first), look.second);
        (*member)->setGeometry(x, 4, 40, 34);
        x += 44;
    }
    // The exit button leaves its place in the row for the right end of the bar: 46 less its width
    // of 40 leaves a margin of 6 pixels.
    pnt_ok->move(icon_raam->width() - 46, 4);
    druk_grid->setIcon(tool_icon(tool_picture::print));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));

    connect(pnt_ok, &QPushButton::clicked, this, &sk127_prg_punte::pnt_ok_Click);
    connect(wys_ander_vakke, &QPushButton::clicked, this, &sk127_prg_punte::wys_ander_vakke_Click);
    connect_grid_clicks();
    connect_mark_entry();
    connect_toolbar();
    connect(druk_grid, &QPushButton::clicked, this, &sk127_prg_punte::druk_grid_Click);
    connect(akademiese_info, &QPushButton::clicked, this, &sk127_prg_punte::akademiese_info_Click);
    // The grids get the verdict run as a callback, which must be set before the first refresh. It
    // reads the list's row at the time of the call, and each run replaces sve_druip_rede as a
    // whole.
    m_grids.decide_promotion = [this] {
        sve_druip_rede = compute_promotion_verdict(m_grids, learner_row_of(m_list.ppl_dta));
    };
}

sk127_prg_punte::~sk127_prg_punte() = default;

// The sheet lives on the stack for the length of the modal loop, so nothing may keep a pointer to
// it after exec returns. Form_Load comes first so that the grids are filled when the window
// appears.
void sk127_prg_punte::show_sheet(sk127_prg& list)
{
    sk127_prg_punte sheet(list);
    sheet.Form_Load();
    sheet.exec();
}

void sk127_prg_punte::set_captions(bool afrikaans)
{
    const auto pick = [afrikaans](const char* a, const char* e) {
        return QString::fromUtf8(afrikaans ? a : e);
    };
    const QString grid_tip = pick(
        " Kolomwydtes kan vergroot/verklein word deur die kolomgrense met die muis te rek/krimp; Regsklik om "
        "die siklusratkas te vertoon. ",
        " Column widths can be adjusted by increasing/decreasing column boundaries; Right click to display "
        "the "
        "cycle gearbox. ");
    for (QTableWidget* grid : {vak_pnt_grid, vak_prs_grid, smt_pnt_grid, n_a_pnt_grid})
        grid->setToolTip(grid_tip);
    siklus_ratkas->setToolTip(pick(" Linksklik om te verwyder, Regsklik om Siklus-/Toetsfaktore te wysig ",
                                   " Left click to remove, Right click to change Cycle/Test factors "));
    pip_p_s->setToolTip(pick(" Wysig Vlakke ", " Modify Levels "));
    pip_v_o->setToolTip(pick(" Wysig Vakopmerkings ", " Modify Subject Remarks "));
    wys_ander_vakke->setToolTip(pick(" Vertoon saamtellende/nie-akademiese vakke/punte ",
                                     " Display combined/non-academic subjects/marks "));
    pnt_roupunt_persentasie->setToolTip(pick(" Klik vir Persentasies ", " Click for Percentages "));
    akademiese_info->setToolTip(
        pick(" AKADEMIESE BESONDERHEDE (Klas, Voogonderwyser, Onderrigtaal, Jare in graad, "
             "Studierigting, Oorplasings) ",
             " ACADEMIC DETAILS (Class, Guardian teacher, Language of Instruction, Years in "
             "grade, Field of study, Tranfers) "));
    wys_calculator->setToolTip(pick(" Gebruik Sakrekenaar ", " Use Calculator "));
    druk_grid->setToolTip(pick(" Druk Punt-/Persentasiematriks ", " Print Mark/Percentage matrix "));
    vertoon_slaagvereistes->setToolTip(
        pick(" Vertoon/verwyder slaagvereistes ", " Display/remove pass requirements "));
}

// Grade 9, class B and year 2020 give "[9/B 2020]" after the list's title. The class comes from
// the learner's row, the grade and year from the working values.
void sk127_prg_punte::set_caption()
{
    QString caption = m_list.admin_titel->text() + QStringLiteral("  [") + working_grade + u'/' +
                      trim_blanks(row_field(m_list.ppl_dta, "pd_klas")) + u' ' + working_year + u']';
    const QString year = row_field(m_list.ppl_dta, "pd_imm_j");
    const QString month = row_field(m_list.ppl_dta, "pd_imm_m");
    // One of the two is enough: year 2019 with an empty month still adds "IMMIGRANT [2019:]".
    if (leading_number(year) != 0 || leading_number(month) != 0)
        caption += QString(10, u' ') + QStringLiteral("IMMIGRANT [") + year + u':' + month + u']';
    setWindowTitle(caption);
}

// The order matters: the data file is opened and the view state reset before refresh, and what
// depends on the filled grids (the button's state, the starting cell, the places of the lower
// grids) comes after it.
void sk127_prg_punte::Form_Load()
{
    centre_form(this);
    set_caption();
    set_captions(ui_language_afrikaans);
    open_data_files(QStringLiteral("PPLPROM"), grade_year_path);
    marks_view_mode = QStringLiteral("R");
    conditional_transfers_on = false;
    start_toolbar();
    v_oorplasing->show();
    v_oorplasing->raise();
    pip_v_o->setEnabled(false);
    m_grids.choice_lists_filled = false;
    for (QTableWidget* grid : {vak_pnt_grid, vak_prs_grid, smt_pnt_grid, n_a_pnt_grid})
        grid->hide();
    refresh();
    // Has to follow the refresh, because the subject lists in m_grids are empty until then. With
    // neither combined nor non-academic subjects the button would have nothing to bring up.
    wys_ander_vakke->setEnabled(!m_grids.ppl_n_vakke.isEmpty() || !m_grids.ppl_s_vakke.isEmpty());

    vak_pnt_grid->show();
    vak_pnt_grid->raise();
    // The first refresh finds no current cell to restore, so the starting cell is set here, in the
    // first row under the headings.
    vak_pnt_grid->setCurrentCell(1, 6);
    place_other_grids();
    for (QPushButton* b : {pnt_ok, pnt_roupunt_persentasie, wys_ander_vakke})
        b->show();
}

void sk127_prg_punte::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Taken at the first show only. A sheet can be shown again, and a later list would already
    // lack the subjects marked in the meantime. An empty list still counts as taken, which is why
    // the member is an optional.
    if (!m_unmarked_at_show)
        m_unmarked_at_show = unmarked_subjects();
    // Asked once the sheet is painted: the user judges the marks he sees.
    QTimer::singleShot(0, this, &sk127_prg_punte::ask_about_repaired_marks);
}

// Reads m_grids, not the widgets, and looks at the academic and non-academic subjects; combined
// ones are left out. A subject counts as marked as soon as one of its columns for p from 1 to 23
// holds more than blanks.
QStringList sk127_prg_punte::unmarked_subjects() const
{
    QStringList unmarked;
    const auto collect = [&](const report_grid& grid, qsizetype subjects) {
        // Row 0 holds the headings, and the computed rows after the subjects must not be taken for
        // subjects, hence the limit on their number. The second limit guards a shorter grid: 7
        // subjects in a grid of 5 rows scans rows 1 to 4.
        for (int r = 1; r <= subjects && r < grid.rows(); ++r) {
            bool marked = false;
            for (int p = 1; p < 24 && mark_column(p) < grid.cols() && !marked; ++p)
                marked = !grid.text(r, mark_column(p)).trimmed().isEmpty();
            if (!marked)
                unmarked << grid.text(r, 2).trimmed();
        }
    };
    collect(m_grids.vak_pnt_grid, m_grids.ppl_a_vakke.size());
    collect(m_grids.n_a_pnt_grid, m_grids.ppl_n_vakke.size());
    return unmarked;
}

// The result is the one rectangle around all visible grids, gaps between them included. With none
// visible it is a null rectangle.
QRect sk127_prg_punte::marks_on_screen() const
{
    QRect area;
    for (const QTableWidget* grid : {vak_pnt_grid, vak_prs_grid, smt_pnt_grid, n_a_pnt_grid})
        if (grid->isVisible())
            area |= QRect(grid->mapToGlobal(QPoint(0, 0)), grid->size());
    return area;
}

void sk127_prg_punte::ask_about_repaired_marks()
{
    // The call comes from the event queue, so the sheet may have been hidden since it was posted.
    if (!isVisible())
        return;
    confirm_repaired_marks(current_learner_number, unmarked_subjects(), [this] { refresh(); }, marks_on_screen());
}

// Meant to be called after a mark is stored and m_grids refreshed, since it reads the unmarked
// subjects from there. If Maths and History had no mark at the first show, a mark for Maths alone
// stops in the loop; once History has one too, the verdicts are stored. Subjects are matched by
// shown name, and one that lost its marks after the first show does not hold the store back.
void sk127_prg_punte::store_when_marks_entered()
{
    if (!m_unmarked_at_show || !marks_lost_to_repair(grade_year_path, current_learner_number))
        return;
    const QStringList unmarked = unmarked_subjects();
    for (const QString& subject : std::as_const(*m_unmarked_at_show))
        if (unmarked.contains(subject))
            return;
    store_verdicts_of_confirmed_marks(current_learner_number, [this] { refresh(); });
}

void sk127_prg_punte::refresh()
{
    // Noted before the layout is rebuilt. The point holds the column as x and the row as y, while
    // setCurrentCell takes the row first. Restoring clamps to the new size: row 12 in a grid that
    // now has 10 rows becomes row 9. Without a current cell both values are -1 and nothing is
    // restored.
    const QPoint raw_cell(vak_pnt_grid->currentColumn(), vak_pnt_grid->currentRow());
    build_marks_grid_layout(m_grids, m_list.lists);
    // The academic grids are drawn once, when both are filled.
    vak_pnt_grid->setUpdatesEnabled(false);
    vak_prs_grid->setUpdatesEnabled(false);
    fill_marks_grid(m_grids, m_list.lists, learner_row_of(m_list.ppl_dta));
    show_grids();
    // The user goes on where the refresh found him.
    if (raw_cell.y() >= 0 && raw_cell.x() >= 0)
        for (QTableWidget* grid : {vak_pnt_grid, vak_prs_grid})
            grid->setCurrentCell(std::min(raw_cell.y(), grid->rowCount() - 1),
                                 std::min(raw_cell.x(), grid->columnCount() - 1));
    vak_pnt_grid->setUpdatesEnabled(true);
    vak_prs_grid->setUpdatesEnabled(true);
}

void sk127_prg_punte::show_grids()
{
    show_report_grid(m_grids.vak_pnt_grid, vak_pnt_grid);
    show_report_grid(m_grids.vak_prs_grid, vak_prs_grid);
    show_report_grid(m_grids.smt_pnt_grid, smt_pnt_grid);
    show_report_grid(m_grids.n_a_pnt_grid, n_a_pnt_grid);
    // Raw and percentage grid show their rows and two and a half more; the others one and a half.
    const auto height_of = [](QTableWidget* grid, double extra) {
        // Row 1 stands for the subject rows; a grid with only its heading row is measured by that
        // one.
        const int row = grid->rowCount() > 1 ? grid->rowHeight(1) : grid->rowHeight(0);
        return static_cast<int>((grid->rowCount() + extra) * row);
    };
    // Ten rows of 20 pixels give 12.5 * 20 = 250, capped so that 80 pixels of the window's height
    // stay free. The percentage grid takes the same height, so the grids below fit under either
    // one.
    vak_pnt_grid->setFixedHeight(std::min(height_of(vak_pnt_grid, 2.5), height() - 80));
    vak_prs_grid->setFixedHeight(vak_pnt_grid->height());
    smt_pnt_grid->setFixedHeight(height_of(smt_pnt_grid, 1.5));
    n_a_pnt_grid->setFixedHeight(height_of(n_a_pnt_grid, 1.5));
}

// The combined and non-academic grids below the raw grid, when the learner has such subjects.
void sk127_prg_punte::place_other_grids()
{
    // Both grids get the same top and so lie over each other. It is worked out from the raw grid's
    // height, so show_grids must have run.
    const int top = vak_pnt_grid->y() + vak_pnt_grid->height() + twips_to_pixels_y(this, 120);
    if (smt_pnt_grid->rowCount() > 1) {
        smt_pnt_grid->move(smt_pnt_grid->x(), top);
        smt_pnt_grid->show();
        // The non-academic grid was created later and would otherwise cover this one. pnt_ok_Click
        // counts on this order when it takes the combined grid away first.
        smt_pnt_grid->raise();
        smt_pnt_grid->setCurrentCell(1, 6);
    }
    if (!m_grids.ppl_n_vakke.isEmpty()) {
        n_a_pnt_grid->move(n_a_pnt_grid->x(), top);
        n_a_pnt_grid->show();
        if (n_a_pnt_grid->rowCount() > 1)
            n_a_pnt_grid->setCurrentCell(1, 6);
    }
}

// Brings back the grids that the exit button has hidden, placed as at loading.
void sk127_prg_punte::wys_ander_vakke_Click()
{
    place_other_grids();
}

// Takes away one layer per click: first the combined grid, then the non-academic one, and closes
// the sheet only when neither is visible. With both shown it takes three clicks.
void sk127_prg_punte::pnt_ok_Click()
{
    if (smt_pnt_grid->isVisible()) {
        smt_pnt_grid->hide();
        n_a_pnt_grid->setCurrentCell(1, 6);
    } else if (n_a_pnt_grid->isVisible()) {
        n_a_pnt_grid->hide();
        smt_pnt_grid->setCurrentCell(1, 6);
    } else {
        accept();
    }
}

// Esc is the exit button; a close from outside (the idle lock) still closes the sheet.
void sk127_prg_punte::keyPressEvent(QKeyEvent* event)
{
    // QDialog would reject and close the whole sheet on Escape, so the key is taken before the
    // base class sees it.
    if (event->key() == Qt::Key_Escape) {
        pnt_ok_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace tavro
