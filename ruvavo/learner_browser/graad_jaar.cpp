/*
 * Runs the modal window in which the user picks a grade and a year. Form_Load fills both lists and
 * proposes a choice; after that a taken list entry goes to its box and to the working globals,
 * while OK and the utilities button pass the text of the boxes on and close the window on a chosen
 * result. Selections made by code fire the same list signals as the user's, so the order of
 * selecting, showing and focusing matters. Leaving by the exit button or Escape restores the
 * context taken when the window was built.
 */
#include "ruvavo/learner_browser/graad_jaar.h"

#include "common/datafiles/random_file.h"
#include "common/records/learner_state.h"
#include "common/services/data_path_tool.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/public_arrays.h"
#include "common/services/school_details.h"
#include "common/services/passwords.h"
#include "common/services/settings_files.h"
#include "common/windows/controls.h"
#include "common/windows/form_helpers.h"
#include "common/windows/press_roads.h"
#include "common/windows/view_rows.h"
#include "common/windows/window_look.h"
#include "platform/clock.h"
#include "platform/program_runner.h"
#include "platform/settings_text.h"
#include "platform/suite_files.h"
#include "ruvavo/learner_browser/chooser_utilities.h"
#include "ruvavo/learner_browser/skl_leerders.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>

namespace tavro {

// Empty until another part of the program sets it. The constructor looks at it once to show or
// hide the utilities button, so it has to be set before a chooser is made.
std::function<void(QWidget* parent)> graad_jaar::grade_averages;
int graad_jaar::note_pause_ms = 3000;

namespace {

constexpr int width_twips = 5910;
constexpr int height_twips = 3120;
// Leaves room for message_text, which starts at 3000 twips and is 1215 high, so it ends at 4215.
constexpr int note_height_twips = 4365;

// The low byte is red: 0x0080C0FF means red 255, green 192 and blue 128.
const QColor box_colour = bgr_colour(0x0080C0FF);     // light orange
const QColor caption_colour = bgr_colour(0x00800000); // dark blue

// The backdrop tints the skin control chooses among at random.
const std::array<unsigned int, 5> skin_colours = {0x00808080, 0x00A08060, 0x00607890, 0x00708060, 0x00806878};

// The latest year that restore_last_choice lets through: 2025 when today is in 2024.
int next_year()
{
    return today().year() + 1;
}

// Selects the entry equal to the text (letter case ignored), or none.
void select_by_text(QListWidget* list, const QString& text)
{
    const QString wanted = text.trimmed();
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->text().compare(wanted, Qt::CaseInsensitive) == 0) {
            // Moving the current row fires currentRowChanged, so a selection made here also runs
            // the list's click method, which may rewrite the box and hide the list.
            list->setCurrentRow(row);
            return;
        }
    }
    list->setCurrentRow(-1);
}

// A current row that is not selected counts as no choice, the same as no row at all: both give an
// empty text.
QString selected_text(const QListWidget* list)
{
    const QListWidgetItem* item = list->currentItem();
    return item && item->isSelected() ? item->text() : QString();
}

// The top entry of the list a given number of entries above the selected one.
void scroll_above_selection(QListWidget* list, int above)
{
    // With row 5 selected and 3 above, row 2 goes to the top. Near the start, or with no row
    // selected (-1), it is row 0; an empty list then fails the check below and is not scrolled.
    const int row = std::max(list->currentRow() - above, 0);
    if (row < list->count())
        list->scrollToItem(list->item(row), QAbstractItemView::PositionAtTop);
}

// Places a control at a position and size given in twips.
void place_twips(QWidget* w, int left, int top, int width, int height)
{
    w->setGeometry(QRect(QPoint(twips_to_pixels_x(w, left), twips_to_pixels_y(w, top)),
                         twips_to_size(w, width, height)));
}

// The cast drops the fraction, so the year comes out as plain digits such as 2024.
QString year_text(double year)
{
    return QString::number(static_cast<long long>(year));
}

} // namespace

