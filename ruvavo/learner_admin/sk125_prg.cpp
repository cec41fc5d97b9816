/*
 * Builds and runs a window that lists the learners of one grade and year, with counters, a totals
 * panel and task buttons around the list. The constructor lays out the widgets, show_form creates
 * the window and Form_Load fills it: open_learner_list_data opens the learner table and its
 * companion files, load_grade_learner_list stores the result in loaded, and show_learner_list
 * draws the rows from there. The list load is handed the lists gathered during opening, so it has
 * to come after them. admin_exit_Click first steps back from a sub-view to the list, and otherwise
 * closes the data files and unloads the window.
 */
#include "ruvavo/learner_admin/sk125_prg.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/open_data_files.h"
#include "common/datafiles/open_table.h"
#include "common/datafiles/random_file.h"
#include "common/datafiles/save_folder.h"
#include "common/marks/promotion_files.h"
#include "common/marks/subject_files.h"
#include "common/records/learner_state.h"
#include "common/services/globals.h"
#include "common/services/help_documents.h"
#include "common/services/language.h"
#include "common/services/window_grade.h"
#include "common/windows/controls.h"
#include "common/windows/form_decoration.h"
#include "common/windows/form_helpers.h"
#include "common/windows/grade_windows.h"
#include "common/windows/press_roads.h"
#include "common/windows/window_look.h"
#include "platform/clock.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "common/services/date_text.h"
#include "ruvavo/learner_admin/hostel_file.h"

#include <QEvent>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>

namespace tavro {

namespace {

// One column of the learner list. Each language has its own width in twips, because the translated
// heading can need more or less room.
struct list_column {
    const char* afrikaans;
    const char* english;
    int width_afrikaans;
    int width_english;
    bool right;
};

// The order here fixes the column numbers used below: column 1 is right-aligned, column 2 is the
// sort key, and columns 1 to 3 turn red for an inactive learner. The row texts in
// show_learner_list follow the same order, so inserting a column means changing those places too.
// Only the class column differs by language: 600 twips in Afrikaans, 500 in English.
const list_column list_columns[] = {
    {"#", "#", 300, 300, false},
    {"T.NR", "ADM.NO", 900, 900, true},
    {"VAN & NAME", "SURNAME & NAMES", 4300, 4300, false},
    {"LURITS #", "LURITS #", 1200, 1200, false},
    {"KLS", "CLASS", 600, 500, false},
    {"G", "G", 400, 400, false},
    {"ID #", "ID #", 2300, 2300, false},
};

// The chosen literal is decoded as UTF-8, so accented letters may stand in either text.
QString language_text(bool afrikaans, const char* af, const char* en)
{
    return QString::fromUtf8(afrikaans ? af : en);
}

} // namespace

// Places are absolute, in twips, and each child is measured from the top left corner of its own
// parent. Panels and grids that start hidden are created here as well, so that later code only has
// to show them. The learner data comes later, in Form_Load.
sk125_prg::sk125_prg(QWidget* owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("sk125_prg"));
    setWindowTitle(QStringLiteral("TAVRO-ADMIN"));
    // The children have fixed places and no layout manager, so the window must not be resized.
    setFixedSize(twips_to_size(this, 9840, 7950));
    set_back_colour(this, palette().color(QPalette::Dark));
    // Twips are turned into pixels for this window, so the same numbers serve for children of the
    // header, footer and panels.
    const auto rect = [this](double left, double top, double w, double h) {
        return twips_rect(this, left, top, w, h);
    };
    const auto frame = [&](QWidget* parent, const char* name, QRect at) {
        auto* f = new QFrame(parent);
        f->setObjectName(QLatin1String(name));
        f->setGeometry(at);
        return f;
    };
    const auto button = [&](QWidget* parent, const char* name, QStyle::StandardPixmap picture, QRect at) {
        QPushButton* b = make_picture_button(parent, QLatin1String(name), picture);
        b->setGeometry(at);
        return b;
    };
    const QFont arial = point_font(QStringLiteral("Arial"), 8.25);
    const QFont bold = point_font(QStringLiteral("MS Sans Serif"), 8.25, true);

