#pragma once

#include "common/services/school_details.h"
#include "common/windows/report_list_model.h"
#include "ruvavo/learner_browser/graad_jaar.h"
#include "ruvavo/learner_browser/sk91_prg.h"
#include "tests/learner_browser/learner_browser_test.h"
#include "tests/support/modal_steps.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

namespace tavro::test {

// The sample school of 2025 with the learner browser's details, its grades loaded as the splash
// leaves them; browsers opened on it pick their grade in the chooser.
class browser_window_test : public learner_browser_test {
protected:
    void SetUp() override
    {
        learner_browser_test::SetUp();
        sample_school_options options;
        options.learner_details = true;
        make_browser_school(options);
        load_school_details();
    }

    void TearDown() override
    {
        sk91_prg::academic_learner_list = nullptr;
        close_windows();
        learner_browser_test::TearDown();
    }

    static sk91_prg* open_browser(const QString& grade = QStringLiteral("11"))
    {
        choose_in_next_chooser(grade);
        return sk91_prg::show_browser();
    }

    static report_list_model* rows_of(sk91_prg* b) { return report_list_of(b->ppl_grid); }

    // The list row showing the admission number.
    static int row_of(sk91_prg* b, const QString& number)
    {
        const report_list_model* m = rows_of(b);
        for (int r = 0; r < m->rowCount(); ++r) {
            if (m->text(r, 2) == number)
                return r;
        }
        return -1;
    }

    static void double_click_row(sk91_prg* b, int row)
    {
        const QRect rect = b->ppl_grid->visualRect(rows_of(b)->index(row, 1));
        QTest::mouseClick(b->ppl_grid->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(b->ppl_grid->viewport(), Qt::LeftButton, {}, rect.center());
    }
};

} // namespace tavro::test
