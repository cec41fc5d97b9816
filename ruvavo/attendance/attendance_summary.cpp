#include "ruvavo/attendance/attendance_summary.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/open_data_files.h"
#include "common/datafiles/open_table.h"
#include "common/records/learner_row_check.h"
#include "common/services/date_text.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/progress.h"
#include "common/services/public_arrays.h"
#include "common/services/text_helpers.h"
#include "common/services/window_grade.h"
#include "platform/dbase/data_control.h"
#include "platform/printer/printer.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "platform/value.h"
#include "ruvavo/attendance/attendance_counts.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <array>
#include <optional>
#include <vector>

namespace tavro {

namespace {

QString cell_text(const report_grid& grid, int row, int column)
{
    return grid.text(row, column);
}

void add_to_cell(report_grid& grid, int row, int column, double amount)
{
    const double sum = leading_number(cell_text(grid, row, column)) + amount;
    grid.set_text(row, column, double_text(sum));
}

void set_headings(report_grid& grid)
{
    const bool afrikaans = ui_language_afrikaans;
    const QStringList groups =
        afrikaans
            ? QStringList{QStringLiteral("WERKLIKE SKOOLBESOEKE"), QStringLiteral("MOONTLIKE SKOOLBESOEKE"),
                          QStringLiteral("GEM. SKOOLBESOEK"), QStringLiteral("GEM. INSKRYWING")}
            : QStringList{QStringLiteral("ACTUAL ATTENDANCE"), QStringLiteral("POSSIBLE ATTENDANCE"),
                          QStringLiteral("AVERAGE ATTENDANCE"), QStringLiteral("AVERAGE ENROLLMENT")};
    const QStringList languages =
        afrikaans ? QStringList{"AFR", "AFR", "ENG", "ENG"} : QStringList{"ENG", "ENG", "AFR", "AFR"};
    const QStringList genders = afrikaans ? QStringList{"M", "V", "M", "V"} : QStringList{"M", "F", "M", "F"};
    for (int c = 1; c < summary_columns; ++c) {
        const int group = (c - 1) / 4;
        const int within = (c - 1) % 4;
        grid.set_text(0, c, groups[group]);
        grid.set_text(1, c, languages[within]);
        grid.set_text(2, c, genders[within]);
        grid.set_col_alignment(c, grid_centre_centre);
    }
    grid.set_col_alignment(0, grid_left_bottom);
    for (int r = 0; r < summary_heading_rows; ++r)
        grid.set_merge_row(r, true);
}

// Column widths follow the printer: a unit is (its width less 10 characters) / 19.
void set_widths(report_grid& grid)
{
    printer& p = current_printer();
    const printer::scale_setting kept = p.saved_scale();
    p.set_scale(scale_mode::twips);
    const double unit = std::max((p.scale_width() - 10 * 120) / 19.0, 120.0);
    p.restore_scale(kept);
    grid.set_col_width(0, 2 * unit);
    for (int c = 1; c < summary_columns; ++c)
        grid.set_col_width(c, unit);
}

// What one learner adds to a row: a learner in the count column, the days present and the
// possible days, each in the column of the learner's gender and language.
using summary_amounts = std::array<std::pair<int, double>, 3>;

bool is_male(const QString& gender)
{
    return gender.compare(u"M", Qt::CaseInsensitive) == 0;
}

summary_amounts learner_summary_amounts(bool male, bool same_language, int possible_days, int absent_days)
{
    const int g = 1 + (same_language ? 0 : 2) + (male ? 0 : 1);
    return {{{12 + g, 1.0}, {g, double(possible_days - absent_days)}, {4 + g, double(possible_days)}}};
}

// The rows of the summary by key, with the sums of a grade kept as numbers until the grade is
// counted (a cell's text is parsed and written once, not once a learner).
struct summary_rows {
    attendance_summary& summary;
    QHash<QString, int> row_of;
    std::vector<std::array<std::optional<double>, summary_columns>> sums; // by grid row

