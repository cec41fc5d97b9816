/*
 * Drives the marks sheet and its academic details dialog through simulated clicks and keys, then
 * checks what was printed, exported, shown in message boxes and stored in the learner table. Each
 * test opens the sheet for one learner with with_sheet and does its work inside the lambda passed
 * there; data the sheet should find is written before that call. Printed output is compared with
 * golden files or searched for text, while stored values are read back through a second opening of
 * the table or as the raw bytes of its file. Details tests nest a second lambda through
 * with_details, which runs while the modal dialog is open and has to end it.
 */
#include "common/printing/print_state.h"
#include "common/records/class_record.h"
#include "platform/clock.h"
#include "platform/dbase/dbase_table.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "ruvavo/marks_sheet/sk127_prg_akademies.h"
#include "ruvavo/marks_sheet/sk127_prg_punte.h"
#include "tests/marks_sheet/marks_sheet_test.h"
#include "tests/marks_sheet/sheet_data.h"
#include "tests/support/golden.h"
#include "tests/support/key_presses.h"
#include "tests/support/printer_choice_steps.h"
#include "tests/support/workbook_text.h"

#include <QDate>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTime>

#include <sys/resource.h>

#include <csignal>

namespace tavro::test {
namespace {

// The sheet_data base supplies the calls that prepare subjects and allocations, and
// marks_sheet_test the running sheet, so a test body can use both without naming either.
class SheetPrintAndDetails : public marks_sheet_test, protected sheet_data {
protected:
    void SetUp() override
    {
        // The base set-up runs first so that the fixed values below are the ones in force when a
        // test starts. A fixed date, time and system name keep output that carries them the same
        // on every run and machine, which a golden comparison needs.
        marks_sheet_test::SetUp();
        set_fixed_today(QDate(2025, 6, 2));
        set_fixed_time(QTime(9, 30, 0));
        windows_name = QStringLiteral("Debian GNU/Linux 12 (bookworm)");
    }

    // Clicks the details button and runs the steps on the dialog once it shows; the steps end
    // it (OK, Escape or its close button).
    static void with_details(sk127_prg_punte& sheet, std::function<void(sk127_prg_akademies&)> steps)
    {
        // Set by the queued step and read after the click returns, so a click that opens no dialog
        // fails the test instead of passing without running any steps.
        bool shown = false;
        // The step is queued before the click because the click does not return while the modal
        // dialog is open. The zero timer then fires inside the dialog's own event loop, where
        // activeModalWidget finds it.
        QTimer::singleShot(0, [&shown, steps = std::move(steps)] {
            auto* dialog = qobject_cast<sk127_prg_akademies*>(QApplication::activeModalWidget());
            if (!dialog) {
                ADD_FAILURE() << "the details dialog did not show";
                return;
            }
            shown = true;
            steps(*dialog);
            // A failed ASSERT in the steps leaves only their lambda, possibly before the dialog
            // was ended. Rejecting it here lets the click below return, so the run goes on with a
            // reported failure instead of hanging.
            if (dialog->isVisible()) {
                ADD_FAILURE() << "the dialog is still open";
                dialog->reject();
            }
        });
        QTest::mouseClick(sheet.akademiese_info, Qt::LeftButton);
        EXPECT_TRUE(shown);
    }

    // The same file serves the field lookups and the whole-file byte comparisons.
    static QString table_path() { return grade_file("ppl_cmp.dbf"); }

    // A field of the learner's row, read from the table as another program would.
    static value learner_field(float learner, const char* field)
    {
        // A separate shared opening sees what reached the file, not what the sheet's own recordset
        // holds in memory. The scan goes row by row, and a row with no number counts as learner 0,
        // so it does not match 1001 or 1002.
        const auto t = dbase_table::open(table_path(), dbase_open_mode::shared);
        for (t->move_first(); !t->eof(); t->move_next())
            if (t->field(u"pd_t_nr").number().value_or(0) == learner)
                return t->field(QLatin1String(field));
        // An unknown learner is reported here and yields an empty value, so the caller's
        // comparison still runs and does not crash.
        ADD_FAILURE() << "no learner " << learner;
        return value();
    }

    // Picks an entry by its full text, which has to occur exactly once; a missing or duplicate
    // entry fails and nothing is clicked.
    static void click_entry(QListWidget* list, const QString& text)
    {
        const auto found = list->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        // visualItemRect is in viewport coordinates, so the entry is scrolled into view first;
        // otherwise the click could land outside the visible part of a long list.
        list->scrollToItem(found.first());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
    }

