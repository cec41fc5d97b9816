#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace tavro {

class data_control;

// Set by the administration menu: the window the grade and year chooser reopens ("125" the
// learner list administration, "127" the academic learner list), and whether the menu was
// loaded before October.
extern QString chooser_caller_code;
extern bool before_october;

// The learner lists of the administration menu's checks, apart from the list view that shows
// them: columns with their headings and widths in twips, and rows of a text and sub-items.
struct admin_list_column {
    QString heading;
    int width = 0;
    bool right_aligned = false;
};

struct admin_list_row {
    QString text;
    QStringList sub_items; // sub-item 1 at index 0
    bool name_red = false;   // an inactive learner among the duplicates
    bool name_green = false; // a duplicate given its new number
};

struct admin_list {
    std::vector<admin_list_column> columns;
    std::vector<admin_list_row> rows;
};

// Learners of the working year's grades whose identity number does not pass the check, with
// the reason, sorted by grade and name; the number listed is shown in a message box and, when
// there are any, id_check.dte in the local settings folder gets today's date.
admin_list wrong_id_numbers(data_control& control);

// Looks for admission numbers used more than once among the learners of the working year's
// grades (and next year's in November and December), once a program run: the second and later
// rows of a number are listed. The admission counter is then set past the largest number
// found. False when the check had run already in this run and did nothing.
bool check_duplicate_admission_numbers(admin_list& list, data_control& control);
// Forgets the numbers a check met, as a new program run starts.
void reset_admission_number_collection();

// Offers to print a list of kind "L" or "I" on the current printer.
void print_shown_list(const admin_list& list, const QString& kind);
// Offers to give each listed duplicate a new admission number from the counter (an inactive
// learner gets 0), and prints the changes.
void change_duplicate_admission_numbers(admin_list& list, data_control& control);

// Once a day on a Wednesday in November or December, for working years up to 2016: the
// document on setting up the grade factors.
void grade_factors_reminder();
// Once a day a grade, for grades 7 to 9 of a school in Gauteng: the province's document on
// learners at risk.
void learners_at_risk_notice();

} // namespace tavro
