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

#include <QCryptographicHash>
#include <QFile>
#include <QHash>

#include <algorithm>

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

// What each file a repair kept aside this run held when that repair ended, and its copies.
struct run_copy {
    QStringList copies;
    QByteArray left;
};

QHash<QString, run_copy>& repair_copies()
{
    static QHash<QString, run_copy> copies;
    return copies;
}

QByteArray digest_of(const QStringList& files)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString& file : files) {
        const auto host = host_path(file);
        QFile f(host.value_or(QString()));
        if (!host || !f.open(QIODevice::ReadOnly)) {
            hash.addData(QByteArrayView("-"));
            continue;
        }
        hash.addData(QByteArray::number(f.size()) + ':');
        if (!hash.addData(&f))
            return QByteArray();
    }
    return hash.result();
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

// The store the copy was for is not made; the file needed no repair, so none is named.
void tell_store_not_made(const QString& path, const QString& folder, int error, const QString& afrikaans,
                         const QString& english)
{
    const QString text =
        error == left_as_it_is_error
            ? in_language(afrikaans + QStringLiteral(": DIE LÊER '") + path + QStringLiteral("' WORD NIE GESKRYF NIE."),
                          english + QStringLiteral(": THE FILE '") + path + QStringLiteral("' IS NOT WRITTEN."))
            : in_language(afrikaans + QStringLiteral(": GEEN AFSKRIF VAN DIE LÊER '") + path +
                              QStringLiteral("' KON IN '") + folder + QStringLiteral("' BEWAAR WORD NIE."),
                          english + QStringLiteral(": NO COPY OF THE FILE '") + path +
                              QStringLiteral("' COULD BE KEPT IN '") + folder + QStringLiteral("'."));
    message_box(with_write_failure_reason(text, error), dialog_buttons::ok, dialog_icon::exclamation);
}

// The learners a repair takes marks from could not be noted: the blank records it would leave
// would read as their marks in a later run, so the file stays as it is.
void tell_no_side_record(const QString& path, const QString& side_record, int error)
{
    message_box(with_write_failure_reason(
                    in_language(QStringLiteral("DIE LÊER '") + path +
                                    QStringLiteral("' MOET HERSTEL WORD, MAAR DIE LEERDERS WIE SE PUNTE DIE HERSTEL "
                                                   "SOU WEGNEEM, KON NIE IN '") +
                                    side_record + QStringLiteral("' AANGETEKEN WORD NIE.\r\n\r\nDIE LÊER BLY SOOS DIT IS."),
                                QStringLiteral("THE FILE '") + path +
                                    QStringLiteral("' NEEDS A REPAIR, BUT THE LEARNERS WHOSE MARKS THE REPAIR WOULD "
                                                   "TAKE COULD NOT BE NOTED IN '") +
                                    side_record + QStringLiteral("'.\r\n\r\nTHE FILE IS LEFT AS IT IS.")),
                    error),
                dialog_buttons::ok, dialog_icon::exclamation);
}

// Notes the learners the repair of the first file takes marks from; when they cannot be noted
// the files are left as they are, and said so.
bool learners_noted(const QStringList& files, QStringList& learners)
{
    const QString& path = files.front();
    const std::optional<QStringList> noted = note_learners_before_repair(path);
    if (noted) {
        learners = *noted;
        return true;
    }
    tell_no_side_record(path, repaired_marks_path(parent_suite_folder(path)), last_write_error());
    for (const QString& file : files)
        leave_as_it_is(file);
    return false;
}

