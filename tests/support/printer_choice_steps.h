#pragma once

#include "common/printing/kies_drukker.h"
#include "tests/support/test_support.h"

#include <QApplication>
#include <QPushButton>
#include <QStringList>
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

// With no printer installed, each document offers a PDF file instead: yes to the offer, then
// Cancel in the save dialog, `documents` times. Enough to see the file each one proposes.
inline void decline_pdf_saves(int documents = 1)
{
    for (int i = 0; i < documents; ++i) {
        dialogs().answer(dialog_answer::yes);
        dialogs().answer_cancel();
    }
}

// The files the save dialogs proposed, in order, without their folder.
inline QStringList proposed_files()
{
    QStringList files;
    for (const dialog_request& call : dialogs().calls())
        if (call.kind == dialog_kind::save_file)
            files << call.start.section(u'\\', -1);
    return files;
}

} // namespace tavro::test
