/*
 * Builds and paints the dialog of workstation figures. One table of rows drives the making,
 * labelling and measuring of the boxes, so a new figure needs a row there, a member, and a line in
 * fill_boxes. The constructor fills the boxes with what read_system_information and the screen
 * report, and the captions and sizes are then derived from those texts. After that only painting
 * and resizing are left, and resizeEvent places the panel, its shadow and the exit button by hand.
 */
#include "ruvavo/shell/statistics.h"

#include "common/services/globals.h"
#include "common/windows/controls.h"
#include "common/windows/form_helpers.h"
#include "common/windows/window_look.h"
#include "platform/suite_path.h"
#include "ruvavo/shell/system_information.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>
#include <cmath>

namespace tavro {

namespace {

// The shadow's offset is in twips and is converted for each axis where it is used; the margin and
// the button size are already pixels. At 96 dots per inch 120 twips are 8 pixels.
constexpr int shadow_twips = 120;
constexpr int margin = 10;
constexpr int exit_size = 40;

// The pointer to member lets a constant table refer to a dialog's boxes before a dialog exists.
// The name becomes the box's object name and, behind "lbl_", that of its label.
struct box_row {
    QLineEdit* statistics::*box;
    const char* name;
    const char* caption;
};

// The boxes in the order they are laid out, two columns of label and box.
const box_row box_rows[] = {
    {&statistics::txtUserName, "txtUserName", "Name"},
    {&statistics::txtTotalPhysicalMemory, "txtTotalPhysicalMemory", "Total Physical Memory"},
    {&statistics::txtTotalAvailableMemory, "txtTotalAvailableMemory", "Total Available Memory"},
    {&statistics::txtTotalDiskSpace, "txtTotalDiskSpace", "Total Disk Space"},
    {&statistics::txtTotalFreeDiskSpace, "txtTotalFreeDiskSpace", "Free Disk Space"},
    {&statistics::txtScreenResolution, "txtScreenResolution", "Screen Resolution"},
    {&statistics::txtColors, "txtColors", "Number of Colors"},
    {&statistics::txtCurrentDrive, "txtCurrentDrive", "Current Drive"},
    {&statistics::txtLocalDrives, "txtLocalDrives", "Local Drives"},
    {&statistics::txtNetworkDrives, "txtNetworkDrives", "Network Drives"},
    {&statistics::txtOperatingSystem, "txtOperatingSystem", "Operating System"},
    {&statistics::txtVersion, "txtVersion", "Version"},
    {&statistics::txtBuildNumber, "txtBuildNumber", "Build Number"},
    {&statistics::txtServicePack, "txtServicePack", "Service Pack"},
    {&statistics::txtProcessor, "txtProcessor", "Processor"},
};

// The disk figures come in GB or MB by their size; their labels name the unit shown.
bool label_names_unit(const box_row& row)
{
    // Rows are recognised by their member, so rewording a caption or moving a row changes nothing
    // here.
    return row.box == &statistics::txtTotalDiskSpace || row.box == &statistics::txtTotalFreeDiskSpace;
}

// Takes what follows the last blank as the unit: "Free Disk Space" with "120 GB" gives "Free Disk
// Space (GB)". A figure without a blank, such as an empty one, leaves the caption bare.
QString caption_with_unit(const QString& caption, const QString& figure)
{
    const qsizetype blank = figure.lastIndexOf(u' ');
    return blank < 0 ? caption : caption + QStringLiteral(" (") + figure.mid(blank + 1) + u')';
}

// The width a box needs to show its whole text: the text, the box's own margins on both
// sides (two pixels each and its text margins), its frame, and the cursor.
int width_for_text(const QLineEdit* box)
{
    QStyleOptionFrame option;
    option.initFrom(box);
    const int frame = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box);
    const QMargins margins = box->textMargins();
    // A text of 100 pixels with no text margins and a frame of 2 needs 100 + 4 + 4 + 2 = 110.
    return box->fontMetrics().horizontalAdvance(box->text()) + margins.left() + margins.right() + 2 * 2 +
           2 * frame + 2;
}

// Chooses the folder whose disk is reported. While program_folder is empty the running program's
// folder stands in, and when neither route gives a host path the executable's own directory does.
QString program_host_folder()
{
    const QString folder = program_folder.isEmpty() ? running_program_folder() : program_folder;
    if (const auto host = host_path(folder); host && !host->isEmpty())
        return *host;
    return QCoreApplication::applicationDirPath();
}

} // namespace

statistics::statistics(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("statistics"));
    // Only a starting size, 633 by 361 at 15 twips a pixel; fit_boxes may enlarge it.
    resize(twips_to_size(this, 9495, 5415));

    // The shadow is made before the panel because Qt stacks siblings in the order they are made.
    // The other way round it would cover the boxes.
    dr_shadow = new QFrame(this);
    dr_shadow->setObjectName(QStringLiteral("dr_shadow"));
    dr_shadow->setStyleSheet(QStringLiteral("QFrame#dr_shadow { background: #808080; }"));
    stat_raam = new QFrame(this);
    stat_raam->setObjectName(QStringLiteral("stat_raam"));
    stat_raam->setStyleSheet(
        QStringLiteral("QFrame#stat_raam { background: #E0E0E0; border: 1px solid #80FF80; }"));

    const QFont label_font = point_font(QStringLiteral("Arial"), 8.25);
    auto* grid = new QGridLayout(stat_raam);
    // Index 7 lands in row 7 of grid columns 0 and 1, index 8 in row 0 of columns 2 and 3.
    const int rows_a_column = 8;
    int index = 0;
    for (const box_row& row : box_rows) {
        auto* box = new QLineEdit(stat_raam);
        box->setObjectName(QString::fromLatin1(row.name));
        // The drive lists are plain boxes; every other box is locked.
        box->setReadOnly(row.box != &statistics::txtLocalDrives && row.box != &statistics::txtNetworkDrives);
        // Until this loop has run the box members are null, so nothing may fill or measure them
        // earlier.
        this->*row.box = box;
        auto* label = make_label(stat_raam, QStringLiteral("lbl_") + QString::fromLatin1(row.name),
                                 label_font, bgr_colour(0x00800000));
        label->setBuddy(box);
        const int column = 2 * (index / rows_a_column);
        grid->addWidget(label, index % rows_a_column, column);
        grid->addWidget(box, index % rows_a_column, column + 1);
        ++index;
    }

    stat_exit = make_picture_button(this, QStringLiteral("stat_exit"), QStyle::SP_DialogCloseButton);

    // The order matters: captions take their units from the filled texts, and the panel's minimum
    // size counts the finished labels as well as the boxes.
    fill_boxes();
    set_captions();
    fit_boxes();

    connect(stat_exit, &QPushButton::clicked, this, &statistics::reject);
}

