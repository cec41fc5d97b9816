/*
 * Builds the learner list, its totals and the lookup lists in one pass over the learner table.
 * Each row first sets the shared current_learner_number, which the hostel update reads, and is
 * then checked, counted and listed. Corrections gather in a queue that is written just before the
 * walk moves on, while their row is still current. The classes counted on the way go to
 * sync_class_file after the last row.
 */
#include "ruvavo/learner_admin/grade_learner_list.h"

#include "common/datafiles/open_data_files.h"
#include "common/records/learner_identity.h"
#include "common/records/learner_lurits.h"
#include "common/records/learner_row_check.h"
#include "common/records/learner_state.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/program_values.h"
#include "common/services/progress.h"
#include "common/services/public_arrays.h"
#include "common/services/text_helpers.h"
#include "platform/dbase/data_control.h"
#include "ruvavo/learner_admin/class_file.h"
#include "ruvavo/learner_admin/hostel_file.h"
#include "ruvavo/learner_admin/learner_admin_lists.h"
#include "ruvavo/learner_admin/learner_record_checks.h"

#include <QSet>

#include <algorithm>
#include <exception>

namespace tavro {

namespace {

// A field by its place, looked up once a table; by its name when the table lacks it (-1),
// which fails naming it.
value field_at(const dbase_table& row, int index, QLatin1String name)
{
    return index >= 0 ? row.field(index) : row.field(name);
}

// The fields the load reads itself, looked up once a table: it reads every row.
struct list_fields {
    explicit list_fields(const dbase_table& table)
        : number(table.field_index(u"PD_T_NR")), inactive(table.field_index(u"PD_AKTIEF")),
          gender(table.field_index(u"PD_GESLAG")), surname(table.field_index(u"PD_VAN")),
          names(table.field_index(u"PD_NAME")), class_code(table.field_index(u"PD_KLAS")),
          birth_date(table.field_index(u"PD_G_DATUM")), id_number(table.field_index(u"PD_ID_NR"))
    {
    }
    int number;
    int inactive;
    int gender;
    int surname;
    int names;
    int class_code;
    int birth_date;
    int id_number;
};

QString text_of(const dbase_table& row, int index, const char* field)
{
    return trim_blanks(field_text(field_at(row, index, QLatin1String(field))));
}

// As learner_id_number reads the row: a field it cannot read counts as null.
value field_or_null(const dbase_table& row, int index, const char* field)
{
    // Wider than the row's own catch of dbase_error: a bad birth date or ID number costs only that
    // value, and the learner stays in the list.
    try {
        return field_at(row, index, QLatin1String(field));
    } catch (const std::exception&) {
        return value::null();
    }
}

// Adds one learner to four cells: an active female raises 3, 5, 6 and 8, an inactive male 1, 2, 7
// and 8.
void count_in_totals(std::array<int, 9>& tv_data, bool inactive, bool male)
{
    ++tv_data[inactive ? 7 : 6];
    ++tv_data[8];
    const int column = male ? 0 : 3;
    ++tv_data[column + (inactive ? 1 : 0)];
    ++tv_data[column + 2];
}

} // namespace

grade_learner_list load_grade_learner_list(data_control& ppl_dta, learner_admin_lists& lists)
{
    const keep_values keep(current_learner_number, learner_language);
    grade_learner_list list;
    public_arrays.ppl_tnr_lys.clear();
    public_arrays.ppl_tnr_data.clear();
    // k_h_lys is not cleared with the others: update_hostel_record needs its index during the
    // walk.
    lists.klas_lys.clear();
    lists.ppl_rec_lys.clear();
    lists.counter_failure_reported = false;
    // Opened before the walk, because update_hostel_record does nothing while the hostel file is
    // closed.
    open_data_files(QStringLiteral("KHDTA"), grade_year_path);

    dbase_table* table = nullptr;
    // When the table cannot be opened or has no first row to move to, the caller gets an empty
    // list, with the lists above already cleared.
    try {
        ppl_dta.refresh();
        table = &ppl_dta.recordset();
        table->move_first();
    } catch (const dbase_error&) {
        return list;
    }
    // At least 1, so that an empty table does not give the progress bar a length of zero.
    const progress_scope bar(std::max(table->record_count(), 1));
    const list_fields fields(*table);
    const learner_row_fields check_fields(*table);
    const learner_correction_fields correction_fields(*table);
    QSet<QString> numbers_listed;
    field_corrections queue;
    int position = 0;
    while (!table->eof()) {
        progress_step();
        // Counted before any check, so rows that are rejected or fail take a place too: if row 2
        // is rejected, the next listed learner has position 3.
        ++position;
        // A row that failed halfway leaves its corrections in the queue; uncleared, they would be
        // written into this row.
        queue.clear();
        try {
            // Single precision, as the hostel records hold the number and k_h_lys is keyed by it.
            current_learner_number =
                static_cast<float>(to_number(field_at(*table, fields.number, QLatin1String("PD_T_NR"))));
            renumber_long_admission_number(ppl_dta, lists);
            double checked_number = 0;
            if (!check_learner_row(ppl_dta, false, check_fields, checked_number)) {
                queue_status_correction(ppl_dta, true, queue);
                apply_field_corrections(ppl_dta, queue);
                table->move_next();
                continue;
            }
            // Any text in PD_AKTIEF other than blanks makes the learner inactive; an empty field
            // means active.
            const bool inactive = !text_of(*table, fields.inactive, "PD_AKTIEF").isEmpty();
            if (inactive) {
                queue_status_correction(ppl_dta, false, queue);
                ++list.onaktief_teller;
                if (active_learners_only) {
                    apply_field_corrections(ppl_dta, queue);
                    table->move_next();
                    continue;
                }
            } else {
                ++list.aktief_teller;
            }
            // The number as the check left it (it may give one), read once for both texts.
            const value number = field_at(*table, fields.number, QLatin1String("PD_T_NR"));
            const QString number_text = field_text(number);
            // For a number that occurs twice only the first row enters these two arrays, which
            // stay in step with each other; the later row is still listed below. The position is
            // stored from 0 here.
            if (!numbers_listed.contains(single_text(current_learner_number))) {
                numbers_listed.insert(single_text(current_learner_number));
                public_arrays.ppl_tnr_lys.append(number_text);
                public_arrays.ppl_tnr_data.append(position - 1);
            }
            const QString gender = text_of(*table, fields.gender, "PD_GESLAG");
            // Every gender other than "M", an empty one included, is counted in the female
            // columns.
            count_in_totals(list.tv_data, inactive, gender == u"M");

            // The corrections only join the queue here, so the fields read below still have their
            // stored values.
            correct_learner_row(ppl_dta, correction_fields, queue);

            grade_list_learner row;
            row.position = position;
            row.admission = double_text(to_number(number));
            row.names = text_of(*table, fields.surname, "PD_VAN") + QStringLiteral(", ") +
                        to_proper_text(text_of(*table, fields.names, "PD_NAME"));
            row.id_number = learner_id_from(field_or_null(*table, fields.birth_date, "PD_G_DATUM"),
                                            field_or_null(*table, fields.id_number, "PD_ID_NR"));
            row.lurits = field_text(lurits_id_of(row.id_number));
            if (row.lurits.isEmpty())
                row.lurits = QStringLiteral("0");
            row.class_code = text_of(*table, fields.class_code, "PD_KLAS");
            row.gender = gender;
            row.inactive = inactive;
            list.rows.push_back(row);
            // The size after push_back is the row's number from 1: the first learner listed gets
            // 1, not 0.
            lists.ppl_rec_lys.add(row.admission, static_cast<int>(list.rows.size()));

            update_hostel_record(ppl_dta, lists.k_h_lys);
            queue_examination_number(ppl_dta, queue);
            // Only the counted code loses its "/" and ",": "8/A" is counted as "8A", while the row
            // keeps "8/A".
            QString class_code = row.class_code;
            class_code.remove(u'/').remove(u',');
            if (!class_code.isEmpty())
                lists.klas_lys.count_learner(class_code);
            apply_field_corrections(ppl_dta, queue);
            table->move_next();
        } catch (const dbase_error&) {
            // A record that cannot be read is passed over; the load goes on with the next.
            try {
                table->move_next();
            } catch (const dbase_error&) {
                // Without a move the loop would meet the same row for ever, so the walk ends here
                // and keeps the rows listed so far.
                break;
            }
        }
    }
    // Must come before sync_class_file: with no classes counted, it would free every class record
    // in the file.
    if (list.rows.empty())
        return list;
    // Inactive learners were counted although they were not listed. With 12 active and 3 inactive
    // the total becomes 12, the number of learners the list was meant to show.
    if (active_learners_only)
        list.onaktief_teller = 0;
    list.totaal_teller = list.aktief_teller + list.onaktief_teller;
    sync_class_file(lists.klas_lys);
    return list;
}

} // namespace tavro