graad_jaar::graad_jaar(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("graad_jaar"));
    // Without tracking, Qt sends mouse moves only while a button is held, and mouseMoveEvent could
    // not reset the idle clock for a user who merely moves the mouse.
    setMouseTracking(true);
    resize(twips_to_size(this, width_twips, height_twips));

    raam = new QFrame(this);
    raam->setObjectName(QStringLiteral("raam"));
    raam->setFrameShape(QFrame::Box);
    raam->setStyleSheet(QStringLiteral("QFrame#raam { border: 1px solid #80FF80; }"));
    place_twips(raam, 120, 120, 5670, 1980);

    const QFont label_font = point_font(QStringLiteral("Tahoma"), 9.75);
    // Numbered from 1 as in gj_data_Click; element 0 of both arrays stays null and must not be
    // used. The second row lies 600 twips below the first: 360 and 960 for the labels.
    for (int i : {1, 2}) {
        gj_teks[i] = make_label(this, QStringLiteral("gj_teks_%1").arg(i), label_font, caption_colour);
        place_twips(gj_teks[i], 240, 360 + 600 * (i - 1), 3000, 315);
        gj_data[i] = new QLineEdit(this);
        gj_data[i]->setObjectName(QStringLiteral("gj_data_%1").arg(i));
        gj_data[i]->setFont(point_font(QStringLiteral("Arial"), 9));
        gj_data[i]->setMaxLength(5);
        gj_data[i]->setStyleSheet(QStringLiteral("background: %1;").arg(box_colour.name()));
        place_twips(gj_data[i], 3300, 330 + 600 * (i - 1), 855, 345);
        gj_data[i]->installEventFilter(this);
        act_on_press(
            gj_data[i], [this, i] { gj_data_Click(i); }, press_keys::typed_box);
        act_on_right_press(gj_data[i], [this] { start_school_program(); });
    }
    graad_lys = new QListWidget(this);
    graad_lys->setObjectName(QStringLiteral("graad_lys"));
    rekords_jaar_lys = new QListWidget(this);
    rekords_jaar_lys->setObjectName(QStringLiteral("rekords_jaar_lys"));
    for (QListWidget* list : {graad_lys, rekords_jaar_lys}) {
        list->setFont(point_font(QStringLiteral("Arial"), 9));
        place_twips(list, 4260, 240, 1440, 1035);
        list->hide();
    }

    const int button_top = 2280;
    const auto place = [this, button_top](QWidget* w, int left, int width) {
        place_twips(w, left, button_top, width, 555);
    };
    gj_nutsprogramme =
        make_picture_button(this, QStringLiteral("gj_nutsprogramme"), QStyle::SP_FileDialogDetailedView);
    soek_leerders =
        make_picture_button(this, QStringLiteral("soek_leerders"), QStyle::SP_FileDialogContentsView);
    grade_sort = make_picture_button(this, QStringLiteral("grade_sort"), QStyle::SP_ArrowDown);
    gj_ok = make_picture_button(this, QStringLiteral("gj_ok"), QStyle::SP_DialogOkButton);
    gj_exit = make_picture_button(this, QStringLiteral("gj_exit"), QStyle::SP_DialogCloseButton);
    Animation1 = new QProgressBar(this);
    Animation1->setObjectName(QStringLiteral("Animation1"));
    // Equal minimum and maximum make Qt show a busy bar, since the length of the search load is
    // not measured.
    Animation1->setRange(0, 0);
    Animation1->setTextVisible(false);
    Animation1->hide();
    place(gj_nutsprogramme, 240, 555);
    place(soek_leerders, 900, 555);
    place(grade_sort, 1560, 555);
    place(Animation1, 2280, 1440);
    place(gj_ok, 4380, 555);
    place(gj_exit, 5040, 555);
    gj_ok->installEventFilter(this);
    // Enter keeps the choice of the last mouse press on OK; the context-menu key is the right button's.
    act_on_right_press(gj_ok, [this] {
        active_learners_only = true;
        gj_ok_Click();
    });
    gj_nutsprogramme->setVisible(bool(grade_averages));
    act_on_press(
        soek_leerders, [this] { soek_leerders_MouseDown(); }, press_keys::enter_space, true);

    message_text = new QTextEdit(this);
    message_text->setObjectName(QStringLiteral("message_text"));
    message_text->setReadOnly(true);
    message_text->setFont(point_font(QStringLiteral("Arial"), 9.75));
    message_text->setTextColor(caption_colour);
    place_twips(message_text, 120, 3000, 5670, 1215);
    message_text->hide();

    setTabOrder(gj_data[1], gj_data[2]);
    setTabOrder(gj_data[2], gj_ok);
    setTabOrder(gj_ok, gj_exit);
    set_captions(ui_language_afrikaans);

    // The focus tells who moved the row. With focus in the list the user is walking it with the
    // arrow keys and it stays open; without it the change came from code and the list is closed.
    connect(graad_lys, &QListWidget::currentRowChanged, this, [this] { graad_lys_Click(!graad_lys->hasFocus()); });
    act_on_entry(graad_lys, [this](const QModelIndex&) { graad_lys_Click(); });
    connect(rekords_jaar_lys, &QListWidget::currentRowChanged, this,
            [this] { rekords_jaar_lys_Click(!rekords_jaar_lys->hasFocus()); });
    act_on_entry(rekords_jaar_lys, [this](const QModelIndex&) { rekords_jaar_lys_Click(); });
    // Installed after the lists' own roads, so that Enter, which goes on to open the grade, is
    // this window's.
    graad_lys->installEventFilter(this);
    rekords_jaar_lys->installEventFilter(this);
    connect(gj_ok, &QPushButton::clicked, this, &graad_jaar::gj_ok_Click);
    connect(gj_exit, &QPushButton::clicked, this, &graad_jaar::gj_exit_Click);
    connect(grade_sort, &QPushButton::clicked, this, &graad_jaar::grade_sort_Click);
    connect(gj_nutsprogramme, &QPushButton::clicked, this, &graad_jaar::gj_nutsprogramme_Click);
}

