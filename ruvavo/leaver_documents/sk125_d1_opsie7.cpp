/*
 * Builds and runs the options dialog for release forms: a leaving date, a letterhead and a list of
 * criteria to tick. The constructor makes the controls, while Form_Load refills the list in the
 * interface's language, restores the saved options and then puts in today's date. Clicks on the
 * two boxes and on OK are handed to the base class.
 */
#include "ruvavo/leaver_documents/sk125_d1_opsie7.h"

#include "common/services/date_text.h"
#include "common/services/language.h"
#include "common/windows/check_list_box.h"
#include "common/windows/controls.h"
#include "common/windows/form_helpers.h"
#include "common/windows/window_look.h"
#include "platform/clock.h"
#include "platform/value.h"

#include <QLabel>
#include <QLineEdit>

namespace tavro {

namespace {

// One criterion in both languages, as UTF-8; Form_Load shows one of the two.
struct criterion {
    const char* afrikaans;
    const char* english;
};

// The last two give lines on which a criterion is written in by hand.
constexpr std::array<criterion, 9> release_criteria{{
    {"SPORT UITRUSTING/TROMPOPPIES", "SPORTS EQUIPMENT/DRUM MAYORETTES"},
    {"SKOOLFONDS BETAAL", "SCHOOL FEES PAID"},
    {"KOSHUISGELDE BETAAL", "HOSTEL FEES PAID"},
    {"KOSHUISMATRONE", "HOSTEL MATRON"},
    {"SENIOR HUISVADER", "HOSTEL SUPERINTENDENT"},
    {"REGISTERONDERWYSER", "REGISTER TEACHER"},
    {"PROFIEL AANGESTUUR", "PROFILE SENT"},
    {"____________________________", "____________________________"},
    {"____________________________", "____________________________"},
}};

} // namespace

// Slot 0 of or_data and or_teks stays null, so the indices match the numbers in the object names.
sk125_d1_opsie7::sk125_d1_opsie7(QWidget* owner)
    : leaver_options_dialog(QStringLiteral("sk125_d1_opsie7"), QStringLiteral("ontslag_raam"),
                            QStringLiteral("ontslag_ok"), 9855, 4215, owner)
{
    ontslag_ok = ok_button;
    // Turns off an inherited setting that the other dialogs here leave alone; the freely typed
    // texts rest on it.
    m_capitals = false;
    or_teks[1] = make_caption(QStringLiteral("or_teks"), 1, 240, 300, 2800);
    or_data[1] = make_line_box(QStringLiteral("or_data"), 1, 3120, 255, 1215, 0xC0E0FF);
    or_teks[2] = make_caption(QStringLiteral("or_teks"), 2, 4680, 300, 2400);
    or_data[2] = make_line_box(QStringLiteral("or_data"), 2, 7200, 240, 1575, 0xC0E0FF);
    or_teks[3] = make_caption(QStringLiteral("or_teks"), 3, 240, 720, 2800);
    // Sorting is not switched on, so entries keep the table's order and the handwriting lines stay
    // last.
    ontslag_items = new check_list_box(raam, QStringLiteral("ontslag_items"));
    ontslag_items->setGeometry(twips_rect(this, 3120, 720, 5655, 1860));
    // name() turns the colour into the #rrggbb form a style sheet understands.
    ontslag_items->setStyleSheet(
        QStringLiteral("QListWidget { background: %1; }").arg(bgr_colour(0xC0FFFF).name()));
    place_ok(8400, 2880);
}

void sk125_d1_opsie7::set_captions(bool afrikaans)
{
    setWindowTitle(afrikaans ? QStringLiteral("ONTSLAGVORM OPSIES") : QStringLiteral("RELEASE FORM OPTIONS"));
    or_teks[1]->setText(afrikaans ? QStringLiteral("DATUM VAN SKOOLVERLATING")
                                  : QStringLiteral("SCHOOL LEAVING DATE"));
    or_teks[2]->setText(afrikaans ? QStringLiteral("BRIEFHOOF") : QStringLiteral("LETTERHEAD"));
    or_teks[3]->setText(afrikaans ? QStringLiteral("ANDER ONTSLAG KRITERIA")
                                  : QStringLiteral("OTHER RELEASE CRITERIA"));
}

void sk125_d1_opsie7::Form_Load()
{
    set_captions(ui_language_afrikaans);
    // Without this a second load would list the criteria twice; it also discards earlier ticks.
    ontslag_items->clear();
    for (const criterion& c : release_criteria)
        ontslag_items->add_item(QString::fromUtf8(ui_language_afrikaans ? c.afrikaans : c.english), false);
    // Comes before the date is set, so today's date replaces any restored one.
    restore_options(or_data[2]);
    or_data[1]->setText(show_date(value(date_value{serial_of_date(today())})));
    ready_for_user();
}

// Clicks on other controls are ignored.
void sk125_d1_opsie7::box_clicked(QWidget* box)
{
    if (box == or_data[1])
        date_box_click(or_data[1]);
    else if (box == or_data[2])
        letterhead_box_click(or_data[2]);
}

void sk125_d1_opsie7::ontslag_ok_Click()
{
    confirm(or_data[2]);
}

} // namespace tavro
