#pragma once

#include "ruvavo/mark_lists/mark_list_print.h"

#include <QString>

#include <optional>
#include <vector>

namespace tavro {

class sk127_puntelyste_prg;

// A run of the print step: what its lists are printed from, and its lists in print order.
mark_list_run start_mark_list_run(sk127_puntelyste_prg& window);
std::vector<planned_list> plan_of_run(const sk127_puntelyste_prg& window, const mark_list_run& run);

// A planned list's group (a post number right-aligned in three, a class or "*") and combination.
struct list_group {
    QString group;
    QString combination;
};
// Makes the planned list's subject the run's; its group, or nothing for a post list without a
// post number or combination.
std::optional<list_group> enter_planned_list(mark_list_run& run, sk127_puntelyste_prg& window,
                                             const planned_list& planned);

// Prints the lists of a print step: every chosen subject in the subject list's order (a code
// listed twice prints once), each with its groups in order (the ticked ones when one subject
// was chosen). A list that fails ends the run with a message naming it, and the report is
// given up: False then.
bool print_mark_lists_for_subjects(sk127_puntelyste_prg& window);

} // namespace tavro
