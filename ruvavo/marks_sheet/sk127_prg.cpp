/*
 * Builds the learner list window and takes it from loading to closing. show_list creates and hosts
 * it, then Form_Load loads the tables into ppl_dta, fills the grid and either opens one learner's
 * sheet and unloads, or leaves the window up for the user. The grid rows carry the link back to
 * the table: column 0 holds the record position and column 2 the learner number, which
 * open_learner_marks_sheet uses to set the program-wide current learner before it takes the lock.
 * Filters, checks and the sheet share ppl_dta, so every way out closes the data files before it
 * unloads the window.
 */
#include "ruvavo/marks_sheet/sk127_prg.h"

#include "common/datafiles/random_file.h"
#include "common/records/learner_lock.h"
#include "common/records/learner_state.h"
#include "common/services/date_text.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/help_documents.h"
#include "common/services/language.h"
#include "common/services/passwords.h"
#include "common/services/program_values.h"
#include "common/services/record_lock_hold.h"
#include "common/services/record_locks.h"
#include "common/services/text_helpers.h"
#include "common/printing/report_grid.h"
#include "common/services/window_grade.h"
#include "common/windows/controls.h"
#include "common/windows/form_decoration.h"
#include "common/windows/form_helpers.h"
#include "common/windows/grade_windows.h"
#include "common/windows/keyboard_focus.h"
#include "common/windows/learner_list_view.h"
#include "common/windows/press_roads.h"
#include "common/windows/report_list_model.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/truncation.h"
#include "ruvavo/learner_browser/graad_jaar.h"
#include "ruvavo/learner_browser/sk91_prg.h"
#include "ruvavo/marks_sheet/sk127_prg_punte.h"
#include "ruvavo/marks_sheet/subject_allocation_check.h"
#include "ruvavo/shell/shell_helpers.h"
#include "ruvavo/shell/startup.h"

#include <QFrame>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>

#include <algorithm>

namespace tavro {

// Empty until attach_to_learner_browser assigns it. open_learner_marks_sheet tests it before the
// call, so without it a learner is still selected and locked, but no sheet appears.
std::function<void(sk127_prg& list)> sk127_prg::marks_sheet;

namespace {

click_label* make_counter(QWidget* parent, const QString& name, const QColor& colour)
{
    click_label* counter = make_click_label(parent, name, point_font(QStringLiteral("Arial"), 8), colour,
                                            Qt::AlignRight | Qt::AlignVCenter);
    set_back_colour(counter, QColor(0xFF, 0xFF, 0xC0));
    // A child widget does not paint its own palette background unless auto-fill is on.
    counter->setAutoFillBackground(true);
    counter->setFrameShape(QFrame::Box);
    return counter;
}

} // namespace

sk127_prg::sk127_prg(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("sk127_prg"));
    setWindowTitle(QStringLiteral("TAVRO-ADMIN"));
    setFont(point_font(QStringLiteral("Arial"), 9));
    // The size is fixed before any child is placed: width() is read a few lines down, and the
    // counters and the title are measured from the right edge.
    setFixedSize(twips_to_size(this, 9855, 7920));
    const auto x = [this](double twips) { return twips_to_pixels_x(this, twips); };
    const auto y = [this](double twips) { return twips_to_pixels_y(this, twips); };
    const auto rect = [&](double left, double top, double w, double h) {
        return QRect(x(left), y(top), x(w), y(h));
    };
    const int w = width();

    // The constructor creates none of the header labels itself; they are handed over here.
    // set_captions writes to admin_ops at the end of the constructor, so this has to come first.
    make_window_header(this, 22).hand_to(*this);

    aktief_teller = make_counter(this, QStringLiteral("aktief_teller"), Qt::blue);
    onaktief_teller = make_counter(this, QStringLiteral("onaktief_teller"), Qt::red);
    totaal_teller = make_counter(this, QStringLiteral("totaal_teller"), Qt::black);
    for (QLabel* counter : {aktief_teller, onaktief_teller, totaal_teller})
        counter->resize(x(600), y(250));
    // The left edges lie 640 twips apart and each box is 600 wide, which leaves gaps of 40. The
    // title below ends 100 twips before the first counter, so a long name is cut off there and
    // does not run under the numbers.
    aktief_teller->move(w - x(1900) - 12, y(1100));
    onaktief_teller->move(w - x(1260) - 12, y(1100));
    totaal_teller->move(w - x(620) - 12, y(1100));

