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

namespace {

constexpr int network_lines = 8;
// No Windows path is longer.
constexpr int longest_path = 260;

// A line (without its end) as the programs write it: a path in double quotes, or bare (a path
// with a comma or a leading quote is quoted), of printable single-byte text.
bool is_written_line(QByteArrayView line)
{
    const bool quoted = line.startsWith('"');
    if (quoted && (line.size() < 2 || !line.endsWith('"')))
        return false;
    if (line.size() - (quoted ? 2 : 0) > longest_path)
        return false;
    for (const char ch : line) {
        const auto c = static_cast<unsigned char>(ch);
        // Control bytes and the bytes Windows-1252 leaves undefined are never written; 0xFF is
        // what erased or never written storage reads as.
        if (c < 0x20 || c == 0x7F || c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D ||
            c == 0xFF)
            return false;
    }
    return quoted || !line.contains(',');
}

} // namespace

QByteArray whole_path_lines(const QByteArray& bytes, int max_lines)
{
    qsizetype start = 0;
    for (int line = 0; line < max_lines; ++line) {
        const qsizetype end = bytes.indexOf("\r\n", start);
        if (end < 0 || !is_written_line(QByteArrayView(bytes).sliced(start, end - start)))
            break;
        start = end + 2;
    }
    return bytes.left(start);
}

QByteArray whole_network_lines(const QByteArray& bytes)
{
    return whole_path_lines(bytes, network_lines);
}

bool is_whole_network_file(const QByteArray& bytes)
{
    return bytes.count("\r\n") == network_lines && whole_network_lines(bytes).size() == bytes.size();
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
