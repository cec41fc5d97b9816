/*
 * Shows a form that takes a period and a few options, then prints an attendance report or shows it
 * in a grid. Form_Load copies the program-wide report kind and sets the form up for it, which may
 * mean printing and closing at once. dr_ok_Click then reads the controls and branches on that
 * kind: the register and the daily absences go straight to the printer, while the summary is kept
 * in m_summary, shown in the grid and printed later by print_grid_Click. The form must go through
 * Form_Load before it is shown, as show_form does.
 */
#include "ruvavo/attendance/sk122_d4_prg.h"

#include "common/printing/begin_print_job.h"
#include "common/printing/class_selection.h"
#include "common/printing/druk_klas_kies.h"
#include "common/printing/end_report.h"
#include "common/printing/kies_drukker.h"
#include "common/printing/print_state.h"
#include "common/printing/report_grid_view.h"
#include "common/services/date_text.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/program_values.h"
#include "common/services/public_arrays.h"
#include "common/services/sorting.h"
#include "common/services/window_grade.h"
#include "common/windows/controls.h"
#include "common/windows/form_decoration.h"
#include "common/windows/form_helpers.h"
#include "common/windows/form_options.h"
#include "common/windows/grade_windows.h"
#include "common/windows/press_roads.h"
#include "common/windows/window_look.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/value.h"
#include "ruvavo/attendance/annexure_a.h"
#include "ruvavo/attendance/attendance_counts.h"
#include "ruvavo/attendance/attendance_register.h"
#include "ruvavo/attendance/attendance_summary_print.h"
#include "ruvavo/attendance/daily_absenteeism.h"
#include "ruvavo/attendance/staff_control_sheet.h"
#include "ruvavo/learner_browser/graad_jaar.h"
#include "ruvavo/learner_browser/l_ruvavo_kies_druk.h"
#include "ruvavo/shell/sk0_calendar.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>

namespace tavro {

std::int16_t attendance_report_kind = 0;
TAVRO_PROGRAM_VALUES(attendance_report_kind);

namespace {

// The longest period dr_ok_Click accepts for reports other than the grade and class summary.
constexpr int max_weeks = 15;

// The reports without a printer choice print on the default printer.
void start_default_print_job()
{
    // This value is shared by the whole program, so it is set before the job begins; a workbook
    // choice left by an earlier report would otherwise still stand.
    export_to_excel = false;
    print_job_state[0] = -1;
    begin_print_job();
}

} // namespace

// Held in a variable so that another chooser can be put in its place. Both callers treat an empty
// function like a cancelled choice.
std::function<bool()> sk122_d4_prg::printer_choice = choose_printer;

// Only builds the controls, places them in twips and connects them. What depends on the report
// kind or the current grade waits for Form_Load.
sk122_d4_prg::sk122_d4_prg(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("sk122_d4_prg"));
    setWindowTitle(QStringLiteral("TAVRO-BEHAVIOUR"));
    setFixedSize(twips_to_size(this, 9855, 7905));
    const auto rect = [this](double left, double top, double w, double h) {
        return twips_rect(this, left, top, w, h);
    };

    make_print_heading(this, {ops_ops1, admin_ops, dir_disp, ops_datum, ops_tyd, prg_version});
    const QFont bold = point_font(QStringLiteral("MS Sans Serif"), 9.75, true);

    druk_grid = new QTableWidget(this);
    druk_grid->setObjectName(QStringLiteral("druk_grid"));
    druk_grid->setGeometry(rect(120, 1200, 9615, 6015));
    druk_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    druk_grid->setRowCount(2);
    druk_grid->setColumnCount(2);

