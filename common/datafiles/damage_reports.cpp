/*
 * Remembers, for the length of the run, what was found wrong with which data file, and tells the
 * user of it. The functions share one set of keys made of a word and a path: first_report_of
 * enters a key, and its answer decides whether a message is shown. found_damaged and
 * found_unreadable_records look the same keys up later, and adds_missing_record uses them to
 * refuse an append.
 */
#include "common/datafiles/random_file.h"
#include "common/datafiles/random_file_hosts.h"

#include "common/datafiles/left_as_it_is.h"
#include "common/datafiles/write_failures.h"
#include "common/services/language.h"
#include "platform/dialogs.h"

namespace tavro {

namespace random_files {

void report_too_many_records(const QString& path)
{
    message_box(
        in_language(QStringLiteral("DIE LÊER ") + path + QStringLiteral(" BEVAT MEER AS 32767 REKORDS!"),
                    QStringLiteral("THE FILE ") + path + QStringLiteral(" HOLDS MORE THAN 32767 RECORDS!")),
        dialog_buttons::ok, dialog_icon::exclamation);
}

QSet<QString>& reported_once()
{
    // Made at the first call and handed out by reference, so a key one function enters is seen by
    // the others.
    static QSet<QString> reported;
    return reported;
}

void report_too_many_records_once(const QString& path)
{
    // The key entered here also makes found_unreadable_records true for the file.
    if (first_report_of(path, "too many"))
        report_too_many_records(path);
}

// A failed append of a program without this write layer, or a write cut off by a crash, can
// leave part of a record at the end. Read as a record it would win an index over the record a
// later append makes, so it is not counted, and the next append writes over it (with the file
// kept aside first: see fragment_written_over).
void report_trailing_fragment_once(const QString& path, qint64 bytes)
{
    // found_damaged looks for this key, found_unreadable_records does not: the whole records
    // before the fragment can still be read.
    if (!first_report_of(path, "fragment"))
        return;
    message_box(in_language(QStringLiteral("DIE LÊER ") + path + QStringLiteral(" EINDIG MET 'N ONVOLLEDIGE REKORD (") +
                                QString::number(bytes) +
                                QStringLiteral(" GREPE). DIT WORD NIE AS 'N REKORD GELEES NIE."),
                            QStringLiteral("THE FILE ") + path + QStringLiteral(" ENDS IN AN INCOMPLETE RECORD (") +
                                QString::number(bytes) + QStringLiteral(" BYTES). IT IS NOT READ AS A RECORD.")),
                dialog_buttons::ok, dialog_icon::exclamation);
}

} // namespace random_files

using namespace random_files;

bool first_report_of(const QString& path, const char* what)
{
    // Case is folded so that two spellings of a path count as one file: "unmatched" with
    // C:\Data\A.txt gives unmatched|c:\data\a.txt.
    const QString key = QLatin1String(what) + u'|' + path.toCaseFolded();
    if (path.isEmpty() || reported_once().contains(key))
        return false;
    reported_once().insert(key);
    return true;
}

bool found_damaged(const QString& path)
{
    const QString folded = path.toCaseFolded();
    return reported_once().contains(QStringLiteral("fragment|") + folded) || found_unreadable_records(path);
}

bool found_unreadable_records(const QString& path)
{
    const QString folded = path.toCaseFolded();
    // These words must be spelled just as they are given to first_report_of, or the lookup misses
    // them.
    for (const char* what : {"too many", "unmatched", "unreadable"})
        if (reported_once().contains(QLatin1String(what) + u'|' + folded))
            return true;
    return left_as_it_is(path);
}

bool adds_missing_record(const random_file& file)
{
    if (!file.is_open())
        return true;
    const qint64 length = settled_file_length(file.file_number);
    const QString path = open_file_path(file.file_number);
    // A file ending in part of a record is let through even when noted: with 89-byte records, 200
    // bytes leave 22 over and give true, while 178 bytes leave none and give false.
    if (!found_unreadable_records(path) || (file.record_length() > 0 && length % file.record_length() != 0))
        return true;
    // found_unreadable_records is true for a file left as it is too, so that reason is asked for
    // first.
    set_last_write_error(left_as_it_is(path) ? left_as_it_is_error : unmatched_records_error);
    return false;
}

void note_unmatched_records(const QString& path)
{
    // Only the key is wanted, so the answer is dropped and no box is shown.
    first_report_of(path, "unmatched");
}

void report_folder_in_the_way(const QString& path)
{
    if (!first_report_of(path, "folder"))
        return;
    message_box(in_language(QStringLiteral("DIE LÊER ") + path +
                                QStringLiteral(" KAN NIE GELEES WORD NIE: 'N GIDS MET DIESELFDE NAAM STAAN IN "
                                               "SY PLEK."),
                            QStringLiteral("THE FILE ") + path +
                                QStringLiteral(" CANNOT BE READ: A FOLDER OF THAT NAME STANDS IN ITS PLACE.")),
                dialog_buttons::ok, dialog_icon::exclamation);
}

} // namespace tavro
