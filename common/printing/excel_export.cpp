#include "common/printing/excel_export.h"

#include "common/printing/end_report.h"
#include "common/printing/output_files.h"
#include "common/printing/print_state.h"
#include "common/services/file_dialog.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/program_values.h"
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

void remember_export_folder(const QString& folder)
{
    if (program_data_folder.isEmpty())
        return;
    settings_writer writer;
    writer.write_record({value(folder)});
    write_file(export_folder_file(), writer.bytes());
}

// Saves the workbook and lets it go; the reason, already told, when it could not be written.
std::optional<write_failure> save_export_workbook()
{
    std::optional<write_failure> failure;
    const auto host = host_path(export_file());
    if (!export_workbook)
        failure = write_failure{write_problem::other, QStringLiteral("no workbook")};
    else if (!host)
        failure = write_failure{write_problem::folder_missing, {}};
    else
        failure = export_workbook->write(*host);
    export_sheet = nullptr;
    export_workbook.reset();
    if (failure) {
        tell_write_failure(export_file(), *failure);
        return failure;
    }
    // Only a folder that took the file is offered again.
    const QString folder = parent_suite_folder(export_file());
    remember_export_folder(folder);
    remember_output_folder(folder);
    return failure;
}

// What the export's own values held before it named its workbook; put back once the workbook
// is saved or could not be, so that they do not outlive the export. The folder of a written
// workbook stays: it is the folder of the last export, which the attendance export offers.
struct values_before_export {
    QString folder;
    QString file_name;
    std::int16_t sheet_count = 0;
    std::int16_t row = 0;
};
std::optional<values_before_export> before_export;

void put_back_export_values(bool written)
{
    if (!before_export)
        return;
    if (!written)
        export_folder = before_export->folder;
    export_file_name = before_export->file_name;
    export_sheet_count = before_export->sheet_count;
    export_row = before_export->row;
    before_export.reset();
}

struct chosen_file {
    QString folder;
    QString name;
};

// The save dialog for the workbook, proposing the name given; nothing when the user cancelled.
// The file dialog's values are this call's own and are put back once read.
std::optional<chosen_file> ask_workbook_file(const QString& proposed_name)
{
    const keep_values dialog_values(file_dialog_title, file_dialog_folder, file_dialog_open,
                                    file_dialog_file_name, file_dialog_filter, file_dialog_cancelled);
    file_dialog_title = in_language(QStringLiteral("GIDSADRES VIR EXCEL-UITVOER"),
                                    QStringLiteral("FOLDER ADDRESS FOR EXCEL EXPORT"));
    file_dialog_folder = output_start_folder();
    file_dialog_open = false;
    file_dialog_file_name = proposed_name;
    file_dialog_filter.clear();
    file_dialog();
    if (file_dialog_cancelled)
        return std::nullopt;
    return chosen_file{file_dialog_folder, file_dialog_file_name};
}

// A workbook name typed with the workbook's own extension does not get it twice.
QString without_workbook_extension(QString name)
{
    for (const QLatin1String extension : {QLatin1String(".xlsx"), QLatin1String(".xls")}) {
        if (name.endsWith(extension, Qt::CaseInsensitive) && name.size() > extension.size()) {
            name.chop(extension.size());
            break;
        }
    }
    return name;
}

} // namespace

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

