#pragma once

#include <QFont>
#include <QList>
#include <QPointF>
#include <QRawFont>
#include <QRectF>
#include <QString>

#include <array>
#include <functional>
#include <vector>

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
// Makes the windows draw the Windows faces their layouts name in the same stand-ins, rather
// than the wider face fontconfig picks for a face it does not have. Called once at start.
void substitute_windows_faces();

// The Qt font of a printer font for drawing under a twips mapping: its pixel size is the
// size in twips (points x 20). A point size would be scaled by the device's resolution.
QFont twips_font(const print_font& font);

// Measures in twips, with the same fonts on every device.
double text_width_twips(const print_font& font, const QString& text);
// The height of a line of text: what a printed line moves the position down by.
double text_height_twips(const print_font& font);
double text_ascent_twips(const print_font& font);

// A face that sets each Latin-1 letter as its own glyph, one advance after the other, just as
// Qt's shaping sets it: the fixed-pitch faces, and the Liberation faces the suite's faces map
// onto (no ligatures; texts print without kerning). Its texts need no shaping.
struct letter_glyphs {
    QRawFont raw;
    std::array<quint32, 256> glyphs{}; // 0: a letter left to shaping
    std::array<double, 256> advances{};
};
// The letters of a face, size and style; null for a face that needs shaping (another
// family, a style Qt would make by emboldening or slanting).
const letter_glyphs* letter_glyphs_of(const print_font& font);
// The glyphs of a text in such a face and their positions from the text's start; false when
// a letter is left to shaping.
bool glyphs_of_text(const letter_glyphs& face, const QString& text, QList<quint32>& indexes,
                    QList<QPointF>& positions);

// A face whose texts print as symbols (a barcode font): the bars and the caption of a text,
// in twips from the top left of where the text stands, and the room it takes.
struct symbol_shape {
    std::vector<QRectF> bars;
    QString caption;
    QPointF caption_at;
    print_font caption_font;
    double width = 0;
    double height = 0;
};
using symbol_shaper = std::function<symbol_shape(const QString& text)>;
// Makes the face a symbol face (an empty shaper makes it a plain face again). Its texts then
// measure and print as their symbols.
void set_symbol_face(const QString& face_name, symbol_shaper shaper);
// The shaper of a symbol face; null for a plain face.
const symbol_shaper* symbol_face(const QString& face_name);

} // namespace tavro
