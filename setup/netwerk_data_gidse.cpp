/*
 * Runs the window in which a workstation's data paths are shown, changed and stored. The
 * constructor only builds the controls; Form_Load reads the network file into the global paths and
 * fills the labels. A picker click, a folder search or the reset changes a global path and its
 * label through set_label_text. OK reads the labels back as text, checks them, makes missing
 * folders, stores the network file and may mail it, so label and global path must be kept in step.
 */
#include "setup/netwerk_data_gidse.h"

#include "common/printing/kies_drukker.h"
#include "common/services/data_path_tool.h"
#include "common/services/data_paths.h"
#include "common/services/date_text.h"
#include "common/services/file_dialog.h"
#include "common/services/globals.h"
#include "common/services/interrupted_changes.h"
#include "common/services/language.h"
#include "common/services/mail_client.h"
#include "common/services/mail_sender.h"
#include "common/services/passwords.h"
#include "common/services/text_helpers.h"
#include "common/windows/controls.h"
#include "common/windows/form_helpers.h"
#include "common/windows/opened_through.h"
#include "common/windows/tool_pictures.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/program_runner.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "platform/value.h"
#include "setup/data_path_load.h"
#include "setup/data_path_print.h"
#include "setup/folder_search.h"
#include "setup/network_file.h"
#include "setup/path_lock.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QtGlobal>

#include <algorithm>

namespace tavro::setup {

namespace {

const QColor panel_colour(224, 224, 224);
const QColor label_colour(255, 224, 192);
const QColor caption_colour(0, 0, 192);
const QColor check_colour(192, 64, 0);

// In twips, turned into pixels where they are used. Path labels keep the right edge at label_right
// and grow to the left as their text gets longer.
constexpr int label_left = 7680;
constexpr int label_width = 2970;
constexpr int label_right = label_left + label_width; // 10650 = 2280 + 8370
constexpr int label_min_left = 2280;
constexpr int label_max_width = 8370;
constexpr int row_height = 285;

void paint_label(QLabel* label, const QColor& back, const QColor& text)
{
    set_back_colour(label, back);
    set_text_colour(label, text);
}

// Sets the colour twice because some Qt styles draw push buttons without regard to the palette;
// the style sheet makes it show there too.
void paint_button(QPushButton* button, const QColor& colour)
{
    QPalette palette = button->palette();
    palette.setColor(QPalette::Button, colour);
    button->setPalette(palette);
    button->setStyleSheet(QStringLiteral("background-color: %1;").arg(colour.name()));
}

// The name may be empty: the nimba_check boxes get theirs from set_array_element afterwards.
QCheckBox* make_check(QWidget* parent, const QString& name, const QString& caption)
{
    auto* check = new QCheckBox(caption, parent);
    check->setObjectName(name);
    check->setFont(point_font(QStringLiteral("Arial"), 8.25));
    QPalette palette = check->palette();
    palette.setColor(QPalette::WindowText, check_colour);
    check->setPalette(palette);
    return check;
}

// Logged once: Windows' linked-connections policy has no counterpart here.
void enable_linked_connections()
{
    static bool logged = false;
    if (!logged)
        qInfo("QUORIN-LINK: the linked-connections policy has no counterpart on this system");
    logged = true;
}

} // namespace

// Touches no path and no file. The captions are set and the signals connected after the three
// build steps, because both use the widgets those steps make.
netwerk_data_gidse::netwerk_data_gidse(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("netwerk_data_gidse"));
    setFixedSize(twips_to_size(this, 11760, 6255));
    set_back_colour(this, QColor(128, 128, 128));

    df_raam = new QFrame(this);
    df_raam->setObjectName(QStringLiteral("df_raam"));
    df_raam->setGeometry(rect());
    set_back_colour(df_raam, panel_colour);

    build_rows();
    build_buttons();
    build_checks();

    folder_lys = new QListWidget(df_raam);
    folder_lys->setObjectName(QStringLiteral("folder_lys"));
    folder_lys->hide(); // a working list, never shown
    set_captions();

    for (picker_row row : picker_rows) {
        // The cast holds because label_of returns only labels made as path_label; alg_dir, a plain
        // QLabel, belongs to no picker row.
        connect(static_cast<path_label*>(label_of(row)), &path_label::clicked, this,
                [this, row] { picker_Click(row); });
    }
    // All captions are connected, but dfs_teks_Click acts on index 1 alone.
    for (std::size_t i = 0; i < dfs_teks.size(); ++i)
        connect(dfs_teks[i], &path_label::clicked, this, [this, i] { dfs_teks_Click(int(i)); });
    connect(lock_unlock, &QPushButton::clicked, this, &netwerk_data_gidse::lock_unlock_Click);
    connect(paths_reset, &QPushButton::clicked, this, &netwerk_data_gidse::paths_reset_Click);
    connect(soek_folders, &QPushButton::clicked, this, &netwerk_data_gidse::soek_folders_Click);
    connect(paths_print, &QPushButton::clicked, this, &netwerk_data_gidse::paths_print_Click);
    connect(sk_ok, &QPushButton::clicked, this, &netwerk_data_gidse::sk_ok_Click);
}

