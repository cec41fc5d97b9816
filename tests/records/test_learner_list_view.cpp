/*
 * These tests fill a tree view from the learner table and check what the user sees, what is
 * written back to the table, and what later lookups answer. The fixture writes six learners and
 * opens the table; `fill` runs the code under test, and the other helpers read rows, colours and
 * selections back through the view's model. Column NO carries the row number in the table, which
 * ties a sorted list row to its learner and serves as the key for selecting. Filling also sets
 * globals such as `listed_active_count`, `class_filter` and the lookup lists, so tests read those
 * only after a fill. The last test fills the same view from the file of removed learners.
 */
#include "common/windows/learner_list_view.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/open_data_files.h"
#include "common/records/learner_index.h"
#include "common/records/learner_list.h"
#include "common/records/learner_state.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/windows/form_helpers.h"
#include "platform/suite_files.h"
#include "tests/records/records_test.h"

#include <QHeaderView>
#include "common/windows/report_list_model.h"

#include <QCoreApplication>
#include <QImage>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTest>
#include <QScrollBar>
#include <QTreeView>

namespace tavro::test {

namespace {

// Expected on the name, admission number and language of an inactive learner.
const QColor red(255, 0, 0);

class LearnerListView : public records_test {
protected:
    void SetUp() override
    {
        // This override replaces the base set-up, so it has to call it, and does so before writing
        // anything.
        records_test::SetUp();
        // The rows differ on purpose: rows 1 and 6 share number 1001, row 2 is inactive, row 3 has
        // no language, row 4 is refused by the fill, and row 5 has a blank marker and a class in
        // small letters. Expected values below depend on this order, since learners are identified
        // by row number.
        write_learners({
            {{"PD_VAN", "SMIT"},
             {"PD_NAME", "ANNA MARIE"},
             {"PD_T_NR", 1001},
             {"PD_TAAL", "A"},
             {"PD_GESLAG", "V"},
             {"PD_KLAS", "10A"}},
            {{"PD_VAN", "BOTHA"},
             {"PD_NAME", "JAN"},
             {"PD_T_NR", 1002},
             {"PD_TAAL", "E"},
             {"PD_GESLAG", "M"},
             {"PD_AKTIEF", "*"},
             {"PD_KLAS", "10B"}},
            {{"PD_VAN", "NKOSI"},
             {"PD_NAME", "THANDI"},
             {"PD_T_NR", 1003},
             {"PD_GESLAG", "V"},
             {"PD_KLAS", "10A"}},
            {{"PD_VAN", "venter"}, {"PD_NAME", "RUAN"}, {"PD_T_NR", 1004}, {"PD_KLAS", "10A"}},
            {{"PD_VAN", "DU PLESSIS"},
             {"PD_NAME", "PIETER"},
             {"PD_T_NR", 1005},
             {"PD_TAAL", "A"},
             {"PD_GESLAG", "M"},
             {"PD_AKTIEF", " "},
             {"PD_KLAS", "10a"}},
            {{"PD_VAN", "ADAMS"},
             {"PD_NAME", "ZOE"},
             {"PD_T_NR", 1001},
             {"PD_TAAL", "E"},
             {"PD_KLAS", "10B"}},
        });
        // The table stays open from here on. A test that replaces it has to close `ppl_dta` first
        // and call this again.
        open_learners();
    }

    // Returns the counts of active and inactive learners, or nothing when the fill fails.
    std::optional<std::array<std::int16_t, 2>>
    fill(const QString& choice = QString(), bool leave_out_inactive = false, bool leave_out_active = false)
    {
        return fill_learner_list_view(&list, ppl_dta, nullptr, choice, leave_out_inactive, leave_out_active,
                                      false);
    }

    // Each row as "number|names|admission|language|gender|marker|class", in the list's order.
    QStringList shown() const
    {
        QStringList rows;
        for (int r = 0; r < row_count(); ++r)
            rows << model()->row(r).cells.join(u'|');
        return rows;
    }

