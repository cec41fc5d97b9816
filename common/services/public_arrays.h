#pragma once

#include <QList>
#include <QStringList>

namespace tavro {

// The shared lists that every window reads and a few routines fill; they keep their entries
// for the whole run.
struct public_arrays_lists {
    // Entry 0 empty; then the school's grade codes in sort order, without padding
    // (load_school_details).
    QStringList valid_grades;
    // Parallel to valid_grades: entry 0 empty; then each grade's stored print name, three
    // characters with their blanks.
    QStringList print_grades;
    // Entries "<code>   <name>": the two-letter province code in characters 1 and 2, the name
    // from character 6 on. Shipped empty; nothing fills it.
    QStringList provinsie_lys;
    // The letterheads; nothing in TAVRO-RUVAVO adds entries.
    QStringList briefhoof_lys;
    // The admission numbers of the learner list administration's last load, each once, with
    // the position of its first record less 1 beside it; other windows keep to these learners.
    QStringList ppl_tnr_lys;
    QList<int> ppl_tnr_data;

    bool operator==(const public_arrays_lists&) const = default;
};

extern public_arrays_lists public_arrays;

} // namespace tavro
