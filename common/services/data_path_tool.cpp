#include "common/services/data_path_tool.h"

#include "common/services/globals.h"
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
    return write_file(network_file(), w.bytes());
}

QString data_path_tool_program()
{
    return install_root + QStringLiteral("\\TAVRO-SETUP\\QUORIN-LINK.EXE");
}

QString path_lock_file()
{
    return program_data_folder + QStringLiteral("\\networklock.txt");
}

void make_path_lock_file()
{
    if (file_exists(path_lock_file()))
        return;
    settings_writer w;
    w.write_line(QStringLiteral("False"));
    write_file(path_lock_file(), w.bytes());
}

} // namespace tavro