    QFrame* header = frame(this, "kop_raam", rect(0, 0, 9855, 1095));
    set_back_colour(header, palette().color(QPalette::Highlight));
    // Makes one of the three header counters. A QLineEdit has no clicked signal, so the press is
    // caught through act_on_press and passed to the given method.
    const auto counter = [&](const char* name, double left, const QColor& colour,
                             void (sk125_prg::*click)()) {
        auto* box = new QLineEdit(QStringLiteral("0"), header);
        box->setObjectName(QLatin1String(name));
        box->setReadOnly(true);
        box->setAlignment(Qt::AlignRight);
        box->setGeometry(rect(left, 480, 375, 225));
        box->setStyleSheet(
            QStringLiteral("QLineEdit { background: #FFFFC0; color: %1; }").arg(colour.name()));
        // The handler runs long after the constructor has ended, so it copies the window pointer
        // and the method pointer instead of referring to them.
        act_on_press(box, [this, click] { (this->*click)(); });
        return box;
    };
    aktief_teller = counter("aktief_teller", 120, Qt::blue, &sk125_prg::aktief_teller_Click);
    onaktief_teller = counter("onaktief_teller", 480, Qt::red, &sk125_prg::onaktief_teller_Click);
    totaal_teller = counter("totaal_teller", 840, Qt::black, &sk125_prg::totaal_teller_Click);
    dir_disp = make_label(header, QStringLiteral("dir_disp"), arial, Qt::white);
    dir_disp->setGeometry(rect(120, 840, 4000, 225));
    ops_ops1 = make_label(header, QStringLiteral("ops_ops1"), bold, Qt::white, Qt::AlignCenter);
    ops_ops1->setGeometry(rect(2400, 120, 4560, 255));
    admin_ops = make_label(header, QStringLiteral("admin_ops"),
                           point_font(QStringLiteral("MS Sans Serif"), 12, true), Qt::blue, Qt::AlignCenter);
    admin_ops->setGeometry(rect(2400, 390, 4560, 315));
    admin_titel =
        make_label(header, QStringLiteral("admin_titel"), bold, bgr_colour(0x000080), Qt::AlignCenter);
    admin_titel->setGeometry(rect(2580, 720, 4560, 255));
    int row = 0;
    // Each pair ties a label member to its object name, and row stacks the labels downwards:
    // ops_datum at 240 twips, ops_tyd at 480 and prg_version at 720.
    for (auto [label, name] : {std::pair{&ops_datum, "ops_datum"}, std::pair{&ops_tyd, "ops_tyd"},
                               std::pair{&prg_version, "prg_version"}}) {
        *label = make_label(header, QLatin1String(name), arial, Qt::white, Qt::AlignRight | Qt::AlignVCenter);
        (*label)->setGeometry(rect(7800, 240 + row++ * 240, 1935, 240));
    }

    ppl_grid = new QTreeWidget(this);
    ppl_grid->setObjectName(QStringLiteral("ppl_grid"));
    ppl_grid->setGeometry(rect(120, 1200, 9615, 6015));
    ppl_grid->setRootIsDecorated(false);
    ppl_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    ppl_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ppl_grid->setFont(point_font(QStringLiteral("Arial"), 9));
    // This only sets the arrow in the heading. It points at the names column, ascending, to agree
    // with the sortItems call in show_learner_list and the first value of list_sort_order.
    ppl_grid->header()->setSortIndicator(2, Qt::AscendingOrder);
    // These grids share the area of the learner list, so they start hidden.
    const auto grid = [&](const char* name, QRect at) {
        auto* g = new QTableWidget(this);
        g->setObjectName(QLatin1String(name));
        g->setGeometry(at);
        g->hide();
        return g;
    };
    ppl_del_grid = grid("ppl_del_grid", rect(120, 1440, 9615, 4935));
    s_b_grid = grid("s_b_grid", rect(120, 3000, 9615, 495));
    afw_grid = grid("afw_grid", rect(120, 3120, 9615, 375));
    // Rows of 240 twips and columns as narrow as set, as the attendance view is laid out for:
    // the style's taller rows and wider minimum columns push the twenty-row day list over the
    // buttons and the year grid's months and days out of sight.
    for (QTableWidget* g : {s_b_grid, afw_grid}) {
        g->verticalHeader()->setMinimumSectionSize(1);
        g->verticalHeader()->setDefaultSectionSize(twips_to_pixels_y(this, 240));
        g->horizontalHeader()->setMinimumSectionSize(1);
    }
    // Day numbers of two digits in 275-twip columns: the grid's own small font, and a number
    // that only just fits is drawn rather than left out.
    afw_grid->setFont(point_font(QStringLiteral("Arial"), 8.25));
    afw_grid->setTextElideMode(Qt::ElideNone);

