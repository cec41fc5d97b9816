#pragma once

#include "platform/value.h"

#include <QList>
#include <QString>

#include <functional>

namespace tavro {

class sk125_d1_prg;

// One learner of a leaver-document run, as its body meets it: the print form's learner table
// stands on the learner, current_learner_number and document_language_afrikaans are set, and
// for the transfer card the learner's family (when the learner names one) is the current
// family record.
struct leaver_learner {
    sk125_d1_prg& form;
    bool& document_afrikaans;
    // The learner's language is the interface's (transfer card and request).
    bool learner_in_ui_language = false;
    // The row height of the form's print grid (transfer card), twips.
    double print_grid_row_height = 0;

    // A field of the learner's row (empty for a field the table lacks), and its text.
    value field_value(const char* name) const;
    QString field(const char* name) const;
    // Shows the learner being printed in the print form's title.
    void show_in_title() const;
};

// A label and its value in the learner's details of a leaver document.
struct detail_row {
    QString label;
    QString value;
};

// The five details every leaver letter gives, labelled in the document's language: names,
// identity number, admission number and date, grade and class, years in the grade.
QList<detail_row> learner_details(const leaver_learner& learner, bool afrikaans);

using leaver_body = std::function<void(leaver_learner&)>;

// How a document picks the learner's language from PD_TAAL.
enum class leaver_language_rule {
    // The interface's language exactly when PD_TAAL names it, else the other one.
    against_interface,
    // "A" Afrikaans, "E" English; anything else keeps the language of the learner before.
    learner_field,
};

// What one leaver document's driver does beyond the shared walk.
struct leaver_document {
    leaver_language_rule language = leaver_language_rule::learner_field;
    bool learner_in_ui_language = false; // hands the body whether the learner speaks the interface's language
    bool records_grid_row_height = false;
    bool looks_up_family = false;
    leaver_body body; // nothing printed while none is set
};

// The documents by report kind: 4 reference letter, 5 transfer card, 6 outstanding-items
// request, 7 release form. Their bodies are set by the documents' own files.
leaver_document& leaver_document_of(int kind);

// One dispatcher call: the ticked learners of the class line (empty: all), each through the
// document's rules and body. A learner whose body fails is noted for the run's end message.
void run_leaver_driver(sk125_d1_prg& form, const QString& class_line, const leaver_document& document);

void print_references(sk125_d1_prg& form, const QString& class_line);
void print_transfer_cards(sk125_d1_prg& form, const QString& class_line);
void print_items_requests(sk125_d1_prg& form, const QString& class_line);
void print_release_forms(sk125_d1_prg& form, const QString& class_line);

// Puts the drivers, bodies and options dialogs of the leaver documents behind the print form
// and offers kinds 5 to 7 in the report chooser.
void install_leaver_documents();

} // namespace tavro
