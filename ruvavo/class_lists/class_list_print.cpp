/*
 * Builds a class list, grade list or photo gallery in the state's grid and prints it page by page.
 * The class entry is first split into global filters, which both the heading and the selection
 * read. Selection then moves the table to a learner's record and tests it against the options, and
 * an accepted learner is added from that record. Lists, but not galleries, next get their column
 * widths, font size and row order. Printing uses up the grid, so further copies start from a saved
 * one. The entry splitting and the selection also serve the barcode lists.
 */
#include "ruvavo/class_lists/class_list_print.h"

#include "common/datafiles/data_file_keys.h"
#include "common/printing/class_selection.h"
#include "common/printing/print_grid.h"
#include "common/printing/print_page_header.h"
#include "common/printing/rotated_headings.h"
#include <QLabel>
#include "common/printing/print_state.h"
#include "common/records/additional_data.h"
#include "common/records/family_file.h"
#include "common/records/learner_state.h"
#include "common/services/date_text.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/program_values.h"
#include "common/services/text_helpers.h"
#include "common/windows/report_list_model.h"
#include "platform/dbase/data_control.h"
#include "platform/dialogs.h"
#include "platform/printer/printer.h"
#include "platform/truncation.h"
#include "platform/value.h"
#include "ruvavo/class_lists/class_list_rows.h"
#include "ruvavo/class_lists/class_list_state.h"
#include "ruvavo/class_lists/family_position.h"
#include "ruvavo/class_lists/sk125_d2_prg.h"

#include <QTreeView>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace tavro {