    totale_vertoon = frame(this, "totale_vertoon", rect(2213, 2295, 5415, 3375));
    set_back_colour(totale_vertoon, bgr_colour(0xE0E0E0));
    tv_opskrif = make_label(totale_vertoon, QStringLiteral("tv_opskrif"), bold, Qt::black, Qt::AlignCenter);
    tv_opskrif->setGeometry(rect(0, 360, 5415, 300));
    const double row_tops[] = {1245, 1725, 2325};
    const double column_lefts[] = {1680, 2880, 4200};
    // The first three labels name the rows down the left side and the last three head the columns.
    // For example, i = 4 takes column_lefts[1], so it stands at 2880 across and 840 down.
    // set_captions fills in the texts in the same order.
    for (int i = 0; i < 6; ++i) {
        tv_teks[i] = make_label(totale_vertoon, QString(), bold, Qt::black);
        set_array_element(tv_teks[i], QStringLiteral("tv_teks"), i);
        tv_teks[i]->setGeometry(i < 3 ? rect(360, row_tops[i], 1200, 255)
                                      : rect(column_lefts[i - 3], 840, 1100, 255));
    }
    const QColor column_colours[] = {bgr_colour(0x008000), bgr_colour(0x800000), bgr_colour(0x000080)};
    const double data_lefts[] = {1680, 2940, 4200};
    const double data_tops[] = {1200, 1680, 2280};
    // The nine boxes run down each column before moving to the next: n / 3 is the column and n % 3
    // the row. For example, n = 5 is column 1, row 2, at 2940 across and 2280 down. loaded.tv_data
    // has to keep this order, since show_learner_list copies it index by index.
    for (int n = 0; n < 9; ++n) {
        tv_data[n] = new QLineEdit(QStringLiteral("0"), totale_vertoon);
        set_array_element(tv_data[n], QStringLiteral("tv_data"), n);
        tv_data[n]->setReadOnly(true);
        tv_data[n]->setAlignment(Qt::AlignRight);
        tv_data[n]->setGeometry(rect(data_lefts[n / 3], data_tops[n % 3], 735, 315));
        tv_data[n]->setStyleSheet(
            QStringLiteral("QLineEdit { color: %1; }").arg(column_colours[n / 3].name()));
    }
    tv_ok = button(totale_vertoon, "tv_ok", QStyle::SP_DialogOkButton, rect(4800, 2880, 375, 375));
    totale_vertoon->hide();

    uitvee_raam = frame(this, "uitvee_raam", rect(2993, 3248, 3855, 1455));
    set_back_colour(uitvee_raam, bgr_colour(0xE0E0E0));
    // Right-to-left layout puts the round button to the right of its text. The three choices stand
    // at 240, 600 and 960 twips down.
    for (int i = 0; i < 3; ++i) {
        uitvee_keuse[i] = new QRadioButton(uitvee_raam);
        set_array_element(uitvee_keuse[i], QStringLiteral("uitvee_keuse"), i);
        uitvee_keuse[i]->setFont(point_font(QStringLiteral("Arial"), 9));
        uitvee_keuse[i]->setLayoutDirection(Qt::RightToLeft);
        uitvee_keuse[i]->setGeometry(rect(240, 240 + i * 360, 3375, 225));
    }
    uitvee_raam->hide();

