#pragma once

#include <QApplication>

namespace tavro {

// The application the programs (and their tests) run in. Each event the program handles is a
// step of the user's (disk_step): within it each folder of the data root is found once. What a
// step knows lapses when the program waits for the user, also in a modal window's loop, and at
// each click or key, so another workstation's change is seen by the next thing the user does.
class program_application : public QApplication {
public:
    program_application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace tavro
