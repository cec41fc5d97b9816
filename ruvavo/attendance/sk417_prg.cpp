/*
 * Builds the attendance window, connects its controls to their handlers and runs it until the user
 * leaves. Form_Load must follow construction and come before exec: it opens the staff files, fills
 * the lists and offers the months. Choosing a month sets m_month and m_span, on which the calendar
 * and grid code rely, and fills the grid. From then on mouse and Delete events reach the crosshair
 * and the marks through eventFilter. Leaving the grid normally saves it and ends with the reopen
 * result, on which a new window starts again at the month list.
 */
#include "ruvavo/attendance/sk417_prg.h"

#include "common/records/staff_files.h"
#include "common/services/date_text.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/passwords.h"
#include "common/windows/controls.h"
#include "common/windows/form_decoration.h"
#include "common/windows/form_helpers.h"
#include "common/windows/press_roads.h"
#include "common/windows/view_rows.h"
#include "common/windows/window_look.h"
#include "platform/clock.h"
#include "platform/value.h"
#include "ruvavo/staff/sk411_inlees.h"
#include "ruvavo/staff/sk411_prg.h"

#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>

namespace tavro {

namespace {

// Two characters hold a reason number: later reasons are not offered.
constexpr int max_reasons = 99;
// Stands at index 4 of ag_opsies, between the marks and the reasons; ag_opsies_Click does nothing
// for it.
const QString separator = QStringLiteral("-------");

// The number, order and first letters of these entries matter: ag_opsies_Click takes the first
// four indexes as marks and stores the letter. English gives a, l, s and o, Afrikaans a, l, u and
// v, so within a language no two may begin alike.
QStringList mark_entries()
{
    return ui_language_afrikaans ? QStringList{QStringLiteral("AFWESIG"), QStringLiteral("LAAT"),
                                               QStringLiteral("UITGETEKEN"), QStringLiteral("VERLOF")}
                                 : QStringList{QStringLiteral("ABSENT"), QStringLiteral("LATE"),
                                               QStringLiteral("SIGNED OUT"), QStringLiteral("ON LEAVE")};
}

} // namespace

// Makes the controls, sets the captions and then connects the handlers; no file is opened here.
// Controls get this window or one of its frames as parent, which deletes them with it.
sk417_prg::sk417_prg(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("sk417_prg"));
    setWindowTitle(QStringLiteral("TAVRO-STAFF"));
    setFixedSize(twips_to_size(this, 9855, 7950));
    set_back_colour(this, palette().color(QPalette::Dark));
    const auto rect = [this](double left, double top, double w, double h) {
        return twips_rect(this, left, top, w, h);
    };

    auto* band = new QFrame(this);
    band->setObjectName(QStringLiteral("kop_raam"));
    band->setGeometry(rect(0, 0, 9855, 1095));
    ops_ops1 = make_label(band, QStringLiteral("ops_ops1"),
                          point_font(QStringLiteral("MS Sans Serif"), 9.75, true), Qt::black);
    ops_ops1->setGeometry(rect(120, 60, 5400, 300));
    staff_ops = make_label(band, QStringLiteral("staff_ops"),
                           point_font(QStringLiteral("MS Sans Serif"), 12, true), bgr_colour(0x00800000));
    staff_ops->setGeometry(rect(120, 360, 3000, 360));
    mnd_ops = make_label(band, QStringLiteral("mnd_ops"),
                         point_font(QStringLiteral("MS Sans Serif"), 12, true), Qt::red);
    mnd_ops->setGeometry(rect(3240, 360, 3000, 360));
    dir_disp =
        make_label(band, QStringLiteral("dir_disp"), point_font(QStringLiteral("Arial"), 8.25), Qt::red);
    dir_disp->setGeometry(rect(120, 780, 7315, 250));
    const date_panel panel = make_date_panel(band, QStringLiteral("datum_raam"));
    ops_datum = panel.ops_datum;
    ops_tyd = panel.ops_tyd;
    prg_version = panel.prg_version;

