/*
 * Builds a month as a 7 by 7 grid of text cells and carries it to and from a small text file in a
 * folder. Reading runs from the file's bytes through decoding and unquoting to from_text; writing
 * goes back through to_text and encoding. The file name depends on the language, so reading and
 * deleting try both names, while writing uses only the one asked for.
 */
#include "ruvavo/attendance/month_calendar.h"

#include "common/datafiles/write_failures.h"
#include "common/services/date_text.h"
#include "common/services/language.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "platform/text_codec.h"

#include <QDate>
#include <QStringList>

namespace tavro {

namespace {

const char* const weekday_letters[] = {"S", "M", "T", "W", "T", "F", "S"};

} // namespace

month_calendar month_calendar::fresh(int month, int year)
{
    month_calendar calendar;
    for (int c = 0; c < size; ++c)
        calendar.cell(0, c) = QLatin1String(weekday_letters[c]);
    const QDate first(year, month, 1);
    // Qt numbers Monday 1 to Sunday 7; the remainder plus 1 makes that Sunday 1 to Saturday 7. A
    // month that begins on a Wednesday (3) gives 4.
    const int first_weekday = first.dayOfWeek() % 7 + 1;
    for (int d = 1; d <= first.daysInMonth(); ++d) {
        const place at = day_place(d, first_weekday);
        calendar.cell(at.row, at.column) = QString::number(d);
    }
    return calendar;
}

month_calendar::place month_calendar::day_place(int day, int first_weekday)
{
    // Day 1 on a Saturday (7) has offset 6, so row 1, column 6; day 31 of that month has offset
    // 36, so row 6, column 1. Six week rows therefore hold the longest month.
    const int offset = first_weekday - 1 + day - 1; // cells from Sunday of the first week
    return {1 + offset / 7, offset % 7};
}

QString month_calendar::note_of(const QString& cell_text)
{
    const qsizetype open = cell_text.indexOf(u'(');
    return open < 0 ? QString() : cell_text.mid(open + 1, 1);
}

month_calendar month_calendar::from_text(const QString& text)
{
    month_calendar calendar;
    const QStringList rows = text.split(u'\r');
    // Missing rows or cells stay empty, so short text still gives a full grid.
    for (int r = 0; r < size && r < rows.size(); ++r) {
        QString row = rows[r];
        if (row.startsWith(u'\n')) // a row break written as CR LF
            row.remove(0, 1);
        const QStringList cells = row.split(u'\t');
        for (int c = 0; c < size && c < cells.size(); ++c)
            calendar.cell(r, c) = cells[c];
    }
    return calendar;
}

QString month_calendar::to_text() const
{
    QStringList rows;
    for (const auto& row : m_cells)
        rows << QStringList(row.begin(), row.end()).join(u'\t');
    return rows.join(u'\r');
}

QString month_calendar_file_name(int month, int year, bool afrikaans)
{
    return QStringLiteral("maand_kalender_") +
           month_name(month, afrikaans ? QStringLiteral("A") : QStringLiteral("E")) + u'.' +
           QString::number(year);
}

month_calendar_read read_month_calendar(const QString& folder, int month, int year, bool afrikaans)
{
    month_calendar_read result;
    for (bool language : {afrikaans, !afrikaans}) {
        const QString path = join_suite_path(folder, month_calendar_file_name(month, year, language));
        // Read first: whether the file is there is asked only when it could not be read.
        const std::optional<QByteArray> bytes = read_file(path);
        if (!bytes && !file_exists(path))
            continue;
        result.path = path;
        // A file that exists but cannot be read ends the search, so the other language's calendar
        // is not passed off as this one.
        if (!bytes) {
            result.unreadable = true;
            return result;
        }
        // One quoted value: the text between the first quote and the closing one.
        QString text = decode_1252(*bytes);
        if (text.startsWith(u'"')) {
            // Line breaks inside the quotes belong to the value. Without a closing quote the rest
            // of the file is taken.
            const qsizetype close = text.indexOf(u'"', 1);
            text = close < 0 ? text.mid(1) : text.mid(1, close - 1);
        } else {
            // Unquoted text ends at the first CR LF, so only rows parted by a bare CR survive
            // here.
            const qsizetype end = text.indexOf(QStringLiteral("\r\n"));
            if (end >= 0)
                text.truncate(end);
        }
        result.calendar = month_calendar::from_text(text);
        return result;
    }
    return result;
}

bool write_month_calendar(const QString& folder, int month, int year, bool afrikaans,
                          const month_calendar& calendar, QString* failure)
{
    const QString path = join_suite_path(folder, month_calendar_file_name(month, year, afrikaans));
    const QByteArray bytes = '"' + encode_1252(calendar.to_text()) + "\"\r\n";
    if (write_file(path, bytes))
        return true;
    // The reason is optional; a caller that passes null learns only that the write failed.
    if (failure)
        *failure =
            with_write_failure_reason(in_language(QStringLiteral("MAANDKALENDER KON NIE GESTOOR WORD NIE: "),
                                                  QStringLiteral("MONTH CALENDAR COULD NOT BE SAVED: ")) +
                                      path);
    return false;
}

void delete_month_calendar(const QString& folder, int month, int year)
{
    for (bool language : {true, false}) {
        const QString path = join_suite_path(folder, month_calendar_file_name(month, year, language));
        if (file_exists(path))
            delete_file(path);
    }
}

} // namespace tavro
