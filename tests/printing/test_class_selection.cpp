/*
 * Tests how the class file becomes a list of classes and how the dialog turns ticks into the
 * classes to print. A test writes class records to the grade's folder, then either reads
 * class_list_items() or opens the modal dialog through choose(), which runs the test's clicks
 * inside it and returns the chosen items. An empty result stands for the whole grade.
 * entire_grade_chosen outlives the dialog, so one choose() call affects the next within a test.
 */
#include "common/datafiles/data_file_keys.h"
#include "common/printing/class_selection.h"
#include "common/printing/druk_klas_kies.h"
#include "common/records/learner_state.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/suite_files.h"
#include "tests/printing/check_list_steps.h"
#include "tests/support/test_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace tavro;

namespace {

struct class_entry {
    const char* code;
    const char* description;
    float learners;
};

// Starts from a zeroed record so that the fields not set here have known bytes, and returns it in
// the form in which it stands in the file.
QByteArray class_bytes(const class_entry& c)
{
    auto r = zeroed_record<class_record>();
    r.class_code.set(QString::fromUtf8(c.code));
    r.learner_count = c.learners;
    r.description.set(QString::fromUtf8(c.description));
    return record_bytes(r);
}

class ClassSelection : public test::suite_test {
protected:
    void SetUp() override
    {
        suite_test::SetUp();
        make_school();
        use_sample_school_paths(2026, QStringLiteral("11"));
    }

    // Replaces the whole file with the records in the order given, which is also the order the
    // list shows. It needs grade_year_path, so SetUp must have run.
    void write_classes(std::initializer_list<class_entry> classes)
    {
        QByteArray bytes;
        for (const class_entry& c : classes)
            bytes += class_bytes(c);
        ASSERT_TRUE(write_file(grade_year_path + QStringLiteral("\\kls_dta_random.txt"), bytes));
    }

    void write_five_classes()
    {
        write_classes({{"11A", "MNR SMIT", 30},
                       {"11B", "ME NKOSI", 31},
                       {"11C", "MNR VENTER", 29},
                       {"11D", "ME LOUW", 28},
                       {"11E", "MNR STEYN", 27}});
    }

    // Runs choose_classes with the steps done on the shown dialog.
    QStringList choose(const std::function<void(druk_klas_kies&)>& steps)
    {
        bool ran = false;
        // choose_classes blocks until the dialog is left, so the steps are queued first and run
        // from the dialog's own event loop, when it is the active modal widget. The steps must end
        // by leaving the dialog, or the call below does not return. The captured locals stay alive
        // because this function waits for it.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<druk_klas_kies*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            ran = true;
            steps(*dialog);
        });
        const QStringList chosen = druk_klas_kies::choose_classes(nullptr);
        // The ASSERT in the lambda leaves the lambda only; this check makes the test fail when the
        // steps were never reached.
        EXPECT_TRUE(ran);
        return chosen;
    }
};

} // namespace

TEST_F(ClassSelection, ListsEachClassOnceWithItsLearnerCount)
{
    // Three of these records reach the list. Codes of question marks, vvv and an empty code are
    // passed over, and 11b counts as a repeat of 11B because case is ignored. The code is shown
    // three characters wide: A gets two spaces in front and 11ABC keeps its last three, ABC. A
    // count shows decimals only when it has them, as 28.5 does and 32 does not.
    write_classes({{"11B", "ME NKOSI", 32},
                   {"???", "PLACEHOLDER", 1},
                   {"?", "", 0},
                   {"vvv", "DELETED", 4},
                   {"", "NO CLASS", 2},
                   {"A", "MNR SMIT", 28.5f},
                   {"11b", "AGAIN, OTHER CASE", 3},
                   {"11ABC", "LONG CODE", 12}});
    // A record that was never written (all bytes 0) is no class either.
    ASSERT_TRUE(append_file(grade_year_path + QStringLiteral("\\kls_dta_random.txt"), QByteArray(49, '\0')));

    EXPECT_EQ(class_list_items(), (QStringList{"11B : ME NKOSI (32 LRNRS)", "  A : MNR SMIT (28.5 LRNRS)",
                                               "ABC : LONG CODE (12 LRNRS)"}));
    EXPECT_EQ(keys::KLS.file_number, 0) << "the class file is closed again";

    ui_language_afrikaans = true;
    EXPECT_EQ(class_list_items().front(), "11B : ME NKOSI (32 LRDRS)");
}

