/*
 * Gathers the facts about a Linux workstation from /proc, statvfs, sysinfo and uname and turns
 * them into display texts. The parsing and formatting functions work on what they are handed,
 * while read_system_information reads the sources and joins the results. The mount table is parsed
 * once and serves both the current drive and the drive lists. A source that cannot be read leads
 * to a fallback or an empty text, not to an error.
 */
#include "ruvavo/shell/system_information.h"

#include "common/services/desktop_environment.h"
#include "common/services/window_helpers.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include <pwd.h>
#include <sys/statvfs.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace tavro {

namespace {

// /proc/mounts escapes blanks, tabs, line ends and backslashes as three octal digits.
QString decode_mount_field(const QByteArray& field)
{
    // Bytes are collected first and turned into text at the end, because one character may be made
    // of several bytes. "/media/USB\040DISK" becomes "/media/USB DISK", octal 040 being the blank.
    QByteArray out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        // A backslash without three characters after it, or with ones that are not octal, is
        // copied as it stands.
        if (field[i] == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int code = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out.append(static_cast<char>(code));
                i += 3;
                continue;
            }
        }
        out.append(field[i]);
    }
    return QString::fromLocal8Bit(out);
}

// Anything not above zero gives 0 before the conversion to an unsigned type; halves round up, so
// 2.5 gives 3.
std::uint64_t rounded(double x)
{
    return x <= 0 ? 0 : static_cast<std::uint64_t>(std::llround(x));
}

// An unreadable file and an empty one look the same to the callers: no facts.
QByteArray read_host_file(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

} // namespace

std::vector<mount_entry> parse_mounts(const QByteArray& text)
{
    std::vector<mount_entry> mounts;
    for (const QByteArray& line : text.split('\n')) {
        // Splitting comes before decoding. Blanks inside a field are still escaped here, and
        // decoding first would shift the columns. The empty piece after the last line end has too
        // few fields and is skipped.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 3)
            continue;
        // The order of the table is kept, since mount_holding relies on it.
        mounts.push_back(
            {decode_mount_field(fields[0]), decode_mount_field(fields[1]), decode_mount_field(fields[2])});
    }
    return mounts;
}

// The whole type must match, case included: "fuse.sshfs" counts as network, plain "fuse" does not.
bool is_network_file_system(const QString& type)
{
    static const QSet<QString> network = {
        QStringLiteral("nfs"),         QStringLiteral("nfs4"),
        QStringLiteral("cifs"),        QStringLiteral("smb3"),
        QStringLiteral("smbfs"),       QStringLiteral("ncpfs"),
        QStringLiteral("afs"),         QStringLiteral("coda"),
        QStringLiteral("ceph"),        QStringLiteral("glusterfs"),
        QStringLiteral("lustre"),      QStringLiteral("9p"),
        QStringLiteral("davfs"),       QStringLiteral("fuse.sshfs"),
        QStringLiteral("fuse.rclone"), QStringLiteral("fuse.glusterfs"),
    };
    return network.contains(type);
}

std::optional<mount_entry> mount_holding(const std::vector<mount_entry>& mounts, const QString& host_path)
{
    // Only the text of the path is compared: touching a path on a dead mount would hang.
    const QString path = QDir::cleanPath(host_path);
    // The longest mount point that holds the path wins: with "/" and "/home" mounted,
    // "/home/school" is on "/home". The slash added in the comparison keeps "/home2" from counting
    // as inside "/home". At equal length the later entry wins, as a later mount on the same point
    // hides the earlier one.
    std::optional<mount_entry> best;
    for (const mount_entry& m : mounts) {
        const QString point = QDir::cleanPath(m.mount_point);
        const bool holds = point == u"/" || path == point || path.startsWith(point + u'/');
        if (holds && (!best || point.size() >= QDir::cleanPath(best->mount_point).size()))
            best = m;
    }
    return best;
}

drive_lists list_drives(const std::vector<mount_entry>& mounts, const QString& current_device)
{
    drive_lists lists;
    // The current device counts as seen from the start, so it is not listed again. A device
    // mounted at several points appears only under its first.
    QSet<QString> seen{current_device};
    for (const mount_entry& m : mounts) {
        const bool network = is_network_file_system(m.type);
        // Asking for "/dev/" drops entries such as proc and tmpfs, whose device is only a name.
        const bool disk = m.device.startsWith(QStringLiteral("/dev/")) && m.type != u"squashfs";
        if ((!network && !disk) || seen.contains(m.device))
            continue;
        seen.insert(m.device);
        (network ? lists.network : lists.local) += QStringLiteral("  ") + m.mount_point + u' ';
    }
    // Each entry was added as two blanks, the mount point and one blank; the leading two are cut
    // here, giving "/mnt/a   /mnt/b ".
    for (QString* list : {&lists.local, &lists.network}) {
        if (!list->isEmpty())
            list->remove(0, 2);
    }
    return lists;
}

