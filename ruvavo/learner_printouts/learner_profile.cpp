/*
 * Prints one learner's profile from the page header down to the signature line, each section
 * starting where the one before left the printer's position. The subjects, attendance, behaviour
 * and extra-mural sections take turns in druk_grid[0] of the store, each wiping it before use, so
 * a section must be printed before the next is built. The subjects come first among them because
 * they set the font that the others carry over. Pages break in two ways: page_room_check between
 * sections, and the print loops inside a section that outgrows its page.
 */
#include "ruvavo/learner_printouts/learner_profile.h"

#include "common/printing/letterhead_settings.h"
#include "common/printing/print_grid.h"
#include "common/printing/print_grid_paged.h"
#include "common/printing/print_page_header.h"
#include "common/printing/print_state.h"
#include "common/records/family_file.h"
#include "common/records/family_lookups.h"
#include "common/services/date_text.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "platform/dbase/data_control.h"
#include "platform/dbase/dbase_table.h"
#include "platform/printer/printer.h"
#include "platform/value.h"
#include "ruvavo/learner_printouts/family_block.h"
#include "ruvavo/learner_printouts/learner_data_loaders.h"
#include "ruvavo/learner_printouts/learner_heading.h"
#include "ruvavo/learner_printouts/learner_page_common.h"
#include "ruvavo/learner_printouts/print_form_store.h"
#include "ruvavo/learner_printouts/remarks_block.h"

#include <algorithm>
#include <cmath>