TEST_F(ClassSelection, EveryClassTickedAtFirstAndOkGivesTheTickedOnes)
{
    write_five_classes();
    // A filter is set beforehand to show that loading the dialog clears it and still lists all
    // five classes, not 11A alone.
    class_filter = QStringLiteral("11A");
    const auto chosen = choose([](druk_klas_kies& d) {
        EXPECT_EQ(d.dkk_graad->text(), "ENTIRE GRADE");
        EXPECT_EQ(d.klas_lys_0->count(), 5);
        EXPECT_EQ(d.klas_lys_1->count(), 5);
        EXPECT_FALSE(d.klas_lys_1->isVisible());
        EXPECT_EQ(d.klas_lys_0->ticked_count(), 5);
        EXPECT_FALSE(d.dkk_graad->isChecked());
        EXPECT_EQ(class_filter, "") << "the load empties the class filter";
        // All rows start ticked, so a click on row 1 takes 11B out and the other four come back in
        // list order.
        test::click_item(d.klas_lys_0, 1);
        QTest::mouseClick(d.dkk_ok, Qt::LeftButton);
    });
    EXPECT_EQ(chosen, (QStringList{"11A : MNR SMIT (30 LRNRS)", "11C : MNR VENTER (29 LRNRS)",
                                    "11D : ME LOUW (28 LRNRS)", "11E : MNR STEYN (27 LRNRS)"}));
    EXPECT_EQ(selected_class_count, 4);
}

TEST_F(ClassSelection, EntireGradeUnticksEveryClassAndIsKeptForTheNextReport)
{
    write_five_classes();
    auto chosen = choose([](druk_klas_kies& d) {
        QTest::mouseClick(d.dkk_graad, Qt::LeftButton);
        EXPECT_EQ(test::ticks(d.klas_lys_0), QList<bool>(5, false));
        EXPECT_EQ(d.klas_lys_0->currentRow(), -1);
        EXPECT_TRUE(entire_grade_chosen);
        QTest::mouseClick(d.dkk_ok, Qt::LeftButton);
    });
    EXPECT_TRUE(chosen.isEmpty()) << "no class ticked: the whole grade";
    EXPECT_EQ(selected_class_count, 0);

    // The choice made in the first dialog is still in entire_grade_chosen, so this one opens with
    // ENTIRE GRADE checked and no class ticked, unlike a first opening.
    chosen = choose([](druk_klas_kies& d) {
        EXPECT_TRUE(d.dkk_graad->isChecked());
        EXPECT_EQ(d.klas_lys_0->ticked_count(), 0);
        // A class ticked turns ENTIRE GRADE off and leaves the others unticked.
        test::click_item(d.klas_lys_0, 2);
        EXPECT_FALSE(d.dkk_graad->isChecked());
        EXPECT_FALSE(entire_grade_chosen);
        EXPECT_EQ(test::ticks(d.klas_lys_0), (QList<bool>{false, false, true, false, false}));
        QTest::mouseClick(d.dkk_ok, Qt::LeftButton);
    });
    EXPECT_EQ(chosen, QStringList{"11C : MNR VENTER (29 LRNRS)"});
    EXPECT_EQ(selected_class_count, 1);
}

