/*
 * Shows the stored averages of one subject at a time in three grids and prints them as a report.
 * show_window builds the window and runs Form_Load, which reads the cycle shares, the subjects and
 * the averages of all subjects before the window opens. A subject choice then picks that subject's
 * rows out of the shared vak_gem_grid() into m_grids and shows them in the three tables; the back
 * button returns to the subject list. The lists vak_name, vak_afk and vak_tot describe the same
 * subject at the same row, and the current row of vak_name stays the chosen subject while the
 * grids are up.
 */
#include "ruvavo/mark_lists/gemiddeldes_verander_prg.h"

#include "common/datafiles/open_data_files.h"
#include "common/marks/grade_averages.h"
#include "common/printing/end_report.h"
#include "common/printing/kies_drukker.h"
#include "common/printing/print_state.h"
#include "common/printing/report_grid_view.h"
#include "common/services/date_text.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/program_values.h"
#include "common/windows/controls.h"
#include "common/windows/form_decoration.h"
#include "common/windows/form_helpers.h"
#include "common/windows/press_roads.h"
#include "common/windows/view_rows.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "platform/value.h"
#include "ruvavo/learner_browser/graad_jaar.h"
#include "ruvavo/mark_lists/grade_averages_report.h"
#include "ruvavo/shell/MathCalc.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>

namespace tavro {

namespace {

// Sizes are in twips, 1440 to the inch. The list is 240 narrower than the window, which leaves
// (9855 - 9615) / 2 = 120 on either side.
constexpr double window_width = 9855;
constexpr double window_height = 7935;
constexpr double list_width = 9615;

// A table that cannot be typed into and allows one selected cell. It starts hidden and empty;
// vak_name_Click fills and shows it.
QTableWidget* make_group_grid(QWidget* parent, const char* name, const QRect& at)
{
    auto* grid = new QTableWidget(parent);
    grid->setObjectName(QLatin1String(name));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setFont(point_font(QStringLiteral("MS Sans Serif"), 8.25));
    grid->setGeometry(at);
    grid->hide();
    return grid;
}

// A list that this class uses as storage only: it stays hidden and holds the code or the maximum
// for the same row of vak_name.
QListWidget* make_list(QWidget* parent, const char* name)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(QLatin1String(name));
    list->hide();
    return list;
}

} // namespace

