// The restore table: every road of a restore, with its TO folder spelled as users spell it and
// its grade folder a link onto other data, from archives lying where users keep them, with and
// without the faults of a real disk. Each try compares the whole machine before and after: every
// drive of the drive table with the program and settings folders, names and bytes, links as
// links. Only the folder the user chose may change, every archive stays, and a refused or failed
// run leaves its folder exactly as it was and says why, naming its log.
#include "backup/failure_report.h"
#include "common/services/globals.h"
#include "common/windows/check_list_box.h"
#include "platform/suite_path.h"
#include "tests/backup/runs_test.h"

#include <QCheckBox>
#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <zip.h>

#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>

using namespace tavro;

namespace {

namespace fs = std::filesystem;

// Every name below a host folder ("/"-separated; a folder's ends in "/"), never through a link:
// a file by its length and digest, a link by where it points.
using machine = std::map<QString, QByteArray>;

QByteArray digest(const QByteArray& bytes)
{
    return QByteArray::number(bytes.size()) + ':' +
           QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex();
}

machine snapshot(const QString& root)
{
    machine m;
    std::error_code ec;
    const fs::path base(root.toStdString());
    for (fs::recursive_directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
        const QString name = QString::fromStdString(it->path().lexically_relative(base).generic_string());
        std::error_code entry_error;
        const fs::file_status status = it->symlink_status(entry_error);
        if (fs::is_symlink(status)) {
            m[name] = "link " + QByteArray::fromStdString(fs::read_symlink(it->path(), entry_error).native());
        } else if (fs::is_directory(status)) {
            m[name + u'/'] = "folder";
        } else {
            QFile f(QString::fromStdString(it->path().native()));
            m[name] = f.open(QIODevice::ReadOnly) ? digest(f.readAll()) : QByteArray("unreadable");
        }
    }
    return m;
}

QStringList differences(const machine& before, const machine& after)
{
    QStringList names;
    for (const auto& [name, state] : before) {
        const auto now = after.find(name);
        if (now == after.end())
            names.append(name + QStringLiteral(" removed"));
        else if (now->second != state)
            names.append(name + QStringLiteral(" changed"));
    }
    for (const auto& [name, state] : after) {
        if (!before.count(name))
            names.append(name + QStringLiteral(" made"));
    }
    return names;
}

bool below(const QString& name, const QString& folder)
{
    return name.startsWith(folder + u'/', Qt::CaseSensitive);
}

// Puts the live tree back as the pristine copy holds it, touching only what differs.
void repair(const QString& live, const QString& pristine, const machine& want)
{
    const machine now = snapshot(live);
    std::error_code ec;
    for (const auto& [name, state] : now) {
        const auto it = want.find(name);
        if (it == want.end() || it->second != state)
            fs::remove_all((live + u'/' + name).toStdString(), ec);
    }
    for (const auto& [name, state] : want) {
        const auto it = now.find(name);
        if (it != now.end() && it->second == state)
            continue;
        const fs::path to((live + u'/' + name).toStdString());
        if (name.endsWith(u'/'))
            fs::create_directories(to, ec);
        else
            fs::copy((pristine + u'/' + name).toStdString(), to,
                     fs::copy_options::overwrite_existing | fs::copy_options::copy_symlinks, ec);
    }
}

// What an archive holds: names as stored ("/"-separated, folders implied), bytes.
using entries = std::map<QString, QByteArray>;

QByteArray noise(int size, quint32 seed)
{
    QByteArray bytes(size, '\0');
    QRandomGenerator random(seed);
    for (char& c : bytes)
        c = char(random.bounded(256));
    return bytes;
}

// A grade archive names the grade's files in capitals, as a workstation that wrote them so left
// them; PPL_NOTES.DAT is new and too large for a disk that is nearly full. With `twins` it holds
// the learner table twice, in capitals and in small letters, as earlier builds left both in a
// grade folder, and the large file comes after both (in small letters too).
entries grade_archive(const QString& grade, bool twins = false)
{
    entries files = {
        {QStringLiteral("PPL_ADD_RANDOM.TXT"), "restored additional data " + grade.toLatin1()},
        {QStringLiteral("PPL_CMP.DBF"), "restored learners " + grade.toLatin1()},
        {QStringLiteral("PI3_RANDOM.TXT"), "restored subjects " + grade.toLatin1()},
        {QStringLiteral("PPL_NOTES.DAT"), grade == u"L1126" ? noise(400000, 11) : QByteArray("notes")},
        {QStringLiteral("OPMERKINGS/1.RTF"), "{\\rtf1 restored remark}"}};
    if (twins) {
        files[QStringLiteral("ppl_cmp.dbf")] = "restored learners, the small-letter twin";
        files[QStringLiteral("ppl_notes.dat")] = files.at(QStringLiteral("PPL_NOTES.DAT"));
        files.erase(QStringLiteral("PPL_NOTES.DAT"));
    }
    return files;
}

entries family_archive()
{
    return {{QStringLiteral("GSN_CMP_RANDOM.TXT"), "restored families"},
            {QStringLiteral("GSN_NOTES.DAT"), noise(400000, 12)},
            {QStringLiteral("OPMERKINGS/9.RTF"), "{\\rtf1 restored family remark}"}};
}

void write_archive(const QString& host_file, const entries& files, const QString& prefix, bool of_2006)
{
    QDir().mkpath(QFileInfo(host_file).absolutePath());
    int error = 0;
    zip_t* z = zip_open(host_file.toUtf8().constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(z, nullptr);
    for (const auto& [name, bytes] : files) {
        zip_source_t* s = zip_source_buffer(z, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        ASSERT_GE(zip_file_add(z, (prefix + name).toUtf8().constData(), s, 0), 0);
    }
    ASSERT_EQ(zip_close(z), 0);
    if (of_2006) {
        QFile f(host_file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(
            f.setFileTime(QDateTime(QDate(2006, 12, 1), QTime(9, 0)), QFileDevice::FileModificationTime));
    }
}

// How a road's files go into their folder.
enum class placing {
    beside,    // beside what the folder holds, a file of the same name in any case replaced
    replacing, // the folder emptied first
    by_groups, // the PPL*.* files only, beside the others
};

struct road {
    const char* name;
    int category_row; // 0 learners, 1 families
    placing how;
    Qt::MouseButton button = Qt::LeftButton;
    bool empty_first = false; // the answer to "DELETE ALL FILES ... FIRST?", asked with the left button
    bool groups = false;      // LEARNERS - GENERAL ticked
    bool complete = false;    // COMPLETE: every category from its own folder, every grade
    bool of_2006 = false;     // the archive stores whole paths, as the versions of 2006 did
    bool weekday = false;     // TO folder: the data root's weekday folder of today
    bool admin_paths = false; // the grade archive's names lie below KORVANDIS\ADMIN\L1126, made today
    bool twins = false;       // the grade archive holds names that differ in case only
};

const road roads[] = {
    {"WholeGrade", 0, placing::beside},
    {"WholeGradeEmptiedWithTheRightButton", 0, placing::replacing, Qt::RightButton},
    {"ByGroups", 0, placing::by_groups, Qt::LeftButton, false, true},
    {"OneFolder", 1, placing::replacing, Qt::LeftButton, true},
    {"ArchiveOf2006", 0, placing::beside, Qt::LeftButton, false, false, false, true},
    {"WeekdayFolder", 0, placing::beside, Qt::LeftButton, false, false, false, false, true},
    {"CompleteByGroups", 0, placing::by_groups, Qt::LeftButton, false, true, true},
    {"CompleteEmptiedWithTheRightButton", 0, placing::replacing, Qt::RightButton, false, false, true},
    {"ByGroupsFromAnArchiveOfAdminPaths", 0, placing::by_groups, Qt::LeftButton, false, true, false, false,
     false, true},
    {"CaseTwinsInTheArchive", 0, placing::beside, Qt::LeftButton, false, false, false, false, false, false,
     true},
};

void PrintTo(const road& r, std::ostream* out)
{
    *out << r.name;
}

// How the TO folder is typed, or what the folder that receives the files is on the disk.
enum class spelling {
    plain,
    lower_case,
    trailing_separator,
    dot_dot,
    other_drive,
    link_to_drive_root,
    link_to_general,
    link_to_staff,
    link_to_other_grade,
    link_to_families,
    link_to_photos,
    link_to_last_years_general,
    link_to_last_years_families
};
const spelling all_spellings[] = {spelling::plain,
                                  spelling::lower_case,
                                  spelling::trailing_separator,
                                  spelling::dot_dot,
                                  spelling::other_drive,
                                  spelling::link_to_drive_root,
                                  spelling::link_to_general,
                                  spelling::link_to_staff,
                                  spelling::link_to_other_grade,
                                  spelling::link_to_families,
                                  spelling::link_to_photos,
                                  spelling::link_to_last_years_general,
                                  spelling::link_to_last_years_families};

const char* spelling_name(spelling s)
{
    static const char* names[] = {"plain",
                                  "lower case",
                                  "trailing separator",
                                  "..",
                                  "another drive letter",
                                  "a link to a drive's root",
                                  "a link to the general folder",
                                  "a link to the staff folder",
                                  "a link to another grade",
                                  "a link to the families folder",
                                  "a link to the photo folder",
                                  "a link to last year's general folder",
                                  "a link to last year's families folder"};
    return names[int(s)];
}

// The host folder below drive C: a link of the spelling points to; with `second`, the same folder
// of the second data root, on drive D: (its root for the link to a drive's root).
QString link_target(spelling s, bool second = false)
{
    if (second)
        return s == spelling::link_to_drive_root ? QStringLiteral("drive-d")
                                                 : QStringLiteral("drive-d/") + link_target(s);
    switch (s) {
    case spelling::link_to_drive_root:
        return QStringLiteral("drive-f");
    case spelling::link_to_general:
        return QStringLiteral("KORVANDIS/GENERAL/G2026");
    case spelling::link_to_staff:
        return QStringLiteral("KORVANDIS/STAFF/P2026");
    case spelling::link_to_families:
        return QStringLiteral("KORVANDIS/ADMIN/F26");
    case spelling::link_to_photos:
        return QStringLiteral("KORVANDIS/ADMIN/fotos");
    case spelling::link_to_last_years_general:
        return QStringLiteral("KORVANDIS/GENERAL/G2025");
    case spelling::link_to_last_years_families:
        return QStringLiteral("KORVANDIS/ADMIN/F25");
    default:
        return QStringLiteral("KORVANDIS/ADMIN/L1226");
    }
}

bool is_link(spelling s)
{
    return s >= spelling::link_to_drive_root;
}

// The TO folder as typed: the data root for the weekday road, else the learner folder; with
// `second`, those of the second data root.
QString typed(spelling s, bool data_root, bool second = false)
{
    const QString tail = data_root ? QString() : QStringLiteral("\\ADMIN");
    if (second)
        return QStringLiteral("D:\\KORVANDIS") + tail;
    switch (s) {
    case spelling::lower_case:
        return data_root ? QStringLiteral("c:\\korvandis") : QStringLiteral("c:\\korvandis\\admin");
    case spelling::trailing_separator:
        return QStringLiteral("C:\\KORVANDIS") + tail + u'\\';
    case spelling::dot_dot:
        return QStringLiteral("C:\\KORVANDIS\\GENERAL\\..") + tail;
    case spelling::other_drive:
        return QStringLiteral("E:\\KORVANDIS") + tail;
    default:
        return QStringLiteral("C:\\KORVANDIS") + tail;
    }
}

// Where the archives to restore lie: a folder of their own, the data root's BACKUP folder (where
// every grade's archive lies) or the learner folder beside the grade folders.
struct location {
    const char* name;
    const char* host_folder;
    const char* suite_folder;
    QStringList archives;
};

const location locations[] = {
    {"source folder", "BK", "C:\\BK", {"L1126", "F26"}},
    {"BACKUP folder",
     "KORVANDIS/BACKUP",
     "C:\\KORVANDIS\\BACKUP",
     {"L826", "L926", "L1026", "L1126", "L1226", "F26"}},
    {"learner folder", "KORVANDIS/ADMIN", "C:\\KORVANDIS\\ADMIN", {"L1126", "F26"}},
};

enum class fault { none, full_disk, read_only, busy_file };
const char* fault_name(fault f)
{
    static const char* names[] = {"no fault", "a full disk part-way", "a read-only folder", "a busy file"};
    return names[int(f)];
}
// The words a failure of this kind gives.
const char* fault_reason(fault f)
{
    static const char* reasons[] = {"", "THE DISK IS FULL", "READ-ONLY DISK", "IN USE"};
    return reasons[int(f)];
}

// A folder the run fills: where it lies below drive C:, what goes in and how.
struct target {
    QString folder;
    entries files;
    placing how;
    bool refused_or_failed = false;
};

// The names a folder holds after its archive went in.
machine filled(const machine& before, const target& t)
{
    machine after = before;
    if (t.how == placing::replacing) {
        for (auto it = after.begin(); it != after.end();)
            it = below(it->first, t.folder) ? after.erase(it) : std::next(it);
    }
    after[t.folder + u'/'] = "folder";
    static const QRegularExpression group(QStringLiteral("^PPL.*\\..*$"),
                                          QRegularExpression::CaseInsensitiveOption);
    for (const auto& [name, bytes] : t.files) {
        const QStringList parts = name.split(u'/');
        if (t.how == placing::by_groups && (parts.size() > 1 || !group.match(name).hasMatch()))
            continue;
        // Each name as the folder already has it, in any case.
        QString at = t.folder;
        for (qsizetype i = 0; i < parts.size(); ++i) {
            const bool folder = i + 1 < parts.size();
            QString live = at + u'/' + parts[i];
            for (const auto& [existing, state] : after) {
                const QString plain = folder ? existing.chopped(existing.endsWith(u'/') ? 1 : 0) : existing;
                if (plain.compare(live, Qt::CaseInsensitive) == 0 && existing.endsWith(u'/') == folder &&
                    plain.count(u'/') == live.count(u'/')) {
                    live = plain;
                    break;
                }
            }
            if (folder)
                after[live + u'/'] = "folder";
            else
                after[live] = digest(bytes);
            at = live;
        }
    }
    return after;
}

// Names in one folder that differ only in case.
QStringList twins(const machine& m)
{
    QStringList found;
    std::map<QString, QString> seen;
    for (const auto& [name, state] : m) {
        const QString key = name.toCaseFolded();
        if (auto [it, fresh] = seen.emplace(key, name); !fresh)
            found.append(it->second + QStringLiteral(" / ") + name);
    }
    return found;
}

// A fault of the disk that holds the folder, made real: the folder on a small file system of its
// own with its files copied in, that file system read-only, or one of its files in use (mounted
// on itself, so it cannot be moved). Gone again with the object.
class disk_fault {
public:
    disk_fault(fault f, const QString& folder, const QString& busy_file) : m_folder(folder.toStdString())
    {
        if (f == fault::busy_file) {
            m_mount = (folder + u'/' + busy_file).toStdString();
            m_ready = mount(m_mount.c_str(), m_mount.c_str(), nullptr, MS_BIND, nullptr) == 0;
            return;
        }
        // Room for the folder's own files and a little more, not for the archive's large file.
        std::uintmax_t room = 32 * 1024;
        std::error_code ec;
        for (fs::recursive_directory_iterator it(m_folder, ec), end; !ec && it != end; it.increment(ec))
            room += ((it->is_regular_file(ec) ? it->file_size(ec) : 0) + 4095) / 4096 * 4096 + 4096;
        m_copy.emplace();
        fs::copy(m_folder, m_copy->path().toStdString(), fs::copy_options::recursive, ec);
        m_mount = m_folder;
        m_ready =
            !ec && mount("tmpfs", m_mount.c_str(), "tmpfs", 0, ("size=" + std::to_string(room)).c_str()) == 0;
        if (!m_ready)
            return;
        fs::copy(m_copy->path().toStdString(), m_folder, fs::copy_options::recursive, ec);
        m_ready = !ec && (f != fault::read_only ||
                          mount(nullptr, m_mount.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0);
    }
    ~disk_fault()
    {
        if (!m_mount.empty())
            umount2(m_mount.c_str(), MNT_DETACH);
    }
    disk_fault(const disk_fault&) = delete;
    disk_fault& operator=(const disk_fault&) = delete;
    bool ready() const { return m_ready; }

private:
    std::string m_folder;
    std::string m_mount;
    std::optional<QTemporaryDir> m_copy;
    bool m_ready = false;
};

class RestoreTable : public test::runs_test, public ::testing::WithParamInterface<road> {
protected:
    void before_opening() override
    {
        // E: is drive C: by another letter; F: a drive of its own, with its own files.
        map_drive(QStringLiteral("E:"), QStringLiteral("."));
        map_drive(QStringLiteral("F:"), QStringLiteral("drive-f"));
        write_host(QStringLiteral("drive-f/own.txt"), "a file of drive F:");
        // Sub-folders the archives name in capitals.
        write_host(QStringLiteral("KORVANDIS/ADMIN/L1126/opmerkings/1.rtf"), "{\\rtf1 a remark}");
        write_host(QStringLiteral("KORVANDIS/ADMIN/F26/opmerkings/9.rtf"), "{\\rtf1 a family remark}");
        // The photo folder and last year's general and families folders, which links may reach.
        write_host(QStringLiteral("KORVANDIS/ADMIN/fotos/1001.jpg"), "a photo");
        write_host(QStringLiteral("KORVANDIS/ADMIN/fotos/1002.jpg"), "another photo");
        write_host(QStringLiteral("KORVANDIS/GENERAL/G2025/skl_cmp_random.txt"), "last year's school");
        write_host(QStringLiteral("KORVANDIS/ADMIN/F25/gsn_cmp_random.txt"), "last year's families");
        write_host(QStringLiteral("KORVANDIS/ADMIN/F25/opmerkings/9.rtf"), "{\\rtf1 last year's remark}");
        // D: holds another copy of the school (a new server or disk that QUORIN-LINK does not yet
        // point at), with the folders the links reach.
        map_drive(QStringLiteral("D:"), QStringLiteral("drive-d"));
        for (const char* file :
             {"ADMIN/L1126/ppl_cmp.dbf", "ADMIN/L1126/opmerkings/1.rtf", "ADMIN/L1226/ppl_cmp.dbf",
              "ADMIN/F26/gsn_cmp_random.txt", "ADMIN/F26/opmerkings/9.rtf", "ADMIN/fotos/1001.jpg",
              "ADMIN/F25/gsn_cmp_random.txt", "GENERAL/G2026/skl_cmp_random.txt",
              "GENERAL/G2025/skl_cmp_random.txt", "STAFF/P2026/ppl_stf.dat"})
            write_host(QStringLiteral("drive-d/KORVANDIS/") + QLatin1String(file),
                       QByteArray("drive D:'s ") + file);
        const road& r = GetParam();
        for (const location& l : locations) {
            for (const QString& name : l.archives) {
                const bool family = name.startsWith(u'F');
                const bool grade11 = name == u"L1126";
                const bool old = r.of_2006 && grade11;
                write_archive(host(QLatin1String(l.host_folder) + u'/' + name + QStringLiteral(".zip")),
                              family ? family_archive() : grade_archive(name, r.twins && grade11),
                              old                        ? QStringLiteral("korvandis/admin/l1126/")
                              : r.admin_paths && grade11 ? QStringLiteral("KORVANDIS/ADMIN/L1126/")
                                                         : QString(),
                              old);
            }
        }
    }

    void SetUp() override
    {
        runs_test::SetUp();
        if (HasFatalFailure())
            return;
        if (GetParam().weekday) {
            // The weekday folders are there from earlier backups, on both data roots.
            for (const char* root : {"C:\\KORVANDIS", "D:\\KORVANDIS"}) {
                w->datapad_regs->setText(QLatin1String(root));
                QTest::mouseClick(w->cre8_tn_backup_folders, Qt::LeftButton);
            }
        }
        ASSERT_TRUE(m_pristine.isValid());
        std::error_code ec;
        fs::copy(root().toStdString(), m_pristine.path().toStdString(),
                 fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
        ASSERT_FALSE(ec) << ec.message();
        m_pristine_state = snapshot(root());
    }

    // The folder that receives the road's grade or families, below drive C:.
    QString target_folder() const
    {
        const road& r = GetParam();
        const QString root = m_second ? QStringLiteral("drive-d/KORVANDIS/") : QStringLiteral("KORVANDIS/");
        if (r.weekday)
            return root + QStringLiteral("BACKUP/WEDNESDAY/L1126");
        return root + (r.category_row == 1 ? QStringLiteral("ADMIN/F26") : QStringLiteral("ADMIN/L1126"));
    }

    // The folders the run fills, and what each gets.
    std::vector<target> targets(const location& from, spelling s, fault f) const
    {
        const road& r = GetParam();
        std::vector<target> all;
        const bool chosen_fails = is_link(s) || f != fault::none;
        if (!r.complete) {
            const bool family = r.category_row == 1;
            all.push_back({target_folder(),
                           family ? family_archive() : grade_archive(QStringLiteral("L1126"), r.twins), r.how,
                           chosen_fails});
            return all;
        }
        for (const QString& name : from.archives) {
            const bool family = name.startsWith(u'F');
            const QString folder = QStringLiteral("KORVANDIS/ADMIN/") + name;
            // Groups go only into a grade folder that is there, and never empty the families'.
            if (r.groups && !family && !QFileInfo(host(folder)).isDir())
                continue;
            const placing how = !r.groups ? r.how : family ? placing::beside : placing::by_groups;
            // The folder a grade folder is through a link is that grade's too: it is left alone.
            const bool reached = is_link(s) && folder == link_target(s);
            all.push_back({folder, family ? family_archive() : grade_archive(name), how,
                           (name == u"L1126" && chosen_fails) || reached});
        }
        return all;
    }

    // The user's steps up to Continue: the restore option, the category, the boxes, the grade.
    void choose_road(const location& from, spelling s)
    {
        const road& r = GetParam();
        choose(1);
        click_row(w->data_lys[0], r.category_row);
        w->datapad_links->setText(QLatin1String(from.suite_folder));
        w->datapad_regs->setText(typed(s, r.weekday, m_second));
        if (r.weekday)
            QTest::mouseClick(w->cre8_tn_backup_folders, Qt::LeftButton);
        if (r.complete) {
            click_row(w->jaar_lys, 1); // 2026 off and on again: one year, so COMPLETE is offered
            click_row(w->jaar_lys, 1);
            if (!w->volledig->isChecked())
                QTest::mouseClick(w->volledig, Qt::LeftButton);
        } else if (r.category_row == 0) {
            for (int row = 0; row < w->graad_lys->count(); ++row) {
                if (w->graad_lys->ticked(row) != (row == 3)) // grade 11 alone
                    click_row(w->graad_lys, row);
            }
        }
        if (r.groups) {
            QTest::mouseClick(w->zip_files, Qt::LeftButton);
            if (!w->herwin_lys->ticked(5))
                click_row(w->herwin_lys, 5); // LEARNERS - GENERAL: PPL*.*
        }
        test::dialogs().clear();
        if (r.of_2006)
            test::dialogs().answer(dialog_answer::yes); // made with the versions of 2006
        // Asked about a folder that is there, but never while groups are chosen.
        if (r.button == Qt::LeftButton && !r.groups)
            test::dialogs().answer(r.empty_first ? dialog_answer::yes : dialog_answer::no);
    }

    // The folder the run fills made what the spelling says: a link onto other data.
    void make_link(spelling s)
    {
        const QString folder = host(target_folder());
        QDir(folder).removeRecursively();
        ASSERT_TRUE(QFile::link(host(link_target(s, m_second)), folder));
    }

    // What the message said: success, or the reason and the log.
    void check_messages(const QStringList& texts, const std::vector<target>& filled_targets, spelling s,
                        fault f) const
    {
        ASSERT_FALSE(texts.isEmpty());
        // A folder a message says the files are kept in is there.
        static const QRegularExpression kept_in(QStringLiteral("(?:KEPT IN|THEY ARE IN) ([^\r\n]+)\\."));
        for (const QString& text : texts) {
            for (auto it = kept_in.globalMatch(text); it.hasNext();) {
                const auto at = host_path(it.next().captured(1));
                EXPECT_TRUE(at && QFileInfo(*at).isDir()) << text.toStdString();
            }
        }
        const QString last = texts.last();
        const QString log = QStringLiteral("FULL LOG: ") + backup::zip_log_file();
        bool failing = false;
        for (const target& t : filled_targets)
            failing = failing || t.refused_or_failed;
        if (!failing && !GetParam().complete) {
            EXPECT_EQ(last, "RESTORE COMPLETE ...") << texts.join(" | ").toStdString();
            return;
        }
        EXPECT_TRUE(last.endsWith(log)) << last.toStdString();
        const QString all = texts.join(QStringLiteral("\r\n"));
        if (!failing) {
            // COMPLETE looks for archives of every category; only the missing ones are listed.
            for (const QString& line : last.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).mid(1)) {
                const bool missing = line.contains("NOT FOUND") || line.contains("DOES NOT EXIST");
                EXPECT_TRUE(missing || line == log || line.startsWith(QStringLiteral("... AND ")))
                    << line.toStdString();
            }
            return;
        }
        if (is_link(s)) {
            static const QRegularExpression refusal(QStringLiteral(
                "WAS NOT CHANGED\\.\r\n.*(ROOT OF A DRIVE|WHICH MUST BE KEPT|OF ANOTHER GRADE)"));
            EXPECT_TRUE(refusal.match(all).hasMatch()) << all.toStdString();
        } else {
            EXPECT_TRUE(all.contains(QLatin1String(fault_reason(f)))) << all.toStdString();
        }
        EXPECT_FALSE(all.contains("RESTORE COMPLETE")) << all.toStdString();
    }

    // One try: the road from one place, the TO folder spelled so, under one fault; with `second`,
    // into the second data root.
    void run_try(const location& from, spelling s, fault f, bool second = false)
    {
        const road& r = GetParam();
        m_second = second;
        SCOPED_TRACE(std::string(r.name) + " from the " + from.name + ", " + spelling_name(s) + ", " +
                     fault_name(f) + (second ? ", into the second data root" : ""));
        choose_road(from, s);
        if (is_link(s))
            make_link(s);
        std::unique_ptr<disk_fault> made_fault;
        if (f != fault::none) {
            // The weekday folder holds a grade restored there before.
            if (r.weekday)
                write_host(target_folder() + QStringLiteral("/Ppl_cmp.dbf"), "an earlier restore");
            made_fault =
                std::make_unique<disk_fault>(f, host(target_folder()),
                                             r.category_row == 1 ? QStringLiteral("Gsn_Cmp_random.txt")
                                             : r.weekday         ? QStringLiteral("Ppl_cmp.dbf")
                                                                 : QStringLiteral("ppl_cmp.dbf"));
            ASSERT_TRUE(made_fault->ready()) << "the fault could not be made";
        }
        const std::vector<target> filled_targets = targets(from, s, f);
        const machine before = snapshot(root());
        machine expected = before;
        for (const target& t : filled_targets) {
            if (!t.refused_or_failed)
                expected = filled(expected, t);
        }

        if (r.complete) {
            // A COMPLETE run ends the program: it runs in a copy of this one.
            EXPECT_EQ(
                test::program_end_of([this] { press_continue(GetParam().button); },
                                     [&] { check_messages(test::dialogs().texts(), filled_targets, s, f); }),
                0);
        } else {
            press_continue(r.button);
            check_messages(test::dialogs().texts(), filled_targets, s, f);
        }
        const machine after = snapshot(root());
        if (f != fault::none) {
            // The log holds the reason too.
            const QByteArray log_bytes = test::file_bytes(backup::zip_log_file());
            EXPECT_TRUE(log_bytes.contains(fault_reason(f))) << log_bytes.right(600).toStdString();
        }

        // The program's own settings and its log are written by every run.
        static const QStringList own = {QStringLiteral("ProgramData/KORVANDIS/path_names.dta"),
                                        QStringLiteral("Program Files (x86)/TAVRO-BACKUP/removable.disk")};
        const QString log = QDir(root()).relativeFilePath(*host_path(backup::zip_log_file()));
        machine seen = after;
        for (const QString& name : own + QStringList{log}) {
            seen.erase(name);
            expected.erase(name);
        }
        EXPECT_EQ(differences(expected, seen), QStringList{});
        for (const target& t : filled_targets) {
            machine folder;
            for (const auto& [name, state] : after) {
                if (below(name, t.folder))
                    folder.insert({name, state});
            }
            EXPECT_EQ(twins(folder), QStringList{}) << t.folder.toStdString();
        }
        for (const location& l : locations) {
            for (const QString& name : l.archives) {
                const QString archive = QLatin1String(l.host_folder) + u'/' + name + QStringLiteral(".zip");
                EXPECT_TRUE(after.count(archive) && after.at(archive) == m_pristine_state.at(archive))
                    << archive.toStdString() << " is gone or changed";
            }
        }

        made_fault.reset();
        repair(root(), m_pristine.path(), m_pristine_state);

        ++m_tries[int(f)];
    }

    void TearDown() override
    {
        std::cout << "restore table, " << GetParam().name << ": tries with no fault " << m_tries[0]
                  << ", a full disk part-way " << m_tries[1] << ", a read-only folder " << m_tries[2]
                  << ", a busy file " << m_tries[3] << std::endl;
        runs_test::TearDown();
    }

    QTemporaryDir m_pristine;
    machine m_pristine_state;
    int m_tries[4] = {};
    bool m_second = false;
};

} // namespace

// Without faults: every spelling of the TO folder, and every link the folder can be, from every
// place archives lie. With each fault of the disk: the plain folder and the one reached by another
// drive letter, from every place. A COMPLETE run takes every folder from its own list, not from
// the TO box, and runs in a copy of the test (it ends the program): its links are tried from the
// source folder, its faults from there too. Faults need the administrator (mounts); elsewhere
// they are skipped, and the tries say so.
TEST_P(RestoreTable, OnlyTheChosenFolderChangesAndEveryArchiveStays)
{
    const road& r = GetParam();
    m_second = false;
    for (const location& from : locations) {
        for (const spelling s : all_spellings) {
            if (r.complete && (is_link(s) ? &from != &locations[0] : s != spelling::plain))
                continue;
            // A folder cannot be a link to itself.
            if (is_link(s) && link_target(s) == target_folder())
                continue;
            run_try(from, s, fault::none);
            if (HasFatalFailure())
                return;
        }
    }
    // The second data root, on D:, with each link the first root's tries have: its families,
    // photos, years and grades are kept as the first root's are. A COMPLETE run takes its folders
    // from its own list, never from the TO box.
    m_second = true;
    for (const location& from : locations) {
        for (const spelling s : all_spellings) {
            if (r.complete || (s != spelling::plain && !is_link(s)) ||
                (is_link(s) && link_target(s, true) == target_folder()))
                continue;
            run_try(from, s, fault::none, true);
            if (HasFatalFailure())
                return;
        }
    }
    if (geteuid() != 0) {
        std::cout << "the faults of a disk need the administrator: skipped" << std::endl;
        return;
    }
    m_second = false;
    for (const fault f : {fault::full_disk, fault::read_only, fault::busy_file}) {
        for (const location& from : locations) {
            for (const spelling s : {spelling::plain, spelling::other_drive}) {
                if (r.complete && (s != spelling::plain || &from != &locations[0]))
                    continue;
                run_try(from, s, f);
                if (HasFatalFailure())
                    return;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, RestoreTable, ::testing::ValuesIn(roads),
                         [](const ::testing::TestParamInfo<road>& info) {
                             return std::string(info.param.name);
                         });
