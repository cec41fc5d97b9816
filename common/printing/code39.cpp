/*
 * Turns a text into a Code 39 symbol measured in twips. code39_data filters the text to what the
 * bars can carry, zint encodes the result into vector rectangles, and code39_symbol rescales those
 * so that one module is code39_narrow_bar wide. The caption keeps the unfiltered text.
 * install_code39_face hands code39_symbol over under the face's name.
 */
#include "common/printing/code39.h"

#include <zint.h>

#include <algorithm>
#include <memory>

namespace tavro {

namespace {

// Counted in modules: 10 * 17 gives 170 twips on either side.
constexpr int quiet_modules = 10;
const print_font caption_font{QStringLiteral("Lucida Console"), 8};
constexpr double caption_gap = 30;

// What Code 39 carries: digits, capitals, blank and - . $ / + %.
QByteArray code39_data(const QString& text)
{
    QByteArray data;
    for (const QChar ch : text.toUpper()) {
        // A character outside Latin-1 becomes 0 here and fails every test below. "ab*1" yields
        // "AB1": the asterisk is Code 39's start and stop character, so it is not accepted as
        // data.
        const char c = ch.toLatin1();
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || QByteArrayView("-. $/+%").contains(c))
            data += c;
    }
    return data;
}

} // namespace

symbol_shape code39_symbol(const QString& text)
{
    symbol_shape shape;
    shape.caption = text;
    shape.caption_font = caption_font;
    const double caption_height = text_height_twips(caption_font);
    shape.height = code39_bar_height + caption_gap + caption_height;
    shape.caption_at = QPointF(quiet_modules * code39_narrow_bar, code39_bar_height + caption_gap);
    const QByteArray data = code39_data(text);
    double bars_width = 0;
    // With nothing to encode, or when zint fails, the shape keeps its caption and has no bars.
    if (!data.isEmpty()) {
        const std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> symbol(ZBarcode_Create(), ZBarcode_Delete);
        symbol->symbology = BARCODE_CODE39;
        // The caption is drawn from the shape, so zint must not add its own text. Its bar height
        // does not matter either, since the bars below take code39_bar_height.
        symbol->show_hrt = 0;
        symbol->height = 10;
        const auto* bytes = reinterpret_cast<const unsigned char*>(data.constData());
        // Zint's warnings rank below ZINT_ERROR, so a symbol encoded with a warning is still used.
        if (ZBarcode_Encode(symbol.get(), bytes, static_cast<int>(data.size())) < ZINT_ERROR &&
            ZBarcode_Buffer_Vector(symbol.get(), 0) < ZINT_ERROR && symbol->vector && symbol->width > 0) {
            float left = 0;
            float right = 0;
            bool first = true;
            for (const zint_vector_rect* r = symbol->vector->rectangles; r; r = r->next) {
                // The first rectangle sets both edges; starting from 0 would hold the left edge at
                // 0 when the bars begin further right.
                left = first ? r->x : std::min(left, r->x);
                right = first ? r->x + r->width : std::max(right, r->x + r->width);
                first = false;
            }
            // The vector units of one module: the bars run from the first module to the last.
            const double unit = (right - left) / symbol->width;
            // If a module is 2 vector units wide, the scale is 17 / 2 = 8.5, and a bar of 2 units
            // comes out 17 twips wide.
            const double scale = unit > 0 ? code39_narrow_bar / unit : 0;
            for (const zint_vector_rect* r = symbol->vector->rectangles; r; r = r->next)
                shape.bars.emplace_back(quiet_modules * code39_narrow_bar + (r->x - left) * scale, 0,
                                        r->width * scale, code39_bar_height);
            bars_width = symbol->width * code39_narrow_bar;
        }
    }
    // A caption wider than the bars widens the symbol to the right, while the bars stay at the
    // left quiet zone.
    shape.width = std::max(bars_width, text_width_twips(caption_font, text)) + 2 * quiet_modules * code39_narrow_bar;
    return shape;
}

void install_code39_face()
{
    set_symbol_face(QString::fromLatin1(code39_face), code39_symbol);
}

} // namespace tavro