void statistics::set_captions()
{
    setWindowTitle(QStringLiteral("STATISTICS"));
    for (const box_row& row : box_rows) {
        // The labels are not kept as members; they are found by the name the constructor gave
        // them.
        auto* label = findChild<QLabel*>(QStringLiteral("lbl_") + QString::fromLatin1(row.name));
        if (!label)
            continue;
        const QString caption = QString::fromLatin1(row.caption);
        label->setText(label_names_unit(row) ? caption_with_unit(caption, (this->*row.box)->text())
                                             : caption);
    }
}

void statistics::fit_boxes()
{
    for (const box_row& row : box_rows) {
        QLineEdit* box = this->*row.box;
        // An empty box keeps the style's own minimum width.
        box->setMinimumWidth(std::max(box->minimumSizeHint().width(), width_for_text(box)));
    }
    const int shadow_x = twips_to_pixels_x(this, shadow_twips);
    const int shadow_y = twips_to_pixels_y(this, shadow_twips);
    // This size includes the minimum widths just set, so it has to be asked for after the loop.
    const QSize panel = stat_raam->layout()->minimumSize();
    // Two margins across, and three down: above the panel, between shadow and button, and below
    // the button. With a shadow of 8 the panel grows by 28 and 78 pixels. The sums must agree with
    // resizeEvent, or the panel gets less room than it asked for.
    QSize needed(panel.width() + 2 * margin + shadow_x, panel.height() + 3 * margin + shadow_y + exit_size);
    // A minimum size larger than the desktop could put the exit button out of reach.
    if (const QScreen* s = screen())
        needed = needed.boundedTo(s->availableGeometry().size());
    setMinimumSize(needed);
    // Grows the dialog where it is too small and never shrinks it.
    resize(size().expandedTo(needed));
}

void statistics::fill_boxes()
{
    // Reading can hold up the making of the dialog while the disk is asked, but only up to the
    // time limit set for that query.
    const system_information info = read_system_information(program_host_folder());
    txtUserName->setText(info.user_name);
    txtTotalPhysicalMemory->setText(info.total_memory);
    txtTotalAvailableMemory->setText(info.available_memory);
    txtTotalDiskSpace->setText(info.total_disk_space);
    txtTotalFreeDiskSpace->setText(info.free_disk_space);
    txtCurrentDrive->setText(info.current_drive);
    txtLocalDrives->setText(info.local_drives);
    txtNetworkDrives->setText(info.network_drives);
    txtOperatingSystem->setText(info.operating_system);
    txtVersion->setText(info.version);
    txtBuildNumber->setText(info.build_number);
    txtServicePack->setText(info.service_pack);
    txtProcessor->setText(info.processor);
    // Qt gives the geometry in device-independent pixels, so it is multiplied back to physical
    // ones: 1536 at a ratio of 1.25 shows as 1920. Without a screen both boxes stay empty.
    if (const QScreen* s = screen()) {
        const double ratio = s->devicePixelRatio();
        txtScreenResolution->setText(
            screen_resolution_text(static_cast<int>(std::lround(s->geometry().width() * ratio)),
                                   static_cast<int>(std::lround(s->geometry().height() * ratio))));
        txtColors->setText(colour_count_text(s->depth()));
    }
    // Long texts show from their start.
    for (QLineEdit* box : stat_raam->findChildren<QLineEdit*>())
        box->setCursorPosition(0);
}

void statistics::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // The gradient spans the current height, so it is made anew at each painting and the whole
    // area is filled.
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, bgr_colour(8421504));
    gradient.setColorAt(1, bgr_colour(16761024));
    painter.fillRect(rect(), gradient);
    QDialog::paintEvent(event);
}

// The child pointers are used unchecked. Qt holds back the resize event of a hidden widget until
// it is shown, and by then the constructor has made all three.
void statistics::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    const int button = exit_size;
    const int shadow_x = twips_to_pixels_x(this, shadow_twips);
    const int shadow_y = twips_to_pixels_y(this, shadow_twips);
    // At 633 by 361 with a shadow of 8 the panel is 605 by 283. The shadow then ends at 301 and
    // the button starts at 311, one margin lower.
    const QRect panel(margin, margin, width() - 2 * margin - shadow_x,
                      height() - 3 * margin - shadow_y - button);
    stat_raam->setGeometry(panel);
    dr_shadow->setGeometry(panel.translated(shadow_x, shadow_y));
    stat_exit->setGeometry((width() - button) / 2, height() - margin - button, button, button);
}

} // namespace tavro
