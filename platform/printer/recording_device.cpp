/*
 * Turns drawing calls into lines of text that can be compared. The device opens a document by
 * writing its heading line and handing out a surface, and each call on that surface adds one line
 * to a list that both share. Lines of successive documents therefore follow one another in call
 * order until the device is cleared. Coordinates and line widths are rounded to whole numbers on
 * the way, while font sizes and angles keep their fractions.
 */
#include "platform/printer/recording_device.h"

#include <charconv>
#include <cmath>
#include <optional>

namespace tavro {

namespace {

// Rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3; append_whole() must round the
// same way or equal positions would read differently from one kind of line to another.
QString whole(double twips)
{
    return QString::number(std::lround(twips));
}

// As whole() writes it, without a text of its own.
void append_whole(QString& s, double twips)
{
    // A 64-bit long takes at most 20 characters with its sign, so the conversion always fits; it
    // writes no terminating zero, which is why the end pointer bounds the text.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, std::lround(twips)).ptr;
    s += QLatin1String(digits, end);
}

// The mask drops the alpha byte, so colours that differ only in alpha read the same; zeros pad to
// six digits, as in #00000a for a blue of 10.
QString colour_text(QRgb colour)
{
    return QStringLiteral("#%1").arg(colour & 0xFFFFFF, 6, 16, QLatin1Char('0'));
}

QString orientation_text(page_orientation o)
{
    return o == page_orientation::landscape ? QStringLiteral("landscape") : QStringLiteral("portrait");
}

QString font_text(const print_font& font)
{
    QString s = u'"' + font.name + QStringLiteral("\" ") + QString::number(font.size);
    if (font.bold)
        s += QStringLiteral(" bold");
    if (font.italic)
        s += QStringLiteral(" italic");
    if (font.underline)
        s += QStringLiteral(" underline");
    if (font.strikethrough)
        s += QStringLiteral(" strikethrough");
    return s;
}

class recording_surface : public print_surface {
public:
    explicit recording_surface(std::shared_ptr<QStringList> calls) : m_calls(std::move(calls)) {}

    void start_page(page_orientation orientation) override
    {
        ++m_page;
        m_calls->append(QStringLiteral("page %1 %2").arg(m_page).arg(orientation_text(orientation)));
    }

    // Print runs record hundreds of thousands of texts: each line is built in one
    // buffer, and a font's and a colour's texts are made once for the calls that repeat them.
    void draw_text(const QPointF& at, const QString& text, const print_font& font, QRgb colour, bool opaque,
                   double angle) override
    {
        QString s;
        s.reserve(64 + text.size());
        s += QLatin1String("text ");
        append_whole(s, at.x());
        s += u' ';
        append_whole(s, at.y());
        s += u' ';
        s += font_text_of(font);
        s += opaque ? QLatin1String(" opaque ") : QLatin1String(" transparent ");
        s += colour_text_of(colour);
        // An unturned text gets no angle part at all, so its line goes straight from the colour to
        // the quoted text.
        if (angle != 0) {
            s += QLatin1String(" angle ");
            s += QString::number(angle);
        }
        s += QLatin1String(" \"");
        s += text;
        s += u'"';
        m_calls->append(std::move(s));
    }

    void draw_line(const QPointF& from, const QPointF& to, double width, QRgb colour) override
    {
        QString s;
        s.reserve(48);
        s += QLatin1String("line ");
        // Each number brings its own trailing space, so the word that follows starts without one.
        for (const double v : {from.x(), from.y(), to.x(), to.y()}) {
            append_whole(s, v);
            s += u' ';
        }
        s += QLatin1String("width ");
        append_whole(s, width);
        s += u' ';
        s += colour_text_of(colour);
        m_calls->append(std::move(s));
    }

    void fill_rect(const QRectF& rect, QRgb colour) override
    {
        QString s;
        s.reserve(48);
        s += QLatin1String("fill ");
        // Width and height are rounded on their own, not from the rounded corners: x 0.4 with
        // width 10.4 gives 0 and 10, though the right edge lies at 10.8.
        for (const double v : {rect.x(), rect.y(), rect.width(), rect.height()}) {
            append_whole(s, v);
            s += u' ';
        }
        s += colour_text_of(colour);
        m_calls->append(std::move(s));
    }

    void draw_picture(const QRectF& rect, const QImage& picture) override
    {
        m_calls->append(QStringLiteral("picture ") + whole(rect.x()) + u' ' + whole(rect.y()) + u' ' +
                        whole(rect.width()) + u' ' + whole(rect.height()) +
                        QStringLiteral(" image %1x%2").arg(picture.width()).arg(picture.height()));
    }

    bool finish() override
    {
        m_calls->append(QStringLiteral("end %1 pages").arg(m_page));
        return true;
    }

    void discard() override { m_calls->append(QStringLiteral("discarded")); }

private:
    // The reference points into the surface and its text changes at the next call with another
    // font, so callers copy it at once.
    const QString& font_text_of(const print_font& font)
    {
        if (!m_font || !(*m_font == font)) {
            m_font = font;
            m_font_text = font_text(font);
        }
        return m_font_text;
    }

    const QString& colour_text_of(QRgb colour)
    {
        if (!m_colour || *m_colour != colour) {
            m_colour = colour;
            m_colour_text = colour_text(colour);
        }
        return m_colour_text;
    }

    // Held jointly with the device, so the lines remain after the surface is gone.
    std::shared_ptr<QStringList> m_calls;
    // The first page is open from the start and gets no page line; start_page() counts up first,
    // so its first line says page 2.
    int m_page = 1;
    std::optional<print_font> m_font;
    QString m_font_text;
    std::optional<QRgb> m_colour;
    QString m_colour_text;
};

} // namespace

recording_device::recording_device(page_geometry portrait, QString device_name)
    : m_portrait(portrait), m_name(std::move(device_name)), m_calls(std::make_shared<QStringList>())
{
}

page_geometry recording_device::geometry(page_orientation orientation) const
{
    return orientation == page_orientation::landscape ? m_portrait.turned() : m_portrait;
}

std::unique_ptr<print_surface> recording_device::open_document(page_orientation orientation, int copies)
{
    // A refused document leaves no line behind.
    if (m_refuse)
        return nullptr;
    m_calls->append(QStringLiteral("document \"%1\" %2 copies %3")
                        .arg(m_name, orientation_text(orientation))
                        .arg(copies));
    return std::make_unique<recording_surface>(m_calls);
}

} // namespace tavro
