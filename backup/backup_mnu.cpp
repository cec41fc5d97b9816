/*
 * Runs the main backup window: it builds the controls, loads the school's folders, grades and
 * years, and sees the program out. The constructor makes and wires the controls, and Form_Load
 * then fills them. build_controls places them by fixed positions and set_captions gives them their
 * texts. Leaving goes from zip_exit_Click through leave_program, which may offer the day's
 * archives for mailing, to end_backup_program, which clears up and ends the process. run_mode
 * decides whether the FROM box lists archives, and backup_done whether the mailing is offered.
 */
#include "backup/backup_mnu.h"

#include "backup/backup_email.h"
#include "backup/backup_mail.h"
#include "backup/backup_schedule.h"
#include "backup/backup_sources.h"
#include "backup/backup_start.h"
#include "backup/restore_folders.h"
#include "backup/startup.h"
#include "backup/sk0_floating.h"
#include "common/datafiles/random_file.h"
#include "common/datafiles/write_failures.h"
#include "common/services/data_path_tool.h"
#include "common/services/date_text.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/windows/check_list_box.h"
#include "common/windows/controls.h"
#include "common/windows/form_decoration.h"
#include "common/windows/form_helpers.h"
#include "common/windows/press_roads.h"
#include "common/windows/tray_icon.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/program_runner.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

namespace tavro::backup {

namespace {

// Form_Load adds the tray icon with these values and remove_tray_icon takes it off with the same
// ones. The shell knows an icon by its window and id, so a different id in one of them would leave
// the icon behind.
constexpr std::int32_t tray_icon_id = 1;
constexpr std::int32_t tray_flags = notify_icon_message | notify_icon_icon | notify_icon_tip;
constexpr std::int32_t tray_message = 1;

} // namespace

backup_mnu::backup_mnu(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("backup_mnu"));
    setWindowTitle(QStringLiteral("TAVRO-BACKUP"));
    setFixedSize(twips_to_size(this, 12015, 8550));
    setAutoFillBackground(true);
    set_back_colour(this, QColor(192, 192, 192));
    setFont(point_font(QStringLiteral("Arial"), 9.75));
    // Has to come before the connections: they use the control pointers that build_controls sets.
    build_controls();

    connect(Timer1, &QTimer::timeout, this, &backup_mnu::Timer1_Timer);
    // i is captured by value, so each button keeps its own index after the loop has ended.
    for (int i : {0, 1})
        connect(opsie_lys[static_cast<std::size_t>(i)], &QPushButton::clicked, this,
                [this, i] { opsie_lys_Click(i); });
    // The category chosen, by a click or the keys: selected, as a run needs it.
    act_on_entry(data_lys[0], [this](const QModelIndex&) {
        if (QListWidgetItem* current = data_lys[0]->currentItem())
            current->setSelected(true);
        data_lys_Click();
    });
    // CONTINUE works on its press; a key pressing it counts as the left button, the context-menu
    // key as the right one.
    act_on_press(
        data_ok, [this] { data_ok_MouseDown(Qt::LeftButton); }, press_keys::enter_space, true);
    act_on_right_press(data_ok, [this] { data_ok_MouseDown(Qt::RightButton); });
    act_on_double_click(datapad_links, [this] { datapad_links_DblClick(); });
    act_on_double_click(datapad_regs, [this] { datapad_regs_DblClick(); });
    act_on_right_press(graad_lys, [this] { graad_lys_RightPress(); });
    connect(jaar_lys, &check_list_box::item_clicked, this, &backup_mnu::jaar_lys_Click);
    // A restore's archive list follows the FROM folder as it is typed, so it never shows another
    // folder's archives.
    connect(datapad_links, &QLineEdit::textChanged, this, [this] {
        // textChanged also comes from setText, as in load_school_grades, not just from typing.
        // Outside mode 2 the folder is not read, so typing a path for a backup does not list a
        // folder at each key.
        if (run_mode == 2)
            list_folder_archives(datapad_links);
    });
    act_on_entry(
        dir_lys, [this](const QModelIndex&) { dir_lys_DblClick(); }, entry_press::double_click);
    connect(cre8_tn_backup_folders, &QPushButton::clicked, this, &backup_mnu::cre8_tn_backup_folders_Click);
    connect(zip_folder, &QPushButton::clicked, this, &backup_mnu::zip_folder_Click);
    connect(zip_files, &QPushButton::clicked, this, &backup_mnu::zip_files_Click);
    connect(help_pdf, &QPushButton::clicked, this, &backup_mnu::help_pdf_Click);
    connect(system_menu, &QPushButton::clicked, this, &backup_mnu::system_menu_Click);
    connect(nuusbrief, &QPushButton::clicked, this, &backup_mnu::nuusbrief_Click);
    connect(zip_exit, &QPushButton::clicked, this, &backup_mnu::zip_exit_Click);
    connect(email_backup, &QPushButton::clicked, this, &backup_mnu::email_backup_Click);
    connect(icon_schedule, &QPushButton::clicked, this, &backup_mnu::icon_schedule_Click);
}

