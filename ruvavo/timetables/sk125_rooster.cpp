/*
 * Lets the user pick a range of learners and a page layout, then prints their time tables, brings
 * their post numbers up to date, or does both. Form_Load fills the list and m_learners from the
 * same table, and column 0 of a list row gives the learner's place in m_learners, counted from 1.
 * Clicks in the list fill the From and To boxes, sk_ok_Click turns that range into m_ticked and
 * opens the options panel, and do_ok_Click runs the job class by class. Form_Load has to succeed
 * before the other steps have data to work on.
 */
#include "ruvavo/timetables/sk125_rooster.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/open_data_files.h"
#include "common/datafiles/open_table.h"
#include "common/datafiles/timetable_files.h"
#include "common/printing/begin_print_job.h"
#include "common/printing/class_selection.h"
#include "common/printing/druk_klas_kies.h"
#include "common/printing/end_report.h"
#include "common/printing/kies_drukker.h"
#include "common/printing/print_state.h"
#include "common/printing/sk1_merk_leerders.h"
#include "common/records/learner_identity.h"
#include "common/records/learner_state.h"
#include "common/services/date_text.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/window_grade.h"
#include "common/windows/check_list_box.h"
#include "common/windows/controls.h"
#include "common/windows/form_decoration.h"
#include "common/windows/form_helpers.h"
#include "common/windows/grade_windows.h"
#include "common/windows/keyboard_focus.h"
#include "common/windows/learner_list_view.h"
#include "common/windows/press_roads.h"
#include "common/windows/report_list_model.h"
#include "common/windows/window_look.h"
#include "platform/clock.h"
#include "platform/printer/printer.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "platform/truncation.h"
#include "platform/value.h"
#include "ruvavo/learner_browser/l_ruvavo_kies_druk.h"

#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QTreeView>

#include <algorithm>

namespace tavro {

namespace {

// Background of the layout frame that matches m_per_page; mark_layout paints the other frames
// white.
const QColor highlight = bgr_colour(0x80FFFF);

// The time-table folder of the working year: the folder's year is its last four characters.
bool point_timetable_folder_at_working_year()
{
    static const QRegularExpression year(QStringLiteral("\\d{4}$"));
    const QString folder = timetable_data_path.trimmed();
    // A folder that does not end in four digits is refused, and timetable_data_path then stays as
    // it was.
    if (!year.match(folder).hasMatch())
        return false;
    // The path is shared with the rest of the program, so this changes more than the window. With
    // working_year at 2024, a folder ending in ROSTER2023 becomes one ending in ROSTER2024.
    timetable_data_path = folder.left(folder.size() - 4) + working_year;
    return true;
}

// The job's heading for the classes given (none: the whole grade).
QString learner_time_tables_heading(const QStringList& classes)
{
    return heading_for_classes(
        in_language(QStringLiteral("LEERDERROOSTERS"), QStringLiteral("PUPIL TIME TABLES")), classes);
}

} // namespace

// Only builds and connects the controls. Captions, data and the start of the clock come from
// Form_Load, so the window is of no use until that has returned true.
sk125_rooster::sk125_rooster(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("sk125_rooster"));
    setFixedSize(twips_to_size(this, 9855, 7905));
    const auto rect = [this](double left, double top, double w, double h) {
        return twips_rect(this, left, top, w, h);
    };

    make_print_heading(this, {ops_ops1, admin_ops, dir_disp, ops_datum, ops_tyd, prg_version});
    const QFont bold = point_font(QStringLiteral("MS Sans Serif"), 9.75, true);

