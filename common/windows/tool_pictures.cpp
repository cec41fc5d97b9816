/*
 * Draws small button pictures with QPainter on a transparent 32 by 32 pixmap and returns them as
 * icons. tool_icon prepares the pixmap and painter, picks one helper by the enum value and ends
 * the painter before the icon is made. The helpers set the pen, brush or font they need
 * themselves, so none depends on what another left behind. The bullets, calendar and printer are
 * written in coordinates for that size, so changing side alone would not scale them.
 */
#include "common/windows/tool_pictures.h"

#include <QFont>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <array>

namespace tavro {

namespace {

constexpr int side = 32;
const QColor ink(32, 32, 48);

// A letter as the text style it stands for.
void draw_letter(QPainter& p, const QString& letter, bool bold, bool italic, bool underline)
{
    QFont font(QStringLiteral("DejaVu Serif"));
    // Sized in pixels, not points, so the letter keeps its proportion to the picture whatever the
    // screen's resolution.
    font.setPixelSize(24);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    p.setFont(font);
    p.setPen(ink);
    p.drawText(QRect(0, 0, side, side), Qt::AlignCenter, letter);
}

// Four lines of text of unequal lengths, laid as the alignment lays them.
void draw_lines(QPainter& p, Qt::Alignment alignment)
{
    constexpr std::array<int, 4> lengths{24, 16, 22, 12};
    p.setPen(QPen(ink, 2.5, Qt::SolidLine, Qt::FlatCap));
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        const int y = 7 + static_cast<int>(i) * 6;
        const int length = lengths[i];
        // The start for left alignment, kept when neither test below holds. The 16-pixel line runs
        // from 4 to 20 at the left, 8 to 24 centred and 12 to 28 at the right.
        int left = 4;
        if (alignment & Qt::AlignHCenter)
            left = (side - length) / 2;
        else if (alignment & Qt::AlignRight)
            left = side - 4 - length;
        p.drawLine(left, y, left + length, y);
    }
}

void draw_bullets(QPainter& p)
{
    for (int i = 0; i < 3; ++i) {
        const int y = 8 + i * 8;
        // The dot is filled without an outline, which would make it larger; the line after it
        // needs the pen back.
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawEllipse(QPointF(6, y), 2.5, 2.5);
        p.setPen(QPen(ink, 2.5, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(12, y, 28, y);
    }
}

// A calendar leaf with its day.
void draw_date(QPainter& p)
{
    p.setPen(QPen(ink, 1.5));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4.5, 6.5, 23, 21));
    p.setBrush(QColor(200, 40, 40));
    p.drawRect(QRectF(4.5, 6.5, 23, 6));
    p.setPen(QPen(ink, 2));
    p.drawLine(10, 4, 10, 9);
    p.drawLine(22, 4, 22, 9);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    // The day is a fixed 31, not today's. Its box starts at 13, just under the red band, which
    // ends at 12.5.
    p.drawText(QRectF(4.5, 13, 23, 14), Qt::AlignCenter, QStringLiteral("31"));
}

// A printer with a sheet coming out of it.
void draw_printer(QPainter& p)
{
    p.setPen(QPen(ink, 1.5));
    p.setBrush(Qt::white);
    // Drawn from back to front: the body covers the lower edge of this sheet, and the second sheet
    // then covers part of the body.
    p.drawRect(QRectF(9.5, 3.5, 13, 9));
    p.setBrush(QColor(150, 160, 175));
    QPainterPath body;
    body.addRoundedRect(QRectF(3.5, 11.5, 25, 11), 2, 2);
    p.drawPath(body);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(9.5, 18.5, 13, 10));
    p.setPen(QPen(ink, 1));
    p.drawLine(12, 22, 20, 22);
    p.drawLine(12, 25, 18, 25);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 200, 60));
    p.drawEllipse(QPointF(24.5, 15), 1.5, 1.5);
}

} // namespace

QIcon tool_icon(tool_picture picture)
{
    QPixmap pixmap(side, side);
    // A new pixmap's pixels are undefined until filled.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // There is no default, so a compiler can warn of a picture without a case; such a picture
    // would come out blank.
    switch (picture) {
    case tool_picture::bold:
        draw_letter(p, QStringLiteral("B"), true, false, false);
        break;
    case tool_picture::italic:
        draw_letter(p, QStringLiteral("I"), false, true, false);
        break;
    case tool_picture::underline:
        draw_letter(p, QStringLiteral("U"), false, false, true);
        break;
    case tool_picture::font:
        draw_letter(p, QStringLiteral("Aa"), false, false, false);
        break;
    case tool_picture::align_left:
        draw_lines(p, Qt::AlignLeft);
        break;
    case tool_picture::align_centre:
        draw_lines(p, Qt::AlignHCenter);
        break;
    case tool_picture::align_right:
        draw_lines(p, Qt::AlignRight);
        break;
    case tool_picture::bullets:
        draw_bullets(p);
        break;
    case tool_picture::date:
        draw_date(p);
        break;
    case tool_picture::print:
        draw_printer(p);
        break;
    }
    p.end();
    return QIcon(pixmap);
}

} // namespace tavro
