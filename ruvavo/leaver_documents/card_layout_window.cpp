/*
 * Builds the student card layout dialog, fills it and writes its sheet measures back to disk. The
 * constructor makes the widgets in the interface language of that moment; Form_Load must follow,
 * since it fills the boxes and takes the baseline that SAVE compares with. Measures and choices go
 * separate ways: uitleg_stoor_Click checks the typed measures and merges the changed ones into the
 * layout file, while uitleg_ok_Click stores the form options and hides the window.
 */
#include "ruvavo/leaver_documents/card_layout_window.h"

#include "common/datafiles/write_failures.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/windows/controls.h"
#include "common/windows/form_helpers.h"
#include "common/windows/form_options.h"
#include "platform/dialogs.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "ruvavo/leaver_documents/student_card_layout.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace tavro {

namespace {

// A sheet of A4 in twips: a layout past it cannot print on any printer.
constexpr double a4_sheet_width = 210 * 1440 / 25.4;
constexpr double a4_sheet_height = 297 * 1440 / 25.4;

struct caption {
    const char* afrikaans;
    const char* english;
};

// Slot 0 is blank so that the index is the measure's number, which is also its line in the layout
// file: 3 is the top margin and the third line.
constexpr std::array<caption, 9> measure_captions{{
    {"", ""},
    {"KAARTE OOR", "CARDS ACROSS"},
    {"RYE AF", "ROWS DOWN"},
    {"BOKANTLYN (mm)", "TOP MARGIN (mm)"},
    {"LINKERKANTLYN (mm)", "LEFT MARGIN (mm)"},
    {"KOLOMSPASIE (mm)", "COLUMN GAP (mm)"},
    {"RYSPASIE (mm)", "ROW GAP (mm)"},
    {"KAARTWYDTE (mm)", "CARD WIDTH (mm)"},
    {"KAARTHOOGTE (mm)", "CARD HEIGHT (mm)"},
}};

// The index is the number that ticked() takes. Slots 0 and 5 have no caption and no box; a new
// option needs its number in the constructor's list too.
constexpr std::array<caption, 12> option_captions{{
    {"", ""},
    {"TOELATINGSNOMMER", "ADMISSION NUMBER"},
    {"ID-NOMMER", "ID NUMBER"},
    {"EKSAMENNOMMER", "EXAMINATION NUMBER"},
    {"KLAS", "CLASS"},
    {"", ""},
    {"LEERDER SE SELNOMMER", "LEARNER'S CELL NUMBER"},
    {"VERWYSINGSNOMMER", "REFERENCE NUMBER"},
    {"OUER SE NAAM", "PARENT'S NAME"},
    {"RAAM OM KAART", "FRAME AROUND CARD"},
    {"VAKKE", "SUBJECTS"},
    {"SPORTSPAN", "SPORTS TEAM"},
}};

} // namespace

// The window hints leave a title bar without a close button, so the user leaves through OK or
// Escape, and both end in uitleg_ok_Click.
card_layout_window::card_layout_window(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("card_layout_window"));
    setFixedSize(twips_to_size(this, 7800, 5400));
    const bool afrikaans = ui_language_afrikaans;
    const auto text = [afrikaans](const caption& c) {
        return QString::fromUtf8(afrikaans ? c.afrikaans : c.english);
    };
    setWindowTitle(afrikaans ? QStringLiteral("STUDENTEKAART-UITLEG")
                             : QStringLiteral("STUDENT CARD LAYOUT"));
    const QFont arial = point_font(QStringLiteral("Arial"), 8.25);
    for (int i = 1; i <= 8; ++i) {
        const double top = 240.0 + (i - 1) * 360;
        QLabel* label = make_label(this, QStringLiteral("etiket_teks_%1").arg(i), arial, Qt::darkBlue);
        label->setText(text(measure_captions[static_cast<std::size_t>(i)]));
        label->setGeometry(twips_rect(this, 240, top, 2160, 285));
        auto* box = new QLineEdit(this);
        set_array_element(box, QStringLiteral("etiket_data"), i);
        box->setGeometry(twips_rect(this, 2400, top, 960, 285));
        etiket_data[static_cast<std::size_t>(i)] = box;
    }
    auto* names = new QButtonGroup(this);
    const caption name_captions[] = {
        {"VOLLE NAME", "FULL NAMES"}, {"EERSTE NAAM", "FIRST NAME"}, {"NOEMNAAM", "PREFERRED NAME"}};
    for (int i = 0; i < 3; ++i) {
        auto* button = new QRadioButton(text(name_captions[i]), this);
        set_array_element(button, QStringLiteral("leerder_name"), i);
        button->setGeometry(twips_rect(this, 3720, 240.0 + i * 300, 3800, 285));
        names->addButton(button);
        leerder_name[static_cast<std::size_t>(i)] = button;
    }
    // Counts the boxes placed, not the option numbers, so the unused 5 leaves no gap: option 6 is
    // the fifth box, at 1260 + 4 * 270 = 2340.
    int row = 0;
    for (int i : {1, 2, 3, 4, 6, 7, 8, 9, 10, 11}) {
        auto* box = new QCheckBox(text(option_captions[static_cast<std::size_t>(i)]), this);
        set_array_element(box, QStringLiteral("opsie_data"), i);
        box->setGeometry(twips_rect(this, 3720, 1260.0 + row * 270, 3800, 255));
        opsie_data[static_cast<std::size_t>(i)] = box;
        ++row;
    }
    auto* parents = new QButtonGroup(this);
    parents->setExclusive(false);
    dr_ouer_1 = new QRadioButton(
        afrikaans ? QStringLiteral("SELNOMMER OUER 1") : QStringLiteral("CELL NUMBER PARENT 1"), this);
    dr_ouer_1->setObjectName(QStringLiteral("dr_ouer_1"));
    // By default a click cannot switch off the chosen radio button. With that turned off a click
    // toggles it, which lets the user clear both parents.
    dr_ouer_1->setAutoExclusive(false);
    dr_ouer_1->setGeometry(twips_rect(this, 3720, 4020, 3800, 255));
    dr_ouer_2 = new QRadioButton(
        afrikaans ? QStringLiteral("SELNOMMER OUER 2") : QStringLiteral("CELL NUMBER PARENT 2"), this);
    dr_ouer_2->setObjectName(QStringLiteral("dr_ouer_2"));
    dr_ouer_2->setAutoExclusive(false);
    dr_ouer_2->setGeometry(twips_rect(this, 3720, 4290, 3800, 255));
    // The two parents exclude each other only: either may also be off.
    connect(dr_ouer_1, &QRadioButton::toggled, this, [this](bool on) {
        // Acts only on switching on. Clearing the other button fires its toggled signal with
        // false, which stops at this test, so the two handlers do not call each other in a loop.
        if (on)
            dr_ouer_2->setChecked(false);
    });
    connect(dr_ouer_2, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            dr_ouer_1->setChecked(false);
    });
    uitleg_stoor = make_picture_button(this, QStringLiteral("uitleg_stoor"), QStyle::SP_DialogSaveButton);
    uitleg_stoor->setToolTip(afrikaans ? QStringLiteral(" Stoor uitleg ") : QStringLiteral(" Save layout "));
    uitleg_stoor->setGeometry(twips_rect(this, 6480, 4800, 375, 375));
    uitleg_ok = make_picture_button(this, QStringLiteral("uitleg_ok"), QStyle::SP_DialogOkButton);
    uitleg_ok->setGeometry(twips_rect(this, 6960, 4800, 375, 375));
    connect(uitleg_stoor, &QPushButton::clicked, this, &card_layout_window::uitleg_stoor_Click);
    connect(uitleg_ok, &QPushButton::clicked, this, &card_layout_window::uitleg_ok_Click);
}

