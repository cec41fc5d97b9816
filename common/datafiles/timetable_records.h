#pragma once

#include "platform/record_layout.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace tavro {

#pragma pack(push, 1)

// Files of the time-table product's year folder. The product owns what each field means;
// only the members this suite reads carry a meaning here.

// Record 1 of "skl_dta_random.txt" (key "RSTR_SKL"): texts only.
struct timetable_school_record {
    fixed_text<2> periods_per_day; // read as a whole number
    fixed_text<2> cycle_days;      // days of the time-table cycle, read as a whole number
    fixed_text<5> text_4;
    fixed_text<2> number_9;
    std::array<fixed_text<2>, 3> numbers_11; // entries 1 and 2 read as whole numbers
    std::array<fixed_text<2>, 3> texts_17;
    std::array<fixed_text<2>, 7> numbers_23;  // entries 1 to 6 read as whole numbers
    std::array<fixed_text<2>, 7> numbers_37;  // entries 1 to 6 read as whole numbers
    std::array<fixed_text<20>, 7> grid_texts; // shown in the time-table grid, entries 1 to 6
    std::array<fixed_text<11>, 46> column_texts;
};

// "Prs_Dta_random.txt" (key "RSTR_PRS").
struct timetable_staff_record {
    fixed_text<5> post_number;
    fixed_text<30> surname;
    fixed_text<30> names;
    fixed_text<5> code;
    double number_70;
    std::int16_t number_78;
    fixed_text<250> text_80;
};

// "rstr_vak_random.txt" or a named subject file (key "RSTR_VAK").
struct timetable_subject_record {
    fixed_text<5> code;
    fixed_text<30> name;
    float number_35;
    std::int16_t number_39;
    fixed_text<1> text_41;
    fixed_text<3> text_42;
    std::array<fixed_text<5>, 4> texts_45;
    std::int16_t number_65;
    fixed_text<1> text_67;
};

// "Pos_Dta_random.txt" (key "RSTR_POS"). The order of the grid cells is the time-table
// windows' to state.
struct post_time_table_record {
    fixed_text<5> post_number;
    fixed_text<30> name;
    std::array<fixed_text<15>, 143> cells;
    std::int16_t number_2180;
};

// "Kmr_Dta_random.txt" (key "RSTR_KMR").
struct timetable_room_record {
    fixed_text<5> post_number;
    fixed_text<30> name;
    std::array<fixed_text<15>, 143> cells;
};

#pragma pack(pop)

static_assert(sizeof(timetable_school_record) == 697);
static_assert(offsetof(timetable_school_record, cycle_days) == 2);
static_assert(offsetof(timetable_school_record, text_4) == 4);
static_assert(offsetof(timetable_school_record, number_9) == 9);
static_assert(offsetof(timetable_school_record, numbers_11) == 11);
static_assert(offsetof(timetable_school_record, texts_17) == 17);
static_assert(offsetof(timetable_school_record, numbers_23) == 23);
static_assert(offsetof(timetable_school_record, numbers_37) == 37);
static_assert(offsetof(timetable_school_record, grid_texts) == 51);
static_assert(offsetof(timetable_school_record, column_texts) == 191);

static_assert(sizeof(timetable_staff_record) == 330);
static_assert(offsetof(timetable_staff_record, surname) == 5);
static_assert(offsetof(timetable_staff_record, names) == 35);
static_assert(offsetof(timetable_staff_record, code) == 65);
static_assert(offsetof(timetable_staff_record, number_70) == 70);
static_assert(offsetof(timetable_staff_record, number_78) == 78);
static_assert(offsetof(timetable_staff_record, text_80) == 80);

static_assert(sizeof(timetable_subject_record) == 68);
static_assert(offsetof(timetable_subject_record, number_35) == 35);
static_assert(offsetof(timetable_subject_record, number_39) == 39);
static_assert(offsetof(timetable_subject_record, text_41) == 41);
static_assert(offsetof(timetable_subject_record, text_42) == 42);
static_assert(offsetof(timetable_subject_record, texts_45) == 45);
static_assert(offsetof(timetable_subject_record, number_65) == 65);
static_assert(offsetof(timetable_subject_record, text_67) == 67);

static_assert(sizeof(post_time_table_record) == 2182);
static_assert(offsetof(post_time_table_record, cells) == 35);
static_assert(offsetof(post_time_table_record, number_2180) == 2180);
static_assert(sizeof(timetable_room_record) == 2180);

} // namespace tavro
