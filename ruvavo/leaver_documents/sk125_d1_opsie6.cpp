/*
 * Builds and runs the options dialog for requesting outstanding items. Its controls are numbered 1
 * to 10, with a school list instead of a text box at 7, and slot 0 of the arrays stays empty.
 * Form_Load sets the texts, refills the item lists, restores saved options and then supplies
 * headings where none were restored. A click on ea_data(1) opens the pop-up list of standard
 * items, and whether that list is visible decides what OK does: close it and note the ticks, or
 * confirm the dialog.
 */
#include "ruvavo/leaver_documents/sk125_d1_opsie6.h"

#include "common/printing/letterhead_settings.h"
#include "common/services/language.h"
#include "common/windows/form_options.h"
#include "common/windows/check_list_box.h"
#include "common/windows/controls.h"
#include "common/windows/form_helpers.h"
#include "common/windows/press_roads.h"
#include "common/windows/view_rows.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

#include <algorithm>

namespace tavro {

namespace {

// One standard item in both languages, as UTF-8.
struct item_text {
    const char* afrikaans;
    const char* english;
};

// The place in this table is the item number that fill_items stores with an entry and item_ticked
// looks up, so reordering the rows changes what a number means. The loop in fill_items also counts
// to 7 by itself and must follow a change of size.
constexpr std::array<item_text, 7> standard_items{{
    {"LEERDER PROFIEL", "LEARNER PROFILE"},
    {"PORTEFEULJES", "PORTFOLIOS"},
    {"LAASTE RAPPORTPUNTE", "LATEST REPORT MARKS"},
    {"DAE AFWESIG", "DAYS ABSENT"},
    {"KUMULATIEWE REKORDKAART", "CUMMALATIVE RECORD CARD"},
    {"MEDIESE KAART", "MEDICAL CARD"},
    {"PSIGOLOGIESE VERSLAE", "PSYCHOLOGICAL REPORTS"},
}};

// Row 0 is a filler so that a row's index equals its control's number. An empty tip means that no
// tool tip is set. Row 10 swaps the languages of row 9, as box 10 holds the heading in the other
// language.
struct field_caption {
    const char* label_afrikaans;
    const char* label_english;
    const char* tip_afrikaans;
    const char* tip_english;
};

// ea_teks(i) and the tip of ea_data(i), 1 to 10 (7 is the school-code list's).
constexpr std::array<field_caption, 11> captions{{
    {"", "", "", ""},
    {"UITSTAANDE ITEMS", "OUTSTANDING ITEMS", " Klik die uitstaande items op die vertoonde lys ",
     " Click the outstanding items on the displayed list "},
    {"ANDER ITEMS", "OTHER ITEMS", " Ander items uitstaande wat nie op die lys was nie ",
     " Other items not shown on the displayed list "},
    {"AANVRAAGDATUM", "REQUEST DATE", " Datum van PROFIEL aanvraag ", " Date of PROFILE request "},
    {"AANVRAAGSKOOL", "REQUEST SCHOOL", " Skool waarheen aanvraag gestuur word ",
     " School to which request will be sent "},
    {"KONTAKPERSOON", "CONTACT PERSON", " Kontakpersoon by aanvraagskool ",
     " Contact person at addressed school "},
    {"FAKSNOMMER", "FAX NUMBER", " Aanvraagskool se faksnommer ", " Fax number of addressed school "},
    {"SKOOLKODE", "SCHOOL CODE", " Skoolkode om leerders te selekteer/druk ",
     " School code to select/print learners "},
    {"BRIEFHOOF", "LETTERHEAD", "", ""},
    {"OPSKRIF", "HEADING", "", ""},
    {"HEADING", "OPSKRIF", "", ""},
}};

// Captions have their own position because they stand in two columns. Row 7 makes no box: its
// caption place and left edge are used, while the list itself gets the same position again in the
// constructor.
struct field_place {
    double left, top, width;
    unsigned int colour;
    double label_left, label_top;
};

// The school, contact and fax boxes reach to just short of the captions of the right column.
constexpr std::array<field_place, 11> places{{
    {0, 0, 0, 0, 0, 0},
    {3120, 240, 1215, 0xC0E0FF, 240, 285},
    {5880, 240, 2895, 0xC0FFFF, 4560, 285},
    {3120, 600, 1215, 0xC0E0FF, 240, 645},
    {2160, 1080, 2295, 0xC0FFFF, 240, 1125},
    {2160, 1440, 2295, 0xC0FFFF, 240, 1485},
    {2160, 1800, 2295, 0xC0FFFF, 240, 1845},
    {5880, 1080, 2895, 0, 4560, 1080},
    {7200, 1440, 1575, 0xC0E0FF, 4560, 1485},
    {4440, 2280, 4335, 0xC0FFFF, 240, 2280},
    {4440, 2640, 4335, 0xC0FFFF, 240, 2640},
}};

} // namespace

// Makes the controls without texts or entries; Form_Load adds both. Slots 0 and 7 of ea_data stay
// null.
sk125_d1_opsie6::sk125_d1_opsie6(QWidget* owner)
    : leaver_options_dialog(QStringLiteral("sk125_d1_opsie6"), QStringLiteral("aanvraag_raam"),
                            QStringLiteral("ea_ok"), 9855, 4440, owner)
{
    ea_ok = ok_button;
    const QString array = QStringLiteral("ea_data");
    for (int i = 1; i <= 10; ++i) {
        const field_place& p = places[static_cast<std::size_t>(i)];
        auto index = static_cast<std::size_t>(i);
        // A caption ends short of the box beside it.
        const double caption_width = p.left > p.label_left ? std::min(1800.0, p.left - p.label_left - 60) : 1800;
        // Row 2 gives 5880 - 4560 - 60 = 1260, while row 1 would give 2820 and is held to 1800.
        ea_teks[index] = make_caption(QStringLiteral("ea_teks"), i, p.label_left, p.label_top, caption_width);
        // The caption of 7 is wanted, but its control is skool_lys, made below.
        if (i == 7)
            continue;
        // Box 2 alone is multi-line; the casts of boxes 3 and 8 to QLineEdit rely on the other
        // branch.
        if (i == 2)
            ea_data[index] = make_text_box(array, i, p.left, p.top, p.width, 645, p.colour);
        else
            ea_data[index] = make_line_box(array, i, p.left, p.top, p.width, p.colour);
    }
    skool_lys = new QListWidget(raam);
    skool_lys->setObjectName(QStringLiteral("skool_lys"));
    skool_lys->setSortingEnabled(true);
    // 255 is the closed height, which the double click below restores.
    skool_lys->setGeometry(twips_rect(this, 5880, 1080, 2895, 255));
    // A click opens the list; a double click shows the entry at the top and closes it again.
    act_on_entry(skool_lys, [this](const QModelIndex&) {
        // The rectangle serves to turn 1035 twips into pixels; position and width stay as they
        // are.
        skool_lys->resize(skool_lys->width(), twips_rect(this, 0, 0, 0, 1035).height());
    });
    act_on_entry(
        skool_lys,
        [this](const QModelIndex& entry) {
            // Scrolling puts the chosen entry at the top, the part that remains in view once the
            // list shrinks.
            skool_lys->scrollTo(entry, QAbstractItemView::PositionAtTop);
            skool_lys->resize(skool_lys->width(), twips_rect(this, 0, 0, 0, 255).height());
        },
        entry_press::double_click);
    // Slot 1 of uitstaande_items stays null. The lists are children of the dialog itself and not
    // of raam, so they are placed in the dialog's own coordinates and can lie over the frame.
    for (int i : {0, 2}) {
        auto* list = new check_list_box(this, QStringLiteral("uitstaande_items_%1").arg(i));
        set_array_element(list, QStringLiteral("uitstaande_items"), i);
        // Sorting by text makes an entry's row differ from its item number.
        list->setSortingEnabled(true);
        list->setGeometry(twips_rect(this, 360, i == 0 ? 4440 : 5160, 3855, 285));
        // Must start hidden, because ea_ok_Click takes a visible list 0 to mean that the user is
        // still choosing items.
        list->hide();
        uitstaande_items[static_cast<std::size_t>(i)] = list;
    }
    place_ok(8400, 3120);
    // The heading in both languages.
    set_language_pairs({{ea_data[9], ea_data[10]}});
}

// An item outside 0 to 6 throws std::out_of_range.
QString sk125_d1_opsie6::standard_item(int item, bool afrikaans)
{
    const item_text& t = standard_items.at(static_cast<std::size_t>(item));
    return QString::fromUtf8(afrikaans ? t.afrikaans : t.english);
}

void sk125_d1_opsie6::set_captions(bool afrikaans)
{
    setWindowTitle(afrikaans ? QStringLiteral("ZERIN AANVRAAG OPSIES")
                             : QStringLiteral("ZERIN REQUEST OPTIONS"));
    // Starts at 1 because ea_teks[0] is null.
    for (std::size_t i = 1; i < captions.size(); ++i) {
        const field_caption& c = captions[i];
        ea_teks[i]->setText(QString::fromUtf8(afrikaans ? c.label_afrikaans : c.label_english));
        // ea_data[7] is null, so the tip of row 7 goes to the school list.
        QWidget* control = i == 7 ? static_cast<QWidget*>(skool_lys) : ea_data[i];
        const char* tip = afrikaans ? c.tip_afrikaans : c.tip_english;
        if (*tip)
            control->setToolTip(QString::fromUtf8(tip));
    }
    uitstaande_items[0]->setToolTip(
        afrikaans
            ? QStringLiteral(
                  " Klik op items om te selekteer/deselekteer, 'GEEL HANDJIE' as seleksie(s) voltooi is ")
            : QStringLiteral(" Click on items to select/deselect, 'THUMBS UP' when selcetion(s) complete "));
}

// Clearing first prevents double entries on a second load and also drops earlier ticks. List 2
// gets the opposite language of list 0 but the same item numbers.
void sk125_d1_opsie6::fill_items()
{
    // Each entry carries its standard item's number, so a tick is known by item, not place.
    for (int list : {0, 2}) {
        check_list_box* items = uitstaande_items[static_cast<std::size_t>(list)];
        items->clear();
        const bool afrikaans = list == 0 ? ui_language_afrikaans : !ui_language_afrikaans;
        for (int item = 0; item < 7; ++item)
            items->add_item(standard_item(item, afrikaans), false, item);
    }
}

// The headings are filled in after restore_options, so a restored heading is kept and a blank or
// all-space one gets the default. Box 9 takes the interface's language and box 10 the other.
void sk125_d1_opsie6::Form_Load()
{
    set_captions(ui_language_afrikaans);
    fill_items();
    restore_options(static_cast<QLineEdit*>(ea_data[8]));
    const QString afrikaans_heading = QStringLiteral("PROFIEL AANVRAAG");
    const QString english_heading = QStringLiteral("PROFILE REQUEST");
    if (field(9).trimmed().isEmpty())
        set_field(9, ui_language_afrikaans ? afrikaans_heading : english_heading);
    if (field(10).trimmed().isEmpty())
        set_field(10, ui_language_afrikaans ? english_heading : afrikaans_heading);
    ready_for_user();
}

// i must be 1 to 6 or 8 to 10: above 10 at() throws, while 0 and 7 are null slots.
QString sk125_d1_opsie6::field(int i) const
{
    return box_text(ea_data.at(static_cast<std::size_t>(i)));
}

void sk125_d1_opsie6::set_field(int i, const QString& text)
{
    set_box_text(ea_data.at(static_cast<std::size_t>(i)), text);
}

// Searches by stored number since the rows are sorted: in English, item 0, LEARNER PROFILE, sorts
// to row 3. An unknown number, or a list not yet filled, gives false.
bool sk125_d1_opsie6::item_ticked(int item) const
{
    const check_list_box* list = uitstaande_items[0];
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->data(Qt::UserRole).toInt() == item)
            return list->ticked(row);
    return false;
}

