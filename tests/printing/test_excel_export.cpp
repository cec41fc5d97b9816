/*
 * Checks how report pages, grids and single cells end up in an Excel workbook. The job tests work
 * as the program does: the globals of a job are set, print_page_header adds a worksheet when
 * print_job_state[0] is -1, export_grid_to_excel writes from export_row on, and end_report or
 * finish_excel_export saves the file. The order matters, because these calls hand their state on
 * through globals such as export_to_excel, export_folder and export_file_name. Results are read
 * from those globals, from the recorded dialogs and, for saved files, by Python scripts that open
 * the workbook.
 */
#include "common/printing/end_report.h"
#include "common/printing/excel_export.h"
#include "common/printing/export_grid.h"
#include "common/printing/print_page_header.h"
#include "common/printing/report_grid.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "platform/workbook/workbook.h"
#include "tests/printing/print_test.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>
#include <variant>

namespace tavro::test {
namespace {

// What a spreadsheet reads back from a workbook: values, fonts, alignment, fills, borders,
// formats, widths, hidden columns and merges, one line a fact.
QString workbook_facts(const QString& host_file)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(QT_TESTCASE_SOURCEDIR "/dump_workbook.py"), host_file});
    python.waitForFinished(30000);
    return QString::fromUtf8(python.readAllStandardOutput()) +
           QString::fromUtf8(python.readAllStandardError());
}

// Gives a test its own drive C: in a temporary folder, so that exports and remembered settings
// become real files the test can read back. The folder goes when the fixture is destroyed.
class ExcelExport : public print_test {
protected:
    void SetUp() override
    {
        print_test::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        set_drive_c(m_dir.path());
        program_data_folder = QStringLiteral("C:\\ProgramData\\KORVANDIS");
        ASSERT_TRUE(create_folder_path(program_data_folder));
        ASSERT_TRUE(create_folder_path(QStringLiteral("C:\\EXPORT")));
    }

    // What the printer choice leaves when the user chose EXCEL.
    void start_export_job(const QString& title)
    {
        export_to_excel = true;
        // -1 says that a page header is due: the next print_page_header adds a worksheet, and
        // further calls add none until -1 is set again.
        print_job_state[0] = -1;
        export_folder = QStringLiteral("C:\\EXPORT\\");
        export_file_name = title;
        start_export_workbook();
    }

    // The real path behind a C: path, for Python and for workbook::save: C:\EXPORT\LIST.xlsx is
    // host("EXPORT/LIST.xlsx").
    QString host(const QString& relative) const { return m_dir.filePath(relative); }

    QTemporaryDir m_dir;
};

// A class list's grid: two heading rows, a hidden column, an identity number, a rotated
// heading, a shaded cell, a merged heading row and rows of height 0.
report_grid class_list_grid()
{
    // Grid rows and columns count from 0, worksheet rows and columns from 1.
    report_grid g(8, 5);
    g.set_fixed_rows(2);
    g.set_font({QStringLiteral("Arial"), 8});
    const QStringList rows[] = {
        {QStringLiteral("LEARNERS"), QStringLiteral("LEARNERS"), QStringLiteral("LEARNERS"),
         QStringLiteral("X"), QStringLiteral("~~R~~MATHEMATICS")},
        {QStringLiteral("NO"), QStringLiteral("NAME"), QStringLiteral("ID"), QStringLiteral("X"),
         QStringLiteral("")},
        {QStringLiteral("1"), QStringLiteral("ABRAHAMS, ANNA"), QStringLiteral("8001015009087"),
         QStringLiteral("x"), QStringLiteral(" 65")},
        {QStringLiteral("2"), QStringLiteral("BOTHA, BEN"), QStringLiteral("'0001015009087"),
         QStringLiteral("x"), QStringLiteral("9999999999")},
        {QStringLiteral("3"), QStringLiteral("hidden row"), QString(), QString(), QString()},
        {QStringLiteral("4"), QStringLiteral("hidden row"), QString(), QString(), QString()},
        {QStringLiteral("5"), QStringLiteral("CLOETE, CARL  "), QStringLiteral("12.5"), QStringLiteral("x"),
         QStringLiteral("a¦a")},
        {QStringLiteral("6"), QStringLiteral("DU TOIT, DINA"), QString(), QStringLiteral("x"),
         QStringLiteral("70")},
    };
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 5; ++c)
            g.set_text(r, c, rows[r].value(c));
    }
    g.set_merge_row(0, true);
    // Width 0 hides column 3 although its cells hold text; height 0 does the same for rows 4 and
    // 5, which leaves six visible rows of the eight.
    g.set_col_width(3, 0);
    g.set_row_height(4, 0);
    g.set_row_height(5, 0);
    g.set_col_alignment(0, grid_right_centre);
    g.cell(6, 1).alignment = grid_centre_centre;
    g.cell(7, 1).back_colour = 0xE0E0E0;
    g.cell(7, 4).font = print_font{QStringLiteral("Arial"), 6, true};
    // Red sits in the low byte of a colour, so the order is 0xBBGGRR.
    g.cell(7, 4).fore_colour = 0x0000FF; // red
    return g;
}