namespace {

// A plain decimal number as the reports write one: digits with an optional minus and decimals,
// the thousands grouped by "," with a "." before the decimals ("1,234.5"). Every other notation
// stays text: a decimal comma in any form ("12,5", "1 234,5"), blanks between the groups, a
// plus, exponents (the class "2E1") and hexadecimal, and a point without decimals after it.
const QRegularExpression& plain_number()
{
    static const QRegularExpression number(
        QStringLiteral(R"(^(?<minus>-)?(?<whole>\d{1,3}(?:,\d{3})+|\d+)?(?:\.(?<decimals>\d+))?$)"));
    return number;
}

struct export_number {
    double value = 0;
    QString format; // shows the number as the text shows it, whatever the column's format
};

// The number a cell text stands for, unless the number would read differently from the text or
// lose what it says: a text that is no plain number, a negative zero ("-0" would show as 0), a
// leading 0 (an identity or telephone number; "0" and "0.5" are numbers), more digits than a
// number holds (15), or a column of identifiers.
std::optional<export_number> number_of_cell_text(const QString& text, bool identifier_column)
{
    if (identifier_column)
        return std::nullopt;
    const QString t = text.trimmed();
    const QRegularExpressionMatch m = plain_number().match(t);
    if (!m.hasMatch())
        return std::nullopt;
    const QString whole = m.captured(u"whole");
    const QString decimals = m.captured(u"decimals");
    if (whole.isEmpty() && decimals.isEmpty())
        return std::nullopt;
    const QString digits_of_whole = QString(whole).remove(u',');
    if (digits_of_whole.size() + decimals.size() > 15 ||
        (digits_of_whole.size() > 1 && digits_of_whole.front() == u'0'))
        return std::nullopt;
    export_number n;
    n.value = ((digits_of_whole.isEmpty() ? QStringLiteral("0") : digits_of_whole) + u'.' + decimals).toDouble();
    if (m.hasCaptured(u"minus")) {
        if (n.value == 0)
            return std::nullopt;
        n.value = -n.value;
    }
    // The whole part as the text writes it: grouped, a single digit, or none before the point.
    const QString whole_format = digits_of_whole.size() != whole.size() ? QStringLiteral("#,##0")
                                 : whole.isEmpty()                      ? QStringLiteral("#")
                                                                        : QStringLiteral("0");
    n.format = whole_format + (decimals.isEmpty() ? QString() : u'.' + QString(decimals.size(), u'0'));
    return n;
}

} // namespace

std::optional<double> plain_number_value(const QString& text)
{
    const std::optional<export_number> number = number_of_cell_text(text, false);
    return number ? std::optional<double>(number->value) : std::nullopt;
}

void set_export_cell(worksheet& sheet, int row, int column, const QString& text, bool identifier_column)
{
    if (text.startsWith(u'\'')) {
        sheet.set_text(row, column, text.mid(1));
        return;
    }
    const std::optional<export_number> number = number_of_cell_text(text, identifier_column);
    if (!number) {
        sheet.set_text(row, column, text);
        return;
    }
    sheet.set_number(row, column, number->value);
    sheet.at(row, column).style.number_format = number->format;
}

bool is_identifier_heading(const QString& heading)
{
    // The words of the heading, upper case, without the grid's turning marker.
    const QStringList words = QString(heading)
                                  .remove(QStringLiteral("~~R~~"))
                                  .toUpper()
                                  .split(QRegularExpression(QStringLiteral("[^A-Z0-9]+")), Qt::SkipEmptyParts);
    static const QStringList whole_words = {
        // identity numbers
        QStringLiteral("ID"), QStringLiteral("IDNR"), QStringLiteral("IDNO"),
        // admission and other learner numbers
        QStringLiteral("TNR"), QStringLiteral("ANO"), QStringLiteral("ADM"), QStringLiteral("LURITS"),
        QStringLiteral("EKSAMENR"), QStringLiteral("EKSAMENNR"),
        // telephone numbers
        QStringLiteral("TEL"), QStringLiteral("TELNR"), QStringLiteral("SEL"), QStringLiteral("SELNR"),
        QStringLiteral("CELL"), QStringLiteral("CELLNO"), QStringLiteral("PHONE"), QStringLiteral("FAX"),
        QStringLiteral("FAKS")};
    static const QStringList word_starts = {QStringLiteral("IDENTIT"), QStringLiteral("TOELATING"),
                                            QStringLiteral("ADMISSION"), QStringLiteral("TELEFOON"),
                                            QStringLiteral("TELEPHONE"), QStringLiteral("SELFOON"),
                                            QStringLiteral("SELNOMMER"), QStringLiteral("CELLPHONE")};
    // Numbers named by a letter and a number word: "T.NR", "A.NO", "EXAM NO", "ID NUMBER".
    static const QStringList number_words = {QStringLiteral("NR"), QStringLiteral("NO"), QStringLiteral("NOMMER"),
                                             QStringLiteral("NUMBER")};
    static const QStringList number_owners = {QStringLiteral("T"), QStringLiteral("A"), QStringLiteral("EXAM"),
                                              QStringLiteral("ADM")};
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString& w = words[i];
        if (whole_words.contains(w))
            return true;
        for (const QString& start : word_starts) {
            if (w.startsWith(start))
                return true;
        }
        if (i + 1 < words.size() && number_owners.contains(w) && number_words.contains(words[i + 1]))
            return true;
    }
    return false;
}

