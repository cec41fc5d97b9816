#pragma once

#include "platform/record_layout.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace tavro {

#pragma pack(push, 1)

// "prs_add_random.txt" (key "PRSADD"), one record per staff member, matched to the general
// record by the staff code.
struct staff_additional_record {
    fixed_text<5> staff_code; // the staff member's post number
    std::int16_t post_level;  // 1 to 4
    fixed_text<25> preferred_name;
    fixed_text<15> passport_number;
    fixed_text<15> work_permit_number;
    fixed_text<1> education_type; // "0" to "5": pre-grade R, grade R, primary, secondary, LSEN, student
    std::int16_t highest_qualification_code; // 1 to 4
    fixed_text<30> staff_category;
    // Per qualification row, the 1-based position in its list.
    packed_array<std::int16_t, 9> professional_qualification_codes;
    packed_array<std::int16_t, 9> academic_qualification_codes;
    packed_array<std::int16_t, 9> qualification_detail_codes;
    fixed_text<46> reserve_text;
};

// The 2016 layout of "prs_add_random.txt", kept after the upgrade as "prs_add_2016_random.txt".
struct staff_additional_record_2016 {
    fixed_text<5> staff_code;
    std::int16_t post_level;
    fixed_text<25> preferred_name;
    fixed_text<15> passport_number;
    fixed_text<15> work_permit_number;
    fixed_text<1> dropped_text; // not carried over
};

// "prs_vak_random.txt" (key "PRSVAK"). Ten subject entries (elements 1 to 10 of the lists),
// each with five further subject rows in the tables. Table element (entry i, row j) is at
// position i + 11 j (staff_subject_table_index); index 0 of each dimension stays empty.
struct staff_subjects_record {
    fixed_text<5> staff_code;
    std::array<fixed_text<8>, 66> table_subject_code;
    std::array<fixed_text<3>, 66> table_subject_grade;
    packed_array<std::int16_t, 66> table_years_training;
    packed_array<std::int16_t, 66> table_years_teaching;
    std::array<fixed_text<8>, 11> subject_code;
    std::array<fixed_text<3>, 11> subject_grade;
    packed_array<std::int16_t, 11> years_training;
    packed_array<std::int16_t, 11> years_teaching;
};

constexpr std::size_t staff_subject_table_index(int entry, int row)
{
    return static_cast<std::size_t>(entry + 11 * row);
}

// "prs_nme_random.txt" (key "PRSNME"). Only the staff code is read by this suite.
struct staff_teaching_record {
    fixed_text<5> staff_code;
    fixed_text<30> staff_name;
    fixed_text<5> class_1;
    fixed_text<5> class_2;
    fixed_text<5> class_3;
    std::array<fixed_text<3>, 21> grades;
    std::array<fixed_text<5>, 21> subjects;
    std::array<fixed_text<3>, 21> combinations;
};

// "lurits_random.txt" (key "PRSLURITS"), filled from "lurits_staffid.txt". The two extra
// values are stored as the import gives them; nothing in this suite reads them.
struct lurits_staff_record {
    fixed_text<13> id_number;
    fixed_text<9> lurits_number;
    std::int16_t extra_value_1;
    std::int16_t extra_value_2;
};

// "prs_afw_random.txt" (key "PRSAFW"), one record per staff member. Index = day of the year;
// element 0 is not used.
struct staff_absence_record {
    fixed_text<5> staff_code; // the staff member's post number
    std::array<fixed_text<1>, 371> day_marks;
    std::array<fixed_text<2>, 371> day_reasons;
};

// The 2014 layout of "prs_afw_random.txt", kept after the upgrade as "prs_afw_2014_random.txt".
// Mark block k holds days 120 (k - 1) + 1 to 120 k, one character a day; the reason blocks
// hold two characters a day in the same order.
struct staff_absence_record_2014 {
    fixed_text<5> staff_code;
    std::array<fixed_text<120>, 3> mark_blocks;
    std::array<fixed_text<240>, 3> reason_blocks;
};