std::optional<std::uint64_t> meminfo_bytes(const QByteArray& meminfo, const QString& field)
{
    // The multi-line option makes the anchors match at each line, so one pass goes over the whole
    // text.
    static const QRegularExpression line_form(QStringLiteral(R"(^(\S+):\s*(\d+)\s*(kB)?\s*$)"),
                                              QRegularExpression::MultilineOption);
    auto it = line_form.globalMatch(QString::fromLatin1(meminfo));
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(1) != field)
            continue;
        const std::uint64_t n = m.captured(2).toULongLong();
        // A kB here is 1024 bytes: "MemTotal: 8000000 kB" gives 8192000000. A number without a
        // unit is returned unchanged.
        return m.captured(3).isEmpty() ? n : n * 1024;
    }
    return std::nullopt;
}

QString grouped_number(std::uint64_t value, int min_digits)
{
    // Zeros are added before the commas, so min_digits counts digits only: 85 with a minimum of 4
    // gives "0,085".
    QString digits = QString::number(value).rightJustified(min_digits, u'0');
    // Working from the right keeps the remaining positions valid: 1234567 becomes "1234,567", then
    // "1,234,567".
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, u',');
    return digits;
}

QString total_memory_text(std::uint64_t bytes)
{
    // Megabytes are decimal here: 8192000000 bytes show as "8,192 MB".
    return grouped_number(rounded(bytes / 1e6), 4) + QStringLiteral(" MB");
}

QString available_memory_text(std::uint64_t bytes)
{
    // Exactly 1000000 bytes still shows in the smaller unit, as "1,000 KB".
    if (bytes > 1000000)
        return grouped_number(rounded(bytes / 1e6), 3) + QStringLiteral(" MB");
    return grouped_number(rounded(bytes / 1e3), 3) + QStringLiteral(" KB");
}

QString disk_total_text(std::uint64_t kilobytes)
{
    // The argument counts thousands of bytes, so 500107862 gives "500 GB".
    return grouped_number(rounded(kilobytes / 1e6), 1) + QStringLiteral(" GB");
}

QString disk_free_text(std::uint64_t kilobytes)
{
    // 1400000 gives "1 GB" and 850000 gives "850 MB". The blank before the unit is needed by the
    // statistics dialog, which takes the unit for its label from there.
    if (kilobytes > 1000000)
        return grouped_number(rounded(kilobytes / 1e6), 1) + QStringLiteral(" GB");
    return grouped_number(rounded(kilobytes / 1e3), 1) + QStringLiteral(" MB");
}

QString screen_resolution_text(int width, int height)
{
    return QString::number(width) + QStringLiteral(" x ") + QString::number(height);
}

QString colour_count_text(int depth)
{
    // Shifting a 64-bit one by a negative count or by 64 and more is undefined in C++. A depth of
    // 24 gives "16,777,216".
    if (depth < 0 || depth > 63)
        return QString();
    return grouped_number(std::uint64_t{1} << depth, 4);
}

std::optional<disk_space> query_statvfs(const QByteArray& host_folder)
{
    // A folder not made yet is on the disk of its nearest existing parent.
    QByteArray path = host_folder;
    struct statvfs s {};
    while (statvfs(path.constData(), &s) != 0) {
        const qsizetype cut = path.lastIndexOf('/');
        // Only a missing path leads on to the parent; other errors, a name with no slash left, and
        // a failing root end the search.
        if (errno != ENOENT || cut < 0 || path == "/")
            return std::nullopt;
        // The parent of "/opt" is "/", which cutting at the slash would turn into an empty path.
        path = cut == 0 ? QByteArray("/") : path.left(cut);
    }
    // statvfs counts blocks in units of f_frsize; f_bsize serves when that is zero. f_bavail
    // leaves out blocks reserved for the superuser.
    const std::uint64_t unit = s.f_frsize ? s.f_frsize : s.f_bsize;
    return disk_space{std::uint64_t{s.f_blocks} * unit, std::uint64_t{s.f_bavail} * unit};
}

