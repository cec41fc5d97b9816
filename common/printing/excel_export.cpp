#include "common/printing/excel_export.h"

#include "common/printing/print_state.h"
#include "common/services/file_dialog.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/dialogs.h"
#include "platform/printer/printer.h"
#include "platform/settings_text.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"

#include <QRegularExpression>

namespace tavro {

std::unique_ptr<workbook> export_workbook;
worksheet* export_sheet = nullptr;

namespace {

QString export_folder_file()
{
    return join_suite_path(program_data_folder, QLatin1String(export_folder_file_name));
}

QString remembered_export_folder()
{
    if (program_data_folder.isEmpty() || !file_exists(export_folder_file()))
        return QString();
    const auto bytes = read_file(export_folder_file());
    if (!bytes)
        return QString();
    settings_reader reader(*bytes);
    return reader.at_end() ? QString() : reader.next_text();
}

void remember_export_folder(const QString& folder)
{
    if (program_data_folder.isEmpty())
        return;
    settings_writer writer;
    writer.write_record({value(folder)});
    write_file(export_folder_file(), writer.bytes());
}

// Replacing a workbook that exists needs the user's word: the chosen name gets ".xlsx" added,
// so the save dialog could not have asked.
bool may_write_export_file()
{
    if (!file_exists(export_file()))
        return true;
    return ask_yes_no(in_language(
        QStringLiteral("DIE LÊER ") + export_file() + QStringLiteral(" BESTAAN REEDS. VERVANG DIT?"),
        QStringLiteral("THE FILE ") + export_file() + QStringLiteral(" ALREADY EXISTS. REPLACE IT?")));
}

// Saves the workbook and lets it go; the reason when it could not be written.
std::optional<QString> save_export_workbook()
{
    std::optional<QString> failure;
    const auto host = host_path(export_file());
    if (!export_workbook)
        failure = QStringLiteral("no workbook");
    else if (!host)
        failure = in_language(QStringLiteral("die aandrywer bestaan nie"),
                              QStringLiteral("the drive does not exist"));
    else
        failure = export_workbook->save(*host);
    export_sheet = nullptr;
    export_workbook.reset();
    if (failure) {
        message_box(in_language(QStringLiteral("DIE WERKBOEK ") + export_file() +
                                    QStringLiteral(" KON NIE GESTOOR WORD NIE: "),
                                QStringLiteral("THE WORKBOOK ") + export_file() +
                                    QStringLiteral(" COULD NOT BE SAVED: ")) +
                        *failure,
                    dialog_buttons::ok, dialog_icon::critical);
    }
    return failure;
}

} // namespace

void start_export_workbook()
{
    export_workbook = std::make_unique<workbook>();
    export_workbook->add_sheet();
    export_sheet = nullptr;
    export_sheet_count = 0;
    export_row = 0;
}

void take_export_worksheet()
{
    if (!export_workbook)
        start_export_workbook();
    ++export_sheet_count;
    while (export_workbook->sheet_count() < export_sheet_count)
        export_workbook->add_sheet();
    export_sheet = &export_workbook->sheet(export_sheet_count);
    export_sheet->set_font_name(QStringLiteral("ARIAL"));
}

void write_export_header(const page_header_texts& h, const QString& title)
{
    if (!export_sheet)
        return;
    worksheet& s = *export_sheet;
    set_export_cell(s, 1, 1, h.date);
    set_export_cell(s, 1, 5, h.program);
    set_export_cell(s, 2, 1, h.time);
    set_export_cell(s, 2, 3, h.school);
    set_export_cell(s, 2, 5, h.windows);
    set_export_cell(s, 3, 1, h.page);
    set_export_cell(s, 3, 3, title.trimmed());
    if (!h.version.isEmpty())
        set_export_cell(s, 3, 5, h.version);
}

void set_export_cell(worksheet& sheet, int row, int column, const QString& text)
{
    static const QRegularExpression plain_number(
        QStringLiteral(R"(^\s*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?\s*$)"));
    if (text.startsWith(u'\''))
        sheet.set_text(row, column, text.mid(1));
    else if (plain_number.match(text).hasMatch())
        sheet.set_number(row, column, text.trimmed().toDouble());
    else
        sheet.set_text(row, column, text);
}

QString export_file()
{
    return export_folder + report_title + QStringLiteral(".xlsx");
}

bool start_excel_export()
{
    const QString remembered = remembered_export_folder();
    file_dialog_title = in_language(QStringLiteral("GIDSADRES VIR EXCEL-UITVOER"),
                                    QStringLiteral("FOLDER ADDRESS FOR EXCEL EXPORT"));
    file_dialog_folder = !remembered.isEmpty() && folder_exists(remembered) ? remembered : QString();
    file_dialog_open = false;
    file_dialog_file_name = report_title;
    file_dialog_filter.clear();
    file_dialog();
    if (file_dialog_cancelled)
        return false;
    const QString old_folder = export_folder;
    const QString old_title = report_title;
    remember_export_folder(file_dialog_folder);
    export_folder = file_dialog_folder;
    if (!export_folder.endsWith(u'\\'))
        export_folder = export_folder.trimmed() + u'\\';
    report_title = QString(file_dialog_file_name).trimmed().remove(file_dialog_folder);
    if (!may_write_export_file()) {
        export_folder = old_folder;
        report_title = old_title;
        return false;
    }
    start_export_workbook();
    return true;
}

bool finish_excel_export()
{
    return !save_export_workbook();
}

void end_excel_report()
{
    if (!save_export_workbook()) {
        const QString where = export_folder + report_title;
        message_box(in_language(QStringLiteral("UITVOER VAN ") + report_title + QStringLiteral(" NA ") +
                                    where + QStringLiteral(" VOLTOOI !!"),
                                QStringLiteral("EXPORT OF ") + report_title + QStringLiteral(" TO ") + where +
                                    QStringLiteral(" COMPLETE !!")),
                    dialog_buttons::ok, dialog_icon::information);
    }
    export_to_excel = false;
    // The page count of the export's headers starts again with the next job.
    current_printer().kill_doc();
}

QString excel_column_letters(int n)
{
    // Base 26 without a zero digit: 26 is "Z", 27 "AA"; it goes on past "ZZ" to "AAA".
    QString letters;
    for (; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters;
}

} // namespace tavro
