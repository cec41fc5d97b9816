/*
 * Stamps widgets with the password they were opened through, kept as a dynamic property, and reads
 * the stamp back. Living scopes form a chain: innermost points at the newest and m_outer leads
 * back to the one before. An application-wide event filter, installed by the first scope that
 * finds an application, asks the innermost scope at each show event whether the window needs its
 * mark.
 */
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

// The innermost scope alive, if any.
const opened_through_scope* innermost = nullptr;

// Marks each window as it first shows while a scope lives.
class window_marker : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && innermost && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            const opening_password password = innermost->password();
            // A mark is only raised here: under a supervisor scope an unmarked window (read as
            // user) becomes supervisor, while one marked system stays so.
            if (widget->isWindow() && opened_through(widget) < password && !innermost->was_open_before(widget))
                mark_opened_through(widget, password);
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

// The inner scope takes the higher password, so a user scope opened inside a supervisor scope
// still marks as supervisor.
opened_through_scope::opened_through_scope(opening_password password)
    : m_outer(innermost), m_password(innermost ? std::max(innermost->password(), password) : password)
{
    // A window shown or hidden before is the program's already: the frame, a user's window the
    // idle lock hides and gives back while the question is up.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->testAttribute(Qt::WA_WState_ExplicitShowHide))
            m_open_before.emplace_back(window);
    innermost = this;
    if (!marker && qApp) {
        marker = new window_marker(qApp);
        qApp->installEventFilter(marker);
    }
}

opened_through_scope::~opened_through_scope()
{
    // Scopes must end in the reverse order of their making, or innermost would point at one
    // already gone.
    innermost = m_outer;
}

bool opened_through_scope::was_open_before(const QWidget* window) const
{
    // A destroyed window's QPointer is null, so a new window at the same address does not match.
    return std::any_of(m_open_before.begin(), m_open_before.end(),
                       [window](const QPointer<QWidget>& w) { return w == window; });
}

} // namespace tavro
