#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <QStringList>
#include <QWidget>

namespace tavro::test {

// The shown one-line labels and buttons of a window whose controls are narrower than their
// captions need, each as "objectName 'caption'": the window cuts those captions.
inline QStringList cut_captions(const QWidget& window)
{
    QStringList cut;
    for (const QWidget* w : window.findChildren<QWidget*>()) {
        QString caption;
        if (const auto* label = qobject_cast<const QLabel*>(w); label && !label->wordWrap())
            caption = label->text();
        else if (const auto* button = qobject_cast<const QAbstractButton*>(w))
            caption = button->text();
        if (!caption.isEmpty() && w->isVisibleTo(&window) && w->sizeHint().width() > w->width())
            cut << w->objectName() + QStringLiteral(" '") + caption + u'\'';
    }
    return cut;
}

} // namespace tavro::test
