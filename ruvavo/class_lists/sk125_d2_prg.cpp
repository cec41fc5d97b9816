/*
 * Runs the class-list window, which takes one printing job after another. A cycle picks the
 * classes, runs the shared options dialog, copies its answers and then either prints at once
 * (photo gallery, barcodes) or lets the user edit column headings first; print_dispatch then calls
 * the print hook per class and gender group. The copied options, the chosen classes and the state
 * object carry the job between these steps, so the steps must run in that order. Form_Load runs
 * the first cycle itself, and the form may already be closed when it returns. The install function
 * at the end fills the hooks and registers the window.
 */
#include "ruvavo/class_lists/sk125_d2_prg.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/open_data_files.h"
#include "common/datafiles/open_table.h"
#include "common/marks/subject_files.h"
#include "common/printing/class_selection.h"
#include "common/printing/code39.h"
#include "common/printing/druk_klas_kies.h"
#include "common/printing/end_report.h"
#include "common/printing/kies_drukker.h"
#include "common/printing/print_state.h"
#include "common/records/additional_data.h"
#include "common/records/learner_history.h"
#include "common/records/learner_state.h"
#include "common/services/date_text.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/program_values.h"
#include "common/services/window_grade.h"
#include "common/windows/controls.h"
#include "common/windows/form_decoration.h"
#include "common/windows/form_helpers.h"
#include "common/windows/grade_windows.h"
#include "common/windows/keyboard_focus.h"
#include "common/windows/learner_list_view.h"
#include "common/windows/loaded_dialog.h"
#include "common/windows/press_roads.h"
#include "common/windows/window_look.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/printer/printer.h"
#include "platform/truncation.h"
#include "platform/value.h"
#include "ruvavo/class_lists/barcode_lists.h"
#include "ruvavo/class_lists/class_list_print.h"
#include "ruvavo/class_lists/sk125_d2_opsies.h"
#include "ruvavo/learner_browser/l_ruvavo_kies_druk.h"

#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>

namespace tavro {

// Empty until install_class_list_form assigns it. print_dispatch tests it before each call, so
// without it a run goes through its steps but prints no list.
std::function<void(sk125_d2_prg&, const QString&, const QString&)> sk125_d2_prg::print_class_list;
// Also filled by install_class_list_form. When it is empty, a barcode choice simply ends the
// cycle.
std::function<void(sk125_d2_prg&)> sk125_d2_prg::print_barcode_lists;

namespace {

constexpr double form_width = 9855;
constexpr double form_height = 7920;
// Rows 0 to 7 of the heading editor stand in the left block; the rest continue at the top of the
// right one.
constexpr int left_block_rows = 8;
// Limits a heading in the editor. QLineEdit cuts text set from code as well, and the nickname
// heading, padded to 25 characters, just fits.
constexpr int heading_length = 25;

// The options as the dialog holds them when the user confirms it.
class_list_choices confirmed_options(const sk125_d2_opsies& o)
{
    // Copies the answers of the dialog, but not the editor's positions, headings and sort marks;
    // choices() adds those at print time. The column loop starts at 1 because the dialog has no
    // box 0, so entry 0 keeps its initial value.
    class_list_choices c;
    for (std::size_t i = 0; i < c.opsie.size(); ++i)
        c.opsie[i] = o.ticked(static_cast<int>(i));
    for (int i = 1; i <= optional_column_total; ++i)
        c.columns[static_cast<std::size_t>(i)] = o.column_ticked(i);
    // One button of each pair is enough: the dialog's OK leaves one of 1 and 2 and one of 3 and 4
    // chosen, so false here means full names and alphabetic order.
    c.call_names = o.choice(2);
    c.numeric_order = o.choice(4);
    c.horizontal_headings = o.horizontal_headings();
    c.copies = o.copies();
    c.column_count = o.column_count();
    c.blank_lines = o.blank_lines();
    c.line_height = o.line_height();
    return c;
}

} // namespace

// Builds the window with the heading editor hidden and the clock not started; data and captions
// come with Form_Load. As in the options dialog, the window flags ask for a title bar without a
// close button, and admin_exit is the button for leaving.
sk125_d2_prg::sk125_d2_prg(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("sk125_d2_prg"));
    setWindowTitle(QStringLiteral("TAVRO-ADMIN"));
    setFixedSize(twips_to_size(this, form_width, form_height));
    const auto rect = [this](double left, double top, double w, double h) {
        return twips_rect(this, left, top, w, h);
    };

