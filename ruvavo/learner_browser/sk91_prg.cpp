/*
 * Runs the learner browser window: a grade and year are chosen, the grade's learners are listed,
 * and a double click or Enter replaces the list with one learner's panel, from which the detail
 * pages open. Form_Load drives the start and closes the window when no grade is chosen or its
 * table cannot be opened. Several browsers can be open at once while the current grade, learner
 * and code lists are shared by the program, so a browser makes its own current again before it
 * acts on a learner. The shown learner is remembered by number and list position, and both are
 * checked against the table before a page opens.
 */
#include "ruvavo/learner_browser/sk91_prg.h"

#include "common/datafiles/open_table.h"
#include "common/datafiles/random_file.h"
#include "common/records/family_file.h"
#include "common/records/learner_index.h"
#include "common/records/learner_state.h"
#include "common/services/date_text.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/passwords.h"
#include "common/services/program_values.h"
#include "common/services/school_pictures.h"
#include "common/services/text_helpers.h"
#include "common/windows/controls.h"
#include "common/windows/form_decoration.h"
#include "common/windows/form_helpers.h"
#include "common/windows/grade_windows.h"
#include "common/windows/gradient.h"
#include "common/windows/learner_list_view.h"
#include "common/windows/press_roads.h"
#include "common/windows/report_list_model.h"
#include "common/windows/window_look.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/suite_files.h"
#include "platform/truncation.h"
#include "ruvavo/learner_browser/browser_code_lists.h"
#include "ruvavo/learner_browser/graad_jaar.h"
#include "ruvavo/learner_browser/l_ruvavo_kies_druk.h"
#include "ruvavo/learner_browser/learner_detail_panel.h"
#include "ruvavo/learner_browser/learner_details.h"
#include "ruvavo/learner_browser/sk91_buitemuurs.h"
#include "ruvavo/learner_browser/sk91_bywoning.h"
#include "ruvavo/learner_browser/sk91_gedrag.h"
#include "ruvavo/learner_browser/sk91_gesin.h"
#include "ruvavo/learner_browser/sk91_medies.h"
#include "ruvavo/learner_browser/sk91_opmerkings.h"
#include "ruvavo/shell/MathCalc.h"
#include "ruvavo/shell/shell_helpers.h"
#include "ruvavo/shell/sk12_mnu.h"
#include "ruvavo/shell/sk9_mnu.h"
#include "ruvavo/shell/startup.h"

#include <QFrame>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>

#include <algorithm>

