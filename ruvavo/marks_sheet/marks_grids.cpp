/*
 * Builds and fills the four on-screen grids of one learner's marks: academic raw marks, the same
 * as percentages, combined subjects and non-academic subjects. The layout step turns the learner's
 * subject allocation record into rows and code lists; the fill step then walks the joined code
 * list, looks up the marks record of a code and writes its slots into columns found through
 * display_position and mark_column. Both steps depend on the globals cycle_count, test_count,
 * cycle_names and current_learner_number, which must not change between them. A fill finds its
 * rows by list index, so it needs the lists and grids of one and the same layout. Promotion
 * adjustments travel through globals as well: promotion_slot is set, the rules run, and the note
 * list is read straight afterwards.
 */
#include "ruvavo/marks_sheet/marks_grids.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/open_data_files.h"
#include "common/marks/adjusted_marks.h"
#include "common/marks/combined_marks.h"
#include "common/marks/decision_frame.h"
#include "common/marks/mark_numbers.h"
#include "common/marks/mark_symbols.h"
#include "common/marks/school_phases.h"
#include "common/marks/subject_allocation_record.h"
#include "common/marks/subject_files.h"
#include "common/records/learner_state.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/program_values.h"
#include "platform/printer/print_font.h"
#include "ruvavo/marks_sheet/academic_load.h"

#include <cmath>

