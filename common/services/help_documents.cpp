/*
 * Opens documents for the user: help PDFs from the program folder, the weekly news and, by name,
 * the changes document of a version. A help request first looks for the file on disk; when it is
 * missing, the user is told so and, if the update server settings offer it, asked whether to fetch
 * it, after which the same opening step runs. Help documents end in open_document, which hands the
 * path to one replaceable opener, while the news goes through open_manual_file and is held to one
 * opening a Monday by a date file.
 */
#include "common/services/help_documents.h"

#include "common/services/field_helpers.h"
#include "common/services/ftp_download.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/open_manual_file.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/settings_text.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "platform/truncation.h"
#include "platform/value.h"

#include <QDesktopServices>
#include <QUrl>

#include <cmath>

namespace tavro {

namespace {

// Empty means that the desktop's handler is used; open_document tests for this on each call.
document_opener m_opener;

bool desktop_open(const QString& suite_path)
{
    // A suite path without a host path gives False here and the desktop is not asked.
    // fromLocalFile keeps characters such as "#" or "%" in a file name from being read as parts of
    // a web address.
    const auto host = host_path(suite_path);
    return host && QDesktopServices::openUrl(QUrl::fromLocalFile(*host));
}

struct missing_document_texts {
    QString not_here;
    QString install_from; // followed by the updates page
    QString install_end;  // after the page, when no download is offered
    QString install_or;   // after the page, before the offer
    QString offer;
    QString ask;
};

// Both sets are built once, on the first call, but the language is tested on every call, so a
// switch of language shows in the next message. The reference stays valid until the program ends.
const missing_document_texts& missing_texts()
{
    static const missing_document_texts afrikaans{
        QStringLiteral("is nie op u rekenaar gelaai nie. "),
        QStringLiteral("U kan 'TAVRO-PDFS' van '"),
        QStringLiteral("' aflaai en installeer."),
        QStringLiteral("' aflaai en installeer of "),
        QStringLiteral("indien u aan die internet gekoppel is kan die program outomaties die leer aflaai en "
                       "vertoon!"),
        QStringLiteral("Moet die program nou die LEêR aflaai?"),
    };
    static const missing_document_texts english{
        QStringLiteral("is not available on your computer. "),
        QStringLiteral("You can download and install 'TAVRO-PDFS' from '"),
        QStringLiteral("'."),
        QStringLiteral("' or "),
        QStringLiteral("if your computer is connected to internet the program could download and display the "
                       "required file!"),
        QStringLiteral("Must the required file be downloaded now?"),
    };
    return ui_language_afrikaans ? afrikaans : english;
}

// Without an updates page the message names none, and the offer starts the sentence.
QString missing_document_text(const QString& file_name, const update_server_settings& server)
{
    const missing_document_texts& t = missing_texts();
    const QString page = server.updates_page;
    QString text = u'\'' + file_name + QLatin1String("'\r\n") + t.not_here;
    // With neither a page nor an offer the text ends after "is not available on your computer. ",
    // and trimmed() takes off that last blank.
    if (!server.download_offered())
        return page.isEmpty() ? text.trimmed() : text + t.install_from + page + t.install_end;
    QString offer = t.offer;
    // The offer is a copy, so its capital does not reach the shared texts. It becomes "If your
    // computer..." when it starts the sentence and stays "if" after "' or ".
    if (page.isEmpty())
        offer[0] = offer[0].toUpper();
    else
        text += t.install_from + page + t.install_or;
    return text + offer + QStringLiteral("\r\n\r\n") + t.ask;
}

// A failed download used to end silently; the user now hears why nothing opens.
void report_failed_download(const QString& file_name)
{
    message_box(
        in_language(QStringLiteral("Die lêer '") + file_name + QStringLiteral("' kon nie afgelaai word nie."),
                    QStringLiteral("The file '") + file_name + QStringLiteral("' could not be downloaded.")),
        dialog_buttons::ok, dialog_icon::exclamation);
}

bool download_help_document(const QString& file_name)
{
    bool fetched = false;
    if (ftp_connect()) {
        // The file is fetched into program_folder, where open_help_pdf looks for it. "%PDF" is how
        // a PDF file begins.
        ftp_change_folder(QLatin1String(help_documents_server_folder));
        fetched = ftp_get_file(QString(), file_name, program_folder, QByteArrayLiteral("%PDF"));
    }
    // Runs after a failed connection too, so both outcomes leave by the same path.
    ftp_disconnect();
    return fetched;
}

} // namespace

bool open_document(const QString& suite_path)
{
    // Tested before the opener is chosen, so a replaced opener is not called for a missing file
    // either.
    if (!file_exists(suite_path))
        return false;
    return m_opener ? m_opener(suite_path) : desktop_open(suite_path);
}

void set_document_opener(document_opener opener)
{
    m_opener = std::move(opener);
}

void open_help_pdf(const QString& file_name)
{
    // Both tests come before the name is joined to the program folder or sent to the server; a
    // name that fails one is dropped without a message.
    if (!is_pdf_path(file_name) || !is_plain_file_name(file_name))
        return;
    const QString path = join_suite_path(program_folder, file_name);
    if (!file_exists(path)) {
        const update_server_settings server = load_update_server_settings();
        const QString text = missing_document_text(file_name, server);
        if (!server.download_offered()) {
            message_box(text, dialog_buttons::ok, dialog_icon::information);
            return;
        }
        // Any answer other than yes leaves without a download.
        if (message_box(text, dialog_buttons::yes_no, dialog_icon::information) != dialog_answer::yes)
            return;
        if (!download_help_document(file_name)) {
            report_failed_download(file_name);
            return;
        }
    }
    open_document(path);
}

void open_news_pdf()
{
    const QString date_file = read_marker_path(news_document_path);
    if (date_file.isEmpty())
        return;

    // Read once, so that the weekday test and the comparison use the same day even around
    // midnight.
    const QDate day = today();
    // Yesterday can never equal today, so a date file that is missing or holds no date lets the
    // news open on a Monday.
    QDate last_opened = day.addDays(-1);
    if (const auto bytes = read_file(date_file)) {
        const value item = settings_reader(*bytes).next();
        if (item.is_date())
            last_opened = date_of_serial(std::floor(*item.number()));
    }
    if (day.dayOfWeek() != Qt::Monday || day == last_opened)
        return;

    help_file_name = news_document_path;
    open_manual_file(news_document_path); // also writes today into the date file
}

bool internet_connected()
{
    return false;
}

// The result has three entries whatever the text holds, since value(i) gives an empty text for a
// missing part; changes_document relies on this. "6.03.007" gives 6, 3 and 7, and a fourth part is
// ignored.
QStringList version_numbers(const QString& version)
{
    const QStringList parts = version.split(u'.');
    QStringList numbers;
    for (int i = 0; i < 3; ++i)
        numbers.append(QString::number(truncate_to<long long>(leading_number(parts.value(i)))));
    return numbers;
}

// Version "6.1.12" gives "veranderings 60112.rtf" and "6.11.2" gives "veranderings 61102.rtf";
// without the padding both would be 6112.
QString changes_document(const QString& version)
{
    const QStringList numbers = version_numbers(version);
    return join_suite_path(program_folder, QStringLiteral("veranderings ") + numbers[0] +
                                               pad_left(value(numbers[1]), 2, QStringLiteral("0")) +
                                               pad_left(value(numbers[2]), 2, QStringLiteral("0")) +
                                               QStringLiteral(".rtf"));
}

} // namespace tavro
