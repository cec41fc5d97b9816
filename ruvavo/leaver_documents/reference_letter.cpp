/*
 * Prints one learner's reference letter from the fields and check boxes of its options dialog.
 * print_reference_letter settles the words by language, gender and tense, opens the page, then
 * prints the blocks from top to bottom, each starting from the position the one before left on the
 * shared printer. The text block, the subjects and the activities are all built in the same grid
 * slot of the learner's store, so a grid must be printed before the next one is made. Lines are
 * placed in the character scale while grid widths and margins are in twips, 120 to a column, which
 * is why the character scale is set again between blocks.
 */
#include "ruvavo/leaver_documents/reference_letter.h"

#include "common/printing/begin_print_job.h"
#include "common/printing/end_report.h"
#include "common/printing/excel_export.h"
#include "common/printing/letter_signature.h"
#include "common/printing/letterhead_settings.h"
#include "common/printing/print_grid.h"
#include "common/printing/print_grid_paged.h"
#include "common/printing/print_rich_text.h"
#include "common/printing/print_state.h"
#include "common/records/learner_identity.h"
#include "common/services/date_text.h"
#include "common/services/globals.h"
#include "common/services/program_values.h"
#include "common/services/text_helpers.h"
#include "platform/clock.h"
#include "platform/printer/printer.h"
#include "platform/value.h"
#include "ruvavo/learner_printouts/learner_data_loaders.h"
#include "ruvavo/learner_printouts/learner_heading.h"
#include "ruvavo/learner_printouts/print_form_store.h"
#include "ruvavo/learner_printouts/sk125_d1_prg.h"
#include "ruvavo/leaver_documents/leaver_drivers.h"
#include "ruvavo/leaver_documents/letter_lines.h"
#include "ruvavo/leaver_documents/sk125_d1_opsie4.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>

#include <algorithm>

namespace tavro {

// print_reference_letter fills this just before the signature blocks, from the learner's three
// pd_o_ fields.
QString document_parent_name;
TAVRO_PROGRAM_VALUES(document_parent_name);

namespace {

// The letter's words for one learner.
struct letter_words {
    bool afrikaans;
    QString tense;
    QString possessive;
    QString pronoun;