    datum_raam = new QFrame(this);
    datum_raam->setObjectName(QStringLiteral("datum_raam"));
    datum_raam->setGeometry(rect((9855 - 4335) / 2.0, 2000, 4335, 3480));
    set_back_colour(datum_raam, bgr_colour(0xE0E0E0));
    // The boxes are counted from 1 and element 0 of both arrays stays null. The rows stand 720
    // twips apart: box 1 at 240, box 2 at 960.
    for (int i : {1, 2}) {
        const double y = 240 + (i - 1) * 720;
        dr_teks[i] = make_label(datum_raam, QStringLiteral("dr_teks_%1").arg(i), bold, Qt::black);
        dr_teks[i]->setGeometry(rect(240, y, 1800, 300));
        dr_data[i] = new QLineEdit(datum_raam);
        set_array_element(dr_data[i], QStringLiteral("dr_data"), i);
        dr_data[i]->setAlignment(Qt::AlignCenter);
        dr_data[i]->setStyleSheet(
            QStringLiteral("QLineEdit { background: %1; }").arg(bgr_colour(0xC0E0FF).name()));
        dr_data[i]->setGeometry(rect(2160, y, 1800, 300));
        // The index is captured by value, so each box keeps its own number after the loop has
        // moved on.
        act_on_press(
            dr_data[i], [this, i] { dr_data_Click(i); }, press_keys::typed_box);
    }
    // The box is passed as a reference to the member pointer, so each call below fills the member
    // it names.
    const auto check = [&](QCheckBox*& box, const char* name, double y, bool on) {
        box = new QCheckBox(datum_raam);
        box->setObjectName(QLatin1String(name));
        box->setGeometry(rect(240, y, 3800, 300));
        box->setChecked(on);
    };
    check(dr_manlik, "dr_manlik", 1560, true);
    check(dr_vroulik, "dr_vroulik", 1860, true);
    check(dr_koshuis, "dr_koshuis", 2160, false);
    check(druk_laat_uitgeteken, "druk_laat_uitgeteken", 2460, false);
    dr_blanko_lyne = new QRadioButton(datum_raam);
    dr_blanko_lyne->setObjectName(QStringLiteral("dr_blanko_lyne"));
    dr_blanko_lyne->setGeometry(rect(240, 2760, 3000, 300));
    dr_excel = make_picture_button(datum_raam, QStringLiteral("dr_excel"), QStyle::SP_FileDialogDetailedView,
                                   rect(3360, 3000, 375, 375));
    // Form_Load brings this button back for report kinds 6 and 9.
    dr_excel->hide();
    dr_ok = make_picture_button(datum_raam, QStringLiteral("dr_ok"), QStyle::SP_DialogOkButton,
                                rect(3840, 3000, 375, 375));

    const double bottom = 7380;
    nuwe_graad_klas = make_picture_button(this, QStringLiteral("nuwe_graad_klas"),
                                          QStyle::SP_FileDialogListView, rect(120, bottom, 375, 375));
    print_grid = make_picture_button(this, QStringLiteral("print_grid"), QStyle::SP_FileDialogContentsView,
                                     rect(600, bottom, 375, 375));
    admin_exit = make_picture_button(this, QStringLiteral("admin_exit"), QStyle::SP_DialogCloseButton,
                                     rect(9360, bottom, 375, 375));

    Timer1 = make_clock_timer(this);

    // The captions follow the language at the moment the form is built; a later change of language
    // does not reach them by itself.
    set_captions(ui_language_afrikaans);

    connect(dr_ok, &QPushButton::clicked, this, &sk122_d4_prg::dr_ok_Click);
    connect(dr_excel, &QPushButton::clicked, this, &sk122_d4_prg::dr_excel_Click);
    connect(print_grid, &QPushButton::clicked, this, &sk122_d4_prg::print_grid_Click);
    connect(nuwe_graad_klas, &QPushButton::clicked, this, &sk122_d4_prg::nuwe_graad_klas_Click);
    connect(admin_exit, &QPushButton::clicked, this, &sk122_d4_prg::admin_exit_Click);
    connect(Timer1, &QTimer::timeout, this, &sk122_d4_prg::Timer1_Timer);
}

