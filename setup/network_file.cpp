#include "setup/network_file.h"

#include "common/datafiles/left_as_it_is.h"
#include "common/datafiles/random_file.h"
#include "common/datafiles/repair_on_reading.h"
#include "common/datafiles/stored_change.h"
#include "common/datafiles/write_failures.h"
#include "common/services/data_path_tool.h"
#include "common/services/date_text.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/settings_files.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/file_io.h"
#include "platform/settings_text.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "platform/value.h"

namespace tavro::setup {

namespace {

QString in_settings_folder(const QString& name)
{
    return join_suite_path(program_data_folder, name);
}

constexpr int network_lines = 8;
constexpr int briskel_lines = 5;
// A file whose repair could keep no copy was said to be left as it is: no write of the run
// changes it, and each refused write says why.
bool write_unless_left(const QString& path, const QByteArray& bytes)
{
    if (left_as_it_is(path)) {
        set_last_write_error(left_as_it_is_error);
        return false;
    }
    return write_file_replacing(path, bytes);
}

// Each of these files is written whole from the paths held, but an item that stays as it was
// keeps its bytes (another program may have written it bare or quoted) and an unchanged file
// is not written at all. Only the old file's whole lines are kept: what follows the first
// damaged line is no path.
bool write_or_report(const QString& path, const QByteArray& bytes, int lines)
{
    const std::optional<QByteArray> old = file_exists(path) ? read_file(path) : std::nullopt;
    const QByteArray merged = old ? keep_unchanged_lines(whole_path_lines(*old, lines), bytes) : bytes;
    if ((old && merged == *old) || write_unless_left(path, merged))
        return true;
    report_unwritten(path);
    return false;
}

// Said once a run: a damaged file is not copied over the other, which stays.
void tell_not_copied(const QString& from, const QString& to)
{
    if (!first_report_of(from, "settings"))
        return;
    const bool used = file_exists(to);
    message_box(in_language(QStringLiteral("DIE INSTELLINGSLÊER '") + from +
                                QStringLiteral("' IS BESKADIG: DIT WORD NIE OOR '") + to +
                                QStringLiteral("' GEKOPIEER NIE.") +
                                (used ? QStringLiteral("\r\n\r\nDIE DATAGIDSE IN '") + to +
                                            QStringLiteral("' WORD GEBRUIK.")
                                      : QString()),
                            QStringLiteral("THE SETTINGS FILE '") + from +
                                QStringLiteral("' IS DAMAGED: IT IS NOT COPIED OVER '") + to + QStringLiteral("'.") +
                                (used ? QStringLiteral("\r\n\r\nTHE DATA FOLDERS IN '") + to +
                                            QStringLiteral("' ARE USED.")
                                      : QString())),
                dialog_buttons::ok, dialog_icon::exclamation);
}

// One network file over another, through a work file (a reader never finds the target half
// written). Only a whole source is copied: False without a word for one that is not, the
// caller says so. A target that is not whole is a repair: kept aside first, and without a copy
// left as it is for the rest of the run.
bool copy_network_file(const QString& from, const QString& to)
{
    const auto bytes = read_file(from);
    if (!bytes || !is_whole_network_file(*bytes))
        return false;
    const std::optional<QByteArray> old = file_exists(to) ? read_file(to) : std::nullopt;
    if (old && *old == *bytes)
        return true;
    if (!old || is_whole_network_file(*old)) {
        if (write_unless_left(to, *bytes))
            return true;
        report_unwritten(to);
        return false;
    }
    if (!first_report_of(to, "replaced"))
        return false;
    repair_on_reading repair(to);
    if (!repair.copy_aside())
        return false;
    const QString name = suite_file_name(from);
    const bool written = write_file_replacing(to, *bytes);
    if (!written)
        report_unwritten(to);
    repair.written(written, QStringLiteral("%1 BESKADIG, DEUR %2 VERVANG").arg(suite_file_name(to), name),
                   QStringLiteral("%1 DAMAGED, REPLACED BY %2").arg(suite_file_name(to), name));
    repair.finish(QStringLiteral("DIT WAS NIE 'N VOLLEDIGE LÊER VAN AGT DATAGIDSE NIE EN HOU NOU DIÉ VAN '%1'")
                      .arg(from),
                  QStringLiteral("IT WAS NOT A WHOLE FILE OF EIGHT DATA FOLDERS AND NOW HOLDS THOSE OF '%1'").arg(from));
    return repair.changes() > 0;
}

QByteArray bare_network_bytes()
{
    settings_writer w;
    for (const QString* path : network_data_paths())
        w.write_line(bare_network_line(*path));
    return w.bytes();
}

// Every part of the path kept but the first, the drive, which becomes "C:".
QString on_drive_c(const QString& path)
{
    QStringList parts = path.split(u'\\');
    parts.front() = QStringLiteral("C:");
    return parts.join(u'\\');
}

} // namespace

void report_unwritten(const QString& path)
{
    const QString text = with_write_failure_reason(
        in_language(QStringLiteral("DIE LêER ") + path + QStringLiteral(" KON NIE GESKRYF WORD NIE!"),
                    QStringLiteral("THE FILE ") + path + QStringLiteral(" COULD NOT BE WRITTEN!")));
    if (!gathered_by_change(path, text))
        message_box(text, dialog_buttons::ok, dialog_icon::critical);
}

QString network_ntw_file()
{
    return in_settings_folder(QStringLiteral("network.ntw"));
}

QString network_lcl_file()
{
    return in_settings_folder(QStringLiteral("network.lcl"));
}

QString briskel_paths_file()
{
    return in_settings_folder(QStringLiteral("briskel.dta"));
}

std::array<QString*, 8> network_data_paths()
{
    return {&admin_data_path,  &funds_data_path,     &stock_data_path, &staff_data_path,
            &hbooks_data_path, &timetable_data_path, &media_data_path, &budget_data_path};
}

bool network_file_is_whole()
{
    return is_whole_network_file(read_file(network_file()).value_or(QByteArray()));
}

bool read_network_paths()
{
    // The window writes the file anew once the paths are set: a damaged one is kept aside.
    const auto bytes = read_settings_file_keeping_copy(network_file(), whole_network_lines);
    if (!bytes)
        return false;
    settings_reader reader(*bytes);
    for (QString* path : network_data_paths()) {
        if (reader.at_end())
            break;
        *path = reader.next_text();
    }
    return true;
}

QString bare_network_line(const QString& path)
{
    // A reader would split the line at the comma, or take the quote as the start of a
    // quoted item, and every later path would shift.
    if (path.contains(u',') || path.startsWith(u'"'))
        return u'"' + path + u'"';
    return path;
}

bool store_network_file(const QString& network_choice)
{
    settings_writer w;
    for (const QString* path : network_data_paths())
        w.write_record({value(*path)});
    // The network file and the alternative it is kept as are one change.
    stored_change change(QStringLiteral("DIE DATAGIDSE IS NIE GESTOOR NIE."),
                         QStringLiteral("THE DATA FOLDERS WERE NOT SAVED."));
    if (write_or_report(network_file(), w.bytes(), network_lines)) {
        if (network_choice == u"N")
            copy_network_file(network_file(), network_ntw_file());
        else if (network_choice == u"L")
            copy_network_file(network_file(), network_lcl_file());
    }
    return change.finish();
}

bool set_network_path(int item, const QString& path)
{
    const auto paths = network_data_paths();
    if (item >= 1 && item <= int(paths.size()))
        *paths[std::size_t(item - 1)] = path;
    return write_or_report(network_file(), bare_network_bytes(), network_lines);
}

void write_local_network_file()
{
    // Only a whole network file is carried into its alternative, and only over a whole one: a
    // damaged alternative is kept aside by the copy that replaces it.
    const auto bytes = read_file(network_file());
    if (!bytes || !is_whole_network_file(*bytes))
        return;
    if (const auto old = read_file(network_lcl_file()); old && !is_whole_network_file(*old))
        return;
    settings_reader reader(*bytes);
    settings_writer w;
    while (!reader.at_end()) {
        QString item = reader.next_text();
        if (!item.trimmed().isEmpty())
            item = on_drive_c(item);
        w.write_line(bare_network_line(item));
    }
    // Failures here change nothing the user relies on: the alternative is only offered.
    const QByteArray merged = keep_unchanged_lines(*bytes, w.bytes());
    if (read_file(network_lcl_file()) != merged)
        write_unless_left(network_lcl_file(), merged);
}

void make_first_network_copies()
{
    // A damaged network file is not spread into its alternatives.
    if (!file_exists(network_file()) || file_exists(network_ntw_file()) ||
        !is_whole_network_file(read_file(network_file()).value_or(QByteArray())))
        return;
    // Both alternatives or neither: one made alone would stop the next start from making the other.
    stored_change copies;
    if (copy_network_file(network_file(), network_ntw_file()) && copy_network_file(network_file(), network_lcl_file()))
        write_local_network_file();
    copies.finish();
}

void restore_network_alternative(const QString& network_choice)
{
    const QString from = network_choice == u"N"   ? network_ntw_file()
                         : network_choice == u"L" ? network_lcl_file()
                                                  : QString();
    if (from.isEmpty() || !file_exists(from))
        return;
    // A damaged alternative would put its garbage in the place of good data folders.
    if (is_whole_network_file(read_file(from).value_or(QByteArray())))
        copy_network_file(from, network_file());
    else
        tell_not_copied(from, network_file());
}

bool write_briskel_file()
{
    settings_writer w;
    w.write_record({value(display_date(serial_of_date(today())))});
    for (const QString* path : {&admin_data_path, &funds_data_path, &staff_data_path, &timetable_data_path})
        w.write_record({value(*path)});
    return write_or_report(briskel_paths_file(), w.bytes(), briskel_lines);
}

bool program_installed(const QString& folder, const QString& program)
{
    const QString own = in_settings_folder(folder);
    if (!folder_exists(own))
        create_folder(own);
    return folder_exists(install_root + u'\\' + folder) &&
           suite_program_installed(install_root + u'\\' + folder + u'\\' + program + QStringLiteral(".EXE"));
}

bool product_installed(const QString& program)
{
    return !install_root.isEmpty() && folder_exists(install_root + u'\\' + program) &&
           suite_program_installed(install_root + u'\\' + program + u'\\' + program + QStringLiteral(".EXE"));
}

bool product_folder_exists(const QString& program)
{
    return !install_root.isEmpty() && folder_exists(install_root + u'\\' + program);
}

} // namespace tavro::setup
