/*
 * Puts system error numbers into words in the program's language and appends failures to one text
 * log. The path that write_backup_log gives back is meant for log_line, whose text ends the
 * message shown to the user. An empty path stands for a log that could not be written, and
 * log_line then adds nothing, so a caller can join the two without a test. No path is kept between
 * calls: zip_log_file works it out from the global folders each time.
 */
#include "backup/failure_report.h"

#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"

#include <QDateTime>

#include <cerrno>
#include <cstring>

namespace tavro::backup {

namespace {

// A log that has grown past this starts anew.
constexpr qint64 log_limit = 4 << 20;

struct reason_words {
    int error;
    const char* afrikaans;
    const char* english;
};

// Each reads after "... COULD NOT BE WRITTEN: ".
constexpr reason_words reasons[] = {
    {EBUSY, "IN GEBRUIK", "IN USE"},
    {EACCES, "GEEN TOESTEMMING NIE", "NO PERMISSION"},
    {EPERM, "GEEN TOESTEMMING NIE", "NO PERMISSION"},
    {EROFS, "LEES-ALLEEN SKYF", "READ-ONLY DISK"},
    {ENOSPC, "DIE SKYF IS VOL", "THE DISK IS FULL"},
    {EDQUOT, "DIE SKYF IS VOL", "THE DISK IS FULL"},
    {ENOENT, "NIE GEVIND NIE", "NOT FOUND"},
    {ENAMETOOLONG, "NAAM TE LANK", "NAME TOO LONG"},
    {ENOTEMPTY, "GIDS NIE LEEG NIE", "FOLDER NOT EMPTY"},
    {EEXIST, "BESTAAN REEDS", "ALREADY THERE"},
    {ENOTDIR, "NIE 'N GIDS NIE", "NOT A FOLDER"},
    {EIO, "LEES- OF SKRYFFOUT VAN DIE SKYF", "READ OR WRITE ERROR OF THE DISK"},
};

} // namespace

QString system_reason(int error)
{
    for (const reason_words& r : reasons) {
        if (r.error == error)
            return in_language(QString::fromUtf8(r.afrikaans), QString::fromUtf8(r.english));
    }
    // EMFILE, 24 on Linux, is not in the table and gives "SYSTEM ERROR 24 (...)"; the words in
    // brackets come from strerror and do not follow the program's language.
    return in_language(QStringLiteral("STELSELFOUT "), QStringLiteral("SYSTEM ERROR ")) +
           QString::number(error) + QStringLiteral(" (") + QString::fromLocal8Bit(std::strerror(error)) +
           u')';
}

QString system_reason(const std::error_code& error)
{
    // Every error this program meets is the system's own number.
    return system_reason(error.value());
}

QString zip_log_file()
{
    const QString folder = !program_settings_folder.isEmpty() ? program_settings_folder
                           : !program_data_folder.isEmpty()   ? program_data_folder
                                                              : QStringLiteral("C:\\ProgramData\\KORVANDIS");
    return join_suite_path(folder, QStringLiteral("backup_log.txt"));
}

QString write_backup_log(const QString& heading, QString lines)
{
    const QString file = zip_log_file();
    create_folder_path(parent_suite_folder(file));
    // Tested before the append, so the last entry may carry the log past 4194304 bytes; the next
    // failure then deletes it whole, older entries included.
    if (file_length(file) > log_limit)
        delete_file(file);
    // Pairs are first reduced to a bare \n, else their \n would be replaced again and leave
    // \r\r\n. "a\r\nb\nc" ends as "a\r\nb\r\nc\r\n".
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\n', QStringLiteral("\r\n"));
    if (!lines.endsWith(QStringLiteral("\r\n")))
        lines += QStringLiteral("\r\n");
    const QString text = QStringLiteral("==== ") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")) + u' ' +
                         heading + QStringLiteral("\r\n") + lines;
    return append_file(file, text.toUtf8()) ? file : QString();
}

QString log_line(const QString& log_file)
{
    return log_file.isEmpty()
               ? QString()
               : QStringLiteral("\r\n") +
                     in_language(QStringLiteral("VOLLEDIGE VERSLAG: "), QStringLiteral("FULL LOG: ")) +
                     log_file;
}

} // namespace tavro::backup