    admin_titel = make_label(this, QStringLiteral("admin_titel"),
                             point_font(QStringLiteral("Arial"), 10, true), QColor(0x00, 0x00, 0x80));
    admin_titel->setGeometry(12, y(1100), w - x(2000) - 24, y(250));

    ppl_grid = new QTreeView(this);
    ppl_grid->setObjectName(QStringLiteral("ppl_grid"));
    ppl_grid->setGeometry(rect(120, 1400, 9615, 5415));
    ppl_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    report_list_of(ppl_grid);
    // Mouse presses in an item view go to its viewport, so a filter on the tree view itself would
    // not see them.
    ppl_grid->viewport()->installEventFilter(this);
    ppl_grid->header()->setSectionsClickable(true);

    foto_raam = new QFrame(this);
    foto_raam->setObjectName(QStringLiteral("foto_raam"));
    foto_raam->setFrameShape(QFrame::Box);
    foto_raam->setGeometry(rect(7600, 1400, 2000, 2500));
    ppl_picture = new QLabel(foto_raam);
    ppl_picture->setObjectName(QStringLiteral("ppl_picture"));
    ppl_picture->setGeometry(3, 3, foto_raam->width() - 6, foto_raam->height() - 6);
    foto_raam->hide();

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->hide();

    const double band = 6950;
    keuse_raam = new QFrame(this);
    keuse_raam->setObjectName(QStringLiteral("keuse_raam"));
    keuse_raam->setGeometry(rect(120, band, 2700, 600));
    // The first number is both the task_options index and the argument of the click handler; the
    // order in this array is the order on screen. Buttons 1, 5, 6 and 4 therefore stand at 0, 44,
    // 88 and 132 pixels. Elements 0, 2 and 3 of task_options stay null, so loops over that array
    // must name their indexes.
    const std::pair<int, QStyle::StandardPixmap> tasks[] = {{1, QStyle::SP_FileDialogDetailedView},
                                                            {5, QStyle::SP_FileDialogContentsView},
                                                            {6, QStyle::SP_DialogSaveButton},
                                                            {4, QStyle::SP_FileDialogInfoView}};
    int slot = 0;
    for (const auto& [index, picture] : tasks) {
        QPushButton* b =
            make_picture_button(keuse_raam, QStringLiteral("task_options_%1").arg(index), picture);
        b->setGeometry(slot++ * 44, 4, 40, 38);
        task_options[static_cast<std::size_t>(index)] = b;
        connect(b, &QPushButton::clicked, this, [this, index] { task_options_Click(index); });
    }
    kies_nutsprogramme =
        make_picture_button(keuse_raam, QStringLiteral("kies_nutsprogramme"), QStyle::SP_DriveHDIcon);
    // slot has reached 4 after the loop, which puts this button at 176 pixels, directly after the
    // four tasks.
    kies_nutsprogramme->setGeometry(slot * 44, 4, 40, 38);
    // Stays hidden until Form_Load has loaded the tables and looked at hide_admin_menu.
    keuse_raam->hide();

    const auto band_button = [&](const char* name, QStyle::StandardPixmap picture, double left) {
        QPushButton* b = make_picture_button(this, QLatin1String(name), picture);
        b->setGeometry(x(left), y(band) + 4, 40, 38);
        return b;
    };
    kontroleer_vakke = band_button("kontroleer_vakke", QStyle::SP_FileDialogListView, 3000);
    // A left press, Enter and Space open the allocation frame, and a right press opens the package
    // counts. Both roads end in the same handler, which tells them apart by the button it is
    // given.
    act_on_press(
        kontroleer_vakke, [this] { kontroleer_vakke_MouseDown(Qt::LeftButton); }, press_keys::enter_space,
        true);
    act_on_right_press(kontroleer_vakke, [this] { kontroleer_vakke_MouseDown(Qt::RightButton); });
    wys_rooster = band_button("wys_rooster", QStyle::SP_FileDialogStart, 3500);
    gaan_na_administratief = band_button("gaan_na_administratief", QStyle::SP_ArrowLeft, 7500);
    help_pdf = band_button("help_pdf", QStyle::SP_DialogHelpButton, 8000);
    nuwe_graad_klas = band_button("nuwe_graad_klas", QStyle::SP_BrowserReload, 8500);
    admin_exit = band_button("admin_exit", QStyle::SP_DialogCloseButton, 9050);

