#include "platform/printer/print_font.h"

#include <QFontMetricsF>
#include <QHash>

#include <algorithm>
#include <memory>

namespace tavro {

namespace {

struct face_mapping {
    const char* face;
    const char* family;
};

// Faces the suite's print-outs and documents use, and the family with the same metrics.
constexpr face_mapping face_mappings[] = {
    {"lucida console", "Liberation Mono"},  {"courier new", "Liberation Mono"},
    {"courier", "Liberation Mono"},         {"arial", "Liberation Sans"},
    {"arial narrow", "Liberation Sans"},    {"ms sans serif", "Liberation Sans"},
    {"tahoma", "Liberation Sans"},          {"verdana", "Liberation Sans"},
    {"helvetica", "Liberation Sans"},       {"times new roman", "Liberation Serif"},
    {"times", "Liberation Serif"},          {"liberation mono", "Liberation Mono"},
    {"liberation sans", "Liberation Sans"}, {"liberation serif", "Liberation Serif"},
    {"dejavu sans", "DejaVu Sans"},         {"dejavu sans mono", "DejaVu Sans Mono"},
    {"dejavu serif", "DejaVu Serif"},
};

QHash<QString, symbol_shaper>& symbol_faces()
{
    static QHash<QString, symbol_shaper> faces;
    return faces;
}

const QFontMetricsF& metrics_of(const print_font& font)
{
    // Grids measure every cell: keep one metrics object a face, size and weight.
    static QHash<QString, std::shared_ptr<QFontMetricsF>> cache;
    const QString key = host_font_family(font.name) + u'|' + QString::number(font.size) + u'|' +
                        QLatin1Char(font.bold ? 'b' : '-') + QLatin1Char(font.italic ? 'i' : '-');
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.insert(key, std::make_shared<QFontMetricsF>(twips_font(font)));
    return **it;
}

} // namespace

QString host_font_family(const QString& face_name)
{
    const QString face = face_name.trimmed().toLower();
    for (const auto& m : face_mappings) {
        if (face == QLatin1String(m.face))
            return QString::fromLatin1(m.family);
    }
    return QStringLiteral("Liberation Sans");
}

QFont twips_font(const print_font& font)
{
    QFont f(host_font_family(font.name));
    f.setPixelSize(std::max(1, qRound(font.size * 20)));
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    f.setStrikeOut(font.strikethrough);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    return f;
}

double text_width_twips(const print_font& font, const QString& text)
{
    if (const symbol_shaper* shaper = symbol_face(font.name))
        return text.isEmpty() ? 0 : (*shaper)(text).width;
    return metrics_of(font).horizontalAdvance(text);
}

double text_height_twips(const print_font& font)
{
    if (const symbol_shaper* shaper = symbol_face(font.name))
        return (*shaper)(QStringLiteral("0")).height;
    return metrics_of(font).lineSpacing();
}

double text_ascent_twips(const print_font& font)
{
    if (symbol_face(font.name))
        return text_height_twips(font);
    return metrics_of(font).ascent();
}

void set_symbol_face(const QString& face_name, symbol_shaper shaper)
{
    const QString face = face_name.trimmed().toLower();
    if (shaper)
        symbol_faces().insert(face, std::move(shaper));
    else
        symbol_faces().remove(face);
}

const symbol_shaper* symbol_face(const QString& face_name)
{
    const QHash<QString, symbol_shaper>& faces = symbol_faces();
    if (faces.isEmpty())
        return nullptr;
    const auto it = faces.constFind(face_name.trimmed().toLower());
    return it == faces.cend() ? nullptr : &*it;
}

} // namespace tavro
