#pragma once

#include <QString>

#include <functional>

class QTextDocument;

namespace tavro {

class data_control;
struct print_form_store;

// The options of the detail-report frame dv_raam, read as the report runs.
struct detail_report_options {
    bool summary = false;         // dv_do(1): two learners to a page, compact rows
    bool subjects = false;        // dv_vakke
    bool iq = false;              // dv_ik
    bool learner_remarks = false; // dv_opmerkings
    bool general_remarks = false; // dv_alg_opmerkings
    bool family = false;          // dv_gesin: family block, compact rows, a page a learner
    bool family_learners = false; // dv_leerders
    bool confirmation = false;    // dv_bevestiging
    bool all_english = false;     // druk_in_engels
};

struct detail_page_context {
    data_control& learners;
    print_form_store& store;
    detail_report_options options;
    // Where the form shows the learner being printed.
    std::function<void(const QString&)> show_learner;
};

// One learner's block of the detail report, in the document's language, from the current
// position down: the learner heading, the personal and medical details and, by option, the
// family, subjects, learner and family remarks, general remarks and the parent confirmation.
// A grid that reaches the page's foot goes on on the next page under the learner heading.
void print_detail_report_page(detail_page_context& c);

// The detail report's page header, with no title, at the top of the page.
void print_detail_report_header();
// A new page of the detail report: the footer of the page left, then the page header.
void start_detail_report_page();

// Gives a general remarks box its text in the remarks' font (Lucida Console 10).
void set_general_remarks_text(QTextDocument& box, const QString& text);

} // namespace tavro
