#include "common/windows/whole_capitals_style.h"

#include "common/services/text_helpers.h"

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
