#pragma once

#include <QString>

#include <functional>

namespace tavro {

class data_control;
struct print_form_store;

// What a learner document's page works with: the learner table on the learner's row, the
// print form's store, the family options of the detail-report frame and where the form shows
// the learner being printed.
struct learner_page_context {
    data_control& learners;
    print_form_store& store;
    bool family_learners = false; // dv_leerders
    bool family_compact = false;  // dv_gesin
    std::function<void(const QString&)> show_learner;
};

// One learner's profile in the document's language: the page header and learner heading, the
// personal details table, the family block, the subjects offered, attendance, merits and
// demerits, extra-mural activities, remarks and the principal's signature and date lines.
// Every learner starts a page of their own.
void print_learner_profile_page(learner_page_context& c);

// The sections of the profile's second half, each followed by the page-room check.
void print_profile_subjects(learner_page_context& c);
void print_profile_attendance(learner_page_context& c);
void print_profile_behaviour(learner_page_context& c);
void print_profile_extramurals(learner_page_context& c);
void print_profile_closing(learner_page_context& c);

} // namespace tavro