    afw_grid = new QTableWidget(this);
    afw_grid->setObjectName(QStringLiteral("afw_grid"));
    // Its foot above the reason list's top.
    afw_grid->setGeometry(rect(120, 1200, 9615, 5835));
    afw_grid->horizontalHeader()->hide();
    afw_grid->verticalHeader()->hide();
    // Cells cannot be typed into, so marks change only through the handlers, which look after the
    // reason as well as the text.
    afw_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    afw_grid->setSelectionMode(QAbstractItemView::NoSelection);
    // Without tracking, Qt sends moves only while a button is held, and the crosshair would not
    // follow a free pointer.
    afw_grid->setMouseTracking(true);
    afw_grid->viewport()->setMouseTracking(true);
    // A table's mouse events go to its viewport and its keys to the table itself, so the filter
    // sits on both.
    afw_grid->viewport()->installEventFilter(this);
    afw_grid->installEventFilter(this);
    afw_grid->hide();

    maand_lys = new QListWidget(this);
    maand_lys->setObjectName(QStringLiteral("maand_lys"));
    maand_lys->setGeometry(rect(3840, 2760, 2175, 2400));
    maand_lys->setStyleSheet(
        QStringLiteral("QListWidget { background: %1; }").arg(bgr_colour(0xC0E0FF).name()));

    kode_lys = new QListWidget(this);
    kode_lys->setObjectName(QStringLiteral("kode_lys"));
    kode_lys->setGeometry(rect(3480, 7080, 2895, 840));
    kode_lys->setStyleSheet(
        QStringLiteral("QListWidget { background: %1; }").arg(bgr_colour(0xFFFFC0).name()));
    kode_lys->hide();

    ag_opsies = new QListWidget(this);
    ag_opsies->setObjectName(QStringLiteral("ag_opsies"));
    // Only the width counts here; right_press sets the position, height and final width each time
    // the list opens.
    ag_opsies->resize(twips_to_pixels_x(this, 2175), ag_opsies->height());
    ag_opsies->hide();

    maand_kalender_raam = new QFrame(this);
    maand_kalender_raam->setObjectName(QStringLiteral("maand_kalender_raam"));
    // A starting size: fit_month_calendar later fits the table, the buttons and this frame to the
    // text.
    maand_kalender_raam->setGeometry(rect(2700, 2513, 4455, 2895));
    set_back_colour(maand_kalender_raam, bgr_colour(0xE0E0E0));
    maand_kalender = new QTableWidget(month_calendar::size, month_calendar::size, maand_kalender_raam);
    maand_kalender->setObjectName(QStringLiteral("maand_kalender"));
    maand_kalender->setGeometry(rect(120, 120, 4300, 1850));
    maand_kalender->horizontalHeader()->hide();
    maand_kalender->verticalHeader()->hide();
    maand_kalender->setEditTriggers(QAbstractItemView::NoEditTriggers);
    mk_undo = make_picture_button(maand_kalender_raam, QStringLiteral("mk_undo"),
                                  QStyle::SP_DialogResetButton, rect(3480, 2400, 375, 375));
    mk_save = make_picture_button(maand_kalender_raam, QStringLiteral("mk_save"), QStyle::SP_DialogSaveButton,
                                  rect(3960, 2400, 375, 375));
    // A child of the window rather than of the calendar frame, so that it can reach past the
    // frame's edge.
    mk_opsies = new QListWidget(this);
    mk_opsies->setObjectName(QStringLiteral("mk_opsies"));
    mk_opsies->resize(twips_to_pixels_x(this, 2415), mk_opsies->height());
    mk_opsies->hide();
    maand_kalender_raam->hide();

    const double bottom = 7380;
    task_options[5] = make_picture_button(this, QStringLiteral("task_options_5"),
                                          QStyle::SP_FileDialogDetailedView, rect(120, bottom, 375, 375));
    kodes = make_picture_button(this, QStringLiteral("kodes"), QStyle::SP_FileDialogListView,
                                rect(600, bottom, 375, 375));
    task_options[1] = make_picture_button(this, QStringLiteral("task_options_1"),
                                          QStyle::SP_FileDialogInfoView, rect(1080, bottom, 375, 375));
    grid_sort = make_picture_button(this, QStringLiteral("grid_sort"), QStyle::SP_ArrowDown,
                                    rect(1560, bottom, 375, 375));
    staff_exit = make_picture_button(this, QStringLiteral("staff_exit"), QStyle::SP_DialogCloseButton,
                                     rect(9360, bottom, 375, 375));

