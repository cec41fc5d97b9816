// TAVRO-BACKUP: ZIP backups of the school's data folders, and their restore.
#include "backup/startup.h"
#include "common/services/language.h"
#include "common/windows/form_helpers.h"
#include "common/windows/keyboard_focus.h"
#include "common/windows/modal_windows.h"
#include "common/windows/loaded_windows.h"
#include "platform/printer/print_font.h"
#include "platform/suite_path.h"
#include "platform/windows/widget_dialogs.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TAVRO-BACKUP"));
    QApplication::setApplicationVersion(QStringLiteral(TAVRO_BACKUP_VERSION));
    tavro::init_suite_paths(QCoreApplication::applicationFilePath());
    tavro::install_widget_dialogs([] { return tavro::ui_language_afrikaans; });
    tavro::substitute_windows_faces();
    tavro::install_keyboard_focus();
    tavro::install_dialog_placement();
    tavro::install_modal_windows();
    tavro::install_window_list();

    tavro::backup::startup frame;
    frame.Form_Load();
    return app.exec();
}
