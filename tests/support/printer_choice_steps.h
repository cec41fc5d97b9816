#pragma once

#include "common/printing/kies_drukker.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace tavro::test {

// Runs the steps on the printer choice once choose_printer shows it; the steps' test fails when
// no printer choice came.
inline void on_printer_choice(std::function<void(kies_drukker&)> steps)
{
    QTimer::singleShot(0, [steps = std::move(steps)] {
        auto* dialog = qobject_cast<kies_drukker*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "the printer choice did not show";
            return;
        }
        steps(*dialog);
    });
}

// A click on a button of the printer choice ("druk_ok" for PRINT, "druk_stop" for CANCEL).
inline void click_on_printer_choice(const char* button)
{
    on_printer_choice([name = QString::fromLatin1(button)](kies_drukker& dialog) {
        auto* b = dialog.findChild<QPushButton*>(name);
        if (!b) {
            ADD_FAILURE() << "no button " << name.toStdString();
            return;
        }
        QTest::mouseClick(b, Qt::LeftButton);
    });
}

} // namespace tavro::test
