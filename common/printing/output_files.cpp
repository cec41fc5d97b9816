/*
 * Supports saving reports to files: it chooses where a save dialog starts, asks before a file is
 * replaced, words write failures in the program's language and turns titles into file names. The
 * start folder depends on state kept here for the length of the run, which callers set after a
 * successful save.
 */
#include "common/printing/output_files.h"

#include "common/printing/excel_export.h"
#include "common/services/language.h"
#include "platform/dialogs.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"

#include <QDir>
#include <QStandardPaths>

namespace tavro {

namespace {

// A suite path, empty until a folder is remembered; the override below it is a host path.
QString last_output_folder;
QString documents_override;

// Gives empty text for a blank or vanished folder, so the caller can simply try its next
// candidate.
QString existing_or_empty(const QString& folder)
{
    return !folder.trimmed().isEmpty() && folder_exists(folder) ? folder : QString();
}

} // namespace

QString documents_folder()
{
    // The override is returned as it stands, without a look at whether the folder exists.
    if (!documents_override.isEmpty())
        return documents_override;
    // Qt may name a documents folder that was never created, hence the test before it is used.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir(documents).exists() ? documents : QDir::homePath();
}

void set_documents_folder(const QString& host_folder)
{
    documents_override = host_folder;
}

QString output_start_folder()
{
    // Both folders are tested at every call: one that has gone, say on a removed drive, is passed
    // over but not forgotten, and is offered again once it is back.
    for (const QString& folder : {last_output_folder, remembered_export_folder()}) {
        if (const QString found = existing_or_empty(folder); !found.isEmpty())
            return found;
    }
    return suite_path_of_host(documents_folder());
}

void remember_output_folder(const QString& folder)
{
    last_output_folder = folder;
}

void reset_output_folders()
{
    // Only the session's folder goes; the documents override and the remembered export folder
    // stay.
    last_output_folder.clear();
}

bool may_replace_output_file(const QString& file)
{
    if (!file_exists(file))
        return true;
    // The earlier file cannot come back: Enter keeps it.
    return ask_yes_no_default_no(
        in_language(QStringLiteral("DIE LÊER ") + file + QStringLiteral(" BESTAAN REEDS. VERVANG DIT?"),
                    QStringLiteral("THE FILE ") + file + QStringLiteral(" ALREADY EXISTS. REPLACE IT?")));
}

QString write_failure_text(const write_failure& failure)
{
    switch (failure.problem) {
    case write_problem::folder_missing:
        return in_language(QStringLiteral("DIE GIDS BESTAAN NIE"), QStringLiteral("THE FOLDER DOES NOT EXIST"));
    case write_problem::file_holds_folder_name:
        return in_language(QStringLiteral("'N LÊER, NIE 'N GIDS NIE, DRA DIE GIDS SE NAAM"),
                           QStringLiteral("A FILE, NOT A FOLDER, HOLDS THE FOLDER'S NAME"));
    case write_problem::no_permission:
        return in_language(QStringLiteral("U HET NIE REG OM IN DIE GIDS TE SKRYF NIE"),
                           QStringLiteral("YOU MAY NOT WRITE IN THAT FOLDER"));
    case write_problem::disk_full:
        return in_language(QStringLiteral("DIE SKYF IS VOL"), QStringLiteral("THE DISK IS FULL"));
    case write_problem::bad_name:
        return in_language(QStringLiteral("DIE NAAM IS NIE TOELAATBAAR NIE"),
                           QStringLiteral("THE NAME IS NOT ALLOWED"));
    case write_problem::is_folder:
        return in_language(QStringLiteral("'N GIDS HET DAARDIE NAAM"), QStringLiteral("A FOLDER HAS THAT NAME"));
    case write_problem::other:
        // Only this kind of failure shows its detail text; the kinds above have fixed wording and
        // ignore it.
        break;
    }
    return in_language(QStringLiteral("FOUT: "), QStringLiteral("ERROR: ")) + failure.detail;
}

void tell_write_failure(const QString& file, const write_failure& failure)
{
    // The reason carries no full stop of its own, so one is added here: "... COULD NOT BE WRITTEN:
    // THE DISK IS FULL."
    message_box(in_language(QStringLiteral("DIE LÊER ") + file + QStringLiteral(" KON NIE GESKRYF WORD NIE: "),
                            QStringLiteral("THE FILE ") + file + QStringLiteral(" COULD NOT BE WRITTEN: ")) +
                    write_failure_text(failure) + u'.',
                dialog_buttons::ok, dialog_icon::critical);
}

QString file_name_of_title(const QString& title)
{
    // Other signs part the words they stood between: "12/12A" is "12 12A".
    QString name;
    // Dots and path separators become blanks too, so the result can hold neither an ending nor a
    // folder: "Rev. 2.1" becomes "Rev 2 1". Accented letters stay.
    for (const QChar c : title)
        name += c.isLetterOrNumber() || c == u'-' || c == u'_' ? c : u' ';
    // Empty when no character was kept; the caller must then supply a name.
    return name.simplified();
}

} // namespace tavro