    // Selecting everything makes the first key replace the old text. Real key events pass through
    // the box's input limits, which setText would partly bypass, so a test can see "10AB" arrive
    // as "10A".
    static void type_into(QLineEdit* box, const QString& text)
    {
        box->selectAll();
        QTest::keyClicks(box, text);
    }
};

TEST_F(SheetPrintAndDetails, AcademicSubjectsOnlyPrintOneLandscapeGridWithTheCaption)
{
    with_sheet(1001, [](sk127_prg_punte& sheet, sk127_prg&) {
        click_on_printer_choice("druk_ok");
        QTest::mouseClick(sheet.druk_grid, Qt::LeftButton);
        EXPECT_TRUE(matches_golden(printed().text(), QStringLiteral("marks_sheet/print_academic_only.txt")));
        EXPECT_TRUE(printed().calls().first().contains(QStringLiteral("landscape")));
        // The caption appears once in the whole output, so it is a heading of the document and not
        // repeated further down.
        EXPECT_EQ(printed().text().count(sheet.windowTitle()), 1);
        EXPECT_TRUE(printed().calls().last().startsWith(QStringLiteral("end ")));
        EXPECT_TRUE(dialogs().texts().isEmpty()) << "the sheet has no completion message";
    });
}

TEST_F(SheetPrintAndDetails, CombinedAndNonAcademicGridsFollowWithoutATitle)
{
    // Subjects and allocation are in place before the sheet opens. MUS1 goes into the VD_S pair
    // together with AFR, and SPO into VD_N, which gives the sheet something to show in each of its
    // two further grids.
    add_subject("MUS1", "MUSIEK TEORIE", 50, "AFR");
    add_subject("SPO", "SPORT", 10);
    change_allocation(1, [](subject_allocation_record& r) {
        r.VD_S_VAK[1].set(u"MUS1");
        r.VD_S_SMT[1].set(u"AFR");
        r.VD_N_VAK[1].set(u"SPO");
    });
    with_sheet(1001, [](sk127_prg_punte& sheet, sk127_prg&) {
        click_on_printer_choice("druk_ok");
        QTest::mouseClick(sheet.druk_grid, Qt::LeftButton);
        const QString text = printed().text();
        EXPECT_TRUE(matches_golden(text, QStringLiteral("marks_sheet/print_three_grids.txt")));
        EXPECT_EQ(text.count(sheet.windowTitle()), 1);
        EXPECT_LT(text.indexOf(QStringLiteral("\"MUS1\"")), text.indexOf(QStringLiteral("\"SPO\"")));
        // One "document " entry means the three grids go out as a single print job.
        EXPECT_EQ(text.count(QStringLiteral("document ")), 1);
    });
}

TEST_F(SheetPrintAndDetails, PercentageViewPrintsThePercentageGridAndCancelPrintsNothing)
{
    with_sheet(1001, [](sk127_prg_punte& sheet, sk127_prg&) {
        click_on_printer_choice("druk_stop");
        QTest::mouseClick(sheet.druk_grid, Qt::LeftButton);
        // Checked before anything else is printed, because the second half of the test prints from
        // the same sheet.
        EXPECT_TRUE(printed().calls().isEmpty());

        // The percentage grid in front, as the raw/percentage button leaves it.
        sheet.marks_view_mode = QStringLiteral("P");
        click_on_printer_choice("druk_ok");
        QTest::mouseClick(sheet.druk_grid, Qt::LeftButton);
        EXPECT_TRUE(matches_golden(printed().text(), QStringLiteral("marks_sheet/print_percentages.txt")));
    });
}

// A printer that does not take the document: the sheet says so and claims nothing printed.
TEST_F(SheetPrintAndDetails, ADocumentThePrinterRefusesIsSaid)
{
    with_sheet(1001, [](sk127_prg_punte& sheet, sk127_prg&) {
        // The refusal and the answer to the follow-up question are both set before the click,
        // since the whole exchange happens while the click is being handled.
        printed().set_refuse(true);
        dialogs().answer(dialog_answer::no); // no PDF file instead
        click_on_printer_choice("druk_ok");
        QTest::mouseClick(sheet.druk_grid, Qt::LeftButton);
        // Restored before the ASSERT below, which could leave the lambda early with the refusal
        // still on.
        printed().set_refuse(false);
        ASSERT_FALSE(dialogs().texts().isEmpty());
        EXPECT_EQ(dialogs().texts().last(), "THE MARKS MATRIX WAS NOT PRINTED.");
        EXPECT_TRUE(dialogs().texts().filter(QStringLiteral("COMPLETE")).isEmpty());
    });
}

TEST_F(SheetPrintAndDetails, AnExportIsSavedWithTheGridsHeadingsAndCells)
{
    // The target folder has to exist before the export. The name given later has no extension, and
    // the file is expected with .xlsx added.
    ASSERT_TRUE(create_folder_path(QStringLiteral("C:\\EXPORT")));
    with_sheet(1001, [this](sk127_prg_punte& sheet, sk127_prg&) {
        dialogs().answer_text(QStringLiteral("C:\\EXPORT\\MARKS"));
        click_on_printer_choice("kies_excel");
        QTest::mouseClick(sheet.druk_grid, Qt::LeftButton);
        // The flag has to be down again once the click returns; the empty print log shows that the
        // export did not also go to the printer.
        EXPECT_FALSE(export_to_excel);
        EXPECT_TRUE(printed().calls().isEmpty());
        ASSERT_TRUE(file_exists(QStringLiteral("C:\\EXPORT\\MARKS.xlsx")))
            << dialogs().texts().join(u'|').toStdString();
        EXPECT_TRUE(dialogs().texts().last().contains(QStringLiteral("COMPLETE")))
            << dialogs().texts().join(u'|').toStdString();

        // Each workbook row becomes one line with its cells separated by "|". Empty lines are
        // dropped, so the indexes below give the order of rows, not their row numbers in the
        // workbook.
        const QStringList rows =
            workbook_text(host(QStringLiteral("EXPORT/MARKS.xlsx"))).split(u'\n', Qt::SkipEmptyParts);
        const report_grid& grid = sheet.grids().vak_pnt_grid;
        // The grid's first subject row, its code and name in order, is in the sheet.
        const QString code = grid.text(1, 0);
        // A search with a regular expression in a string list must match the whole entry, so the
        // pattern ends in ".*" to allow for the cells after the code. The "|" straight after the
        // code keeps a longer code with the same beginning from matching.
        const int at = rows.indexOf(QRegularExpression(QStringLiteral("^") + code + QStringLiteral("\\|.*")));
        ASSERT_GE(at, 0) << rows.join(u'\n').toStdString();
        EXPECT_TRUE(rows[at].contains(grid.text(1, 2).trimmed())) << rows[at].toStdString();
        // Row 0 of the grid holds the headings, and column 2 is the one whose cell was checked
        // above. An empty heading would match any row, so it is ruled out first.
        const QString heading = grid.text(0, 2).trimmed();
        ASSERT_FALSE(heading.isEmpty());
        const int heading_row = rows.indexOf(QRegularExpression(
            QStringLiteral(".*") + QRegularExpression::escape(heading) + QStringLiteral(".*")));
        EXPECT_GE(heading_row, 0);
        EXPECT_LT(heading_row, at) << "the headings come before the cells";
    });
}

TEST_F(SheetPrintAndDetails, DetailsStoreTheBoxesAsTheTableKeepsThem)
{
    // One class record is written before the sheet opens, so that the class list has a known entry
    // to pick.
    auto classes = zeroed_record<class_record>();
    blank_members(classes, &class_record::class_code, &class_record::description, &class_record::post_code);
    classes.class_code.set(u"4A");
    classes.description.set(u"VIER A");
    ASSERT_TRUE(write_file(grade_file("kls_dta_random.txt"), record_bytes(classes)));

    with_sheet(1001, [this](sk127_prg_punte& sheet, sk127_prg&) {
        with_details(sheet, [this](sk127_prg_akademies& d) {
            QTest::mouseClick(d.aka_info[0], Qt::LeftButton);
            ASSERT_TRUE(d.klas_lys->isVisible());
            click_entry(d.klas_lys, QStringLiteral(" 4A VIER A"));
            EXPECT_EQ(d.aka_info[0]->text(), "4A");
            EXPECT_FALSE(d.klas_lys->isVisible());
            click_entry(d.klas_lys, d.klas_lys->item(d.klas_lys->count() - 1)->text());
            EXPECT_EQ(d.aka_info[0]->text(), "4A") << "NEW changes nothing";

            // The box takes three characters: of "10AB" the final B is dropped.
            type_into(d.aka_info[1], QStringLiteral("10AB"));
            EXPECT_EQ(d.aka_info[1]->text(), "10A");
            QTest::mouseClick(d.aka_info[2], Qt::LeftButton);
            EXPECT_EQ(d.taal_lys->count(), 2);
            click_entry(d.taal_lys, QStringLiteral("A : AFRIKAANS"));
            EXPECT_EQ(d.aka_info[2]->text(), "AFRIKAANS");
            // Years are typed with four digits but kept as two: 2015 is stored as 15 and 2007 as
            // 7, as the checks after OK show.
            type_into(d.aka_info[6], QStringLiteral("2015"));
            type_into(d.aka_info[7], QStringLiteral("2007"));
            type_into(d.aka_info[8], QStringLiteral("3"));
            QTest::mouseClick(d.akademies_ok, Qt::LeftButton);
        });
        // Text comes back padded to the field's width, so "4A" reads as "4A " while "10A" fills
        // its three places. The language is kept as its one-letter code, A for AFRIKAANS.
        EXPECT_EQ(learner_field(1001, "pd_klas").text_or_empty(), "4A ");
        EXPECT_EQ(learner_field(1001, "pd_v_pos").text_or_empty(), "10A");
        EXPECT_EQ(learner_field(1001, "pd_taal").text_or_empty(), "A");
        EXPECT_EQ(learner_field(1001, "pd_ogp_jr").number(), 15.0);
        EXPECT_EQ(learner_field(1001, "pd_imm_j").number(), 7.0);
        EXPECT_EQ(learner_field(1001, "pd_imm_m").number(), 3.0);

        // Opening the dialog again checks the way back from the table: 3 shows as "03", 7 as "07",
        // and the code A as the full language name.
        with_details(sheet, [](sk127_prg_akademies& d) {
            EXPECT_EQ(d.aka_info[8]->text(), "03");
            EXPECT_EQ(d.aka_info[7]->text(), "07");
            EXPECT_EQ(d.aka_info[2]->text(), "AFRIKAANS");
            QTest::mouseClick(d.admin_exit, Qt::LeftButton);
        });
    });
}

// OK stores only the boxes the user changed, over the row as it is now: blank fields stay
// blank, another program's change to another field stays, and OK without a change writes
// nothing.
TEST_F(SheetPrintAndDetails, DetailsStoreOnlyTheBoxesTheUserChanged)
{
    const char* const blank_fields[] = {"pd_ogp_st", "pd_ogp_jr", "pd_imm_j", "pd_imm_m"};
    with_sheet(1002, [&](sk127_prg_punte& sheet, sk127_prg& list) {
        // The edit goes through the list's own recordset, which stands on the row of the learner
        // the sheet was opened for.
        dbase_table& t = list.ppl_dta.recordset();
        t.edit();
        for (const char* field : blank_fields)
            t.set_field(QLatin1String(field), value());
        t.update();
        // The snapshot is taken after the blanks are written, so it is the state that OK must
        // leave alone. Comparing the whole file also catches a blank that was rewritten as a zero.
        const QByteArray blank = file_bytes(table_path());
        with_details(sheet,
                     [](sk127_prg_akademies& d) { QTest::mouseClick(d.akademies_ok, Qt::LeftButton); });
        EXPECT_EQ(file_bytes(table_path()), blank) << "OK without a change";

        int years = 0;
        with_details(sheet, [&](sk127_prg_akademies& d) {
            // One more than the number shown is certain to differ from the stored value, so the
            // box counts as changed whatever the test data holds. The number is kept outside the
            // lambda for the check after the dialog has closed.
            years = d.aka_info[3]->text().toInt() + 1;
            type_into(d.aka_info[3], QString::number(years));
            // This write falls between the dialog's loading and its OK. If OK stored the whole row
            // from what it had loaded, the old class would come back over "8B".
            const auto other = dbase_table::open(table_path(), dbase_open_mode::shared);
            for (other->move_first(); !other->eof(); other->move_next())
                if (other->field(u"pd_t_nr").number().value_or(0) == 1002) {
                    other->edit();
                    other->set_field(u"pd_klas", value(QStringLiteral("8B")));
                    other->update();
                    break;
                }
            QTest::mouseClick(d.akademies_ok, Qt::LeftButton);
        });
        EXPECT_EQ(learner_field(1002, "pd_jre_st").number(), double(years));
        EXPECT_EQ(learner_field(1002, "pd_klas").text_or_empty(), "8B ") << "another program's change";
        for (const char* field : blank_fields) {
            const value v = learner_field(1002, field);
            // A blank field may read as null or as text of spaces; a stored zero is neither and
            // fails.
            EXPECT_TRUE(v.is_null() || (v.is_text() && v.text_or_empty().trimmed().isEmpty())) << field;
        }
    });
}

// Each pick list opens over its box and within the dialog's frame, so no entry is cut off at
// the dialog's edge.
TEST_F(SheetPrintAndDetails, EachPickListOpensWithinTheFrame)
{
    with_sheet(1001, [](sk127_prg_punte& sheet, sk127_prg&) {
        with_details(sheet, [](sk127_prg_akademies& d) {
            // Pairs each box's index in aka_info with the list that a click on it opens.
            const std::pair<int, QListWidget*> lists[] = {{0, d.klas_lys}, {1, d.pos_lys}, {2, d.taal_lys}};
            for (const auto& [box, list] : lists) {
                QTest::mouseClick(d.aka_info[static_cast<std::size_t>(box)], Qt::LeftButton);
                ASSERT_TRUE(list->isVisible()) << "box " << box;
                // Both rectangles are relative to a parent widget, so comparing them holds for
                // widgets that share one. A list that touches the frame's edge still counts as
                // inside.
                EXPECT_TRUE(d.aka_raam->geometry().contains(list->geometry()))
                    << "box " << box << ": list " << list->geometry().right() << " frame "
                    << d.aka_raam->geometry().right();
                // Closed by hand so that an open list does not cover the next box to be clicked.
                list->hide();
            }
            QTest::mouseClick(d.admin_exit, Qt::LeftButton);
        });
    });
}

// A keyboard user changes the language: each drop-down key opens the list on the language
// shown, the arrow keys walk it, Enter or Space takes the entry and gives the keys back to the
// box; Esc closes an open list and leaves the dialog open.
TEST_F(SheetPrintAndDetails, TheLanguageIsChosenFromTheKeys)
{
    with_sheet(1001, [this](sk127_prg_punte& sheet, sk127_prg&) {
        // Filled while the dialog is open and compared with the table after it has closed.
        QString stored;
        with_details(sheet, [&stored](sk127_prg_akademies& d) {
            // The list holds "A : AFRIKAANS" and "E : ENGLISH", in that order.
            const bool afrikaans = d.aka_info[2]->text() == u"AFRIKAANS";
            // The start language comes from the learner's data, so the expected values are worked
            // out from it. With AFRIKAANS shown, the list opens on row 0 and the choices run
            // ENGLISH, AFRIKAANS, ENGLISH, which leaves the code "E" to be stored.
            const QString shown = d.aka_info[2]->text();
            const QString other = afrikaans ? QStringLiteral("ENGLISH") : QStringLiteral("AFRIKAANS");
            const std::pair<Qt::Key, Qt::KeyboardModifiers> drop_keys[] = {
                {Qt::Key_Space, {}}, {Qt::Key_Down, {}}, {Qt::Key_Down, Qt::AltModifier}, {Qt::Key_F4, {}}};
            for (const auto& [key, modifiers] : drop_keys) {
                SCOPED_TRACE(testing::Message() << "key " << key << " modifiers " << modifiers);
                // Reaching the box by Tab in each round also shows that the keyboard alone can get
                // there.
                ASSERT_TRUE(test::tab_to(d.aka_info[2]));
                QTest::keyClick(d.aka_info[2], key, modifiers);
                ASSERT_TRUE(d.taal_lys->isVisible());
                EXPECT_EQ(QApplication::focusWidget(), d.taal_lys);
                EXPECT_EQ(d.taal_lys->currentRow(), afrikaans ? 0 : 1) << "on the language shown";
                // Escape closes a QDialog by default, so the list has to use the key up itself;
                // the checks below tell the two apart.
                QTest::keyClick(d.taal_lys, Qt::Key_Escape);
                EXPECT_FALSE(d.taal_lys->isVisible());
                EXPECT_TRUE(d.isVisible()) << "Esc closed the dialog";
                EXPECT_EQ(QApplication::focusWidget(), d.aka_info[2]);
            }
            // The other language with Enter, back with Space, the other again to store.
            for (const auto& [step, result] :
                 {std::pair{Qt::Key_Return, other}, std::pair{Qt::Key_Space, shown},
                  std::pair{Qt::Key_Return, other}}) {
                // No tabbing is needed here: each round ends with the focus back on the box, which
                // the last check confirms.
                QTest::keyClick(d.aka_info[2], Qt::Key_F4);
                // With two entries, Down from row 0 or Up from row 1 always reaches the other
                // language.
                QTest::keyClick(d.taal_lys, d.taal_lys->currentRow() == 0 ? Qt::Key_Down : Qt::Key_Up);
                QTest::keyClick(d.taal_lys, step);
                EXPECT_EQ(d.aka_info[2]->text(), result);
                EXPECT_FALSE(d.taal_lys->isVisible());
                EXPECT_EQ(QApplication::focusWidget(), d.aka_info[2]);
            }
            stored = afrikaans ? QStringLiteral("E") : QStringLiteral("A");
            QTest::mouseClick(d.akademies_ok, Qt::LeftButton);
        });
        EXPECT_EQ(learner_field(1001, "pd_taal").text_or_empty(), stored);
    });
}

TEST_F(SheetPrintAndDetails, AnEmptyLanguageStaysAndEscapeStoresNothing)
{
    with_sheet(1002, [this](sk127_prg_punte& sheet, sk127_prg& list) {
        dbase_table& t = list.ppl_dta.recordset();
        t.edit();
        // An empty code is the case under test: the dialog still shows a language for it, and that
        // shown default must not find its way into the table.
        t.set_field(u"pd_taal", value(QString()));
        t.update();
        const QByteArray before = file_bytes(table_path());
        with_details(sheet, [](sk127_prg_akademies& d) {
            EXPECT_EQ(d.aka_info[2]->text(), "ENGLISH");
            // A real change is typed first, so unchanged bytes afterwards prove that Escape
            // discarded it and not merely that there was nothing to store.
            type_into(d.aka_info[0], QStringLiteral("9Z"));
            QTest::keyClick(&d, Qt::Key_Escape);
        });
        EXPECT_EQ(file_bytes(table_path()), before);

        with_details(sheet,
                     [](sk127_prg_akademies& d) { QTest::mouseClick(d.akademies_ok, Qt::LeftButton); });
        // The box showed ENGLISH, yet OK leaves the code blank instead of writing "E", because the
        // user did not choose it. The blank reads as one space, the width of the field.
        EXPECT_EQ(learner_field(1002, "pd_taal").text_or_empty(), " ") << "the empty code is kept";
    });
}

// A row that cannot be stored is said; the dialog stays with its boxes and the row is as it was.
TEST_F(SheetPrintAndDetails, ARowThatCannotBeStoredLeavesTheTableAsItWas)
{
    with_sheet(1001, [this](sk127_prg_punte& sheet, sk127_prg&) {
        const QByteArray before = file_bytes(table_path());
        with_details(sheet, [this, &before](sk127_prg_akademies& d) {
            type_into(d.aka_info[0], QStringLiteral("7C"));
            // A share that takes no more bytes: the row's write fails as on a full disk.
            const auto previous = std::signal(SIGXFSZ, SIG_IGN);
            // With SIGXFSZ ignored, a write beyond the size limit returns an error; by default the
            // signal would end the test process.
            rlimit saved{};
            getrlimit(RLIMIT_FSIZE, &saved);
            rlimit tiny = saved;
            // Only the soft limit is lowered, so it can be raised again without special rights. At
            // 1 byte, a write that starts past the first byte of a file fails, and the table's
            // rows lie behind its header.
            tiny.rlim_cur = 1;
            setrlimit(RLIMIT_FSIZE, &tiny);
            QTest::mouseClick(d.akademies_ok, Qt::LeftButton);
            // The limit applies to the whole process, so it is lifted before any check runs or
            // writes a file. It goes back before the signal handler does, so that the default
            // action is not in force while the limit is still tiny.
            setrlimit(RLIMIT_FSIZE, &saved);
            std::signal(SIGXFSZ, previous);

            EXPECT_TRUE(d.isVisible());
            EXPECT_EQ(d.aka_info[0]->text(), "7C");
            // Exactly one message is expected, and its beginning names what was not stored.
            ASSERT_EQ(dialogs().texts().size(), 1);
            EXPECT_TRUE(
                dialogs().texts()[0].startsWith(QStringLiteral("THE ACADEMIC DETAILS WERE NOT STORED")));
            // The failed store must not leave part of a row behind, so the whole file is compared.
            EXPECT_EQ(file_bytes(table_path()), before);

            // The table's write works again: the same OK stores the row.
            QTest::mouseClick(d.akademies_ok, Qt::LeftButton);
        });
        // The class typed before the failure arrives with the second OK, so the box still counted
        // as changed after the first attempt.
        EXPECT_EQ(learner_field(1001, "pd_klas").text_or_empty(), "7C ");
    });
}

} // namespace
} // namespace tavro::test
