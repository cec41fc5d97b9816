#pragma once

#include "tests/services/start_up_test.h"

#include <QApplication>
#include <QString>

#include <memory>

class QWidget;

namespace tavro {
class sk91_prg;
class sk9_mnu;
class startup;
} // namespace tavro

namespace tavro::test {

// The demo school of 2026 as scripts/demo makes it on a workstation, TAVRO-RUVAVO's windows
// wired as its start wires them and today 20 November 2026.
class demo_school_test : public start_up_test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The program started as a user starts it: the frame with its splash, the language button,
    // the main menu unlocked with the user password.
    sk9_mnu* unlocked_menu(bool afrikaans = false);
    // LEARNER DETAILS, the grade typed into the chooser: the learner browser.
    sk91_prg* open_learner_browser(const QString& grade, bool afrikaans = false);
    // Answers the grade chooser that shows next with the grade typed and its OK.
    static void choose_grade_next(const QString& grade);
    // Double-clicks the learner's row in the browser: surname and names as listed.
    static void choose_learner(sk91_prg* browser, const QString& surname, const QString& names);

    std::unique_ptr<startup> frame;
};

// The browser's print button, then the report option of the kind in the report chooser.
void choose_report(sk91_prg* browser, int kind);
// Answers the class choice that shows next with its OK: the whole grade.
void whole_grade_next();

// The visible window of the class, nothing when none shows.
template <typename Window> Window* shown_window()
{
    for (QWidget* w : QApplication::allWidgets())
        if (auto* found = qobject_cast<Window*>(w); found && found->isVisible())
            return found;
    return nullptr;
}

} // namespace tavro::test
