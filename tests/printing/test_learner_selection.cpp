/*
 * Drives the dialog in which learners are ticked for printing, with real clicks and keys. A test
 * fills the list through list_learners, works on the buttons of the one shared form, and reads the
 * ticks back row by row. Tests that need the answer open the dialog modally through choose, which
 * runs their steps inside it and returns the numbers of the ticked learners, or nothing. The list
 * sorts itself, so rows follow the sorted names while the numbers follow the order in which
 * learners were given.
 */
#include "common/printing/sk1_merk_leerders.h"
#include "common/services/language.h"
#include "common/windows/check_list_box.h"
#include "tests/printing/check_list_steps.h"
#include "tests/support/test_support.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <vector>

using namespace tavro;

namespace {

class LearnerSelection : public ::testing::Test {
protected:
    // form() hands out the same object on each call, so it is deleted here to keep one test's list
    // and ticks out of the next.
    void TearDown() override { delete sk1_merk_leerders::form(); }

    struct learner {
        const char* text;
        bool ticked;
    };

    static void fill(std::initializer_list<learner> learners)
    {
        std::vector<sk1_merk_leerders::listed_learner> listed;
        // The number is the learner's place in the order given, from 1, because the size is read
        // before the learner is added. In fill_six BOTHA, Pieter is 5, though he is listed second.
        for (const learner& l : learners)
            listed.push_back({QString::fromUtf8(l.text), static_cast<int>(listed.size()) + 1, l.ticked});
        sk1_merk_leerders::list_learners(std::move(listed));
    }

    static void fill_six(bool ticked)
    {
        fill({{"BOTHA, Anna (1001)", ticked},
              {"NKOSI, Thandi (2002)", ticked},
              {"PIETERSE, Johan (3013)", ticked},
              {"VAN WYK, Anna (4100)", ticked},
              {"BOTHA, Pieter (5005)", ticked},
              {"DU PLESSIS, Elsa (6100)", ticked}});
    }

    static std::optional<QList<int>> choose(const std::function<void(sk1_merk_leerders&)>& steps)
    {
        // choose_learners does not return until the dialog is closed, so the steps are queued
        // first and run from the dialog's own event loop. They must close the dialog, or the call
        // never comes back. The references stay valid because this function is still waiting.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<sk1_merk_leerders*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            steps(*dialog);
        });
        return sk1_merk_leerders::choose_learners(nullptr);
    }

    static void search(sk1_merk_leerders& d, const QString& text)
    {
        // The answer has to be ready before the click, which opens the question and waits for it.
        test::dialogs().answer_text(text);
        QTest::mouseClick(d.soek_leerders, Qt::LeftButton);
    }

    static QList<bool> ticks() { return test::ticks(sk1_merk_leerders::form()->ppl_lys); }
};

} // namespace

// The learners stand where the list's own sorted insert of each, in the order given, puts them:
// names that differ only in case or accent, a name given twice, and the ticks and positions go
// with their learners.
TEST_F(LearnerSelection, TheListShowsTheLearnersInTheOrderItsOwnSortingGives)
{
    const std::vector<std::vector<const char*>> cases = {
        {"de Wet, anna (7)", "DE WET, ANNA (7)", "De Wet, Anna (7)", "Zulu, B (2)", "zulu, b (2)", "Émile, C (3)",
         "Emile, C (3)", "de Wet, anna (7)", " BOTHA, A (1)", "BOTHA, A (1)", "", "BOTHA, A (1)"},
        {"C (3)", "B (2)", "A (1)"},
        {"SAME (1)", "SAME (1)", "SAME (1)"},
        {},
    };
    for (const std::vector<const char*>& texts : cases) {
        SCOPED_TRACE(texts.size());
        // A plain list that sorts each item as it is inserted gives the expected order, ties
        // included. The position kept in the item data tells equal texts apart.
        QListWidget sorted_one_by_one;
        sorted_one_by_one.setSortingEnabled(true);
        std::vector<sk1_merk_leerders::listed_learner> listed;
        for (const char* text : texts) {
            const int position = static_cast<int>(listed.size());
            auto* item = new QListWidgetItem(QString::fromUtf8(text));
            item->setData(Qt::UserRole, position);
            sorted_one_by_one.addItem(item);
            // Every second learner is ticked, so a tick that did not move with its learner shows
            // up.
            listed.push_back({QString::fromUtf8(text), position, position % 2 == 0});
        }
        sk1_merk_leerders::list_learners(listed);
        const check_list_box* list = sk1_merk_leerders::form()->ppl_lys;
        ASSERT_EQ(list->count(), sorted_one_by_one.count());
        for (int row = 0; row < list->count(); ++row) {
            SCOPED_TRACE(row);
            const int position = sorted_one_by_one.item(row)->data(Qt::UserRole).toInt();
            EXPECT_EQ(list->item(row)->text(), sorted_one_by_one.item(row)->text());
            EXPECT_EQ(list->item(row)->data(Qt::UserRole).toInt(), position);
            EXPECT_EQ(list->ticked(row), position % 2 == 0);
        }
        EXPECT_TRUE(list->isSortingEnabled());
    }
}

