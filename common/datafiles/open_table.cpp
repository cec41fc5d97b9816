#include "common/datafiles/open_table.h"

#include "common/datafiles/combined_learner_table.h"
#include "common/datafiles/drive_check.h"
#include "common/datafiles/open_data_files.h"
#include "common/datafiles/random_file.h"
#include "common/datafiles/conversion_hold.h"
#include "common/datafiles/repair_on_reading.h"
#include "common/datafiles/stored_change.h"
#include "common/datafiles/write_failures.h"
#include "common/services/data_path_tool.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/record_locks.h"
#include "common/services/text_helpers.h"
#include "platform/dbase/data_control.h"
#include "platform/dbase/table_salvage.h"
#include "platform/dialogs.h"
#include "platform/file_io.h"
#include "platform/program_runner.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"

namespace tavro {

namespace {

std::function<void()>& close_out_handler()
{
    static std::function<void()> handler;
    return handler;
}

int close_out_count = 0;

void close_out()
{
    ++close_out_count;
    if (close_out_handler())
        close_out_handler()();
    else
        end_program(0);
}

QString file_in(const QString& folder, const QString& table, const char* extension)
{
    return join_suite_path(folder, table + QLatin1String(extension));
}

QString repair_folder(const QString& folder)
{
    const QString root = admin_data_path.trimmed().isEmpty() ? folder : admin_data_path;
    return join_suite_path(root, QStringLiteral("temp"));
}

// A table that a window asks for and that is missing gets its template. A missing memo file of
// a table that is there is left to the repair: its records may name memos that are gone.
bool restore_template(const QString& folder, const QString& table)
{
    const QString dbf = file_in(folder, table, ".dbf");
    const QString dbt = file_in(folder, table, ".dbt");
    const QString org = file_in(program_folder, table, ".org");
    const QString ort = file_in(program_folder, table, ".ort");
    // Neither can be read nor made, nor repaired.
    for (const QString& file : {dbf, dbt}) {
        if (folder_exists(file)) {
            report_folder_in_the_way(to_upper_text(file));
            return false;
        }
    }
    if (!file_exists(dbf)) {
        if (!file_exists(org))
            return false;
        // The table and its memo file come together or not at all.
        change_set change;
        if (copy_file(org, dbf) && file_exists(ort))
            copy_file(ort, dbt);
        change.finish();
    }
    return true;
}

void show_corrupt(const QString& folder, const QString& table)
{
    const QString t = to_upper_text(table);
    const QString f = to_upper_text(folder);
    message_box(in_language(QStringLiteral("LEêR  '") + t + QStringLiteral("'  IN  '") + f +
                                QStringLiteral("'  IS KORRUP!\r\nHERWIN ASB U LAASTE RUGSTEUN KOPIE ..."),
                            QStringLiteral("FILE  '") + t + QStringLiteral("'  IN  '") + f +
                                QStringLiteral("'  IS CORRUPT!\r\nPLEASE RESTORE YOUR LAST BACKUP COPY ...")),
                dialog_buttons::ok, dialog_icon::critical);
}

void show_dataset_message(const QString& folder, const QString& table, const QString& af_tail,
                          const QString& en_tail)
{
    const QString path = folder + u'\\' + table;
    message_box(in_language(to_upper_text(QStringLiteral("DATASTEL ") + path) + af_tail,
                            to_upper_text(QStringLiteral("DATASET ") + path) + en_tail),
                dialog_buttons::ok, dialog_icon::critical);
}

QString table_name_text(const QString& folder, const QString& table)
{
    return suite_file_name(folder) + u'\\' + to_upper_text(table);
}

void show_repaired(const QString& folder, const QString& table, const QString& copy, const QString& af_what,
                   const QString& en_what)
{
    const QString t = to_upper_text(table);
    const QString f = to_upper_text(folder);
    const QString k = to_upper_text(copy);
    const QString text = in_language(
        QStringLiteral("LEêR  '") + t + QStringLiteral("'  IN  '") + f + QStringLiteral("'  WAS BESKADIG ") +
            af_what + QStringLiteral(".\r\nDIE OU LEêRS IS BEWAAR AS  '") + k + QStringLiteral("' ..."),
        QStringLiteral("FILE  '") + t + QStringLiteral("'  IN  '") + f + QStringLiteral("'  WAS DAMAGED ") +
            en_what + QStringLiteral(".\r\nTHE OLD FILES ARE KEPT AS  '") + k + QStringLiteral("' ..."));
    // A change that is put back takes the repair and its copies with it.
    when_change_kept([text] { message_box(text, dialog_buttons::ok, dialog_icon::exclamation); });
}

// A table and its memo file are repaired together or not at all: the memo pointers of the one
// name blocks of the other.
stored_change table_repair_change(const QString& name)
{
    return stored_change(QStringLiteral("DIE TABEL ") + name + QStringLiteral(" IS NIE HERSTEL NIE."),
                         QStringLiteral("THE TABLE ") + name + QStringLiteral(" WAS NOT REPAIRED."));
}

// Where not one record of a damaged table can be read, its template takes its place.
bool replace_by_template(repair_on_reading& repair, const QString& folder, const QString& table)
{
    const QString dbf = file_in(folder, table, ".dbf");
    const QString dbt = file_in(folder, table, ".dbt");
    const QString org = file_in(program_folder, table, ".org");
    const QString ort = file_in(program_folder, table, ".ort");
    if (!file_exists(org) || !repair.copy_aside())
        return false;
    const QString name = table_name_text(folder, table);
    {
        stored_change change = table_repair_change(name);
        // The old memo texts belong to records that are gone.
        if (copy_stored_file(org, dbf) && file_exists(ort))
            copy_stored_file(ort, dbt);
        if (!change.finish()) {
            repair.finish(QString(), QString());
            return false;
        }
    }
    repair.written(true, name + QStringLiteral(" BESKADIG: LEË TABEL"), name + QStringLiteral(" DAMAGED: EMPTY TABLE"));
    show_repaired(folder, table, repair.copy_path(),
                  QStringLiteral("EN IS MET 'N LEë TABEL VERVANG: NIE EEN REKORD KON GELEES WORD NIE"),
                  QStringLiteral("AND HAS BEEN REPLACED BY AN EMPTY TABLE: NOT ONE RECORD COULD BE READ"));
    return true;
}

// A damaged table keeps every record that can be read, a repair on reading: the table's files go
// to the repair folder first, numbered, as tables of several folders meet there; nothing is
// replaced when they cannot be kept. Only where not one record can be read does the template
// take the table's place.
bool repair_table(const QString& folder, const QString& table)
{
    const QString dbf = file_in(folder, table, ".dbf");
    const QString dbt = file_in(folder, table, ".dbt");
    // Decided again under the hold: two workstations opening one damaged table at once repair it
    // once, the second finding it whole (the open is tried again).
    const conversion_hold hold(dbf, hold_for::repair);
    if (hold.busy())
        return false;
    const QByteArray old_table = read_file(dbf).value_or(QByteArray());
    const std::optional<QByteArray> old_memo = file_exists(dbt) ? read_file(dbt) : std::nullopt;
    // The template shows the fields a header's damaged item belonged to.
    const QString org = file_in(program_folder, table, ".org");
    const table_salvage salvage =
        salvage_table(old_table, old_memo, file_exists(org) ? read_file(org) : std::nullopt);

    if (salvage.readable && !salvage.header_mended && salvage.kept == salvage.header_count &&
        salvage.table == old_table && !salvage.memo)
        return true;
    repair_on_reading repair(dbf, repair_folder(folder));
    repair.keep_with(dbt);
    if (!salvage.readable || (salvage.kept == 0 && salvage.header_count > 0))
        return replace_by_template(repair, folder, table);
    if (!old_memo && salvage.memo && salvage.memos_dropped == 0 && salvage.kept == salvage.header_count) {
        // Only the memo file is missing, and no record names a memo: nothing is lost.
        const QString ort = file_in(program_folder, table, ".ort");
        return file_exists(ort) ? copy_stored_file(ort, dbt) : write_stored_file(dbt, *salvage.memo);
    }
    if (!repair.copy_aside())
        return false;
    const QString name = table_name_text(folder, table);
    const QString kept = QString::number(salvage.kept);
    {
        stored_change change = table_repair_change(name);
        if ((salvage.table == old_table || write_stored_file(dbf, salvage.table)) && salvage.memo)
            write_stored_file(dbt, *salvage.memo);
        if (!change.finish()) {
            repair.finish(QString(), QString());
            return false;
        }
    }
    repair.written(true, name + QStringLiteral(" BESKADIG: ") + kept + QStringLiteral(" REKORDS BEHOU"),
                   name + QStringLiteral(" DAMAGED: ") + kept + QStringLiteral(" RECORDS KEPT"));
    if (salvage.memo)
        repair.written(true, name + QStringLiteral(" MEMO HERSTEL"), name + QStringLiteral(" MEMO REPAIRED"));
    const QString dropped = QString::number(salvage.memos_dropped);
    show_repaired(folder, table, repair.copy_path(),
                  QStringLiteral("EN SY ") + kept + QStringLiteral(" VOLLEDIGE REKORDS IS BEHOU") +
                      (salvage.memos_dropped == 0
                           ? QString()
                           : QStringLiteral(", SONDER ") + dropped +
                                 QStringLiteral(" MEMO-TEKSTE WAT NIE GELEES KON WORD NIE")),
                  QStringLiteral("AND ITS ") + kept + QStringLiteral(" WHOLE RECORDS HAVE BEEN KEPT") +
                      (salvage.memos_dropped == 0
                           ? QString()
                           : QStringLiteral(", WITHOUT ") + dropped +
                                 QStringLiteral(" MEMO TEXTS THAT COULD NOT BE READ")));
    return true;
}

// Records past a header's count that no repair could take in are not read; the table is named
// once a run, as a record file ending in part of a record is.
void report_records_past_count(const dbase_table& rs, const QString& folder, const QString& table)
{
    if (rs.records_past_count() <= 0 || !first_report_of(rs.path(), "past count"))
        return;
    const QString n = QString::number(rs.records_past_count());
    const QString path = to_upper_text(file_in(folder, table, ".dbf"));
    message_box(in_language(QStringLiteral("DIE TABEL ") + path + QStringLiteral(" HOU ") + n +
                                QStringLiteral(" REKORDS NA DIE GETAL IN SY KOP. HULLE WORD NIE GELEES NIE, "
                                               "EN GEEN REKORD WORD OOR HULLE BYGEVOEG NIE."),
                            QStringLiteral("THE TABLE ") + path + QStringLiteral(" HOLDS ") + n +
                                QStringLiteral(" RECORDS PAST THE COUNT IN ITS HEADER. THEY ARE NOT READ, AND NO "
                                               "RECORD IS ADDED OVER THEM.")),
                dialog_buttons::ok, dialog_icon::exclamation);
}

bool is_local_admin_folder(const QString& folder)
{
    const QString parent = to_upper_text(parent_suite_folder(folder)).trimmed();
    return parent == u"C:\\KORVANDIS\\ADMIN" || parent == u"C:\\TAVRONIMBA\\KORVANDIS\\ADMIN";
}

void detach(data_control& control)
{
    control.set_database_name(QString());
    control.set_record_source(QString());
    control.close_database();
}

} // namespace

int table_close_outs()
{
    return close_out_count;
}

void set_table_close_out(std::function<void()> handler)
{
    close_out_handler() = std::move(handler);
}

bool open_table_on_data_control(const QString& folder, data_control& control, bool require_records,
                                const QString& table_name, bool exclusive)
{
    QString f = folder;
    return open_table_on_data_control(f, control, require_records, table_name, exclusive);
}

bool open_table_on_data_control(QString& folder, data_control& control, bool require_records,
                                const QString& table_name, bool& exclusive)
{
    if (folder.trimmed().isEmpty())
        return false;
    require_drive(folder);
    make_path_lock_file();

    QString table = table_name.isEmpty() ? control.name() : table_name;
    if (!folder_exists(folder)) {
        // The drive was checked above; a folder without a drive part is not created.
        if (!drive_part(folder.trimmed()).isEmpty())
            create_folder_path(folder);
        if (!folder_exists(folder))
            return false;
    }

    if (table == u"ppl_dta") {
        control.set_caption(QStringLiteral("ppl_cmp"));
        table = QStringLiteral("ppl_cmp");
        // A learner table is never made outside a grade folder (the staff folder, which the
        // staff browser makes the program's folder).
        if (!file_exists(file_in(folder, QStringLiteral("Ppl_cmp"), ".dbf")) && !is_grade_folder(folder))
            return false;
        if (!file_exists(file_in(folder, QStringLiteral("Ppl_cmp"), ".dbf"))) {
            build_combined_learner_table(folder, control);
            // A build that could not finish leaves the older tables where they are; an empty
            // template in their place would hide them for good.
            if (!file_exists(file_in(folder, QStringLiteral("Ppl_cmp"), ".dbf")) &&
                file_exists(file_in(folder, QStringLiteral("Ppl_dta"), ".dbf")))
                return false;
        }
    }

    bool repaired = false;
    bool past_count_left = false; // its repair could not be made: the table is read as it is
    while (true) {
        if (!restore_template(folder, table))
            return false;
        if (!folder.contains(u'\\'))
            folder += u'\\';
        detach(control);
        if (control.caption() == u"ppl_cmp") {
            if (is_local_admin_folder(folder))
                exclusive = true;
            if (!path_folder_exists(folder))
                return false;
        }

        // One open with the wanted mode, so that a refusal is answered with its message.
        control.set_database_name(folder);
        control.set_record_source(table + QStringLiteral(".dbf"));
        control.set_exclusive(exclusive);
        try {
            control.refresh();
        } catch (const dbase_error& e) {
            switch (e.failure()) {
            case dbase_failure::not_found:
                return false;
            case dbase_failure::unusable:
            case dbase_failure::format:
                if (!repaired && repair_table(folder, table)) {
                    repaired = true;
                    continue;
                }
                show_corrupt(folder, table);
                close_out();
                return false;
            case dbase_failure::disk:
                show_corrupt(folder, table);
                close_out();
                return false;
            case dbase_failure::read_only:
                show_dataset_message(folder, table,
                                     QStringLiteral("  IS 'READ ONLY' ... SKAKEL TAVRO-NIMBA !"),
                                     QStringLiteral("  IS 'READ ONLY' ... CONTACT TAVRO-NIMBA !"));
                end_program(0);
            case dbase_failure::in_use:
                show_dataset_message(folder, table,
                                     QStringLiteral("  REEDS IN GEBRUIK ... PROBEER WEER LATER !"),
                                     QStringLiteral("  ALREADY IN  USE ... TRY AGAIN LATER !"));
                close_out();
                return false;
            default:
                message_box(QString::number(e.number()) + QStringLiteral(" ... ") + e.description());
                end_program(0);
            }
        }

        try {
            dbase_table& rs = control.recordset();
            if ((rs.record_count() != 0 && rs.eof()) || rs.memo_damaged()) {
                control.close_database();
                if (!repaired && repair_table(folder, table)) {
                    repaired = true;
                    continue;
                }
                return false;
            }
            // A count cut short hides whole records from every list: repaired as the other
            // damage is, so that the count takes them in again.
            if (rs.records_past_count() > 0 && !repaired && !past_count_left) {
                control.close_database();
                repaired = repair_table(folder, table);
                past_count_left = !repaired;
                continue;
            }
            report_records_past_count(rs, folder, table);
            if (require_records && (rs.record_count() == 0 || rs.eof()))
                return false;
            if (rs.record_count() > 0 && !rs.eof()) {
                rs.move_last();
                rs.move_first();
            }
            return true;
        } catch (const dbase_error&) {
            return false;
        }
    }
}

} // namespace tavro
