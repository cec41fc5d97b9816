#include "backup/restore_folders.h"

#include "backup/backup_start.h"
#include "backup/failure_report.h"
#include "backup/put_in_place.h"
#include "common/services/data_paths.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/record_locks.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"

#include <QRegularExpression>

#include <filesystem>

#include <sys/stat.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace tavro::backup {

namespace fs = std::filesystem;

namespace {

bool names_drive_root(const QString& folder)
{
    const QString abs = absolute_suite_path(folder);
    return abs == drive_part(abs) + u'\\';
}

// A folder no restore may empty or fill as a whole, nor hold, nor reach through a link.
struct kept_folder {
    QString path;
    // A data folder that a restore fills: it may be the target by its own name.
    bool restored_as_itself = false;
};

QString backup_work_folder(const QString& drive)
{
    return drive + QStringLiteral("\\KORVANDIS\\BACKUP");
}

QRegularExpression folder_form(const char* pattern)
{
    return QRegularExpression(QLatin1String(pattern), QRegularExpression::CaseInsensitiveOption);
}

// The folder that holds a data path's year folders: the path itself, or the folder above it
// when its own name is a year folder's.
QString year_folders_root(const QString& path, const QRegularExpression& year_folder)
{
    const QString trimmed = path.trimmed();
    if (trimmed.isEmpty() || !year_folder.match(suite_file_name(trimmed)).hasMatch())
        return trimmed;
    return parent_suite_folder(trimmed);
}

// The sub-folders of a folder whose names have the form.
QStringList folders_of_form(const QString& folder, const QRegularExpression& form)
{
    QStringList found;
    if (folder.isEmpty())
        return found;
    for (const QString& name : list_folders(folder)) {
        if (form.match(name).hasMatch())
            found.append(join_suite_path(folder, name));
    }
    return found;
}

bool named(const QString& folder, const char* name)
{
    return suite_file_name(folder).compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// The data root a folder lies in by its names: the nearest folder named KORVANDIS, else the one
// that holds the nearest learner folder (ADMIN); empty when neither.
QString data_root_of(const QString& folder)
{
    QString above_admin;
    for (QString at = absolute_suite_path(folder); !at.isEmpty() && !names_drive_root(at);
         at = parent_suite_folder(at)) {
        if (named(at, "KORVANDIS"))
            return at;
        if (above_admin.isEmpty() && named(at, "ADMIN"))
            above_admin = parent_suite_folder(at);
    }
    return names_drive_root(above_admin) ? QString() : above_admin;
}

// Where a folder leads on the disk: its suite path with every link on the way followed; the
// folder as named when that cannot be told.
QString led_to(const QString& folder)
{
    const auto host = host_path(folder);
    if (!host)
        return folder;
    std::error_code ec;
    const fs::path canonical = fs::weakly_canonical(host->toStdString(), ec);
    const QString suite = ec ? QString() : suite_path_of_host(QString::fromStdString(canonical.native()));
    return suite.isEmpty() ? folder : suite;
}

// The data roots a folder lies in: by the names of its path, and by those of the folder it leads
// to, whatever its own path is called.
QStringList data_roots_of(const QString& folder)
{
    QStringList roots;
    for (const QString& at : {folder, led_to(folder)}) {
        const QString root = data_root_of(at);
        bool listed = root.isEmpty();
        for (const QString& known : roots)
            listed = listed || same_suite_name(known, root);
        if (!listed)
            roots.append(root);
    }
    return roots;
}

// The folders of a data root that hold year folders, and the form of those folders' names.
struct year_folders {
    const char* folder;
    const char* year_folder;
};
constexpr year_folders data_root_products[] = {{"GENERAL", "^G[0-9]{4}$"}, {"STAFF", "^P[0-9]{4}$"},
                                               {"FUNDS", "^[0-9]{4}$"},    {"STOCK", "^V[0-9]{4}$"},
                                               {"HBOOKS", "^B[0-9]{4}$"},  {"ROSTER", "^R[0-9]{4}$"},
                                               {"MEDIA", "^B[0-9]{4}$"},   {"BUDGET", "^B[0-9]{4}$"}};

// The folders that must be kept from a restore into `target`: the workstation's own, and those
// of the data root the target lies in, whatever its drive (another copy of the school on a new
// server or disk has its own families, photos and years).
std::vector<kept_folder> kept_folders(const QString& target)
{
    std::vector<kept_folder> kept;
    const auto keep = [&kept](const QString& path, bool restored_as_itself = false) {
        if (!path.trimmed().isEmpty())
            kept.push_back({path.trimmed(), restored_as_itself});
    };
    const auto keep_families_and_photos = [&](const QString& learners) {
        for (const QString& folder : folders_of_form(learners, folder_form("^F[0-9]{2}$")) +
                                         folders_of_form(learners, folder_form("^FOTOS$")))
            keep(folder, true);
    };
    const QString learners = admin_data_path.trimmed();
    for (const QString& folder :
         {program_folder, backup_program_folder, running_program_folder(), program_data_folder,
          program_settings_folder, current_folder(), learners, install_root})
        keep(folder);
    // Where backups keep the users' archives: the data root's and the program drive's.
    if (!learners.isEmpty())
        keep(backup_work_folder(data_root_prefix(learners)));
    keep(backup_work_folder(drive_part(current_folder())));
    for (const QString& folder :
         {general_data_path, school_record_folder, family_data_path, staff_data_path, funds_data_path,
          stock_data_path, hbooks_data_path, timetable_data_path, media_data_path, budget_data_path})
        keep(folder, true);

    // Every data folder is worked out here from the data paths, whatever this program has set
    // of them: the family folder of every year and the photo folder in the learner folder, and
    // every year's folder of the general folder and of each product, whose own folder holds
    // them. Each is kept from a target of another name; grade folders are other_grade_overlap's.
    if (!learners.isEmpty())
        keep_families_and_photos(learners);
    const QRegularExpression general_year = folder_form("^G[0-9]{4}$");
    QStringList general_roots = {year_folders_root(general_data_path, general_year)};
    if (const QString general = general_folder_of(learners, QStringLiteral("0000")); general != learners)
        general_roots.append(parent_suite_folder(general));
    const struct {
        const QString& path;
        const char* year_folder;
    } products[] = {{staff_data_path, "^P[0-9]{4}$"},     {funds_data_path, "^[0-9]{4}$"},
                    {stock_data_path, "^V[0-9]{4}$"},     {hbooks_data_path, "^B[0-9]{4}$"},
                    {timetable_data_path, "^R[0-9]{4}$"}, {media_data_path, "^B[0-9]{4}$"},
                    {budget_data_path, "^B[0-9]{4}$"}};
    std::vector<std::pair<QString, QRegularExpression>> year_roots;
    for (const QString& root : general_roots)
        year_roots.emplace_back(root, general_year);
    for (const auto& product : products) {
        const QRegularExpression form = folder_form(product.year_folder);
        year_roots.emplace_back(year_folders_root(product.path, form), form);
    }
    for (const QString& root : data_roots_of(target)) {
        const QString root_learners = join_suite_path(root, QStringLiteral("ADMIN"));
        for (const QString& folder : {root, root_learners, join_suite_path(root, QStringLiteral("BACKUP"))})
            keep(folder);
        keep_families_and_photos(root_learners);
        for (const year_folders& product : data_root_products)
            year_roots.emplace_back(join_suite_path(root, QLatin1String(product.folder)),
                                    folder_form(product.year_folder));
    }
    for (const auto& [root, form] : year_roots) {
        if (root.isEmpty() || names_drive_root(root))
            continue;
        keep(root);
        for (const QString& folder : folders_of_form(root, form))
            keep(folder, true);
    }
    for (const QString& root : drive_roots())
        keep(root);
    return kept;
}

// A reason that names a folder (%1), in both languages.
struct reason_text {
    const char* afrikaans;
    const char* english;
};

constexpr reason_text is_root = {"DIT IS DIE WORTEL VAN 'N AANDRYWER", "IT IS THE ROOT OF A DRIVE"};
constexpr reason_text is_kept = {"DIT IS DIE GIDS %1, WAT BEHOU MOET WORD",
                                 "IT IS THE FOLDER %1, WHICH MUST BE KEPT"};
constexpr reason_text holds_kept = {"DIT BEVAT DIE GIDS %1, WAT BEHOU MOET WORD",
                                    "IT HOLDS THE FOLDER %1, WHICH MUST BE KEPT"};
constexpr reason_text in_kept = {"DIT Lê DEUR 'N SKAKEL IN DIE GIDS %1, WAT BEHOU MOET WORD",
                                 "IT LIES THROUGH A LINK IN THE FOLDER %1, WHICH MUST BE KEPT"};
constexpr reason_text is_other_grade = {"DIT IS OOK DIE GIDS %1 VAN 'N ANDER GRAAD",
                                        "IT IS ALSO THE FOLDER %1 OF ANOTHER GRADE"};
constexpr reason_text holds_other_grade = {"DIT BEVAT DIE GIDS %1 VAN 'N ANDER GRAAD",
                                           "IT HOLDS THE FOLDER %1 OF ANOTHER GRADE"};
constexpr reason_text in_other_grade = {"DIT Lê IN DIE GIDS %1 VAN 'N ANDER GRAAD",
                                        "IT LIES IN THE FOLDER %1 OF ANOTHER GRADE"};

QString reason(const reason_text& text, const QString& folder = QString())
{
    const QString words = in_language(QString::fromUtf8(text.afrikaans), QString::fromUtf8(text.english));
    return folder.isEmpty() ? words : words.arg(folder);
}

// Why `target`, on the disk, overlaps a folder that must be kept: it is that folder (but by its
// own name, where it may be), holds it, or lies in it only through a link.
QString kept_overlap(const QString& target, const kept_folder& kept)
{
    if (same_suite_path(target, kept.path))
        return kept.restored_as_itself && same_suite_name(target, kept.path) ? QString()
                                                                             : reason(is_kept, kept.path);
    if (suite_path_within(kept.path, target))
        return reason(holds_kept, kept.path);
    if (suite_path_within(target, kept.path) && !suite_path_named_within(target, kept.path))
        return reason(in_kept, kept.path);
    return QString();
}

// The grade folders beside the target and those of the learner folder, other than the target by
// its own name: a grade folder of the learner folder that a folder of the same name elsewhere
// (a weekday folder's) reaches through a link is kept as well.
QString other_grade_overlap(const QString& target)
{
    QStringList folders = {parent_suite_folder(target)};
    QStringList learner_folders = {admin_data_path.trimmed(), parent_suite_folder(led_to(target))};
    for (const QString& root : data_roots_of(target))
        learner_folders.append(join_suite_path(root, QStringLiteral("ADMIN")));
    for (const QString& learners : learner_folders) {
        bool listed = learners.isEmpty();
        for (const QString& folder : folders)
            listed = listed || same_suite_name(folder, learners);
        if (!listed)
            folders.append(learners);
    }
    for (const QString& parent : folders) {
        for (const QString& name : list_folders(parent)) {
            const QString other = join_suite_path(parent, name);
            if (!is_grade_folder_name(name) || same_suite_name(target, other))
                continue;
            if (same_suite_path(target, other))
                return suite_file_name(absolute_suite_path(target)).compare(name, Qt::CaseInsensitive) == 0
                           ? reason(is_kept, other)
                           : reason(is_other_grade, other);
            if (suite_path_within(other, target))
                return reason(holds_other_grade, other);
            if (suite_path_within(target, other))
                return reason(in_other_grade, other);
        }
    }
    return QString();
}

QString data_temp_folder()
{
    const QString root =
        admin_data_path.trimmed().isEmpty() ? program_data_folder : admin_data_path.trimmed();
    return join_suite_path(root, QStringLiteral("temp"));
}

// Whether a new folder in `parent` stays clear of `keep_clear`: not inside it, unless that is a
// drive's root, inside which every folder of its drive lies. Being new, it holds nothing.
bool clear_of(const QString& parent, const QString& keep_clear)
{
    return names_drive_root(keep_clear) || !suite_path_within(parent, keep_clear);
}

// The highest folder of `path` that does not exist yet; empty when it does.
QString first_missing(const QString& path)
{
    QString missing;
    for (QString folder = absolute_suite_path(path); !folder_exists(folder) && !names_drive_root(folder);
         folder = parent_suite_folder(folder))
        missing = folder;
    return missing;
}

// Removes `folder` and the folders above it up to `top`, each only while it is empty.
void remove_empty_folders(QString folder, const QString& top)
{
    std::error_code ec;
    for (; !names_drive_root(folder) && suite_path_named_within(folder, top);
         folder = parent_suite_folder(folder)) {
        const auto host = host_path(folder);
        if (!host || !fs::remove(host->toStdString(), ec))
            return;
    }
}

// A new folder named by the stem (a number added while the name is taken) in the first parent
// where one can be made; the parent is made when missing, and removed again when nothing could
// be made in it.
new_folder make_new_folder(const QStringList& parents, const QString& stem, const QString& keep_clear)
{
    new_folder made;
    for (const QString& parent : parents) {
        if (parent.isEmpty() || !clear_of(parent, keep_clear))
            continue;
        const QString first = join_suite_path(parent, stem);
        if (made.tried.isEmpty())
            made.tried = first;
        const QString made_above = first_missing(parent);
        const auto host_parent = host_path(parent);
        std::error_code ec;
        if (!host_parent)
            ec = std::make_error_code(std::errc::no_such_file_or_directory);
        else
            fs::create_directories(host_parent->toStdString(), ec);
        for (int n = 1; !ec; ++n) {
            const QString path = n == 1 ? first : first + u'~' + QString::number(n);
            // A name taken in any case resolves to the entry that has it, which then exists.
            const auto host = host_path(path);
            // False without an error: a folder of that name is there already.
            if (fs::create_directory(host.value_or(QString()).toStdString(), ec)) {
                made.path = path;
                made.made_above = made_above;
                return made;
            }
            if (ec == std::errc::file_exists)
                ec.clear();
        }
        if (!made.error)
            made.error = ec;
        if (!made_above.isEmpty())
            remove_empty_folders(parent, made_above);
    }
    return made;
}

} // namespace

// A learner grade's folder: L, the grade code, the year's two digits.
bool is_grade_folder_name(const QString& name)
{
    static const QRegularExpression grade(QStringLiteral("^L[0-9A-Z]{1,3}[0-9]{2}$"),
                                          QRegularExpression::CaseInsensitiveOption);
    return grade.match(name).hasMatch();
}

// A data folder's name: a grade's, the families' of a year, the photos', or a year folder of the
// general folder or a product.
bool is_data_folder_name(const QString& name)
{
    static const QRegularExpression form(
        QStringLiteral("^(L[0-9A-Z]{1,3}[0-9]{2}|F[0-9]{2}|FOTOS|[GPVBRH]?[0-9]{4})$"),
        QRegularExpression::CaseInsensitiveOption);
    return form.match(name).hasMatch();
}

namespace {

// The first folder below `folder` (links not followed) of a data folder's name, or a data root's
// or learner folder's; empty when none.
QString data_folder_below(const QString& folder)
{
    const auto host = host_path(folder);
    if (!host)
        return QString();
    std::error_code ec;
    for (fs::recursive_directory_iterator it(host->toStdString(), ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code entry_error;
        if (!it->is_directory(entry_error) || it->is_symlink(entry_error))
            continue;
        const QString name = QString::fromStdString(it->path().filename().native());
        if (is_data_folder_name(name) || name.compare(QStringLiteral("ADMIN"), Qt::CaseInsensitive) == 0 ||
            name.compare(QStringLiteral("KORVANDIS"), Qt::CaseInsensitive) == 0)
            return join_suite_path(folder, QString::fromStdString(it->path().lexically_relative(host->toStdString()).generic_string()).replace(u'/', u'\\'));
    }
    return QString();
}

} // namespace

QString why_not_filled(const QString& target)
{
    if (is_drive_root(target))
        return reason(is_root);

    for (const kept_folder& kept : kept_folders(target)) {
        if (const QString why = kept_overlap(target, kept); !why.isEmpty())
            return why;
    }
    if (const QString why = other_grade_overlap(target); !why.isEmpty())
        return why;
    // A folder that a link makes another data folder is that folder, whatever data root it lies
    // in and whatever the names on the way are.
    const QString led = led_to(target);
    const QString name = suite_file_name(led);
    if (!same_suite_name(led, target) && is_data_folder_name(name) &&
        name.compare(suite_file_name(absolute_suite_path(target)), Qt::CaseInsensitive) != 0)
        return is_grade_folder_name(name) ? reason(is_other_grade, led) : reason(is_kept, led);
    // Nor may a link make the target a folder that holds data folders, a data root of any name
    // or one's learner folder: emptied, they would go with it.
    if (!same_suite_name(led, target)) {
        if (const QString held = data_folder_below(led); !held.isEmpty())
            return reason(holds_kept, held);
    }
    return QString();
}

QString why_in_use(const QString& folder)
{
    const auto host = host_path(folder);
    if (!host)
        return QString();
    std::error_code ec;
    for (fs::directory_iterator it(host->toStdString(), ec), end; !ec && it != end; it.increment(ec)) {
        const QString name = QString::fromStdString(it->path().filename().native());
        std::error_code entry_error;
        if (!name.endsWith(QStringLiteral(".dbf"), Qt::CaseInsensitive) || !it->is_regular_file(entry_error))
            continue;
        const int fd = ::open(it->path().c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            continue;
        // A lock any open of the table holds, shared or exclusive, stands in the way of this one.
        struct flock probe {};
        probe.l_type = F_WRLCK;
        probe.l_whence = SEEK_SET;
        const bool held = ::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
        ::close(fd);
        if (held)
            return in_language(QStringLiteral("DIE TABEL ") + join_suite_path(folder, name) +
                                   QStringLiteral(" IS OOP IN TAVRO-RUVAVO OF 'N ANDER PROGRAM, OP HIERDIE OF 'N "
                                                  "ANDER WERKSTASIE; MAAK DIE GRAAD DAAR TOE EN HERWIN WEER"),
                               QStringLiteral("THE TABLE ") + join_suite_path(folder, name) +
                                   QStringLiteral(" IS OPEN IN TAVRO-RUVAVO OR ANOTHER PROGRAM, ON THIS OR ANOTHER "
                                                  "WORKSTATION; CLOSE THE GRADE THERE AND RESTORE AGAIN"));
    }
    return QString();
}

QString data_folder_holding(const QString& folder)
{
    const auto is_or_holds = [&folder](const QString& data_folder) {
        return same_suite_path(folder, data_folder) || suite_path_within(folder, data_folder);
    };
    for (const kept_folder& kept : kept_folders(folder)) {
        if (kept.restored_as_itself && is_or_holds(kept.path))
            return kept.path;
    }
    QStringList learner_folders = {admin_data_path.trimmed()};
    for (const QString& root : data_roots_of(folder))
        learner_folders.append(join_suite_path(root, QStringLiteral("ADMIN")));
    for (const QString& learners : learner_folders) {
        if (learners.isEmpty())
            continue;
        for (const QString& name : list_folders(learners)) {
            if (is_grade_folder_name(name) && is_or_holds(join_suite_path(learners, name)))
                return join_suite_path(learners, name);
        }
    }
    return QString();
}

new_folder make_work_folder(const QString& target, const QString& name)
{
    // Names are added, moved and removed past the platform's file layer.
    const outside_disk_step outside;
    const QString beside =
        names_drive_root(target) ? absolute_suite_path(target) : parent_suite_folder(target);
    return make_new_folder({beside, data_temp_folder()},
                           QStringLiteral("~") + name + QStringLiteral(".restore"), target);
}

namespace {

// A claim file that holds steps when it is claimed anew was left by a restore that was killed
// (its lock ended with its process): its steps are undone, or finished when every file was in
// place, and the journal starts afresh. What was found and done, said; empty when nothing was.
QString put_right_after_killed_restore(const QString& target, const fs::path& folder, int fd)
{
    std::string journal;
    char buffer[4096];
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        journal.append(buffer, std::size_t(n));
        at += n;
    }
    if (journal.empty())
        return QString();
    const journal_recovery recovery = undo_journal(folder, journal);
    if (::ftruncate(fd, 0) != 0) {
        // The steps stay on record; undoing them again finds nothing more to do.
    }
    const QString killed = in_language(QStringLiteral("'N HERWIN VAN ") + target +
                                           QStringLiteral(" IS AFGEBREEK VOORDAT DIT KLAAR WAS"),
                                       QStringLiteral("A RESTORE OF ") + target +
                                           QStringLiteral(" WAS STOPPED BEFORE IT ENDED"));
    switch (recovery.outcome) {
    case journal_outcome::nothing:
        return QString();
    case journal_outcome::rolled_back:
        return killed + in_language(QStringLiteral("; DIE GIDS SE VORIGE LêERS IS TERUGGESIT: DIT IS SOOS "
                                                   "VOOR DAARDIE HERWIN."),
                                    QStringLiteral("; THE FOLDER'S PREVIOUS FILES ARE BACK: IT IS AS IT WAS "
                                                   "BEFORE THAT RESTORE."));
    case journal_outcome::finished:
        return killed + in_language(QStringLiteral(", MAAR NADAT AL SY LêERS IN PLEK WAS: DIE GIDS HOU DIE "
                                                   "HERWINDE LêERS, EN DIE VORIGE LêERS WAT OPSY GESIT IS, "
                                                   "IS UITGEVEE."),
                                    QStringLiteral(", BUT AFTER ALL ITS FILES WERE IN PLACE: THE FOLDER HOLDS "
                                                   "THE RESTORED FILES, AND THE PREVIOUS FILES KEPT ASIDE "
                                                   "ARE DELETED."));
    case journal_outcome::not_whole:
        break;
    }
    const QString aside = join_suite_path(target, QString::fromStdString(recovery.aside.filename().native()));
    return killed + in_language(QStringLiteral("; NIE AL SY STAPPE KON ONGEDAAN GEMAAK WORD NIE. DIE GIDS SE "
                                               "VORIGE LêERS WAT OORBLY, IS IN ") +
                                    aside + u'.',
                                QStringLiteral("; NOT ALL OF ITS STEPS COULD BE UNDONE. THE FOLDER'S PREVIOUS "
                                               "FILES THAT REMAIN ARE IN ") +
                                    aside + u'.');
}

} // namespace

restore_claim::restore_claim(const QString& target)
{
    // A folder that is not there yet holds nothing another restore could set aside or empty.
    const auto folder = host_path(target);
    std::error_code ec;
    if (!folder || !fs::is_directory(fs::symlink_status(folder->toStdString(), ec)))
        return;
    const QString file = join_suite_path(target, restore_claim_file_name());
    const auto host = host_path(file);
    int error = ENOENT;
    // A claim whose file its holder removed as this one opened it is no claim: tried again, a
    // few times.
    for (int attempt = 0; host && attempt < 5; ++attempt) {
        const int fd = ::open(host->toStdString().c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0) {
            error = errno;
            break;
        }
        struct flock whole {};
        whole.l_type = F_WRLCK;
        whole.l_whence = SEEK_SET;
        if (::fcntl(fd, F_OFD_SETLK, &whole) != 0) {
            error = errno;
            ::close(fd);
            if (error == EAGAIN || error == EACCES) {
                m_refusal = in_language(
                    target + QStringLiteral(" WORD NOU OP HIERDIE OF 'N ANDER WERKSTASIE HERWIN; HERWIN WEER "
                                            "WANNEER DIT KLAAR IS"),
                    target + QStringLiteral(" IS BEING RESTORED NOW ON THIS OR ANOTHER WORKSTATION; RESTORE "
                                            "AGAIN WHEN THAT IS DONE"));
                return;
            }
            break;
        }
        struct stat held {};
        struct stat named {};
        if (::fstat(fd, &held) == 0 && ::stat(host->toStdString().c_str(), &named) == 0 &&
            held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
            m_fd = fd;
            m_file = host->toStdString();
            m_killed = put_right_after_killed_restore(target, folder->toStdString(), fd);
            return;
        }
        ::close(fd);
        error = EAGAIN;
    }
    m_refusal = file + in_language(QStringLiteral(" KON NIE GEMAAK WORD NIE: "), QStringLiteral(" COULD NOT BE MADE: ")) +
                system_reason(error);
}

restore_claim::~restore_claim()
{
    if (m_fd < 0)
        return;
    // Removed while still held, so that no one takes a claim on a file about to go.
    ::unlink(m_file.c_str());
    ::close(m_fd);
}

QStringList recover_killed_restores()
{
    QStringList folders;
    for (const kept_folder& kept : kept_folders(admin_data_path)) {
        if (kept.restored_as_itself)
            folders.append(kept.path);
    }
    if (const QString learners = admin_data_path.trimmed(); !learners.isEmpty()) {
        for (const QString& name : list_folders(learners)) {
            if (is_grade_folder_name(name))
                folders.append(join_suite_path(learners, name));
        }
    }
    QStringList found;
    for (const QString& folder : folders) {
        if (!file_exists(join_suite_path(folder, restore_claim_file_name())))
            continue;
        // A claim held now is a restore that runs: none to put right.
        const restore_claim claim(folder);
        if (!claim.left_by_killed_restore().isEmpty())
            found.append(claim.left_by_killed_restore());
    }
    return found;
}

void remove_new_folder(const new_folder& folder)
{
    // Names are added, moved and removed past the platform's file layer.
    const outside_disk_step outside;
    std::error_code ec;
    if (folder.path.isEmpty())
        return;
    if (const auto host = host_path(folder.path))
        fs::remove_all(host->toStdString(), ec);
    if (!folder.made_above.isEmpty())
        remove_empty_folders(parent_suite_folder(folder.path), folder.made_above);
}

} // namespace tavro::backup