// Positions are fixed, in twips, with no layout. Widgets with the same parent stack in the order
// they are made, so a list made after opsie_raam lies on top of it; moving its creation above the
// frame's would put it behind.
void backup_mnu::build_controls()
{
    // left and top count from the parent's corner, not the window's. At 96 dots per inch 15 twips
    // make a pixel, so the window's width of 12015 is 801 pixels.
    auto place = [this](QWidget* w, double left, double top, double width, double height) {
        w->setGeometry(twips_to_pixels_x(this, left), twips_to_pixels_y(this, top),
                       twips_to_pixels_x(this, width), twips_to_pixels_y(this, height));
    };
    auto frame = [](QWidget* parent, const QString& name) {
        auto* f = new QFrame(parent);
        f->setObjectName(name);
        f->setAutoFillBackground(true);
        return f;
    };
    auto list = [](QWidget* parent, const QString& name) {
        auto* l = new QListWidget(parent);
        l->setObjectName(name);
        return l;
    };
    auto line_edit = [](QWidget* parent, const QString& name) {
        auto* e = new QLineEdit(parent);
        e->setObjectName(name);
        e->setFont(point_font(QStringLiteral("Arial"), 9, true));
        return e;
    };
    const QColor title_bar = palette().color(QPalette::Active, QPalette::Highlight);

    Frame7 = frame(this, QStringLiteral("Frame7"));
    place(Frame7, 0, 0, 12015, 1095);
    set_back_colour(Frame7, title_bar);
    ops_datum =
        make_label(Frame7, QStringLiteral("ops_datum"), point_font(QStringLiteral("Arial"), 8.25), Qt::white);
    place(ops_datum, 8160, 120, 3735, 255);
    ops_tyd =
        make_label(Frame7, QStringLiteral("ops_tyd"), point_font(QStringLiteral("Arial"), 8.25), Qt::white);
    place(ops_tyd, 8160, 390, 3735, 255);
    prg_version = make_label(Frame7, QStringLiteral("prg_version"), point_font(QStringLiteral("Arial"), 8.25),
                             Qt::white);
    place(prg_version, 8160, 660, 3735, 255);
    backup_date =
        make_label(Frame7, QStringLiteral("backup_date"), point_font(QStringLiteral("Arial"), 9, true),
                   QColor(128, 0, 0), Qt::AlignCenter);
    place(backup_date, 3000, 600, 5160, 300); // up to the version beside it
    auto* title = make_label(Frame7, QStringLiteral("lblTitle"),
                             point_font(QStringLiteral("Arial"), 16, true), Qt::white);
    title->setText(QStringLiteral("TAVRO-BACKUP"));
    place(title, 120, 120, 5000, 480);
    prog_dir =
        make_label(Frame7, QStringLiteral("prog_dir"), point_font(QStringLiteral("Arial"), 8.25), Qt::white);
    place(prog_dir, 120, 840, 8000, 240);

    opsie_raam = frame(this, QStringLiteral("opsie_raam"));
    place(opsie_raam, 120, 1200, 11775, 4095);
    set_back_colour(opsie_raam, QColor(224, 224, 224));
    for (int i : {0, 1}) {
        // A reference to the array element, so the assignment below fills opsie_lys itself and not
        // a copy of the pointer.
        QPushButton*& button = opsie_lys[static_cast<std::size_t>(i)];
        button = make_candy_button(opsie_raam, QStringLiteral("opsie_lys_%1").arg(i), true);
        set_array_element(button, QStringLiteral("opsie_lys"), i);
        // The left column takes the room up to the category list (at 1800 in this frame), so
        // that "RUGSTEUN" and "GEDRAGKODES" fit.
        place(button, 120, 240 + 360 * i, 1620, 375);
    }
    volledig = new QCheckBox(opsie_raam);
    volledig->setObjectName(QStringLiteral("volledig"));
    volledig->setFont(point_font(QStringLiteral("Arial"), 9.75, true));
    set_text_colour(volledig, QColor(128, 0, 0));
    place(volledig, 120, 1200, 1620, 375);
    hwi_kodes = new QCheckBox(opsie_raam);
    hwi_kodes->setObjectName(QStringLiteral("hwi_kodes"));
    hwi_kodes->setFont(point_font(QStringLiteral("Arial"), 8.25, true));
    place(hwi_kodes, 120, 1800, 1620, 615);
    hwi_kodes->hide();
    dir_lys = list(opsie_raam, QStringLiteral("dir_lys"));
    place(dir_lys, 6720, 240, 4815, 2700);
    set_text_colour(dir_lys, QColor(96, 96, 96));
    van_na_links = make_label(opsie_raam, QStringLiteral("van_na_links"),
                              point_font(QStringLiteral("Arial"), 9, true), QColor(0, 0, 128));
    place(van_na_links, 240, 3240, 5055, 240);
    van_na_regs = make_label(opsie_raam, QStringLiteral("van_na_regs"),
                             point_font(QStringLiteral("Arial"), 9, true), QColor(0, 0, 128));
    place(van_na_regs, 5520, 3240, 5055, 240);
    datapad_regs = line_edit(opsie_raam, QStringLiteral("datapad_regs"));
    place(datapad_regs, 5520, 3480, 5055, 375);
    zip_folder =
        make_picture_button(opsie_raam, QStringLiteral("zip_folder"), QStyle::SP_FileDialogNewFolder);
    place(zip_folder, 10680, 3480, 375, 375);
    cre8_tn_backup_folders =
        make_picture_button(opsie_raam, QStringLiteral("cre8_tn_backup_folders"), QStyle::SP_DirIcon);
    place(cre8_tn_backup_folders, 11160, 3480, 375, 375);

    // The FROM box sits in the window itself, level with the TO box.
    datapad_links = line_edit(this, QStringLiteral("datapad_links"));
    // 3480 in opsie_raam plus the frame's top at 1200 is the 4680 used here; move the frame and
    // this must move with it.
    place(datapad_links, 360, 4680, 5055, 375);
    // The category, grade and year lists are children of the window but lie over opsie_raam, so
    // their positions carry the frame's offset: 120 + 1800 gives the 1920 here. Hiding or moving
    // the frame does not take them along.
    data_lys[0] = list(this, QStringLiteral("data_lys_0"));
    set_array_element(data_lys[0], QStringLiteral("data_lys"), 0);
    set_text_colour(data_lys[0], Qt::red);
    place(data_lys[0], 1920, 1440, 2175, 2700);
    graad_lys = new check_list_box(this, QStringLiteral("graad_lys"));
    place(graad_lys, 4200, 1440, 1215, 2760);
    jaar_lys = new check_list_box(this, QStringLiteral("jaar_lys"));
    place(jaar_lys, 5520, 1440, 1215, 2760);
    data_lys[1] = new check_list_box(this, QStringLiteral("data_lys_1"));
    set_array_element(data_lys[1], QStringLiteral("data_lys"), 1);
    set_text_colour(data_lys[1], Qt::red);
    place(data_lys[1], 7440, 1440, 2415, 2760);
    data_lys[1]->hide();

    backup_display = new QTreeWidget(this);
    backup_display->setObjectName(QStringLiteral("backup_display"));
    backup_display->setRootIsDecorated(false);
    backup_display->setAlternatingRowColors(true);
    place(backup_display, 900, 5400, 10215, 2415);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    // Starts at 7680 while backup_display reaches to 5400 + 2415 = 7815, so the bar covers the
    // last 135 twips of the list when it is shown. Made later, it lies on top.
    place(ProgressBar1, 120, 7680, 11775, 255);
    ProgressBar1->hide();
    herwin_lys = new check_list_box(this, QStringLiteral("herwin_lys"));
    herwin_lys->setFont(point_font(QStringLiteral("Arial"), 9));
    herwin_lys->setStyleSheet(QStringLiteral("QListWidget { background: rgb(255, 192, 192); }"));
    place(herwin_lys, 0, 0, 4575, 3600);
    herwin_lys->hide();
    grd_lys = list(this, QStringLiteral("grd_lys"));
    place(grd_lys, 7440, 1440, 2415, 2760);
    grd_lys->hide();

    Frame2 = frame(this, QStringLiteral("Frame2"));
    place(Frame2, 0, 7920, 12015, 615);
    set_back_colour(Frame2, title_bar);
    // One row for each button of the bottom bar. member is the address of the class's own pointer,
    // so the loop can store the new button there; top and size are the same for the whole bar, so
    // only left is listed.
    struct bottom_button {
        QPushButton** member;
        const char* name;
        QStyle::StandardPixmap picture;
        int left;
    };
    const bottom_button buttons[] = {
        {&system_menu, "system_menu", QStyle::SP_ComputerIcon, 120},
        {&help_pdf, "help_pdf", QStyle::SP_DialogHelpButton, 600},
        {&drive_refresh, "drive_refresh", QStyle::SP_BrowserReload, 5070},
        {&zip_files, "zip_files", QStyle::SP_FileDialogDetailedView, 5550},
        {&email_backup, "email_backup", QStyle::SP_DialogSaveButton, 6090},
        {&icon_schedule, "icon_schedule", QStyle::SP_FileDialogContentsView, 6570},
        {&nuusbrief, "nuusbrief", QStyle::SP_FileDialogInfoView, 10560},
        {&data_ok, "data_ok", QStyle::SP_DialogApplyButton, 11040},
        {&zip_exit, "zip_exit", QStyle::SP_DialogCloseButton, 11520},
    };
    for (const bottom_button& b : buttons) {
        *b.member = make_picture_button(Frame2, QLatin1String(b.name), b.picture);
        place(*b.member, b.left, 120, 375, 375);
    }
    // Escape presses this button, so it takes the same road out as a click, mailing question
    // included.
    zip_exit->setShortcut(Qt::Key_Escape);

    Timer1 = make_clock_timer(this);
    Timer1->start();
}