namespace tavro {

// Opens the marks sheet for a learner. It may be empty: alg_opsies_Click tests it first, and
// button 3 then only goes back to the list.
std::function<void(float learner)> sk91_prg::academic_learner_list;

namespace {

// The browser whose code lists are the program's: the one that loaded or acted last.
QPointer<sk91_prg>& code_lists_owner()
{
    // A QPointer turns null when its browser is deleted, so take_code_lists does not write lists
    // into one that is gone.
    static QPointer<sk91_prg> owner;
    return owner;
}

// Widths of options_frame in twips. At 96 dots per inch, 15 twips to the pixel, 1815 gives 121
// pixels, which holds the three buttons (the last ends at 118) but not the thumbnail at 122; 2415
// gives 161, enough for the thumbnail's end at 158.
constexpr int options_width = 1815;
constexpr int options_width_with_thumbnail = 2415;

struct page_button {
    const char* afrikaans;
    const char* english;
    QStyle::StandardPixmap picture;
};

// alg_opsies(1) to (7).
constexpr std::array<page_button, 7> page_buttons = {{
    {" MEDIESE BESONDERHEDE ", " MEDICAL INFORMATION ", QStyle::SP_MessageBoxWarning},
    {" OUER-/VOOGBESONDERHEDE ", " PARENT/GUARDIAN DETAILS ", QStyle::SP_DirHomeIcon},
    {" VAK- en PUNTBESONDERHEDE ", " SUBJECTS and MARKS INFORMATION ", QStyle::SP_FileDialogListView},
    {" SKOOLBYWONING ", " SCHOOL ATTENDANCE ", QStyle::SP_FileDialogInfoView},
    {" GEDRAG-INLIGTING ", " MERITS/DEMERITS ", QStyle::SP_DialogApplyButton},
    {" BUITEMUURS ", " EXTRA-MURAL ", QStyle::SP_ComputerIcon},
    {" OPMERKINGS ", " REMARKS ", QStyle::SP_FileDialogContentsView},
}};

// A detail page shown modal without an owner, as each opens for the learner of the browser.
template <typename Page, typename... Args> void show_page(const Args&... args)
{
    // The page lives on the stack, which works because exec returns only when it is closed. The
    // family and remarks pages do not come through here: the first may refuse to open and the
    // second takes the data control in its constructor.
    Page page;
    page.Form_Load(args...);
    page.exec();
}

// Gives a null pixmap for an empty path or a picture that does not load; show_photo takes that as
// the sign to hide the frame. The picture is stretched to the size given, whatever its
// proportions.
QPixmap photo_of(const QString& path, const QSize& size)
{
    const auto picture = path.isEmpty() ? std::nullopt : load_picture(path);
    if (!picture)
        return QPixmap();
    return QPixmap::fromImage(picture->scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

} // namespace

sk91_prg::sk91_prg(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("sk91_prg"));
    setWindowTitle(QStringLiteral("TAVRO-ADMIN"));
    setFont(point_font(QStringLiteral("Arial"), 9));
    setFixedSize(twips_to_size(this, 9870, 7935));
    const int w = width();

    make_window_header(this, 22).hand_to(*this);

    admin_titel = make_label(this, QStringLiteral("admin_titel"),
                             point_font(QStringLiteral("Arial"), 10, true), bgr_colour(0x00800000));
    admin_titel->setGeometry(12, 82, w - 24, 22);

    const QRect list_area(12, 108, w - 24, 340);
    ppl_grid = new QTreeView(this);
    ppl_grid->setObjectName(QStringLiteral("ppl_grid"));
    ppl_grid->setGeometry(list_area);
    ppl_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    report_list_of(ppl_grid);
    ppl_grid->installEventFilter(this);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->hide();

    dr_shadow = new QFrame(this);
    dr_shadow->setObjectName(QStringLiteral("dr_shadow"));
    // The panel is placed on the corner of the list's area, since the two take turns there.
    data_raam = new learner_detail_panel(this);
    data_raam->move(list_area.topLeft());
    data_raam->hide();
    dr_shadow->hide();
    data_ok = make_picture_button(data_raam, QStringLiteral("data_ok"), QStyle::SP_ArrowBack);
    data_ok->setGeometry(data_raam->width() - 48, data_raam->height() - 40, 42, 34);
    data_ok->installEventFilter(this);
    data_raam->setFixedHeight(data_raam->height());

    foto_raam = new QFrame(this);
    foto_raam->setObjectName(QStringLiteral("foto_raam"));
    foto_raam->setFrameShape(QFrame::Box);
    foto_raam->setGeometry(list_area.right() - 150, list_area.top(), 150, 190);
    leerderfoto = new click_label(foto_raam);
    leerderfoto->setObjectName(QStringLiteral("leerderfoto"));
    leerderfoto->setGeometry(3, 3, 144, 184);
    foto_raam->hide();

    const int band = 456;
    // The thumbnail is placed beyond the frame's first width and comes into view only when
    // leerderfoto_Click widens the frame.
    options_frame = new QFrame(this);
    options_frame->setObjectName(QStringLiteral("options_frame"));
    options_frame->setGeometry(12, band, twips_to_pixels_x(this, options_width), 60);
    task_options[4] = make_picture_button(options_frame, QStringLiteral("task_options_4"),
                                          QStyle::SP_FileDialogContentsView);
    task_options[5] = make_picture_button(options_frame, QStringLiteral("task_options_5"),
                                          QStyle::SP_FileDialogDetailedView);
    calculator = make_picture_button(options_frame, QStringLiteral("calculator"), QStyle::SP_ComputerIcon);
    task_options[4]->setGeometry(0, 8, 38, 38);
    task_options[5]->setGeometry(40, 8, 38, 38);
    calculator->setGeometry(80, 8, 38, 38);
    leerderfoto_temp = new click_label(options_frame);
    leerderfoto_temp->setObjectName(QStringLiteral("leerderfoto_temp"));
    leerderfoto_temp->setGeometry(122, 0, 36, 46);
    leerderfoto_temp->hide();
    options_frame->hide();

    opsie_raam = new QFrame(this);
    opsie_raam->setObjectName(QStringLiteral("opsie_raam"));
    opsie_raam->setGeometry(190, band, 7 * 44, 60);
    for (int i = 1; i <= 7; ++i) {
        QPushButton* button = make_picture_button(opsie_raam, QStringLiteral("alg_opsies_%1").arg(i),
                                                  page_buttons[static_cast<std::size_t>(i - 1)].picture);
        button->setGeometry((i - 1) * 44, 8, 40, 38);
        alg_opsies[static_cast<std::size_t>(i)] = button;
        connect(button, &QPushButton::clicked, this, [this, i] { alg_opsies_Click(i); });
    }
    opsie_raam->hide();

    auto* exit_panel = new QFrame(this);
    exit_panel->setObjectName(QStringLiteral("exit_raam"));
    exit_panel->setGeometry(w - 108, band - 4, 96, 56);
    nuwe_graad_klas =
        make_picture_button(exit_panel, QStringLiteral("nuwe_graad_klas"), QStyle::SP_BrowserReload);
    nuwe_graad_klas->setGeometry(6, 8, 40, 40);
    admin_exit = make_picture_button(exit_panel, QStringLiteral("admin_exit"), QStyle::SP_DialogCloseButton);
    admin_exit->setGeometry(50, 8, 40, 40);

    Timer1 = make_clock_timer(this);

    // Comes after all the buttons and data_raam are made, as it sets texts through their pointers.
    set_captions(ui_language_afrikaans);
    new key_preview(this, [this](QKeyEvent* event) { return Form_KeyDown(event); });

    act_on_entry(
        ppl_grid, [this](const QModelIndex&) { show_selected_learner(); }, entry_press::double_click);
    connect(task_options[4], &QPushButton::clicked, this, [this] { task_options_Click(4); });
    connect(task_options[5], &QPushButton::clicked, this, [this] { task_options_Click(5); });
    connect(calculator, &QPushButton::clicked, this, &sk91_prg::calculator_Click);
    connect(leerderfoto, &click_label::clicked, this, &sk91_prg::leerderfoto_Click);
    connect(leerderfoto_temp, &click_label::clicked, this, &sk91_prg::leerderfoto_temp_Click);
    connect(data_ok, &QPushButton::clicked, this, &sk91_prg::data_ok_Click);
    connect(nuwe_graad_klas, &QPushButton::clicked, this, &sk91_prg::nuwe_graad_klas_Click);
    connect(admin_exit, &QPushButton::clicked, this, &sk91_prg::admin_exit_Click);
    connect(Timer1, &QTimer::timeout, this, &sk91_prg::Timer1_Timer);
}

// Also called from Form_Load, so the texts follow the language in force when the browser is loaded
// and not only when it was constructed.
void sk91_prg::set_captions(bool afrikaans)
{
    const auto pick = [afrikaans](const char* a, const char* e) {
        return QString::fromUtf8(afrikaans ? a : e);
    };
    admin_ops->setText(pick("LEERDERBESONDERHEDE", "LEARNER DETAILS"));
    task_options[4]->setToolTip(pick(" SOEK LEERDER VOLGENS NAAM ", " SEARCH FOR LEARNER BY SURNAME "));
    calculator->setToolTip(pick(" GEBRUIK SAKREKENAAR ('calculator') ", " DISPLAY CALCULATOR "));
    leerderfoto_temp->setToolTip(
        pick(" LEEERDERFOTO : KLIK OM TE VERGROOT ", " LEARNER PHOTO : CLICK TO ENLARGE "));
    leerderfoto->setToolTip(pick(" KLIK OM TYDELIK TE VERWYDER ", " CLICK TO TEMPORARY REMOVE "));
    for (int i = 1; i <= 7; ++i) {
        const page_button& b = page_buttons[static_cast<std::size_t>(i - 1)];
        alg_opsies[static_cast<std::size_t>(i)]->setToolTip(pick(b.afrikaans, b.english));
    }
    data_ok->setToolTip(pick(" Gaan voort ", " Continue "));
    admin_exit->setToolTip(QStringLiteral("EXIT"));
    data_raam->set_captions(afrikaans);
}

sk91_prg* sk91_prg::show_browser()
{
    auto* browser = new sk91_prg;
    startup::host_fixed_window(browser,
                               Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Form_Load can end by unloading the browser, so the plain pointer is not used after it. alive
    // is null if the browser was deleted, and isHidden covers one that is closed but still exists;
    // the caller gets null for both.
    QPointer<sk91_prg> alive(browser);
    browser->Form_Load();
    return alive && !alive->isHidden() ? alive.data() : nullptr;
}

// The menu reaches the browser only through this hook. The widget it passes is not used, so the
// browser does not become its child.
void sk91_prg::attach_to_main_menu()
{
    sk9_mnu::learner_browser = [](QWidget*) { show_browser(); };
}

// Shows the window before the grade is chosen, then chooses, loads and lists. Each failing step
// closes the browser and returns, so the lines after the loading can count on an open ppl_dta.
void sk91_prg::Form_Load()
{
    centre_form(this);
    ops_datum->setText(show_date(value(date_value{serial_of_date(today())})));
    ops_tyd->setText(time_text_now());
    ops_ops1->setText(school_name);
    show_context();
    decorate_form(this);
    set_captions(ui_language_afrikaans);
    paint_backdrop(dr_shadow, data_raam);
    // Inside an MDI area the surrounding sub-window has to be shown as well; showing the browser
    // alone would not bring up its frame.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->show();
    show();
    Timer1->start();

    current_learner_number = 0;
    // 0 stands for no learner shown yet, and alg_opsies_Click refuses to open a page while it is
    // 0.
    m_shown_learner = 0;
    ppl_grid->hide();
    // The order matters: this first puts the other browser's lists away in that browser, and only
    // then are the shared lists emptied for the new grade. The other way round, the other browser
    // would get empty lists back.
    take_code_lists();
    browser_lists() = {};
    show_grade_year_chooser();
    if (!grade_year_chosen) {
        admin_exit_Click();
        return;
    }
    if (!load_grade_learners()) {
        unload();
        return;
    }
    // The page buttons stay off until show_selected_learner has a learner for them.
    for (int i = 1; i <= 7; ++i)
        alg_opsies[static_cast<std::size_t>(i)]->setEnabled(false);
    // Empty lists are what makes set_box_tooltips load the codes when a learner first needs them.
    browser_lists().klas_lys.clear();
    browser_lists().v_p_lys.clear();
}

void sk91_prg::show_grade_year_chooser()
{
    graad_jaar::choose(this);
    // The context is shown again only after a choice, as grade and year have then changed.
    if (grade_year_chosen)
        show_context();
}

// The caption names the grade once: each showing of the context would add it again.
void sk91_prg::show_context()
{
    setWindowTitle(QStringLiteral("TAVRO-ADMIN"));
    dir_disp->setText(show_data_context(this, false).text_or_empty());
}

// Opens the grade's data and fills the list; false means the browser is already being closed and
// the caller must not go on. The learner table comes first because the list cannot be filled
// without it, and the list and buttons are shown only at the end.
bool sk91_prg::load_grade_learners()
{
    const QString table = grade_year_path + QStringLiteral("\\ppl_cmp.dbf");
    // A missing table closes the browser without a message from here, except when a folder bears
    // the table's name, which is reported.
    if (!file_exists(table)) {
        if (folder_exists(table))
            report_folder_in_the_way(to_upper_text(table));
        unload();
        return false;
    }
    if (!open_table_on_data_control(grade_year_path, ppl_dta, true)) {
        message_box(in_language(QStringLiteral("Geen Leerderrekords vir hierdie graad/jaar nie ..."),
                                QStringLiteral("No Pupil records for this grade/year ...")),
                    dialog_buttons::ok, dialog_icon::none);
        beep();
        admin_exit_Click();
        return false;
    }
    load_cycle_table(pi1_dta);
    open_table_on_data_control(grade_year_path, pi2_dta, false);
    open_grade_data_files();
    if (attendance_switch)
        fill_attendance_code_lists(sbi_kde);
    fill_extramural_code_lists();
    load_team_and_school_codes();
    load_occupation_codes();
    fill_learner_list();
    // The walk passes every learner; none is current until one is shown.
    current_learner_number = 0;
    // Remembers the grade this window was loaded for. hand_over_shown_learner and the report
    // chooser make it current again, as another window may have changed the program's grade since.
    m_grade = window_grade::current();
    keep_window_grade(*this, m_grade);
    ppl_grid->show();
    ppl_grid->setFocus(); // the keys work the list first, as its double click does
    foto_raam->hide();
    foto_raam->raise();
    options_frame->show();
    opsie_raam->show();
    return true;
}

void sk91_prg::fill_learner_list()
{
    fill_learner_list_view(ppl_grid, ppl_dta, ProgressBar1, QString(), false, false, false);
    foto_raam->hide();
}

// Finds the learner's row in the table from the list, fills the panel and puts it in the list's
// place. Nothing that is remembered about the shown learner changes until the table has been read,
// so a failure leaves the list and the former learner as they were.
void sk91_prg::show_selected_learner()
{
    // The code lists the panel's tooltips come from are this browser's grade's.
    take_code_lists();
    // The row selected, or else the current one: Tab into the list makes a row current without
    // selecting it, and Enter then shows that learner.
    QModelIndex at = ppl_grid->currentIndex();
    // The current row wins if it is selected; otherwise the first selected row is taken, and the
    // current row serves only when nothing is selected. With neither, there is nothing to show.
    if (!at.isValid() || !ppl_grid->selectionModel()->isRowSelected(at.row(), at.parent())) {
        const QModelIndexList rows = ppl_grid->selectionModel()->selectedRows();
        if (!rows.isEmpty())
            at = rows.first();
        else if (!at.isValid())
            return;
    }
    const report_list_model* list = report_list_of(ppl_grid);
    // The first column holds the learner's position in the table, counted from 1. For 12 the table
    // goes to its first row and then 11 further, to the twelfth row. move counts from where the
    // table stands, which is why move_first comes before it.
    const int position = truncate_to<int>(leading_number(list->text(at.row(), 0)));
    try {
        dbase_table& table = ppl_dta.recordset();
        table.move_first();
        // Any position below 1 moves before the first row, as the move clamps.
        table.move(std::max(position, 0) - 1);
        current_learner_number = static_cast<float>(to_number(field_text(table.field(u"pd_t_nr"))));
    } catch (const dbase_error&) {
        return;
    }
    m_panel_shown = true;
    m_shown_learner = current_learner_number;
    m_shown_position = position;
    // Built from the list's columns as "first second (third)" and kept, because alg_opsies_Click
    // needs a title for this learner after the user has gone back to the list and moved to another
    // row.
    m_shown_title = list->text(at.row(), 1).trimmed() + u' ' + list->text(at.row(), 2).trimmed() +
                    QStringLiteral(" (") + list->text(at.row(), 3) + u')';
    admin_titel->setText(learner_heading(ppl_dta));
    data_raam->show_texts(learner_panel_texts(ppl_dta));
    show_photo();
    options_frame->setFixedWidth(twips_to_pixels_x(this, options_width));
    leerderfoto_temp->hide();
    dr_shadow->show();
    data_raam->show();
    data_raam->raise();
    // Raised after the panel, so the photo lies in front where the two overlap.
    foto_raam->raise();
    ppl_grid->hide();
    // Reads the codes out of the panel's boxes, so it must follow show_texts.
    set_box_tooltips();
    // A page that is switched off shows its button disabled: a live button that opens nothing
    // looks broken.
    for (int i = 1; i <= 7; ++i)
        alg_opsies[static_cast<std::size_t>(i)]->setEnabled(i != attendance_page || attendance_switch);
    data_ok->setFocus();
}

void sk91_prg::show_photo()
{
    foto_raam->show();
    const QPixmap photo =
        photo_of(panel_photo_file(admission_key(current_learner_number)), leerderfoto->size());
    // Set even when null, so the former learner's photo does not stay in the label.
    leerderfoto->setPixmap(photo);
    if (photo.isNull())
        foto_raam->hide();
}

// Gives four boxes of the panel a tooltip that explains their code. Boxes 9 and 10 name a table
// from which their list is loaded at first need; boxes 16 and 23 have none, and their lists are
// used as they stand.
void sk91_prg::set_box_tooltips()
{
    browser_code_lists& lists = browser_lists();
    struct pair {
        int box;
        QStringList* list;
        data_control* table; // the list is filled from it when empty
    };
    const pair pairs[] = {
        {9, &lists.klas_lys, &kls_dta},
        {10, &lists.v_p_lys, &v_p_dta},
        {16, &lists.span_lys, nullptr},
        {23, &lists.skool_lys, nullptr},
    };
    for (const pair& p : pairs) {
        QLineEdit* box = data_raam->ppl_data[static_cast<std::size_t>(p.box)];
        const QString code = box->text().trimmed();
        // An empty box loses its tooltip, or it would keep the one of the learner shown before.
        if (code.isEmpty()) {
            box->setToolTip(QString());
            continue;
        }
        // Loads once for a grade as long as the table yields codes: after that the list is not
        // empty and later learners use it as it is.
        if (p.table && p.list->isEmpty()) {
            if (p.table == &kls_dta)
                load_class_codes(kls_dta);
            else
                load_guardian_post_codes(v_p_dta);
        }
        box->setToolTip(code_tooltip(*p.list, code, p.table != nullptr));
    }
}

// Sees the keys of ppl_grid and data_ok before they do. The Ctrl key by itself starts the search
// by name from the list, and Enter, on the main keys or the keypad, presses data_ok. True keeps
// the key from the widget; all else goes on as usual.
bool sk91_prg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (watched == ppl_grid && key->key() == Qt::Key_Control) {
            task_options_Click(4);
            return true;
        }
        if (watched == data_ok && enter) {
            data_ok_Click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Each key that arrives here restarts the idle clock, also those the window has no use for. True
// is returned for Esc alone, which this method has then dealt with.
bool sk91_prg::Form_KeyDown(QKeyEvent* event)
{
    reset_idle_clock();
    if (event->key() == Qt::Key_Escape) {
        // The cancel button: data_ok while the panel shows, admin_exit while the list does.
        if (m_panel_shown)
            data_ok_Click();
        else
            admin_exit_Click();
        return true;
    }
    return false;
}

void sk91_prg::take_code_lists()
{
    QPointer<sk91_prg>& owner = code_lists_owner();
    // While a browser is the owner, its own m_lists may be older than the shared lists. Copying
    // them in again would lose the codes loaded since, so an owner returns at once.
    if (owner == this)
        return;
    // What the other browser's lists became (a class list filled) stays its own.
    if (owner)
        owner->m_lists = browser_lists();
    // With browser A as owner and B acting, A.m_lists takes the shared lists, the shared lists
    // take B.m_lists, and B becomes the owner. When A acts again the same exchange runs the other
    // way.
    browser_lists() = m_lists;
    owner = this;
}

// Makes this browser's grade, code lists, table row and learner current for a page about to open.
// False means the learner is no longer at the remembered position or the table could not be read;
// the grade and code lists have been switched by then, but current_learner_number has not.
bool sk91_prg::hand_over_shown_learner()
{
    m_grade.make_current();
    take_code_lists();
    try {
        dbase_table& table = ppl_dta.recordset();
        table.move_first();
        table.move(m_shown_position - 1);
        // The row is found by position, so its number is compared with the remembered one, in case
        // the table has changed. Both went through the same conversion to float, so an exact
        // comparison holds.
        if (static_cast<float>(to_number(field_text(table.field(u"pd_t_nr")))) != m_shown_learner)
            return false;
        learner_language = trim_blanks(field_text(table.field(u"pd_taal")));
    } catch (const dbase_error&) {
        return false;
    }
    current_learner_number = m_shown_learner;
    return true;
}

// Opens the page behind button index for the learner last shown, even when the list is back in
// view. Button 3 has no case in the switch: the marks sheet needs the learner table closed first
// and is dealt with after it.
void sk91_prg::alg_opsies_Click(int index)
{
    // No learner shown yet, or the shown one is no longer where the list had it.
    if (m_shown_learner == 0 || !hand_over_shown_learner()) {
        message_box(in_language(QStringLiteral("KIES EERS 'N LEERDER UIT DIE MATRIKS ..."),
                                QStringLiteral("SELECT A PUPIL FROM THE MATRIX FIRST... ")),
                    dialog_buttons::ok, dialog_icon::none);
        return;
    }
    if (index == attendance_page && !attendance_switch)
        return;
    // The page shows the learner of the last double-click, so its title names that learner.
    admin_titel->setText(m_shown_title);
    ppl_grid->hide();
    const QString heading = admin_titel->text();
    // The family a page looks up is the page's own.
    const keep_values page_state(current_family_record_number);
    switch (index) {
    case 1:
        show_page<sk91_medies>(heading, ppl_dta);
        break;
    case 2: {
        sk91_gesin page;
        if (page.Form_Load(heading, ppl_dta))
            page.exec();
        break;
    }
    case attendance_page:
        show_page<sk91_bywoning>(heading, m_shown_learner);
        break;
    case 5:
        show_page<sk91_gedrag>(heading, m_shown_learner);
        break;
    case 6:
        show_page<sk91_buitemuurs>(heading, m_shown_learner);
        break;
    case 7: {
        sk91_opmerkings page(ppl_dta);
        page.Form_Load(heading);
        page.exec();
        break;
    }
    default:
        break;
    }
    if (index == 3) {
        if (academic_learner_list) {
            // The sheet opens and closes data files itself, so the browser lets go of its learner
            // table before the call and opens it again afterwards.
            ppl_dta.close_database();
            ppl_dta.set_record_source(QString());
            {
                // What the list and the sheet load (the grade's marks settings, the learner's
                // decisions) goes with them.
                const keep_all_values sheet_state({QStringLiteral("last_activity_time")});
                // The block around this call ends before the table is opened again, so
                // grade_year_path and the other kept values are back to the browser's own by then.
                academic_learner_list(m_shown_learner);
            }
            // The sheet closes every data file: the grade is opened again for the next learner
            // and the detail pages.
            if (open_table_on_data_control(grade_year_path, ppl_dta, true)) {
                try {
                    // Puts the table back on the shown learner. A failed move can be passed over,
                    // because hand_over_shown_learner starts again from the first row and checks
                    // the number before the next page opens.
                    ppl_dta.recordset().move(m_shown_position - 1);
                } catch (const dbase_error&) {
                }
            }
            open_grade_data_files();
        }
        // Back from the sheet the user stands on the list, to choose the next learner.
        show_learner_list();
    } else if (!m_panel_shown) {
        // A page opened from the list leaves the list, not an empty window, however it closed.
        show_learner_list();
    }
}

void sk91_prg::task_options_Click(int index)
{
    if (index == 4) {
        search_list_view(ppl_grid);
    } else if (index == 5) {
        // The chooser and the report it opens act on the browser's grade.
        m_grade.make_current();
        l_ruvavo_kies_druk::show_chooser(nullptr);
    }
}

void sk91_prg::calculator_Click()
{
    // Each click makes a new calculator, which deletes itself when closed. One still open goes
    // with the browser, its parent.
    auto* calc = new MathCalc(this);
    calc->setAttribute(Qt::WA_DeleteOnClose);
    calc->show();
}

// Swaps the large photo for the thumbnail, which uncovers the part of the panel behind it. The
// label of 144 by 184 is four times the thumbnail's 36 by 46 each way, so the picture keeps its
// shape though the ratio is ignored.
void sk91_prg::leerderfoto_Click()
{
    foto_raam->hide();
    options_frame->setFixedWidth(twips_to_pixels_x(this, options_width_with_thumbnail));
    const QPixmap photo = leerderfoto->pixmap();
    if (!photo.isNull())
        leerderfoto_temp->setPixmap(photo.scaled(leerderfoto_temp->size(), Qt::IgnoreAspectRatio));
    leerderfoto_temp->show();
}

// The reverse of leerderfoto_Click; the large label still holds its picture, so nothing is loaded
// again.
void sk91_prg::leerderfoto_temp_Click()
{
    foto_raam->show();
    options_frame->setFixedWidth(twips_to_pixels_x(this, options_width));
    leerderfoto_temp->hide();
}

// Puts the list back in the panel's place. Clearing m_panel_shown also changes Esc from leaving
// the panel to leaving the browser. m_shown_learner is kept, so the page buttons go on working for
// the learner last shown.
void sk91_prg::show_learner_list()
{
    m_panel_shown = false;
    data_raam->hide();
    dr_shadow->hide();
    ppl_grid->show();
    ppl_grid->setFocus();
    foto_raam->hide();
}

void sk91_prg::data_ok_Click()
{
    show_learner_list();
}

void sk91_prg::nuwe_graad_klas_Click()
{
    // Starts over with a new browser instead of reloading this one. show_browser is static and
    // uses nothing of this object, so it can follow unload.
    unload();
    show_browser();
}

// The administration menu, which this exit also closes, is not part of the program.
void sk91_prg::admin_exit_Click()
{
    sk12_mnu::unload();
    unload();
}

void sk91_prg::unload()
{
    // The clock is stopped first, so no tick writes the time into a window that is being closed.
    Timer1->stop();
    unload_self(this);
}

void sk91_prg::Timer1_Timer()
{
    ops_tyd->setText(time_text_now());
}

} // namespace tavro
