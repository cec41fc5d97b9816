/*
 * Offers twelve reports as buttons built from one table and turns a click into a call of the
 * function registered for that report. show_chooser constructs the dialog, resets it through
 * Form_Load and then shows it. The functions in report_windows must be registered before a chooser
 * is constructed, because the constructor decides there which buttons can be pressed. A click
 * leaves its choice in report_kind and report_title, closes the dialog and only then opens the
 * report. Moving the mouse serves only to show the option under the pointer in bold.
 */
#include "ruvavo/learner_browser/l_ruvavo_kies_druk.h"

#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/windows/controls.h"
#include "common/windows/form_helpers.h"
#include "common/windows/grade_windows.h"
#include "common/windows/gradient.h"
#include "common/windows/window_look.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace tavro {

// Indexed directly by report kind, so entry 0 stays unused. An empty function disables the option
// in choosers constructed while it is empty.
std::array<std::function<void()>, 13> l_ruvavo_kies_druk::report_windows;

namespace {

// One row per report. The first row of a group in table order also fixes where the group's picture
// stands, so a group's topmost option must come before its others.
struct report_option {
    int group;
    const char* afrikaans;
    const char* english;
    int column; // 0 left, 1 right
    int top;    // twips inside druk_raam
};

// Indexed by report_kind - 1.
constexpr std::array<report_option, 12> options = {{
    {1, "STUDENTEKAART", "STUDENT CARD", 0, 240},
    {1, "LEERDERPROFIEL", "LEARNER PROFILE", 0, 645},
    {1, "DETAILVERSLAG", "DETAIL REPORT", 0, 1050},
    {1, "GETUIGSKRIF", "REFERENCE", 0, 1455},
    {2, "OORPLASINGSKAARTE", "TRANSFER CARDS", 1, 240},
    {2, "ZE-RIN AANVRAAG", "ZE-RIN REQUEST", 1, 645},
    {2, "ONTSLAGVORM", "RELEASE FORM", 1, 1050},
    {3, "KLASLYSTE", "CLASS LISTS", 0, 2040},
    {3, "IK-LYSTE", "IQ LISTS", 0, 2445},
    {4, "LEERDERROOSTERS", "PUPIL TIME TABLES", 0, 3030},
    {5, "PUNTELYSTE", "MARK LISTS", 1, 2040},
    {6, "GRAAD/KLAS-OPSOMMING", "GRADE/CLASS SUMMARY", 1, 3030},
}};

struct group_tip {
    const char* afrikaans;
    const char* english;
};

constexpr std::array<group_tip, 6> group_tips = {{
    {" Profiele ", " Profiles "},
    {" Skoolverlatersverslae ", " School Leaver Reports "},
    {" Klas-/IK lyste ", " Class/IQ Lists "},
    {" TAVRO-ROSTER ", " TAVRO-ROSTER "},
    {" Puntelyste ", " Mark Lists "},
    {" Bywoning ", " Attendance "},
}};

// Both arrays are indexed by report_option::column. A picture starts 480 twips left of its buttons
// (720 - 240 and 4800 - 4320), which leaves 105 twips between its 375 twips of width and the
// button.
constexpr int column_left[2] = {720, 4800};
constexpr int picture_left[2] = {240, 4320};

} // namespace

l_ruvavo_kies_druk::l_ruvavo_kies_druk(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("l_ruvavo_kies_druk"));
    setFixedSize(twips_to_size(this, 9240, 4800));
    // Without tracking, Qt reports moves only while a mouse button is held, and mouseMoveEvent
    // could not clear the bold option as the pointer passes over the dialog's edge.
    setMouseTracking(true);

    dr_shadow = new QFrame(this);
    dr_shadow->setObjectName(QStringLiteral("dr_shadow"));
    druk_raam = new QFrame(this);
    druk_raam->setObjectName(QStringLiteral("druk_raam"));
    druk_raam->setMouseTracking(true);
    druk_raam->setGeometry(QRect(QPoint(twips_to_pixels_x(this, 240), twips_to_pixels_y(this, 240)),
                                 twips_to_size(this, 8415, 3975)));
    set_back_colour(druk_raam, bgr_colour(0x00E0E0E0));
    // The frame covers most of the dialog, so its events are filtered too: a pointer that leaves a
    // button for the space between the options clears the bold font.
    druk_raam->installEventFilter(this);

    const auto at = [this](int left, int top) {
        return QPoint(twips_to_pixels_x(this, left), twips_to_pixels_y(this, top));
    };
    const QString line_style = QStringLiteral("background: #80FF80;");
    // The lines fall in the gaps between the blocks of options: the first block ends at 1455 + 345
    // = 1800 and the next starts at 2040, the second ends at 2445 + 345 = 2790 and the last starts
    // at 3030.
    for (int top : {1875, 2865}) {
        auto* line = new QFrame(druk_raam);
        line->setStyleSheet(line_style);
        line->setGeometry(QRect(at(120, top), twips_to_size(this, 8175, 15)));
    }
    auto* divider = new QFrame(druk_raam);
    divider->setStyleSheet(line_style);
    divider->setGeometry(QRect(at(4200, 120), twips_to_size(this, 15, 3735)));

    // Seven entries let the group numbers 1 to 6 index it directly.
    std::array<bool, 7> group_placed{};
    for (int kind = 1; kind <= 12; ++kind) {
        const report_option& o = options[kind - 1];
        QPushButton* option = new QPushButton(druk_raam);
        option->setObjectName(QStringLiteral("dr_opsie_%1").arg(kind));
        option->setCheckable(true);
        // Exclusive among buttons of the same parent. All twelve sit in druk_raam, so checking one
        // unchecks the others across the groups as well.
        option->setAutoExclusive(true);
        // Push buttons in a dialog are auto-default unless told otherwise, and Enter would then
        // press the option that has the focus.
        option->setAutoDefault(false);
        option->setFont(point_font(QStringLiteral("Arial"), 9));
        option->setStyleSheet(QStringLiteral("QPushButton { color: #0000FF; background: #E0E0E0; }"
                                             "QPushButton:disabled { color: #A0A0A0; }"));
        option->setGeometry(QRect(at(column_left[o.column], o.top), twips_to_size(this, 3375, 345)));
        option->setEnabled(bool(report_windows[kind]));
        option->installEventFilter(this);
        dr_opsie[kind] = option;
        // kind is captured by value, as the loop variable has moved on by the time a click
        // arrives.
        connect(option, &QPushButton::clicked, this, [this, kind] { dr_opsie_Click(kind); });

        // Only the first option of a group goes on to place a picture. For group 1 that is kind 1
        // at 240: the picture runs from 225 to 600, which is 15 twips more than the 345 high
        // button above and below.
        if (group_placed[o.group])
            continue;
        group_placed[o.group] = true;
        QLabel* picture = new QLabel(druk_raam);
        picture->setObjectName(QStringLiteral("druk_opsies_%1").arg(o.group));
        picture->setPixmap(style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(20, 20));
        picture->setAlignment(Qt::AlignCenter);
        picture->setGeometry(QRect(at(picture_left[o.column], o.top - 15), twips_to_size(this, 375, 375)));
        druk_opsies[o.group] = picture;
    }

    admin_exit = make_picture_button(this, QStringLiteral("admin_exit"), QStyle::SP_DialogCloseButton);
    admin_exit->setGeometry(QRect(at(8760, 4320), twips_to_size(this, 375, 375)));
    admin_exit->setIconSize(QSize(16, 16));

    set_captions(ui_language_afrikaans);
    connect(admin_exit, &QPushButton::clicked, this, &QDialog::reject);
}

