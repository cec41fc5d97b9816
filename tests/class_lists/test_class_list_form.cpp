/*
 * Takes the class-list form through its whole cycle: class selection, options, column-heading
 * editor, printer choice and printing. The answers to the dialogs are queued first, because the
 * form raises them while it opens or while a click on one of its buttons is still running. What
 * was printed is then read from list_calls, which holds a class entry and a gender for each list,
 * and from barcode_calls. Questions put to the user are read from dialogs(). The options dialog is
 * shared and keeps its ticks between cycles, so a test that needs other ticks must change them or
 * unload the dialog.
 */
#include "tests/class_lists/class_list_test.h"

#include "common/printing/class_selection.h"
#include "common/services/date_text.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/windows/controls.h"
#include "platform/clock.h"
#include "platform/value.h"
#include "tests/support/window_system.h"
#include "tests/support/key_presses.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace tavro::test {

namespace {

class ClassListForm : public class_list_test {
protected:
    void SetUp() override
    {
        class_list_test::SetUp();
        // The tests choose classes by their row here: 0 is 11A, 1 is 11B and 2 is 11C.
        write_classes({{"11A", "MNR SMIT", 3}, {"11B", "ME NKOSI", 3}, {"11C", "MNR VENTER", 2}});
    }

    // Opens the form with the classes of the rows and the options' steps, up to the editor.
    sk125_d2_prg* open_on_editor(std::vector<int> rows, std::function<void(sk125_d2_opsies&)> steps = {})
    {
        // Both answers are queued before open_form, which returns only after the selection and the
        // options have been dealt with.
        choose_classes_next(std::move(rows));
        set_options_next(std::move(steps));
        sk125_d2_prg* form = open_form();
        // An ASSERT macro cannot be used in a function that returns a value, so a null form is
        // passed on and the callers assert on it themselves.
        EXPECT_NE(form, nullptr);
        if (form) {
            EXPECT_TRUE(form->kolom_opskrif_raam->isVisible());
        }
        return form;
    }

    // Reads the first count boxes from the top; count may not exceed editor_rows.
    static QStringList row_texts(const std::array<QLineEdit*, sk125_d2_prg::editor_rows>& boxes, int count)
    {
        QStringList texts;
        for (int r = 0; r < count; ++r)
            texts << boxes[static_cast<std::size_t>(r)]->text();
        return texts;
    }
};

TEST_F(ClassListForm, NoClassAndNoToTheGradeListQuestionClosesTheForm)
{
    // No chosen row stands for the whole grade, which the form confirms with a yes/no question.
    // After No, open_form has no form to give back and no list is printed.
    choose_classes_next({});
    set_options_next();
    dialogs().answer(dialog_answer::no);
    EXPECT_EQ(open_form(), nullptr);
    ASSERT_EQ(dialogs().calls().size(), 1u);
    EXPECT_EQ(dialogs().calls()[0].text, "DO YOU DEFINITELY WANT TO PRINT A GRADE LIST ?");
    EXPECT_EQ(dialogs().calls()[0].buttons, dialog_buttons::yes_no);
    EXPECT_EQ(dialogs().calls()[0].icon, dialog_icon::question);
    EXPECT_TRUE(list_calls.empty());
}

// A form waiting at its column headings prints with the options confirmed for it, whatever
// another class-list form confirms in the shared options dialog meanwhile.
TEST_F(ClassListForm, AWaitingFormPrintsWithItsOwnOptions)
{
    sk125_d2_prg* waiting = open_on_editor({0}, [](sk125_d2_opsies& o) { o.do_opsie[4]->setChecked(true); });
    ASSERT_NE(waiting, nullptr);
    // The second form unticks option 4, genders separately, in the same dialog after the first
    // form has confirmed it. If the waiting form read the dialog again when printing, it would
    // make one list for 11A in place of two.
    sk125_d2_prg* other = open_on_editor({1}, [](sk125_d2_opsies& o) { o.do_opsie[4]->setChecked(false); });
    ASSERT_NE(other, nullptr);
    // Queued before the click, since the printer choice comes up while the click on kor_ok is
    // being handled.
    press_on_printer_choice("druk_ok");
    QTest::mouseClick(waiting->kor_ok, Qt::LeftButton);
    ASSERT_EQ(list_calls.size(), 2u) << "the genders apart, as chosen for it";
    for (const auto& call : list_calls)
        EXPECT_TRUE(call.entry.startsWith(QStringLiteral("11A : "))) << call.entry.toStdString();
    EXPECT_EQ(list_calls[0].gender, "M");
    EXPECT_EQ(list_calls[1].gender, "VF");
}

TEST_F(ClassListForm, GendersApartPrintEachClassForBoysThenGirls)
{
    sk125_d2_prg* form =
        open_on_editor({0, 1, 2}, [](sk125_d2_opsies& o) { o.do_opsie[4]->setChecked(true); });
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(selected_class_count, 3);
    EXPECT_TRUE(dialogs().calls().empty()) << "no grade-list question for chosen classes";
    press_on_printer_choice("druk_ok");
    QTest::mouseClick(form->kor_ok, Qt::LeftButton);
    EXPECT_FALSE(form->kolom_opskrif_raam->isVisible());
    ASSERT_EQ(list_calls.size(), 6u);
    const QStringList genders{"M", "VF", "M", "VF", "M", "VF"};
    // Two calls belong to each class, so i / 2 picks the letter: calls 0 and 1 are 11A, 2 and 3
    // are 11B, 4 and 5 are 11C. The genders alternate within each pair.
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_TRUE(list_calls[i].entry.startsWith(QStringLiteral("11%1 : ").arg(QChar(u'A' + int(i / 2)))))
            << list_calls[i].entry.toStdString();
        EXPECT_EQ(list_calls[i].gender, genders[static_cast<qsizetype>(i)]);
    }
    EXPECT_TRUE(form->isVisible());
}

