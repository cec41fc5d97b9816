/*
 * Runs the mark list window as a repeating cycle: options, learners and groups, column choice,
 * print. Form_Load opens the grade's files and then runs that cycle from inside show_form, through
 * modal dialogs. With several subjects a run prints at once and the next begins; with one, the
 * loop stops and vak_name_ok_Click later prints and starts it again. The options dialog is shared
 * state: a run reads it until print_step unloads it. Dialogs process events, so the window may be
 * gone when a call returns, and QPointer guards check this before members are touched.
 */
#include "ruvavo/mark_lists/sk127_puntelyste_prg.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/open_data_files.h"
#include "common/datafiles/open_table.h"
#include "common/marks/subject_files.h"
#include "common/marks/task_list.h"
#include "common/printing/end_report.h"
#include "common/printing/kies_drukker.h"
#include "common/printing/print_state.h"
#include "common/records/learner_list.h"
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
#include "common/windows/report_list_model.h"
#include "common/windows/window_look.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/value.h"
#include "ruvavo/learner_browser/l_ruvavo_kies_druk.h"
#include "ruvavo/mark_lists/kies_siklusse_data.h"
#include "ruvavo/mark_lists/mark_list_loop.h"
#include "ruvavo/mark_lists/mark_list_print.h"
#include "ruvavo/mark_lists/series_choice.h"
#include "ruvavo/mark_lists/sk127_puntelyste_opsies.h"
#include "ruvavo/shell/shell_helpers.h"
#include "ruvavo/shell/startup.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeView>

namespace tavro {

// Empty until install_mark_lists_form fills it; print_step takes an empty one as a print that
// succeeded.
std::function<bool(sk127_puntelyste_prg&)> sk127_puntelyste_prg::print_mark_lists_for_subjects;

namespace {

// In twips: at 96 dots per inch a pixel is 15 twips, so 9855 by 7920 gives 657 by 528 pixels.
constexpr double form_width = 9855;
constexpr double form_height = 7920;

// Said when the window closes because nothing was chosen to print, and why.
void say_nothing_to_print(const char* afrikaans_reason, const char* english_reason)
{
    message_box(in_language(QLatin1String(afrikaans_reason) + QStringLiteral(": DAAR IS NIKS OM TE DRUK NIE."),
                            QLatin1String(english_reason) + QStringLiteral(": THERE IS NOTHING TO PRINT.")),
                dialog_buttons::ok, dialog_icon::information);
}

} // namespace

// Builds the controls without reading any data. The learner grid, the group list and its OK button
// start hidden: the grid appears once a run has its columns, the other two only when a single
// subject is chosen.
sk127_puntelyste_prg::sk127_puntelyste_prg(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("sk127_puntelyste_prg"));
    setWindowTitle(QStringLiteral("TAVRO-ADMIN"));
    setFont(point_font(QStringLiteral("Arial"), 9));
    setFixedSize(twips_to_size(this, form_width, form_height));
    const auto rect = [this](double left, double top, double w, double h) {
        return twips_rect(this, left, top, w, h);
    };

    // Must come before Form_Load, which writes to the header labels; nothing else here creates
    // them.
    make_window_header(this, 22).hand_to(*this);

    ppl_grid = new QTreeView(this);
    ppl_grid->setObjectName(QStringLiteral("ppl_grid"));
    ppl_grid->setGeometry(rect(120, 1200, 9615, 6015));
    ppl_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    report_list_of(ppl_grid);
    ppl_grid->hide();

    vgg_lys_1 = new check_list_box(this, QString());
    set_array_element(vgg_lys_1, QStringLiteral("vgg_lys"), 1);
    vgg_lys_1->setStyleSheet(
        QStringLiteral("QListWidget { background: %1; }").arg(bgr_colour(0x00C0FFC0).name()));
    vgg_lys_1->hide();
    vak_name_ok = make_picture_button(this, QStringLiteral("vak_name_ok"), QStyle::SP_DialogOkButton);
    vak_name_ok->resize(twips_to_size(this, 375, 375));
    vak_name_ok->setIconSize(QSize(18, 18));
    vak_name_ok->hide();

