/*
 * Tests how the print form picks learners and hands them to a document's driver. Clicking sk_ok[0]
 * takes the listed learners as ticked, while sk_ok[1] lets the user tick them first when the range
 * is longer than one row. In most printing tests record_driver replaces the real driver, and the
 * learners walked and class lines received are compared afterwards. The driver is put in place
 * before the form opens, and answers to the printer choice are arranged before the click that
 * brings it up.
 */
#include "common/datafiles/data_file_keys.h"
#include "common/printing/class_selection.h"
#include "common/printing/druk_klas_kies.h"
#include "common/printing/excel_export.h"
#include "common/printing/print_state.h"
#include "common/printing/sk1_merk_leerders.h"
#include "common/records/learner_state.h"
#include "common/services/globals.h"
#include "common/windows/check_list_box.h"
#include "platform/printer/printer.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "ruvavo/learner_printouts/sk125_d1_prg.h"
#include "tests/learner_printouts/print_form_test.h"
#include "tests/printing/check_list_steps.h"
#include "tests/support/printer_choice_steps.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <stdexcept>

using namespace tavro;

namespace {

class PrintDispatcher : public test::print_form_test {
protected:
    void TearDown() override
    {
        // The ticking form outlives a run, which is what lets selection() read it after the click.
        // It is deleted here so that one test's entries don't reach the next.
        delete sk1_merk_leerders::form();
        print_form_test::TearDown();
    }

