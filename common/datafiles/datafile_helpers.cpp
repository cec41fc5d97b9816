#include "common/datafiles/datafile_helpers.h"

#include "common/datafiles/repair_on_reading.h"
#include "common/datafiles/write_failures.h"
#include "platform/clock.h"
#include "platform/file_io.h"
#include "platform/settings_text.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "platform/value.h"

namespace tavro {

QString save_folder_of(const QString& folder)
{
    const QString save = join_suite_path(folder, QStringLiteral("save"));
    create_folder(save);
    return save;
}

bool copy_to_save_folder(const QString& folder, const QString& name)
{
    // An empty file (one the key opener has just made, as a rule) holds nothing to keep: no
    // copy, and no save folder for it.
    const QString path = join_suite_path(folder, name);
    if (file_exists(path) && file_length(path) == 0)
        return true;
    // A copy kept aside is never overwritten: a later one takes the next free number.
    const QString save = save_folder_of(folder);
    QString copy = name;
    if (file_exists(join_suite_path(save, copy))) {
        const QStringList numbered = numbered_copy_names(save, {name});
        if (numbered.isEmpty()) {
            set_last_write_error(EEXIST);
            return false;
        }
        copy = numbered.front();
    }
    return copy_file(path, join_suite_path(save, copy), false);
}

bool move_to_save_folder(const QString& folder, const QString& name)
{
    return copy_to_save_folder(folder, name) && delete_file(join_suite_path(folder, name));
}

bool write_date_marker(const QString& path)
{
    settings_writer out;
    out.write_record({value(date_value{serial_of_date(today())})});
    return write_stored_file(path, out.bytes());
}

} // namespace tavro
