#include "common/datafiles/combined_learner_table.h"

#include "common/datafiles/shared_data_control.h"
#include "common/services/globals.h"
#include "platform/dbase/data_control.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"

#include <QHash>

namespace tavro {

namespace {

QString file_in(const QString& folder, const char* name)
{
    return join_suite_path(folder, QLatin1String(name));
}

void point_at(data_control& control, const QString& folder, const char* table, bool exclusive = false)
{
    control.close_database();
    control.set_database_name(folder);
    control.set_record_source(QLatin1String(table));
    control.set_exclusive(exclusive);
    control.refresh();
}

// Sets every field of the target's row that the source row has a field of the same name for.
// A field the target lacks or cannot hold is passed over; a text too long is cut to the width.
void copy_row(const dbase_table& from, dbase_table& to)
{
    for (int i = 0; i < from.field_count(); ++i) {
        const int target = to.field_index(from.fields()[i].name);
        if (target < 0)
            continue;
        try {
            const value v = from.field(i);
            try {
                to.set_field(target, v);
            } catch (const dbase_error& e) {
                if (e.failure() != dbase_failure::too_long || !v.text())
                    throw;
                to.set_field(target, v.text()->left(to.fields()[target].length));
            }
        } catch (const dbase_error&) {
        }
    }
}

// Moves the older tables out of the folder, each deleted only once its copy is made.
void clear_up(const QString& folder)
{
    const QString temp = join_suite_path(folder, QStringLiteral("temp"));
    if (!folder_exists(temp))
        create_folder(temp);
    for (const char* name : {"Ppl_dta.dbf", "Ppl_dta.dbt", "Ppl_xtra.dbf", "Ppl_xtra.dbt"}) {
        const QString file = file_in(folder, name);
        if (file_exists(file) && copy_file(file, file_in(temp, name)))
            delete_file(file);
    }
}

enum class carry_result { done, failed, busy };

// The learner rows in table order, each followed by its extra data. The older tables are left
// alone when the combined table could not be written, or another workstation holds it.
carry_result carry_older_rows(const QString& folder, data_control& control)
{
    data_control& source = data1();
    try {
        point_at(source, folder, "ppl_dta");
    } catch (const dbase_error&) {
        source.close_database();
        // Without the older table there are no learner rows to carry. One that is there but
        // cannot be read (another workstation holds it, or it is damaged) is no empty table:
        // it stays where it is for a later opening.
        return file_exists(file_in(folder, "Ppl_dta.dbf")) ? carry_result::failed : carry_result::done;
    }

    // The whole fill holds the new table exclusively, so a second workstation opening the same
    // new folder waits for it instead of rebuilding underneath it.
    try {
        point_at(control, folder, "ppl_cmp", true);
    } catch (const dbase_error& e) {
        source.close_database();
        control.close_database();
        return e.failure() == dbase_failure::in_use ? carry_result::busy : carry_result::failed;
    }
    dbase_table& combined = control.recordset();

    QHash<QString, int> row_of_learner;
    try {
        dbase_table& rows = source.recordset();
        rows.move_first();
        for (int n = 0; !rows.eof(); ++n) {
            QString key;
            try {
                key = rows.field(u"pd_t_nr").text_or_empty();
            } catch (const dbase_error&) {
            }
            // Extra data joins the first learner row of a number.
            if (!row_of_learner.contains(key))
                row_of_learner.insert(key, n);
            combined.add_new();
            copy_row(rows, combined);
            combined.update();
            rows.move_next();
        }
    } catch (const dbase_error&) {
        source.close_database();
        control.close_database();
        return carry_result::failed;
    }
    source.close_database();

    if (file_exists(file_in(folder, "Ppl_xtra.dbf"))) {
        try {
            point_at(source, folder, "Ppl_xtra");
            dbase_table& extras = source.recordset();
            for (extras.move_first(); !extras.eof(); extras.move_next()) {
                try {
                    const auto found = row_of_learner.constFind(extras.field(u"px_t_nr").text_or_empty());
                    if (found == row_of_learner.cend())
                        continue;
                    combined.move_first();
                    combined.move(*found);
                    combined.edit();
                    copy_row(extras, combined);
                    combined.update();
                } catch (const dbase_error&) {
                    combined.cancel_update();
                }
            }
        } catch (const dbase_error&) {
        }
        source.close_database();
    }
    return carry_result::done;
}

void reopen_learner_table(data_control& control, const QString& folder, bool exclusive)
{
    try {
        point_at(control, folder, "ppl_cmp", exclusive);
    } catch (const dbase_error&) {
        control.close_database();
    }
}

void rebuild(const QString& folder, data_control& control)
{
    const bool exclusive = control.exclusive();
    // Another workstation filling the table holds it: leave the table to it.
    try {
        point_at(control, folder, "ppl_cmp", true);
    } catch (const dbase_error&) {
        control.close_database();
        return;
    }
    control.close_database();

    const QString cmp = file_in(folder, "Ppl_cmp.dbf");
    const QString cmp_memo = file_in(folder, "Ppl_cmp.dbt");
    const QString bak = file_in(folder, "cmp_bak.dbf");
    const QString bak_memo = file_in(folder, "cmp_bak.dbt");
    const QString org = file_in(program_folder, "Ppl_cmp.org");
    const QString ort = file_in(program_folder, "Ppl_cmp.ort");
    if (!file_exists(org))
        return;
    delete_file(bak);
    delete_file(bak_memo);
    // The rows live on only in the copy: nothing is replaced unless it was made.
    if (!copy_file(cmp, bak) || (file_exists(cmp_memo) && !copy_file(cmp_memo, bak_memo)))
        return;
    if (!copy_file(org, cmp))
        return;
    if (file_exists(ort))
        copy_file(ort, cmp_memo);

    data_control& source = data1();
    try {
        point_at(source, folder, "cmp_bak");
        point_at(control, folder, "ppl_cmp", true);
        dbase_table& rows = source.recordset();
        if (rows.record_count() == 0) {
            source.close_database();
            reopen_learner_table(control, folder, exclusive);
            return;
        }
        dbase_table& combined = control.recordset();
        for (rows.move_first(); !rows.eof(); rows.move_next()) {
            combined.add_new();
            copy_row(rows, combined);
            combined.update();
        }
    } catch (const dbase_error&) {
        // The rows are still in cmp_bak; the older tables stay until a build completes.
        source.close_database();
        reopen_learner_table(control, folder, exclusive);
        return;
    }
    source.close_database();
    clear_up(folder);
    reopen_learner_table(control, folder, exclusive);
}

} // namespace

void build_combined_learner_table(const QString& folder, data_control& control)
{
    const QString cmp = file_in(folder, "Ppl_cmp.dbf");
    const QString cmp_memo = file_in(folder, "Ppl_cmp.dbt");
    if (file_exists(cmp)) {
        rebuild(folder, control);
        return;
    }
    const QString org = file_in(program_folder, "Ppl_cmp.org");
    const QString ort = file_in(program_folder, "Ppl_cmp.ort");
    if (!file_exists(org))
        return;
    if (!folder_exists(folder))
        create_folder_path(folder);
    copy_file(org, cmp);
    const bool made_memo = !file_exists(cmp_memo) && file_exists(ort) && copy_file(ort, cmp_memo);
    if (!file_exists(file_in(folder, "Ppl_dta.dbf")) && !file_exists(cmp))
        return;

    const bool exclusive = control.exclusive();
    const carry_result carried = carry_older_rows(folder, control);
    if (carried == carry_result::busy)
        return;
    if (carried == carry_result::failed) {
        control.close_database();
        delete_file(cmp);
        if (made_memo)
            delete_file(cmp_memo);
        return;
    }
    clear_up(folder);
    reopen_learner_table(control, folder, exclusive);
}

} // namespace tavro
