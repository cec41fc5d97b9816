/*
 * Checks the parsers and formatters behind the statistics window against fixed input, then the
 * window itself on the machine running the tests. Mount, memory, os-release and processor text is
 * passed in as strings, so those results do not depend on the host. The disk space and dialog
 * tests read the real system and therefore mostly check shape, such as a unit at the end or a box
 * that is not empty.
 */
#include "common/services/desktop_environment.h"
#include "ruvavo/shell/statistics.h"
#include "ruvavo/shell/system_information.h"
#include "tests/support/qt_print.h"
#include "tests/support/test_support.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <thread>

using namespace tavro;
using namespace std::chrono_literals;

namespace {

// Tests index the parsed list, so the order matters: entry 6 is /dev/sr0, entry 7 the nfs4 share.
// The parser sees \040 as a backslash and three octal digits, the escape for a space.
const QByteArray mounts_text = "proc /proc proc rw,relatime 0 0\n"
                               "/dev/sda1 / ext4 rw,relatime 0 0\n"
                               "tmpfs /run tmpfs rw 0 0\n"
                               "/dev/sdb1 /home ext4 rw 0 0\n"
                               "/dev/sda1 /etc/hosts ext4 rw 0 0\n"
                               "/dev/loop0 /snap/core/1 squashfs ro 0 0\n"
                               "/dev/sr0 /media/cd\\040rom iso9660 ro 0 0\n"
                               "server:/export /mnt/nfs nfs4 rw 0 0\n"
                               "//srv/share /mnt/h cifs rw 0 0\n";

} // namespace

TEST(SystemInformation, MountsAreReadWithTheirEscapes)
{
    const auto mounts = parse_mounts(mounts_text);
    ASSERT_EQ(mounts.size(), 9u);
    EXPECT_EQ(mounts[6].mount_point, "/media/cd rom");
    EXPECT_EQ(mounts[7].type, "nfs4");
    // A prefix counts only at a path separator, so /homework/x belongs to / and not to /home.
    // Dot-dot parts are resolved first: /opt/../home/x lies on /home.
    struct {
        const char* path;
        const char* mount_point;
    } cases[] = {
        {"/home/user/TAVRO", "/home"},  {"/home", "/home"},          {"/homework/x", "/"},
        {"/mnt/h/KORVANDIS", "/mnt/h"}, {"/opt/../home/x", "/home"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(mount_holding(mounts, c.path).value().mount_point, c.mount_point);
    }
}

TEST(SystemInformation, DrivesAreListedOnceWithoutTheCurrentOne)
{
    const auto mounts = parse_mounts(mounts_text);
    // Naming /dev/sda1 as current leaves out both of its mounts, / and /etc/hosts. The proc, tmpfs
    // and loop-device lines must not show either.
    const drive_lists lists = list_drives(mounts, "/dev/sda1");
    EXPECT_EQ(lists.local, "/home   /media/cd rom ");
    EXPECT_EQ(lists.network, "/mnt/nfs   /mnt/h ");
    const drive_lists local_only =
        list_drives(parse_mounts("/dev/sda1 / ext4 rw 0 0\n/dev/sdc /data xfs rw 0 0\n"), "/dev/sda1");
    EXPECT_EQ(local_only.local, "/data ");
    EXPECT_EQ(local_only.network, "");
}

TEST(SystemInformation, FiguresShowInTheirPatternsAndUnits)
{
    // The second argument of grouped_number is a least digit count, padded before grouping: 512
    // with 4 becomes 0512, then 0,512. Units are decimal: 2147483647 bytes / 1,000,000 = 2147.48,
    // shown as 2,147 MB. The disk functions take kilobytes, so 123456789 / 1,000,000 gives 123 GB.
    struct {
        const char* label;
        QString shown;
        const char* expected;
    } cases[] = {
        {"four digits", grouped_number(512, 4), "0,512"},
        {"four digits grouped", grouped_number(2147, 4), "2,147"},
        {"three digits", grouped_number(5, 3), "005"},
        {"millions", grouped_number(1500000, 3), "1,500,000"},
        {"zero", grouped_number(0, 1), "0"},
        {"one digit grouped", grouped_number(123456, 1), "123,456"},
        {"memory total", total_memory_text(2147483647), "2,147 MB"},
        {"memory past 32 bits", total_memory_text(68719476736ULL), "68,719 MB"},
        {"available in MB", available_memory_text(1500000000), "1,500 MB"},
        {"available in KB", available_memory_text(800000), "800 KB"},
        {"disk total", disk_total_text(123456789), "123 GB"},
        {"disk past 32-bit kilobytes", disk_total_text(4000000000ULL), "4,000 GB"},
        {"disk free in MB", disk_free_text(500000), "500 MB"},
        {"disk free in GB", disk_free_text(123456789), "123 GB"},
        {"32-bit colours", colour_count_text(32), "4,294,967,296"},
        {"24-bit colours", colour_count_text(24), "16,777,216"},
        {"resolution", screen_resolution_text(1920, 1080), "1920 x 1080"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.shown, c.expected);
    }
}

TEST(SystemInformation, HostFilesAreRead)
{
    const QByteArray meminfo = "MemTotal:       24729976 kB\nMemFree:        21672868 kB\n"
                               "MemAvailable:   24023144 kB\nHugePages_Total:       0\n";
    EXPECT_EQ(meminfo_bytes(meminfo, "MemTotal"), 24729976ULL * 1024);
    EXPECT_EQ(meminfo_bytes(meminfo, "MemAvailable"), 24023144ULL * 1024);
    EXPECT_EQ(meminfo_bytes(meminfo, "HugePages_Total"), 0u);
    // A missing key gives no value, which a caller can tell from the real zero of HugePages_Total.
    EXPECT_EQ(meminfo_bytes(meminfo, "SwapTotal"), std::nullopt);

    const QByteArray os_release =
        "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"
        "VERSION_ID='12'\nID=debian\n";
    EXPECT_EQ(os_release_value(os_release, "PRETTY_NAME"), "Debian GNU/Linux 12 (bookworm)");
    EXPECT_EQ(os_release_value(os_release, "VERSION_ID"), "12");
    // VERSION_ID comes before ID in the text, so a search that did not match the whole key would
    // return 12 here.
    EXPECT_EQ(os_release_value(os_release, "ID"), "debian");

    EXPECT_EQ(processor_name("processor\t: 0\nvendor_id\t: GenuineIntel\nmodel name\t: Intel(R) Xeon(R)\n"),
              "Intel(R) Xeon(R)");
    EXPECT_EQ(processor_name("processor\t: 0\nBogoMIPS\t: 48.00\nModel\t: Raspberry Pi 4 Model B\n"),
              "Raspberry Pi 4 Model B");
    EXPECT_EQ(kernel_version("6.1.0-18-amd64"), "6.1");
}

TEST(SystemInformation, DiskSpaceIsAskedWithATimeLimit)
{
    QTemporaryDir dir;
    const auto space = disk_space_of(dir.path(), 5s);
    ASSERT_TRUE(space.has_value());
    EXPECT_GT(space->total_bytes, 0u);
    EXPECT_LE(space->free_bytes, space->total_bytes);
    const auto not_made_yet = disk_space_of(dir.path() + "/missing/folder", 5s);
    ASSERT_TRUE(not_made_yet.has_value());
    // A folder that does not exist is answered for the file system it would be on. Only the totals
    // are compared, as free space can change between the calls.
    EXPECT_EQ(not_made_yet->total_bytes, space->total_bytes);

    // A mount that does not answer: the caller goes on after the limit.
    const auto start = std::chrono::steady_clock::now();
    // This probe would return a value after 1 s, so an empty result comes from the 50 ms limit.
    // The 900 ms bound below fails if the caller waits for the probe. The lambda captures nothing,
    // so it uses no local of this test if it outlasts it.
    const auto hung = disk_space_of(dir.path(), 50ms, [](const QByteArray&) {
        std::this_thread::sleep_for(1s);
        return std::optional<disk_space>(disk_space{1, 1});
    });
    EXPECT_EQ(hung, std::nullopt);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 900ms);
}