void graad_jaar::set_captions(bool afrikaans)
{
    gj_teks[1]->setText(afrikaans ? QStringLiteral("GRAAD/GROEP") : QStringLiteral("GRADE/GROUP"));
    gj_teks[2]->setText(afrikaans ? QStringLiteral("REKORDS VAN WATTER JAAR")
                                  : QStringLiteral("RECORDS FROM WHICH YEAR"));
    gj_data[1]->setToolTip(afrikaans ? QStringLiteral(" Graad/groep waarmee gewerk word ")
                                     : QStringLiteral(" Grade/group to work with "));
    gj_data[2]->setToolTip(afrikaans ? QStringLiteral(" Jaartal van leerderdata ")
                                     : QStringLiteral(" Year of Learner data "));
    gj_ok->setToolTip(
        afrikaans ? QStringLiteral(" Linksklik vir alle leerders, Regsklik vir slegs aktiewe leerders ")
                  : QStringLiteral(" Left click for all learners, Right click for active learners only "));
    gj_nutsprogramme->setToolTip(afrikaans ? QStringLiteral(" NUTSPROGRAMME ")
                                           : QStringLiteral(" UTILITIES "));
    soek_leerders->setToolTip(
        afrikaans ? QStringLiteral(" Soek Leerder(s) oor alle grade en toets vir duplikate ")
                  : QStringLiteral(" Search Learner(s) in all grades and check for duplicates "));
}

void graad_jaar::choose(QWidget* parent)
{
    // The constructor stores the current context in m_found, which has to happen before Form_Load
    // overwrites the working grade and year; otherwise leaving the chooser could not bring them
    // back.
    graad_jaar dialog(parent);
    dialog.Form_Load();
    dialog.exec();
}

