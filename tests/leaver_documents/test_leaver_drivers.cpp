/*
 * Runs the per-learner loop behind the leaver documents against a small set of learners and checks
 * whom it meets, in what order and with which shared state. A form is opened for a report kind,
 * learners are ticked or a range typed, and run_leaver_driver calls the document's body per
 * learner. In many tests that body is swapped for one that records a visit, so the globals the
 * driver sets can be compared without reading printed text. Two tests enter from the windows
 * instead: one from the report chooser, one from the form's buttons with its dialogs answered by a
 * timer.
 */
#include "common/printing/druk_klas_kies.h"
#include "common/printing/sk1_merk_leerders.h"
#include "common/records/family_file.h"
#include "common/records/learner_state.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/windows/check_list_box.h"
#include "platform/dbase/dbase_table.h"
#include "platform/printer/printer.h"
#include "ruvavo/learner_browser/l_ruvavo_kies_druk.h"
#include "ruvavo/learner_printouts/detail_report_driver.h"
#include "ruvavo/learner_printouts/print_form_store.h"
#include "ruvavo/learner_printouts/sk125_d1_prg.h"
#include "ruvavo/leaver_documents/leaver_drivers.h"
#include "ruvavo/leaver_documents/leaver_options_dialog.h"
#include "tests/leaver_documents/leaver_test.h"
#include "tests/printing/check_list_steps.h"
#include "tests/support/printer_choice_steps.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace tavro;

namespace {

// What a body sees at the moment it is called. The class filter, the current learner and the
// family record are globals that the driver moves on for the next learner, so they are copied here
// and not read after the run.
struct visit {
    int number;
    bool afrikaans;
    bool in_ui_language;
    QString class_filter;
    int family;
    bool operator==(const visit&) const = default;
};

// Fixture whose recording documents append to m_visits and m_row_heights. A test with several runs
// clears the lists between them, or the next comparison would still hold the learners of the run
// before.
class LeaverDrivers : public test::leaver_test {
protected:
    // A document of the kind whose body records each learner it meets.
    leaver_document recording(int kind)
    {
        // Only the body is replaced. Whatever else leaver_document_of gives the kind stays, so
        // kinds 4, 5, 6 and 7 still show their own handling of language and family.
        leaver_document document = leaver_document_of(kind);
        // The body captures the fixture, so the document must not be run after the test has ended.
        document.body = [this](leaver_learner& l) {
            m_visits << visit{static_cast<int>(current_learner_number), l.document_afrikaans,
                              l.learner_in_ui_language, class_filter, current_family_record_number};
            m_row_heights << l.print_grid_row_height;
        };
        return document;
    }

    // Learner numbers in the order visited, so a comparison with an expected list checks the order
    // and any repeats as well as who was met.
    QList<int> numbers() const
    {
        QList<int> n;
        for (const visit& v : m_visits)
            n << v.number;
        return n;
    }