// Follows one job over two worksheets, from the first header to the closing message. The golden
// file is compared with the saved workbook, so end_report has to run before that.
TEST_F(ExcelExport, TwoPageJobFillsAWorksheetAPage)
{
    start_export_job(QStringLiteral("CLASS LIST 10A"));
    report_heading = QStringLiteral("CLASS LIST");
    QString subtitle = QStringLiteral("10A");
    EXPECT_FALSE(print_page_header(report_heading, subtitle).has_value());
    // The heading is passed by reference and gets the subtitle added in brackets, so the variable
    // itself has changed after the call.
    EXPECT_EQ(report_heading, QStringLiteral("CLASS LIST [10A]"));
    EXPECT_EQ(export_row, 6);
    const report_grid grid = class_list_grid();
    // The header left export_row at 6. The two rows of height 0 are passed over, so the grid fills
    // worksheet rows 6 to 11 and export_row ends at 12, the next free row.
    export_grid_to_excel(grid, 2, 4);
    EXPECT_EQ(export_row, 12) << "six visible rows from row 6";
    EXPECT_EQ(grid.rows(), 8) << "the grid keeps its rows";

    EXPECT_FALSE(print_page_header(report_heading).has_value()) << "no header due";
    EXPECT_EQ(export_sheet_count, 1);
    // The call before this added no worksheet; putting -1 back is what makes the next one start
    // worksheet 2.
    print_job_state[0] = -1;
    print_page_header(report_heading);
    EXPECT_EQ(export_sheet_count, 2);
    report_grid small(1, 2);
    small.set_text(0, 0, QStringLiteral("TOTAL"));
    small.set_text(0, 1, QStringLiteral("6"));
    export_grid_to_excel(small, 0, 1);

    end_report();
    EXPECT_FALSE(export_to_excel);
    EXPECT_EQ(dialogs().texts().last(),
              QStringLiteral("EXPORT OF CLASS LIST 10A TO C:\\EXPORT\\CLASS LIST 10A.xlsx COMPLETE !!"));
    EXPECT_EQ(dialogs().calls().back().icon, dialog_icon::information);
    EXPECT_TRUE(matches_golden(workbook_facts(host(QStringLiteral("EXPORT/CLASS LIST 10A.xlsx"))),
                               QStringLiteral("printing/export_two_pages.golden")));
}

