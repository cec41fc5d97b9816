// A window's grade is its own: what a learner browser opens acts on the browser's grade and year,
// whatever another window (the staff browser, a second learner browser) opened since.

#include "common/printing/druk_klas_kies.h"
#include "common/windows/check_list_box.h"
#include "ruvavo/class_lists/sk125_d2_opsies.h"
#include "ruvavo/class_lists/sk125_d2_prg.h"
#include "ruvavo/learner_browser/sk91_prg.h"
#include "ruvavo/shell/sk9_mnu.h"
#include "ruvavo/shell/startup.h"
#include "ruvavo/staff/sk411_prg.h"
#include "tests/demo/demo_school_test.h"
#include "tests/support/data_root_snapshot.h"
#include "tests/support/modal_steps.h"
#include "tests/support/printer_choice_steps.h"
#include "tests/support/test_support.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace tavro::test {
namespace {

class WindowGrade : public demo_school_test, public ::testing::WithParamInterface<bool> {
protected:
    bool afrikaans() const { return GetParam(); }

    sk9_mnu* menu() const { return frame->findChild<sk9_mnu*>(); }

    // LEARNER DETAILS once more on the main menu, which stays reachable under a browser: the
    // browser it opens on the grade.
    sk91_prg* another_learner_browser(const QString& grade)
    {
        const QList<sk91_prg*> before = frame->findChildren<sk91_prg*>();
        choose_grade_next(grade);
        QTest::mouseClick(menu()->sk9_menu[1], Qt::LeftButton);
        for (sk91_prg* browser : frame->findChildren<sk91_prg*>())
            if (!before.contains(browser) && browser->isVisible())
                return browser;
        return nullptr;
    }