    // Has to come first: it provides the heading labels, and admin_ops is resized just below.
    QFrame* band = make_print_heading(this, {ops_ops1, admin_ops, dir_disp, ops_datum, ops_tyd, prg_version});
    const QFont bold = point_font(QStringLiteral("MS Sans Serif"), 9.75, true);
    // The title is shorter here, to leave room for the list's name beside it.
    admin_ops->setGeometry(rect(120, 360, 3000, 360));
    admin_titel = make_label(band, QStringLiteral("admin_titel"), bold, Qt::darkRed);
    admin_titel->setGeometry(rect(3240, 360, 4440, 360));

    ppl_grid = new QTreeView(this);
    ppl_grid->setObjectName(QStringLiteral("ppl_grid"));
    ppl_grid->setGeometry(rect(120, 1200, 9615, 6015));

    // The heading editor, on top of the learner list: rows 0 to 7 on the left, 8 to 14 right.
    kolom_opskrif_raam = new QFrame(this);
    kolom_opskrif_raam->setObjectName(QStringLiteral("kolom_opskrif_raam"));
    kolom_opskrif_raam->setGeometry(rect(240, 1440, 9375, 3600));
    kolom_opskrif_raam->setFrameShape(QFrame::Box);
    set_back_colour(kolom_opskrif_raam, bgr_colour(0xE0E0E0));
    kor_teks = make_label(kolom_opskrif_raam, QStringLiteral("kor_teks"), bold, Qt::blue);
    kor_teks->setGeometry(rect(120, 60, 4000, 300));
    const QFont arial = point_font(QStringLiteral("Arial"), 8.25);
    const QFont arial_bold = point_font(QStringLiteral("Arial"), 8.25, true);
    constexpr std::array<double, 2> block_left{120, 4800};
    // Two blocks of three titles: t / 3 gives the block and t % 3 the place in it. Title 4 is the
    // second of the right block, so its left edge is 4800 + 480 = 5280. Titles 1 and 4 stand over
    // the wide heading boxes and are widened after the loop.
    for (int t = 0; t < 6; ++t) {
        const double left = block_left[static_cast<std::size_t>(t / 3)] + std::array<double, 3>{0, 480, 3960}[t % 3];
        QLabel* title = make_label(kolom_opskrif_raam, QString(), arial_bold, Qt::black);
        set_array_element(title, QStringLiteral("tt_ops"), t);
        title->setGeometry(rect(left, 360, 420, 240));
        tt_ops[static_cast<std::size_t>(t)] = title;
    }
    tt_ops[1]->setGeometry(rect(block_left[0] + 480, 360, 3420, 240));
    tt_ops[4]->setGeometry(rect(block_left[1] + 480, 360, 3420, 240));
    const QString box_style = QStringLiteral("QLineEdit { background: %1; }").arg(bgr_colour(0xC0FFFF).name());
    for (int r = 0; r < editor_rows; ++r) {
        // Row 7 is the last on the left, at 660 + 300 * 7 = 2760 twips; row 8 starts the right
        // block at 660 again.
        const double left = block_left[r < left_block_rows ? 0 : 1];
        const double y = 660 + 300.0 * (r < left_block_rows ? r : r - left_block_rows);
        // Each box gets the form as event filter, though eventFilter acts on the heading boxes
        // alone and passes the others on.
        const auto box = [&](const char* name, double x, double w) {
            auto* edit = new QLineEdit(kolom_opskrif_raam);
            set_array_element(edit, QLatin1String(name), r);
            edit->setGeometry(rect(x, y, w, 285));
            edit->setFont(arial);
            edit->setStyleSheet(box_style);
            edit->installEventFilter(this);
            return edit;
        };
        kor_posisie[static_cast<std::size_t>(r)] = box("kor_posisie", left, 420);
        kor_data[static_cast<std::size_t>(r)] = box("kor_data", left + 480, 3420);
        kor_data[static_cast<std::size_t>(r)]->setMaxLength(heading_length);
        kor_sort[static_cast<std::size_t>(r)] = box("kor_sort", left + 3960, 420);
        // Read-only because the mark is set by pressing the box, which steps through the marks in
        // kor_sort_Click. Typed text would be a mark that method doesn't know.
        kor_sort[static_cast<std::size_t>(r)]->setReadOnly(true);
        kor_sort[static_cast<std::size_t>(r)]->setAlignment(Qt::AlignCenter);
        // r is captured by value; a reference to the loop variable would no longer be valid when
        // the box is pressed.
        act_on_press(kor_sort[static_cast<std::size_t>(r)], [this, r] { kor_sort_Click(r); });
    }
    tt_teks = make_label(kolom_opskrif_raam, QStringLiteral("tt_teks"), arial, Qt::black);
    tt_teks->setGeometry(rect(120, 3120, 8000, 300));
    kor_ok = make_picture_button(kolom_opskrif_raam, QStringLiteral("kor_ok"), QStyle::SP_DialogOkButton);
    kor_ok->setGeometry(rect(8880, 3060, 375, 375));
    kor_ok->setIconSize(QSize(18, 18));
    kolom_opskrif_raam->hide();

