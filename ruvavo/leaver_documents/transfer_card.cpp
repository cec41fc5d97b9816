#include "ruvavo/leaver_documents/transfer_card.h"

#include "common/datafiles/data_file_keys.h"
#include "common/printing/grid_fitting.h"
#include "common/printing/grid_print_call.h"
#include "common/printing/letterhead_settings.h"
#include "common/printing/print_grid.h"
#include "common/printing/print_grid_paged.h"
#include "common/printing/print_state.h"
#include "common/records/additional_data.h"
#include "common/records/family_file.h"
#include "common/records/family_lookups.h"
#include "common/records/learner_identity.h"
#include "common/records/learner_lurits.h"
#include "common/records/learner_photos.h"
#include "common/services/date_text.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/records/learner_state.h"
#include "platform/dbase/dbase_table.h"
#include "platform/printer/print_font.h"
#include "platform/printer/printer.h"
#include "platform/truncation.h"
#include "platform/value.h"
#include "ruvavo/learner_printouts/family_block.h"
#include "ruvavo/learner_printouts/learner_data_loaders.h"
#include "ruvavo/learner_printouts/learner_page_common.h"
#include "ruvavo/learner_printouts/learner_heading.h"
#include "ruvavo/learner_printouts/print_form_store.h"
#include "ruvavo/learner_printouts/sk125_d1_prg.h"
#include "ruvavo/leaver_documents/leaver_drivers.h"
#include "ruvavo/leaver_documents/letter_lines.h"
#include "ruvavo/leaver_documents/sk125_d1_opsie5.h"

#include <QCheckBox>
#include <QLabel>

#include <cmath>

namespace tavro {

namespace {

// The card's fixed texts: Afrikaans, English.
struct card_text {
    const char* afrikaans;
    const char* english;
};

constexpr card_text schooling_labels[] = {
    {"TAALMEDIUM", "LANGUAGE MEDIUM"},
    {"INSKRYWING VAN-TOT", "ENROLLMENT FROM-TO"},
    {"VERLAAT SKOOL OP", "LEFT SCHOOL ON"},
    {"GRAAD GESLAAG", "GRADE PASSED"},
    {"ONTVANG SPESIALE ONDERRIG", "RECEIVED SPECIAL EDUCATION"},
    {"VERWYSINGSNOMMER", "REFERENCE NUMBER"},
};

struct card {
    card(leaver_learner& l, const sk125_d1_opsie5& o) : learner(l), options(o) {}

    leaver_learner& learner;
    const sk125_d1_opsie5& options;
    printer& p = current_printer();
    letter_lines lines;
    bool afrikaans = false;

    QString text(const card_text& t) const { return QString::fromUtf8(afrikaans ? t.afrikaans : t.english); }
    QString text(const char* a, const char* e) const { return QString::fromUtf8(afrikaans ? a : e); }

    value learner_value(const char* name) const { return learner.field_value(name); }
    QString field(const char* name) const { return learner.field(name); }

    report_grid& new_block(int cols, double font_size)
    {
        report_grid& grid = learner.form.store.druk_grid[0];
        grid = report_grid(0, cols);
        grid.set_font(print_font{QStringLiteral("Lucida Console"), font_size});
        grid.set_tag(QString());
        return grid;
    }

