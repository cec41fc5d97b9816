/*
 * Shared groundwork for the promotion decisions: it collects a learner's subjects, marks and
 * settings into a working set, and afterwards stores the verdict and applies an override kept in
 * the learner's promotion record. gather_subjects reads the learner's subject codes from the
 * VAKDTA buffer, so that record must be loaded first. record_verdict comes after the decision,
 * since it takes the finished result and may replace its texts and code. Damaged or repaired
 * sources do not stop a decision, but they keep its verdict from being stored. The slot, the
 * adjustment notes and the override flags are program-wide state that the next learner's run finds
 * as it was left.
 */
#include "common/marks/decision_frame.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/key_table.h"
#include "common/datafiles/layout_checks.h"
#include "common/datafiles/left_as_it_is.h"
#include "common/datafiles/open_data_files.h"
#include "common/datafiles/random_file.h"
#include "common/datafiles/record_change.h"
#include "common/marks/mark_numbers.h"
#include "common/marks/promotion_files.h"
#include "common/marks/promotion_messages.h"
#include "common/marks/repaired_marks.h"
#include "common/marks/record_writes.h"
#include "common/marks/school_phases.h"
#include "common/records/learner_record_lookup.h"
#include "common/records/learner_state.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/program_values.h"
#include "common/services/public_arrays.h"
#include "common/services/text_helpers.h"
#include "platform/dbase/data_control.h"
#include "platform/dbase/dbase_table.h"
#include "platform/dialogs.h"
#include "platform/suite_path.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

