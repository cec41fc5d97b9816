/*
 * Drives the mark list options dialog through its real widgets and checks what ends up in the
 * controls, in the globals and in the saved options file. mark_list_options() hands out the dialog
 * and unload_mark_list_options() drops it, so a test that needs it to start anew, after a change
 * of grade or a save, unloads it and fetches it again. References taken before an unload must not
 * be used after it.
 */
#include "tests/mark_lists/mark_list_test.h"

#include "common/printing/form_options_file.h"
#include "common/services/globals.h"
#include "common/windows/check_list_box.h"
#include "common/windows/view_rows.h"
#include "platform/suite_files.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <map>

namespace tavro::test {

namespace {

class MarkListOptions : public mark_list_test {
protected:
    // Every tick box and option button by its saved name ("name:index").
    static std::map<QString, bool> control_states(const sk127_puntelyste_opsies& dialog)
    {
        // Keyed by object name, so two controls sharing a name would share one entry. Push buttons
        // such as OK fail both casts and stay out.
        std::map<QString, bool> states;
        for (const QAbstractButton* b : dialog.findChildren<QAbstractButton*>()) {
            if (qobject_cast<const QCheckBox*>(b) || qobject_cast<const QRadioButton*>(b))
                states[b->objectName()] = b->isChecked();
        }
        return states;
    }
};

TEST_F(MarkListOptions, GroupingDefaultFollowsTheGrade)
{
    struct grade_case {
        const char* grade;
        int grouping;
        const char* caption;
    };
    for (const grade_case& c : {grade_case{"10", 0, "POST NUMBERS"}, grade_case{"7", 1, "CLASS NUMBERS"}}) {
        SCOPED_TRACE(c.grade);
        choose_grade(QLatin1String(c.grade));
        // Dropped after the grade is chosen, so that the next call sets the dialog up for this
        // grade and the previous pass leaves nothing behind.
        unload_mark_list_options();
        sk127_puntelyste_opsies& o = mark_list_options();
        EXPECT_EQ(o.grouping(), c.grouping);
        EXPECT_EQ(o.do_druk_p_k[static_cast<std::size_t>(c.grouping)]->text(), QLatin1String(c.caption));
        EXPECT_EQ(o.windowTitle(), "MARK LIST OPTIONS");
        // The ten sample subjects in file order, Afrikaans names shown, English names beside.
        ASSERT_EQ(o.vak_name->count(), 10);
        EXPECT_EQ(o.vak_name->item(2)->text(), "WISKUNDE");
        EXPECT_EQ(o.sbj_nmes->item(2)->text(), "MATHEMATICS");
        EXPECT_TRUE(o.vak_name->property(rows_fitted_property()).toBool())
            << "the list holds its ten subjects";
        EXPECT_TRUE(o.do_opsie[18]->isEnabled());
        EXPECT_TRUE(o.do_opsie[18]->isChecked());
    }
}

TEST_F(MarkListOptions, MarkRoundingDisablesDecimalsAndOkClearsThem)
{
    mark_rounding = true;
    unrounded_marks = true;
    sk127_puntelyste_opsies& o = mark_list_options();
    EXPECT_FALSE(o.do_opsie[18]->isEnabled());
    EXPECT_FALSE(o.do_opsie[18]->isChecked());
    EXPECT_EQ(o.do_opsie[18]->text(), "WITH DECIMALS");
    // One subject has to be ticked, or OK rejects the dialog instead of taking over its settings.
    o.vak_name->set_ticked(0, true);
    QTest::mouseClick(o.or_ok, Qt::LeftButton);
    EXPECT_FALSE(unrounded_marks);
}

TEST_F(MarkListOptions, TheOptionsFileRoundTripsEveryControl)
{
    sk127_puntelyste_opsies* o = &mark_list_options();
    const std::map<QString, bool> defaults = control_states(*o);
    // Every tick turned over, but for one of the two spacings and the components, whose
    // rules would undo another tick; the other option of each group.
    for (QCheckBox* box : o->findChildren<QCheckBox*>())
        box->setChecked(!box->isChecked());
    o->do_opsie[3]->setChecked(true); // a load ticks both genders when none is
    o->do_opsie[17]->setChecked(false);
    o->do_opsie[15]->setChecked(true);
    o->do_vaardighede->setChecked(false);
    o->do_multi->setChecked(true);
    o->do_opsie[2]->setChecked(true); // with post numbers, which stay chosen
    o->do_druk_nrs[3]->setChecked(true);
    o->do_druk_name[1]->setChecked(true);
    o->druk_taal[1]->setChecked(true);
    o->do_druk_r_p[1]->setChecked(true);
    o->vak_name->set_ticked(3, true);
    // Taken after all the changes, so it holds the state the dialog's rules settled on, not the
    // values asked for.
    const std::map<QString, bool> chosen = control_states(*o);
    QTest::mouseClick(o->or_ok, Qt::LeftButton);
    EXPECT_TRUE(file_exists(form_options_file(QStringLiteral("sk127_puntelyste_opsies"))));

    unload_mark_list_options();
    // Fetched again because the earlier pointer belongs to the dialog just dropped.
    o = &mark_list_options();
    EXPECT_EQ(control_states(*o), chosen);
    // Had nothing been changed, the comparison above would also hold for a dialog that ignored the
    // file and came up with its defaults.
    EXPECT_NE(chosen, defaults);
    EXPECT_EQ(o->vak_name->ticked_count(), 0) << "subject ticks are not stored";
}

TEST_F(MarkListOptions, RulesKeepOneSpacingAndCombinationsWithPostNumbers)
{
    sk127_puntelyste_opsies& o = mark_list_options();
    o.do_opsie[15]->setChecked(true);
    o.do_opsie[17]->setChecked(true);
    EXPECT_FALSE(o.do_opsie[15]->isChecked());
    EXPECT_TRUE(o.do_opsie[17]->isChecked());
    o.do_opsie[2]->setChecked(true);
    o.do_druk_p_k[1]->setChecked(true);
    EXPECT_FALSE(o.do_opsie[2]->isChecked());
    o.do_multi->setChecked(true);
    o.do_vaardighede->setChecked(true);
    EXPECT_FALSE(o.do_multi->isChecked());
    // isHidden reads the widget's own flag, so the check does not depend on the dialog itself
    // being shown.
    EXPECT_TRUE(o.do_multi->isHidden());
    // A right click inverts every subject's tick.
    o.vak_name->set_ticked(1, true);
    // An item view takes its mouse events on the viewport. One of ten subjects is ticked, so the
    // inversion leaves nine, without row 1.
    QTest::mouseClick(o.vak_name->viewport(), Qt::RightButton);
    EXPECT_EQ(o.vak_name->ticked_count(), 9);
    EXPECT_FALSE(o.vak_name->ticked(1));
}

TEST_F(MarkListOptions, OkWithoutASubjectStoresNothing)
{
    sk127_puntelyste_opsies& o = mark_list_options();
    // A changed option gives OK something it could store, so the absent file below comes from the
    // missing subject.
    o.do_opsie[19]->setChecked(true);
    QTest::mouseClick(o.or_ok, Qt::LeftButton);
    EXPECT_EQ(o.result(), QDialog::Rejected);
    EXPECT_FALSE(file_exists(form_options_file(QStringLiteral("sk127_puntelyste_opsies"))));
}

} // namespace

} // namespace tavro::test
