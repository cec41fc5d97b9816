#pragma once

#include <QString>

#include <functional>

namespace tavro {

// Starts a program by its suite path, detached and without arguments. A program file
// "X.EXE" is the executable "X" in that folder. False when it could not be started.
bool start_program(const QString& suite_file);
// Tests record the starts instead of starting anything.
void set_program_starter(std::function<bool(const QString& suite_file)> starter);
// The host executable of a suite program file, empty text when there is none.
QString program_host_executable(const QString& suite_file);

// Thrown by the test handler of end_program so a test can see the program end.
struct program_ended {
    int code = 0;
};

// Ends the program. Tests install a handler that throws program_ended instead.
[[noreturn]] void end_program(int code = 0);
void set_program_end_handler(std::function<void(int code)> handler);

} // namespace tavro