TEST_F(ClassListForm, AGradeListWithYesPrintsOnceAndAGalleryAsksNothing)
{
    choose_classes_next({});
    set_options_next();
    dialogs().answer(dialog_answer::yes);
    sk125_d2_prg* form = open_form();
    ASSERT_NE(form, nullptr);
    press_on_printer_choice("druk_ok");
    QTest::mouseClick(form->kor_ok, Qt::LeftButton);
    ASSERT_EQ(list_calls.size(), 1u);
    // A list of the whole grade carries an empty class entry and an empty gender.
    EXPECT_EQ(list_calls[0].entry, "");
    EXPECT_EQ(list_calls[0].gender, "");

    // A gallery of the whole grade goes straight to the printer choice.
    list_calls.clear();
    // Removes the yes/no question of the first part, which the loop below would otherwise find.
    dialogs().clear();
    choose_classes_next({});
    set_options_next([](sk125_d2_opsies& o) { o.do_opsie[6]->setChecked(true); });
    // With the gallery ticked the cycle does not stop at the heading editor, so the printer answer
    // has to be ready before the click that starts the cycle.
    press_on_printer_choice("druk_ok");
    QTest::mouseClick(form->nuwe_graad_klas, Qt::LeftButton);
    EXPECT_EQ(list_calls.size(), 1u);
    for (const dialog_request& call : dialogs().calls())
        EXPECT_NE(call.buttons, dialog_buttons::yes_no) << call.text.toStdString();
    EXPECT_FALSE(form->kolom_opskrif_raam->isVisible());

    // Barcodes go to their own printing, also without the question.
    choose_classes_next({});
    set_options_next([](sk125_d2_opsies& o) {
        // The gallery tick is still there from the cycle before and has to be taken off for the
        // barcodes.
        o.do_opsie[6]->setChecked(false);
        o.do_opsie[7]->setChecked(true);
    });
    QTest::mouseClick(form->nuwe_graad_klas, Qt::LeftButton);
    EXPECT_EQ(barcode_calls, 1);
    // Still the one call of the gallery: barcode lists are counted in barcode_calls and add
    // nothing here.
    EXPECT_EQ(list_calls.size(), 1u);
}

