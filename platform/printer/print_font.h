#pragma once

#include <QFont>
#include <QString>

namespace tavro {

// A font as the suite's documents name it: a Windows face name and a size in points.
struct print_font {
    QString name = QStringLiteral("Arial");
    double size = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikethrough = false;

    bool operator==(const print_font&) const = default;
};

// The installed family that stands in for a face the documents name. The Windows faces map
// onto the Liberation fonts, which have their metrics; anything unknown onto Liberation Sans,
// so that layouts measure the same on every machine.
QString host_font_family(const QString& face_name);

// The Qt font of a printer font for drawing under a twips mapping: its pixel size is the
// size in twips (points x 20). A point size would be scaled by the device's resolution.
QFont twips_font(const print_font& font);

// Measures in twips, with the same fonts on every device.
double text_width_twips(const print_font& font, const QString& text);
// The height of a line of text: what a printed line moves the position down by.
double text_height_twips(const print_font& font);
double text_ascent_twips(const print_font& font);

} // namespace tavro
