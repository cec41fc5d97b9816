#pragma once

#include "common/printing/druk_klas_kies.h"
#include "ruvavo/class_lists/sk125_d2_opsies.h"
#include "ruvavo/class_lists/sk125_d2_prg.h"
#include "platform/value.h"
#include "tests/support/modal_steps.h"
#include "tests/support/test_support.h"

#include <QStringList>

#include <functional>
#include <map>
#include <vector>

namespace tavro {
class data_control;
}

namespace tavro::test {

using learner_fields = std::map<QString, value>;

struct class_entry {
    QString code;
    QString description;
    float learners = 0;
};

// The sample school of 2026 with grade 11 chosen; the options dialog loaded afresh at each
// test, and the print entry points recorded instead of printing.
class class_list_test : public suite_test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Replaces the grade's learner table (defaults: DLAMINI, SIPHO THABO, "m", class "11a"),
    // opens it on the control and opens the grade's data files and indexes.
    static void open_learners(data_control& table, const std::vector<learner_fields>& learners);
    void write_classes(const std::vector<class_entry>& classes);
    // The class selection that the form shows next: ticks the rows given (none: the whole
    // grade), then OK, or EXIT.
    static void choose_classes_next(std::vector<int> rows, bool exit = false);
    // The options dialog that shows next: the steps, then OK.
    static void set_options_next(std::function<void(sk125_d2_opsies&)> steps = {});
    // Opens the form, running its first cycle with the steps already arranged.
    sk125_d2_prg* open_form();

    struct list_call {
        QString entry;
        QString gender;
    };
    std::vector<list_call> list_calls;
    int barcode_calls = 0;
};

} // namespace tavro::test
