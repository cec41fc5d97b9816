#include "common/marks/marks_record.h"
#include "common/marks/promotion_record.h"
#include "common/services/language.h"
#include "ruvavo/marks_sheet/sk127_prg_punte.h"
#include "tests/marks_sheet/marks_sheet_test.h"
#include "tests/marks_sheet/sheet_data.h"
#include "tests/support/write_faults.h"

#include <QListWidget>
#include <QTableWidget>
#include <QTest>

namespace tavro::test {
namespace {

// The marks sheet's write paths, driven through its grids as the user types and clicks.

struct sheet_road : marks_sheet_test {
    using marks_sheet_test::with_sheet;
};

QString marks_file()
{
    return sheet_data::grade_file("pnt_dta_random.txt");
}

QString promotion_file()
{
    return sheet_data::grade_file("Ppl_prom_random.txt");
}

// What the sheet shows of a subject row: the raw grid's cells from the first mark on.
QString row_shown(QTableWidget* grid, int row)
{
    QStringList cells;
    for (int c = 6; c < grid->columnCount(); ++c)
        cells << (grid->item(row, c) ? grid->item(row, c)->text() : QString());
    return cells.join(u'|');
}

// Types a mark into the AFR row's second cycle, Enter storing it.
void type_mark(write_try& t)
{
    sheet_road::with_sheet(1001, [&](sk127_prg_punte& sheet) {
        QTableWidget* grid = sheet.vak_pnt_grid;
        t.shown(row_shown(grid, 1));
        grid->setCurrentCell(1, 8);
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_4);
        QTest::keyClick(sheet.punt_raam, Qt::Key_2);
        t.write([&] { QTest::keyClick(sheet.punt_raam, Qt::Key_Return); });
        t.shown(row_shown(grid, 1));
    });
}

int column_headed(const report_grid& grid, const char* heading)
{
    for (int c = 0; c < grid.cols(); ++c)
        if (grid.text(0, c).trimmed() == QLatin1String(heading))
            return c;
    return -1;
}

void double_click_cell(QTableWidget* grid, int row, int column)
{
    grid->scrollToItem(grid->item(row, column));
    const QPoint at = grid->visualItemRect(grid->item(row, column)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
}

// Overrides the promotion verdict: a double-click on the promotion mark, Yes, then "not promoted"
// from the list, which offers it by the screen's language's code.
void override_verdict(write_try& t)
{
    const QString not_promoted = ui_language_afrikaans ? QStringLiteral("NB :") : QStringLiteral("NP :");
    sheet_road::with_sheet(1001, [&](sk127_prg_punte& sheet) {
        const int row = sheet.grids().promotion_row;
        const int pm = column_headed(sheet.grids().vak_pnt_grid, "PM");
        t.shown(sheet.grids().vak_pnt_grid.text(row, pm));
        double_click_cell(sheet.vak_pnt_grid, row, pm);
        dialogs().answer(dialog_answer::yes);
        QListWidgetItem* nb = nullptr;
        for (int i = 0; i < sheet.pbt_lys->count() && !nb; ++i)
            if (sheet.pbt_lys->item(i)->text().startsWith(not_promoted))
                nb = sheet.pbt_lys->item(i);
        ASSERT_NE(nb, nullptr);
        sheet.pbt_lys->scrollToItem(nb);
        const QPoint at = sheet.pbt_lys->visualItemRect(nb).center();
        QTest::mouseClick(sheet.pbt_lys->viewport(), Qt::LeftButton, {}, at);
        t.write([&] { QTest::mouseDClick(sheet.pbt_lys->viewport(), Qt::LeftButton, {}, at); });
        t.shown(sheet.grids().vak_pnt_grid.text(row, pm));
    });
}

// Opens the sheet of a learner without a promotion record: its fill adds the record and writes
// the verdict of every position, one change. Another learner's sheet is opened first, so the
// grade's own files (subject weights, promotion settings) are there before it.
void decide_verdicts(write_try& t)
{
    const auto open_sheet = [](float learner,
                               const std::function<void(const std::function<void()>&)>& around) {
        sk127_prg::marks_sheet = [&](sk127_prg& list) {
            around([&] {
                sk127_prg_punte sheet(list);
                sheet.Form_Load();
            });
        };
        sk127_prg::show_list(learner);
    };
    open_sheet(1002, [](const std::function<void()>& open) { open(); });
    open_sheet(1001, [&](const std::function<void()>& open) { t.write(open); });
}

// A typed mark is stored on its own: the promotion verdicts are worked out afresh, as one change
// of their own, each time the sheet fills its rows, so a verdict the disk refused is written at
// the next fill.
constexpr bool mark_stands_alone = false;
// The fill stores the learner's grade positions apart from the verdicts.
constexpr bool verdicts_beside_positions = false;

const std::vector<write_path> paths = {
    // Another workstation types into the grade's marks file meanwhile.
    {"typed_mark", type_mark, marks_file, {}, mark_stands_alone, marks_file, int(sizeof(marks_record))},
    {"typed_mark_into_an_empty_record", type_mark, marks_file,
     [] {
         // Learner 1001 has no AFR record: the sheet's opening adds an empty one, and the mark
         // typed into it changes the promotion verdict of every position.
         QByteArray file = file_bytes(marks_file());
         const qsizetype size = sizeof(marks_record);
         QByteArray kept;
         for (qsizetype at = 0; at + size <= file.size(); at += size) {
             const auto r = record_from_bytes<marks_record>(file.mid(at, size));
             if (!(r.PD_T_NR == 1001 && r.PD_VAK_NR.get().trimmed() == u"AFR"))
                 kept += file.mid(at, size);
         }
         ASSERT_LT(kept.size(), file.size());
         ASSERT_TRUE(write_file(marks_file(), kept));
     },
     mark_stands_alone, marks_file, int(sizeof(marks_record))},
    // Another workstation decides or overrides a verdict of the same grade meanwhile.
    {.name = "promotion_override",
     .road = override_verdict,
     .kept_file = promotion_file,
     .shared_file = promotion_file,
     .record_length = int(sizeof(promotion_record))},
    {.name = "promotion_verdicts_of_a_new_record",
     .road = decide_verdicts,
     .kept_file = promotion_file,
     .one_change = verdicts_beside_positions,
     .shared_file = promotion_file,
     .record_length = int(sizeof(promotion_record))},
};

class MarksSheetWriteFaults : public marks_sheet_test, public ::testing::WithParamInterface<write_path> {
protected:
    void SetUp() override
    {
        marks_sheet_test::SetUp();
        load_messages();
    }
};

TEST_P(MarksSheetWriteFaults, FilesHoldTheirOldBytesOrTheirNewOnesAndTheSheetShowsWhich)
{
    run_write_faults(GetParam(), root());
}

INSTANTIATE_TEST_SUITE_P(Paths, MarksSheetWriteFaults, ::testing::ValuesIn(paths), write_path_name);

} // namespace
} // namespace tavro::test
