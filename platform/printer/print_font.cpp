/*
 * Translates the documents' face names into installed families and measures texts in twips. A
 * measuring call first looks for a symbol face, whose shaper gives the size; otherwise measured_of
 * finds or builds the measures of the font, and the width comes from a fixed advance, a table of
 * letter advances or Qt's shaping, whichever is the first that can serve the text. The symbol
 * registry and the measures live in function-level statics without a lock, so calls must not
 * overlap across threads.
 */
#include "platform/printer/print_font.h"

#include <QFontMetricsF>
#include <QHash>

#include <algorithm>
#include <memory>
#include <optional>

namespace tavro {

namespace {

// Faces are kept in lower case because host_font_family lowers a name before it compares.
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

// Keys are trimmed lower-case face names; set_symbol_face and symbol_face both normalise a name
// this way before they touch the table.
QHash<QString, symbol_shaper>& symbol_faces()
{
    static QHash<QString, symbol_shaper> faces;
    return faces;
}

// The measures of one face, size and style, and the widths of the texts measured in it.
struct measured_font {
    // Underline and strikethrough are cleared here, as they take no part in the lookup.
    print_font font;
    std::shared_ptr<QFontMetricsF> metrics;
    // A fixed-pitch face measures a Latin-1 text as its length times one advance.
    double fixed_advance = 0;
    // Found when first asked for.
    std::optional<std::unique_ptr<letter_glyphs>> letters;
    // Holds widths found by shaping; texts measured by the fixed advance or the letter table do
    // not enter it.
    QHash<QString, double> widths;
};

// Families checked to set a Latin-1 text letter by letter (no ligatures, no kerning once it
// is turned off), whatever their pitch.
bool letter_by_letter_family(const QString& family)
{
    return family == QLatin1String("Liberation Sans") || family == QLatin1String("Liberation Serif") ||
           family == QLatin1String("Liberation Mono");
}

std::unique_ptr<letter_glyphs> make_letter_glyphs(const print_font& font, bool fixed_pitch)
{
    const QFont qt_font = twips_font(font);
    auto f = std::make_unique<letter_glyphs>();
    f->raw = QRawFont::fromFont(qt_font);
    if (!f->raw.isValid())
        return nullptr;
    // A fixed-pitch face is taken whatever its family. Another must be a checked family, and the
    // font Qt resolved must really be that one: a family that is not installed is replaced by
    // another, which may have ligatures.
    if (!fixed_pitch && !(letter_by_letter_family(host_font_family(font.name)) &&
                          f->raw.familyName() == host_font_family(font.name)))
        return nullptr;
    // A style the face does not have is made by Qt: shaping draws it, not the plain face.
    const QString style = f->raw.styleName();
    const bool bold = style.contains(QLatin1String("Bold"), Qt::CaseInsensitive);
    const bool slanted = style.contains(QLatin1String("Italic"), Qt::CaseInsensitive) ||
                         style.contains(QLatin1String("Oblique"), Qt::CaseInsensitive);
    // Bold Arial resolved to a face whose style is Regular gives bold false against true, so it is
    // refused.
    if (bold != font.bold || slanted != font.italic)
        return nullptr;
    // Control letters and the soft hyphen are left to shaping.
    for (char16_t c = 0x20; c < 256; ++c) {
        if (c == 0x7F || c == 0xAD)
            continue;
        const QChar letter(c);
        int count = 1;
        quint32 glyph = 0;
        // Glyph 0 is the font's mark for a missing letter, so the slot stays 0 and texts with that
        // letter go to shaping.
        if (!f->raw.glyphIndexesForChars(&letter, 1, &glyph, &count) || count != 1 || glyph == 0)
            continue;
        QPointF advance;
        if (!f->raw.advancesForGlyphIndexes(&glyph, &advance, 1, QRawFont::SeparateAdvances))
            continue;
        // Glyph and advance are stored together, so a glyph other than 0 promises a usable
        // advance.
        f->glyphs[c] = glyph;
        f->advances[c] = advance.x();
    }
    return f;
}

// The reference stays good for the whole run: entries are never removed, and growing the vector
// moves the pointers, not the objects they own.
measured_font& measured_of(const print_font& font)
{
    // Grids measure every cell, mostly in one font after another: the last font's measures
    // come without a lookup, the others from one entry a face, size and style.
    static std::vector<std::unique_ptr<measured_font>> cache;
    static measured_font* last = nullptr;
    const auto same = [&font](const print_font& f) {
        return f.size == font.size && f.bold == font.bold && f.italic == font.italic && f.name == font.name;
    };
    if (last && same(last->font))
        return *last;
    auto it = std::find_if(cache.begin(), cache.end(), [&](const auto& m) { return same(m->font); });
    if (it == cache.end()) {
        auto m = std::make_unique<measured_font>();
        m->font = font;
        m->font.underline = false;
        m->font.strikethrough = false;
        m->metrics = std::make_shared<QFontMetricsF>(twips_font(m->font));
        const double narrow = m->metrics->horizontalAdvance(QLatin1Char('i'));
        const double wide = m->metrics->horizontalAdvance(QLatin1Char('W'));
        // Equal advances for a narrow, a wide and an accented letter mark the face as fixed-pitch;
        // otherwise fixed_advance stays 0, which measured_width reads as variable pitch.
        if (narrow > 0 && narrow == wide && wide == m->metrics->horizontalAdvance(QChar(0xE9)))
            m->fixed_advance = wide;
        cache.push_back(std::move(m));
        it = cache.end() - 1;
    }
    last = it->get();
    return *last;
}

const QFontMetricsF& metrics_of(const print_font& font)
{
    return *measured_of(font).metrics;
}

bool latin1_text(const QString& text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() <= 0xFF; });
}

