#pragma once

#include <QString>

namespace tavro {

// Which of the two academic grids a mark was typed on.
enum class marks_grid_kind { raw, percentage };

enum class typed_mark_status {
    stored,     // the slot holds the text now
    unchanged,  // the slot already held this mark: nothing written
    refused,    // not a mark the subject can have: a beep, nothing written
    not_stored, // the marks file could not be written (said)
};

struct typed_mark_result {
    typed_mark_status status = typed_mark_status::refused;
    QString slot_text; // the five characters stored
};

// The slot whose mark a column of the academic grids shows, 0 for a column that shows none
// (fixed, symbol, year-mark and promotion-mark columns). The percentage grid takes the cycles
// only.
int slot_of_column(marks_grid_kind kind, int column);

// The five characters a typed text stores for a subject of the total (its "TOT" text), or
// nothing when the text is refused. With a total above 0: a number from 0 to the total on the
// raw grid or to 100 on the percentage grid (blanks around it, "." the decimal point), kept
// as "##0.0" of the raw mark; "A" or "a" alone as typed; an empty text removes the mark. A
// total of 0 or none takes any printable text.
std::optional<QString> typed_mark_slot_text(marks_grid_kind kind, const QString& total, const QString& typed);

// Stores a mark typed on the sheet into slot j of the learner's marks record for the subject
// (appended when the learner has none): the record is read just before the change and written
// back whole under its lock, with only the slot changed. A refused text beeps and writes
// nothing; so does a mark the slot already holds, in whatever form ("45" for "45.0"), so that
// confirming a cell without a change keeps its stored bytes.
typed_mark_result store_typed_mark(marks_grid_kind kind, const QString& total, int slot, const QString& typed,
                                   double learner_number, const QString& subject_code);

} // namespace tavro
