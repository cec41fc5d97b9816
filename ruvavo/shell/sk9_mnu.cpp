/*
 * Builds the main menu window and runs it from the locked start to the exit of the program. The
 * constructor makes the controls and connects them; Form_Load then fills in date, school and
 * paths, adds the tray icon, loads the passwords and leaves the menu locked behind the password
 * panel. That one panel serves two purposes, and timeout_entry_mode tells ww_ok_Click whether a
 * password is to unlock the menu or to open the time-out question. Once unlocked, a large button
 * or its digit key puts the kept learner or staff path into grade_year_path and calls the opener
 * registered for it.
 */
#include "ruvavo/shell/sk9_mnu.h"

#include "common/datafiles/write_failures.h"
#include "common/services/data_path_tool.h"
#include "common/services/date_text.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/help_documents.h"
#include "common/services/language.h"
#include "common/services/passwords.h"
#include "common/windows/acrobat_interface.h"
#include "common/windows/controls.h"
#include "common/windows/form_decoration.h"
#include "common/windows/form_helpers.h"
#include "common/windows/opened_through.h"
#include "common/windows/tray_icon.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/program_runner.h"
#include "platform/running_programs.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "ruvavo/shell/password_file.h"
#include "ruvavo/shell/shell_helpers.h"
#include "ruvavo/shell/statistics.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

namespace tavro {

// Both start empty. set_locked looks at them only when the lock changes, so an opener registered
// after unlocking leaves its button disabled until set_locked runs again.
sk9_mnu::browser_opener sk9_mnu::learner_browser;
sk9_mnu::browser_opener sk9_mnu::staff_browser;

namespace {

constexpr std::int32_t tray_icon_id = 1;
constexpr std::int32_t tray_flags = notify_icon_message | notify_icon_icon | notify_icon_tip;
constexpr std::int32_t tray_message = 1;

// Used for the labels that act as buttons: the two data paths and os_naam. The caller sets the
// position and the text.
click_label* make_framed_label(QWidget* parent, const QString& name)
{
    auto* label = new click_label(parent);
    label->setObjectName(name);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    label->setCursor(Qt::PointingHandCursor);
    set_back_colour(label, QColor(255, 255, 225));
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(12);
    label->setFont(font);
    label->setIndent(6);
    return label;
}

// The time-out picture: a clock face.
QIcon clock_icon()
{
    QPixmap pixmap(40, 40);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(255, 255, 240));
    painter.setPen(QPen(QColor(0, 90, 90), 3));
    // The pen is 3 wide and reaches 1.5 beyond the ellipse on each side, so the ring covers 1.5 to
    // 38.5 and is not cut off by the 40 pixel pixmap.
    painter.drawEllipse(QRectF(3, 3, 34, 34));
    painter.setPen(QPen(QColor(128, 0, 0), 3, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(20, 20), QPointF(20, 9));
    painter.drawLine(QPointF(20, 20), QPointF(28, 24));
    // Painting must end before the pixmap is copied into the icon; Qt shares pixmap data, and a
    // copy should not be taken while a painter is still active on it.
    painter.end();
    return QIcon(pixmap);
}

} // namespace

// Makes and places the controls as children of the window, so Qt deletes them with it. The menu is
// not usable until Form_Load has run.
sk9_mnu::sk9_mnu(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("sk9_mnu"));
    setWindowTitle(QStringLiteral("TAVRO-RUVAVO"));
    setWindowIcon(ruvavo_icon());
    setFixedSize(twips_to_size(this, 9840, 7935));

    // This hand_to and the password panel's below must come before set_captions, which writes to
    // admin_ops and ww_teks; the constructor sets those members in no other way.
    make_window_header(this, 24).hand_to(*this);

    const int button_width = 250;
    // Button 1 keeps 40 pixels from the left edge and button 2 the same from the right. At 15
    // twips to the pixel the window is 656 wide: button 1 covers 40 to 290, button 2 starts at 656
    // - 40 - 250 = 366, and the time-out picture stands between them at (656 - 48) / 2 = 304.
    for (int i : {1, 2}) {
        QPushButton* button = make_candy_button(this, QStringLiteral("sk9_menu_%1").arg(i));
        button->setGeometry(i == 1 ? 40 : width() - 40 - button_width, 100, button_width, 64);
        sk9_menu[static_cast<std::size_t>(i)] = button;
    }

    timeout = new QToolButton(this);
    timeout->setObjectName(QStringLiteral("timeout"));
    timeout->setIcon(clock_icon());
    timeout->setIconSize(QSize(40, 40));
    timeout->setAutoRaise(true);
    timeout->setGeometry((width() - 48) / 2, 108, 48, 48);

    make_password_panel(this).hand_to(*this);
    ww_raam->setGeometry((width() - 300) / 2, 196, 300, 112);

