/*
 * Builds the Annexure A attendance summary as an .xlsx workbook, from the learner tables of each
 * grade to the finished file. export_attendance_workbook drives it: it loads the school's details
 * into globals, asks for a folder, has count_annexure_a walk the grades, and passes the counts to
 * write_annexure_a_workbook. The counts hold only learners and days absent; possible and actual
 * days are worked out while the rows are written. Row helpers address cells from 1 and hand them
 * to libxlsxwriter, keeping the first error until the book is closed. The headings and closing
 * rows read the school and principal globals, so these must be filled before the workbook is
 * written.
 */
#include "ruvavo/attendance/annexure_a.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/open_data_files.h"
#include "common/datafiles/open_table.h"
#include "common/datafiles/write_failures.h"
#include "common/printing/print_state.h"
#include "common/records/learner_row_check.h"
#include "common/records/learner_state.h"
#include "common/services/date_text.h"
#include "common/services/field_helpers.h"
#include "common/services/file_dialog.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/program_values.h"
#include "common/services/progress.h"
#include "common/services/public_arrays.h"
#include "common/services/school_details.h"
#include "common/services/text_helpers.h"
#include "common/services/window_grade.h"
#include "platform/dbase/data_control.h"
#include "platform/dialogs.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "platform/text_codec.h"
#include "platform/value.h"
#include "ruvavo/attendance/attendance_counts.h"

#include <QImageReader>

#include <xlsxwriter.h>

#include <cmath>
#include <map>
#include <tuple>

namespace tavro {

namespace {

// Its first line holds the folder chosen last, in Windows-1252; the export reads it to preselect a
// folder and rewrites it after each choice.
const QString path_file_name = QStringLiteral("attendance_path.txt");
const QString picture_name = QStringLiteral("gauteng_ss_opskrif.jpg");
// In characters. It sets the width of all twelve columns and also scales the heading picture, so
// both change together.
constexpr double column_width = 10.6;
// In points, as worksheet_set_row expects.
constexpr double title_height = 100;
constexpr double heading_height = 48; // the wrapped headings of row 7
constexpr lxw_color_t heading_fill = 0xE0E0E0;

QString text_field(const dbase_table& table, const char* name)
{
    return trim_blanks(field_text(table.field(QLatin1String(name))));
}

// The period's dates arrive as text and pass through the day serial, so they compare directly with
// the admission dates from date_field.
QDate date_box(const QString& text)
{
    return date_of_serial(text_to_date(value(text)).days);
}

// The few cell looks of the sheet, each made once.
struct look {
    // The looks below are written as positional lists, so a field moved or inserted here silently
    // changes their meaning.
    double size = 11;
    bool bold = false;
    lxw_format_alignments align = LXW_ALIGN_NONE;
    bool wrap = false;
    bool fill = false;
    bool borders = false;                                  // thin on every edge
    // Applied after borders, so a non-zero edge here replaces the thin one on that side; 0 leaves
    // the side as it was.
    std::uint8_t top = 0, bottom = 0, left = 0, right = 0; // single edges

    // Must name every field that changes the format: two looks that differ only in a field left
    // out would count as equal and share the first one's format.
    auto key() const { return std::tie(size, bold, align, wrap, fill, borders, top, bottom, left, right); }
    bool operator<(const look& other) const { return key() < other.key(); }
};

// Turns a look into a libxlsxwriter format and reuses it for every equal look. The workbook owns
// the formats and frees them in workbook_close, so the pointers kept here are of no use after that
// call.
class formats {
public:
    explicit formats(lxw_workbook* book) : m_book(book) {}

