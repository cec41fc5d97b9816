/*
 * Defines the staff record byte for byte as it lies in the file, so that a record can be read into
 * the struct and written from it without converting members one by one. Packing removes the
 * padding a compiler would otherwise insert, and the assertions after the struct stop the build
 * when a member moves or changes size. The field table of set_staff_field takes its offsets and
 * widths from this struct. A new record should start from blank_staff_general_record, because a
 * plain declaration leaves the bytes undefined.
 */
#pragma once

#include "platform/record_layout.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tavro {

#pragma pack(push, 1)

// "prs_alg_random.txt" (key "PRSALG"), the main record of a staff member. Dates are day
// counts (0 = none). Arrays are stored element 0 first; only elements 1 and up are used.
struct staff_general_record {
    // The text members have fixed widths and no room for a terminator, so a value that fills its
    // member runs straight up to the next one.
    fixed_text<5> post_number; // the staff code the other staff files key on
    fixed_text<1> status_mark; // blank: current staff member; "D": removed
    fixed_text<30> surname;
    fixed_text<30> first_names;
    fixed_text<5> title;
    fixed_text<30> maiden_name;
    fixed_text<10> persal_number;
    fixed_text<1> gender;
    fixed_text<13> id_number;
    // Packing puts this double at offset 125, which is no multiple of 8. Read or assign it by
    // value or with memcpy; a pointer or reference to double must not be bound to it.
    double birth_date;
    fixed_text<1> marital_status;   // G, O, S, V, W or A
    fixed_text<1> breadwinner_mark; // blank or "N": no; anything else: yes
    fixed_text<30> union_name;
    fixed_text<1> appointing_body; // "O" education department, "B" governing body
    fixed_text<5> population_group;
    fixed_text<5> home_language;
    fixed_text<5> disability;
    fixed_text<1> tenure; // "P" permanent, "T" temporary
    fixed_text<5> language_ability;
    // A 2-byte binary number between text members, so blanks here do not mean "nothing entered":
    // two blank bytes read as 8224. Zero has to be stored explicitly.
    std::int16_t reqv_level;
    fixed_text<5> class_name; // an educator's class; "PSS", "PS" or "ADMIN" for other staff
    fixed_text<5> register_class;
    fixed_text<25> postal_address_1;
    fixed_text<25> postal_address_2;
    fixed_text<25> postal_address_3;
    // As text the code keeps its leading zeros: "0001" stays four characters, where a number would
    // become 1.
    fixed_text<4> postal_code;
    fixed_text<25> home_address_1;
    fixed_text<25> home_address_2;
    fixed_text<25> home_address_3;
    fixed_text<4> home_postal_code;
    fixed_text<15> home_phone;
    fixed_text<15> work_phone;
    // Three characters narrower than the other phone members, so a number of 13 characters fits
    // work_phone but loses its last character here.
    fixed_text<12> cell_phone;
    fixed_text<15> other_phone;
    fixed_text<1> language_mark;
    fixed_text<5> church;
    fixed_text<50> email_address;
    std::int16_t ict_level;
    fixed_text<30> spouse_name;
    fixed_text<13> spouse_id_number;
    fixed_text<15> spouse_home_phone;
    fixed_text<50> spouse_email_address;
    fixed_text<15> spouse_work_phone;
    fixed_text<12> spouse_cell_phone;
    fixed_text<15> spouse_other_phone;
    fixed_text<30> medical_aid_name;
    fixed_text<20> medical_aid_number;
    fixed_text<30> medical_aid_main_member;
    fixed_text<13> main_member_id_number;
    fixed_text<30> contact_person;
    fixed_text<15> contact_number;
    // Field numbers jump from 51 (contact_number) to 62 (bank_name) across the two child arrays.
    // Code that changes them works on the record directly, and clear_staff_record leaves them as
    // they were.
    std::array<fixed_text<30>, 6> child_names; // no field numbers
    packed_array<double, 6> child_birth_dates; // no field numbers
    fixed_text<30> bank_name;
    fixed_text<15> branch_number;
    fixed_text<15> bank_phone;
    fixed_text<15> bank_fax;
    fixed_text<30> bank_contact_person;
    fixed_text<10> account_type;
    fixed_text<15> account_number;
    fixed_text<15> tax_number;
    fixed_text<1> contract_mark;
    // Whole amounts from -32768 to 32767. Set through set_staff_field, 12500.50 is stored as
    // 12500, since halves round to the even number, and 40000 is refused.
    std::int16_t salary;
    fixed_text<1> tax_deduction_mark;
    std::int16_t tax_amount;
    fixed_text<1> payment_type;
    fixed_text<30> account_holder;
    // The five qualification arrays follow one another whole, not entry by entry: element 1 of the
    // five is reached through fields 76, 84, 92, 100 and 108. Element 0 takes up room in the file
    // as well, so this array covers 9 * 30 = 270 bytes.
    std::array<fixed_text<30>, 9> qualification;
    std::array<fixed_text<30>, 9> qualification_institution;
    // The elements must lie without gaps: 9 * 2 = 18 bytes, from offset 1710 to 1728, where the
    // next array starts.
    packed_array<std::int16_t, 9> qualification_year;
    std::array<fixed_text<30>, 9> qualification_subjects;
    std::array<fixed_text<1>, 9> qualification_kind; // "P" professional, "A" academic, "D" detail
    fixed_text<15> sace_number;
    fixed_text<15> highest_qualification;
    double department_appointment_date;
    double school_appointment_date;
    // Eleven elements give ten usable ones, fields 120 to 129. The three arrays after it have the
    // same count, and their number ranges rely on that.
    std::array<fixed_text<50>, 11> appointment_institution;
    std::array<fixed_text<30>, 11> appointment_post_type;
    std::array<fixed_text<1>, 11> appointment_tenure; // "T" or "P"
    packed_array<double, 11> appointment_date;
    // Eight separate 2-byte numbers, not an array, so the first of them is used too: fields 160 to
    // 167 map to them one to one.
    std::int16_t years_at_school;
    std::int16_t years_in_province;
    std::int16_t years_outside_education;
    std::int16_t years_in_education;
    std::int16_t years_as_department_head;
    std::int16_t years_as_deputy_principal;
    std::int16_t years_as_senior_deputy;
    std::int16_t years_as_principal;
    // Six elements give five usable ones, fields 168 to 172; the same holds for the other arrays
    // of six below that have field numbers.
    std::array<fixed_text<30>, 6> other_school_institution;
    packed_array<double, 6> other_school_from_date;
    packed_array<double, 6> other_school_to_date;
    packed_array<std::int16_t, 6> other_school_years;
    // Texts are short here: 8 characters for the subject and 3 for the grade, and set_staff_field
    // cuts what is longer without an error.
    std::array<fixed_text<8>, 11> taught_subject;
    std::array<fixed_text<3>, 11> taught_grade;
    packed_array<std::int16_t, 11> taught_years;
    std::array<fixed_text<30>, 6> activity_name;
    std::array<fixed_text<20>, 6> activity_team;
    packed_array<std::int16_t, 6> activity_years;
    std::array<fixed_text<30>, 6> outside_place;
    std::array<fixed_text<20>, 6> outside_position;
    // The last member: field 247 is element 5, at 4091 + 5 * 2 = 4101, and fills the record's
    // final two bytes.
    packed_array<std::int16_t, 6> outside_years;
};

