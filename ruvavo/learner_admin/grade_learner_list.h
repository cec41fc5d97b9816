#pragma once

#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace tavro {

class data_control;
struct learner_admin_lists;

// One row of the learner list, with the class and gender as read before the corrections.
struct grade_list_learner {
    int position = 0; // the record's place in the table, every record counted
    QString admission;
    QString names;
    QString lurits;
    QString class_code;
    QString gender;
    QString id_number;
    bool inactive = false;
};

struct grade_learner_list {
    std::vector<grade_list_learner> rows; // in the order of filling
    int aktief_teller = 0;
    int onaktief_teller = 0;
    // Left as it was (empty) when no learner is listed.
    std::optional<int> totaal_teller;
    // Male active, inactive, total; female the same; then active, inactive, all.
    std::array<int, 9> tv_data{};
};

// Walks the learner table open on ppl_dta once: renumbers long admission numbers, corrects
// each record with at most one edit, keeps the hostel file in step and, when learners are
// listed, the class file. Fills ppl_tnr_lys of public_arrays and the window's lists
// (k_h_lys must hold the hostel file's index).
grade_learner_list load_grade_learner_list(data_control& ppl_dta, learner_admin_lists& lists);

} // namespace tavro
