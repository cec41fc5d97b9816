/*
 * Describes one school's settings as a fixed image of 1119 bytes, so that a record read from the
 * file can be used through named members and written back unchanged in shape. Packing removes the
 * gaps the compiler would put between members, which makes declaration order and member sizes the
 * file format itself. The assertions after the structure check the total and the place of each
 * member when the program is built, so a layout change stops the build before it can shift data in
 * existing files.
 */
#pragma once

#include "platform/record_layout.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace tavro {

#pragma pack(push, 1)

// Record 1 of "skl_dta_random.txt" (key "SKL") in a general year folder. Every writer reads
// record 1, changes only its own members and writes the whole record back, so members that
// nothing here reads keep the bytes other programs gave them.
struct school_record {
    fixed_text<50> SD_SKOOL;
    fixed_text<25> SD_KRING;
    fixed_text<30> SD_SNTR_NM;
    fixed_text<10> SD_SNTR_NR;
    fixed_text<30> SD_ADRES1;
    fixed_text<30> SD_ADRES2;
    fixed_text<30> SD_ADRES3;
    fixed_text<4> SD_KODE;
    fixed_text<15> SD_FOON;
    fixed_text<15> SD_FAKS;
    fixed_text<2> SD_PROV;
    // Starts at the odd offset 241; without packing it would move to 244 and push everything after
    // it along. Read it by value: a plain float pointer or reference to it would be misaligned.
    float SD_T_NR;
    // 21 entries of 3 bytes take 63 bytes, entry 0 included although no grade is kept there. Entry
    // n starts at 245 + 3n, so entry 1 is at 248 and entry 20 at 305. A loop over the grades
    // starts at 1.
    std::array<fixed_text<3>, 21> SD_ST; // grade codes, entries 1 to 20; blank is no grade
    packed_array<std::int16_t, 21> SD_OBE;
    // Runs parallel to SD_ST: moving or removing a grade in one array without the other gives a
    // grade the wrong print name.
    std::array<fixed_text<3>, 21> SD_NME; // print name of the grade in the same entry of SD_ST
    std::int16_t SD_TME_OUT;
    fixed_text<1> SD_T_O_TPE;
    fixed_text<5> SD_DIST_NR;
    fixed_text<25> SD_DISTRIK;
    // Text, not a number: a year of four digits fills it completely, and a test for "off" must
    // accept both "0" and blank.
    fixed_text<4> lurits_check_year; // "0" or blank: check off; a year: on
    fixed_text<5> SD_USE_CDE;
    std::int16_t SD_OUDSTES;
    fixed_text<50> SD_EMAIL;
    std::int16_t SD_AKA_MAX;
    std::int16_t SD_S_T_MAX;
    std::int16_t SD_N_A_MAX;
    fixed_text<25> SD_STREEK;
    fixed_text<25> SD_WYK; // the school number; its first digit gives the province
    fixed_text<1> SD_OD_LOGO;
    fixed_text<30> SX_HOOF;
    fixed_text<30> SX_S_ADJ1;
    fixed_text<30> SX_S_ADJ2;
    fixed_text<30> SX_ADJ;
    fixed_text<30> SX_DPO;
    fixed_text<30> SX_SVO_NME;
    fixed_text<30> SX_SVO_T_A;
    fixed_text<30> SX_SVO_T_E;
    fixed_text<50> SX_DEPT_NM;
    fixed_text<50> SX_USER1;
    fixed_text<12> SX_SEL_1;
    fixed_text<50> SX_USER2;
    fixed_text<12> SX_SEL_2;
    // A C++ true converts to 1, so a writer has to store -1 itself; a reader that compares with 1
    // would miss a set value.
    std::int16_t SX_EXPRESS; // -1 true
    fixed_text<25> SD_S_ADR1;
    fixed_text<25> SD_S_ADR2;
    fixed_text<25> SD_S_ADR3;
    fixed_text<4> SD_S_KODE;
    fixed_text<5> SD_FOON_K;
    fixed_text<5> SD_FAKS_K;
    fixed_text<5> SX_TTL_HF;
    fixed_text<5> SX_VRL_HF;
    fixed_text<5> SX_FNK_HF;
    fixed_text<15> SX_FNR_HF;
    fixed_text<5> SX_SNK_HF;
    // The record ends here, at 1104 + 15 = 1119. A member added after it lengthens the record, and
    // files written at the present length would no longer match it.
    fixed_text<15> SX_SNR_HF;
};

#pragma pack(pop)