std::optional<disk_space> disk_space_of(const QString& host_folder, std::chrono::milliseconds limit,
                                        disk_space_query query)
{
    struct answer {
        std::mutex mutex;
        std::condition_variable ready;
        bool done = false;
        std::optional<disk_space> space;
    };
    // Caller and thread share ownership, so a thread that answers after the time-out still writes
    // into live memory.
    auto shared = std::make_shared<answer>();
    // A dead network mount can block statvfs for minutes; the thread is left to finish on
    // its own and the dialog goes on without the figures.
    std::thread([shared, query = std::move(query), path = QFile::encodeName(host_folder)] {
        // The query runs before the mutex is taken. Under the lock, a blocked query would also
        // keep the caller from returning at its limit.
        const std::optional<disk_space> space = query(path);
        const std::lock_guard lock(shared->mutex);
        shared->space = space;
        shared->done = true;
        shared->ready.notify_all();
    }).detach();
    std::unique_lock lock(shared->mutex);
    // The flag covers an answer that came before the wait began, and spurious wake-ups. An empty
    // result means either a time-out or a failed query.
    if (!shared->ready.wait_for(lock, limit, [&] { return shared->done; }))
        return std::nullopt;
    return shared->space;
}

QString processor_name(const QByteArray& cpuinfo)
{
    // The keys are the outer loop, so their order decides, not the order of the lines. Case
    // counts: "Model" does not pick up the numeric "model" line of x86 processors. Empty values
    // are passed over.
    for (const char* key : {"model name", "Model", "Hardware", "cpu model", "cpu"}) {
        for (const QByteArray& raw : cpuinfo.split('\n')) {
            const qsizetype colon = raw.indexOf(':');
            if (colon < 0 || raw.left(colon).trimmed() != key)
                continue;
            const QString v = QString::fromUtf8(raw.mid(colon + 1)).trimmed();
            if (!v.isEmpty())
                return v;
        }
    }
    return QString();
}

QString kernel_version(const QString& release)
{
    // "5.15.0-91-generic" gives "5.15"; a release that does not start with two numbers is returned
    // whole.
    static const QRegularExpression form(QStringLiteral(R"(^(\d+)\.(\d+))"));
    const QRegularExpressionMatch m = form.match(release);
    return m.hasMatch() ? m.captured(1) + u'.' + m.captured(2) : release;
}

system_information read_system_information(const QString& program_host_folder)
{
    system_information info;
    info.user_name = windows_user_name();

    const QByteArray meminfo = read_host_file(QStringLiteral("/proc/meminfo"));
    std::optional<std::uint64_t> total = meminfo_bytes(meminfo, QStringLiteral("MemTotal"));
    std::optional<std::uint64_t> available = meminfo_bytes(meminfo, QStringLiteral("MemAvailable"));
    struct sysinfo si {};
    // sysinfo fills in only the figure that /proc/meminfo did not give. Its counts are in units of
    // mem_unit bytes.
    if ((!total || !available) && sysinfo(&si) == 0) {
        total = total.value_or(std::uint64_t{si.totalram} * si.mem_unit);
        available = available.value_or(std::uint64_t{si.freeram} * si.mem_unit);
    }
    // Without a total both memory texts stay empty, even when the available figure was read.
    if (total.value_or(0) > 0) {
        info.total_memory = total_memory_text(*total);
        info.available_memory = available_memory_text(available.value_or(0));
    }

    const std::vector<mount_entry> mounts = parse_mounts(read_host_file(QStringLiteral("/proc/mounts")));
    const std::optional<mount_entry> current = mount_holding(mounts, program_host_folder);
    if (current)
        info.current_drive = current->mount_point;
    // The limit is the longest the dialog waits for the disk. The byte counts are divided by 1000
    // because the text functions expect decimal kilobytes.
    if (const auto space = disk_space_of(program_host_folder, std::chrono::milliseconds(1500))) {
        info.total_disk_space = disk_total_text(rounded(space->total_bytes / 1e3));
        info.free_disk_space = disk_free_text(rounded(space->free_bytes / 1e3));
    }
    const drive_lists drives = list_drives(mounts, current ? current->device : QString());
    info.local_drives = drives.local;
    info.network_drives = drives.network;

    info.operating_system = fix_number_separators();
    // Zeroed so that the machine name used further down is an empty text, not stray bytes, when
    // uname fails.
    utsname uts{};
    if (uname(&uts) == 0) {
        if (info.operating_system.isEmpty())
            info.operating_system = QString::fromLocal8Bit(uts.sysname);
        info.version = kernel_version(QString::fromLocal8Bit(uts.release));
        info.build_number = QString::fromLocal8Bit(uts.release);
    }
    info.processor = processor_name(read_host_file(QStringLiteral("/proc/cpuinfo")));
    // When no key in cpuinfo gave a name, the machine type, such as "x86_64", is shown.
    if (info.processor.isEmpty())
        info.processor = QString::fromLocal8Bit(uts.machine);
    return info;
}

} // namespace tavro
