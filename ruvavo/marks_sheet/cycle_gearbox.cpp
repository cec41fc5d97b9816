#include "ruvavo/marks_sheet/cycle_gearbox.h"

#include "common/marks/mark_numbers.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/windows/controls.h"
#include "common/windows/form_helpers.h"
#include "common/windows/window_look.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTextEdit>

namespace tavro {

namespace {

struct box_place {
    int left;
    int top;
    const char* design_text;
};
constexpr std::array<box_place, 8> box_places{{{0, 0, ""},
                                               {240, 240, "S1\n"},
                                               {1280, 240, "S2\n"},
                                               {2320, 240, "S3\n"},
                                               {3360, 240, "S4\n"},
                                               {1920, 1200, "JP"},
                                               {3360, 1200, "S5\n"},
                                               {2760, 2160, "PP"}}};

constexpr double frame_width = 4215;
constexpr double frame_height = 2895;
constexpr double cell_width = 615;
constexpr double cell_height = 495;

// The tree's connecting lines, in twips within the frame.
constexpr int tree_lines[][4] = {{480, 720, 480, 960},     {1560, 720, 1560, 975},   {2640, 720, 2640, 975},
                                 {3720, 720, 3720, 960},   {480, 960, 3720, 960},    {2160, 960, 2160, 1215},
                                 {2160, 1680, 2160, 1920}, {3720, 1680, 3720, 1920}, {2160, 1920, 3720, 1920},
                                 {3000, 1920, 3000, 2160}};

QString share_text(const QString& name, double share)
{
    return name + u'\n' + fixed_decimals(share, 1) + u'%';
}

} // namespace

cycle_gearbox::cycle_gearbox(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("siklus_ratkas"));
    setFrameShape(QFrame::NoFrame);
    set_back_colour(this, bgr_colour(0xC0FFC0));
    setAutoFillBackground(true);
    for (std::size_t k = 1; k < box_places.size(); ++k) {
        auto* box = new QTextEdit(this);
        box->setObjectName(QStringLiteral("sr_siklus_info_%1").arg(k));
        box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Each line whole: the box is made wide enough instead.
        box->setLineWrapMode(QTextEdit::NoWrap);
        box->setPlainText(QString::fromLatin1(box_places[k].design_text));
        box->setAlignment(Qt::AlignCenter);
        sr_siklus_info[k] = box;
    }
    sr_vak = new QLabel(QStringLiteral("Label1"), this);
    sr_vak->setObjectName(QStringLiteral("sr_vak"));
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(9.75);
    font.setBold(true);
    sr_vak->setFont(font);
    QPalette palette = sr_vak->palette();
    palette.setColor(QPalette::WindowText, bgr_colour(0xC00000));
    sr_vak->setPalette(palette);
    sr_ok = make_picture_button(this, QStringLiteral("sr_ok"), QStyle::SP_DialogOkButton);
    lay_out();
    connect(sr_ok, &QPushButton::clicked, this, &QWidget::hide);
}

void cycle_gearbox::fill(const QString& subject_code, const std::array<double, 21>& weights)
{
    sr_vak->setText(subject_code);
    sr_vak->adjustSize();
    const int n = std::clamp<int>(cycle_count, 1, 20);
    double year = 0;
    for (int k = 1; k < n; ++k)
        year += weights[static_cast<std::size_t>(k)];
    const double total = year + weights[static_cast<std::size_t>(n)];
    const auto set_box = [this](int box, const QString& text) {
        sr_siklus_info[static_cast<std::size_t>(box)]->setPlainText(text);
        sr_siklus_info[static_cast<std::size_t>(box)]->setAlignment(Qt::AlignCenter);
    };
    // Boxes 1 to 4 are the cycles before the last; with four cycles box 4 is not one.
    if (year > 0) {
        for (int k = 1; k < n && k <= 4; ++k)
            set_box(k, share_text(cycle_names[static_cast<std::size_t>(k)],
                                  100 * weights[static_cast<std::size_t>(k)] / year));
    }
    if (total > 0) {
        set_box(5, share_text(in_language(QStringLiteral("JP"), QStringLiteral("YM")), 100 * year / total));
        set_box(6, share_text(cycle_names[static_cast<std::size_t>(n)],
                              100 * weights[static_cast<std::size_t>(n)] / total));
        set_box(7, share_text(in_language(QStringLiteral("PP"), QStringLiteral("PM")), 100));
    }
    lay_out();
}

// The room a box needs to show each of its lines whole: the widest line, every line, the
// document's margin and the box's frame.
QSize cycle_gearbox::room_for(const QTextEdit* box)
{
    const QFontMetrics metrics(box->font());
    const QStringList lines = box->toPlainText().split(u'\n');
    int widest = 0;
    for (const QString& line : lines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    const int edges = 2 * (static_cast<int>(box->document()->documentMargin()) + box->frameWidth());
    // The cursor's width at the end of the line.
    return {widest + edges + 2, static_cast<int>(lines.size()) * metrics.lineSpacing() + edges};
}

// The design's places in twips, stretched as far as the longest share or cycle name needs: the
// cells keep their tree, every cell as large as the largest needs.
void cycle_gearbox::lay_out()
{
    const QSize designed = twips_to_size(this, cell_width, cell_height);
    QSize cell = designed;
    for (std::size_t k = 1; k < box_places.size(); ++k)
        cell = cell.expandedTo(room_for(sr_siklus_info[k]));
    m_stretch_x = static_cast<double>(cell.width()) / designed.width();
    m_stretch_y = static_cast<double>(cell.height()) / designed.height();
    for (std::size_t k = 1; k < box_places.size(); ++k)
        sr_siklus_info[k]->setGeometry(QRect(at(box_places[k].left, box_places[k].top), cell));
    sr_vak->move(at(240, 1320));
    sr_ok->setGeometry(QRect(at(240, 2280), twips_to_size(this, 375, 375)));
    resize(at(frame_width, frame_height).x(), at(frame_width, frame_height).y());
    update();
}

QPoint cycle_gearbox::at(double left, double top) const
{
    return {twips_to_pixels_x(this, left * m_stretch_x), twips_to_pixels_y(this, top * m_stretch_y)};
}

// Presses on the label come here too: only the frame's own area puts it away. Any other
// button would call up another product's factor editor, which this program has not.
void cycle_gearbox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && childAt(event->position().toPoint()) == nullptr)
        hide();
    event->accept();
}

void cycle_gearbox::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setPen(bgr_colour(0x00FF00));
    painter.drawRect(QRect(at(120, 120), at(120 + 3975, 120 + 2655) - QPoint(1, 1)));
    painter.setPen(bgr_colour(0x800000));
    for (const auto& line : tree_lines)
        painter.drawLine(at(line[0], line[1]), at(line[2], line[3]));
}

} // namespace tavro
