#pragma once

#include "common/datafiles/grade_settings_records.h"
#include "common/marks/averages_pair_record.h"
#include "common/marks/averages_record.h"
#include "tests/support/test_support.h"

#include <QString>

#include <initializer_list>
#include <utility>
#include <vector>

namespace tavro::test {

// One slot of an averages record: slot number, learner count, mark total.
struct slot_values {
    int slot;
    float count;
    float total;
};

// The sample school with its academic files, grade 11 of the year chosen as the grade and
// year chooser leaves it, every data file closed.
class grade_averages_test : public suite_test {
protected:
    void TearDown() override;

    void make_grade(int year);
    static QString in_grade(const QString& file);

    static averages_record averages(const char* code, const char* type, std::int16_t group,
                                    std::initializer_list<slot_values> slots, const char* combination = "C1");
    // Pairs 1 to 20 blank but the ones given: pair index, post number, class.
    static averages_pair_record pairs(const char* code,
                                      std::initializer_list<std::tuple<int, const char*, const char*>> given);
    static void write_averages(const std::vector<averages_record>& records);
    static void write_pairs(const std::vector<averages_pair_record>& records);
    // The cycle definition of a year before 2014: cycles SK1 to SK4 with the weights given.
    static void write_four_cycles(std::initializer_list<float> weights);
};

} // namespace tavro::test
