#pragma once

class QString;

namespace tavro {

class sk125_d1_prg;
struct detail_report_options;
struct print_form_store;

// The options ticked in the form's detail-report frame.
detail_report_options detail_report_options_of(const sk125_d1_prg& form);

// With PRINT GENERAL REMARKS: the two general remarks (Afrikaans, English) of
// detailverslag_opmerkings.txt in the grade and year folder into opmerkings_taal1 and
// opmerkings_taal2. A missing file empties both and is created with two empty values; an
// existing one is only read.
void load_general_remarks(print_form_store& store);

// The document driver of report kind 3: the detail report of each ticked learner of the class
// line, DETAIL one learner below the other (a new page when fewer than 22 lines are left, or
// for every learner with family details), SUMMARY two learners to a page. A class line without
// a learner to print prints nothing, not even a page header.
void print_detail_reports(sk125_d1_prg& form, const QString& class_line);

// Registers the driver, and the print form as the report chooser's window of kind 3.
void install_detail_reports();

} // namespace tavro