namespace {

QString field(const data_control& table, const char* name)
{
    return field_text(table.recordset().field(QLatin1String(name)));
}

bool ticked(const class_list_choices& c, int opsie)
{
    return c.opsie[static_cast<std::size_t>(opsie)];
}

// The fixed columns' headings: horizontal and vertical, Afrikaans and English.
struct fixed_heading {
    const char* afrikaans;
    const char* afrikaans_vertical;
    const char* english;
    const char* english_vertical;
};
// The order is that of the grid's columns, with the class last because only a grade list has it.
// The prefix ~~R~~ marks a heading to be turned; column_measure tests for the same prefix.
constexpr fixed_heading fixed_headings[] = {
    {"NR", "~~R~~NOMMER", "NO", "~~R~~NUMBER"},   {"T.NR", "~~R~~T.NOMMER", "A.NO", "~~R~~ADM. NUMBER"},
    {"LEERDER", "LEERDER", "LEARNER", "LEARNER"}, {"G", "~~R~~GESLAG", "G", "~~R~~GENDER"},
    {"KLS", "~~R~~KLAS", "CLS", "~~R~~CLASS"},
};

constexpr int gallery_columns = 8;
// The smallest font a crowded list takes to keep its values whole.
constexpr double smallest_list_font_size = 4;
// 18 mm and 10 twips.
const double gallery_column_width = std::round(18 / 25.4 * 1440 + 10);

// This is also the index of the first column after the fixed ones, which the heading and sort
// positions are counted from.
int fixed_column_count(const class_list_choices& c)
{
    return c.grade_list ? 5 : 4;
}

QString orientation_of(const class_list_choices& c)
{
    return ticked(c, 5) ? QStringLiteral("A4_landscape") : QStringLiteral("A4_portrait");
}

// Starts the grid afresh with its heading row and sets report_heading. It reads class_filter, so
// split_class_entry has to run first.
void prepare_list(class_list_state& state, const class_list_choices& c)
{
    report_grid& grid = state.druk_grid;
    grid = report_grid(1, 4);
    grid.set_fixed_rows(1);
    grid.set_font({QStringLiteral("Lucida Console"), 8});
    const bool afrikaans = ui_language_afrikaans;
    report_heading = c.grade_list ? in_language(QStringLiteral("GRAADLYS"), QStringLiteral("GRADE LIST"))
                                  : in_language(QStringLiteral("KLASLYS"), QStringLiteral("CLASS LIST"));
    if (c.grade_list)
        grid.set_cols(5);
    for (int col = 0; col < grid.cols(); ++col) {
        const fixed_heading& h = fixed_headings[col];
        const char* text = afrikaans ? (c.horizontal_headings ? h.afrikaans : h.afrikaans_vertical)
                                     : (c.horizontal_headings ? h.english : h.english_vertical);
        grid.set_text(0, col, QString::fromLatin1(text));
    }
    report_heading += QStringLiteral(" : ") + grade_classes_and_year(class_filter);
    // In a class list both ticks together restrict nothing, just like neither, so only a single
    // tick is named in the heading.
    if (ticked(c, 8) != ticked(c, 9))
        report_heading +=
            QStringLiteral("   [") +
            (ticked(c, 8) ? in_language(QStringLiteral("OUDSTES"), QStringLiteral("ELDEST"))
                          : in_language(QStringLiteral("JONGSTES"), QStringLiteral("YOUNGEST"))) +
            u']';
    // A gallery replaces the grid made above with one that has no heading row; rows are added as
    // learners are accepted.
    if (ticked(c, 6)) {
        grid = report_grid(0, gallery_columns);
        grid.set_font({QStringLiteral("Lucida Console"), 6});
        for (int col = 0; col < gallery_columns; ++col) {
            // At 1440 twips to the inch, 18 mm is 1020.47 twips; with the 10 added and rounding,
            // the column is 1030 wide.
            grid.set_col_width(col, gallery_column_width);
            grid.set_col_alignment(col, grid_centre_centre);
        }
        return;
    }
    // A negative column count adds no columns, so the grid never gets narrower than its fixed
    // ones.
    grid.set_cols(fixed_column_count(c) + std::max(0, c.column_count));
    for (int col = 5; col < grid.cols(); ++col)
        grid.set_col_width(col, 10);
}

// Numbers compare as numbers and before texts; texts compare by their characters.
bool generic_less(const QString& a, const QString& b)
{
    bool a_number = false;
    bool b_number = false;
    const double x = a.trimmed().toDouble(&a_number);
    const double y = b.trimmed().toDouble(&b_number);
    // "9" comes before "10" here, where a comparison by characters would put it after. An empty
    // text is no number and so follows the numbers.
    if (a_number && b_number)
        return x < y;
    if (a_number != b_number)
        return a_number;
    return a < b;
}

// Sorts the rows below the heading by their texts. The sort is stable, so rows that compare equal
// keep the order of an earlier sort, which order_class_list_rows relies on to combine several
// keys.
void sort_rows(report_grid& grid,
               const std::function<bool(const std::vector<QString>&, const std::vector<QString>&)>& less)
{
    std::vector<std::vector<QString>> rows;
    for (int r = grid.fixed_rows(); r < grid.rows(); ++r) {
        std::vector<QString> row;
        for (int c = 0; c < grid.cols(); ++c)
            row.push_back(grid.text(r, c));
        rows.push_back(std::move(row));
    }
    // Indexes are sorted instead of the rows themselves: keys C, A, B give the order 1, 2, 0, so
    // the new first row comes from the old second one.
    std::vector<std::size_t> order(rows.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return less(rows[a], rows[b]); });
    // Pictures move with their rows.
    std::vector<std::vector<grid_cell>> cells;
    std::vector<double> heights;
    for (std::size_t i : order) {
        const int r = grid.fixed_rows() + static_cast<int>(i);
        std::vector<grid_cell> row;
        for (int c = 0; c < grid.cols(); ++c)
            row.push_back(grid.cell(r, c));
        cells.push_back(std::move(row));
        heights.push_back(grid.row_height(r));
    }
    // Writing starts only when all cells and heights have been copied out; otherwise a row could
    // be overwritten before it was read.
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const int r = grid.fixed_rows() + static_cast<int>(i);
        for (int c = 0; c < grid.cols(); ++c)
            grid.cell(r, c) = cells[i][static_cast<std::size_t>(c)];
        grid.set_row_height(r, heights[i]);
    }
}

void print_header(const class_list_choices& c, QString subtitle)
{
    print_job_state[0] = -1;
    page_header_options options;
    options.orientation = orientation_of(c);
    QString title = report_heading;
    // The printing position moves only when the page header gives a line back; without one it
    // stays where it was.
    if (const std::optional<double> line = print_page_header(title, subtitle, options))
        current_printer().set_current_y(*line);
}

