/*
 * Drives the marks sheet against prepared school files and checks what its grids show. A test
 * first writes subjects, marks or settings, then opens a learner's sheet, because the sheet works
 * its rows out from those files on opening. The checks read the report grids for text, colours and
 * fonts, and the table widgets for layout and visibility. Row 0 holds the headings and subject
 * rows start at 1, while computed rows such as TOTAL are found by their label. Flags such as the
 * interface language live outside the sheet, so a test sets them before the opening and puts them
 * back afterwards.
 */
#include "common/datafiles/data_file_keys.h"
#include "common/marks/adjustment_settings_record.h"
#include "common/marks/decision_frame.h"
#include "common/marks/outcome_table.h"
#include "common/marks/grade_position_record.h"
#include "common/marks/promotion_files.h"
#include "common/marks/promotion_messages.h"
#include "common/marks/subject_change_record.h"
#include "common/records/learner_history_record.h"
#include "common/services/language.h"
#include "platform/suite_path.h"
#include "ruvavo/marks_sheet/sk127_prg_punte.h"
#include "tests/marks_sheet/marks_sheet_test.h"
#include "tests/marks_sheet/sheet_data.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QTest>

namespace tavro::test {
namespace {

class MarksGrids : public marks_sheet_test, protected sheet_data {
protected:
    // Opens the sheet of a learner through the academic list, not shown, and runs the steps on it.
    static void with_sheet(float learner, const std::function<void(sk127_prg_punte&)>& steps)
    {
        marks_sheet_test::with_sheet(learner, steps, false);
    }

    // The rows of an academic grid whose column 2 holds the label.
    static QList<int> rows_labelled(const report_grid& g, const QString& label)
    {
        // An absent label gives an empty list. Callers take value(0) of it, which is then 0, the
        // heading row, so a check that the row is greater than 0 also proves that the label was
        // found.
        QList<int> rows;
        // Row 0 is skipped because it holds the headings, not a subject or a computed row.
        for (int r = 1; r < g.rows(); ++r)
            if (g.text(r, 2) == label)
                rows << r;
        return rows;
    }

