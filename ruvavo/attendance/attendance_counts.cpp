#include "ruvavo/attendance/attendance_counts.h"

#include "common/datafiles/data_file_keys.h"
#include "common/records/learner_index.h"
#include "common/services/date_text.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/dialogs.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "ruvavo/attendance/month_calendar.h"

#include <algorithm>
#include <string_view>

namespace tavro {

int sunday_week_number(const QDate& date)
{
    const QDate first(date.year(), 1, 1);
    const int first_weekday = first.dayOfWeek() % 7; // 0 = Sunday
    return (date.dayOfYear() - 1 + first_weekday) / 7 + 1;
}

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
        if (!file_exists(path))
            continue;
        // Only the window's language: the counts never look for the other name.
        const month_calendar_read read = read_month_calendar(folder, month, year, ui_language_afrikaans);
        if (read.calendar && read.path.compare(path, Qt::CaseInsensitive) == 0)
            return read.calendar;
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

void learner_attendance_index::build()
{
    m_first.clear();
    m_records.clear();
    auto& file = keys::S_B;
    const int count = std::max<int>(file.record_count, 0);
    // Read in large blocks: one read a record costs more than the counting that follows.
    constexpr int block = 1024;
    m_records.reserve(static_cast<std::size_t>(count));
    for (int first = 1; first <= count; first += block) {
        const int wanted = std::min(block, count - first + 1);
        const std::size_t had = m_records.size();
        m_records.resize(had + static_cast<std::size_t>(wanted), zeroed_record<learner_attendance_record>());
        const std::span<char> bytes(reinterpret_cast<char*>(m_records.data() + had),
                                    static_cast<std::size_t>(wanted) * sizeof(learner_attendance_record));
        const int got = read_records(file.file_number, first, wanted, bytes);
        m_records.resize(had + static_cast<std::size_t>(got));
        if (got < wanted)
            break;
    }
    for (std::size_t i = 0; i < m_records.size(); ++i) {
        const QString key = admission_key(static_cast<double>(m_records[i].SD_T_NR));
        if (!m_first.contains(key))
            m_first.insert(key, static_cast<int>(i) + 1);
    }
}

int learner_attendance_index::find(double learner_number) const
{
    return m_first.value(admission_key(learner_number), 0);
}

const learner_attendance_record* learner_attendance_index::record_of(double learner_number) const
{
    const int n = find(learner_number);
    return n > 0 && n <= static_cast<int>(m_records.size()) ? &m_records[static_cast<std::size_t>(n - 1)] : nullptr;
}

int count_learner_absences(const learner_attendance_record* record, const QDate& from, const QDate& to,
                           const std::optional<QDate>& admission, const absence_marks& marks)
{
    if (!record || !from.isValid() || !to.isValid())
        return 0;
    const std::string_view absent = marks.late_and_signed_out && !marks.export_run ? "a2lus" : "a2";
    const int first = from.dayOfYear();
    int start = first;
    const int end = to.dayOfYear();
    if (admission && admission->isValid() && admission->year() == working_year_number() &&
        admission->dayOfYear() > start)
        start = admission->dayOfYear();
    // Day d of the year falls on weekday from + (d - first): counted, not looked up, per day.
    const int first_weekday = from.dayOfWeek() - 1; // Monday 0
    int count = 0;
    for (int d = start; d <= end && d < static_cast<int>(record->SD_JAAR.size()); ++d) {
        if ((first_weekday + d - first) % 7 >= 5)
            continue;
        const char mark = record->SD_JAAR[static_cast<std::size_t>(d)].bytes[0];
        if (absent.find(mark) != std::string_view::npos)
            ++count;
    }
    return count;
}

} // namespace tavro
