/*
 * Checks the current row of the learner table and corrects it. The queue_ functions and
 * correct_learner_row only read the row and add field and value pairs to a queue, and
 * apply_field_corrections then writes that queue, so the table must stay on the same row in
 * between. Renumbering goes another way: it changes the admission number through
 * change_admission_number, then carries the new number into the window's hostel list and the
 * learner indexes. current_learner_number must already name the row's learner, since both the
 * renumbering and the additional-data look-up use it.
 */
#include "ruvavo/learner_admin/learner_record_checks.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/key_table.h"
#include "common/datafiles/open_data_files.h"
#include "common/datafiles/write_failures.h"
#include "common/marks/promotion_files.h"
#include "common/marks/subject_files.h"
#include "common/records/additional_data.h"
#include "common/records/learner_admission_change.h"
#include "common/records/learner_history.h"
#include "common/records/learner_identity.h"
#include "common/records/learner_index.h"
#include "common/records/learner_row_check.h"
#include "common/records/learner_state.h"
#include "common/services/date_text.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/clock.h"
#include "platform/dbase/data_control.h"
#include "platform/dialogs.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "ruvavo/learner_admin/learner_admin_lists.h"

#include <algorithm>

namespace tavro {

namespace {

// Seven digits also stay within what a single-precision number holds exactly (whole numbers up to
// 16777216), which matters because current_learner_number is kept as a float here.
constexpr double longest_admission_number = 9999999;

// The learner files that change_admission_number opens and closes again.
const char* const renumbered_keys[] = {"VAKDTA", "PNTDTA", "KHDTA", "OBEDTA", "PPLDEL",
                                       "PPLHST", "H_W",    "HW2",   "B_M",    "S_B"};

// A field by its place, looked up once a table; by its name when the table lacks it (-1),
// which fails naming it.
value field_at(const dbase_table& row, int index, QLatin1String name)
{
    return index >= 0 ? row.field(index) : row.field(name);
}

// A field that is missing or cannot be read gives an empty text, so callers treat it just like a
// blank one.
QString text_of(const data_control& control, const char* field)
{
    try {
        return trim_blanks(field_text(control.recordset().field(QLatin1String(field))));
    } catch (const dbase_error&) {
        return QString();
    }
}

// text_of, and a field that cannot be read as empty, by the field's place (see field_at).
QString text_at(const data_control& control, int index, const char* field)
{
    try {
        return trim_blanks(field_text(field_at(control.recordset(), index, QLatin1String(field))));
    } catch (const dbase_error&) {
        return QString();
    }
}

// Keeps the value's own type, which text_at would lose; the PX_LSN check needs it to tell a flag
// from other content. An unreadable field gives a default value.
value field_of(const data_control& control, int index, const char* field)
{
    try {
        return field_at(control.recordset(), index, QLatin1String(field));
    } catch (const dbase_error&) {
        return value();
    }
}

bool program_keeps_learner_table()
{
    return is_ruvavo_program || running_program_name() == u"TAVRO-RUVAVO";
}

// Moves one index entry to the learner's new key. Nothing happens when the old key is absent. An
// entry already under the new key is kept and the old one is dropped.
void rekey(record_index& index, const QString& old_key, const QString& new_key)
{
    const auto it = index.constFind(old_key);
    if (it == index.constEnd())
        return;
    // Copied before the erase, because erasing makes the iterator invalid.
    const auto record = *it;
    index.erase(it);
    if (!index.contains(new_key))
        index.insert(new_key, record);
}

void follow_new_number(learner_admin_lists& lists, float old_number, double new_number)
{
    // This list is keyed by single-precision text, so the new number is narrowed to float first;
    // the indexes below are keyed by admission_key instead.
    lists.k_h_lys.rename(single_text(old_number), single_text(static_cast<float>(new_number)));
    const QString old_key = admission_key(old_number);
    const QString new_key = admission_key(new_number);
    for (record_index* index : {&learner_index(), &additional_data_index(), &history_index(), &promotion_index(),
                                &grade_position_index(), &subject_change_index(), &subject_allocation_index()})
        rekey(*index, old_key, new_key);
    // The marks index keys a record by the learner and a subject: built again from the renumbered
    // file, or a look by the new number would find nothing and add a second record of a subject.
    if (!marks_index().built_for.isEmpty())
        load_mark_index();
}

// C13: the home language that an ethnic-language code gives.
QString home_language_of(const QString& ethnic_language)
{
    static const QHash<QString, QString> languages{
        {"E1", "W"}, {"E2", "S"}, {"E3", "N"}, {"E4", "C"}, {"E5", "T"},
        {"E6", "V"}, {"E7", "X"}, {"E8", "Z"}, {"E9", "W"}, {"E12", "P"},
    };
    // A code outside the table, such as E10, gives an empty text, which the caller takes as
    // nothing to correct.
    return languages.value(ethnic_language);
}

} // namespace

bool renumber_long_admission_number(data_control& ppl_dta, learner_admin_lists& lists)
{
    if (current_learner_number <= longest_admission_number || program_keeps_learner_table())
        return false;
    if (!auto_admission_numbers || next_admission_number < 0)
        return false;

    // Noted before the change because change_admission_number closes these files; afterwards it
    // could no longer be told which of them had been open.
    std::vector<const char*> open_before;
    for (const char* key : renumbered_keys) {
        const random_file* file = data_file_by_key(QString::fromLatin1(key));
        if (file && file->file_number != 0)
            open_before.push_back(key);
    }
    // A copy, since current_learner_number may hold another number after the change, and the old
    // keys are still needed to find the entries to move.
    const float old_number = current_learner_number;
    double n = 0;
    // Taken under the learner's lock, once the row still carries the long number; the counter as
    // stored then decides, numbering switched off (negative) included.
    const bool changed = change_admission_number(ppl_dta, [&]() -> std::optional<double> {
        // The callback sees the stored counter and picks the number. A counter past the limit
        // starts again from the working year: a year number of 2024 gives 2024 * 100 + 1 = 202401.
        // A counter within the limit is used as it stands.
        const auto taken = take_admission_number([](double counter) -> std::optional<double> {
            if (counter < 0)
                return std::nullopt;
            return counter > longest_admission_number ? working_year_number() * 100.0 + 1 : counter;
        });
        if (!taken.written) {
            // The flag lives in the lists shared by the whole load, so many long numbers in one
            // load do not bring up the same message again and again.
            if (!lists.counter_failure_reported)
                message_box(
                    with_write_failure_reason(
                        in_language(QStringLiteral("DIE TOELATINGSNOMMERTELLER KAN NIE GESKRYF WORD NIE: "),
                                    QStringLiteral("THE ADMISSION NUMBER COUNTER CANNOT BE WRITTEN: ")) +
                        admission_counter_file()),
                    dialog_buttons::ok, dialog_icon::exclamation);
            lists.counter_failure_reported = true;
        }
        if (taken.number)
            n = *taken.number;
        return taken.number;
    });
    // Only files that were open before and are closed now get opened. The pointer needs no null
    // check here, because a key entered open_before only after its file was found.
    for (const char* key : open_before)
        if (data_file_by_key(QString::fromLatin1(key))->file_number == 0)
            open_data_files(QLatin1String(key), grade_year_path);
    // Another workstation renumbered the learner first: its files carry the row's number now.
    if (!changed && current_learner_number != old_number)
        n = current_learner_number;
    else if (!changed)
        return false;
    // Reached after a change made here and also after one made by another workstation; in both
    // cases the old keys in memory no longer match the files.
    follow_new_number(lists, old_number, n);
    // False when another workstation did the renumbering, although the lists and indexes have
    // followed the number by then.
    return changed;
}

// An accepted row keeps a blank status, while any other text becomes "*": "P" turns into "*". A
// rejected row gets "*" even when its status is blank. A status already "*" queues nothing.
void queue_status_correction(const data_control& ppl_dta, bool rejected, field_corrections& queue)
{
    const QString status = text_of(ppl_dta, "PD_AKTIEF");
    if (status != u"*" && (rejected || !status.isEmpty()))
        queue.queue(QStringLiteral("PD_AKTIEF"), value("*"));
}

// The places belong to the table passed in. A table with another field layout needs a new object,
// or the checks would read the wrong fields.
learner_correction_fields::learner_correction_fields(const dbase_table& table)
    : language(table.field_index(u"PD_TAAL")), report_language(table.field_index(u"PX_PRF_LNG")),
      gender(table.field_index(u"PD_GESLAG")), birth_date(table.field_index(u"PD_G_DATUM")),
      class_code(table.field_index(u"PD_KLAS")), years(table.field_index(u"PD_JRE_ST")),
      population(table.field_index(u"PX_RAS_1")), province(table.field_index(u"PX_PROV")),
      ethnic_language(table.field_index(u"PX_RAS_2")), home_language(table.field_index(u"PD_RIGTING")),
      lsen(table.field_index(u"PX_LSN"))
{
}

void correct_learner_row(const data_control& ppl_dta, const learner_correction_fields& fields,
                         field_corrections& queue)
{
    // Kept in the shared learner_language and, when blank, filled from the interface language. The
    // checks below use this corrected value, not the row's text: a row with no language under an
    // English interface is handled as "E", so its gender "V" becomes "F".
    learner_language = text_at(ppl_dta, fields.language, "PD_TAAL");
    if (learner_language.isEmpty()) {
        learner_language = ui_language_afrikaans ? QStringLiteral("A") : QStringLiteral("E");
        queue.queue(QStringLiteral("PD_TAAL"), value(learner_language));
    }
    if (text_at(ppl_dta, fields.report_language, "PX_PRF_LNG").isEmpty())
        queue.queue(QStringLiteral("PX_PRF_LNG"), value(learner_language));
    if (text_at(ppl_dta, fields.gender, "PD_GESLAG") == u"V" && learner_language == u"E")
        queue.queue(QStringLiteral("PD_GESLAG"), value("F"));

    // A birth date that is blank or cannot be read is replaced by today's date.
    const auto birth = read_date_text(text_at(ppl_dta, fields.birth_date, "PD_G_DATUM"));
    if (!birth) {
        queue.queue(QStringLiteral("PD_G_DATUM"), value(date_value{serial_of_date(today())}));
    } else {
        // Day numbers count from 30 December 1899, so 45292 is 1 January 2024; the cast drops any
        // part of a day.
        const QDate born = QDate(1899, 12, 30).addDays(static_cast<qint64>(birth->days));
        // Only a date in a later year is corrected; one later in the current year is left alone.
        if (born > today() && born.year() > today().year())
            queue.queue(QStringLiteral("PD_G_DATUM"), value(text_to_date(value(short_date_text(birth->days)))));
    }

    // Both separators are removed wherever they stand: "8/A" and "8,A" each become "8A".
    const QString class_code = text_at(ppl_dta, fields.class_code, "PD_KLAS");
    if (class_code.contains(u'/') || class_code.contains(u',')) {
        QString corrected = class_code;
        corrected.remove(u'/').remove(u',');
        queue.queue(QStringLiteral("PD_KLAS"), value(corrected));
    }
    // Zero becomes "1" and anything above 3 becomes "2", so 4 gives "2"; values from 1 to 3 stay.
    const double years = to_number(value(text_at(ppl_dta, fields.years, "PD_JRE_ST")));
    if (years == 0)
        queue.queue(QStringLiteral("PD_JRE_ST"), value("1"));
    else if (years > 3)
        queue.queue(QStringLiteral("PD_JRE_ST"), value("2"));

    // The default goes into the local variable as well as the queue, so the home language check
    // below works with the corrected value; a row defaulted to B6 therefore gets no home language
    // from it.
    QString population = text_at(ppl_dta, fields.population, "PX_RAS_1");
    if (population.isEmpty()) {
        population = QStringLiteral("B6");
        queue.queue(QStringLiteral("PX_RAS_1"), value(population));
    }
    if (text_at(ppl_dta, fields.province, "PX_PROV") == u"NK")
        queue.queue(QStringLiteral("PX_PROV"), value("NC"));
    const QString ethnic_language = text_at(ppl_dta, fields.ethnic_language, "PX_RAS_2");
    const QString home_language = text_at(ppl_dta, fields.home_language, "PD_RIGTING");
    // A home language already chosen is never overwritten; only a blank or "O" is filled. With B1
    // and E8 the field gets "Z".
    if (population == u"B1" && !ethnic_language.isEmpty() &&
        (home_language.isEmpty() || home_language == u"O")) {
        const QString code = home_language_of(ethnic_language);
        if (!code.isEmpty())
            queue.queue(QStringLiteral("PD_RIGTING"), value(code));
    }

    const value lsen = field_of(ppl_dta, fields.lsen, "PX_LSN");
    if (province_code != u"WC" && lsen.is_flag() && lsen.flag()) {
        // False is queued first and true after it when the additional data has a text for the
        // learner. The later entry wins and equals the stored flag, so such a row ends up
        // unchanged; the order of the two entries must stay.
        queue.queue(QStringLiteral("PX_LSN"), value(false));
        if (additional_data_record_for(current_learner_number) &&
            !trimmed_field_text(keys::PPLADD.record.lsn_text).isEmpty())
            queue.queue(QStringLiteral("PX_LSN"), value(true));
    }
}

void queue_examination_number(const data_control& ppl_dta, field_corrections& queue)
{
    if (province_code != u"WC" || !text_of(ppl_dta, "PX_EKS_NR").isEmpty())
        return;
    // Six characters of the identity number, then the initials of name and surname: 123456...,
    // Anna Botha gives "123456AB". A missing part simply makes the result shorter.
    queue.queue(QStringLiteral("PX_EKS_NR"),
                value(learner_id_number(ppl_dta).left(6) + text_of(ppl_dta, "PD_NAME").left(1) +
                      text_of(ppl_dta, "PD_VAN").left(1)));
}

void apply_field_corrections(data_control& ppl_dta, const field_corrections& queue)
{
    if (queue.entries.empty())
        return;
    // Failures end here without a message, so one bad row does not stop a caller that works
    // through many.
    try {
        dbase_table& row = ppl_dta.recordset();
        // The last entry of a field wins; one that gives the field what it holds is dropped.
        std::vector<std::pair<int, value>> changes;
        // Folds the queue to one change per field: PX_LSN queued as false and then true leaves a
        // single change to true. Comparing by field index also joins entries that name the same
        // field.
        for (const auto& [field, v] : queue.entries) {
            const int index = row.field_index(field);
            if (index < 0)
                continue;
            const auto same = std::find_if(changes.begin(), changes.end(),
                                           [index](const auto& change) { return change.first == index; });
            if (same != changes.end())
                same->second = v;
            else
                changes.emplace_back(index, v);
        }
        // Compared as trimmed text, because a queued "1" and a stored number 1 differ in type but
        // not in content. This must come after the folding, or a dropped last entry would let an
        // earlier one through.
        std::erase_if(changes, [&row](const auto& change) {
            return trim_blanks(field_text(row.field(change.first))) == trim_blanks(field_text(change.second));
        });
        if (changes.empty())
            return;
        row.edit();
        for (const auto& [index, v] : changes) {
            // Each field has its own try, so a refused value does not keep the others from being
            // written.
            try {
                row.set_field(index, v);
            } catch (const dbase_error&) {
            }
        }
        try {
            row.update();
        } catch (const dbase_error&) {
            // Takes the row out of edit mode, leaving none of the pending values behind for the
            // next row.
            row.cancel_update();
        }
    } catch (const dbase_error&) {
    }
}

} // namespace tavro