namespace tavro {

namespace {

// Clears the page's print grid for a section; the font stays as the subjects section set it.
report_grid& reset_grid(learner_page_context& c, int rows, int cols)
{
    report_grid& grid = c.store.druk_grid[0];
    // The font has to be copied out first, because assigning a new report_grid replaces it along
    // with the cells.
    const print_font font = grid.font();
    grid = report_grid(rows, cols);
    grid.set_font(font);
    grid.set_tag(QString());
    return grid;
}

// A new page of the learner: the page header, forced, and the learner heading.
void start_learner_page(learner_page_context& c)
{
    print_job_state[0] = -1;
    print_page_header(report_heading);
    print_learner_heading(c.learners);
}

// After each section: fewer than 5 lines left start the next page.
void page_room_check(learner_page_context& c)
{
    printer& p = current_printer();
    p.set_scale(scale_mode::characters);
    // On a page of 60 lines a position of 55 stays, while 55.5 starts the next page.
    if (p.scale_height() < p.current_y() + 5)
        start_learner_page(c);
}

void print_section_heading(const QString& heading)
{
    printer& p = current_printer();
    p.tab(2);
    p.print(heading, true);
}

// The section print loop: the heading and the grid, and where the page fills, ".../" with the
// next page's number, a new page with the learner heading, and the heading again.
void print_section(learner_page_context& c, report_grid& grid, const QString& heading)
{
    printer& p = current_printer();
    // A grid without rows prints nothing, not even the heading. After a false from print_grid the
    // loop counts on the next call to go on with the remaining rows, as nothing here steps past
    // those already printed.
    while (grid.rows() > 0) {
        // Set again on every round, so that the 1.5 below means lines whatever scale the calls
        // before it left.
        p.set_scale(scale_mode::characters);
        p.set_current_y(p.current_y() + 1.5);
        p.set_font_size(8);
        print_section_heading(heading);
        grid_print_options options;
        options.centre = true;
        if (print_grid(grid, options))
            break;
        p.set_font_name(QStringLiteral("Lucida Console"));
        p.set_font_size(10);
        p.new_line();
        p.set_current_x(print_page_width - 8);
        // The page number is read before new_page, so the foot of page 2 shows ".../3".
        p.print(QStringLiteral(".../") + QString::number(p.page() + 1), true);
        p.new_page();
        // Only the learner heading is repeated here; unlike start_learner_page, this road does not
        // call print_page_header.
        print_learner_heading(c.learners);
    }
}

void print_family(learner_page_context& c)
{
    printer& p = current_printer();
    p.set_font_size(8);
    const QString key = family_key_of(c.learners);
    if (key.isEmpty()) {
        // Clears the current family, so that the one of a learner printed earlier does not stay
        // current for a learner without a parent's name.
        current_family_record_number = -1;
        return;
    }
    // A family that cannot be read leaves out the block and the 1.5 lines after it, and the
    // profile goes on.
    if (!read_family_by_key(key))
        return;
    // The block is handed start_learner_page as a callback, so a page it begins carries the same
    // header and learner heading as the others.
    print_family_block(c.store, {document_language_afrikaans, false, c.family_learners, c.family_compact,
                                 [&c] { start_learner_page(c); }});
    p.set_scale(scale_mode::characters);
    p.set_current_y(p.current_y() + 1.5);
}

// The absence kind in the document's language: "a" absent, "l" late, "u" and "s" signed out;
// a mark without a kind as its capital letter.
QString absence_kind(const QString& mark)
{
    if (mark == u"a")
        return in_document_language("AFWESIG", "ABSENT");
    if (mark == u"l")
        return in_document_language("LAAT", "LATE");
    if (mark == u"u" || mark == u"s")
        return in_document_language("UITGETEKEN", "SIGNED OUT");
    return mark.toUpper();
}

QString reason_text(const print_form_store& store, const QString& code)
{
    if (code.trimmed() == u"." || code.trimmed().isEmpty())
        return QString();
    bool ok = false;
    const int n = code.trimmed().toInt(&ok);
    // Codes count from 1 and the list from 0, so code "3" takes entry 2. A code of "0", one past
    // the end of the list or one that is not a number gives an empty reason.
    return ok ? store.kode_lys.value(n - 1) : QString();
}

// Points as the point cells show them: blank for none.
QString points_text(const QString& points)
{
    return leading_number(points) == 0 ? QString() : points;
}

} // namespace

void print_profile_subjects(learner_page_context& c)
{
    fill_subjects_grid(c.store);
    report_grid& grid = c.store.druk_grid[0];
    printer& p = current_printer();
    p.set_font_size(8);
    print_section_heading(in_document_language("VAKKE AANGEBIED", "SUBJECTS OFFERED"));
    paged_grid_options options;
    options.top_gap = p.current_y();
    options.centre = true;
    // A false means that the page could not take the whole grid. The gap is then taken afresh,
    // since the position has moved to just below the new page's learner heading; the section
    // heading is not repeated.
    while (!print_grid_paged(grid, options)) {
        start_learner_page(c);
        options.top_gap = current_printer().current_y();
    }
    page_room_check(c);
}

void print_profile_attendance(learner_page_context& c)
{
    print_form_store& s = c.store;
    load_learner_absences(s, learner_value(c.learners, "PD_T_DATUM"));
    if (!s.afwesig_dae.isEmpty()) {
        report_grid& grid = reset_grid(c, 0, 5);
        share_block_width(grid, {2.5, 2.5, 0, 2.5, 2.5});
        // Two absences share a row, even ones in columns 0 and 1, odd ones in 3 and 4, with the
        // gap column between them. Five absences make three rows, the last with an empty right
        // half. The days lead: a kind or reason list that is shorter gives empty text through
        // value(i).
        for (qsizetype i = 0; i < s.afwesig_dae.size(); ++i) {
            const QString cell = show_date(value(s.afwesig_dae[i])) + u' ' + absence_kind(s.afwesig_tipes.value(i));
            const QString reason = reason_text(s, s.afwesig_redes.value(i));
            if (i % 2 == 0) {
                grid.set_rows(grid.rows() + 1);
                grid.set_text(grid.rows() - 1, 0, cell);
                grid.set_text(grid.rows() - 1, 1, reason);
            } else {
                // An odd entry adds no row, as the even one before it has just done so.
                grid.set_text(grid.rows() - 1, 3, cell);
                grid.set_text(grid.rows() - 1, 4, reason);
            }
        }
        print_section(c, grid, in_document_language("SKOOLBYWONING", "ATTENDANCE"));
    }
    page_room_check(c);
}

namespace {

// Describes how a loaded grid becomes a printed points table. widths and centred count the printed
// columns, but second_points_col counts the columns of source, which are one ahead because source
// column 0 is not printed. source is a reference and must not be druk_grid[0], which is wiped
// before the rows are read.
struct points_section {
    const report_grid& source;
    int cols;
    std::vector<double> widths; // shares of the page's block width
    std::vector<int> centred;
    int second_points_col;
    const char* heading_afrikaans;
    const char* heading_english;
};

void print_points_section(learner_page_context& c, const points_section& section, bool behaviour)
{
    const report_grid& source = section.source;
    if (source.rows() > 0) {
        report_grid& grid = reset_grid(c, 0, section.cols);
        share_block_width(grid, section.widths);
        for (int col : section.centred)
            grid.set_col_alignment(col, grid_centre_centre);
        for (int r = 0; r < source.rows(); ++r) {
            const QString first = points_text(source.text(r, 3));
            const QString second = points_text(source.text(r, section.second_points_col));
            // The total adds the two points as shown, 5 and 3 giving 8. It does not pass through
            // points_text, so a total of 0 prints as "0" where single points would be blank.
            const QString total = QString::number(leading_number(first) + leading_number(second));
            const QStringList cells =
                behaviour ? QStringList{source.text(r, 1), source.text(r, 2), first,
                                        pad_left(value(source.text(r, 4)), 2), source.text(r, 5), second, total}
                          : QStringList{source.text(r, 1), source.text(r, 2), first, source.text(r, 4), second, total};
            grid.add_item(cells.join(u'\t'));
        }
        print_section(c, grid, in_document_language(section.heading_afrikaans, section.heading_english));
    }
    page_room_check(c);
}

} // namespace

void print_profile_behaviour(learner_page_context& c)
{
    load_behaviour_grid(c.store);
    // The load must come first, as the section only refers to the grid it fills. The shares add up
    // to 10, so each 3.5 column takes 35 percent of the text width.
    print_points_section(c,
                         {c.store.h_w_grid,
                          7,
                          {1, 3.5, 0.5, 0.5, 3.5, 0.5, 0.5},
                          {2, 5, 6},
                          6,
                          "GEDRAGBESONDERHEDE",
                          "MERIT/DEMERIT INFORMATION"},
                         true);
}

void print_profile_extramurals(learner_page_context& c)
{
    load_extramural_grid(c.store);
    // These shares add up to 9.5, yet the table comes out as wide as the behaviour table, because
    // share_block_width divides by the total.
    print_points_section(c,
                         {c.store.b_m_grid,
                          6,
                          {1, 3.5, 0.5, 3.5, 0.5, 0.5},
                          {2, 4, 5},
                          5,
                          "BUITEMUURSE BESONDERHEDE",
                          "EXTRA-MURAL INFORMATION"},
                         false);
}

void print_profile_closing(learner_page_context& c)
{
    print_remarks_files(c.store, document_language_afrikaans, admission_digits(c.learners));
    const QString principal = principal_name.trimmed();
    const QString caption = principal.isEmpty()
                                ? in_document_language("HANDTEKENING VAN HOOF", "SIGNATURE OF PRINCIPAL")
                                : principal + in_document_language(" (HOOF)", " (PRINCIPAL)");
    printer& p = current_printer();
    p.set_scale(scale_mode::characters);
    // The signature and date lines never run off the page.
    if (p.scale_height() - p.current_y() < 6)
        start_learner_page(c);
    p.set_current_y(p.current_y() + 4);
    const int signature_column = static_cast<int>(round_half_even(letter_x(3)));
    const int date_column = static_cast<int>(round_half_even(letter_x2(75)));
    p.set_underline(true);
    p.tab(signature_column);
    // Underlined spaces draw the signature line, one for each character of the caption that goes
    // below it. Underlining must be off again before the captions print.
    p.print(QString(caption.size(), u' '), false);
    p.tab(date_column);
    p.print(QString(17, u' '), true);
    p.set_underline(false);
    p.tab(signature_column);
    p.print(caption, false);
    p.tab(date_column);
    p.print(in_document_language("DATUM", "DATE"), true);
}

void print_learner_profile_page(learner_page_context& c)
{
    // Set for each learner, because the walk can change the document language from one learner to
    // the next, and start_learner_page reads this heading again for later pages.
    report_heading = in_document_language("LEERDERPROFIEL", "LEARNER PROFILE");
    // Every learner starts a page of their own; an empty page is not ended.
    print_job_state[0] = -1;
    print_page_header(report_heading);
    printer& p = current_printer();
    p.set_font_size(10);
    // The callback is optional, and calling an empty std::function would throw.
    if (c.show_learner)
        c.show_learner(learner_text(c.learners, "pd_van") + u' ' + learner_text(c.learners, "pd_name") + u' ' +
                       learner_text(c.learners, "pd_t_nr"));
    print_learner_heading(c.learners);
    print_details_grid(c.learners, c.store, {});
    // The grid printing may leave another scale, and the 1.5 has to be in lines.
    p.set_scale(scale_mode::characters);
    p.set_current_y(p.current_y() + 1.5);
    print_family(c);
    print_profile_subjects(c);
    print_profile_attendance(c);
    print_profile_behaviour(c);
    print_profile_extramurals(c);
    print_profile_closing(c);
}

} // namespace tavro
