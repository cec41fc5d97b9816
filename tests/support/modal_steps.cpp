/*
 * Drives modal windows from a test and clears up its windows afterwards.
 */
#include "tests/support/modal_steps.h"
#include "tests/support/modal_wait.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tavro::test {

void on_modal(const char* class_name, std::function<void(QWidget&)> steps)
{
    when_modal_shows(class_name, std::move(steps),
                     [class_name] { ADD_FAILURE() << class_name << " did not show"; });
}

void press_on_printer_choice(const char* button)
{
    // The steps run later, so the name is copied into the lambda; a failed assertion there ends
    // only the steps.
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
    // Deferred deletions otherwise wait for an event loop, so they are delivered here by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace tavro::test