// The folder is changed after the workbook was started and still decides where the file goes, so
// the path is put together at the save. A header comes first, because a job without a worksheet
// would end with the message that nothing was exported. The export flag is cleared after a failed
// save as well.
TEST_F(ExcelExport, FailedSaveIsReportedNotCompleted)
{
    start_export_job(QStringLiteral("LIST"));
    export_folder = QStringLiteral("C:\\MISSING\\");
    print_page_header(report_heading);
    end_report();
    ASSERT_EQ(dialogs().calls().size(), 1u);
    EXPECT_EQ(dialogs().texts()[0],
              QStringLiteral("THE FILE C:\\MISSING\\LIST.xlsx COULD NOT BE WRITTEN: THE FOLDER DOES NOT EXIST."));
    EXPECT_EQ(dialogs().calls()[0].icon, dialog_icon::critical);
    EXPECT_FALSE(export_to_excel);
}

// No header is printed, so the job has no worksheet when end_report is called. The older file has
// the very name this job would save to; its unchanged bytes show that it was neither replaced nor
// emptied.
TEST_F(ExcelExport, ARunThatFoundNothingSaysSoAndLeavesAnOlderWorkbookAlone)
{
    ASSERT_TRUE(write_file(QStringLiteral("C:\\EXPORT\\LIST.xlsx"), QByteArray("an older workbook")));
    // A job is started anew for each language, because end_report closes the one before: it clears
    // export_to_excel and leaves export_workbook null.
    for (const bool afrikaans : {false, true}) {
        ui_language_afrikaans = afrikaans;
        start_export_job(QStringLiteral("LIST"));
        end_report();
        EXPECT_EQ(dialogs().texts().last(),
                  afrikaans ? QStringLiteral("NIKS IS UITGEVOER NIE.") : QStringLiteral("NOTHING WAS EXPORTED."));
        EXPECT_EQ(dialogs().calls().back().icon, dialog_icon::exclamation);
        EXPECT_EQ(file_bytes(QStringLiteral("C:\\EXPORT\\LIST.xlsx")), QByteArray("an older workbook"));
        EXPECT_FALSE(export_to_excel);
        EXPECT_EQ(export_workbook, nullptr);
    }
}

TEST_F(ExcelExport, OwnWorkbookAsksForTheFileAndRemembersTheFolder)
{
    report_title = QStringLiteral("MARKS");
    dialogs().answer_text(QStringLiteral("C:\\EXPORT\\MARKS TERM 1"));
    ASSERT_TRUE(start_excel_export());
    EXPECT_EQ(dialogs().calls()[0].text, QStringLiteral("FOLDER ADDRESS FOR EXCEL EXPORT"));
    EXPECT_EQ(export_folder, QStringLiteral("C:\\EXPORT\\"));
    EXPECT_EQ(export_file_name, QStringLiteral("MARKS TERM 1"));
    EXPECT_EQ(report_title, QStringLiteral("MARKS")) << "the report keeps its title";
    export_grid_to_excel(class_list_grid(), 2, 1, true);
    EXPECT_TRUE(finish_excel_export());
    EXPECT_TRUE(file_exists(QStringLiteral("C:\\EXPORT\\MARKS TERM 1.xlsx")));
    // The folder is remembered in a file under program_data_folder, in quotes, without its last
    // backslash and with a CRLF behind it.
    EXPECT_EQ(file_bytes(QStringLiteral("C:\\ProgramData\\KORVANDIS\\excel_uitvoer_gids")),
              QByteArray("\"C:\\EXPORT\"\r\n"));

    // The next time the remembered folder is offered, and an existing workbook is replaced
    // only when the user agrees.
    ui_language_afrikaans = true;
    // Two answers are queued for one call: the path for the file dialog, then no for the question
    // about replacing. That no makes start_excel_export return false.
    dialogs().answer_text(QStringLiteral("C:\\EXPORT\\MARKS TERM 1"));
    dialogs().answer(dialog_answer::no);
    EXPECT_FALSE(start_excel_export());
    // Call 1 is already the second file dialog, so finishing the first export showed none. The
    // path offered is the remembered folder with the report title, MARKS, not the file name used
    // last.
    EXPECT_EQ(dialogs().calls()[1].start, QStringLiteral("C:\\EXPORT\\MARKS"));
    // The path was typed without .xlsx, yet the question names the full file: the extension is
    // added before looking for an existing workbook.
    EXPECT_EQ(dialogs().calls()[2].text,
              QStringLiteral("DIE LÊER C:\\EXPORT\\MARKS TERM 1.xlsx BESTAAN REEDS. VERVANG DIT?"));
}

