/*
 * Polls for a modal window with a timer and returns at once, so it is called before the code that
 * opens the window.
 */
#include "tests/support/modal_wait.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace tavro::test {

void when_modal_shows(const char* class_name, std::function<void(QWidget&)> steps,
                      std::function<void()> missed)
{
    auto* timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    timer->setInterval(5);
    // class_name is kept as a bare pointer and must outlive the wait, as a literal does.
    QObject::connect(timer, &QTimer::timeout,
                     [timer, tries, class_name, steps = std::move(steps), missed = std::move(missed)] {
                         QWidget* modal = QApplication::activeModalWidget();
                         if (modal && modal->inherits(class_name) && modal->isVisible()) {
                             // Stopped first, since steps that run an event loop would otherwise
                             // be started again by the next tick.
                             timer->stop();
                             timer->deleteLater();
                             steps(*modal);
                         } else if (++*tries > 400) {
                             timer->stop();
                             timer->deleteLater();
                             missed();
                         }
                     });
    timer->start();
}

} // namespace tavro::test