    // The subject-allocation frames: the check's nine boxes, and the package counts.
    kv_raam = new QFrame(this);
    kv_raam->setObjectName(QStringLiteral("kv_raam"));
    kv_raam->setFrameShape(QFrame::Box);
    kv_raam->setAutoFillBackground(true);
    kv_raam->setGeometry(rect(2340, 2648, 5175, 2655));
    const char* columns[] = {">", "=", "<"};
    for (int c = 0; c < 3; ++c) {
        QLabel* heading =
            make_label(kv_raam, QStringLiteral("kv_kol_%1").arg(c), font(), Qt::black, Qt::AlignCenter);
        heading->setText(QLatin1String(columns[c]));
        heading->setGeometry(x(2900 + c * 700), y(150), x(600), y(300));
    }
    for (int r = 0; r < 3; ++r) {
        vak_teks1[static_cast<std::size_t>(r)] =
            make_label(kv_raam, QStringLiteral("vak_teks1_%1").arg(r), font(), Qt::black);
        vak_teks1[static_cast<std::size_t>(r)]->setGeometry(x(120), y(500 + r * 500), x(2700), y(350));
        for (int c = 0; c < 3; ++c) {
            auto* box = new QLineEdit(kv_raam);
            // Boxes are numbered row by row: row 1, column 2 becomes 1 * 3 + 2 = 5.
            // check_subject_allocation passes the texts on in this order, so the numbering and the
            // layout must change together.
            set_array_element(box, QStringLiteral("vak_info"), r * 3 + c);
            box->setAlignment(Qt::AlignCenter);
            box->setGeometry(x(2900 + c * 700), y(500 + r * 500), x(600), y(350));
            vak_info[static_cast<std::size_t>(r * 3 + c)] = box;
        }
    }
    kv_ok = make_picture_button(kv_raam, QStringLiteral("kv_ok"), QStyle::SP_DialogApplyButton);
    kv_ok->setGeometry(x(4400), y(2000), 40, 38);
    kv_raam->hide();

    gd_raam = new QFrame(this);
    gd_raam->setObjectName(QStringLiteral("gd_raam"));
    gd_raam->setFrameShape(QFrame::Box);
    gd_raam->setAutoFillBackground(true);
    gd_raam->setGeometry(rect(2760, 3053, 4335, 1815));
    // Labels 6 and 7 pair with boxes 15 and 16: row 0 gives label 6 with box 15, row 1 gives label
    // 7 with box 16. The elements between the two groups stay null in both arrays.
    for (int i : {6, 7}) {
        const int row = i - 6;
        vak_teks1[static_cast<std::size_t>(i)] =
            make_label(gd_raam, QStringLiteral("vak_teks1_%1").arg(i), font(), Qt::black);
        vak_teks1[static_cast<std::size_t>(i)]->setGeometry(x(120), y(200 + row * 500), x(2900), y(350));
        auto* box = new QLineEdit(gd_raam);
        set_array_element(box, QStringLiteral("vak_info"), 15 + row);
        box->setAlignment(Qt::AlignCenter);
        // These two boxes show results written by kontroleer_vakke_MouseDown; the nine boxes of
        // the other frame stay editable because their texts are input to the check.
        box->setReadOnly(true);
        box->setGeometry(x(3100), y(200 + row * 500), x(900), y(350));
        vak_info[static_cast<std::size_t>(15 + row)] = box;
    }
    gd_ok = make_picture_button(gd_raam, QStringLiteral("gd_ok"), QStyle::SP_DialogApplyButton);
    gd_ok->setGeometry(x(3600), y(1200), 40, 38);
    gd_raam->hide();

    Timer1 = make_clock_timer(this);

    // Must follow the creation of the widgets, because it writes to the buttons, labels and
    // counters without testing them for null.
    set_captions(ui_language_afrikaans);
    new key_preview(this, [this](QKeyEvent* event) { return Form_KeyDown(event); });