    void choose_status(int row)
    {
        QListWidget* list = m_form->aov_wyser;
        // The click goes to the viewport because that is where a Qt item view takes its mouse
        // events, and visualItemRect gives its rectangle in the viewport's coordinates.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }

    void click_ok(int index) { QTest::mouseClick(m_form->sk_ok[static_cast<std::size_t>(index)], Qt::LeftButton); }

    static QStringList selection()
    {
        QStringList entries;
        const check_list_box* list = sk1_merk_leerders::form()->ppl_lys;
        // Ticked and unticked rows both get a two-character prefix, so a test that doesn't care
        // about ticks can cut it off with mid(2).
        for (int row = 0; row < list->count(); ++row)
            entries << (list->ticked(row) ? QStringLiteral("x ") : QStringLiteral("  ")) + list->item(row)->text();
        return entries;
    }
};

TEST_F(PrintDispatcher, StatusFilterDecidesWhoIsListedAndTicked)
{
    struct status_case {
        int row;
        QStringList entries;
    };
    // Entries come by name and not by number, so PIETER (1004) stands before THANDI (1003). Row 0
    // lists five learners, row 1 only LERATO, and row 2 all six.
    const status_case cases[] = {
        {0,
         {"x BOTHA, ANNA MARIE (1001)", "x BOTHA, JOHAN (1002)", "x NKOSI, SIPHO (1006)",
          "x VAN DER MERWE, PIETER JACOBUS (1004)", "x VAN DER MERWE, THANDI (1003)"}},
        {1, {"x NKOSI, LERATO (1005)"}},
        {2,
         {"x BOTHA, ANNA MARIE (1001)", "x BOTHA, JOHAN (1002)", "x NKOSI, LERATO (1005)", "x NKOSI, SIPHO (1006)",
          "x VAN DER MERWE, PIETER JACOBUS (1004)", "x VAN DER MERWE, THANDI (1003)"}},
    };
    ASSERT_NE(open_form(9), nullptr) << "a kind outside 1 to 7 prepares the selection and prints nothing";
    for (const status_case& c : cases) {
        SCOPED_TRACE(c.row);
        choose_status(c.row);
        // The same form is used for every case, so the click also has to clear out the entries of
        // the status before.
        click_ok(0);
        EXPECT_EQ(selection(), c.entries);
    }
    EXPECT_TRUE(test::printed().calls().isEmpty());
    EXPECT_TRUE(test::dialogs().calls().empty());
}

// The rows of a range, as the list shows them, are listed whatever their places in the table:
// rows before the range, after it, and past the table's end are not.
TEST_F(PrintDispatcher, ARangeListsItsOwnRowsWhereverTheyStandInTheTable)
{
    ASSERT_NE(open_form(9), nullptr);
    choose_status(2);
    // The expected learners are read from the grid as shown, with the number in column 2, so the
    // test doesn't depend on the order of the table underneath.
    const QAbstractItemModel* rows = m_form->ppl_grid->model();
    ASSERT_EQ(rows->rowCount(), 6);
    struct range_case {
        int from;
        int to;
    };
    for (const range_case r : {range_case{2, 4}, range_case{1, 6}, range_case{5, 9}, range_case{3, 3}}) {
        SCOPED_TRACE(std::to_string(r.from) + " to " + std::to_string(r.to));
        QStringList expected;
        // The expected range is cut at the sixth row: 5 to 9 expects the learners of rows 5 and 6.
        // Rows count from 1 in the form and from 0 in the model.
        for (int row = r.from; row <= std::min(r.to, 6); ++row) {
            const QString number = rows->index(row - 1, 2).data().toString().trimmed();
            for (const QString& entry : {"BOTHA, ANNA MARIE (1001)", "BOTHA, JOHAN (1002)", "VAN DER MERWE, THANDI (1003)",
                                         "VAN DER MERWE, PIETER JACOBUS (1004)", "NKOSI, LERATO (1005)", "NKOSI, SIPHO (1006)"})
                if (entry.endsWith(u'(' + number + u')'))
                    expected << entry;
        }
        // The entries were gathered in grid order, but the selection lists them by name, so they
        // are sorted before comparing.
        expected.sort(Qt::CaseInsensitive);
        m_form->ppl_data[3]->setText(QString::number(r.from));
        m_form->ppl_data[4]->setText(QString::number(r.to));
        click_ok(0);
        QStringList listed = selection();
        for (QString& entry : listed)
            entry = entry.mid(2);
        EXPECT_EQ(listed, expected);
    }
}

TEST_F(PrintDispatcher, OneRowRangePrintsWithoutTheTickingDialog)
{
    record_driver(2);
    ASSERT_NE(open_form(2), nullptr);
    click_row(0, true);
    test::click_on_printer_choice("druk_ok");
    // This button opens the ticking dialog for a longer range. With one row there is nothing to
    // choose, so learner 1001 goes straight to the driver.
    click_ok(1);
    EXPECT_EQ(m_walked, (QList<QList<int>>{{1001}}));
    EXPECT_EQ(test::dialogs().texts(), (QStringList{"PRINTING COMPLETE (1 pages)"}));
    EXPECT_TRUE(m_form->admin_titel->text().isEmpty());
}

TEST_F(PrintDispatcher, LongerRangeShowsTheTickingDialogUnticked)
{
    record_driver(2);
    ASSERT_NE(open_form(2), nullptr);
    bool shown = false;
    // The dialog is modal and holds up click_ok until it closes. The timer is therefore started
    // first and fires inside the dialog's own event loop, where it can tick and confirm.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<sk1_merk_leerders*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "MARK LEARNERS did not show";
            return;
        }
        // Set only once the dialog has been found, so the check after the click also fails if the
        // timer never ran.
        shown = true;
        EXPECT_EQ(dialog->windowTitle(), "MARK LEARNERS");
        EXPECT_EQ(test::ticks(dialog->ppl_lys), (QList<bool>(5, false)));
        // Row 1 by name is BOTHA, JOHAN, which is why only 1002 is walked. The printer choice
        // follows the dialog's OK, so its answer is arranged just before that click.
        test::click_item(dialog->ppl_lys, 1);
        test::click_on_printer_choice("druk_ok");
        QTest::mouseClick(dialog->merk_ok, Qt::LeftButton);
    });
    click_ok(1);
    EXPECT_TRUE(shown);
    EXPECT_EQ(m_walked, (QList<QList<int>>{{1002}}));
}

