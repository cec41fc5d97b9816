/*
 * Unloads a program's windows one by one, from the one loaded last back to the frame, and checks
 * which window counts as last at each stage. The window list is installed before the first window
 * is made, so that it is in place for each of them. The order in which the test creates, shows and
 * hides its windows decides the answers.
 */
#include "common/windows/loaded_windows.h"

#include "platform/program_runner.h"

#include <QDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include <gtest/gtest.h>

namespace tavro::test {

namespace {

// A window of the program: it makes its controls as it is made.
class program_window : public QWidget {
    Q_OBJECT
public:
    program_window() { new QLabel(QStringLiteral("DETAILS"), this); }
};

class program_dialog : public QDialog {
    Q_OBJECT
public:
    program_dialog() { new QLabel(QStringLiteral("GRADE"), this); }
};

TEST(LoadedWindows, TheWindowLoadedLastGoesAndTheOnlyOneEndsTheProgram)
{
    install_window_list();
    program_window frame;
    auto* area = new QMdiArea(&frame);
    frame.show();

    auto* browser = new program_window;
    QMdiSubWindow* sub = area->addSubWindow(browser);
    // QWidget::close deletes such a widget through deleteLater, so sub can still be read after the
    // unload as long as no event loop has run that deletion.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->show();
    // A chooser that showed and went counts no longer; a form still loading does.
    program_dialog chooser;
    chooser.show();
    chooser.hide();
    const QPointer<program_window> form = new program_window;

    EXPECT_EQ(last_loaded_window(), form.data());
    unload_last_loaded_window();
    EXPECT_TRUE(form->isHidden());
    EXPECT_EQ(last_loaded_window(), browser) << "the form no longer counts once its loader goes on";

    unload_last_loaded_window();
    EXPECT_FALSE(sub->isVisible()) << "the frame's sub-window closes with its window";
    EXPECT_EQ(last_loaded_window(), &frame);
    EXPECT_THROW(unload_last_loaded_window(), program_ended) << "the frame is the only window left";
    // The form has no parent and unloading only hid it, so the test deletes it.
    delete form.data();
}

} // namespace

} // namespace tavro::test

#include "test_loaded_windows.moc"
