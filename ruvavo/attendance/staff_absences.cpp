/*
 * Turns staff absence records into grid cells and back, and clears them at the year end. The
 * functions here that touch the file share the one open PRSAFW file and its single `record`
 * buffer, so each read replaces what an earlier step left there. A caller builds a
 * staff_absence_index, gets a record number from it or from ensure_staff_absence_record, and then
 * works on the days by position. read_staff_day and store_staff_day touch only the record they are
 * given; storing a day writes nothing to the file.
 */
#include "ruvavo/attendance/staff_absences.h"

#include "common/datafiles/datafile_helpers.h"
#include "common/datafiles/record_change.h"
#include "common/datafiles/stored_change.h"
#include "common/datafiles/write_failures.h"
#include "common/records/staff_files.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/suite_path.h"
#include "platform/truncation.h"
#include "platform/value.h"

#include <algorithm>

namespace tavro {

namespace {

// A leap year ends at position 366, so 367 to 370 belong to no date. Loops include this index, so
// the day arrays need at least 371 elements.
constexpr int last_position = 370;
const QString absence_file = QStringLiteral("prs_afw_random.txt");

auto& absences()
{
    return keys::PRSAFW;
}

QString code_of(const staff_absence_record& record)
{
    return record.staff_code.get().trimmed();
}

// Changes only the record in memory. A negative start is raised to 0, and a start above 370 clears
// nothing.
void clear_positions(staff_absence_record& record, int from)
{
    for (int p = std::max(from, 0); p <= last_position; ++p) {
        record.day_marks[static_cast<std::size_t>(p)].set(u".");
        record.day_reasons[static_cast<std::size_t>(p)].set(u"..");
    }
}

} // namespace

int staff_day_position(const QDate& date)
{
    return date.dayOfYear();
}

// The same month moves by a day after February in a leap year: March is 60 to 90 in 2023 and 61 to
// 91 in 2024.
staff_month staff_month_span(int month, int year)
{
    if (year == 0)
        year = working_year_number();
    const QDate first(year, month, 1);
    staff_month span;
    span.first = staff_day_position(first);
    span.days = first.daysInMonth();
    span.last = std::min(span.first + span.days - 1, last_position);
    return span;
}

// Overwrites the file's `record` buffer, so a record being edited there must be stored before this
// is called.
void staff_absence_index::build()
{
    m_first.clear();
    // Counted now: the count of an earlier open would cover records never looked at.
    absences().recount();
    m_covered = absences().record_count;
    for (int n = 1; n <= absences().record_count; ++n) {
        if (!absences().read(n))
            break;
        const QString code = code_of(absences().record);
        // With duplicate codes the lowest record number wins, so later reads and stores keep to
        // the same record.
        if (!code.isEmpty() && !m_first.contains(code))
            m_first.insert(code, n);
    }
}

int staff_absence_index::find(const QString& code) const
{
    const QString key = code.trimmed();
    return key.isEmpty() ? 0 : m_first.value(key, 0);
}

void staff_absence_index::add(const QString& code, int record_number)
{
    const QString key = code.trimmed();
    if (!key.isEmpty() && record_number > 0 && !m_first.contains(key))
        m_first.insert(key, record_number);
}

// The caller must still read the record: when the index already knows the code, the buffer is left
// as it was.
int ensure_staff_absence_record(const QString& code, staff_absence_index& index)
{
    if (const int n = index.find(code))
        return n;
    auto& file = absences();
    file.record = zeroed_record<staff_absence_record>();
    file.record.staff_code.set(code.trimmed());
    // Starts at 1, so position 0 stays zeroed in a new record.
    clear_positions(file.record, 1);
    const QString key = code.trimmed();
    // Decodes into a separate record, because `file.record` already holds the new one waiting to
    // be appended.
    const auto code_in = [](std::span<const char> record) {
        return code_of(record_from_bytes<staff_absence_record>(QByteArrayView(record.data(), qsizetype(record.size()))));
    };
    const int n = find_or_append_record(
        file, index.covered(), [&](std::span<const char> record) { return code_in(record) == key; },
        [&](int seen, std::span<const char> record) { index.add(code_in(record), seen); });
    // Has no effect when the append gave 0, or when the code was already added during the search.
    index.add(code, n);
    return n;
}

// The star after the text tells the user that a reason exists. Mark "*" with reason " 7" gives
// "a*" and " 7"; mark "." with reason ".." gives a blank cell.
staff_day_cell read_staff_day(const staff_absence_record& record, int position)
{
    const auto p = static_cast<std::size_t>(position);
    const QString mark = record.day_marks[p].get();
    const QString reason = record.day_reasons[p].get();
    staff_day_cell cell;
    if (mark == u"." || mark.trimmed().isEmpty())
        cell.text = QStringLiteral(" ");
    else if (mark == u"*")
        cell.text = QStringLiteral("a");
    else
        cell.text = mark;
    if (reason == u"..") {
        cell.reason = QStringLiteral("  ");
    } else {
        cell.reason = reason;
        // A reason without a mark still counts as an absence, so "." with "12" shows "a*".
        if (cell.text.trimmed().isEmpty())
            cell.text = QStringLiteral("a");
        cell.text += u'*';
    }
    return cell;
}

void store_staff_day(staff_absence_record& record, int position, const QString& text, const QString& reason)
{
    const auto p = static_cast<std::size_t>(position);
    const QString mark = text.trimmed();
    if (mark.isEmpty()) {
        record.day_marks[p].set(u".");
        record.day_reasons[p].set(u"..");
        return;
    }
    // Taking one character also drops the star that read_staff_day adds, so "a*" goes back as "a".
    record.day_marks[p].set(mark.left(1));
    if (reason.trimmed().isEmpty()) {
        record.day_reasons[p].set(u"..");
        return;
    }
    // Reason "7" is stored as " 7" and "123" as "23".
    const qint64 number = truncate_to<qint64>(leading_number(reason.trimmed()));
    QString digits = QString::number(number);
    digits = digits.length() > 2 ? digits.right(2) : digits.rightJustified(2, u' ');
    record.day_reasons[p].set(digits);
}

void free_marked_staff_absence_records()
{
    auto& file = absences();
    file.recount();
    for (int n = 1; n <= file.record_count; ++n) {
        if (!file.read(n))
            break;
        // This first look spares unmarked records the locked change below. Only the code is
        // blanked; the day marks stay.
        if (!file.record.staff_code.get().startsWith(u".."))
            continue;
        // Freed only while still marked: another workstation may have taken it up since.
        change_owned_record(
            file, n, [&](std::span<const char>) { return file.record.staff_code.get().startsWith(u".."); },
            [&](std::span<char>) { file.record.staff_code.set(u""); }, false);
    }
}

bool reset_staff_absences_to_year_end(const QDate& from, QString* failure)
{
    open_staff_files(QStringLiteral("PRSAFW"), staff_data_path);
    const QString path = join_suite_path(staff_data_path, absence_file);
    if (!copy_to_save_folder(staff_data_path, absence_file)) {
        if (failure)
            *failure = with_write_failure_reason(
                in_language(QStringLiteral("KON NIE ") + path + QStringLiteral(" NA 'SAVE' KOPIEER NIE. NIKS IS UITGEVEE NIE."),
                            QStringLiteral("COULD NOT COPY ") + path + QStringLiteral(" TO 'SAVE'. NOTHING WAS ERASED.")));
        return false;
    }
    // For 1 July 2023 this is 182, so positions 1 to 181 keep their marks.
    const int p0 = staff_day_position(from);
    auto& file = absences();
    // Every member is reset, or none: a failure part-way puts the cleared records back, and one
    // message names the file and the reason.
    stored_change reset(QStringLiteral("DIE BYWONING IS NIE UITGEVEE NIE."), QStringLiteral("THE ATTENDANCE WAS NOT ERASED."));
    // Cleared in the record as it is under its lock: another workstation's store of a day
    // before the date stays.
    file.recount();
    for (int n = 1; n <= file.record_count; ++n) {
        const auto clear = [&](std::span<char>) { clear_positions(file.record, p0); };
        // The first record that cannot be changed ends the loop, since the whole reset is then
        // undone.
        if (change_owned_record(file, n, nullptr, clear, false) != owned_change::changed)
            break;
    }
    // Said by the change itself.
    return reset.finish();
}

} // namespace tavro