TEST_F(PrintDispatcher, TwoClassesRunTheDriverOnceEachInClassOrder)
{
    record_driver(2);
    ASSERT_NE(open_form(2, [](druk_klas_kies& d) { QTest::mouseClick(d.dkk_ok, Qt::LeftButton); }), nullptr);
    ASSERT_EQ(m_form->class_lines().size(), 2);
    // The status that lists all six is needed here: under row 0 learner 1005 would be missing from
    // the first class.
    choose_status(2);
    test::click_on_printer_choice("druk_ok");
    click_ok(0);
    EXPECT_EQ(m_class_lines, m_form->class_lines());
    EXPECT_TRUE(m_class_lines.value(0).contains(QStringLiteral("11A")));
    // One inner list for each driver call, by name within the class: BOTHA, NKOSI and VAN DER
    // MERWE in both.
    EXPECT_EQ(m_walked, (QList<QList<int>>{{1001, 1005, 1003}, {1002, 1006, 1004}}));
}

// The class choice's EXIT only hides it, as its OK does: the classes ticked in it are the run's.
TEST_F(PrintDispatcher, ExitOfTheClassChoiceTakesItsTicks)
{
    record_driver(2);
    ASSERT_NE(open_form(2,
                        [](druk_klas_kies& d) {
                            // Both classes start out ticked, since a plain OK takes two. This
                            // click therefore unticks the first, 11A, and leaves 11B as the run's
                            // only class.
                            test::click_item(d.klas_lys_0, 0);
                            QTest::mouseClick(d.admin_exit, Qt::LeftButton);
                        }),
              nullptr);
    ASSERT_EQ(m_form->class_lines().size(), 1);
    EXPECT_TRUE(m_form->class_lines().value(0).contains(QStringLiteral("11B")));
    EXPECT_EQ(selected_class_count, 1);
}

// The printer choice names the job for the grade and year, or for the classes it holds.
TEST_F(PrintDispatcher, TheJobIsNamedForTheGradeOrItsClasses)
{
    record_driver(2);
    report_title = QStringLiteral("LEARNER PROFILE");
    print_grade_name = QStringLiteral("11");
    const struct {
        bool whole_grade;
        const char* heading;
    } runs[] = {{true, "LEARNER PROFILE : 11/2026"}, {false, "LEARNER PROFILE : 11/11B 2026"}};
    for (const auto& run : runs) {
        SCOPED_TRACE(run.heading);
        ASSERT_NE(open_form(2,
                            [&run](druk_klas_kies& d) {
                                if (run.whole_grade)
                                    QTest::mouseClick(d.dkk_graad, Qt::LeftButton);
                                // Sets every row outright, whatever was ticked at the start: none
                                // for the whole grade, otherwise only row 1, which is 11B.
                                for (int r = 0; r < d.klas_lys_0->count(); ++r)
                                    d.klas_lys_0->set_ticked(r, !run.whole_grade && r == 1);
                                QTest::mouseClick(d.dkk_ok, Qt::LeftButton);
                            }),
                  nullptr);
        QString named;
        // Reads the job's name while the choice is open and then cancels, so no driver runs.
        test::on_printer_choice([&named](kies_drukker& choice) {
            named = choice.drukwerk_naam->text();
            QTest::mouseClick(choice.findChild<QPushButton*>(QStringLiteral("druk_stop")), Qt::LeftButton);
        });
        click_ok(0);
        EXPECT_EQ(named, QString::fromLatin1(run.heading));
        // Deletes the form so that the next case opens a new one and answers the class choice
        // afresh.
        delete m_form.data();
    }
}

TEST_F(PrintDispatcher, CancelledPrinterChoiceRunsNoDriver)
{
    record_driver(2);
    ASSERT_NE(open_form(2), nullptr);
    test::click_on_printer_choice("druk_stop");
    click_ok(0);
    EXPECT_TRUE(m_class_lines.isEmpty());
    EXPECT_TRUE(test::dialogs().texts().isEmpty());
}

