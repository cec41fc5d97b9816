/*
 * Shows a window of coloured buttons that start the suite's programs, with the process's
 * environment as text beside them. One table drives it: the button number is the table index, from
 * the constructor's layout through the click handler to start_launcher_program, which looks up the
 * path there. The constructor leaves the text box empty and Form_Load fills it, so Form_Load has
 * to follow construction.
 */
#include "backup/sk0_floating.h"

#include "common/services/data_path_tool.h"
#include "common/services/form_context.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/windows/controls.h"
#include "common/windows/form_helpers.h"
#include "common/windows/window_look.h"
#include "platform/dialogs.h"
#include "platform/program_runner.h"

#include <QPlainTextEdit>
#include <QProcessEnvironment>
#include <QPushButton>

namespace tavro::backup {

namespace {

// These values hold blue in the high byte and red in the low one, so they go through bgr_colour
// before use: 0xC0E0FF is blue C0, green E0, red FF, which is #FFE0C0.
constexpr unsigned int light_yellow = 0xC0FFFF;
constexpr unsigned int light_green = 0xC0FFC0;
constexpr unsigned int light_blue = 0xFFC0C0;
constexpr unsigned int light_orange = 0xC0E0FF;
constexpr unsigned int grey = 0xC0C0C0;

// The position in this table is the button number, so moving a row changes what a button starts.
// Rows 13 and 14 share a tooltip but start different files. A row with a path also needs a name,
// for the install message.
const std::array<launcher_program, 15> programs = {{
    {"", 0, nullptr, nullptr},
    {"TAVRO-ADMIN", light_yellow, nullptr, nullptr},
    {"TAVRO-FUNDS", light_yellow, "\\TAVRO-FUNDS\\TAVRO-FUNDS.EXE", "TAVRO-FUNDS"},
    {"TAVRO-STOCK", light_yellow, "\\TAVRO-STOCK\\TAVRO-STOCK.EXE", "TAVRO-STOCK"},
    {"TAVRO-STAFF", light_yellow, "\\TAVRO-STAFF\\TAVRO-STAFF.EXE", "TAVRO-STAFF"},
    {"TAVRO-BOOKS", light_green, "\\TAVRO-HBOOK\\TAVRO-HBOOK.EXE", "TAVRO-HBOOK"},
    {"TAVRO-ROSTR", light_green, "\\TAVRO-ROSTR\\TAVRO-ROSTR.EXE", "TAVRO-ROSTR"},
    {"TAVRO-MEDIA", light_green, "\\TAVRO-MEDIA\\TAVRO-MEDIA.EXE", "TAVRO-MEDIA"},
    {"TAVRO-BUDGT", light_green, nullptr, nullptr},
    {"TAVRO-FAMILIES", light_blue, nullptr, nullptr},
    {"TAVRO-BEHAVIOUR", light_blue, "\\TAVRO-NIMBA\\TAVRO-BEHAVIOUR.EXE", "TAVRO-BEHAVIOUR"},
    {"TAVRO-RUVAVO", light_blue, "\\TAVRO-RUVAVO\\TAVRO-RUVAVO.EXE", "TAVRO-RUVAVO"},
    {"TAVRO-MARKS", light_blue, "\\TAVRO-MARKS\\TAVRO-MARKS.EXE", "TAVRO-MARKS"},
    {"TAVRO-BACKUP", light_orange, "\\TAVRO-BACKUP\\TAVRO-BACKUP.EXE", "TAVRO-BACKUP"},
    {"TAVRO-BACKUP", light_orange, "\\TAVRO-NIMBA\\TAVRO-SCHOOL.EXE", "TAVRO-SCHOOL"},
}};

// "Please install 'X' (see <site>)"; without the maker's web address the bracket is left out.
QString install_message(const QString& name)
{
    const QString site = maker_web_address();
    const QString see = site.isEmpty()
                            ? QString()
                            : in_language(QStringLiteral(" (sien "), QStringLiteral(" (see ")) + site + u')';
    return in_language(QStringLiteral("Installeer asb '"), QStringLiteral("Please install '")) + name +
           u'\'' + see;
}

} // namespace

const std::array<launcher_program, 15>& launcher_programs()
{
    return programs;
}

void start_launcher_program(int index)
{
    // Entry 0 is unused, so 1 to 14 is the valid range; any other index returns before the table
    // is read.
    if (index < 1 || index > 14)
        return;
    const launcher_program& program = programs[static_cast<std::size_t>(index)];
    if (!program.path)
        return;
    const QString file = install_root + QLatin1String(program.path);
    // The tests stop at the first that fails, so nothing is started without an install root. An
    // empty root, a program that is not installed and a failed start all lead to the message
    // below.
    if (!install_root.isEmpty() && suite_program_installed(file) && start_program(file))
        return;
    // The name can differ from the tooltip: button 5 shows TAVRO-BOOKS, but the message asks for
    // TAVRO-HBOOK.
    message_box(install_message(QLatin1String(program.name)), dialog_buttons::ok, dialog_icon::critical);
}

sk0_floating::sk0_floating(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("sk0_floating"));
    // The size has to be fixed before the text box is placed, because its geometry is worked out
    // from width() and height().
    setFixedSize(twips_to_size(this, 9855, 5760));
    setAutoFillBackground(true);
    set_back_colour(this, QColor(236, 236, 236));

