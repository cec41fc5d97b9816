// TAVRO-BACKUP: ZIP backups of the school's data folders, and their restore.
#include "backup/startup.h"
#include "common/windows/form_helpers.h"
#include "common/windows/keyboard_focus.h"
#include "common/windows/modal_windows.h"
#include "common/windows/program_application.h"
#include "common/windows/program_dialogs.h"
#include "common/windows/loaded_windows.h"
#include "platform/printer/print_font.h"
#include "platform/suite_path.h"

#include <QApplication>

// Sets up the application object, the suite paths and the window helpers, then loads the start
// form and hands control to the event loop, whose result becomes the exit code.
int main(int argc, char** argv)
{
    tavro::program_application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TAVRO-BACKUP"));
    QApplication::setApplicationVersion(QStringLiteral(TAVRO_BACKUP_VERSION));
    // Qt can tell applicationFilePath() only once the application object exists, so this stays
    // below its construction.
    tavro::init_suite_paths(QCoreApplication::applicationFilePath());
    tavro::install_program_dialogs();
    tavro::substitute_windows_faces();
    tavro::install_keyboard_focus();
    tavro::install_dialog_placement();
    tavro::install_modal_windows();
    tavro::install_window_list();

    // A local declared after app: it lives until the event loop ends and is destroyed before app.
    tavro::backup::startup frame;
    frame.Form_Load();
    return app.exec();
}
