/*
 * Counts weeks, school days, weekdays and a learner's absent days, and opens the grade files that
 * the absences are read from. Opening a grade opens its learner table and its attendance file,
 * then indexes that file in one pass. The index turns a learner number into a record, which the
 * absence count takes with the period, the admission day and the marks that count. The weekday and
 * absence counts address days by day of the year, so From and To must lie in one year. The
 * attendance file is the shared keys::S_B, so an index goes with the file that was open when it
 * was built.
 */
#include "ruvavo/attendance/attendance_counts.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/open_data_files.h"
#include "common/datafiles/open_table.h"
#include "common/records/learner_index.h"
#include "common/services/date_text.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/dbase/data_control.h"
#include "platform/dialogs.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "ruvavo/attendance/month_calendar.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include <stdexcept>

namespace tavro {

// Shifts the day of the year by the weekday of 1 January, so that a new group of seven begins on
// each Sunday. 1 January 2024 is a Monday (1): Saturday 6 January gives (5 + 1) / 7 + 1 = 1,
// Sunday 7 January (6 + 1) / 7 + 1 = 2.
int sunday_week_number(const QDate& date)
{
    const QDate first(date.year(), 1, 1);
    const int first_weekday = first.dayOfWeek() % 7; // 0 = Sunday
    return (date.dayOfYear() - 1 + first_weekday) / 7 + 1;
}

// Week numbers start again each January, so both dates must lie in one year. A Saturday and the
// Sunday after it already span 2 weeks.
int attendance_week_count(const QDate& from, const QDate& to)
{
    return sunday_week_number(to) - sunday_week_number(from) + 1;
}

namespace {

// The month's calendar from general_data_path, else from program_folder; nothing (after the
// message) when neither holds a readable one.
std::optional<month_calendar> learner_month_calendar(int month, int year)
{
    for (const QString& folder : {general_data_path, program_folder}) {
        if (folder.trimmed().isEmpty())
            continue;
        const QString path =
            join_suite_path(folder, month_calendar_file_name(month, year, ui_language_afrikaans));
        // Only the window's language: a file found under the other name is no calendar here.
        const month_calendar_read read = read_month_calendar(folder, month, year, ui_language_afrikaans);
        if (read.path.compare(path, Qt::CaseInsensitive) != 0)
            continue;
        if (read.calendar)
            return read.calendar;
        // The file of the right name gave no calendar: the search stops here, and a copy in the
        // next folder is not tried.
        break;
    }
    const QString name = month_name(month);
    message_box(in_language(QStringLiteral("MAANDKALENDER vir ") + name +
                                QStringLiteral(" BESTAAN NIE - SIEN TAVRO-BEHAVIOUR !"),
                            QStringLiteral("MONTH CALENDAR for ") + name +
                                QStringLiteral(" DOES NOT EXIST - SEE TAVRO-BEHAVIOUR !")));
    return std::nullopt;
}

} // namespace

// Takes the months one by one, each with its own calendar, and cuts only the first and last to the
// days given; both end days count. A From month after the To month gives 0, so a period cannot run
// over the year's end.
int count_school_days(int from_month, int from_day, int to_month, int to_day)
{
    const int year = working_year_number();
    int count = 0;
    for (int m = from_month; m <= to_month; ++m) {
        const QDate first_of_month(year, m, 1);
        if (!first_of_month.isValid())
            continue;
        const int first = m == from_month ? from_day : 1;
        const int last =
            m == to_month ? std::min(to_day, first_of_month.daysInMonth()) : first_of_month.daysInMonth();
        const std::optional<month_calendar> calendar = learner_month_calendar(m, year);
        if (!calendar)
            continue;
        // Sunday is 1 and Saturday 7, here and for w below, so 2 to 6 is Monday to Friday.
        const int first_weekday = first_of_month.dayOfWeek() % 7 + 1;
        for (int d = std::max(first, 1); d <= last; ++d) {
            const int w = QDate(year, m, d).dayOfWeek() % 7 + 1;
            if (w < 2 || w > 6)
                continue;
            const month_calendar::place at = month_calendar::day_place(d, first_weekday);
            if (!calendar->cell(at.row, at.column).contains(u'('))
                ++count;
        }
    }
    return count;
}

// Both end days count, and a To earlier in the year than From gives 0. No calendar is read, so
// weekdays marked "(" count here, unlike in count_school_days.
int count_weekdays(const QDate& from, const QDate& to)
{
    int count = 0;
    for (int d = from.dayOfYear(); d <= to.dayOfYear(); ++d) {
        const QDate day = from.addDays(d - from.dayOfYear());
        if (day.dayOfWeek() <= 5)
            ++count;
    }
    return count;
}

learner_attendance_index::key learner_attendance_index::key_of(double learner_number)
{
    // admission_key's text, held as its number when that text is a whole number: a whole
    // single of up to seven digits prints as its digits, anything else is printed and read.
    const auto number = static_cast<float>(learner_number);
    if (number == std::trunc(number) && std::fabs(number) < 1e7f)
        return {static_cast<qint64>(number), QString()};
    QString text = admission_key(learner_number);
    bool whole = false;
    const qint64 n = text.toLongLong(&whole);
    // Only text that prints back the same becomes a number: "0123" would come back as "123", so it
    // stays text and the two remain apart.
    if (whole && QString::number(n) == text)
        return {n, QString()};
    return {0, std::move(text)};
}

// n is the record's number in the file, counted from 1, which leaves 0 free to mean no record.
// QHash::insert would replace an earlier entry, hence the contains tests.
void learner_attendance_index::add(const learner_attendance_record& record, int n)
{
    const key k = key_of(static_cast<double>(record.SD_T_NR));
    // The first record of a number counts.
    if (k.text.isEmpty()) {
        if (!m_whole.contains(k.whole))
            m_whole.insert(k.whole, n);
    } else if (!m_text.contains(k.text)) {
        m_text.insert(k.text, n);
    }
}

// S_B must be open already. With 2500 records the blocks start at 1, 1025 and 2049, and the last
// one asks for 2500 - 2049 + 1 = 452.
void learner_attendance_index::build(std::size_t kept_bytes)
{
    m_whole.clear();
    m_text.clear();
    m_records.clear();
    m_unread = 0;
    auto& file = keys::S_B;
    const int count = std::max<int>(file.record_count, 0);
    m_kept = static_cast<std::size_t>(count) * sizeof(learner_attendance_record) <= kept_bytes;
    m_whole.reserve(count);
    // Read in large blocks: one read a record costs more than the counting that follows.
    constexpr int block = 1024;
    std::vector<learner_attendance_record> scratch;
    std::vector<learner_attendance_record>& into = m_kept ? m_records : scratch;
    if (m_kept)
        m_records.reserve(static_cast<std::size_t>(count));
    int read = 0;
    for (int first = 1; first <= count; first += block) {
        const int wanted = std::min(block, count - first + 1);
        if (!m_kept)
            into.clear();
        const std::size_t had = into.size();
        into.resize(had + static_cast<std::size_t>(wanted), zeroed_record<learner_attendance_record>());
        const std::span<char> bytes(reinterpret_cast<char*>(into.data() + had),
                                    static_cast<std::size_t>(wanted) * sizeof(learner_attendance_record));
        const int got = read_records(file.file_number, first, wanted, bytes);
        // Drops the zeroed records beyond those read, so that in m_records record n stays at n -
        // 1.
        into.resize(had + static_cast<std::size_t>(got));
        for (int i = 0; i < got; ++i)
            add(into[had + static_cast<std::size_t>(i)], ++read);
        if (got < wanted)
            break;
    }
    m_unread = file.records_not_read(read);
}

int learner_attendance_index::find(double learner_number) const
{
    const key k = key_of(learner_number);
    return k.text.isEmpty() ? m_whole.value(k.whole, 0) : m_text.value(k.text, 0);
}

// The pointer leads into m_records, where it holds until the next build, or to keys::S_B.record,
// which the next read overwrites. Use it before asking for another learner.
const learner_attendance_record* learner_attendance_index::record_of(double learner_number) const
{
    const int n = find(learner_number);
    if (n < 1)
        return nullptr;
    if (m_kept)
        return n <= static_cast<int>(m_records.size()) ? &m_records[static_cast<std::size_t>(n - 1)] : nullptr;
    // A file too large to keep: its record is read again, as a report that reads one does.
    if (!keys::S_B.read(n))
        throw std::runtime_error("attendance record not read");
    return &keys::S_B.record;
}

int count_learner_absences(const learner_attendance_record* record, const QDate& from, const QDate& to,
                           const std::optional<QDate>& admission, const absence_marks& marks)
{
    if (!record)
        return 0;
    return absence_period(from, to, marks).count(record, admission);
}

// Turns the period into a list of days and the marks into a table by byte value, so that count
// only has to add up. An invalid From or To leaves the list empty, and the count is then 0.
absence_period::absence_period(const QDate& from, const QDate& to, const absence_marks& marks)
{
    if (!from.isValid() || !to.isValid())
        return;
    m_first = from.dayOfYear();
    const int end = std::min(to.dayOfYear(), static_cast<int>(std::tuple_size_v<decltype(learner_attendance_record::SD_JAAR)>) - 1);
    // Day d of the year falls on weekday from + (d - first): counted, not looked up, per day.
    int weekday = from.dayOfWeek() - 1; // Monday 0
    for (int d = m_first; d <= end; ++d, weekday = weekday == 6 ? 0 : weekday + 1) {
        if (weekday < 5)
            m_weekdays.push_back(static_cast<short>(d));
    }
    const bool late_too = marks.late_and_signed_out && !marks.export_run;
    for (char mark : late_too ? std::string_view("a2lus") : std::string_view("a2"))
        m_counts[static_cast<unsigned char>(mark)] = 1;
    const QDate first_of_year(working_year_number(), 1, 1);
    if (first_of_year.isValid()) {
        m_year_first = first_of_year.toJulianDay();
        m_year_last = QDate(first_of_year.year(), 12, 31).toJulianDay();
    }
}

int absence_period::count(const learner_attendance_record* record, const std::optional<QDate>& admission) const
{
    if (!record)
        return 0;
    int start = m_first;
    // An admission in working_year after From moves the start.
    if (admission && admission->isValid()) {
        const qint64 day = admission->toJulianDay();
        // The distance from 1 January plus 1 is the day of the year: 1 February gives 31 + 1 = 32.
        // An admission before From loses to m_first, and one in another year is ignored.
        if (day >= m_year_first && day <= m_year_last)
            start = std::max(start, static_cast<int>(day - m_year_first) + 1);
    }
    int count = 0;
    for (short d : m_weekdays) {
        // Slot d holds day d. The byte goes through unsigned char because a negative char would
        // index before the table.
        if (d >= start)
            count += m_counts[static_cast<unsigned char>(record->SD_JAAR[static_cast<std::size_t>(d)].bytes[0])];
    }
    return count;
}

// Grade "08" in 2024 gives the folder L0824 under admin_data_path.
QString report_grade_folder(const QString& grade)
{
    const QString folder = admin_data_path + QStringLiteral("\\L") + grade + working_year.right(2);
    if (!folder_exists(folder) || !file_exists(join_suite_path(folder, QStringLiteral("ppl_cmp.dbf"))))
        return QString();
    return folder;
}

// The index is built only when the result is opened. After empty or not_read it still holds what
// it held before, so test the result before using the index.
grade_attendance open_grade_attendance(const QString& folder, data_control& ppl_dta,
                                       learner_attendance_index& index)
{
    if (!open_table_on_data_control(folder, ppl_dta, true)) {
        // Asked for records, the opener leaves an empty table open; a failed open is detached.
        return ppl_dta.has_database() && ppl_dta.recordset().record_count() == 0 ? grade_attendance::empty
                                                                               : grade_attendance::not_read;
    }
    open_data_files(QStringLiteral("S_B"), folder);
    if (!keys::S_B.is_open())
        return grade_attendance::not_read;
    index.build();
    return grade_attendance::opened;
}

} // namespace tavro