// Builds all the widgets once; the later steps only show, hide and fill them. Each has a Qt parent
// that deletes it, so the destructor has nothing to free. The window flags ask for a title bar
// without the system's close button, and admin_exit and Escape are the ways out that the class
// provides.
gemiddeldes_verander_prg::gemiddeldes_verander_prg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("gemiddeldes_verander_prg"));
    setWindowTitle(QStringLiteral("TAVRO-ADMIN"));
    setFixedSize(twips_to_size(this, window_width, window_height));
    set_back_colour(this, palette().color(QPalette::Dark));
    // Converts with the window's own scale, but the position counts from the parent of the widget
    // being placed: druk_raam at 120 inside bottom_band, which starts at 7320, lies 7440 twips
    // down the window.
    const auto rect = [this](double left, double top, double w, double h) {
        return twips_rect(this, left, top, w, h);
    };

    top_band = new QFrame(this);
    top_band->setObjectName(QStringLiteral("top_band"));
    top_band->setGeometry(rect(0, 0, window_width, 1095));
    set_back_colour(top_band, palette().color(QPalette::Active, QPalette::Highlight));
    const QFont bold = point_font(QStringLiteral("MS Sans Serif"), 8.25, true);
    ops_ops1 = make_label(top_band, QStringLiteral("ops_ops1"),
                          point_font(QStringLiteral("MS Sans Serif"), 9.75, true), QColor(0, 0, 128),
                          Qt::AlignCenter);
    ops_ops1->setGeometry(rect(2400, 120, 4710, 300));
    admin_ops = make_label(top_band, QStringLiteral("admin_ops"), bold, QColor(0, 0, 255), Qt::AlignCenter);
    admin_ops->setGeometry(rect(2400, 442, 4710, 250));
    admin_titel =
        make_label(top_band, QStringLiteral("admin_titel"), bold, QColor(0, 0, 255), Qt::AlignCenter);
    admin_titel->setGeometry(rect(2400, 720, 4710, 250));
    dir_disp = make_label(top_band, QStringLiteral("dir_disp"), point_font(QStringLiteral("Arial"), 8.25),
                          Qt::black);
    // Ends where the centred captions begin.
    dir_disp->setGeometry(rect(120, 480, 2280, 250));
    const date_panel panel = make_date_panel(top_band, QStringLiteral("datum_raam"));
    ops_datum = panel.ops_datum;
    ops_tyd = panel.ops_tyd;
    prg_version = panel.prg_version;

    vak_name = new QListWidget(this);
    vak_name->setObjectName(QStringLiteral("vak_name"));
    vak_name->setFont(point_font(QStringLiteral("MS Sans Serif"), 8.25));
    set_back_colour(vak_name, QColor(255, 255, 192));
    vak_name->setGeometry(rect(120, 1200, list_width, 3435));
    vak_name->hide();
    vak_afk = make_list(this, "vak_afk");
    vak_tot = make_list(this, "vak_tot");

    gem_pos_grid = make_group_grid(this, "gem_pos_grid", rect(120, 1200, 9615, 2295));
    gem_klas_grid = make_group_grid(this, "gem_klas_grid", rect(120, 3600, 9615, 2295));
    // The back button stands beside the totals, clear of their scroll bar.
    gem_tot_grid = make_group_grid(this, "gem_tot_grid", rect(120, 6000, 9180, 1215));
    vakke_ok = make_picture_button(this, QStringLiteral("vakke_ok"), QStyle::SP_ArrowBack);
    vakke_ok->setGeometry(rect(9360, 6720, 375, 375));
    vakke_ok->hide();

    bottom_band = new QFrame(this);
    bottom_band->setObjectName(QStringLiteral("bottom_band"));
    bottom_band->setGeometry(rect(0, 7320, window_width, 615));
    set_back_colour(bottom_band, palette().color(QPalette::Active, QPalette::Highlight));
    druk_raam = new QFrame(bottom_band);
    druk_raam->setObjectName(QStringLiteral("druk_raam"));
    druk_raam->setGeometry(rect(120, 120, 855, 375));
    druk_raam->hide();
    const QStyle::StandardPixmap pictures[] = {QStyle::SP_FileDialogContentsView,
                                               QStyle::SP_FileDialogDetailedView};
    // The buttons are numbered from 1 and that number reaches druk_opsie_Click, so slot 0 of
    // druk_opsie stays null while the pictures count from 0. Button 2 takes pictures[1] and stands
    // at 480 * (2 - 1) = 480 twips.
    for (int i : {1, 2}) {
        druk_opsie[i] = make_picture_button(druk_raam, QStringLiteral("druk_opsie"), pictures[i - 1]);
        set_array_element(druk_opsie[i], QStringLiteral("druk_opsie"), i);
        druk_opsie[i]->setGeometry(rect(480 * (i - 1), 0, 375, 375));
        set_back_colour(druk_opsie[i], QColor(192, 192, 192));
    }
    calculator_raam = new QFrame(bottom_band);
    calculator_raam->setObjectName(QStringLiteral("calculator_raam"));
    calculator_raam->setGeometry(rect(4620, 120, 375, 375));
    calculator_raam->hide();
    calculator = make_picture_button(calculator_raam, QStringLiteral("calculator"), QStyle::SP_ComputerIcon);
    calculator->setGeometry(0, 0, calculator_raam->width(), calculator_raam->height());
    auto* exit_frame = new QFrame(bottom_band);
    exit_frame->setObjectName(QStringLiteral("exit_raam"));
    exit_frame->setGeometry(rect(9360, 120, 375, 375));
    set_back_colour(exit_frame, QColor(192, 192, 192));
    admin_exit = make_picture_button(exit_frame, QStringLiteral("admin_exit"), QStyle::SP_DialogCloseButton);
    admin_exit->setGeometry(0, 0, exit_frame->width(), exit_frame->height());

    // The edit frame and the chart stand ready but stay hidden: the averages are read-only here.
    ggv_raam = new QFrame(this);
    ggv_raam->setObjectName(QStringLiteral("ggv_raam"));
    ggv_raam->setGeometry(rect(2760, 2400, 4335, 1800));
    // Slot 0 of both arrays stays null. The rows are 420 twips apart, at 120, 540 and 960.
    for (int i = 1; i <= 3; ++i) {
        ggv_teks[i] = make_label(ggv_raam, QStringLiteral("ggv_teks"), bold, Qt::black);
        set_array_element(ggv_teks[i], QStringLiteral("ggv_teks"), i);
        ggv_teks[i]->setGeometry(rect(120, 120 + 420 * (i - 1), 2400, 300));
        ggv_data[i] = new QLineEdit(ggv_raam);
        set_array_element(ggv_data[i], QStringLiteral("ggv_data"), i);
        ggv_data[i]->setGeometry(rect(2640, 120 + 420 * (i - 1), 1200, 300));
    }
    ggv_ok = make_picture_button(ggv_raam, QStringLiteral("ggv_ok"), QStyle::SP_DialogOkButton);
    ggv_ok->setGeometry(rect(3840, 1380, 375, 375));
    ggv_raam->hide();
    MSChart1 = new QFrame(this);
    MSChart1->setObjectName(QStringLiteral("MSChart1"));
    MSChart1->hide();
    grafiek_ok = make_picture_button(this, QStringLiteral("grafiek_ok"), QStyle::SP_DialogOkButton);
    grafiek_ok->hide();
    grafiek_druk =
        make_picture_button(this, QStringLiteral("grafiek_druk"), QStyle::SP_FileDialogContentsView);
    grafiek_druk->hide();

    // Only prepared here. Form_Load starts it as its last step, so a window that is refused never
    // ticks.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);

    // The index handed over is ignored: vak_name_Click reads the current row itself, since it
    // needs that row in the two hidden lists as well.
    act_on_entry(
        vak_name, [this](const QModelIndex&) { vak_name_Click(); }, entry_press::click_and_moves);
    connect(vakke_ok, &QPushButton::clicked, this, &gemiddeldes_verander_prg::vakke_ok_Click);
    // The number is captured by value, because the loop variable is gone by the time a button is
    // clicked.
    for (int i : {1, 2})
        connect(druk_opsie[i], &QPushButton::clicked, this, [this, i] { druk_opsie_Click(i); });
    connect(calculator, &QPushButton::clicked, this, &gemiddeldes_verander_prg::calculator_Click);
    connect(admin_exit, &QPushButton::clicked, this, &gemiddeldes_verander_prg::admin_exit_Click);
    connect(Timer1, &QTimer::timeout, this, &gemiddeldes_verander_prg::Timer1_Timer);
}

