#pragma once

#include <QString>

// The marks routines that the grade and year choice calls, kept in one place; those of
// common/marks that are built are called from here.
namespace tavro::marks_calls {

// Loads promosie_boodskappe.txt of the grade folder.
void load_promotion_messages(const QString& folder);
// Reads the promotion settings of the open PRMPROM file and closes it.
void load_promotion_settings();
// Reads pi11_random.txt of the grade folder when it is there.
void load_pi11_settings();
// Indexes the grade's subject-change file.
void load_subject_change_index();
// Grades 10 to 12.
bool is_fet_phase();

} // namespace tavro::marks_calls
