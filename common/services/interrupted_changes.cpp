/*
 * Has the changes of ended programs finished and tells the user what became of their files. The
 * finish functions turn a suite folder into a host path, hand it to finish_interrupted_changes and
 * pass the outcome to tell_interrupted_changes, which shows one message box for each change.
 * finish_changes_of_ended_programs stops before the telling and returns the outcome to its caller.
 * The text functions only build messages and show nothing.
 */
#include "common/services/interrupted_changes.h"
#include "common/services/language.h"
#include "platform/dialogs.h"
#include "platform/file_io.h"
#include "platform/file_leftovers.h"
#include "platform/suite_path.h"

#include <QStringList>

namespace tavro {

namespace {

// One indented line for each file, with the host path turned back into the suite path the user
// knows.
QString file_lines(const QStringList& host_files)
{
    QStringList lines;
    for (const QString& host : host_files)
        lines.append(QStringLiteral("   ") + suite_path_of_host(host));
    return lines.join(u'\n');
}

} // namespace

QString interrupted_change_text(const interrupted_change& change)
{
    // A change that touched no file has nothing to report.
    if (change.touched.isEmpty())
        return QString();
    QString text = in_language(QStringLiteral("'N VERANDERING IS NIE KLAAR GEMAAK NIE: DIE PROGRAM WAT DIT GEMAAK "
                                              "HET, HET GEËINDIG. DIT HET HIERDIE LÊERS AANGERAAK:"),
                               QStringLiteral("A CHANGE WAS NOT FINISHED: THE PROGRAM MAKING IT ENDED. IT HAD "
                                              "TOUCHED THESE FILES:")) +
                   u'\n' + file_lines(change.touched) + QStringLiteral("\n\n");
    // Nothing left over means that the whole change was undone, so one sentence covers all the
    // files and the put_back list is not shown.
    if (change.left.isEmpty())
        return text + in_language(QStringLiteral("ELKE LÊER IS WEER SOOS VOOR DIE VERANDERING."),
                                  QStringLiteral("EVERY FILE IS AS IT WAS BEFORE THE CHANGE."));
    // From here on some files were left alone, so the message has to tell those put back from
    // those that were not.
    if (!change.put_back.isEmpty())
        text += in_language(QStringLiteral("HIERDIE IS TERUGGESIT SOOS VOOR DIE VERANDERING:"),
                            QStringLiteral("THESE WERE PUT BACK AS THEY WERE BEFORE THE CHANGE:")) +
                u'\n' + file_lines(change.put_back) + QStringLiteral("\n\n");
    text += in_language(QStringLiteral("HIERDIE IS SEDERTDIEN DEUR 'N ANDER VERANDER EN IS GELAAT SOOS HULLE IS:"),
                        QStringLiteral("THESE WERE CHANGED SINCE BY ANOTHER AND ARE LEFT AS THEY ARE:")) +
            u'\n' + file_lines(change.left);
    // The kept copies come last because their heading, "what they held", refers to the files
    // listed just above.
    if (!change.kept_copies.isEmpty())
        text += QStringLiteral("\n\n") +
                in_language(QStringLiteral("WAT HULLE VOOR DIE VERANDERING GEHOU HET, IS BEWAAR IN:"),
                            QStringLiteral("WHAT THEY HELD BEFORE THE CHANGE IS KEPT IN:")) +
                u'\n' + file_lines(change.kept_copies);
    return text;
}

// Each copy takes two lines: the file, marked when it is gone, and under it, indented deeper, the
// copy with its earlier content.
QString leftover_copies_text(const std::vector<leftover_copy>& copies)
{
    if (copies.empty())
        return QString();
    QStringList lines;
    for (const leftover_copy& c : copies)
        lines.append(QStringLiteral("   ") + suite_path_of_host(c.file) +
                     (c.file_gone ? in_language(QStringLiteral(" (NIE MEER DAAR NIE)"),
                                                QStringLiteral(" (NO LONGER THERE)"))
                                  : QString()) +
                     QStringLiteral("\n      ") + suite_path_of_host(c.copy));
    return in_language(QStringLiteral("'N VERANDERING WAARVAN DIE EINDE NIE GESIEN IS NIE, HET 'N AFSKRIF GELAAT VAN "
                                      "WAT HIERDIE LÊERS VOOR DIT GEHOU HET. ELKE LÊER IS GELAAT SOOS DIT IS; WAT "
                                      "DIT VOOR DIE VERANDERING GEHOU HET, IS BEWAAR IN DIE LÊER ONDER DIT:"),
                       QStringLiteral("A CHANGE WHOSE END WAS NOT SEEN LEFT A COPY OF WHAT THESE FILES HELD BEFORE "
                                      "IT. EACH FILE IS LEFT AS IT IS; WHAT IT HELD BEFORE THE CHANGE IS KEPT IN THE "
                                      "FILE UNDER IT:")) +
           u'\n' + lines.join(u'\n');
}

void finish_changes_left_unfinished(const QString& shared_folder)
{
    const auto host = host_path(shared_folder);
    if (!host)
        return;
    // The journal folder is set before the finishing, so it stays set for this run's own changes
    // even when nothing is found to finish. finish_changes_left_in leaves that setting alone.
    set_change_journal_folder(*host);
    finish_changes_left_in(shared_folder);
}

void finish_changes_left_in(const QString& folder)
{
    const auto host = host_path(folder);
    // A folder with no host path is passed over without a message.
    if (!host)
        return;
    tell_interrupted_changes(finish_interrupted_changes({*host}));
}

std::vector<interrupted_change> finish_changes_of_ended_programs()
{
    // The folder comes from the journal setting, already as a host path, so it needs no host_path
    // call here.
    const QString folder = change_journal_folder();
    if (folder.isEmpty())
        return {};
    return finish_interrupted_changes({folder});
}

void tell_interrupted_changes(const std::vector<interrupted_change>& changes)
{
    for (const interrupted_change& change : changes)
        message_box(interrupted_change_text(change), dialog_buttons::ok, dialog_icon::exclamation);
}

// All the copies share one message box, unlike the interrupted changes, and an empty list shows
// none.
void tell_leftover_copies(const std::vector<leftover_copy>& copies)
{
    if (!copies.empty())
        message_box(leftover_copies_text(copies), dialog_buttons::ok, dialog_icon::exclamation);
}

} // namespace tavro
