/*
 * Shows the staff of the year in one list and leads from a row to that member's details, and from
 * buttons to the attendance register and the data path tool. open finds the running browser or
 * makes a new one; the constructor builds and connects the controls, and Form_Load then opens the
 * files and fills the list. Form_Load, the group toggle and the return from a member's details all
 * rebuild the rows through fill_list. What a fill leaves in prs_lys and m_unreadable is handed to
 * the file rewrite in staff_exit_Click. The chosen group stands in show_educators, outside the
 * window, so it outlives the browser.
 */
#include "ruvavo/staff/sk411_prg.h"

#include "common/records/staff_lists.h"
#include "common/services/data_path_tool.h"
#include "common/services/date_text.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/passwords.h"
#include "common/services/record_lock_hold.h"
#include "common/services/record_locks.h"
#include "common/services/text_helpers.h"
#include "common/services/window_grade.h"
#include "common/windows/controls.h"
#include "common/windows/form_decoration.h"
#include "common/windows/form_helpers.h"
#include "common/windows/grade_windows.h"
#include "common/windows/press_roads.h"
#include "common/windows/window_look.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "ruvavo/shell/shell_helpers.h"
#include "ruvavo/shell/sk9_mnu.h"
#include "ruvavo/shell/startup.h"
#include "ruvavo/staff/opened_staff_records.h"
#include "ruvavo/staff/staff_globals.h"
#include "ruvavo/staff/staff_list_fill.h"

#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

namespace tavro {

sk411_prg::details_opener sk411_prg::general_details;
sk411_prg::window_opener sk411_prg::attendance_register;

namespace {

// personeel_tipe_Click recognises the state of the toggle by comparing its caption with these two
// texts, so the caption must be set from them and from no other wording.
const QString toggle_to_employees_afr = QStringLiteral("KLIK HIER VIR WERKNEMERS");
const QString toggle_to_employees_eng = QStringLiteral("CLICK HERE FOR EMPLOYEES");
// fill_list stores the record number under this role in column 0; the sort and
// open_staff_member_details read it back from there.
constexpr int record_number_role = Qt::UserRole;
constexpr int post_column = 1;

// Rows sort on their texts, the NR column on the record number it stands for.
class staff_row_item : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    // Column 0 is compared as a number because its text would put 10 before 9. An item that is not
    // in a tree has no sort column to ask for and is compared by column 0 as well.
    bool operator<(const QTreeWidgetItem& other) const override
    {
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        if (column == 0)
            return data(0, record_number_role).toInt() < other.data(0, record_number_role).toInt();
        return QTreeWidgetItem::operator<(other);
    }
};

} // namespace

