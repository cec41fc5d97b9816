#pragma once

#include "common/printing/print_page_header.h"
#include "platform/workbook/workbook.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace tavro {

// The workbook a report is exported into while export_to_excel is set, and the worksheet that
// receives the current page (null until a page header or grid took one).
extern std::unique_ptr<workbook> export_workbook;
extern worksheet* export_sheet;

// A new workbook with one empty sheet, as a spreadsheet starts one; the sheet and row counts
// start again at 0.
void start_export_workbook();

// Takes the next worksheet for a new page, adding one after the last when the workbook has
// too few, with every cell in Arial.
void take_export_worksheet();

// The page header's texts and title in the rows above row 6 of the current worksheet.
void write_export_header(const page_header_texts& header, const QString& title);

// Puts a text into a cell without losing what the text says: a plain decimal number as a
// report shows it ("-12.5", "1,234.5") becomes that number, with a number format that shows it
// as the text does, unless it starts with 0 (other than "0" and "0.x"), has more than 15
// digits, is a negative zero or stands in a column of identifiers; then, and for every other
// text ("+12", "2E1", "&H10", "12,5", "1 234,5"), the text. One beginning with an apostrophe
// stays text without it.
void set_export_cell(worksheet& sheet, int row, int column, const QString& text, bool identifier_column = false);
// The number set_export_cell makes of the text outside a column of identifiers; nothing when it
// stays text.
std::optional<double> plain_number_value(const QString& text);

// Whether a column heading names identifiers (identity, admission, exam, LURITS or telephone
// numbers), whose values stay text in a workbook.
bool is_identifier_heading(const QString& heading);

// The workbook's file: export_folder, export_file_name and ".xlsx", as a suite path.
QString export_file();
// The folder of the last workbook export, remembered in the local settings folder; empty when
// there is none.
QString remembered_export_folder();

// Asks for the folder and file name of a workbook, proposing the job's heading (else the
// report's title) as the name, and starts the workbook; False when the user cancelled. The
// folder is remembered in the local settings folder once the workbook was written there.
bool start_excel_export();
// Saves the grid's own workbook, replacing an older file, and closes it. A failed save is
// reported; False then.
bool finish_excel_export();
// Drops the export under way, for a run that stops before its end: no workbook is saved, and
// the export's values are put back.
void abandon_excel_export();
// Saves the export at the report's end and names the file, or says why it could not be saved;
// the job's heading is emptied. Like a print run's end, the message names the documents that
// failed (`not_exported`) instead of calling the export complete, and the run's notes.
void end_excel_report(const QStringList& not_exported = {}, const QStringList& notes = {});

// Letters of a worksheet column: 1 "A", 26 "Z", 27 "AA", 52 "AZ", 702 "ZZ".
QString excel_column_letters(int column_number);

} // namespace tavro
