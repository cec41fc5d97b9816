#include "common/datafiles/datafile_helpers.h"

#include "common/services/language.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/settings_text.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "platform/value.h"

namespace tavro {

found_layout layout_of(const QString& path, int old_length, int new_length)
{
    const qint64 length = file_length(path);
    if (length < 0)
        return found_layout::absent;
    if (length == 0)
        return found_layout::current;
    if (length % old_length == 0)
        return found_layout::old;
    if (length % new_length == 0)
        return found_layout::current;
    return found_layout::unknown;
}

void report_unknown_layout(const QString& path, int old_length, int new_length)
{
    const QString lengths = QString::number(old_length) + QStringLiteral(" / ") + QString::number(new_length);
    message_box(
        in_language(QStringLiteral("DIE LÊER ") + path + QStringLiteral(" BEVAT NIE HEEL REKORDS VAN ") +
                        lengths + QStringLiteral(" GREEP NIE EN IS NIE OMGESKAKEL NIE."),
                    QStringLiteral("THE FILE ") + path + QStringLiteral(" DOES NOT HOLD WHOLE RECORDS OF ") +
                        lengths + QStringLiteral(" BYTES AND WAS NOT CONVERTED.")),
        dialog_buttons::ok, dialog_icon::exclamation);
}

void mark_current_layout(const QString& kept_path)
{
    if (!file_exists(kept_path))
        write_file(kept_path, QByteArray());
}

QString save_folder_of(const QString& folder)
{
    const QString save = join_suite_path(folder, QStringLiteral("save"));
    create_folder(save);
    return save;
}

bool copy_to_save_folder(const QString& folder, const QString& name)
{
    return copy_file(join_suite_path(folder, name), join_suite_path(save_folder_of(folder), name));
}

bool move_to_save_folder(const QString& folder, const QString& name)
{
    return copy_to_save_folder(folder, name) && delete_file(join_suite_path(folder, name));
}

bool write_date_marker(const QString& path)
{
    settings_writer out;
    out.write_record({value(date_value{serial_of_date(today())})});
    return write_file(path, out.bytes());
}

} // namespace tavro