const letter_glyphs* letters_of(measured_font& m)
{
    // An empty optional means not tried yet, while a null pointer inside it means the face was
    // refused, so a refusal is remembered and not worked out again.
    if (!m.letters)
        m.letters = make_letter_glyphs(m.font, m.fixed_advance > 0);
    return m.letters->get();
}

// The width of a text set letter by letter: the sum of the advances, as shaping sums them.
std::optional<double> letters_width(const letter_glyphs& face, const QString& text)
{
    double width = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // One letter without a glyph sends the whole text to shaping.
        if (u >= 256 || face.glyphs[u] == 0)
            return std::nullopt;
        width += face.advances[u];
    }
    return width;
}

double measured_width(const print_font& font, const QString& text)
{
    measured_font& m = measured_of(font);
    // With an advance of 120 twips a text of five letters is 600 wide; an empty text passes the
    // test too and gives 0.
    if (m.fixed_advance > 0 && latin1_text(text))
        return text.size() * m.fixed_advance;
    if (const letter_glyphs* face = letters_of(m)) {
        if (const auto width = letters_width(*face, text))
            return *width;
    }
    // Columns repeat their texts (grades, classes, dates): each is shaped once.
    const auto it = m.widths.constFind(text);
    if (it != m.widths.cend())
        return *it;
    // The table is emptied whole once it has passed 50000 texts, which bounds its size; texts
    // still in use are shaped again when next asked for.
    if (m.widths.size() > 50000)
        m.widths.clear();
    const double width = m.metrics->horizontalAdvance(text);
    m.widths.insert(text, width);
    return width;
}

} // namespace

QString host_font_family(const QString& face_name)
{
    // The whole name has to match: " Courier New " finds Liberation Mono, while "Courier New Bold"
    // falls through to Liberation Sans.
    const QString face = face_name.trimmed().toLower();
    for (const auto& m : face_mappings) {
        if (face == QLatin1String(m.face))
            return QString::fromLatin1(m.family);
    }
    return QStringLiteral("Liberation Sans");
}

void substitute_windows_faces()
{
    for (const auto& m : face_mappings) {
        const QString face = QString::fromLatin1(m.face);
        const QString family = QString::fromLatin1(m.family);
        if (face.compare(family, Qt::CaseInsensitive) != 0)
            QFont::insertSubstitution(face, family);
    }
}

QFont twips_font(const print_font& font)
{
    QFont f(host_font_family(font.name));
    // A size of 8.25 points becomes 165 pixels; the floor of 1 keeps a zero size valid, as Qt
    // rejects a pixel size of 0.
    f.setPixelSize(std::max(1, qRound(font.size * 20)));
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    f.setStrikeOut(font.strikethrough);
    // Hinting could round advances to the pixel grid and kerning would shift letter pairs; either
    // would part the letter sums from what shaping gives.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    return f;
}

double text_width_twips(const print_font& font, const QString& text)
{
    if (const symbol_shaper* shaper = symbol_face(font.name))
        return text.isEmpty() ? 0 : (*shaper)(text).width;
    return measured_width(font, text);
}

double text_height_twips(const print_font& font)
{
    // The height is taken from the shape of a sample text, so a line has one height whatever it
    // prints.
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

const letter_glyphs* letter_glyphs_of(const print_font& font)
{
    // The pointer belongs to the cached measures; callers must not delete it.
    return letters_of(measured_of(font));
}

bool glyphs_of_text(const letter_glyphs& face, const QString& text, QList<quint32>& indexes,
                    QList<QPointF>& positions)
{
    indexes.resize(text.size());
    positions.resize(text.size());
    // Advances of 100 and 60 put three glyphs at 0, 100 and 160.
    double x = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        const quint32 glyph = c < 256 ? face.glyphs[c] : 0;
        // On false the lists are left partly filled and must not be used.
        if (glyph == 0)
            return false;
        indexes[i] = glyph;
        positions[i] = QPointF(x, 0);
        x += face.advances[c];
    }
    return true;
}

void set_symbol_face(const QString& face_name, symbol_shaper shaper)
{
    const QString face = face_name.trimmed().toLower();
    // Replacing or removing a shaper can invalidate pointers symbol_face gave out before, so they
    // must not be kept across this call.
    if (shaper)
        symbol_faces().insert(face, std::move(shaper));
    else
        symbol_faces().remove(face);
}

const symbol_shaper* symbol_face(const QString& face_name)
{
    const QHash<QString, symbol_shaper>& faces = symbol_faces();
    // With no symbol face registered, plain texts are spared the trimming and lowering of the
    // name.
    if (faces.isEmpty())
        return nullptr;
    const auto it = faces.constFind(face_name.trimmed().toLower());
    return it == faces.cend() ? nullptr : &*it;
}

} // namespace tavro