// Captions and path labels are placed separately and meet only through equal top values. A row
// that moves must be changed in both places.
void netwerk_data_gidse::build_rows()
{
    const int x = twips_to_pixels_x(this, 240);
    auto caption = [&](int index, int top) {
        auto* label = new path_label(df_raam);
        label->setFont(point_font(QStringLiteral("Arial"), 9));
        set_text_colour(label, caption_colour);
        set_array_element(label, QStringLiteral("dfs_teks"), index);
        // Tab reaches the caption: its text keeps its place, with room before it for the focus mark.
        constexpr int mark_room = 4;
        label->setIndent(mark_room);
        // Starts mark_room pixels further left and is that much wider, so with the indent the text
        // still begins at x.
        label->setGeometry(x - mark_room, twips_to_pixels_y(this, top),
                           twips_to_pixels_x(this, label_min_left - 300) + mark_room,
                           twips_to_pixels_y(this, row_height));
        dfs_teks[std::size_t(index)] = label;
    };
    auto path = [&](QLabel* label, const QString& name, int top, const QColor& back) {
        label->setObjectName(name);
        label->setFont(point_font(QStringLiteral("Arial"), 9));
        label->setFrameShape(QFrame::Box);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setGeometry(twips_to_pixels_x(this, label_left), twips_to_pixels_y(this, top),
                           twips_to_pixels_x(this, label_width), twips_to_pixels_y(this, row_height));
        paint_label(label, back, caption_colour);
    };

    // The caption index is not the order on the screen: index 4, GENERAL, stands third at 960
    // beside alg_dir, and index 2, TIME-TABLE, stands last at 2520 beside rostr_dir.
    const struct {
        int caption;
        int top;
    } rows[] = {{0, 240}, {1, 600}, {4, 960}, {3, 1440}, {5, 1800}, {6, 2160}, {2, 2520}};
    for (const auto& r : rows)
        caption(r.caption, r.top);

    admin_dir = new path_label(df_raam);
    staff_dir = new path_label(df_raam);
    alg_dir = new QLabel(df_raam);
    funds_dir = new path_label(df_raam);
    stock_dir = new path_label(df_raam);
    media_dir = new path_label(df_raam);
    rostr_dir = new path_label(df_raam);
    path(admin_dir, QStringLiteral("admin_dir"), 240, label_colour);
    path(staff_dir, QStringLiteral("staff_dir"), 600, label_colour);
    // White and not clickable, since this folder is worked out from the learner path and not
    // picked.
    path(alg_dir, QStringLiteral("alg_dir"), 960, Qt::white);
    path(funds_dir, QStringLiteral("funds_dir"), 1440, label_colour);
    path(stock_dir, QStringLiteral("stock_dir"), 1800, label_colour);
    path(media_dir, QStringLiteral("media_dir"), 2160, label_colour);
    path(rostr_dir, QStringLiteral("rostr_dir"), 2520, label_colour);

    // The first line falls between the general row, which ends at 960 + 285 = 1245, and the row at
    // 1440; the second between the last row's end at 2805 and the buttons at 3000.
    for (int top : {1320, 2880}) {
        auto* line = new QFrame(df_raam);
        line->setFrameShape(QFrame::HLine);
        line->setGeometry(x, twips_to_pixels_y(this, top), width() - 2 * x, 2);
        set_back_colour(line, QColor(0, 160, 0));
        line->setStyleSheet(QStringLiteral("background-color: rgb(0, 160, 0);"));
    }
}

void netwerk_data_gidse::build_buttons()
{
    const int top = twips_to_pixels_y(this, 3000);
    const int size = twips_to_pixels_y(this, 480);
    paths_reset = new QPushButton(df_raam);
    paths_reset->setObjectName(QStringLiteral("paths_reset"));
    paths_reset->setAutoDefault(false);
    paint_button(paths_reset, QColor(255, 192, 192));
    paths_reset->setGeometry(twips_to_pixels_x(this, 240), top, twips_to_pixels_x(this, 720), size);
    soek_folders =
        make_picture_button(df_raam, QStringLiteral("soek_folders"), QStyle::SP_FileDialogContentsView);
    soek_folders->setGeometry(twips_to_pixels_x(this, 1080), top, size, size);
    paths_print = make_picture_button(df_raam, QStringLiteral("paths_print"), QStyle::SP_DialogSaveButton);
    // Replaces the standard picture given by the call above with the suite's own print picture.
    paths_print->setIcon(tool_icon(tool_picture::print));
    paths_print->setGeometry(twips_to_pixels_x(this, 5280), top, size, size);
    lock_unlock = make_picture_button(df_raam, QStringLiteral("lock_unlock"), QStyle::SP_DriveNetIcon);
    paint_button(lock_unlock, QColor(192, 192, 192));
    lock_unlock->setGeometry(twips_to_pixels_x(this, 5760), top, size, size);
    sk_ok = make_picture_button(df_raam, QStringLiteral("sk_ok"), QStyle::SP_DialogOkButton);
    sk_ok->setGeometry(twips_to_pixels_x(this, 10320), top, size, size);
}