    // The index of the pressed entry is dropped, since open_learner_marks_sheet reads the grid's
    // current row. run_browse_path relies on the same arrangement to open a sheet without a mouse.
    act_on_entry(
        ppl_grid, [this](const QModelIndex&) { open_learner_marks_sheet(); }, entry_press::double_click);
    act_on_right_press(ppl_grid, [this] {
        foto_raam->hide();
        one_class_filter();
    });
    // The position in this array is the number counter_Click receives: 0 for active, 1 for
    // inactive, 2 for all. Reordering the counters here would swap the filters.
    for (int i = 0; i < 3; ++i)
        connect(std::array{aktief_teller, onaktief_teller, totaal_teller}[static_cast<std::size_t>(i)],
                &click_label::clicked, this, [this, i] { counter_Click(i); });
    act_on_heading(ppl_grid->header(), [this](int section) { column_Click(section); });
    connect(kv_ok, &QPushButton::clicked, this, &sk127_prg::check_subject_allocation);
    connect(gd_ok, &QPushButton::clicked, gd_raam, &QWidget::hide);
    connect(wys_rooster, &QPushButton::clicked, this, [] {});
    connect(help_pdf, &QPushButton::clicked, this, &sk127_prg::help_pdf_Click);
    connect(admin_exit, &QPushButton::clicked, this, &sk127_prg::admin_exit_Click);
    connect(nuwe_graad_klas, &QPushButton::clicked, this, &sk127_prg::nuwe_graad_klas_Click);
    connect(gaan_na_administratief, &QPushButton::clicked, this, &sk127_prg::gaan_na_administratief_Click);
    connect(Timer1, &QTimer::timeout, this, &sk127_prg::Timer1_Timer);
}

sk127_prg::~sk127_prg() = default;

// Runs in the constructor and again in Form_Load with the language then in force. It changes texts
// and tooltips and no other state, so it can be repeated at will once the widgets exist.
void sk127_prg::set_captions(bool afrikaans)
{
    const auto pick = [afrikaans](const char* a, const char* e) {
        return QString::fromUtf8(afrikaans ? a : e);
    };
    admin_ops->setText(pick("LEERDERS AKADEMIES", "LEARNERS ACADEMIC"));
    task_options[4]->setToolTip(pick(" SOEK LEERDER VOLGENS NAAM ", " SEARCH FOR LEARNER BY SURNAME "));
    task_options[1]->setToolTip(
        pick(" INLEES/VERANDER ALGEMEEN/VAKKE/PUNTE ", " INPUT/CHANGE GENERAL/SUBJECT/MARKS "));
    task_options[5]->setToolTip(pick(" DRUK AKADEMIESE VERSLAE ", " PRINT ACADEMIC INFORMATION "));
    task_options[6]->setToolTip(pick(" UITVOER VAN LEERDERBESONDERHEDE ", " EXPORT LEARNER DETAILS "));
    kies_nutsprogramme->setToolTip(pick(" PUNT-NUTSPROGRAMME ", " MARK UTILITIES "));
    nuwe_graad_klas->setToolTip(pick(" Kies 'n ander GRAAD/KLAS ", " Select a different GRADE/CLASS "));
    kontroleer_vakke->setToolTip(pick(" Kontroleer vaktoewysing ", " Check Subject allocation "));
    gaan_na_administratief->setToolTip(
        pick(" LAAI LEERDERS ADMINISTRATIEF ", " LOAD LEARNERS ADMINISTRATIVE "));
    ppl_grid->setToolTip(
        pick(" Linksklik om 'n Leerderrekord te selekteer; Rol Muiswiel om matriks te 'scroll' ",
             " Left click to select a Learner record; Roll Mouse Wheel to scroll grid "));
    admin_titel->setToolTip(
        pick(" Klik om Leerderfoto te vertoon/verwyder ", " Click to display/remove Learner photo "));
    vak_teks1[0]->setText(pick("AKADEMIESE VAKKE", "ACADEMIC SUBJECTS"));
    vak_teks1[1]->setText(pick("SAAMTELLENDE VAKKE", "COMBINED SUBJECTS"));
    vak_teks1[2]->setText(pick("NIE-AKADEMIESE VAKKE", "NON-ACADEMIC SUBJECTS"));
    vak_teks1[6]->setText(pick("GRAAD PAKKETAANBIEDING", "DEGREE SUBJECTS"));
    vak_teks1[7]->setText(pick("DIPLOMA PAKKETAANBIEDING", "DIPLOMA SUBJECTS"));
    aktief_teller->setToolTip(
        pick(" AANTAL AKTIEWE LEERDERS : Linksklik om slegs aktiewe leerders te vertoon ",
             " NUMBER OF ACTIVE LEARNERS : Left click to display only active learners "));
    onaktief_teller->setToolTip(
        pick(" AANTAL ONAKTIEWE LEERDERS : Linksklik om slegs onaktiewe leerders te vertoon ",
             " NUMBER OF INACTIVE LEARNERS : Left click to display only inactive learners "));
    totaal_teller->setToolTip(pick(" TOTALE AANTAL LEERDERS : Linksklik om alle leerders te vertoon ",
                                   " TOTAL NUMBER OF LEARNERS : Left click to display all learners "));
    wys_rooster->setToolTip(pick(" Vertoon LEERDERROOSTER ", " Display LEARNER TIME-TABLE "));
    admin_exit->setToolTip(QStringLiteral("EXIT"));
}

