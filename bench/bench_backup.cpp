// A backup and a restore of a generated data root of over 200 MB (learner grades, families,
// staff and the general folder), each timed beside `zip -r -6` and `unzip -o` of the same root
// in the same run; then the backup of one grade folder of 225 MB (its data files and the
// learners' photos) beside `zip -r -6` of that folder. Goals: backup at most half the time of
// zip, restore at most 0.8 of unzip, the one folder at most 0.6 of zip.
#include "bench/bench_school.h"
#include "backup/folder_zip.h"
#include "common/services/globals.h"
#include "platform/suite_path.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>

#include <sys/resource.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace tavro;

// 4 MiB for each generated data file: seven in each of the eight folders make 224 MiB, and fifty
// in the single grade folder make 200 MiB.
constexpr qint64 file_size = 4 * 1024 * 1024;

// Record-like data: fixed-length records of names, numbers and blanks, as the data files hold.
QByteArray record_data(QRandomGenerator& random, qint64 size)
{
    static const char* words[] = {"VAN DER MERWE", "NKOSI",  "PRETORIUS", "DLAMINI", "BOTHA",  "MOKOENA",
                                  "SMITH",         "NAIDOO", "JOHANNES",  "THANDI",  "PIETER", "LERATO"};
    // Each record is 30 + 30 + 12 + 8 + 48 = 128 bytes, since no word is longer than 30 characters
    // and the number below has at most eight digits, so padding never leaves a field longer than
    // its width.
    QByteArray bytes;
    bytes.reserve(size);
    while (bytes.size() < size) {
        QByteArray record = QByteArray(words[random.bounded(12)]).leftJustified(30, ' ');
        record += QByteArray(words[random.bounded(12)]).leftJustified(30, ' ');
        record += QByteArray::number(random.bounded(100000000)).rightJustified(12, '0');
        // Eight random bytes a record stand beside the repeated names and blanks, so the data
        // compresses well but not to almost nothing.
        for (int i = 0; i < 8; ++i)
            record.append(char(random.bounded(256)));
        record += QByteArray(48, ' ');
        bytes += record;
    }
    // The loop stops at the first whole record that reaches the size, so it can overshoot by up to
    // 127 bytes. At 4 MiB the records fit exactly (32,768 of them) and nothing is cut.
    bytes.truncate(size);
    return bytes;
}

