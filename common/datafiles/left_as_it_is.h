#pragma once

#include <QString>

#include <cerrno>

namespace tavro {

// A repair that could keep no copy of its file leaves the file as it is: for the rest of the
// run no writer of the data layer writes it (a lookup that adds an owner's missing record, a
// step that blanks a field), so "left as it is" holds byte for byte. Their writes fail with
// left_as_it_is_error and say nothing more: the refusal was told. A new run tries the repair
// again. found_damaged is true for such a file.
inline constexpr int left_as_it_is_error = ENOTRECOVERABLE;
void leave_as_it_is(const QString& path);
bool left_as_it_is(const QString& path);

// found_damaged but for a part record at the end: the file holds records this run could not
// read, or was refused a repair. A lookup that adds an owner's missing record to such a file
// would grow it beside a record that may be the owner's, so a reading road adds none this run.
bool found_unreadable_records(const QString& path);

class random_file;
// Whether a reading road may add an owner's missing record to the open file (the fill of a
// learner's or member's record): not to one found_unreadable_records names, where the owner's
// record may be among those it could not read. Every such fill asks this one check. An append
// over a part record at the end is a repair of its own and is made. A refusal sets the last
// write error (the file left as it is, or unmatched_records_error) for the store that says it.
bool adds_missing_record(const random_file& file);
inline constexpr int unmatched_records_error = ENOTUNIQ;
// A repair found records a lookup by owner cannot tell apart (an owner it cannot read, one
// repeated): found_unreadable_records is true for the file for the rest of the run.
void note_unmatched_records(const QString& path);

struct subject_record;
// A subject record holds what the programs write: every text readable, the numbers numbers.
// The one judge of the key opener's subject steps and of the marks sheet: a record one calls
// unreadable the other leaves as it is.
bool subject_record_readable(const subject_record& r);

} // namespace tavro