    // Null until a fill has given the list its model. `row_count` allows for that; `heading`,
    // `colour` and `shown().value()` comparisons are meant for after a fill.
    report_list_model* model() const { return qobject_cast<report_list_model*>(list.model()); }
    int row_count() const { return model() ? model()->rowCount() : 0; }
    QString heading(int c) const
    {
        return model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    }
    // A cell without a colour of its own yields a default brush, which is black, so comparing it
    // with red still works.
    QColor colour(int r, int c) const
    {
        return model()->index(r, c).data(Qt::ForegroundRole).value<QBrush>().color();
    }
    // Column `c` of each selected row, sorted.
    QStringList selected(int c) const
    {
        // The selection model promises no order, so the texts are sorted to make comparisons
        // stable. The sort is by text, not by number.
        QStringList texts;
        for (const QModelIndex& i : list.selectionModel()->selectedRows(c))
            texts << i.data().toString();
        texts.sort();
        return texts;
    }

    // Reads a field from the table itself, not from the list. Rows count from 1, so the move from
    // the first record is `row - 1`. It moves the shared recordset's current record.
    QString stored(int row, const char* field)
    {
        dbase_table& t = ppl_dta.recordset();
        t.move_first();
        t.move(row - 1);
        return field_text(t.field(QLatin1String(field)));
    }

    QTreeView list;
};

TEST_F(LearnerListView, ListsTheLearnersWithTheirColumnsAndCounts)
{
    const auto counts = fill();
    ASSERT_TRUE(counts);
    // Rows 1, 3, 5 and 6 are active and row 2 is inactive. The refused row 4 is in neither count,
    // so the two add up to 5, not 6.
    EXPECT_EQ(*counts, (std::array<std::int16_t, 2>{4, 1}));
    EXPECT_EQ(listed_active_count, 4);
    EXPECT_FALSE(list.isHidden());

    QStringList headings;
    for (int c = 0; c < model()->columnCount(); ++c)
        headings << heading(c);
    EXPECT_EQ(headings, (QStringList{"NO", "SURNAME & NAMES", "A.NO", "LANG", "G", "", "CLASS"}));

    // Sorted on the names; row 4 failed the check, so its number is missing.
    EXPECT_EQ(shown(), (QStringList{
                           "6|ADAMS, Zoe|1001|E|||10B",
                           "2|BOTHA, Jan|1002|E|M|*|10B",
                           "5|DU PLESSIS, Pieter|1005|A|M||10a",
                           "3|NKOSI, Thandi|1003|E|V||10A",
                           "1|SMIT, Anna Marie|1001|A|V||10A",
                       }));
    // List row 1 is BOTHA, the inactive learner. The colour stops before the gender column, and
    // the active learner above has none.
    for (int c : {1, 2, 3})
        EXPECT_EQ(colour(1, c), red) << c;
    EXPECT_NE(colour(1, 4), red);
    EXPECT_NE(colour(0, 1), red);
    // The role can carry a vertical alignment as well, so only the right-hand bit is compared.
    EXPECT_EQ(model()->index(0, 2).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight,
              Qt::AlignRight);
}

// The windows' lists are 9615 twips wide and usually scroll down: the columns fit beside the
// vertical scroll bar, and every heading shows whole beside the sort arrow, at the first fill and
// at a refill (which starts with the arrow shown).
TEST_F(LearnerListView, ColumnsFitTheWindowsListsWithTheirHeadingsWhole)
{
    for (const bool afrikaans : {false, true}) {
        ui_language_afrikaans = afrikaans;
        QTreeView view;
        // At 80 pixels high the five rows do not fit, which forces the vertical scroll bar that
        // the columns must leave room for.
        view.resize(twips_to_pixels_x(&view, 9615), 80);
        view.show();
        for (int fill_count = 1; fill_count <= 2; ++fill_count) {
            ASSERT_TRUE(fill_learner_list_view(&view, ppl_dta, nullptr, QString(), false, false, false));
            // Layout and scroll bar visibility are settled by pending events, so the measurements
            // below need them processed first.
            QCoreApplication::processEvents();
            const QHeaderView* header = view.header();
            // The size hint makes room for the sort arrow only while the arrow is shown; without
            // this the width check would prove less.
            ASSERT_TRUE(header->isSortIndicatorShown());
            for (int c = 0; c < header->count(); ++c) {
                // The marker column has no heading text, so there is nothing that could be cut
                // off.
                if (!view.model()->headerData(c, Qt::Horizontal).toString().isEmpty()) {
                    EXPECT_GE(header->sectionSize(c), header->sectionSizeHint(c))
                        << afrikaans << " fill " << fill_count << " column " << c;
                }
            }
            EXPECT_TRUE(view.verticalScrollBar()->isVisible());
            EXPECT_FALSE(view.horizontalScrollBar()->isVisible()) << afrikaans << " fill " << fill_count;
        }
    }
    ui_language_afrikaans = false;
}

// The names of a selected row stand out from its background, whether the list has the focus or
// not: the list's own colours must not hide the selection's.
TEST_F(LearnerListView, SelectedRowStaysReadable)
{
    QWidget window;
    // Gives the focus somewhere to go for the second pass.
    auto* elsewhere = new QLineEdit(&window);
    list.setParent(&window);
    // The list is the fixture's: it leaves the window before the window goes.
    const auto give_back = qScopeGuard([this] { list.setParent(nullptr); });
    list.setGeometry(0, 0, twips_to_pixels_x(&list, 9615), 120);
    elsewhere->setGeometry(0, 130, 100, 20);
    ASSERT_TRUE(fill());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Row 1 is BOTHA, whose names are drawn red. Only a row with a colour of its own can show
    // whether that colour wins over the selection's.
    const QRect row = list.visualRect(model()->index(1, 1));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, row.center());
    ASSERT_EQ(selected(1), QStringList{"BOTHA, Jan"});
    for (const bool focused : {true, false}) {
        SCOPED_TRACE(focused ? "focused" : "focus elsewhere");
        if (!focused)
            elsewhere->setFocus();
        QCoreApplication::processEvents();
        const QImage shot = list.viewport()->grab(row).toImage();
        // Both start at the opposite end of the grey scale, so the first pixel sets them both.
        // Text that blends into its background leaves them close together; the check asks for at
        // least 100 of the 255 steps.
        int lightest = 0;
        int darkest = 255;
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                lightest = std::max(lightest, qGray(shot.pixel(x, y)));
                darkest = std::min(darkest, qGray(shot.pixel(x, y)));
            }
        }
        EXPECT_GE(lightest - darkest, 100) << "the text hardly differs from its background";
    }
}