    foto_raam = frame(this, "foto_raam", rect(7920, 120, 735, 975));
    ppl_picture = make_label(foto_raam, QStringLiteral("ppl_picture"), arial, Qt::black);
    // The picture is stretched to fill the label, whatever its own proportions.
    ppl_picture->setScaledContents(true);
    ppl_picture->setGeometry(0, 0, foto_raam->width(), foto_raam->height());
    foto_raam->hide();

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(rect(120, 7080, 9615, 255));
    ProgressBar1->hide();

    QFrame* footer = frame(this, "voet_raam", rect(0, 7320, 9855, 615));
    set_back_colour(footer, palette().color(QPalette::Highlight));
    options_frame = frame(footer, "options_frame", rect(120, 120, 2295, 375));
    // Each pair holds a button's index and its left edge. The index is the task number and not the
    // place on screen, so task 4 stands last. Indexes 0 and 3 get no button and stay null, so a
    // loop over the whole of task_options must test for that.
    const std::pair<int, double> task_places[] = {{1, 0}, {2, 480}, {5, 960}, {6, 1440}, {4, 1920}};
    for (auto [index, left] : task_places) {
        task_options[index] =
            make_picture_button(options_frame, QString(), QStyle::SP_FileDialogDetailedView);
        set_array_element(task_options[index], QStringLiteral("task_options"), index);
        task_options[index]->setGeometry(rect(left, 0, 375, 375));
    }
    options_frame->hide();
    keuse_raam = frame(footer, "keuse_raam", rect(4253, 120, 1335, 375));
    afwesighede = button(keuse_raam, "afwesighede", QStyle::SP_FileDialogInfoView, rect(0, 0, 375, 375));
    afwesighede->setEnabled(false);
    wys_rooster = button(keuse_raam, "wys_rooster", QStyle::SP_FileDialogListView, rect(480, 0, 375, 375));
    skuif_leerders = button(keuse_raam, "skuif_leerders", QStyle::SP_ArrowRight, rect(960, 0, 375, 375));
    keuse_raam->hide();
    QFrame* exit_frame = frame(footer, "uitgang_raam", rect(7800, 120, 1935, 375));
    gaan_na_akademies =
        button(exit_frame, "gaan_na_akademies", QStyle::SP_ArrowForward, rect(120, 0, 375, 375));
    help_pdf = button(exit_frame, "help_pdf", QStyle::SP_DialogHelpButton, rect(600, 0, 375, 375));
    nuwe_graad_klas =
        button(exit_frame, "nuwe_graad_klas", QStyle::SP_FileDialogNewFolder, rect(1080, 0, 375, 375));
    admin_exit = button(exit_frame, "admin_exit", QStyle::SP_DialogCloseButton, rect(1560, 0, 375, 375));

    afwesig_ok = button(this, "afwesig_ok", QStyle::SP_DialogOkButton, rect(9360, 6600, 375, 375));
    afwesig_grid =
        button(this, "afwesig_grid", QStyle::SP_FileDialogDetailedView, rect(9000, 6840, 375, 375));
    del_grid_ok = button(this, "del_grid_ok", QStyle::SP_DialogOkButton, rect(9360, 6840, 375, 375));
    for (QPushButton* hidden : {afwesig_ok, afwesig_grid, del_grid_ok})
        hidden->hide();

    // The clock is only created here; Form_Load starts it once the data has loaded.
    Timer1 = make_clock_timer(this);

    // This writes to widgets from every part of the window, so it must come after all of them have
    // been created.
    set_captions(ui_language_afrikaans);

    connect(admin_exit, &QPushButton::clicked, this, &sk125_prg::admin_exit_Click);
    connect(help_pdf, &QPushButton::clicked, this, &sk125_prg::help_pdf_Click);
    connect(Timer1, &QTimer::timeout, this, &sk125_prg::Timer1_Timer);
    connect_upkeep();
    connect_tasks();
}

