/*
 * Opens the suite's data files by walking the key table for one key or for all of them. A request
 * first has its folder and drives checked; then each matching row goes through conversion from an
 * older source, a layout upgrade, the open itself, a record count and the row's own steps before
 * and after. A step may ask for a restart, which sends the walk back to the first row with the
 * same call object, so what was already converted is remembered. The open file number and record
 * count live in the row's shared state, not per folder, so opening a key in one folder replaces
 * what another folder had open.
 */
#include "common/datafiles/open_data_files.h"

#include "common/conversion/attendance_conversion.h"
#include "common/conversion/averages_conversion.h"
#include "common/conversion/behaviour_conversion.h"
#include "common/conversion/code_text_conversion.h"
#include "common/conversion/grade_settings_conversion.h"
#include "common/conversion/history_conversion.h"
#include "common/conversion/hostel_conversion.h"
#include "common/conversion/level_code_conversion.h"
#include "common/conversion/marks_conversion.h"
#include "common/conversion/outcomes_conversion.h"
#include "common/conversion/register_duty_conversion.h"
#include "common/conversion/report_template_conversion.h"
#include "common/conversion/school_conversion.h"
#include "common/conversion/table_conversion.h"
#include "common/conversion/task_conversion.h"
#include "common/datafiles/drive_check.h"
#include "common/datafiles/key_table.h"
#include "common/datafiles/layout_checks.h"
#include "common/datafiles/opener_steps.h"
#include "common/datafiles/stored_change.h"
#include "common/datafiles/write_failures.h"
#include "common/records/family_file.h"
#include "common/records/family_lookups.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/record_locks.h"
#include "platform/dialogs.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"

#include <QRegularExpression>

#include <cerrno>

