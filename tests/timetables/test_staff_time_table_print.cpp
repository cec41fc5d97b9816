/*
 * Tests the printed page of a staff time-table. Two tests go through the window's print button and
 * the printer choice; the others call the print routine directly with cells of their own. Output
 * normally goes to a recording device that keeps drawing calls as lines of text, and the helpers
 * search those lines for positions, widths and strings. The last test puts a PDF device in its
 * place and reads the file back with command line tools.
 */
#include "tests/timetables/timetable_test.h"

#include "common/datafiles/timetable_files.h"
#include "common/printing/begin_print_job.h"
#include "common/printing/print_state.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/printer/painter_device.h"
#include "platform/printer/printer.h"
#include "ruvavo/staff/staff_globals.h"
#include "ruvavo/timetables/sk622_prg.h"
#include "ruvavo/timetables/staff_time_table_print.h"
#include "ruvavo/timetables/time_table_school.h"
#include "tests/support/golden.h"
#include "tests/support/printer_choice_steps.h"

#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <map>

namespace tavro::test {

namespace {

class StaffTimeTablePrint : public timetable_test {
protected:
    // The sample school's record, its shape in the globals.
    static time_table_school sample_school()
    {
        // The file has to be open before the record is read. The shape ends up in two places, the
        // returned copy and the globals, so a test that changes the breaks changes both.
        open_timetable_files(QStringLiteral("RSTR_SKL"));
        const std::optional<time_table_school> school = read_time_table_school();
        EXPECT_TRUE(school.has_value());
        set_time_table_shape(*school);
        return school.value_or(time_table_school{});
    }

    // Prints a page of the cells given (day and period as "d,p") on the recording device.
    static void print_cells(const time_table_school& school, const std::map<QString, QString>& cells)
    {
        begin_print_job();
        print_time_table(QStringLiteral("12"), school, [&](int d, int p) {
            // A cell that is not in the map is a free period and gives an empty text.
            const auto it = cells.find(QStringLiteral("%1,%2").arg(d).arg(p));
            return it == cells.end() ? QString() : it->second;
        });
    }

    // The x of every vertical line of the given width (in the recorder's twips: width 15 records
    // as 36), in twips.
    static QList<int> vertical_lines(const QString& width)
    {
        QList<int> xs;
        static const QRegularExpression line(QStringLiteral(R"(^line (\d+) (\d+) (\d+) (\d+) width (\d+) )"));
        for (const QString& call : printed().calls()) {
            const auto m = line.match(call);
            // A line is vertical when both its ends have the same x. The width is compared as
            // text, just as the recorder wrote it.
            if (m.hasMatch() && m.captured(1) == m.captured(3) && m.captured(5) == width)
                xs << m.captured(1).toInt();
        }
        return xs;
    }

