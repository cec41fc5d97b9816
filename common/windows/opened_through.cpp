#include "common/windows/opened_through.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace tavro {

namespace {

constexpr const char* mark_property = "tavro_opened_through";

opening_password current = opening_password::user;

// Marks each window as it shows while a scope lives.
class window_marker : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && current != opening_password::user && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (widget->isWindow() && opened_through(widget) < current)
                mark_opened_through(widget, current);
        }
        return false;
    }
};

QPointer<window_marker> marker;

} // namespace

bool password_match::gives_back(opening_password opened) const
{
    switch (opened) {
    case opening_password::user:
        return any();
    case opening_password::supervisor:
        return supervisor;
    case opening_password::system:
        return system;
    }
    return false;
}

void mark_opened_through(QWidget* widget, opening_password password)
{
    if (widget)
        widget->setProperty(mark_property, static_cast<int>(password));
}

opening_password opened_through(const QWidget* widget)
{
    const QVariant mark = widget ? widget->property(mark_property) : QVariant();
    return mark.isValid() ? static_cast<opening_password>(mark.toInt()) : opening_password::user;
}

opened_through_scope::opened_through_scope(opening_password password) : m_outer(current)
{
    current = std::max(current, password);
    if (!marker && qApp) {
        marker = new window_marker(qApp);
        qApp->installEventFilter(marker);
    }
}

opened_through_scope::~opened_through_scope()
{
    current = m_outer;
}

} // namespace tavro