// A full page: an empty line and the next page's number, then a new page.
void print_next_page_mark()
{
    printer& p = current_printer();
    p.set_font({QStringLiteral("Lucida Console"), 10});
    p.new_line();
    p.set_current_x(print_page_width - 8);
    // Page 1 gets the mark "2.../". The number is read before new_page, which would move the count
    // on.
    p.print(QString::number(p.page() + 1) + QStringLiteral(".../"));
    p.new_page();
}

void end_list_on_printer()
{
    if (export_to_excel)
        return;
    printer& p = current_printer();
    // Whatever follows on the page starts a little below the list and in size 10, even when the
    // list had shrunk its font.
    p.set_current_y(p.current_y() + 2);
    p.set_font_size(10);
}

void print_gallery(class_list_state& state, const QString& class_entry)
{
    report_grid& grid = state.druk_grid;
    for (int col = 0; col < grid.cols(); ++col) {
        grid.set_col_width(col, gallery_column_width);
        grid.set_col_alignment(col, grid_centre_centre);
    }
    // The gallery has its own title instead of report_heading, and the lambda below repeats it on
    // every page.
    QString title = in_language(QStringLiteral("FOTO GALLERY "), QStringLiteral("PHOTO GALLERY ")) +
                    print_grade_name + u'/' + working_year + QStringLiteral(" : ") +
                    (class_entry.trimmed().isEmpty() ? QString() : class_entry + u' ');
    const auto header = [&title] {
        print_job_state[0] = -1;
        QString t = title;
        if (const std::optional<double> line = print_page_header(t))
            current_printer().set_current_y(*line);
    };
    header();
    grid_print_options options;
    options.centre = true;
    options.rule_interval = 4;
    options.fit_to_page = true;
    while (grid.rows() > 0 && !print_grid(grid, options)) {
        // A full page goes on after the next page's mark with the gallery's header again.
        print_next_page_mark();
        header();
    }
    end_list_on_printer();
}

} // namespace

// Takes the learners from the rows shown in the form's list, in their order there. Without a model
// behind the view the result is empty.
std::vector<listed_learner> listed_learners(const sk125_d2_prg& form)
{
    std::vector<listed_learner> learners;
    const report_list_model* rows = report_list_of(form.ppl_grid);
    if (!rows)
        return learners;
    for (int r = 0; r < rows->rowCount(); ++r) {
        listed_learner l;
        // The first column holds the learner's place in the table, counted from 1;
        // select_class_list_learner uses it to find the record.
        l.position = truncate_to<int>(leading_number(rows->text(r, 0)));
        l.admission_number = leading_number(rows->text(r, 2));
        l.item_text = rows->text(r, 0) + u' ' + rows->text(r, 1) + u' ' + rows->text(r, 2);
        learners.push_back(l);
    }
    return learners;
}

// Splits an entry into the class before the colon and the text after it, up to a bracket.
// "10A:Room 4 (24)" gives class_filter "10A" and class_filter_text "Room 4 " with its blank. An
// empty entry clears both.
void split_class_entry(const QString& entry)
{
    class_filter.clear();
    class_filter_text.clear();
    if (entry.trimmed().isEmpty())
        return;
    const QString padded = entry + u' ';
    const qsizetype colon = padded.indexOf(u':');
    if (colon >= 0)
        class_filter_text = padded.mid(colon + 1).trimmed().section(u'(', 0, 0);
    class_filter = padded.left(colon >= 0 ? colon : padded.size()).trimmed();
    if (class_filter.isEmpty() && !class_filter_text.trimmed().isEmpty())
        class_filter = QStringLiteral("???");
}

