/*
 * Checks where frames and boxes land on a page 132 columns wide, with 120 twips to a column and
 * 240 to a line. The tests draw with print_rule or print_box and compare the calls recorded by
 * device_66 as text. The letter margin and the export flag are program-wide values that change
 * what is drawn, so they are set before the call.
 */
#include "common/printing/begin_print_job.h"
#include "common/printing/print_rule.h"
#include "tests/printing/print_test.h"

namespace tavro::test {
namespace {

class PrintRule : public print_test {
protected:
    void SetUp() override
    {
        print_test::SetUp();
        use_66_line_page();
        begin_print_job();
    }

    QStringList lines() const { return device_66->calls().filter(QStringLiteral("line ")); }
};

TEST_F(PrintRule, KeepsTheRightEndInsideThePageOrTheLetterMargin)
{
    struct row {
        const char* label;
        double x2;
        bool no_limit;
        double letter_margin;
        int right_end; // twips
    };
    // Column 200 lies at 200 * 120 = 24000. The page holds it to 132 * 120 - 60 = 15780, and a
    // letter margin of 10 to 122 * 120 - 60 = 14580.
    const row rows[] = {
        {"inside", 100, false, 0, 12000},
        {"past the page", 200, false, 0, (132 * 120) - 60},
        {"past the page, no limit", 200, true, 0, 24000},
        {"past a letter margin", 200, false, 10, (132 - 10) * 120 - 60},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.label);
        device_66->clear();
        letter_right = r.letter_margin;
        print_rule(1, 10, r.x2, 10, false, r.no_limit);
        p.end_doc();
        const QStringList l = lines();
        ASSERT_EQ(l.size(), 4);
        const QString right = QString::number(r.right_end);
        EXPECT_EQ(l[0], QStringLiteral("line 120 2400 %1 2400 width 5 #000000").arg(right));
        EXPECT_EQ(l[1], QStringLiteral("line %1 2400 %1 2400 width 5 #000000").arg(right));
    }
}

// The first frame runs from 240, 720 to 1200, 1200. The second has its left, top and bottom 60
// twips further on, but its right side moves by 30, from 1200 to 1230.
TEST_F(PrintRule, SecondFrameLiesAQuarterLineLower)
{
    print_rule(2, 3, 10, 5, true);
    p.end_doc();
    const QStringList l = lines();
    ASSERT_EQ(l.size(), 8);
    EXPECT_EQ(l[4], QStringLiteral("line 300 780 1230 780 width 5 #000000"));
    EXPECT_EQ(l[7], QStringLiteral("line 300 780 300 1260 width 5 #000000"));
}

// A box stops at 132 * 120 = 15840, without the 60 twips a rule stays inside. With a letter margin
// set it runs on to 500 * 120 = 60000. The bar is (10 - 1) * 120 = 1080 wide and 240 / 10 = 24
// high.
TEST_F(PrintRule, BoxIsALineOrABarATenthOfALineThick)
{
    print_box(1, 2, 500, 2);
    print_box(1, 4, 10, 4, true);
    letter_right = 5;
    print_box(1, 6, 500, 6);
    p.end_doc();
    const QStringList calls = device_66->calls();
    EXPECT_TRUE(calls.contains(QStringLiteral("line 120 480 15840 480 width 5 #000000")));
    EXPECT_TRUE(calls.contains(QStringLiteral("fill 120 960 1080 24 #000000")));
    EXPECT_TRUE(calls.contains(QStringLiteral("line 120 1440 60000 1440 width 5 #000000")));
}

TEST_F(PrintRule, AnUprightLinePastThePageEdgeStaysUpright)
{
    // A grid widened by a picture column reaches past the page: its frame's right side must
    // stand at the page edge, not run from past the edge down to it.
    print_box(500, 2, 500, 4);
    p.end_doc();
    EXPECT_TRUE(device_66->calls().contains(QStringLiteral("line 15840 480 15840 960 width 5 #000000")))
        << device_66->calls().join(u'\n').toStdString();
}

TEST_F(PrintRule, DrawsNothingWhileExporting)
{
    export_to_excel = true;
    print_rule(1, 1, 5, 5, true);
    print_box(1, 1, 5, 5, true);
    EXPECT_TRUE(device_66->calls().isEmpty());
}

} // namespace
} // namespace tavro::test