    // The boxes count from 1, so slot 0 of these arrays stays null and must not be used. The row y
    // is 1200 for From and 1620 for To.
    for (int i : {1, 2}) {
        const double y = 1200 + (i - 1) * 420;
        ppl_teks[i] = make_label(this, QStringLiteral("ppl_teks_%1").arg(i), bold, Qt::black);
        ppl_teks[i]->setGeometry(rect(120, y, 1500, 300));
        van_tot_ind[i] = new click_label(this);
        set_array_element(van_tot_ind[i], QStringLiteral("van_tot_ind"), i);
        van_tot_ind[i]->pass_over_by_tab();
        van_tot_ind[i]->setText(QStringLiteral("►"));
        van_tot_ind[i]->setGeometry(rect(1680, y, 300, 300));
        van_tot_ind[i]->hide();
        ppl_data[i] = new QLineEdit(this);
        set_array_element(ppl_data[i], QStringLiteral("ppl_data"), i);
        ppl_data[i]->setGeometry(rect(2040, y, 5400, 300));
        ppl_data[i]->installEventFilter(this);
        // The box the list's choice goes to next: a click on it, or a drop-down key in it.
        act_on_press(
            ppl_data[i], [this, i] { switch_active_box(i); }, press_keys::typed_box);
        ppl_data[i + 2] = new QLineEdit(this);
        set_array_element(ppl_data[i + 2], QStringLiteral("ppl_data"), i + 2);
        ppl_data[i + 2]->setGeometry(rect(7500, y, 615, 300));
        // Closed to typing: set_box fills it with the row number, and sk_ok_Click reads the range
        // from here, not from the name beside it.
        ppl_data[i + 2]->setEnabled(false);
    }
    aov_wyser = new QListWidget(this);
    aov_wyser->setObjectName(QStringLiteral("aov_wyser"));
    aov_wyser->setGeometry(rect(8220, 1200, 1515, 720));
    for (int i = 0; i < 2; ++i) {
        sk_ok[static_cast<std::size_t>(i)] =
            make_picture_button(this, QStringLiteral("sk_ok_%1").arg(i),
                                i == 0 ? QStyle::SP_DialogApplyButton : QStyle::SP_FileDialogListView,
                                rect(8220 + i * 480, 1980, 375, 375));
        set_array_element(sk_ok[static_cast<std::size_t>(i)], QStringLiteral("sk_ok"), i);
    }

    ppl_grid = new QTreeView(this);
    ppl_grid->setObjectName(QStringLiteral("ppl_grid"));
    ppl_grid->setGeometry(rect(120, 2460, 9615, 4320));
    ppl_grid->setRootIsDecorated(false);
    admin_titel = make_label(this, QStringLiteral("admin_titel"), bold, Qt::black);
    admin_titel->setGeometry(rect(120, 6840, 7000, 300));

    druk_opsies = new QFrame(this);
    druk_opsies->setObjectName(QStringLiteral("druk_opsies"));
    druk_opsies->setGeometry(rect(2400, 2700, 5055, 3000));
    set_back_colour(druk_opsies, bgr_colour(0xE0E0E0));
    // The panel's own area sets the range back to the whole list.
    act_on_press(druk_opsies, [this] { druk_opsies_Click(); });
    druk_roosters = new QCheckBox(druk_opsies);
    druk_roosters->setObjectName(QStringLiteral("druk_roosters"));
    druk_roosters->setGeometry(rect(240, 240, 4500, 300));
    druk_roosters->setChecked(true);
    posnrs_opdateer = new QCheckBox(druk_opsies);
    posnrs_opdateer->setObjectName(QStringLiteral("posnrs_opdateer"));
    posnrs_opdateer->setGeometry(rect(240, 600, 4500, 300));
    posnrs_opdateer->setChecked(true);
    int x = 240;
    // The tuples hold the addresses of the members because the labels do not exist yet; the loop
    // creates each one and stores it through its pointer. The number of boxes in the text is the
    // number of time tables on a page.
    for (auto [frame, name, count] : {std::tuple{&opsie2, "opsie2", 2}, std::tuple{&opsie3, "opsie3", 3},
                                      std::tuple{&opsie4, "opsie4", 4}}) {
        *frame = new click_label(druk_opsies);
        (*frame)->setObjectName(QLatin1String(name));
        (*frame)->setText(QString(count, u'▭'));
        (*frame)->setAlignment(Qt::AlignCenter);
        (*frame)->setAutoFillBackground(true);
        (*frame)->setGeometry(rect(x, 1080, 1400, 1000));
        // The frames start at 240, 1800 and 3360, and the last one ends at 4760, inside the
        // panel's width of 5055.
        x += 1560;
    }
    do_ok = new QPushButton(QStringLiteral("OK"), druk_opsies);
    do_ok->setObjectName(QStringLiteral("do_ok"));
    // Push buttons in a dialog are auto-default in Qt, so without this Enter elsewhere in the
    // window could press OK.
    do_ok->setAutoDefault(false);
    do_ok->setGeometry(rect(3840, 2400, 975, 420));
    // Stays hidden until sk_ok_Click has found at least one learner to work on.
    druk_opsies->hide();

