#include "ruvavo/class_lists/family_position.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/open_data_files.h"
#include "common/records/family_lookups.h"
#include "common/services/date_text.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "platform/dbase/data_control.h"
#include "ruvavo/class_lists/class_list_state.h"

#include <algorithm>

namespace tavro {

QString learner_family_key(const data_control& table)
{
    const dbase_table& row = table.recordset();
    QString key;
    for (const char* field : {"PD_O_VAN", "PD_O_VRLTR", "PD_O_TITEL"})
        key += field_text(row.field(QLatin1String(field))).trimmed();
    return key;
}

bool load_family_children(class_list_state& state, const QString& family_key)
{
    auto& families = keys::GSN;
    // Opened once a list: every listed learner looks up a family.
    if (!state.family_file_ready) {
        open_data_files(QStringLiteral("GSN"), family_data_path);
        families.recount();
        state.family_file_ready = true;
    }
    if (families.record_count <= 0)
        return false;
    if (!state.families)
        state.families.emplace();
    state.knd_matriks.clear();
    // The family file's own key index stands for the form's gsn_knd_keys list: first record of a
    // key wins, matched whole and without regard to case.
    if (family_key.trimmed().isEmpty() || !state.families->read_by_key(family_key))
        return false;
    const family_record& family = families.record;
    // The key list leaves out families without a surname.
    if (trimmed_field_text(family.surname).isEmpty())
        return false;
    const int slots = std::clamp<int>(family.learners_in_school, 0, 10);
    for (int i = 1; i <= slots; ++i) {
        const auto slot = static_cast<std::size_t>(i);
        if (trimmed_field_text(family.learner_surnames[slot]).isEmpty())
            continue;
        const double born = family.learner_birth_dates[slot];
        state.knd_matriks.push_back({trimmed_field_text(family.learner_grades[slot]),
                                     born != 0 ? show_date(value(date_value{born})) : QString()});
    }
    // Oldest first: a child without a birth date sorts first; equal dates keep slot order.
    std::stable_sort(state.knd_matriks.begin(), state.knd_matriks.end(),
                     [](const auto& a, const auto& b) { return a.birth_date < b.birth_date; });
    return true;
}

bool eldest_in_working_grade(const class_list_state& state)
{
    return !state.knd_matriks.empty() && state.knd_matriks.front().grade.trimmed() == working_grade.trimmed();
}

bool youngest_in_working_grade(const class_list_state& state)
{
    return !state.knd_matriks.empty() && state.knd_matriks.back().grade.trimmed() == working_grade.trimmed();
}

} // namespace tavro
