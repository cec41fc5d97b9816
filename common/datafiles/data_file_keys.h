#pragma once

#include "common/datafiles/grade_settings_records.h"
#include "common/datafiles/random_file.h"
#include "common/datafiles/school_additional_record.h"
#include "common/datafiles/school_mail_record.h"
#include "common/datafiles/school_record.h"
#include "common/records/learner_additional_record.h"
#include "common/records/learner_history_record.h"
#include "common/records/removed_learner_record.h"

namespace tavro::keys {

// The shared file number, record count, current record number and record buffer of each key
// that open_data_files opens. A key whose layout its owning subsystem has not given yet has a
// byte buffer of the key's record length; that subsystem puts its layout here.

extern random_file_of<school_record> SKL;
extern random_file_of<school_additional_record> SKLADD;
extern random_file_of<raw_record<8114>> SKLHB;
extern random_file_of<school_mail_record> SKLEPOS;
extern random_file_of<raw_record<649>> TNPSKL;
extern random_file_of<raw_record<449>> SKLTNP;
extern random_file_of<raw_record<2120>> GSN;
extern random_file_of<raw_record<875>> GSNPPL;
extern random_file_of<raw_record<30>> BRP;
extern random_file_of<raw_record<56>> GKDE;
extern random_file_of<raw_record<54>> ACCCNT;
extern random_file_of<raw_record<1212>> PPL;
extern random_file_of<learner_additional_record> PPLADD;
extern random_file_of<removed_learner_record> PPLDEL;
extern random_file_of<raw_record<622>> ALUDTA;
extern random_file_of<learner_history_record> PPLHST;
extern random_file_of<raw_record<418>> PPLPROM;
extern random_file_of<raw_record<19>> PPLPROMVJ;
extern random_file_of<raw_record<193>> GBRK;
extern random_file_of<raw_record<122>> KHDTA;
extern random_file_of<raw_record<934>> PRMREM;
extern random_file_of<raw_record<1888>> OBEDTA;
extern random_file_of<raw_record<372>> PIG;
extern random_file_of<raw_record<1012>> PPLVAKVERANDER;
extern random_file_of<cycle_definition_record_pi1> PI1;
extern random_file_of<cycle_definition_record> PI11;
extern random_file_of<raw_record<48>> PI1SMA;
extern random_file_of<rating_scale_record> PI2;
extern random_file_of<raw_record<250>> PI3;
extern random_file_of<level_table_record> PSMB;
extern random_file_of<raw_record<1237>> PI4SU;
extern random_file_of<raw_record<5717>> PI4VH;
extern random_file_of<raw_record<116>> PI4ST;
extern random_file_of<subject_slot_values_record> PI5;
extern random_file_of<raw_record<44>> PI5KUR;
extern random_file_of<raw_record<692>> VAKDTA;
extern random_file_of<raw_record<492>> PNTDTA;
extern random_file_of<raw_record<179>> GEMDTA;
extern random_file_of<raw_record<131>> GEMPK;
extern random_file_of<raw_record<10>> PRMPROM;
extern random_file_of<raw_record<29>> H_W;
extern random_file_of<raw_record<129>> HW2;
extern random_file_of<raw_record<1547>> HWK;
extern random_file_of<raw_record<20>> B_M;
extern random_file_of<raw_record<1327>> S_B;
extern random_file_of<raw_record<60>> SBT;
extern random_file_of<raw_record<52>> SBP;
extern random_file_of<raw_record<50>> SBI;
extern random_file_of<raw_record<157>> LHMKDE;
extern random_file_of<raw_record<224>> LHPKDE;
extern random_file_of<raw_record<213>> KPD;
extern random_file_of<raw_record<284>> KPK;
extern random_file_of<raw_record<28>> RT;
extern random_file_of<raw_record<12>> PUVAK;
extern random_file_of<raw_record<108>> PUTOT;
extern random_file_of<raw_record<49>> KLS;
extern random_file_of<raw_record<41>> V_P;
extern random_file_of<raw_record<20>> NWEKLS;

} // namespace tavro::keys