// Values of an earlier export are set first, so that a cancel that cleared or replaced them would
// show.
TEST_F(ExcelExport, CancelledFileDialogLeavesTheExportAlone)
{
    export_folder = QStringLiteral("D:\\OLD\\");
    export_file_name = QStringLiteral("OLD");
    dialogs().answer_cancel();
    EXPECT_FALSE(start_excel_export());
    EXPECT_EQ(export_folder, QStringLiteral("D:\\OLD\\"));
    EXPECT_EQ(export_file_name, QStringLiteral("OLD"));
    EXPECT_EQ(export_workbook, nullptr);
}

// How a spreadsheet shows a number in a format of zeros, "#" and one "," for groups, with or
// without decimals ("0", "#,##0.00", "#.0", "0000000000000"); the general format (empty)
// shows at most 11 digits.
QString shown_number(double number, const QString& format)
{
    // With 11 digits, 123456789012 comes out as 1.2345678901e+11, so a long number left in the
    // general format fails the comparison with its text.
    if (format.isEmpty())
        return QString::number(number, 'g', 11);
    // In "#,##0.00" the point is at position 5 of 8 characters, which gives 8 - 5 - 1 = 2
    // decimals. A format without a point has no decimals and is all whole part.
    const qsizetype point = format.indexOf(u'.');
    const int decimals = point < 0 ? 0 : static_cast<int>(format.size() - point - 1);
    const QString whole_format = format.left(point < 0 ? format.size() : point);
    const QString digits = QString::number(std::abs(number), 'f', decimals);
    QString whole = digits.section(u'.', 0, 0);
    // The zeros before the point are the fewest digits shown. "#.0" has none, so 0.5 loses its 0
    // and reads .5; "0000000000000" has thirteen, so 12 is padded to 0000000000012.
    const auto least_digits = static_cast<qsizetype>(whole_format.count(u'0'));
    if (least_digits == 0 && whole == u"0")
        whole.clear();
    whole = whole.rightJustified(least_digits, u'0');
    // Commas go in from the right, so the positions still to come stay valid: 1234567 becomes
    // 1234,567 and then 1,234,567. Stopping above 0 keeps a comma from the front of 123456.
    if (whole_format.contains(u','))
        for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
            whole.insert(i, u',');
    // The digits were made from the absolute value, so the sign is added here. Negative zero is
    // not below 0 and shows no minus, which is why the text -0 has to stay a text.
    return (number < 0 ? QStringLiteral("-") : QString()) + whole +
           (decimals > 0 ? u'.' + digits.section(u'.', 1) : QString());
}