// The language comes in as a parameter and is not read from the global setting. Texts are just
// overwritten, so calling it again with the other value switches the window.
void backup_mnu::set_captions(bool afrikaans)
{
    auto text = [afrikaans](const char* a, const char* e) { return QString::fromUtf8(afrikaans ? a : e); };
    opsie_lys[0]->setText(text("RUGSTEUN", "BACKUP"));
    opsie_lys[1]->setText(text("HERWIN", "RESTORE"));
    hwi_kodes->setText(text("GEDRAGKODES", "BEHAVIOUR\nCODES"));
    hwi_kodes->setToolTip(
        text(" Gedragskodes & beskrywings (Redes/Uitslae/Opmerkings) word saam met elke graad gerugsteun; "
             "Kies hierdie opsie om die laaste stel na die KORVANDIS\\ADMIN gids te kopieer ",
             " Merit/demerit codes & descriptions (Reasons/Results/Remarks) are backed up with every grade; "
             "Select this option to copy the last set to the KORVANDIS\\ADMIN folder "));
    zip_exit->setToolTip(QStringLiteral("EXIT"));
    zip_files->setToolTip(text(" Klik om selektiewe leêrs te HERWIN ", " Click to RESTORE selective files "));
    zip_folder->setToolTip(text(" Klik om nuwe 'FOLDER' op 'NA'-aandrywer te skep ",
                                " Click to create new FOLDER on 'TO'-drive "));
    email_backup->setToolTip(text(" E-POS leêrs na TAVRO-NIMBA ", " E-MAIL files to TAVRO-NIMBA "));
    data_ok->setToolTip(text("Gaan voort", "Continue"));
    system_menu->setToolTip(text(" Vertoon Stelselspyskaart ", " Display System Menu "));
    icon_schedule->setToolTip(text(" Rugsteun skeduleerder ", " Backup scheduler "));
    volledig->setText(text("VOLLEDIG", "COMPLETE"));
    drive_refresh->setToolTip(text(" 'REFRESH' aandrywers ", " REFRESH drives "));
    cre8_tn_backup_folders->setToolTip(
        text(" SKEP GIDSE (RUGSTEUN\\MAANDAG - RUGSTEUN\\VRYDAG) op die gekose dryf ",
             " CREATE FOLDERS (BACKUP\\MONDAY - BACKUP\\FRIDAY) on the selected disk "));
    van_na_links->setText(text("VANAF AANDRYWER/GIDS", "FROM DRIVE/FOLDER"));
    van_na_regs->setText(text("NA AANDRYWER/GIDS", "TO DRIVE/FOLDER"));
    nuusbrief->setToolTip(text(" Lees/druk Nuusbrief & Veranderings inligting ",
                               " Read/Print News letter & Changes information "));
}