TEST_F(ClassListForm, TheFirstTickedColumnsFillTheEditorInOptionOrder)
{
    sk125_d2_prg* form = open_on_editor({0}, [](sk125_d2_opsies& o) {
        // Ticked out of order on purpose. The list of column counts starts at 1, so row 2 means
        // three columns; options 1, 3 and 5 fill them, and 7 and 9 find no room.
        for (int i : {9, 1, 5, 3, 7})
            o.do_druk_opsie[static_cast<std::size_t>(i)]->setChecked(true);
        o.do_kolomme->setCurrentRow(2);
    });
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(row_texts(form->kor_posisie, 3), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(row_texts(form->kor_data, 3), (QStringList{"BIRTH DATE", "S.TEAM", "REFERENCE"}));
    EXPECT_EQ(row_texts(form->kor_sort, 3), (QStringList{"", "", ""}));
    for (int r = 0; r < sk125_d2_prg::editor_rows; ++r)
        EXPECT_EQ(form->kor_data[static_cast<std::size_t>(r)]->isVisible(), r < 3) << r;
    // Headings in the state are padded with spaces to 25 characters, so a comparison with the bare
    // word would fail.
    EXPECT_EQ(form->state.optional_column_headings[16], QStringLiteral("NAME").leftJustified(25));
}

TEST_F(ClassListForm, EditorRowsTakeTheirNumberSortMarksAndCapitals)
{
    sk125_d2_prg* form = open_on_editor({0}, [](sk125_d2_opsies& o) {
        for (int i : {2, 23})
            o.do_druk_opsie[static_cast<std::size_t>(i)]->setChecked(true);
        // Row 5 means six columns but two are ticked. Rows 0 and 1 are therefore filled, rows 2 to
        // 5 are shown empty for the user's own headings, and the rows from 6 on are hidden.
        o.do_kolomme->setCurrentRow(5);
    });
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(row_texts(form->kor_data, 2), (QStringList{"ID NUMBER   ", "CELL# LEARNER"}));
    for (int r = 2; r < 15; ++r) {
        EXPECT_EQ(form->kor_data[static_cast<std::size_t>(r)]->isVisible(), r < 6) << r;
        EXPECT_EQ(form->kor_posisie[static_cast<std::size_t>(r)]->text(), "") << r;
    }

    // Keyboard focus needs an active window, so the test waits for that before it clicks into a
    // box.
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    // Going into an empty row gives it its own number, the index plus one: row 3 gets "4".
    QTest::mouseClick(form->kor_data[3], Qt::LeftButton);
    EXPECT_EQ(form->kor_posisie[3]->text(), "4");

    // The 29 typed characters become capitals and stop at 25, which drops the last four, "cher".
    QTest::keyClicks(form->kor_data[3], QStringLiteral("cell nr. of the class teacher"));
    EXPECT_EQ(form->kor_data[3]->text(), "CELL NR. OF THE CLASS TEA");

    // The marks turn as a click does with Space or Enter once Tab has reached them.
    for (const test::press_way way : test::every_press_way) {
        SCOPED_TRACE(test::way_name(way));
        const auto press_sort = [form, way](int r) {
            test::press_by(form->kor_sort[static_cast<std::size_t>(r)], way);
        };
        // The mark of a row goes round in three presses: empty, ">", "<" and empty again.
        press_sort(3);
        EXPECT_EQ(form->editor_sort(3), ">");
        press_sort(3);
        EXPECT_EQ(form->editor_sort(3), "<");
        press_sort(3);
        EXPECT_EQ(form->editor_sort(3), "");
        // Row 3 gets ">" once more so that the press on row 5 has a mark to take away. Row 5
        // starts its own round at ">" and does not take over the state of row 3.
        press_sort(3);
        press_sort(5);
        EXPECT_EQ(form->editor_sort(5), ">");
        EXPECT_EQ(form->editor_sort(3), "") << "one mark at most";
        // Two more presses take row 5 from ">" through "<" to empty, so the next way of pressing
        // starts without marks.
        press_sort(5);
        press_sort(5);
        EXPECT_EQ(form->editor_sort(5), "");
    }
}

// The options left with Esc, the heading editor takes the keys at its first box, on a display
// with a window manager and without one: a "1" typed at once numbers the first column.
TEST_F(ClassListForm, TheEditorTakesTheKeysAtItsFirstBoxAfterEscInTheOptions)
{
    for (bool afrikaans : {false, true}) {
        SCOPED_TRACE(afrikaans ? "Afrikaans" : "English");
        ui_language_afrikaans = afrikaans;
        choose_classes_next({0});
        on_modal("tavro::sk125_d2_opsies", [](QWidget& w) { QTest::keyClick(&w, Qt::Key_Escape); });
        sk125_d2_prg* form = open_form();
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(form->kolom_opskrif_raam->isVisible());
        EXPECT_TRUE(wait_until_active(form)) << "the keys are elsewhere";
        // Focus can arrive after open_form has returned, so the test lets events run until it is
        // there instead of looking once.
        EXPECT_TRUE(QTest::qWaitFor([form] { return QApplication::focusWidget() == form->kor_posisie[0]; }))
            << "the keys are with " << control_name(QApplication::focusWidget()).toStdString();
        // The key goes to whichever widget holds the focus, not straight to the first box. Sent
        // straight to the box, it would fill it even when the focus is elsewhere.
        if (QWidget* keys = QApplication::focusWidget(); keys && QApplication::activeWindow() == form)
            QTest::keyClick(keys, Qt::Key_1);
        EXPECT_EQ(form->kor_posisie[0]->text(), "1");
        form->close();
    }
    ui_language_afrikaans = false;
}

TEST_F(ClassListForm, ACancelledPrinterChoicePrintsNothingAndTheNextCycleKeepsTheOptions)
{
    sk125_d2_prg* form = open_on_editor({1}, [](sk125_d2_opsies& o) {
        o.do_opsie[4]->setChecked(true);
        // The copies list starts at 1, so row 1 means two copies.
        o.do_kopiee->setCurrentRow(1);
    });
    ASSERT_NE(form, nullptr);
    press_on_printer_choice("druk_stop");
    QTest::mouseClick(form->kor_ok, Qt::LeftButton);
    EXPECT_TRUE(list_calls.empty());
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(printed().calls().isEmpty());

    // Shows that the options step really ran. Without it, the checks inside the step would pass
    // unnoticed if the dialog never came up.
    bool seen = false;
    choose_classes_next({1});
    set_options_next([&seen](sk125_d2_opsies& o) {
        seen = true;
        EXPECT_TRUE(o.ticked(4));
        EXPECT_EQ(o.copies(), 2);
    });
    QTest::mouseClick(form->nuwe_graad_klas, Qt::LeftButton);
    EXPECT_TRUE(seen);
    press_on_printer_choice("druk_ok");
    QTest::mouseClick(form->kor_ok, Qt::LeftButton);
    // One class with the genders apart makes two calls; the two copies chosen earlier do not
    // multiply them.
    ASSERT_EQ(list_calls.size(), 2u);
    EXPECT_TRUE(list_calls[0].entry.startsWith("11B : ")) << list_calls[0].entry.toStdString();
}

// The class selection's EXIT only hides it, as its OK does: the cycle goes on with its ticks.
TEST_F(ClassListForm, ExitOfTheClassSelectionGoesOnWithItsTicks)
{
    // The second argument leaves the class selection by its EXIT button instead of OK.
    choose_classes_next({1}, true);
    bool asked = false;
    set_options_next([&asked](sk125_d2_opsies&) { asked = true; });
    sk125_d2_prg* form = open_form();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(asked) << "the options were asked";
    EXPECT_TRUE(form->kolom_opskrif_raam->isVisible());
    press_on_printer_choice("druk_ok");
    QTest::mouseClick(form->kor_ok, Qt::LeftButton);
    ASSERT_EQ(list_calls.size(), 1u);
    EXPECT_TRUE(list_calls[0].entry.startsWith("11B : ")) << list_calls[0].entry.toStdString();
}

TEST_F(ClassListForm, TheAgeColumnAsksForTheDateAndAnEmptyAnswerTakesToday)
{
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancel" : "typed");
        // Gives the second pass a new options dialog, and the cleared dialog record lets the count
        // of one below stand for this pass alone.
        unload_class_list_options();
        dialogs().clear();
        if (cancel)
            dialogs().answer_cancel();
        else
            dialogs().answer_text(QStringLiteral("2024.03.01"));
        sk125_d2_prg* form = open_on_editor({0}, [](sk125_d2_opsies& o) { o.do_druk_opsie[13]->setChecked(true); });
        ASSERT_NE(form, nullptr);
        ASSERT_EQ(dialogs().calls().size(), 1u);
        EXPECT_EQ(dialogs().calls()[0].text, "DATE FOR CACULATION OF AGE");
        // The question proposes today's date, and a cancelled answer ends up with the same day.
        // The typed 2024.03.01 is read as year, month, day.
        EXPECT_EQ(dialogs().calls()[0].start, display_date(serial_of_date(today())));
        EXPECT_EQ(form->state.age_reference_date,
                  cancel ? serial_of_date(today()) : serial_of_date(QDate(2024, 3, 1)));
        QTest::mouseClick(form->admin_exit, Qt::LeftButton);
    }
}

TEST_F(ClassListForm, CaptionsInBothLanguages)
{
    // Afrikaans comes first so that the loop ends with the language global back on English.
    for (const bool afrikaans : {true, false}) {
        ui_language_afrikaans = afrikaans;
        choose_classes_next({0}, true);
        set_options_next();
        sk125_d2_prg* form = open_form();
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->admin_ops->text(), afrikaans ? "KLASLYSTE" : "CLASS LISTS");
        EXPECT_EQ(form->kor_teks->text(), afrikaans ? "KOLOMOPSKRIFTE" : "COLUMN HEADINGS");
        EXPECT_EQ(form->tt_ops[3]->text(), afrikaans ? "K" : "C");
        // The school name is data and reads the same in both languages.
        EXPECT_EQ(form->ops_ops1->text(), school_name);
        EXPECT_EQ(form->nuwe_graad_klas->toolTip(), afrikaans ? " Kies klas/reeks klasse om te druk "
                                                              : " Select class/range classes to print ");
        QTest::mouseClick(form->admin_exit, Qt::LeftButton);
    }
}

} // namespace

} // namespace tavro::test
