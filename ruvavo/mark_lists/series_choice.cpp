/*
 * Builds the rows of the series grid from the data files, restores and stores the user's columns,
 * names and totals as comma-separated text, and turns the rows into the shared print arrays. A
 * stored line belongs to a row by position alone, so the row order made at load ties the file to
 * the grid. Clamping on restore can give two rows the same column number, and the renumbering
 * closes gaps between the numbers in use.
 */
#include "ruvavo/mark_lists/series_choice.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/open_data_files.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/program_values.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "platform/text_codec.h"
#include "platform/value.h"

#include <algorithm>

namespace tavro {

std::array<std::int16_t, 24> series_print_columns{};
std::array<QString, 24> series_print_names;
std::array<std::int16_t, 24> series_percentages{};
QString last_cycle_column_name;
bool series_only_flag = false;
TAVRO_PROGRAM_VALUES(series_print_columns, series_print_names, series_percentages, last_cycle_column_name,
                     series_only_flag);

namespace {

// Highest column number that takes part in the renumbering.
constexpr int name_slot_count = 20;

QString number_text(double x)
{
    return double_text(x);
}

// A template because the cycle files before and from 2014 have different record types with the
// same field names. With four cycles the order is cycles 1 to 3, the year mark, cycle 4, the
// promotion mark, then the tests.
template <typename Record>
void add_rows(std::vector<series_row>& rows, const Record& r, bool have_record, bool from_2014,
              const std::array<std::int16_t, 8>& flags, bool afrikaans)
{
    const int c = cycle_count;
    const int t = test_count;
    // The flags are indexed by series: the cycle number itself, then c + 1 for the year mark and c
    // + 2 for the promotion mark. A flag of -1 means set. With six cycles the promotion mark is
    // number 8, past the array, and so gets no star.
    const auto marked = [&](int n) {
        return from_2014 && n >= 0 && n < 8 && flags[static_cast<std::size_t>(n)] == -1 ? QStringLiteral("*")
                                                                                        : QString();
    };
    const auto cycle_row = [&](int n) {
        series_row row;
        // A cycle beyond the record's array, or a missing record, still gets its row, only without
        // a label, so the rows after it keep their positions.
        if (have_record && n < static_cast<int>(r.PI1_SN.size())) {
            const auto at = static_cast<std::size_t>(n);
            row.label =
                field_text(value(r.PI1_SN[at].get())) + QStringLiteral(" : ") + single_text(r.PI1_SF[at]);
        }
        row.total = QStringLiteral("100");
        row.marked = marked(n);
        return row;
    };
    const auto mark_row = [&](const char* a, const char* e, int flag) {
        series_row row;
        row.label = QLatin1String(afrikaans ? a : e);
        row.total = QStringLiteral("100");
        row.marked = marked(flag);
        row.hidden = true;
        return row;
    };
    for (int n = 1; n <= c; ++n) {
        rows.push_back(cycle_row(n));
        // With a single cycle n never equals c - 1, so no year mark row is made.
        if (n == c - 1)
            rows.push_back(mark_row("JPUNT", "YMARK", c + 1));
    }
    rows.push_back(mark_row("PPUNT", "PMARK", c + 2));
    for (int j = 1; j <= t; ++j) {
        QString label;
        QString weight;
        QString target;
        if (have_record && j < static_cast<int>(r.PI1_TN.size())) {
            const auto at = static_cast<std::size_t>(j);
            label = trim_blanks(r.PI1_TN[at].get());
            // A name field that was never filled can start with a null character, which trimming
            // blanks may leave behind, so it counts as empty.
            if (!label.isEmpty() && label.front().unicode() == 0)
                label.clear();
            weight = from_2014 ? QString::number(static_cast<double>(r.pi1_tf[at]), 'f', 1)
                               : single_text(r.pi1_tf[at]);
            target = single_text(r.PI1_TR[at]).trimmed();
        }
        const bool named = !QString(label).remove(u' ').isEmpty();
        // From 2014 an unnamed test keeps a hidden row, so later tests stay on the same line of
        // the stored file. Before 2014 it gets no row and the later tests move up.
        if (!named && !from_2014)
            continue;
        series_row row;
        if (named) {
            row.label = label + QStringLiteral(" : ") + weight + QStringLiteral(" (") + target + u')';
            row.total = QStringLiteral("100");
        } else {
            row.hidden = true;
        }
        rows.push_back(row);
    }
}

// The values of one line of the file: quoted texts and bare numbers, separated by commas.
QStringList line_values(const QString& line)
{
    QStringList values;
    QString current;
    bool quoted = false;
    // Remembers that the value had quotes, so blanks inside them are kept while a bare value is
    // trimmed.
    bool was_quoted = false;
    for (QChar ch : line) {
        if (ch == u'"') {
            quoted = !quoted;
            was_quoted = true;
        } else if (ch == u',' && !quoted) {
            values << (was_quoted ? current : current.trimmed());
            current.clear();
            was_quoted = false;
        } else {
            current += ch;
        }
    }
    // The last value has no comma after it. An empty line therefore gives one empty value, not
    // none.
    values << (was_quoted ? current : current.trimmed());
    return values;
}

} // namespace

std::vector<series_row> load_series_rows(bool afrikaans)
{
    std::vector<series_row> rows;
    const bool from_2014 = working_year_number() >= 2014;
    // Stays all zero when the settings cannot be read, and then no series is starred.
    std::array<std::int16_t, 8> flags{};
    if (from_2014) {
        open_data_files(QStringLiteral("PI11"), grade_year_path);
        open_data_files(QStringLiteral("PI1SMA"), grade_year_path);
        auto& cycles = keys::PI11;
        const bool have = cycles.is_open() && cycles.read(1);
        auto& settings = keys::PI1SMA;
        if (settings.is_open() && settings.read(1))
            flags = settings.record.adjustment_applies;
        add_rows(rows, cycles.record, have, true, flags, afrikaans);
    } else {
        open_data_files(QStringLiteral("PI1"), grade_year_path);
        auto& cycles = keys::PI1;
        const bool have = cycles.is_open() && cycles.read(1);
        add_rows(rows, cycles.record, have, false, flags, afrikaans);
    }
    return rows;
}

QString series_options_file()
{
    const QString name = QStringLiteral("ks_opsies.") + working_grade.trimmed();
    // A blank grade is tested apart, since the name would otherwise end at its dot.
    if (!is_plain_file_name(name) || working_grade.trimmed().isEmpty())
        return QString();
    return join_suite_path(grade_year_path, name);
}

int restore_series_choice(std::vector<series_row>& rows, const QString& path, int slot_limit)
{
    if (path.isEmpty())
        return 0;
    const std::optional<QByteArray> bytes = read_file(path);
    if (!bytes)
        return 0;
    const QStringList lines = decode_1252(*bytes).split(u'\n');
    int highest = 0;
    for (std::size_t r = 0; r < rows.size() && static_cast<qsizetype>(r) < lines.size(); ++r) {
        QString line = lines[static_cast<qsizetype>(r)];
        // Splitting at the line feed alone leaves the carriage return of a CR LF ending on the
        // value side.
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QStringList v = line_values(line);
        // Also passes over the empty piece after the file's final line ending. A skipped line
        // leaves its row as it was.
        if (v.size() < 3)
            continue;
        const double a = leading_number(v[0]);
        if (a <= 0 || QString(v[1]).remove(u' ').isEmpty())
            continue;
        // With a limit of 12, a stored column 15 comes back as 12, which another row may hold
        // already.
        const double column = std::min(a, static_cast<double>(slot_limit));
        rows[r].column = number_text(column);
        rows[r].name = v[1];
        rows[r].total = number_text(leading_number(v[2]));
        highest = std::max(highest, static_cast<int>(column));
    }
    return highest;
}

namespace {

QString series_line(const series_row& row)
{
    // A quote inside a value would end it early when the file is read back.
    QString column = row.column;
    QString name = row.name;
    column.replace(u'"', u'\'');
    name.replace(u'"', u'\'');
    return u'"' + column + QStringLiteral("\",\"") + name + QStringLiteral("\",") +
           number_text(leading_number(row.total));
}

// Compares only what the file stores; the label, star and hidden flag are rebuilt at each load.
bool same_choice(const series_row& a, const series_row& b)
{
    return a.column == b.column && a.name == b.name && a.total == b.total;
}

} // namespace

QByteArray series_file_bytes(const std::vector<series_row>& rows)
{
    QString text;
    for (const series_row& row : rows)
        text += series_line(row) + QStringLiteral("\r\n");
    return encode_1252(text);
}

bool store_series_choice(const std::vector<series_row>& rows, const std::vector<series_row>& shown,
                         const QString& path)
{
    if (path.isEmpty())
        return false;
    // A row without a counterpart in `shown` counts as changed.
    const auto left = [&](std::size_t r) { return r < shown.size() && same_choice(rows[r], shown[r]); };
    bool changed = false;
    for (std::size_t r = 0; r < rows.size(); ++r)
        changed = changed || !left(r);
    if (!changed)
        return true;
    QStringList stored;
    // If the file cannot be read, `stored` stays empty and every line is made from the rows.
    if (const std::optional<QByteArray> bytes = read_file(path))
        stored = decode_1252(*bytes).split(QStringLiteral("\r\n"));
    QString text;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const auto at = static_cast<qsizetype>(r);
        // Splitting leaves one more piece after the last CR LF: three complete lines give four
        // pieces, so only pieces 0 to 2 may be reused.
        text +=
            (left(r) && at < stored.size() - 1 ? stored[at] : series_line(rows[r])) + QStringLiteral("\r\n");
    }
    if (write_file_replacing(path, encode_1252(text)))
        return true;
    report_write_failure(path);
    return false;
}

