#pragma once

#include "common/records/learner_row_check.h"
#include "platform/value.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace tavro {

class data_control;

// One listed learner: the row number (every row walked counts) and the six columns after it.
struct learner_list_row {
    std::int16_t row_number = 0;
    QString names;     // surname, ", ", names in proper case
    QString admission; // the admission number's shortest text
    QString language;
    QString gender;
    QString inactive; // the inactive marker, empty for an active learner
    QString class_code;
};

// The class-line rule: class_filter and class_filter_text from a class line ("code : text
// (more)"): the code trimmed, the text up to "(", "???" for a text without a code; both empty for
// a blank line (the whole grade).
void apply_class_line(const QString& choice);

// A row the learner row check refused that still names a learner (a row blanked on purpose
// names none): the list leaves it out, and says so.
struct left_out_learner {
    std::int16_t row_number = 0;
    QString names;     // surname, ", ", names as stored
    QString admission; // the admission number's shortest text
    learner_row_fault fault = learner_row_fault::none;
};

struct learner_list_fill {
    std::vector<learner_list_row> rows;
    std::array<std::int16_t, 2> counts{}; // active and inactive learners of every class
    std::vector<left_out_learner> left_out;
};

// The lines that name the learners a list left out and why, one a learner.
QStringList left_out_lines(const std::vector<left_out_learner>& left_out);

// Walks the learner table open on the control once, from its first row: rows that fail the
// learner row check are marked inactive and skipped; the others are counted, get their
// language defaults and, when they pass the filters, are listed. Sets class_filter and
// class_filter_text from the class choice ("code:text (more)") and listed_active_count, and
// fills the learner lookups; the current learner and its language are left as they were. Nothing when a
// failure ends the walk (from the first counted row on, or from the start with a class choice).
std::optional<learner_list_fill> walk_learner_table(data_control& control, const QString& class_choice,
                                                    bool leave_out_inactive, bool leave_out_active);

// The lookups of the last fill: the admission number's text to the row number of its first
// listed row, and the row number's text to the class.
QHash<QString, std::int16_t>& learner_row_lookup();
QHash<QString, QString>& row_class_lookup();
// The row number of a listed learner, -1 when not listed.
std::int16_t list_row_of_learner(const value& admission_number);
// The class of a listed row, empty text when not listed.
QString list_text_of_learner(const value& row_number);

// Two hidden lists filled in step by the fills of TAVRO-RUVAVO and TAVRO-BEHAVIOUR: each
// listed row's admission number (with the row number as its item data) and its class.
struct numbered_list {
    QStringList items;
    QList<int> item_data;
    void clear();
    void add(const QString& item, int data);
};
numbered_list& ppl_lys();
QStringList& klas_lys();

} // namespace tavro
