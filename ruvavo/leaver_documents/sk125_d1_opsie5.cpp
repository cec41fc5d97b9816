/*
 * Builds and runs the options dialog for transfer cards on top of leaver_options_dialog. Two
 * constant tables, one for texts and one for places, share the index of ps_data and ps_teks, so a
 * row, its box and its caption belong together. The constructor makes the controls, and Form_Load
 * then sets the texts, restores the saved options and writes a fresh date, grade and year over
 * them. Clicks and OK pass straight to helpers of the base class, with the date box or the
 * letterhead box as argument.
 */
#include "ruvavo/leaver_documents/sk125_d1_opsie5.h"

#include "common/services/date_text.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/windows/controls.h"
#include "common/windows/form_helpers.h"
#include "common/windows/window_look.h"
#include "platform/clock.h"
#include "platform/truncation.h"
#include "platform/value.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace tavro {

namespace {

// The texts are UTF-8 and are decoded when shown. In rows 6, 7 and 9 the two languages are swapped
// on purpose: with an Afrikaans interface ps_data(6) is labelled REASON FOR LEAVING SCHOOL,
// because it holds the text in the other language.
struct field_caption {
    const char* label_afrikaans;
    const char* label_english;
    const char* tip_afrikaans;
    const char* tip_english;
};

// ps_teks(i) and the tip of ps_data(i) by the interface's language.
constexpr std::array<field_caption, 10> captions{{
    {"GRAAD GESLAAG (JAAR)", "GRADE PASSED (YEAR)", " Hoogste graad geslaag se jaar ",
     " Highest grade passed in which year "},
    {"DATUM VAN SKOOLVERLATING", "SCHOOL LEAVING DATE", " Datum waarop leerder die skool verlaat het ",
     " Date on which learner left school "},
    {"GRAAD GESLAAG (WOORDE)", "GRADE PASSED (WORDS)", " Hoogste graad geslaag in woorde, bv 'NEGE' ",
     " Highest grade passed in words, ie 'NINE' "},
    {"BRIEFHOOF", "LETTERHEAD", " Kies uit lys; of regsklik om 'n uitleg op te stel/wysig ",
     " Select from list; or right click to setup/change a layout "},
    {"REDE VIR SKOOLVERLATING", "REASON FOR LEAVING SCHOOL", " Rede(s) waarom leerder die skool verlaat ",
     " Reason(s) why learner left school "},
    {"UITSTAANDE ITEMS", "OUTSTANDING ITEMS", " Uitstaande items wat nie ingehandig is nie ",
     " Outstanding items not handed in "},
    {"REASON FOR LEAVING SCHOOL", "REDE VIR SKOOLVERLATING", " Reason(s) why learner left school ",
     " Rede(s) waarom leerder die skool verlaat "},
    {"OUTSTANDING ITEMS", "UITSTAANDE ITEMS", " Outstanding items not handed in ",
     " Uitstaande items wat nie ingehandig is nie "},
    {"SKOOLGELD BOODSKAP", "SCHOOL FEES MESSAGE", " Skoolgeld boodskap om op elke Oorplasingskaart te druk ",
     " School Fee message to print on each Transfer card "},
    {"SCHOOL FEES MESSAGE", "SKOOLGELD BOODSKAP", " School Fee message to print on each Transfer card ",
     " Skoolgeld boodskap om op elke Oorplasingskaart te druk "},
}};

// Measures are in twips. Heights are absent because the constructor gives boxes 4 to 9 a fixed
// 555, so box 4 at 1440 ends at 1995, just above box 5 at 2040. Index order is not screen order:
// box 8 at 2640 stands above box 6 at 3360, which keeps the three texts of one language together.
struct field_place {
    double left, top, width;
    unsigned int colour;
};

// ps_data(i) in the frame; 4 to 9 hold several lines.
constexpr std::array<field_place, 10> places{{
    {3120, 960, 1215, 0xC0FFFF},
    {3120, 240, 1215, 0xC0E0FF},
    {3120, 600, 1215, 0xC0FFFF},
    {7200, 240, 1575, 0xC0E0FF},
    {3120, 1440, 5655, 0xC0FFFF},
    {3120, 2040, 5655, 0xC0FFFF},
    {3120, 3360, 5655, 0xC0FFFF},
    {3120, 3960, 5655, 0xC0FFFF},
    {3120, 2640, 5655, 0xC0FFFF},
    {3120, 4560, 5655, 0xC0FFFF},
}};

} // namespace