    admin_dir = make_framed_label(this, QStringLiteral("admin_dir"));
    admin_dir->setGeometry(40, 350, width() - 80, 26);
    staff_dir = make_framed_label(this, QStringLiteral("staff_dir"));
    staff_dir->setGeometry(40, 384, width() - 80, 26);

    nuusbrief = make_picture_button(this, QStringLiteral("nuusbrief"), QStyle::SP_FileDialogInfoView);
    nuusbrief->setGeometry(40, 448, 44, 40);
    help_pdf = make_picture_button(this, QStringLiteral("help_pdf"), QStyle::SP_DialogHelpButton);
    help_pdf->setGeometry(92, 448, 44, 40);
    backup = make_picture_button(this, QStringLiteral("backup"), QStyle::SP_DriveHDIcon);
    backup->setGeometry(144, 448, 44, 40);
    os_naam = make_framed_label(this, QStringLiteral("os_naam"));
    os_naam->setGeometry(196, 448, 44, 40);

    auto* exit_panel = new QFrame(this);
    exit_panel->setObjectName(QStringLiteral("exit_raam"));
    exit_panel->setGeometry(width() - 96, 440, 72, 56);
    sk9_exit = make_picture_button(exit_panel, QStringLiteral("sk9_exit"), QStyle::SP_DialogCloseButton);
    sk9_exit->setGeometry(14, 8, 44, 40);

    Timer1 = make_clock_timer(this);
    // Starting before the timeout signal is connected loses no tick, because a QTimer fires only
    // from the event loop.
    Timer1->start();

    set_captions(ui_language_afrikaans);
    new key_preview(this, [this](QKeyEvent* event) { return Form_KeyDown(event); });

    connect(ww_ok, &QPushButton::clicked, this, &sk9_mnu::ww_ok_Click);
    connect(ww_data, &QLineEdit::returnPressed, this, &sk9_mnu::ww_ok_Click);
    connect(timeout, &QToolButton::clicked, this, &sk9_mnu::timeout_Click);
    // The lambdas supply the index. Connected directly, the checked flag of clicked would arrive
    // as the index, and false would become 0.
    connect(sk9_menu[1], &QPushButton::clicked, this, [this] { sk9_menu_Click(1); });
    connect(sk9_menu[2], &QPushButton::clicked, this, [this] { sk9_menu_Click(2); });
    connect(help_pdf, &QPushButton::clicked, this, &sk9_mnu::help_pdf_Click);
    connect(nuusbrief, &QPushButton::clicked, this, &sk9_mnu::nuusbrief_Click);
    connect(backup, &QPushButton::clicked, this, &sk9_mnu::backup_Click);
    connect(sk9_exit, &QPushButton::clicked, this, &sk9_mnu::sk9_exit_Click);
    connect(os_naam, &click_label::clicked, this, &sk9_mnu::os_naam_Click);
    connect(admin_dir, &click_label::clicked, this, &sk9_mnu::admin_dir_Click);
    connect(staff_dir, &click_label::clicked, this, &sk9_mnu::staff_dir_Click);
    connect(Timer1, &QTimer::timeout, this, &sk9_mnu::Timer1_Timer);
}

void sk9_mnu::set_captions(bool afrikaans)
{
    admin_ops->setText(QStringLiteral(" TAVRO-RUVAVO "));
    sk9_menu[1]->setText(afrikaans ? QStringLiteral("LEERDERBESONDERHEDE")
                                   : QStringLiteral("LEARNER DETAILS"));
    sk9_menu[1]->setToolTip(afrikaans ? QStringLiteral(" Leerderbesonderhede ")
                                      : QStringLiteral(" Learner Details "));
    sk9_menu[2]->setText(afrikaans ? QStringLiteral("PERSONEELBESONDERHEDE")
                                   : QStringLiteral("STAFF DETAILS"));
    sk9_menu[2]->setToolTip(afrikaans ? QStringLiteral(" Personeelbesonderhede ")
                                      : QStringLiteral(" Staff details "));
    timeout->setToolTip(afrikaans ? QStringLiteral(" STEL TYDSDUUR VOOR 'TIME-OUT' AKTIVEER ")
                                  : QStringLiteral(" SET TIME DURATION BEFORE 'TIME-OUT' ACTIVATES "));
    ww_teks->setText(afrikaans ? QStringLiteral("WAGWOORD") : QStringLiteral("PASSWORD"));
    nuusbrief->setToolTip(afrikaans ? QStringLiteral(" Lees/druk Nuusbrief & Veranderings inligting ")
                                    : QStringLiteral(" Read/Print News letter & Changes information "));
}

void sk9_mnu::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, QColor(224, 240, 240));
    gradient.setColorAt(1, QColor(160, 200, 200));
    painter.fillRect(rect(), gradient);
}