    lxw_format* operator()(const look& l)
    {
        if (const auto found = m_made.find(l); found != m_made.end())
            return found->second;
        lxw_format* f = workbook_add_format(m_book);
        format_set_font_name(f, "Calibri");
        format_set_font_size(f, l.size);
        if (l.bold)
            format_set_bold(f);
        if (l.align != LXW_ALIGN_NONE)
            format_set_align(f, l.align);
        // Horizontal and vertical alignment are stored apart in the format, so this second call
        // does not undo the first.
        format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
        if (l.wrap)
            format_set_text_wrap(f);
        if (l.fill) {
            format_set_pattern(f, LXW_PATTERN_SOLID);
            format_set_bg_color(f, heading_fill);
        }
        if (l.borders)
            format_set_border(f, LXW_BORDER_THIN);
        if (l.top)
            format_set_top(f, l.top);
        if (l.bottom)
            format_set_bottom(f, l.bottom);
        if (l.left)
            format_set_left(f, l.left);
        if (l.right)
            format_set_right(f, l.right);
        m_made.emplace(l, f);
        return f;
    }

private:
    lxw_workbook* m_book;
    std::map<look, lxw_format*> m_made;
};

// Rows and columns as the sheet names them: row 1, column 1 is A1.
struct sheet_writer {
    // Sheet and formats are borrowed: both must belong to the same open workbook and outlive the
    // writer.
    lxw_worksheet* sheet;
    formats& format;
    lxw_error error = LXW_NO_ERROR;