sk127_prg* sk127_prg::show_list(float learner)
{
    auto* list = new sk127_prg;
    // Hosting comes before Form_Load, which looks at the parent widget to find the MDI subwindow
    // it has to show.
    startup::host_fixed_window(list, Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Form_Load can unload the list before it returns, so the plain pointer may no longer be valid
    // afterwards. The QPointer turns null when the object is destroyed, and the isHidden test
    // covers a list that is closed but not yet destroyed. In both cases the caller gets nullptr.
    QPointer<sk127_prg> alive(list);
    list->Form_Load(learner);
    return alive && !alive->isHidden() ? alive.data() : nullptr;
}

// Fills two hooks: the browser's hook, which opens a list and drops the returned pointer, and
// marks_sheet, which that list later calls. Form_Load would find no sheet to show if only the
// first were set.
void sk127_prg::attach_to_learner_browser()
{
    sk91_prg::academic_learner_list = [](float learner) { show_list(learner); };
    marks_sheet = &sk127_prg_punte::show_sheet;
}

// Shows the window first and loads afterwards. There are three outcomes: the tables fail to load
// and the window unloads, hide_admin_menu is set and the window unloads after one sheet, or the
// window stays open with its buttons set. After the first two the object may be gone, so a caller
// must not use it without checking.
void sk127_prg::Form_Load(float learner)
{
    m_chosen_learner = learner;
    centre_form(this);
    ops_datum->setText(show_date(value(date_value{serial_of_date(today())})));
    ops_tyd->setText(time_text_now());
    ops_ops1->setText(school_name);
    dir_disp->setText(show_data_context(this, false).text_or_empty());
    decorate_form(this);
    set_captions(ui_language_afrikaans);
    // A child shown inside a hidden parent stays invisible, so the subwindow is shown as well as
    // the list itself.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->show();
    show();
    Timer1->start();

    if (!load_academic_tables(ppl_dta, lists)) {
        // A failed load may leave some tables open, so they are closed here too before the window
        // goes.
        close_data_file(std::int16_t{close_all_files});
        unload();
        return;
    }
    fill_academic_learner_list();
    // The list stands beside the browsers: its grade stays its own.
    keep_window_grade(*this, window_grade::current());
    ppl_grid->show();
    keuse_raam->setVisible(!hide_admin_menu);
    if (hide_admin_menu) {
        // The sheet is modal, so this returns after the user has closed it. The tables must stay
        // open until then, which is why they are closed on the next line and not earlier.
        run_browse_path();
        close_data_file(std::int16_t{close_all_files});
        unload();
        return;
    }
    // The buttons that open windows of other products have nothing to open here.
    for (int i : {1, 5, 6})
        task_options[static_cast<std::size_t>(i)]->setEnabled(false);
    kies_nutsprogramme->setEnabled(false);
    wys_rooster->setEnabled(false);
}

// The first fill, with no class filter, and the one that writes the counters: element 0 is the
// active count, element 1 the inactive one, so 180 and 12 give a total of 192. When the fill
// returns no counts, the counters are left as they were.
void sk127_prg::fill_academic_learner_list()
{
    const auto counts =
        fill_learner_list_view(ppl_grid, ppl_dta, ProgressBar1, QString(), false, false, false);
    if (!counts)
        return;
    aktief_teller->setText(QString::number((*counts)[0]));
    onaktief_teller->setText(QString::number((*counts)[1]));
    totaal_teller->setText(QString::number((*counts)[0] + (*counts)[1]));
}

// Fills the grid again but ignores the counts, so the counters keep the figures of the whole list
// while a filter is on. An empty class_filter brings back all learners.
void sk127_prg::refill(const QString& class_filter)
{
    fill_learner_list_view(ppl_grid, ppl_dta, ProgressBar1, class_filter, false, false, false);
}

// Searches the filled grid for the learner given to Form_Load and opens the first match. Without a
// match nothing opens, and Form_Load still closes the files and unloads. The chosen number is a
// float, which holds whole numbers exactly up to 16,777,216; the equality test depends on that.
void sk127_prg::run_browse_path()
{
    const report_list_model* rows = report_list_of(ppl_grid);
    for (int r = 0; r < rows->rowCount(); ++r) {
        if (leading_number(rows->text(r, 2)) == m_chosen_learner) {
            // open_learner_marks_sheet takes no argument and works on the current row, so the row
            // is made current first.
            ppl_grid->setCurrentIndex(rows->index(r, 0));
            open_learner_marks_sheet();
            return;
        }
    }
}

// Takes the grid's current row, moves the table to that learner, sets the program-wide learner
// number and language, and runs the sheet under the learner's lock. It returns quietly when no row
// is current, the table cannot be read or the lock is refused. After a refused lock the title and
// the current learner already name the new learner.
void sk127_prg::open_learner_marks_sheet()
{
    foto_raam->hide();
    const QModelIndex at = ppl_grid->currentIndex();
    if (!at.isValid())
        return;
    const report_list_model* rows = report_list_of(ppl_grid);
    try {
        dbase_table& table = ppl_dta.recordset();
        // The move that follows is relative, so it has to start from the first record. Column 0
        // counts from 1: position 7 moves 6 records on and lands on the seventh. Sorting or
        // filtering the grid does no harm, because the position travels with its row.
        table.move_first();
        // Any position below 1 moves before the first row, as the move clamps.
        table.move(std::max(truncate_to<int>(leading_number(rows->text(at.row(), 0))), 0) - 1);
        current_learner_number = static_cast<float>(leading_number(rows->text(at.row(), 2)));
        learner_language = field_text(table.field(u"pd_taal"));
        admin_titel->setText(trim_blanks(field_text(table.field(u"pd_van"))) + u' ' +
                             names_with_initials(value(trim_blanks(field_text(table.field(u"pd_name")))), 1) +
                             QStringLiteral(" (") + field_text(table.field(u"pd_t_nr")) + u')');
    } catch (const dbase_error&) {
        return;
    }
    // Neither function is told which learner is meant, so both are called after the current
    // learner has been set above.
    const QString type = learner_lock_type();
    const QString identification = learner_lock_identification();
    if (!lock_record(type, identification))
        return;
    // Created after lock_record has succeeded, so a refused lock is never held here. It lasts
    // until the sheet returns, and since locals end in reverse order, sheet_state ends before it.
    const record_lock_hold hold(type, identification);
    // The marks, decisions and grade settings the sheet works with are the sheet's own: none
    // outlives it to be read by a window opened later.
    const keep_all_values sheet_state({QStringLiteral("last_activity_time")});
    if (marks_sheet)
        marks_sheet(*this);
}

// Runs from the apply button of the allocation frame. The nine box texts go to
// subject_allocation_rows exactly as typed, and the finished rows are printed. If reading the
// tables fails, nothing is printed.
void sk127_prg::check_subject_allocation()
{
    kv_raam->hide();
    // hide() alone leaves the repainting to the event loop, which does not run during the work
    // below. repaint() draws at once, so the frame is off the screen before the tables are read.
    repaint();
    allocation_boxes boxes;
    for (std::size_t i = 0; i < boxes.size(); ++i)
        boxes[i] = vak_info[i]->text();
    report_grid grid;
    try {
        grid = subject_allocation_rows(ppl_dta, boxes);
    } catch (const dbase_error&) {
        return;
    }
    print_subject_allocation(grid);
}

// Any button but the right one just opens the allocation frame; the check waits for kv_ok. The
// right button counts the packages immediately and then shows them.
void sk127_prg::kontroleer_vakke_MouseDown(Qt::MouseButton button)
{
    if (button != Qt::RightButton) {
        show_panel_in_front(kv_raam);
        return;
    }
    // Zeroed before the count, because a database error skips both writes below. The frame then
    // shows 0 and 0 and not the figures of an earlier count.
    vak_info[15]->setText(QStringLiteral("0"));
    vak_info[16]->setText(QStringLiteral("0"));
    try {
        const package_counts counts = count_packages(ppl_dta);
        vak_info[15]->setText(QString::number(counts.degree));
        vak_info[16]->setText(QString::number(counts.diploma));
    } catch (const dbase_error&) {
    }
    show_panel_in_front(gd_raam);
}

// Starts from a full refill, so an earlier class or counter filter is undone first. For 0 and 1 it
// then keeps the matching rows; for 2 the full list stands.
void sk127_prg::counter_Click(int which)
{
    refill(QString());
    auto* model = report_list_of(ppl_grid);
    if (which != 2) {
        std::vector<list_row> kept;
        for (int r = 0; r < model->rowCount(); ++r) {
            // Any text in column 5 marks a learner as inactive. With which = 0 a row is kept when
            // the column is blank, with which = 1 when it is not.
            const bool inactive = !trim_blanks(model->text(r, 5)).isEmpty();
            if (inactive == (which == 1))
                kept.push_back(model->row(r));
        }
        model->set_rows(std::move(kept));
    }
    ppl_grid->setFocus();
}

// One sort order serves all columns and flips before each sort. It starts as ascending, so the
// first click sorts descending and the next ascending, even on another column.
void sk127_prg::column_Click(int column)
{
    m_sort_order = m_sort_order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    report_list_of(ppl_grid)->sort(column, m_sort_order);
}

void sk127_prg::one_class_filter()
{
    const std::optional<QString> answer = input_box(
        in_language(QStringLiteral("KLASNOMMER"), QStringLiteral("CLASS NUMBER")),
        in_language(QStringLiteral("VERTOON SLEGS 1 KLAS..."), QStringLiteral("DISPLAY 1 CLASS ONLY...")));
    // Cancel and an empty answer both leave the list as it stands. An empty filter would load the
    // whole grade again, which is what a click on the total counter is for.
    if (!answer || answer->isEmpty())
        return;
    refill(*answer);
}

void sk127_prg::help_pdf_Click()
{
    help_file_name = in_language(QStringLiteral("leerder_akd.pdf"), QStringLiteral("learner_acd.pdf"));
    open_help_pdf(help_file_name);
}

// Shared by the exit button and the Esc key.
void sk127_prg::admin_exit_Click()
{
    foto_raam->hide();
    dir_disp->clear();
    close_data_file(std::int16_t{close_all_files});
    unload();
}

// The list is closed down completely before the grade and year are chosen. Once unload has run the
// object may be on its way out, so no member is touched after it.
void sk127_prg::nuwe_graad_klas_Click()
{
    close_data_file(std::int16_t{close_all_files});
    unload();
    graad_jaar::choose(nullptr);
}

// The administrative learner list belongs to another product.
void sk127_prg::gaan_na_administratief_Click()
{
    close_data_file(std::int16_t{close_all_files});
    unload();
}

void sk127_prg::task_options_Click(int index)
{
    // Buttons 1, 5 and 6 are connected to this handler too, but Form_Load disables them, so the
    // learner search is the one task carried out here.
    if (index == 4)
        search_list_view(ppl_grid);
}

void sk127_prg::Timer1_Timer()
{
    ops_tyd->setText(time_text_now());
}

// Every key that arrives here counts as activity and restarts the idle clock. Esc returns true
// because it has been dealt with; after it the window may be unloading.
bool sk127_prg::Form_KeyDown(QKeyEvent* event)
{
    reset_idle_clock();
    if (event->key() == Qt::Key_Escape) {
        admin_exit_Click();
        return true;
    }
    return false;
}

bool sk127_prg::eventFilter(QObject* watched, QEvent* event)
{
    // Any press in the list puts the learner's photo away.
    if (watched == ppl_grid->viewport() && event->type() == QEvent::MouseButtonPress)
        foto_raam->hide();
    // The press is only watched and is passed on, so the grid still selects the row.
    return QWidget::eventFilter(watched, event);
}

// Callers close the data files before they come here. The timer is stopped first so that no tick
// writes to the clock label while the window is going away.
void sk127_prg::unload()
{
    Timer1->stop();
    unload_self(this);
}

} // namespace tavro