// Decides whether a learner belongs in the list. On true the table stands on that learner's record
// and the globals and state describe that learner, which the callers count on when they fill the
// row. The global learner number changes for rejected learners too. Barcode lists skip options 12,
// 13, 15 and 16.
bool select_class_list_learner(class_list_state& state, data_control& table, const class_list_choices& c,
                               const listed_learner& learner, const QString& class_entry,
                               const QString& gender, bool barcode_list)
{
    current_learner_number = static_cast<float>(learner.admission_number);
    // A learner without a number above 0 has no place in the lists, as in the learner index.
    if (learner.admission_number <= 0 || learner.position < 1)
        return false;
    dbase_table& row = table.recordset();
    if (learner.position > row.record_count())
        return false;
    // The learners mostly come in file order: the next row then comes from the walk's
    // read-ahead instead of a read of the first row and one of its own.
    if (learner.position > 1 && row.absolute_position() == learner.position - 2) {
        // The position counts from 1 and absolute_position from 0: for position 5 the row before
        // it is at 3, and one step reaches it.
        row.move_next();
    } else {
        row.move_first();
        row.move(learner.position - 1);
    }
    const bool active = field(table, "PD_AKTIEF").trimmed().isEmpty();
    const QString sex = to_upper_text(field(table, "PD_GESLAG")).trimmed();
    QString klas = field(table, "PD_KLAS").trimmed();
    learner_language = to_upper_text(field(table, "PD_TAAL")).trimmed();

    // A blank PD_AKTIEF counts as active. Option 10 lets those learners in and option 11 the
    // others, so with both off nobody is listed.
    if (!ticked(c, 10) && active)
        return false;
    if (!ticked(c, 11) && !active)
        return false;
    if (!gender.isEmpty() && !gender.contains(sex))
        return false;
    // A learner without a class is treated as class "?", so the entry "?" lists exactly those
    // learners.
    if (klas.isEmpty())
        klas = QStringLiteral("?");
    if (!class_entry.trimmed().isEmpty() && klas != class_filter.trimmed())
        return false;
    if (!ticked(c, 0) && sex == u"M")
        return false;
    if (!ticked(c, 1) && (sex == u"F" || sex == u"V"))
        return false;
    // Options 2 and 3 mean the program's language and the other one, not fixed languages: with an
    // Afrikaans interface, option 2 off drops "A". A learner with any other code passes both
    // tests.
    const QString own = ui_language_afrikaans ? QStringLiteral("A") : QStringLiteral("E");
    const QString other = ui_language_afrikaans ? QStringLiteral("E") : QStringLiteral("A");
    if (!ticked(c, 2) && learner_language == own)
        return false;
    if (!ticked(c, 3) && learner_language == other)
        return false;
    if (!barcode_list) {
        if (ticked(c, 12) && leading_number(field(table, "PD_IMM_J")) == 0)
            return false;
        if (ticked(c, 13) && field(table, "pd_koshuis").trimmed().isEmpty())
            return false;
    }

    const bool eldest = ticked(c, 8);
    const bool youngest = ticked(c, 9);
    // Cleared for every learner that gets this far, so the previous learner's family record is not
    // taken for this one's.
    state.family_record_loaded = false;
    // Barcode lists look for the family only for the family options; class lists always, as
    // the parents' columns read the family record.
    if (!barcode_list || eldest || youngest) {
        // A learner whose family cannot be loaded is not dropped, even when only the eldest or
        // youngest are wanted.
        if (load_family_children(state, learner_family_key(table))) {
            state.family_record_loaded = true;
            // With both ticks a barcode list keeps a loaded family's learner only when both tests
            // hold, while a class list applies neither.
            if (barcode_list) {
                if (eldest && !eldest_in_working_grade(state))
                    return false;
                if (youngest && !youngest_in_working_grade(state))
                    return false;
            } else if (eldest != youngest && !state.knd_matriks.empty()) {
                if (eldest && !eldest_in_working_grade(state))
                    return false;
                if (youngest && !youngest_in_working_grade(state))
                    return false;
            }
        }
    }
    if (barcode_list)
        return true;
    if (ticked(c, 15)) {
        // This call has to come before the flag is read, as it brings the shared PPLADD record to
        // the current learner.
        additional_data_record_for(current_learner_number);
        if (keys::PPLADD.record.allowance_flag == 0)
            return false;
    }
    const value lsen = table.recordset().field(QLatin1String("PX_LSN"));
    // flag() is asked only of a value that is a flag; a value of another kind counts as not set.
    state.learner_is_lsen = lsen.is_flag() && lsen.flag();
    if (ticked(c, 16) && !state.learner_is_lsen)
        return false;
    return true;
}

