#include "common/windows/whole_capitals_style.h"

#include "common/services/text_helpers.h"

#include <QImage>
#include <QPixmap>
#include <QProxyStyle>
#include <QStyleOption>

namespace tavro {

namespace {

// The captions are the system's own texts, many typed in capitals with a small ë or ê; the
// texts themselves stay as they are, since some are also stored or compared.
class whole_capitals_style : public QProxyStyle {
public:
    // A capital's accent reaches above the font's ascent, past the top of the text's rectangle:
    // cut there, "LÊERS" would read "LĒERS" on a first line. The widget's own edge still bounds it.
    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette, bool enabled,
                      const QString& text, QPalette::ColorRole role) const override
    {
        QProxyStyle::drawItemText(painter, rect, flags | Qt::TextDontClip, palette, enabled,
                                  whole_capitals(text), role);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        if (const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(option);
            item && element == CE_ItemViewItem) {
            QStyleOptionViewItem shown(*item);
            shown.text = whole_capitals(shown.text);
            QProxyStyle::drawControl(element, &shown, painter, widget);
            return;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }

    // Qt fades a disabled picture towards the background only as far as its light parts go: a
    // picture drawn in black lines looked as live disabled as enabled. Every disabled picture
    // shows in light grey, whatever its colours.
    QPixmap generatedIconPixmap(QIcon::Mode mode, const QPixmap& pixmap,
                                const QStyleOption* option) const override
    {
        if (mode != QIcon::Disabled)
            return QProxyStyle::generatedIconPixmap(mode, pixmap, option);
        QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const int grey = qGray(line[x]);
                const int faded = grey + (255 - grey) * 11 / 20;
                line[x] = qRgba(faded, faded, faded, qAlpha(line[x]) / 2);
            }
        }
        QPixmap faded = QPixmap::fromImage(image);
        faded.setDevicePixelRatio(pixmap.devicePixelRatio());
        return faded;
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        if (const auto* title = qstyleoption_cast<const QStyleOptionTitleBar*>(option);
            title && control == CC_TitleBar) {
            QStyleOptionTitleBar shown(*title);
            shown.text = whole_capitals(shown.text);
            QProxyStyle::drawComplexControl(control, &shown, painter, widget);
            return;
        }
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }
};

} // namespace

QStyle* make_whole_capitals_style()
{
    return new whole_capitals_style;
}

} // namespace tavro