bool renumber_series_columns(std::vector<series_row>& rows)
{
    // One entry longer than the highest number, so a column number is its own index and entry 0
    // stays empty.
    std::array<QString, name_slot_count + 1> slots;
    for (const series_row& row : rows) {
        const double value = leading_number(row.column);
        if (value <= 0)
            continue;
        const int n = to_int16(value);
        if (n >= 1 && n <= name_slot_count)
            slots[static_cast<std::size_t>(n)] = row.name;
    }
    QStringList places;
    for (int n = 1; n <= name_slot_count; ++n) {
        if (!slots[static_cast<std::size_t>(n)].trimmed().isEmpty())
            places << slots[static_cast<std::size_t>(n)].trimmed();
    }
    bool changed = false;
    // With A in column 2 and B in column 5, `places` is A, B, so A moves to 1 and B to 2. The
    // break limits each place to one moved row.
    for (qsizetype k = 1; k <= places.size(); ++k) {
        const QString number = QString::number(k);
        for (series_row& row : rows) {
            if (row.column != number && row.name.trimmed() == places[k - 1]) {
                row.column = number;
                changed = true;
                break;
            }
        }
    }
    return changed;
}

// Leaves last_cycle_column_name alone, as it must outlive a fill that names no new one.
void clear_series_results()
{
    series_print_columns.fill(0);
    series_percentages.fill(0);
    series_print_names.fill(QString());
}