    const double bottom = 7380;
    nuwe_graad_klas = make_picture_button(this, QStringLiteral("nuwe_graad_klas"),
                                          QStyle::SP_FileDialogNewFolder, rect(120, bottom, 375, 375));
    task_options[4] = make_picture_button(this, QStringLiteral("task_options_4"),
                                          QStyle::SP_FileDialogContentsView, rect(600, bottom, 375, 375));
    set_array_element(task_options[4], QStringLiteral("task_options"), 4);
    admin_exit = make_picture_button(this, QStringLiteral("admin_exit"), QStyle::SP_DialogCloseButton,
                                     rect(9360, bottom, 375, 375));

    // Created after the event filters on the boxes above, which is why eventFilter tests this
    // pointer first.
    Timer1 = make_clock_timer(this);

    act_on_entry(ppl_grid, [this](const QModelIndex&) { ppl_grid_Click(); });
    act_on_entry(
        ppl_grid, [this](const QModelIndex&) { ppl_grid_DblClick(); }, entry_press::double_click);
    for (int i : {1, 2})
        connect(van_tot_ind[i], &click_label::clicked, this, [this, i] { van_tot_ind_Click(i); });
    // Model rows count from 0 and aov_wyser_Click counts its lines from 1.
    act_on_entry(aov_wyser, [this](const QModelIndex& entry) { aov_wyser_Click(entry.row() + 1); });
    connect(sk_ok[0], &QPushButton::clicked, this, [this] { sk_ok_Click(0); });
    connect(sk_ok[1], &QPushButton::clicked, this, [this] { sk_ok_Click(1); });
    connect(opsie2, &click_label::clicked, this, [this] { opsie_Click(2); });
    connect(opsie3, &click_label::clicked, this, [this] { opsie_Click(3); });
    connect(opsie4, &click_label::clicked, this, [this] { opsie_Click(4); });
    connect(do_ok, &QPushButton::clicked, this, &sk125_rooster::do_ok_Click);
    connect(nuwe_graad_klas, &QPushButton::clicked, this, &sk125_rooster::choose_learner_time_table_classes);
    connect(task_options[4], &QPushButton::clicked, this, [this] { search_list_view(ppl_grid); });
    connect(admin_exit, &QPushButton::clicked, this, &sk125_rooster::admin_exit_Click);
    connect(Timer1, &QTimer::timeout, this, &sk125_rooster::Timer1_Timer);
}

void sk125_rooster::set_captions(bool afrikaans)
{
    const auto t = [afrikaans](const char* a, const char* e) { return QString::fromUtf8(afrikaans ? a : e); };
    admin_ops->setText(t("DRUK ROOSTERS", "PRINT TIME TABLES"));
    ppl_teks[1]->setText(t("Van LEERDER", "From LEARNER"));
    ppl_teks[2]->setText(t("Tot LEERDER", "To   LEARNER"));
    // Clearing also drops the current row, so Form_Load selects row 0 again after calling this
    // method.
    aov_wyser->clear();
    // The order must match the statuses in aov_wyser_Click, which go by line: active, inactive,
    // all.
    aov_wyser->addItems(afrikaans ? QStringList{QStringLiteral("AKTIEF"), QStringLiteral("ONAKTIEF"),
                                                QStringLiteral("VOLLEDIG")}
                                  : QStringList{QStringLiteral("ACTIVE"), QStringLiteral("INACTIVE"),
                                                QStringLiteral("COMPLETE")});
    aov_wyser->setToolTip(t(" 'A' = Aktiewe Rekords, '?' = Onaktiewe Rekords, '*' = Alle Rekords ",
                            " 'A' = Active Records, '?' = Inactive Records, '*' = All Records "));
    druk_roosters->setText(t("DRUK ROOSTERS", "PRINT TIME TABLES"));
    druk_roosters->setToolTip(t(" Druk Leerderroosters ", " Print Learner Time tables "));
    posnrs_opdateer->setText(t("OPDATEER POSNOMMERS", "UPDATE POST NUMBERS"));
    posnrs_opdateer->setToolTip(t(" Opdateer Leerderposnommers (per vak) vanaf TAVRO-ROSTER ",
                                  " Update Learner Post numbers (per subject) from TAVRO-ROSTER "));
    opsie2->setToolTip(t(" Druk 2 roosters per bladsy ", " Print 2 Time tables per page "));
    opsie3->setToolTip(t(" Druk 3 roosters per bladsy ", " Print 3 Time tables per page "));
    opsie4->setToolTip(
        t(" Druk 4 roosters per bladsy ('Landscape') ", " Print 4 Time tables per page (Landscape) "));
    sk_ok[0]->setToolTip(t(" Klik om alle leerders in reeks te druk ", " Click to print all learners in range "));
    sk_ok[1]->setToolTip(t(" Klik om leerders vir drukwerk te selekteer ", " Click to select learners for printing "));
    admin_exit->setToolTip(QStringLiteral("EXIT"));
}

