/*
 * Fixes the byte layout of one 1224-byte record, packed so that no padding stands between the
 * texts and the numbers. The assertions after the struct pin the total size and the offset of each
 * member after the first, so a changed width or order stops the build instead of shifting what is
 * read from stored files. read_removed_learners takes its list columns from a few of these
 * members; the others are carried along as stored.
 */
#pragma once

#include "platform/record_layout.h"

#include <cstddef>
#include <cstdint>

namespace tavro {

#pragma pack(push, 1)

// A learner removed from a grade's learner table keeps a copy of the row in Ppl_del_random.txt
// of the grade and year folder (key "PPLDEL"), one record an admission number. Members are
// named by the learner table fields they copy; dates are day counts, 0 for none.
struct removed_learner_record {
    // Surname. The list shows it before PD_NAME and leaves the record out when either of the two
    // is blank.
    fixed_text<30> PD_VAN;
    fixed_text<30> PD_NAME;
    // A 4-byte float holds whole numbers exactly up to 16,777,216; a larger admission number would
    // be rounded. The list treats 0 as no learner.
    float PD_T_NR;
    fixed_text<10> PD_S_NR;
    fixed_text<30> PD_O_VAN;
    fixed_text<5> PD_O_VRLTR;
    fixed_text<5> PD_O_TITEL;
    // Starts at byte 114, which is no multiple of 8. Copy the value out rather than bind a double
    // pointer or reference to it; the same holds for the other packed numbers at uneven offsets.
    double PD_DATUM;
    fixed_text<1> PD_AKTIEF;
    fixed_text<1> PD_GESLAG;
    // Birth date. The list wraps it in date_value, so that it is treated as a date and not as a
    // bare day count.
    double PD_G_DATUM;
    float PD_POS_GSN;
    float PD_JRE_ST;
    fixed_text<3> PD_IK_VB;
    fixed_text<3> PD_IK_NV;
    fixed_text<3> PD_IK_TOT;
    fixed_text<5> PD_SPAN;
    double PD_T_DATUM;
    fixed_text<3> PD_T_GRAAD;
    float PD_IMM_J;
    float PD_IMM_M;
    fixed_text<1> PD_RIGTING;
    // Trimmed by the list, since a class code shorter than three characters does not fill the
    // field.
    fixed_text<3> PD_KLAS;
    fixed_text<8> PD_KOSHUIS;
    fixed_text<3> PD_V_POS;
    fixed_text<10> PD_ID_NR;
    fixed_text<5> PD_SKOOL;
    fixed_text<30> PD_DOKTER;
    fixed_text<15> PD_DR_TELE;
    fixed_text<30> PD_DR_FNDS;
    fixed_text<30> PD_DR_F_NR;
    fixed_text<15> PD_MAGS_NR;
    fixed_text<3> PD_OGP_ST;
    float PD_OGP_JR;
    double PD_ED_VRA;
    double PD_ED_KRY;
    // One character, and the list passes it on as stored without turning it into a word.
    fixed_text<1> PD_TAAL;
    fixed_text<100> PD_MEMO; // the learner's remarks, cut to 100 characters
    // The prefix changes here, but the record does not: offsets run on from 447, straight after
    // the 100 characters of PD_MEMO.
    fixed_text<3> PX_RAS_1;
    fixed_text<3> PX_RAS_2;
    fixed_text<15> PX_EKS_NR;
    fixed_text<10> PX_UNV_CDE;
    fixed_text<10> PX_FAC_CDE;
    fixed_text<10> PX_CRS_CDE;
    // The three spare texts take bytes 498 to 797. They must stay even while empty, since without
    // them PX_NOEMNM would move from 798 to 498 and every later member with it.
    fixed_text<100> spare_text_1;
    fixed_text<100> spare_text_2;
    fixed_text<100> spare_text_3;
    fixed_text<30> PX_NOEMNM;
    fixed_text<3> PX_OBE_SD1;
    fixed_text<3> PX_OBE_SD2;
    fixed_text<3> PX_OBE_SD3;
    fixed_text<3> PX_OBE_SD4;
    fixed_text<3> PX_OBE_JP;
    fixed_text<3> PX_OBE_PP;
    fixed_text<20> PX_NT_USER;
    fixed_text<20> PX_NT_PASS; // never printed or exported
    fixed_text<1> PX_PRF_LNG;
    // These four are 2-byte numbers. As true is -1, compare them with 0 and not with 1.
    std::int16_t PX_BLIND; // flags: -1 true
    std::int16_t PX_DOOF;
    std::int16_t PX_GEBREK;
    std::int16_t PX_LSN;
    fixed_text<2> PX_PROV;
    fixed_text<1> PX_T_TRANS;
    float PX_KILOS;
    fixed_text<15> PX_SEL_NR;
    fixed_text<30> PX_MH_LID;
    fixed_text<13> PX_MH_ID;
    fixed_text<20> PX_MH_TEL;
    fixed_text<50> PX_MH_EPOS;
    fixed_text<30> PX_MH_ADR1;
    fixed_text<30> PX_MH_ADR2;
    fixed_text<30> PX_MH_ADR3;
    fixed_text<4> PX_MH_KODE;
    fixed_text<30> PX_MH_BRP;
    fixed_text<50> PX_MH_WERK;
    // The last 20 bytes, 1204 to 1223. A member added after it would lengthen the record and so
    // move the start of every record but the first.
    fixed_text<20> PX_MH_WTEL;
};

#pragma pack(pop)

// The length is also the step from one record to the next: record 3 starts at 2 * 1224 = 2448.
static_assert(sizeof(removed_learner_record) == 1224);
// The size alone would not notice two members changing places. Swapping PD_VAN and PD_NAME keeps
// 1224 bytes but puts PD_NAME at 0, and this line catches it.
static_assert(offsetof(removed_learner_record, PD_NAME) == 30);
static_assert(offsetof(removed_learner_record, PD_T_NR) == 60);
static_assert(offsetof(removed_learner_record, PD_S_NR) == 64);
static_assert(offsetof(removed_learner_record, PD_O_VAN) == 74);
static_assert(offsetof(removed_learner_record, PD_O_VRLTR) == 104);
static_assert(offsetof(removed_learner_record, PD_O_TITEL) == 109);
// Depends on the packing of 1: with 8-byte alignment the double would move from 114 to 120.
static_assert(offsetof(removed_learner_record, PD_DATUM) == 114);
static_assert(offsetof(removed_learner_record, PD_AKTIEF) == 122);
static_assert(offsetof(removed_learner_record, PD_GESLAG) == 123);
static_assert(offsetof(removed_learner_record, PD_G_DATUM) == 124);
static_assert(offsetof(removed_learner_record, PD_POS_GSN) == 132);
static_assert(offsetof(removed_learner_record, PD_JRE_ST) == 136);
static_assert(offsetof(removed_learner_record, PD_IK_VB) == 140);
static_assert(offsetof(removed_learner_record, PD_IK_NV) == 143);
static_assert(offsetof(removed_learner_record, PD_IK_TOT) == 146);
static_assert(offsetof(removed_learner_record, PD_SPAN) == 149);
static_assert(offsetof(removed_learner_record, PD_T_DATUM) == 154);
static_assert(offsetof(removed_learner_record, PD_T_GRAAD) == 162);
static_assert(offsetof(removed_learner_record, PD_IMM_J) == 165);
static_assert(offsetof(removed_learner_record, PD_IMM_M) == 169);
static_assert(offsetof(removed_learner_record, PD_RIGTING) == 173);
static_assert(offsetof(removed_learner_record, PD_KLAS) == 174);
static_assert(offsetof(removed_learner_record, PD_KOSHUIS) == 177);
static_assert(offsetof(removed_learner_record, PD_V_POS) == 185);
static_assert(offsetof(removed_learner_record, PD_ID_NR) == 188);
static_assert(offsetof(removed_learner_record, PD_SKOOL) == 198);
static_assert(offsetof(removed_learner_record, PD_DOKTER) == 203);
static_assert(offsetof(removed_learner_record, PD_DR_TELE) == 233);
static_assert(offsetof(removed_learner_record, PD_DR_FNDS) == 248);
static_assert(offsetof(removed_learner_record, PD_DR_F_NR) == 278);
static_assert(offsetof(removed_learner_record, PD_MAGS_NR) == 308);
static_assert(offsetof(removed_learner_record, PD_OGP_ST) == 323);
static_assert(offsetof(removed_learner_record, PD_OGP_JR) == 326);
static_assert(offsetof(removed_learner_record, PD_ED_VRA) == 330);
static_assert(offsetof(removed_learner_record, PD_ED_KRY) == 338);
static_assert(offsetof(removed_learner_record, PD_TAAL) == 346);
static_assert(offsetof(removed_learner_record, PD_MEMO) == 347);
static_assert(offsetof(removed_learner_record, PX_RAS_1) == 447);
static_assert(offsetof(removed_learner_record, PX_RAS_2) == 450);
static_assert(offsetof(removed_learner_record, PX_EKS_NR) == 453);
static_assert(offsetof(removed_learner_record, PX_UNV_CDE) == 468);
static_assert(offsetof(removed_learner_record, PX_FAC_CDE) == 478);
static_assert(offsetof(removed_learner_record, PX_CRS_CDE) == 488);
static_assert(offsetof(removed_learner_record, spare_text_1) == 498);
static_assert(offsetof(removed_learner_record, spare_text_2) == 598);
static_assert(offsetof(removed_learner_record, spare_text_3) == 698);
static_assert(offsetof(removed_learner_record, PX_NOEMNM) == 798);
static_assert(offsetof(removed_learner_record, PX_OBE_SD1) == 828);
static_assert(offsetof(removed_learner_record, PX_OBE_SD2) == 831);
static_assert(offsetof(removed_learner_record, PX_OBE_SD3) == 834);
static_assert(offsetof(removed_learner_record, PX_OBE_SD4) == 837);
static_assert(offsetof(removed_learner_record, PX_OBE_JP) == 840);
static_assert(offsetof(removed_learner_record, PX_OBE_PP) == 843);
static_assert(offsetof(removed_learner_record, PX_NT_USER) == 846);
static_assert(offsetof(removed_learner_record, PX_NT_PASS) == 866);
static_assert(offsetof(removed_learner_record, PX_PRF_LNG) == 886);
static_assert(offsetof(removed_learner_record, PX_BLIND) == 887);
static_assert(offsetof(removed_learner_record, PX_DOOF) == 889);
static_assert(offsetof(removed_learner_record, PX_GEBREK) == 891);
static_assert(offsetof(removed_learner_record, PX_LSN) == 893);
static_assert(offsetof(removed_learner_record, PX_PROV) == 895);
static_assert(offsetof(removed_learner_record, PX_T_TRANS) == 897);
static_assert(offsetof(removed_learner_record, PX_KILOS) == 898);
static_assert(offsetof(removed_learner_record, PX_SEL_NR) == 902);
static_assert(offsetof(removed_learner_record, PX_MH_LID) == 917);
static_assert(offsetof(removed_learner_record, PX_MH_ID) == 947);
static_assert(offsetof(removed_learner_record, PX_MH_TEL) == 960);
static_assert(offsetof(removed_learner_record, PX_MH_EPOS) == 980);
static_assert(offsetof(removed_learner_record, PX_MH_ADR1) == 1030);
static_assert(offsetof(removed_learner_record, PX_MH_ADR2) == 1060);
static_assert(offsetof(removed_learner_record, PX_MH_ADR3) == 1090);
static_assert(offsetof(removed_learner_record, PX_MH_KODE) == 1120);
static_assert(offsetof(removed_learner_record, PX_MH_BRP) == 1124);
static_assert(offsetof(removed_learner_record, PX_MH_WERK) == 1154);
static_assert(offsetof(removed_learner_record, PX_MH_WTEL) == 1204);

} // namespace tavro