    QString text(const char* a, const char* e) const { return QString::fromUtf8(afrikaans ? a : e); }
};

// A finished quality or attendance sentence: a text that brought its own full stop keeps one.
QString one_full_stop(QString sentence)
{
    // A quality typed as "GOOD." makes "GOOD.." once the sentence adds its own stop, and comes out
    // as "GOOD.". The replacement covers the whole sentence, so a double stop inside the typed
    // text shrinks too.
    return sentence.replace(QStringLiteral(".."), QStringLiteral("."));
}

void start_letter_page(const sk125_d1_opsie4& o)
{
    // Without a letterhead name the letter goes on a plain A4 portrait job. That road has to claim
    // the worksheet itself when the report is exported.
    if (!o.field(2).trimmed().isEmpty()) {
        start_letter_on_letterhead();
        return;
    }
    begin_print_job(QStringLiteral("A4_portrait"));
    if (export_to_excel)
        take_export_worksheet();
}

// The grid returned is the learner's own druk_grid[0], emptied and given new columns. A reference
// from an earlier call points at the same slot, so its contents are gone after the next call.
report_grid& new_grid(leaver_learner& l, int cols)
{
    report_grid& grid = l.form.store.druk_grid[0];
    grid = report_grid(0, cols);
    grid.set_font(print_font{QStringLiteral("Lucida Console"), 10});
    grid.set_tag(QString());
    return grid;
}

// The grid two columns in from the letter's left offset, without rules or frame; a grid that
// fills the page goes on at the top of the next.
void print_letter_grid(report_grid& grid)
{
    // Margins are in twips: with a left offset of 3 columns the grid starts at (3 + 2) * 120 =
    // 600.
    paged_grid_options options;
    options.left_margin = (letter_left + 2) * 120;
    options.no_rules = true;
    options.no_frame = true;
    // A false result means that rows are still waiting, so a new page is started and the same grid
    // is printed on until it reports that it is done.
    while (!print_grid_paged(grid, options))
        continue_letter_on_new_page();
}

void print_text_block(leaver_learner& l, const letter_words& w, const QString& name_line,
                      const sk125_d1_opsie4& o)
{
    printer& p = current_printer();
    report_grid& grid = new_grid(l, 1);
    grid.set_col_alignment(0, grid_centre_centre);
    grid.set_col_width(0, (print_page_width - letter_left - letter_right) * 120);
    const QString admitted = show_date(l.field_value("pd_t_datum"));
    // Afrikaans puts the verb after the noun phrase and English puts it first, so the sentence is
    // built whole for each language. The admission date passes through show_date, while the
    // leaving date is printed as it stands in box 1.
    const QString period = w.afrikaans ? QStringLiteral("'N LEERDER VAN HIERDIE SKOOL ") + w.tense +
                                             QStringLiteral(" VANAF ") + admitted + QStringLiteral(" TOT ") +
                                             o.field(1) + u'.'
                                       : w.tense + QStringLiteral(" A LEARNER OF THIS SCHOOL FROM ") +
                                             admitted + QStringLiteral(" TO ") + o.field(1) + u'.';
    const QString quality =
        one_full_stop(w.text("DIE GEHALTE VAN ", "THE QUALITY OF ") + w.possessive +
                      w.text(" SKOOLWERK ", " SCHOOL WORK ") + w.tense + u' ' + o.field(3) + u'.');
    const QString attendance = one_full_stop(w.possessive + w.text(" SKOOLBESOEK ", " SCHOOL ATTENDANCE ") +
                                             w.tense + u' ' + o.field(4) + u'.');
    struct block_row {
        QString text;
        double size;
        bool bold;
    };
    // One row of the single centred column each, with its own size and weight; the empty rows are
    // the vertical spacing, as nothing else separates the sentences.
    const block_row rows[] = {
        {w.text("GETUIGSKRIF", "REFERENCE"), 15, true},
        {QString(), 10, false},
        {QString(), 10, false},
        {w.text("DIT IS VIR ONS AANGENAAM OM TE GETUIG DAT", "WE TAKE PLEASURE IN TESTIFYING THAT "), 10,
         false},
        {QString(), 10, false},
        {name_line, 12, true},
        {QString(), 10, false},
        {period, 10, false},
        {QString(), 10, false},
        {quality, 10, false},
        {QString(), 10, false},
        {attendance, 10, false},
    };
    // The font can only be set once the row exists, so each text is added first and the cell of
    // the last row is then given its font.
    for (const block_row& row : rows) {
        grid.add_item(row.text);
        grid.cell(grid.rows() - 1, 0).font = print_font{QStringLiteral("Lucida Console"), row.size, row.bold};
    }
    print_letter_grid(grid);
    // What follows is placed by columns and rows through letter_lines, so the character scale must
    // be in force when this returns.
    p.set_scale(scale_mode::characters);
}

// The two-column grid of subjects or activities: halves of the letter's width meeting at a gap
// of two columns.
report_grid& two_column_grid(leaver_learner& l)
{
    printer& p = current_printer();
    p.set_scale(scale_mode::characters);
    report_grid& grid = new_grid(l, 3);
    // With a page width of 80 and offsets of 3 on both sides, each half is (80 - 2 - 6) / 2 = 36
    // columns, or 4320 twips, and the 240 twips of column 1 are the gap.
    const double half = (print_page_width - 2 - letter_left - letter_right) / 2 * 120;
    grid.set_col_width(0, half);
    grid.set_col_width(1, 240);
    grid.set_col_width(2, half);
    // The left half is set against the gap from its right side and the right half from its left,
    // so a pair reads outwards from the middle.
    grid.set_col_alignment(0, grid_right_centre);
    grid.set_col_alignment(2, grid_left_bottom);
    return grid;
}

void print_centred_heading(letter_lines& lines, const QString& heading)
{
    printer& p = current_printer();
    p.set_scale(scale_mode::characters);
    p.set_font_size(10);
    p.set_underline(true);
    // The width is measured after the size is set, and at_x is used because a centred start is
    // seldom a whole column, which at would round to.
    lines.at_x((p.scale_width() - p.text_width(heading)) / 2, heading);
    lines.end_line();
    p.set_underline(false);
}

void print_subjects(leaver_learner& l, const letter_words& w, bool present, letter_lines& lines)
{
    print_form_store& s = l.form.store;
    // The subject lists in the store are filled here and must be loaded before they are read
    // below.
    load_learner_subjects(s);
    report_grid& grid = two_column_grid(l);
    print_centred_heading(lines, w.pronoun + (present ? w.text(" BIED DIE VOLGENDE VAKKE AAN",
                                                               " OFFERS THE FOLLOWING SUBJECTS ")
                                                      : w.text(" HET DIE VOLGENDE VAKKE AANGEBIED",
                                                               " HAS OFFERED THE FOLLOWING SUBJECTS ")));
    const QStringList& names = w.afrikaans ? s.ppl_vak_name : s.ppl_vak_snme;
    for (qsizetype i = 0; i < s.ppl_vakke.size(); ++i) {
        // Even positions open a new row in column 0 and odd ones fill column 2 of that row. Five
        // subjects give three rows, the last with an empty right half.
        if (i % 2 == 0)
            grid.add_item(names.value(i));
        else
            grid.set_text(grid.rows() - 1, 2, names.value(i));
    }
    print_letter_grid(grid);
    lines.skip(2);
}

void print_activities(leaver_learner& l, const letter_words& w, letter_lines& lines)
{
    // Learners without activities get neither heading nor spacing, as the row count is tested
    // before anything is printed.
    print_form_store& s = l.form.store;
    load_extramural_grid(s);
    if (s.b_m_grid.rows() == 0)
        return;
    report_grid& grid = two_column_grid(l);
    // The two tabs step over the gap column, so the first text lands in column 0 and the second in
    // column 2.
    for (int row = 0; row < s.b_m_grid.rows(); ++row)
        grid.add_item(s.b_m_grid.text(row, 2) + QStringLiteral("\t\t") + s.b_m_grid.text(row, 4));
    printer& p = current_printer();
    grid_print_options options;
    // At least two columns are kept clear on the left: an offset of 0 still gives 240 twips.
    options.left_margin = std::max(letter_left, 2.0) * 120;
    options.no_rules = true;
    options.no_frame = true;
    // The heading is inside the loop so that it stands again above the rows that go on over a
    // page.
    while (grid.rows() > 0) {
        print_centred_heading(lines, w.text("BUITEMUURSE BESONDERHEDE", "EXTRA-CURRICULAR ACTIVITIES"));
        if (print_grid(grid, options))
            break;
        // The page is full: the continuation mark, and the learner's heading on the next page.
        p.set_font({QStringLiteral("Lucida Console"), 10});
        p.new_line();
        // The mark names the page to come, so it is printed before new_page: on page 1 it reads
        // ".../2".
        lines.at(print_page_width - 8, QStringLiteral(".../") + QString::number(p.page() + 1));
        lines.end_line();
        p.new_page();
        print_learner_heading(l.form.ppl_dta);
    }
    lines.skip(2);
}

void print_remarks(const sk125_d1_opsie4& o, letter_lines& lines)
{
    // Remarks of blanks and line ends alone count as none, and the letter then gets no extra
    // spacing for them.
    const QTextDocument& remarks = *o.gs_opmerkings->document();
    if (remarks.toPlainText().trimmed().isEmpty())
        return;
    // Worksheet rows take plain text, so the formatting of the remarks is dropped and each of
    // their lines becomes a row in column 1.
    if (export_to_excel) {
        for (const QString& line : remarks.toPlainText().split(u'\n'))
            lines.line_at(1, line);
        return;
    }
    printer& p = current_printer();
    // The rich text block is placed in twips, so the edges are converted while the character scale
    // is in force. The caller's scale is saved before that and put back at the end.
    const printer::scale_setting scale = p.saved_scale();
    p.set_scale(scale_mode::characters);
    const double left = p.to_twips_x(std::max(letter_left, 2.0));
    const double right = p.to_twips_x(p.scale_width() - std::max(letter_right, 2.0));
    const double top = p.to_twips_y(p.current_y());
    // Printing rich text can leave another font on the printer. The name and size noted here are
    // set again after the reset, so the lines below look like those above.
    const print_font font = p.font();
    print_rich_text_block(remarks, left, top, right, 0, false, false);
    reset_printer_font();
    p.set_font_name(font.name);
    p.set_font_size(font.size);
    p.restore_scale(scale);
    lines.skip(2);
}

} // namespace

void print_reference_letter(leaver_learner& l, const sk125_d1_opsie4& o)
{
    // The parent named in this learner's letter is the letter's own.
    const keep_values keep(document_parent_name);
    const bool present = o.druk_huidig->isChecked();
    const bool male = l.field("PD_GESLAG") == u"M";
    // "IS" and "WAS" are spelt alike in both languages, so the tense needs no translation. The
    // possessive and pronoun are filled in afterwards because w.text needs the language already
    // stored in w.
    letter_words w{l.document_afrikaans, present ? QStringLiteral("IS") : QStringLiteral("WAS"), QString(),
                   QString()};
    // Every value other than "M" takes the female words. Afrikaans "SY" appears in both lines on
    // purpose: it means "his" as a possessive and "she" as a pronoun.
    w.possessive = male ? w.text("SY", "HIS") : w.text("HAAR", "HER");
    w.pronoun = male ? w.text("HY", "HE") : w.text("SY", "SHE");
    report_heading = w.text("GETUIGSKRIF", "REFERENCE");

    const QString name_line = l.field("pd_name").trimmed() + u' ' + l.field("pd_van").trimmed() +
                              QStringLiteral(" (") + learner_id_number(l.form.ppl_dta).trimmed() + u')';
    l.form.admin_titel->setText(name_line);
    const QString class_description = class_name_of(l.field("PD_KLAS").trimmed());

    printer& p = current_printer();
    letter_lines lines;
    // The page comes before begin_letter, because the letter's rows can only start once the
    // worksheet has been taken.
    start_letter_page(o);
    letter_lines::begin_letter();
    p.set_scale(scale_mode::characters);
    p.set_font_size(10);
    lines.skip(2);
    // A half goes to the even column: an offset of 2.5 gives 4.5 and the date stands at column 4.
    lines.line_at(round_half_even(letter_left + 2), show_date(value(date_value{serial_of_date(today())})));
    lines.skip(2);

    print_text_block(l, w, name_line, o);
    lines.skip(2);
    if (o.druk_vakke->isChecked())
        print_subjects(l, w, present, lines);
    if (o.druk_buitemuurs->isChecked())
        print_activities(l, w, lines);
    print_remarks(o, lines);

    // The remarks put back the scale and font they found, and the other blocks may be switched
    // off, so the state for the spacing is set here whatever was printed.
    p.set_scale(scale_mode::characters);
    p.set_font_size(10);
    lines.skip(3);
    // The third block names this learner's parent.
    document_parent_name = l.field("pd_o_titel").trimmed() + u' ' + l.field("pd_o_vrltr").trimmed() + u' ' +
                           l.field("pd_o_van").trimmed();
    value first_names(l.field("pd_name"));
    const QString learner_name =
        names_with_initials(first_names, 1).trimmed() + u' ' + l.field("pd_van").trimmed();
    // An exported letter has no signature blocks, but the footer below is called for it all the
    // same.
    if (!export_to_excel)
        print_letter_signature_blocks(l.document_afrikaans, class_description, document_parent_name,
                                      learner_name);
    print_page_footer(0, false);
}

sk125_d1_opsie4& reference_letter_options()
{
    return loaded_options<sk125_d1_opsie4>();
}

} // namespace tavro
