#pragma once

namespace tavro {

struct print_form_store;

// The look-up lists of the learner print form, filled once by its load.

// vak_afk, vak_name, sbj_name and vak_tot from the subject file (key "PI3") of
// grade_year_path: one entry each a subject whose code is not blank, in record order.
void load_subject_lists(print_form_store& store);
// kode_lys: the trimmed type text of every attendance code record (key "SBI") of
// general_data_path, blank ones included, so that reason code n is entry n - 1.
void load_attendance_codes(print_form_store& store);
// bmi_aktiwiteit, bmi_activity, bmi_span and bmi_team from bmi_kde.txt of general_data_path
// (copied there from program_folder when missing): groups of four fields (unused, Afrikaans
// name, English name, points), an activity and a level or team in turn. Every group keeps its
// place in both languages' lists, a blank name included, so that code n is entry n - 1.
void load_extramural_codes(print_form_store& store);
// skool_lys(0) and skool_lys(1): school codes and names of kde_dta.skl in general_data_path,
// each code once; any fault leaves the lists as far as they were read.
void load_school_lists(print_form_store& store);

} // namespace tavro
