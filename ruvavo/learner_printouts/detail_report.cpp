/*
 * Prints one learner's block of the detail report through the current printer.
 * print_detail_report_page runs the sections in a fixed order, and each starts at the vertical
 * position the one before left, so position, scale and font of the printer are state they all
 * share. The family and subject sections can go over to a new page, which repeats the learner
 * heading. The caller prints the page header before the first learner and decides where each
 * further one starts; this code breaks a page only when a section runs out of room.
 */
#include "ruvavo/learner_printouts/detail_report.h"

#include "common/printing/begin_print_job.h"
#include "common/printing/end_report.h"
#include "common/printing/letterhead_settings.h"
#include "common/printing/print_grid_paged.h"
#include "common/printing/print_page_header.h"
#include "common/printing/print_rich_text.h"
#include "common/printing/print_state.h"
#include "common/records/family_lookups.h"
#include "common/services/globals.h"
#include "common/services/window_helpers.h"
#include "platform/dbase/data_control.h"
#include "platform/printer/printer.h"
#include "platform/value.h"
#include "ruvavo/learner_printouts/family_block.h"
#include "ruvavo/learner_printouts/learner_heading.h"
#include "ruvavo/learner_printouts/learner_page_common.h"
#include "ruvavo/learner_printouts/print_form_store.h"
#include "ruvavo/learner_printouts/remarks_block.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <algorithm>

