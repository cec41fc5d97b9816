#pragma once

#include <QByteArray>
#include <QString>

namespace tavro {

// The maker's update server, from the settings file update_server.txt in program_data_folder:
// one record a line, a name and its value ("server", "port", "user", "password",
// "updates_page"). Without a server nothing is downloaded. The password is never shown.
inline constexpr const char* update_server_file_name = "update_server.txt";

struct update_server_settings {
    QString server;
    int port = 21;
    QString user;
    QString password;
    QString updates_page; // the address the missing-document message names

    bool download_offered() const { return !server.trimmed().isEmpty(); }
};

update_server_settings load_update_server_settings();

// One FTP connection at a time, from ftp_connect to ftp_disconnect. Paths on the server are
// relative to the folder the login lands in, as ftp_change_folder leaves them.
bool ftp_connect();
void ftp_disconnect();
bool ftp_change_folder(const QString& folder);
// Downloads into local folder + "\" + file name, replacing a file of that name only when the
// whole transfer succeeded and the file starts with required_start (when one is given); a
// failure leaves no file behind. The file name must be a plain name.
bool ftp_get_file(const QString& server_folder, const QString& file_name, const QString& local_folder,
                  const QByteArray& required_start = {});

// The name ftp_get_file asks the server for: the server folder as given, "/" and the file name,
// or the bare file name when the folder is blank.
QString ftp_remote_name(const QString& server_folder, const QString& file_name);

} // namespace tavro