    void add(int row, const summary_amounts& amounts)
    {
        if (static_cast<std::size_t>(row) >= sums.size())
            sums.resize(static_cast<std::size_t>(row) + 1);
        for (const auto& [column, amount] : amounts) {
            std::optional<double>& sum =
                sums[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
            sum = sum.value_or(0) + amount;
        }
    }

    void write_sums()
    {
        for (std::size_t row = 0; row < sums.size(); ++row)
            for (int column = 0; column < summary_columns; ++column)
                if (const auto& sum = sums[row][static_cast<std::size_t>(column)])
                    add_to_cell(summary.grid, static_cast<int>(row), column, *sum);
        sums.clear();
    }

    int row_for(const QString& key)
    {
        if (const auto found = row_of.constFind(key); found != row_of.constEnd())
            return *found;
        summary.klas_lys << key;
        const int row = summary.grid.rows();
        summary.grid.set_rows(row + 1);
        summary.grid.set_text(row, 0, key);
        row_of.insert(key, row);
        return row;
    }
};

std::optional<QDate> date_field(const dbase_table& table, int field)
{
    const value v = table.field(field);
    // A date field's value is its day already; its text would only be read back to it.
    const std::optional<date_value> read =
        v.is_date() ? std::optional<date_value>(date_value{std::trunc(*v.number())})
                    : read_date_text(field_text(v));
    if (!read || read->days == zero_date)
        return std::nullopt;
    return date_of_serial(read->days);
}

QString text_field(const dbase_table& table, int field)
{
    // field_text has no trailing blanks; a text without leading ones is kept as it is.
    QString text = field_text(table.field(field));
    return text.startsWith(u' ') ? trim_blanks(text) : text;
}

// One ASCII letter, in either case: what a one-letter code field is compared with.
bool is_letter(QByteArrayView text, char capital)
{
    return text.size() == 1 && (text.front() == capital || text.front() == capital - 'A' + 'a');
}

// The learner's gender and language as the summary tests them, from the stored bytes where the
// fields are text fields: the walk asks for every learner and needs no text made of them.
bool male_field(const dbase_table& table, int field)
{
    if (const std::optional<QByteArrayView> stored = stored_field_text(table, field))
        return is_letter(*stored, 'M');
    return is_male(field_text(table.field(field)));
}

// A learner without a language takes the interface's.
bool same_language_field(const dbase_table& table, int field)
{
    const char own = ui_language_afrikaans ? 'A' : 'E';
    if (const std::optional<QByteArrayView> stored = stored_field_text(table, field)) {
        QByteArrayView taal = *stored;
        while (!taal.isEmpty() && taal.front() == ' ')
            taal = taal.sliced(1);
        return taal.isEmpty() || is_letter(taal, own);
    }
    const QString taal = text_field(table, field);
    return taal.isEmpty() || taal.compare(QLatin1Char(own), Qt::CaseInsensitive) == 0;
}

// False when the grade's table is there but could not be opened.
bool count_grade(const QString& grade, const attendance_summary_input& input, const QDate& from,
                 const QDate& to, summary_rows& rows)
{
    attendance_summary& s = rows.summary;
    const QString folder = report_grade_folder(grade);
    if (folder.isEmpty())
        return true;
    data_control ppl_dta(QStringLiteral("ppl_dta"));
    learner_attendance_index index;
    if (const grade_attendance opened = open_grade_attendance(folder, ppl_dta, index);
        opened != grade_attendance::opened)
        return opened == grade_attendance::empty;
    const absence_period period(from, to, {input.late_and_signed_out, input.export_run});
    const QString padded = pad_left(value(grade), 3, QStringLiteral("0"));

    dbase_table& table = ppl_dta.recordset();
    // Looked up once a grade, not once a learner; a missing field fails every row as before.
    const auto at = [&table](const char* name) { return table.field_index(QLatin1String(name)); };
    const int admitted = at("PD_T_DATUM"), inactive = at("PD_AKTIEF"), number = at("PD_T_NR"),
              class_name = at("PD_KLAS"), gender_code = at("PD_GESLAG"), language = at("PD_TAAL"),
              hostel = at("PD_KOSHUIS");
    // A grade's rows by class, and its two total rows once made: found without building keys.
    QHash<QString, int> class_rows;
    int grade_total_row = -1;
    int total_row = -1;
    int broken_rows = 0;
    const learner_row_fields row_fields(table);
    progress_start(table.record_count());
    for (table.move_first(); !table.eof(); table.move_next()) {
        progress_step();
        try {
            double checked_number = 0;
            if (!check_learner_row(ppl_dta, false, row_fields, checked_number))
                continue;
            const std::optional<QDate> admission = date_field(table, admitted);
            if (admission && *admission > to)
                continue;
            const auto inactive_text = stored_field_text(table, inactive);
            if (inactive_text ? !inactive_text->isEmpty() : !field_text(table.field(inactive)).isEmpty())
                continue;
            ++s.learner_count;
            // The learner counted is a local, not the program's current learner: the summary
            // leaves the user's as it was and costs no copy a row.
            // The check read the number; a row it could not read is read here, as before.
            const auto learner = static_cast<float>(
                checked_number != 0 ? checked_number : field_number(table.field(number)));
            const QString klas = text_field(table, class_name);
            const bool male = male_field(table, gender_code);
            if (male)
                ++s.male_learner_count;
            else
                ++s.female_learner_count;
            const bool same_language = same_language_field(table, language);
            auto class_row = class_rows.constFind(klas);
            if (class_row == class_rows.constEnd())
                class_row = class_rows.insert(klas, rows.row_for(padded + u':' + klas));
            if (input.hostel_only && text_field(table, hostel).isEmpty())
                continue;

            const int absent = period.count(index.record_of(learner), admission);
            s.attendance_total += static_cast<float>(s.school_day_count - absent);
            const auto amounts = learner_summary_amounts(male, same_language, s.school_day_count, absent);
            if (grade_total_row < 0) {
                grade_total_row = rows.row_for(padded + QStringLiteral(":TOT"));
                total_row = rows.row_for(QStringLiteral("TOT"));
            }
            for (int row : {*class_row, grade_total_row, total_row})
                rows.add(row, amounts);
        } catch (const std::exception&) {
            // A row that cannot be read is passed over and counted; the grade goes on.
            ++broken_rows;
        }
    }
    s.unread.add_records(grade, broken_rows + index.unread_records());
    progress_finish();
    ppl_dta.close_database();
    rows.write_sums();
    return true;
}

void finish_rows(attendance_summary& s)
{
    report_grid& grid = s.grid;
    const int first = summary_heading_rows;
    if (grid.rows() > first) {
        std::vector<std::vector<grid_cell>> body;
        for (int r = first; r < grid.rows(); ++r) {
            std::vector<grid_cell> cells;
            for (int c = 0; c < summary_columns; ++c)
                cells.push_back(grid.cell(r, c));
            body.push_back(std::move(cells));
        }
        std::stable_sort(body.begin(), body.end(), [](const auto& a, const auto& b) {
            return QString::compare(a[0].text, b[0].text) < 0;
        });
        for (std::size_t i = 0; i < body.size(); ++i)
            for (int c = 0; c < summary_columns; ++c)
                grid.cell(first + static_cast<int>(i), c) = body[i][static_cast<std::size_t>(c)];
    }
    grid.set_text(2, 0, QStringLiteral("GR/KLS"));
    grid.set_fixed_rows(summary_heading_rows);
    for (int r = first; r < grid.rows(); ++r) {
        QString key = grid.text(r, 0);
        if (key.startsWith(u'0'))
            key.remove(0, 1);
        grid.set_text(r, 0, key);
        for (int k = 1; k <= 4; ++k) {
            const double actual = leading_number(grid.text(r, k));
            const double possible = leading_number(grid.text(r, k + 4));
            if (actual > 0 && possible > 0)
                grid.set_text(r, k + 8, QString::number(actual / possible * 100.0, 'f', 1));
        }
        if (key.contains(QStringLiteral(":TOT")))
            for (int c = 1; c < summary_columns; ++c)
                grid.cell(r, c).back_colour = 0xE0E0E0;
    }
}

} // namespace

void add_learner_to_summary_row(report_grid& grid, int row, const QString& gender, bool same_language,
                                int possible_days, int absent_days)
{
    for (const auto& [column, amount] :
         learner_summary_amounts(is_male(gender), same_language, possible_days, absent_days))
        add_to_cell(grid, row, column, amount);
}

attendance_summary unrun_attendance_summary()
{
    attendance_summary s;
    s.grid = report_grid(2, 2);
    s.grid.set_fixed_rows(1);
    s.grid.set_fixed_cols(1);
    return s;
}

attendance_summary build_attendance_summary(const attendance_summary_input& input)
{
    const keep_grade walk_over_grades;
    attendance_summary s;
    const QDate from = date_of_serial(text_to_date(value(input.from_text)).days);
    const QDate to = date_of_serial(text_to_date(value(input.to_text)).days);
    s.week_count = attendance_week_count(from, to);
    s.school_day_count = count_school_days(from.month(), from.day(), to.month(), to.day());
    if (s.school_day_count == 0)
        s.school_day_count = count_weekdays(from, to);

    report_grid& grid = s.grid;
    grid = report_grid(summary_heading_rows, summary_columns);
    grid.set_tag(QString());
    print_font font = grid.font();
    font.size = 7;
    grid.set_font(font);
    grid.set_fixed_rows(summary_heading_rows);
    grid.set_fixed_cols(1);
    set_headings(grid);
    set_widths(grid);

    summary_rows rows{s, {}, {}};
    const QStringList& grades = public_arrays.valid_grades;
    for (int i = 1; i < grades.size(); ++i) {
        const QString grade = grades[i].trimmed();
        if (!grade.isEmpty() && !count_grade(grade, input, from, to, rows))
            s.unread.add(grade);
        // The refusal has unloaded the window that asked: no further grade is asked for.
        if (s.unread.closed_out())
            break;
    }
    finish_rows(s);
    return s;
}

} // namespace tavro