void netwerk_data_gidse::build_checks()
{
    auto* area = new QFrame(df_raam);
    area->setObjectName(QStringLiteral("check_area"));
    area->setFrameShape(QFrame::Box);
    const int left = twips_to_pixels_x(this, 240);
    const int top = twips_to_pixels_y(this, 3720);
    // Takes the height left below its top, less a margin: 6255 - 3720 - 240 = 2295 twips. The
    // width leaves the same margin on both sides.
    area->setGeometry(left, top, width() - 2 * left, height() - top - twips_to_pixels_y(this, 240));

    const int column = area->width() / 4;
    const int line = twips_to_pixels_y(this, 300);
    auto place = [&](QCheckBox* check, int col, int row) {
        check->setGeometry(8 + col * column, 6 + row * line, column - 10, line);
    };
    // The position in this list is the index in nimba_check. Index 4 has no program, so no box is
    // made for it, and code that walks the array must leave that entry out.
    const char* nimba_names[] = {"TAVRO-NIMBA",  "TAVRO-SCHOOL", "TAVRO-BEHAVIOUR",
                                 "TAVRO-LURITS", nullptr,        "TAVRO-CLOCK"};
    // Counted apart from the index so that the gap leaves no empty line: TAVRO-CLOCK has index 5
    // but stands on row 4.
    int row = 0;
    for (int i = 0; i < 6; ++i) {
        if (!nimba_names[i])
            continue;
        auto* check = make_check(area, QString(), QLatin1String(nimba_names[i]));
        set_array_element(check, QStringLiteral("nimba_check"), i);
        nimba_check[std::size_t(i)] = check;
        place(check, 0, row++);
    }
    staff_check = make_check(area, QStringLiteral("staff_check"), QStringLiteral("TAVRO-STAFF"));
    place(staff_check, 1, 0);
    int r = 0;
    // Each entry carries the address of the member pointer, so the loop both makes the box and
    // stores it in its member.
    for (auto [member, name, caption] : {std::tuple{&funds_check, "funds_check", "TAVRO-FUNDS"},
                                         std::tuple{&hbook_check, "hbook_check", "TAVRO-HBOOK"},
                                         std::tuple{&media_check, "media_check", "TAVRO-MEDIA"},
                                         std::tuple{&stock_check, "stock_check", "TAVRO-STOCK"},
                                         std::tuple{&rostr_check, "rostr_check", "TAVRO-ROSTR"},
                                         std::tuple{&exam_check, "exam_check", "TAVRO-EXAM"}}) {
        *member = make_check(area, QLatin1String(name), QLatin1String(caption));
        place(*member, 2, r++);
    }
    r = 0;
    for (auto [member, name, caption] : {std::tuple{&backup_check, "backup_check", "TAVRO-BACKUP"},
                                         std::tuple{&ruvavo_check, "ruvavo_check", "TAVRO-RUVAVO"},
                                         std::tuple{&setup_check, "setup_check", "TAVRO-SETUP"}}) {
        *member = make_check(area, QLatin1String(name), QLatin1String(caption));
        place(*member, 3, r++);
    }
}