    QList<visit> m_visits;
    QList<double> m_row_heights;
};

TEST_F(LeaverDrivers, ReportChooserOpensThePrintFormForTheDetailReportAndTheReference)
{
    install_leaver_documents();
    install_detail_reports();
    // The title is the name of one document and goes to the global report_title; the heading is
    // what the opened form shows. For kind 4 they differ, REFERENCE against REFERENCES, while for
    // kind 3 they are the same.
    struct kind_case {
        int kind;
        bool afrikaans;
        const char* title;
        const char* heading;
    };
    for (const kind_case& c : {kind_case{3, false, "DETAIL REPORT", "DETAIL REPORT"},
                               kind_case{3, true, "DETAILVERSLAG", "DETAILVERSLAG"},
                               kind_case{4, false, "REFERENCE", "REFERENCES"},
                               kind_case{4, true, "GETUIGSKRIF", "GETUIGSKRIFTE"}}) {
        SCOPED_TRACE(c.title);
        ui_language_afrikaans = c.afrikaans;
        QPointer<l_ruvavo_kies_druk> chooser = l_ruvavo_kies_druk::show_chooser(nullptr);
        ASSERT_TRUE(chooser->dr_opsie[c.kind]->isEnabled());
        // Arranged before the click, because the class window comes up while the click is being
        // handled and has to be answered there.
        test::when_shown<druk_klas_kies>([](druk_klas_kies& d) { QTest::mouseClick(d.admin_exit, Qt::LeftButton); });
        QTest::mouseClick(chooser->dr_opsie[c.kind], Qt::LeftButton);
        // Deferred deletes wait for the event loop, which does not turn here by itself. Without
        // this flush the QPointer would still hold the chooser on the next line.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(chooser.isNull());
        EXPECT_EQ(report_kind, c.kind);
        EXPECT_EQ(report_title, c.title);
        sk125_d1_prg* form = nullptr;
        // The chooser hands back no pointer to the form it opened, so the form is looked up among
        // the top-level windows, keeping the first match.
        for (QWidget* w : QApplication::topLevelWidgets())
            form = form ? form : qobject_cast<sk125_d1_prg*>(w);
        ASSERT_NE(form, nullptr);
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(form->admin_ops->text(), c.heading);
        EXPECT_EQ(form->form_report_kind, static_cast<float>(c.kind));
        // The next case searches the top-level windows again and would find this form if it were
        // left alive.
        delete form;
    }
    // The table is static and outlasts the fixture, so it is emptied for the tests that follow.
    l_ruvavo_kies_druk::report_windows = {};
}

TEST_F(LeaverDrivers, ClassLineAndStatusFilterChooseTheLearners)
{
    struct line_case {
        const char* status;
        const char* line;
        QList<int> printed;
        const char* filter;
    };
    const line_case cases[] = {
        {"A", "", {1001, 1002, 1003, 1004, 1006}, ""},
        {"A", "11A : 11 A (32 LRNRS)", {1001, 1003}, "11A"},
        {"*", "11A : 11 A (32 LRNRS)", {1001, 1003, 1005}, "11A"},
        {"?", "", {1005}, ""},
        {"A", "11B", {1002, 1006}, "11B"},
        {"A", "  : NO CODE (2 LRNRS)", {1004}, "???"},
    };
    ASSERT_NE(open_form(5), nullptr);
    // Learner 1004 of class 11B is put in class "???".
    change_learner(3, [](dbase_table& t) { t.set_field(u"PD_KLAS", QStringLiteral("???")); });
    // All six are ticked, so the ticks leave nobody out and the differences between the cases come
    // from the status and the class line alone.
    tick_learners({1001, 1002, 1003, 1004, 1005, 1006});
    for (const line_case& c : cases) {
        SCOPED_TRACE(c.line);
        m_visits.clear();
        m_form->learner_status_filter = QString::fromLatin1(c.status);
        run_leaver_driver(*m_form, QString::fromLatin1(c.line), recording(7));
        EXPECT_EQ(numbers(), c.printed);
        EXPECT_EQ(class_filter, c.filter);
    }
}

TEST_F(LeaverDrivers, TwoChosenClassesPrintClassByClass)
{
    // The road for kind 5 is pointed at a recording document, so the form's own button can be
    // clicked and the test sees which class line the form passes for every run.
    report_roads()[5].driver = [this](sk125_d1_prg& form, const QString& line) {
        run_leaver_driver(form, line, recording(5));
    };
    ASSERT_NE(open_form(5, [](druk_klas_kies& d) { QTest::mouseClick(d.dkk_ok, Qt::LeftButton); }), nullptr);
    ASSERT_EQ(m_form->class_lines().size(), 2);
    // The printer choice opens during the click on sk_ok, so its answer has to be waiting
    // beforehand.
    test::click_on_printer_choice("druk_ok");
    QTest::mouseClick(m_form->sk_ok[0], Qt::LeftButton);
    // Within a class the selection list's order: by name.
    EXPECT_EQ(numbers(), (QList<int>{1001, 1003, 1002, 1006, 1004}));
    // The filter stored with each visit shows that the driver ran per class: two visits under 11A,
    // then three under 11B. Learner 1004 counts as 11B here because this test leaves the class
    // field alone.
    QStringList filters;
    for (const visit& v : m_visits)
        filters << v.class_filter;
    EXPECT_EQ(filters, (QStringList{"11A", "11A", "11B", "11B", "11B"}));
}

TEST_F(LeaverDrivers, LanguageOfTheDocument)
{
    // Learner 1002 without a language, printed after 1001 ("A") or alone.
    struct language_case {
        int kind;
        bool interface_afrikaans;
        QList<int> ticked;
        QList<bool> afrikaans;
        QList<bool> in_ui_language;
    };
    // An empty language is settled differently by kind. The transfer card (5) takes the language
    // opposite to the interface: 1002 gets Afrikaans under English and English under Afrikaans.
    // Kinds 4, 6 and 7 keep the language of the learner before, so 1002 is Afrikaans after 1001
    // but English when printed alone.
    const language_case cases[] = {
        {5, false, {1002, 1003}, {true, false}, {false, true}},
        {5, true, {1002, 1003}, {false, false}, {false, false}},
        {5, true, {1001}, {true}, {true}},
        {6, false, {1002}, {false}, {false}},
        {6, false, {1001, 1002}, {true, true}, {false, false}},
        {6, true, {1001, 1002}, {true, true}, {true, true}},
        {4, false, {1002}, {false}, {false}},
        {4, false, {1001, 1002}, {true, true}, {false, false}},
        {7, false, {1001, 1002}, {true, true}, {false, false}},
    };
    ASSERT_NE(open_form(5), nullptr);
    // Rows count from 0 and learner 1001, so row 1 is learner 1002.
    change_learner(1, [](dbase_table& t) { t.set_field(u"PD_TAAL", QString()); });
    for (const language_case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.interface_afrikaans << " " << c.ticked.size());
        m_visits.clear();
        // The language carries from learner to learner and would carry from case to case too. The
        // third case ends on an Afrikaans learner, while the fourth expects English for 1002
        // alone.
        document_language_afrikaans = false; // as at start-up
        ui_language_afrikaans = c.interface_afrikaans;
        tick_learners(c.ticked);
        run_leaver_driver(*m_form, QString(), recording(c.kind));
        QList<bool> afrikaans, in_ui;
        for (const visit& v : m_visits)
            afrikaans << v.afrikaans, in_ui << v.in_ui_language;
        EXPECT_EQ(afrikaans, c.afrikaans);
        // The table fills in_ui_language for kinds 4 and 7 as well, but the value is compared for
        // 5 and 6 only.
        if (c.kind == 5 || c.kind == 6) {
            EXPECT_EQ(in_ui, c.in_ui_language);
        }
    }
}