void graad_jaar::Form_Load()
{
    set_back_colour(this,
                    bgr_colour(skin_colours[QRandomGenerator::global()->bounded(int(skin_colours.size()))]));
    centre_form(this);
    set_height(height_twips);
    set_captions(ui_language_afrikaans);

    fill_year_list();
    if (working_year.trimmed().isEmpty())
        working_year = QString::number(today().year());
    // Years older than last year are raised to it: with today in 2024, a working year of 2021
    // becomes 2023, while 2024 stays.
    working_year = year_text(std::max(leading_number(working_year), double(today().year() - 1)));
    select_by_text(rekords_jaar_lys, working_year);

    fill_grade_list();
    if (graad_lys->count() > 0) {
        // The first grade is the fallback proposal: the row change fills the grade box and
        // working_grade, and restore_last_choice below may replace both.
        graad_lys->setCurrentRow(0);
        fit_height_to_rows(graad_lys, graad_lys->count(), twips_to_pixels_y(this, 1425));
        select_by_text(rekords_jaar_lys, working_year);
        // Without a general folder of the working year no entry is selected: the box keeps the
        // proposed year, which the OK step creates when it is taken.
        const QString selected = selected_text(rekords_jaar_lys);
        gj_data[2]->setText(selected.isEmpty() ? working_year : selected);
        restore_last_choice();
    }
    // A frame marks the box that has the focus; eventFilter switches it on and off from here on.
    for (QLineEdit* box : {gj_data[1], gj_data[2]})
        box->setFrame(false);
}

void graad_jaar::fill_year_list()
{
    // Quiet while filling, so that clearing the list does not run its click method on a half-built
    // list.
    const QSignalBlocker quiet(rekords_jaar_lys);
    rekords_jaar_lys->clear();
    // The path is taken to end in a four-digit year; cutting it off leaves the stem to which the
    // loop adds other years.
    const QString stem = general_data_path.left(general_data_path.size() - 4);
    const int year = today().year();
    // In 2024 this tries 2009 up to 2025 and lists, oldest first, those years that have a general
    // folder.
    for (int y = year - 15; y <= year + 1; ++y) {
        if (folder_exists(stem + QString::number(y)))
            rekords_jaar_lys->addItem(QString::number(y));
    }
}

void graad_jaar::fill_grade_list()
{
    const QSignalBlocker quiet(graad_lys);
    graad_lys->clear();
    // Entry 0 is skipped, and so are blank entries; the list keeps the order of valid_grades,
    // which grade_sort_Click relies on.
    for (qsizetype i = 1; i < public_arrays.valid_grades.size(); ++i) {
        const QString grade = public_arrays.valid_grades[i].trimmed();
        if (!grade.isEmpty())
            graad_lys->addItem(grade);
    }
}

// The grade and year of the last choice, when graad_jaar.txt is there; every failure leaves
// the boxes as they are.
void graad_jaar::restore_last_choice()
{
    const QString file = grade_year_file();
    if (file_exists(file)) {
        // An empty file is first given a blank grade line and the working year, so that the read
        // below finds a first line.
        if (file_length(file) == 0)
            store_settings_file(file,
                                (QStringLiteral("\r\n") + working_year + QStringLiteral("\r\n")).toLatin1());
        if (const auto bytes = read_settings_file(file))
            last_chosen_grade = settings_reader(*bytes).next_text();
        // The file supplies the grade alone. The year is the one already proposed in the box, held
        // to next year at the latest: in 2024 a box with 2027 gives 2025.
        last_chosen_year = year_text(smaller_value(value(gj_data[2]->text()), value(double(next_year()))));
    }
    // This also runs without the file, so a grade still held in the global from earlier in the run
    // is proposed as well.
    if (!last_chosen_grade.trimmed().isEmpty()) {
        gj_data[1]->setText(last_chosen_grade.trimmed());
        // A remembered grade that is not in the list takes the selection away, and graad_lys_Click
        // then empties the box; working_grade, read from the box below, becomes empty too.
        select_by_text(graad_lys, last_chosen_grade);
    }
    working_grade = gj_data[1]->text();
    if (!last_chosen_year.trimmed().isEmpty()) {
        gj_data[2]->setText(year_text(leading_number(last_chosen_year)));
        // A year without a folder also loses its selection, but rekords_jaar_lys_Click ignores
        // that, so the box keeps the year set above.
        select_by_text(rekords_jaar_lys, last_chosen_year);
    }
    working_year = year_text(smaller_value(value(gj_data[2]->text()), value(double(next_year()))));
}

void graad_jaar::set_height(int twips)
{
    setFixedHeight(twips_to_pixels_y(this, twips));
}