// This covers a window that is destroyed without passing through unload, for example when its
// owner is deleted. After unload the flag is set and nothing is closed here.
sk125_prg::~sk125_prg()
{
    // The window holds the grade's data files open; no way out leaves them open.
    if (!m_unloaded && ppl_dta.has_database())
        close_data_file(std::int16_t(close_all_files));
}

// Sets the texts and tooltips that depend on the language. It can be run again at any time after
// the widgets exist, and each run replaces the earlier texts; Form_Load does so with the language
// then in force.
void sk125_prg::set_captions(bool afrikaans)
{
    const auto text = [afrikaans](const char* af, const char* en) {
        return language_text(afrikaans, af, en);
    };
    admin_ops->setText(text("LEERDERS ADMINISTRATIEF", "LEARNERS ADMINISTRATIVE"));
    task_options[4]->setToolTip(text(" SOEK LEERDER VOLGENS NAAM ", " SEARCH FOR LEARNER BY SURNAME "));
    task_options[1]->setToolTip(
        text(" INLEES/VERANDER ALGEMEEN/VAKKE/OPMERKINGS ", " INPUT/CHANGE GENERAL/SUBJECTS/REMARKS "));
    task_options[2]->setToolTip(
        text(" VERWYDER DUPLIKAAT LEERDERREKORDS (Toelatingsnommer/Van + Name); "
             "AKTIVEER/UITVEE : Verander Uitveestatus van 'n reeks Onaktiewe Rekords ",
             " REMOVE DUPLICATE PUPIL RECORDS (Admission number/Surname + Names); "
             "ACTIVATE/DELETE : Change Delete status of a range Inactive records "));
    task_options[5]->setToolTip(text(" DRUK ADMINISTRATIEWE VERSLAE ", " PRINT ADMINISTRATIVE REPORTS "));
    task_options[6]->setToolTip(text(" UITVOER VAN LEERDERBESONDERHEDE ", " EXPORT LEARNER DETAILS "));
    nuwe_graad_klas->setToolTip(
        text(" Linksklik om ander GRAAD/KLAS te kies; Regsklik om graadgetalle te vertoon ",
             " Left click to select a different GRADE/CLASS; Right click to display grade totals "));
    wys_rooster->setToolTip(text(" Vertoon LEERDERROOSTER ", " Display LEARNER TIME TABLE "));
    skuif_leerders->setToolTip(
        text(" Skuif Leerders tussen Grade/Jare ", " Move Learners between Grades/Years "));
    gaan_na_akademies->setToolTip(text(" LAAI LEERDERS AKADEMIES ", " LOAD LEARNERS ACADEMIC "));
    ppl_grid->setToolTip(
        text(" Linksklik : Selekteer 'n Leerderrekord;  Regsklik : Verander Leerderrekordvelde "
             "as 'n Reeks;  Rol Muiswiel om matriks te 'scroll' ",
             " Left click : Select a Learner record;  Right click : Change learner fields as a "
             "range;  Roll Mouse Wheel to scroll grid "));
    ppl_del_grid->setToolTip(text(" Klik in 'AKTIVEER'/'UITVEE' kolom om aksie te merk; "
                                  "ALT en afpyltjie om aksie na onder te kopieer ",
                                  " Click in 'ACTIVATE'/'DELETE' column to select action; "
                                  "ALT and down arrow to copy action downwards "));
    uitvee_keuse[0]->setText(text("AKTIVEER/UITVEE", "ACTIVATE/DELETE"));
    uitvee_keuse[1]->setText(text("VERWYDER DUPLIKATE", "REMOVE DUPLICATES"));
    uitvee_keuse[2]->setText(text("VERWYDER REEKSE LEERDERS", "DELETE RANGE LEARNERS"));
    uitvee_keuse[0]->setToolTip(
        text(" AKTIVEER/UITVEE : Verander Uitveestatus van 'n reeks Onaktiewe Rekords ",
             " ACTIVATE/DELETE : Change Delete status of a range Inactive records "));
    uitvee_keuse[1]->setToolTip(text(" VERWYDER DUPLIKAAT LEERDERREKORDS (Toelatingsnommer/Van + Name) ",
                                     " REMOVE DUPLICATE PUPIL RECORDS (Admission number/Surname + Names) "));
    afwesighede->setToolTip(text(" VERTOON SKOOLBYWONING ", " DISPLAY ATTENDANCE "));
    afwesig_grid->setToolTip(
        text(" Vertoon afwesighede as 'n JAARMATRIKS ", " Display Attendance as an ANNUAL GRID "));
    // Entries 0 to 2 are the row names and 3 to 5 the column headings, matching the places the
    // constructor gave tv_teks.
    const char* const row_names[6][2] = {{"AKTIEF", "ACTIVE"}, {"ONAKTIEF", "INACTIVE"}, {"TOTAAL", "TOTAL"},
                                         {"MANLIK", "MALE"},   {"VROULIK", "FEMALE"},    {"TOTAAL", "TOTAL"}};
    for (int i = 0; i < 6; ++i)
        tv_teks[i]->setText(text(row_names[i][0], row_names[i][1]));
    aktief_teller->setToolTip(
        text(" AANTAL AKTIEWE LEERDERS : Linksklik om slegs aktiewe leerders te vertoon ",
             " NUMBER OF ACTIVE LEARNERS : Left click to display only active learners "));
    onaktief_teller->setToolTip(
        text(" AANTAL ONAKTIEWE LEERDERS : Linksklik om slegs onaktiewe leerders te vertoon ",
             " NUMBER OF INACTIVE LEARNERS : Left click to display only inactive learners "));
    totaal_teller->setToolTip(text(" TOTALE AANTAL LEERDERS : Linksklik om alle leerders te vertoon ",
                                   " TOTAL NUMBER OF LEARNERS : Left click to display all learners "));
    admin_exit->setToolTip(QStringLiteral("EXIT"));
}

