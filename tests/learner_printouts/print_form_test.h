#pragma once

#include "tests/support/test_support.h"

#include <QList>
#include <QPointer>
#include <QStringList>

#include <functional>

namespace tavro {
class dbase_table;
class druk_klas_kies;
class sk125_d1_prg;
} // namespace tavro

namespace tavro::test {

// Grade 11 of the sample school of 2026: six learners in classes 11A (1001, 1003, 1005) and
// 11B (1002, 1004, 1006), learner 1005 inactive, with the class file and the code files the
// learner documents read.
class print_form_test : public suite_test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the print form for the report kind; the steps answer the class choice that the
    // load shows (by default its EXIT: the whole grade).
    sk125_d1_prg* open_form(int kind, std::function<void(druk_klas_kies&)> class_steps = {});
    // A user's click (or double-click) on row r (from 0) of the learner list.
    void click_row(int row, bool twice = false);
    // A driver for the kind that records each class line and the learners walked for it, and
    // prints a few lines a learner.
    void record_driver(int kind);
    // Changes learner n (from 0) of the form's learner table.
    void change_learner(int n, const std::function<void(dbase_table&)>& change);

    // The sample school SetUp makes; fixtures add to it in their constructors.
    sample_school_options m_school;
    QPointer<sk125_d1_prg> m_form;
    QStringList m_class_lines;
    QList<QList<int>> m_walked; // learner numbers, one list a class line
};

// The learner reports' school: the grade's side files and learner details besides, printed on
// 2026-03-30 at 14:30:15 under "Debian GNU/Linux 12 (bookworm)", with 20, 20 and 10 subject
// slots and five cycles.
class learner_report_test : public print_form_test {
protected:
    learner_report_test();
    void SetUp() override;
};

} // namespace tavro::test