TEST_F(ClassSelection, AltDownCopiesTheCurrentTickToTheEnd)
{
    write_five_classes();
    choose([](druk_klas_kies& d) {
        test::click_item(d.klas_lys_0, 2); // unticks the third
        // The click left row 2 current and unticked. Alt+Down copies that state to rows 3 and 4,
        // leaves rows 0 and 1 ticked and does not move the current row, so the space below acts on
        // row 2 alone.
        QTest::keyClick(d.klas_lys_0, Qt::Key_Down, Qt::AltModifier);
        EXPECT_EQ(test::ticks(d.klas_lys_0), (QList<bool>{true, true, false, false, false}));
        EXPECT_EQ(d.klas_lys_0->currentRow(), 2);
        // Space turns the current tick over as a click does.
        QTest::keyClick(d.klas_lys_0, Qt::Key_Space);
        EXPECT_EQ(test::ticks(d.klas_lys_0), (QList<bool>{true, true, true, false, false}));
        QTest::mouseClick(d.dkk_ok, Qt::LeftButton);
    });
}

TEST_F(ClassSelection, ClassFileWithoutClassesTicksEntireGrade)
{
    write_classes({{"vvv", "DELETED", 0}, {"", "", 0}});
    const auto chosen = choose([](druk_klas_kies& d) {
        EXPECT_EQ(d.klas_lys_0->count(), 0);
        // Nobody clicked it: with no class to tick, the dialog checks ENTIRE GRADE itself and sets
        // entire_grade_chosen as a click would.
        EXPECT_TRUE(d.dkk_graad->isChecked());
        QTest::mouseClick(d.dkk_ok, Qt::LeftButton);
    });
    EXPECT_TRUE(chosen.isEmpty());
    EXPECT_TRUE(entire_grade_chosen);
}

// OK, EXIT, Escape and the title bar's close all only hide the dialog: the caller reads the
// same ticks after each, and no class ticked is the whole grade.
TEST_F(ClassSelection, EveryWayOutGivesTheTicksAsOkDoes)
{
    write_five_classes();
    const struct {
        const char* way;
        std::function<void(druk_klas_kies&)> leave;
    } ways[] = {
        {"OK", [](druk_klas_kies& d) { QTest::mouseClick(d.dkk_ok, Qt::LeftButton); }},
        {"EXIT", [](druk_klas_kies& d) { QTest::mouseClick(d.admin_exit, Qt::LeftButton); }},
        {"Escape", [](druk_klas_kies& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"close", [](druk_klas_kies& d) { d.close(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        const QStringList two = choose([&way](druk_klas_kies& d) {
            // Each click unticks a row that was ticked at the start, which leaves rows 1 and 3:
            // 11B and 11D.
            for (const int row : {0, 2, 4})
                test::click_item(d.klas_lys_0, row);
            way.leave(d);
        });
        EXPECT_EQ(two, (QStringList{"11B : ME NKOSI (31 LRNRS)", "11D : ME LOUW (28 LRNRS)"}));
        EXPECT_EQ(selected_class_count, 2);
        const QStringList none = choose([&way](druk_klas_kies& d) {
            QTest::mouseClick(d.dkk_graad, Qt::LeftButton);
            way.leave(d);
        });
        EXPECT_TRUE(none.isEmpty());
        EXPECT_EQ(selected_class_count, 0);
        // Without this the next way's first dialog would open with ENTIRE GRADE checked and no
        // class ticked. The clicks on rows 0, 2 and 4 would then tick those rows, giving three
        // classes instead of the two expected.
        entire_grade_chosen = false;
    }
}

TEST_F(ClassSelection, ReorganiseFillsTheListAgainAllTicked)
{
    write_five_classes();
    ui_language_afrikaans = true;
    choose([](druk_klas_kies& d) {
        EXPECT_EQ(d.dkk_graad->text(), "HELE GRAAD");
        EXPECT_EQ(d.dkk_herorganiseer->toolTip(), " Herorganiseer Klasnommers (nutsprogramme) ");
        test::click_item(d.klas_lys_0, 0);
        test::click_item(d.klas_lys_0, 4);
        QTest::mouseClick(d.dkk_herorganiseer, Qt::LeftButton);
        // Still 5 and not 10: the list is emptied before it is filled again, and the two rows
        // unticked above are ticked once more.
        EXPECT_EQ(d.klas_lys_0->count(), 5);
        EXPECT_EQ(d.klas_lys_0->ticked_count(), 5);
        QTest::mouseClick(d.dkk_ok, Qt::LeftButton);
    });
}
