#pragma once

#include "common/marks/mark_symbols.h"
#include "common/marks/marks_record.h"
#include "common/printing/report_grid.h"
#include "common/records/staff_lists.h"
#include "ruvavo/mark_lists/mark_list_learners.h"
#include "ruvavo/mark_lists/subject_groups.h"

#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace tavro {

// What the printed lists read of the options dialog.
struct mark_list_choices {
    mark_list_grouping grouping = mark_list_grouping::post_numbers;
    int number_column = 0;               // 0 admission, 1 examination, 2 reference, 3 identity, 4 none
    bool gender_language_column = false; // "PRINT GENDER/LANGUAGE"
    bool male = true;
    bool female = true;
    bool interface_language_learners = true;
    bool other_language_learners = true;
    bool statistics_lines = false; // "PRINT 3 BLANK LINES"
    bool blank_list = false;
    bool curriculum = false;
    bool no_names = false;
    bool symbol_spread = false;
    bool double_spacing = false;
    bool levels = false;
    bool half_spacing = false;
    bool decimals = false;
    bool iq = false;
    bool control_column = false;
    bool percentages = false;
    bool components = false;
    bool multi_assessment = false;
    bool assessment_comments = false;
    bool learner_symbol = false;
};

// One printed value of a learner's mark: the mark and the percentage as printed, and whether
// the learner has a mark that counts in the statistics.
struct slot_mark {
    QString mark;
    QString percentage;
    bool counted = false;
    double mark_number = 0;
    double percentage_number = 0;
};
// The printed mark and percentage of a stored mark out of the subject total, the percentage
// scaled by the column's total; `decimals` 0 or 1, halves away from zero. A blank, "A" (either
// case) or "*****" mark, and any mark of a third-block subject, prints as stored (no mark:
// empty) and does not count. Without `with_percentage` the percentage is left as stored (a list
// in raw marks never shows it).
slot_mark slot_mark_value(const QString& stored, int subject_total, int column_total, bool third_block,
                          int decimals, bool with_percentage = true);

// Everything a run's lists are printed from.
struct mark_list_run {
    mark_list_choices choices;
    QString language; // "A" or "E": the printed lists' language
    const std::vector<mark_list_learner>* learners = nullptr;
    subject_group_lists* groups = nullptr;
    QStringList symbols;        // the rating scale's symbols
    QString spread_base_format; // the spread's heading format before TOT and the averages
    std::vector<staff_list_item> post_codes;
    QStringList post_names;
    // The subject being printed.
    QString subject_code;
    QString subject_name;
    int list_subject_total = 0; // the subject's maximum mark
    QStringList task_names; // the subject's components, when printed
    // When set, each list's grid is kept here as it stands before its pages print.
    std::vector<report_grid>* kept_grids = nullptr;

    // What every list reads of each learner, taken from the cells at the run's first list (and
    // again when the run is given other learners or groups): the number, its allocation key and
    // the allocation's place in the groups (-1 until a list first asks), and the trimmed
    // language, class and gender, and the gender and language as a list prints them.
    struct learner_facts {
        double number = 0;
        QString key;
        int allocation = -1;
        QString language;
        QString class_code;
        QString gender;
        QString gender_language;
    };
    std::vector<learner_facts> facts;
    const std::vector<mark_list_learner>* facts_of = nullptr;
    const subject_group_lists* facts_groups = nullptr;
    // Per learner (as in facts) the slots of the subject `slots_code` in its allocation, found
    // when a list of the subject first asks (places -2 until then): a subject's lists share
    // them.
    QString slots_code;
    std::vector<subject_slots> slots;
    // Once a list of the subject has walked every learner: per post number's hash, the
    // learners (places in facts, in order) holding the subject at a post of that hash. A post
    // list walks only its own; the others cannot count in it.
    bool post_learners_found = false;
    std::unordered_map<std::size_t, std::vector<std::size_t>> post_learners;
    // The mark file read in blocks at the run's first list: record n at n - 1. A record
    // appended since (a learner's blank one) is read singly.
    std::optional<std::vector<marks_record>> marks;
    // The rating scale read at the run's first list, and the weighting of the subject
    // `weighting_code` at its first list.
    std::optional<std::vector<rating_band>> rating_scale;
    QString weighting_code;
    std::optional<subject_weighting> weighting;
    // What a whole mark of 0 to 999 prints as in a column of a total, its symbol and its place
    // in the spread, worked out at its first learner: a subject's lists meet each of the hundred
    // or so marks many times. They hold while the subject's total, the decimals, the mode and the
    // rating scale are those of `whole_marks_basis`.
    struct whole_mark_value {
        slot_mark shown;
        QString symbol;
        qsizetype spread_at = -1;
        bool known = false;
    };
    struct whole_marks_basis {
        int subject_total = 0;
        int decimals = 0;
        bool percentages = false;
        std::vector<rating_band> scale;
        QStringList symbols;
    };
    std::optional<whole_marks_basis> whole_marks_of;
    std::vector<std::pair<int, std::vector<whole_mark_value>>> whole_marks; // by column total
};