// Fills the window the constructor built. The folder, grade and recovery steps can open message
// boxes or the data path tool, so this method may wait on the user before it returns.
void backup_mnu::Form_Load()
{
    centre_form(this);
    make_tray_icon_data(tray_icon_data, window(), tray_icon_id, tray_flags, tray_message, backup_icon(),
                        QStringLiteral("TAVRO-BACKUP"));
    shell_notify_icon(notify_icon_action::add, tray_icon_data);
    ops_datum->setText(show_date(value(date_value{serial_of_date(today())})));
    Timer1_Timer();
    data_drive = current_folder().left(2);
    prog_dir->setText(general_data_path);
    decorate_form(this);
    set_captions(ui_language_afrikaans);
    set_archive_columns();

    // Both category lists take the same captions in the same order, so a row number means the same
    // category in each.
    const QStringList captions = category_captions(ui_language_afrikaans);
    data_lys[0]->clear();
    data_lys[0]->addItems(captions);
    // An unchecked cast: it holds because build_controls makes data_lys[1] as a check_list_box.
    auto* done_list = static_cast<check_list_box*>(data_lys[1]);
    done_list->clear();
    for (const QString& caption : captions)
        done_list->add_item(caption, false);
    data_lys[0]->setEnabled(false);

    load_backup_source_folders();

    // The label is written only for a valid date; an invalid one leaves it as it was.
    if (const QDate last = read_last_backup_date(); last.isValid())
        backup_date->setText(in_language(QStringLiteral("LAASTE RUGSTEUN "), QStringLiteral("LAST BACKUP ")) +
                             last.toString(QStringLiteral("yyyy/MM/dd")));

    jaar_lys->clear();
    for (const QString& year : backup_years(today()))
        jaar_lys->add_item(year, false);
    // Rows count from 0, so this ticks the second year of the list and leaves the first one off.
    jaar_lys->set_ticked(1, true);

    run_general_folder = general_data_path;
    load_school_grades();
    for (int row = 0; row < graad_lys->count(); ++row)
        graad_lys->set_ticked(row, false);
    run_mode = 0;

    herwin_lys->clear();
    for (const QString& caption : learner_file_group_captions(ui_language_afrikaans))
        herwin_lys->add_item(caption, false);
    herwin_files = learner_file_group_patterns();

    // What a restore killed in a data folder left there is put right, and said, before anything else.
    for (const QString& found : recover_killed_restores())
        message_box(found, dialog_buttons::ok, dialog_icon::exclamation);

    close_data_file(std::int16_t(close_all_files));
    // The program and its version, then the school's mail address when it has one.
    const QString address = selected_mail_address(school_record_folder);
    setWindowTitle(QStringLiteral("TAVRO-BACKUP ") + program_version_text +
                   (address.isEmpty() ? QString() : QStringLiteral(" (") + address + u')'));
}

