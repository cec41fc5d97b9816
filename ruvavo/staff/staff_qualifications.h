#pragma once

#include <QString>
#include <QStringList>

#include <array>

namespace tavro {

struct opened_staff_records;

// The three fixed qualification lists (the same in both languages); a stored position n is
// the list's n-th entry.
const QStringList& professional_qualifications();
const QStringList& academic_qualifications();
const QStringList& qualification_types();

// Row n of the qualifications grid for entry n (1 to 8): qualification, institution, year and
// the hidden category ("P", "A", "D", "*" for a free text, or nothing).
using qualification_row = std::array<QString, 4>;
qualification_row qualification_grid_row(const opened_staff_records& member, int entry);

// The subject codes of qualification entry q in slot order, each trimmed and followed by ", ".
QString subject_codes_text(const opened_staff_records& member, int entry);

// Row s of the subjects grid of qualification entry q: subject (code, a blank, its LURITS
// name), subject type digit, grade, years of training and years of teaching; all empty for an
// empty code.
using subject_row = std::array<QString, 5>;
subject_row qualification_subject_row(const opened_staff_records& member, int entry, int slot);

} // namespace tavro