// Makes the parent folders first, because QFile creates a file but not the folders above it. The
// result is false when the file can't be opened or takes fewer bytes than given.
bool write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The processor seconds of the finished child processes so far.
double children_processor_seconds()
{
    // The system counts a child here only once it has ended and been waited for, and the figure is
    // a running total. A caller therefore reads it before and after a run of seconds_of and
    // subtracts.
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Runs a program to its end in the given folder and returns the wall-clock seconds, with the
// starting of the process included. A program that can't start or that exits with a code other
// than zero goes to bench_fail instead of giving a time.
double seconds_of(const QString& program, const QStringList& arguments, const QString& folder)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Normal output is dropped while errors still reach the bench's own error stream.
    process.setStandardOutputFile(QProcess::nullDevice());
    const stopwatch clock;
    process.start(program, arguments);
    // The -1 turns off QProcess's default limit of 30 seconds, which a slow archive run could
    // pass.
    if (!process.waitForFinished(-1) || process.exitCode() != 0)
        bench_fail(qPrintable(program + QStringLiteral(" failed")));
    return clock.seconds();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const bench_school school({.staff = true, .grades = {"8", "9", "10", "11", "12"}});
    const QString root = school.root();
    // The fixed seed gives the same bytes on every run, so ratios from different runs compare the
    // same work.
    QRandomGenerator random(2026);
    const QString admin = root + QStringLiteral("/KORVANDIS/ADMIN");
    const QStringList folders = {admin + "/L826",
                                 admin + "/L926",
                                 admin + "/L1026",
                                 admin + "/L1126",
                                 admin + "/L1226",
                                 admin + "/F26",
                                 root + "/KORVANDIS/STAFF/P2026",
                                 root + "/KORVANDIS/GENERAL/G2026"};
    qint64 total = 0;
    for (const QString& folder : folders) {
        for (int i = 0; i < 7; ++i) {
            write(folder + QStringLiteral("/data%1_random.txt").arg(i), record_data(random, file_size));
            total += file_size;
        }
    }
    std::printf("data root: %.0f MB in %lld folders\n", total / 1048576.0,
                static_cast<long long>(folders.size()));

    // The backup code takes suite paths, so drive C: is set to the generated root: C:\OUT is then
    // the OUT folder made below.
    set_drive_c(root);
    data_drive = QStringLiteral("C:");
    QDir().mkpath(root + QStringLiteral("/OUT"));
    std::vector<backup::zip_job> jobs;
    for (const QString& folder : folders) {
        // For example, KORVANDIS/ADMIN/L826 under the root becomes C:\KORVANDIS\ADMIN\L826, which
        // is split into its parent folder and the name L826. The copy is needed because replace
        // changes the string it is called on.
        const QString relative = QDir(root).relativeFilePath(folder);
        const QString suite = QStringLiteral("C:\\") + QString(relative).replace(u'/', u'\\');
        jobs.push_back(
            {QStringLiteral("C:\\OUT"), parent_suite_folder(suite), suite_file_name(suite), QString()});
    }

    stopwatch clock;
    for (const backup::zip_outcome& o : backup::make_folder_zips(jobs)) {
        if (!o.made) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(o.archive), qPrintable(o.message));
            return 1;
        }
    }
    // Read before zip starts, so that zip's run is not counted in the backup's time.
    const pass_time backup_pass = clock.elapsed();
    const double backup_seconds = backup_pass.wall;
    const std::string backup_peak = backup_pass.peak_text();
    // Only KORVANDIS is named, so the archives in OUT and all.zip itself, which lie beside it,
    // stay out of zip's work.
    const double zip_seconds =
        seconds_of(QStringLiteral("zip"), {"-r", "-6", "-q", root + "/all.zip", "KORVANDIS"}, root);

    // Starts a new lap, leaving zip's run out of the restore's time.
    clock.lap();
    for (const backup::zip_job& job : jobs) {
        // Reads the archives the backup above left in C:\OUT, so this loop has to come after it.
        const backup::unzip_outcome o = backup::unzip_data_folder(
            QStringLiteral("C:\\OUT"), job.source_parent, job.sub_folder, job.sub_folder);
        if (!o.extracted) {
            std::fprintf(stderr, "%s\n", qPrintable(o.message));
            return 1;
        }
    }
    const pass_time restore_pass = clock.elapsed();
    const double restore_seconds = restore_pass.wall;
    const std::string restore_peak = restore_pass.peak_text();
    QDir().mkpath(root + QStringLiteral("/UNZIPPED"));
    // Unpacks the all.zip made by the zip run above into a folder of its own. With -o unzip never
    // stops to ask about overwriting.
    const double unzip_seconds =
        seconds_of(QStringLiteral("unzip"), {"-o", "-q", root + "/all.zip", "-d", root + "/UNZIPPED"}, root);

    std::printf("backup  %.2f s (%s), zip -r -6 %.2f s\n", backup_seconds, backup_peak.c_str(), zip_seconds);
    print_ratio("backup / zip -r -6", ratio_of(backup_seconds, zip_seconds), "goal at most 0.5");
    std::printf("restore %.2f s (%s), unzip -o  %.2f s\n", restore_seconds, restore_peak.c_str(), unzip_seconds);
    print_ratio("restore / unzip -o", ratio_of(restore_seconds, unzip_seconds), "goal at most 0.8");

    // One large grade folder: 200 MB of data files and 25 MB of photos, which are JPEG already.
    const QString grade = admin + QStringLiteral("/L1026");
    // The folder still holds its seven files from the first part. Removing them leaves just the
    // 200 MB and 25 MB written below, and has to wait until the restore has been timed.
    QDir(grade).removeRecursively();
    for (int i = 0; i < 50; ++i)
        write(grade + QStringLiteral("/pnt%1_random.txt").arg(i), record_data(random, file_size));
    for (int i = 0; i < 25; ++i) {
        // Random bytes hardly compress, as with real photos. The four bytes put at the front
        // replace four others, so each photo stays at 1 MiB.
        QByteArray photo(1024 * 1024, '\0');
        for (char& c : photo)
            c = char(random.bounded(256));
        photo.replace(0, 4, "\xFF\xD8\xFF\xE0");
        write(grade + QStringLiteral("/fotos/%1.jpg").arg(1000 + i), photo);
    }
    clock.lap();
    // The backup runs inside this process, so its processor time is the difference between two
    // readings of the process's own total.
    const double cpu_before = processor_seconds();
    const backup::zip_outcome one =
        backup::zip_data_folder(QStringLiteral("C:\\OUT"), QStringLiteral("C:\\KORVANDIS\\ADMIN"),
                                QStringLiteral("L1026"), QString());
    if (!one.made) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(one.archive), qPrintable(one.message));
        return 1;
    }
    const pass_time folder_pass = clock.elapsed();
    const double folder_seconds = folder_pass.wall;
    const std::string folder_peak = folder_pass.peak_text();
    const double folder_cpu = processor_seconds() - cpu_before;
    // The children's total already holds the earlier zip and unzip runs, so it is read again here
    // and subtracted afterwards.
    const double zip_cpu_before = children_processor_seconds();
    const double folder_zip_seconds =
        seconds_of(QStringLiteral("zip"), {"-r", "-6", "-q", root + "/one.zip", "L1026"}, admin);
    const double folder_zip_cpu = children_processor_seconds() - zip_cpu_before;
    // On a machine busy with other work the processor seconds show what the wall clock hides.
    std::printf(
        "one folder of 225 MB: backup %.2f s (processor %.2f s, %s), zip -r -6 %.2f s (processor %.2f s)\n",
        folder_seconds, folder_cpu, folder_peak.c_str(), folder_zip_seconds, folder_zip_cpu);
    // Printed without a goal, as a check on the wall-clock ratio that follows. In both, a value
    // under 1 means the backup took less than zip.
    print_ratio("processor time, one folder's backup / zip -r -6", ratio_of(folder_cpu, folder_zip_cpu));
    print_ratio("one folder's backup / zip -r -6", ratio_of(folder_seconds, folder_zip_seconds),
                "goal at most 0.6");
    return 0;
}