// Runs in the constructor and again in Form_Load, where it also puts the plain title back before
// the date is added to it.
void netwerk_data_gidse::set_captions()
{
    const bool af = ui_language_afrikaans;
    auto t = [af](const char* afrikaans, const char* english) {
        // Decoded as UTF-8 because some Afrikaans texts hold letters outside ASCII, as in LêERS.
        return QString::fromUtf8(af ? afrikaans : english);
    };
    setWindowTitle(t("NETWERK DATAPAD OPSTELLING", "NETWERK DATA QUORIN LINK"));
    admin_dir->setToolTip(
        t(" DATAPAD NA TAVRO-ADMIN (KORVANDIS/ADMIN) ", " DATA PATH TO TAVRO-ADMIN (KORVANDIS/ADMIN) "));
    funds_dir->setToolTip(
        t(" DATAPAD NA TAVRO-FUNDS (KORVANDIS/FUNDS) ", " DATA PATH TO TAVRO-FUNDS (KORVANDIS/FUNDS) "));
    staff_dir->setToolTip(
        t(" DATAPAD NA TAVRO-STAFF (KORVANDIS/STAFF) ", " DATA PATH TO TAVRO-STAFF (KORVANDIS/STAFF) "));
    rostr_dir->setToolTip(
        t(" DATAPAD NA TAVRO-ROSTR (KORVANDIS/ROSTR) ", " DATA PATH TO TAVRO-ROSTR (KORVANDIS/ROSTR) "));
    alg_dir->setToolTip(t(" DATAPAD NA ALGEMENE LêERS (KORVANDIS/GENERAL) ",
                          " DATA PATH TO GENERAL FILES (KORVANDIS/GENERAL) "));
    stock_dir->setToolTip(
        t(" DATAPAD NA VOORRAAD LêERS (KORVANDIS/STOCK) ", " DATA PATH TO STOCK FILES (KORVANDIS/STOCK) "));
    media_dir->setToolTip(
        t(" DATAPAD NA MEDIA LêERS (KORVANDIS/MEDIA) ", " DATA PATH TO MEDIA FILES (KORVANDIS/MEDIA) "));
    df_raam->setToolTip(t(" DATAGIDSE VIR LEERDERS/GESINNE, FINANSIES, PERSONEEL  & ROOSTER ",
                          " DATA FOLDERS FOR LEARNERS/FAMILIES, FINANCIAL, STAFF & TIME-TABLE "));
    // In the order of the dfs_teks index, not of the rows on the screen. dfs_teks_Click relies on
    // index 1 being STAFF.
    const char* captions[7][2] = {{"LEERDERS/GESINNE", "LEARNERS/FAMILIES"},
                                  {"PERSONEEL", "STAFF"},
                                  {"ROOSTER", "TIME-TABLE"},
                                  {"FINANSIES", "FINANCIAL"},
                                  {"ALGEMEEN", "GENERAL"},
                                  {"VOORRAAD", "STOCK"},
                                  {"MEDIA", "MEDIA"}};
    for (std::size_t i = 0; i < dfs_teks.size(); ++i)
        dfs_teks[i]->setText(t(captions[i][0], captions[i][1]));
    soek_folders->setToolTip(t(" Soek spesifieke GIDS op alle beskikbare aandrywers ",
                               " Search specific FOLDER on all available drives "));
    paths_print->setToolTip(t(" Druk die datapaaie ", " Print the data paths "));
    paths_reset->setText(QStringLiteral("RESET"));
}

// Gives the label that belongs to a picker row; together with picker_path it ties a row to what is
// shown and what is stored. The media row leaves the switch and gets the final return.
QLabel* netwerk_data_gidse::label_of(picker_row row) const
{
    switch (row) {
    case picker_row::learners:
        return admin_dir;
    case picker_row::fees:
        return funds_dir;
    case picker_row::staff:
        return staff_dir;
    case picker_row::timetable:
        return rostr_dir;
    case picker_row::stock:
        return stock_dir;
    case picker_row::media:
        break;
    }
    return media_dir;
}

// The order matters: put back an unfinished save, make first copies, ask for network or local,
// read the paths, then repair the learner path. The general folder is looked for only after that,
// because it is derived from the learner path. The labels are filled from the finished globals,
// and the result is saved at the end.
void netwerk_data_gidse::Form_Load()
{
    centre_form(this);
    if (QWidget* sub = parentWidget())
        sub->show();
    show();
    set_captions();

    working_year = QString::number(today().year());
    const QString today_text = display_date(serial_of_date(today()));
    enable_linked_connections();
    // The data folders' saves keep their journal beside the network file: one a killed copy of
    // this program left is put back before anything here reads the file.
    finish_changes_left_in(program_data_folder);
    make_first_network_copies();

    const auto answer = input_box(
        in_language(QStringLiteral("(N)ETWERK / (L)OKAAL"), QStringLiteral("(N)ETWORK / (L)OCAL")),
        in_language(QStringLiteral("NETWERK OF LOKALE OPSTELLING"), QStringLiteral("NETWORK OR LOCAL SETUP")),
        QStringLiteral("N"));
    // Cancel and an empty answer both end the program. The lines below read the answer without
    // another test, so they depend on unload not coming back.
    if (!answer || answer->isEmpty())
        unload();
    // Only the first character is kept, so NETWORK counts as N. The choice is passed on again each
    // time the network file is stored.
    network_choice = answer->left(1);
    restore_network_alternative(network_choice);

    // The record of the paths is made only from a whole network file.
    if (read_network_paths() && network_file_is_whole())
        write_briskel_file();
    setWindowTitle(windowTitle() + QStringLiteral(" : ") + today_text);

    // Comes before the KORVANDIS test so that a blank path, or one on a missing drive, has already
    // become the local folder and passes. What the test still catches is a path on an existing
    // drive, such as F:\ADMIN.
    take_local_admin_folder();
    if (!learner_path_names_korvandis()) {
        message_box(korvandis_missing_text(admin_data_path), dialog_buttons::ok, dialog_icon::critical);
        // The corrected path is saved before the program ends; otherwise the message's promise to
        // replace it would be lost with the process.
        admin_data_path = local_admin_folder();
        save_network_file();
        unload();
    }
    // A program on C: in 2024 gets C:\KORVANDIS\STAFF\P2024. OK refuses a blank staff path even
    // when the staff label is hidden, so there has to be a value here.
    if (staff_data_path.trimmed().isEmpty())
        staff_data_path =
            drive_part(running_program_folder()) + QStringLiteral("\\KORVANDIS\\STAFF\\P") + working_year;

    // Also sets general_data_path and school_record_folder when it finds a folder. With none
    // found, the label is left alone.
    const QString general = find_general_folder();
    if (!general.isEmpty())
        set_label_text(alg_dir, u' ' + general + u' ');
    show_paths();
    // The search button looks for the learner folder until a click on a path label with a category
    // of its own changes this.
    search_category = 1;
    show_installed_labels();
    // Stores the paths as the load left them, with the defaults filled in above, and ticks the
    // boxes of the installed programs.
    save_network_file();
}