    // eventFilter lets everything through until Timer1 is set, so the grid and whatever else the
    // filter uses must be made above this line.
    Timer1 = make_clock_timer(this);

    set_captions(ui_language_afrikaans);

    act_on_entry(
        maand_lys, [this](const QModelIndex&) { maand_lys_choose(); }, entry_press::double_click);
    // The right press opens the calendar for the month current in the list and does not choose
    // that month for the grid.
    act_on_right_press(maand_lys, [this] { open_calendar_panel(); });
    act_on_right_press(task_options[1], [this] { year_end_reset(); });
    act_on_entry(afw_grid, [this](const QModelIndex&) { cell_activation(); });
    // crosshair goes first, so that the pressed day is already the current cell when right_press
    // looks at it.
    act_on_right_press_at(afw_grid, [this](const QPoint& at) {
        crosshair(at);
        right_press(at);
    });
    act_on_entry(ag_opsies, [this](const QModelIndex& entry) { ag_opsies_Click(entry.row()); });
    act_on_entry(
        kode_lys, [this](const QModelIndex&) { kode_lys_DblClick(); }, entry_press::double_click);
    connect(kodes, &QPushButton::clicked, this, &sk417_prg::kodes_Click);
    connect(grid_sort, &QPushButton::clicked, this, &sk417_prg::grid_sort_Click);
    connect(task_options[1], &QPushButton::clicked, this, &sk417_prg::open_calendar_panel);
    // The print window belongs to another product: no staff data is printed from here.
    connect(task_options[5], &QPushButton::clicked, this, [] {});
    connect(staff_exit, &QPushButton::clicked, this, &sk417_prg::staff_exit_Click);
    // A double click opens the list of notes for the current calendar day; a single click only
    // moves to it.
    act_on_entry(
        maand_kalender, [this](const QModelIndex&) { maand_kalender_DblClick(); }, entry_press::double_click);
    act_on_entry(mk_opsies, [this](const QModelIndex& entry) { mk_opsies_Click(entry.row()); });
    connect(mk_save, &QPushButton::clicked, this, &sk417_prg::mk_save_Click);
    connect(mk_undo, &QPushButton::clicked, this, &sk417_prg::mk_undo_Click);
    connect(Timer1, &QTimer::timeout, this, &sk417_prg::Timer1_Timer);
}

// Sets the heading and the tool tips for the given language; the entries of the lists are filled
// elsewhere.
void sk417_prg::set_captions(bool afrikaans)
{
    staff_ops->setText(afrikaans ? QStringLiteral("SKOOLBYWONING") : QStringLiteral("ATTENDANCE"));
    afw_grid->setToolTip(afrikaans ? QStringLiteral("Klik om 'AFWESIG' in te lees, 'DEL' om te verwyder")
                                   : QStringLiteral("Click to enter 'ABSENT', 'DEL' to remove"));
    task_options[1]->setToolTip(
        afrikaans
            ? QStringLiteral(" LINKSKLIK = VERTOON/WYSIG MAANDKALENDER, REGSKLIK = INISIALISEER BYWONING TOT "
                             "JAAR-EINDE ")
            : QStringLiteral(" LEFT CLICK = DISPLAY/MODIFY CALENDER, RIGHT CLICK = INITIALISE ATTENDANCE TO "
                             "YEAR-END "));
    task_options[5]->setToolTip(afrikaans ? QStringLiteral("DRUK") : QStringLiteral("PRINT"));
    kodes->setToolTip(afrikaans ? QStringLiteral(" Rede/Beskrywing kode-onderhoud ")
                                : QStringLiteral(" Reason/Description code maintenance "));
    maand_lys->setToolTip(afrikaans
                              ? QStringLiteral(" Linksklik om maand te kies; Regsklik om maandkalender "
                                               "(nie-skooldae) op te stel ")
                              : QStringLiteral(" Left click to select a month; Right click to setup month "
                                               "calendar (non-school days) "));
    grid_sort->setToolTip(
        afrikaans ? QStringLiteral(" Klik om sorteer-orde tussen Posnommers en Vanne te wissel ")
                  : QStringLiteral(" Click to alternate the grid sort sequence between Post numbers and "
                                   "Surnames "));
    staff_exit->setToolTip(QStringLiteral("EXIT"));
}

