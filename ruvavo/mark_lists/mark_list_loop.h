#pragma once

namespace tavro {

class sk127_puntelyste_prg;

// Prints the lists of a print step: every chosen subject in the subject list's order (a code
// listed twice prints once), each with its groups in order (the ticked ones when one subject
// was chosen). A list that fails ends the run with a message naming it, and the report is
// given up: False then.
bool print_mark_lists_for_subjects(sk127_puntelyste_prg& window);

} // namespace tavro
