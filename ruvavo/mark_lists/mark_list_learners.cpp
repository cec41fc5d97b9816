/*
 * Walks the open learner table once, keeps the active records that pass the row check, and turns
 * each into the 14 text cells that printed mark lists read. During the walk it also fills two
 * shared lists, ppl_lys and klas_lys, which therefore stay in table order. The learners themselves
 * are sorted only afterwards, so a place in the returned vector does not match a place in those
 * lists. The column headings for showing the same cells come from here too.
 */
#include "ruvavo/mark_lists/mark_list_learners.h"

#include "common/records/learner_identity.h"
#include "common/records/learner_index.h"
#include "common/records/learner_list.h"
#include "common/records/learner_row_check.h"
#include "common/services/field_helpers.h"
#include "common/services/progress.h"
#include "common/services/text_helpers.h"
#include "common/windows/report_list_model.h"
#include "platform/dbase/data_control.h"
#include "platform/dbase/dbase_table.h"
#include "platform/value.h"

#include <algorithm>

namespace tavro {

namespace {

// A field of the current row as field_text gives it; empty text for a field the table lacks.
QString field_of(const dbase_table& t, const char* name)
{
    const int index = t.field_index(QLatin1String(name));
    return index < 0 ? QString() : field_text(t.field(index));
}

int declared_width(const dbase_table& t, const char* name)
{
    const int index = t.field_index(QLatin1String(name));
    return index < 0 ? 0 : t.fields()[static_cast<std::size_t>(index)].length;
}

} // namespace

QList<list_column> mark_list_learner_columns(bool afrikaans)
{
    QList<list_column> columns{
        {afrikaans ? QStringLiteral("NR") : QStringLiteral("NO"), 500, false},
        {afrikaans ? QStringLiteral("VAN & NAME") : QStringLiteral("SURNAME & NAMES"), 5500, false},
        {afrikaans ? QStringLiteral("T.NR") : QStringLiteral("A.NO"), 1000, true},
    };
    // Columns 4 to 14 carry no heading but must still be there, so that the column count agrees
    // with ml_column_count and each cell has its column.
    for (int c = 4; c <= ml_column_count; ++c)
        columns.append({QString(), 1000, false});
    return columns;
}

std::vector<mark_list_learner> load_mark_list_learners(data_control& table, bool call_names)
{
    std::vector<mark_list_learner> learners;
    numbered_list& numbers = ppl_lys();
    QStringList& classes = klas_lys();
    // Emptied before the database check, so a control without a database leaves no entries of an
    // earlier table behind.
    numbers.clear();
    classes.clear();
    if (!table.has_database())
        return learners;
    dbase_table& t = table.recordset();
    // The progress range is kept at 1 or more, also for an empty table.
    progress_scope progress(std::max(t.record_count(), 1));
    const int surname_width = declared_width(t, "PD_VAN");
    t.move_first();
    int position = 0;
    while (!t.eof()) {
        // Counted before the record is checked: if record 2 is inactive, the learners listed
        // around it get positions 1 and 3.
        ++position;
        progress_step();
        if (check_learner_row(table, false) && trim_blanks(field_of(t, "PD_AKTIEF")).isEmpty()) {
            const QString surname = field_of(t, "PD_VAN");
            const QString names = field_of(t, "PD_NAME");
            const QString name_part =
                call_names ? trim_blanks(field_of(t, "PX_NOEMNM")) : names_with_initials(value(names), 1);
            const double admission = leading_number(field_of(t, "PD_T_NR"));
            const QString class_code = trim_blanks(field_of(t, "PD_KLAS"));
            mark_list_learner learner;
            learner.cells = QStringList{
                QString::number(position),
                surname + QStringLiteral(", ") + names,
                double_text(admission),
                double_text(leading_number(field_of(t, "PD_S_NR"))),
                field_of(t, "PX_EKS_NR"),
                trim_blanks(surname) + QStringLiteral(", ") + name_part,
                class_code,
                trim_blanks(field_of(t, "PD_TAAL")),
                trim_blanks(field_of(t, "PD_GESLAG")),
                learner_id_number(table),
                trim_blanks(field_of(t, "PD_IK_VB")),
                trim_blanks(field_of(t, "PD_IK_NV")),
                trim_blanks(field_of(t, "PD_IK_TOT")),
                pad_right(value(surname), surname_width) + QStringLiteral(", ") + name_part,
            };
            learners.push_back(std::move(learner));
            // The admission number leads back to the record's place in the table, not to the
            // learner's place in the sorted result.
            numbers.add(admission_key(admission), position);
            classes.append(class_code);
        }
        // Stands outside the condition, so a record that is passed over still moves the walk on;
        // otherwise the loop would not end.
        t.move_next();
    }
    // Learners with equal keys stay in table order.
    std::stable_sort(learners.begin(), learners.end(),
                     [](const mark_list_learner& a, const mark_list_learner& b) {
                         return a.cell(ml_sort_key) < b.cell(ml_sort_key);
                     });
    return learners;
}

} // namespace tavro