#pragma pack(pop)

// The record length in the file. Without pack(1) the doubles would be aligned and the struct would
// grow, so this also catches lost packing.
static_assert(sizeof(staff_general_record) == 4103);
// The size alone would miss changes that cancel out. With surname at 31 and first_names at 29
// characters the total stays 4103, but title's neighbour first_names would start at 37 instead of
// 36, and its check fails.
static_assert(offsetof(staff_general_record, post_number) == 0);
static_assert(offsetof(staff_general_record, status_mark) == 5);
static_assert(offsetof(staff_general_record, surname) == 6);
static_assert(offsetof(staff_general_record, first_names) == 36);
static_assert(offsetof(staff_general_record, title) == 66);
static_assert(offsetof(staff_general_record, maiden_name) == 71);
static_assert(offsetof(staff_general_record, persal_number) == 101);
static_assert(offsetof(staff_general_record, gender) == 111);
static_assert(offsetof(staff_general_record, id_number) == 112);
static_assert(offsetof(staff_general_record, birth_date) == 125);
static_assert(offsetof(staff_general_record, marital_status) == 133);
static_assert(offsetof(staff_general_record, breadwinner_mark) == 134);
static_assert(offsetof(staff_general_record, union_name) == 135);
static_assert(offsetof(staff_general_record, appointing_body) == 165);
static_assert(offsetof(staff_general_record, population_group) == 166);
static_assert(offsetof(staff_general_record, home_language) == 171);
static_assert(offsetof(staff_general_record, disability) == 176);
static_assert(offsetof(staff_general_record, tenure) == 181);
static_assert(offsetof(staff_general_record, language_ability) == 182);
static_assert(offsetof(staff_general_record, reqv_level) == 187);
static_assert(offsetof(staff_general_record, class_name) == 189);
static_assert(offsetof(staff_general_record, register_class) == 194);
static_assert(offsetof(staff_general_record, postal_address_1) == 199);
static_assert(offsetof(staff_general_record, postal_address_2) == 224);
static_assert(offsetof(staff_general_record, postal_address_3) == 249);
static_assert(offsetof(staff_general_record, postal_code) == 274);
static_assert(offsetof(staff_general_record, home_address_1) == 278);
static_assert(offsetof(staff_general_record, home_address_2) == 303);
static_assert(offsetof(staff_general_record, home_address_3) == 328);
static_assert(offsetof(staff_general_record, home_postal_code) == 353);
static_assert(offsetof(staff_general_record, home_phone) == 357);
static_assert(offsetof(staff_general_record, work_phone) == 372);
static_assert(offsetof(staff_general_record, cell_phone) == 387);
static_assert(offsetof(staff_general_record, other_phone) == 399);
static_assert(offsetof(staff_general_record, language_mark) == 414);
static_assert(offsetof(staff_general_record, church) == 415);
static_assert(offsetof(staff_general_record, email_address) == 420);
static_assert(offsetof(staff_general_record, ict_level) == 470);
static_assert(offsetof(staff_general_record, spouse_name) == 472);
static_assert(offsetof(staff_general_record, spouse_id_number) == 502);
static_assert(offsetof(staff_general_record, spouse_home_phone) == 515);
static_assert(offsetof(staff_general_record, spouse_email_address) == 530);
static_assert(offsetof(staff_general_record, spouse_work_phone) == 580);
static_assert(offsetof(staff_general_record, spouse_cell_phone) == 595);
static_assert(offsetof(staff_general_record, spouse_other_phone) == 607);
static_assert(offsetof(staff_general_record, medical_aid_name) == 622);
static_assert(offsetof(staff_general_record, medical_aid_number) == 652);
static_assert(offsetof(staff_general_record, medical_aid_main_member) == 672);
static_assert(offsetof(staff_general_record, main_member_id_number) == 702);
static_assert(offsetof(staff_general_record, contact_person) == 715);
static_assert(offsetof(staff_general_record, contact_number) == 745);
static_assert(offsetof(staff_general_record, child_names) == 760);
// 760 + 6 * 30 = 940, and six doubles of 8 bytes then lead to bank_name at 988. A different number
// of children would therefore break the checks from here on.
static_assert(offsetof(staff_general_record, child_birth_dates) == 940);
static_assert(offsetof(staff_general_record, bank_name) == 988);
static_assert(offsetof(staff_general_record, branch_number) == 1018);
static_assert(offsetof(staff_general_record, bank_phone) == 1033);
static_assert(offsetof(staff_general_record, bank_fax) == 1048);
static_assert(offsetof(staff_general_record, bank_contact_person) == 1063);
static_assert(offsetof(staff_general_record, account_type) == 1093);
static_assert(offsetof(staff_general_record, account_number) == 1103);
static_assert(offsetof(staff_general_record, tax_number) == 1118);
static_assert(offsetof(staff_general_record, contract_mark) == 1133);
static_assert(offsetof(staff_general_record, salary) == 1134);
static_assert(offsetof(staff_general_record, tax_deduction_mark) == 1136);
// Shows the packing at work: the one-byte mark at 1136 is followed directly by this number at the
// odd offset 1137, where normal alignment would have moved it to 1138.
static_assert(offsetof(staff_general_record, tax_amount) == 1137);
static_assert(offsetof(staff_general_record, payment_type) == 1139);
static_assert(offsetof(staff_general_record, account_holder) == 1140);
static_assert(offsetof(staff_general_record, qualification) == 1170);
static_assert(offsetof(staff_general_record, qualification_institution) == 1440);
static_assert(offsetof(staff_general_record, qualification_year) == 1710);
static_assert(offsetof(staff_general_record, qualification_subjects) == 1728);
static_assert(offsetof(staff_general_record, qualification_kind) == 1998);
static_assert(offsetof(staff_general_record, sace_number) == 2007);
static_assert(offsetof(staff_general_record, highest_qualification) == 2022);
static_assert(offsetof(staff_general_record, department_appointment_date) == 2037);
static_assert(offsetof(staff_general_record, school_appointment_date) == 2045);
static_assert(offsetof(staff_general_record, appointment_institution) == 2053);
static_assert(offsetof(staff_general_record, appointment_post_type) == 2603);
static_assert(offsetof(staff_general_record, appointment_tenure) == 2933);
static_assert(offsetof(staff_general_record, appointment_date) == 2944);
// 2944 + 11 * 8 = 3032, so element 0 of the dates is counted in; the eight year counts then take
// 16 bytes up to 3048.
static_assert(offsetof(staff_general_record, years_at_school) == 3032);
static_assert(offsetof(staff_general_record, years_in_province) == 3034);
static_assert(offsetof(staff_general_record, years_outside_education) == 3036);
static_assert(offsetof(staff_general_record, years_in_education) == 3038);
static_assert(offsetof(staff_general_record, years_as_department_head) == 3040);
static_assert(offsetof(staff_general_record, years_as_deputy_principal) == 3042);
static_assert(offsetof(staff_general_record, years_as_senior_deputy) == 3044);
static_assert(offsetof(staff_general_record, years_as_principal) == 3046);
static_assert(offsetof(staff_general_record, other_school_institution) == 3048);
static_assert(offsetof(staff_general_record, other_school_from_date) == 3228);
static_assert(offsetof(staff_general_record, other_school_to_date) == 3276);
static_assert(offsetof(staff_general_record, other_school_years) == 3324);
static_assert(offsetof(staff_general_record, taught_subject) == 3336);
static_assert(offsetof(staff_general_record, taught_grade) == 3424);
static_assert(offsetof(staff_general_record, taught_years) == 3457);
static_assert(offsetof(staff_general_record, activity_name) == 3479);
static_assert(offsetof(staff_general_record, activity_team) == 3659);
static_assert(offsetof(staff_general_record, activity_years) == 3779);
static_assert(offsetof(staff_general_record, outside_place) == 3791);
static_assert(offsetof(staff_general_record, outside_position) == 3971);
// 4091 + 6 * 2 = 4103, which meets the size asserted above, so no bytes are left over at the end.
static_assert(offsetof(staff_general_record, outside_years) == 4091);