// Fills the state's grid with one list and returns the number of learners, 0 when nobody
// qualifies. The grid is then ready for print_built_class_list, which needs the class_filter_text
// set here.
int build_class_list(class_list_state& state, data_control& table, const class_list_choices& c,
                     const std::vector<listed_learner>& learners, const QString& class_entry,
                     const QString& gender)
{
    // Each learner's family and phase years are the walk's own.
    const keep_values keep(current_learner_number, learner_language, current_family_record_number, years_in_phase);
    // The split goes first: prepare_list puts the class in the heading and the selection compares
    // each learner's class with it.
    split_class_entry(class_entry);
    prepare_list(state, c);
    state.list_row_number = 0;
    // These resets make the list start without the hostel, family and subject records of an
    // earlier one.
    state.hostel_records_read = false;
    state.family_file_ready = false;
    state.families.reset();
    state.subject_records.reset();
    int listed = 0;
    for (const listed_learner& learner : learners) {
        if (!select_class_list_learner(state, table, c, learner, class_entry, gender))
            continue;
        // Counted apart from the grid, whose row count also includes the heading row in a list.
        ++listed;
        if (ticked(c, 6))
            add_gallery_learner(state, table, c);
        else
            add_class_list_row(state, table, c, learner.item_text);
    }
    // A gallery keeps the widths from prepare_list and the order of the walk, so it needs neither
    // step below.
    if (listed == 0 || ticked(c, 6))
        return listed;
    lay_out_class_list_columns(state, c);
    order_class_list_rows(state, c);
    report_grid& grid = state.druk_grid;
    // Blank lines are added after sorting and numbering; earlier they would be sorted in among the
    // learners and given numbers.
    grid.set_rows(grid.rows() + std::max(0, c.blank_lines));
    // A height of 0 leaves the rows as they are. Otherwise the blank lines get it too, but not the
    // heading row.
    if (c.line_height > 0) {
        for (int r = grid.fixed_rows(); r < grid.rows(); ++r)
            grid.set_row_height(r, c.line_height);
    }
    return listed;
}

namespace {

// What a column of a list holds, which decides its width.
enum class column_kind { fixed, headed, values, photo, blank };

// The room a list's texts need on paper, in twips: a value with a blank after it (the grid
// printer sets it in from the rule on its left), a heading with a blank either side, a turned
// heading the width of its line. Measured once in the list's face at a size; at another size
// the room grows or shrinks with the size, near enough to choose a size by.
class column_measure {
public:
    column_measure(const report_grid& grid, double size) : m_size(size)
    {
        const print_font font{grid.font().name, size};
        // Every value is measured: trimmed in place and set with its blank in one reused text,
        // not two new texts a cell. Row by row, as the grid keeps its cells.
        QString measured;
        // A column without any values stays at 0, so its heading alone decides its width.
        m_values.assign(static_cast<std::size_t>(grid.cols()), 0);
        for (int r = grid.fixed_rows(); r < grid.rows(); ++r) {
            for (int col = 0; col < grid.cols(); ++col) {
                const QStringView v = QStringView(grid.text(r, col)).trimmed();
                if (v.isEmpty())
                    continue;
                measured.resize(0);
                measured.append(v).append(u' ');
                double& widest = m_values[static_cast<std::size_t>(col)];
                widest = std::max(widest, text_width_twips(font, measured));
            }
        }
        for (int col = 0; col < grid.cols(); ++col) {
            const QString heading = grid.text(0, col);
            const bool turned = heading.startsWith(QLatin1String("~~R~~"));
            m_headings.push_back(turned ? 1.5 * text_width_twips(font, QStringLiteral("W"))
                                        : text_width_twips(font, u' ' + heading.trimmed() + u' '));
            // A turned heading is drawn in the heading face, whatever the list's size.
            m_turned.push_back(turned ? std::ceil(text_height_twips(heading_font())) : 0);
        }
    }

