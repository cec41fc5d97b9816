// TAVRO-RUVAVO: browse and print the school's learner, staff and time-table data.
#include "common/windows/form_helpers.h"
#include "common/windows/keyboard_focus.h"
#include "common/windows/modal_windows.h"
#include "common/windows/program_application.h"
#include "common/windows/program_dialogs.h"
#include "platform/printer/print_font.h"
#include "platform/suite_path.h"
#include "ruvavo/program_windows.h"
#include "ruvavo/shell/startup.h"

#include <QApplication>

// Paths, dialogs and window hooks are set up before the first window exists. The suite paths need
// app to be constructed first, because Qt takes the program's file path from it.
int main(int argc, char** argv)
{
    tavro::program_application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TAVRO-RUVAVO"));
    QApplication::setApplicationVersion(QStringLiteral(TAVRO_RUVAVO_VERSION));
    tavro::init_suite_paths(QCoreApplication::applicationFilePath());
    tavro::install_program_dialogs();
    tavro::substitute_windows_faces();
    tavro::install_keyboard_focus();
    tavro::install_dialog_placement();
    tavro::install_modal_windows();
    tavro::install_ruvavo_windows();

    // Declared after app, so it is destroyed first.
    tavro::startup frame;
    frame.show();
    // Runs with the frame already shown, but before app.exec() starts the main event loop.
    frame.Form_Load();
    return app.exec();
}
