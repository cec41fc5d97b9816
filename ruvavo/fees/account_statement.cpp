/*
 * Builds a debtor's fees statement as a worksheet, saves it under the funds data folder and mails
 * it as an attachment. account_statement_workbook lays out two blocks that are added up
 * separately: the seven totals in rows 5 to 17 and the transactions from row 20 down. The sums are
 * kept in cents, and each formula is written together with its computed result.
 * mail_account_statement controls the order: address, file name, folder, save, then mail. A step
 * that fails ends the run, so a message is sent only with a file that was saved before it.
 */
#include "ruvavo/fees/account_statement.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/open_data_files.h"
#include "common/datafiles/random_file.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/mail_sender.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "ruvavo/fees/money.h"

namespace tavro {

namespace {

const QString amount_format = QStringLiteral("#####0.00");
constexpr int currency_format_index = 44; // the number format of the built-in "currency" style
const QRgb red = qRgb(255, 0, 0);

// Both arrays are read by position. Labels 0 to 6 run parallel to statement_source::totals, three
// debits and then four credits, and label 7 is the total due. Title n belongs to sheet column n +
// 1. A reordered text would stand beside the wrong amount.
struct statement_texts {
    std::array<QString, 8> labels;
    std::array<QString, 6> titles;
};

statement_texts texts_in(bool afrikaans)
{
    if (afrikaans)
        return {{QStringLiteral("DEBIETE GEHEF"), QStringLiteral("ADDISIONELE DEBIETE GEHEF"), QStringLiteral("RENTE GEHEF"),
                 QStringLiteral("BETALINGS ONTVANG"), QStringLiteral("KREDIET NOTAS"), QStringLiteral("SUBSIDIES ONTVANG"),
                 QStringLiteral("RENTE ONTVANG"), QStringLiteral("TOTAAL VERSKULDIG")},
                {QStringLiteral("DATUM"), QStringLiteral("BESKRYWING"), QStringLiteral("DEBIET"), QStringLiteral("KREDIET"),
                 QStringLiteral("TOTAAL"), QStringLiteral("DOKUMENT NR")}};
    return {{QStringLiteral("DEBITS LEVIED"), QStringLiteral("ADDITIONAL DEBITS LEVIED"), QStringLiteral("INTEREST CHARGED"),
             QStringLiteral("PAYMENTS RECEIVED"), QStringLiteral("CREDIT NOTES"), QStringLiteral("SUBSIDIES RECEIVED"),
             QStringLiteral("INTEREST RECEIVED"), QStringLiteral("TOTAL DUE")},
            {QStringLiteral("DATE"), QStringLiteral("DESCRIPTION"), QStringLiteral("DEBIT"), QStringLiteral("CREDIT"),
             QStringLiteral("TOTAL"), QStringLiteral("DOCUMENT NO")}};
}

// The debtor's own language field decides, so a statement can differ in language from the
// program's messages. Only a capital A as first character gives Afrikaans; a blank field gives
// English.
bool afrikaans_statement(const debtor_record& debtor)
{
    return debtor.DD_R_TAAL.get().startsWith(u'A');
}

// Sheet columns count from 1, so a lookup in the titles array needs column - 1.
constexpr int column_a = 1, column_b = 2, column_c = 3, column_d = 4, column_e = 5, column_f = 6;

void put_amount(worksheet& sheet, int row, int column, cents amount, bool in_red = false,
                const QString& format = amount_format)
{
    worksheet_cell& cell = sheet.at(row, column);
    cell.value = amount_of(amount);
    cell.style.number_format = format;
    if (in_red)
        cell.style.font_colour = red;
}

// Uses the built-in style by its index instead of a format text. The text is cleared so that the
// cell doesn't carry both.
void put_currency(worksheet& sheet, int row, int column, const cell_value& v, bool in_red = false)
{
    worksheet_cell& cell = sheet.at(row, column);
    cell.value = v;
    cell.style.number_format.clear();
    cell.style.number_format_index = currency_format_index;
    if (in_red)
        cell.style.font_colour = red;
}

// Sets the value alone and leaves the style as it was; the callers format these cells in a loop
// afterwards. The result must be worked out by the caller to agree with the formula.
void put_formula(worksheet& sheet, int row, int column, const QString& formula, cents result)
{
    sheet.at(row, column).value = cell_formula{formula, amount_of(result)};
}

// Changes only the border flags, so number formats and colours set earlier stay. That lets the
// callers draw the borders after a block is filled.
void border_range(worksheet& sheet, int first_row, int last_row)
{
    for (int row = first_row; row <= last_row; ++row) {
        for (int column = column_a; column <= column_f; ++column) {
            cell_style& s = sheet.at(row, column).style;
            s.border_top = s.border_bottom = s.border_left = s.border_right = true;
        }
    }
}

void right_align_row(worksheet& sheet, int row)
{
    for (int column = column_a; column <= column_f; ++column)
        sheet.at(row, column).style.alignment = cell_alignment::right;
}

void title_row(worksheet& sheet, int row, const QString& text, double size)
{
    worksheet_cell& cell = sheet.at(row, column_a);
    cell.value = text;
    cell.style.font_size = size;
    cell.style.bold = true;
    cell.style.alignment = cell_alignment::centre;
    cell.style.border_top = cell.style.border_bottom = cell.style.border_left = cell.style.border_right = true;
    sheet.merge(row, column_a, column_f);
}

} // namespace

workbook account_statement_workbook(const statement_source& source)
{
    const debtor_record& d = source.debtor;
    const statement_texts texts = texts_in(afrikaans_statement(d));
    workbook book;
    worksheet& sheet = book.add_sheet();
    // Assigns through the reference, so the sheet already in the book is replaced by one that
    // bears the debtor number as its name. It has to come before the first cell is written.
    sheet = worksheet(trimmed_field_text(d.DD_REK_NR));

    title_row(sheet, 1, trim_blanks(school_name), 16);
    title_row(sheet, 3,
              trimmed_field_text(d.DD_REK_NR) + QStringLiteral(" : ") + trimmed_field_text(d.DD_A_TITEL) + u' ' +
                  trimmed_field_text(d.DD_A_VRLTR) + u' ' + trimmed_field_text(d.DD_A_VAN),
              14);

    for (int column = column_b; column <= column_e; ++column)
        sheet.set_text(5, column, texts.titles[std::size_t(column - 1)]);
    right_align_row(sheet, 5);
    cents running = 0;
    cents debit_sum = 0;
    cents credit_sum = 0;
    // Totals 0 to 2 go to rows 8 to 10 and add to the balance; totals 3 to 6 go to rows 12 to 15
    // and are taken off. With 1000.00, 0, 50.00 and 300.00 as the first four, column E shows
    // 1000.00, 1000.00, 1050.00 and 750.00. A zero total leaves its debit or credit cell empty but
    // still gets its running balance.
    for (std::size_t i = 0; i < 7; ++i) {
        const bool debit = i < 3;
        const int row = debit ? 8 + int(i) : 12 + int(i) - 3;
        sheet.set_text(row, column_b, texts.labels[i]);
        const cents amount = cents_of_text(source.totals[i]);
        if (amount != 0) {
            put_amount(sheet, row, debit ? column_c : column_d, amount, !debit);
            running += debit ? amount : -amount;
            (debit ? debit_sum : credit_sum) += amount;
        }
        put_amount(sheet, row, column_e, running, !debit && running < 0);
    }
    // The results passed along come from the loop above. The range takes in the heading in C5,
    // which SUM ignores because it is text.
    put_formula(sheet, 17, column_c, QStringLiteral("=SUM(C5:C16)"), debit_sum);
    put_formula(sheet, 17, column_d, QStringLiteral("=SUM(D3:D16)"), credit_sum);
    put_amount(sheet, 17, column_e, running);
    // The two formula cells have no number format yet, as put_formula writes only a value.
    for (int column : {column_c, column_d, column_e}) {
        cell_style& s = sheet.at(17, column).style;
        s.number_format = amount_format;
        s.bold = true;
    }
    sheet.at(17, column_d).style.font_colour = red;
    border_range(sheet, 5, 17);

    constexpr int first_row = 20;
    for (int column = column_a; column <= column_f; ++column)
        sheet.set_text(first_row, column, texts.titles[std::size_t(column - 1)]);
    right_align_row(sheet, first_row);
    // Starts again from zero: the second block is added up from the transactions alone and takes
    // nothing over from the seven totals.
    running = 0;
    debit_sum = 0;
    credit_sum = 0;
    int row = first_row;
    for (const std::array<QString, 6>& r : source.rows) {
        ++row;
        // The grid's columns change places here: description (5) goes to B, debit (2) to C, credit
        // (3) to D and document number (4) to F. Grid column 1 is left out of the statement.
        sheet.set_text(row, column_a, trim_blanks(r[0]));
        sheet.set_text(row, column_b, trim_blanks(r[5]));
        if (const cents debit = cents_of_text(r[2]); debit != 0) {
            put_amount(sheet, row, column_c, debit);
            running += debit;
            debit_sum += debit;
        }
        // Tested apart from the debit, so a row with both amounts would count both. Credits are
        // shown as positive red figures and subtracted from the balance.
        if (const cents credit = cents_of_text(r[3]); credit != 0) {
            put_amount(sheet, row, column_d, credit, true);
            running -= credit;
            credit_sum += credit;
        }
        put_currency(sheet, row, column_e, amount_of(running), running < 0);
        sheet.set_text(row, column_f, trim_blanks(r[4]));
        sheet.at(row, column_f).style.alignment = cell_alignment::right;
    }
    // Leaves one empty row under the last transaction. Three transactions fill rows 21 to 23, so
    // the sums stand in row 25 as =SUM(C20:C24) and =SUM(D20:D24), with =(C25-D25) beside them.
    // With no transactions closing is 22, and the ranges still hold because they begin at the
    // heading row.
    const int closing = row + 2;
    const QString above = QString::number(closing - 1);
    const QString here = QString::number(closing);
    put_formula(sheet, closing, column_c, QStringLiteral("=SUM(C%1:C%2)").arg(first_row).arg(above), debit_sum);
    put_formula(sheet, closing, column_d, QStringLiteral("=SUM(D%1:D%2)").arg(first_row).arg(above), credit_sum);
    put_formula(sheet, closing, column_e, QStringLiteral("=(C") + here + QStringLiteral("-D") + here + u')',
                debit_sum - credit_sum);
    for (int column : {column_c, column_d, column_e}) {
        cell_style& s = sheet.at(closing, column).style;
        s.number_format_index = currency_format_index;
        s.bold = true;
    }
    border_range(sheet, first_row, closing);

    // The amount due comes from the listed transactions, not from the balance in row 17. It turns
    // red when credits exceed debits.
    const cents due = debit_sum - credit_sum;
    sheet.set_text(closing + 2, column_b, texts.labels[7]);
    put_currency(sheet, closing + 2, column_e, amount_of(due), due < 0);
    sheet.at(closing + 2, column_e).style.bold = true;
    sheet.at(closing + 2, column_e).style.font_size = 14;

    // Comes last, so that the widths take account of the cells down to the total due.
    sheet.autofit_columns(1, closing + 2, column_a, column_f);
    return book;
}

// Gives a suite path, which has to pass through host_path before the workbook can be saved. The
// number becomes the file name, so mail_account_statement checks it first.
QString account_statement_file(const debtor_record& debtor)
{
    return funds_data_path + QStringLiteral("\\email\\") + trimmed_field_text(debtor.DD_REK_NR) +
           QStringLiteral(".xlsx");
}

namespace {

void say(const QString& afrikaans, const QString& english, dialog_icon icon = dialog_icon::critical)
{
    message_box(in_language(afrikaans, english), dialog_buttons::ok, icon);
}

// Sends through the school's selected mail account: the mail client or SMTP, as its method
// says. Nothing when the school has no usable account.
std::optional<mail_result> send_statement(const mail_message& base)
{
    // The record is copied out before the file is closed, so what follows works on the copy and
    // not on the file's buffer.
    open_data_files(QStringLiteral("SKLEPOS"), school_record_folder);
    const school_mail_record record = keys::SKLEPOS.record;
    close_data_file(keys::SKLEPOS.file_number);
    // A stored 0 stands for the first account. The accounts are numbered 1 to 5 and the number is
    // used unshifted as the array index, so 6 or a negative number ends here as no usable account.
    const int selected = record.SE_EMAIL_SELECTED == 0 ? 1 : record.SE_EMAIL_SELECTED;
    if (selected < 1 || selected > 5)
        return std::nullopt;
    const auto entry = std::size_t(selected);
    const QString method = trimmed_field_text(record.SE_EMAIL_SERVER[entry]);
    mail_message message = base;
    message.from = trimmed_field_text(record.SE_EMAIL_USERNAME[entry]);
    // The mail client is used even when the entry has no sender name. The SMTP way below needs
    // one, and a method text other than these two counts as no account.
    if (method == u"OUTLOOK")
        return send_mail_client(message);
    if (method != u"GMAIL" || message.from.isEmpty())
        return std::nullopt;
    const mail_settings settings = load_mail_settings();
    return send_mail_smtp(
        smtp_account_of(settings, message.from, trimmed_field_text(record.SE_EMAIL_PASSWORD[entry])), message);
}

} // namespace

// Returns false quietly for a blank address; the other failures show a message first. A statement
// that was saved stays on disk when the mailing fails.
bool mail_account_statement(const statement_source& source)
{
    const debtor_record& d = source.debtor;
    const QString address = trimmed_field_text(d.mail_address);
    if (address.isEmpty())
        return false;
    const QString number = trimmed_field_text(d.DD_REK_NR);
    if (!is_plain_file_name(number)) {
        say(QStringLiteral("DIE DEBITEURNOMMER \"") + number +
                QStringLiteral("\" IS NIE 'N GELDIGE LÊERNAAM NIE: GEEN STAAT IS GESKRYF NIE."),
            QStringLiteral("THE DEBTOR NUMBER \"") + number +
                QStringLiteral("\" IS NOT A PLAIN FILE NAME: NO STATEMENT WAS WRITTEN."));
        return false;
    }
    const QString file = account_statement_file(d);
    const QString folder = parent_suite_folder(file);
    if (!folder_exists(folder))
        create_folder_path(folder);
    // A path without a host equivalent is turned into a failure text, so it shares the message for
    // a failed save. An empty optional from save means that the file was written.
    const std::optional<QString> host = host_path(file);
    const std::optional<QString> failed =
        host ? account_statement_workbook(source).save(*host) : std::optional<QString>(QStringLiteral("no such drive"));
    if (failed) {
        say(QStringLiteral("DIE STAAT KON NIE AS ") + file + QStringLiteral(" GESTOOR WORD NIE:\r\n\r\n") + *failed,
            QStringLiteral("THE STATEMENT COULD NOT BE SAVED AS ") + file + QStringLiteral(":\r\n\r\n") + *failed);
        return false;
    }

    mail_message message;
    message.to = {address};
    // The subject follows the debtor's language, while the body text below is chosen by
    // in_language like the dialogs.
    message.subject = school_name +
                      (afrikaans_statement(d) ? QStringLiteral(" SKOOLGELD-REKENING  (") : QStringLiteral(" SCHOOL FEES ACCOUNT  (")) +
                      today().toString(QStringLiteral("yyyy/MM/dd")) + u')';
    message.text_body = in_language(QStringLiteral("Boodskap geskep met TAVRO-FUNDS (outomatiese E-POS versending)"),
                                    QStringLiteral("Message generated with TAVRO-FUNDS (automatic E-MAIL activation)")) +
                        QStringLiteral("  [TAVRO-FUNDS ]");
    // Escaped because the same plain text has to serve as HTML.
    message.html_body = message.text_body.toHtmlEscaped();
    message.attachments = {file};
    // Two different failures come back: an empty optional means that no account was available and
    // nothing was tried, while a result with sent false carries the reason that the mail layer
    // gave.
    const std::optional<mail_result> result = send_statement(message);
    if (!result) {
        say(QStringLiteral("DIE STAAT IS AS ") + file +
                QStringLiteral(" GESTOOR, MAAR DIE SKOOL HET GEEN E-POSREKENING OM DIT TE STUUR NIE."),
            QStringLiteral("THE STATEMENT WAS SAVED AS ") + file +
                QStringLiteral(", BUT THE SCHOOL HAS NO MAIL ACCOUNT TO SEND IT."),
            dialog_icon::exclamation);
        return false;
    }
    if (!result->sent) {
        say(QStringLiteral("DIE STAAT IS AS ") + file + QStringLiteral(" GESTOOR, MAAR DIE E-POS IS NIE GESTUUR NIE:\r\n\r\n") +
                result->reason,
            QStringLiteral("THE STATEMENT WAS SAVED AS ") + file + QStringLiteral(", BUT THE E-MAIL WAS NOT SENT:\r\n\r\n") +
                result->reason);
        return false;
    }
    say(QStringLiteral("E-POS van SKOOLGELDREKEING vir ") + address + QStringLiteral(" is na 'OUTBOX' gestuur ..."),
        QStringLiteral("E-MAIL of SCHOOL FUNDS ACCOUNT for ") + address + QStringLiteral(" has been sent to 'OUTBOX' ..."),
        dialog_icon::exclamation);
    return true;
}

} // namespace tavro
