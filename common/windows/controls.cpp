#include "common/windows/controls.h"

#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QVariant>

namespace tavro {

namespace {

constexpr const char* array_name_property = "tavro_array_name";
constexpr const char* array_index_property = "tavro_array_index";

} // namespace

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

void set_array_element(QWidget* control, const QString& name, int index)
{
    control->setObjectName(name + u'_' + QString::number(index));
    control->setProperty(array_name_property, name);
    control->setProperty(array_index_property, index);
}

QString control_name(const QObject* control)
{
    const QVariant name = control->property(array_name_property);
    return name.isValid() ? name.toString() : control->objectName();
}

int array_element_index(const QObject* control)
{
    const QVariant index = control->property(array_index_property);
    return index.isValid() ? index.toInt() : -1;
}

} // namespace tavro