    // Only the first error is kept, since later ones often follow from it. Writing goes on
    // regardless, and the caller looks at error once the book is closed.
    void keep(lxw_error e)
    {
        if (error == LXW_NO_ERROR && e != LXW_NO_ERROR)
            error = e;
    }
    // Takes 1 off row and column, since libxlsxwriter counts from 0: row 8, column 3 goes in as 7,
    // 2. The UTF-8 buffer lives until the call ends, which is enough because the library copies
    // the string.
    void text(int row, int column, const QString& t, const look& l)
    {
        keep(worksheet_write_string(sheet, static_cast<lxw_row_t>(row - 1),
                                    static_cast<lxw_col_t>(column - 1), t.toUtf8().constData(), format(l)));
    }
    void number(int row, int column, double n, const look& l)
    {
        keep(worksheet_write_number(sheet, static_cast<lxw_row_t>(row - 1),
                                    static_cast<lxw_col_t>(column - 1), n, format(l)));
    }
    // A blank still carries its format, so an empty cell keeps its borders and the table shows no
    // gaps.
    void blank(int row, int column, const look& l)
    {
        keep(worksheet_write_blank(sheet, static_cast<lxw_row_t>(row - 1), static_cast<lxw_col_t>(column - 1),
                                   format(l)));
    }
    // Both corners are inclusive, and the text goes into the top left cell. libxlsxwriter refuses
    // a range of a single cell, so the corners must differ.
    void merge(int row1, int column1, int row2, int column2, const QString& t, const look& l)
    {
        keep(worksheet_merge_range(sheet, static_cast<lxw_row_t>(row1 - 1),
                                   static_cast<lxw_col_t>(column1 - 1), static_cast<lxw_row_t>(row2 - 1),
                                   static_cast<lxw_col_t>(column2 - 1), t.toUtf8().constData(), format(l)));
    }
    // Keeps "nothing counted" apart from a counted 0: the first leaves a bordered empty cell, the
    // second prints 0.
    void value_or_blank(int row, int column, const std::optional<int>& n, const look& l)
    {
        if (n)
            number(row, column, *n, l);
        else
            blank(row, column, l);
    }
};

// The picture over A1:F4, when there is one.
void insert_heading_picture(sheet_writer& out)
{
    const QString path = join_suite_path(program_folder, picture_name);
    const std::optional<QString> host = host_path(path);
    // The picture is optional: another province, a missing file or a path without a host form
    // leaves the sheet without it and records no error.
    if (province_code != u"GT" || !file_exists(path) || !host)
        return;
    const QSize size = QImageReader(*host).size();
    // An unreadable picture has no valid size; leaving here also keeps the scales below from
    // dividing by zero.
    if (size.isEmpty())
        return;
    // Column A is 10.6 characters of 7 pixels and 5 of padding; a row 20 pixels.
    const double width = 6 * (std::floor(column_width * 7 + 0.5) + 5);
    // The target is thus 474 by 80 pixels: 10.6 x 7 + 0.5 is 74.7, cut to 74, plus 5 is 79, times
    // 6 columns. A picture 948 pixels wide gets an x_scale of 0.5.
    const double height = 4 * 20;
    lxw_image_options options{};
    options.x_offset = 3; // 2 points
    options.y_offset = 3;
    options.x_scale = width / size.width();
    options.y_scale = height / size.height();
    out.keep(worksheet_insert_image_opt(out.sheet, 0, 0, host->toUtf8().constData(), &options));
}

// Fills rows 1 to 8, which do not depend on the counts; the grade rows start right below, at row
// 9. The dates are printed as they were passed in.
void write_headings(sheet_writer& out, const QString& period, const QString& from_text,
                    const QString& to_text)
{
    const look title{11, true, LXW_ALIGN_CENTER, true};
    const look bold{11, true};
    const look bold_left{11, true, LXW_ALIGN_LEFT};
    const look bold_centre{11, true, LXW_ALIGN_CENTER};
    // The title holds a line break, which a spreadsheet shows as two lines only in a wrapped cell,
    // hence the wrapping title look.
    out.merge(1, 1, 1, 12,
              QStringLiteral("ANNEXURE A:  ") + period +
                  QStringLiteral(" SUMMARY OF LEARNER ATTENDANCE\r\n") +
                  QStringLiteral("(Completed by School Principal)"),
              title);
    out.keep(worksheet_set_row(out.sheet, 0, title_height, nullptr));
    out.merge(3, 1, 3, 2, QStringLiteral("NAME OF SCHOOL:"), bold);
    out.merge(3, 3, 3, 12, school_name, bold);
    out.merge(4, 1, 4, 2, QStringLiteral("EMIS NO:"), bold);
    // Written as text, so leading zeros in the number survive.
    out.merge(4, 3, 4, 12, school_number.trimmed(), bold_left);
    out.merge(5, 1, 5, 2, QStringLiteral("DISTRICT:"), bold);
    out.merge(5, 3, 5, 12, district_name, bold);
    out.merge(6, 1, 6, 7, period + QStringLiteral(" ATTENDANCE DATA"), bold);
    out.merge(6, 9, 6, 12, from_text + QStringLiteral(" TO ") + to_text, bold_centre);

    look heading{11, true, LXW_ALIGN_CENTER, true, true, true};
    out.merge(7, 1, 8, 1, QStringLiteral("No."), heading);
    out.merge(7, 2, 8, 2, QStringLiteral("Grade"), heading);
    const char* const pairs[] = {"Enrolment per Grade", "Possible Attendance for week",
                                 "Learner Days Absent for the week",
                                 "Actual Learner Attendance days for the week"};
    // Each pair spans two columns, from 3 and 4 for the first to 9 and 10 for the last, with Male
    // and Female beneath.
    for (int i = 0; i < 4; ++i) {
        out.merge(7, 3 + 2 * i, 7, 4 + 2 * i, QLatin1String(pairs[i]), heading);
        out.text(8, 3 + 2 * i, QStringLiteral("Male"), heading);
        out.text(8, 4 + 2 * i, QStringLiteral("Female"), heading);
    }
    out.text(7, 11, QStringLiteral("Average Attendance as %"), heading);
    out.text(7, 12, QStringLiteral("Average Absentees as %"), heading);
    // Columns 11 and 12 are not merged down as 1 and 2 are, so row 8 needs these blanks to carry
    // the fill and borders.
    out.blank(8, 11, heading);
    out.blank(8, 12, heading);
    // The writer cannot fit a row to its text: a height that shows three wrapped lines.
    out.keep(worksheet_set_row(out.sheet, 6, heading_height, nullptr));
}

// One table row, each member named after the sheet column it goes to, C to J. The optional ones
// may print as empty cells; the plain ones always print a number.
struct row_values {
    std::optional<int> c, d, g, h;
    int e = 0, f = 0, i = 0, j = 0;
};

// Serves the grade rows and the total row alike. The percentages come from the row's own sums, so
// the total row weighs every learner day equally instead of averaging the grades' percentages.
void write_values(sheet_writer& out, int row, const row_values& v, const look& cell)
{
    out.value_or_blank(row, 3, v.c, cell);
    out.value_or_blank(row, 4, v.d, cell);
    out.number(row, 5, v.e, cell);
    out.number(row, 6, v.f, cell);
    out.value_or_blank(row, 7, v.g, cell);
    out.value_or_blank(row, 8, v.h, cell);
    out.number(row, 9, v.i, cell);
    out.number(row, 10, v.j, cell);
    // With 480 actual days out of 500 possible, column 11 shows 96 and column 12 shows 4. Without
    // an average, column 11 stays empty and column 12 shows 100.
    const std::optional<int> k = annexure_average(v.i + v.j, v.e + v.f);
    out.value_or_blank(row, 11, k, cell);
    out.number(row, 12, 100 - k.value_or(0), cell);
}

// v is the row number of the totals; everything here is placed relative to it, so the block moves
// down as grades are added.
void write_closing_rows(sheet_writer& out, int v)
{
    const look bold{11, true};
    const look plain{11};
    out.merge(v + 2, 1, v + 2, 3, QStringLiteral("NAME OF PRINCIPAL:"), bold);
    out.merge(v + 2, 4, v + 2, 12, principal_name.trimmed(), bold);
    out.merge(v + 4, 1, v + 4, 3, QStringLiteral("SIGNATURE OF PRINCIPAL:"), bold);
    look signed_line = bold;
    signed_line.bottom = LXW_BORDER_THIN;
    for (int c = 4; c <= 6; ++c)
        out.blank(v + 4, c, signed_line);
    out.merge(v + 6, 1, v + 6, 9,
              QStringLiteral(
                  "The completed table must be submitted to the respective Cluster Leader at the District "
                  "Office."),
              plain);
    out.merge(
        v + 7, 1, v + 7, 9,
        QStringLiteral("The Cluster Leader to collate weekly attendance data from all schools in his/her "
                       "Cluster weekly"),
        plain);
    out.merge(v + 8, 1, v + 8, 9, QStringLiteral("to Circuit Manager & Circuit Manager PA."), plain);
    // The box beside them: thin outer edges, no inner lines.
    for (int r = v + 3; r <= v + 7; ++r) {
        for (int c = 10; c <= 12; ++c) {
            look box = plain;
            box.top = r == v + 3 ? LXW_BORDER_THIN : 0;
            box.bottom = r == v + 7 ? LXW_BORDER_THIN : 0;
            box.left = c == 10 ? LXW_BORDER_THIN : 0;
            box.right = c == 12 ? LXW_BORDER_THIN : 0;
            out.blank(r, c, box);
        }
    }
}

// An unreadable date and the zero date both count as no date, which the caller treats as no
// admission limit.
std::optional<QDate> date_field(const dbase_table& table, const char* name)
{
    const std::optional<date_value> read = read_date_text(field_text(table.field(QLatin1String(name))));
    if (!read || read->days == zero_date)
        return std::nullopt;
    return date_of_serial(read->days);
}

// Adding 0 still turns nothing into 0: a grade whose boys were never absent prints 0 absent days,
// while a grade without boys prints an empty cell.
void add(std::optional<int>& cell, int amount)
{
    cell = cell.value_or(0) + amount;
}

} // namespace

QString annexure_period_word(int school_days)
{
    if (school_days <= 7)
        return QStringLiteral("WEEKLY");
    return school_days <= 31 ? QStringLiteral("MONTHLY") : QStringLiteral("TERM");
}

// Both dates go through show_date before the slashes and dots are taken out, so the name follows
// the shown form of the date and not the way it was typed.
QString annexure_file_name(const QString& school_number, const QString& from_text, const QString& to_text)
{
    const auto digits = [](const QString& date_text) {
        QString text = show_date(value(text_to_date(value(date_text)))).trimmed();
        return text.remove(u'/').remove(u'.');
    };
    return school_number.trimmed() + u' ' + digits(from_text) + u'_' + digits(to_text) +
           QStringLiteral(".xlsx");
}

std::optional<int> annexure_average(int actual, int possible)
{
    if (actual <= 0 || possible <= 0)
        return std::nullopt;
    // 100.0 makes the division a floating one: 237 of 250 is 94.8, plus 0.5 is 95.3, cut to 95.
    return static_cast<int>(std::floor(100.0 * actual / possible + 0.5));
}

// Goes through the grades one table at a time. Whatever could not be read is collected in unread
// instead of stopping the count, and the caller decides whether the result may be used.
annexure_counts count_annexure_a(const QString& from_text, const QString& to_text)
{
    // The walk overwrites current_learner_number for the learners it counts. Nothing below names
    // these two objects: they work by being alive until the function returns, so they must stay at
    // this level.
    const keep_values keep(current_learner_number);
    const keep_grade walk_over_grades;
    annexure_counts counts;
    const QDate from = date_box(from_text);
    const QDate to = date_box(to_text);
    counts.school_day_count = count_school_days(from.month(), from.day(), to.month(), to.day());
    // A period for which no school days are found falls back on its weekdays, since a day count of
    // 0 would make every possible attendance 0.
    if (counts.school_day_count == 0)
        counts.school_day_count = count_weekdays(from, to);
    const absence_marks marks{false, true};

    const QStringList& grades = public_arrays.valid_grades;
    // Starts at 1: entry 0 of valid_grades is not used as a grade.
    for (int i = 1; i < grades.size(); ++i) {
        const QString grade = grades[i].trimmed();
        const QString folder = grade.isEmpty() ? QString() : report_grade_folder(grade);
        if (folder.isEmpty())
            continue;
        // Table and index are made afresh for each grade, so no learner of one grade is looked up
        // in another's absences.
        data_control ppl_dta(QStringLiteral("ppl_dta"));
        learner_attendance_index index;
        const grade_attendance opened = open_grade_attendance(folder, ppl_dta, index);
        if (opened == grade_attendance::empty)
            continue;
        if (opened == grade_attendance::not_read) {
            counts.unread.add(grade);
            // The refusal has unloaded the window that asked: no further grade is asked for.
            if (counts.unread.closed_out())
                break;
            continue;
        }
        annexure_grade_row row;
        row.grade = grade;
        int broken_rows = 0;
        dbase_table& table = ppl_dta.recordset();
        progress_start(table.record_count());
        for (table.move_first(); !table.eof(); table.move_next()) {
            progress_step();
            try {
                // Rows refused here are skipped without being counted as broken; only an exception
                // adds to broken_rows.
                if (!check_learner_row(ppl_dta, false))
                    continue;
                const std::optional<QDate> admission = date_field(table, "PD_T_DATUM");
                // A learner admitted on the last day still counts, one admitted a day later does
                // not. Any text in PD_AKTIEF leaves the learner out.
                if ((admission && *admission > to) || !text_field(table, "PD_AKTIEF").isEmpty())
                    continue;
                current_learner_number = static_cast<float>(leading_number(text_field(table, "PD_T_NR")));
                const learner_attendance_record* record = index.record_of(current_learner_number);
                // The absences and the gender are read before any total changes, so a row that
                // throws leaves no half-counted learner behind.
                const int absent = count_learner_absences(record, from, to, admission, marks);
                if (to_upper_text(field_text(table.field(u"PD_GESLAG"))) == u"M") {
                    add(row.male, 1);
                    add(row.male_absent, absent);
                } else {
                    add(row.female, 1);
                    add(row.female_absent, absent);
                }
            } catch (const std::exception&) {
                // A row that cannot be read is passed over and counted; the grade goes on.
                ++broken_rows;
            }
        }
        // Even one unreadable row marks the count as incomplete, and the export then refuses to
        // write the workbook.
        counts.unread.add_records(grade, broken_rows + index.unread_records());
        progress_finish();
        ppl_dta.close_database();
        // A grade whose learners were all passed over still gets its row, with empty counts.
        counts.rows.push_back(row);
    }
    return counts;
}

// Lays out the whole sheet in memory; libxlsxwriter creates the file only in workbook_close. An
// unwritable path therefore shows up as the close error, and the caller must remove whatever a
// failed write leaves behind.
std::optional<QString> write_annexure_a_workbook(const QString& host_file, const annexure_counts& counts,
                                                 const QString& from_text, const QString& to_text)
{
    lxw_workbook* book = workbook_new(host_file.toUtf8().constData());
    if (!book)
        return in_language(QStringLiteral("DIE LEêR KAN NIE GESKEP WORD NIE"),
                           QStringLiteral("THE FILE CANNOT BE CREATED"));
    const QString period = annexure_period_word(counts.school_day_count);
    lxw_worksheet* sheet =
        workbook_add_worksheet(book, (QStringLiteral("ANNEX A ") + period).toUtf8().constData());
    formats format(book);
    sheet_writer out{sheet, format};
    // The column format gives cells that are never written the default look as well.
    out.keep(worksheet_set_column(sheet, 0, 11, column_width, format(look{})));
    insert_heading_picture(out);
    write_headings(out, period, from_text, to_text);

    const look cell{11, false, LXW_ALIGN_NONE, false, false, true};
    const look centred{11, false, LXW_ALIGN_CENTER, false, false, true};
    const look grade_look{11, true, LXW_ALIGN_CENTER, false, false, true};
    row_values total;
    const int days = counts.school_day_count;
    int t = 0;
    for (const annexure_grade_row& g : counts.rows) {
        ++t;
        // Rows 1 to 8 are headings, so the first grade lands on row 9.
        const int r = 8 + t;
        out.number(r, 1, t, centred);
        out.text(r, 2, g.grade, grade_look);
        row_values v;
        v.c = g.male;
        v.d = g.female;
        v.g = g.male_absent;
        v.h = g.female_absent;
        // Possible days are learners times school days, and actual days are what the absences
        // leave: 100 boys over 5 days make 500 possible, and 20 days absent leave 480.
        v.e = g.male.value_or(0) * days;
        v.f = g.female.value_or(0) * days;
        v.i = v.e - g.male_absent.value_or(0);
        v.j = v.f - g.female_absent.value_or(0);
        write_values(out, r, v, cell);
        // Once there is a grade the totals hold numbers, so a school without girls shows 0 in the
        // total row though its grade rows stay empty.
        total.c = total.c.value_or(0) + g.male.value_or(0);
        total.d = total.d.value_or(0) + g.female.value_or(0);
        total.g = total.g.value_or(0) + g.male_absent.value_or(0);
        total.h = total.h.value_or(0) + g.female_absent.value_or(0);
        total.e += v.e;
        total.f += v.f;
        total.i += v.i;
        total.j += v.j;
    }
    // Directly below the last grade: seven grades fill rows 9 to 15 and the totals go on row 16.
    const int v = 9 + t;
    const look total_look{14, true, LXW_ALIGN_NONE, false, false, true};
    out.blank(v, 1, total_look);
    out.text(v, 2, QStringLiteral("TOTAL"), look{14, true, LXW_ALIGN_CENTER, false, false, true});
    if (t > 0) {
        write_values(out, v, total, total_look);
    } else {
        // Nothing was added up: the totals stay empty.
        for (int c = 3; c <= 11; ++c)
            out.blank(v, c, total_look);
        out.number(v, 12, 100, total_look);
    }
    write_closing_rows(out, v);

    // Has to run even after a write error, because it also frees the book with its sheet and
    // formats. Only the error number in out is used afterwards.
    const lxw_error closed = workbook_close(book);
    if (out.error != LXW_NO_ERROR)
        return QString::fromUtf8(lxw_strerror(out.error));
    if (closed != LXW_NO_ERROR)
        return QString::fromUtf8(lxw_strerror(closed));
    return std::nullopt;
}

// Runs the export in an order that matters: school details first, then the folder, then the
// counts, and the target file is touched only by the final replace.
export_outcome export_attendance_workbook(const QString& from_text, const QString& to_text)
{
    open_data_files(QStringLiteral("SKL"), school_record_folder);
    school_name = to_upper_text(field_text(value(keys::SKL.record.SD_SKOOL.get()))).trimmed();
    district_name = trimmed_field_text(keys::SKL.record.SD_DISTRIK);
    load_school_record();
    load_principal_details();

    const QString path_file = join_suite_path(general_data_path, path_file_name);
    QString preselect;
    if (file_exists(path_file)) {
        // Only the first line counts, and the \r is taken out so that files with either line
        // ending give the same folder. A file that exists but cannot be read gives an empty
        // preselection.
        preselect =
            decode_1252(read_file(path_file).value_or(QByteArray())).section(u'\n', 0, 0).remove(u'\r');
    } else {
        data_drive = drive_part(install_root);
        const QString root_folder = data_drive + QStringLiteral("\\KORVANDIS");
        preselect = folder_exists(root_folder) ? root_folder : export_folder;
    }
    // Takes off trailing backslashes but leaves a drive root whole: "C:\DATA\" becomes "C:\DATA",
    // while "C:\" has three characters and stays.
    while (preselect.endsWith(u'\\') && preselect.size() > 3)
        preselect.chop(1);
    const QString chosen =
        pick_folder(preselect, in_language(QStringLiteral("GIDSADRES VIR .CSV UITVOER-LEêR(S)"),
                                           QStringLiteral("FOLDER ADDRESS OF .CSV EXPORT FILE(S)")))
            .trimmed();
    if (chosen.isEmpty())
        return export_outcome::cancelled;
    export_folder = chosen + u'\\';
    // The choice is remembered before anything is exported, so it is offered again even when this
    // export fails.
    write_file(path_file, encode_1252(chosen) + "\r\n");

    // Shows the reason and hands back the failed outcome, so each check below can report and leave
    // in one statement.
    const auto failed = [](const QString& target, const QString& why) {
        message_box(
            in_language(QStringLiteral("BYWONING UITVOER NA ") + target + QStringLiteral(" HET MISLUK:\r\n"),
                        QStringLiteral("ATTENDANCE EXPORT TO ") + target + QStringLiteral(" FAILED:\r\n")) +
                why,
            dialog_buttons::ok, dialog_icon::critical);
        return export_outcome::failed;
    };
    // The school number names the file: it may not lead out of the chosen folder.
    if (!is_plain_file_name(school_number.trimmed()))
        return failed(chosen, in_language(QStringLiteral("DIE SKOOLNOMMER '") + school_number.trimmed() +
                                              QStringLiteral("' IS NIE 'N GELDIGE LEêRNAAM NIE"),
                                          QStringLiteral("THE SCHOOL NUMBER '") + school_number.trimmed() +
                                              QStringLiteral("' IS NO VALID FILE NAME")));
    const QString target = join_suite_path(chosen, annexure_file_name(school_number, from_text, to_text));
    // The work file lies in the same folder as the target, so replacing is a matter of names
    // within one folder.
    const QString work = target + QStringLiteral(".work");
    const std::optional<QString> work_host = host_path(work);
    if (!work_host)
        return failed(target, in_language(QStringLiteral("DIE GIDS BESTAAN NIE"),
                                          QStringLiteral("THE FOLDER DOES NOT EXIST")));

    const annexure_counts counts = count_annexure_a(from_text, to_text);
    // A return to the department counts the whole school or is not written.
    if (counts.unread.closed_out())
        return export_outcome::failed;
    if (!counts.unread.whole())
        return failed(target, counts.unread.note());
    if (const std::optional<QString> why =
            write_annexure_a_workbook(*work_host, counts, from_text, to_text)) {
        delete_file(work);
        return failed(target, *why);
    }
    if (!replace_file(work, target)) {
        // Read before the work file is deleted, so that the reason shown is that of the failed
        // replace.
        const int error = last_write_error();
        delete_file(work);
        return failed(target, with_write_failure_reason(in_language(QStringLiteral("DIE LEêR KON NIE VERVANG WORD NIE"),
                                                                    QStringLiteral("THE FILE COULD NOT BE REPLACED")),
                                                        error));
    }
    message_box(
        in_language(QStringLiteral("BYWONING UITVOER NA ") + target + QStringLiteral(" VOLTOOI ...."),
                    QStringLiteral("ATTENDANCE EXPORT TO ") + target + QStringLiteral(" COMPLETED ....")));
    return export_outcome::written;
}

} // namespace tavro