TEST_F(PrintDispatcher, ClosingBrandLineFollowsTheKind)
{
    for (int kind : {2, 3}) {
        SCOPED_TRACE(kind);
        test::printed().clear();
        test::dialogs().clear();
        record_driver(kind);
        ASSERT_NE(open_form(kind), nullptr);
        test::click_on_printer_choice("druk_ok");
        click_ok(0);
        // Kind 3 puts a frame in between: the form's OK only shows it, and printing starts with
        // the frame's own OK.
        if (kind == 3) {
            EXPECT_TRUE(m_form->dv_raam->isVisible());
            EXPECT_TRUE(test::printed().calls().isEmpty()) << "nothing prints before the frame's OK";
            QTest::mouseClick(m_form->dv_ok, Qt::LeftButton);
            EXPECT_FALSE(m_form->dv_raam->isVisible());
        }
        EXPECT_EQ(test::dialogs().texts(), (QStringList{"PRINTING COMPLETE (1 pages)"}));
        EXPECT_EQ(test::printed().text().contains(QStringLiteral("KORVANDIS (")), kind == 2);
        delete m_form.data();
    }
}

// On paper and in a workbook alike.
TEST_F(PrintDispatcher, FailedLearnerIsNamedAndTheRunGoesOn)
{
    // Takes the place of the document's driver at index 2, the kind opened below. The throw comes
    // before the number is noted, so 1002 is missing from the walked list while those after it
    // still appear, which shows that the walk catches the failure and goes on.
    report_roads()[2].driver = [this](sk125_d1_prg& form, const QString& line) {
        m_walked.append(QList<int>());
        form.walk_selected_learners(line, [this] {
            // Comparing floats for equality works here because whole numbers of this size are held
            // exactly.
            if (current_learner_number == 1002.0F)
                throw std::runtime_error("unreadable photo");
            m_walked.last() << static_cast<int>(current_learner_number);
            if (!export_to_excel) {
                current_printer().print(QStringLiteral("LEARNER"));
                return;
            }
            take_export_worksheet();
            set_export_cell(*export_sheet, 6, 1, QStringLiteral("LEARNER"));
        });
    };
    ASSERT_NE(open_form(2), nullptr);
    const struct {
        const char* button;
        const char* told;
    } runs[] = {
        {"druk_ok", "PRINTING INCOMPLETE (1 pages). NOT PRINTED:\r\nBOTHA, JOHAN (1002): unreadable photo"},
        {"kies_excel",
         "EXPORT OF run TO C:\\run.xlsx INCOMPLETE. NOT EXPORTED:\r\nBOTHA, JOHAN (1002): unreadable photo"},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.button);
        m_walked.clear();
        test::dialogs().clear();
        test::click_on_printer_choice(run.button);
        // The path is given without an extension; the closing message shows .xlsx added to it.
        test::dialogs().answer_text(QStringLiteral("C:\\run"));
        click_ok(0);
        EXPECT_EQ(m_walked, (QList<QList<int>>{{1001, 1006, 1004, 1003}}));
        EXPECT_EQ(test::dialogs().texts().last(), QString::fromLatin1(run.told));
    }
}

// A grade file the run could not read is named in the closing message: the documents printed
// lack what it held, and the run is not called complete.
TEST_F(PrintDispatcher, AFileTheRunCouldNotReadIsNamedInTheClosingMessage)
{
    const QString marks = join_suite_path(grade_year_path, QStringLiteral("pnt_dta_random.txt"));
    // The file is closed before it is deleted, and a folder is then made under its name, so that
    // something exists there but can't be read as a file.
    close_data_file(keys::PNTDTA.file_number);
    ASSERT_TRUE(!file_exists(marks) || delete_file(marks));
    ASSERT_TRUE(create_folder_path(marks));
    report_roads()[2].driver = [](sk125_d1_prg& form, const QString& line) {
        form.walk_selected_learners(line, [&form] {
            // Called only to make the run try the marks file; the result isn't used.
            form.store.files.marks_of(current_learner_number);
            current_printer().print(QStringLiteral("LEARNER"));
        });
    };
    ASSERT_NE(open_form(2), nullptr);
    test::click_on_printer_choice("druk_ok");
    click_ok(0);
    // Each learner walked asks for the marks, yet the file is named once. The page still counts as
    // printed, but the message says INCOMPLETE.
    EXPECT_EQ(test::dialogs().texts().last(),
              "PRINTING INCOMPLETE (1 pages). NOT PRINTED:\r\npnt_dta_random.txt NOT READ");
}

} // namespace