    // STAFF DETAILS on the main menu, and the staff browser left by its exit.
    void visit_staff_browser()
    {
        QTest::mouseClick(menu()->sk9_menu[2], Qt::LeftButton);
        auto* staff = frame->findChild<sk411_prg*>();
        ASSERT_NE(staff, nullptr);
        QTest::mouseClick(staff->staff_exit, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The browser's print button, CLASS LISTS for its first class, printed: the classes the
    // class choice offered, and the texts printed.
    struct class_list_run {
        QStringList classes;
        QStringList printed;
        QString caption;
    };
    class_list_run print_first_class(sk91_prg* browser)
    {
        class_list_run run;
        on_modal("tavro::druk_klas_kies", [&run](QWidget& w) {
            auto& choice = static_cast<druk_klas_kies&>(w);
            for (int row = 0; row < choice.klas_lys_0->count(); ++row)
                run.classes << choice.klas_lys_0->item(row)->text();
            if (choice.klas_lys_0->count() > 0)
                choice.klas_lys_0->set_ticked(0, true);
            on_modal("tavro::sk125_d2_opsies", [](QWidget& options) {
                QTest::mouseClick(static_cast<sk125_d2_opsies&>(options).or_ok, Qt::LeftButton);
            });
            QTest::mouseClick(choice.dkk_ok, Qt::LeftButton);
        });
        choose_report(browser, 8);
        auto* form = shown_window<sk125_d2_prg>();
        if (!form) {
            ADD_FAILURE() << "no class list form";
            return run;
        }
        run.caption = form->windowTitle();
        press_on_printer_choice("druk_ok");
        printed().clear();
        QTest::mouseClick(form->kor_ok, Qt::LeftButton);
        for (const QString& call : printed().calls())
            if (call.startsWith(QStringLiteral("text ")))
                run.printed << call.section(u'"', 3, -2);
        if (form->isVisible())
            QTest::mouseClick(form->admin_exit, Qt::LeftButton);
        return run;
    }

    QStringList messages() const { return dialogs().texts(); }
};

const char* const nothing_printed[] = {"NOTHING WAS PRINTED.", "NIKS IS GEDRUK NIE."};

// Pieter is in grade 12; the staff browser points the program's folder at the staff data.
TEST_P(WindowGrade, ClassListsAfterTheStaffBrowserListTheLearnerBrowsersGrade)
{
    sk91_prg* browser = open_learner_browser(QStringLiteral("12"), afrikaans());
    ASSERT_NE(browser, nullptr);
    choose_learner(browser, QStringLiteral("Van Der Merwe"), QStringLiteral("Pieter"));
    visit_staff_browser();

    const auto before = data_root_snapshot::take(root());
    choose_learner(browser, QStringLiteral("Van Der Merwe"), QStringLiteral("Pieter"));
    const class_list_run run = print_first_class(browser);
    const auto after = data_root_snapshot::take(root());

    EXPECT_TRUE(run.caption.contains(QStringLiteral("12/2026"))) << run.caption.toStdString();
    EXPECT_TRUE(run.classes.value(0).startsWith(QStringLiteral("12A")))
        << "the class choice offered " << run.classes.join(u'|').toStdString();
    EXPECT_TRUE(run.printed.join(u'\n').contains(QStringLiteral("VAN DER MERWE"), Qt::CaseInsensitive))
        << run.printed.join(u'\n').toStdString();
    for (const char* text : nothing_printed)
        EXPECT_FALSE(messages().contains(QLatin1String(text))) << messages().join(u'|').toStdString();
    // What the run stores of the learners (the options the user confirmed) lies in the grade's
    // own folder; nothing lands in the staff folder.
    for (const QString& name : changed_names(before, after))
        EXPECT_TRUE(!name.startsWith(QStringLiteral("KORVANDIS/STAFF/")) &&
                    (!name.startsWith(QStringLiteral("KORVANDIS/ADMIN/")) ||
                     name.startsWith(QStringLiteral("KORVANDIS/ADMIN/L1226/"))))
            << name.toStdString() << " changed";
}

// Pieter's marks sheet works his years in the phase out from grade 12's history file, however
// recently a second browser opened grade 11.
TEST_P(WindowGrade, TwoBrowsersEachActOnTheirOwnGrade)
{
    sk91_prg* twelve = open_learner_browser(QStringLiteral("12"), afrikaans());
    ASSERT_NE(twelve, nullptr);
    sk91_prg* eleven = another_learner_browser(QStringLiteral("11"));
    ASSERT_NE(eleven, nullptr);
    ASSERT_NE(eleven, twelve);

    const QString history_11 = QStringLiteral("KORVANDIS/ADMIN/L1126/Ppl_hst_random.txt");
    const QByteArray history_before = read_host(history_11);
    ASSERT_FALSE(history_before.isEmpty());
    choose_learner(twelve, QStringLiteral("Van Der Merwe"), QStringLiteral("Pieter"));
    QString caption;
    on_modal("tavro::sk127_prg_punte", [&caption](QWidget& sheet) {
        caption = sheet.windowTitle();
        QTest::keyClick(&sheet, Qt::Key_Escape);
    });
    QTest::mouseClick(twelve->alg_opsies[3], Qt::LeftButton);
    EXPECT_TRUE(caption.contains(QStringLiteral("(1098)"))) << caption.toStdString();
    EXPECT_EQ(read_host(history_11).size(), history_before.size()) << "grade 11's history file changed";

    // The print button of each browser hands over its own grade.
    const class_list_run of_twelve = print_first_class(twelve);
    EXPECT_TRUE(of_twelve.classes.value(0).startsWith(QStringLiteral("12A")))
        << of_twelve.classes.join(u'|').toStdString();
    EXPECT_TRUE(of_twelve.caption.contains(QStringLiteral("12/2026"))) << of_twelve.caption.toStdString();
    const class_list_run of_eleven = print_first_class(eleven);
    EXPECT_TRUE(of_eleven.classes.value(0).startsWith(QStringLiteral("11A")))
        << of_eleven.classes.join(u'|').toStdString();
    EXPECT_TRUE(of_eleven.caption.contains(QStringLiteral("11/2026"))) << of_eleven.caption.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, WindowGrade, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Afrikaans" : "English";
                         });

} // namespace
} // namespace tavro::test
