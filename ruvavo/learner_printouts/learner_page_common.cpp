/*
 * Supplies the pieces that learner documents share: texts in the document's language, field reads
 * from the learner table, column widths in twips and two ready-made grids. Both grids are built in
 * druk_grid[0] of the store and replace what stood there, so one has to be printed before the
 * other is filled. print_details_grid prints its own grid, while fill_subjects_grid leaves the
 * printing to its caller. The language is the global document_language_afrikaans as it stands at
 * each call.
 */
#include "ruvavo/learner_printouts/learner_page_common.h"

#include "common/printing/grid_print_call.h"

#include "common/printing/print_grid_paged.h"
#include "common/printing/report_grid.h"
#include "common/services/date_text.h"
#include "common/services/field_helpers.h"
#include "common/services/id_numbers.h"
#include "platform/dbase/data_control.h"
#include "platform/dbase/dbase_table.h"
#include "platform/printer/printer.h"
#include "ruvavo/learner_printouts/learner_data_loaders.h"
#include "ruvavo/learner_printouts/print_form_store.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace tavro {

QString in_document_language(const char* afrikaans, const char* english)
{
    return QString::fromUtf8(document_language_afrikaans ? afrikaans : english);
}

value learner_value(const data_control& learners, const char* name)
{
    const dbase_table& t = learners.recordset();
    return t.field_index(QLatin1String(name)) < 0 ? value(QString()) : t.field(QLatin1String(name));
}

QString learner_text(const data_control& learners, const char* name)
{
    return field_text(learner_value(learners, name));
}

QString family_key_of(const data_control& learners)
{
    // There is no separator between the parts, so three blank fields give an empty key, which
    // print_family takes to mean that there is no family to read.
    return learner_text(learners, "pd_o_van").trimmed() + learner_text(learners, "pd_o_vrltr").trimmed() +
           learner_text(learners, "pd_o_titel").trimmed();
}

QString admission_digits(const data_control& learners)
{
    const double number = leading_number(learner_text(learners, "pd_t_nr"));
    // Cutting off the fraction and formatting with 'f' and no decimals gives plain digits for a
    // number of any size, never an exponent: 1234.5 becomes "1234".
    return QString::number(std::trunc(number), 'f', 0);
}

namespace {

constexpr double gap_column_width = 10;
constexpr int details_columns = 5;

} // namespace

double learner_block_width()
{
    // Ten elevenths of the printable width less two columns, in whole twips.
    printer& p = current_printer();
    // The printer stays in the characters scale after this call, and callers that read current_y
    // afterwards get it in lines.
    p.set_scale(scale_mode::characters);
    const auto eleventh = static_cast<float>(p.to_twips_x(p.scale_width() - 2) / 11);
    // With an eleventh of 900 twips and a cell margin of 50 the width is 9000 + 10 + 500 = 9510.
    // The eleventh is cut to single precision before it is multiplied, which can move the
    // rounding.
    return round_half_even(10 * eleventh) + gap_column_width + details_columns * 2 * grid_cell_margin();
}

void share_block_width(report_grid& grid, const std::vector<double>& shares, double width)
{
    // Margins come off for every column, gap columns too, and 10 twips more for each gap; the rest
    // is split by share. For a width of 10000, margins of 50 and shares 4, 0, 4, 0, 4 the text
    // width is 10000 - 500 - 20 = 9480, so each text column gets 3160. Shares that are all 0 never
    // reach the division by total.
    double total = 0;
    double text_width = width;
    for (const double share : shares) {
        total += share;
        text_width -= 2 * grid_cell_margin() + (share == 0 ? gap_column_width : 0);
    }
    // Shares beyond the grid's last column set no width but still count in the total, so the list
    // should match the grid's columns.
    for (std::size_t c = 0; c < shares.size() && static_cast<int>(c) < grid.cols(); ++c)
        grid.set_col_width(static_cast<int>(c), shares[c] == 0
                                                    ? gap_column_width
                                                    : round_half_even(text_width * shares[c] / total));
}

namespace {

QString gender_text(const QString& gender)
{
    const bool female = gender == u"V" || gender == u"F";
    return female ? in_document_language("VROULIK", "FEMALE") : in_document_language("MANLIK", "MALE");
}

} // namespace

