#pragma once

#include <QString>

#include <vector>

namespace tavro {

// The per-user registry of running suite programs by window title, the stand-in for looking
// through the desktop's top-level windows. Each registered process has one entry file in a
// per-user runtime folder holding its process id, the process's start time and its title; an
// entry whose process has ended (or whose id now belongs to a later process) does not count
// and is removed when seen.

struct running_program {
    qint64 pid = 0;
    QString title;
};

// The registry folder (a host folder): the user's runtime folder unless a test set another.
QString running_programs_folder();
void set_running_programs_folder(const QString& host_folder); // empty text restores the default

// Registers this process under a title, replacing its earlier title. False when the entry
// could not be written.
bool register_running_program(const QString& title);
// Registers another live process (a test's helper process).
bool register_running_program(qint64 pid, const QString& title);
void unregister_running_program();

// The live entries, ordered by process id.
std::vector<running_program> running_programs();

} // namespace tavro
