#pragma once

#include "platform/record_layout.h"

#include <array>
#include <cstddef>

namespace tavro {

#pragma pack(push, 1)

// Code lists and per-learner codes and levels of a grade and year folder. Only their
// converters write them and nothing in this suite reads them; element 0 of every array is
// not used.

// "lhm_kde_random.txt" (key "LHMKDE"): fifty codes per learner.
struct learner_code_list_record {
    float lhm_t_nr;
    std::array<fixed_text<3>, 51> lhm_pu;
};

// "lhp_kde_random.txt" (key "LHPKDE"): one code with its type, group and two pairs of texts.
struct code_definition_record {
    fixed_text<3> lhp_kode;
    fixed_text<1> lhp_tipe;
    fixed_text<10> lhp_grp;
    std::array<fixed_text<40>, 3> lhp_lb;
    std::array<fixed_text<30>, 3> lhp_kb;
};

// "kpk_random.txt" (key "KPK"): one code with a range for each of up to twenty grades.
struct graded_range_code_record {
    fixed_text<3> KPv_KODE;
    fixed_text<25> KPv_BSK1;
    fixed_text<25> KPv_BSK2;
    std::array<fixed_text<3>, 21> KPv_GRD; // blank where a position has no grade
    packed_array<float, 21> KPv_VAN;       // 0 where a position has no grade
    packed_array<float, 21> KPv_TOT;
};

// "KPD_random.txt" (key "KPD"): ten levels per learner with the dates on which each was
// reached and printed (0: no date).
struct learner_level_record {
    float KPD_T_NR;
    std::array<fixed_text<3>, 11> KPD_VLAK;
    packed_array<double, 11> KPD_DATUM_BEREIK;
    packed_array<double, 11> KPD_DATUM_GEDRUK;
};

#pragma pack(pop)

static_assert(sizeof(learner_code_list_record) == 157);
static_assert(offsetof(learner_code_list_record, lhm_pu) == 4);

static_assert(sizeof(code_definition_record) == 224);
static_assert(offsetof(code_definition_record, lhp_tipe) == 3);
static_assert(offsetof(code_definition_record, lhp_grp) == 4);
static_assert(offsetof(code_definition_record, lhp_lb) == 14);
static_assert(offsetof(code_definition_record, lhp_kb) == 134);

static_assert(sizeof(graded_range_code_record) == 284);
static_assert(offsetof(graded_range_code_record, KPv_BSK1) == 3);
static_assert(offsetof(graded_range_code_record, KPv_BSK2) == 28);
static_assert(offsetof(graded_range_code_record, KPv_GRD) == 53);
static_assert(offsetof(graded_range_code_record, KPv_VAN) == 116);
static_assert(offsetof(graded_range_code_record, KPv_TOT) == 200);

static_assert(sizeof(learner_level_record) == 213);
static_assert(offsetof(learner_level_record, KPD_VLAK) == 4);
static_assert(offsetof(learner_level_record, KPD_DATUM_BEREIK) == 37);
static_assert(offsetof(learner_level_record, KPD_DATUM_GEDRUK) == 125);

} // namespace tavro
