/*
 * Downloads files by FTP through one curl session kept in a file-level state. Connecting reads the
 * server settings, prepares the session and tries the login; folder changes and downloads then
 * work only while that login stands. The current folder is kept on this side and built into the
 * URL of each request. A download is written to a temporary file that takes the final name only
 * once the transfer and the check of its first bytes have succeeded.
 */
#include "common/services/ftp_download.h"

#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/dialogs.h"
#include "platform/settings_text.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "platform/truncation.h"
#include "platform/value.h"

#include <QSaveFile>
#include <QStringList>
#include <QUrl>

#include <curl/curl.h>

#include <mutex>

namespace tavro {

namespace {

// The internet session and the FTP connection over it; curl keeps the connection in the
// session handle between requests.
struct ftp_state {
    // Owned by this state: made in ftp_connect and freed in ftp_disconnect.
    CURL* session = nullptr;
    bool connected = false;
    QByteArray base_url; // ftp://host:port
    QString current_folder;
};

ftp_state m_ftp;

void global_init()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

QString join_server_path(const QString& folder, const QString& name)
{
    // A name from the server's root ignores the current folder; "/" itself as folder loses its
    // slash below and still gives "/name".
    if (name.startsWith(u'/') || folder.isEmpty())
        return name;
    QString joined = folder;
    while (joined.endsWith(u'/'))
        joined.chop(1);
    return joined + u'/' + name;
}

// The URL of a path below the login folder; "%2F" marks a path from the server's root.
QByteArray server_url(const QString& path)
{
    // The path "/pub/a b" becomes base_url + "/%2Fpub/a%20b". The parts are encoded one by one so
    // that the slashes between them stay separators.
    QByteArray url = m_ftp.base_url + '/';
    QString rest = path;
    if (rest.startsWith(u'/')) {
        url += "%2F";
        rest.remove(0, 1);
    }
    const QStringList parts = rest.split(u'/');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            url += '/';
        url += QUrl::toPercentEncoding(parts[i]);
    }
    return url;
}

// Claims every byte as handled so that curl goes on; without a callback curl would write the data
// to standard output.
size_t discard(char*, size_t size, size_t count, void*)
{
    return size * count;
}

// Runs a request that transfers nothing: the login, or the folder changes of a path ending "/".
bool perform_without_body(const QByteArray& url)
{
    curl_easy_setopt(m_ftp.session, CURLOPT_URL, url.constData());
    curl_easy_setopt(m_ftp.session, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(m_ftp.session, CURLOPT_WRITEFUNCTION, discard);
    curl_easy_setopt(m_ftp.session, CURLOPT_WRITEDATA, nullptr);
    return curl_easy_perform(m_ftp.session) == CURLE_OK;
}

struct download_target {
    QSaveFile* file = nullptr;
    QByteArray required_start;
    QByteArray head;
    bool rejected = false;
};

// Curl calls this for each piece received; returning another number than the bytes offered makes
// the transfer fail, which is how a wrong start or a failed write stops it.
size_t write_download(char* data, size_t size, size_t count, void* user)
{
    auto* target = static_cast<download_target*>(user);
    const size_t bytes = size * count;
    if (target->head.size() < target->required_start.size()) {
        // The start can arrive in pieces. With "ABC" required, a first piece "A" passes and is
        // written; a second piece "BX" makes the head "ABX", which is rejected. What was already
        // written goes when the caller cancels the file.
        target->head += QByteArray(data, static_cast<qsizetype>(std::min<size_t>(
                                             bytes, target->required_start.size() - target->head.size())));
        if (!target->required_start.startsWith(target->head)) {
            target->rejected = true;
            return 0; // ends the transfer
        }
    }
    return target->file->write(data, static_cast<qint64>(bytes)) == static_cast<qint64>(bytes) ? bytes : 0;
}

} // namespace

update_server_settings load_update_server_settings()
{
    // A missing folder or file gives these defaults, whose empty server means that no download is
    // offered.
    update_server_settings settings;
    if (program_data_folder.isEmpty())
        return settings;
    const auto bytes =
        read_file(join_suite_path(program_data_folder, QLatin1String(update_server_file_name)));
    if (!bytes)
        return settings;
    settings_reader reader(*bytes);
    while (!reader.at_end()) {
        const QString name = reader.next_text().trimmed().toLower();
        // The value is read even for an unknown name, so that names and values stay in step.
        const value item = reader.next();
        const QString text = item.text_or_empty();
        if (name == u"server")
            settings.server = text.trimmed();
        else if (name == u"port")
            settings.port = truncate_to<int>(leading_number(text));
        else if (name == u"user")
            settings.user = text;
        else if (name == u"password")
            settings.password = text;
        else if (name == u"updates_page")
            settings.updates_page = text.trimmed();
    }
    // A port of 0 or 70000 becomes 21, the standard FTP port.
    if (settings.port <= 0 || settings.port > 65535)
        settings.port = 21;
    return settings;
}

bool ftp_connect()
{
    // Frees an earlier session first, since the state holds only one.
    ftp_disconnect();
    const update_server_settings settings = load_update_server_settings();
    if (!settings.download_offered())
        return false;

    global_init();
    m_ftp.session = curl_easy_init();
    if (!m_ftp.session) {
        message_box(in_language(QStringLiteral("FOUT MET SESSION"), QStringLiteral("ERROR WITH SESSION")));
        return false;
    }
    CURL* s = m_ftp.session;
    curl_easy_setopt(s, CURLOPT_USERAGENT, "MyFTPClient");
    if (!settings.user.isEmpty()) {
        // The temporary bytes may go after the call: curl keeps its own copy of string options.
        curl_easy_setopt(s, CURLOPT_USERNAME, settings.user.toUtf8().constData());
        curl_easy_setopt(s, CURLOPT_PASSWORD, settings.password.toUtf8().constData());
    }
    // Active transfers, as the update server has always been reached.
    curl_easy_setopt(s, CURLOPT_FTPPORT, "-");
    // These limits keep a dead server from holding the program: 30 seconds to connect, 60 for a
    // reply, 30 for the server to open the data connection, and an end to transfers slower than 1
    // byte a second for 60 seconds.
    curl_easy_setopt(s, CURLOPT_CONNECTTIMEOUT, 30L);
    curl_easy_setopt(s, CURLOPT_SERVER_RESPONSE_TIMEOUT, 60L);
    curl_easy_setopt(s, CURLOPT_ACCEPTTIMEOUT_MS, 30000L);
    curl_easy_setopt(s, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(s, CURLOPT_LOW_SPEED_TIME, 60L);
    // Keeps curl from using signals for its timeouts, which do not go well with threads.
    curl_easy_setopt(s, CURLOPT_NOSIGNAL, 1L);

    QString server = settings.server.trimmed();
    if (server.startsWith(QLatin1String("ftp://"), Qt::CaseInsensitive))
        server.remove(0, 6);
    while (server.endsWith(u'/'))
        server.chop(1);
    m_ftp.base_url =
        "ftp://" + QUrl::toPercentEncoding(server, "[]") + ':' + QByteArray::number(settings.port);
    m_ftp.current_folder.clear();
    // This request does the login. If it fails the session stays allocated, but connected is
    // false, so folder changes and downloads refuse until a new connect, which frees it.
    m_ftp.connected = perform_without_body(m_ftp.base_url + '/');
    return m_ftp.connected;
}

void ftp_disconnect()
{
    if (m_ftp.session)
        curl_easy_cleanup(m_ftp.session);
    m_ftp = ftp_state{};
}

bool ftp_change_folder(const QString& folder)
{
    if (!m_ftp.connected)
        return false;
    const QString target = join_server_path(m_ftp.current_folder, folder);
    if (!perform_without_body(server_url(target) + '/'))
        return false;
    // Set only after the server accepted the folder, so a refused change leaves the earlier one in
    // force.
    m_ftp.current_folder = target;
    return true;
}

QString ftp_remote_name(const QString& server_folder, const QString& file_name)
{
    if (server_folder.trimmed().isEmpty())
        return file_name;
    return server_folder + u'/' + file_name;
}

bool ftp_get_file(const QString& server_folder, const QString& file_name, const QString& local_folder,
                  const QByteArray& required_start)
{
    if (!m_ftp.connected || !is_plain_file_name(file_name))
        return false;
    const auto host = host_path(join_suite_path(local_folder, file_name));
    if (!host)
        return false;

    // QSaveFile writes beside the target and replaces it at commit, so an existing file survives a
    // failed download.
    QSaveFile file(*host);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    download_target target;
    target.file = &file;
    target.required_start = required_start;

    CURL* s = m_ftp.session;
    const QByteArray url =
        server_url(join_server_path(m_ftp.current_folder, ftp_remote_name(server_folder, file_name)));
    curl_easy_setopt(s, CURLOPT_URL, url.constData());
    // The session keeps its options between requests, so the no-body setting and the discard
    // callback of the login are replaced here.
    curl_easy_setopt(s, CURLOPT_NOBODY, 0L);
    curl_easy_setopt(s, CURLOPT_TRANSFERTEXT, 0L);
    curl_easy_setopt(s, CURLOPT_WRITEFUNCTION, write_download);
    curl_easy_setopt(s, CURLOPT_WRITEDATA, &target);
    const CURLcode result = curl_easy_perform(s);
    // The target is a local variable and the session outlives it, so the pointer must not stay
    // behind.
    curl_easy_setopt(s, CURLOPT_WRITEDATA, nullptr);

    // The size test catches a file shorter than the required start: 2 matching bytes of 4 are
    // never rejected while they arrive, yet the head ends too short.
    const bool whole = result == CURLE_OK && !target.rejected && target.head.size() == required_start.size();
    const bool stored = whole && file.commit();
    if (!stored)
        file.cancelWriting();
    // Written past the platform's file layer: what the step knew of the name is looked at anew.
    disk_name_changed(*host);
    return stored;
}

} // namespace tavro
