/*
 * Prints the release form of one learner as two frames on a letter page. The details go in the
 * first frame; the second stays open through the property statement, the signing rows, the release
 * statement and the signature lines. Each part moves the printer's position on and the next starts
 * from there, so the order of the calls is the layout. The frames are opened and closed through
 * one letter_lines object, which must see every line so that it can carry an open frame over a
 * page break.
 */
#include "ruvavo/leaver_documents/release_form.h"

#include "common/printing/letterhead_settings.h"
#include "common/printing/print_state.h"
#include "common/services/globals.h"
#include "common/windows/check_list_box.h"
#include "platform/printer/printer.h"
#include "ruvavo/learner_printouts/learner_data_loaders.h"
#include "ruvavo/learner_printouts/print_form_store.h"
#include "ruvavo/learner_printouts/sk125_d1_prg.h"
#include "ruvavo/leaver_documents/leaver_drivers.h"
#include "ruvavo/leaver_documents/letter_lines.h"
#include "ruvavo/leaver_documents/sk125_d1_opsie7.h"

#include <QLineEdit>

namespace tavro {

namespace {

// The blank drawn beside each subject and each ticked criterion.
const QString signing_line(30, u'_');

// "  TO  " and the name of the school whose code the learner's row holds; empty when the
// code is empty or not in the school-code list.
QString new_school_phrase(const leaver_learner& l, const QString& connective)
{
    const QString code = l.field("pd_skool").trimmed();
    if (code.isEmpty())
        return QString();
    const print_form_store& s = l.form.store;
    // The two lists run side by side: the place of the code in list 0 is the place of the school's
    // name in list 1. The match is exact, including case.
    const qsizetype i = s.skool_lys[0].indexOf(code);
    return i < 0 ? QString() : connective + s.skool_lys[1].value(i);
}

// Takes two rows of the page for each item, the second left empty as room to sign, so eight
// subjects use sixteen rows. An item that runs past column 45 sends the blank to the next line.
void signing_row(letter_lines& lines, const QString& item)
{
    lines.at(letter_x(3), item);
    lines.at(letter_x(45), signing_line);
    lines.end_line();
    lines.skip(1);
}

} // namespace

void print_release_form(leaver_learner& l, const sk125_d1_opsie7& o)
{
    const bool afrikaans = l.document_afrikaans;
    const auto text = [afrikaans](const char* a, const char* e) {
        return QString::fromUtf8(afrikaans ? a : e);
    };
    printer& p = current_printer();
    letter_lines lines;

    report_heading = text("ONTSLAGVORM", "RELEASE FORM");
    // The letterhead goes first: begin_letter and the heading both start from where it leaves the
    // page.
    start_letter_on_letterhead();
    letter_lines::begin_letter();
    print_letter_heading(lines, report_heading, 2, 2);
    l.show_in_title();
    const QString school = new_school_phrase(l, text("  NA  ", "  TO  "));

    p.set_font_size(10);
    // Three rows are added to the common details. A language code other than "A" prints as
    // ENGLISH, and the leaving date is followed by the new school only when new_school_phrase
    // finds one.
    QList<detail_row> details = learner_details(l, afrikaans);
    details << detail_row{text("TAALMEDIUM", "LANGUAGE MEDIUM"), l.field("PD_TAAL") == u"A"
                                                                     ? QStringLiteral("AFRIKAANS")
                                                                     : QStringLiteral("ENGLISH")}
            << detail_row{text("VERLAAT SKOOL OP", "LEFT SCHOOL ON"), o.or_data[1]->text() + school}
            << detail_row{text("KURSUS", "COURSE"), QStringLiteral("CAPS")};
    // The frame's top lies one row above the first detail, and its divider at column 29 falls
    // between the labels at 3 and the values at 33.
    lines.open_frame(p.current_y() - 1, true, letter_x(29));
    for (const detail_row& row : details) {
        lines.at(letter_x(3), row.label);
        lines.at(letter_x(33), row.value);
        lines.end_line();
    }
    lines.close_frame(p.current_y() + 0.25);

    // The sign-off frame starts a row below the details' frame.
    lines.skip(1);
    lines.open_frame(p.current_y());
    // Leaves an empty row under the frame's top line, so the first statement does not touch it.
    lines.end_line();
    lines.line_at(letter_x(3), text("1. BOGENOEMDE HET ALLE EIENDOM WAT IN SY BESIT WAS TERUGBESORG, ",
                                    "1. THE ABOVEMENTIONED HAS RETURNED ALL PROPERTY IN HIS POSSESSION, "));
    // Underlining covers the exception line and the signature heading. It has to be off before the
    // signing rows, or their subjects and blanks would be underlined as well.
    p.set_underline(true);
    lines.line_at(letter_x(6), text("BEHALWE WAAR ANDERS AANGEDUI", "EXCEPT WHERE OTHERWISE INDICATED."));
    lines.skip(1);
    lines.line_at(letter_x(45), text("HANDTEKENING", "SIGNATURE"));
    p.set_underline(false);
    lines.skip(1.5);

    print_form_store& store = l.form.store;
    // Fills the subject lists the loop below reads.
    load_learner_subjects(store);
    for (const QString& subject : afrikaans ? store.ppl_vak_name : store.ppl_vak_snme)
        signing_row(lines, subject);
    lines.skip(1.5);
    const QStringList criteria = o.ontslag_items->ticked_texts();
    for (const QString& criterion : criteria)
        signing_row(lines, criterion);
    // The gap belongs to the criteria: with none ticked, the 1.5 rows after the subjects are
    // enough and a second gap would double them to 3.
    if (!criteria.isEmpty())
        lines.skip(1.5);

    lines.line_at(letter_x(3),
                  text("2. DIE ONTSLAG VAN HIERDIE LEERDER IS FINAAL GOEDGEKEUR EN HY/SY MAG NOU SY/HAAR",
                       "2. THE RELEASE OF THIS LEARNER HAS BEEN APPROVED AND HE/SHE MAY NOW"));
    lines.line_at(letter_x(6),
                  text("DOKUMENTE ONTVANG EN VERTREK", "RECEIVE HIS/HER DOCUMENTS AND LEAVE SCHOOL."));
    lines.skip(1.5);
    p.set_bold(true);
    lines.line_at(letter_x(3),
                  text("LET WEL: LEERDERS MOET SKRIFTE EN PORTEFEULJES SAAMNEEM",
                       "PLEASE NOTE: LEARNERS MUST TAKE THEIR EXERCISE BOOKS AND PORTFOLIOS WITH"));
    p.set_bold(false);
    // Room for the principal to sign above the blanks.
    lines.skip(3);
    print_signature_lines(
        lines,
        principal_caption(text(" (HOOF/ADJUNKHOOF)", " (PRINCIPAL)"),
                          text("HANDTEKENING VAN HOOF/ADJUNKHOOF", "SIGNATURE OF PRINCIPAL")),
        text("DATUM", "DATE"), 75);
    // Closed only after the signature lines, so that the frame's foot falls below them.
    lines.close_frame(p.current_y() + 0.75);
}

sk125_d1_opsie7& release_form_options()
{
    return loaded_options<sk125_d1_opsie7>();
}

} // namespace tavro