namespace tavro {

// Up to cycle_count it names a cycle, then the year mark and the promotion mark: with four cycles
// these are 5 and 6.
std::int16_t promotion_slot = 0;
// clear_adjustment_notes empties the first two lists only; the third lasts until
// reset_adjustment_state.
std::array<adjustment_note_list, 3> publ_sma_aanpassing;
bool adjustment_switch = false;
std::array<bool, 24> adjustment_used{};
std::int16_t adjustment_note_count = 0;
TAVRO_PROGRAM_VALUES(promotion_slot, publ_sma_aanpassing, adjustment_switch, adjustment_used,
                     adjustment_note_count);

namespace {

const char* const mathematics_group[] = {"WGW", "MLM", "WIS", "MAT", "GES", "LIT", "SYF"};

// Only the first three characters count, and case matters: a code starting with "WIS" gives 2.
// Position 0 is a valid answer, so callers test for >= 0 and not for truth.
int group_position(const QString& code)
{
    const QString first = code.left(3);
    for (int i = 0; i < 7; ++i) {
        if (first == QLatin1StringView(mathematics_group[i]))
            return i;
    }
    return -1;
}

// A field the recordset does not have throws; the empty value returned instead lets the rest of
// the row still be filled.
value field_or_empty(const data_control& control, const char* name)
{
    try {
        return control.recordset().field(QLatin1StringView(name));
    } catch (const std::exception&) {
        return value();
    }
}

// The last slot whose mark must be there (start value by phase, or the mathematics group's
// slot) and the group position the scan leaves.
struct compulsory_scan {
    int last_slot = 0;
    int group = 0;
};

// The phase sets a start value, which a subject of the mathematics group then replaces, even by a
// lower one. The scan runs from the end, so the last such subject decides: with group codes in
// slots 2 and 5, last_slot becomes 5. When the lowest filled slot is reached without a match,
// group is left at -1; with no codes at all it stays 0.
compulsory_scan scan_compulsory_slots(int entries)
{
    compulsory_scan scan;
    if (working_grade.trimmed() == u"R")
        scan.last_slot = 2;
    else if (is_foundation_phase() || is_intermediate_phase() || is_senior_phase())
        scan.last_slot = 3;
    else if (is_fet_phase())
        scan.last_slot = 1;
    const auto& codes = keys::VAKDTA.record.VD_A_VAK;
    // The subject record has 20 usable slots, so a longer marks list must not carry the index past
    // them.
    for (int k = std::min(entries, 20); k >= 1; --k) {
        const QString code = trim_blanks(codes[static_cast<std::size_t>(k)].get());
        if (code.isEmpty() || code.front().unicode() == 0)
            continue;
        scan.group = group_position(code);
        if (scan.group >= 0) {
            scan.last_slot = k;
            break;
        }
    }
    return scan;
}

// Blank, "a" in either case and -1 all count as no mark; "0" is a mark the learner earned.
bool is_absent_mark(const QString& mark)
{
    const QString t = mark.trimmed();
    return t.isEmpty() || t.toUpper() == u"A" || leading_number(t) == -1;
}

// Whether the learner's promotion record just read holds what the programs write. A verdict
// stored into one that does not would write over bytes nobody can read back, and an override
// read from it would be noise: it is named once and left as it is.
bool promotion_record_whole()
{
    const auto& file = keys::PPLPROM;
    const promotion_record& r = file.record;
    // Below 1 no record was read, so there is nothing to judge or to report.
    if (file.current_record < 1 || promotion_verdicts_plausible(r))
        return true;
    const QString path = open_file_path(file.file_number);
    const QString learner = QString::number(current_learner_number, 'f', 0);
    // The learner is part of the key, so each learner's damaged record in the same file gets its
    // own message.
    if (first_report_of(path + u'|' + learner, "damaged record"))
        message_box(in_language(
            QStringLiteral("DIE BEVORDERINGSREKORD VAN LEERDER %1 IN %2 KAN NIE GELEES WORD NIE. DIT BLY SOOS "
                           "DIT IS: DIE BESLUITE WORD GEWYS, NIE GESTOOR NIE.")
                .arg(learner, path),
            QStringLiteral("THE PROMOTION RECORD OF LEARNER %1 IN %2 CANNOT BE READ. IT IS LEFT AS IT IS: THE "
                           "VERDICTS ARE SHOWN, NOT STORED.")
                .arg(learner, path)),
            dialog_buttons::ok, dialog_icon::exclamation);
    return false;
}

// Whether a stored verdict is the outcome just decided, in either language's short text: a
// workstation working in the other language that only looks leaves it as it is.
bool same_outcome(const QString& stored, const promotion_result& result, const promotion_outcome_table& table)
{
    // Verdicts are stored as five characters, so texts are compared cut to that length.
    if (stored == result[2].left(5).trimmed())
        return true;
    const QString code = result[3].trimmed();
    if (stored.isEmpty() || code.isEmpty())
        return false;
    // The first entry with the decided code settles it: the stored text must be the short text of
    // one of its two languages, texts[1] or texts[3].
    for (const outcome_entry& e : table) {
        if (e.code.trimmed() == code)
            return stored == e.texts[1].left(5).trimmed() || stored == e.texts[3].left(5).trimmed();
    }
    return false;
}

} // namespace

// Copies the fields the decision needs out of the control's current row, so that the decision does
// not depend on the database. Without a database the row keeps its defaults.
decision_learner_row learner_row_of(const data_control& control)
{
    decision_learner_row row;
    if (!control.has_database())
        return row;
    row.pd_taal = field_text(field_or_empty(control, "PD_TAAL")).trimmed();
    row.pd_imm_j = field_or_empty(control, "PD_IMM_J");
    row.pd_imm_m = field_or_empty(control, "PD_IMM_M");
    row.pd_ogp_st = field_or_empty(control, "PD_OGP_ST");
    row.pd_ogp_jr = field_or_empty(control, "PD_OGP_JR");
    row.pd_t_datum = field_or_empty(control, "PD_T_DATUM");
    return row;
}

bool in_mathematics_group(const QString& code)
{
    return group_position(code) >= 0;
}

// The learner's subject order decides, not the order of the codes passed in. Subjects are numbered
// from 1, which leaves 0 free to mean none.
int first_subject_with(const decision_working_set& w, std::initializer_list<const char*> codes)
{
    for (int i = 1; i <= w.decision_subject_count; ++i) {
        const QString first = w.decision_subject_codes[static_cast<std::size_t>(i)].left(3);
        for (const char* code : codes) {
            if (first == QLatin1StringView(code))
                return i;
        }
    }
    return 0;
}

// Also loads the marks as typed into the working set, one position up, since element 0 is not
// used. An empty list counts as all blank, because no blanks out of no marks are equal. A mark of
// -1 is not blank here, though is_absent_mark takes it as absent.
bool all_marks_blank(decision_working_set& w, const QStringList& marks_list)
{
    w.decision_marks.fill(value(QString()));
    int blanks = 0;
    for (qsizetype k = 0; k < marks_list.size(); ++k) {
        const QString t = marks_list[k].trimmed();
        if (t.isEmpty() || t.toUpper() == u"A")
            ++blanks;
        // Marks beyond the fiftieth are still counted for the answer but not copied.
        if (k < 50)
            w.decision_marks[static_cast<std::size_t>(k + 1)] = value(marks_list[k]);
    }
    return blanks == marks_list.size();
}

int minimum_subject_count()
{
    struct row {
        bool (*applies)();
        int minimum;
    };
    // The first row that applies wins, so "R" keeps its minimum of 3 even if a phase test further
    // down would accept it too.
    static const row rows[] = {
        {[] { return working_grade.trimmed() == u"R"; }, 3},
        {is_foundation_phase, 4},
        {is_intermediate_phase, 6},
        {is_senior_phase, 9},
        {is_fet_phase, 7},
    };
    for (const row& r : rows) {
        if (r.applies())
            return r.minimum;
    }
    return 0;
}

bool subject_record_whole(const subject_record& r)
{
    if (subject_record_readable(r))
        return true;
    const QString path = open_file_path(keys::PI3.file_number);
    // Keyed by the file alone: however many of its records are unreadable, the user is told once.
    if (first_report_of(path, "unreadable"))
        message_box(in_language(
            QStringLiteral("DIE VAKLÊER %1 HOU REKORDS WAT NIE GELEES KAN WORD NIE. DIT BLY SOOS DIT IS: DIE "
                           "BESLUITE WORD GEWYS, NIE GESTOOR NIE.")
                .arg(path),
            QStringLiteral("THE SUBJECT FILE %1 HOLDS RECORDS THAT CANNOT BE READ. IT IS LEFT AS IT IS: THE "
                           "VERDICTS ARE SHOWN, NOT STORED.")
                .arg(path)),
            dialog_buttons::ok, dialog_icon::exclamation);
    return false;
}

// Fills the working set from slot 1 up with the subjects that have a mark. False means no decision
// can be made: a subject is not in the settings, too many marks or subjects are lacking, or a
// subject total is 0. The set may then be partly filled, so the caller must not use it. The rules
// passed in choose how blank codes, rounding and the count checks are handled.
bool gather_subjects(decision_working_set& w, const QStringList& marks_list, const gathering_rules& rules)
{
    w.decision_subject_count = 0;
    int missing = 0;
    int stopped = 0;
    const compulsory_scan scan = scan_compulsory_slots(static_cast<int>(marks_list.size()));
    open_data_file_in(QStringLiteral("PI3"), grade_year_path);
    // One look at the settings for all the learner's subjects, not a host read a record a subject.
    const std::vector<subject_record> settings = keys::PI3.read_all_records();
    const auto& codes = keys::VAKDTA.record.VD_A_VAK;
    for (int i = 1; i <= 20; ++i) {
        const QString code = trim_blanks(codes[static_cast<std::size_t>(i)].get());
        if (code.isEmpty() || code.front().unicode() == 0) {
            // Without skip_blank_codes the first blank code ends the learner's subjects, and codes
            // after a gap are not looked at.
            if (rules.skip_blank_codes)
                continue;
            break;
        }
        const bool subject_stopped = is_subject_stopped(code);
        if (subject_stopped)
            ++stopped;
        // Past the end of the list value() gives an empty text, so a subject without an entry
        // counts as absent instead of reading out of range.
        const QString mark = marks_list.value(i - 1);
        if (is_absent_mark(mark) && !(rules.immigrant_exception && w.immigrant_flag && 1 < i && i < scan.group)) {
            // An absent mark matters only up to the last compulsory slot. The subject is left out
            // of the working set in either case.
            if (i <= scan.last_slot && !subject_stopped)
                ++missing;
            continue;
        }
        // An unreadable record is reported and passed over, so a subject whose only settings
        // record is unreadable ends as not found, and there is no decision.
        const auto found = std::find_if(settings.begin(), settings.end(), [&code](const subject_record& s) {
            return subject_record_whole(s) && trim_blanks(s.pi3_v_ref.get()) == code;
        });
        if (found == settings.end())
            return false;
        const subject_record& s = *found;
        // Positions close up over subjects left out: slots 1, 2 and 4 become subjects 1, 2 and 3.
        // The position here is therefore not the slot number.
        const auto n = static_cast<std::size_t>(++w.decision_subject_count);
        w.decision_subject_names[n] = to_upper_text(trim_blanks(s.pi3_v_naam.get()));
        w.decision_subject_levels[n] = s.pi3_v_vlak.get();
        w.decision_subject_totals[n] = s.PI3_V_TOT;
        w.decision_subject_codes[n] = code;
        if (rules.with_group_values)
            w.decision_subject_group_values[n] = static_cast<float>(leading_number(s.PI3_V_GRP.get()));
        const double number = leading_number(mark.trimmed());
        // With rounding on, the mark is held as text with one or two decimals; with it off, as the
        // number itself.
        w.decision_marks[n] = mark_rounding ? value(fixed_decimals(number, rules.one_decimal_rounding ? 1 : 2))
                                            : value(number);
    }
    if (rules.check_counts) {
        // One stopped subject makes up for one missing mark: one missing and one stopped pass, two
        // missing and one stopped do not. The minimum for the phase must be met as well.
        if (missing > stopped || w.decision_subject_count < minimum_subject_count())
            return false;
    }
    // A subject total of 0 gives no percentage: no decision rather than a division by zero.
    for (int i = 1; i <= w.decision_subject_count; ++i) {
        if (w.decision_subject_totals[static_cast<std::size_t>(i)] == 0)
            return false;
    }
    return true;
}

bool grade_print_name(QString& print_name)
{
    const qsizetype at = public_arrays.valid_grades.indexOf(working_grade.trimmed());
    // Covers both a grade not in the list (-1) and element 0, which is not taken as a grade.
    // print_name is then left unchanged.
    if (at < 1)
        return false;
    print_name = public_arrays.print_grades.value(at);
    return true;
}

bool slot_adjustment_flag()
{
    // The record has flags for slots 0 to 7 only, so that limit holds even when cycle_count + 2 is
    // larger.
    if (promotion_slot < 0 || promotion_slot > cycle_count + 2 || promotion_slot > 7)
        return false;
    auto& file = keys::PI1SMA;
    open_data_file_in(QStringLiteral("PI1SMA"), grade_year_path);
    // An empty file has no flags: the adjustment does not apply.
    if (!file.is_open() || !file.read(1))
        return false;
    // True is stored as -1, so the test is for anything but 0.
    return file.record.adjustment_applies[static_cast<std::size_t>(promotion_slot)] != 0;
}

void clear_adjustment_notes()
{
    publ_sma_aanpassing[0].clear();
    publ_sma_aanpassing[1].clear();
}

// Goes further than clear_adjustment_notes: the slot returns to 0 too, so a caller must set
// promotion_slot after this call, not before.
void reset_adjustment_state()
{
    for (auto& list : publ_sma_aanpassing)
        list.clear();
    adjustment_used = {};
    adjustment_note_count = 0;
    adjustment_switch = false;
    promotion_slot = 0;
}

namespace {

// Marks read from a damaged mark or subject file, or marks a repair took from the learner (in
// any run, until confirmed), give a verdict that is shown, not stored: the adjusted promotion
// marks of the senior phase decide while the sheet fills, outside the sheet's own check.
bool verdict_may_be_stored()
{
    return !verdict_sources_damaged() && !marks_lost_to_repair(grade_year_path, current_learner_number);
}

// The file the key has open, or the key's file in the folder (a settings file is closed once
// read), when found damaged this run.
std::optional<QString> damaged_file_of_key(const random_file& file, const char* key, const QString& folder)
{
    // The open file is tested first, since it may be open from another folder than the one passed
    // in.
    if (file.is_open() && found_damaged(open_file_path(file.file_number)))
        return open_file_path(file.file_number);
    const data_file_key* row = find_data_file_key(QString::fromLatin1(key));
    if (row == nullptr || folder.trimmed().isEmpty())
        return std::nullopt;
    const QString path = join_suite_path(folder, QLatin1String(row->file_name));
    return found_damaged(path) ? std::optional<QString>(path) : std::nullopt;
}

QStringList damaged_marks_sources()
{
    QStringList damaged;
    // All four are tested without stopping at the first, so that a caller can name every damaged
    // file.
    for (const auto& [file, key] : {std::pair<const random_file*, const char*>{&keys::PNTDTA, "PNTDTA"},
                                    {&keys::VAKDTA, "VAKDTA"},
                                    {&keys::PI3, "PI3"},
                                    {&keys::PI11, "PI11"}})
        if (const auto path = damaged_file_of_key(*file, key, grade_year_path))
            damaged.append(*path);
    return damaged;
}

} // namespace

bool marks_sources_damaged()
{
    return !damaged_marks_sources().isEmpty();
}

QStringList damaged_verdict_sources()
{
    QStringList damaged = damaged_marks_sources();
    // This file is looked for in the general data folder, not in the grade and year folder of the
    // others.
    if (const auto path = damaged_file_of_key(keys::PRMPROM, "PRMPROM", general_data_path))
        damaged.append(*path);
    return damaged;
}

bool verdict_sources_damaged()
{
    return !damaged_verdict_sources().isEmpty();
}

// Stores the decided verdict for the slot when it differs from the one on file, then lets an
// override in the same record take its place in the result. In the result, element 1 is the long
// text, 2 the short text and 3 the code. The caller's result is changed only by an override, and a
// slot outside 0 to 22 does nothing at all.
void record_verdict(promotion_result& result, int slot, const promotion_outcome_table& table)
{
    if (slot < 0 || slot > 22)
        return;
    promotion_record_for(current_learner_number);
    // Cleared before the record is judged, so that a record left alone does not show an override
    // flag from an earlier learner.
    override_flags[static_cast<std::size_t>(slot)] = false;
    if (!promotion_record_whole())
        return;
    auto& file = keys::PPLPROM;
    auto& record = file.record;
    // Kept to tell whether the lines below changed anything; an equal copy means there is nothing
    // to write.
    const promotion_record before = record;
    auto& stored = record.system_verdict[static_cast<std::size_t>(slot)];
    // The same outcome in the other language's words counts as no change, so two workstations do
    // not keep rewriting each other's text.
    if (!same_outcome(trim_blanks(stored.get()), result, table))
        stored.set(result[2].left(5));
    if (result[3].trimmed() != u"P3" && is_senior_phase())
        clear_adjustment_notes();
    // A verdict as it was stored is not written again (the file's time is what backups see). It
    // goes into the record as it is under its lock, when that is still the learner's: another
    // workstation's store of the record meanwhile stays.
    if (file.current_record > 0 && std::memcmp(&before, &record, sizeof record) != 0 && verdict_may_be_stored()) {
        // A copy, because stored refers into the record buffer, which takes the record's present
        // content before the verdict is set in it.
        const auto verdict = stored;
        const double learner = current_learner_number;
        const auto owned = [learner](std::span<const char> bytes) { return is_learner_record_of(bytes, learner); };
        const auto set = [&](std::span<char>) { record.system_verdict[static_cast<std::size_t>(slot)] = verdict; };
        // The index named another's record: built again, the learner's own takes the verdict.
        for (int tries = 1; tries < owner_finds && change_owned_record(file, file.current_record, owned, set,
                                                                       false) == owned_change::not_owner;
             ++tries) {
            load_promotion_index();
            promotion_record_for(learner);
            // The learner has no record in the rebuilt index, so there is nowhere to put the
            // verdict.
            if (file.current_record < 1)
                break;
        }
    }
    const QString chosen = trim_blanks(record.override_verdict[static_cast<std::size_t>(slot)].get());
    if (chosen.isEmpty() || chosen.front().unicode() == 0)
        return;
    // Set before the table is searched: an override that matches no entry is still shown, while
    // the long text and the code stay those of the decision.
    result[2] = chosen;
    override_flags[static_cast<std::size_t>(slot)] = true;
    // Entry 0 is passed over, and the table's own size limits the search when outcome_count is
    // larger.
    for (int k = 1; k <= outcome_count + 1 && k < static_cast<int>(table.size()); ++k) {
        const outcome_entry& e = table[static_cast<std::size_t>(k)];
        // Texts 0 and 1 are the long and short text of one language, 2 and 3 those of the other.
        // The long text is taken from the pair the override matched, so both appear in the same
        // language.
        const bool first_pair = e.texts[1] == chosen;
        if (!first_pair && e.texts[3] != chosen)
            continue;
        result[3] = e.code;
        result[1] = first_pair ? e.texts[0] : e.texts[2];
        break;
    }
}

} // namespace tavro
