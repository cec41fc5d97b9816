#include "common/services/data_path_tool.h"

#include "common/datafiles/write_failures.h"
#include "common/services/data_paths.h"
#include "common/services/form_context.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/dialogs.h"
#include "platform/program_runner.h"
#include "platform/settings_text.h"
#include "platform/suite_files.h"

namespace tavro {

QString network_file()
{
    return program_data_folder + QStringLiteral("\\network.dta");
}

bool write_quoted_network_file(const QStringList& paths)
{
    settings_writer w;
    for (qsizetype i = 0; i < 8; ++i)
        w.write_record({paths.value(i)});
    return write_stored_file(network_file(), w.bytes());
}

QString backup_program()
{
    return install_root + QStringLiteral("\\TAVRO-BACKUP\\TAVRO-BACKUP.EXE");
}

QString data_path_tool_program()
{
    return install_root + QStringLiteral("\\TAVRO-SETUP\\QUORIN-LINK.EXE");
}

bool suite_program_installed(const QString& program_file)
{
    return file_exists(program_file) || !program_host_executable(program_file).isEmpty();
}

bool data_path_tool_installed()
{
    return !install_root.isEmpty() && suite_program_installed(data_path_tool_program());
}

namespace {

// "<request> FROM <address>!"; without an address there is nowhere to name.
QString install_text(const QString& afrikaans, const QString& english)
{
    const QString address = maker_web_address();
    const QString from = address.isEmpty()
                             ? QString()
                             : in_language(QStringLiteral(" VANAF "), QStringLiteral(" FROM ")) + address;
    return in_language(afrikaans, english) + from + u'!';
}

} // namespace

QString updates_install_text()
{
    return install_text(QStringLiteral("LAAI EN INSTALLEER ASB DIE NUUTSTE KOPIE VAN TAVRO-UPDATES"),
                        QStringLiteral("PLEASE LOAD AND INSTALL THE LATEST COPY OF TAVRO-UPDATES"));
}

QString briskel_install_text()
{
    return install_text(QStringLiteral("LAAI EN INSTALLEER ASB BRISKEL"),
                        QStringLiteral("PLEASE LOAD AND INSTALL BRISKEL"));
}

bool launch_data_path_tool()
{
    if (data_path_tool_installed() && start_program(data_path_tool_program()))
        return true;
    message_box(updates_install_text(), dialog_buttons::ok, dialog_icon::critical);
    return false;
}

bool start_data_path_tool(data_folders_mode mode)
{
    if (!launch_data_path_tool())
        return false;
    find_data_folders(mode);
    return true;
}

QString path_lock_file()
{
    return program_data_folder + QStringLiteral("\\networklock.txt");
}

void make_path_lock_file()
{
    // Before the settings folder is known the name would point at a drive's root.
    if (program_data_folder.trimmed().isEmpty() || file_exists(path_lock_file()))
        return;
    settings_writer w;
    w.write_line(QStringLiteral("False"));
    write_stored_file(path_lock_file(), w.bytes());
}

} // namespace tavro