// A text becomes a number only when the number reads exactly as the text (its blanks aside);
// every other text stays as it is, so one column never holds a number that says something else.
TEST_F(ExcelExport, ANumberReadsAsItsText)
{
    // The flag says whether the text must become a number. A double keeps 15 decimal digits
    // exactly, so 123456789012 passes and the sixteen digits of 1234567890123456 do not.
    const struct {
        const char* text;
        bool number;
    } cells[] = {
        {"12", true},        {" 12 ", true},      {"-12.5", true},     {"75.50", true},     {"1,234.50", true},
        {"1,234,567", true}, {"0", true},         {"0.0", true},       {"0.5", true},       {".5", true},
        {"-.25", true},      {"9001015000080", true}, {"123456789012", true},
        // A sign or a zero the number would drop, or a point with nothing after it.
        {"+12", false},      {"-0", false},       {"-0.0", false},     {"-.0", false},      {"12.", false},
        {"0012", false},     {"00.5", false},     {"0,123", false},
        // The decimal comma in every form, and groups of blanks.
        {"1,5", false},      {"12,5", false},     {"1,23", false},     {"1 234,5", false},  {"-1 234,5", false},
        {"12 345", false},   {"1 234 567.25", false}, {"1.234,5", false},
        // Other notations, and numbers past 15 digits.
        {"2E1", false},      {"&H10", false},     {"1,2345", false},   {"1234567890123456", false},
        {"2024.03.05", false},
    };
    for (const auto& c : cells) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromLatin1(c.text);
        worksheet sheet(QStringLiteral("S"));
        // A column that also holds identity numbers takes their format; the number keeps its own.
        sheet.set_column_number_format(1, QStringLiteral("0000000000000"));
        set_export_cell(sheet, 1, 1, text);
        const worksheet_cell& cell = sheet.at(1, 1);
        if (!c.number) {
            EXPECT_EQ(cell.value, cell_value(text));
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<double>(cell.value));
        // The cell's own format goes before that of its column. Without one, 12 would take the
        // thirteen zeros of the column and read 0000000000012.
        const QString format =
            cell.style.number_format.isEmpty() ? sheet.column_number_format(1) : cell.style.number_format;
        EXPECT_EQ(shown_number(std::get<double>(cell.value), format), text.trimmed()) << format.toStdString();
    }
}

TEST_F(ExcelExport, TypedValuesBecomeNumbersUnlessTheyWouldLoseWhatTheySay)
{
    struct row {
        const char* text;
        bool identifier_column;
        cell_value stored;
        const char* format; // the cell's number format
    };
    // The expected format follows the text, not the value: 75.50 gives "0.00", so 75.5 still shows
    // its last zero, and .5 gives "#.0", so no 0 appears before the point.
    const row rows[] = {
        {"12", false, 12.0, "0"},
        {"-12.5", false, -12.5, "0.0"},
        {"75.50", false, 75.5, "0.00"},
        {"1,234.50", false, 1234.5, "#,##0.00"},
        {"0", false, 0.0, "0"},
        {"0.5", false, 0.5, "0.0"},
        {".5", false, 0.5, "#.0"},
        {"9001015000080", false, 9001015000080.0, "0"},
        // What a number would lose: the leading 0 of an identity or telephone number, the
        // digits past 15, the kind of a value in a column of identifiers.
        {"0801015000080", false, QStringLiteral("0801015000080"), ""},
        {" 0012 ", false, QStringLiteral(" 0012 "), ""},
        {"00.5", false, QStringLiteral("00.5"), ""},
        {"1234567890123456", false, QStringLiteral("1234567890123456"), ""},
        {"9001015000080", true, QStringLiteral("9001015000080"), ""},
        {"'0012", false, QStringLiteral("0012"), ""},
        {"2024.03.05", false, QStringLiteral("2024.03.05"), ""},
        {"12 A", false, QStringLiteral("12 A"), ""},
        {"1,23", false, QStringLiteral("1,23"), ""},
        {"", false, QString(), ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text);
        worksheet sheet(QStringLiteral("S"));
        // The same 9001015000080 is a number in an ordinary column and a text in a column of
        // identifiers; here the flag alone makes the difference.
        set_export_cell(sheet, 1, 1, QString::fromUtf8(r.text), r.identifier_column);
        // The type held is compared as well as the value, so the text 12 would not pass for the
        // number 12. An apostrophe in front forces a text and is itself dropped: '0012 is stored
        // as 0012.
        EXPECT_EQ(sheet.at(1, 1).value, r.stored);
        EXPECT_EQ(sheet.at(1, 1).style.number_format, QString::fromLatin1(r.format));
    }
}

