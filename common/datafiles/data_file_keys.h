/*
 * Declares the one shared object per key through which the program reads and writes that data
 * file. The record type in the angle brackets gives both the fields of the buffer and the record
 * length, so a change to a type's size shifts where records are looked for in existing files. The
 * buffer is shared as well: it holds what the last user left there, so code reads a record or
 * clears the buffer before it changes fields and writes, as ensure_reserved_slot does with PI11.
 */
#pragma once

#include "common/datafiles/grade_settings_records.h"
#include "common/marks/adjustment_settings_record.h"
#include "common/marks/averages_pair_record.h"
#include "common/marks/averages_record.h"
#include "common/marks/grade_position_record.h"
#include "common/marks/marks_record.h"
#include "common/marks/outcomes_record.h"
#include "common/marks/promotion_record.h"
#include "common/marks/promotion_settings_record.h"
#include "common/marks/report_comment_record.h"
#include "common/marks/subject_allocation_record.h"
#include "common/marks/subject_change_record.h"
#include "common/marks/subject_record.h"
#include "common/marks/task_import_record.h"
#include "common/marks/task_marks_record.h"
#include "common/records/attendance_code_record.h"
#include "common/records/attendance_total_record.h"
#include "common/records/behaviour_code_text_record.h"
#include "common/records/behaviour_note_record.h"
#include "common/records/behaviour_record.h"
#include "common/records/class_record.h"
#include "common/records/guardian_post_record.h"
#include "common/records/hostel_record.h"
#include "common/records/learner_additional_record.h"
#include "common/records/learner_attendance_record.h"
#include "common/records/learner_disability_record.h"
#include "common/records/learner_history_record.h"
#include "common/records/level_code_records.h"
#include "common/records/register_duty_record.h"
#include "common/records/removed_learner_record.h"
#include "common/records/report_template_record.h"
#include "common/datafiles/random_file.h"
#include "common/datafiles/school_additional_record.h"
#include "common/datafiles/school_mail_record.h"
#include "common/datafiles/school_record.h"
#include "common/records/family_code_records.h"
#include "common/records/family_record.h"

namespace tavro::keys {

// The shared file number, record count, current record number and record buffer of each key
// that open_data_files opens. A key whose layout its owning subsystem has not given yet has a
// byte buffer of the key's record length; that subsystem puts its layout here.

extern random_file_of<school_record> SKL;
extern random_file_of<school_additional_record> SKLADD;
// Records lie end to end, so a layout put here must come to exactly 8114 bytes: record 2 starts at
// byte 8114, and a type one byte longer would read it from 8115.
extern random_file_of<raw_record<8114>> SKLHB;
extern random_file_of<school_mail_record> SKLEPOS;
extern random_file_of<raw_record<649>> TNPSKL;
// Not to be confused with TNPSKL: the records there are 649 bytes long, here 449.
extern random_file_of<raw_record<449>> SKLTNP;
extern random_file_of<family_record> GSN;
extern random_file_of<raw_record<875>> GSNPPL;
extern random_file_of<occupation_record> BRP;
extern random_file_of<general_code_record> GKDE;
extern random_file_of<raw_record<54>> ACCCNT;
// Without named fields a value is reached by its place in the 1212 bytes.
extern random_file_of<raw_record<1212>> PPL;
extern random_file_of<learner_additional_record> PPLADD;
extern random_file_of<removed_learner_record> PPLDEL;
extern random_file_of<raw_record<622>> ALUDTA;
extern random_file_of<learner_history_record> PPLHST;
extern random_file_of<promotion_record> PPLPROM;
extern random_file_of<raw_record<19>> PPLPROMVJ;
extern random_file_of<learner_disability_record> GBRK;
extern random_file_of<hostel_record> KHDTA;
extern random_file_of<report_comment_record> PRMREM;
extern random_file_of<outcomes_record> OBEDTA;
extern random_file_of<grade_position_record> PIG;
extern random_file_of<subject_change_record> PPLVAKVERANDER;
extern random_file_of<cycle_definition_record_pi1> PI1;
// Has a record type of its own, apart from that of PI1. ensure_reserved_slot keeps the reserved
// test codes in record 1 of this file.
extern random_file_of<cycle_definition_record> PI11;
extern random_file_of<adjustment_settings_record> PI1SMA;
// fill_default_achievement_scale writes one record per level here, numbered from 1, and then
// recounts.
extern random_file_of<rating_scale_record> PI2;
extern random_file_of<subject_record> PI3;
// Its default levels come from the same table as those of PI2, so a change to the default bounds
// reaches both files.
extern random_file_of<level_table_record> PSMB;
extern random_file_of<task_import_record> PI4SU;
extern random_file_of<task_marks_record> PI4VH;
extern random_file_of<raw_record<116>> PI4ST;
// clear_slot_value changes the slot-values file through a file number and buffer of its own, so a
// record read into this buffer earlier keeps the old value until it is read again.
extern random_file_of<subject_slot_values_record> PI5;
extern random_file_of<raw_record<44>> PI5KUR;
extern random_file_of<subject_allocation_record> VAKDTA;
extern random_file_of<marks_record> PNTDTA;
extern random_file_of<averages_record> GEMDTA;
extern random_file_of<averages_pair_record> GEMPK;
extern random_file_of<promotion_settings_record> PRMPROM;
extern random_file_of<behaviour_record> H_W;
extern random_file_of<behaviour_note_record> HW2;
extern random_file_of<behaviour_code_text_record> HWK;
extern random_file_of<raw_record<20>> B_M;
extern random_file_of<learner_attendance_record> S_B;
extern random_file_of<attendance_total_record> SBT;
extern random_file_of<register_duty_record> SBP;
extern random_file_of<attendance_code_record> SBI;
extern random_file_of<learner_code_list_record> LHMKDE;
extern random_file_of<code_definition_record> LHPKDE;
extern random_file_of<learner_level_record> KPD;
extern random_file_of<graded_range_code_record> KPK;
extern random_file_of<report_template_record> RT;
extern random_file_of<raw_record<12>> PUVAK;
extern random_file_of<raw_record<108>> PUTOT;
extern random_file_of<class_record> KLS;
extern random_file_of<guardian_post_record> V_P;
// The same C++ type as B_M, so the compiler does not notice when one is passed for the other.
extern random_file_of<raw_record<20>> NWEKLS;

} // namespace tavro::keys