// Reuses the list as last ticked. Its height is limited to the space between its top and the
// dialog's bottom edge, and raise() puts it above the frame, which would otherwise cover it.
void sk125_d1_opsie6::show_item_list()
{
    check_list_box* list = uitstaande_items[0];
    const QRect at = twips_rect(this, 3480, 600, 3855, 0);
    list->move(at.topLeft());
    fit_height_to_rows(list, list->count(), height() - at.y());
    list->raise();
    list->show();
    list->setFocus(Qt::OtherFocusReason);
}

void sk125_d1_opsie6::box_clicked(QWidget* box)
{
    if (box == ea_data[1])
        show_item_list();
    else if (box == ea_data[3])
        date_box_click(static_cast<QLineEdit*>(ea_data[3]));
    else if (box == ea_data[8])
        letterhead_box_click(static_cast<QLineEdit*>(ea_data[8]));
}

// While the list is open, OK ends the choosing and the dialog stays up; the next OK, with the list
// hidden again, goes to confirm.
void sk125_d1_opsie6::ea_ok_Click()
{
    check_list_box* list = uitstaande_items[0];
    if (!list->isVisible()) {
        confirm(static_cast<QLineEdit*>(ea_data[8]));
        return;
    }
    // confirm is not called on this path, so the letterhead is taken over and the options are
    // saved here.
    letterhead_name = field(8);
    save_options();
    list->hide();
    // The ticked places of the sorted list are added to whatever the field holds.
    QString positions;
    // Positions count from 1 in sorted order and are not item numbers. Ticking DAYS ABSENT and
    // LEARNER PROFILE in the English list gives "2,4,"; the closing comma lets later positions
    // follow directly.
    for (int row = 0; row < list->count(); ++row)
        if (list->ticked(row))
            positions += QString::number(row + 1) + u',';
    set_field(1, field(1) + positions);
}

} // namespace tavro
