/*
 * Turns the records of the removed-learner file into display rows in one forward pass. The file is
 * opened first, because the loop and the progress bar take their bounds from its record count.
 * Each record then passes through the shared record buffer, is tested and is copied out as text.
 */
#include "common/records/removed_learner_list.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/open_data_files.h"
#include "common/records/learner_index.h"
#include "common/records/learner_state.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/program_values.h"
#include "common/services/progress.h"
#include "common/services/text_helpers.h"

namespace tavro {

std::vector<removed_learner_row> read_removed_learners()
{
    const keep_values keep(current_learner_number);
    open_data_files(QStringLiteral("PPLDEL"), grade_year_path);
    auto& file = keys::PPLDEL;
    const progress_scope bar(file.record_count);
    keyed_learner_index& grade_keys = grade_key_index();
    // Emptied before the loop, since the appends below would otherwise add to the entries of an
    // earlier list.
    grade_keys.keyed.clear();
    grade_keys.keyless.clear();

    std::vector<removed_learner_row> rows;
    for (int n = 1; n <= file.record_count; ++n) {
        file.read(n);
        progress_step();
        const removed_learner_record& r = file.record;
        const QString surname = field_text(r.PD_VAN.get());
        const QString names = field_text(r.PD_NAME.get());
        if (r.PD_T_NR == 0 || trim_blanks(surname).isEmpty() || trim_blanks(names).isEmpty())
            continue;
        current_learner_number = r.PD_T_NR;
        grade_keys.keyless.append(admission_key(r.PD_T_NR));

        removed_learner_row row;
        // The position in the file, not in the list: with record 2 left out, the rows carry 1 and
        // 3.
        row.record_number = static_cast<std::int16_t>(n);
        row.names = surname + QStringLiteral(", ") + to_proper_text(names);
        row.admission = single_text(r.PD_T_NR);
        row.language = field_text(r.PD_TAAL.get());
        row.birth_date = field_text(value(date_value{r.PD_G_DATUM}));
        row.class_code = trim_blanks(field_text(r.PD_KLAS.get()));
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace tavro
