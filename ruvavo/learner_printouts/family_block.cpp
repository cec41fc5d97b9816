/*
 * Lays out the family record held in the family buffer as a five-column grid in
 * store.druk_grid[0], replacing what that grid held, and prints it over as many pages as it needs.
 * Labels, heading and values go in first at fixed row numbers, then the shaded bars and, if asked
 * for, the learners at the bottom. The column widths follow, and long texts are wrapped last.
 * Wrapping inserts rows, so nothing may address a fixed row after it.
 */
#include "ruvavo/learner_printouts/family_block.h"

#include "common/datafiles/data_file_keys.h"
#include "common/printing/line_breaks.h"
#include "common/printing/print_grid_paged.h"
#include "common/printing/print_state.h"
#include "common/records/family_code_lists.h"
#include "common/services/field_helpers.h"
#include "common/services/id_numbers.h"
#include "platform/printer/printer.h"
#include "platform/value.h"
#include "ruvavo/learner_printouts/learner_page_common.h"
#include "ruvavo/learner_printouts/print_form_store.h"

#include <algorithm>
#include <cmath>

namespace tavro {

namespace {

struct label_row {
    int row;
    const char* left_afrikaans;
    const char* left_english;
    const char* right_afrikaans;
    const char* right_english;
};

// The row numbers must agree with those in write_values. Rows 2 to 4, 12 and 13 have values but no
// label, as they carry on an address, and rows 6, 18, 22 and 26 are left out because
// print_family_block shades them as bars.
constexpr label_row labels[] = {
    {1, "POSADRES", "POSTAL ADDRESS", "HUISADRES", "HOME ADDRESS"},
    {5, "", "", "HUISTELEFOON", "HOME TELEPHONE"},
    {7, "1ste OUER/VOOG", "1st PARENT/GUARDIAN", "2de OUER/VOOG", "2nd PARENT/GUARDIAN"},
    {8, "   ID-NOMMER", "   ID NUMBER", "   ID-NOMMER", "   ID NUMBER"},
    {9, "   BEROEP", "   OCCUPATION", "   BEROEP", "   OCCUPATION"},
    {10, "   WERKGEWER", "   EMPLOYER", "   WERKGEWER", "   EMPLOYER"},
    {11, "   WERKSADRES", "   WORK ADDRESS", "   WERKSADRES", "   WORK ADDRESS"},
    {14, "   WERKNOMMER", "   WORK NUMBER", "   WERKNOMMER", "   WORK NUMBER"},
    {15, "   FAKSNOMMER", "   FAX NUMBER", "   FAKSNOMMER", "   FAX NUMBER"},
    {16, "   SELNOMMER", "   CELL NUMBER", "   SELNOMMER", "   CELL NUMBER"},
    {17, "   EPOS-ADRES", "   EMAIL ADDRESS", "   EPOS-ADRES", "   EMAIL ADDRESS"},
    {19, "STATUS VAN GESIN", "STATUS OF FAMILY", "KERKVERBAND", "RELIGION"},
    {20, "HUISTAAL", "HOME LANGUAGE", "LAND VAN OORSPRONG", "COUNTRY OF ORIGIN"},
    {21, "BUSROETE", "BUS ROUTE", "WOONGEBIED", "RESIDENTIAL AREA"},
    {23, "KONTAKPERSOON", "CONTACT PERSON", "VERWANTSKAP", "RELATION"},
    {24, "KONTAKNOMMER 1", "CONTACT NUMBER 1", "KONTAKNOMMER 2", "CONTACT NUMBER 2"},
    {25, "SMS KONTAKNOMMER", "SMS CONTACT CELL NUMBER", "", ""},
    {27, "KINDERS IN GESIN", "CHILDREN IN FAMILY", "LEERDERS IN SKOOL", "LEARNERS IN SCHOOL"},
};

// Rows count from 0, so 18 rows end at row 17, the e-mail addresses, and 28 rows end at row 27,
// the numbers of children. A new row means changing these limits, the label table, write_values
// and the shaded rows together.
constexpr int short_rows = 18;
constexpr int full_rows = 28;

// A text field as stored; a field the writing program left as zero bytes is blank.
template <std::size_t N> QString stored(const fixed_text<N>& field)
{
    return field.get().replace(QChar(u'\0'), QChar(u' '));
}

template <std::size_t N> QString phone(const fixed_text<N>& field)
{
    return format_phone_number(value(stored(field)));
}

template <std::size_t N> QString described(const QStringList& list, const fixed_text<N>& field)
{
    return code_description(list, value(stored(field).trimmed()));
}

// A number's usual text: a leading blank for a number that is not negative.
QString number_text(int n)
{
    return n < 0 ? QString::number(n) : u' ' + QString::number(n);
}

void write_values(print_form_store& store, report_grid& grid, bool afrikaans, int rows)
{
    const family_record& f = keys::GSN.record;
    const auto put = [&grid, rows](int row, const QString& left, const QString& right) {
        // In the short form the grid ends at row 17, so a put for rows 19 to 27 would address a
        // row that does not exist.
        if (row >= rows)
            return;
        grid.set_text(row, 1, left);
        grid.set_text(row, 4, right);
    };
    put(1, stored(f.postal_address_1), stored(f.home_address_1));
    put(2, stored(f.postal_address_2), stored(f.home_address_2));
    put(3, stored(f.postal_address_3), stored(f.home_address_3));
    put(4, stored(f.postal_code), stored(f.home_postal_code));
    put(5, QString(), phone(f.home_phone));
    put(7, stored(f.parent1_name), stored(f.parent2_name));
    put(8, stored(f.parent1_id_number), stored(f.parent2_id_number));
    put(9, described(store.beroep_lys, f.parent1_occupation_code), described(store.beroep_lys, f.parent2_occupation_code));
    put(10, stored(f.parent1_employer), stored(f.parent2_employer));
    put(11, stored(f.parent1_work_address_1), stored(f.parent2_work_address_1));
    put(12, stored(f.parent1_work_address_2), stored(f.parent2_work_address_2));
    put(13, stored(f.parent1_work_address_3), stored(f.parent2_work_address_3));
    put(14, phone(f.parent1_work_phone), phone(f.parent2_work_phone));
    put(15, phone(f.parent1_fax), phone(f.parent2_fax));
    put(16, phone(f.parent1_cell_phone), phone(f.parent2_cell_phone));
    put(17, stored(f.parent1_email), stored(f.parent2_email));
    // The status is the one value here whose list is chosen by the document's language; the other
    // code lists are used as the store holds them.
    const QStringList& statuses = afrikaans ? store.status_afr[0] : store.status_eng[0];
    put(19, code_description(statuses, value(QString::number(f.family_status_code))),
        described(store.kerk_lys, f.church_code));
    put(20, described(store.taal_lys, f.home_language_code), described(store.lvo_lys, f.country_of_origin_code));
    put(21, described(store.bus_lys, f.bus_route_code), described(store.woongebied_lys, f.residential_area_code));
    put(23, stored(f.contact_person), stored(f.contact_relation));
    put(24, phone(f.contact_phone_1), phone(f.contact_phone_2));
    put(25, phone(f.sms_contact_number), QString());
    put(27, number_text(f.children_in_family), number_text(f.learners_in_school));
}

// The family's learners in the school, four a row in columns 0, 1, 3 and 4; at most eight.
void add_learner_rows(report_grid& grid)
{
    const family_record& f = keys::GSN.record;
    const int n = std::min<int>(f.learners_in_school, 10);
    static constexpr int columns[] = {0, 1, 3, 4};
    // Slots count from 1. With 6 learners the first pass puts slots 1 to 4 in one row and the
    // second puts 5 and 6 in columns 0 and 1 of the next. The first pass runs even with no
    // learners, which leaves one empty row, and no pass starts after slot 5, so slots 9 and 10 are
    // not shown.
    for (int first = 1; first == 1 || (first <= 5 && n > 4); first += 4) {
        const int row = grid.rows();
        grid.set_rows(row + 1);
        for (int i = first; i <= std::min(n, first + 3); ++i) {
            const auto k = static_cast<std::size_t>(i);
            grid_cell& cell = grid.cell(row, columns[i - first]);
            cell.text = stored(f.learner_surnames[k]).trimmed() + QStringLiteral(", ") +
                        stored(f.learner_names[k]).trimmed() + QStringLiteral(" (") +
                        stored(f.learner_grades[k]).trimmed() + u'/' + stored(f.learner_classes[k]).trimmed() + u')';
            cell.font = print_font{QStringLiteral("Lucida Console"), 6};
        }
    }
}

constexpr int text_columns[] = {0, 1, 3, 4};

// The width the grid printer gives the text: without the blanks a field is padded with.
double cell_text_width(const report_grid& grid, int row, int col)
{
    return text_width_twips(grid.cell_font(row, col), trim_trailing_blanks(grid.text(row, col)));
}

double widest_text(const report_grid& grid, int col)
{
    double widest = 0;
    for (int r = 0; r < grid.rows(); ++r)
        widest = std::max(widest, cell_text_width(grid, r, col));
    return widest;
}

// A value wider than its column takes the room its labels leave: the label columns narrow to
// their widest label, and the values share what that frees as they need it. Columns whose
// texts all fit keep their equal shares.
void widen_value_columns(report_grid& grid)
{
    const double labels[] = {widest_text(grid, 0), widest_text(grid, 3)};
    const double values[] = {widest_text(grid, 1), widest_text(grid, 4)};
    if (values[0] <= grid.col_width(1) && values[1] <= grid.col_width(4))
        return;
    const double room = grid.col_width(0) + grid.col_width(1) + grid.col_width(3) + grid.col_width(4);
    // The present width is the upper limit, so a long learner name in a label column cannot widen
    // that column at the cost of the values; it is wrapped later. Rounding up keeps the widest
    // label from missing its fit by a fraction of a twip.
    const double left_label = std::ceil(std::min(labels[0], grid.col_width(0)));
    const double right_label = std::ceil(std::min(labels[1], grid.col_width(3)));
    // With a room of 10000 and labels of 2000 each, 6000 is left. Values needing 4000 and 1000
    // both fit, so each gets half of the spare 1000 and the left column becomes 4500. Values
    // needing 6000 and 3000 do not fit, so the left gets 6000 * 6000 / 9000 = 4000 and the right
    // 2000.
    const double value_room = room - left_label - right_label;
    // Each value its need and half the spare when both fit; else the room in proportion to the need.
    const double left_value = std::floor(values[0] + values[1] <= value_room
                                             ? values[0] + (value_room - values[0] - values[1]) / 2
                                             : value_room * values[0] / (values[0] + values[1]));
    grid.set_col_width(0, left_label);
    grid.set_col_width(1, left_value);
    grid.set_col_width(3, right_label);
    grid.set_col_width(4, value_room - left_value);
}

// No text is cut: one too wide for its column goes on in that column of a row added below it,
// broken where a line may break (line_break_length).
void wrap_texts(report_grid& grid)
{
    // The row count is read afresh on every pass, so an added row is visited next and broken again
    // if its text is still too wide.
    for (int r = 0; r < grid.rows(); ++r) {
        bool row_added = false;
        for (int c : text_columns) {
            if (cell_text_width(grid, r, c) <= grid.col_width(c))
                continue;
            const QString text = grid.text(r, c).trimmed();
            const print_font face = grid.cell_font(r, c);
            const double width = grid.col_width(c);
            // The test tells whether a piece of the text fits the column in this cell's font. The
            // length that comes back must be above 0: with 0 the whole text would move down row
            // after row and the loop would not end.
            const qsizetype first = line_break_length(
                text, [&face, width](const QString& line) { return text_width_twips(face, line) <= width; });
            // Both sides of the block can overflow in the same row; they share one added row, so
            // their continuations stay side by side.
            if (!row_added) {
                grid.add_item(QString(), r + 1);
                row_added = true;
            }
            grid.set_text(r, c, text.left(first).trimmed());
            grid.set_text(r + 1, c, text.mid(first).trimmed());
            // The cell's font is carried over, so a learner's name in 6 point goes on in 6 point
            // and is measured that way on the next pass.
            grid.cell(r + 1, c).font = grid.cell(r, c).font;
        }
    }
}

} // namespace

void print_family_block(print_form_store& store, const family_block_options& options)
{
    const bool afrikaans = options.afrikaans;
    const int rows = options.short_form ? short_rows : full_rows;
    report_grid& grid = store.druk_grid[0];
    grid = report_grid(rows, 5);
    grid.set_font(print_font{QStringLiteral("Lucida Console"), 8});
    grid.set_tag(QString());

    for (const label_row& l : labels) {
        if (l.row >= rows)
            continue;
        grid.set_text(l.row, 0, QString::fromUtf8(afrikaans ? l.left_afrikaans : l.left_english));
        grid.set_text(l.row, 3, QString::fromUtf8(afrikaans ? l.right_afrikaans : l.right_english));
    }
    grid.set_fixed_rows(1);
    const family_record& f = keys::GSN.record;
    // The outer trim removes the blanks that an empty title or empty initials leave in front, so a
    // record with just a surname gives the surname alone.
    const QString family_name =
        (stored(f.title).trimmed() + u' ' + stored(f.initials).trimmed() + u' ' + stored(f.surname).trimmed())
            .trimmed();
    const QStringList heading = afrikaans ? QStringList{"OUER/VOOG", family_name, "", "VERWYSINGSNOMMER",
                                                        stored(f.reference_number).trimmed()}
                                          : QStringList{"PARENT/GUARDIAN", family_name, "", "REFERENCE NUMBER",
                                                        stored(f.reference_number).trimmed()};
    for (int c = 0; c < 5; ++c)
        grid.set_text(0, c, heading[c]);
    write_values(store, grid, afrikaans, rows);

    shade_grid_cells(grid, 6, 0, 4, true);
    if (!options.short_form) {
        for (int row : {18, 22, 26})
            shade_grid_cells(grid, row, 0, 4, true);
    }
    if (options.learners)
        add_learner_rows(grid);

    printer& p = current_printer();
    // Column 2 is a gap and gets no share. The widths must be set before widen_value_columns,
    // which compares the texts with them.
    share_block_width(grid, {2.5, 2.5, 0, 2.5, 2.5},
                      options.width > 0 ? options.width : learner_block_width());
    // A workbook's cells take every text whole as they are.
    if (!export_to_excel) {
        // Widening comes first, so that a text is broken only if it does not fit the wider column
        // either.
        widen_value_columns(grid);
        wrap_texts(grid);
    }
    p.set_scale(scale_mode::characters);
    grid.set_merge_col(0, true);
    grid.set_merge_col(3, true);

    paged_grid_options print_options;
    print_options.left_margin = 560;
    print_options.top_gap = p.current_y();
    print_options.centre = true;
    print_options.short_rows = options.compact;
    // A block that reaches the foot of the page goes on on the next, with its heading row.
    while (!print_grid_paged(grid, print_options) && options.new_page) {
        options.new_page();
        // new_page has printed the page's header by now, so the grid goes on below it and not at
        // the height where the block began on the first page.
        print_options.top_gap = current_printer().current_y();
    }
}

} // namespace tavro