void card_layout_window::Form_Load(const std::array<QString, 9>& values)
{
    load_form_options(this);
    // The measures come from the layout file, not from the options file. Without any, the
    // window offers a common sheet of 85 by 54 mm cards: two across and five down, centred on
    // A4.
    const bool none = std::all_of(values.begin() + 1, values.end(), [](const QString& v) { return v.trimmed().isEmpty(); });
    // Across, 2 * 85 + 10 = 180 of 210 mm leaves 15 on each side; down, 5 * 54 = 270 of 297 mm
    // leaves 13.5 above and below.
    static const std::array<const char*, 9> common_sheet{"", "2", "5", "13.5", "15", "10", "0", "85", "54"};
    for (std::size_t i = 1; i <= 8; ++i)
        etiket_data[i]->setText(none ? QString::fromLatin1(common_sheet[i]) : values[i]);
    // Read back from the boxes instead of copied from the values, so the baseline is trimmed just
    // like the later measures() it is compared with.
    m_shown_measures = measures();
    keep_shown_form_options(this);
}

std::array<QString, 9> card_layout_window::measures() const
{
    std::array<QString, 9> m{};
    for (std::size_t i = 1; i <= 8; ++i)
        m[i] = etiket_data[i]->text().trimmed();
    return m;
}

// False for 0 and 5, which have no box; a number outside 0 to 11 makes at() throw.
bool card_layout_window::ticked(int opsie) const
{
    const QCheckBox* box = opsie_data.at(static_cast<std::size_t>(opsie));
    return box && box->isChecked();
}

void card_layout_window::uitleg_stoor_Click()
{
    const std::array<QString, 9> m = measures();
    // A layout that cannot print is not saved: the message names the value, or the measures that
    // reach past a sheet of A4.
    QString problem = card_layout_problem(m);
    // Judged only when the first check found nothing, so a faulty value is named before any
    // overflow.
    if (problem.isEmpty())
        problem = card_layout_overflow(m, a4_sheet_width, a4_sheet_height);
    if (!problem.isEmpty()) {
        message_box(problem, dialog_buttons::ok, dialog_icon::exclamation);
        return;
    }
    if (m == m_shown_measures)
        return;
    // Only the measures typed here replace the file's: the others stay as the file holds them
    // now, whatever this window showed of them.
    std::array<QString, 9> stored = m_shown_measures;
    read_card_layout_file(stored);
    QByteArray bytes;
    // Example: the window showed a left margin of 15 and a column gap of 10, the user types 12 for
    // the margin, and the file by now holds a gap of 8. The file then gets 12 and 8.
    for (std::size_t i = 1; i <= 8; ++i)
        bytes += (m[i] != m_shown_measures[i] ? m[i] : stored[i].trimmed()).toLatin1() + "\r\n";
    const QString file = join_suite_path(program_folder, QLatin1String(card_layout_file_name));
    // The baseline moves only after a successful write. After a failure the typed values still
    // differ from it, so the next SAVE tries again instead of returning early.
    if (write_file_replacing(file, bytes))
        m_shown_measures = m;
    else
        message_box(
            with_write_failure_reason(in_language(QStringLiteral("DIE UITLEG KON NIE GESTOOR WORD NIE: "),
                                                  QStringLiteral("THE LAYOUT COULD NOT BE SAVED: ")) +
                                      file),
            dialog_buttons::ok, dialog_icon::critical);
}

// Leaves the layout file alone: measures typed but not saved stay in the boxes, where measures()
// still returns them. Hiding also ends a modal exec(), and the widgets live on to be read.
void card_layout_window::uitleg_ok_Click()
{
    save_form_options(this);
    hide();
}

} // namespace tavro