    nuwe_graad_klas =
        make_picture_button(this, QStringLiteral("nuwe_graad_klas"), QStyle::SP_FileDialogListView);
    nuwe_graad_klas->setGeometry(rect(120, 7380, 375, 375));
    nuwe_graad_klas->setIconSize(QSize(18, 18));
    admin_exit = make_picture_button(this, QStringLiteral("admin_exit"), QStyle::SP_DialogCloseButton);
    admin_exit->setGeometry(rect(9360, 7380, 375, 375));
    admin_exit->setIconSize(QSize(18, 18));

    Timer1 = make_clock_timer(this);

    // Shows the progress text beside the title. repaint draws at once, where update would wait for
    // the event loop, which doesn't run while a list is being prepared in one go. print_dispatch
    // clears the text at the end.
    state.show_progress = [this](const QString& text) {
        admin_titel->setText(text);
        admin_titel->repaint();
    };
    connect(kor_ok, &QPushButton::clicked, this, &sk125_d2_prg::kor_ok_Click);
    connect(nuwe_graad_klas, &QPushButton::clicked, this, &sk125_d2_prg::nuwe_graad_klas_Click);
    connect(admin_exit, &QPushButton::clicked, this, &sk125_d2_prg::admin_exit_Click);
    connect(Timer1, &QTimer::timeout, this, &sk125_d2_prg::Timer1_Timer);
}

sk125_d2_prg::~sk125_d2_prg() = default;

// Titles 0 to 2 head the left block and 3 to 5 the right one, so each pass of the loop names one
// block. The texts must agree with the legend in tt_teks, which explains the three letters.
void sk125_d2_prg::set_captions(bool afrikaans)
{
    admin_ops->setText(afrikaans ? QStringLiteral("KLASLYSTE") : QStringLiteral("CLASS LISTS"));
    nuwe_graad_klas->setToolTip(afrikaans ? QStringLiteral(" Kies klas/reeks klasse om te druk ")
                                          : QStringLiteral(" Select class/range classes to print "));
    kor_teks->setText(afrikaans ? QStringLiteral("KOLOMOPSKRIFTE") : QStringLiteral("COLUMN HEADINGS"));
    for (int block : {0, 3}) {
        tt_ops[static_cast<std::size_t>(block)]->setText(afrikaans ? QStringLiteral("K") : QStringLiteral("C"));
        tt_ops[static_cast<std::size_t>(block + 1)]->setText(afrikaans ? QStringLiteral("OPSKRIF")
                                                                       : QStringLiteral("HEADING"));
        tt_ops[static_cast<std::size_t>(block + 2)]->setText(QStringLiteral("S"));
    }
    tt_teks->setText(afrikaans
                         ? QStringLiteral("K = Kolom nr,     OPSKRIF = Kolom opskrif,     S = Sorteer-orde van kolom")
                         : QStringLiteral("C = Column no,     HEADING = Column heading,     S = Sort order of column"));
    admin_exit->setToolTip(QStringLiteral("EXIT"));
}