void backup_mnu::fill_grades(const QStringList& codes)
{
    graad_lys->clear();
    for (const QString& code : codes)
        graad_lys->add_item(code, false);
}

// Refills the grade list after making sure the folders are there. A missing admin folder or school
// drive opens the data path tool, and the source folders are loaded again since the tool may have
// changed the paths. The unticking at the top matters when the method returns early, because the
// old grades then stay in the list.
void backup_mnu::load_school_grades()
{
    for (int row = 0; row < graad_lys->count(); ++row)
        graad_lys->set_ticked(row, false);
    if (!folder_exists(admin_data_path)) {
        message_box(
            with_folder_absence_reason(
                admin_data_path +
                    in_language(QStringLiteral(" bestaan nie ... \r\n\r\nGebruik 'VANAF'-keusepaneel om "
                                               "KORVANDIS\\ADMIN-gids te soek !"),
                                QStringLiteral(" does not exist ... \r\n\r\nUse 'FROM' panel to search for "
                                               "KORVANDIS\\ADMIN !")),
                admin_data_path),
            dialog_buttons::ok, dialog_icon::critical);
        start_data_path_tool(data_folders_mode::backup);
        load_backup_source_folders();
        datapad_links->setText(admin_data_path);
    }
    // Checked on its own: an admin folder that exists says nothing of the drive with the school
    // records. On this road the method ends without reading grades, even after the tool has run.
    if (!drive_exists(drive_part(school_record_folder))) {
        start_data_path_tool(data_folders_mode::backup);
        load_backup_source_folders();
        return;
    }
    fill_grades(school_grade_codes(school_record_folder));
}