    // The text printed after `text`, and the x of `text`.
    static QString text_after(const QString& text)
    {
        const QStringList calls = printed().calls();
        // Stops one short of the last call, so that a next one exists. A text call carries two
        // quoted strings; split at the quotes, the second one is section 3, and that is the
        // printed text.
        for (qsizetype i = 0; i + 1 < calls.size(); ++i)
            if (calls[i].endsWith(u'"' + text + u'"'))
                return calls[i + 1].section(u'"', 3, 3);
        return QString();
    }
    static int x_of(const QString& text)
    {
        // Gives the first match, or -1 when the text was not printed, which is why tests ask for 0
        // or more.
        for (const QString& call : printed().calls())
            if (call.startsWith(QStringLiteral("text ")) && call.endsWith(u'"' + text + u'"'))
                return call.section(u' ', 1, 1).toInt();
        return -1;
    }
    static qsizetype count_of(const QString& needle) { return printed().text().count(needle); }
};

TEST_F(StaffTimeTablePrint, ThePrintButtonPrintsTheWindowsTimeTableOnALandscapePage)
{
    selected_staff_post_number = QStringLiteral("1");
    sk622_prg window;
    ASSERT_TRUE(window.Form_Load());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The printer choice opens while the button click is being handled, so the step that presses
    // druk_ok is arranged beforehand.
    click_on_printer_choice("druk_ok");
    QTest::mouseClick(window.task_options[3], Qt::LeftButton);
    EXPECT_TRUE(matches_golden(printed().text(), QStringLiteral("timetables/staff_time_table_print.txt")));
    EXPECT_TRUE(printed().calls().first().contains(QStringLiteral("landscape")));
    EXPECT_EQ(report_title, "TIME TABLE 1");
}

// With no printer, the PDF a member's time-table offers is named for the member's post, not
// for the bare number its page shows.
TEST_F(StaffTimeTablePrint, APdfOfAMembersTimeTableIsProposedUnderItsTitle)
{
    selected_staff_post_number = QStringLiteral("1");
    printed().set_refuse(true);
    for (const bool afrikaans : {false, true}) {
        SCOPED_TRACE(afrikaans);
        ui_language_afrikaans = afrikaans;
        dialogs().clear();
        sk622_prg window;
        ASSERT_TRUE(window.Form_Load());
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        click_on_printer_choice("druk_ok");
        decline_pdf_saves();
        QTest::mouseClick(window.task_options[3], Qt::LeftButton);
        EXPECT_EQ(proposed_files(), QStringList{afrikaans ? "ROOSTER 1.pdf" : "TIME TABLE 1.pdf"});
    }
}

TEST_F(StaffTimeTablePrint, ThickLinesAndTimesFollowTheBreaks)
{
    time_table_school school = sample_school();
    // A break takes a time slot of its own. With breaks after periods 3 and 6, period 4 moves to
    // slot 5 (10:05-10:50) and period 8, past both breaks, to slot 10 (13:25-14:10). With both at
    // 0 the breaks come before period 1, which then takes slot 3 (09:00-09:45), and one thick line
    // stands at its left.
    const struct {
        int first_break;
        int second_break;
        QList<int> thick_before; // periods whose column has a thick line on its left
        std::map<int, QString> times;
    } cases[] = {
        {3, 6, {4, 7}, {{1, "07:30-08:15"}, {4, "10:05-10:50"}, {7, "12:40-13:25"}, {8, "13:25-14:10"}}},
        {0, 0, {1}, {{1, "09:00-09:45"}, {6, "12:20-12:40"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first_break);
        printed().clear();
        school.first_break = first_break_after = c.first_break;
        school.second_break = second_break_after = c.second_break;
        print_cells(school, {});
        QList<int> expected;
        for (int period : c.thick_before)
            expected << x_of(QStringLiteral("PER %1").arg(period)) - 3 * 120; // "PER " stands 3 columns in
        EXPECT_EQ(vertical_lines(QStringLiteral("36")), expected);
        for (const auto& [period, time] : c.times)
            EXPECT_EQ(text_after(QStringLiteral("PER %1").arg(period)), time) << "period " << period;
    }
}

TEST_F(StaffTimeTablePrint, CellsPrintTheirLinesInTheLanguage)
{
    const time_table_school school = sample_school();
    // Two colons split a cell into subject, grade and class, so ENG:11:11A prints as ENG, GR. 11
    // and CL. 11A. Text with one colon or none is repeated on the three lines, and a mark becomes
    // a picture.
    const std::map<QString, QString> cells = {{"1,1", "ENG:11:11A"},
                                              {"1,2", "ONE:COLON"},
                                              {"2,2", "     X5X       "},
                                              {"3,3", "SPORT               "},
                                              {"4,4", "VERYLONGSUBJECTNAME:10:A"}};
    const struct {
        bool afrikaans;
        const char* day;
        const char* class_line;
    } languages[] = {{false, "DAY 1", "CL. 11A"}, {true, "DAG 1", "KL. 11A"}};
    for (const auto& l : languages) {
        SCOPED_TRACE(l.day);
        ui_language_afrikaans = l.afrikaans;
        // The counts run over the whole recording, so the page in the other language has to go
        // first.
        printed().clear();
        print_cells(school, cells);
        EXPECT_GE(x_of(QStringLiteral("PER 1")), 0);
        EXPECT_GE(x_of(QLatin1String(l.day)), 0);
        EXPECT_EQ(count_of(QLatin1String(l.class_line)), 1);
        EXPECT_EQ(count_of(QStringLiteral("GR. 11")), 1);
        EXPECT_EQ(count_of(QStringLiteral("ONE:COLON")), 3) << "one colon: the whole text on three lines";
        EXPECT_EQ(count_of(QStringLiteral("SPORT")), 3);
        EXPECT_EQ(count_of(QStringLiteral("X5X")), 0) << "a mark prints only the picture";
        EXPECT_EQ(count_of(QStringLiteral("picture ")), 1);
        // The width less 3 is shared by nine columns, the day names and eight periods, and 2 is
        // taken off for the text. A longer subject is cut to that many characters.
        const int field = int((current_printer().scale_width() - 3) / 9 - 2);
        EXPECT_EQ(count_of(u'"' + QStringLiteral("VERYLONGSUBJECTNAME").left(field) + u'"'), 1);
    }
}

TEST_F(StaffTimeTablePrint, APdfOfThePageIsLandscape)
{
    const QString pdf = host(QStringLiteral("time_table.pdf"));
    current_printer().set_device(std::make_shared<pdf_file_device>(pdf));
    print_cells(sample_school(), {{"1,1", "ENG:11:11A"}, {"2,2", "      X1X      "}});
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    // This is false also when the tool could not be started, so pdfinfo, and pdftotext below, must
    // be installed.
    ASSERT_TRUE(info.waitForFinished(30000));
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\n")))) << out.toStdString();
    // The size of an A4 sheet in points, with the long side across.
    EXPECT_TRUE(out.contains(QStringLiteral("842 x 595"))) << out.toStdString();
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString page = QString::fromUtf8(text.readAllStandardOutput());
    for (const char* expected : {"PER 1", "PER 8", "DAY 5", "ENG", "CL. 11A", "13:25-14:10"})
        EXPECT_TRUE(page.contains(QLatin1String(expected))) << expected;
}

} // namespace

} // namespace tavro::test
