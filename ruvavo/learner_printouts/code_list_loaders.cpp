/*
 * Fills the look-up lists of a print_form_store from stored records and text files. The subject
 * list comes from the folder of the working grade and year, the other three from the general data
 * folder. Each loader empties its own lists before it checks its source, so a source that cannot
 * be opened or read leaves them empty instead of keeping entries of an earlier load. Lists filled
 * together grow by one entry each at the same time, so one index serves them all.
 */
#include "ruvavo/learner_printouts/code_list_loaders.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/open_data_files.h"
#include "common/records/extramural_codes.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "platform/settings_text.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "platform/value.h"
#include "ruvavo/learner_printouts/print_form_store.h"

namespace tavro {

void load_subject_lists(print_form_store& store)
{
    store.vak_afk.clear();
    store.vak_name.clear();
    store.sbj_name.clear();
    store.vak_tot.clear();
    auto& pi3 = keys::PI3;
    open_data_files(QStringLiteral("PI3"), grade_year_path);
    if (!pi3.is_open())
        return;
    // In blocks, not a host read a subject.
    pi3.read_each([&](int) {
        // The return below leaves only this record's call, and the next record still comes. List
        // positions are therefore not record numbers: with record 2 of 3 blank, record 3 becomes
        // entry 1.
        const QString code = trimmed_field_text(pi3.record.pi3_v_ref);
        if (code.isEmpty())
            return;
        store.vak_afk.append(code);
        store.vak_name.append(trimmed_field_text(pi3.record.pi3_v_naam));
        store.sbj_name.append(field_text(value(pi3.record.pi3_s_name.get())));
        store.vak_tot.append(QString::number(pi3.record.PI3_V_TOT));
    });
}

void load_attendance_codes(print_form_store& store)
{
    auto& sbi = keys::SBI;
    open_data_files(QStringLiteral("SBI"), general_data_path);
    store.kode_lys.clear();
    if (!sbi.is_open())
        return;
    sbi.recount();
    for (int n = 1; n <= sbi.record_count; ++n) {
        // A failed read ends the list. Skipping the record would shift later types down, and code
        // n would no longer be entry n - 1.
        if (!sbi.read(n))
            break;
        store.kode_lys.append(trimmed_field_text(sbi.record.SBI_TIPE));
    }
}

void load_extramural_codes(print_form_store& store)
{
    store.bmi_aktiwiteit.clear();
    store.bmi_activity.clear();
    store.bmi_span.clear();
    store.bmi_team.clear();
    const QString file = join_suite_path(general_data_path, QStringLiteral("bmi_kde.txt"));
    if (!file_exists(file)) {
        const QString program_copy = join_suite_path(program_folder, QStringLiteral("bmi_kde.txt"));
        if (!file_exists(program_copy) || !copy_file(program_copy, file, false))
            return;
    }
    const auto bytes = read_file(file);
    if (!bytes || bytes->isEmpty())
        return;
    for (const auto& [activity, level] : read_extramural_codes(*bytes)) {
        store.bmi_aktiwiteit.append({activity.afrikaans, activity.points});
        store.bmi_activity.append({activity.english, activity.points});
        store.bmi_span.append({level.afrikaans, level.points});
        store.bmi_team.append({level.english, level.points});
    }
}

void load_school_lists(print_form_store& store)
{
    store.skool_lys[0].clear();
    store.skool_lys[1].clear();
    const auto bytes = read_file(join_suite_path(general_data_path, QStringLiteral("kde_dta.skl")));
    if (!bytes)
        return;
    settings_reader reader(*bytes);
    while (!reader.at_end()) {
        // Code and name are both taken before the duplicate test, which keeps the reader in step
        // with the pairs. The first name of a repeated code stands.
        const QString code = reader.next_text().trimmed();
        const QString name = reader.next_text().trimmed();
        if (store.skool_lys[0].contains(code))
            continue;
        store.skool_lys[0].append(code);
        store.skool_lys[1].append(name);
    }
}

} // namespace tavro