void backup_mnu::load_backup_source_folders()
{
    // The qualifier is needed: inside the class the bare name finds this method, which takes no
    // argument, and hides the free function.
    const QStringList folders = backup::load_backup_source_folders(today());
    dir_lys->clear();
    dir_lys->addItems(folders);
    // Row i of dir_lys and category_folders[i] are the same folder. The array must have a place
    // for every folder returned; places past the last one keep their old value.
    for (qsizetype i = 0; i < folders.size(); ++i)
        category_folders[static_cast<std::size_t>(i)] = folders[i];
}

void backup_mnu::Timer1_Timer()
{
    ops_tyd->setText(time_text_now());
}

// Sets both buttons each time: 1 checks RESTORE and unchecks BACKUP.
void backup_mnu::mark_option(int index)
{
    for (int i : {0, 1})
        opsie_lys[static_cast<std::size_t>(i)]->setChecked(i == index);
}

// The icon data is built anew with the window and id used when it was added, as the shell finds
// the icon to remove by these two.
void backup_mnu::remove_tray_icon()
{
    make_tray_icon_data(tray_icon_data, window(), tray_icon_id, tray_flags, tray_message, backup_icon(),
                        QStringLiteral("TAVRO-BACKUP"));
    shell_notify_icon(notify_icon_action::remove, tray_icon_data);
}

void backup_mnu::zip_exit_Click()
{
    leave_program();
}

// Mailing is offered only when backup_done is set, and from the TO folder as the box reads now, so
// editing that box after a run changes where archives are looked for. A No or a failed mail does
// not keep the program open: mail_todays_backups just returns and the end follows.
void backup_mnu::leave_program()
{
    herwin_lys->hide();
    // The day's archives may go to the support mail box first; the question names them.
    if (backup_done)
        mail_todays_backups(datapad_regs->text(), &sk1_opmerkings::edit);
    end_backup_program();
}

void backup_mnu::email_backup_Click()
{
    // Without a frame there is nowhere to put the window, so the click does nothing.
    if (startup* frame = startup::instance()) {
        auto* window = new backup_email;
        frame->add_child(window, Qt::CustomizeWindowHint | Qt::WindowTitleHint)->show();
        // The constructor only builds the controls; without this call the drive box and the lists
        // would stay empty.
        window->Form_Load();
    }
}

void backup_mnu::icon_schedule_Click()
{
    // exec holds this method until the scheduler is closed, so the dialog can live on the stack.
    backup_schedule dialog(this);
    dialog.exec();
}

// The order matters: the tray icon goes while its window still exists, the launcher is unloaded if
// there is one, and the file numbers are released before end_program, which comes last because
// nothing after it can be counted on to run.
void backup_mnu::end_backup_program()
{
    remove_tray_icon();
    if (startup* frame = startup::instance()) {
        if (sk0_floating* launcher = frame->launcher())
            unload_form(launcher);
    }
    release_all_file_numbers();
    end_program(0);
}

} // namespace tavro::backup