sk125_rooster* sk125_rooster::show_window(QWidget* owner)
{
    // Over the frame, so that a click into the frame leaves it in front.
    auto* window = new sk125_rooster(owner ? owner : program_frame_window());
    // The window is shown modeless and nobody keeps it in a variable, so closing it has to free
    // it.
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (!window->Form_Load()) {
        // The window was never shown, so it is deleted directly instead of through a close.
        delete window;
        return nullptr;
    }
    window->show();
    return window;
}

// Stops with false at the first condition that fails: grade, folder, school file, then learner
// table. The list must be filled before the range is set, because the range is taken from its
// rows.
bool sk125_rooster::Form_Load()
{
    centre_form(this);
    if (!grade_valid_for_function({QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("12")}))
        return false;
    // A folder without a year to replace is taken as one without the school file.
    if (!point_timetable_folder_at_working_year() ||
        !file_exists(join_suite_path(timetable_data_path, QStringLiteral("skl_dta_random.txt"))))
        return false;
    m_timetable_folder = timetable_data_path;
    open_timetable_files(QStringLiteral("RSTR_SKL"), timetable_data_path);
    setWindowTitle(QStringLiteral("TAVRO-ADMIN"));
    ops_datum->setText(display_date(serial_of_date(today())));
    // Fills in the time at once; otherwise the label would stay empty until the first tick.
    Timer1_Timer();
    ops_ops1->setText(school_name);
    dir_disp->setText(show_data_context(this, false).text_or_empty());
    decorate_form(this);
    set_captions(ui_language_afrikaans);
    aov_wyser->setCurrentRow(0);
    m_status = QStringLiteral("A");
    if (!open_table_on_data_control(grade_year_path, m_ppl_dta, true))
        return false;
    // list_position uses the numbers in the list as places in this vector, so the vector and the
    // list must come from the same table in the same order.
    m_learners = read_time_table_learners(m_ppl_dta);
    open_data_files(QStringLiteral("VAKDTA"), grade_year_path);
    // The constructor ticks this box, so a load builds the index. do_ok_Click later hands the same
    // index to the run and does not build it again.
    if (posnrs_opdateer->isChecked())
        m_index.build();
    // The first click in the list goes to the To box. With the whole list preset, a click on row
    // 50 gives the range 1 to 50, and the next click sets From.
    m_active_box = 2;
    reload_learner_time_table_list();
    // Called here to preset the range to the whole list; the panel is still hidden, so the focus
    // does not move.
    druk_opsies_Click();
    mark_layout();
    keep_window_grade(*this, window_grade::current());
    Timer1->start();
    // Asked before show_window shows the window, so m_classes is set when the user starts.
    choose_learner_time_table_classes();
    return true;
}

void sk125_rooster::reload_learner_time_table_list()
{
    fill_learner_list_view(ppl_grid, m_ppl_dta, nullptr, QString(), false, false, false);
}

void sk125_rooster::choose_learner_time_table_classes()
{
    class_filter.clear();
    // An empty list stands for the whole grade; do_ok_Click then makes a single run without a
    // class line.
    m_classes = druk_klas_kies::choose_classes(this);
}

// Turns a list row, counted from 0, into an index in m_learners, or -1 when the row is outside the
// list or has no usable number.
int sk125_rooster::list_position(int list_row) const
{
    const report_list_model* model = report_list_of(ppl_grid);
    if (list_row < 0 || list_row >= model->rowCount())
        return -1;
    // A position the list cannot hold names no learner (-1), whatever number its text reads as.
    const int position = truncate_to<int>(leading_number(model->text(list_row, 0)));
    // The list counts learners from 1 and the vector from 0: text 12 gives 11, and a number below
    // 1 gives -1.
    return position >= 1 ? position - 1 : -1;
}

