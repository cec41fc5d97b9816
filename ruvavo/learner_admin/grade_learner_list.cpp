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

namespace tavro {

namespace {

QString text_of(const dbase_table& row, const char* field)
{
    return trim_blanks(field_text(row.field(QLatin1String(field))));
}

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
    lists.klas_lys.clear();
    lists.ppl_rec_lys.clear();
    lists.counter_failure_reported = false;
    open_data_files(QStringLiteral("KHDTA"), grade_year_path);

    dbase_table* table = nullptr;
    try {
        ppl_dta.refresh();
        table = &ppl_dta.recordset();
        table->move_first();
    } catch (const dbase_error&) {
        return list;
    }
    const progress_scope bar(std::max(table->record_count(), 1));
    QSet<QString> numbers_listed;
    field_corrections queue;
    int position = 0;
    while (!table->eof()) {
        progress_step();
        ++position;
        queue.clear();
        try {
            current_learner_number = static_cast<float>(to_number(table->field(QStringLiteral("PD_T_NR"))));
            renumber_long_admission_number(ppl_dta, lists);
            if (!check_learner_row(ppl_dta, false)) {
                queue_status_correction(ppl_dta, true, queue);
                apply_field_corrections(ppl_dta, queue);
                table->move_next();
                continue;
            }
            const bool inactive = !text_of(*table, "PD_AKTIEF").isEmpty();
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
            const QString number_text = field_text(table->field(QStringLiteral("PD_T_NR")));
            if (!numbers_listed.contains(single_text(current_learner_number))) {
                numbers_listed.insert(single_text(current_learner_number));
                public_arrays.ppl_tnr_lys.append(number_text);
                public_arrays.ppl_tnr_data.append(position - 1);
            }
            const QString gender = text_of(*table, "PD_GESLAG");
            count_in_totals(list.tv_data, inactive, gender == u"M");

            correct_learner_row(ppl_dta, queue);

            grade_list_learner row;
            row.position = position;
            row.admission = double_text(to_number(table->field(QStringLiteral("PD_T_NR"))));
            row.names =
                text_of(*table, "PD_VAN") + QStringLiteral(", ") + to_proper_text(text_of(*table, "PD_NAME"));
            row.id_number = learner_id_number(ppl_dta);
            row.lurits = field_text(lurits_id_of(row.id_number));
            if (row.lurits.isEmpty())
                row.lurits = QStringLiteral("0");
            row.class_code = text_of(*table, "PD_KLAS");
            row.gender = gender;
            row.inactive = inactive;
            list.rows.push_back(row);
            lists.ppl_rec_lys.add(row.admission, static_cast<int>(list.rows.size()));

            update_hostel_record(ppl_dta, lists.k_h_lys);
            queue_examination_number(ppl_dta, queue);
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
                break;
            }
        }
    }
    if (list.rows.empty())
        return list;
    if (active_learners_only)
        list.onaktief_teller = 0;
    list.totaal_teller = list.aktief_teller + list.onaktief_teller;
    sync_class_file(lists.klas_lys);
    return list;
}

} // namespace tavro