// Fills the labels from the globals. The blank on each side only keeps the text off the frame;
// shown_paths trims it away before anything is checked or stored.
void netwerk_data_gidse::show_paths()
{
    // A learner path without \ADMIN is not shown and the label keeps its earlier text, whereas the
    // other labels take their path whatever it holds.
    const QString learners = admin_data_path.trimmed();
    if (!learners.isEmpty() && learners.contains(QStringLiteral("\\ADMIN")))
        set_label_text(admin_dir, u' ' + learners + u' ');
    set_label_text(funds_dir, u' ' + funds_data_path + u' ');
    set_label_text(staff_dir, u' ' + staff_data_path + u' ');
    set_label_text(rostr_dir, u' ' + timetable_data_path + u' ');
    set_label_text(stock_dir, u' ' + stock_data_path + u' ');
    set_label_text(media_dir, u' ' + media_data_path + u' ');
}

// Hides only the labels; their texts remain. shown_paths reads hidden labels too, so the path of a
// product that is not installed is still checked and stored at OK.
void netwerk_data_gidse::show_installed_labels()
{
    funds_dir->setVisible(product_installed(QStringLiteral("TAVRO-FUNDS")));
    rostr_dir->setVisible(product_installed(QStringLiteral("TAVRO-ROSTR")));
    staff_dir->setVisible(product_installed(QStringLiteral("TAVRO-STAFF")));
    stock_dir->setVisible(product_installed(QStringLiteral("TAVRO-STOCK")));
    media_dir->setVisible(product_installed(QStringLiteral("TAVRO-MEDIA")));
    admin_dir->setVisible(true);
    alg_dir->setVisible(true);
}

void netwerk_data_gidse::save_network_file()
{
    // The result is not looked at here. sk_ok_Click calls store_network_file itself, because it
    // must keep the window open when the file cannot be written.
    store_network_file(network_choice);
    tick_installed_programs();
}

// May run several times, after the load and again after OK. Outside the nimba_check group it only
// adds ticks, so a box once ticked stays ticked while the window is open.
void netwerk_data_gidse::tick_installed_programs()
{
    setup_check->setChecked(true);
    // Without the TAVRO-NIMBA folder none of its boxes is touched. With it, the first box is
    // ticked and each of the others follows whether its own program is installed.
    if (product_folder_exists(QStringLiteral("TAVRO-NIMBA"))) {
        nimba_check[0]->setChecked(true);
        const std::pair<int, const char*> nimba[] = {
            {1, "TAVRO-SCHOOL"}, {2, "TAVRO-BEHAVIOUR"}, {3, "TAVRO-LURITS"}, {5, "TAVRO-CLOCK"}};
        for (const auto& [index, name] : nimba)
            nimba_check[std::size_t(index)]->setChecked(
                program_installed(QStringLiteral("TAVRO-NIMBA"), QLatin1String(name)));
    }
    const std::pair<QCheckBox*, const char*> products[] = {
        {funds_check, "TAVRO-FUNDS"},   {stock_check, "TAVRO-STOCK"},   {staff_check, "TAVRO-STAFF"},
        {hbook_check, "TAVRO-HBOOK"},   {rostr_check, "TAVRO-ROSTR"},   {media_check, "TAVRO-MEDIA"},
        {backup_check, "TAVRO-BACKUP"}, {ruvavo_check, "TAVRO-RUVAVO"}, {exam_check, "TAVRO-EXAM"}};
    for (const auto& [check, name] : products) {
        if (product_folder_exists(QLatin1String(name)))
            check->setChecked(true);
    }
}

// The way every path label gets its text here. Calling setText alone would leave the font, width
// and colours of the old text.
void netwerk_data_gidse::set_label_text(QLabel* label, const QString& text)
{
    label->setText(text);
    path_label_Change(label);
}

