#pragma once

namespace tavro {

class random_file;

// Appends the key's buffer (see random_file::append); a failure is reported once for each file
// until a write to it succeeds, so a loop over a grade does not repeat the message for every
// learner. Gives the new record number, 0 when nothing was written.
int append_or_report(random_file& file);

} // namespace tavro