// Brings a constructed menu to its starting state, always locked and with the panel in unlocking
// mode. The idle lock relies on this when it loads a menu again.
void sk9_mnu::Form_Load()
{
    centre_form(this);
    disable_close_button(this);

    // The icon belongs to the frame: it stays when the menu goes, and a menu loaded again by
    // the idle lock finds it there instead of adding another.
    make_tray_icon_data(m_tray, window(), tray_icon_id, tray_flags, tray_message, ruvavo_icon(),
                        running_program_name());
    shell_notify_icon(notify_icon_action::add, m_tray);

    ops_datum->setText(display_date(serial_of_date(today())));
    // Called once by hand so that the time shows before the first tick.
    Timer1_Timer();
    ops_ops1->setText(school_name);
    dir_disp->setText(show_data_context(this, false).text_or_empty());
    decorate_form(this);
    prg_version->setText(QString());
    // Repeats the constructor's call, so that a language flag changed since then is followed.
    set_captions(ui_language_afrikaans);

    // The menu works from these copies. A later change of the global paths reaches the large
    // buttons only through a click on a path label or another Form_Load.
    kept_learner_path = admin_data_path;
    kept_staff_path = staff_data_path;
    admin_dir->setText(kept_learner_path);
    staff_dir->setText(kept_staff_path);
    ruvavo_mode_flag = true;

    set_locked(true);
    // The passwords are loaded before the panel is shown, since ww_ok_Click compares what is typed
    // with what is held in memory.
    load_password_file();
    ww_raam->show();
    timeout_entry_mode = false;
    os_naam->setText(QString());
    subject_slot_counts = {20, 20, 10};
    ww_data->setFocus();
}

// A large button needs both an unlocked menu and an opener; the time-out picture follows the lock
// alone. With only learner_browser set, unlocking enables button 1 and the picture, while button 2
// stays disabled.
void sk9_mnu::set_locked(bool locked)
{
    sk9_menu[1]->setEnabled(!locked && bool(learner_browser));
    sk9_menu[2]->setEnabled(!locked && bool(staff_browser));
    timeout->setEnabled(!locked);
}

bool sk9_mnu::is_locked() const
{
    // The lock has no flag of its own: the time-out picture's state is the lock, so nothing but
    // set_locked may enable or disable it. isEnabled also counts a disabled parent, so the menu
    // reads as locked while the whole window is disabled.
    return !timeout->isEnabled();
}

void sk9_mnu::ww_ok_Click()
{
    // The text is taken and the box emptied at once, so the password does not stay there whichever
    // way the handling goes.
    const QString typed = trim_blanks(ww_data->text());
    ww_data->clear();
    // The supervisor's question stands over the panel, which it cannot cover whole: the panel
    // stands aside while the password is handled, so that no sliver of its OK shows beside the
    // question's own. The password box lets go of the keys first, or hiding would hand them on to
    // the data-path label, where Enter starts QUORIN-LINK.
    ww_data->clearFocus();
    ww_raam->hide();
    if (!timeout_entry_mode) {
        if (password_unlocks(typed)) {
            set_locked(false);
            // The keyboard goes on where the hidden panel leaves it: at the first large button.
            sk9_menu[1]->setFocus(Qt::TabFocusReason);
        } else {
            // A refused password brings the panel back with an empty box, and the menu stays
            // locked.
            ww_raam->show();
            ww_data->setFocus();
        }
        return;
    }

    // Here the menu is already unlocked. A wrong password changes nothing: the panel stays away
    // and the focus goes back as after a right one.
    if (password_matches(typed, held_passwords.supervisor_hash)) {
        // Lives to the end of this branch, so it covers the question, the saving and the messages.
        const opened_through_scope through(opening_password::supervisor);
        const double before = idle_timeout_seconds;
        const auto answer = input_box(QStringLiteral("TIME OUT IN MINUTES"), QString(),
                                      timeout_minutes_text(idle_timeout_seconds));
        // Cancelling gives no answer and blanks count as none; both leave the time-out as it was.
        if (answer && !trim_blanks(*answer).isEmpty()) {
            idle_timeout_seconds = entered_timeout_seconds(*answer);
            // save_password_line is told only which line to write, so the new value must already
            // stand in idle_timeout_seconds. When saving fails the old value returns, and memory
            // does not run ahead of the file.
            if (!save_password_line(password_line::timeout)) {
                idle_timeout_seconds = before;
                report_unsaved_password_file();
            }
        }
        // True only for a value that differs and was saved: a failed save has put the old one
        // back, and entering the same time again is stored without a message.
        if (idle_timeout_seconds != before) {
            const QString minutes = timeout_minutes_text(idle_timeout_seconds);
            message_box(
                in_language(QStringLiteral("TYDSDUUR VERANDER NA ") + minutes + QStringLiteral(" MINUTE ..."),
                            QStringLiteral("TIME DURATION CHANGED TO ") + minutes +
                                QStringLiteral(" MINUTES ...")),
                dialog_buttons::ok, dialog_icon::information);
        }
    }
    if (m_focus_before_panel && m_focus_before_panel->isVisible() && m_focus_before_panel->isEnabled())
        m_focus_before_panel->setFocus(Qt::OtherFocusReason);
    else
        sk9_menu[1]->setFocus(Qt::OtherFocusReason);
}