void print_details_grid(const data_control& l, print_form_store& store, const details_grid_options& options)
{
    const auto text = [&l](const char* name) { return learner_text(l, name); };
    struct details_row {
        const char* label_afrikaans;
        const char* label_english;
        QString value;
        const char* second_afrikaans;
        const char* second_english;
        QString second;
    };
    const details_row rows[] = {
        {"TOELATINGSDATUM/-GRAAD", "ADMISSION DATE/GRADE",
         show_date(learner_value(l, "PD_T_DATUM")) + QStringLiteral(" / ") + text("PD_T_GRAAD"), "JARE IN GRAAD",
         "YEARS IN GRADE", text("PD_JRE_ST")},
        {"GESLAG", "GENDER", gender_text(text("PD_GESLAG")), "TAALMEDIUM", "LANGUAGE MEDIUM",
         text("PD_TAAL") == u"A" ? QStringLiteral("AFRIKAANS") : QStringLiteral("ENGLISH")},
        {"VERWYSINGSNOMMER", "REFERENCE NUMBER", text("PD_S_NR"), "KURSUS", "COURSE", QStringLiteral("CAPS")},
        {"BEVOLKINGSGROEP", "POPULATION GROUP", text("PX_RAS_1"), "ETNIESE GROEP", "ETHNIC GROUP", text("PX_RAS_2")},
        {"IMMIGRASIEJAAR", "IMMIGRATION YEAR", text("PD_IMM_J"), "IMMIGRASIEMAAND", "IMMIGRATION MONTH",
         text("PD_IMM_M")},
        {"SPORTSPAN", "SPORTS TEAM", text("PD_SPAN"), "KOSHUIS", "HOSTEL", text("PD_KOSHUIS")},
        {"DOKTER", "DOCTOR", text("PD_DOKTER"), "DOKTER TELEFOON", "DOCTOR TELEPHONE", text("PD_DR_TELE")},
        {"MEDIESE FONDS", "MEDICAL AID", text("PD_DR_FNDS"), "MEDIESE FONDSNOMMER", "MEDICAL AID NUMBER",
         text("PD_DR_F_NR")},
        {"IK", "IQ", text("PD_IK_VB") + u'/' + text("PD_IK_NV") + u'/' + text("PD_IK_TOT"), "VORIGE SKOOL",
         "PREVIOUS SCHOOL", text("PD_SKOOL")},
    };
    report_grid& grid = store.druk_grid[0];
    grid = report_grid(0, 5);
    grid.set_font(print_font{QStringLiteral("Lucida Console"), 8});
    grid.set_tag(QString());
    for (const details_row& r : rows) {
        // The IQ row is known only by being the last in rows, so a row added after it would take
        // over the blanking. With iq off just its label and value go blank; the previous school
        // beside them still prints.
        const bool iq_row = &r == &rows[std::size(rows) - 1];
        const bool blank = iq_row && !options.iq;
        grid.add_item(QStringList{blank ? QString() : in_document_language(r.label_afrikaans, r.label_english),
                                  blank ? QString() : r.value, QString(),
                                  in_document_language(r.second_afrikaans, r.second_english), r.second}
                          .join(u'\t'));
    }
    if (options.cell_number)
        grid.add_item(QStringList{in_document_language("SELNOMMER", "CELL NUMBER"),
                                  format_phone_number(learner_value(l, "PX_SEL_NR"))}
                          .join(u'\t'));
    share_block_width(grid, {2.5, 2.5, 0, 2.5, 2.5});
    paged_grid_options paged;
    paged.top_gap = options.line_gap ? current_printer().current_y() : 0;
    paged.centre = true;
    paged.short_rows = options.short_rows;
    print_grid_paged(grid, paged);
}

void fill_subjects_grid(print_form_store& s)
{
    report_grid& grid = s.druk_grid[0];
    // The one row made here is kept for the heading, so the subjects start at row 1.
    grid = report_grid(1, 5);
    grid.set_font(print_font{QStringLiteral("Lucida Console"), 8});
    grid.set_tag(QString());
    load_learner_subjects(s);
    const bool afrikaans = document_language_afrikaans;
    const QStringList* blocks[] = {afrikaans ? &s.ppl_vak_aa : &s.ppl_vak_ea, afrikaans ? &s.ppl_vak_as : &s.ppl_vak_es,
                                   afrikaans ? &s.ppl_vak_an : &s.ppl_vak_en};
    // The row count is taken from the Afrikaans lists in either language, so the English lists
    // must have the same lengths to print whole. Shorter blocks give empty cells through value(i):
    // with 6, 3 and 1 subjects there are 6 rows, and the second block is blank from its fourth.
    const qsizetype n = std::max({s.ppl_vak_aa.size(), s.ppl_vak_as.size(), s.ppl_vak_an.size()});
    for (qsizetype i = 0; i < n; ++i) {
        const int row = grid.rows();
        grid.set_rows(row + 1);
        for (int b = 0; b < 3; ++b)
            grid.set_text(row, b * 2, blocks[b]->value(i));
    }
    // Without subjects the single row stays empty, with no headings and no shading.
    if (grid.rows() > 1) {
        grid.set_fixed_rows(1);
        grid.set_text(0, 0, in_document_language("AKADEMIES", "ACADEMIC"));
        grid.set_text(0, 2, in_document_language("SAAMTELLEND", "COMBINED"));
        grid.set_text(0, 4, in_document_language("NIE-AKADEMIES", "NON ACADEMIC"));
        shade_grid_cells(grid, 0, 0, 4, false);
    }
    share_block_width(grid, {4, 0, 4, 0, 4});
}

} // namespace tavro