// Run once between construction and exec. It leaves the window with the month list in front and
// the grid still hidden.
void sk417_prg::Form_Load()
{
    centre_form(this);
    ops_datum->setText(display_date(serial_of_date(today())));
    // Shows the time at once instead of leaving it blank until the first tick.
    Timer1_Timer();
    ops_ops1->setText(school_name);
    // The year only: the staff register has nothing to do with the learners' grade.
    dir_disp->setText(show_data_context(this, true).text_or_empty());
    decorate_form(this);

    ag_opsies->clear();
    ag_opsies->addItems(mark_entries());
    mk_opsies->clear();
    mk_opsies->addItems(ui_language_afrikaans
                            ? QStringList{QStringLiteral("VAKANSIE"), QStringLiteral("OPENBARE VAKANSIEDAG"),
                                          QStringLiteral("SPESIALE VAKANSIEDAG")}
                            : QStringList{QStringLiteral("HOLIDAY"), QStringLiteral("PUBLIC HOLIDAY"),
                                          QStringLiteral("SPECIAL SCHOOL HOLIDAY")});
    // The order is the meaning: take_chosen_month takes row + 1 as the month.
    maand_lys->clear();
    for (int m = 1; m <= 12; ++m)
        maand_lys->addItem(pad_right(value(month_name(m)), 15));
    // Laid out for twelve months at the rows' old height: all twelve show at the height drawn.
    fit_height_to_rows(maand_lys, maand_lys->count(), height() - maand_lys->y());

    open_staff_files(QStringLiteral("PRSALG"), staff_data_path);
    open_staff_files(QStringLiteral("PRSAFW"), staff_data_path);
    open_staff_files(QStringLiteral("PRSSBI"), staff_data_path);
    fill_staff_reason_lists();

    // Starting values until a month is loaded: no day is closed by weekday or note.
    m_school_days.fill(true);
    m_day_notes.fill(QString());
    // The current month is preset; months count from 1 and rows from 0, so January is row 0.
    maand_lys->setCurrentRow(today().month() - 1);
    maand_lys->show();
    maand_lys->raise();
    // The first open day activated in this window gets no mark; cell_activation uses the flag up.
    m_one_shot = true;
    Timer1->start();
}

// Fills the popup and the reason list in one pass, so that row k of kode_lys is entry k + 5 of
// ag_opsies and both give reason k + 1. Run again whenever the codes may have changed.
void sk417_prg::fill_staff_reason_lists()
{
    open_staff_files(QStringLiteral("PRSSBI"), staff_data_path);
    ag_opsies->clear();
    ag_opsies->addItems(mark_entries());
    ag_opsies->addItem(separator);
    kode_lys->clear();
    auto& codes = keys::PRSSBI;
    codes.recount();
    for (int n = 1; n <= codes.record_count && kode_lys->count() < max_reasons; ++n) {
        // The first record that cannot be read ends the list; the reasons before it are still
        // offered.
        if (!codes.read(n))
            break;
        const QString type = codes.record.SBI_TIPE.get();
        // Blank codes are skipped and take no number: with record 2 blank, record 3 is reason 2.
        // The numbers stored with the marks thus count offered reasons, not records.
        if (type.trimmed().isEmpty())
            continue;
        kode_lys->addItem(type);
        ag_opsies->addItem(type);
    }
    // Placed after filling, since the width depends on the longest entry.
    place_reason_list();
}

// Widens the reason list for its entries, but no further than the room between the two buttons.
void sk417_prg::place_reason_list()
{
    // Between the buttons under the grid, about its laid-out centre.
    const QRect laid_out = twips_rect(this, 3480, 7080, 2895, 840);
    const int left_end = grid_sort->geometry().right() + 8;
    // x() is measured within the button's parent, so it serves as an edge only while staff_exit
    // sits directly on this window; otherwise the window's own edge is used.
    const int right_end = staff_exit->parentWidget() == this ? staff_exit->x() - 8 : width() - 8;
    const int width = std::min(std::max(laid_out.width(), list_width_for_items(kode_lys, laid_out.height())),
                               right_end - left_end);
    // The width was cut to the room first, so the upper bound cannot fall below the lower one, as
    // std::clamp requires. With room from 140 to 610, a wanted width of 500 becomes 470 and the
    // left edge 140.
    const int left = std::clamp(laid_out.center().x() - width / 2, left_end, right_end - width);
    kode_lys->setGeometry(left, laid_out.y(), width, laid_out.height());
}

