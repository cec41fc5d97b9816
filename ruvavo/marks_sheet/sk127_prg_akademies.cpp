/*
 * Lets the user edit the academic details of one learner in a dialog of nine boxes. The
 * constructor builds the widgets; Form_Load must run before the dialog is shown, as it fills the
 * lists, sets the captions and reads the details. Three boxes open a list laid over them, and
 * choosing an entry writes its code or name back into the box. The OK button gathers the boxes and
 * stores them together with the details as first read, and the dialog closes as accepted once that
 * succeeds.
 */
#include "ruvavo/marks_sheet/sk127_prg_akademies.h"

#include "common/marks/class_teacher_lists.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/text_helpers.h"
#include "common/windows/controls.h"
#include "common/windows/form_helpers.h"
#include "common/windows/gradient.h"
#include "common/windows/press_roads.h"
#include "platform/dbase/data_control.h"
#include "platform/dialogs.h"
#include "platform/windows/widget_dialogs.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <utility>

namespace tavro {

namespace {

// These sizes are in twips and become pixels when a widget is placed. The frame is 6960 wide and
// starts at 120, which leaves 240 free on its right side.
constexpr double dialog_width = 7320;
constexpr double dialog_height = 4230;
constexpr double frame_left = 120;
constexpr double frame_top = 120;
constexpr double frame_width = dialog_width - 360;
constexpr double frame_height = dialog_height - 360;
// Counted from the frame's left edge, not the dialog's. The lists are children of the dialog, so
// show_list_over adds frame_left to reach the same spot.
constexpr double box_left = 3240;
constexpr double row_height = 420;
constexpr double entry_height = 240;

// Box, row, width; boxes 6 and 8 stand beside 5 and 7 on their rows.
struct box_place {
    // Counts from 0 and becomes 120 + 420 * row twips inside the frame, the same sum the labels
    // use. Boxes 5 and 6 are both on row 5 and so stand at 2220, level with label 5.
    int row;
    double left;
    double width;
};
constexpr std::array<box_place, 9> box_places{{{0, box_left, 615},
                                               {1, box_left, 615},
                                               {2, box_left, 3015},
                                               {3, box_left, 255},
                                               {4, box_left, 3015},
                                               {5, box_left, 255},
                                               {5, box_left + 375, 375},
                                               {6, box_left, 375},
                                               {6, box_left + 495, 375}}};

// The lowest byte is red and the third is blue, the reverse of the usual hex notation: 0xC0E0FF
// gives red FF, green E0 and blue C0, a light orange, and 0xC00000 is a dark blue.
QColor bgr(int value)
{
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

} // namespace

sk127_prg_akademies::sk127_prg_akademies(data_control& ppl_dta, const QString& sheet_caption, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_ppl_dta(ppl_dta),
      m_sheet_caption(sheet_caption)
{
    setObjectName(QStringLiteral("sk127_prg_akademies"));
    setFixedSize(twips_to_size(this, dialog_width, dialog_height));
    const auto rect = [this](double left, double top, double w, double h) {
        return twips_rect(this, left, top, w, h);
    };

    // Made before aka_raam, because later siblings are stacked on top; the other way round the
    // shadow would cover the frame.
    dr_shadow = new QFrame(this);
    dr_shadow->setObjectName(QStringLiteral("dr_shadow"));
    aka_raam = new QFrame(this);
    aka_raam->setObjectName(QStringLiteral("aka_raam"));
    aka_raam->setFrameShape(QFrame::Box);
    aka_raam->setAutoFillBackground(true);
    aka_raam->setGeometry(rect(frame_left, frame_top, frame_width, frame_height));

    for (int i = 0; i < 7; ++i) {
        aka_teks[i] = make_label(aka_raam, QStringLiteral("aka_teks"), point_font(QStringLiteral("Arial"), 9),
                                 bgr(0xC00000));
        set_array_element(aka_teks[i], QStringLiteral("aka_teks"), i);
        aka_teks[i]->setGeometry(rect(120, 120 + row_height * i, 3000, 300));
    }
    for (int i = 0; i < 9; ++i) {
        const box_place& at = box_places[static_cast<std::size_t>(i)];
        aka_info[i] = new QLineEdit(aka_raam);
        set_array_element(aka_info[i], QStringLiteral("aka_info"), i);
        aka_info[i]->setFont(point_font(QStringLiteral("Arial"), 8.25));
        aka_info[i]->setGeometry(rect(at.left, 120 + row_height * at.row, at.width, 300));
        // Boxes 0, 1, 2 and 4 come out as #ffe0c0, the other five as #ffffc0.
        const bool orange = i <= 2 || i == 4;
        aka_info[i]->setStyleSheet(
            QStringLiteral("QLineEdit { background: %1; }").arg(bgr(orange ? 0xC0E0FF : 0xC0FFFF).name()));
    }
    // Class, post and transfer grade are three characters in the table.
    for (int i : {0, 1, 5})
        aka_info[i]->setMaxLength(3);
    // The language comes from its list only, so the stored code changes only by a choice.
    aka_info[2]->setReadOnly(true);
    // The class and the post are typed or taken from their lists; the language only taken, as
    // from a drop-down.
    act_on_press(
        aka_info[0], [this] { aka_info_Click(0); }, press_keys::typed_box);
    act_on_press(
        aka_info[1], [this] { aka_info_Click(1); }, press_keys::typed_box);
    act_on_press(
        aka_info[2], [this] { aka_info_Click(2); }, press_keys::drop_down);

    akademies_ok = make_picture_button(aka_raam, QStringLiteral("akademies_ok"), QStyle::SP_DialogOkButton);
    akademies_ok->setGeometry(rect(dialog_width - 360 - 1080, dialog_height - 360 - 540, 375, 375));
    admin_exit = make_picture_button(aka_raam, QStringLiteral("admin_exit"), QStyle::SP_DialogCloseButton);
    admin_exit->setGeometry(rect(dialog_width - 360 - 600, dialog_height - 360 - 540, 375, 375));

    // The lists belong to the dialog and not to the frame, so their positions are dialog
    // positions. They stay hidden until a box opens them.
    const auto make_list = [this](const QString& name) {
        auto* list = new QListWidget(this);
        list->setObjectName(name);
        list->setFont(point_font(QStringLiteral("Arial"), 8.25));
        list->hide();
        return list;
    };
    klas_lys = make_list(QStringLiteral("klas_lys"));
    pos_lys = make_list(QStringLiteral("pos_lys"));
    taal_lys = make_list(QStringLiteral("taal_lys"));
    // Lets eventFilter see Esc while one of these lists has the keyboard.
    for (QListWidget* list : {klas_lys, pos_lys, taal_lys})
        list->installEventFilter(this);
    for (int i : {0, 1}) {
        sr_lys[static_cast<std::size_t>(i)] = make_list(QStringLiteral("sr_lys"));
        set_array_element(sr_lys[static_cast<std::size_t>(i)], QStringLiteral("sr_lys"), i);
    }

    act_on_entry(klas_lys, [this](const QModelIndex&) { klas_lys_Click(); });
    act_on_entry(pos_lys, [this](const QModelIndex&) { pos_lys_Click(); });
    act_on_entry(taal_lys, [this](const QModelIndex&) { taal_lys_Click(); });
    // A right press rebuilds the class and post lists while the class list stays open.
    act_on_right_press(klas_lys, [this] { fill_class_lists(); });
    connect(akademies_ok, &QPushButton::clicked, this, &sk127_prg_akademies::akademies_ok_Click);
    // Closing this way stores nothing; whatever was typed is dropped with the dialog.
    connect(admin_exit, &QPushButton::clicked, this, &QDialog::reject);
}

void sk127_prg_akademies::set_captions(bool afrikaans)
{
    static const char* const afrikaans_labels[] = {
        "REGISTERKLAS",       "VOOGONDERWYSER",          "ONDERRIGTAAL", "JARE IN GRAAD", "STUDIERIGTING",
        "OORGEPLAAS (GR/JR)", "IMMIGRASIE DATUM (JJ/MM)"};
    static const char* const english_labels[] = {
        "REGISTER CLASS", "GUARDIAN TEACHER",    "LANGUAGE OF INSTRUCTION", "YEARS IN GRADE",
        "FIELD OF STUDY", "TRANSFERRED (GR/YR)", "IMMIGRATION DATE (YY/MM)"};
    setWindowTitle(m_sheet_caption + (afrikaans ? QStringLiteral(" : AKADEMIESE BESONDERHEDE")
                                                : QStringLiteral(" : ACADEMIC DETAILS")));
    // Measures windowTitle(), so the title must be set before this call.
    keep_title_whole();
    for (int i = 0; i < 7; ++i)
        aka_teks[i]->setText(QString::fromLatin1(afrikaans ? afrikaans_labels[i] : english_labels[i]));
    sr_lys[0]->setToolTip(afrikaans ? QStringLiteral(" Dubbelklik om te selekteer ")
                                    : QStringLiteral(" Double click to select "));
    klas_lys->setToolTip(
        afrikaans ? QStringLiteral(" Linksklik op klas om te selekteer; Regklik om klasse te herorganiseer ")
                  : QStringLiteral(" Left click on class te select; Right click to reorganise classes "));
}

// The title names the learner, as long as the learner's name is: the dialog is as wide as its
// title bar needs (within the screen), its frame and buttons with it.
void sk127_prg_akademies::keep_title_whole()
{
    // Takes the larger of the designed width and the width the title needs. The screen caps the
    // result, but never below the designed width. At 96 dpi the design is 488 pixels: a title
    // needing 700 gives 700 on a wide screen and 640 on one with 640 available.
    int wide = std::max(twips_to_pixels_x(this, dialog_width), title_bar_width(this, windowTitle()));
    if (const QScreen* at = screen())
        wide =
            std::max(twips_to_pixels_x(this, dialog_width), std::min(wide, at->availableGeometry().width()));
    // Measured against the present width, so a repeated call with the same title changes nothing,
    // and a shorter title gives a negative value that narrows the dialog again.
    const int extra = wide - width();
    if (extra == 0)
        return;
    setFixedWidth(wide);
    // The frame grows and the two buttons shift by the same amount, which keeps their distance
    // from its right edge. Labels and boxes stay where they are.
    aka_raam->resize(aka_raam->width() + extra, aka_raam->height());
    for (QWidget* button : {static_cast<QWidget*>(akademies_ok), static_cast<QWidget*>(admin_exit)})
        button->move(button->x() + extra, button->y());
}

// Both lists come out of one call and are replaced together. They are cleared first because this
// also runs on a right press, when the old entries would otherwise appear twice.
void sk127_prg_akademies::fill_class_lists()
{
    QStringList classes;
    QStringList posts;
    fill_class_teacher_lists(classes, posts, false);
    klas_lys->clear();
    klas_lys->addItems(classes);
    pos_lys->clear();
    pos_lys->addItems(posts);
}

// The order matters: the captions settle the width, the dialog is centred at that width, and the
// backdrop is painted last around the frame's final size.
void sk127_prg_akademies::Form_Load()
{
    fill_class_lists();
    set_captions(ui_language_afrikaans);
    // Placed at its width for the title.
    centre_form(this);
    // The language of instruction is "A" or "E": only those two entries are offered.
    QStringList languages;
    fill_home_language_list(languages, true);
    taal_lys->clear();
    for (const QString& entry : languages)
        if (!chosen_language(entry).code.isEmpty())
            taal_lys->addItem(entry);

    m_details = read_academic_details(m_ppl_dta);
    // A copy of the details as read. m_details takes the edits while this one stays untouched, and
    // akademies_ok_Click hands both to the store.
    m_opened = m_details;
    for (int i = 0; i < 9; ++i)
        aka_info[i]->setText(m_details.boxes[static_cast<std::size_t>(i)]);
    // Shown but not open to typing. Its text is still collected on OK, since disabling a box does
    // not empty it.
    aka_info[4]->setEnabled(false);
    paint_backdrop(dr_shadow, aka_raam);
}

// Lays a list over the given box, starting at the box's own top left corner. Width and height are
// wishes in twips that may be cut down to fit.
void sk127_prg_akademies::show_list_over(QListWidget* list, int box, double width, double height)
{
    const box_place& at = box_places[static_cast<std::size_t>(box)];
    const double left = frame_left + at.left;
    const double top = frame_top + 120 + row_height * at.row;
    // Never past the frame's edges, where the dialog would cut the entries off: a long list
    // scrolls instead, and a wide one gives up the blank end of its entries.
    const double fitted_width = std::min(width, frame_left + frame_width - left);
    // For box 1 the left edge is 3360 and the top 660, which leaves 3720 of the 4500 asked for in
    // width and 3330 in height. Thirteen entries of 240 fit in that height; a fourteenth brings
    // the scroll bar.
    const double fitted_height = std::min(height, frame_top + frame_height - top);
    list->setGeometry(twips_rect(this, left, top, fitted_width, fitted_height));
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->show();
    list->raise();
    // With the focus on the list, the keys and Esc reach it, and close_list can tell later whether
    // to give the focus back.
    list->setFocus();
}

// Handles boxes 0, 1 and 2; other numbers do nothing. The class and post lists are as tall as
// their entries need, the language list has a fixed height.
void sk127_prg_akademies::aka_info_Click(int box)
{
    if (box == 0)
        show_list_over(klas_lys, 0, 4500, entry_height * klas_lys->count());
    else if (box == 1)
        show_list_over(pos_lys, 1, 4500, entry_height * pos_lys->count());
    else if (box == 2) {
        // The list opens on the language the box shows, so that the keys start from it.
        for (int row = 0; row < taal_lys->count(); ++row) {
            // The box holds the short form of the language, so each entry is translated to that
            // form before comparing. If none matches, the current row stays as it was.
            if (chosen_language(taal_lys->item(row)->text()).box == aka_info[2]->text())
                taal_lys->setCurrentRow(row);
        }
        show_list_over(taal_lys, 2, 3015, 1815);
    }
}

// The keys go back to the box the list stood over.
void sk127_prg_akademies::close_list(QListWidget* list, int box)
{
    // Asked before hide(), because a hidden widget loses the focus. If the user has already gone
    // to another field, the focus is left there.
    const bool had_keys = list->hasFocus();
    list->hide();
    if (had_keys)
        aka_info[box]->setFocus(Qt::OtherFocusReason);
}

void sk127_prg_akademies::klas_lys_Click()
{
    const QListWidgetItem* item = klas_lys->currentItem();
    // With no current entry there is nothing to take over, and the list stays open.
    if (!item)
        return;
    // "NUUT"/"NEW" carries no code: no class editor belongs to this program.
    if (const QString code = chosen_code(item->text()); !code.isEmpty())
        aka_info[0]->setText(code);
    close_list(klas_lys, 0);
}

void sk127_prg_akademies::pos_lys_Click()
{
    const QListWidgetItem* item = pos_lys->currentItem();
    if (!item)
        return;
    // An entry without a code leaves the box as it is; the list closes all the same.
    if (const QString code = chosen_code(item->text()); !code.isEmpty())
        aka_info[1]->setText(code);
    close_list(pos_lys, 1);
}

void sk127_prg_akademies::taal_lys_Click()
{
    const QListWidgetItem* item = taal_lys->currentItem();
    if (!item)
        return;
    const language_choice choice = chosen_language(item->text());
    if (!choice.code.isEmpty()) {
        aka_info[2]->setText(choice.box);
        // The code is kept here because akademies_ok_Click collects box texts only, and the box
        // shows the language's display form. Without a choice the code read by Form_Load remains.
        m_details.language_code = choice.code;
    }
    close_list(taal_lys, 2);
}

// Copies all nine boxes into m_details, then stores. An empty string from the store means success.
// After a failure m_opened is unchanged, so another press on OK again compares or stores from the
// same starting point with the newly typed texts.
void sk127_prg_akademies::akademies_ok_Click()
{
    for (int i = 0; i < 9; ++i)
        m_details.boxes[static_cast<std::size_t>(i)] = aka_info[i]->text();
    const QString failure = store_academic_details(m_ppl_dta, m_opened, m_details);
    if (!failure.isEmpty()) {
        // The boxes stay as typed, so the user can try again or close.
        message_box(failure, dialog_buttons::ok, dialog_icon::critical);
        return;
    }
    accept();
}

// Esc in an open list closes the list, not the dialog.
bool sk127_prg_akademies::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // Pairs each list with the box it covers, so that close_list returns the focus to the
        // right one.
        for (auto [list, box] : {std::pair{klas_lys, 0}, std::pair{pos_lys, 1}, std::pair{taal_lys, 2}}) {
            if (watched == list) {
                close_list(list, box);
                // Returning true ends the key press here. Passed on, Esc could climb to the
                // dialog, and QDialog answers it by rejecting.
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace tavro