// Fits a label to its new text and gives it normal colours. The font is set first, since the width
// is measured with it; alg_dir keeps 9 points and its own colours.
void netwerk_data_gidse::path_label_Change(QLabel* label)
{
    const double points = label == alg_dir ? 9 : path_label_points(label->text().size());
    label->setFont(point_font(QStringLiteral("Arial"), points));

    // Sized to the text and right-aligned at the labels' right edge, but never wider than
    // 8370 twips nor left of 2280.
    const int right = twips_to_pixels_x(this, label_right);
    // The text's width plus the frame on both sides and 6 pixels of air, or Qt's own size hint
    // when that is larger.
    const int natural = std::max(label->fontMetrics().horizontalAdvance(label->text()) + 2 * label->frameWidth() + 6,
                                 label->sizeHint().width());
    // The lower limit of 120 twips keeps an empty label from shrinking to nothing, so it can still
    // be seen and clicked.
    const int width =
        std::min(std::max(natural, twips_to_pixels_x(this, 120)), twips_to_pixels_x(this, label_max_width));
    // A text 4000 twips wide starts at 10650 - 4000 = 6650. One of 9000 is first cut to 8370 and
    // starts at 2280.
    const int left = std::max(right - width, twips_to_pixels_x(this, label_min_left));
    // The width is taken again from the two edges, so the right edge stays put even when the left
    // one was held back by the limit.
    label->setGeometry(left, label->y(), right - left, label->height());

    if (label == alg_dir)
        return;
    // New text in any of these labels clears a red mark on all three, whichever one changed.
    for (QLabel* normal :
         {static_cast<QLabel*>(admin_dir), static_cast<QLabel*>(funds_dir), static_cast<QLabel*>(staff_dir)})
        set_normal_colours(normal);
    // One more label is reset: stock or media when it is the one that changed, otherwise the
    // time-table label.
    set_normal_colours(label == stock_dir || label == media_dir ? label : rostr_dir);
}

void netwerk_data_gidse::set_normal_colours(QLabel* label)
{
    paint_label(label, label_colour, Qt::black);
}

// Lets the user pick a row's folder. The clicked label turns red and the others blue while the
// folder dialog is open; a picked folder goes to the global path, the label and the network file
// at once, without waiting for OK.
void netwerk_data_gidse::picker_Click(picker_row row)
{
    QLabel* clicked = label_of(row);
    for (picker_row other : picker_rows)
        set_text_colour(label_of(other), label_of(other) == clicked ? QColor(255, 0, 0) : QColor(0, 0, 255));
    // Zero means the row has no search category, and the search button then keeps the one it had.
    if (const int category = picker_search_category(row))
        search_category = category;

    // Both are references, so the assignments below change the global path and the remembered
    // start folder themselves.
    QString& path = picker_path(row);
    QString& start = picker_start_folder[std::size_t(row)];
    // Filled only when blank: from the row's path, or from its default folder when that is blank
    // as well.
    if (start.trimmed().isEmpty())
        start = path.trimmed().isEmpty() ? picker_default_folder(row) : path;

    const QString picked = pick_folder(start, picker_title(row));
    if (!picked.isEmpty()) {
        // Cancel leaves the path, its label and the network file as they were.
        path = to_upper_text(picked);
        // The path is in capitals by now, which the checks at OK need, as they look for ADMIN,
        // FUNDS and the like case-sensitively.
        set_label_text(clicked, path);
        set_network_path(picker_item(row), path);
    }

    // After a click on learners or fees the stock and media labels are left out, so they keep the
    // text colour given above; after any other row all labels return to normal.
    const bool first_four_only = row == picker_row::learners || row == picker_row::fees;
    for (picker_row other : picker_rows) {
        if (!first_four_only || (other != picker_row::stock && other != picker_row::media))
            set_normal_colours(label_of(other));
    }
    // Another learner path means another general folder: F:\KORVANDIS\ADMIN leads to
    // F:\KORVANDIS\GENERAL\G2024. If none holds a school record, label and globals stay.
    if (row == picker_row::learners && !picked.isEmpty()) {
        const QString general = find_general_folder();
        if (!general.isEmpty())
            set_label_text(alg_dir, u' ' + general + u' ');
    }
}

// Does nothing without the system password. The button turns red when the paths are now locked and
// green when they are unlocked; when the toggle gives no result the colour stays.
void netwerk_data_gidse::lock_unlock_Click()
{
    if (!ask_system_password())
        return;
    const opened_through_scope through(opening_password::system);
    if (const auto locked = toggle_path_lock())
        paint_button(lock_unlock, *locked ? QColor(255, 0, 0) : QColor(0, 255, 0));
}

// Takes a folder the user said Yes to. The path pointer is null for the general row, where only
// the label changes.
void netwerk_data_gidse::take_found_folder(QLabel* label, QString* path, const QString& folder)
{
    if (path)
        *path = folder;
    set_label_text(label, folder);
    // The load hides the labels of products that are not installed.
    label->setVisible(true);
}

