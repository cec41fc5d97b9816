/*
 * Gives a learner's preferred name, either from a table row or from the PPLDEL record buffer. A
 * blank one is derived from the first word of the names and stored, so a later call finds it
 * filled in. The table path stores through set_table_field, the record path through
 * change_owned_record with a test and a change passed as callbacks.
 */
#include "common/datafiles/write_failures.h"
#include "common/records/learner_preferred_name.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/record_change.h"
#include "common/records/store_learner_record.h"
#include "common/services/field_helpers.h"
#include "common/services/language.h"
#include "platform/dbase/data_control.h"

namespace tavro {

QString first_name_of(const QString& names)
{
    const QString trimmed = trim_blanks(names);
    // Trimming comes first, or a leading blank would give an empty name. "Anna Maria" has its
    // blank at 4 and gives "Anna"; a single name has no blank (-1) and is returned whole.
    const qsizetype blank = trimmed.indexOf(u' ');
    return blank < 0 ? trimmed : trimmed.left(blank);
}

QString preferred_name_from_names(data_control& control)
{
    const dbase_table& row = control.recordset();
    const QString preferred = trim_blanks(field_text(row.field(QStringLiteral("px_noemnm"))));
    if (!preferred.isEmpty())
        return preferred;
    const QString first = first_name_of(field_text(row.field(QStringLiteral("pd_name"))));
    set_table_field(control, QStringLiteral("px_noemnm"), value(first));
    return first;
}

QString preferred_name_in_record()
{
    auto& file = keys::PPLDEL;
    const QString preferred = trimmed_field_text(file.record.PX_NOEMNM);
    if (!preferred.isEmpty())
        return preferred;
    const QString first = first_name_of(field_text(value(file.record.PD_NAME.get())));
    // The caller read the record by number, which left it as the key's current record. The
    // name goes into it as it is under its lock while it is still this learner's.
    const float learner = file.record.PD_T_NR;
    // Compares with the number copied out beforehand, because the callback looks at file.record
    // and not at the bytes it is handed.
    const auto is_learner = [&](std::span<const char>) { return file.record.PD_T_NR == learner; };
    const auto set_name = [&](std::span<char>) {
        // Tested again at the moment of writing, so that a name filled in meanwhile is not
        // replaced by the derived one.
        if (trimmed_field_text(file.record.PX_NOEMNM).isEmpty())
            file.record.PX_NOEMNM.set(first);
    };
    // Without a current record there is nothing to write to, and the short circuit keeps such a
    // number from reaching change_owned_record.
    if (file.current_record < 1 ||
        change_owned_record(file, file.current_record, is_learner, set_name) != owned_change::changed)
        throw learner_file_error(
            with_write_failure_reason(QStringLiteral("Ppl_del_random.txt: ") +
                                      in_language(QStringLiteral("DIE NOEMNAAM KAN NIE GESKRYF WORD NIE"),
                                                  QStringLiteral("THE PREFERRED NAME CANNOT BE WRITTEN"))));
    // Taken from the record and not from first, as set_name may have kept a name already there.
    return trimmed_field_text(file.record.PX_NOEMNM);
}

} // namespace tavro