void fill_series_results(const std::vector<series_row>& rows, int cycles)
{
    clear_series_results();
    double highest = 0;
    // Row i goes to entry i + 1, so at most 23 rows fit and entry 0 stays cleared.
    for (std::size_t i = 0; i < rows.size() && i + 1 < series_print_columns.size(); ++i) {
        const series_row& row = rows[i];
        if (row.column.trimmed().isEmpty() || row.name.trimmed().isEmpty())
            continue;
        const std::size_t r = i + 1;
        const double column = leading_number(row.column);
        series_print_columns[r] = to_int16(column);
        series_print_names[r] = row.name.section(u':', 0, 0);
        series_percentages[r] = to_int16(leading_number(row.total));
        // With four cycles, rows 1 to 6 qualify: the cycles and the two marks, but no tests. The
        // strict comparison lets the first of two rows with equal columns win.
        if (series_only_flag && static_cast<int>(r) <= cycles + 2 && column > highest) {
            highest = column;
            last_cycle_column_name = series_print_names[r];
        }
    }
}

int series_heading_count()
{
    int count = 0;
    for (std::size_t r = 1; r < series_print_names.size(); ++r) {
        if (!series_print_names[r].trimmed().isEmpty())
            ++count;
    }
    return count;
}

} // namespace tavro