// Codes of classes, rooms and subjects read like numbers in other notations; only a plain
// decimal number as a report shows it becomes one, and keeps in the file the format that shows
// it as the report did.
TEST_F(ExcelExport, OnlyPlainDecimalNumbersComeBackAsNumbers)
{
    // The expected lines have the form the script below prints. repr puts quotes around a text, so
    // '2E1' came back as a text and 75 as a number; General is what openpyxl reports for a cell
    // with no special format.
    const struct {
        const char* text;
        const char* read_back; // the cell as openpyxl gives it (repr) and its number format
    } cells[] = {
        {"2E1", "'2E1' General"},         {"8E1", "'8E1' General"},
        {"10E2", "'10E2' General"},       {"1E5", "'1E5' General"},
        {"1e-3", "'1e-3' General"},       {"&H10", "'&H10' General"},
        {"0x1F", "'0x1F' General"},       {"1D2", "'1D2' General"},
        {"12,5", "'12,5' General"},       {"1 2", "'1 2' General"},
        {"1 23,5", "'1 23,5' General"},   {"1.234,5", "'1.234,5' General"},
        {"1 234,5", "'1 234,5' General"}, {"-1 234,5", "'-1 234,5' General"},
        {"12 345", "'12 345' General"},   {"1 234 567.25", "'1 234 567.25' General"},
        {"1,234.5", "1234.5 #,##0.0"},    {"+12", "'+12' General"},
        {"-0", "'-0' General"},           {"-0.5", "-0.5 0.0"},
        {"75", "75 0"},                   {"9E10", "'9E10' General"},
    };
    start_export_job(QStringLiteral("CODES"));
    print_page_header(report_heading);
    report_grid grid(static_cast<int>(std::size(cells)), 1);
    for (int r = 0; r < grid.rows(); ++r)
        grid.set_text(r, 0, QString::fromLatin1(cells[r].text));
    export_grid_to_excel(grid, 0, 1);
    EXPECT_EQ(export_sheet->column_number_format(1), QString()) << "a code is no long identity number";
    end_report();

    QProcess python;
    // The page header takes rows 1 to 5, so the 22 cells are read from worksheet rows 6 to 27. The
    // pattern (c,) unpacks a row of one cell.
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import openpyxl, sys\n"
                                 "for (c,) in openpyxl.load_workbook(sys.argv[1]).active.iter_rows("
                                 "min_row=6, max_row=5 + int(sys.argv[2]), max_col=1):\n"
                                 "    print(repr(c.value), c.number_format)\n"),
                  host(QStringLiteral("EXPORT/CODES.xlsx")), QString::number(std::size(cells))});
    ASSERT_TRUE(python.waitForFinished(30000));
    const QStringList read =
        QString::fromUtf8(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    // The count is asserted first because the loop indexes these lines; with too few of them the
    // test stops here.
    ASSERT_EQ(read.size(), static_cast<qsizetype>(std::size(cells))) << read.join(u' ').toStdString();
    for (std::size_t i = 0; i < std::size(cells); ++i)
        EXPECT_EQ(read[static_cast<qsizetype>(i)], QString::fromLatin1(cells[i].read_back)) << cells[i].text;
}

// The letters ID inside another word do not count, so PAID is refused. A bare NO or NUMBER is
// refused too, while T.NR and A.NO pass. Blanks at the end and the mark ~~R~~ do not hide an
// identifier.
TEST(IdentifierHeadings, NameIdentityAdmissionAndTelephoneNumbers)
{
    const struct {
        const char* heading;
        bool identifier;
    } headings[] = {
        {"ID NUMBER   ", true},   {"ID-NOMMER", true},       {"~~R~~ADM. NUMBER", true}, {"T.NR", true},
        {"A.NO", true},           {"~~R~~T.NOMMER", true},   {"TOELATINGSNOMMER", true}, {"ADMISSION NUMBER", true},
        {"CELL# 1ST PARENT", true}, {"SELNR LEERDER", true}, {"TELEFOON (H)", true},     {"LURITS #", true},
        {"LSEN/EXAM NO", true},   {"NO", false},             {"~~R~~NUMBER", false},     {"LEARNER", false},
        {"PAID", false},          {"MATHEMATICS", false},    {"YY.MM", false},           {"KM'S", false},
    };
    for (const auto& h : headings)
        EXPECT_EQ(is_identifier_heading(QString::fromLatin1(h.heading)), h.identifier) << h.heading;
}