namespace tavro {

namespace {

// Fills the converters of the conversion units included above. The fees converters are not set
// here and stay empty until they are assigned through data_file_hooks.
opener_hooks built_in_hooks()
{
    opener_hooks h;
    h.convert_school_table = table_converter(convert_school_table);
    h.convert_learner_history_table = table_converter(convert_learner_history_table);
    h.convert_ppl_gbrk_table = table_converter(convert_ppl_gbrk_table);
    h.convert_outcomes_table = table_converter(convert_outcomes_table);
    h.convert_hostel_table = table_converter(convert_hostel_table);
    h.convert_report_comment_table = table_converter(convert_report_comment_table);
    h.convert_pig_table = table_converter(convert_pig_table);
    h.convert_hw_table = table_converter(convert_hw_table);
    h.convert_hw2_table = table_converter(convert_hw2_table);
    h.convert_attendance_table = table_converter(convert_attendance_table);
    h.convert_attendance_code_table = table_converter(convert_attendance_code_table);
    h.convert_attendance_total_table = table_converter(convert_attendance_total_table);
    h.convert_sbp_table = table_converter(convert_sbp_table);
    h.convert_pi1_table = table_converter(convert_pi1_table);
    h.convert_rating_scale_table = table_converter(convert_rating_scale_table);
    h.convert_subject_settings_table = table_converter(convert_subject_settings_table);
    // This converter and the next one take no table, so the lambda drops the second argument to
    // fit the hook's signature.
    h.merge_su_files = [](const QString& folder, const QString&) { merge_su_files(folder); };
    h.build_pi4_vh_file = [](const QString& folder, const QString&) { build_pi4_vh_file(folder); };
    h.convert_subject_allocation_table = table_converter(convert_subject_allocation_table);
    h.convert_marks_table = table_converter(convert_marks_table);
    h.convert_averages_table = table_converter(convert_averages_table);
    h.convert_class_averages_table = table_converter(convert_class_averages_table);
    h.convert_lhm_table = table_converter(convert_lhm_table);
    h.convert_lhp_code_table = table_converter(convert_lhp_code_table);
    h.convert_kpd_table = table_converter(convert_kpd_table);
    h.convert_kpk_code_table = table_converter(convert_kpk_code_table);
    h.convert_report_template_table = table_converter(convert_report_template_table);
    h.convert_hw_code_texts = convert_hw_code_texts;
    h.create_promotion_parameter_file = create_promotion_parameter_file;
    h.release_folder_locks = release_folder_locks;
    h.convert_family_file = convert_family_file;
    h.family_file_opened = [](const QString&) { refresh_family_index(); };
    return h;
}

// Built on first use and returned by reference, so a hook assigned by a caller stays in force for
// every later open.
opener_hooks& hooks()
{
    static opener_hooks h = built_in_hooks();
    return h;
}

// Every restart is granted once per call, so a pass is repeated a bounded number of times.
constexpr int max_passes = 100;

// The year limit applies to a key asked for by name as well as to "*". The limit year itself is
// excluded: with a limit of 2016 a row is handled in 2015 and skipped in 2016.
bool is_handled(const data_file_key& row, const QString& key)
{
    if (key != u"*" && key != QLatin1StringView(row.key))
        return false;
    return row.handled_before_year == no_year_limit || working_year_number() < row.handled_before_year;
}

bool conversion_due(const open_call& call)
{
    const conversion_rule& rule = call.row->conversion;
    // The rule holds a pointer to a hook member, so it is tested for null before it is used to
    // reach the hook, which may itself be empty. A row converted earlier in this call is not due
    // again, even after a restart.
    if (!rule.converter || !(hooks().*rule.converter) || call.converted.contains(call.row))
        return false;
    // An existing data file is never converted over, whatever older source still lies beside it.
    if (file_exists(call.path()))
        return false;
    if (rule.year_limit != no_year_limit && working_year_number() >= rule.year_limit)
        return false;
    // Without test_source the converter runs even when its source is absent; with it, a source
    // must be named and present.
    return !rule.test_source || (rule.source && file_exists(call.path_of(QLatin1String(rule.source))));
}

// The key stays closed: its file is not there or not known to be in the current layout.
step_result leave_closed(open_call& call)
{
    // The key may still hold a file from an earlier folder; closing it and zeroing the count keeps
    // callers from working on that one.
    close_data_file(call.state().file_number);
    call.state().record_count = 0;
    return step_result::go_on;
}

// A learner file that a road would make outside a grade folder (a window that took the staff
// folder for its grade) is not made; the folder is named once a run.
bool refuse_outside_grade_folder(const open_call& call)
{
    // A file that already exists outside a grade folder is still opened; only making a new one is
    // refused.
    if (call.row->folder != folder_kind::grade || is_grade_folder(call.folder) || file_exists(call.path()))
        return false;
    // Only the message is limited to the first time; the refusal below holds on every call.
    if (first_report_of(call.folder, "no grade folder"))
        message_box(
            in_language(QStringLiteral("DIE GIDS ") + call.folder +
                            QStringLiteral(" IS GEEN GRAADGIDS NIE: GEEN LEERDERLÊER WORD DAAR GESKEP NIE."),
                        QStringLiteral("THE FOLDER ") + call.folder +
                            QStringLiteral(" IS NO GRADE FOLDER: NO LEARNER FILE IS CREATED THERE.")),
            dialog_buttons::ok, dialog_icon::exclamation);
    return true;
}

// Takes one row through all its steps, in an order that matters: the file must exist in its
// current layout before it is opened, since opening or filling it earlier would hide that a
// conversion is still due. A restart result makes run_pass begin again at the first row.
step_result open_key(open_call& call)
{
    const data_file_key& row = *call.row;
    random_file& state = call.state();
    const QString key = QLatin1String(row.key);

    if (refuse_outside_grade_folder(call))
        return leave_closed(call);

    // A conversion or upgrade that failed in this folder is not tried (and reported) again
    // in this run; the next program start tries again.
    if (conversion_failed_before(key, call.folder))
        return leave_closed(call);

    if (conversion_due(call)) {
        const conversion_rule& rule = row.conversion;
        // Marked before the converter runs, so a restart cannot bring the same row here twice in
        // one call.
        call.converted.insert(&row);
        convert_as_one_change(call.path(), [&] {
            // Another workstation may have converted the table while this one waited.
            if (!file_exists(call.path()))
                (hooks().*rule.converter)(call.folder, rule.source ? QLatin1String(rule.source) : QString());
            // The result says nothing about success; that is judged below by whether the file now
            // exists.
            return true;
        });
        if (!file_exists(call.path())) {
            // Creating the file empty now would stop every later try.
            remember_failed_conversion(key, call.folder);
            return leave_closed(call);
        }
        // Granted once per call over all rows. The next pass finds this file in place, skips its
        // conversion and goes on to open it.
        if (rule.restart && !call.restarted_after_conversion) {
            call.restarted_after_conversion = true;
            return step_result::restart;
        }
    }

    if (row.before_open && row.before_open(call) == step_result::restart)
        return step_result::restart;

    // True means the file has still to be opened. On false the present file number is kept, and
    // both the upgrade and the open are skipped.
    if (reuse_open_file(state.file_number, call.folder, call.key)) {
        // The upgrade runs before anything is written to the file, and a file it cannot
        // make current is neither opened nor given its defaults and repairs.
        if (row.upgrade && !convert_as_one_change(call.path(), [&] { return row.upgrade(call.folder); })) {
            remember_failed_conversion(key, call.folder);
            return leave_closed(call);
        }
        state.file_number = next_free_file_number(false);
        // A failed open is not remembered as a failed conversion, so it does not bar the key for
        // the rest of the run.
        if (!open_random_file(state.file_number, call.path(), row.record_length))
            close_data_file(state.file_number);
        else if (row.registers)
            register_open_file(state.file_number, call.folder, call.key);
    }

    // Counted before after_open, so that step can rely on record_count; a file that did not open
    // counts as 0.
    if (row.counts)
        state.record_count = state.is_open() ? count_records(state.file_number) : 0;

    // Runs also when the file stayed open from before or failed to open, so a step that touches
    // records has to check the state first.
    return row.after_open ? row.after_open(call) : step_result::go_on;
}

// Repeats the table walk until a pass ends without a restart, or gives up silently after
// max_passes.
void run_pass(open_call& call)
{
    for (int pass = 0; pass < max_passes; ++pass) {
        bool restart = false;
        for (const data_file_key& row : data_file_key_table()) {
            if (!is_handled(row, call.key))
                continue;
            // open_key and its helpers read the row from the call, so it has to be set first.
            call.row = &row;
            if (open_key(call) == step_result::restart) {
                restart = true;
                break;
            }
            // A named key ends at its first handled row. Should two rows share a key with
            // different year limits, the earlier one in the table that applies wins.
            if (call.key != u"*")
                return;
        }
        if (!restart)
            return;
    }
}

void open_in_folder(const QString& key, const QString& folder, const QString& second_path)
{
    if (!folder_exists(folder)) {
        // A missing drive is dealt with before the folder is reported, so the folder message is
        // for a drive that is there.
        if (!drive_exists(drive_of_path(folder)))
            require_drive(folder);
        report_missing_folder(folder);
        return;
    }
    require_drive(folder);
    // The second path is used for this drive check alone and plays no part in the opening.
    if (!second_path.trimmed().isEmpty())
        require_drive(second_path);

    // One call object serves all passes of the request; its record of conversions and of the
    // granted restart ends with it.
    open_call call;
    call.key = key;
    call.folder = folder;
    run_pass(call);
}

} // namespace

void report_missing_folder(const QString& folder)
{
    message_box(with_folder_absence_reason(
                    in_language(QStringLiteral("DIE GIDS ") + folder + QStringLiteral(" BESTAAN NIE!"),
                                QStringLiteral("THE FOLDER ") + folder + QStringLiteral(" DOES NOT EXIST!")),
                    folder),
                dialog_buttons::ok, dialog_icon::critical);
}

opener_hooks& data_file_hooks()
{
    return hooks();
}

void reset_data_file_hooks()
{
    // Assigns into the same object, so references from data_file_hooks stay valid, but every hook
    // set since, the fees converters included, is lost.
    hooks() = built_in_hooks();
}

// With grade "10" and year "2016" the last part is L1016. It is built from the globals at each
// call, so it follows a change of working grade or year.
QString default_grade_folder()
{
    return admin_data_path + QStringLiteral("\\L") + working_grade + working_year.right(2);
}

void open_data_files(const QString& key, const QString& folder, const QString& second_path)
{
    open_in_folder(key, folder.trimmed().isEmpty() ? default_grade_folder() : folder, second_path);
}

// An unknown key or a closed file gives false. The row's state is shared by all folders, so being
// open is not enough and the path is compared too.
bool data_file_open_in(const QString& key, const QString& folder)
{
    const data_file_key* row = find_data_file_key(key);
    if (!row || !row->state->is_open())
        return false;
    const int number = row->state->file_number;
    // A file replaced or deleted behind the open one is the write layer's to find and report.
    return same_suite_path(open_file_path(number), join_suite_path(folder, QLatin1String(row->file_name)));
}

// Gives no result: the key may still be closed afterwards, for instance after a failed conversion.
void open_data_file_in(const QString& key, const QString& folder)
{
    if (!data_file_open_in(key, folder))
        open_data_files(key, folder);
}

bool is_grade_folder(const QString& folder)
{
    // At least one character must stand between the L and the two year digits, in either case:
    // L1016 and l1016 match, L16 does not.
    static const QRegularExpression grade_year(QStringLiteral("^L.+\\d\\d$"),
                                               QRegularExpression::CaseInsensitiveOption);
    QString trimmed = folder.trimmed();
    // Trailing separators are cut first so that the folder's own name is the last part of the
    // path.
    while (trimmed.endsWith(u'\\') || trimmed.endsWith(u'/'))
        trimmed.chop(1);
    return grade_year.match(suite_file_name(trimmed)).hasMatch();
}

// A null pointer is allowed and leads to the default folder as well. A blank variable is filled
// before the folder is checked, so it keeps the default path even when that folder is missing.
void open_data_files(const QString& key, QString* folder_variable, const QString& second_path)
{
    if (folder_variable && folder_variable->trimmed().isEmpty())
        *folder_variable = default_grade_folder();
    open_data_files(key, folder_variable ? *folder_variable : QString(), second_path);
}

} // namespace tavro