// The total alone would not notice two members of equal size changing places: SD_ADRES1 and
// SD_ADRES2 swapped still give 1119, but fail their own assertions at 115 and 145.
static_assert(sizeof(school_record) == 1119);
// Each offset is the one before plus that member's size, as 0 + 50 = 50 and 50 + 25 = 75.
// Lengthening one member therefore fails the assertions of those after it, and the first to fail
// points just past the change.
static_assert(offsetof(school_record, SD_SKOOL) == 0);
static_assert(offsetof(school_record, SD_KRING) == 50);
static_assert(offsetof(school_record, SD_SNTR_NM) == 75);
static_assert(offsetof(school_record, SD_SNTR_NR) == 105);
static_assert(offsetof(school_record, SD_ADRES1) == 115);
static_assert(offsetof(school_record, SD_ADRES2) == 145);
static_assert(offsetof(school_record, SD_ADRES3) == 175);
static_assert(offsetof(school_record, SD_KODE) == 205);
static_assert(offsetof(school_record, SD_FOON) == 209);
static_assert(offsetof(school_record, SD_FAKS) == 224);
static_assert(offsetof(school_record, SD_PROV) == 239);
static_assert(offsetof(school_record, SD_T_NR) == 241);
// The three grade arrays follow each other: 245 + 63 = 308, 308 + 21 * 2 = 350, 350 + 63 = 413.
static_assert(offsetof(school_record, SD_ST) == 245);
static_assert(offsetof(school_record, SD_OBE) == 308);
static_assert(offsetof(school_record, SD_NME) == 350);
static_assert(offsetof(school_record, SD_TME_OUT) == 413);
static_assert(offsetof(school_record, SD_T_O_TPE) == 415);
static_assert(offsetof(school_record, SD_DIST_NR) == 416);
static_assert(offsetof(school_record, SD_DISTRIK) == 421);
static_assert(offsetof(school_record, lurits_check_year) == 446);
static_assert(offsetof(school_record, SD_USE_CDE) == 450);
static_assert(offsetof(school_record, SD_OUDSTES) == 455);
static_assert(offsetof(school_record, SD_EMAIL) == 457);
static_assert(offsetof(school_record, SD_AKA_MAX) == 507);
static_assert(offsetof(school_record, SD_S_T_MAX) == 509);
static_assert(offsetof(school_record, SD_N_A_MAX) == 511);
static_assert(offsetof(school_record, SD_STREEK) == 513);
static_assert(offsetof(school_record, SD_WYK) == 538);
static_assert(offsetof(school_record, SD_OD_LOGO) == 563);
static_assert(offsetof(school_record, SX_HOOF) == 564);
static_assert(offsetof(school_record, SX_S_ADJ1) == 594);
static_assert(offsetof(school_record, SX_S_ADJ2) == 624);
static_assert(offsetof(school_record, SX_ADJ) == 654);
static_assert(offsetof(school_record, SX_DPO) == 684);
static_assert(offsetof(school_record, SX_SVO_NME) == 714);
static_assert(offsetof(school_record, SX_SVO_T_A) == 744);
static_assert(offsetof(school_record, SX_SVO_T_E) == 774);
static_assert(offsetof(school_record, SX_DEPT_NM) == 804);
static_assert(offsetof(school_record, SX_USER1) == 854);
static_assert(offsetof(school_record, SX_SEL_1) == 904);
static_assert(offsetof(school_record, SX_USER2) == 916);
static_assert(offsetof(school_record, SX_SEL_2) == 966);
// The two-byte flag sits between text members: 966 + 12 = 978, and the next begins at 980.
static_assert(offsetof(school_record, SX_EXPRESS) == 978);
static_assert(offsetof(school_record, SD_S_ADR1) == 980);
static_assert(offsetof(school_record, SD_S_ADR2) == 1005);
static_assert(offsetof(school_record, SD_S_ADR3) == 1030);
static_assert(offsetof(school_record, SD_S_KODE) == 1055);
static_assert(offsetof(school_record, SD_FOON_K) == 1059);
static_assert(offsetof(school_record, SD_FAKS_K) == 1064);
static_assert(offsetof(school_record, SX_TTL_HF) == 1069);
static_assert(offsetof(school_record, SX_VRL_HF) == 1074);
static_assert(offsetof(school_record, SX_FNK_HF) == 1079);
static_assert(offsetof(school_record, SX_FNR_HF) == 1084);
static_assert(offsetof(school_record, SX_SNK_HF) == 1099);
static_assert(offsetof(school_record, SX_SNR_HF) == 1104);

} // namespace tavro