    admin_exit = make_picture_button(this, QStringLiteral("admin_exit"), QStyle::SP_DialogCloseButton);
    admin_exit->setGeometry(rect(9360, 7380, 375, 375));
    admin_exit->setIconSize(QSize(18, 18));

    // Only set up here; Form_Load starts it once the window is shown.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);

    connect(vak_name_ok, &QPushButton::clicked, this, &sk127_puntelyste_prg::vak_name_ok_Click);
    connect(admin_exit, &QPushButton::clicked, this, &sk127_puntelyste_prg::admin_exit_Click);
    connect(Timer1, &QTimer::timeout, this, &sk127_puntelyste_prg::Timer1_Timer);
}

sk127_puntelyste_prg::~sk127_puntelyste_prg() = default;

void sk127_puntelyste_prg::set_captions(bool afrikaans)
{
    admin_ops->setText(afrikaans ? QStringLiteral("PUNTELYSTE PER POSNOMMER")
                                 : QStringLiteral("MARK LISTS BY POST NUMBER"));
    admin_exit->setToolTip(QStringLiteral("EXIT"));
}

namespace {

// The window of the mark lists while it is open: its runs share the options dialog and the
// series chooser, so a second one would take them from under the first.
QPointer<sk127_puntelyste_prg>& open_form()
{
    // The QPointer turns null by itself when the window is destroyed, so no code has to clear it.
    static QPointer<sk127_puntelyste_prg> form;
    return form;
}

} // namespace