gemiddeldes_verander_prg::~gemiddeldes_verander_prg() = default;

void gemiddeldes_verander_prg::show_window(QWidget* parent)
{
    // The grade's settings and averages the window loads are its own.
    const keep_all_values window_state({QStringLiteral("last_activity_time")});
    // The window lives on the stack: exec() returns once it is closed, and it is destroyed before
    // window_state, which was declared earlier. When Form_Load returns false, exec() is skipped
    // and the window is dropped unseen.
    gemiddeldes_verander_prg window(parent);
    if (window.Form_Load())
        window.exec();
}

void gemiddeldes_verander_prg::attach_to_grade_year_chooser()
{
    // Only registers the function; no window is made until the chooser calls it.
    graad_jaar::grade_averages = &gemiddeldes_verander_prg::show_window;
}

// Sets the fixed texts for one language. Form_Load calls it once, so a change of language shows at
// the next opening of the window. admin_titel is left out because its text depends on the chosen
// subject.
void gemiddeldes_verander_prg::set_captions(bool afrikaans)
{
    const auto pick = [afrikaans](const char* a, const char* e) {
        return QString::fromUtf8(afrikaans ? a : e);
    };
    admin_ops->setText(pick("GRAADGEMIDDELDES", "GRADE AVERAGES"));
    vak_name->setToolTip(pick(" Klik om vak te kies ", " Click to select subject "));
    druk_opsie[1]->setToolTip(pick(" Druk GRAADGEMIDDELDES Verslag ", " Print GRADE AVERAGES Report "));
    druk_opsie[2]->setToolTip(
        pick(" Vertoon/Druk GRAADGEMIDDELDES Grafiek ", " Display/Print GRADE AVERAGES Graph "));
    grafiek_ok->setToolTip(pick(" Gaan voort ", " Continue "));
    grafiek_druk->setToolTip(pick(" Druk GRAADGEMIDDELD grafiek ", " Print GRADE AVERAGE graph "));
    ggv_teks[1]->setText(pick("AANTAL LEERDERS", "NUMBER OF LEARNERS"));
    ggv_teks[2]->setText(pick("TOTALE PUNTE", "TOTAL MARKS"));
    ggv_teks[3]->setText(pick("GEMIDDELD", "AVERAGE"));
    admin_exit->setToolTip(QStringLiteral("EXIT"));
}

