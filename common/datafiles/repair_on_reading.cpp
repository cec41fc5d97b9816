#include "common/datafiles/repair_on_reading.h"

#include "common/datafiles/datafile_helpers.h"
#include "common/datafiles/left_as_it_is.h"
#include "common/datafiles/random_file.h"
#include "common/datafiles/write_failures.h"
#include "common/marks/repaired_marks.h"
#include "common/services/audit_trail.h"
#include "common/services/language.h"
#include "platform/dialogs.h"
#include "platform/file_io.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"

namespace tavro {

namespace {

// Enough for years of repairs of one file; the search for a free number stays bounded.
constexpr int last_copy_number = 999;

QString numbered_name(const QString& name, int number)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString n = QString::number(number);
    return dot <= 0 ? name + u'.' + n : name.left(dot) + u'.' + n + name.mid(dot);
}

void tell_no_copy(const QString& path, const QString& folder, int error)
{
    message_box(with_write_failure_reason(in_language(QStringLiteral("DIE LÊER '") + path +
                                QStringLiteral("' MOET HERSTEL WORD, MAAR GEEN AFSKRIF DAARVAN KON IN '") +
                                folder +
                                QStringLiteral("' BEWAAR WORD NIE.\r\n\r\nDIE LÊER BLY SOOS DIT IS."),
                            QStringLiteral("THE FILE '") + path +
                                QStringLiteral("' NEEDS A REPAIR, BUT NO COPY OF IT COULD BE KEPT IN '") +
                                folder + QStringLiteral("'.\r\n\r\nTHE FILE IS LEFT AS IT IS.")),
                                          error),
                dialog_buttons::ok, dialog_icon::exclamation);
}

} // namespace

QStringList numbered_copy_names(const QString& folder, const QStringList& names)
{
    for (int number = 1; number <= last_copy_number; ++number) {
        QStringList candidates;
        bool taken = false;
        for (const QString& name : names) {
            candidates << numbered_name(name, number);
            taken = taken || file_exists(join_suite_path(folder, candidates.back()));
        }
        if (!taken)
            return candidates;
    }
    return {};
}

repair_on_reading::repair_on_reading(const QString& path, const QString& keep_folder)
    : m_files{path}, m_keep_folder(keep_folder)
{
}

void repair_on_reading::keep_with(const QString& path)
{
    m_files << path;
}

bool repair_on_reading::copy_aside()
{
    if (m_tried)
        return !m_copies.isEmpty();
    m_tried = true;
    // A change that will be put back keeps no copy, and says why itself: no word of a copy
    // that only its refusal kept from being made.
    if (change_set_refusal() != 0)
        return false;
    const QString& path = m_files.front();
    // Refused once this run: told then, and the file stays as it is.
    if (left_as_it_is(path))
        return false;
    const QString folder =
        m_keep_folder.isEmpty() ? save_folder_of(parent_suite_folder(path)) : m_keep_folder;
    if (!m_keep_folder.isEmpty() && !folder_exists(folder))
        create_folder_path(folder);
    QStringList sources;
    QStringList names;
    for (const QString& file : m_files) {
        if (file == path || file_exists(file)) {
            sources << file;
            names << suite_file_name(file);
        }
    }
    const QStringList copies = numbered_copy_names(folder, names);
    int error = 0;
    for (qsizetype i = 0; i < copies.size(); ++i) {
        const QString copy = join_suite_path(folder, copies[i]);
        // Never over another copy: a second workstation may have taken the number meanwhile.
        if (!copy_file(sources[i], copy, false)) {
            error = last_write_error();
            for (const QString& made : std::as_const(m_copies))
                delete_file(made);
            m_copies.clear();
            break;
        }
        m_copies << copy;
    }
    if (m_copies.isEmpty()) {
        tell_no_copy(path, folder, error);
        for (const QString& file : std::as_const(m_files))
            leave_as_it_is(file);
        return false;
    }
    m_learners = note_learners_before_repair(path);
    return true;
}

bool repair_on_reading::written(bool ok, const QString& afrikaans, const QString& english)
{
    if (!ok) {
        // Said once a file, also when the write layer already said it.
        report_write_failure(m_files.front());
        return false;
    }
    ++m_changes;
    // A change that is put back takes the repair's write and its copy with it.
    when_change_kept([line = in_language(afrikaans, english)] { append_audit_entry(line); });
    return true;
}

void repair_on_reading::finish(const QString& afrikaans, const QString& english)
{
    if (m_changes == 0) {
        for (const QString& copy : std::as_const(m_copies))
            delete_file(copy);
        m_copies.clear();
        return;
    }
    const QString& path = m_files.front();
    const QString copy = copy_path();
    const auto lost_marks_text = [&] {
        if (m_learners.isEmpty())
            return QString();
        const QString learners = m_learners.join(QStringLiteral(", "));
        return in_language(
            QStringLiteral("\r\n\r\nLEERDERS WIE SE PUNTE DIE LÊER NIE MEER HOU NIE: ") + learners +
                QStringLiteral(". HULLE BEVORDERINGSBESLUITE WORD GEWYS, NIE GESTOOR NIE, TOTDAT HULLE PUNTE "
                               "INGEVOER OF BEVESTIG IS."),
            QStringLiteral("\r\n\r\nLEARNERS WHOSE MARKS THE FILE NO LONGER HOLDS: ") + learners +
                QStringLiteral(". THEIR PROMOTION VERDICTS ARE SHOWN, NOT STORED, UNTIL THEIR MARKS ARE "
                               "ENTERED OR CONFIRMED."));
    };
    const QString text = in_language(
        QStringLiteral("DIE LÊER '") + path + QStringLiteral("' IS HERSTEL TERWYL DIT GELEES IS: ") +
            afrikaans + QStringLiteral(".\r\n\r\nDIE LÊER SOOS DIT WAS, IS BEWAAR AS '") + copy +
            QStringLiteral("'; DIE OUDITSPOOR NOEM ELKE VERANDERING."),
        QStringLiteral("THE FILE '") + path + QStringLiteral("' WAS REPAIRED AS IT WAS READ: ") + english +
            QStringLiteral(".\r\n\r\nTHE FILE AS IT WAS IS KEPT AS '") + copy +
            QStringLiteral("'; THE AUDIT TRAIL NAMES EACH CHANGE.")) +
        lost_marks_text();
    when_change_kept([text] { message_box(text, dialog_buttons::ok, dialog_icon::exclamation); });
}

} // namespace tavro