#pragma pack(pop)

static_assert(sizeof(staff_additional_record) == 195);
static_assert(offsetof(staff_additional_record, staff_code) == 0);
static_assert(offsetof(staff_additional_record, post_level) == 5);
static_assert(offsetof(staff_additional_record, preferred_name) == 7);
static_assert(offsetof(staff_additional_record, passport_number) == 32);
static_assert(offsetof(staff_additional_record, work_permit_number) == 47);
static_assert(offsetof(staff_additional_record, education_type) == 62);
static_assert(offsetof(staff_additional_record, highest_qualification_code) == 63);
static_assert(offsetof(staff_additional_record, staff_category) == 65);
static_assert(offsetof(staff_additional_record, professional_qualification_codes) == 95);
static_assert(offsetof(staff_additional_record, academic_qualification_codes) == 113);
static_assert(offsetof(staff_additional_record, qualification_detail_codes) == 131);
static_assert(offsetof(staff_additional_record, reserve_text) == 149);

static_assert(sizeof(staff_additional_record_2016) == 63);
static_assert(offsetof(staff_additional_record_2016, post_level) == 5);
static_assert(offsetof(staff_additional_record_2016, preferred_name) == 7);
static_assert(offsetof(staff_additional_record_2016, passport_number) == 32);
static_assert(offsetof(staff_additional_record_2016, work_permit_number) == 47);
static_assert(offsetof(staff_additional_record_2016, dropped_text) == 62);

static_assert(sizeof(staff_subjects_record) == 1160);
static_assert(offsetof(staff_subjects_record, table_subject_code) == 5);
static_assert(offsetof(staff_subjects_record, table_subject_grade) == 533);
static_assert(offsetof(staff_subjects_record, table_years_training) == 731);
static_assert(offsetof(staff_subjects_record, table_years_teaching) == 863);
static_assert(offsetof(staff_subjects_record, subject_code) == 995);
static_assert(offsetof(staff_subjects_record, subject_grade) == 1083);
static_assert(offsetof(staff_subjects_record, years_training) == 1116);
static_assert(offsetof(staff_subjects_record, years_teaching) == 1138);

static_assert(sizeof(staff_teaching_record) == 281);
static_assert(offsetof(staff_teaching_record, staff_name) == 5);
static_assert(offsetof(staff_teaching_record, class_1) == 35);
static_assert(offsetof(staff_teaching_record, class_2) == 40);
static_assert(offsetof(staff_teaching_record, class_3) == 45);
static_assert(offsetof(staff_teaching_record, grades) == 50);
static_assert(offsetof(staff_teaching_record, subjects) == 113);
static_assert(offsetof(staff_teaching_record, combinations) == 218);

static_assert(sizeof(lurits_staff_record) == 26);
static_assert(offsetof(lurits_staff_record, lurits_number) == 13);
static_assert(offsetof(lurits_staff_record, extra_value_1) == 22);
static_assert(offsetof(lurits_staff_record, extra_value_2) == 24);

static_assert(sizeof(staff_absence_record) == 1118);
static_assert(offsetof(staff_absence_record, day_marks) == 5);
static_assert(offsetof(staff_absence_record, day_reasons) == 376);

static_assert(sizeof(staff_absence_record_2014) == 1085);
static_assert(offsetof(staff_absence_record_2014, mark_blocks) == 5);
static_assert(offsetof(staff_absence_record_2014, reason_blocks) == 365);

// An additional record as a new staff member starts: texts blank, numbers 0.
inline staff_additional_record blank_staff_additional_record()
{
    auto record = zeroed_record<staff_additional_record>();
    blank_members(record, &staff_additional_record::staff_code, &staff_additional_record::preferred_name,
                  &staff_additional_record::passport_number, &staff_additional_record::work_permit_number,
                  &staff_additional_record::education_type, &staff_additional_record::staff_category,
                  &staff_additional_record::reserve_text);
    return record;
}

} // namespace tavro
