#include "common/services/help_documents.h"

#include "common/services/ftp_download.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/settings_text.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "platform/value.h"

#include <QDesktopServices>
#include <QUrl>

#include <cmath>

namespace tavro {

QString news_document_path;

namespace {

document_opener m_opener;

bool desktop_open(const QString& suite_path)
{
    const auto host = host_path(suite_path);
    return host && QDesktopServices::openUrl(QUrl::fromLocalFile(*host));
}

bool is_pdf_name(const QString& name)
{
    return name.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive);
}

QString missing_document_text(const QString& file_name, const update_server_settings& server)
{
    const QString page = server.updates_page;
    QString text = u'\'' + file_name + QLatin1String("'\r\n");
    if (ui_language_afrikaans) {
        text += QStringLiteral("is nie op u rekenaar gelaai nie. ");
        if (!server.download_offered())
            return page.isEmpty() ? text.trimmed()
                                  : text + QStringLiteral("U kan 'TAVRO-PDFS' van '") + page +
                                        QStringLiteral("' aflaai en installeer.");
        QString offer =
            QStringLiteral("indien u aan die internet gekoppel is kan die program outomaties die leer "
                           "aflaai en vertoon!");
        if (page.isEmpty())
            offer[0] = offer[0].toUpper();
        else
            text += QStringLiteral("U kan 'TAVRO-PDFS' van '") + page +
                    QStringLiteral("' aflaai en installeer of ");
        return text + offer + QStringLiteral("\r\n\r\nMoet die program nou die LEêR aflaai?");
    }
    text += QStringLiteral("is not available on your computer. ");
    if (!server.download_offered())
        return page.isEmpty() ? text.trimmed()
                              : text + QStringLiteral("You can download and install 'TAVRO-PDFS' from '") +
                                    page + QStringLiteral("'.");
    QString offer =
        QStringLiteral("if your computer is connected to internet the program could download and display the "
                       "required file!");
    if (page.isEmpty())
        offer[0] = offer[0].toUpper();
    else
        text += QStringLiteral("You can download and install 'TAVRO-PDFS' from '") + page +
                QStringLiteral("' or ");
    return text + offer + QStringLiteral("\r\n\r\nMust the required file be downloaded now?");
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
        ftp_change_folder(QLatin1String(help_documents_server_folder));
        fetched = ftp_get_file(QString(), file_name, program_folder, QByteArrayLiteral("%PDF"));
    }
    ftp_disconnect();
    return fetched;
}

} // namespace

bool open_document(const QString& suite_path)
{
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
    if (!is_pdf_name(file_name) || !is_plain_file_name(file_name))
        return;
    const QString path = join_suite_path(program_folder, file_name);
    if (!file_exists(path)) {
        const update_server_settings server = load_update_server_settings();
        const QString text = missing_document_text(file_name, server);
        if (!server.download_offered()) {
            message_box(text, dialog_buttons::ok, dialog_icon::information);
            return;
        }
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
    // Only the extension changes: a ".PDF" name or a ".pdf" folder must not make the date
    // file overwrite the document or land elsewhere.
    if (!is_pdf_name(news_document_path))
        return;
    const QString date_file = news_document_path.left(news_document_path.size() - 4) + QLatin1String(".dte");

    const QDate day = today();
    QDate last_opened = day.addDays(-1);
    if (const auto bytes = read_file(date_file)) {
        const value item = settings_reader(*bytes).next();
        if (item.is_date())
            last_opened = date_of_serial(std::floor(*item.number()));
    }
    if (day.dayOfWeek() != Qt::Monday || day == last_opened)
        return;

    help_file_name = news_document_path;
    open_document(news_document_path);
    settings_writer writer;
    writer.write_record({value(date_value{serial_of_date(day)})});
    write_file(date_file, writer.bytes());
}

bool internet_connected()
{
    return false;
}

} // namespace tavro
