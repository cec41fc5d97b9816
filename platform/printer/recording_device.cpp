#include "platform/printer/recording_device.h"

#include <cmath>

namespace tavro {

namespace {

QString whole(double twips)
{
    return QString::number(std::lround(twips));
}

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

    void draw_text(const QPointF& at, const QString& text, const print_font& font, QRgb colour, bool opaque,
                   double angle) override
    {
        QString s = QStringLiteral("text ") + whole(at.x()) + u' ' + whole(at.y()) + u' ' + font_text(font) +
                    (opaque ? QStringLiteral(" opaque ") : QStringLiteral(" transparent ")) +
                    colour_text(colour);
        if (angle != 0)
            s += QStringLiteral(" angle ") + QString::number(angle);
        m_calls->append(s + QStringLiteral(" \"") + text + u'"');
    }

    void draw_line(const QPointF& from, const QPointF& to, double width, QRgb colour) override
    {
        m_calls->append(QStringLiteral("line ") + whole(from.x()) + u' ' + whole(from.y()) + u' ' +
                        whole(to.x()) + u' ' + whole(to.y()) + QStringLiteral(" width ") + whole(width) +
                        u' ' + colour_text(colour));
    }

    void fill_rect(const QRectF& rect, QRgb colour) override
    {
        m_calls->append(QStringLiteral("fill ") + whole(rect.x()) + u' ' + whole(rect.y()) + u' ' +
                        whole(rect.width()) + u' ' + whole(rect.height()) + u' ' + colour_text(colour));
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
    std::shared_ptr<QStringList> m_calls;
    int m_page = 1;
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
    if (m_refuse)
        return nullptr;
    m_calls->append(QStringLiteral("document \"%1\" %2 copies %3")
                        .arg(m_name, orientation_text(orientation))
                        .arg(copies));
    return std::make_unique<recording_surface>(m_calls);
}

} // namespace tavro
