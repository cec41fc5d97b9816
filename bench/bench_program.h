#pragma once

#include "bench/bench_school.h"
#include "common/windows/program_application.h"
#include "platform/dialogs.h"
#include "platform/printer/print_font.h"

#include <QApplication>

namespace tavro {

// The program a window benchmark runs in, the programs' application: offscreen unless a
// platform is named, every dialog answered OK while it lives.
class bench_program {
public:
    bench_program(int& argc, char** argv) : m_app((use_offscreen_unless_named(), use_own_runtime_folder(), argc), argv)
    {
        substitute_windows_faces();
        set_dialog_backend(&m_dialogs);
    }
    ~bench_program() { set_dialog_backend(nullptr); }
    bench_program(const bench_program&) = delete;
    bench_program& operator=(const bench_program&) = delete;

private:
    program_application m_app;
    quiet_dialogs m_dialogs;
};

} // namespace tavro
