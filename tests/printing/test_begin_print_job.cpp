/*
 * Checks what begin_print_job leaves behind: the progress window, the page measures kept in
 * globals, the colour choice and the state of the printer. The tests prepare globals or the
 * printer, make the call, then read the results from those globals, from print_progress() and from
 * p. Several call it again without ending the job, which also shows what a later call renews.
 */
#include "common/printing/begin_print_job.h"
#include "common/printing/print_progress.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "tests/printing/print_test.h"

#include <QTemporaryDir>

namespace tavro::test {
namespace {

class BeginPrintJob : public print_test {};

TEST_F(BeginPrintJob, DoesNothingWhileExporting)
{
    export_to_excel = true;
    begin_print_job();
    EXPECT_FALSE(print_progress().visible);
    // A job that does start sets a width, 132 on the 66-line page, and switches the scale to
    // characters, so 0 and twips show that the page was left alone.
    EXPECT_EQ(print_page_width, 0);
    EXPECT_EQ(p.scale(), scale_mode::twips);
}

TEST_F(BeginPrintJob, ShowsTheHeadingOrTheBusyTextOfTheLanguage)
{
    struct row {
        const char* label;
        QString heading;
        bool afrikaans;
        QString shown;
    };
    const row rows[] = {
        {"heading", QStringLiteral("CLASS LIST"), false, QStringLiteral("CLASS LIST")},
        {"blank English", QStringLiteral("   "), false, QStringLiteral(" BUSY WITH PRINTING ... ")},
        {"blank Afrikaans", QString(), true, QStringLiteral(" BESIG MET DRUKWERK ... ")},
    };
    // No job is ended between the rows, so the heading has to be set again on each call, not just
    // when the window first loads.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.label);
        report_heading = r.heading;
        ui_language_afrikaans = r.afrikaans;
        begin_print_job();
        EXPECT_EQ(print_progress().wdv_opskrif, r.shown);
        EXPECT_EQ(print_progress().wdv_drukker, QStringLiteral("RECORDER"));
    }
}

TEST_F(BeginPrintJob, SecondCallOnlyRefreshesTheWindow)
{
    begin_print_job();
    EXPECT_TRUE(print_progress().visible);
    EXPECT_TRUE(print_progress().animation_running);
    EXPECT_EQ(print_progress().wdv_bladsy, QStringLiteral("1"));
    p.print(QStringLiteral("page one"));
    p.new_page();
    begin_print_job();
    EXPECT_EQ(print_progress().loads, 1);
    EXPECT_EQ(print_progress().wdv_bladsy, QStringLiteral("2"));
}

TEST_F(BeginPrintJob, OrientationAppliesOnlyWhileTheJobStateAsksForIt)
{
    struct row {
        const char* label;
        QString orientation;
        std::int16_t state;
        page_orientation expected;
        std::int16_t font_size;
    };
    const row rows[] = {
        {"portrait", QStringLiteral("A4_portrait"), -1, page_orientation::portrait, 10},
        {"landscape", QStringLiteral("A4_landscape"), -1, page_orientation::landscape, 8},
        {"A3 as landscape", QStringLiteral("A3"), -1, page_orientation::landscape, 8},
        {"landscape kept portrait", QStringLiteral("A4_landscape"), 0, page_orientation::portrait, 8},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.label);
        p.set_orientation(page_orientation::portrait);
        // The state decides whether the page turns, while the font size follows the orientation's
        // name either way. The last row therefore stays portrait with state 0 and still gets size
        // 8.
        print_job_state[0] = r.state;
        begin_print_job(r.orientation);
        EXPECT_EQ(p.orientation(), r.expected);
        EXPECT_EQ(print_font_size, r.font_size);
        const double lines = p.scale_height();
        // The header depth goes by the orientation the page really has, so the last row uses the
        // portrait formula. On 66 lines portrait would give 5.5 - 0.5 = 5 and landscape 5.5 + 1 =
        // 6.5.
        EXPECT_FLOAT_EQ(
            print_header_bottom,
            static_cast<float>(r.expected == page_orientation::portrait ? lines / 12 - 0.5 : lines / 12 + 1));
    }
}

TEST_F(BeginPrintJob, ScaleStretchesThePageHeight)
{
    use_66_line_page();
    begin_print_job(QStringLiteral("A4_portrait"), 1.5);
    // 66 lines times 1.5 is 99, and the bottom line lies 1.25 above the end: 97.75. The width is
    // not stretched. The later call without a scale goes back to 66 and 64.75, so the factor does
    // not pile up.
    EXPECT_DOUBLE_EQ(p.scale_height(), 99);
    EXPECT_FLOAT_EQ(print_bottom_line, 97.75f);
    EXPECT_EQ(print_page_width, 132);
    EXPECT_EQ(print_page_columns, 132);
    begin_print_job();
    EXPECT_DOUBLE_EQ(p.scale_height(), 66);
    EXPECT_FLOAT_EQ(print_bottom_line, 64.75f);
}

TEST_F(BeginPrintJob, ColourChoiceComesFromTheGeneralFolder)
{
    QTemporaryDir dir;
    set_drive_c(dir.path());
    general_data_path = QStringLiteral("C:\\KORVANDIS\\GENERAL\\G2024");
    // Starts as true so that the false below can only come from the call, which finds no colour
    // file yet.
    colour_printing = true;
    begin_print_job();
    EXPECT_FALSE(colour_printing) << "no colour file means black";

    ASSERT_TRUE(create_folder_path(general_data_path));
    ASSERT_TRUE(write_file(colour_printer_file(), "#TRUE#\r\n"));
    begin_print_job();
    EXPECT_TRUE(colour_printing);
}

TEST_F(BeginPrintJob, LeavesTheNeutralFont)
{
    p.set_font({QStringLiteral("Arial"), 14, true, true, true});
    p.set_fore_colour(qRgb(255, 0, 0));
    p.set_font_transparent(false);
    begin_print_job(QStringLiteral("A4_landscape"));
    // The font left on the printer is size 10 even for landscape, where print_font_size is 8.
    EXPECT_EQ(p.font(), (print_font{QStringLiteral("Lucida Console"), 10}));
    EXPECT_EQ(p.fore_colour(), qRgb(0, 0, 0));
    EXPECT_TRUE(p.font_transparent());
    EXPECT_EQ(p.draw_width(), 2);
    EXPECT_EQ(p.scale(), scale_mode::characters);
}

} // namespace
} // namespace tavro::test
