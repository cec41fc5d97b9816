#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace tavro {

class data_control;
class dbase_table;

// Why the learner row check refuses a row: none when it passes.
enum class learner_row_fault { none, no_name, surname_letter, no_number };
// The first fault of the current row in the order the check tests them (names, the surname's
// first letter, the admission number).
learner_row_fault learner_row_fault_of(const dbase_table& row);

// Whether the current row of the learner table is a learner to list: surname and names given,
// the surname starting with a capital A to Z, an admission number other than 0, and with
// `require_active` no inactive marker. A row without surname or names gets number 0. A negative
// number is replaced by the next automatic admission number, and the counter is advanced and
// saved at once; TAVRO-RUVAVO, which does not write the table, leaves the row and the counter.
// A failure on the way is shown, and the row counts as a learner.
bool check_learner_row(data_control& control, bool require_active);

// The learner table's fields the check reads, looked up once a table rather than once a row
// (-1: the table has no such field).
struct learner_row_fields {
    explicit learner_row_fields(const dbase_table& table);
    int surname;
    int names;
    int number;
    int inactive;
};
// The same check for a walk over one table, with the admission number it read (0 for a row
// without names or number, or one it could not read): a walk that needs the number reads it
// once.
bool check_learner_row(data_control& control, bool require_active, const learner_row_fields& fields,
                       double& number);

// skl_dta_tnr.txt in admission_counter_folder: one line, the next admission number to give,
// or -1 when automatic numbering is off.
QString admission_counter_file();
// Loads next_admission_number and auto_admission_numbers from the counter file, as the
// grade and year chooser does: a value above 99999999 counts as 1, -1 switches numbering off,
// and without a file numbering is on.
void load_admission_counter();
// Every write of the counter goes through here: under the counter's lock the file is read again,
// `next` gives what it is to hold from what it holds now (nullopt: no file, or one that cannot be
// read; a nullopt result leaves it), and that is written before the lock is let go. Two
// workstations then never both decide on one value. False when it could not be written.
bool change_admission_counter(const std::function<std::optional<double>(std::optional<double> stored)>& next);
// Seeds this workstation's counter (skl_dta_tnr.txt in program_data_folder) with the school's
// (in school_record_folder) when it has none: judged again under the counter's lock, so a first
// number another program gave meanwhile is never undone by the copy.
void carry_admission_counter();
// What a take of an admission number came to.
struct admission_number_take {
    std::optional<double> number; // the number given; nullopt: none
    bool written = true;          // false: the counter could not be written, so none was given
};
// Takes the next admission number: `number` turns the counter now stored (this workstation's
// next_admission_number without a file) into the number given, the counter is left one past it
// and next_admission_number follows. A counter stored as -1 switches numbering off, as the load
// takes it (auto_admission_numbers and next_admission_number follow it); so does a nullopt from
// `number`, for a counter its caller gives no number from: none is given, nothing is written.
admission_number_take take_admission_number(const std::function<std::optional<double>(double counter)>& number);

} // namespace tavro
