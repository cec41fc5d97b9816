/*
 * Checks the options dialog of the class lists by itself: its starting values, how its lists
 * depend on the landscape tick, what leaving it puts right, what it saves and its captions in two
 * languages. class_list_options returns one shared dialog, which stays as it is until
 * unload_class_list_options; the next call then starts anew from the saved file. Tests that change
 * the language or look at saved values therefore unload between their steps.
 */
#include "tests/class_lists/class_list_test.h"

#include "common/printing/form_options_file.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/suite_files.h"
#include "tests/support/cut_captions.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

namespace tavro::test {

namespace {

QStringList entries(const QListWidget* list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts << list->item(row)->text();
    return texts;
}

// Both ends are included, so numbers(0, 12) has thirteen entries.
QStringList numbers(int first, int last)
{
    QStringList texts;
    for (int n = first; n <= last; ++n)
        texts << QString::number(n);
    return texts;
}

// A list without a current entry gives an empty string, so a lost selection shows as a failed
// comparison and not as a crash.
QString selected(const QListWidget* list)
{
    return list->currentItem() ? list->currentItem()->text() : QString();
}

class ClassListOptions : public class_list_test {};

TEST_F(ClassListOptions, ANewDialogListsItsNumbersAndLandscapeRefillsTheColumns)
{
    sk125_d2_opsies& o = class_list_options(240);
    EXPECT_EQ(o.windowTitle(), "CLASS LIST OPTIONS");
    EXPECT_EQ(entries(o.do_kopiee), numbers(1, 12));
    EXPECT_EQ(selected(o.do_kopiee), "1");
    EXPECT_EQ(entries(o.do_kolomme), numbers(1, 12));
    EXPECT_EQ(selected(o.do_kolomme), "12");
    EXPECT_EQ(entries(o.do_lyne), numbers(0, 12));
    EXPECT_EQ(selected(o.do_lyne), "3");
    // The height starts at 200 although 240 was passed. A lower argument is taken as it is: 160
    // gives 160 in a later test.
    EXPECT_EQ(o.do_lynhoogte->text(), "200");
    EXPECT_TRUE(o.do_ops_tipe[0]->isChecked());

    o.show();
    // Option 5 is landscape. Ticking it refills the columns up to 15 and selects the highest
    // number.
    QTest::mouseClick(o.do_opsie[5], Qt::LeftButton);
    EXPECT_EQ(entries(o.do_kolomme), numbers(1, 15));
    EXPECT_EQ(selected(o.do_kolomme), "15");
    QTest::mouseClick(o.do_opsie[5], Qt::LeftButton);
    // Unticking does not bring back the 12 of a new dialog: the columns now end at 9, with 9
    // selected.
    EXPECT_EQ(entries(o.do_kolomme), numbers(1, 9));
    EXPECT_EQ(o.column_count(), 9);
    EXPECT_EQ(entries(o.do_kopiee), numbers(1, 12)) << "copies and blank lines keep their range";
    EXPECT_EQ(entries(o.do_lyne), numbers(0, 12));

    // Scrolling a list chooses the entry at its top.
    o.do_kopiee->verticalScrollBar()->setValue(4);
    // The list starts at 1, so scroll position 4 has the entry 5 at its top.
    EXPECT_EQ(o.copies(), 5);
}

TEST_F(ClassListOptions, OkAndEscPutEmptyChoicesRight)
{
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Esc" : "OK");
        // Both the dialog and its saved file have to go, or the Esc pass would start from what the
        // OK pass stored.
        unload_class_list_options();
        delete_file(form_options_file(QStringLiteral("sk125_d2_opsies")));
        sk125_d2_opsies& o = class_list_options(240);
        // Option 11, inactive learners, is unticked along with the five that must come back, to
        // show that it is left alone.
        for (int i : {0, 1, 2, 3, 10, 11})
            o.do_opsie[static_cast<std::size_t>(i)]->setChecked(false);
        // Column 24 is an e-mail column. It forces landscape on leaving, which also replaces the
        // five columns chosen next with 15.
        o.do_druk_opsie[24]->setChecked(true);
        o.do_kolomme->setCurrentRow(4);
        ASSERT_EQ(o.column_count(), 5);
        // Registered before exec, which does not return until something closes the dialog.
        on_modal("tavro::sk125_d2_opsies", [escape](QWidget& w) {
            auto& dialog = static_cast<sk125_d2_opsies&>(w);
            if (escape)
                QTest::keyClick(&dialog, Qt::Key_Escape);
            else
                QTest::mouseClick(dialog.or_ok, Qt::LeftButton);
        });
        o.exec();
        EXPECT_FALSE(o.isVisible());
        for (int i : {0, 1, 2, 3, 10})
            EXPECT_TRUE(o.ticked(i)) << i;
        EXPECT_FALSE(o.ticked(11)) << "inactive learners stay out";
        EXPECT_TRUE(o.ticked(5)) << "an e-mail column needs landscape";
        EXPECT_EQ(o.column_count(), 15);
        // Checked in both passes: Esc saves the options just as OK does.
        EXPECT_TRUE(file_exists(grade_year_path + QStringLiteral("\\opsies\\sk125_d2_opsies_opsies_v2.txt")));
    }
}

TEST_F(ClassListOptions, TicksAndChoicesComeBackAtTheNextLoadButTheNumbersDoNot)
{
    {
        // This reference stays inside its own block because the dialog is unloaded after it; a
        // fresh one is taken from the next load.
        sk125_d2_opsies& o = class_list_options(240);
        for (int i : {4, 8, 11, 13})
            o.do_opsie[static_cast<std::size_t>(i)]->setChecked(true);
        o.do_opsie[0]->setChecked(false);
        for (int i : {1, 13, 26})
            o.do_druk_opsie[static_cast<std::size_t>(i)]->setChecked(true);
        o.do_keuse[2]->setChecked(true);
        o.do_keuse[4]->setChecked(true);
        o.do_ops_tipe[1]->setChecked(true);
        o.do_kopiee->setCurrentRow(2);
        o.do_lyne->setCurrentRow(0);
        o.do_lynhoogte->setText(QStringLiteral("150"));
        QTest::mouseClick(o.or_ok, Qt::LeftButton);
        EXPECT_EQ(form_options_file(QStringLiteral("sk125_d2_opsies")),
                  grade_year_path + QStringLiteral("\\opsies\\sk125_d2_opsies_opsies_v2.txt"));
        // OK only hides: the same dialog keeps every value.
        EXPECT_EQ(&class_list_options(240), &o);
        EXPECT_EQ(o.copies(), 3);
        EXPECT_FALSE(o.horizontal_headings());
    }
    unload_class_list_options();
    const sk125_d2_opsies& o = class_list_options(240);
    // Options 1 and 10 were not touched above and return with their starting ticks, next to the
    // four that were set.
    for (int i : {1, 4, 8, 10, 11, 13})
        EXPECT_TRUE(o.ticked(i)) << i;
    EXPECT_FALSE(o.ticked(0));
    for (int i : {1, 13, 26})
        EXPECT_TRUE(o.column_ticked(i)) << i;
    EXPECT_FALSE(o.column_ticked(2));
    EXPECT_TRUE(o.choice(2));
    EXPECT_TRUE(o.choice(4));
    // Vertical headings were chosen before OK, yet the new dialog is back on horizontal: this
    // choice lasts only as long as the dialog.
    EXPECT_TRUE(o.horizontal_headings());
    EXPECT_EQ(o.copies(), 1);
    EXPECT_EQ(o.blank_lines(), 3);
    EXPECT_EQ(o.column_count(), 12);
    EXPECT_EQ(o.do_lynhoogte->text(), "200");
}

TEST_F(ClassListOptions, ASavedLandscapeTickRunsEveryListToFifteen)
{
    class_list_options(240).do_opsie[5]->setChecked(true);
    QTest::mouseClick(class_list_options(240).or_ok, Qt::LeftButton);
    unload_class_list_options();
    const sk125_d2_opsies& o = class_list_options(160);
    // A landscape tick that comes from the file lengthens the copies and blank lines too, whereas
    // a click in an open dialog refills the columns alone.
    EXPECT_EQ(entries(o.do_kopiee), numbers(1, 15));
    EXPECT_EQ(entries(o.do_kolomme), numbers(1, 15));
    EXPECT_EQ(entries(o.do_lyne), numbers(0, 15));
    EXPECT_EQ(o.do_lynhoogte->text(), "160") << "a lower first row of the print grid";
}

TEST_F(ClassListOptions, CaptionsFollowTheInterfaceLanguage)
{
    ui_language_afrikaans = true;
    const sk125_d2_opsies& o = class_list_options(240);
    EXPECT_EQ(o.windowTitle(), "KLASLYS OPSIES");
    // Options 2 and 3 change places with the language: option 2 is always the language of the
    // interface, so its index does not stand for one fixed language.
    EXPECT_EQ(o.do_opsie[2]->text(), "AFRIKAANS");
    EXPECT_EQ(o.do_opsie[3]->text(), "ENGLISH");
    EXPECT_EQ(o.do_opsie[14]->text(), QString::fromUtf8("DUBBEL SPASIëRING"));
    EXPECT_EQ(o.do_opsie[7]->text(), "'BARCODES'");
    EXPECT_EQ(o.do_opsie[7]->toolTip(), "");
    EXPECT_EQ(o.do_druk_opsie[26]->text(), "JARE IN FASE");
    EXPECT_EQ(o.do_druk_opsie[16]->toolTip(), "");
    EXPECT_EQ(o.do_teks[0]->text(), QString::fromUtf8("AANTAL KOPIEë"));
    // The dialog is loaded again after the switch, so that its captions are made in the new
    // language.
    unload_class_list_options();
    ui_language_afrikaans = false;
    const sk125_d2_opsies& e = class_list_options(240);
    EXPECT_EQ(e.do_opsie[2]->text(), "ENGLISH");
    EXPECT_EQ(e.do_opsie[2]->toolTip(), " Print only learners with English as Language of instruction ");
    EXPECT_EQ(e.do_keuse[1]->text(), "CHRISTIAN NAMES");
    EXPECT_EQ(e.do_ops_tipe[1]->text(), "VERTICAL");
    // Spelt right, as the user reads them.
    EXPECT_EQ(e.do_opsie[4]->text(), "GENDERS SEPARATELY");
    EXPECT_EQ(e.do_opsie[4]->toolTip(), " If selected will print male/female separately ");
    EXPECT_EQ(e.do_opsie[6]->toolTip(),
              " If selected will print only learner names, admission number and photographs ");
}

TEST_F(ClassListOptions, EveryCaptionFitsItsBoxInBothLanguages)
{
    for (bool afrikaans : {false, true}) {
        SCOPED_TRACE(afrikaans);
        ui_language_afrikaans = afrikaans;
        sk125_d2_opsies& o = class_list_options(240);
        o.show();
        // cut_captions names the captions that do not fit, so an empty list is the pass and a
        // failure shows which ones are cut.
        EXPECT_EQ(cut_captions(o), QStringList());
        unload_class_list_options();
    }
}

} // namespace

} // namespace tavro::test