QString repair_stands_text(int error)
{
    return audit_not_written_text(QStringLiteral("DIE HERSTEL STAAN"), QStringLiteral("THE REPAIR STANDS"), error);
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

void forget_repair_copies()
{
    repair_copies().clear();
}

repair_on_reading::repair_on_reading(const QString& path, const QString& keep_folder)
    : m_files{path}, m_keep_folder(keep_folder)
{
}

repair_on_reading::~repair_on_reading()
{
    // Taken when the caller's writes are done: only a file still holding exactly this is
    // left as this run's repairs left it.
    if (m_changes > 0 && !m_copies.isEmpty())
        repair_copies().insert(m_files.front().toCaseFolded(), {m_copies, digest_of(m_files)});
    // A caller whose message did not tell of a failed line leaves it to the trail's own.
    if (m_changes > 0)
        when_change_kept([audit = m_audit] {
            if (audit->error >= 0 && !audit->told)
                tell_audit_trail_not_written(audit->error);
        });
}

void repair_on_reading::keep_with(const QString& path)
{
    m_files << path;
}

void repair_on_reading::before_store(const QString& afrikaans, const QString& english)
{
    m_store_afrikaans = afrikaans;
    m_store_english = english;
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
    const bool store = !m_store_english.isEmpty();
    // Refused once this run: told then, and the file stays as it is. A store the user asked
    // for is told again that it was not made.
    if (left_as_it_is(path)) {
        if (store)
            tell_store_not_made(path, QString(), left_as_it_is_error, m_store_afrikaans, m_store_english);
        return false;
    }
    // The file as an earlier repair of this run left it: that repair's copy is the file as the
    // run found it. Changed since (another program, a put back), it is copied anew.
    if (const auto earlier = repair_copies().constFind(path.toCaseFolded()); earlier != repair_copies().cend()) {
        const bool kept = std::all_of(earlier->copies.cbegin(), earlier->copies.cend(),
                                      [](const QString& copy) { return file_exists(copy); });
        if (kept && !earlier->left.isEmpty() &&
            digest_of(m_files) == earlier->left) {
            if (!learners_noted(m_files, m_learners))
                return false;
            m_copies = earlier->copies;
            m_reused = true;
            return true;
        }
    }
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
    if (m_copies.isEmpty() && store) {
        tell_store_not_made(path, folder, error, m_store_afrikaans, m_store_english);
        return false;
    }
    if (m_copies.isEmpty()) {
        tell_no_copy(path, folder, error);
        for (const QString& file : std::as_const(m_files))
            leave_as_it_is(file);
        return false;
    }
    if (!learners_noted(m_files, m_learners)) {
        for (const QString& made : std::as_const(m_copies))
            delete_file(made);
        m_copies.clear();
        return false;
    }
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
    when_change_kept([line = in_language(afrikaans, english), audit = m_audit] {
        if (!append_audit_entry_told_by_caller(line) && audit->error < 0)
            audit->error = last_write_error();
    });
    return true;
}


void repair_on_reading::finish(const QString& afrikaans, const QString& english)
{
    if (m_changes == 0) {
        // An earlier repair's copy stays with the change it keeps.
        if (!m_reused)
            for (const QString& copy : std::as_const(m_copies))
                delete_file(copy);
        m_copies.clear();
        return;
    }
    const QString& path = m_files.front();
    const QString copy = copy_path();
    // The run that made the repair stores no verdict of these learners (its marks count as
    // damaged); a later run asks about them.
    const auto lost_marks_text = [&] {
        if (m_learners.isEmpty())
            return QString();
        const QString learners = m_learners.join(QStringLiteral(", "));
        return in_language(
            QStringLiteral("\r\n\r\nLEERDERS WIE SE PUNTE DIE LÊER NIE MEER HOU NIE: ") + learners +
                QStringLiteral(". HULLE BEVORDERINGSBESLUITE WORD GEWYS, NIE GESTOOR NIE, TOTDAT HULLE PUNTE "
                               "INGEVOER OF BEVESTIG IS NADAT DIE PROGRAM WEER BEGIN HET."),
            QStringLiteral("\r\n\r\nLEARNERS WHOSE MARKS THE FILE NO LONGER HOLDS: ") + learners +
                QStringLiteral(". THEIR PROMOTION VERDICTS ARE SHOWN, NOT STORED, UNTIL THEIR MARKS ARE "
                               "ENTERED OR CONFIRMED AFTER THE PROGRAM STARTS AGAIN."));
    };
    const QString text = in_language(
        QStringLiteral("DIE LÊER '") + path + QStringLiteral("' IS HERSTEL TERWYL DIT GELEES IS: ") +
            afrikaans +
            (m_reused ? QStringLiteral(".\r\n\r\nDIE LÊER SOOS DIT VOOR SY EERSTE HERSTEL SEDERT DIE PROGRAM BEGIN "
                                       "HET WAS, IS BEWAAR AS '")
                      : QStringLiteral(".\r\n\r\nDIE LÊER SOOS DIT WAS, IS BEWAAR AS '")) +
            copy,
        QStringLiteral("THE FILE '") + path + QStringLiteral("' WAS REPAIRED AS IT WAS READ: ") + english +
            (m_reused ? QStringLiteral(".\r\n\r\nTHE FILE AS IT WAS BEFORE ITS FIRST REPAIR SINCE THE PROGRAM "
                                       "STARTED IS KEPT AS '")
                      : QStringLiteral(".\r\n\r\nTHE FILE AS IT WAS IS KEPT AS '")) +
            copy);
    // The lines are written as the change is kept, just before this is said.
    when_change_kept([text, marks = lost_marks_text(), audit = m_audit] {
        audit->told = true;
        const QString closing =
            audit->error < 0 ? in_language(QStringLiteral("'; DIE OUDITSPOOR NOEM ELKE VERANDERING."),
                                           QStringLiteral("'; THE AUDIT TRAIL NAMES EACH CHANGE."))
                             : QStringLiteral("'.\r\n\r\n") + repair_stands_text(audit->error);
        message_box(text + closing + marks, dialog_buttons::ok, dialog_icon::exclamation);
    });
}

} // namespace tavro
