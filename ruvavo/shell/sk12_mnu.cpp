/*
 * Runs the learner details menu and the list of admission or ID number problems that can cover its
 * buttons. The constructor builds the widgets; Form_Load then fills in the school, the paths and
 * the texts and looks for duplicate admission numbers. The list found is kept in shown_list, and
 * the letter in shown_list_kind decides what the exit button does with it. Buttons and digit keys
 * meet in sk12_menu_Click, which asks for the function's password and opens the learner windows
 * through the callbacks given to set_links.
 */
#include "ruvavo/shell/sk12_mnu.h"

#include "common/datafiles/random_file.h"
#include "common/printing/class_selection.h"
#include "common/printing/letterhead_settings.h"
#include "common/printing/print_state.h"
#include "common/records/learner_lurits.h"
#include "common/records/learner_state.h"
#include "common/services/data_paths.h"
#include "common/services/globals.h"
#include "common/services/help_documents.h"
#include "common/services/language.h"
#include "common/services/passwords.h"
#include "common/services/running_check.h"
#include "common/services/school_details.h"
#include "common/services/text_helpers.h"
#include "common/windows/acrobat_interface.h"
#include "common/windows/controls.h"
#include "common/windows/form_decoration.h"
#include "common/windows/form_helpers.h"
#include "common/windows/opened_through.h"
#include "platform/clock.h"
#include "platform/dbase/data_control.h"
#include "platform/dialogs.h"
#include "platform/program_runner.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "ruvavo/shell/startup.h"
#include "ruvavo/shell/statistics.h"

#include <QApplication>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

