#include "common/datafiles/opener_steps.h"

#include "common/datafiles/conversion_hold.h"
#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/datafile_helpers.h"
#include "common/datafiles/default_settings.h"
#include "common/datafiles/layout_checks.h"
#include "common/datafiles/layout_upgrades.h"
#include "common/datafiles/left_as_it_is.h"
#include "common/datafiles/record_change.h"
#include "common/datafiles/repair_on_reading.h"
#include "common/datafiles/save_folder.h"
#include "common/datafiles/school_record_check.h"
#include "common/services/field_helpers.h"
#include "common/services/general_year_folder.h"
#include "common/services/globals.h"
#include "common/services/school_record_mend.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "platform/value.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <vector>

namespace tavro {

namespace {

bool exists_in(const QString& folder, const char* name)
{
    return file_exists(join_suite_path(folder, QLatin1String(name)));
}

// Read again by the name, under the file's hold: the count taken at the open may be stale.
bool holds_no_record(open_call& call)
{
    return file_length(call.path()) < call.state().record_length();
}

void strip_leading_blanks(fixed_text<5>& code)
{
    const QString text = code.get();
    if (text.startsWith(u' '))
        code.set(trim_blanks(text));
}

// "PI11" and "PI3" found empty: last year's settings are copied in and the pass restarts, once
// per call between them.
bool take_last_years_settings(open_call& call)
{
    if (++call.retry_allowance != 1)
        return false;
    close_data_file(call.state().file_number);
    copy_settings_from_last_year();
    return true;
}

// How many bytes of the older records the notes file already holds: all of them when they
// stand anywhere in it on a record boundary, else the longest run of its first records that
// ends the file (an append cut short), else none.
qsizetype merged_before(const QByteArray& notes, const QByteArray& older, qsizetype length)
{
    if (older.isEmpty())
        return 0;
    for (qsizetype at = notes.indexOf(older); at >= 0; at = notes.indexOf(older, at + 1)) {
        if (at % length == 0)
            return older.size();
    }
    for (qsizetype kept = older.size() - length; kept > 0; kept -= length) {
        if (notes.size() % length == 0 && notes.endsWith(older.left(kept)))
            return kept;
    }
    return 0;
}

} // namespace

QString open_call::path() const
{
    return path_of(QLatin1String(row->file_name));
}

QString open_call::path_of(const QString& file_name) const
{
    return join_suite_path(folder, file_name);
}

bool repair_allowed(open_call& call)
{
    if (call.restarted_for_repair.contains(call.row))
        return false;
    call.restarted_for_repair.insert(call.row);
    return true;
}

step_result read_first_record(open_call& call)
{
    if (call.state().record_count > 0)
        call.state().read(1);
    return step_result::go_on;
}

step_result close_and_mend_school_file(open_call& call)
{
    close_data_file(call.state().file_number);
    if (year_of_general_folder(call.folder) > 0)
        mend_damaged_school_record(call.folder);
    return step_result::go_on;
}

step_result read_school_record(open_call& call)
{
    random_file& state = call.state();
    if (state.record_count > 0 && state.read(1) &&
        !plausible_school_record(QByteArrayView(state.buffer().data(), qsizetype(state.buffer().size()))))
        state.clear_buffer();
    return step_result::go_on;
}

step_result read_or_write_first_record(open_call& call)
{
    random_file& state = call.state();
    if (state.record_count > 0) {
        state.read(1);
    } else if (state.holds_no_bytes()) {
        // The record it was given, unless another workstation's first record came first: that
        // one is read.
        const bool filled = fill_while_empty(state, [&] { state.write(1); });
        state.recount();
        if (!filled && state.record_count > 0)
            state.read(1);
    }
    return step_result::go_on;
}

step_result read_or_write_blank_mail_record(open_call& call)
{
    if (keys::SKLEPOS.record_count == 0) {
        school_mail_record& r = keys::SKLEPOS.record;
        for (std::size_t i = 1; i <= 5; ++i) {
            for (auto* column : {&r.SE_EMAIL_ADDRESS, &r.SE_EMAIL_USERNAME, &r.SE_EMAIL_PASSWORD})
                (*column)[i].set(QString());
            r.SE_EMAIL_SERVER[i].set(QString());
        }
    }
    return read_or_write_first_record(call);
}

step_result reopen_existing_file(open_call& call)
{
    if (file_exists(call.path()))
        close_data_file(call.state().file_number);
    return step_result::go_on;
}

step_result reset_current_record(open_call& call)
{
    call.state().current_record = 0;
    return step_result::go_on;
}

bool upgrade_family_file(const QString& folder)
{
    const auto& convert = data_file_hooks().convert_family_file;
    return !convert || convert(folder);
}

bool upgrade_school_additional_when_due(const QString& folder)
{
    return working_year_number() >= 2017 || exists_in(folder, "skladd_convert.2016") ||
           upgrade_school_additional_file(folder);
}

bool upgrade_learner_history_when_due(const QString& folder)
{
    return exists_in(folder, "ph2014_random.txt") || upgrade_learner_history_file(folder);
}

bool upgrade_pig_when_due(const QString& folder)
{
    return exists_in(folder, "pig2014_random.txt") || upgrade_pig_file(folder);
}

// The cycle file is upgraded before its own steps write the reserved slots into it.
bool upgrade_cycles_when_due(const QString& folder)
{
    return exists_in(folder, "pi14_random.txt") || upgrade_cycle_file(folder);
}

bool upgrade_pi5_when_due(const QString& folder)
{
    return exists_in(folder, "pi54_random.txt") || upgrade_pi11_pi5_files(folder);
}

bool upgrade_averages_when_due(const QString& folder)
{
    if (!exists_in(folder, "gem2014_random.txt"))
        upgrade_averages_file_inactive(folder);
    return true;
}

bool upgrade_attendance_when_due(const QString& folder)
{
    return working_year_number() >= 2016 || exists_in(folder, "sb2014_random.txt") ||
           upgrade_attendance_file(folder);
}

step_result copy_settings_when_missing(open_call& call)
{
    if (!file_exists(call.path()))
        copy_settings_from_last_year();
    return step_result::go_on;
}

step_result cycle_definition_steps(open_call& call)
{
    if (call.state().holds_no_bytes()) {
        if (working_year_number() >= 2016) {
            if (take_last_years_settings(call))
                return step_result::restart;
        } else if (exists_in(call.folder, "pi1_random.txt") && repair_allowed(call)) {
            upgrade_pi1_to_pi11(call.folder);
            return step_result::restart;
        }
    }
    reserve_subject_slots();
    return step_result::go_on;
}

step_result read_adjustment_settings(open_call& call)
{
    call.state().read(1);
    return step_result::go_on;
}

step_result fill_empty_rating_scale(open_call& call)
{
    if (call.state().holds_no_bytes()) {
        fill_while_empty(call.state(), fill_default_achievement_scale);
        call.state().recount();
    }
    return step_result::go_on;
}

step_result fill_empty_level_table(open_call& call)
{
    if (call.state().holds_no_bytes()) {
        fill_while_empty(call.state(), fill_default_achievement_descriptions);
        call.state().recount();
    }
    return step_result::go_on;
}

step_result subject_settings_steps(open_call& call)
{
    random_file_of<subject_record>& subjects = keys::PI3;
    if (subjects.holds_no_bytes() && take_last_years_settings(call))
        return step_result::restart;
    subject_record& r = subjects.record;
    // A file holding a record that holds what no program writes (control bytes in its texts, a
    // number that is no number) is left whole: the marks sheet names it as left as it is, and
    // a field blanked here would be a change no copy was kept for. The file is read in one look,
    // not a host read a record, and each fix is judged on the record as that look read it.
    const std::vector<subject_record> looked = subjects.read_all_records();
    if (std::ssize(looked) < subjects.record_count ||
        !std::all_of(looked.begin(), looked.end(), [](const subject_record& s) { return subject_record_readable(s); }))
        return step_result::go_on;
    // A refused write ends the pass: the file stays as it is and was reported once. The fixed
    // record goes in under the record's lock while it is as it was read: a subject another
    // workstation stored meanwhile is fixed at the next open.
    for (int n = 1; n <= std::ssize(looked); ++n) {
        const subject_record& read = looked[static_cast<std::size_t>(n - 1)];
        subject_record fixed = read;
        bool changed = false;
        if (fixed.PI3_V_OD == 0) {
            fixed.PI3_V_OD = fixed.PI3_V_TOT;
            changed = true;
        }
        if (fixed.PI3_V_TOT >= 100) {
            fixed.PI3_V_RES.fill(' ');
            changed = true;
        }
        // The stripped texts are stored only with a result the reference repeats.
        subject_record stripped = fixed;
        strip_leading_blanks(stripped.PI3_V_RES);
        strip_leading_blanks(stripped.pi3_v_ref);
        if (stripped.PI3_V_RES.bytes == stripped.pi3_v_ref.bytes) {
            stripped.PI3_V_RES.fill(' ');
            fixed = stripped;
            changed = true;
        }
        if (!changed)
            continue;
        const auto as_read = [&](std::span<const char> record) {
            return std::memcmp(record.data(), &read, sizeof read) == 0;
        };
        if (change_owned_record(subjects, n, as_read, [&](std::span<char>) { r = fixed; }, false) ==
            owned_change::failed)
            break;
    }
    return step_result::go_on;
}

step_result cut_long_task_marks(open_call& call)
{
    if (call.state().record_count <= 50 || !repair_allowed(call))
        return step_result::go_on;
    upgrade_pi4_vh_file(call.folder);
    return step_result::restart;
}

step_result compare_weights_count(open_call&)
{
    if (keys::PI3.is_open() && keys::PI5.is_open() && keys::PI3.record_count > 0 &&
        keys::PI5.record_count > 0 && keys::PI3.record_count != keys::PI5.record_count)
        weights_count_mismatch_noop();
    return step_result::go_on;
}

step_result repair_promotion_parameters(open_call& call)
{
    random_file& settings = call.state();
    const int count = settings.record_count;
    if (count > 0 && count <= 10)
        return step_result::go_on;
    const folder_hook& create = data_file_hooks().create_promotion_parameter_file;
    if (!create || !repair_allowed(call))
        return step_result::go_on;
    const int length = settings.record_length();
    close_data_file(settings.file_number);
    const QString path = call.path();
    // The count is read again under the hold, up to the rename of the default file: another
    // workstation's repair waits and finds the file repaired, its append goes into the new file.
    conversion_hold hold(path, hold_for::repair);
    if (!hold.hold_file())
        return step_result::restart;
    const qint64 now = file_length(path);
    if (now / length > 0 && now / length <= 10)
        return step_result::restart;
    // An empty file, as a new folder has, holds nothing to keep.
    if (now <= 0) {
        create(call.folder);
        return step_result::restart;
    }
    // The settings in the damaged file are cut loose by the default record.
    repair_on_reading repair(path);
    if (repair.copy_aside()) {
        create(call.folder);
        repair.written(file_length(path) == length,
                       QStringLiteral("PRMPROM %1 REKORDS: STANDAARD").arg(count),
                       QStringLiteral("PRMPROM %1 RECORDS: DEFAULT").arg(count));
    }
    repair.finish(QStringLiteral("DIE LÊER MET %1 REKORDS IS MET DIE STANDAARDREKORD VERVANG").arg(count),
                  QStringLiteral("THE FILE OF %1 RECORDS WAS REPLACED BY THE DEFAULT RECORD").arg(count));
    return step_result::restart;
}

step_result absorb_older_behaviour_notes(open_call& call)
{
    random_file_of<behaviour_note_record>& notes = keys::HW2;
    const QString older_name = QStringLiteral("gedrag2_random.txt");
    const QString older = call.path_of(older_name);
    if (!file_exists(older))
        return step_result::go_on;
    const QByteArray older_bytes = read_file(older).value_or(QByteArray());
    constexpr qsizetype length = sizeof(behaviour_note_record);
    if (notes.record_count > 0) {
        // The older file stays where it is when the move into save fails, so the records that
        // an earlier open already appended are found at the end of the notes file and skipped.
        const qsizetype whole = older_bytes.size() / length * length;
        const qsizetype from =
            merged_before(read_file(call.path()).value_or(QByteArray()), older_bytes.left(whole), length);
        for (qsizetype at = from; at + length <= whole; at += length) {
            notes.record = record_from_bytes<behaviour_note_record>(older_bytes.mid(at, length));
            if (notes.append() == 0)
                return step_result::go_on; // the older file stays for the next try
        }
    } else if (record_count_of(older_bytes.size(), length) > 0) {
        close_data_file(notes.file_number);
        // Over the empty notes file under its hold: a note another workstation added meanwhile
        // is not written over, and the older file stays for the next open to add.
        if (!fill_empty_file(call.path(), [&] { return copy_file(older, call.path()); }))
            return step_result::go_on;
        notes.file_number = next_free_file_number(false);
        if (open_random_file(notes.file_number, call.path(), length))
            register_open_file(notes.file_number, call.folder, call.key);
        else
            close_data_file(notes.file_number);
    }
    notes.recount();
    // Its records are in "hw2_random.txt" now; the file itself is kept in the save folder.
    move_to_save_folder(call.folder, older_name);
    return step_result::go_on;
}

step_result build_behaviour_code_texts(open_call& call)
{
    const folder_hook& build = data_file_hooks().convert_hw_code_texts;
    if (!build || working_year_number() >= 2016 || call.state().record_count != 0 || !repair_allowed(call))
        return step_result::go_on;
    // Judged again under the hold: another workstation may have built them meanwhile.
    const conversion_hold hold(call.path());
    if (!hold.busy() && holds_no_record(call))
        build(call.folder);
    return step_result::restart;
}

step_result restart_oversized_attendance(open_call& call)
{
    const int count = call.state().record_count;
    if (working_year_number() <= 2015 || count <= 2000 || !repair_allowed(call))
        return step_result::go_on;
    close_data_file(call.state().file_number);
    // The count is read again under the hold, up to the rename of the empty file: another
    // workstation's append waits and goes into the new file.
    conversion_hold hold(call.path(), hold_for::repair);
    if (!hold.hold_file() || file_length(call.path()) / call.state().record_length() <= 2000)
        return step_result::restart;
    // The year's register is cut loose; it starts anew only once it is kept aside.
    repair_on_reading repair(call.path());
    if (repair.copy_aside())
        repair.written(write_file_replacing(call.path(), QByteArray()),
                       QStringLiteral("S_B %1 REKORDS: LEEG BEGIN").arg(count),
                       QStringLiteral("S_B %1 RECORDS: STARTED EMPTY").arg(count));
    repair.finish(QStringLiteral("DIE LÊER MET %1 REKORDS (MEER AS 2000) IS LEEG BEGIN").arg(count),
                  QStringLiteral("THE FILE OF %1 RECORDS (OVER 2000) WAS STARTED EMPTY").arg(count));
    return step_result::restart;
}

step_result retry_attendance_code_conversion(open_call& call)
{
    const converter_hook& convert = data_file_hooks().convert_attendance_code_table;
    if (call.state().record_count != 0 || !convert)
        return step_result::go_on;
    if (++call.retry_allowance != 1 || !exists_in(call.folder, "sbi_kde.dbf"))
        return step_result::go_on;
    const conversion_hold hold(call.path());
    if (!hold.busy() && holds_no_record(call) && exists_in(call.folder, "sbi_kde.dbf"))
        convert(call.folder, QStringLiteral("sbi_kde.dbf"));
    return step_result::restart;
}

step_result after_family_file_open(open_call& call)
{
    if (const folder_hook& opened = data_file_hooks().family_file_opened)
        opened(call.folder);
    return step_result::go_on;
}

} // namespace tavro