// Opens the data, shows the window and runs the first job before it returns. False means that the
// table could not be opened or that the user ended the form during that first job, for instance by
// answering No to the grade-list question.
bool sk125_d2_prg::Form_Load()
{
    centre_form(this);
    ops_ops1->setText(school_name);
    dir_disp->setText(show_data_context(this, false).text_or_empty());
    decorate_form(this);
    // Called once by hand so that date and time are there before the timer's first tick.
    Timer1_Timer();
    set_captions(ui_language_afrikaans);
    if (!open_table_on_data_control(grade_year_path, ppl_dta, false)) {
        unload();
        return false;
    }
    // VAKDTA must be open before the first cycle, since build_subject_list reads it as soon as
    // column 14 is ticked.
    for (const char* key : {"PPLADD", "PPLDEL", "VAKDTA", "KHDTA"})
        open_data_files(QLatin1String(key), grade_year_path);
    // The rows count each learner's years in the phase and find LSEN learners' additional data.
    load_history_index();
    load_additional_data_index();
    load_class_list_learners();
    keep_window_grade(*this, window_grade::current());
    Timer1->start();
    // Shown before the first cycle, so that the class choice and the options dialog come up over a
    // visible window.
    show();
    nuwe_graad_klas_Click();
    // The click above may have unloaded the form; the flag set in unload carries that back to
    // show_form.
    return !m_unloaded;
}

void sk125_d2_prg::load_class_list_learners()
{
    fill_learner_list_view(ppl_grid, ppl_dta, nullptr, QString(), false, false, false);
}

// Hands the dialog the height of the print grid's first row, or the default height while the grid
// has no rows and row 0 can't be asked.
sk125_d2_opsies& sk125_d2_prg::options()
{
    return loaded_options_for<sk125_d2_opsies>(
        *this, state.druk_grid.rows() > 0 ? state.druk_grid.row_height(0) : report_grid::default_row_height);
}

// Starts a new cycle. The answer replaces the earlier classes, and an empty list stands for the
// whole grade, which prepare_class_list_options has the user confirm.
void sk125_d2_prg::nuwe_graad_klas_Click()
{
    m_chosen_classes = druk_klas_kies::choose_classes(this);
    prepare_class_list_options(report_kind);
}

// Takes the cycle from the options to the next waiting point. The photo gallery prints straight
// away and the barcode lists go to their hook; other lists collect what their columns need and
// stop at the heading editor, from which kor_ok_Click goes on. The gallery is tested first, so it
// wins when both boxes are ticked, and job_heading tests in the same order.
void sk125_d2_prg::prepare_class_list_options(std::int16_t)
{
    // Built anew for each cycle, as prepare_heading_editor copies its texts from here, in the
    // language now in use.
    state.optional_column_headings = optional_column_headings(ui_language_afrikaans);
    sk125_d2_opsies& o = options();
    // The result is not looked at, because OK and Esc both leave the dialog through its OK
    // handling.
    o.exec();
    // The dialog is shared: the cycle prints what was confirmed for it, whatever another form
    // shows in the dialog while this one waits at its headings.
    m_options = confirmed_options(o);
    if (m_options.opsie[6]) {
        print_dispatch();
        return;
    }
    if (m_options.opsie[7]) {
        if (print_barcode_lists)
            print_barcode_lists(*this);
        return;
    }
    // Column 14 is the last technical subject; its lookup by learner number is built just for jobs
    // that print it.
    if (m_options.columns[14])
        build_subject_list();
    if (m_chosen_classes.isEmpty() &&
        message_box(in_language(QStringLiteral("WIL U DEFNITIEF 'N GRAADLYS DRUK ?"),
                                QStringLiteral("DO YOU DEFINITELY WANT TO PRINT A GRADE LIST ?")),
                    dialog_buttons::yes_no, dialog_icon::question) == dialog_answer::no) {
        // No ends the whole form, not just this cycle. The method must return at once, since the
        // editor has no use on a closed form.
        unload();
        return;
    }
    // Column 13 holds the ages, which need a date to be reckoned at.
    if (m_options.columns[13])
        ask_age_reference_date();
    prepare_heading_editor();
}