QString export_file()
{
    return export_folder + export_file_name + QStringLiteral(".xlsx");
}

bool start_excel_export()
{
    // A run that stopped before its save leaves no rows for this one.
    export_sheet = nullptr;
    export_workbook.reset();
    // Proposed under the job's heading, as a PDF of it would be; the report's title when the job
    // has none.
    const std::optional<chosen_file> chosen = ask_workbook_file(
        file_name_of_title(report_heading.trimmed().isEmpty() ? report_title : report_heading));
    if (!chosen)
        return false;
    // An export abandoned before its save left its values: those before it are put back.
    if (!before_export)
        before_export = values_before_export{export_folder, export_file_name, export_sheet_count, export_row};
    export_folder = chosen->folder;
    if (!export_folder.endsWith(u'\\'))
        export_folder = export_folder.trimmed() + u'\\';
    export_file_name = without_workbook_extension(QString(chosen->name).trimmed().remove(chosen->folder));
    // The save dialog could not ask: the name it gave may still get its extension.
    if (!may_replace_output_file(export_file())) {
        put_back_export_values(false);
        return false;
    }
    start_export_workbook();
    return true;
}

bool finish_excel_export()
{
    const bool saved = !save_export_workbook();
    put_back_export_values(saved);
    return saved;
}

void abandon_excel_export()
{
    export_sheet = nullptr;
    export_workbook.reset();
    export_to_excel = false;
    put_back_export_values(false);
}

namespace {

// Whether the run put nothing into its workbook: a report that found nothing to list.
bool export_workbook_empty()
{
    if (!export_workbook)
        return true;
    for (int n = 1; n <= export_workbook->sheet_count(); ++n)
        if (!export_workbook->sheet(n).cells().empty())
            return false;
    return true;
}

} // namespace

void end_excel_report(const QStringList& not_exported, const QStringList& notes)
{
    if (export_workbook_empty()) {
        // As on paper: an empty run is not a finished export, and it writes no file over an
        // older workbook of the name chosen.
        message_box(in_language(QStringLiteral("NIKS IS UITGEVOER NIE."), QStringLiteral("NOTHING WAS EXPORTED.")) +
                        (not_exported.isEmpty()
                             ? QString()
                             : in_language(QStringLiteral(" NIE UITGEVOER NIE:"), QStringLiteral(" NOT EXPORTED:")) +
                                   QStringLiteral("\r\n") + not_exported.join(QStringLiteral("\r\n"))) +
                        run_notes_text(notes),
                    dialog_buttons::ok, dialog_icon::exclamation);
        report_heading.clear();
        current_printer().kill_doc();
        abandon_excel_export();
        return;
    }
    const bool saved = !save_export_workbook();
    if (saved) {
        // Named with the extension it was written with.
        const QString where = export_file();
        // Complete only where nothing was left out: a note names what was.
        const QString outcome =
            !not_exported.isEmpty() ? in_language(QStringLiteral(" ONVOLTOOI. NIE UITGEVOER NIE:"),
                                                  QStringLiteral(" INCOMPLETE. NOT EXPORTED:")) +
                                          QStringLiteral("\r\n") + not_exported.join(QStringLiteral("\r\n"))
            : notes.isEmpty()
                ? in_language(QStringLiteral(" VOLTOOI !!"), QStringLiteral(" COMPLETE !!"))
                : in_language(QStringLiteral(" MET WEGLATINGS"), QStringLiteral(" WITH OMISSIONS"));
        message_box(in_language(QStringLiteral("UITVOER VAN ") + export_file_name + QStringLiteral(" NA ") + where,
                                QStringLiteral("EXPORT OF ") + export_file_name + QStringLiteral(" TO ") + where) +
                        outcome + run_notes_text(notes),
                    dialog_buttons::ok,
                    not_exported.isEmpty() && notes.isEmpty() ? dialog_icon::information : dialog_icon::exclamation);
    }
    export_to_excel = false;
    report_heading.clear();
    // The page count of the export's headers starts again with the next job.
    current_printer().kill_doc();
    put_back_export_values(saved);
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