// The second list must read PAGE : 1 as well, where a count running through the whole job would
// give 2.
TEST_F(ExcelExport, EveryWorksheetIsItsOwnFirstPage)
{
    start_export_job(QStringLiteral("CLASS LISTS"));
    for (const char* list : {"CLASS LIST 10A", "CLASS LIST 10B"}) {
        // A variable of its own, since print_page_header can rewrite the heading passed to it.
        QString title = QString::fromLatin1(list);
        print_job_state[0] = -1;
        print_page_header(title);
    }
    ASSERT_EQ(export_workbook->sheet_count(), 2);
    for (int sheet = 1; sheet <= 2; ++sheet)
        EXPECT_EQ(export_workbook->sheet(sheet).text(3, 1), QStringLiteral("PAGE : 1")) << sheet;
}

// A photo stands as high as its row whatever resolution it carries: the class lists' photos are
// made for the printer at 300 dots an inch, and a reader sizes a picture by its resolution.
TEST_F(ExcelExport, APhotoFillsItsRowHeightWhateverItsResolution)
{
    workbook book;
    worksheet& sheet = book.add_sheet();
    // A point is 1/72 inch, so 45 points are 45 / 72 x 96 = 60 pixels at 96 dots an inch.
    sheet.set_row_height(2, 45); // 60 pixels
    const int dots_per_inch[] = {96, 300};
    for (int c = 0; c < 2; ++c) {
        QImage photo(120, 180, QImage::Format_RGB32);
        photo.fill(Qt::darkGreen);
        // QImage keeps its resolution in dots per metre, and an inch is 0.0254 m: 96 becomes 3780
        // and 300 becomes 11811, rounded. The two photos differ in nothing else.
        photo.setDotsPerMeterX(std::lround(dots_per_inch[c] / 0.0254));
        photo.setDotsPerMeterY(std::lround(dots_per_inch[c] / 0.0254));
        sheet.at(2, c + 1).picture = photo;
    }
    const QString file = host(QStringLiteral("EXPORT/PHOTOS.xlsx"));
    ASSERT_EQ(book.save(file), std::nullopt);
    QProcess python;
    // An xlsx file is a zip archive, and its drawing XML gives picture sizes in EMU: 914400 to an
    // inch, so 9525 to a pixel at 96 dots an inch. The script turns the heights back into pixels;
    // 571500 EMU are 60.
    python.start(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import re, sys, zipfile\n"
                        "x = zipfile.ZipFile(sys.argv[1]).read('xl/drawings/drawing1.xml').decode()\n"
                        "print(' '.join(str(round(int(h) / 9525)) for h in re.findall(r'<a:ext cx=\"\\d+\" "
                        "cy=\"(\\d+)\"', x)))"),
         file});
    python.waitForFinished(30000);
    EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()).trimmed(), QStringLiteral("60 60"))
        << python.readAllStandardError().toStdString();
}

TEST(ExcelColumnLetters, CountsInBase26WithoutZero)
{
    // With A = 1 to Z = 26 and no zero, a letter is added after Z and after ZZ: 52 is 1 x 26 + 26
    // = AZ, 702 is 26 x 26 + 26 = ZZ, and 703 is AAA.
    const std::pair<int, const char*> rows[] = {{1, "A"},   {26, "Z"},   {27, "AA"},  {52, "AZ"},
                                                {53, "BA"}, {702, "ZZ"}, {703, "AAA"}};
    for (const auto& [n, letters] : rows)
        EXPECT_EQ(excel_column_letters(n), QString::fromLatin1(letters)) << n;
}

} // namespace
} // namespace tavro::test
