#include "setup/path_lock.h"

#include "common/services/data_path_tool.h"
#include "common/services/settings_files.h"
#include "platform/settings_text.h"
#include "platform/suite_files.h"
#include "setup/network_file.h"

namespace tavro::setup {

namespace {

// A number the way the suite's print statement writes it: a blank before one that is not
// negative, a blank after every one.
QString number_item(long long n)
{
    return (n < 0 ? QString() : QStringLiteral(" ")) + QString::number(n) + u' ';
}

} // namespace

std::optional<bool> toggle_path_lock()
{
    QString stored;
    const settings_before_store read = read_settings_file_before_store(
        path_lock_file(), QStringLiteral("DIE SLOT VAN DIE DATAGIDSE IS NIE VERANDER NIE"),
        QStringLiteral("THE LOCK OF THE DATA FOLDERS IS NOT CHANGED"));
    if (!read.may_write)
        return std::nullopt;
    if (read.lines)
        stored = settings_reader(*read.lines).next_text().trimmed();

    QString written;
    bool locked = true;
    bool is_number = false;
    const long long number = stored.toLongLong(&is_number);
    if (stored.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0) {
        written = QStringLiteral("False");
        locked = false;
    } else if (stored.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0) {
        written = QStringLiteral("True");
    } else if (is_number) {
        const long long flipped = ~number;
        written = number_item(flipped);
        locked = flipped != 0;
    } else {
        // Empty, unreadable or no value at all: unlocked, so the lock goes on.
        written = number_item(-1);
    }

    settings_writer w;
    w.write_line(written);
    if (!write_file_replacing(path_lock_file(), w.bytes())) {
        report_unwritten(path_lock_file());
        return std::nullopt;
    }
    return locked;
}

} // namespace tavro::setup
