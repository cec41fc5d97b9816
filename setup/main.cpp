// QUORIN-LINK: sets the data paths of a workstation for the suite's programs.
#include "common/windows/form_helpers.h"
#include "common/windows/keyboard_focus.h"
#include "common/windows/modal_windows.h"
#include "common/windows/program_application.h"
#include "common/windows/program_dialogs.h"
#include "common/windows/loaded_windows.h"
#include "platform/dialogs.h"
#include "platform/printer/print_font.h"
#include "platform/suite_path.h"
#include "setup/startup.h"

#include <QApplication>

int main(int argc, char** argv)
{
    tavro::program_application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QUORIN-LINK"));
    QApplication::setApplicationVersion(QStringLiteral(QUORIN_LINK_VERSION));
    // Needs the application object made above, because Qt works out the program's file path from
    // it.
    tavro::init_suite_paths(QCoreApplication::applicationFilePath());
    tavro::install_program_dialogs();
    tavro::substitute_windows_faces();
    tavro::install_keyboard_focus();
    tavro::install_dialog_placement();
    tavro::install_modal_windows();
    tavro::install_window_list();
    tavro::set_default_dialog_title(QStringLiteral("QUORIN-LINK"));

    // A local of main, so the window lives until the event loop has returned.
    tavro::setup::startup frame;
    frame.show();
    // Called by hand once the window is shown and before app.exec starts the event loop; showing
    // the window and loading it are separate steps here.
    frame.Form_Load();
    return app.exec();
}
