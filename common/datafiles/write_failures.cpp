#include "common/datafiles/write_failures.h"

#include "common/datafiles/left_as_it_is.h"
#include "common/datafiles/stored_change.h"
#include "common/services/language.h"
#include "platform/dbase/dbase_table.h"
#include "platform/file_holds.h"
#include "platform/dialogs.h"
#include "platform/write_check.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"

#include <QSet>

#include <cstring>

namespace tavro {

QString write_failure_reason(int error)
{
    switch (error) {
    case 0:
    case ECANCELED: // a change a step gave up, which said why itself
        return QString();
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return in_language(QStringLiteral("DIE SKYF IS VOL."), QStringLiteral("THE DISK IS FULL."));
    case EROFS:
    case EACCES:
    case EPERM:
        return in_language(QStringLiteral("DIE LÊER OF SY GIDS IS LEESALLEEN."),
                           QStringLiteral("THE FILE OR ITS FOLDER IS READ-ONLY."));
    case ENOENT:
        return in_language(QStringLiteral("DIE GIDS BESTAAN NIE."), QStringLiteral("THE FOLDER DOES NOT EXIST."));
    case ENOTDIR: // a file stands where the path needs a folder
        return in_language(QStringLiteral("'N LÊER, NIE 'N GIDS NIE, DRA DIE GIDS SE NAAM."),
                           QStringLiteral("A FILE, NOT A FOLDER, HOLDS THE FOLDER'S NAME."));
    case EISDIR: // a folder stands where the file should be
        return in_language(QStringLiteral("'N GIDS, NIE 'N LÊER NIE, DRA DIE LÊER SE NAAM."),
                           QStringLiteral("A FOLDER, NOT A FILE, HOLDS THE FILE'S NAME."));
    case replaced_file_error:
        return in_language(
            QStringLiteral("'N ANDER PROGRAM OF WERKSTASIE HET DIE LÊER VERVANG OF GESKRAP TERWYL DIT OOP WAS."),
            QStringLiteral("ANOTHER PROGRAM OR WORKSTATION REPLACED OR DELETED THE FILE WHILE IT WAS OPEN."));
    case lost_record_lock_error:
        return in_language(
            QStringLiteral("'N ANDER WERKSTASIE HET INTUSSEN DIE SLOT VAN DIE REKORD GENEEM: NIKS IS GESTOOR NIE. "
                           "DIE VENSTER WYS WAT DIE LÊERS NOU HOU; MAAK DIT TOE EN WEER OOP OM VERDER TE WERK."),
            QStringLiteral("ANOTHER WORKSTATION HAS TAKEN THE RECORD'S LOCK MEANWHILE: NOTHING WAS STORED. THE "
                           "WINDOW SHOWS WHAT THE FILES HOLD NOW; CLOSE IT AND OPEN IT AGAIN TO GO ON."));
    case lock_busy_error:
        return in_language(
            QStringLiteral("'N ANDER WERKSTASIE HET DIE REKORD TE LANK IN 'N VERANDERING VAN SY EIE GEHOU: NIKS IS "
                           "GESTOOR NIE. PROBEER WEER."),
            QStringLiteral("ANOTHER WORKSTATION HELD THE RECORD TOO LONG IN A CHANGE OF ITS OWN: NOTHING WAS STORED. "
                           "TRY AGAIN."));
    case EEXIST:
        return in_language(QStringLiteral("'N LÊER OF GIDS MET DIE NAAM STAAN IN DIE PAD."),
                           QStringLiteral("A FILE OR FOLDER OF THAT NAME IS IN THE WAY."));
    case left_as_it_is_error:
        return in_language(
            // Said of this run: another workstation may have repaired the file since.
            QStringLiteral("GEEN AFSKRIF VAN DIE LÊER KON VIR SY HERSTEL BEWAAR WORD TOE DIE PROGRAM DIT GELEES HET "
                           "NIE: DIE PROGRAM LAAT DIT SOOS DIT IS TOTDAT DIT WEER BEGIN."),
            QStringLiteral("NO COPY OF THE FILE COULD BE KEPT FOR ITS REPAIR WHEN THE PROGRAM READ IT: THE PROGRAM "
                           "LEAVES IT AS IT IS UNTIL IT STARTS AGAIN."));
    case unmatched_records_error:
        return in_language(
            QStringLiteral("DIE LÊER HOU REKORDS WIE SE EIENAAR NIE GELEES KAN WORD NIE, EN DIE EIENAAR SE EIE REKORD "
                           "KAN EEN DAARVAN WEES: GEEN REKORD WORD DAARBY GEVOEG NIE TOTDAT DIE PROGRAM WEER BEGIN."),
            QStringLiteral("THE FILE HOLDS RECORDS WHOSE OWNER CANNOT BE READ, AND THE OWNER'S OWN RECORD MAY BE ONE OF "
                           "THEM: NO RECORD IS ADDED TO IT UNTIL THE PROGRAM STARTS AGAIN."));
    case EIO:
        return in_language(QStringLiteral("DIE SKYF OF DIE NETWERK HET GEFAAL (INVOER/AFVOERFOUT)."),
                           QStringLiteral("THE DISK OR THE NETWORK FAILED (INPUT/OUTPUT ERROR)."));
    default:
        return in_language(QStringLiteral("FOUT: "), QStringLiteral("ERROR: ")) +
               QString::fromLocal8Bit(std::strerror(error)).toUpper() + u'.';
    }
}

QString with_write_failure_reason(const QString& message, int error)
{
    const QString reason = write_failure_reason(error);
    return reason.isEmpty() ? message : message + QStringLiteral("\r\n\r\n") + reason;
}

bool file_holds_folder_name(const QString& folder)
{
    return folder_absence_error(folder) == ENOTDIR;
}

QString file_on_path_reason(const QString& folder)
{
    const QString file = file_on_folder_path(folder);
    if (file.isEmpty())
        return QString();
    if (file.compare(absolute_suite_path(folder), Qt::CaseInsensitive) == 0)
        return write_failure_reason(ENOTDIR);
    // The folder's own name would send the user looking in the wrong place.
    return in_language(QStringLiteral("DIE LÊER ") + file +
                           QStringLiteral(" STAAN WAAR DIE GIDS SE PAD 'N GIDS NODIG HET."),
                       QStringLiteral("THE FILE ") + file +
                           QStringLiteral(" STANDS WHERE THE FOLDER'S PATH NEEDS A FOLDER."));
}

QString with_folder_absence_reason(const QString& message, const QString& folder)
{
    const QString reason = file_on_path_reason(folder);
    return reason.isEmpty() ? message : message + QStringLiteral("\r\n\r\n") + reason;
}

QString with_folder_failure_reason(const QString& message, const QString& folder, int error)
{
    const QString reason = file_on_path_reason(folder);
    return reason.isEmpty() ? with_write_failure_reason(message, error)
                            : message + QStringLiteral("\r\n\r\n") + reason;
}

QString table_failure_text(const dbase_error& e)
{
    const bool written = e.failure() == dbase_failure::disk || e.failure() == dbase_failure::read_only;
    return written ? with_write_failure_reason(e.description()) : e.description();
}

QString file_not_written_text(const QString& path, int error)
{
    return with_write_failure_reason(
        in_language(QStringLiteral("DIE LÊER ") + path +
                        QStringLiteral(" KON NIE GESKRYF WORD NIE. DIE VERANDERING IS NIE GESTOOR NIE."),
                    QStringLiteral("THE FILE ") + path + QStringLiteral(" COULD NOT BE WRITTEN. THE CHANGE WAS NOT SAVED.")),
        error);
}

namespace {

QSet<QString>& failed_write_paths()
{
    static QSet<QString> paths;
    return paths;
}

QSet<QString>& kept_by_another_paths()
{
    static QSet<QString> paths;
    return paths;
}

QSet<QString>& left_paths()
{
    static QSet<QString> paths;
    return paths;
}

unsigned& said_count()
{
    static unsigned count = 0;
    return count;
}

} // namespace

void report_write_failure(const QString& path)
{
    if (gathered_by_change(path))
        return;
    const QString key = path.toCaseFolded();
    if (failed_write_paths().contains(key))
        return;
    failed_write_paths().insert(key);
    ++said_count();
    QString text = file_not_written_text(path);
    // What the put-back left is said with the failure, before the reason.
    if (kept_by_another_paths().remove(key)) {
        const QString reason = write_failure_reason();
        const QString others = QStringLiteral("\r\n\r\n") + kept_by_another_text(suite_file_name(path));
        const qsizetype at = reason.isEmpty() ? -1 : text.lastIndexOf(QStringLiteral("\r\n\r\n") + reason);
        text.insert(at < 0 ? text.size() : at, others);
    }
    message_box(text, dialog_buttons::ok, dialog_icon::critical);
}

void note_kept_by_another(const QString& path)
{
    kept_by_another_paths().insert(path.toCaseFolded());
}

QString kept_by_another_text(const QString& file_name)
{
    return in_language(QStringLiteral("DIE LÊER ") + file_name +
                           QStringLiteral(" IS INTUSSEN DEUR 'N ANDER WERKSTASIE VERANDER EN HOU DAARDIE "
                                          "VERANDERING."),
                       QStringLiteral("THE FILE ") + file_name +
                           QStringLiteral(" WAS CHANGED BY ANOTHER WORKSTATION MEANWHILE AND KEEPS THAT CHANGE."));
}

unsigned write_failures_said()
{
    return said_count();
}

void report_failed_store(const QString& path)
{
    forget_write_failure(path);
    report_write_failure(path);
}

void note_write_failure_told(const QString& path)
{
    failed_write_paths().insert(path.toCaseFolded());
}

bool first_write_failure(const QString& path)
{
    const QString key = path.toCaseFolded();
    if (failed_write_paths().contains(key))
        return false;
    failed_write_paths().insert(key);
    return true;
}

void forget_write_failure(const QString& path)
{
    if (!failed_write_paths().isEmpty())
        failed_write_paths().remove(path.toCaseFolded());
}

void forget_write_failures()
{
    failed_write_paths().clear();
    kept_by_another_paths().clear();
    left_paths().clear();
}

void leave_as_it_is(const QString& path)
{
    left_paths().insert(path.toCaseFolded());
    note_write_failure_told(path);
}

bool left_as_it_is(const QString& path)
{
    return !left_paths().isEmpty() && left_paths().contains(path.toCaseFolded());
}

namespace {

bool reported_unless(bool written, const QString& path)
{
    if (!written) {
        report_write_failure(path);
        return false;
    }
    forget_write_failure(path);
    return true;
}

} // namespace

bool write_stored_file(const QString& path, const QByteArray& bytes, const QString& work_path)
{
    if (left_as_it_is(path)) {
        set_last_write_error(left_as_it_is_error);
        return false;
    }
    return reported_unless(write_file_replacing(path, bytes, work_path), path);
}

bool copy_stored_file(const QString& from, const QString& to)
{
    if (left_as_it_is(to)) {
        set_last_write_error(left_as_it_is_error);
        return false;
    }
    return reported_unless(copy_file(from, to), to);
}

} // namespace tavro