// The caller gets a pointer only to a window that stayed open. After a failed load the window has
// already been unloaded, so null is returned and there is nothing for the caller to close.
sk125_prg* sk125_prg::show_form(QWidget* owner)
{
    auto* form = new sk125_prg(owner);
    // Set before the load, because a failing Form_Load already closes the window.
    form->setAttribute(Qt::WA_DeleteOnClose);
    if (!form->Form_Load())
        return nullptr;
    return form;
}

// Shows the window first and loads afterwards, so the user sees it while the files are being read.
// The result is false when the window has been unloaded again, and the caller must not go on using
// it then.
bool sk125_prg::Form_Load()
{
    centre_form(this);
    ops_ops1->setText(school_name);
    dir_disp->setText(show_data_context(this, false).text_or_empty());
    decorate_form(this);
    // Called once by hand so that date and time are there at once, without waiting for the first
    // tick.
    Timer1_Timer();
    set_captions(ui_language_afrikaans);
    show();
    // Loading keeps the event loop busy, so the window is painted now and not left blank until the
    // load ends.
    repaint();
    current_learner_number = 0;
    // Must be reset before the list is drawn, because show_learner_list gives each row a tick box
    // when it is set.
    range_delete_mode = false;
    if (!open_learner_list_data()) {
        // Some files may already be open when loading fails. They are closed before unload,
        // because unload sets the flag that keeps the destructor from closing them.
        close_data_file(std::int16_t(close_all_files));
        unload();
        return false;
    }
    ppl_grid->repaint();
    // The list stands beside the browsers: its grade stays its own.
    keep_window_grade(*this, window_grade::current());
    tv_opskrif->setText(print_grade_name + u'/' + working_year);
    // The timetable button needs both a grade of 10 or higher and the timetable file. Grade 9
    // leaves it off even when the file exists, and grade 11 leaves it off when the file is
    // missing.
    wys_rooster->setEnabled(
        working_grade_number() >= 10 &&
        file_exists(join_suite_path(timetable_data_path, QStringLiteral("Skl_dta_random.txt"))));
    Timer1->start();
    return true;
}