// Searches all drives anew for five rows; stock and media are not part of it. Accepted folders
// change the globals at once, but the network file waits for OK.
void netwerk_data_gidse::paths_reset_Click()
{
    const struct {
        reset_row row;
        QLabel* label;
        QString* path; // none for the general row
    } rows[] = {{reset_row::learners, admin_dir, &admin_data_path},
                {reset_row::fees, funds_dir, &funds_data_path},
                {reset_row::staff, staff_dir, &staff_data_path},
                {reset_row::timetable, rostr_dir, &timetable_data_path},
                {reset_row::general, alg_dir, nullptr}};
    std::array<QString, std::size(rows)> before;
    // The old texts are kept and the labels emptied, so that during the search a filled label is
    // one found just now.
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        before[i] = rows[i].label->text();
        set_label_text(rows[i].label, QString());
    }
    std::array<bool, std::size(rows)> found{};
    // Drives are the outer loop, so all open rows are tried on one drive before the next. An
    // accepted row is not asked about again; after a No the row is tried on later drives.
    for (const QString& drive : existing_drives()) {
        for (std::size_t i = 0; i < std::size(rows); ++i) {
            if (found[i])
                continue;
            const std::vector<QString> folders = reset_row_folders(rows[i].row);
            // The existence test must stay first: the question is put only for folders that are
            // there.
            if (!folders_exist_on(drive, folders) ||
                !ask_found_folder(drive, folders.back(), rows[i].row == reset_row::staff))
                continue;
            take_found_folder(rows[i].label, rows[i].path, drive + folders.back());
            found[i] = true;
        }
    }
    // A row the search did not find anew keeps the path it showed, so that OK, which stores
    // what the labels show, never blanks a path the user did not touch.
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        if (!found[i])
            set_label_text(rows[i].label, before[i]);
    }
}

// Asks about the category's folder on each drive that has it and stops at the first Yes. An
// unknown category has no folders and so asks nothing.
void netwerk_data_gidse::search_category_folder(int category)
{
    const std::vector<QString> folders = search_category_folders(category);
    for (const QString& drive : existing_drives()) {
        if (!folders_exist_on(drive, folders) || !ask_found_folder(drive, folders.back(), category == 2))
            continue;
        // The category numbers do not follow the order of picker_row, so they are translated one
        // by one. The last branch stands for category 1, since other numbers fail the test above.
        const picker_row row = category == 2   ? picker_row::staff
                               : category == 3 ? picker_row::timetable
                               : category == 4 ? picker_row::fees
                                               : picker_row::learners;
        take_found_folder(label_of(row), &picker_path(row), drive + folders.back());
        return;
    }
}

void netwerk_data_gidse::soek_folders_Click()
{
    search_category_folder(search_category);
}

// Only the staff caption starts a search. It passes category 2 directly and leaves search_category
// as it was for the search button.
void netwerk_data_gidse::dfs_teks_Click(int index)
{
    if (index != 1)
        return;
    const QString caption = dfs_teks[1]->text();
    const QString question = in_language(QStringLiteral("WIL U DIE DATA LêERS VIR ") + caption +
                                             QStringLiteral(" SOEK IN ALLE SKYWE/GIDSE ?"),
                                         QStringLiteral("DO YOU WISH TO SEARCH DATA FILES FOR ") + caption +
                                             QStringLiteral(" IN ALL DRIVES/FOLDERS ?"));
    if (message_box(question, dialog_buttons::yes_no, dialog_icon::information) == dialog_answer::yes)
        search_category_folder(2);
}

shown_data_paths netwerk_data_gidse::shown_paths() const
{
    // The values are matched to the fields of shown_data_paths by position alone: learners, fees,
    // staff, time-table, media, stock. All are texts, so a swapped pair would still compile.
    return {admin_dir->text().trimmed(), funds_dir->text().trimmed(), staff_dir->text().trimmed(),
            rostr_dir->text().trimmed(), media_dir->text().trimmed(), stock_dir->text().trimmed()};
}