namespace tavro {

namespace {

// A QPointer turns null by itself when the menu is destroyed, so hide_form, unload and loaded
// never see a dangling menu.
QPointer<sk12_mnu> loaded_menu;
// Kept outside the window, so the callbacks outlast a menu that is unloaded and made again. They
// are empty until set_links is called.
sk12_mnu::links menu_links;

const QString maker_address = QStringLiteral("www.korvandis.co.za");

} // namespace

// Positions and sizes are in twips, which the helpers turn into pixels for this window. At 96 dots
// to the inch 15 twips make a pixel, so 9840 by 7950 becomes 656 by 530. The texts given here are
// placeholders until Form_Load runs.
sk12_mnu::sk12_mnu(QWidget* parent) : QWidget(parent), ppl_dta(std::make_unique<data_control>(QStringLiteral("ppl_dta")))
{
    setObjectName(QStringLiteral("sk12_mnu"));
    setFixedSize(twips_to_size(this, 9840, 7950));
    setFont(point_font(QStringLiteral("Arial"), 9.75));
    const auto place = [this](QWidget* w, int left, int top, int width, int height) {
        w->setGeometry(QRect(QPoint(twips_to_pixels_x(this, left), twips_to_pixels_y(this, top)),
                             twips_to_size(this, width, height)));
    };
    const auto label = [this](QWidget* parent, const char* name, const QString& caption) {
        auto* l = new QLabel(caption, parent);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    const auto button = [](QWidget* parent, const QString& name) {
        auto* b = new QPushButton(parent);
        b->setObjectName(name);
        b->setAutoDefault(false);
        return b;
    };

    Frame2 = new QFrame(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    place(Frame2, 0, 0, 9855, 1095);
    mnu_skoolwapen = label(Frame2, "mnu_skoolwapen", QString());
    mnu_skoolwapen->setScaledContents(true);
    place(mnu_skoolwapen, 120, 240, 735, 735);
    ops_ops1 = label(Frame2, "ops_ops1", QStringLiteral("T-N"));
    ops_ops1->setAlignment(Qt::AlignCenter);
    place(ops_ops1, 960, 120, 6600, 360);
    admin_ops = label(Frame2, "admin_ops", QStringLiteral("ops"));
    admin_ops->setAlignment(Qt::AlignCenter);
    set_text_colour(admin_ops, Qt::blue);
    place(admin_ops, 960, 600, 6600, 360);
    admin_dir = label(this, "admin_dir", QStringLiteral("VANAF"));
    admin_dir->setFrameShape(QFrame::Box);
    place(admin_dir, 120, 1200, 9600, 300);
    ops_datum = label(Frame2, "ops_datum", QStringLiteral("Datum"));
    ops_tyd = label(Frame2, "ops_tyd", QStringLiteral("Tyd"));
    prg_version = label(Frame2, "prg_version", QStringLiteral("version"));
    // The three labels are stacked 300 twips apart, at 120, 420 and 720.
    int top = 120;
    for (QLabel* l : {ops_datum, ops_tyd, prg_version}) {
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        place(l, 7680, top, 2040, 300);
        top += 300;
    }

    // Two columns by two rows, read at n - 1 because the buttons count from 1: button 3 takes 720
    // and 4560 and so stands below button 1.
    const int lefts[] = {720, 6960, 720, 6960};
    const int tops[] = {2160, 2160, 4560, 4560};
    for (int n = 1; n <= 4; ++n) {
        QPushButton* b = button(this, QStringLiteral("sk12_menu_%1").arg(n));
        set_array_element(b, QStringLiteral("sk12_menu"), n);
        b->setFont(point_font(QStringLiteral("Tahoma"), 9));
        place(b, lefts[n - 1], tops[n - 1], 1935, 1215);
        sk12_menu[static_cast<std::size_t>(n)] = b;
        connect(b, &QPushButton::clicked, this, [this, n] { sk12_menu_Click(n); });
        b->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(b, &QPushButton::customContextMenuRequested, this, [this, n] { sk12_menu_RightClick(n); });
        // The password markers count from 0, so button n has marker n - 1. It starts 1980 twips
        // from the button's left edge, 45 clear of the button's width of 1935.
        QPushButton* marker = button(this, QStringLiteral("password_show_%1").arg(n - 1));
        set_array_element(marker, QStringLiteral("password_show"), n - 1);
        place(marker, lefts[n - 1] + 1980, tops[n - 1], 375, 375);
        marker->hide();
        password_show[static_cast<std::size_t>(n - 1)] = marker;
    }
    sk12_menu[1]->setText(QStringLiteral("ADMINISTRATIEF"));
    sk12_menu[2]->setText(QStringLiteral("AKADEMIES"));
    sk12_menu[3]->setText(QStringLiteral("TAVRO-BEHAVIOUR"));
    sk12_menu[4]->setText(QStringLiteral("TAVRO-ALUMNI"));

    dbe_wapen = label(this, "dbe_wapen", QString());
    place(dbe_wapen, 4613, 6240, 615, 615);
    kerswense = label(this, "kerswense", QString());
    place(kerswense, 7920, 5880, 1815, 1335);

    Frame3 = new QFrame(this);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    place(Frame3, 0, 7320, 9855, 615);
    lurits_kontrole_aan_af = button(Frame3, QStringLiteral("lurits_kontrole_aan_af"));
    place(lurits_kontrole_aan_af, 120, 120, 375, 375);
    lurits_kontrole_aan_af->hide();
    sk1_exit = make_picture_button(Frame3, QStringLiteral("sk1_exit"), QStyle::SP_DialogCloseButton);
    place(sk1_exit, 9360, 120, 375, 375);
    ms_backup = make_picture_button(Frame3, QStringLiteral("ms_backup"), QStyle::SP_DriveHDIcon);
    place(ms_backup, 8880, 120, 375, 375);
    help_pdf = make_picture_button(Frame3, QStringLiteral("help_pdf"), QStyle::SP_DialogHelpButton);
    place(help_pdf, 8400, 120, 375, 375);
    nuusbrief = make_picture_button(Frame3, QStringLiteral("nuusbrief"), QStyle::SP_FileDialogInfoView);
    place(nuusbrief, 7920, 120, 375, 375);

    // Made after the menu buttons, so it lies above them when shown. It ends at 7200 and Frame3
    // starts at 7320, which leaves the exit button within reach while the list is open.
    ppl_sonder_nrs = new QTreeWidget(this);
    ppl_sonder_nrs->setObjectName(QStringLiteral("ppl_sonder_nrs"));
    ppl_sonder_nrs->setRootIsDecorated(false);
    place(ppl_sonder_nrs, 120, 1200, 9615, 6000);
    ppl_sonder_nrs->hide();

    Timer1 = make_clock_timer(this);
    connect(Timer1, &QTimer::timeout, this, &sk12_mnu::Timer1_Timer);
    Timer1->start();
    Timer3 = new QTimer(this);
    Timer3->setObjectName(QStringLiteral("Timer3"));

    connect(sk1_exit, &QPushButton::clicked, this, &sk12_mnu::sk1_exit_Click);
    connect(ms_backup, &QPushButton::clicked, this, &sk12_mnu::ms_backup_Click);
    connect(help_pdf, &QPushButton::clicked, this, [] { acrobat_interface::load(); });
    connect(nuusbrief, &QPushButton::clicked, this, [] { open_news_pdf(); });
}

// The unique_ptr needs the full type of data_control to delete ppl_dta, and this file includes it.
sk12_mnu::~sk12_mnu() = default;

// Leaves a menu loaded but out of sight. One that is already loaded is only hidden and keeps its
// state; otherwise a new one is made, placed in the frame if there is one, and loaded.
void sk12_mnu::hide_form()
{
    if (loaded_menu) {
        loaded_menu->hide();
        return;
    }
    auto* menu = new sk12_mnu;
    loaded_menu = menu;
    if (startup* frame = startup::instance())
        frame->add_child(menu, Qt::CustomizeWindowHint | Qt::WindowTitleHint)->hide();
    menu->Form_Load();
    // Form_Load hides the menu itself only when hide_admin_menu is set; this covers the other
    // case.
    menu->hide();
}

void sk12_mnu::unload()
{
    if (loaded_menu)
        unload_form(loaded_menu);
}

sk12_mnu* sk12_mnu::loaded()
{
    return loaded_menu.data();
}

// Replaces the whole set of callbacks. If either the grade and year question or the learner list
// is left empty, functions 1 and 2 open no list.
void sk12_mnu::set_links(links l)
{
    menu_links = std::move(l);
}

void sk12_mnu::Form_Load()
{
    // Also registers a menu that was not made by hide_form.
    loaded_menu = this;
    centre_form(this);
    // The splash sets this flag in its own load. While it is set, the menu gets no texts, paths or
    // lists, and nothing is read through ppl_dta here.
    if (hide_admin_menu) {
        hide();
        return;
    }
    Timer3->setInterval(1000);
    ops_ops1->setText(school_name);
    decorate_form(this);
    setWindowTitle(QStringLiteral("TAVRO-ADMIN  (") + province_name(province_code) + u')');
    set_texts(ui_language_afrikaans);
    sk12_menu[3]->setEnabled(
        file_exists(install_root + QStringLiteral("\\TAVRO-NIMBA\\TAVRO-BEHAVIOUR.EXE")));
    // Comes before the label is filled, so that admin_dir shows the path as the search leaves it.
    find_data_folders();
    admin_dir->setText(u' ' + admin_data_path + u' ');
    // Drops any learner and class selection left from earlier work.
    current_learner_number = 0;
    selected_class_count = 0;
    class_filter.clear();
    if (running_program_name() != u"TAVRO-RUVAVO") {
        for (int n = 1; n <= 4; ++n) {
            // The two lists run in parallel: a key found at position 5 of the first has its
            // password at position 5 of the second. A key that is not listed gives -1, and value()
            // gives an empty text when the second list is shorter; both leave the marker hidden,
            // as does a password of spaces only.
            const int at = wagwoord_lys[0].indexOf(QStringLiteral("SK12_MENU:%1").arg(n));
            const bool has_password =
                at >= 0 && !wagwoord_lys[1].value(at).trimmed().isEmpty();
            password_show[static_cast<std::size_t>(n - 1)]->setVisible(has_password);
        }
    }
    load_school_year_details();
    const QDate day = today();
    // Visible from 16 November to the end of December.
    kerswense->setVisible((day.month() == 11 && day.day() > 15) || day.month() == 12);
    before_october = day.month() < 10;
    lurits_kontrole_aan_af->hide();
    // The letter D makes the exit button offer these rows for change instead of printing them. It
    // is set only when there are rows.
    if (check_duplicate_admission_numbers(shown_list, *ppl_dta) && !shown_list.rows.empty())
        shown_list_kind = QStringLiteral("D");
    show_list(shown_list);
    load_lurits_ids();
}

void sk12_mnu::set_texts(bool afrikaans)
{
    // The literals are read as UTF-8 because some Afrikaans texts hold accented letters.
    const auto pick = [afrikaans](const char* a, const char* e) {
        return QString::fromUtf8(afrikaans ? a : e);
    };
    admin_ops->setText(pick("LEERDERBESONDERHEDE", "LEARNER DETAILS"));
    sk12_menu[1]->setText(pick("ADMINISTRATIEF", "ADMINISTRATIVE"));
    sk12_menu[2]->setText(pick("AKADEMIES", "ACADEMIC"));
    sk12_menu[3]->setText(QStringLiteral("TAVRO-BEHAVIOUR"));
    sk12_menu[4]->setText(QStringLiteral("TAVRO-ALUMNI"));
    sk12_menu[1]->setToolTip(pick(" Leerders Administratiewe funksies ", " Learners Administrative functions "));
    sk12_menu[2]->setToolTip(pick(" Leerders Akademiese funksies ", " Learners Academic functions "));
    sk12_menu[3]->setToolTip(pick(" Skoolbywoning, Gedrag/Wangedrag, Ekstra-kurrikulêr ",
                                  " Attendance, Merit/Demerit, Extra-curricular information "));
    sk12_menu[4]->setToolTip(pick(" Oud-leerlinge (Alumni) stelsel ", " Old-pupils (Alumni) system "));
    prg_version->setToolTip(pick(" Klik vir Stelselinligting ", " Click for System Information "));
    ms_backup->setToolTip(pick(" Kortpad na TAVRO-BACKUP ", " Shortcut to TAVRO-BACKUP "));
    nuusbrief->setToolTip(pick(" Lees/druk Nuusbrief ", " Read/Print News letter "));
    dbe_wapen->setToolTip(
        pick(" Druk die 'Programme and Promotion requirements of the NCS Grades R- 12 2604.pdf' skrywe van DBO ",
             " Print the 'Programme and Promotion requirements of the NCS Grades R- 12 2604.pdf' memorandum from "
             "DBE "));
    ppl_sonder_nrs->setToolTip(pick(" Klik om LURITS KONTROLE vir die huidige jaar AAN of AF te skakel ",
                                    " Click to switch LURITS CHECK ON or OFF "));
    sk1_exit->setText(QStringLiteral("EXIT"));
}

void sk12_mnu::Timer1_Timer()
{
    ops_tyd->setText(time_text_now());
}

void sk12_mnu::keyPressEvent(QKeyEvent* event)
{
    // Only the digit row counts: keypad digits carry the keypad modifier.
    const bool digit_row = !(event->modifiers() & Qt::KeypadModifier);
    // The digit key codes follow one another, so Key_3 less Key_0 gives 3, the button's number.
    // This path does not look at whether the button is enabled.
    if (digit_row && event->key() >= Qt::Key_1 && event->key() <= Qt::Key_4) {
        sk12_menu_Click(event->key() - Qt::Key_0);
        return;
    }
    // 0 closes the menu at once, while Escape acts as the exit button and first deals with a list
    // that is showing.
    if (digit_row && event->key() == Qt::Key_0) {
        unload_form(this);
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        sk1_exit_Click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void sk12_mnu::sk12_menu_Click(int n)
{
    close_data_file(999);
    chooser_caller_code.clear();
    Timer3->stop();
    // The same key text is used by sk12_menu_RightClick and by the markers in Form_Load, so the
    // three must change together. A refusal leaves the letter settings below untouched, but the
    // data file is already closed and the caller code cleared.
    if (!ask_function_password(QStringLiteral("SK12_MENU:%1").arg(n), sk12_menu[static_cast<std::size_t>(n)]->text()))
        return;
    // Each function starts with cleared letter settings, so none carry over from the one before.
    letterhead_loaded = false;
    letter_kind = 0;
    letter_name_line = false;
    letter_address_block = false;
    letter_crests = false;
    // The caller code is set before the question, so it is in place while the question is open.
    // The list follows only if the question returns true. After a refusal the code stays set until
    // the next menu choice clears it.
    const auto choose_and_show = [](const QString& code) {
        show_chooser_utilities = true;
        chooser_caller_code = code;
        if (menu_links.ask_grade_year && menu_links.ask_grade_year() && menu_links.show_learner_list)
            menu_links.show_learner_list(code);
    };
    switch (n) {
    case 1:
        choose_and_show(QStringLiteral("125"));
        break;
    case 2:
        grade_factors_reminder();
        learners_at_risk_notice();
        choose_and_show(QStringLiteral("127"));
        break;
    case 3: {
        show_chooser_utilities = false;
        // A true result means the choice ends here, without starting the program a second time.
        if (refuse_if_running(QStringLiteral("TAVRO-BEHAVIOUR")))
            break;
        const QString program = install_root + QStringLiteral("\\TAVRO-NIMBA\\TAVRO-BEHAVIOUR.EXE");
        // Tested again although Form_Load enabled the button by the same test: the file may have
        // gone since, and the digit key gets here even when the button is disabled.
        if (file_exists(program))
            start_program(program);
        else
            message_box(in_language(QStringLiteral("Installeer asb 'TAVRO-BEHAVIOUR' (sien "),
                                    QStringLiteral("Please install 'TAVRO-BEHAVIOUR' (see ")) +
                            maker_address + u')',
                        dialog_buttons::ok, dialog_icon::critical);
        break;
    }
    default:
        break; // the alumni system is another product's
    }
    // Reached after every choice that passed the password, so the next function starts with no
    // classes selected.
    selected_class_count = 0;
    class_filter.clear();
}

// Sets the password of function n. The system password is asked for first, and a wrong one only
// beeps; under TAVRO-RUVAVO nothing is set even with the right one.
void sk12_mnu::sk12_menu_RightClick(int n)
{
    if (!ask_system_password()) {
        beep();
        return;
    }
    if (running_program_name() == u"TAVRO-RUVAVO")
        return;
    // Lives to the end of the method, so it covers the whole of set_function_password.
    const opened_through_scope through(opening_password::system);
    if (set_function_password(QStringLiteral("SK12_MENU:%1").arg(n), sk12_menu[static_cast<std::size_t>(n)]->text()))
        password_show[static_cast<std::size_t>(n - 1)]->show();
}

// Closes the menu only when no list is showing; otherwise each press moves one step on. From an L
// list the first press prints it and brings up the wrong ID numbers, the second prints those and
// hides the list, and the third closes the menu. If no ID number is wrong, the list is hidden at
// the first press and the second closes the menu.
void sk12_mnu::sk1_exit_Click()
{
    if (!ppl_sonder_nrs->isVisible()) {
        if (running_program_name() == u"TAVRO-NIMBA")
            close_data_file(999);
        unload_form(this);
        return;
    }
    if (shown_list_kind == u"L") {
        print_shown_list(shown_list, QStringLiteral("L"));
        // Replaces the list just printed, so the printing has to come first.
        shown_list = wrong_id_numbers(*ppl_dta);
        shown_list_kind = QStringLiteral("I");
        if (!shown_list.rows.empty())
            admin_ops->setText(in_language(QStringLiteral("LEERDERS SONDER/VERKEERDE ID-NOMMERS"),
                                           QStringLiteral("LEARNERS WITHOUT/INCORRECT ID NUMBERS")));
        show_list(shown_list);
        ppl_sonder_nrs->setVisible(!shown_list.rows.empty());
        return;
    }
    if (shown_list_kind == u"D") {
        change_duplicate_admission_numbers(shown_list, *ppl_dta);
        // The colours come from flags in the rows, so they are applied again after the change has
        // worked on shown_list.
        colour_list_names();
    } else {
        print_shown_list(shown_list, QStringLiteral("I"));
    }
    admin_ops->setText(QString());
    ppl_sonder_nrs->hide();
}

// Rebuilds the tree from the list's columns and rows. It does not show or hide the tree; that is
// left to the caller.
void sk12_mnu::show_list(const admin_list& list)
{
    ppl_sonder_nrs->clear();
    QStringList headings;
    for (const admin_list_column& c : list.columns)
        headings << c.heading;
    ppl_sonder_nrs->setColumnCount(static_cast<int>(list.columns.size()));
    ppl_sonder_nrs->setHeaderLabels(headings);
    for (std::size_t c = 0; c < list.columns.size(); ++c) {
        ppl_sonder_nrs->setColumnWidth(static_cast<int>(c), twips_to_pixels_x(this, list.columns[c].width));
        // A column of width 0 is hidden but not left out, so column numbers still match the
        // positions in the row data.
        ppl_sonder_nrs->setColumnHidden(static_cast<int>(c), list.columns[c].width == 0);
    }
    for (const admin_list_row& row : list.rows) {
        // The row's text fills column 0 and the sub-items follow from column 1, so sub-item 0
        // lands in column 1.
        auto* item = new QTreeWidgetItem(ppl_sonder_nrs, QStringList{row.text} + row.sub_items);
        for (std::size_t c = 0; c < list.columns.size(); ++c) {
            if (list.columns[c].right_aligned)
                item->setTextAlignment(static_cast<int>(c), Qt::AlignRight | Qt::AlignVCenter);
        }
    }
    // This reads shown_list and not the argument, so the list passed in must be shown_list, as it
    // is in the calls above.
    colour_list_names();
}

void sk12_mnu::colour_list_names()
{
    // Rows and tree items are paired by position, and the loop stops at the shorter of the two.
    for (std::size_t r = 0; r < shown_list.rows.size() && static_cast<int>(r) < ppl_sonder_nrs->topLevelItemCount();
         ++r) {
        const admin_list_row& row = shown_list.rows[r];
        QTreeWidgetItem* item = ppl_sonder_nrs->topLevelItem(static_cast<int>(r));
        // Green wins when both flags are set. A row with neither flag keeps the colour it has.
        // Column 2 is the second sub-item.
        if (row.name_green)
            item->setForeground(2, QColor(0, 255, 0));
        else if (row.name_red)
            item->setForeground(2, Qt::red);
    }
}

void sk12_mnu::ms_backup_Click()
{
    // The data file is closed before the backup program is started.
    close_data_file(999);
    const QString program = install_root + QStringLiteral("\\TAVRO-BACKUP\\TAVRO-BACKUP.EXE");
    if (file_exists(program))
        start_program(program);
    // Runs whether or not the backup program was found.
    end_program();
}

void sk12_mnu::admin_dir_Click()
{
    const QString program = install_root + QStringLiteral("\\TAVRO-SETUP\\QUORIN-LINK.EXE");
    // Leaves before the folders are searched again, so the data path and its label stay as they
    // were.
    if (!file_exists(program)) {
        message_box(in_language(QStringLiteral("LAAI EN INSTALLEER ASB DIE NUUTSTE KOPIE VAN TAVRO-UPDATES VANAF "),
                                QStringLiteral("PLEASE LOAD AND INSTAL THE LATEST COPY OF TAVRO-UPDATES FROM ")) +
                        maker_address + u'!',
                    dialog_buttons::ok, dialog_icon::critical);
        return;
    }
    start_program(program);
    find_data_folders();
    admin_dir->setText(admin_data_path);
}

} // namespace tavro