    // The width of the column's texts at the font size.
    double column(int col, double size) const
    {
        // A value measured at 801 twips in size 8 needs 600.75 in size 6, and rounding up to 601
        // keeps it whole. The turned heading's room is not scaled, so the column never gets
        // narrower than that.
        const auto i = static_cast<std::size_t>(col);
        const double scale = size / m_size;
        return std::max({std::ceil(m_values[i] * scale), std::round(m_headings[i] * scale), m_turned[i]});
    }

private:
    double m_size;
    std::vector<double> m_values;
    std::vector<double> m_headings;
    std::vector<double> m_turned;
};

// The list's printable width less two characters, in twips, on a page of its own orientation.
double list_page_width(const class_list_choices& c)
{
    // The width comes from the current printer's device, so the column widths are made for the
    // printer set when the list is built.
    const page_geometry page = current_printer().device().geometry(ticked(c, 5) ? page_orientation::landscape
                                                                                : page_orientation::portrait);
    return page.printable_width - 2 * 120;
}

// The kind of every column once the headings stand in row 0.
std::vector<column_kind> column_kinds(const class_list_state& state, const class_list_choices& c)
{
    const report_grid& grid = state.druk_grid;
    const int f = fixed_column_count(c);
    std::vector<column_kind> kinds(static_cast<std::size_t>(grid.cols()), column_kind::blank);
    const std::optional<int> photo = photo_cell_column(state, c);
    for (int col = 0; col < grid.cols(); ++col) {
        auto& kind = kinds[static_cast<std::size_t>(col)];
        bool has_values = false;
        for (int r = grid.fixed_rows(); r < grid.rows() && !has_values; ++r)
            has_values = !QStringView(grid.text(r, col)).trimmed().isEmpty();
        // The order of the tests matters: a column with a heading counts as headed even without
        // values, and only one with no heading, photo or value is left blank to share the spare
        // room.
        if (col < f)
            kind = column_kind::fixed;
        else if (!grid.text(0, col).trimmed().isEmpty())
            kind = column_kind::headed;
        else if (photo == col)
            kind = column_kind::photo;
        else if (has_values)
            kind = column_kind::values;
    }
    return kinds;
}

} // namespace