// Needs the twelve buttons and six pictures to exist. The button text set here is also what a
// click stores as report_title, so the title follows the language of the captions.
void l_ruvavo_kies_druk::set_captions(bool afrikaans)
{
    setWindowTitle(afrikaans ? QStringLiteral("LEERDER VERSLAE") : QStringLiteral("LEARNER REPORTS"));
    for (int kind = 1; kind <= 12; ++kind) {
        const report_option& o = options[kind - 1];
        dr_opsie[kind]->setText(QString::fromUtf8(afrikaans ? o.afrikaans : o.english));
    }
    for (int group = 1; group <= 6; ++group) {
        const group_tip& t = group_tips[group - 1];
        druk_opsies[group]->setToolTip(QString::fromUtf8(afrikaans ? t.afrikaans : t.english));
    }
}

// The returned pointer is valid only until the chooser closes, since WA_DeleteOnClose then deletes
// it; a caller that keeps it must watch for that.
l_ruvavo_kies_druk* l_ruvavo_kies_druk::show_chooser(QWidget* parent)
{
    auto* chooser = new l_ruvavo_kies_druk(parent);
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    chooser->Form_Load();
    chooser->show();
    return chooser;
}

void l_ruvavo_kies_druk::Form_Load()
{
    // The browser made its grade the program's before it opened the chooser.
    m_grade = window_grade::current();
    keep_window_grade(*this, m_grade);
    centre_form(this);
    // Zero stands for no choice, and it stays so when the chooser is left by admin_exit.
    report_kind = 0;
    for (int kind = 1; kind <= 12; ++kind) {
        // Auto-exclusive buttons refuse to clear the checked one on their own.
        dr_opsie[kind]->setAutoExclusive(false);
        dr_opsie[kind]->setChecked(false);
        dr_opsie[kind]->setAutoExclusive(true);
    }
    // The constructor set these too; setting them again lets a repeated Form_Load follow a change
    // of language.
    set_captions(ui_language_afrikaans);
    paint_backdrop(dr_shadow, druk_raam);
}

// Run before an option is made bold, so that at most one is bold at a time whichever way the
// pointer moved.
void l_ruvavo_kies_druk::reset_report_option_fonts()
{
    for (int kind = 1; kind <= 12; ++kind) {
        QFont font = dr_opsie[kind]->font();
        font.setBold(false);
        dr_opsie[kind]->setFont(font);
    }
}

// Clears the bold font for every watched widget, then sets it again if that widget is an option;
// for druk_raam nothing matches and all stay plain. The event is only observed: it goes on to
// QDialog, so buttons still get their hover and clicks.
bool l_ruvavo_kies_druk::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove) {
        reset_report_option_fonts();
        for (int kind = 1; kind <= 12; ++kind) {
            if (watched == dr_opsie[kind]) {
                QFont font = dr_opsie[kind]->font();
                font.setBold(true);
                dr_opsie[kind]->setFont(font);
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void l_ruvavo_kies_druk::mouseMoveEvent(QMouseEvent* event)
{
    reset_report_option_fonts();
    QDialog::mouseMoveEvent(event);
}

void l_ruvavo_kies_druk::dr_opsie_Click(int index)
{
    report_title = dr_opsie[index]->text();
    report_kind = static_cast<std::int16_t>(index);
    // The chooser is gone before the report window shows, also when that window fails.
    std::function<void()> open = report_windows[index];
    // The function and the grade are copied to locals because close() sets off the deletion of a
    // chooser made by show_chooser; nothing after it may rely on members.
    const window_grade grade = m_grade;
    close();
    // Another browser may have made its grade the program's since the chooser opened.
    grade.make_current();
    // Calling an empty std::function would throw.
    if (open)
        open();
}

} // namespace tavro