void sk125_rooster::set_box(int box, int list_row)
{
    const report_list_model* model = report_list_of(ppl_grid);
    // Leaves the box as it was. This covers an empty list, where druk_opsies_Click passes -1 as
    // the last row, and a list without a current row.
    if (list_row < 0 || list_row >= model->rowCount())
        return;
    ppl_data[static_cast<std::size_t>(box)]->setText(trim_blanks(model->text(list_row, 1)) + u' ' +
                                                     trim_blanks(model->text(list_row, 2)) + u' ' +
                                                     model->text(list_row, 3));
    // The number box sits two places after its name box and counts from 1: row 0 is shown as 1,
    // and sk_ok_Click takes the 1 off again.
    ppl_data[static_cast<std::size_t>(box) + 2]->setText(QString::number(list_row + 1));
}

void sk125_rooster::switch_active_box(int box)
{
    m_active_box = box;
    van_tot_ind[box]->show();
    // Three minus the box swaps 1 and 2, so box must be one of those; 0 would reach the empty slot
    // of the array.
    van_tot_ind[3 - box]->hide();
}

// Fills the active box and passes the turn to the other, so two clicks in a row set both ends of a
// range. Enter in a From or To box comes here as well.
void sk125_rooster::ppl_grid_Click()
{
    set_box(m_active_box, ppl_grid->currentIndex().row());
    switch_active_box(3 - m_active_box);
}

// Makes a range of one learner, which sk_ok_Click takes without asking for a selection, and leaves
// From as the next box to fill.
void sk125_rooster::ppl_grid_DblClick()
{
    const int row = ppl_grid->currentIndex().row();
    set_box(1, row);
    set_box(2, row);
    switch_active_box(1);
}

void sk125_rooster::van_tot_ind_Click(int index)
{
    // The arrow stands at the active box, so a click on it hands the turn to the other one.
    switch_active_box(3 - index);
}

// The status does not narrow the list on screen; it is kept in m_status and applied when
// sk_ok_Click goes through the range.
void sk125_rooster::aov_wyser_Click(int line)
{
    if (ppl_grid->isVisible())
        reload_learner_time_table_list();
    static const char* const statuses[] = {"A", "?", "*"};
    // A line outside 1 to 3 keeps the status chosen before.
    if (line >= 1 && line <= 3)
        m_status = QLatin1String(statuses[line - 1]);
}

void sk125_rooster::druk_opsies_Click()
{
    const int rows = report_list_of(ppl_grid)->rowCount();
    set_box(1, 0);
    set_box(2, rows - 1);
    // A hidden panel means the call came from Form_Load, or from elsewhere before the options were
    // opened, and the focus is left alone.
    if (druk_opsies->isVisible())
        ppl_data[2]->setFocus();
}

// Turns the range into m_ticked. Button 0 takes the whole range and button 1 lets the user choose
// from it, but a range of one row is taken at once with either button.
void sk125_rooster::sk_ok_Click(int index)
{
    const int from = truncate_to<int>(leading_number(ppl_data[3]->text()));
    const int to = truncate_to<int>(leading_number(ppl_data[4]->text()));
    const bool one_row = from == to;
    std::vector<sk1_merk_leerders::listed_learner> listed;
    // Only the list's rows name learners: a typed range reaching far past them is walked no further.
    const int last = std::min(to, report_list_of(ppl_grid)->rowCount());
    // A start below 1 is raised to 1. When From lies after To, as in 5 to 3, the loop does not run
    // and no learner is listed.
    for (int row = std::max(from, 1); row <= last; ++row) {
        const int position = list_position(row - 1);
        if (position < 0 || position >= static_cast<int>(m_learners.size()))
            continue;
        const time_table_learner& l = m_learners[static_cast<std::size_t>(position)];
        // Drops learners who do not have the chosen status, so they do not appear in the selection
        // either.
        if ((m_status == u"A" && l.inactive) || (m_status == u"?" && !l.inactive))
            continue;
        // "*" ticks every learner: all records are asked for.
        const bool ticked = (index == 0 || one_row) && (m_status == u"*" || (m_status == u"A") != l.inactive);
        listed.push_back({l.surname + QStringLiteral(", ") + l.names + QStringLiteral(" (") +
                              field_text(value(l.number)) + u')',
                          position, ticked});
    }
    sk1_merk_leerders::list_learners(std::move(listed));
    QList<int> chosen;
    // Without an answer the selection counts as empty, and the check further down ends the run.
    if (index == 1 && !one_row) {
        chosen = sk1_merk_leerders::choose_learners(this).value_or(QList<int>());
    } else {
        chosen = sk1_merk_leerders::form()->ppl_lys->ticked_data();
    }
    m_ticked.clear();
    // Copies the learners themselves, so do_ok_Click no longer needs the positions or the
    // selection form.
    for (int position : chosen)
        m_ticked.push_back(m_learners[static_cast<std::size_t>(position)]);
    // The ticking has no cancel (Esc is its OK): with no learner chosen the run stops as a
    // cancel would, before the options and the printer.
    if (!runs_meet_a_learner(m_ticked, m_classes))
        return;
    show_panel_in_front(druk_opsies);
}