struct learner_value_plan;

// The list of one subject for one group, built before it prints.
struct mark_list {
    report_grid grid;
    report_grid spread;
    int chosen_column_count = 0;
    std::array<int, 24> column_slot_map{};
    // Per grid column: learners with a mark, and the sum of their printed marks.
    std::vector<std::array<double, 2>> column_statistics;
    std::array<double, 3> iq_sums{};
    std::array<int, 3> iq_counts{};
    int learner_rows = 0;
    bool percentages = false;
    // Columns of the optional parts; -1 when not printed.
    int level_column = -1;
    int comment_column = -1;
    int symbol_column = -1;
    int iq_column = -1;
    int control_column = -1;
    int key_column = 0;
    // The rating scale and the subject's total and weights, read once a list.
    std::vector<rating_band> rating_scale;
    subject_weighting weighting;
    // The spread's counts and sums as numbers (NaN where nothing was added), its texts written
    // from them once its learners are all in.
    std::vector<std::vector<double>> spread_numbers;
    // What learner_mark_values works out once a list, at its first learner: for subjects
    // outside the third block and in it.
    std::array<std::shared_ptr<const learner_value_plan>, 2> value_plans;
};

// Applies a heading format ("|" starts a column, "<" ">" "^" its alignment) to the grid's
// first row: one column a segment, the first row fixed.
void apply_heading_format(report_grid& grid, const QString& format);

// The headings and learner rows of one subject's list for a group (a post number right-aligned
// in three, a class, or "*") and a combination.
mark_list build_mark_list(mark_list_run& run, const QString& group, const QString& combination);
// Fills the learner's row of the list from the learner's marks record of the subject, and adds
// the marks to the spread's numbers.
void learner_mark_values(mark_list_run& run, mark_list& list, int row, const marks_record& marks,
                         bool third_block, bool write);
// Writes the spread's counts and sums as texts, once its learners are all in.
void write_spread_texts(mark_list& list);
// The description of a group in the subtitle and closing lines.
QString group_description(const mark_list_run& run, const QString& group, const QString& combination);
// Column widths, extra lines and order, then the pages, the symbol spread and the closing
// lines (or the worksheet when exporting).
void print_built_mark_list(mark_list_run& run, mark_list& list, const QString& group,
                           const QString& combination);
// Builds and prints one list; the learners listed (0: nothing printed).
int print_subject_mark_list(mark_list_run& run, const QString& group, const QString& combination);

// The groups of the run to print, in order: per chosen subject (rows of the subject lists)
// the rows of the group grid that are left, sorted. Each entry: the subject row and the grid
// row's three cells.
struct planned_list {
    int subject = 0;
    std::array<QString, 3> cells;
};
std::vector<planned_list> plan_mark_lists(const QList<int>& chosen_subjects, const QStringList& subject_codes,
                                          std::vector<std::array<QString, 3>> grid,
                                          const QStringList* ticked_groups, mark_list_grouping grouping);

} // namespace tavro
