#pragma once

#include <QString>

namespace tavro {

struct opened_staff_records;

// What the general-details window shows of a staff member, box by box, as texts the user can
// change. The options hold the position of the chosen one, -1 for none.
struct staff_general_values {
    QString status_mark;
    QString post_number;
    QString lurits_number;
    QString surname;
    QString first_names;
    QString title;
    bool breadwinner = false;
    QString maiden_name;
    QString preferred_name;
    QString gender;
    QString persal_number;
    QString id_number;
    QString sace_number;
    QString birth_date;
    QString ict_level;
    QString passport_number;
    QString work_permit_number;
    QString marital_status;
    QString qualification; // highest qualification (educators) or personnel category
    QString union_name;
    QString union_number;
    QString population_group;
    QString home_language;
    QString disability;
    QString language_ability;
    QString reqv;
    QString class_name;
    QString register_class;
    int appointing_body = -1; // 0 education department, 1 governing body
    int tenure = -1;          // 0 permanent, 1 temporary
    int teaching_level = -1;  // 0 pre-grade R to 5 student
};

// The boxes as the browser fills them from the member's records: texts trimmed, numbers as
// their decimal text, the birth date from the identity number.
staff_general_values general_values_of(const opened_staff_records& member);

// The value of the digits a box starts with, rounded; 0 when it starts with none.
int leading_box_number(const QString& box);

// The birth-date box as a date: the zero date for a blank box or the placeholder, after the
// identity number had its say; nothing for a text that is no date.
struct birth_date_reading {
    bool valid = true;
    double days = 0;
};
birth_date_reading read_birth_date_box(const QString& box, const QString& id_number);

// Puts the boxes into the member's general and additional records, as the save stores them:
// texts cut or padded, coded boxes by their leading number, years in education at least 1 and
// at least the years at the school and in the province. Every other field stays as read. With
// the boxes as the window opened (`opened`), only the boxes that differ from them are put, and
// nothing at all when none does.
void store_general_values(const staff_general_values& values, double birth_date, opened_staff_records& member,
                          const staff_general_values* opened = nullptr);

} // namespace tavro