// A general record as a new staff member starts: texts blank, numbers 0, dates the zero date.
inline staff_general_record blank_staff_general_record()
{
    staff_general_record r;
    // Blanks the bytes of numbers and dates too, which would then hold meaningless nonzero values;
    // the assignments below must therefore cover each numeric member. A number or date added to
    // the struct needs its own line here. The cast to void* marks the byte-wise fill of a struct
    // as intended.
    std::memset(static_cast<void*>(&r), ' ', sizeof r);
    r.birth_date = 0;
    r.reqv_level = 0;
    r.ict_level = 0;
    // fill sets element 0 and the children's dates as well, which clear_staff_record does not
    // touch, so this gives a wholly blank record where that function leaves parts standing.
    r.child_birth_dates.fill(0);
    r.salary = 0;
    r.tax_amount = 0;
    r.qualification_year.fill(0);
    r.department_appointment_date = 0;
    r.school_appointment_date = 0;
    r.appointment_date.fill(0);
    r.years_at_school = r.years_in_province = r.years_outside_education = r.years_in_education = 0;
    r.years_as_department_head = r.years_as_deputy_principal = r.years_as_senior_deputy =
        r.years_as_principal = 0;
    r.other_school_from_date.fill(0);
    r.other_school_to_date.fill(0);
    r.other_school_years.fill(0);
    r.taught_years.fill(0);
    r.activity_years.fill(0);
    r.outside_years.fill(0);
    // Nothing is written and the "PRSALG" buffer is not touched; the caller gets a copy to fill
    // in. Its post number is still blank, while its blank status mark already counts as a current
    // staff member.
    return r;
}

} // namespace tavro
