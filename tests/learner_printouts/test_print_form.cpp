/*
 * Drives the learner print form with mouse clicks and checks what it then holds: the learner list,
 * the From and To range, the status filter, the heading and which boxes can be used. A test calls
 * open_form with the number of a document kind and then reads the widgets and fields of m_form.
 * The interface language is a global that the language tests set before they open the form. Tests
 * that open the form in a loop delete it at the end of a round, so that the next round starts with
 * a new one.
 */
#include "common/datafiles/table_templates.h"
#include "common/printing/class_selection.h"
#include "common/printing/druk_klas_kies.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/windows/controls.h"
#include "platform/dbase/dbase_table.h"
#include "ruvavo/learner_printouts/sk125_d1_prg.h"
#include "tests/learner_printouts/print_form_test.h"
#include "tests/support/cut_captions.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeView>

using namespace tavro;

namespace {

class PrintForm : public test::print_form_test {
protected:
    // A click on a radio button's caption, where a user aims.
    static void click_option(QRadioButton* button)
    {
        // The point is given because QTest otherwise clicks the centre of the widget, and a radio
        // button wider than its caption does not react there.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
    }

    // Gives From name, From number, To name, To number. The boxes are not in that order: 1 and 2
    // hold the names, 3 and 4 the numbers, hence 1, 3, 2, 4.
    QStringList range() const
    {
        return {m_form->ppl_data[1]->text(), m_form->ppl_data[3]->text(), m_form->ppl_data[2]->text(),
                m_form->ppl_data[4]->text()};
    }
};

TEST_F(PrintForm, OpensWithTheWholeListAsRangeAndActiveLearners)
{
    ASSERT_NE(open_form(2), nullptr);
    EXPECT_EQ(m_form->admin_ops->text(), "LEARNER PROFILE");
    EXPECT_EQ(m_form->ppl_grid->model()->rowCount(), 6);
    // Range numbers count the rows from 1, so six rows give 1 to 6.
    EXPECT_EQ(range(), (QStringList{"BOTHA, Anna Marie 1001 A", "1", "VAN DER MERWE, Thandi 1003 E", "6"}));
    EXPECT_FALSE(m_form->ppl_data[3]->isEnabled());
    EXPECT_EQ(m_form->aov_wyser->currentItem()->text(), "ACTIVE");
    EXPECT_EQ(m_form->learner_status_filter, "A");
    EXPECT_EQ(selected_class_count, 0) << "EXIT of the class choice leaves the whole grade";
    EXPECT_EQ(m_form->form_report_kind, 2.0F);
    EXPECT_FALSE(m_form->van_tot_ind[1]->isVisible());
    EXPECT_FALSE(m_form->van_tot_ind[2]->isVisible());
    EXPECT_EQ(m_form->store.vak_afk.size(), 10);
    EXPECT_EQ(m_form->store.vak_tot.value(6), "50");
    EXPECT_EQ(m_form->store.kode_lys.size(), 5);
    EXPECT_EQ(m_form->store.bmi_aktiwiteit.size(), 4);
    EXPECT_EQ(m_form->store.status_eng[0].value(0), " 1 : BOTH PARENTS");
    EXPECT_EQ(m_form->store.skool_lys[0], (QStringList{"1001", "1002"}));
    EXPECT_EQ(m_form->store.ag_opsies, (QStringList{"ABSENT", "LATE", "SIGNED OUT"}));
}

TEST_F(PrintForm, FirstPickFillsToThenFromAndDoubleClickMakesOneLearner)
{
    ASSERT_NE(open_form(2), nullptr);
    // click_row counts from 0 and the range from 1: row 3 shows as "4". With neither arrow visible
    // yet, the pick goes to To and From keeps the first learner.
    click_row(3);
    EXPECT_EQ(range(), (QStringList{"BOTHA, Anna Marie 1001 A", "1", "NKOSI, Sipho 1006 E", "4"}));
    EXPECT_TRUE(m_form->van_tot_ind[1]->isVisible()) << "the next pick fills From";
    EXPECT_FALSE(m_form->van_tot_ind[2]->isVisible());
    click_row(1);
    EXPECT_EQ(range(), (QStringList{"BOTHA, Johan 1002 A", "2", "NKOSI, Sipho 1006 E", "4"}));
    EXPECT_TRUE(m_form->van_tot_ind[2]->isVisible());

    // The double click sets both ends to row 4, shown as "5", and gives the turn back to From
    // whatever arrow was showing before.
    click_row(4, true);
    EXPECT_EQ(range(), (QStringList{"VAN DER MERWE, Pieter Jacobus 1004 A", "5",
                                    "VAN DER MERWE, Pieter Jacobus 1004 A", "5"}));
    EXPECT_EQ(m_form->range_pointer, 1);
    EXPECT_TRUE(m_form->van_tot_ind[1]->isVisible());

    // A click on the visible arrow passes the turn to the other end without a pick: the pointer
    // goes from 1 to 2 and the arrows change places.
    QTest::mouseClick(m_form->van_tot_ind[1], Qt::LeftButton);
    EXPECT_EQ(m_form->range_pointer, 2);
    EXPECT_FALSE(m_form->van_tot_ind[1]->isVisible());
    EXPECT_TRUE(m_form->van_tot_ind[2]->isVisible());
}

TEST_F(PrintForm, RangeCaptionsFitBesideTheirArrowsInBothLanguages)
{
    for (bool afrikaans : {false, true}) {
        SCOPED_TRACE(afrikaans);
        ui_language_afrikaans = afrikaans;
        ASSERT_NE(open_form(5), nullptr);
        EXPECT_EQ(test::cut_captions(*m_form), QStringList());
        click_row(3);
        for (std::size_t i : {1U, 2U}) {
            const QLabel* caption = m_form->admin_ks1[i];
            // sizeHint is the width the text needs, whatever width the label has now. A caption at
            // x 10 that needs 40 passes only if its arrow starts at 50 or further right.
            EXPECT_LE(caption->x() + caption->sizeHint().width(), m_form->van_tot_ind[i]->x()) << i;
        }
        delete m_form.data();
    }
}

TEST_F(PrintForm, StatusListSetsTheFilter)
{
    ASSERT_NE(open_form(2), nullptr);
    const char* const filters[] = {"A", "?", "*"};
    // The form opens on row 0, so the rows are clicked from the last up: that way each click
    // changes the selection, and the filter goes "*", "?", "A".
    for (int row : {2, 1, 0}) {
        QListWidget* list = m_form->aov_wyser;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
        EXPECT_EQ(m_form->learner_status_filter, filters[row]);
        EXPECT_EQ(m_form->ppl_grid->model()->rowCount(), 6) << "the filter never changes the list";
    }
}

TEST_F(PrintForm, KindNamesInBothLanguages)
{
    struct kind_case {
        int kind;
        bool afrikaans;
        const char* name;
    };
    // Kinds 0 and 9 have no name of their own here and show the general heading, one checked in
    // each language.
    for (const kind_case& c : {kind_case{1, false, "STUDENT CARDS"}, kind_case{3, true, "DETAILVERSLAG"},
                               kind_case{6, false, "PROFILE REQUESTS"}, kind_case{7, true, "ONTSLAGVORM"},
                               kind_case{0, false, "PRINT ADMINISTRATIVE"},
                               kind_case{9, true, "DRUK ADMINISTRATIEF"}}) {
        SCOPED_TRACE(c.name);
        ui_language_afrikaans = c.afrikaans;
        ASSERT_NE(open_form(c.kind), nullptr);
        EXPECT_EQ(m_form->admin_ops->text(), c.name);
        delete m_form.data();
    }
}

TEST_F(PrintForm, DetailFrameRules)
{
    ASSERT_NE(open_form(3), nullptr);
    EXPECT_TRUE(m_form->dv_do[0]->isChecked());
    // These two boxes wait for dv_gesin: they are disabled on opening and become usable once it is
    // ticked.
    EXPECT_FALSE(m_form->dv_leerders->isEnabled());
    EXPECT_FALSE(m_form->dv_bevestiging->isEnabled());

    QTest::mouseClick(m_form->dv_gesin, Qt::LeftButton);
    EXPECT_TRUE(m_form->dv_leerders->isEnabled());
    EXPECT_TRUE(m_form->dv_bevestiging->isEnabled());
    // Both are ticked first, so that the change to SUMMARY has ticks to clear as well as boxes to
    // disable.
    m_form->dv_leerders->setChecked(true);
    m_form->dv_bevestiging->setChecked(true);

    click_option(m_form->dv_do[1]);
    EXPECT_EQ(m_form->dv_do[1]->text(), "SUMMARY");
    for (QCheckBox* box : {m_form->dv_gesin, m_form->dv_leerders, m_form->dv_bevestiging}) {
        SCOPED_TRACE(box->objectName().toStdString());
        EXPECT_FALSE(box->isChecked());
        EXPECT_FALSE(box->isEnabled());
    }
    EXPECT_FALSE(m_form->dv_ik->isEnabled());
    EXPECT_TRUE(m_form->dv_vakke->isEnabled());
    EXPECT_TRUE(m_form->druk_in_engels->isEnabled());

    click_option(m_form->dv_do[0]);
    EXPECT_TRUE(m_form->dv_gesin->isEnabled());
    // After the switch back dv_leerders can be used at once, although on opening it had to wait
    // for dv_gesin.
    EXPECT_TRUE(m_form->dv_leerders->isEnabled());
}

TEST_F(PrintForm, LearnerTableWithoutLearnersClosesTheForm)
{
    // A table with the learner fields but no records is put in the grade's folder before the form
    // opens; open_form then gives null instead of a form with an empty range.
    create_dbase_table(grade_year_path + QStringLiteral("\\ppl_cmp.dbf"), learner_table_fields());
    EXPECT_EQ(open_form(2), nullptr);
}

} // namespace