void sk122_d4_prg::set_captions(bool afrikaans)
{
    dr_teks[1]->setText(afrikaans ? QStringLiteral("VAN DATUM") : QStringLiteral("FROM DATE"));
    dr_teks[2]->setText(afrikaans ? QStringLiteral("TOT DATUM") : QStringLiteral("TO DATE"));
    dr_manlik->setText(afrikaans ? QStringLiteral("MANLIK") : QStringLiteral("MALE"));
    dr_vroulik->setText(afrikaans ? QStringLiteral("VROULIK") : QStringLiteral("FEMALE"));
    dr_koshuis->setText(afrikaans ? QStringLiteral("SLEGS KOSHUISLEERDERS")
                                  : QStringLiteral("HOSTEL RESIDENTS ONLY"));
    dr_blanko_lyne->setText(afrikaans ? QStringLiteral("EKSTRA BLANKO LYNE")
                                      : QStringLiteral("EXTRA BLANK LINES"));
    druk_laat_uitgeteken->setText(afrikaans ? QStringLiteral("DRUK LAAT/UITGETEKEN OOK")
                                            : QStringLiteral("PRINT LATE/SIGNED OUT ALSO"));
    admin_exit->setToolTip(QStringLiteral("EXIT"));
}

// Does the setup common to the reports first, then what the kind needs. On a False return close()
// has already been called, so the caller must not show the form.
bool sk122_d4_prg::Form_Load()
{
    m_report_kind = attendance_report_kind;
    centre_form(this);
    ops_datum->setText(display_date(serial_of_date(today())));
    // Called once by hand so that the time is there before the timer's first tick.
    Timer1_Timer();
    ops_ops1->setText(school_name);
    dir_disp->setText(show_data_context(this, false).text_or_empty());
    decorate_form(this);
    switch (m_report_kind) {
    case 5:
        admin_ops->setText(
            in_language(QStringLiteral("SKOOLBYWONINGSREGISTER"), QStringLiteral("ATTENDANCE REGISTER")));
        break;
    case 6:
        admin_ops->setText(
            in_language(QStringLiteral("GRAAD/KLAS-OPSOMMING"), QStringLiteral("GRADE/CLASS SUMMARY")));
        break;
    case 9:
        admin_ops->setText(
            in_language(QStringLiteral("DAAGLIKSE AFWESIGHEDE"), QStringLiteral("DAILY ABSENTEEISMS")));
        break;
    case 10:
        admin_ops->setText(
            in_language(QStringLiteral("PERSONEELKONTROLE"), QStringLiteral("STAFF CONTROLE")));
        break;
    // A kind without a title of its own, such as 0, takes the program's current report title.
    default:
        admin_ops->setText(report_title);
        break;
    }
    dr_blanko_lyne->setEnabled(false);
    keep_window_grade(*this, window_grade::current());
    // Loaded before the kinds are told apart, so the period filled in below for kinds 6 and 9
    // stands whatever was loaded.
    load_form_options(this);
    export_mode = false;

    if (m_report_kind == 5) {
        // The classes belong to a grade, so the grade and year are settled first; without them
        // there is nothing to print and the form closes.
        if (!ask_register_grade_year()) {
            close();
            return false;
        }
        choose_register_classes();
    } else if (m_report_kind == 10) {
        // The staff control sheet takes no period or options, so it is printed during the load and
        // the form is never shown.
        datum_raam->hide();
        start_default_print_job();
        print_staff_control_sheet();
        close();
        return false;
    } else if (m_report_kind == 6 || m_report_kind == 9) {
        // The list is sorted with its "~" marks still in place and cleaned only afterwards. The
        // cleaning starts at 1 and leaves entry 0 as it is.
        sort_list_box(public_arrays.valid_grades, public_arrays.print_grades, 1, QStringLiteral("A"));
        for (int i = 1; i < public_arrays.valid_grades.size(); ++i)
            public_arrays.valid_grades[i] = public_arrays.valid_grades[i].remove(u'~').trimmed();
        dr_excel->show();
        const QDate now = today();
        // The period is one month ending today: on 15 March it starts on 16 February. On 31 March,
        // going back a month gives the last day of February, so it starts on 1 March.
        dr_data[1]->setText(display_date(serial_of_date(now.addMonths(-1).addDays(1))));
        dr_data[2]->setText(display_date(serial_of_date(now)));
    }
    // The keys start in the dates, which the report asks for first, not in the grid under them.
    if (!datum_raam->isHidden())
        dr_data[1]->setFocus();
    keep_shown_form_options(this);
    // Started last, so a load that closed the form leaves no clock running.
    Timer1->start();
    return true;
}

