/*
 * Records the drawing calls a print-out makes on a device and plays them back on another. Opening
 * a document on the capturing device resets the drawing and hands out a surface that appends one
 * variant value per call; replay later walks that list in order. Picture files have to be made
 * known before the capture, because the choice between keeping a path and keeping pixels falls
 * while a picture is being drawn.
 */
#include "bench/drawing_capture.h"

#include <QByteArrayView>

namespace tavro {

namespace {

// Hashes the raw bytes and mixes in the width, so that equal bytes laid out in rows of another
// width do not pass for the same picture. Both sides must be decoded to the same pixel format,
// since the format decides the bytes.
size_t pixels_key(const QImage& image)
{
    return qHash(QByteArrayView(image.constBits(), image.sizeInBytes())) ^ qHash(image.size().width());
}

class capturing_surface : public print_surface {
public:
    explicit capturing_surface(captured_drawing& into) : m_into(into) {}

    void start_page(page_orientation orientation) override { m_into.calls.push_back(page_call{orientation}); }
    void draw_text(const QPointF& at, const QString& text, const print_font& font, QRgb colour, bool opaque,
                   double angle) override
    {
        m_into.calls.push_back(text_call{at, text, font, colour, opaque, angle});
    }
    void draw_line(const QPointF& from, const QPointF& to, double width, QRgb colour) override
    {
        m_into.calls.push_back(line_call{from, to, width, colour});
    }
    void fill_rect(const QRectF& rect, QRgb colour) override
    {
        m_into.calls.push_back(fill_call{rect, colour});
    }
    void draw_picture(const QRectF& rect, const QImage& picture) override
    {
        // Skips the hashing when no files are known. A key without a match gives an empty path,
        // and the pixels are then kept.
        const QString file =
            m_into.picture_files.isEmpty() ? QString() : m_into.picture_files.value(pixels_key(picture));
        m_into.calls.push_back(file.isEmpty() ? picture_call{rect, picture, QString()}
                                              : picture_call{rect, QImage(), file});
    }
    bool finish() override { return true; }
    void discard() override { m_into.calls.clear(); }

private:
    // A plain reference: the drawing has to outlive the surface.
    captured_drawing& m_into;
};

} // namespace

std::unique_ptr<print_surface> capturing_device::open_document(page_orientation orientation, int copies)
{
    m_into->orientation = orientation;
    m_into->copies = copies;
    // The drawing holds the last document opened. picture_files stays, so files made known earlier
    // still serve.
    m_into->calls.clear();
    return std::make_unique<capturing_surface>(*m_into);
}

void captured_drawing::know_picture_files(const QStringList& files)
{
    for (const QString& file : files) {
        // Decoded only for its key and dropped at the end of the turn, so one photo at a time is
        // in memory.
        const QImage image(file);
        if (!image.isNull())
            picture_files.insert(pixels_key(image), file);
    }
}

int captured_drawing::pictures_from_files() const
{
    int named = 0;
    for (const drawing_call& call : calls)
        if (const auto* picture = std::get_if<picture_call>(&call))
            named += picture->file.isEmpty() ? 0 : 1;
    return named;
}

bool captured_drawing::replay(print_device& device) const
{
    const std::unique_ptr<print_surface> surface = device.open_document(orientation, copies);
    if (!surface)
        return false;
    print_surface& s = *surface;
    for (const drawing_call& call : calls)
        std::visit(
            [&](const auto& c) {
                using call_type = std::decay_t<decltype(c)>;
                // The branches must be `if constexpr`, as each call type has other members. What
                // falls through is picture_call.
                if constexpr (std::is_same_v<call_type, page_call>)
                    s.start_page(c.orientation);
                else if constexpr (std::is_same_v<call_type, text_call>)
                    s.draw_text(c.at, c.text, c.font, c.colour, c.opaque, c.angle);
                else if constexpr (std::is_same_v<call_type, line_call>)
                    s.draw_line(c.from, c.to, c.width, c.colour);
                else if constexpr (std::is_same_v<call_type, fill_call>)
                    s.fill_rect(c.rect, c.colour);
                else if (c.file.isEmpty())
                    s.draw_picture(c.rect, c.picture);
                else
                    s.draw_picture(c.rect, QImage(c.file));
            },
            call);
    return s.finish();
}

} // namespace tavro
