/*
 * Carries older dBASE tables over into files of fixed-length records, and holds the field readers
 * the single converters share. An opener calls the hook made by table_converter, which points the
 * shared data control at a table and runs the converter; that one ends in convert_rows, which
 * opens the table, has each row filled into the key's record and writes it to a work file. Field
 * readers throw conversion_failure on a value that cannot be stored, and convert_rows turns that
 * into a message and drops the work file. The data file is replaced first and the table moved
 * last, so a failed run can be repeated.
 */
#include "common/conversion/table_conversion.h"

#include "common/datafiles/conversion_hold.h"
#include "common/datafiles/datafile_helpers.h"
#include "common/datafiles/shared_data_control.h"
#include "common/datafiles/stored_change.h"
#include "common/datafiles/write_failures.h"
#include "common/services/date_text.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/dbase/data_control.h"
#include "platform/dbase/dbase_table.h"
#include "platform/dialogs.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "platform/value.h"

#include <cmath>
#include <limits>

namespace tavro {

namespace {

// Rounding comes before the range check, so for a 16-bit target 32767.4 is stored as 32767 while
// 32767.5 rounds to 32768 and is refused. The check must stay ahead of the cast, because casting a
// double outside the target's range is undefined in C++.
template <typename T> T whole_number(double x, QStringView field)
{
    const double r = round_half_even(x);
    if (!(r >= std::numeric_limits<T>::min() && r <= std::numeric_limits<T>::max())) // NaN fails too
        throw conversion_failure(QStringLiteral("%1 = %2").arg(field).arg(x).toStdString());
    return static_cast<T>(r);
}

QString cannot_write(const QString& path)
{
    return with_write_failure_reason(
        in_language(QStringLiteral("Kan nie skryf nie: "), QStringLiteral("Cannot write: ")) + path);
}

// The table (and its memo) into <folder>\save, each file deleted only once its copy is made.
void move_table_to_save(const QString& folder, const QString& table_file, table_move move)
{
    if (move == table_move::none)
        return;
    QStringList files{table_file};
    if (move == table_move::table_and_memo)
        files.append(suite_file_name(dbase_memo_path(table_file)));
    for (const QString& name : files) {
        // A table may have no memo file beside it, so a missing name is passed over.
        if (file_exists(join_suite_path(folder, name)))
            move_to_save_folder(folder, name);
    }
}

} // namespace

QString table_row::text(QStringView field) const
{
    if (m_table.field_index(field) < 0)
        return QString();
    return field_text(m_table.field(field));
}

QString table_row::trimmed_text(QStringView field) const
{
    return trim_blanks(text(field));
}

double table_row::number(QStringView field) const
{
    return leading_number(text(field));
}

std::int16_t table_row::integer(QStringView field) const
{
    return whole_number<std::int16_t>(number(field), field);
}

std::int32_t table_row::long_integer(QStringView field) const
{
    return whole_number<std::int32_t>(number(field), field);
}

double table_row::date(QStringView field) const
{
    return text_to_date(value(text(field))).days;
}

std::int16_t table_row::flag(QStringView field) const
{
    const QString t = text(field).trimmed();
    if (t.isEmpty())
        return 0;
    // The words are tried before the number: "true" in any case gives -1, "0" gives 0 and "2"
    // gives -1. Text that is neither word nor number fails the row.
    if (t.compare(u"True", Qt::CaseInsensitive) == 0)
        return -1;
    if (t.compare(u"False", Qt::CaseInsensitive) == 0)
        return 0;
    const auto n = value(t).number();
    if (!n)
        throw conversion_failure(QStringLiteral("%1 = %2").arg(field, t).toStdString());
    return *n != 0 ? -1 : 0;
}

QString table_row::numbered(QStringView stem, std::size_t i)
{
    return stem.toString() + QString::number(i);
}

void report_failed_conversion(const QString& folder, const QString& source, const QString& reason)
{
    const QString path = join_suite_path(folder, source);
    const QString text = in_language(
        QStringLiteral("DIE TABEL ") + path + QStringLiteral(" KON NIE OMGESKAKEL WORD NIE:\r\n") + reason,
        QStringLiteral("THE TABLE ") + path + QStringLiteral(" COULD NOT BE CONVERTED:\r\n") + reason);
    // The box opens only when gathered_by_change does not take the text.
    if (!gathered_by_change(path, text))
        message_box(text, dialog_buttons::ok, dialog_icon::critical);
}

bool write_converted_file(const QString& folder, const QString& data_file, const QByteArray& bytes,
                          const QString& source)
{
    const QString path = join_suite_path(folder, data_file);
    if (write_file_replacing(path, bytes))
        return true;
    report_failed_conversion(folder, source, cannot_write(path));
    return false;
}

// The hook owns its copy of the routine, so it can be kept after the caller's is gone. It only
// sets up the control; the table is opened later by the refresh in convert_rows, which is why
// folder, table and sharing must be set before the routine runs.
std::function<void(const QString&, const QString&)> table_converter(table_converter_routine routine)
{
    return [routine = std::move(routine)](const QString& folder, const QString& table_file) {
        data_control& control = data1();
        control.set_database_name(folder);
        control.set_record_source(table_file);
        control.set_exclusive(false);
        routine(folder, control);
    };
}

int working_year_slot_count()
{
    if (slot_count > 0)
        return slot_count;
    return working_year_number() < 2015 ? 12 : 20;
}

bool convert_rows(const table_conversion& c, data_control& control, random_file& key,
                  const std::function<void(const table_row&)>& fill_key_record)
{
    const QString data_path = join_suite_path(c.folder, c.data_file);
    // The work file's name is fixed: only the holder of the data file's name fills it (the
    // caller's hold nests here), and a folder clean leaves it while it is held.
    const conversion_hold hold(data_path);
    // Another holder is at work: nothing has been touched yet and no message is given, so a false
    // result does not always mean that the user was told.
    if (hold.busy())
        return false;
    const QString work = data_path + QStringLiteral(".new");
    // A leftover from a broken run must go first. Records are written by number from 1, so 3 new
    // ones over an old file of 5 would leave records 4 and 5 behind.
    delete_file(work);
    // Closed under its old number before the key takes a new one, or that file could no longer be
    // reached through the key.
    close_data_file(key.file_number);
    key.file_number = next_free_file_number(false);
    QString failure;
    int written = 0;
    if (!open_random_file(key.file_number, work, key.record_length())) {
        failure = cannot_write(work);
    } else {
        try {
            control.refresh();
            dbase_table& rows = control.recordset();
            // A table without rows writes no record and is not a failure in itself.
            if (rows.record_count() > 0 && !rows.eof()) {
                rows.move_first();
                // The row refers to the table rather than to one position in it, so this single
                // object follows each move_next.
                const table_row row(rows);
                while (!rows.eof()) {
                    key.clear_buffer();
                    fill_key_record(row);
                    if (!key.write(++written))
                        throw conversion_failure(work.toStdString());
                    if (c.first_row_only)
                        break;
                    rows.move_next();
                }
            }
        } catch (const dbase_error& e) {
            failure = e.description();
        } catch (const conversion_failure& e) {
            failure = in_language(QStringLiteral("Ry "), QStringLiteral("Row ")) +
                      QString::number(written + 1) + QStringLiteral(": ") + QString::fromStdString(e.what());
        }
    }
    // Both are closed on success and failure alike, before the work file is renamed or deleted and
    // the table moved, since Windows can refuse these on an open file.
    close_data_file(key.file_number);
    control.close_database();

    // Skipped after an earlier failure, so a partly filled work file never replaces the data file.
    // A replace that fails joins the same clean-up below.
    if (failure.isEmpty() && !replace_file(work, data_path))
        failure = cannot_write(data_path);
    if (!failure.isEmpty()) {
        delete_file(work);
        report_failed_conversion(c.folder, c.table_file, failure);
        return false;
    }
    // Comes last because until the data file is in place the table is the source for another try.
    move_table_to_save(c.folder, c.table_file, c.move);
    return true;
}

} // namespace tavro