// Maps each learner number, as text, to the number of a VAKDTA record, so that a row can find its
// subjects without searching the file. Records are numbered from 1. A failed read ends the loop
// and keeps what was found so far.
void sk125_d2_prg::build_subject_list()
{
    state.vak_tnr_lys.clear();
    auto& subjects = keys::VAKDTA;
    subjects.recount();
    for (int n = 1; n <= subjects.record_count; ++n) {
        if (!subjects.read(n))
            break;
        // A record the loader's check refuses (its repair refused) is no learner's subjects.
        if (subjects.record.VD_T_NR <= 0 || !subject_allocation_readable(subjects.buffer()))
            continue;
        // Format 'f' without decimals gives plain digits. The default format keeps six significant
        // digits and would turn 1234567 into 1.23457e+06, which no lookup by number would match.
        const QString number = QString::number(static_cast<double>(subjects.record.VD_T_NR), 'f', 0);
        // The first record of a learner counts: with the same number in records 3 and 9, the map
        // keeps 3.
        if (!state.vak_tnr_lys.contains(number))
            state.vak_tnr_lys.insert(number, n);
    }
}

// Asks for the day at which ages are reckoned, offering today, and leaves it in state as a day
// number. The answer is replaced in each cycle that prints the ages.
void sk125_d2_prg::ask_age_reference_date()
{
    const QString today_text = display_date(serial_of_date(today()));
    const std::optional<QString> answer =
        input_box(in_language(QStringLiteral("DATUM VIR BEREKENING VAN OUDERDOM"),
                              QStringLiteral("DATE FOR CACULATION OF AGE")),
                  QString(), today_text);
    // Cancel or an empty answer takes the date the box offered: a zero date would print
    // ages of over a hundred years.
    const QString text = answer && !answer->trimmed().isEmpty() ? *answer : today_text;
    state.age_reference_date = text_to_date(value(text)).days;
}

// Empties the editor, shows as many rows as the list has columns and puts the ticked optional
// columns into the first rows. With 15 columns and ticks at 2, 5 and 13, rows 0 to 2 get the
// positions 1, 2 and 3 with those headings, and the other rows stay blank for headings of the
// user's own.
void sk125_d2_prg::prepare_heading_editor()
{
    for (int r = 0; r < editor_rows; ++r) {
        const auto i = static_cast<std::size_t>(r);
        kor_posisie[i]->clear();
        kor_data[i]->clear();
        kor_sort[i]->clear();
    }
    // The editor can't show more rows than it has, even if more columns were chosen.
    const int n = std::min(m_options.column_count, editor_rows);
    for (int r = 0; r < editor_rows; ++r) {
        const auto i = static_cast<std::size_t>(r);
        // Rows beyond n are hidden, not just left blank. They were emptied above, so choices()
        // reads no leftovers of an earlier cycle from them.
        for (QLineEdit* box : {kor_posisie[i], kor_data[i], kor_sort[i]})
            box->setVisible(r < n);
    }
    state.optional_column_count = 0;
    for (int column = 1; column <= optional_column_total; ++column) {
        if (!m_options.columns[static_cast<std::size_t>(column)])
            continue;
        ++state.optional_column_count;
        if (state.optional_column_count > n)
            break;
        // Ticked columns close up: the row follows from how many were ticked so far, not from the
        // column's own number. Ticked columns that find no row left get no heading here.
        const auto r = static_cast<std::size_t>(state.optional_column_count - 1);
        kor_posisie[r]->setText(QString::number(state.optional_column_count));
        kor_data[r]->setText(state.optional_column_headings[static_cast<std::size_t>(column)]);
    }
    show_panel_in_front(kolom_opskrif_raam);
}