void sk9_mnu::timeout_Click()
{
    timeout_entry_mode = true;
    // Must be read before the password box takes the focus. If the panel was already open this can
    // be the box itself; it is hidden again when ww_ok_Click checks it, so the focus then goes to
    // the first large button.
    m_focus_before_panel = focusWidget();
    ww_raam->show();
    ww_data->clear();
    ww_data->setFocus();
}

// Index 1 means learners and any other value staff. The digit keys come here without regard to
// whether the button is enabled, so the openers are tested again; calling an empty std::function
// would throw.
void sk9_mnu::sk9_menu_Click(int index)
{
    if (index == 1) {
        if (!learner_browser)
            return;
        grade_year_path = kept_learner_path;
        learner_browser(this);
        return;
    }
    if (!staff_browser)
        return;
    grade_year_path = kept_staff_path;
    // Only the staff path is checked for its folder here; the learner opener is called without
    // such a test.
    if (folder_exists(kept_staff_path)) {
        staff_browser(this);
        return;
    }
    message_box(in_language(QStringLiteral("Geen Personeelinligting gevind nie ..."),
                            QStringLiteral("No Staff information found ...")),
                dialog_buttons::ok, dialog_icon::exclamation);
}

// Returns true when the menu has acted on the key. Every key that arrives restarts the idle clock,
// even one that does nothing else, and Escape ends the program even while the menu is locked.
bool sk9_mnu::Form_KeyDown(QKeyEvent* event)
{
    reset_idle_clock();
    if (event->key() == Qt::Key_Escape) {
        sk9_exit_Click();
        return true;
    }
    // The digits act only while the panel is away, and only those of the main keyboard.
    if (ww_raam->isVisible() || (event->modifiers() & Qt::KeypadModifier))
        return false;
    switch (event->key()) {
    case Qt::Key_1:
        sk9_menu_Click(1);
        return true;
    case Qt::Key_2:
        sk9_menu_Click(2);
        return true;
    case Qt::Key_0:
        // Takes away only the window; unlike sk9_exit_Click it neither removes the tray icon nor
        // ends the program.
        unload_self(this);
        return true;
    default:
        return false;
    }
}

void sk9_mnu::help_pdf_Click()
{
    // load is given only the parent window, so the document's name is set in the global
    // beforehand.
    help_file_name = in_language(QStringLiteral("ruvavo_afr.pdf"), QStringLiteral("ruvavo_eng.pdf"));
    acrobat_interface::load(this);
}

void sk9_mnu::nuusbrief_Click()
{
    // The document depends on the program's version; when there is none for it, the click does
    // nothing.
    const QString document = changes_document(QCoreApplication::applicationVersion());
    if (file_exists(document))
        open_document(document);
}

void sk9_mnu::os_naam_Click()
{
    statistics dlg(this);
    dlg.exec();
}

void sk9_mnu::backup_Click()
{
    const QString program = backup_program();
    if (suite_program_installed(program))
        start_program(program);
}

// Starts the data path tool and takes the current global path into the menu. Without the tool
// installed, a message appears and both label and kept path stay as they were.
void sk9_mnu::start_data_path_tool_from(click_label* label, QString& kept, const QString& path)
{
    if (!data_path_tool_installed()) {
        message_box(briskel_install_text(), dialog_buttons::ok, dialog_icon::critical);
        return;
    }
    start_program(data_path_tool_program());
    label->setText(path);
    // kept refers to the member that sk9_menu_Click passes on, so it must change together with the
    // label, or the menu would show one folder and open another.
    kept = path;
}

void sk9_mnu::admin_dir_Click()
{
    start_data_path_tool_from(admin_dir, kept_learner_path, admin_data_path);
}

void sk9_mnu::staff_dir_Click()
{
    start_data_path_tool_from(staff_dir, kept_staff_path, staff_data_path);
}

void sk9_mnu::sk9_exit_Click()
{
    // The icon is removed first, while m_tray certainly still exists. Ending the program comes
    // last, because the window and the program's entry must be gone before it.
    shell_notify_icon(notify_icon_action::remove, m_tray);
    unload_self(this);
    unregister_running_program();
    end_program(0);
}

void sk9_mnu::Timer1_Timer()
{
    ops_tyd->setText(time_text_now());
}

} // namespace tavro