    void step_down(double lines_down) { lines.skip(lines_down); }
};

// Prints a block with print_grid, centred; a block that fills the page goes on at the top of
// the next one.
void print_block(report_grid& grid, double spacing)
{
    fit_grid_to_page(grid, spacing);
    grid_print_options options;
    options.centre = true;
    while (!print_grid(grid, options))
        continue_letter_on_new_page();
}

void print_paged_block(report_grid& grid, double spacing)
{
    fit_grid_to_page(grid, spacing);
    paged_grid_options options;
    options.centre = true;
    while (!print_grid_paged(grid, options))
        continue_letter_on_new_page();
}

void add_row(report_grid& grid, const QString& first, const QString& second)
{
    grid.add_item(first + u'\t' + second);
}

QString card_title(bool afrikaans)
{
    QString title = afrikaans ? QStringLiteral("OORPLASINGSKAART") : QStringLiteral("TRANSFER CARD");
    if (province_code == u"GT")
        title += QStringLiteral(" (GDE 461 A)");
    return title;
}

QString lsen_number(card& c)
{
    const value flag = c.learner_value("px_lsn");
    if (!(flag.is_flag() ? flag.flag() : false))
        return QString();
    additional_data_record_for(current_learner_number);
    return keys::PPLADD.record.lsn_text.get();
}

void print_identity_block(card& c, const QString& lsen)
{
    report_grid& grid = c.new_block(2, 10);
    QList<detail_row> rows = learner_details(c.learner, c.afrikaans);
    const QString id_number = rows[1].value;
    rows.insert(2, {c.text("LURITS-NOMMER", "LURITS NUMBER"),
                    QString::number(truncate_to<qint64>(to_number(lurits_id_of(id_number))))});
    rows.insert(3, {c.text("LSEN-NOMMER", "LSEN NUMBER"), lsen});
    for (const detail_row& row : rows) {
        add_row(grid, row.label, row.value);
        grid.set_row_height(grid.rows() - 1, c.learner.print_grid_row_height);
    }
    print_block(grid, 120);
}

void print_schooling_block(card& c)
{
    const sk125_d1_opsie5& o = c.options;
    report_grid& grid = c.new_block(2, 8);
    const QString values[] = {
        c.field("PD_TAAL") == u"A" ? QStringLiteral("AFRIKAANS") : QStringLiteral("ENGLISH"),
        show_date(c.learner_value("PD_T_DATUM")) + u'-' + o.field(1),
        o.field(1),
        o.field(2).trimmed() + u'/' + o.field(0),
        c.text("JA  / NEE  *", "YES  / NO  *"),
        c.field("PD_S_NR").trimmed(),
    };
    for (std::size_t i = 0; i < std::size(values); ++i)
        add_row(grid, c.text(schooling_labels[i]), values[i]);
    print_block(grid, 120);
}

// A mark as the card prints it: whole, halves away from zero; empty, absent and other texts
// as they stand.
QString card_mark(const QString& mark)
{
    bool number = false;
    const double m = mark.trimmed().toDouble(&number);
    if (!number)
        return mark;
    return QString::number(truncate_to<qint64>(std::round(m)));
}

QString subject_cell(const card& c, const QString& code)
{
    const print_form_store& s = c.learner.form.store;
    const qsizetype j = s.vak_afk.indexOf(code.trimmed());
    if (j < 0)
        return code.trimmed();
    const QString name = (c.afrikaans ? s.vak_name : s.sbj_name).value(j).trimmed();
    return name + QStringLiteral(" (") + s.vak_tot.value(j) + u')';
}

void print_subjects_block(card& c, bool cycle_marks)
{
    print_form_store& s = c.learner.form.store;
    load_learner_subjects(s);
    load_learner_marks_table(s);
    const int cycles = std::clamp<int>(cycle_count, 0, 5);
    report_grid& grid = c.new_block(cycle_marks ? 2 * cycles + 1 : 2, 7);
    if (cycle_marks) {
        QStringList heading{c.text("VAKKE AANGEBIED", "SUBJECTS OFFERED")};
        const QString letter = c.text("S", "C");
        for (int cycle = 1; cycle <= cycles; ++cycle)
            heading << letter + QString::number(cycle) << letter + QString::number(cycle);
        grid.add_item(heading.join(u'\t'));
        grid.set_fixed_rows(1);
        grid.set_merge_row(0, true);
        for (int col = 1; col < grid.cols(); ++col)
            grid.set_col_alignment(col, grid_centre_centre);
        for (qsizetype k = 1; k <= s.ppl_vakke.size(); ++k) {
            const QString code = s.ppl_vakke[k - 1];
            QStringList row{subject_cell(c, code)};
            const bool slot =
                k <= 20 && s.marks_table[static_cast<std::size_t>(k)][1][0].trimmed() == code.trimmed();
            for (int cycle = 1; cycle <= cycles; ++cycle) {
                // Subjects past the marks table's slots have no marks there to read.
                if (!slot) {
                    row << QString() << QString();
                    continue;
                }
                const auto& entry =
                    s.marks_table[static_cast<std::size_t>(k)][static_cast<std::size_t>(cycle)];
                row << card_mark(entry[1]) << entry[3];
            }
            grid.add_item(row.join(u'\t'));
        }
        // The fitting sizes the columns that hold marks; a cycle without marks yet keeps the
        // room of a mark and a symbol rather than the grid's default, which would run five
        // blank cycles off the page.
        const double spacing = 2 * 120;
        const double mark = text_width_twips(grid.font(), QStringLiteral("000")) + spacing;
        const double symbol = text_width_twips(grid.font(), QStringLiteral("0")) + spacing;
        for (int col = 1; col < grid.cols(); ++col)
            grid.set_col_width(col, std::ceil(col % 2 == 1 ? mark : symbol));
    } else {
        for (qsizetype k = 0; k < s.ppl_vakke.size(); k += 2) {
            const QString second =
                k + 1 < s.ppl_vakke.size() ? subject_cell(c, s.ppl_vakke[k + 1]) : QString();
            add_row(grid, subject_cell(c, s.ppl_vakke[k]), second);
        }
    }
    print_paged_block(grid, 120);
    c.step_down(2);
}

// The width a block of the card may take: centred on the page, it stays inside the letter's
// side margins and so inside the letterhead's frame, whose right side stands half a column
// inside the right margin.
double letter_block_width()
{
    const double side = std::max({letter_left, letter_right + 0.5, 1.0}) * 120;
    return current_printer().geometry().printable_width - 2 * side;
}

void print_family_details(card& c)
{
    const QString key = family_key(c.field("pd_o_van").trimmed(), c.field("pd_o_vrltr").trimmed(),
                                   c.field("pd_o_titel").trimmed());
    if (!key.isEmpty() && read_family_by_key(key)) {
        family_block_options options;
        options.afrikaans = c.afrikaans;
        options.short_form = true;
        options.new_page = continue_letter_on_new_page;
        options.width = std::min(letter_block_width(), learner_block_width());
        print_family_block(c.learner.form.store, options);
    }
}

// Spacing of the leaving block's columns, each side of a text.
constexpr double leaving_spacing = 30;

// The room for a line of the leaving block's texts: the block is centred and stays inside the
// letter's side margins, beside its widest label, each column with its spacing and the grid
// printer's cell margins.
double leaving_text_width(const print_font& font, const QStringList& labels)
{
    double label = 0;
    for (const QString& l : labels)
        label = std::max(label, text_width_twips(font, l));
    return letter_block_width() - label - 2 * (2 * leaving_spacing + 2 * grid_cell_margin()) - 1;
}

// The leaving block in the print grid: the free texts in the card's language, wrapped to the
// room beside their labels.
report_grid& leaving_block(card& c)
{
    const sk125_d1_opsie5& o = c.options;
    report_grid& grid = c.new_block(2, 10);
    grid.set_col_alignment(0, grid_left_bottom);
    grid.set_col_alignment(1, grid_left_bottom);
    const bool upper = c.learner.learner_in_ui_language;
    struct free_text {
        int upper_field;
        int lower_field;
        int blank_rows;
        QString label;
    };
    const free_text texts[] = {
        {4, 6, 0, c.text("REDE VIR SKOOLVERLATING", "REASON FOR LEAVING SCHOOL")},
        {5, 7, 1, c.text("UITSTAANDE ITEMS", "OUTSTANDING ITEMS")},
        {8, 9, 1, QString()},
    };
    const double width = leaving_text_width(grid.font(), {texts[0].label, texts[1].label});
    for (const free_text& t : texts) {
        const QString text = o.field(upper ? t.upper_field : t.lower_field).trimmed();
        if (text.isEmpty())
            continue;
        for (int i = 0; i < t.blank_rows; ++i)
            grid.add_item(QString());
        grid.add_item(t.label);
        const QStringList wrapped = wrapped_to_width(text, grid.font(), width);
        for (qsizetype i = 0; i < wrapped.size(); ++i) {
            if (i > 0)
                grid.add_item(QString());
            grid.set_text(grid.rows() - 1, 1, wrapped[i].trimmed());
        }
    }
    return grid;
}

// The gaps of the card's lower part in lines: before the leaving block (after the family
// block or the subjects), after it, before the signature lines, before the parent's name and
// before the notice's last line.
struct foot_gaps {
    double before_block;
    double after_block;
    double signature;
    double parent;
    double notice;
    // The lines the signature, the parent's name and the notice take.
    double foot() const { return signature + 2 + parent + 1 + 3 + notice + 1; }
    // The lines the lower part takes with a leaving block of `block` lines.
    double height(double block) const { return before_block + block + after_block + foot(); }
};
constexpr foot_gaps open_gaps{4, 1.5, 2.5, 2.5, 2};
constexpr foot_gaps closed_gaps{1.5, 1, 1, 1.5, 1};

// The lines a block takes on paper, rather over than under.
double block_lines(const report_grid& grid)
{
    return grid.rows() == 0 ? 0 : 0.5 + 1.5 * grid.rows();
}

// The lower part keeps to the page where it can: with its usual gaps where they fit, else
// closed up, else it starts the next page, so that page never holds the signature alone.
foot_gaps lower_part_gaps(card& c, const report_grid& block)
{
    if (export_to_excel)
        return open_gaps;
    const double lines = block_lines(block);
    const auto room = [&c] { return letter_lines::footer_line() - c.p.current_y(); };
    if (room() >= open_gaps.height(lines))
        return open_gaps;
    if (room() >= closed_gaps.height(lines))
        return closed_gaps;
    if (closed_gaps.height(lines) <= letter_lines::footer_line() - letter_top)
        c.lines.keep_together(closed_gaps.height(lines));
    return room() >= open_gaps.height(lines) ? open_gaps : closed_gaps;
}

void print_leaving_block(card& c, report_grid& grid, const foot_gaps& gaps)
{
    c.step_down(gaps.before_block);
    print_block(grid, leaving_spacing);
    c.step_down(gaps.after_block);
    c.p.set_font({QStringLiteral("Lucida Console"), 10});
}

void print_signature(card& c, const QString& parent_line, const foot_gaps& gaps)
{
    // The signature lines and the notice stay together.
    c.lines.keep_together(gaps.foot());
    const QString caption = principal_caption(c.text(" (HOOF)", " (PRINCIPAL)"),
                                              c.text("HANDTEKENING VAN HOOF", "SIGNATURE OF PRINCIPAL"));
    c.step_down(gaps.signature);
    print_signature_lines(c.lines, caption, c.text("DATUM", "DATE"), 70);
    c.step_down(gaps.parent);
    c.lines.line_at(letter_x(3), parent_line);
}

void print_notice(card& c, const foot_gaps& gaps)
{
    const double column = letter_x(8);
    c.lines.at(column, c.text("U kind is   ", "Education for your child is   "));
    c.p.set_italic(true);
    c.lines.more(
        c.text("*nog skoolpligtig  /  *nie skoolpligtig nie.", "*still compulsory   /  *not compulsory."));
    c.lines.end_line();
    c.p.set_italic(false);
    c.lines.line_at(column, c.text("Hy/sy moet sonder versuim by 'n nuwe skool ingeskryf word.",
                                   "He/she must be enrolled at the new school immediately."));
    c.lines.line_at(column, c.text("Hierdie kaart moet aan die hoof van die nuwe skool oorhandig word.",
                                   "This card must be handed to the principal of the new school."));
    c.step_down(gaps.notice);
    c.p.set_italic(true);
    c.lines.line_at(column, c.text("*   Skrap die woord(e) wat nie van toepassing is nie",
                                   "*   Delete the word(s) which are not applicable"));
    c.p.set_italic(false);
}

} // namespace

void print_transfer_card(leaver_learner& learner, const sk125_d1_opsie5& options)
{
    card c{learner, options};
    c.afrikaans = learner.document_afrikaans;
    // A photo that cannot be read costs the card its photo only.
    const QImage photo = document_photo();

    const QString title = card_title(c.afrikaans);
    report_heading = title;
    start_letter_on_letterhead();
    letter_lines::begin_letter();
    print_letter_heading(c.lines, title, 0, 1.5);

    learner.form.admin_titel->setText(c.field("pd_van") + u' ' + c.field("pd_name") + u' ' +
                                      c.field("pd_t_nr"));
    const QString parent_line = c.field("pd_o_titel").trimmed() + u' ' + c.field("pd_o_vrltr").trimmed() +
                                u' ' + c.field("pd_o_van").trimmed();
    const QString lsen = lsen_number(c);

    c.p.set_font_size(10);
    c.p.set_scale(scale_mode::characters);
    const double identity_top = c.p.current_y();
    const int identity_page = c.p.page();
    print_identity_block(c, lsen);
    if (!export_to_excel && !photo.isNull() && c.p.page() == identity_page) {
        const double y = c.p.current_y();
        paint_photo(c.p, photo, print_page_width - 9 - letter_right, identity_top, 6, 4);
        c.p.set_current_y(y);
    }
    c.step_down(1.5);
    print_schooling_block(c);
    c.step_down(1.5);
    print_subjects_block(c, options.druk_punte->isChecked());
    if (options.druk_gesins->isChecked())
        print_family_details(c);
    report_grid& leaving = leaving_block(c);
    const foot_gaps gaps = lower_part_gaps(c, leaving);
    print_leaving_block(c, leaving, gaps);
    print_signature(c, parent_line, gaps);
    print_notice(c, gaps);
}

sk125_d1_opsie5& transfer_card_options()
{
    return loaded_options<sk125_d1_opsie5>();
}

} // namespace tavro