TEST_F(LearnerListView, WritesTheRowDefaultsOutsideTavroRuvavo)
{
    ASSERT_TRUE(fill());
    // The refused row is marked inactive and loses its number.
    EXPECT_EQ(stored(4, "PD_AKTIEF"), u"*");
    EXPECT_EQ(stored(4, "PD_T_NR"), u"0");
    // A learner without a language gets the program's; preferred language and direction follow.
    EXPECT_EQ(stored(3, "PD_TAAL"), u"E");
    EXPECT_EQ(stored(3, "PX_PRF_LNG"), u"E");
    EXPECT_EQ(stored(3, "PD_RIGTING"), u"");
    // Row 1 already has a language, so its preferred language follows that A and not the program's
    // E.
    EXPECT_EQ(stored(1, "PX_PRF_LNG"), u"A");
}

TEST_F(LearnerListView, TavroRuvavoWritesNothingAndStillAnswersTheLookups)
{
    run_as(QStringLiteral("TAVRO-RUVAVO"));
    const QByteArray before = *read_file(learner_table());
    ASSERT_TRUE(fill());
    // The table is closed before its bytes are compared, so the comparison sees the file as the
    // fill finally leaves it.
    ppl_dta.close_database();
    EXPECT_EQ(*read_file(learner_table()), before);

    // The two lookups chain: admission number 1003 gives table row 3, and row 3, passed as text,
    // gives class 10A.
    EXPECT_EQ(list_row_of_learner(value(QStringLiteral("1003"))), 3);
    EXPECT_EQ(list_text_of_learner(value(QStringLiteral("3"))), u"10A");
    // The hidden lists run parallel and keep table order, unlike the sorted view. Row 4 is refused
    // here too, so the row numbers jump from 3 to 5, while the repeated 1001 is kept twice.
    EXPECT_EQ(ppl_lys().items, (QStringList{"1001", "1002", "1003", "1005", "1001"}));
    EXPECT_EQ(ppl_lys().item_data, (QList<int>{1, 2, 3, 5, 6}));
    EXPECT_EQ(klas_lys(), (QStringList{"10A", "10B", "10A", "10a", "10B"}));
    // In the row shown, the language not written stays empty.
    EXPECT_EQ(shown().value(3), u"3|NKOSI, Thandi|1003||V||10A");
}