grade_year_boxes graad_jaar::boxes() const
{
    grade_year_boxes b{gj_data[1]->text(), gj_data[2]->text(), {}};
    for (int row = 0; row < graad_lys->count(); ++row)
        b.grade_list.append(graad_lys->item(row)->text());
    return b;
}

bool graad_jaar::eventFilter(QObject* watched, QEvent* event)
{
    // Gives the index of the box the event belongs to, or 0 for the lists, the OK button and the
    // rest.
    const int box = watched == gj_data[1] ? 1 : watched == gj_data[2] ? 2 : 0;
    if (box != 0) {
        switch (event->type()) {
        case QEvent::FocusIn:
            gj_data[box]->setFrame(true);
            break;
        case QEvent::FocusOut:
            gj_data[box]->setFrame(false);
            break;
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // Enter moves on as Tab does, from grade to year to OK. Returning true keeps the
                // key from the dialog, which could otherwise press a default button.
                focusNextChild();
                return true;
            }
            break;
        }
        default:
            break;
        }
        return QDialog::eventFilter(watched, event);
    }
    // Enter in an open list takes its entry and goes on to open the grade.
    if ((watched == graad_lys || watched == rekords_jaar_lys) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The entry has to reach its box first, because gj_ok_Click works from the text of the
            // boxes and not from the lists.
            watched == graad_lys ? graad_lys_Click() : rekords_jaar_lys_Click();
            gj_ok_Click();
            return true;
        }
    }
    if (watched == gj_ok) {
        // Which button the click comes from: the click itself runs the OK step.
        if (event->type() == QEvent::MouseButtonPress &&
            static_cast<QMouseEvent*>(event)->button() != Qt::RightButton) {
            // The press comes before the clicked signal, so the flag is already set for all
            // learners when the OK step runs.
            active_learners_only = false;
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                gj_ok_Click();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void graad_jaar::keyPressEvent(QKeyEvent* event)
{
    reset_idle_clock();
    QDialog::keyPressEvent(event);
}

void graad_jaar::mouseMoveEvent(QMouseEvent* event)
{
    reset_idle_clock();
    QDialog::mouseMoveEvent(event);
}

// Qt calls this for Escape and for closing the window, so those ways out restore the context just
// as the exit button does.
void graad_jaar::reject()
{
    gj_exit_Click();
}

void graad_jaar::gj_data_Click(int index)
{
    if (index == 1) {
        // Select before showing: while the list lacks the focus, a changed row runs
        // graad_lys_Click, which hides the list again.
        select_by_text(graad_lys, gj_data[1]->text());
        scroll_above_selection(graad_lys, 3);
        graad_lys->show();
        graad_lys->raise();
        graad_lys->setFocus();
        return;
    }
    // Both lists lie on the same spot. Here the grade list is hidden first, whereas the branch
    // above relies on raise() to put the grade list on top of an open year list.
    graad_lys->hide();
    select_by_text(rekords_jaar_lys, gj_data[2]->text());
    scroll_above_selection(rekords_jaar_lys, 2);
    fit_height_to_rows(rekords_jaar_lys, rekords_jaar_lys->count(), twips_to_pixels_y(this, 1035));
    rekords_jaar_lys->show();
    rekords_jaar_lys->raise();
    rekords_jaar_lys->setFocus();
}

void graad_jaar::graad_lys_Click(bool close_list)
{
    const QString selected = selected_text(graad_lys);
    // Set before the check for an empty selection, so losing the selection clears the box while
    // working_grade keeps its last value.
    gj_data[1]->setText(selected.trimmed());
    if (selected.isEmpty())
        return;
    working_grade = gj_data[1]->text().trimmed();
    if (close_list)
        graad_lys->hide();
}

void graad_jaar::rekords_jaar_lys_Click(bool close_list)
{
    const QString selected = selected_text(rekords_jaar_lys);
    // Unlike the grade, the year in the box survives a lost selection: it may be a proposed year
    // that has no folder yet and so no entry.
    if (selected.isEmpty())
        return;
    working_year = selected;
    gj_data[2]->setText(selected);
    if (close_list)
        rekords_jaar_lys->hide();
    apply_year_counts(working_year);
}

// Opens the list that belongs to the refused box and leaves the focus in the box, ready for
// typing. Other results change nothing here, and the chooser simply stays open.
void graad_jaar::show_refusal(const choice_result& result)
{
    if (result.end == choice_end::unknown_grade) {
        gj_data[1]->setFocus();
        graad_lys->show();
        graad_lys->raise();
    } else if (result.end == choice_end::unknown_year) {
        gj_data[2]->setFocus();
        rekords_jaar_lys->show();
        rekords_jaar_lys->raise();
    }
}

void graad_jaar::gj_ok_Click()
{
    // Passing the window itself lets the OK step show and hide its notes through show_note and
    // hide_note while it runs.
    const choice_result result = grade_year_ok(boxes(), ppl_dta, *this);
    // Written back on refusal too, so the boxes show the grade and year that the result speaks of.
    gj_data[1]->setText(result.grade);
    gj_data[2]->setText(result.year);
    if (result.end == choice_end::chosen) {
        accept();
        return;
    }
    show_refusal(result);
}

void graad_jaar::gj_exit_Click()
{
    grade_year_chosen = false;
    m_found.restore();
    // The base class is named on purpose: the window's own reject() calls this method, and a plain
    // call would go round without end.
    QDialog::reject();
}

// The grades are sorted the other way round in place: the lists are filled again as at load.
void graad_jaar::grade_sort_Click()
{
    // Any order other than A, an empty one included, turns to A.
    grade_sort_order = grade_sort_order == u"A" ? QStringLiteral("D") : QStringLiteral("A");
    graad_lys->hide();
    // The details are loaded before Form_Load, which fills the list from valid_grades. Form_Load
    // also proposes a grade afresh, so one typed but not yet taken is replaced.
    load_school_details();
    Form_Load();
}

void graad_jaar::gj_nutsprogramme_Click()
{
    set_height(height_twips);
    const choice_result result = grade_year_utilities(boxes(), ppl_dta);
    gj_data[1]->setText(result.grade);
    if (result.end != choice_end::chosen) {
        show_refusal(result);
        return;
    }
    // The window is closed with done() below and not with reject(), which would restore m_found
    // and undo the context that the averages window needs.
    QWidget* owner = parentWidget();
    // The chooser closes first; its caller goes on once the averages window is done.
    done(QDialog::Rejected);
    if (grade_averages)
        grade_averages(owner);
    close_data_file(std::int16_t{close_all_files});
}

void graad_jaar::soek_leerders_MouseDown()
{
    Animation1->show();
    skl_leerders list(this);
    const bool loaded = list.Form_Load();
    // Hidden before the result is looked at, so the bar does not stay behind when loading fails.
    Animation1->hide();
    if (!loaded)
        return;
    list.exec();
    if (list.chosen_grade.isEmpty())
        return;
    // Only the box changes, not working_grade or the list's selection; that is enough, as the OK
    // step reads the box. With the focus on OK, Enter then opens the grade.
    gj_data[1]->setText(list.chosen_grade);
    gj_ok->setFocus();
}

// Reached by a right press on either box; does nothing when the program is not installed.
void graad_jaar::start_school_program()
{
    const QString program = install_root + QStringLiteral("\\TAVRO-NIMBA\\TAVRO-SCHOOL.EXE");
    if (suite_program_installed(program))
        start_program(program);
}

void graad_jaar::hide_note()
{
    message_text->hide();
    set_height(height_twips);
}

void graad_jaar::show_note(const QString& text)
{
    // Grown first, because at its normal height of 3120 twips the window would cut off nearly all
    // of the text, which starts at 3000.
    set_height(note_height_twips);
    message_text->setPlainText(text);
    message_text->setAlignment(Qt::AlignCenter);
    message_text->show();
    QCoreApplication::processEvents();
    // The note is read before the step goes on; clicks wait.
    QEventLoop pause;
    QTimer::singleShot(note_pause_ms, &pause, &QEventLoop::quit);
    // Runs until the timer ends it, so the window keeps painting while the OK step waits inside
    // this call. User input is held back so that a second press on OK cannot start the step again
    // during the pause.
    pause.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace tavro
