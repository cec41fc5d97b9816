#include "common/windows/controls.h"

#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QPushButton>

namespace tavro {

QFont point_font(const QString& family, double points, bool bold)
{
    QFont font(family);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

void set_text_colour(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

void set_back_colour(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

QLabel* make_label(QWidget* parent, const QString& name, const QFont& font, const QColor& colour,
                   Qt::Alignment alignment)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setFont(font);
    set_text_colour(label, colour);
    label->setAlignment(alignment);
    return label;
}

QPushButton* make_picture_button(QWidget* parent, const QString& name, QStyle::StandardPixmap picture)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setIcon(parent->style()->standardIcon(picture));
    button->setIconSize(QSize(24, 24));
    button->setAutoDefault(false);
    return button;
}

} // namespace tavro