// The dates go along as typed, not parsed. The male, female and blank line choices are not part of
// the summary's input; only register_input passes them on.
attendance_summary_input sk122_d4_prg::summary_input() const
{
    attendance_summary_input input;
    input.from_text = dr_data[1]->text();
    input.to_text = dr_data[2]->text();
    input.hostel_only = dr_koshuis->isChecked();
    input.late_and_signed_out = druk_laat_uitgeteken->isChecked();
    input.export_run = export_mode;
    return input;
}

// The options are saved before the period is checked, so they are kept even when the period is
// refused or the printer choice cancelled.
void sk122_d4_prg::dr_ok_Click()
{
    save_form_options(this);
    // Each date goes from text to a day number and then to a QDate, the form in which the weeks
    // are counted.
    const QDate from = date_of_serial(text_to_date(value(dr_data[1]->text())).days);
    const QDate to = date_of_serial(text_to_date(value(dr_data[2]->text())).days);
    const int weeks = attendance_week_count(from, to);
    // 15 weeks pass and 16 are refused, with the form left open so that the dates can be
    // corrected. Kind 6 may cover a longer period.
    if (weeks > max_weeks && m_report_kind != 6) {
        beep();
        message_box(
            in_language(QStringLiteral("HIERDIE VERSLAG KAN SLEGS IN KWARTAALVERBAND GEBRUIK WORD!\r\n") +
                            QString::number(weeks) + QStringLiteral(" WEKE IS TE VEEL, HERSTEL DATUMS ASB."),
                        QStringLiteral("THIS REPORT CAN ONLY BE USED FOR A SINGLE TERM!\r\n") +
                            QString::number(weeks) +
                            QStringLiteral(" WEEKS ARE TO MANY, CORRECT DATES PLEASE")),
            dialog_buttons::ok, dialog_icon::critical);
        return;
    }
    if (m_report_kind == 5) {
        // The job's own heading, not the one a job cancelled before it left.
        report_heading = admin_ops->text();
        if (!printer_choice || !printer_choice())
            return;
        print_job_state[0] = -1;
        // No chosen classes becomes a list of one empty line, so the loop runs once, for the whole
        // grade. Two classes give two passes within the same print job.
        const QStringList lines = m_register_classes.isEmpty() ? QStringList{QString()} : m_register_classes;
        for (const QString& line : lines) {
            if (!print_attendance_register(line, register_input())) {
                // A register that reports failure stops the remaining classes, but the job already
                // begun must still be ended before the form closes.
                end_report();
                close();
                return;
            }
        }
        end_report();
    } else if (is_ruvavo_program || m_report_kind == 6) {
        // This branch is tested before kind 9, so in TAVRO-RUVAVO that kind gets the summary as
        // well. The period frame lies over the grid and has to go before the result can be seen.
        datum_raam->hide();
        m_summary = build_attendance_summary(summary_input());
        // A refusal has closed this window while it counted.
        if (m_summary.unread.closed_out())
            return;
        // The grid is filled before the message about what was not counted, so the figures it
        // speaks of are already in place.
        show_summary();
        if (const QString missing = m_summary.unread.note(); !missing.isEmpty())
            message_box(missing + in_language(QStringLiteral(": NIE IN HIERDIE OPSOMMING GETEL NIE!"),
                                              QStringLiteral(": NOT COUNTED IN THIS SUMMARY!")),
                        dialog_buttons::ok, dialog_icon::exclamation);
    } else if (m_report_kind == 9) {
        // No end_report follows here, because print_daily_absenteeism ends the report itself. The
        // form stays open for another period.
        start_default_print_job();
        print_daily_absenteeism(absenteeism_input{dr_data[1]->text(), dr_data[2]->text(),
                                                  dr_koshuis->isChecked(),
                                                  druk_laat_uitgeteken->isChecked()});
    }
}

register_options sk122_d4_prg::register_input() const
{
    register_options options;
    options.from_text = dr_data[1]->text();
    options.to_text = dr_data[2]->text();
    options.male = dr_manlik->isChecked();
    options.female = dr_vroulik->isChecked();
    options.hostel_only = dr_koshuis->isChecked();
    options.late_and_signed_out = druk_laat_uitgeteken->isChecked();
    options.blank_lines = dr_blanko_lyne->isChecked();
    return options;
}