void sk125_rooster::opsie_Click(int per_page)
{
    m_per_page = per_page;
    mark_layout();
}

void sk125_rooster::mark_layout()
{
    // Compares each frame with m_per_page, so a new choice also takes the highlight off the
    // previous frame.
    for (auto [frame, count] : {std::pair{opsie2, 2}, std::pair{opsie3, 3}, std::pair{opsie4, 4}})
        set_back_colour(frame, count == m_per_page ? highlight : QColor(Qt::white));
}

void sk125_rooster::do_ok_Click()
{
    druk_opsies->hide();
    // Checked again because m_classes can be replaced through the class button after sk_ok_Click
    // made its own check.
    if (!runs_meet_a_learner(m_ticked, m_classes))
        return;
    const bool print = druk_roosters->isChecked();
    if (print) {
        // The job's own heading, not the one a job cancelled before it left.
        report_heading = learner_time_tables_heading(m_classes);
        // When no printer is chosen the whole run stops, the update of the post numbers included.
        if (!choose_printer())
            return;
        if (m_per_page == 4 && !export_to_excel) {
            // The job keeps the landscape page asked for.
            print_job_state[0] = -1;
            begin_print_job(QStringLiteral("A4_landscape"));
        }
    }
    // Read once and shared by all the classes; it is needed for an update of post numbers without
    // printing too.
    const learner_roster roster =
        learner_roster::read(learner_roster_folder(m_timetable_folder, working_grade, working_year));
    learner_time_table_run run;
    run.per_page = m_per_page;
    run.print_time_tables = print;
    run.update_post_numbers = posnrs_opdateer->isChecked();
    const bool one_workbook = print && export_to_excel;
    // A workbook takes all the classes together, so the separate runs leave it open and end_report
    // closes it once after the loop.
    run.end_document = !one_workbook;
    // No classes becomes one empty line, so that the loop still runs once, for the whole grade.
    const QStringList classes = m_classes.isEmpty() ? QStringList{QString()} : m_classes;
    for (const QString& line : classes) {
        run.class_line = line;
        // On paper each class is a document of its own: headed and named for that class alone.
        if (print && run.end_document && !line.isEmpty()) {
            // With classes 10A and 10B this gives two documents, each with its own heading and
            // name; a workbook keeps the joint heading set before the printer was chosen.
            report_heading = learner_time_tables_heading({line});
            run.document_name = report_heading;
        }
        // A null index goes with a run that does not update post numbers. The callback shows the
        // run's progress text below the list.
        print_learner_time_tables(run, m_ticked, roster, run.update_post_numbers ? &m_index : nullptr,
                                  [this](const QString& caption) { admin_titel->setText(caption); });
    }
    if (one_workbook)
        end_report(false);
    admin_titel->clear();
}

void sk125_rooster::admin_exit_Click()
{
    Timer1->stop();
    close();
}

void sk125_rooster::Timer1_Timer()
{
    ops_tyd->setText(time_text_now());
}

bool sk125_rooster::eventFilter(QObject* watched, QEvent* event)
{
    // The filters are installed while the constructor still runs, before the timer exists; until
    // then events take the ordinary road.
    if (!Timer1)
        return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (enter && (watched == ppl_data[1] || watched == ppl_data[2])) {
            // Enter acts as a click on the current list row. The row goes to the box in
            // m_active_box, and returning true keeps the key from reaching the dialog.
            ppl_grid_Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void install_learner_time_tables()
{
    // Without an owner show_window falls back to the program's frame window.
    l_ruvavo_kies_druk::report_windows[10] = [] { sk125_rooster::show_window(nullptr); };
}

} // namespace tavro