// Opens the files in the order in which their contents are needed: each open_data_files call comes
// before the load that follows from it. False means that the learner table could not be opened or
// holds no records, and then none of the other files has been opened here.
bool sk125_prg::open_learner_list_data()
{
    if (!open_table_on_data_control(grade_year_path, ppl_dta, false))
        return false;
    if (ppl_dta.recordset().record_count() == 0)
        return false;
    open_data_files(QStringLiteral("S_B"), grade_year_path);
    reasons = load_attendance_reason_lists();
    open_data_files(QStringLiteral("PPLDEL"), grade_year_path);
    open_data_files(QStringLiteral("KHDTA"), grade_year_path);
    load_hostel_index(lists.k_h_lys);
    // Must come before the loop, which adds its lines through m_family_dialog.
    prepare_family_list();
    for (const QString& line : read_family_lines())
        m_family_dialog->add_family(line);
    open_data_files(QStringLiteral("PPLADD"), grade_year_path);
    // More additional records than learners means the file holds surplus ones, so it is compacted.
    // With 210 records against 200 learners this happens; with 200 against 200 it doesn't. Only a
    // successful compaction leads to a second opening, so that work goes on with the rewritten
    // file.
    if (keys::PPLADD.record_count > ppl_dta.recordset().record_count() &&
        compact_learner_additional_file(grade_year_path))
        open_data_files(QStringLiteral("PPLADD"), grade_year_path);
    load_subject_change_index();
    open_data_files(QStringLiteral("PIG"), grade_year_path);
    load_pig_index();
    load_subject_index();
    load_grade_learner_list();
    // Needed for an empty result too, because show_learner_list then returns with the list still
    // hidden.
    ppl_grid->show();
    // The list overlaps the progress bar and several panels and buttons. Putting it at the bottom
    // of the stack keeps it from covering them when they are shown.
    ppl_grid->lower();
    options_frame->show();
    keuse_raam->show();
    return true;
}

// Can be called again to refresh the list; loaded is replaced as a whole each time.
void sk125_prg::load_grade_learner_list()
{
    ppl_del_grid->hide();
    // The namespace is spelled out because the member of the same name would otherwise hide the
    // free function.
    loaded = tavro::load_grade_learner_list(ppl_dta, lists);
    // The list is shown afresh with no learner chosen in it.
    if (!loaded.rows.empty())
        current_learner_number = 0;
    show_learner_list();
}

// Draws the list and the counters from loaded without reading any file. All old rows are deleted
// first, so a QTreeWidgetItem pointer kept from before this call is no longer valid.
void sk125_prg::show_learner_list()
{
    const bool afrikaans = ui_language_afrikaans;
    ppl_grid->clear();
    QStringList headings;
    for (const list_column& column : list_columns)
        headings << language_text(afrikaans, column.afrikaans, column.english);
    // The labels also create the columns, so they must be set before the widths.
    ppl_grid->setHeaderLabels(headings);
    for (int c = 0; c < int(std::size(list_columns)); ++c)
        // "CLASS" is wider than its 500 twips.
        set_column_width_keeping_heading(ppl_grid->header(), c,
                                         twips_to_pixels_x(this, afrikaans ? list_columns[c].width_afrikaans
                                                                           : list_columns[c].width_english));
    // The rows are added while the list is hidden, which spares a redraw for each one.
    ppl_grid->hide();
    for (const grade_list_learner& r : loaded.rows) {
        // Giving the grid as parent appends the row and makes the grid its owner. The texts must
        // stand in the order of list_columns.
        auto* item = new QTreeWidgetItem(ppl_grid, {QString::number(r.position), r.admission, r.names,
                                                    r.lurits, r.class_code, r.gender, r.id_number});
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        if (r.inactive)
            for (int c = 1; c <= 3; ++c)
                item->setForeground(c, Qt::red);
        // Setting a check state is what makes Qt draw a tick box, so rows have none outside range
        // deletion. A change of range_delete_mode shows only after the list has been drawn again.
        if (range_delete_mode)
            item->setCheckState(0, Qt::Unchecked);
    }
    aktief_teller->setText(QString::number(loaded.aktief_teller));
    onaktief_teller->setText(QString::number(loaded.onaktief_teller));
    for (int n = 0; n < 9; ++n)
        tv_data[n]->setText(QString::number(loaded.tv_data[n]));
    // With no rows there is nothing to sort or to measure. The list stays hidden, and
    // totaal_teller and list_item_height keep their earlier values.
    if (loaded.rows.empty())
        return;
    ppl_grid->show();
    // Sorts by surname and names in the direction last chosen, so a reload does not turn the list
    // round. The number in column 0 was set before the sort and moves with its row.
    ppl_grid->sortItems(2, list_sort_order);
    // The total is optional, and a missing one is shown as 0.
    totaal_teller->setText(QString::number(loaded.totaal_teller.value_or(0)));
    // Measured after the list is shown, on the first row as it is laid out; totaal_teller_Click
    // uses this height.
    list_item_height = ppl_grid->visualItemRect(ppl_grid->topLevelItem(0)).height();
}