// Places the optional headings, chooses the font size and sets the column widths. The rows must
// already be in the grid, since their texts decide how much room the columns take.
void lay_out_class_list_columns(class_list_state& state, const class_list_choices& c)
{
    report_grid& grid = state.druk_grid;
    const double page = list_page_width(c);
    const double u = page / 16;
    const int f = fixed_column_count(c);
    for (int r = 0; r < std::min(c.column_count, 15); ++r) {
        const QString h = c.headings[static_cast<std::size_t>(r)].trimmed();
        if (h.isEmpty())
            continue;
        // A position counts from 1 after the fixed columns: in a class list position 1 gives 1 + 4
        // - 1 = 4. The sum is made in 64 bits, so a huge position cannot overflow before the range
        // check.
        const qint64 col = qint64{truncate_to<int>(leading_number(c.positions[static_cast<std::size_t>(r)]))} + f - 1;
        if (col < f || col >= grid.cols())
            continue;
        grid.set_text(0, static_cast<int>(col), c.horizontal_headings ? h : QStringLiteral("~~R~~") + h);
    }
    // The kinds are read only after the headings are placed, because a heading turns a blank
    // column into a headed one.
    const std::vector<column_kind> kinds = column_kinds(state, c);
    // On a page of 9600 twips u is 600, and the columns get 300, 600, 3600 and 200, with 300 more
    // for the class in a grade list.
    std::vector<double> fixed{u / 2, u, 6 * u, u / 3};
    if (c.grade_list)
        fixed.push_back(u / 2);

    // Every column takes its side margins on paper as well: the grid printer's cell margin.
    const double margin = ticked(c, 5) ? 15 : 60;
    const auto blank_count = static_cast<int>(std::count(kinds.begin(), kinds.end(), column_kind::blank));
    // The widths at a font size; the fixed columns as wide as the page shares out, or, on a
    // crowded page, the learner column or all of them only as wide as their texts.
    enum class fixed_widths { shared, learner_tight, all_tight };
    const auto widths_at = [&](const column_measure& measure, double size, fixed_widths fit) {
        std::vector<double> w(static_cast<std::size_t>(grid.cols()), 0);
        for (int col = 0; col < grid.cols(); ++col) {
            const auto i = static_cast<std::size_t>(col);
            switch (kinds[i]) {
            case column_kind::fixed: {
                const bool tight =
                    fit == fixed_widths::all_tight || (fit == fixed_widths::learner_tight && col == 2);
                w[i] = tight ? measure.column(col, size) : std::round(fixed[i]);
                break;
            }
            case column_kind::headed:
            case column_kind::values:
                w[i] = measure.column(col, size);
                break;
            case column_kind::photo:
                w[i] = photo_column_width;
                break;
            // A blank column stays at 0 here. room_taken counts only its margins, and its width is
            // set at the end.
            case column_kind::blank:
                break;
            }
        }
        return w;
    };
    // The room the filled columns take with their margins, the blank ones at their least.
    const auto room_taken = [&](const std::vector<double>& w) {
        // With a margin of 60, two blank columns take 240 and a filled column of 500 takes 620.
        double taken = 2 * margin * blank_count;
        for (double width : w)
            taken += width > 0 ? width + 2 * margin : 0;
        return taken;
    };

    // A value is never cut: a crowded list first narrows its fixed columns to their texts, then
    // takes a smaller font until it fits the page.
    double size = grid.font().size;
    const column_measure measure(grid, size);
    fixed_widths fit = fixed_widths::shared;
    std::vector<double> widths;
    // The first step that fits ends the loop. If none does, the fixed columns stay tight and the
    // font has to shrink.
    for (const fixed_widths f :
         {fixed_widths::shared, fixed_widths::learner_tight, fixed_widths::all_tight}) {
        fit = f;
        widths = widths_at(measure, size, fit);
        if (room_taken(widths) <= page)
            break;
    }
    // The size falls by halves, from 8 to 4 in at most eight steps, and stops there even if the
    // list is still too wide. These widths are scaled from the first measure, which saves
    // measuring all cells at every step.
    while (room_taken(widths) > page && size > smallest_list_font_size) {
        size -= 0.5;
        widths = widths_at(measure, size, fit);
    }
    // The widths the texts take in the size chosen, measured in it.
    if (size != grid.font().size) {
        widths = widths_at(column_measure(grid, size), size, fit);
        // Measured widths can turn out larger than the scaled ones, so the size may have to fall
        // further, now with a new measure at each step.
        while (room_taken(widths) > page && size > smallest_list_font_size) {
            size -= 0.5;
            widths = widths_at(column_measure(grid, size), size, fit);
        }
    }
    // The font is set only now, since the test above compares the chosen size with the one the
    // grid started with.
    grid.set_font({grid.font().name, size});
    for (int col = 0; col < grid.cols(); ++col) {
        if (kinds[static_cast<std::size_t>(col)] != column_kind::blank)
            grid.set_col_width(col, widths[static_cast<std::size_t>(col)]);
    }
    // The blank columns share what is left of the page; without room they keep their
    // placeholder width.
    const double rest = page - room_taken(widths);
    if (rest > 0 && blank_count > 0) {
        // A rest of 1000 over three columns gives 333 each; the share is at least 10. The margins
        // are already taken off in the rest.
        const double share = std::max(std::floor(rest / blank_count), 10.0);
        for (int col = 0; col < grid.cols(); ++col) {
            if (kinds[static_cast<std::size_t>(col)] == column_kind::blank)
                grid.set_col_width(col, share);
        }
    }
}

// Sorts by admission number if asked, then by each marked column in turn. As the sorts are stable,
// the last mark decides first and the earlier ones only settle its ties.
void order_class_list_rows(class_list_state& state, const class_list_choices& c)
{
    report_grid& grid = state.druk_grid;
    if (c.numeric_order)
        sort_rows(grid,
                  [](const auto& a, const auto& b) { return leading_number(a[1]) < leading_number(b[1]); });
    const int f = fixed_column_count(c);
    const int marks = std::min(c.column_count, 9);
    for (int r = 0; r < marks; ++r) {
        const QString& mark = c.sort_marks[static_cast<std::size_t>(r)];
        if (mark != u">" && mark != u"<")
            continue;
        // Unlike a heading, a sort can reach a fixed column: in a class list position 0 gives 0 +
        // 4 - 1 = 3, the gender.
        const qint64 column = truncate_to<qint64>(leading_number(c.positions[static_cast<std::size_t>(r)]) + f - 1);
        if (column < 0 || column >= grid.cols())
            continue;
        const auto col = static_cast<std::size_t>(column);
        const bool ascending = mark == u">";
        sort_rows(grid, [col, ascending](const auto& a, const auto& b) {
            // Descending order swaps the two sides instead of negating the result; equal rows
            // would otherwise each count as less than the other, which std::stable_sort does not
            // allow.
            return ascending ? generic_less(a[col], b[col]) : generic_less(b[col], a[col]);
        });
    }
    for (int r = grid.fixed_rows(); r < grid.rows(); ++r) {
        // Numbering follows the last sort, so the numbers run down the page from 1 whatever the
        // order.
        grid.set_text(r, 0, QString::number(r));
        grid.set_text(r, 2, QString(grid.text(r, 2)).replace(QStringLiteral(" , "), QStringLiteral(", ")));
    }
}

