#include "tests/support/modal_steps.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace tavro::test {

void on_modal(const char* class_name, std::function<void(QWidget&)> steps)
{
    auto* timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, class_name, steps = std::move(steps)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->inherits(class_name) && modal->isVisible()) {
            timer->stop();
            timer->deleteLater();
            steps(*modal);
        } else if (++*tries > 400) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << class_name << " did not show";
        }
    });
    timer->start();
}

void press_on_printer_choice(const char* button)
{
    on_modal("tavro::kies_drukker", [name = QString::fromLatin1(button)](QWidget& dialog) {
        auto* b = dialog.findChild<QPushButton*>(name);
        ASSERT_NE(b, nullptr);
        QTest::mouseClick(b, Qt::LeftButton);
    });
}

void close_windows()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace tavro::test