sk411_prg::sk411_prg(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("sk411_prg"));
    setWindowTitle(QStringLiteral("TAVRO-STAFF"));
    setFixedSize(twips_to_size(this, 9855, 7950));
    const auto x = [this](double twips) { return twips_to_pixels_x(this, twips); };
    const auto y = [this](double twips) { return twips_to_pixels_y(this, twips); };
    const auto rect = [&](double left, double top, double w, double h) {
        return QRect(x(left), y(top), x(w), y(h));
    };

    auto* band = new QFrame(this);
    band->setObjectName(QStringLiteral("kop_raam"));
    band->setGeometry(rect(0, 0, 9855, 1095));
    ops_ops1 = make_label(band, QStringLiteral("ops_ops1"),
                          point_font(QStringLiteral("MS Sans Serif"), 9.75, true), Qt::black);
    ops_ops1->setGeometry(rect(120, 60, 5400, 300));
    staff_ops = make_label(band, QStringLiteral("staff_ops"),
                           point_font(QStringLiteral("MS Sans Serif"), 12, true), bgr_colour(0x00800000));
    staff_ops->setGeometry(rect(120, 360, 3450, 360));
    personeel_tipe = make_candy_button(band, QStringLiteral("personeel_tipe"));
    // Wide enough for the longest toggle caption; its right edge stays on the path box's.
    personeel_tipe->setGeometry(rect(3685, 390, 3750, 330));
    // Kept as the base for the blinking: Timer1_Timer adds a colour rule to this text, so the
    // style sheet does not grow with each tick.
    m_toggle_style = personeel_tipe->styleSheet();
    dir_disp_roster = new click_label(band);
    dir_disp_roster->setObjectName(QStringLiteral("dir_disp_roster"));
    dir_disp_roster->setFont(point_font(QStringLiteral("Arial"), 8.25));
    set_text_colour(dir_disp_roster, Qt::red);
    dir_disp_roster->setFrameShape(QFrame::Box);
    dir_disp_roster->setCursor(Qt::PointingHandCursor);
    // The right edge lies at 120 + 7315 = 7435 twips, the same as 3685 + 3750 for the toggle
    // above; change one and the other must follow.
    dir_disp_roster->setGeometry(rect(120, 780, 7315, 250));
    const date_panel dates = make_date_panel(band, QStringLiteral("datum_raam"));
    ops_datum = dates.ops_datum;
    ops_tyd = dates.ops_tyd;
    prg_version = dates.prg_version;

    prs_grid = new QTreeWidget(this);
    prs_grid->setObjectName(QStringLiteral("prs_grid"));
    prs_grid->setGeometry(rect(120, 1155, 9615, 6015));
    prs_grid->setRootIsDecorated(false);
    prs_grid->setUniformRowHeights(true);
    prs_grid->setAllColumnsShowFocus(true);
    // Several rows can be selected at once, which the search needs to mark all its finds.
    prs_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    prs_grid->header()->setSectionsClickable(true);
    prs_grid->header()->setSortIndicatorShown(true);
    prs_grid->installEventFilter(this);

    const double bottom = 7260;
    task_options[1] = make_picture_button(this, QStringLiteral("task_options_1"), QStyle::SP_FileIcon,
                                          rect(120, bottom, 375, 375));
    task_options[4] = make_picture_button(this, QStringLiteral("task_options_4"),
                                          QStyle::SP_FileDialogContentsView, rect(555, bottom, 375, 375));
    task_options[5] = make_picture_button(this, QStringLiteral("task_options_5"),
                                          QStyle::SP_FileDialogDetailedView, rect(990, bottom, 375, 375));
    // Centred in the window width: (9855 - 375) / 2 gives a left edge of 4740 twips.
    alg_opsies[6] = make_picture_button(this, QStringLiteral("alg_opsies_6"), QStyle::SP_FileDialogListView,
                                        rect((9855 - 375) / 2.0, bottom, 375, 375));
    auto* exit_panel = new QFrame(this);
    exit_panel->setObjectName(QStringLiteral("exit_raam"));
    // The panel starts 60 twips above the button row and its button 60 below the panel's top, so
    // the exit button lines up with the others at 7260.
    exit_panel->setGeometry(rect(9855 - 735, bottom - 60, 615, 495));
    staff_exit = make_picture_button(exit_panel, QStringLiteral("staff_exit"), QStyle::SP_DialogCloseButton,
                                     rect(120, 60, 375, 375));

    Timer1 = make_clock_timer(this);

    set_captions(ui_language_afrikaans);

    connect(personeel_tipe, &QPushButton::clicked, this, &sk411_prg::personeel_tipe_Click);
    // The header counts sections from 0 and prs_grid_ColumnClick counts columns from 1, hence the
    // 1 added here and taken off again there.
    act_on_heading(prs_grid->header(), [this](int section) { prs_grid_ColumnClick(section + 1); });
    act_on_entry(
        prs_grid, [this](const QModelIndex&) { open_staff_member_details(); }, entry_press::double_click);
    for (int i : {1, 4, 5})
        connect(task_options[static_cast<std::size_t>(i)], &QPushButton::clicked, this,
                [this, i] { task_options_Click(i); });
    connect(alg_opsies[6], &QPushButton::clicked, this, [this] { alg_opsies_Click(6); });
    connect(dir_disp_roster, &click_label::clicked, this, &sk411_prg::dir_disp_roster_Click);
    connect(staff_exit, &QPushButton::clicked, this, &sk411_prg::staff_exit_Click);
    connect(Timer1, &QTimer::timeout, this, &sk411_prg::Timer1_Timer);
}