sk127_puntelyste_prg* sk127_puntelyste_prg::show_form()
{
    // A window whose unload() has run may still exist for a while; it doesn't count as open, and a
    // new one is made.
    if (sk127_puntelyste_prg* open = open_form(); open && !open->unloaded()) {
        bring_to_front(open);
        open->say_whose_grade();
        open->focus_waiting_control();
        return open;
    }
    auto* form = new sk127_puntelyste_prg;
    // Taken before Form_Load, as the first run already changes series_only_flag and
    // mark_list_cycle.
    form->m_values_before = std::make_unique<program_values_snapshot>(QStringList{
        QStringLiteral("series_print_columns"), QStringLiteral("series_print_names"),
        QStringLiteral("series_percentages"), QStringLiteral("last_cycle_column_name"),
        QStringLiteral("series_only_flag"), QStringLiteral("mark_list_cycle"), QStringLiteral("statistics")});
    // Registered before the load, because Form_Load stays in modal dialogs: a second call made
    // meanwhile must find this window.
    open_form() = form;
    startup::host_fixed_window(form, Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    QPointer<sk127_puntelyste_prg> alive(form);
    if (!form->Form_Load() || !alive)
        return nullptr;
    return alive.data();
}

// Shows the window, opens the files and carries out the runs up to the point where the window has
// to wait for the user. After a false return the window is unloaded or already destroyed, so the
// caller must not use it.
bool sk127_puntelyste_prg::Form_Load()
{
    // Copied because later runs need it again: print_step puts it back in report_heading before
    // each printer choice.
    m_report_title = report_title;
    centre_form(this);
    ops_ops1->setText(school_name);
    dir_disp->setText(show_data_context(this, false).text_or_empty());
    decorate_form(this);
    set_captions(ui_language_afrikaans);
    // Called directly so that the date and time show at once and not after the first second.
    Timer1_Timer();
    // Inside the frame the parent is an MDI sub window, which has to be shown as well; on its own
    // the cast gives null.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->show();
    show();
    // Paints now, as opening the files keeps the event loop from doing it.
    repaint();
    Timer1->start();

    if (!load_grade_files()) {
        unload();
        return false;
    }
    keep_window_grade(*this, window_grade::current());

    QPointer<sk127_puntelyste_prg> alive(this);
    run_mark_lists();
    // The order matters: m_unloaded may be read only if the object still exists.
    if (!alive || m_unloaded)
        return false;
    // Zero means that no run got as far as a heading, for example when the first options dialog
    // was cancelled. If a later options dialog is cancelled, the earlier count remains and the
    // window stays open.
    if (series_heading_count == 0) {
        unload();
        return false;
    }
    return true;
}

bool sk127_puntelyste_prg::load_grade_files()
{
    if (!open_table_on_data_control(grade_year_path, ppl_dta, false))
        return false;
    load_rating_scale();
    load_subject_codes();
    // The averages too: the window keeps the files open now as its grade, and a run's click puts
    // that back, so a file first opened by the run would be closed before its lists read it.
    for (const char* key : {"PSMB", "PI5", "VAKDTA", "PNTDTA", "OBEDTA", "GEMDTA", "GEMPK"})
        open_data_files(QLatin1String(key), grade_year_path);
    load_subject_index();
    load_mark_index();
    fill_staff_lists(personeelpos, personeellys);
    return true;
}

// Fills simboollys and spread_format together, one column a symbol. Both stay empty when the scale
// has no records.
void sk127_puntelyste_prg::load_rating_scale()
{
    open_data_files(QStringLiteral("PI2"), grade_year_path);
    simboollys.clear();
    spread_format.clear();
    auto& scale = keys::PI2;
    scale.recount();
    if (scale.record_count <= 0)
        return;
    spread_format = QString(10, u' ');
    for (int n = 1; n <= scale.record_count; ++n) {
        // A failed read ends the scale; the symbols read before it are kept.
        if (!scale.read(n))
            break;
        const QString symbol = trim_blanks(scale.record.PI2_SIMBL.get());
        // Blank symbols are skipped, so a place in simboollys is not a record number: with A,
        // blank and B in records 1 to 3, B is at index 1.
        if (symbol.isEmpty())
            continue;
        simboollys << symbol;
        spread_format += QStringLiteral("|^") + pad_centre(value(symbol), 5);
    }
}

void sk127_puntelyste_prg::load_subject_codes()
{
    open_data_files(QStringLiteral("PI3"), grade_year_path);
    vak_afk.clear();
    vak_tot.clear();
    auto& subjects = keys::PI3;
    // In blocks, not a host read a subject.
    subjects.read_each([&](int) {
        const QString code = trim_blanks(subjects.record.pi3_v_ref.get());
        if (code.isEmpty())
            return;
        // Both lists grow together, so one row number serves for the code and its total.
        vak_afk << code;
        vak_tot << QString::number(subjects.record.PI3_V_TOT);
    });
}

// Each print step ends by starting the next run, until a run stops.
void sk127_puntelyste_prg::run_mark_lists()
{
    QPointer<sk127_puntelyste_prg> alive(this);
    while (alive && !m_unloaded && choose_mark_list_run() == run_end::printed) {
    }
}

// Returns printed only when the lists were printed and the next run may begin. It returns stopped
// when the user cancels, when printing fails, and also when the group list is left waiting for its
// OK.
sk127_puntelyste_prg::run_end sk127_puntelyste_prg::choose_mark_list_run()
{
    sk127_puntelyste_opsies& o = mark_list_options();
    if (o.exec() != QDialog::Accepted) {
        unload_mark_list_options();
        // Before any run was printed the window closes with this.
        if (series_heading_count == 0)
            say_nothing_to_print("GEEN VAK IS GEKIES NIE", "NO SUBJECT WAS CHOSEN");
        return run_end::stopped;
    }
    // Follows the options dialog, whose name form and grouping it reads.
    load_learners_and_groups();

    // Set only while the chooser is open and cleared before the heading check, so that no way out
    // leaves it on.
    series_only_flag = true;
    kies_siklusse_data& chooser = series_chooser();
    chooser.exec();
    // The qualifier is needed: without it the name means the member, not the function.
    series_heading_count = tavro::series_heading_count();
    series_only_flag = false;
    if (series_heading_count == 0) {
        say_nothing_to_print("GEEN KOLOM HET 'N OPSKRIF GEKRY NIE", "NO COLUMN WAS GIVEN A HEADING");
        // Unlike a cancelled options dialog, this closes the window in a later run too. Nothing of
        // the window is touched after it.
        unload();
        return run_end::stopped;
    }
    // Looks at no more than five cycles. The highest one checked wins, and with none checked
    // mark_list_cycle keeps its value.
    for (int n = 1; n <= cycle_count && n <= 5; ++n) {
        if (chooser.eval_siklus[static_cast<std::size_t>(n)]->isChecked())
            mark_list_cycle = static_cast<std::int16_t>(n);
    }
    ppl_grid->show();
    open_data_files(QStringLiteral("GEMDTA"), grade_year_path);
    open_data_files(QStringLiteral("GEMPK"), grade_year_path);

    const QList<int> subjects = chosen_subjects();
    if (subjects.size() > 1) {
        // The list holds the groups of the whole grade, so chosen_groups then gives those of
        // unchosen subjects too.
        for (int row = 0; row < vgg_lys_1->count(); ++row)
            vgg_lys_1->set_ticked(row, true);
        return print_step() ? run_end::printed : run_end::stopped;
    }
    list_subject_code = trim_blanks(vak_afk.value(subjects.value(0)));
    offer_groups_of_subject();
    // Stopped although the run is unfinished: the loop must end so that the window can wait for
    // vak_name_ok_Click.
    return run_end::stopped;
}

void sk127_puntelyste_prg::load_learners_and_groups()
{
    // The learners first: the groups come from this grade's active learners.
    load_learners();
    // Maps each learner to a class by list position; a missing class becomes empty text. The keys
    // also act as a filter: allocation records of learners outside this map form no groups.
    QHash<QString, QString> classes;
    for (qsizetype i = 0; i < ppl_lys().items.size(); ++i)
        classes.insert(ppl_lys().items[i], klas_lys().value(i));
    // Leaves groups as they are when the allocation records, grouping and learners equal those of
    // the previous load.
    load_subject_groups(groups, groups_found_from, grouping(), classes);
    vgg_lys_1->clear();
    for (const QString& key : groups.sorted)
        vgg_lys_1->add_item(key, false);
}

void sk127_puntelyste_prg::load_learners()
{
    // Read again for every run, since the window stays open between runs.
    ppl_dta.refresh();
    learners = load_mark_list_learners(ppl_dta, options().call_names());
    std::vector<list_row> rows;
    rows.reserve(learners.size());
    for (const mark_list_learner& l : learners) {
        list_row row;
        row.cells = l.cells;
        rows.push_back(std::move(row));
    }
    set_list_columns(ppl_grid, mark_list_learner_columns(ui_language_afrikaans));
    report_list_of(ppl_grid)->set_rows(std::move(rows));
}

// Narrows the group list to list_subject_code and lays it over the grid with its OK button.
void sk127_puntelyste_prg::offer_groups_of_subject()
{
    // Compares the whole part before the colon: for code ABC, "ABC: 12" stays and "ABCD: 12" goes.
    const QStringList keep = groups_of_subject(groups.sorted, list_subject_code);
    vgg_lys_1->clear();
    // Ticked from the start, so OK without changes prints all of the subject's groups.
    for (const QString& key : keep)
        vgg_lys_1->add_item(key, true);
    // 300 twips a group, with room for at least 5 and a ceiling of 5850: 3 groups give 1500, 12
    // give 3600 and 20 give 5850.
    m_group_list_height = tavro::group_list_height(vgg_lys_1->count());
    const int list_width = twips_to_pixels_x(this, 4000);
    vgg_lys_1->setGeometry((width() - list_width) / 2, twips_to_pixels_y(this, 1200), list_width,
                           twips_to_pixels_y(this, m_group_list_height));
    vgg_lys_1->show();
    vgg_lys_1->raise();
    // QRect's right() and bottom() name the last pixel inside, hence the + 1: the button touches
    // the list's right edge and their bottoms line up.
    vak_name_ok->move(vgg_lys_1->geometry().right() + 1,
                      vgg_lys_1->geometry().bottom() + 1 - vak_name_ok->height());
    vak_name_ok->show();
    vak_name_ok->raise();
    vgg_lys_1->setCurrentRow(0);
    focus_waiting_control();
}

// Chosen again from another grade's browser, the one window comes forward on its own grade: the
// user is told which, so that no list of one grade is taken for another's.
void sk127_puntelyste_prg::say_whose_grade() const
{
    // Silent when no grade is kept or when its folder is the working one, compared without regard
    // to case.
    const window_grade* grade = kept_window_grade(*this);
    if (!grade || grade->folder().compare(grade_year_path, Qt::CaseInsensitive) == 0)
        return;
    // Set while this window loaded, so it names the window's own grade and not the working one.
    const QString shown = dir_disp->text();
    message_box(in_language(QStringLiteral("DIE PUNTELYSTE VAN ") + shown +
                                QStringLiteral(" IS NOG OOP: DRUK OF SLUIT DIT EERS."),
                            QStringLiteral("THE MARK LISTS OF ") + shown +
                                QStringLiteral(" ARE STILL OPEN: PRINT OR CLOSE THEM FIRST.")),
                dialog_buttons::ok, dialog_icon::information);
}

// The keys go to what the window waits for: the group list while it is offered.
void sk127_puntelyste_prg::focus_waiting_control()
{
    if (vgg_lys_1->isVisible())
        vgg_lys_1->setFocus();
    else
        admin_exit->setFocus();
}

// Finishes the run that offered the groups, then goes on with the next. If the print step fails,
// the list stays hidden and the window waits for the user to leave.
void sk127_puntelyste_prg::vak_name_ok_Click()
{
    if (print_step())
        run_mark_lists();
}

// False when no printer was chosen, the printing failed or the window has gone. While the window
// exists, each way out unloads the options dialog, so the next run starts with a new one.
bool sk127_puntelyste_prg::print_step()
{
    vgg_lys_1->hide();
    vak_name_ok->hide();
    // The printer choice names the report chosen for this window; each list then heads its own
    // pages.
    report_heading = m_report_title;
    if (!choose_printer()) {
        unload_mark_list_options();
        return false;
    }
    // Under an Afrikaans interface the first language gives A and the second E; under an English
    // one, E and A.
    const bool interface_language = !options().second_print_language();
    mark_list_language =
        (ui_language_afrikaans == interface_language) ? QStringLiteral("A") : QStringLiteral("E");
    repaint();
    print_job_state[0] = -1;
    QPointer<sk127_puntelyste_prg> alive(this);
    // The empty case is tested first, as calling an empty std::function throws.
    const bool printed = !print_mark_lists_for_subjects || print_mark_lists_for_subjects(*this);
    if (!alive)
        return false;
    if (!printed) {
        unload_mark_list_options();
        return false;
    }
    end_report(false);
    unload_mark_list_options();
    return true;
}

// Loads a new dialog if none is loaded, so call it only during a run.
sk127_puntelyste_opsies& sk127_puntelyste_prg::options() const
{
    return mark_list_options();
}

mark_list_grouping sk127_puntelyste_prg::grouping() const
{
    return options().choices().grouping;
}

// Still answers during printing: hiding the list doesn't change its ticks.
QStringList sk127_puntelyste_prg::chosen_groups() const
{
    return vgg_lys_1->ticked_texts();
}

QList<int> sk127_puntelyste_prg::chosen_subjects() const
{
    // Asks for the loaded dialog only, so that a call between runs gives an empty list and doesn't
    // create a dialog.
    const sk127_puntelyste_opsies* o = loaded_mark_list_options();
    return o ? o->ticked_subjects() : QList<int>{};
}

void sk127_puntelyste_prg::admin_exit_Click()
{
    unload();
}

// The one way the window closes itself. The flag comes first, so that the run loop and show_form
// see the window as closed; unload_self comes last, as the object may not be used after it.
void sk127_puntelyste_prg::unload()
{
    m_unloaded = true;
    // Emptied after use, so a second call can't put the old values over newer ones.
    if (m_values_before) {
        m_values_before->put_back();
        m_values_before.reset();
    }
    Timer1->stop();
    unload_mark_list_options();
    unload_self(this);
}

void sk127_puntelyste_prg::Timer1_Timer()
{
    ops_datum->setText(display_date(serial_of_date(today())));
    ops_tyd->setText(time_text_now());
}

void sk127_puntelyste_prg::keyPressEvent(QKeyEvent* event)
{
    // Escape leaves the window just as the exit button does.
    if (event->key() == Qt::Key_Escape) {
        admin_exit_Click();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Has to run before the report chooser opens kind 11. It also connects the printing function,
// without which a print step would print no lists and still count as done.
void install_mark_lists_form()
{
    l_ruvavo_kies_druk::report_windows[11] = [] { sk127_puntelyste_prg::show_form(); };
    sk127_puntelyste_prg::print_mark_lists_for_subjects = [](sk127_puntelyste_prg& form) {
        return tavro::print_mark_lists_for_subjects(form);
    };
}

} // namespace tavro