TEST(StatisticsDialog, ShowsTheWorkstationsFigures)
{
    statistics dialog;
    EXPECT_EQ(dialog.windowTitle(), "STATISTICS");
    auto box = [&](const char* name) {
        auto* b = dialog.findChild<QLineEdit*>(name);
        EXPECT_NE(b, nullptr) << name;
        return b ? b->text() : QString();
    };
    EXPECT_FALSE(box("txtUserName").isEmpty());
    EXPECT_TRUE(box("txtTotalPhysicalMemory").endsWith(" MB"));
    EXPECT_TRUE(QRegularExpression("^\\d+ x \\d+$").match(box("txtScreenResolution")).hasMatch());
    EXPECT_FALSE(box("txtColors").isEmpty());
    EXPECT_FALSE(box("txtCurrentDrive").isEmpty());
    EXPECT_TRUE(box("txtTotalDiskSpace").endsWith(" GB"));
    EXPECT_FALSE(box("txtOperatingSystem").isEmpty());
    EXPECT_FALSE(box("txtProcessor").isEmpty());
    EXPECT_TRUE(dialog.txtUserName->isReadOnly());
    EXPECT_FALSE(dialog.txtLocalDrives->isReadOnly());

    // Shown first, because a dialog that was never shown is not visible anyway and the last check
    // would prove nothing.
    dialog.show();
    QTest::mouseClick(dialog.stat_exit, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
}

TEST(StatisticsDialog, FiguresFitTheirBoxesAndLabelsNameTheirUnits)
{
    QTemporaryDir dir;
    QFile os_release(dir.filePath("os-release"));
    ASSERT_TRUE(os_release.open(QIODevice::WriteOnly));
    os_release.write("PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm) School Workstation Edition\"\n");
    os_release.close();
    set_os_release_file(os_release.fileName());
    // The destructor resets the file setting even when an ASSERT leaves the test early, so later
    // tests do not look for a file deleted with the temporary folder.
    struct restore {
        ~restore() { set_os_release_file(QString()); }
    } restore_os_release;

    statistics dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.txtOperatingSystem->text(), "Debian GNU/Linux 12 (bookworm) School Workstation Edition");
    for (QLineEdit* box : dialog.findChildren<QLineEdit*>()) {
        SCOPED_TRACE(box->objectName().toStdString());
        EXPECT_GE(box->width(), box->fontMetrics().horizontalAdvance(box->text()) + 8)
            << box->text().toStdString();
        EXPECT_TRUE(dialog.rect().contains(box->mapTo(&dialog, box->rect().bottomRight())));
    }
    for (const char* name : {"txtTotalDiskSpace", "txtTotalFreeDiskSpace"}) {
        auto* box = dialog.findChild<QLineEdit*>(name);
        auto* label = dialog.findChild<QLabel*>(QStringLiteral("lbl_") + name);
        ASSERT_NE(label, nullptr);
        // The unit is the last word of the figure: 123 GB gives GB, so the label must end in (GB).
        const QString unit = box->text().section(u' ', -1);
        EXPECT_TRUE(label->text().endsWith(QStringLiteral(" (") + unit + u')'))
            << label->text().toStdString();
    }
}
