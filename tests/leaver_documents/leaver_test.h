#pragma once

#include "common/services/globals.h"
#include "platform/clock.h"
#include "ruvavo/leaver_documents/leaver_drivers.h"
#include "tests/learner_printouts/print_form_test.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QStringList>

#include <QApplication>
#include <QTimer>

#include <functional>
#include <memory>

namespace tavro {
class dbase_table;
}

namespace tavro::test {

// The print form of the sample school's grade 11 (learners 1001 to 1006; 1001, 1002, 1004 and
// 1005 Afrikaans, 1003 and 1006 English) with each learner's side files, and a letterhead
// file naming "BRIEF1" and "OFFICIAL1".
class leaver_test : public print_form_test {
protected:
    leaver_test();
    void SetUp() override;
    void TearDown() override;

    // The selection list holds every learner in table order, those of `numbers` ticked, and the
    // form takes the ticked ones as its choice.
    void tick_learners(const QList<int>& numbers);
    // The learner's subjects and their marks: each subject's cycle marks in order.
    struct subject_marks {
        QString code;
        QStringList marks;
    };
    void write_subjects(float learner, const QList<subject_marks>& subjects);

    // The texts printed, one a call.
    static QStringList texts();
    // The recorded calls of one kind ("text", "line", "page"...).
    static QStringList calls_of(const QString& kind);
    // How many times the text was printed.
    static int count_of(const QString& text);
    // Prints the learners as the user does: the print button over the whole list, the learners
    // ticked in the list it shows, then OK on the document's options.
    void print_ticked(const QList<int>& learners);
    // The letter layout and page width the job's pages had: the job puts them back as it ends.
    static void take_job_layout_again();
};

// A letter's fixture: dated 2026-11-20, signed by the principal "MR A B SMITH", the leaver
// documents' drivers installed; load() opens the letter's options dialog as the print form does.
template <typename Options> class letter_test : public leaver_test {
protected:
    void SetUp() override
    {
        leaver_test::SetUp();
        set_fixed_today(QDate(2026, 11, 20));
        principal_name = QStringLiteral("MR A B SMITH");
        install_leaver_documents();
    }

    static std::unique_ptr<Options> load()
    {
        auto dialog = std::make_unique<Options>();
        dialog->Form_Load();
        dialog->show();
        return dialog;
    }
};

// Runs the steps on the modal window of the type once it shows; the test fails when it does not.
template <typename Window> void when_shown(std::function<void(Window&)> steps)
{
    QTimer::singleShot(0, [steps = std::move(steps)] {
        auto* window = qobject_cast<Window*>(QApplication::activeModalWidget());
        if (!window) {
            ADD_FAILURE() << "the expected window did not show";
            return;
        }
        steps(*window);
    });
}

} // namespace tavro::test