TEST_F(LearnerListView, LookupsKeepTheFirstRowOfANumber)
{
    ASSERT_TRUE(fill());
    // Rows 1 and 6 both have 1001. Row 6, ADAMS, stands first in the sorted list, yet the answer
    // is 1, so table order decides. The text lookup goes by row, so row 6 can still be reached;
    // the refused row 4 answers neither.
    EXPECT_EQ(list_row_of_learner(value(QStringLiteral("1001"))), 1);
    EXPECT_EQ(list_text_of_learner(value(QStringLiteral("6"))), u"10B");
    EXPECT_EQ(list_row_of_learner(value(QStringLiteral("1004"))), -1);
    EXPECT_EQ(list_text_of_learner(value(QStringLiteral("4"))), u"");
    EXPECT_TRUE(ppl_lys().items.isEmpty()) << "the hidden lists belong to TAVRO-RUVAVO and TAVRO-BEHAVIOUR";
}

TEST_F(LearnerListView, ClassChoiceListsOnlyThatClass)
{
    const struct {
        const char* choice;
        const char* filter;
        const char* filter_text;
        int rows;
    } cases[] = {
        {"10A: MR SMIT (ROOM 4)", "10A", "MR SMIT ", 2},
        {"10A", "10A", "", 2},
        {" : MRS DU TOIT (B2)", "???", "MRS DU TOIT ", 0},
        {"   ", "", "", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choice);
        const auto counts = fill(QLatin1String(c.choice));
        ASSERT_TRUE(counts);
        EXPECT_EQ(*counts, (std::array<std::int16_t, 2>{4, 1})) << "the counts cover every class";
        EXPECT_EQ(class_filter, QLatin1String(c.filter));
        EXPECT_EQ(class_filter_text, QLatin1String(c.filter_text));
        EXPECT_EQ(row_count(), c.rows);
    }
}

TEST_F(LearnerListView, InactiveLearnersHiddenOrLeftOut)
{
    // This global only hides BOTHA: the row goes, but the inactive count stays 1. The arguments
    // tried below take learners out of the counts as well.
    active_learners_only = true;
    auto counts = fill();
    ASSERT_TRUE(counts);
    EXPECT_EQ(*counts, (std::array<std::int16_t, 2>{4, 1}));
    EXPECT_EQ(row_count(), 4);

    // Switched off again, so that the next results come from the arguments alone.
    active_learners_only = false;
    counts = fill(QString(), true, false);
    EXPECT_EQ(*counts, (std::array<std::int16_t, 2>{4, 0}));
    counts = fill(QString(), true, true);
    EXPECT_EQ(*counts, (std::array<std::int16_t, 2>{0, 0}));
    EXPECT_EQ(row_count(), 0);
}

TEST_F(LearnerListView, FailureEndsTheFillWithTheListHidden)
{
    // A table without a class field fails at the first counted row.
    ppl_dta.close_database();
    create_dbase_table(learner_table(),
                       {dbase_field::character("PD_VAN", 30), dbase_field::character("PD_NAME", 30),
                        dbase_field::number("PD_T_NR", 8), dbase_field::character("PD_AKTIEF", 1),
                        dbase_field::character("PD_TAAL", 1), dbase_field::character("PX_PRF_LNG", 1),
                        dbase_field::character("PD_RIGTING", 1)});
    {
        // The inner block closes this handle before `open_learners` opens the same table.
        const auto t = dbase_table::open(learner_table(), dbase_open_mode::shared);
        t->add_new();
        t->set_field(u"PD_VAN", QStringLiteral("SMIT"));
        t->set_field(u"PD_NAME", QStringLiteral("ANNA"));
        t->set_field(u"PD_T_NR", 1001);
        t->update();
    }
    open_learners();
    EXPECT_FALSE(fill());
    EXPECT_TRUE(list.isHidden());
}

TEST_F(LearnerListView, EmptyTableGivesTheHeadingsOnly)
{
    ppl_dta.close_database();
    write_learners({});
    open_learners();
    ui_language_afrikaans = true;
    // An empty table is a success with zero counts, not a failure: the result has a value and the
    // model still gets its seven columns.
    const auto counts = fill();
    ASSERT_TRUE(counts);
    EXPECT_EQ(*counts, (std::array<std::int16_t, 2>{0, 0}));
    EXPECT_EQ(model()->columnCount(), 7);
    EXPECT_EQ(heading(1), u"VAN & NAME");
    EXPECT_EQ(heading(6), u"KLAS");
    EXPECT_EQ(row_count(), 0);
}