// Sets m_month, the month heading and m_span together, so they describe one month. Without a
// current row it returns false and changes none of them. Row 0 is January, month 1.
bool sk417_prg::take_chosen_month()
{
    const int row = maand_lys->currentRow();
    if (row < 0)
        return false;
    m_month = row + 1;
    mnd_ops->setText(maand_lys->item(row)->text());
    m_span = staff_month_span(m_month);
    return true;
}

// Goes from the month list to the grid. Hiding the list also tells staff_exit_Click that a month
// has been opened.
void sk417_prg::maand_lys_choose()
{
    if (!take_chosen_month())
        return;
    maand_lys->hide();
    load_staff_month_calendar(m_month);
    afw_grid->show();
    afw_grid->setFocus();
    kode_lys->show();
    fill_staff_attendance_grid();
}

void sk417_prg::kodes_Click()
{
    // The code maintenance window belongs to the staff product: only the lists are refilled.
    fill_staff_reason_lists();
}

void sk417_prg::staff_exit_Click()
{
    // While the month list shows, no month has been opened from it, so there is nothing to save
    // and the window ends for good. In ruvavo_mode_flag it ends the same way, without a save even
    // from the grid.
    if (ruvavo_mode_flag || maand_lys->isVisible()) {
        Timer1->stop();
        done(QDialog::Rejected);
        return;
    }
    save_staff_attendance_grid();
    Timer1->stop();
    // Leaving a grid goes back to the months: this result makes open_staff_attendance_register
    // show a new window, and leaving that one at its month list ends the loop.
    done(reopen);
}

// Escape arrives here in a QDialog; passing it on makes it save and end exactly like the exit
// button.
void sk417_prg::reject()
{
    staff_exit_Click();
}

void sk417_prg::Timer1_Timer()
{
    ops_tyd->setText(time_text_now());
}

// Any key that reaches the window counts as activity. Keys the grid takes for itself are counted
// in eventFilter.
void sk417_prg::keyPressEvent(QKeyEvent* event)
{
    reset_idle_clock();
    QDialog::keyPressEvent(event);
}

// Sees the grid's events before the grid does. Apart from Delete, they go on to the normal
// handling.
bool sk417_prg::eventFilter(QObject* watched, QEvent* event)
{
    // Events arrive while the constructor is still making the controls.
    if (!Timer1)
        return QDialog::eventFilter(watched, event);
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress)
        reset_idle_clock();
    if (watched == afw_grid) {
        if (type == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
            clear_cell();
            // True stops the event here, so the table does nothing of its own with Delete.
            return true;
        }
    } else if (watched == afw_grid->viewport()) {
        if (type == QEvent::MouseMove) {
            crosshair(static_cast<QMouseEvent*>(event)->position().toPoint());
        } else if (type == QEvent::MouseButtonPress &&
                   static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            // A click activates the cell on its press too; the keys once, through the grid's
            // entry road.
            crosshair(static_cast<QMouseEvent*>(event)->position().toPoint());
            // Comes after crosshair, because cell_activation works on the current cell and
            // crosshair is what moves it to the one pressed.
            cell_activation();
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Each round builds a new window and destroys it at the end of the round, so no marks, colours or
// chosen month carry over. Any result other than reopen returns to the caller.
void open_staff_attendance_register(QWidget* owner)
{
    for (;;) {
        sk417_prg window(owner);
        window.Form_Load();
        if (window.exec() != sk417_prg::reopen)
            return;
    }
}

// Gives both staff windows the same way into the register. It has to run before either of them
// uses its attendance_register.
void install_staff_attendance_register()
{
    sk411_prg::attendance_register = [](QWidget* browser) { open_staff_attendance_register(browser); };
    sk411_inlees::attendance_register = [](QWidget* window) { open_staff_attendance_register(window); };
}

} // namespace tavro
