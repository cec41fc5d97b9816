/*
 * Draws the province crests in memory and loads other pictures from suite paths. Both functions
 * hand back an empty optional instead of a blank picture when there is nothing to show. They only
 * return pictures; putting one into the shared store is up to the caller.
 */
#include "common/services/school_pictures.h"

#include "common/services/program_values.h"
#include "platform/suite_path.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPainterPath>

#include <array>

namespace tavro {

school_picture_store school_pictures;
TAVRO_PROGRAM_VALUES(school_pictures);

namespace {

struct crest {
    const char* code;
    QRgb colour;
};

// Any pictures under these keys serve; these are drawn rather than shipped.
constexpr std::array<crest, 9> crests = {{
    {"WC", 0x1f4e9c},
    {"EC", 0x8c1c13},
    {"NC", 0xc77d0a},
    {"FS", 0x2e7d32},
    {"KN", 0x00695c},
    {"NW", 0x6a1b9a},
    {"GT", 0x283593},
    {"MP", 0x558b2f},
    {"LP", 0xad1457},
}};

QImage draw_crest(const QString& code, QRgb colour)
{
    QImage image(120, 140, QImage::Format_ARGB32_Premultiplied);
    // A new QImage starts with undefined pixels and the corners outside the shield are not
    // painted, so the clearing must come before the drawing.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shield;
    shield.moveTo(10, 10);
    shield.lineTo(110, 10);
    shield.lineTo(110, 70);
    shield.quadTo(110, 115, 60, 132);
    shield.quadTo(10, 115, 10, 70);
    shield.closeSubpath();
    painter.fillPath(shield, QColor(colour));
    // The pen is centred on the outline, so about 2.5 of its 5 pixels fall outside the shield; the
    // 10-pixel margin at the sides and top keeps them from being cut off.
    painter.setPen(QPen(QColor(0xd4af37), 5));
    painter.drawPath(shield);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(44);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(10, 20, 100, 90), Qt::AlignCenter, code);
    return image;
}

} // namespace

std::optional<QImage> province_crest(const QString& key)
{
    for (const crest& c : crests) {
        // The whole key must match, case included: "WC_OD" gives a crest, "WC" and "wc_od" do not.
        if (key == QLatin1String(c.code) + QLatin1String("_OD"))
            return draw_crest(QLatin1String(c.code), c.colour);
    }
    return std::nullopt;
}

std::optional<QImage> load_picture(const QString& suite_path)
{
    const auto host = host_path(suite_path);
    if (!host)
        return std::nullopt;
    QImage image;
    if (!image.load(*host))
        return std::nullopt;
    return image;
}

} // namespace tavro
