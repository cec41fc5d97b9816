#pragma once

#include <QWidget>

#include <array>

class QPlainTextEdit;
class QPushButton;

namespace tavro::backup {

// One program of the launcher: the button's tooltip, its colour as &H00BBGGRR, the program file
// below install_root (none: the button does nothing) and the name the install message gives.
struct launcher_program {
    const char* tooltip;
    unsigned int colour;
    const char* path;
    const char* name;
};
// Buttons 1 to 14 at entries 1 to 14; entry 0 unused.
const std::array<launcher_program, 15>& launcher_programs();

// Starts the program of a button, or tells the user to install it; a button without a program
// does nothing.
void start_launcher_program(int index);

// The launcher: a button for each of the suite's programs and the process's environment.
class sk0_floating : public QWidget {
    Q_OBJECT
public:
    explicit sk0_floating(QWidget* parent = nullptr);

    void Form_Load();
    void sk0f_menu_Click(int index);
    void sk0f_exit_Click();

    std::array<QPushButton*, 15> sk0f_menu{}; // 1 to 14; entry 0 unused
    QPushButton* sk0f_exit = nullptr;
    QPlainTextEdit* system_environment = nullptr;
};

} // namespace tavro::backup