void sk125_prg::aktief_teller_Click()
{
    ppl_grid->setFocus();
}

void sk125_prg::onaktief_teller_Click()
{
    for (int i = 0; i < ppl_grid->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = ppl_grid->topLevelItem(i);
        item->setDisabled(item->text(4).trimmed().isEmpty());
    }
    ppl_grid->setFocus();
}

void sk125_prg::totaal_teller_Click()
{
    // Only the height matters for a tree row, so the width is left at -1.
    for (int i = 0; i < ppl_grid->topLevelItemCount(); ++i)
        ppl_grid->topLevelItem(i)->setSizeHint(0, QSize(-1, list_item_height));
    ppl_grid->setFocus();
}

void sk125_prg::help_pdf_Click()
{
    help_file_name = in_language(QStringLiteral("leerder_adm.pdf"), QStringLiteral("learner_adm.pdf"));
    open_help_pdf(help_file_name);
}

// One button serves both for going back and for leaving. From a sub-view that hides the list it
// returns to the list, and a further press closes the window.
void sk125_prg::admin_exit_Click()
{
    unload_family_dialog();
    // The casts are needed because a braced list in a loop must have elements of one type, and
    // these are buttons and tables.
    for (QWidget* w : {static_cast<QWidget*>(afwesig_grid), static_cast<QWidget*>(afw_grid),
                       static_cast<QWidget*>(s_b_grid), static_cast<QWidget*>(afwesig_ok)})
        w->hide();
    // isHidden asks for the grid's own state, whether or not the window itself is on screen. The
    // frames are shown again here because the grid's view does without them.
    if (!ppl_del_grid->isHidden()) {
        ppl_del_grid->hide();
        del_grid_ok->hide();
        options_frame->show();
        keuse_raam->show();
    }
    // Goes back only if a grade and year have been chosen; otherwise there is no list to return to
    // and the window closes.
    if (ppl_grid->isHidden() && grade_year_chosen) {
        admin_titel->clear();
        ppl_grid->show();
        return;
    }
    dir_disp->clear();
    // Comes before unload, which closes only the learner table and leaves the other data files to
    // its caller.
    close_data_file(std::int16_t(close_all_files));
    unload();
}

void sk125_prg::Timer1_Timer()
{
    ops_datum->setText(display_date(serial_of_date(today())));
    ops_tyd->setText(time_text_now());
}

// Callers close the data files first, because m_unloaded stops the destructor from doing it. On
// the way out through admin_exit_Click the family dialog has already been unloaded, so
// unload_family_dialog must cope with a second call.
void sk125_prg::unload()
{
    m_unloaded = true;
    unload_family_dialog();
    Timer1->stop();
    ppl_dta.close_database();
    // Comes last, after the clock has stopped and the table is closed, so that no tick or open
    // table outlives the window's use.
    unload_self(this);
}

// Looks only at key presses; the type is tested first, which makes the cast to QKeyEvent valid.
// Returning true stops the key from reaching the watched widget, so upkeep_key must return true
// only for keys it has dealt with.
bool sk125_prg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && upkeep_key(watched, static_cast<QKeyEvent*>(event)))
        return true;
    return QWidget::eventFilter(watched, event);
}

} // namespace tavro