TEST_F(LearnerSelection, InvertAllSwapsEveryTick)
{
    fill_six(true);
    auto* d = sk1_merk_leerders::form();
    QTest::mouseClick(d->merk_alles, Qt::LeftButton);
    EXPECT_EQ(ticks(), QList<bool>(6, false));
    EXPECT_EQ(d->ppl_lys->currentRow(), 0);

    fill({{"A, B (1)", true}, {"C, D (2)", false}, {"E, F (3)", true}});
    QTest::mouseClick(d->merk_alles, Qt::LeftButton);
    EXPECT_EQ(ticks(), (QList<bool>{false, true, false}));

    // With an empty list the button must do nothing.
    sk1_merk_leerders::list_learners({});
    QTest::mouseClick(d->merk_alles, Qt::LeftButton);
    EXPECT_EQ(d->ppl_lys->count(), 0);
}

TEST_F(LearnerSelection, SearchInvertsTheLearnersWhoseItemHoldsTheText)
{
    fill_six(false);
    const auto chosen = choose([](sk1_merk_leerders& d) {
        // The list is sorted: BOTHA Anna, BOTHA Pieter, DU PLESSIS, NKOSI, PIETERSE, VAN WYK.
        search(d, QStringLiteral("  anna "));
        EXPECT_EQ(ticks(), (QList<bool>{false, false, false, false, false, false}))
            << "the names are in proper case: an upper-cased search does not find them";
        search(d, QStringLiteral("botha"));
        EXPECT_EQ(ticks(), (QList<bool>{true, true, false, false, false, false}));
        // Both BOTHA rows are ticked by now. "01" is in 1001 and 3013, so row 0 loses its tick and
        // row 4 gains one; the same search again undoes both.
        search(d, QStringLiteral("01"));
        EXPECT_EQ(ticks(), (QList<bool>{false, true, false, false, true, false}))
            << "part of an admission number: 1001 and 3013 hold it";
        search(d, QStringLiteral("01"));
        EXPECT_EQ(ticks(), (QList<bool>{true, true, false, false, false, false}));
        // A blank answer and a cancelled question both leave the ticks alone.
        search(d, QStringLiteral("   "));
        test::dialogs().answer_cancel();
        QTest::mouseClick(d.soek_leerders, Qt::LeftButton);
        EXPECT_EQ(ticks(), (QList<bool>{true, true, false, false, false, false}));
        QTest::mouseClick(d.merk_ok, Qt::LeftButton);
    });
    ASSERT_TRUE(chosen);
    // The first two rows are the learners given first and fifth.
    EXPECT_EQ(*chosen, (QList<int>{1, 5})) << "the item data of the ticked learners";

    const auto& calls = test::dialogs().calls();
    ASSERT_EQ(calls.size(), 6U);
    EXPECT_EQ(calls[0].text, "LEARNER SURNAME/NAMES/ADMISSION NUMBER");
    EXPECT_EQ(calls[0].start, "");
}

TEST_F(LearnerSelection, EscapeIsOkAndOnlyAnOutsideCloseGivesNothing)
{
    fill_six(false);
    auto chosen = choose([](sk1_merk_leerders& d) {
        // Row 3 in sorted order is NKOSI, who was given second, hence the 2 below.
        test::click_item(d.ppl_lys, 3);
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, QList<int>{2});
    EXPECT_FALSE(sk1_merk_leerders::form()->isVisible());

    // The idle lock rejects the open dialog.
    chosen = choose([](sk1_merk_leerders& d) { d.reject(); });
    EXPECT_EQ(chosen, std::nullopt);
}

TEST_F(LearnerSelection, StaysLoadedAndLoadsWithNoCurrentItemOnAnEmptyList)
{
    // The language is set before form() is called, as the title and tool tip are expected in
    // Afrikaans from the start.
    ui_language_afrikaans = true;
    auto* d = sk1_merk_leerders::form();
    EXPECT_EQ(d->ppl_lys->currentRow(), -1);
    EXPECT_EQ(d->windowTitle(), "MERK LEERDERS");
    EXPECT_EQ(d->merk_alles->toolTip(), " Selekteer/Deselekteer alle leerders in lys ");
    fill_six(true);
    // Filling the list must not replace the form: pointers to it stay good.
    EXPECT_EQ(sk1_merk_leerders::form(), d);
    EXPECT_EQ(d->ppl_lys->count(), 6);
}