void sk411_prg::set_captions(bool afrikaans)
{
    personeel_tipe->setText(afrikaans ? toggle_to_employees_afr : toggle_to_employees_eng);
    dir_disp_roster->setToolTip(afrikaans
                                    ? QStringLiteral(" Dataleêrpad (Rooster) : Klik om te verander ")
                                    : QStringLiteral(" Data file path (Time table) : Click to change "));
    prs_grid->setToolTip(
        afrikaans ? QStringLiteral(" Linksklik om rekord te selekteer; Regsklik om kolom te sorteer ")
                  : QStringLiteral(" Left click to select record; Right click on column to sort "));
    task_options[1]->setToolTip(afrikaans ? QStringLiteral(" INLEES : Laai nuwe Personeel ")
                                          : QStringLiteral(" INPUT : Enter new Staff member "));
    task_options[4]->setToolTip(afrikaans ? QStringLiteral(" SOEK : Soek volgens VAN/NAAM ")
                                          : QStringLiteral(" SEARCH : Search according to SURNAME/NAMES "));
    task_options[5]->setToolTip(afrikaans ? QStringLiteral(" DRUK : Wys Drukprogramme ")
                                          : QStringLiteral(" PRINT : Show Print programs "));
    alg_opsies[6]->setToolTip(afrikaans ? QStringLiteral(" Skoolbywoning ") : QStringLiteral(" Attendance "));
    staff_exit->setToolTip(QStringLiteral("EXIT"));
}

void sk411_prg::show_group()
{
    staff_ops->setText(show_educators
                           ? in_language(QStringLiteral("ONDERWYSERS"), QStringLiteral("EDUCATORS"))
                           : in_language(QStringLiteral("WERKNEMERS"), QStringLiteral("EMPLOYEES")));
}

// Must run once after construction and before the window is shown, as open does; until then the
// list has no rows and prs_add_lys is not loaded.
void sk411_prg::Form_Load()
{
    centre_form(this);
    ops_datum->setText(display_date(serial_of_date(today())));
    // Called by hand so that the clock shows a time before the first tick. It also starts the
    // blink count at 1.
    Timer1_Timer();
    ops_ops1->setText(school_name);
    dir_disp_roster->setText(to_upper_text(timetable_data_path));
    decorate_form(this);
    show_group();
    // With this flag set no new member can be entered, and task_options_Click answers the print
    // button with a message.
    if (ruvavo_mode_flag)
        task_options[1]->setEnabled(false);
    // The index must be loaded before a row can be opened, since read_staff_member is given it for
    // each member.
    prs_add_lys = open_staff_browser_files();
    fill_list();
    // The staff folder of the year, which the main menu made the program's folder, with the
    // staff files: a learner browser of another year points the program's elsewhere meanwhile.
    keep_window_grade(*this, window_grade::current());
    Timer1->start();
}

// Reads the files again and rebuilds all rows, so pointers to earlier items are no longer valid
// afterwards. With an empty keep_post the current row's post number is used, and with no current
// row either nothing is made current at the end.
void sk411_prg::fill_list(const QString& keep_post)
{
    const QTreeWidgetItem* current = prs_grid->currentItem();
    // The post number is copied out now because clear() below deletes the item it comes from.
    const QString kept = !keep_post.isEmpty() ? keep_post : current ? current->text(post_column) : QString();
    const staff_list list = fill_staff_list();
    prs_lys = list.prs_lys;
    m_unreadable.say(list.unreadable_records);

    // The list sorts only when told: the window decides what a heading click does.
    prs_grid->clear();
    prs_grid->setHeaderLabels(staff_list_headings());
    const auto widths = staff_list_widths();
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(list.rows.size()));
    for (const staff_list_row& row : list.rows) {
        auto* item = new staff_row_item(row.columns);
        item->setData(0, record_number_role, row.record_number);
        if (row.inactive) {
            // The colour marks columns 1 to 4 of an inactive member; column 0 keeps its usual
            // colour.
            for (int c = 1; c <= 4; ++c)
                item->setForeground(c, bgr_colour(0x000000FF));
        }
        items << item;
    }
    // Added in one call, so the view takes in the whole list at once instead of row by row.
    prs_grid->addTopLevelItems(items);
    // Sized to what the rows hold: an identity number of 13 digits shows whole.
    for (int c = 0; c < static_cast<int>(widths.size()); ++c) {
        const int width = widths[static_cast<std::size_t>(c)];
        // A width of 0 hides the column. A positive width is converted from twips to pixels, and a
        // negative one is passed on as it is.
        prs_grid->setColumnHidden(c, width == 0);
        set_column_width_keeping_contents(prs_grid, c, width > 0 ? twips_to_pixels_x(this, width) : width);
    }
    // A fill sorts on column 3, in the direction last set by a heading click. This must come
    // before the search for the kept row, so that scrolling goes to its final place.
    prs_grid->sortByColumn(3, m_sort_order == 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
    // The test for an empty kept text matters because an exact match on it would find rows without
    // a post number. If several rows carry the number, the first in sorted order is taken.
    if (const QList<QTreeWidgetItem*> found = prs_grid->findItems(kept, Qt::MatchExactly, post_column);
        !kept.isEmpty() && !found.isEmpty()) {
        prs_grid->setCurrentItem(found.front());
        prs_grid->scrollToItem(found.front());
    }
}

