#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

namespace tavro {

class data_control;

// The lists the academic load fills for the marks sheet, kept by the academic learner list
// while it is loaded. The six subject lists are parallel: entry n of each is the same subject,
// in the record order of the subject file.
struct academic_lists {
    QStringList siklusse_nie_edit; // cycles that tests feed, each number once
    QStringList vak_afk;           // subject codes, trimmed
    QStringList vak_name;          // Afrikaans names
    QStringList sbj_name;          // English names
    QStringList vak_tot;           // subject totals as number texts
    QStringList vak_groepe;        // groups
    QStringList vak_vlakke;        // levels
    QStringList p_s_lys;           // achievement levels: "7 (80 - 100)"
    QStringList v_o_lys;           // subject remarks: "first (second)"
};

// The cycle each test slot counts towards (0 for none), by slot 1 to 23; the names and factors
// of the slots (slot_names, slot_factors) are cycle_names and cycle_factors.
extern std::array<std::int16_t, 24> slot_target_cycles;

// The slot of test i: i + 5 from 2014, i + 4 before.
int test_slot(int test);

// The slot tables from the year's cycle file ("PI11" from 2014, "PI1" before). From 2014 a
// test whose target cycle lies outside 0 to cycle_count is given 0, and record 1 is written
// back once when any was.
void load_slot_tables(academic_lists& lists);
// The six subject lists from the subject file ("PI3").
void load_subject_lists(academic_lists& lists);
// p_s_lys from the level file ("PSMB"), and more_than_four_levels.
void load_level_list(academic_lists& lists);
// v_o_lys from vak_opmerkings.txt of general_data_path; a missing file leaves the list.
void load_subject_remarks(academic_lists& lists);
// Rewrites sorteer_vakke.txt of the grade folder with today's date when it holds another day
// (after the subject file's daily re-sort). A missing file is not created.
void resort_subjects_daily();

// The academic load up to the learner list: the learner table on the control, the slot
// tables, subject and level lists, remarks, averages, the indexes of the subject, mark,
// promotion and position files and the staff general file. False when the table could not be
// opened or holds no learner (then after the message, every data file closed).
bool load_academic_tables(data_control& ppl_dta, academic_lists& lists);

} // namespace tavro