namespace tavro {

// Read by finish_width at the end of the layout and applied to the two academic grids only; the
// combined and non-academic grids get column 1 with width 0 whatever it holds.
bool column_one_shown = false;
TAVRO_PROGRAM_VALUES(column_one_shown);

namespace {

constexpr std::int32_t fixed_back = 0xE0E0E0;
constexpr std::int32_t combined_fixed_back = 0xFFC0C0;
constexpr std::int32_t fixed_fore = 0xC00000;
constexpr std::int32_t heading_fore = 0x000040;
constexpr std::int32_t red = 0x0000FF;
constexpr std::int32_t green = 0x00FF00;

// Indexed by result number minus one. As in the other colours here, red sits in the lowest byte,
// as the constant red shows.
constexpr std::array<std::int32_t, 6> result_colours{0x0000FF, 0xFF00FF, 0xFFFF00,
                                                     0x00FF00, 0xFF0000, 0x80FF80};

// Slots 1 to cycle_count are the cycles and the tests follow them. Display positions run two
// further, to slot_total() + 2, because the year mark and the promotion mark take a position each.
int slot_total()
{
    return cycle_count + test_count;
}

// The headings of one grid's columns, left-aligned where marked, as the format text gives them.
struct heading {
    QString text;
    bool left;
};

// Gives six fixed columns and then a mark and symbol pair per display position. With 4 cycles and
// 2 tests that is 6 + 2 * 8 = 22 columns, which druk_pnt_grid prints in landscape. The order must
// agree with mark_column, where position 1 is column 6.
std::vector<heading> grid_headings(bool combined)
{
    const bool afr = ui_language_afrikaans;
    const int n = cycle_count;
    std::vector<heading> h{
        {afr ? QStringLiteral("VAK  ") : QStringLiteral("SBJ  "), true},
        {QStringLiteral("GR"), false},
        {(afr ? QStringLiteral("VAKNAAM") : QStringLiteral("SUBJECT NAME")).leftJustified(30), true},
        {QStringLiteral("TOT"), false},
        {afr ? QStringLiteral("POS") : QStringLiteral("PST"), false},
        {afr ? QStringLiteral("KMB") : QStringLiteral("CMB"), false}};
    for (int p = 1; p <= slot_total() + 2; ++p) {
        // Position n holds the year mark and n + 2 the promotion mark; neither has a slot of its
        // own, so their headings are fixed texts instead of cycle names.
        if (p == n || p == n + 2) {
            const bool year = p == n;
            h.push_back({afr ? (year ? QStringLiteral("JP") : QStringLiteral("PP"))
                             : (year ? QStringLiteral("YM") : QStringLiteral("PM")),
                         false});
            h.push_back({afr ? QStringLiteral("S") : QStringLiteral("SMB"), false});
            continue;
        }
        // The inverse of display_position. With n = 4, positions 1 to 3 are slots 1 to 3, position
        // 5 is slot 4, and position 7 is slot 5, the first test.
        const int slot = p < n ? p : (p == n + 1 ? n : p - 2);
        h.push_back({cycle_names[static_cast<std::size_t>(slot)].left(5), false});
        h.push_back({QStringLiteral("SMB"), false});
    }
    // In the combined grid column 1 carries the number of the result subject instead of a group
    // value, so its heading differs.
    if (combined) {
        const QString replacement = afr ? QStringLiteral("RV") : QStringLiteral("RS");
        for (heading& one : h)
            one.text.replace(QStringLiteral("GR"), replacement);
    }
    return h;
}

// Replaces the grid with a new one holding just the heading row, so rows, texts and colours of an
// earlier learner are gone. hidden is indexed by display position and has 24 entries, so
// slot_total() may be at most 21.
void lay_out_grid(report_grid& grid, bool combined, const std::array<bool, 24>& hidden)
{
    const std::vector<heading> headings = grid_headings(combined);
    grid = report_grid(1, static_cast<int>(headings.size()));
    grid.set_fixed_rows(1);
    grid.set_fixed_cols(6);
    grid.set_font({QStringLiteral("Arial"), 9});
    const std::int32_t back = combined ? combined_fixed_back : fixed_back;
    for (int c = 0; c < grid.cols(); ++c) {
        const heading& h = headings[static_cast<std::size_t>(c)];
        grid.set_text(0, c, h.text);
        grid.set_col_alignment(c, h.left ? grid_left_bottom : grid_centre_centre);
        // The headings, the fixed ones too, in their own colour on the fixed cells' colour.
        grid.cell(0, c).fore_colour = heading_fore;
        grid.cell(0, c).back_colour = back;
    }
    const double widths[] = {750, 350, 1250, 450};
    for (int c = 0; c < 4; ++c)
        grid.set_col_width(c, widths[c]);
    // These two headings differ in length between the languages, so their columns are measured
    // from the text, rounded up, with 60 twips to spare.
    for (int c = 4; c < 6; ++c)
        grid.set_col_width(
            c, std::ceil(text_width_twips(grid.font(), headings[static_cast<std::size_t>(c)].text)) + 60);
    for (int p = 1; p <= slot_total() + 2; ++p) {
        const bool hide = hidden[static_cast<std::size_t>(p)];
        // A hidden test keeps its two columns at width 0 instead of losing them, so mark_column
        // stays valid for the positions after it.
        grid.set_col_width(mark_column(p), hide ? 0 : 600);
        grid.set_col_width(mark_column(p) + 1, hide ? 0 : 300);
    }
}

// The subject's entry in the subject lists; -1 for a code they lack.
int subject_index(const academic_lists& lists, const QString& code)
{
    // Callers pass the -1 on to QStringList::value, which returns an empty string for it, so an
    // unknown code still gets a row, with a blank name and total.
    return static_cast<int>(lists.vak_afk.indexOf(code));
}

// The sheet is in the interface's language, whatever the learner's.
QString subject_name(const academic_lists& lists, int i)
{
    return (ui_language_afrikaans ? lists.vak_name : lists.sbj_name).value(i);
}

// A new row at the bottom with the code, its fixed cells in the fixed colours.
int add_subject_row(report_grid& grid, const QString& code, std::int32_t fixed)
{
    // The row count before growing is the index of the new row. Row 0 is the heading, so the first
    // subject lands in row 1.
    const int r = grid.rows();
    grid.set_rows(r + 1);
    for (int c = 0; c < 6; ++c) {
        grid.cell(r, c).back_colour = fixed;
        grid.cell(r, c).fore_colour = fixed_fore;
    }
    grid.set_text(r, 0, code);
    return r;
}

// Group, name and total are written even when empty; the post and combination cells are left
// untouched when there is nothing to put in them.
void set_descriptive_cells(report_grid& grid, int r, const QString& group, const QString& name,
                           const QString& total, const QString& post, const QString& combination)
{
    grid.set_text(r, 1, group);
    grid.set_text(r, 2, name);
    grid.set_text(r, 3, total);
    if (!post.isEmpty())
        grid.set_text(r, 4, post);
    if (!combination.isEmpty())
        grid.set_text(r, 5, combination);
}

// Starts from the font the cell has now and changes only its weight, so name and size stay as they
// were.
void colour_bold(report_grid& grid, int r, int c, std::int32_t colour)
{
    grid_cell& cell = grid.cell(r, c);
    cell.fore_colour = colour;
    print_font f = grid.cell_font(r, c);
    f.bold = true;
    cell.font = f;
}

void set_bold(report_grid& grid, int r, int c, bool bold)
{
    print_font f = grid.cell_font(r, c);
    f.bold = bold;
    grid.cell(r, c).font = f;
}

// Adds the width of column 1 to column 2 before column 1 is narrowed: 1250 + 350 gives 1600. The
// sum is taken from the current widths, so this belongs once after each lay_out_grid, and the two
// lines cannot be swapped.
void finish_width(report_grid& grid, bool academic)
{
    grid.set_col_width(2, grid.col_width(2) + grid.col_width(1));
    grid.set_col_width(1, academic && column_one_shown ? 350 : 0);
}

} // namespace

std::int32_t result_subject_colour(int result_number)
{
    if (result_number < 1)
        return 0;
    // Number 7 gives (7 - 1) % 6 = 0, the first colour again. Number 0, meaning no result subject,
    // has already returned black.
    return result_colours[static_cast<std::size_t>((result_number - 1) % result_colours.size())];
}

int display_position(int slot)
{
    // With 4 cycles, slots 1 to 3 keep their number, slot 4 moves to position 5 and slot 5, the
    // first test, to position 7. Positions 4 and 6 stay free for the year and promotion marks.
    if (slot < cycle_count)
        return slot;
    return slot == cycle_count ? cycle_count + 1 : slot + 2;
}

// The subject groups are added in the order academic, combined, non-academic. The academic rows
// must exist first, because a combined subject marks its result subject's row there, and because
// ppl_vakke then gives academic codes the same index in both lists.
void build_marks_grid_layout(marks_sheet_grids& sheet, const academic_lists& lists)
{
    open_data_files(QStringLiteral("VAKDTA"), grade_year_path);

    const int n = cycle_count;
    sheet.hidden_positions.fill(false);
    // Only tests can be hidden. The first test stands at position n + 3 and is slot n + 1, hence
    // the p - 2 when its name is looked up.
    for (int p = n + 3; p <= slot_total() + 2 && p < 24; ++p)
        sheet.hidden_positions[static_cast<std::size_t>(p)] =
            cycle_names[static_cast<std::size_t>(p - 2)].trimmed().isEmpty();
    lay_out_grid(sheet.vak_pnt_grid, false, sheet.hidden_positions);
    lay_out_grid(sheet.vak_prs_grid, false, sheet.hidden_positions);
    lay_out_grid(sheet.smt_pnt_grid, true, sheet.hidden_positions);
    lay_out_grid(sheet.n_a_pnt_grid, false, sheet.hidden_positions);
    sheet.promotion_row = 0;

    for (QStringList* list : {&sheet.ppl_a_vakke, &sheet.ppl_vlakke, &sheet.ppl_groepe, &sheet.ppl_s_vakke,
                              &sheet.ppl_n_vakke, &sheet.ppl_vakke, &sheet.resultaat_vakke})
        list->clear();

    subject_record_for(current_learner_number, true);
    // The combined marks are rewritten once per opening, not for each learner shown. The
    // allocation record is fetched again afterwards, so that the copy taken below is this
    // learner's whichever record the update ended on.
    if (!sheet.choice_lists_filled) {
        update_combined_subject_marks();
        sheet.choice_lists_filled = true;
        subject_record_for(current_learner_number, true);
    }
    // A copy of the shared record buffer, so the three loops below keep reading the same
    // allocation even if a call loads another record.
    const subject_allocation_record allocation = keys::VAKDTA.record;

    for (std::size_t s = 1; s <= 20; ++s) {
        const QString code = trimmed_field_text(allocation.VD_A_VAK[s]);
        // Empty and repeated codes add neither a row nor a list entry, which keeps item r - 1 on
        // row r. If allocation slot 2 is empty, the code in slot 3 becomes row 2.
        if (code.isEmpty() || sheet.ppl_vakke.contains(code))
            continue;
        const int i = subject_index(lists, code);
        sheet.ppl_a_vakke.append(code);
        sheet.ppl_vakke.append(code);
        sheet.ppl_vlakke.append(lists.vak_vlakke.value(i));
        sheet.ppl_groepe.append(lists.vak_groepe.value(i));
        for (report_grid* grid : {&sheet.vak_pnt_grid, &sheet.vak_prs_grid}) {
            const int r = add_subject_row(*grid, code, fixed_back);
            // A stopped subject shows its code in black instead of the fixed cells' colour.
            if (is_subject_stopped(code))
                grid->cell(r, 0).fore_colour = 0;
            set_descriptive_cells(*grid, r, lists.vak_groepe.value(i), subject_name(lists, i),
                                  lists.vak_tot.value(i), trimmed_field_text(allocation.VD_A_POS[s]),
                                  trimmed_field_text(allocation.VD_A_KMB[s]));
        }
    }

    for (std::size_t s = 1; s <= 20; ++s) {
        const QString code = trimmed_field_text(allocation.VD_S_VAK[s]);
        if (code.isEmpty() || sheet.ppl_vakke.contains(code))
            continue;
        const int row = add_subject_row(sheet.smt_pnt_grid, code, combined_fixed_back);
        const QString result = trimmed_field_text(allocation.VD_S_SMT[s]);
        // Result subjects are numbered in order of first appearance: results X, Y, X get 1, 2, 1.
        // A result the learner does not have among the listed subjects still uses up a number.
        if (!result.isEmpty() && !sheet.resultaat_vakke.contains(result))
            sheet.resultaat_vakke.append(result);
        int m = 0;
        // The academic codes come first in ppl_vakke, so an index below their count is also the
        // academic row minus one.
        const int r = static_cast<int>(sheet.ppl_vakke.indexOf(result));
        if (!result.isEmpty() && r >= 0) {
            m = static_cast<int>(sheet.resultaat_vakke.indexOf(result)) + 1;
            // A result subject that is itself a combined subject listed earlier: the row keeps
            // its code only.
            if (r + 1 >= sheet.vak_pnt_grid.rows())
                continue;
            // Overwrites the group value shown in column 1 with the result number, the number the
            // combined subject's own row gets below; the shared colour ties the rows together.
            // Pass limits are unaffected, since the fill takes them from the subject lists.
            sheet.vak_pnt_grid.set_text(r + 1, 1, QString::number(m));
            for (report_grid* grid : {&sheet.vak_pnt_grid, &sheet.vak_prs_grid}) {
                colour_bold(*grid, r + 1, 0, result_subject_colour(m));
                colour_bold(*grid, r + 1, 1, result_subject_colour(m));
            }
        }
        sheet.ppl_vakke.append(code);
        sheet.ppl_s_vakke.append(code);
        const int i = subject_index(lists, code);
        if (m > 0) {
            colour_bold(sheet.smt_pnt_grid, row, 0, result_subject_colour(m));
            colour_bold(sheet.smt_pnt_grid, row, 1, result_subject_colour(m));
        }
        set_descriptive_cells(sheet.smt_pnt_grid, row, m > 0 ? QString::number(m) : QString(),
                              subject_name(lists, i), lists.vak_tot.value(i),
                              trimmed_field_text(allocation.VD_S_POS[s]),
                              trimmed_field_text(allocation.VD_S_KMB[s]));
    }

    for (std::size_t s = 1; s <= 10; ++s) {
        const QString code = trimmed_field_text(allocation.VD_N_VAK[s]);
        if (code.isEmpty() || sheet.ppl_n_vakke.contains(code))
            continue;
        const int i = subject_index(lists, code);
        const int row = add_subject_row(sheet.n_a_pnt_grid, code, fixed_back);
        set_descriptive_cells(sheet.n_a_pnt_grid, row, QString(), subject_name(lists, i), QString(),
                              trimmed_field_text(allocation.VD_N_POS[s]),
                              trimmed_field_text(allocation.VD_N_KMB[s]));
        sheet.ppl_vakke.append(code);
        sheet.ppl_n_vakke.append(code);
    }

    // No academic subject was found: the two grids get 14 blank rows under the heading. This has
    // to wait until after the combined loop, which uses the row count to tell academic entries
    // from later ones.
    if (sheet.vak_pnt_grid.rows() == 1) {
        sheet.vak_pnt_grid.set_rows(15);
        sheet.vak_prs_grid.set_rows(15);
    }
    finish_width(sheet.vak_pnt_grid, true);
    finish_width(sheet.vak_prs_grid, true);
    finish_width(sheet.smt_pnt_grid, false);
    finish_width(sheet.n_a_pnt_grid, false);
}

namespace {

// Red and bold below the pass limit, green and bold from 80 % (the mark rounded half to even).
void colour_academic_mark(marks_sheet_grids& sheet, int i, int c, const QString& code, const QString& total,
                          const QString& group, const QString& mark)
{
    // Colour and weight are reset first, because neither test below may apply and the cell should
    // then be plain black.
    for (report_grid* grid : {&sheet.vak_pnt_grid, &sheet.vak_prs_grid}) {
        grid->cell(i, c).fore_colour = 0;
        set_bold(*grid, i, c, false);
    }
    value limit(group);
    value m(mark);
    if (mark_comparison_flag(value(code), leading_number(total), limit, m, QStringLiteral("R")) == u"<") {
        colour_bold(sheet.vak_pnt_grid, i, c, red);
        colour_bold(sheet.vak_prs_grid, i, c, red);
    }
    // With a total of 50 the bound is 40: a mark of 39.5 rounds to 40 and turns green, 39.4 does
    // not. This test runs last, so green replaces red where both hold.
    if (std::nearbyint(mark_number(value(mark))) >= leading_number(total) * 0.8) {
        colour_bold(sheet.vak_pnt_grid, i, c, green);
        colour_bold(sheet.vak_prs_grid, i, c, green);
    }
}

QString symbol_of(const QString& mark, const QString& total)
{
    value m(mark);
    return mark_symbol(m, value(total), true).text_or_empty();
}

// The adjusted percentage the promotion rules left for the subject, followed by "*".
std::optional<QString> adjusted_mark(const QString& code)
{
    const adjustment_note_list& adjusted = publ_sma_aanpassing[1];
    for (std::size_t k = 0; k < adjusted.size(); ++k) {
        if (adjusted[k].first != code)
            continue;
        // The two note lists are paired by position, not by code: the entry is found in list 1,
        // and with sma_mark_switch on, the number at the same index in list 0 is shown. If list 0
        // is shorter, the number from list 1 is used.
        const adjustment_note_list& source = sma_mark_switch ? publ_sma_aanpassing[0] : adjusted;
        const int shown = k < source.size() ? source[k].second : adjusted[k].second;
        return QString::number(shown) + u'*';
    }
    return std::nullopt;
}

QString percentage_text(const QString& mark, const QString& total)
{
    // 45 out of 60 gives 75 with one decimal. A total of zero or less would make the division
    // meaningless, so the mark is then shown as it is.
    const double t = leading_number(total);
    return t > 0 ? fixed_decimals(mark_number(value(mark)) / t * 100, 1) : mark;
}

} // namespace

// Goes through ppl_vakke once. Academic subjects feed two grids, the sums and the position marks;
// combined ones get marks, symbols and simple colours; non-academic ones get the mark text alone.
// With no mark records the subject loop is skipped and just the computed rows are added.
void fill_marks_grid(marks_sheet_grids& sheet, const academic_lists& lists, const decision_learner_row& row)
{
    const rating_scale_hold one_reading;
    const int n = cycle_count;
    sheet.mark_sums.fill(0);
    sheet.total_sums.fill(0);
    if (keys::PNTDTA.record_count > 0) {
        // position_totals is not cleared with the marks, so an entry there belongs to this learner
        // only if its mark was written in this fill.
        for (auto& position : sheet.position_marks)
            position.fill(-1);
        sheet.ppl_vak_pnt_lys.clear();
    }
    for (int index = 0; keys::PNTDTA.record_count > 0 && index < sheet.ppl_vakke.size(); ++index) {
        // This is the grid row for academic subjects only. The other two kinds find their row
        // through their own list, with s + 1 or k + 1.
        const int i = index + 1;
        const QString code = sheet.ppl_vakke[index];
        const QString key = marks_key_of(current_learner_number, code);
        // A subject without a marks record keeps its row with the descriptive cells and blank
        // marks.
        if (!mark_record_for(key, true))
            continue;
        sheet.ppl_vak_pnt_lys.push_back({key, keys::PNTDTA.current_record});
        // Copied because the promotion rules and the year mark calculation run while the slots are
        // still being read, and the shared buffer may not hold this record afterwards.
        const marks_record marks = keys::PNTDTA.record;
        const int s = static_cast<int>(sheet.ppl_s_vakke.indexOf(code));
        const int k = static_cast<int>(sheet.ppl_n_vakke.indexOf(code));
        const bool academic = s < 0 && k < 0;
        const int at = subject_index(lists, code);
        const QString total = lists.vak_tot.value(at);
        const QString group = lists.vak_groepe.value(at);
        // Indexed by cycle number from 1, with entry 0 unused, so six entries allow for at most 5
        // cycles. Cycles without a mark stay empty.
        std::vector<value> cycle_marks(6, value(QString()));
        // Both globals are read back after weighted_year_mark; clearing them keeps the previous
        // subject's marks from showing up here.
        year_mark_text.clear();
        promotion_mark_text.clear();

        for (int j = 1; j <= slot_total() && j <= 20; ++j) {
            QString m = field_text(value(marks.PD_PNT[static_cast<std::size_t>(j)].get()));
            if (trim_blanks(m).isEmpty())
                continue;
            // Unlike a blank slot, which is skipped, five asterisks go on as an empty mark: the
            // cell text is set to empty and nothing is added to the sums.
            if (m == u"*****")
                m.clear();
            QString percent = m;
            if (j <= n)
                cycle_marks[static_cast<std::size_t>(j)] = value(m);
            const int p = display_position(j);
            const int c = mark_column(p);
            // An "A" in either case is shown as text but, like an empty mark, gets no symbol or
            // colour and stays out of the sums, so its total does not pull an average down.
            const bool no_mark = m.isEmpty() || m.toUpper() == u"A";
            if (academic) {
                if (no_mark) {
                    sheet.vak_pnt_grid.set_text(i, c, m);
                    sheet.vak_prs_grid.set_text(i, c, m);
                    continue;
                }
                // Sums and position marks are taken here, before any adjustment, so the computed
                // rows rest on the marks as recorded.
                sheet.total_sums[static_cast<std::size_t>(p)] += leading_number(total);
                sheet.mark_sums[static_cast<std::size_t>(p)] += mark_number(value(m));
                percent = percentage_text(m, total);
                if (i <= 20) {
                    sheet.position_marks[static_cast<std::size_t>(p)][static_cast<std::size_t>(i)] =
                        mark_number(value(m));
                    sheet.position_totals[static_cast<std::size_t>(p)][static_cast<std::size_t>(i)] = total;
                }
                const QString symbol = symbol_of(m, total);
                // Kept for the colour. If a recorded 27 is adjusted to 30, the cell reads 30*
                // while its symbol and colour are still those of 27.
                const QString stored = m;
                if (j <= n) {
                    // The slot must be set before the call and the notes read after it, because
                    // both pass through globals. Tests, with j above n, are not adjusted.
                    promotion_slot = static_cast<std::int16_t>(j);
                    promotion_marks_from_pi1sma(sheet.ppl_a_vakke, row);
                    if (const auto adjusted = adjusted_mark(code)) {
                        m = *adjusted;
                        percent = *adjusted;
                    }
                }
                sheet.vak_pnt_grid.set_text(i, c, m);
                sheet.vak_pnt_grid.set_text(i, c + 1, symbol);
                sheet.vak_prs_grid.set_text(i, c, percent);
                sheet.vak_prs_grid.set_text(i, c + 1, symbol);
                colour_academic_mark(sheet, i, c, code, total, group, stored);
            } else if (s >= 0) {
                report_grid& grid = sheet.smt_pnt_grid;
                grid.set_text(s + 1, c, m);
                if (no_mark)
                    continue;
                grid.set_text(s + 1, c + 1, symbol_of(m, total));
                const double t = leading_number(total);
                // Combined subjects have no pass limit from the lists here: red is below a quarter
                // of the total, green from 80 %. Out of 200, a mark of 49 is red and 160 is green.
                // The quarter is tested on the unrounded mark.
                if (t * 0.25 > mark_number(value(m)))
                    colour_bold(grid, s + 1, c, red);
                else
                    grid.cell(s + 1, c).fore_colour = 0;
                if (std::nearbyint(mark_number(value(m))) >= t * 0.8)
                    colour_bold(grid, s + 1, c, green);
            } else {
                sheet.n_a_pnt_grid.set_text(k + 1, c, m);
            }
        }
        // Non-academic subjects have no year or promotion mark.
        if (!academic && s < 0)
            continue;

        weighted_year_mark(cycle_marks, code);
        // The adjustments below may change the globals; the sheet goes on with these.
        QString y = year_mark_text;
        QString pm = promotion_mark_text;
        // Combined subjects show both marks without adjustment or colour and add nothing to the
        // sums.
        if (s >= 0) {
            sheet.smt_pnt_grid.set_text(s + 1, mark_column(n), y);
            sheet.smt_pnt_grid.set_text(s + 1, mark_column(n) + 1, symbol_of(y, total));
            sheet.smt_pnt_grid.set_text(s + 1, mark_column(n + 2), pm);
            sheet.smt_pnt_grid.set_text(s + 1, mark_column(n + 2) + 1, symbol_of(pm, total));
            continue;
        }
        // The year mark at position n, the promotion mark at n + 2.
        for (const auto& [p, mark] : {std::pair{n, &y}, std::pair{n + 2, &pm}}) {
            const auto at_p = static_cast<std::size_t>(p);
            if (i <= 20) {
                // Recorded before the adjustment below replaces the text, as with the cycle marks,
                // so the positions do not depend on it.
                sheet.position_marks[at_p][static_cast<std::size_t>(i)] = mark_number(value(*mark));
                sheet.position_totals[at_p][static_cast<std::size_t>(i)] = total;
            }
            const QString stored = *mark;
            if (!is_no_mark(value(*mark))) {
                sheet.mark_sums[at_p] += mark_number(value(*mark));
                sheet.total_sums[at_p] += leading_number(total);
            }
            // For the rules, slots 1 to n are the cycles, n + 1 is the year mark and n + 2 the
            // promotion mark; with 4 cycles that is 5 and 6. The year mark's number therefore
            // differs from its display position n.
            promotion_slot = static_cast<std::int16_t>(p == n ? n + 1 : n + 2);
            promotion_marks_from_pi1sma(sheet.ppl_a_vakke, row);
            if (const auto adjusted = adjusted_mark(code))
                *mark = *adjusted;
            const int c = mark_column(p);
            sheet.vak_pnt_grid.set_text(i, c, *mark);
            sheet.vak_pnt_grid.set_text(i, c + 1, symbol_of(*mark, total));
            colour_academic_mark(sheet, i, c, code, total, group, *mark);
        }
        if (leading_number(total) > 0) {
            // Works from the text just written to the raw grid, so it has to follow the loop
            // above. When the total is zero or less, these cells of the percentage grid get no
            // text.
            for (int p : {n, n + 2}) {
                const int c = mark_column(p);
                const QString shown = sheet.vak_pnt_grid.text(i, c);
                sheet.vak_prs_grid.set_text(
                    i, c, fixed_decimals(mark_number(value(shown)) / leading_number(total) * 100, 1));
                sheet.vak_prs_grid.set_text(i, c + 1, sheet.vak_pnt_grid.text(i, c + 1));
            }
        }
    }
    // Comes last, because the sums and position marks are complete only after the final subject.
    add_computed_rows(sheet);
}

} // namespace tavro