// Prepares the window before exec(). The order matters: the averages file is checked before data
// files are opened, the lists are filled before place_subject_list fits the height to their rows,
// and the timer starts last.
bool gemiddeldes_verander_prg::Form_Load()
{
    centre_form(this);
    ops_ops1->setText(school_name);
    dir_disp->setText(show_data_context(this, false).text_or_empty());
    decorate_form(this);
    ops_datum->setText(display_date(serial_of_date(today())));
    // Called once by hand so that the time shows at once; the first tick comes a full second after
    // the timer starts.
    Timer1_Timer();
    set_captions(ui_language_afrikaans);

    if (!file_exists(join_suite_path(grade_year_path, QStringLiteral("gem_dta_random.txt")))) {
        // Yes would lead to the averages calculation of another product; it ends as No does.
        message_box(
            in_language(
                QStringLiteral("Gemiddelde-LEêR bestaan nie !\r\nWil u eers gemiddeldes bereken ?"),
                QStringLiteral("Average file does not exist !\r\nDo you wish to calculate averages first ?")),
            dialog_buttons::yes_no, dialog_icon::information, default_dialog_title());
        return false;
    }

    const averages_shares shares = load_cycle_shares();
    year_mark_share = shares.year_mark_share;
    promotion_mark_share = shares.promotion_mark_share;
    open_data_files(QStringLiteral("PI2"), grade_year_path);
    vak_afk->clear();
    vak_name->clear();
    vak_tot->clear();
    // Each subject adds one row to all three lists, which keeps their row numbers equal. Sorting,
    // filtering or skipping a row in one of them alone would pair a name with another subject's
    // code and maximum.
    for (const averages_subject& s : load_averages_subjects()) {
        vak_afk->addItem(s.code);
        vak_name->addItem(s.name);
        vak_tot->addItem(s.total);
    }
    open_data_files(QStringLiteral("GEMDTA"), grade_year_path);
    // Loaded once with the rows of all subjects; a subject choice only picks its own rows out of
    // this grid.
    fill_average_grid_from_file(vak_gem_grid());
    open_data_files(QStringLiteral("GEMPK"), grade_year_path);
    place_subject_list();
    Timer1->start();
    return true;
}

// Puts the subject list in front with the keyboard focus on it. The geometry is set first so that
// the height passed to fit_height_to_rows is the full 3435 twips and not one left by an earlier
// fit. The list shares its place with gem_pos_grid, hence the raise.
void gemiddeldes_verander_prg::place_subject_list()
{
    vak_name->setGeometry(twips_rect(this, (window_width - list_width) / 2, 1200, list_width, 3435));
    fit_height_to_rows(vak_name, vak_name->count(), vak_name->height());
    vak_name->show();
    vak_name->raise();
    vak_name->setFocus(Qt::OtherFocusReason);
}

