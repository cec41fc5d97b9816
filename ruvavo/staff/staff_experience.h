#pragma once

#include <QString>

#include <array>

namespace tavro {

struct opened_staff_records;

// The experience page's values as texts: the post level, the eight years boxes and the rows
// of its four grids (row n for entry n; row 0 unused).
struct experience_values {
    QString post_level;
    std::array<QString, 9> years{}; // 1 at this school ... 8 as principal
    std::array<std::array<QString, 4>, 6> other_schools{};   // institution, from, to, years
    std::array<std::array<QString, 4>, 11> subjects{};       // subject, grade, training, teaching
    std::array<std::array<QString, 3>, 6> extramural{};      // activity, team, years
    std::array<std::array<QString, 3>, 6> extracurricular{}; // place, position, years

    bool operator==(const experience_values&) const = default;
};

// The name of the post level (0) and of the years boxes 1 to 8, in the user's language: the
// page's captions, and the box a refusal names.
QString experience_years_name(std::size_t box);

// What the page shows of the member: an entry whose first text is empty stays a blank row.
experience_values experience_values_of(const opened_staff_records& member);
// The subjects grid's rows alone (the subject clearing refills it).
std::array<std::array<QString, 4>, 11> experience_subject_rows(const opened_staff_records& member);

// Stores the boxes and cells that differ from those the page opened with (`opened`) into the
// member's general, additional and subjects records as the files hold them now, and writes
// them at their numbers: what the user left keeps its stored bytes. Every changed value is
// checked first (dates, and numbers from -32768 to 32767, halves to even), and every record on
// file is checked to still be the member's; a refusal is shown, names the box or cell, and
// writes nothing.
bool store_experience(const experience_values& opened, const experience_values& values,
                      opened_staff_records& member);

// Empties the subjects of the member's experience table (subjects record) and the older table
// of the general record, entries 1 to 10, and writes both records. False after a message.
bool clear_experience_subjects(opened_staff_records& member);

} // namespace tavro
