#include "common/datafiles/write_failures.h"
#include "common/records/learner_preferred_name.h"

#include "common/datafiles/data_file_keys.h"
#include "common/records/store_learner_record.h"
#include "common/services/field_helpers.h"
#include "common/services/language.h"
#include "platform/dbase/data_control.h"

namespace tavro {

QString first_name_of(const QString& names)
{
    const QString trimmed = trim_blanks(names);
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
    file.record.PX_NOEMNM.set(first);
    // The caller read the record by number, which left it as the key's current record.
    if (!file.is_open() || file.current_record < 1 || !file.write(file.current_record))
        throw learner_file_error(
            with_write_failure_reason(QStringLiteral("Ppl_del_random.txt: ") +
                                      in_language(QStringLiteral("DIE NOEMNAAM KAN NIE GESKRYF WORD NIE"),
                                                  QStringLiteral("THE PREFERRED NAME CANNOT BE WRITTEN"))));
    return first;
}

} // namespace tavro