TEST_F(LeaverDrivers, TransferCardLooksUpTheFamilyWhenTheLearnerNamesOne)
{
    ASSERT_NE(open_form(5), nullptr);
    tick_learners({1001, 1003});
    run_leaver_driver(*m_form, QString(), recording(5));
    ASSERT_EQ(m_visits.size(), 2);
    // A record number of 1 or more shows that a family was found, and the two numbers differing
    // shows that the lookup was made again for the second learner.
    EXPECT_GE(m_visits[0].family, 1);
    EXPECT_GE(m_visits[1].family, 1);
    EXPECT_NE(m_visits[0].family, m_visits[1].family);
    const int first_family = m_visits[0].family;

    // These three fields of row 2, learner 1003, are the key to the family. With all of them empty
    // no lookup is made, so 1003 is visited with the record still standing from 1001.
    change_learner(2, [](dbase_table& t) {
        for (const char16_t* field : {u"PD_O_VAN", u"PD_O_VRLTR", u"PD_O_TITEL"})
            t.set_field(field, QString());
    });
    m_visits.clear();
    run_leaver_driver(*m_form, QString(), recording(5));
    ASSERT_EQ(m_visits.size(), 2);
    EXPECT_EQ(m_visits[1].family, first_family) << "no key: the family before stays current";

    m_visits.clear();
    run_leaver_driver(*m_form, QString(), recording(6));
    EXPECT_EQ(m_visits.value(0).family, first_family) << "the other documents look up no family";
}