    const int side = twips_to_pixels_x(this, 495);
    const int gap = 8;
    // Pairs from the top; the orange pair has 14 on the left.
    const int order[7][2] = {{1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, 10}, {11, 12}, {14, 13}};
    for (int row = 0; row < 7; ++row) {
        for (int column = 0; column < 2; ++column) {
            const int index = order[row][column];
            const launcher_program& program = programs[static_cast<std::size_t>(index)];
            // A reference into the member array, so the assignment below fills sk0f_menu; its
            // entry 0 stays null.
            QPushButton*& button = sk0f_menu[static_cast<std::size_t>(index)];
            button =
                make_picture_button(this, QStringLiteral("sk0f_menu_%1").arg(index), QStyle::SP_DesktopIcon);
            set_array_element(button, QStringLiteral("sk0f_menu"), index);
            button->setToolTip(QLatin1String(program.tooltip));
            button->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: 1px solid #808080; }")
                                      .arg(bgr_colour(program.colour).name()));
            // With a side of 33 pixels the step is 41: the columns start at 8 and 49, the last row
            // at 254.
            button->setGeometry(gap + column * (side + gap), gap + row * (side + gap), side, side);
            connect(button, &QPushButton::clicked, this, [this, index] { sk0f_menu_Click(index); });
        }
    }
    sk0f_exit = make_picture_button(this, QStringLiteral("sk0f_exit"), QStyle::SP_DialogCloseButton);
    sk0f_exit->setToolTip(QStringLiteral("EXIT"));
    sk0f_exit->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: 1px solid #808080; }")
                                 .arg(bgr_colour(grey).name()));
    // Centred below the two columns, where an eighth row would be: with a side of 33, x is 8 + 20
    // = 28 and y is 8 + 287 = 295.
    sk0f_exit->setGeometry(gap + (side + gap) / 2, gap + 7 * (side + gap), side, side);
    sk0f_exit->setShortcut(Qt::Key_Escape);
    connect(sk0f_exit, &QPushButton::clicked, this, &sk0_floating::sk0f_exit_Click);

    system_environment = new QPlainTextEdit(this);
    system_environment->setObjectName(QStringLiteral("system_environment"));
    system_environment->setReadOnly(true);
    system_environment->setFont(point_font(QStringLiteral("Arial"), 9));
    system_environment->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    const int left = 3 * gap + 2 * side;
    system_environment->setGeometry(left, gap, width() - left - gap, height() - 2 * gap);
}

// Takes the environment as it is at the time of the call; running it again replaces the text.
void sk0_floating::Form_Load()
{
    round_window_corners(this, 30);
    system_environment->clear();
    QString text;
    for (const QString& entry : QProcessEnvironment::systemEnvironment().toStringList())
        text += entry + QStringLiteral("\r\n");
    system_environment->setPlainText(text);
}

void sk0_floating::sk0f_menu_Click(int index)
{
    start_launcher_program(index);
}

void sk0_floating::sk0f_exit_Click()
{
    unload_self(this);
}

} // namespace tavro::backup