// Prints the list that build_class_list left in the grid, in as many copies as asked. Class entry
// and gender decide whether it opens with a header or continues below the boys' list.
void print_built_class_list(class_list_state& state, const class_list_choices& c, const QString& class_entry,
                            const QString& gender)
{
    if (ticked(c, 6)) {
        print_gallery(state, class_entry);
        return;
    }
    // The grid printer removes what it printed: each copy prints from the list kept here.
    const report_grid list = state.druk_grid;
    const bool boys_or_all = gender.isEmpty() || gender == u"M";
    // A girls' list runs on below its class's boys' list; without one it starts its own page.
    const bool own_header = boys_or_all || state.boys_list_entry != class_entry;
    QString subtitle;
    if (own_header) {
        subtitle = class_filter_text;
        if (c.columns[13])
            subtitle += in_language(QStringLiteral(" (OUDERDOM OP "), QStringLiteral(" (AGE AT ")) +
                        display_date(state.age_reference_date) + u')';
    }
    grid_print_options options;
    options.left_margin = 120;
    options.tall_rows = ticked(c, 14);
    options.fit_to_page = ticked(c, 17);
    // A copy count of 0 or less still prints once.
    for (int copy = 1; copy <= std::max(c.copies, 1); ++copy) {
        state.druk_grid = list;
        if (own_header)
            print_header(c, subtitle);
        // When only the heading row is left, all learners have been printed and no further page is
        // begun.
        while (state.druk_grid.rows() > state.druk_grid.fixed_rows() &&
               !print_grid(state.druk_grid, options)) {
            print_next_page_mark();
            // A page that continues the list gets a header even when the list itself began without
            // one.
            print_header(c, subtitle);
        }
    }
    // Remembers a boys' list so that a girls' list of the same entry can follow below it; after
    // any other list the memory is cleared.
    state.boys_list_entry = gender == u"M" ? std::optional<QString>(class_entry) : std::nullopt;
    end_list_on_printer();
}

// Builds and prints one list from the form's present choices. A failure is shown in a message and
// not passed on, so the caller can continue with its next list.
void print_class_list(sk125_d2_prg& form, const QString& class_entry, const QString& gender)
{
    const class_list_choices choices = form.choices();
    const std::vector<listed_learner> learners = listed_learners(form);
    try {
        const int listed = build_class_list(form.state, form.ppl_dta, choices, learners, class_entry, gender);
        if (listed == 0) {
            // No boys were printed, so an entry remembered from before must not let the girls'
            // list leave out its header.
            if (gender == u"M")
                form.state.boys_list_entry.reset();
            return;
        }
        print_built_class_list(form.state, choices, class_entry, gender);
    } catch (const std::exception& e) {
        message_box(in_language(QStringLiteral("KLASLYS NIE GEDRUK NIE: "),
                                QStringLiteral("CLASS LIST NOT PRINTED: ")) +
                        (class_entry.trimmed().isEmpty()
                             ? in_language(QStringLiteral("GRAAD"), QStringLiteral("GRADE"))
                             : class_entry.trimmed()) +
                        u' ' + gender + QStringLiteral("\r\n") + form.admin_titel->text() +
                        QStringLiteral("\r\n") + QString::fromLocal8Bit(e.what()),
                    dialog_buttons::ok, dialog_icon::exclamation);
    }
}

} // namespace tavro