// Steps the mark of one row from blank to ">" to "<" and back to blank. Setting a mark clears the
// others, so at most one column carries the sort order.
void sk125_d2_prg::kor_sort_Click(int row)
{
    QLineEdit* box = kor_sort.at(static_cast<std::size_t>(row));
    const QString now = box->text();
    QString next;
    if (now.isEmpty())
        next = QStringLiteral(">");
    else if (now == u">")
        next = QStringLiteral("<");
    else if (now == u"<")
        next = QString();
    else
        return;
    box->setText(next);
    // A mark just taken away leaves no other to clear, as there was one at most.
    if (next.isEmpty())
        return;
    for (QLineEdit* other : kor_sort) {
        if (other != box)
            other->clear();
    }
}

void sk125_d2_prg::kor_ok_Click()
{
    print_dispatch();
}

// Prints the job from the copied options and the editor. The class filter is put back when the
// method returns, which is after end_report. If no printer is chosen the method stops before the
// filter is touched, with the editor already hidden; a new cycle brings it back.
void sk125_d2_prg::print_dispatch()
{
    kolom_opskrif_raam->hide();
    // The printer choice and the job's file name what the job holds; each list then heads its
    // own pages.
    report_heading = job_heading();
    if (!choose_printer())
        return;
    name_print_job(report_heading);
    // Notes gathered by the lists of this run go to end_report below, so those of an earlier run
    // must be gone first.
    state.run_notes.clear();
    // The orientation is a printer setting, so a run that exports to Excel leaves it alone.
    if (!export_to_excel)
        current_printer().set_orientation(m_options.opsie[5] ? page_orientation::landscape
                                                             : page_orientation::portrait);
    repaint();
    print_job_state[0] = -1;
    // Each list sets the class filter for its pages; the run puts back what the user had.
    const keep_values keep(class_filter, class_filter_text);
    // An empty choice becomes one empty entry, so that the loop below still runs once, for the
    // whole grade.
    const QStringList entries = m_chosen_classes.isEmpty() ? QStringList{QString()} : m_chosen_classes;
    const QStringList groups =
        m_options.opsie[4] ? QStringList{QStringLiteral("M"), QStringLiteral("VF")} : QStringList{QString()};
    // Groups run within a class: three classes with the genders apart make six calls, both groups
    // of the first class before the second class begins.
    for (const QString& entry : entries) {
        for (const QString& group : groups) {
            if (print_class_list)
                print_class_list(*this, entry, group);
        }
    }
    end_report(false, true, {}, state.run_notes);
    admin_titel->clear();
}

// Names the job by its kind and classes. The special lists come before the test for no classes, so
// a photo gallery of the whole grade is still called a gallery. With two classes chosen, an
// ordinary job is headed CLASS LISTS and with one CLASS LIST.
QString sk125_d2_prg::job_heading() const
{
    const QStringList& classes = m_chosen_classes;
    const bool several = classes.size() > 1;
    QString kind;
    if (m_options.opsie[6])
        kind = in_language(QStringLiteral("FOTO GALLERY"), QStringLiteral("PHOTO GALLERY"));
    else if (m_options.opsie[7])
        kind = several ? in_language(QStringLiteral("STAWEKODELYSTE"), QStringLiteral("BARCODE LISTS"))
                       : in_language(QStringLiteral("STAWEKODELYS"), QStringLiteral("BARCODE LIST"));
    else if (classes.isEmpty())
        kind = in_language(QStringLiteral("GRAADLYS"), QStringLiteral("GRADE LIST"));
    else
        kind = several ? in_language(QStringLiteral("KLASLYSTE"), QStringLiteral("CLASS LISTS"))
                       : in_language(QStringLiteral("KLASLYS"), QStringLiteral("CLASS LIST"));
    return heading_for_classes(kind, classes);
}