namespace tavro {

namespace {

// The general remarks print in the page's monospaced font, which the confirmation keeps.
const print_font general_remarks_font{QStringLiteral("Lucida Console"), 10};

// Lines above the page's foot where the parent confirmation starts.
constexpr double confirmation_lines = 8.5;

void continue_on_new_page(const data_control& learners)
{
    start_detail_report_page();
    print_learner_heading(learners);
}

// Values the second half of the page takes from the first.
struct page_names {
    QString learner; // first names before surname
    QString class_code;
};

// Besides printing, this returns the learner's names and class for the confirmation at the foot.
// The names are put first name first there, while the form is shown the surname first.
page_names print_personal_details(detail_page_context& c)
{
    const data_control& l = c.learners;
    report_heading = in_document_language("DETAILVERSLAG", "DETAIL REPORT");
    if (c.show_learner)
        c.show_learner(learner_text(l, "pd_van") + u' ' + learner_text(l, "pd_name") + u' ' +
                       learner_text(l, "pd_t_nr"));
    const page_names names{learner_text(l, "pd_name").trimmed() + u' ' + learner_text(l, "pd_van").trimmed(),
                           learner_text(l, "pd_klas").trimmed()};
    print_learner_heading(l);
    details_grid_options details;
    details.iq = c.options.iq;
    details.cell_number = true;
    details.short_rows = c.options.summary || c.options.family;
    details.line_gap = false;
    print_details_grid(l, c.store, details);
    printer& p = current_printer();
    // The scale is set before the position is read, because the 1.5 added is meant in lines. In
    // another scale the same number would be a different distance.
    p.set_scale(scale_mode::characters);
    p.set_current_y(p.current_y() + 1.5);
    return names;
}

void print_family(detail_page_context& c, const QString& key)
{
    // The tests run from left to right, so the family is looked up only when there is a key and
    // the option is on. When the lookup fails, neither the block nor the gap below it is printed.
    if (key.isEmpty() || !c.options.family || !read_family_by_key(key))
        return;
    print_family_block(c.store, {document_language_afrikaans, false, c.options.family_learners, c.options.family,
                                 [&c] { continue_on_new_page(c.learners); }});
    printer& p = current_printer();
    p.set_scale(scale_mode::characters);
    p.set_current_y(p.current_y() + 1.5);
}

void print_subjects(detail_page_context& c)
{
    fill_subjects_grid(c.store);
    paged_grid_options options;
    options.left_margin = 560;
    options.top_gap = current_printer().current_y();
    options.centre = true;
    options.short_rows = c.options.summary || c.options.family;
    // No subject row is lost at the page's foot: the grid goes on under its heading row.
    while (!print_grid_paged(c.store.druk_grid[0], options)) {
        continue_on_new_page(c.learners);
        // The new page has its own starting height. Without reading it again, the rest of the grid
        // would start at the height where it began on the page before.
        options.top_gap = current_printer().current_y();
    }
    // Half a line keeps the next heading off the grid's bottom rule.
    printer& p = current_printer();
    p.set_scale(scale_mode::characters);
    p.set_current_y(p.current_y() + 0.5);
}

void use_general_remarks_font()
{
    printer& p = current_printer();
    p.set_font_name(general_remarks_font.name);
    p.set_font_size(general_remarks_font.size);
}

void print_general_remarks(detail_page_context& c)
{
    print_form_store& s = c.store;
    const QTextDocument& source = document_language_afrikaans ? s.opmerkings_taal1 : s.opmerkings_taal2;
    // The remarks are printed from a copy, so nothing done to the document while printing reaches
    // the text box it came from.
    s.tmp_opmerkings.clear();
    QTextCursor(&s.tmp_opmerkings).insertFragment(QTextDocumentFragment(&source));
    use_general_remarks_font();
    printer& p = current_printer();
    p.set_scale(scale_mode::characters);
    const double left = std::max(letter_left, 2.0);
    const double right = p.scale_width() - std::max(letter_right, 2.0);
    const double top = p.current_y();
    const double bottom = p.scale_height() - 2;
    if (!s.tmp_opmerkings.toPlainText().trimmed().isEmpty())
        print_rich_text_block(s.tmp_opmerkings, left * 120, top * 240, right * 120, bottom * 240);
    reset_printer_font();
    // The reset above drops the remarks font, so it is chosen again. The confirmation sets only
    // sizes, never a font name, and depends on this. Blank remarks print no text but still take
    // the two-line gap.
    use_general_remarks_font();
    p.set_scale(scale_mode::characters);
    p.set_current_y(p.current_y() + 2);
}

void print_confirmation(detail_page_context& c, const page_names& names, const QString& parent)
{
    printer& p = current_printer();
    p.set_scale(scale_mode::characters);
    p.set_font_size(10);
    const double place = p.scale_height() - confirmation_lines;
    // The confirmation never prints over the page's content.
    if (p.current_y() > place)
        start_detail_report_page();
    // Set again because a page change prints a footer and a header, which may leave another scale
    // or font size.
    p.set_scale(scale_mode::characters);
    p.set_font_size(10);
    p.set_current_y(place);
    p.tab(2);
    // Two characters stay free on either side: a page 80 wide gets 76 dashes.
    p.print(QString(static_cast<qsizetype>(round_half_even(p.scale_width() - 4)), u'-'), true);
    p.set_font_size(8);
    QString statement =
        (document_language_afrikaans
             ? QStringLiteral("Ek, ") + parent + QStringLiteral(" ouer/voog van ") + names.learner +
                   QStringLiteral(" in graad ") + working_grade + u'/' + names.class_code +
                   QStringLiteral(" bevestig hiermee dat\nbogemelde korrek is.")
             : QStringLiteral("I, ") + parent + QStringLiteral(" parent/guardian of ") + names.learner +
                   QStringLiteral(" in grade ") + working_grade + u'/' + names.class_code +
                   QStringLiteral(" hereby confirm that the above\ninformation is correct."))
            .trimmed();
    c.store.sl_lyne = wrapped_list_items(statement, 150);
    for (const QString& line : c.store.sl_lyne) {
        p.tab(2);
        p.print(line, true);
    }
    // Three lines are left free for the signature. The signing line has one underscore for each
    // character of the parent's name printed under it.
    p.set_current_y(p.current_y() + 3);
    p.tab(2);
    p.print(QString(parent.size(), u'_'), true);
    p.tab(2);
    p.print(parent, true);
}

} // namespace

void print_detail_report_header()
{
    print_job_state[0] = -1;
    printer& p = current_printer();
    p.set_scale(scale_mode::characters);
    p.set_current_y(0);
    QString title;
    print_page_header(title);
}

// The footer has to come first, while the old page is still the current one. Callers must read the
// vertical position again afterwards, since it has moved to the new page.
void start_detail_report_page()
{
    print_page_footer(0, true);
    print_detail_report_header();
}

void set_general_remarks_text(QTextDocument& box, const QString& text)
{
    // The text goes in before the format, because the format is merged only into characters
    // already there. The default font set last covers a box that is empty, where the selection
    // holds nothing.
    box.setPlainText(text);
    QTextCharFormat format;
    format.setFontFamilies({general_remarks_font.name});
    format.setFontPointSize(general_remarks_font.size);
    QTextCursor all(&box);
    all.select(QTextCursor::Document);
    all.mergeCharFormat(format);
    QFont font(general_remarks_font.name);
    font.setPointSizeF(general_remarks_font.size);
    box.setDefaultFont(font);
}

void print_detail_report_page(detail_page_context& c)
{
    const page_names names = print_personal_details(c);
    const data_control& l = c.learners;
    // Title, initials and surname are joined with single spaces whether or not a part is blank.
    const QString parent =
        learner_text(l, "pd_o_titel") + u' ' + learner_text(l, "pd_o_vrltr") + u' ' + learner_text(l, "pd_o_van");
    print_family(c, family_key_of(l));
    if (c.options.subjects)
        print_subjects(c);
    if (c.options.learner_remarks)
        print_remarks_files(c.store, document_language_afrikaans, admission_digits(l));
    if (c.options.general_remarks)
        print_general_remarks(c);
    if (c.options.confirmation)
        print_confirmation(c, names, parent);
}

} // namespace tavro