// Changes from the subject list to the three grids of the chosen subject. Without a current row
// currentRow() is -1, and nothing changes. Checking the row against vak_afk is enough for vak_tot
// too, as Form_Load fills them together.
void gemiddeldes_verander_prg::vak_name_Click()
{
    const int i = vak_name->currentRow();
    if (i < 0 || i >= vak_afk->count())
        return;
    calculator_raam->show();
    // The keys that chose go on to the way back to the list.
    const bool had_keys = vak_name->hasFocus();
    // The focus had to be read before this, because a hidden widget loses it and hasFocus() would
    // then be false.
    vak_name->hide();
    // The maximum mark of the subject, read from its text. fill_group_grids divides by it, and
    // with a maximum of 0 it leaves the percentages blank.
    subject_total = static_cast<float>(leading_number(vak_tot->item(i)->text()));
    admin_titel->setText(trim_blanks(vak_name->item(i)->text()) + QStringLiteral(" (") +
                         single_text(subject_total) + u')');

    // Lays the three grids out afresh, so no row of the subject shown before remains; each is then
    // passed on to the table of the same name.
    fill_group_grids(m_grids, vak_gem_grid(), vak_afk->item(i)->text(), subject_total, ui_language_afrikaans);
    show_report_grid(m_grids.gem_pos_grid, gem_pos_grid);
    show_report_grid(m_grids.gem_klas_grid, gem_klas_grid);
    show_report_grid(m_grids.gem_tot_grid, gem_tot_grid);
    for (QTableWidget* grid : {gem_pos_grid, gem_klas_grid, gem_tot_grid}) {
        grid->show();
        // Goes to the last row. An empty table is passed over, since its last row would be -1.
        if (grid->rowCount() > 0)
            grid->setCurrentCell(grid->rowCount() - 1, 0);
    }
    vakke_ok->show();
    vakke_ok->raise();
    druk_raam->show();
    if (had_keys)
        vakke_ok->setFocus(Qt::OtherFocusReason);
}

// The reverse of vak_name_Click: hides what that showed and brings the list back. The list keeps
// its current row, so the last subject is still marked.
void gemiddeldes_verander_prg::vakke_ok_Click()
{
    // The element type is spelled out because the members are pointers to different widget
    // classes, from which no common type can be deduced.
    for (QWidget* w : std::initializer_list<QWidget*>{calculator_raam, vakke_ok, gem_pos_grid, gem_klas_grid,
                                                      gem_tot_grid, druk_raam})
        w->hide();
    vak_name->show();
    vak_name->raise();
    vak_name->setFocus(Qt::OtherFocusReason);
}

// Prints the report for 1. The subject comes from the current row of vak_name, which is hidden by
// now but still holds the choice that filled the grids.
void gemiddeldes_verander_prg::druk_opsie_Click(int index)
{
    print_option = index;
    if (index == 2) {
        // No chart is drawn in this program: the option only takes the print buttons away
        // until the next subject choice.
        druk_raam->hide();
        return;
    }
    const int i = vak_name->currentRow();
    report_heading.clear();
    // The printer is asked for last, so the dialog does not appear when no subject is current.
    if (i >= 0 && i < vak_afk->count() && choose_printer()) {
        // Redraws at once, because the report runs before control goes back to the event loop.
        repaint();
        print_job_state[0] = -1;
        grade_averages_subject subject;
        subject.code = vak_afk->item(i)->text();
        subject.name = vak_name->item(i)->text();
        subject.total = vak_tot->item(i)->text();
        subject.year_mark_share = year_mark_share;
        subject.promotion_mark_share = promotion_mark_share;
        // Lets the report write its own captions in admin_titel. Capturing this is sound because
        // the window outlives the call and subject is local to it.
        subject.show_title = [this](const QString& text) { admin_titel->setText(text); };
        print_grade_averages_report(subject);
        end_report();
    }
    // Also reached when the printer choice was cancelled, so the subject's caption goes then too.
    admin_titel->clear();
}

// The calculator is modal to this window but runs its own event loop, so the clock goes on ticking
// meanwhile.
void gemiddeldes_verander_prg::calculator_Click()
{
    MathCalc calc(this);
    calc.exec();
}

// Stops the clock and ends the exec() in show_window, which does not look at the result code.
void gemiddeldes_verander_prg::admin_exit_Click()
{
    Timer1->stop();
    done(QDialog::Rejected);
}

void gemiddeldes_verander_prg::Timer1_Timer()
{
    ops_tyd->setText(time_text_now());
}

// Escape is caught here instead of being left to QDialog, so that it takes the same way out as the
// button and the timer is stopped too. Other keys keep the dialog's usual handling.
void gemiddeldes_verander_prg::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        admin_exit_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace tavro