// A typed text is also tried in other capitals, but the match itself respects them. "smit" finds
// SMIT and "anna" finds Anna, while "E" finds 1001 only once: ADAMS has language E, and SMIT, Anna
// Marie has only a small e.
TEST_F(LearnerListView, SearchFindsNamesInOtherCapitals)
{
    ASSERT_TRUE(fill());
    const struct {
        const char* typed;
        QStringList selected; // admission numbers of the selected rows
    } cases[] = {
        {"smit", {"1001"}},                      // the surname in capitals
        {"anna", {"1001"}},                      // the names in proper case
        {"PIET", {"1005"}},                      // as typed
        {"E", {"1001", "1002", "1003", "1005"}}, // also the language column
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Without this, rows found by the previous case could still be selected.
        list.clearSelection();
        dialogs().answer_text(QLatin1String(c.typed));
        search_list_view(&list);
        EXPECT_EQ(selected(2), c.selected);
        EXPECT_EQ(last_search_text, QLatin1String(c.typed));
    }
    EXPECT_EQ(dialogs().calls().back().text, u"SEARCH : SURNAME/NAMES (or PART of)");
    // The prompt starts with the previous search: the last case typed "E", and the one before it
    // "PIET".
    EXPECT_EQ(dialogs().calls().back().start, u"PIET");

    list.clearSelection();
    // Cancelling clears the remembered text too, so the next prompt has no earlier search to
    // offer.
    dialogs().answer_cancel();
    search_list_view(&list);
    EXPECT_EQ(last_search_text, u"");
    EXPECT_TRUE(selected(2).isEmpty());
}

TEST_F(LearnerListView, SelectsARowByItsNumber)
{
    ASSERT_TRUE(fill());
    // The key is the number in column NO, not the place in the list: 5 selects DU PLESSIS, who
    // stands third. 0 and the refused row 4 match nothing, so nothing gets selected.
    select_list_view_key(&list, 5);
    EXPECT_EQ(selected(1), QStringList{"DU PLESSIS, Pieter"});
    list.clearSelection();
    for (std::int16_t number : {0, 4}) {
        select_list_view_key(&list, number);
        EXPECT_TRUE(selected(1).isEmpty()) << number;
    }
}

TEST_F(LearnerListView, RemovedLearnerList)
{
    open_data_files(QStringLiteral("PPLDEL"), grade_folder());
    auto& file = keys::PPLDEL;
    // Each call starts from a zeroed record, so no field carries over from the learner added
    // before. A failed ASSERT here leaves only the lambda.
    const auto add = [&](const char* surname, const char* names, float number, double birth) {
        file.record = zeroed_record<removed_learner_record>();
        file.record.PD_VAN.set(QString::fromLatin1(surname));
        file.record.PD_NAME.set(QString::fromLatin1(names));
        file.record.PD_T_NR = number;
        file.record.PD_G_DATUM = birth;
        file.record.PD_TAAL.set(u"A");
        file.record.PD_KLAS.set(u"10B");
        ASSERT_GT(file.append(), 0);
    };
    add("SMIT", "ANNA", 1001, 39000);
    add("NOBODY", "NUMBER", 0, 39000);
    add("   ", "BLANK SURNAME", 1003, 39000);
    add("BOTHA", "JAN", -5, 0);
    // Drops the state left by appending, so the fill has to find the four records by itself.
    release_all_file_numbers();
    keys::PPLDEL.record_count = 0;

    fill_removed_learner_list(&list, nullptr);
    EXPECT_EQ(model()->columnCount(), 6);
    EXPECT_EQ(heading(4), u"BRTHDTE");
    // Number 0 and a blank surname keep a record out, but a negative number does not, unlike in
    // the learner index. The first column is the record number in the file. Birth date 39000 is a
    // day count that shows as 2006/10/10, and 0 shows as empty.
    EXPECT_EQ(shown(), (QStringList{"4|BOTHA, Jan|-5|A||10B", "1|SMIT, Anna|1001|A|2006/10/10|10B"}));
    EXPECT_EQ(current_learner_number, 0) << "the walk leaves the current learner as it found it";
    // Removed learners are noted as numbers without a key, in file order. Setting a grade
    // afterwards therefore does not make 1001 findable.
    EXPECT_EQ(grade_key_index().keyless, (QStringList{"1001", "-5"}));
    working_grade = QStringLiteral("10");
    EXPECT_EQ(grade_key_index_of(value(1001)), -1);
}

} // namespace

} // namespace tavro::test