// Works on one reading of the labels taken at the start. A wrong path, a missing folder or a
// failed write returns to the open window; a No to the change ends the program with nothing
// stored. From the mail question on, the paths are already stored and every way out ends the
// program.
void netwerk_data_gidse::sk_ok_Click()
{
    const shown_data_paths shown = shown_paths();
    // Tested before the other rules because its cure replaces the paths with the defaults instead
    // of marking one label.
    if (mapping_too_deep(shown.learners)) {
        message_box(mapping_too_deep_text(), dialog_buttons::ok, dialog_icon::critical);
        write_default_network_file();
        // The labels show the defaults, which the next OK checks and stores.
        for (picker_row row : picker_rows)
            set_label_text(label_of(row), picker_path(row));
        return;
    }

    // Takes away the marks of an earlier OK, so a path that has been put right no longer looks
    // wrong.
    for (QLabel* label : {admin_dir, funds_dir, staff_dir, rostr_dir})
        set_normal_colours(label);
    const std::pair<bad_data_path, QLabel*> marks[] = {{bad_data_path::learners, admin_dir},
                                                       {bad_data_path::fees, funds_dir},
                                                       {bad_data_path::staff, staff_dir},
                                                       {bad_data_path::media, media_dir},
                                                       {bad_data_path::stock, stock_dir}};
    // Only the first bad path is marked; the next one shows up at the following OK. The value none
    // has no entry in marks, so with good paths the loop runs through without effect.
    const bad_data_path bad = first_bad_data_path(shown);
    for (const auto& [which, label] : marks) {
        if (which == bad) {
            beep();
            paint_label(label, QColor(255, 0, 0), Qt::white);
            // The load hides the rows of programs that are not installed; a bad path is shown.
            label->setVisible(true);
            return;
        }
    }

    // Asked before the change is confirmed; the print-out shows the labels, whether or not they
    // are stored afterwards.
    if (message_box(in_language(QStringLiteral("WIL U DIE DATA PAAIE VAN HIERDIE REKENAAR DRUK ?"),
                                QStringLiteral("DO YOU WISH TO PRINT THE DATA PATHS FOR THIS COMPUTER ?")),
                    dialog_buttons::yes_no, dialog_icon::question) == dialog_answer::yes)
        paths_print_Click();
    // No is the default button, so a hasty Enter does not change the workstation's paths.
    if (message_box(
            in_language(QStringLiteral("WIL U DEFNITIEF DIE DATA PAAIE VAN HIERDIE REKENAAR VERANDER SOOS "
                                       "NOU VERTOON WORD ?"),
                        QStringLiteral("DO YOU DEFINITELY WISH TO CHANGE THE DATA PATHS FOR THIS COMPUTER AS "
                                       "DISPLAYED NOW ?")),
            dialog_buttons::yes_no, dialog_icon::question, dialog_answer::no) != dialog_answer::yes)
        end_program(0);

    // Nothing is stored while a folder is missing or the file could not be written: the
    // window stays for another try.
    if (!make_data_folders(shown))
        return;
    // The globals must be set before store_network_file, which is handed only the network choice
    // and not the paths.
    take_shown_paths(shown);
    if (!store_network_file(network_choice))
        return;
    tick_installed_programs();

    if (message_box(
            in_language(QStringLiteral("KAN HIERDIE DATA-PAAIE AAN TAVRO-NIMBA GESTUUR WORD VIR "
                                       "REKORDHOUDING ?"),
                        QStringLiteral("COULD THESE DATA PATHS BE SENT TO TAVRO-NIMBA FOR REKORD KEEPING "
                                       "PURPOSES ?")),
            dialog_buttons::yes_no, dialog_icon::information) != dialog_answer::yes)
        end_program(0);
    // Without Outlook there is nothing to send with, so the program ends here; the paths are
    // stored by now.
    if (!outlook_available())
        end_program(0);
    // Taken from the label because the reset may have put a folder there without changing any
    // global. It must be set before the school record is read from it.
    school_record_folder = alg_dir->text().trimmed();
    read_school_name_province();
    mail_network_file();
    end_program(0);
}

// Sends the stored network.dta with the school's name as subject. It therefore has to run after
// the file was stored and read_school_name_province has filled school_name.
void netwerk_data_gidse::mail_network_file()
{
    mail_message message;
    message.to = {load_mail_settings().support_address};
    message.subject = school_name;
    message.attachments = {to_upper_text(program_data_folder + QStringLiteral("\\network.dta"))};
    message.text_body =
        in_language(QStringLiteral("Boodskap geskep met QUORIN-LINK (outomatiese E-POS versending) op "),
                    QStringLiteral("Message generated with QUORIN-LINK (automatic E-MAIL activation) on ")) +
        today().toString(QStringLiteral("yyyy/MM/dd"));
    // The same text, escaped so that no character in it is read as HTML.
    message.html_body = message.text_body.toHtmlEscaped();
    const mail_result result = send_mail_client(message);
    // A failed mail is only reported; the stored paths stand and the caller ends the program
    // either way.
    if (!result.sent)
        message_box(result.reason, dialog_buttons::ok, dialog_icon::exclamation);
}

// Serves the print button and the question at OK. When no printer is chosen nothing is printed,
// and the OK handling simply goes on.
void netwerk_data_gidse::paths_print_Click()
{
    if (!choose_printer())
        return;
    // Paints the window at once instead of waiting for the event loop, which does not get its turn
    // until the printing below is done.
    repaint();
    // In the order of data_path_captions, with the time-table before the general folder. Stock and
    // media are not on the report.
    print_data_path_report(
        {admin_dir->text(), funds_dir->text(), staff_dir->text(), rostr_dir->text(), alg_dir->text()});
}

// Hides the window without a close event, so closeEvent is not passed on this way out.
void netwerk_data_gidse::unload()
{
    hide();
    end_program(0);
}

// Closing this window ends the whole program, not just the window. Paths picked before are already
// in the network file; changes from a search or the reset are not saved here.
void netwerk_data_gidse::closeEvent(QCloseEvent* event)
{
    event->accept();
    end_program(0);
}

} // namespace tavro::setup