// Joins the options confirmed for this cycle with what the editor holds at the moment of the call,
// so edits count up to the time of printing. Reading the shared dialog here instead could pick up
// choices made for another form.
class_list_choices sk125_d2_prg::choices() const
{
    class_list_choices c = m_options;
    for (std::size_t r = 0; r < editor_rows; ++r) {
        c.positions[r] = kor_posisie[r]->text();
        c.headings[r] = kor_data[r]->text();
        c.sort_marks[r] = kor_sort[r]->text();
    }
    c.grade_list = m_chosen_classes.isEmpty();
    return c;
}

// A blank position counts as 0, the same test eventFilter uses to find a row without a number.
// Positions the user types begin at 1.
int sk125_d2_prg::editor_position(int row) const
{
    return truncate_to<int>(leading_number(kor_posisie.at(static_cast<std::size_t>(row))->text()));
}

QString sk125_d2_prg::editor_heading(int row) const
{
    return kor_data.at(static_cast<std::size_t>(row))->text();
}

QString sk125_d2_prg::editor_sort(int row) const
{
    return kor_sort.at(static_cast<std::size_t>(row))->text();
}

void sk125_d2_prg::admin_exit_Click()
{
    unload();
}

// The flag tells a Form_Load that is still inside its first cycle that the form is finished. The
// timer is stopped before the window goes.
void sk125_d2_prg::unload()
{
    m_unloaded = true;
    Timer1->stop();
    unload_self(this);
}

void sk125_d2_prg::Timer1_Timer()
{
    ops_datum->setText(display_date(serial_of_date(today())));
    ops_tyd->setText(time_text_now());
}

// Serves the heading boxes: entering one numbers its row, and small letters typed into it become
// capitals. What isn't handled here goes to the base class.
bool sk125_d2_prg::eventFilter(QObject* watched, QEvent* event)
{
    for (int r = 0; r < editor_rows; ++r) {
        const auto i = static_cast<std::size_t>(r);
        if (watched != kor_data[i])
            continue;
        // A row without a position takes its own place when its heading is entered, so row 4
        // becomes 5. A position already there stays, which lets the user put a heading at another
        // column.
        if (event->type() == QEvent::FocusIn && leading_number(kor_posisie[i]->text()) == 0)
            kor_posisie[i]->setText(QString::number(r + 1));
        if (event->type() == QEvent::KeyPress) {
            // Headings are typed in capitals.
            auto* key = static_cast<QKeyEvent*>(event);
            const QString typed = key->text();
            if (typed.size() == 1 && typed[0] >= u'a' && typed[0] <= u'z' &&
                !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
                // insert replaces a selection and keeps to the maximum length as normal typing
                // does; returning true stops the small letter from being added as well. Only a to
                // z are changed here, and keys with Ctrl or Alt pass through so that shortcuts
                // keep working.
                kor_data[i]->insert(typed.toUpper());
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

sk125_d2_prg* sk125_d2_prg::show_form(QWidget* owner)
{
    // Over the frame, so that a click into the frame leaves it in front.
    auto* form = new sk125_d2_prg(owner ? owner : program_frame_window());
    // Set before Form_Load, because the form can already be closed in there. The form then deletes
    // itself, so callers don't own it, and after a null answer there is no form to use.
    form->setAttribute(Qt::WA_DeleteOnClose);
    if (!form->Form_Load())
        return nullptr;
    return form;
}

// Has to run before the window is first used: it gives the form its two print hooks and makes
// report windows 8 and 9 both open this form. The openers drop the returned pointer, as the form
// looks after its own deletion.
void install_class_list_form()
{
    install_code39_face();
    sk125_d2_prg::print_class_list = [](sk125_d2_prg& form, const QString& entry, const QString& gender) {
        tavro::print_class_list(form, entry, gender);
    };
    sk125_d2_prg::print_barcode_lists = [](sk125_d2_prg& form) { tavro::print_barcode_lists(form); };
    for (int kind : {8, 9})
        l_ruvavo_kies_druk::report_windows[static_cast<std::size_t>(kind)] = [] { sk125_d2_prg::show_form(nullptr); };
}

} // namespace tavro