    // Finds a subject's row by the exact text of column 0, without trimming. The result is -1 when
    // no row has the code, so a test asserts the row before it reads cells from it.
    static int row_of_code(const report_grid& g, const QString& code)
    {
        for (int r = 1; r < g.rows(); ++r)
            if (g.text(r, 0) == code)
                return r;
        return -1;
    }
};

TEST_F(MarksGrids, CaptionNamesGradeClassYearAndAnImmigrant)
{
    with_sheet(1001, [](sk127_prg_punte& sheet) {
        EXPECT_EQ(sheet.windowTitle(), "BOTHA ANNA M (1001)  [10/10A 2025]");
    });
    // Written between the two openings, so that just the second caption can show it. PD_IMM_J
    // comes before PD_IMM_M there: 5 and 3 give [5:3], after ten spaces of padding.
    set_learner_fields(QStringLiteral("10"), 1, {{"PD_IMM_J", 5}, {"PD_IMM_M", 3}});
    with_sheet(1001, [](sk127_prg_punte& sheet) {
        EXPECT_EQ(sheet.windowTitle(),
                  "BOTHA ANNA M (1001)  [10/10A 2025]" + QString(10, u' ') + "IMMIGRANT [5:3]");
    });
}

// The texts that the cells of a shown grid cannot show whole (wrapped onto a hidden line or
// cut short), as "row,column 'text'".
QStringList texts_not_shown_whole(const QTableWidget* table)
{
    QStringList cut;
    // The item view keeps one pixel more than this margin between a cell's side and its text.
    const int margin = table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1;
    for (int r = 0; r < table->rowCount(); ++r) {
        for (int c = 0; c < table->columnCount(); ++c) {
            const QTableWidgetItem* item = table->item(r, c);
            // Trimming keeps padding out of the measurement: a heading filled up with spaces to a
            // fixed length counts by its visible text. A position without an item gives an empty
            // text and is skipped below, so the item is dereferenced only where there is one.
            const QString text = item ? item->text().trimmed() : QString();
            if (text.isEmpty() || table->isColumnHidden(c) || table->isRowHidden(r))
                continue;
            // A cell that spans columns may draw over all of them, so its room is the sum of their
            // widths and not the width of its first column.
            int width = 0;
            for (int k = c; k < c + table->columnSpan(r, c); ++k)
                width += table->columnWidth(k);
            // The margin is needed on both sides. With a margin of 3, a text 40 pixels wide needs
            // 46, so a cell of 45 is reported and one of 46 is not.
            if (QFontMetrics(item->font()).horizontalAdvance(text) + 2 * margin > width)
                cut << QStringLiteral("%1,%2 '%3'").arg(r).arg(c).arg(text);
        }
    }
    return cut;
}

TEST_F(MarksGrids, EveryHeadingMarkAndTotalShowsWhole)
{
    with_sheet(1001, [](sk127_prg_punte& sheet) {
        for (const QTableWidget* grid : {sheet.vak_pnt_grid, sheet.vak_prs_grid}) {
            EXPECT_FALSE(grid->wordWrap()) << "a wrapped subject name shows only its last line";
            EXPECT_EQ(texts_not_shown_whole(grid), QStringList()) << grid->objectName().toStdString();
        }
    });
}

TEST_F(MarksGrids, ColumnsFollowTheCyclesAndTestsOfTheYear)
{
    with_sheet(1001, [](sk127_prg_punte& sheet) {
        const report_grid& g = sheet.grids().vak_pnt_grid;
        // Twenty columns come before the first test, and fifteen tests of two columns each follow:
        // 20 + 30 = 50. The assertion stops the test here if the columns read below might not
        // exist.
        ASSERT_EQ(g.cols(), 50);
        // From column 6 on, a mark column is followed by its symbol column. Cycles 1 to 4 stand at
        // 6, 8, 10 and 12, the year mark at 14, the last cycle at 16 and the promotion mark at 18.
        // Test n stands at 18 + 2n, so T4 is at 26.
        const std::pair<int, const char*> headings[] = {{0, "SBJ  "}, {1, "GR"},  {6, "SK1"},  {7, "SMB"},
                                                        {12, "SK4"},  {14, "YM"}, {15, "SMB"}, {16, "SK5"},
                                                        {18, "PM"},   {20, "T1"}, {26, "T4"}};
        for (const auto& [c, text] : headings)
            EXPECT_EQ(g.text(0, c), QLatin1String(text)) << "column " << c;
        EXPECT_EQ(g.text(0, 2), QStringLiteral("SUBJECT NAME").leftJustified(30));
        EXPECT_GT(g.col_width(20), 0);
        // These are the mark and symbol columns of tests 5 and 15, the first and last of the
        // unnamed ones: 18 + 2 x 5 = 28 and 18 + 2 x 15 = 48. The columns stay in the grid at
        // width 0, so the column numbers do not depend on how many tests have names.
        for (int c : {28, 29, 48, 49})
            EXPECT_EQ(g.col_width(c), 0) << "a test without a name is hidden, column " << c;
        EXPECT_EQ(sheet.vak_pnt_grid->columnCount(), 50);
        // The order matters to other tests: AFR comes first, so its marks are expected in row 1.
        EXPECT_EQ(sheet.grids().ppl_a_vakke, (QStringList{"AFR", "ENG", "WIS", "NWT", "GES", "AARD", "LO"}));
        EXPECT_EQ(g.text(1, 2), "AFRIKAANS HOME LANGUAGE")
            << "the English interface's name, though the learner's language is A";
    });
}

// Under the Afrikaans interface the year and promotion marks' symbol columns are headed "S", the
// other symbol columns "SMB", as the English ones all are: the design's own headings, not cut.
TEST_F(MarksGrids, AfrikaansHeadsTheYearAndPromotionSymbolsS)
{
    ui_language_afrikaans = true;
    with_sheet(1001, [](sk127_prg_punte& sheet) {
        const report_grid& g = sheet.grids().vak_pnt_grid;
        const std::pair<int, const char*> headings[] = {
            {0, "VAK  "}, {7, "SMB"}, {14, "JP"}, {15, "S"}, {17, "SMB"}, {18, "PP"}, {19, "S"}, {21, "SMB"}};
        for (const auto& [c, text] : headings)
            EXPECT_EQ(g.text(0, c), QLatin1String(text)) << "column " << c;
    });
    // The flag outlives the sheet, so it is put back for whatever opens next.
    ui_language_afrikaans = false;
}

TEST_F(MarksGrids, YearsBefore2014HaveFourCyclesAndThirtyFourColumns)
{
    use_school_of(2012, QStringLiteral("10"));
    with_sheet(1001, [](sk127_prg_punte& sheet) {
        const report_grid& g = sheet.grids().vak_pnt_grid;
        // One cycle fewer moves everything after cycle 3 two columns to the left: the year mark
        // from 14 to 12, the promotion mark from 18 to 16 and the first test from 20 to 18. Eight
        // tests of two columns then give 18 + 16 = 34.
        EXPECT_EQ(g.cols(), 34);
        EXPECT_EQ(g.text(0, 12), "YM");
        EXPECT_EQ(g.text(0, 14), "SK4");
        EXPECT_EQ(g.text(0, 16), "PM");
        EXPECT_EQ(g.text(0, 18), "T1");
    });
}

TEST_F(MarksGrids, MarksAreColouredAndNoMarkIsNeverSummed)
{
    // The first two marks lie on either side of the colour limit: 79.5 rounds to 80 and turns
    // green and bold, while 78.5 stays below 80 and plain. The other two are not numbers: the
    // stars stand for no mark, and the letter is shown as it is.
    set_marks(1001, "AFR", {{1, "79.5"}, {2, "78.5"}, {3, "*****"}, {4, "A"}});
    with_sheet(1001, [](sk127_prg_punte& sheet) {
        const report_grid& raw = sheet.grids().vak_pnt_grid;
        const report_grid& percent = sheet.grids().vak_prs_grid;
        const int afr = row_of_code(raw, QStringLiteral("AFR"));
        ASSERT_EQ(afr, 1);
        EXPECT_EQ(raw.text(afr, 6), "79.5");
        EXPECT_EQ(raw.cell(afr, 6).fore_colour, 0x00FF00);
        EXPECT_TRUE(raw.cell_font(afr, 6).bold);
        EXPECT_EQ(percent.cell(afr, 6).fore_colour, 0x00FF00);
        EXPECT_EQ(raw.cell(afr, 8).fore_colour, 0);
        EXPECT_FALSE(raw.cell_font(afr, 8).bold);
        EXPECT_EQ(raw.text(afr, 10), "") << "***** shows an empty cell";
        EXPECT_EQ(percent.text(afr, 10), "");
        EXPECT_EQ(raw.text(afr, 12), "A");
        // Cycle 3 of the other six subjects: 77 + 88 + 99 + 50 + 61 + 72.
        const int total_row = rows_labelled(raw, QStringLiteral("TOTAL")).value(0);
        EXPECT_EQ(raw.text(total_row, 10), "447.0");
        // The maximum still counts all seven subjects at 100 each, although AFR adds nothing to
        // the cycle 3 total.
        EXPECT_EQ(raw.text(total_row, 3), "700");
    });
}

TEST_F(MarksGrids, CombinedSubjectsShareTheirResultSubjectsNumberAndColour)
{
    add_subject("MUS1", "MUSIEK TEORIE", 50, "AFR");
    add_subject("MUS2", "MUSIEK PRAKTIES", 50, "AFR");
    add_subject("SPT", "SPORT", 0);
    // Position 2 is the allocation record of learner 1002, whose sheet is opened below. The
    // subject and result subject arrays run in parallel from index 1, so MUS1 and MUS2 both point
    // to AFR through the entry with their own index.
    change_allocation(2, [](subject_allocation_record& r) {
        r.VD_S_VAK[1].set(u"MUS1");
        r.VD_S_SMT[1].set(u"AFR");
        r.VD_S_VAK[2].set(u"MUS2");
        r.VD_S_SMT[2].set(u"AFR");
        r.VD_N_VAK[1].set(u"SPT");
        r.VD_N_VAK[2].set(u"XYZ"); // a code the subject list lacks
    });
    with_sheet(1002, [](sk127_prg_punte& sheet) {
        const marks_sheet_grids& g = sheet.grids();
        EXPECT_EQ(g.ppl_s_vakke, (QStringList{"MUS1", "MUS2"}));
        EXPECT_EQ(g.ppl_n_vakke, (QStringList{"SPT", "XYZ"}));
        // Both combined rows carry the number of the result subject they feed. The AFR row in the
        // academic grid has the same 1 and the same colour, which is how a reader matches the two
        // grids.
        EXPECT_EQ(g.smt_pnt_grid.text(1, 1), "1");
        EXPECT_EQ(g.smt_pnt_grid.text(2, 1), "1");
        EXPECT_EQ(g.smt_pnt_grid.cell(2, 0).fore_colour, 0x0000FF);
        EXPECT_EQ(g.vak_pnt_grid.text(1, 1), "1");
        EXPECT_EQ(g.vak_pnt_grid.cell(1, 0).fore_colour, 0x0000FF);
        EXPECT_TRUE(g.vak_pnt_grid.cell_font(1, 0).bold);
        EXPECT_EQ(g.smt_pnt_grid.text(0, 1), "RS");
        // An unknown code keeps its row and shows with an empty name, rather than being dropped.
        EXPECT_EQ(g.n_a_pnt_grid.text(2, 0), "XYZ");
        EXPECT_EQ(g.n_a_pnt_grid.text(2, 2), "");
        EXPECT_TRUE(sheet.wys_ander_vakke->isEnabled());
        // The sheet itself is not on screen here, so isVisible would be false for its children in
        // any case. isHidden tells whether the grid itself was hidden.
        EXPECT_FALSE(sheet.smt_pnt_grid->isHidden());
        EXPECT_FALSE(sheet.n_a_pnt_grid->isHidden());
        EXPECT_EQ(sheet.smt_pnt_grid->y(), sheet.n_a_pnt_grid->y());
    });
}

TEST_F(MarksGrids, BestFourPlusThreeLeavesTheLowestOfTheOthersOut)
{
    change_allocation(1, [](subject_allocation_record& r) {
        set_codes(r.VD_A_VAK, {"AFR", "ENG", "WIS", "NWT", "GES", "AARD", "LO", "REK"});
    });
    const std::pair<const char*, const char*> marks[] = {{"AFR", "60"}, {"ENG", "60"}, {"WIS", "60"},
                                                         {"NWT", "60"}, {"GES", "70"}, {"AARD", "80"},
                                                         {"LO", "90"},  {"REK", "10"}};
    for (const auto& [code, mark] : marks)
        set_marks(1001, code, {{1, mark}});
    with_sheet(1001, [](sk127_prg_punte& sheet) {
        const report_grid& raw = sheet.grids().vak_pnt_grid;
        const int best = rows_labelled(raw, QStringLiteral("BEST 4+3")).value(0);
        ASSERT_GT(best, 0);
        // The first four subjects give 4 x 60 = 240. Of the other four, 70 + 80 + 90 count and
        // REK's 10 is left out, which makes 480 out of 700. The next row shows 480 / 7 = 68.6,
        // while TOTAL keeps all eight marks: 490.
        EXPECT_EQ(raw.text(best, 6), "480.0");
        EXPECT_EQ(raw.text(best, 3), "700");
        EXPECT_EQ(raw.text(best + 1, 6), "68.6");
        EXPECT_EQ(raw.text(rows_labelled(raw, QStringLiteral("TOTAL")).value(0), 6), "490.0");
        EXPECT_TRUE(raw.cell_font(8, 6).strikethrough) << "REK, the lowest of rows 5 to 8";
        EXPECT_FALSE(raw.cell_font(7, 6).strikethrough);
        EXPECT_TRUE(sheet.grids().vak_prs_grid.cell_font(8, 6).strikethrough);
    });
}

TEST_F(MarksGrids, AStoppedSubjectAmongEightLeavesTheBestFourPlusThreeRowsEmpty)
{
    // Both learners get the same eight subjects and later the same REK mark, so the stopped
    // subject is what sets their sheets apart.
    for (int position : {1, 2}) {
        change_allocation(position, [](subject_allocation_record& r) {
            set_codes(r.VD_A_VAK, {"AFR", "ENG", "WIS", "NWT", "GES", "AARD", "LO", "REK"});
        });
    }
    for (float learner : {1001.0f, 1002.0f})
        set_marks(learner, "REK", {{1, "10"}});
    // Learner 1001 stopped REK; learner 1002 has no subject change.
    auto change = zeroed_record<subject_change_record>();
    blank_members(change, &subject_change_record::change_text, &subject_change_record::first_subject,
                  &subject_change_record::second_subject, &subject_change_record::description);
    change.VV_T_NR = 1001;
    change.first_subject[1].set(u"REK");
    change.second_subject[1].set(u"REK");
    change.description[1].set(u"SUBJECT STOPPED");
    ASSERT_TRUE(write_file(grade_file("Ppl_vakverander_random.txt"), record_bytes(change)));
    // The change record went straight into the file, so the index is loaded after the write for
    // the sheet to find it.
    load_subject_change_index();

    // Each opening follows the list's close of every file; the second must not keep the first
    // learner's stopped count.
    for (const float learner : {1001.0f, 1002.0f, 1001.0f}) {
        SCOPED_TRACE(learner);
        with_sheet(learner, [&](sk127_prg_punte& sheet) {
            const report_grid& raw = sheet.grids().vak_pnt_grid;
            const int best = rows_labelled(raw, QStringLiteral("BEST 4+3")).value(0);
            ASSERT_GT(best, 0);
            EXPECT_EQ(raw.text(best + 1, 2), "BEST 4+3 (%)");
            if (learner == 1001) {
                // Columns 0 to 2 are left out because the two rows keep their labels, and just the
                // figures must be empty.
                for (int c = 3; c < raw.cols(); ++c) {
                    EXPECT_EQ(raw.text(best, c), "") << "column " << c;
                    EXPECT_EQ(raw.text(best + 1, c), "") << "column " << c;
                }
                EXPECT_EQ(raw.cell(8, 0).fore_colour, 0) << "the stopped subject's code is black";
            } else {
                EXPECT_EQ(raw.text(best, 3), "700");
                EXPECT_FALSE(raw.text(best, 6).isEmpty());
            }
        });
    }
}

TEST_F(MarksGrids, AnAdjustedSeniorPhaseCycleMarkShowsItsPercentageWithAStar)
{
    use_school_of(2017, QStringLiteral("8")); // the last year with an allowance of points (5)
    load_messages();
    // The adjustment applies to cycle 1.
    auto settings = zeroed_record<adjustment_settings_record>();
    // Entry 1 is cycle 1, and -1 switches it on. The other entries stay 0 from the zeroed record,
    // which is why cycle 2 must show its mark without a star.
    settings.adjustment_applies.set(1, -1);
    ASSERT_TRUE(write_file(grade_file("PI1SMA_random.txt"), record_bytes(settings)));
    // The learner's first year in the phase: a history record with no earlier year.
    auto history = blank_learner_history_record();
    history.PH_T_NR = 1001;
    ASSERT_TRUE(write_file(grade_file("Ppl_hst_random.txt"), record_bytes(history)));
    change_allocation(1, [](subject_allocation_record& r) {
        set_codes(r.VD_A_VAK, {"AFR", "ENG", "WIS", "NWT", "GES", "AARD", "LO", "REK", "EBW"});
    });
    // A home language of 46 % passes with 4 points added; the other cycles stay as stored.
    const std::pair<const char*, const char*> marks[] = {{"AFR", "46"}, {"ENG", "50"}, {"WIS", "50"},
                                                         {"NWT", "45"}, {"GES", "45"}, {"AARD", "45"},
                                                         {"LO", "45"},  {"REK", "45"}, {"EBW", "45"}};
    // Cycle 2 gets 46 in every subject, the same as AFR's cycle 1 mark. A difference between AFR's
    // two cells can then come only from the adjustment.
    for (const auto& [code, mark] : marks)
        set_marks(1001, code, {{1, mark}, {2, "46"}});

    struct shown_case {
        bool original_mark; // sma_oorspronklike_punt.txt
        const char* cycle_one;
    };
    for (const shown_case c : {shown_case{false, "50*"}, shown_case{true, "46*"}}) {
        SCOPED_TRACE(c.cycle_one);
        // Set before the opening, since the sheet fills its grids then. Off, the cell shows the
        // adjusted mark, 46 + 4 = 50; on, it shows the stored 46. The star stays in both cases to
        // tell that an adjustment was made.
        sma_mark_switch = c.original_mark;
        with_sheet(1001, [&](sk127_prg_punte& sheet) {
            const report_grid& raw = sheet.grids().vak_pnt_grid;
            const report_grid& percent = sheet.grids().vak_prs_grid;
            const int afr = row_of_code(raw, QStringLiteral("AFR"));
            ASSERT_EQ(afr, 1);
            EXPECT_EQ(raw.text(afr, 6), c.cycle_one);
            EXPECT_EQ(percent.text(afr, 6), c.cycle_one);
            EXPECT_EQ(raw.text(afr, 8), "46") << "cycle 2 has no adjustment";
            // ENG reaches 50 without help, so its cell has no star: the star belongs to the
            // adjusted mark and not to the whole cycle.
            EXPECT_EQ(raw.text(row_of_code(raw, QStringLiteral("ENG")), 6), "50");
        });
    }
    sma_mark_switch = false;
}

TEST_F(MarksGrids, AveragesTurnGreenFromRoundedEightyAndPositionsShowTheActiveCount)
{
    // With a single subject the average equals its mark, so the two marks set the averages
    // directly: 79.5 rounds to 80 and turns green, 79.4 rounds to 79 and stays black.
    change_allocation(2, [](subject_allocation_record& r) { set_codes(r.VD_A_VAK, {"AFR"}); });
    set_marks(1002, "AFR", {{1, "79.5"}, {2, "79.4"}});
    change_record<grade_position_record>("Ppl_pig_random.txt", 1, [](grade_position_record& r) {
        r = zeroed_record<grade_position_record>();
        r.PG_T_NR = 1002;
        // Entry 21 holds the year mark's position, shown in column 14, and entry 2 that of cycle
        // 2, shown in column 8. The rest of the record is zeroed first, so no earlier position
        // remains.
        r.PG_PIG.set(21, 3);
        r.PG_PIG.set(2, 12);
    });
    with_sheet(1002, [](sk127_prg_punte& sheet) {
        const report_grid& raw = sheet.grids().vak_pnt_grid;
        const int average = rows_labelled(raw, QStringLiteral("AVERAGE %")).value(0);
        EXPECT_EQ(raw.text(average, 6), "79.5");
        EXPECT_EQ(raw.cell(average, 6).fore_colour, 0x00FF00);
        EXPECT_EQ(raw.cell(average, 6).back_colour, 0xC0FFFF);
        EXPECT_EQ(raw.text(average, 8), "79.4");
        EXPECT_EQ(raw.cell(average, 8).fore_colour, 0);
        EXPECT_TRUE(rows_labelled(raw, QStringLiteral("BEST 4+3")).isEmpty()) << "one academic subject";
        const int position = rows_labelled(raw, QStringLiteral("POS IN GRD")).value(0);
        EXPECT_EQ(raw.text(position, 14), "3/5") << "year mark: 3rd of the five active learners";
        // The stored position is shown as it is, even where it is higher than the number of active
        // learners.
        EXPECT_EQ(raw.text(position, 8), "12/5");
        EXPECT_EQ(raw.cell_font(position, 14).size, 7);
        EXPECT_EQ(rows_labelled(raw, QStringLiteral("PROMOTION")), QList<int>{position - 1});
    });
}

TEST_F(MarksGrids, RefreshesShowEveryComputedRowOnce)
{
    with_sheet(1001, [](sk127_prg_punte& sheet) {
        // The row count after the opening is the measure. A refresh that added its computed rows
        // without clearing the old ones would raise the count and show the labels twice.
        const int rows = sheet.grids().vak_pnt_grid.rows();
        for (int i = 0; i < 3; ++i)
            sheet.refresh();
        const report_grid& raw = sheet.grids().vak_pnt_grid;
        EXPECT_EQ(raw.rows(), rows);
        for (const char* label : {"TOTAL", "AVERAGE %", "PROMOTION", "POS IN GRD"})
            EXPECT_EQ(rows_labelled(raw, QLatin1String(label)).size(), 1) << label;
        EXPECT_EQ(sheet.vak_pnt_grid->rowCount(), rows);
    });
}

TEST_F(MarksGrids, LearnerWithoutAllocationGetsAnEmptyRecordAndBlankRows)
{
    const QString file = grade_file("vak_dta_random.txt");
    // Keeps the first five allocation records, which leaves learner 1006 without one. The opening
    // below must then add a record, and the file size checked at the end shows that exactly one
    // was added.
    ASSERT_TRUE(write_file(file, file_bytes(file).left(5 * qsizetype(sizeof(subject_allocation_record)))));
    with_sheet(1006, [&](sk127_prg_punte& sheet) {
        const report_grid& raw = sheet.grids().vak_pnt_grid;
        // The computed rows keep their place below the blank subject rows, so TOTAL stands at row
        // 16 even when the learner has no subjects.
        EXPECT_EQ(rows_labelled(raw, QStringLiteral("TOTAL")), QList<int>{16});
        for (int r = 1; r <= 14; ++r)
            EXPECT_EQ(raw.text(r, 0), "");
        EXPECT_FALSE(sheet.wys_ander_vakke->isEnabled());
        EXPECT_TRUE(sheet.smt_pnt_grid->isHidden());
    });
    EXPECT_EQ(file_bytes(file).size(), 6 * qsizetype(sizeof(subject_allocation_record)));
}

TEST_F(MarksGrids, EscapeHidesTheOtherGridsBeforeItClosesTheSheet)
{
    add_subject("MUS1", "MUSIEK TEORIE", 50, "AFR");
    add_subject("SPT", "SPORT", 0);
    change_allocation(2, [](subject_allocation_record& r) {
        r.VD_S_VAK[1].set(u"MUS1");
        r.VD_S_SMT[1].set(u"AFR");
        r.VD_N_VAK[1].set(u"SPT");
    });
    sk127_prg::marks_sheet = &sk127_prg_punte::show_sheet;
    QStringList steps;
    // Queued before the list is opened, because show_list does not return until the modal sheet is
    // closed. The steps run from the sheet's own event loop, and the last Escape there lets the
    // test go on.
    QTimer::singleShot(0, [&] {
        auto* sheet = qobject_cast<sk127_prg_punte*>(QApplication::activeModalWidget());
        ASSERT_NE(sheet, nullptr);
        // A bool becomes 1 or 0 here, so an entry reads as combined grid, then other subjects'
        // grid: "0 1" means that just the second is still visible.
        steps << QStringLiteral("%1 %2")
                     .arg(sheet->smt_pnt_grid->isVisible())
                     .arg(sheet->n_a_pnt_grid->isVisible());
        QTest::keyClick(sheet, Qt::Key_Escape);
        steps << QStringLiteral("%1 %2")
                     .arg(sheet->smt_pnt_grid->isVisible())
                     .arg(sheet->n_a_pnt_grid->isVisible());
        QTest::keyClick(sheet, Qt::Key_Escape);
        steps << QStringLiteral("%1 %2")
                     .arg(sheet->smt_pnt_grid->isVisible())
                     .arg(sheet->n_a_pnt_grid->isVisible());
        // Read while the sheet is still open, to show that the first two presses hid grids without
        // giving up the lock on the learner's record.
        steps << lock_entries();
        QTest::keyClick(sheet, Qt::Key_Escape);
    });
    sk127_prg::show_list(1002);
    EXPECT_EQ(steps, (QStringList{"1 1", "0 1", "0 0", "ANNA|LEARNER|10:1002"}));
    // The third Escape closed the sheet, and closing must release the lock; an entry left here
    // would keep the learner locked.
    EXPECT_TRUE(lock_entries().isEmpty());
}

} // namespace
} // namespace tavro::test