// The controls are made once here without texts; set_captions supplies those at load and relies on
// every slot of ps_data and ps_teks being filled.
sk125_d1_opsie5::sk125_d1_opsie5(QWidget* owner)
    : leaver_options_dialog(QStringLiteral("sk125_d1_opsie5"), QStringLiteral("oorplasing_raam"),
                            QStringLiteral("or_ok"), 9855, 6750, owner)
{
    // An alias for the button the base class owns, not a second button.
    or_ok = ok_button;
    const QString array = QStringLiteral("ps_data");
    for (int i = 0; i < 10; ++i) {
        const field_place& p = places[static_cast<std::size_t>(i)];
        auto index = static_cast<std::size_t>(i);
        // Boxes 0 to 3 are line edits and the rest are multi-line. The unchecked casts of
        // ps_data[1] and ps_data[3] to QLineEdit elsewhere depend on this split.
        if (i < 4)
            ps_data[index] = make_line_box(array, i, p.left, p.top, p.width, p.colour);
        else
            ps_data[index] = make_text_box(array, i, p.left, p.top, p.width, 555, p.colour);
        // Caption 3 alone stands in the right column: 4560 + 2600 = 7160, short of its box at
        // 7200. The others end at 240 + 2800 = 3040, short of 3120.
        ps_teks[index] =
            make_caption(QStringLiteral("ps_teks"), i, i == 3 ? 4560 : 240, p.top, i == 3 ? 2600 : 2800);
    }
    const QFont arial = point_font(QStringLiteral("Arial"), 8.25);
    int top = 600;
    // Looping over the addresses of the members lets one body both assign the pointer and tell by
    // address which object name to give.
    for (QCheckBox** box : {&druk_punte, &druk_gesins}) {
        *box = new QCheckBox(raam);
        (*box)->setObjectName(box == &druk_punte ? QStringLiteral("druk_punte")
                                                 : QStringLiteral("druk_gesins"));
        (*box)->setGeometry(twips_rect(this, 4560, top, 4215, 255));
        (*box)->setFont(arial);
        set_text_colour(*box, bgr_colour(0xC00000));
        (*box)->setLayoutDirection(Qt::RightToLeft); // the box on the right of its caption
        top += 360;
    }
    place_ok(8400, 5400);
    // The reason, the items and the fees message each in both languages.
    set_language_pairs({{ps_data[4], ps_data[6]}, {ps_data[5], ps_data[7]}, {ps_data[8], ps_data[9]}});
}

// Runs at every load, so a change of ui_language_afrikaans shows the next time the form is loaded.
void sk125_d1_opsie5::set_captions(bool afrikaans)
{
    setWindowTitle(afrikaans ? QStringLiteral("OORPLASINGSKAART OPSIES")
                             : QStringLiteral("TRANSFER CARD OPTIONS"));
    for (std::size_t i = 0; i < captions.size(); ++i) {
        const field_caption& c = captions[i];
        ps_teks[i]->setText(QString::fromUtf8(afrikaans ? c.label_afrikaans : c.label_english));
        ps_data[i]->setToolTip(QString::fromUtf8(afrikaans ? c.tip_afrikaans : c.tip_english));
    }
    druk_punte->setText(afrikaans ? QStringLiteral("DRUK SIKLUSPUNTE") : QStringLiteral("PRINT CYCLE MARKS"));
    druk_gesins->setText(afrikaans ? QStringLiteral("DRUK GESINSBESONDERHEDE")
                                   : QStringLiteral("PRINT FAMILY DETAILS"));
}

void sk125_d1_opsie5::Form_Load()
{
    set_captions(ui_language_afrikaans);
    // Restoring comes before the set_field calls below, so today's date and the computed grade and
    // year win over anything restored into boxes 0 to 2.
    restore_options(static_cast<QLineEdit*>(ps_data[3]));
    // The clock is read once, so the date, the grade and the year rest on the same day.
    const QDate now = today();
    set_field(1, show_date(value(date_value{serial_of_date(now)})));
    // The grade passed: before November the grade below, in the year before.
    const qint64 grade = truncate_to<int>(leading_number(working_grade.trimmed()));
    // With working_grade 9, a load in March 2024 gives grade 8 and year 2023; a load in November
    // 2024 gives 9 and 2024. Grade and year must shift together.
    const bool year_end = now.month() >= 11;
    set_field(2, QString::number(year_end ? grade : grade - 1));
    set_field(0, QString::number(year_end ? now.year() : now.year() - 1));
    ready_for_user();
}

// An index outside 0 to 9 throws std::out_of_range; a negative one does too, since it becomes a
// huge unsigned number.
QString sk125_d1_opsie5::field(int i) const
{
    return box_text(ps_data.at(static_cast<std::size_t>(i)));
}

void sk125_d1_opsie5::set_field(int i, const QString& text)
{
    set_box_text(ps_data.at(static_cast<std::size_t>(i)), text);
}

// Boxes are recognised by pointer, and a click on another box does nothing here.
void sk125_d1_opsie5::box_clicked(QWidget* box)
{
    if (box == ps_data[1])
        date_box_click(static_cast<QLineEdit*>(ps_data[1]));
    else if (box == ps_data[3])
        letterhead_box_click(static_cast<QLineEdit*>(ps_data[3]));
}

// Reached through ok_Click as well; the letterhead box is what confirm needs from this dialog.
void sk125_d1_opsie5::or_ok_Click()
{
    confirm(static_cast<QLineEdit*>(ps_data[3]));
}

} // namespace tavro