// The ticking has no cancel (its Esc is OK): a run that meets no learner stops there, before the
// document's options and the printer choice, and says nothing.
TEST_F(LeaverDrivers, NoLearnerChosenStopsBeforeTheOptionsAndThePrinter)
{
    install_leaver_documents();
    // The button is an index into the form's sk_ok: 0 prints the range from and to, 1 opens the
    // ticking of learners. The ticked numbers matter for button 1 alone. From 4 to 2 is a range
    // that holds nobody.
    struct chosen_case {
        const char* label;
        int kind;
        bool class_11b; // else the whole grade
        int from, to, button;
        QList<int> ticked;
    };
    const chosen_case cases[] = {
        {"transfer card, Esc with none ticked", 5, false, 1, 6, 1, {}},
        {"transfer card, none of the class chosen", 5, true, 1, 6, 1, {1001, 1003}},
        {"detail report, Esc with none ticked", 3, false, 1, 6, 1, {}},
        {"reference, a range from after its end", 4, false, 4, 2, 0, {}},
    };
    for (const chosen_case& c : cases) {
        SCOPED_TRACE(c.label);
        test::dialogs().clear();
        ASSERT_NE(open_form(c.kind,
                            [&c](druk_klas_kies& d) {
                                // Every row is set one way or the other, so the case does not
                                // depend on what the window ticks by itself. Without class_11b all
                                // classes end up unticked, which stands for the whole grade.
                                for (int r = 0; r < d.klas_lys_0->count(); ++r)
                                    d.klas_lys_0->set_ticked(
                                        r, c.class_11b && d.klas_lys_0->item(r)->text().contains(u"11B"));
                                QTest::mouseClick(d.dkk_ok, Qt::LeftButton);
                            }),
                  nullptr);
        m_form->ppl_data[3]->setText(QString::number(c.from));
        m_form->ppl_data[4]->setText(QString::number(c.to));
        // Each window the button brings up, answered as a user does: the ticking with its
        // learners and Esc, an options window with Esc (its OK), the printer choice with CANCEL.
        QStringList shown;
        // The window answered last. A QPointer turns null when that window is destroyed, so a new
        // window at the same address is not taken for the old one.
        QPointer<QWidget> answered;
        QTimer answer;
        // The click on sk_ok does not return while a modal window is open, so the answers come
        // from a timer that fires inside that window's event loop.
        QObject::connect(&answer, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            if (modal == answered) {
                // One its answer did not close (the reference asks for a letterhead first).
                modal->hide();
                return;
            }
            answered = modal;
            // Recorded on the first tick that meets the window and not again while it stays up, so
            // the list holds one title per window in the order they appeared.
            shown << modal->windowTitle();
            if (auto* ticking = qobject_cast<sk1_merk_leerders*>(modal)) {
                // A row is matched by the learner number in brackets at its end, such as "(1001)".
                // Numbers of learners outside the class find no row and are passed over, which
                // leaves nobody ticked in the 11B case.
                for (int row = 0; row < ticking->ppl_lys->count(); ++row)
                    for (int number : c.ticked)
                        if (ticking->ppl_lys->item(row)->text().endsWith(QStringLiteral("(%1)").arg(number)))
                            test::click_item(ticking->ppl_lys, row);
                QTest::keyClick(modal, Qt::Key_Escape);
            } else if (auto* choice = qobject_cast<kies_drukker*>(modal)) {
                QTest::mouseClick(choice->findChild<QPushButton*>(QStringLiteral("druk_stop")),
                                  Qt::LeftButton);
            } else {
                QTest::keyClick(modal, Qt::Key_Escape);
            }
        });
        answer.start(50);
        QTest::mouseClick(m_form->sk_ok[static_cast<std::size_t>(c.button)], Qt::LeftButton);
        // Gives a window that opens just after the click a last chance to be seen and recorded
        // before the timer stops.
        QTest::qWait(50);
        answer.stop();
        // An options window or a printer choice would add its own title here, so the exact list
        // proves that the run ended before them.
        EXPECT_EQ(shown, c.button == 1 ? QStringList{"MARK LEARNERS"} : QStringList{});
        EXPECT_FALSE(m_form->dv_raam->isVisible());
        EXPECT_TRUE(test::printed().calls().isEmpty());
        EXPECT_TRUE(test::dialogs().texts().isEmpty());
        // Each case opens a form of its own, so the old one goes first.
        delete m_form.data();
    }
}

TEST_F(LeaverDrivers, TransferCardsPrintWithAnEmptyPrintGrid)
{
    ASSERT_NE(open_form(5), nullptr);
    tick_learners({1001});
    // A grid without rows has no first row to take a height from, and the body then gets
    // default_row_height. The second half gives row 0 a height of 300 and expects that value
    // instead.
    m_form->store.druk_grid[0] = report_grid(0, 2);
    run_leaver_driver(*m_form, QString(), recording(5));
    EXPECT_EQ(numbers(), (QList<int>{1001}));
    EXPECT_EQ(m_row_heights, (QList<double>{report_grid::default_row_height}));
    m_form->store.druk_grid[0] = report_grid(2, 2);
    m_form->store.druk_grid[0].set_row_height(0, 300);
    m_visits.clear();
    m_row_heights.clear();
    run_leaver_driver(*m_form, QString(), recording(5));
    EXPECT_EQ(m_row_heights, (QList<double>{300}));
}

} // namespace