// The caption names the group a click will bring. While it offers the employees the educators are
// shown, so the click clears show_educators and the caption then offers the educators; the next
// click matches neither constant and sets the flag again. Both languages are compared, so the
// state is still recognised if the language changed after the caption was set.
void sk411_prg::personeel_tipe_Click()
{
    const QString caption = personeel_tipe->text();
    if (caption != toggle_to_employees_eng && caption != toggle_to_employees_afr) {
        show_educators = true;
        personeel_tipe->setText(in_language(toggle_to_employees_afr, toggle_to_employees_eng));
    } else {
        show_educators = false;
        personeel_tipe->setText(in_language(QStringLiteral("KLIK HIER VIR ONDERWYSERS"),
                                            QStringLiteral("CLICK HERE FOR EDUCATORS")));
    }
    show_group();
    fill_list();
}

// A second click on the same heading turns the direction, while another heading keeps the
// direction in force. For example, with m_sort_column 0 and ascending order, column 4 sorts
// section 3 ascending, and column 4 again sorts it descending.
void sk411_prg::prs_grid_ColumnClick(int column)
{
    if (column - 1 == m_sort_column)
        m_sort_order = m_sort_order == 1 ? 0 : 1;
    m_sort_column = column - 1;
    prs_grid->sortByColumn(m_sort_column, m_sort_order == 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void sk411_prg::open_staff_member_details()
{
    QTreeWidgetItem* item = prs_grid->currentItem();
    // The current row can be unselected, for instance after a Ctrl+click on it; then nothing is
    // opened.
    if (!item || !item->isSelected())
        return;
    const int record_number = item->data(0, record_number_role).toInt();
    // toInt gives 0 when an item holds no number, so 0 stands for no record.
    if (record_number == 0)
        return;
    auto member = read_staff_member(record_number, item->text(post_column), prs_add_lys);
    if (!member) {
        // Another workstation renumbered the file: the list is brought up to date instead.
        fill_list();
        return;
    }
    const QString type = staff_lock_type();
    const QString identification = staff_lock_identification(*member);
    if (!lock_record(type, identification))
        return;
    {
        // The hold lives until the closing brace, so it spans the whole time the details are open
        // and ends before the list is filled again.
        const record_lock_hold hold(type, identification);
        opened_post_number = member->general.post_number.get();
        complete_staff_member(*member);
        // The opener gets a reference to a local object under the hold, so it must not return
        // before its window is finished with the member.
        if (general_details)
            general_details(this, *member);
    }
    // The member's row, under the post number the details may have changed.
    fill_list(trimmed_field_text(member->general.post_number));
}

// Index 4 searches the rows and 5 concerns printing. The search works on the texts now in the
// list, not on the files.
void sk411_prg::task_options_Click(int index)
{
    if (index == 4) {
        std::vector<QStringList> rows;
        const int count = prs_grid->topLevelItemCount();
        // The rows are gathered in the order the list shows them, so a row index the search
        // returns is also the index of the item in the tree.
        for (int r = 0; r < count; ++r) {
            const QTreeWidgetItem* item = prs_grid->topLevelItem(r);
            QStringList texts;
            for (int c = 0; c < item->columnCount(); ++c)
                texts << item->text(c);
            rows.push_back(texts);
        }
        const std::vector<int> found = search_staff_list(rows);
        for (int r : found)
            prs_grid->topLevelItem(r)->setSelected(true);
        if (!found.empty()) {
            QTreeWidgetItem* first = prs_grid->topLevelItem(found.front());
            // NoUpdate moves the current row without touching the selection; a plain
            // setCurrentItem would leave just this row selected and lose the other finds.
            prs_grid->setCurrentItem(first, 0, QItemSelectionModel::NoUpdate);
            prs_grid->scrollToItem(first);
        }
        prs_grid->setFocus();
    } else if (index == 5 && ruvavo_mode_flag) {
        message_box(in_language(QStringLiteral("NIE BESKIKBAAR IN KYKPROGRAM NIE ..."),
                                QStringLiteral("NOT AVAILABLE IN RUVAVO PROGRAM ...")));
    }
}

void sk411_prg::alg_opsies_Click(int index)
{
    // Set before the window opens, so that the register can start with the group this browser
    // shows.
    attendance_shows_educators = show_educators;
    if (index == 6 && attendance_register)
        attendance_register(this);
}

void sk411_prg::dir_disp_roster_Click()
{
    start_data_path_tool();
}

// The one way out for the exit button and for Esc, in the list or elsewhere. Unloading comes last
// because the rewrite still uses prs_lys and m_unreadable, which belong to this window.
void sk411_prg::staff_exit_Click()
{
    Timer1->stop();
    compact_staff_files(prs_lys, m_unreadable.named());
    unload_self(this);
}

void sk411_prg::Timer1_Timer()
{
    ops_tyd->setText(time_text_now());
    ++m_blink_counter;
    // Odd counts give magenta and even counts black, so the caption changes colour at each tick.
    personeel_tipe->setStyleSheet(m_toggle_style + (m_blink_counter % 2 != 0
                                                        ? QStringLiteral("QPushButton { color: #ff00ff; }")
                                                        : QStringLiteral("QPushButton { color: #000000; }")));
}

void sk411_prg::keyPressEvent(QKeyEvent* event)
{
    reset_idle_clock();
    // The exit button is the window's cancel button.
    if (event->key() == Qt::Key_Escape) {
        staff_exit_Click();
        return;
    }
    QWidget::keyPressEvent(event);
}

// While the list has the focus it gets the keys first, so Esc is caught here before the list sees
// it. Returning true ends the key, which keeps keyPressEvent from running the exit a second time.
bool sk411_prg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == prs_grid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape) {
            staff_exit_Click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Keeps one browser per frame: a running one is brought forward as it stands, without a new fill.
sk411_prg* sk411_prg::open(QWidget*)
{
    startup* frame = startup::instance();
    if (frame) {
        for (QMdiSubWindow* sub : frame->mdi_area->subWindowList()) {
            if (auto* browser = qobject_cast<sk411_prg*>(sub->widget())) {
                frame->mdi_area->setActiveSubWindow(sub);
                return browser;
            }
        }
    }
    auto* browser = new sk411_prg;
    if (frame) {
        // The flags ask for a title bar without the usual buttons, which steers the user to the
        // exit button or Esc and so through staff_exit_Click.
        QMdiSubWindow* sub = frame->add_child(browser, Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        sub->setFixedSize(sub->size());
        // Loaded before it is shown, so the window appears with its list filled.
        browser->Form_Load();
        sub->show();
    } else {
        // Without a frame the widget has no parent to delete it, so it deletes itself when closed.
        browser->setAttribute(Qt::WA_DeleteOnClose);
        browser->Form_Load();
        browser->show();
    }
    return browser;
}

void install_staff_browser()
{
    sk9_mnu::staff_browser = [](QWidget* menu) { sk411_prg::open(menu); };
}

} // namespace tavro