bool sk122_d4_prg::ask_register_grade_year()
{
    // The prompt answers through this shared flag. Without clearing it first, a choice made
    // earlier would make a cancelled prompt look answered.
    grade_year_chosen = false;
    graad_jaar::choose(this);
    if (grade_year_chosen) {
        dir_disp->setText(show_data_context(this, false).text_or_empty());
        // The register's grade is the one chosen now.
        keep_window_grade(*this, window_grade::current());
    }
    return grade_year_chosen;
}

void sk122_d4_prg::choose_register_classes()
{
    // None ticked is the whole grade.
    m_register_classes = druk_klas_kies::choose_classes(this);
}

void sk122_d4_prg::show_summary()
{
    show_report_grid(m_summary.grid, druk_grid);
    fit_columns_into_view(druk_grid);
}

// Works only for kind 6 outside TAVRO-RUVAVO. The workbook is made from the two dates alone,
// without m_summary or the week limit of dr_ok_Click, and the form closes afterwards.
void sk122_d4_prg::dr_excel_Click()
{
    if (is_ruvavo_program || m_report_kind != 6)
        return;
    export_mode = true;
    datum_raam->hide();
    export_attendance_workbook(dr_data[1]->text(), dr_data[2]->text());
    admin_exit_Click();
}

void sk122_d4_prg::dr_data_Click(int index)
{
    // The index must be 1 or 2, as element 0 holds no box.
    QLineEdit* box = dr_data[static_cast<std::size_t>(index)];
    const QString before = box->text();
    // An empty box gets today's date first, so that the calendar has a day to open on; the saved
    // text brings the emptiness back if nothing is picked.
    if (before.trimmed().isEmpty())
        box->setText(display_date(serial_of_date(today())));
    const QDate shown = date_of_serial(text_to_date(value(box->text())).days);
    // Closing the calendar without a pick leaves the box as it was before the click.
    const std::optional<QString> picked = sk0_calendar::pick_date(this, shown);
    box->setText(picked ? *picked : before);
}

// Prints the summary already held in m_summary without counting again. A cancelled choice leaves
// the form open; a printed summary closes it.
void sk122_d4_prg::print_grid_Click()
{
    // The job's own heading, not the one a job cancelled before it left.
    report_heading = attendance_summary_heading(m_summary, dr_data[1]->text(), dr_data[2]->text());
    if (!printer_choice || !printer_choice())
        return;
    // Draws the window at once instead of waiting for the event loop, which does not run again
    // until the printing below returns.
    repaint();
    print_attendance_summary(m_summary, dr_data[1]->text(), dr_data[2]->text());
    admin_exit_Click();
}

void sk122_d4_prg::nuwe_graad_klas_Click()
{
    // The new choice replaces the old list as a whole and counts from the next register printed
    // with OK.
    choose_register_classes();
}

// The timer is stopped first so that it does not tick on a closed form. A form made by show_form
// is deleted after closing, so pointers to it must not be kept.
void sk122_d4_prg::admin_exit_Click()
{
    Timer1->stop();
    close();
}

void sk122_d4_prg::Timer1_Timer()
{
    ops_tyd->setText(time_text_now());
}

sk122_d4_prg* sk122_d4_prg::show_form(QWidget* owner)
{
    // Over the frame, so that a click into the frame leaves it in front.
    auto* form = new sk122_d4_prg(owner ? owner : program_frame_window());
    // Set before the load, because Form_Load may close the form itself. The form then deletes
    // itself, and the null return keeps the caller from touching it.
    form->setAttribute(Qt::WA_DeleteOnClose);
    if (!form->Form_Load())
        return nullptr;
    form->show();
    return form;
}

void install_attendance_report_form()
{
    // The 12 is the place in the chooser, not the kind of report. Form_Load reads
    // attendance_report_kind, so that must be set before this window is opened.
    l_ruvavo_kies_druk::report_windows[12] = [] { sk122_d4_prg::show_form(nullptr); };
}

} // namespace tavro
