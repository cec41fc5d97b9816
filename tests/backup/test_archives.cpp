/*
 * Packs data folders into zip archives, restores them and checks what came through. The fixture
 * lays files out below a host folder that the code under test sees as drive C:, so a test writes
 * DATA/L1226 and passes C:\DATA. The usual path is to write files, take a snapshot with tree() or
 * tree_of(), call zip_data_folder, change or remove the folder, call unzip_data_folder and
 * compare. Where an archive must hold entries that zip_data_folder leaves out or refuses,
 * write_archive builds it directly with libzip. The shared dialogs() record shows whether the user
 * was told something, and in which words.
 */
#include "backup/folder_zip.h"
#include "backup/restore_folders.h"
#include "backup/zip/zip_wrapper.h"
#include "common/services/record_locks.h"
#include "tests/backup/backup_test.h"
#include "tests/backup/own_file_system.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>

#include <QProcess>

#include <zip.h>

#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>

using namespace tavro;

namespace {

namespace fs = std::filesystem;

// A file as the file system holds it: its bytes and permission bits.
struct raw_file {
    QByteArray bytes;
    // Stays at none for a folder's entry in a raw_tree, so the modes of folders take no part in a
    // comparison.
    fs::perms perms = fs::perms::none;
    // Compares bytes and mode together, so one EXPECT_EQ on two raw_tree maps also catches a file
    // that came back with the wrong permissions.
    bool operator==(const raw_file&) const = default;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// raw_file. It prints the size instead of the content, which may be thousands of random bytes, and
// sets the stream back to decimal because the rest of the failure message uses the same stream.
void PrintTo(const raw_file& f, std::ostream* out)
{
    *out << f.bytes.size() << " bytes, mode " << std::oct << int(f.perms) << std::dec;
}

// Every file and folder below a host folder by its relative name, byte for byte ("/"-separated;
// a folder ends in "/").
using raw_tree = std::map<std::string, raw_file>;

using test::own_file_system;

// Bytes that hardly compress, the same on each run for the same seed. Tests use them where the
// size must survive compression, or where a stretch of data must be found again inside an archive.
QByteArray noise(int size, int seed)
{
    QByteArray bytes(size, '\0');
    QRandomGenerator random{quint32(seed)};
    for (char& c : bytes)
        c = char(random.bounded(256));
    return bytes;
}

// The lines a dialog showed.
qsizetype line_count(const QString& text)
{
    // Counts one more than the number of CR LF pairs, so "a\r\nb" gives 2 and a text without a
    // break gives 1. A lone line feed does not count as a break.
    return text.split(QStringLiteral("\r\n")).size();
}

// Gives the tests two views of a folder: tree() goes through Qt strings and lists files only,
// while tree_of() keeps the raw name bytes and also records folders and file modes. Choose
// tree_of() when names may not be UTF-8 or when permissions matter.
class Archives : public test::backup_test {
protected:
    void SetUp() override
    {
        // The base set-up comes first; the paths for 2026 and the data drive are then laid over
        // what it prepared.
        backup_test::SetUp();
        use_sample_school_paths(2026, QString());
        data_drive = QStringLiteral("C:");
    }

    // Names that are not UTF-8 are beyond the temporary folder's own clean-up.
    void TearDown() override
    {
        // The error code overload does not throw, so a test that never made one of these folders
        // still tears down quietly. This has to run before the base class clears up the rest.
        std::error_code ec;
        for (const char* folder : {"DATA", "SRC", "OUT"})
            fs::remove_all(raw_path(QLatin1String(folder)), ec);
        backup_test::TearDown();
    }

    // Every file below a host folder by its relative name, with its bytes.
    QMap<QString, QByteArray> tree(const QString& relative) const
    {
        QMap<QString, QByteArray> files;
        const QString base = host(relative);
        // Without QDir::Hidden the names that begin with a dot would be missing, and a lost hidden
        // file would go unnoticed. With QDir::Files an empty folder leaves no trace in the result,
        // so tests check for one separately.
        QDirIterator it(base, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            files.insert(QDir(base).relativeFilePath(path), f.readAll());
        }
        return files;
    }

    // Turns a name relative to the drive into a std::filesystem path. The name is joined as plain
    // bytes and never passes through QString, which could not carry a byte such as 0xEB standing
    // alone.
    fs::path raw_path(const QString& relative, const QByteArray& name = QByteArray()) const
    {
        fs::path path(host(relative).toStdString());
        // An empty name returns the folder itself, because joining an empty part would put a
        // separator at the end of the path.
        return name.isEmpty() ? path : path / std::string(name.constData(), std::size_t(name.size()));
    }

    // Writes a file under its name's own bytes, which need not be UTF-8.
    void write_raw(const QString& folder, const QByteArray& name, const QByteArray& bytes,
                   fs::perms perms = fs::perms(0644)) const
    {
        // A failed ASSERT below returns from this helper only, not from the test that called it,
        // so a test that depends on the file has to check for itself that it is there.
        const fs::path path = raw_path(folder, name);
        fs::create_directories(path.parent_path());
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), f), std::size_t(bytes.size()));
        std::fclose(f);
        // Sets the mode after the file is written, so the process's umask has no say in it and a
        // later comparison can rely on the exact bits.
        fs::permissions(path, perms);
    }

    // Walks the folder with the error code overloads: a folder that does not exist gives an empty
    // map instead of an exception. Being a std::map, the result does not depend on the order in
    // which the file system lists its entries.
    raw_tree tree_of(const QString& relative) const
    {
        raw_tree files;
        const fs::path base = raw_path(relative);
        std::error_code ec;
        for (fs::recursive_directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().lexically_relative(base).native();
            if (it->is_directory()) {
                // The slash at the end keeps a folder apart from a file of the same name, and the
                // entry makes an empty folder count in a comparison.
                files[name + '/'] = {};
                continue;
            }
            FILE* file = std::fopen(it->path().c_str(), "rb");
            QByteArray bytes;
            char buffer[4096];
            // Reads in blocks of up to 4096 bytes until fread returns 0. A file that could not be
            // opened skips the loop and is entered with no bytes, so it still shows up as a
            // difference from a file that had content.
            for (std::size_t n; file && (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
                bytes.append(buffer, qsizetype(n));
            if (file)
                std::fclose(file);
            files[name] = {bytes, it->status().permissions()};
        }
        return files;
    }

    // The archive's entry names as Info-ZIP lists them, byte for byte.
    QList<QByteArray> info_zip_names(const QString& relative) const
    {
        QProcess unzip;
        unzip.start(QStringLiteral("unzip"), {QStringLiteral("-Z1"), host(relative)});
        // An empty list also stands for an unzip that is not installed, did not finish in time or
        // reported an error. A test that compares the list directly therefore needs the tool; one
        // that can do without it checks for an empty list first.
        if (!unzip.waitForFinished() || unzip.exitCode() != 0)
            return {};
        QList<QByteArray> names = unzip.readAllStandardOutput().split('\n');
        // The output ends in a line break, so the split leaves an empty last element that is no
        // entry.
        names.removeAll(QByteArray());
        // Sorted by byte value, so callers must write their expected names in that order, and the
        // order inside the archive is not tested through this method.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Builds an archive from names and bytes as given, including names that the backup itself
    // would not write, such as "../../x" or a lock file. It replaces an archive that is already
    // there, so a loop can call it again for the same path.
    void write_archive(const QString& relative, const QList<QPair<QByteArray, QByteArray>>& entries)
    {
        // libzip creates the archive file but not the folders above it.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(host(relative)).absolutePath()));
        int error = 0;
        zip_t* z = zip_open(host(relative).toUtf8().constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        ASSERT_NE(z, nullptr);
        for (const auto& [name, bytes] : entries) {
            // The last argument, 0, leaves the buffer with the caller. libzip reads it only when
            // zip_close writes the archive, so the entries must live until then; the reference
            // parameter sees to that.
            zip_source_t* s = zip_source_buffer(z, bytes.constData(), zip_uint64_t(bytes.size()), 0);
            ASSERT_GE(zip_file_add(z, name.constData(), s, ZIP_FL_ENC_RAW), 0);
        }
        ASSERT_EQ(zip_close(z), 0);
    }
};

} // namespace

// Follows the wrapper's name list from empty to its limit. Names are unique without regard to
// case, removing an unknown name changes nothing, and the limit is enforced when the archive is
// made, not when a name is added.
TEST_F(Archives, WrapperListAndErrors)
{
    backup::CGZipFiles zip;
    EXPECT_EQ(zip.ZipFileCount(), 0);
    zip.AddFile(QStringLiteral("*.*"));
    EXPECT_EQ(zip.ZipFileCount(), 1);
    try {
        zip.AddFile(QStringLiteral("*.*"));
        ADD_FAILURE() << "a second *.* was taken";
    } catch (const backup::zip_wrapper_error& e) {
        EXPECT_EQ(e.number, 0x800407D1u);
        EXPECT_EQ(e.source, "CGZip::AddFile");
        EXPECT_EQ(e.description, "File is already in Zip List");
    }
    // Both calls stand inside one EXPECT_THROW, so the throw alone does not tell which was
    // refused. The count of 2 below does: one for *.* and one for PPL*.*, with ppl*.* left out.
    EXPECT_THROW(zip.AddFile(QStringLiteral("PPL*.*"));
                 zip.AddFile(QStringLiteral("ppl*.*")), backup::zip_wrapper_error);
    zip.RemoveFile(QStringLiteral("nothing"));
    EXPECT_EQ(zip.ZipFileCount(), 2);
    // Takes the list from 2 to 99 names. With the placeholder that makes 100, the most that is
    // accepted.
    for (int i = 0; i < 97; ++i)
        zip.AddFile(QStringLiteral("f%1").arg(i));
    EXPECT_EQ(zip.ZipFileCount(), 99) << "100 names with the placeholder still go";
    // The hundredth name is still taken here without an error. Only MakeZipFile, which counts the
    // placeholder as well and arrives at 101, throws.
    zip.AddFile(QStringLiteral("one more"));
    zip.ZipFileName = QStringLiteral("C:\\A.zip");
    try {
        zip.MakeZipFile();
        ADD_FAILURE() << "101 names were taken";
    } catch (const backup::zip_wrapper_error& e) {
        EXPECT_EQ(e.source, "CGZipFiles::MakeZipFile");
    }
}

// An archive is only as good as what comes back out of it: a damaged byte, a cut end, an entry
// missing or stored under another name each fail the read-back, naming the entry.
TEST_F(Archives, ReadBackFindsEveryWayAnArchiveFallsShort)
{
    const QString archive = host(QStringLiteral("rb.zip"));
    const QByteArray data = noise(20000, 3);
    // Writes a fresh archive for each case, since the damage of the case before was done to the
    // file itself. The lambda captures data by reference, and data must outlive zip_close, which
    // is when libzip reads it.
    const auto write = [&] {
        int error = 0;
        zip_t* z = zip_open(archive.toUtf8().constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        ASSERT_NE(z, nullptr);
        ASSERT_GE(zip_dir_add(z, "opmerkings/", 0), 0);
        zip_source_t* s = zip_source_buffer(z, data.constData(), zip_uint64_t(data.size()), 0);
        const zip_int64_t index = zip_file_add(z, "opmerkings/5.rtf", s, 0);
        ASSERT_GE(index, 0);
        // Stored without compression, so the bytes of data stand unchanged in the archive and the
        // damage function can find them by searching for the first 64.
        zip_set_file_compression(z, zip_uint64_t(index), ZIP_CM_STORE, 0);
        ASSERT_EQ(zip_close(z), 0);
    };
    const std::vector<std::string> names = {"opmerkings/", "opmerkings/5.rtf"};
    // Each case gives the damage, the names the caller expects, the result and the entry to be
    // blamed. Flipping one bit leaves every length as it was, so only a check of the content can
    // notice it. Cutting 30 bytes takes the 22-byte end record and 8 bytes of the directory before
    // it, so no entry can be named. A wrong count names none either, while a wrong name reports
    // the expected one, 6.rtf, and not the stored 5.rtf.
    const struct {
        const char* name;
        std::function<void(QByteArray&)> damage;
        std::vector<std::string> expected;
        std::int32_t result;
        const char* entry;
    } cases[] = {
        {"whole", [](QByteArray&) {}, names, backup::zip_ok, ""},
        {"a byte of the data changed", [&](QByteArray& b) { b[b.indexOf(data.left(64)) + 100] ^= 1; }, names,
         backup::zip_read_back_failed, "opmerkings/5.rtf"},
        {"the end cut off", [](QByteArray& b) { b.chop(30); }, names, backup::zip_read_back_failed, ""},
        {"an entry fewer than written",
         [](QByteArray&) {},
         {"opmerkings/", "opmerkings/5.rtf", "pnt.dat"},
         backup::zip_read_back_failed,
         ""},
        {"an entry under another name",
         [](QByteArray&) {},
         {"opmerkings/", "opmerkings/6.rtf"},
         backup::zip_read_back_failed,
         "opmerkings/6.rtf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write();
        QFile f(archive);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        QByteArray bytes = f.readAll();
        c.damage(bytes);
        // Empties the file before writing it back; otherwise the version that is 30 bytes shorter
        // would keep its old end and not be cut at all.
        f.resize(0);
        f.write(bytes);
        // Closing flushes what Qt still holds in its buffer, so the read-back sees the whole
        // changed file.
        f.close();
        backup::zip_report report;
        EXPECT_EQ(backup::read_back_archive(archive, c.expected, report), c.result)
            << report.lines.toStdString();
        EXPECT_EQ(report.failed_entry, QLatin1String(c.entry));
    }
}

// Covers what a plain listing would easily miss: a file whose name starts with a dot, a file in a
// sub-folder and a folder with nothing in it. The folder is removed before each restore, so
// everything found afterwards must have come from the archive.
TEST_F(Archives, FolderRoundTripKeepsEveryFileHiddenOnesAndSubFolders)
{
    write_host(QStringLiteral("DATA/L1226/ppl_cmp.dbf"), QByteArray(5000, 'p'));
    write_host(QStringLiteral("DATA/L1226/.hidden_remarks"), "private");
    write_host(QStringLiteral("DATA/L1226/opmerkings/123.rtf"), "{\\rtf1 x}");
    ASSERT_TRUE(QDir().mkpath(host(QStringLiteral("DATA/L1226/empty"))));
    ASSERT_TRUE(QDir().mkpath(host(QStringLiteral("OUT"))));
    const auto before = tree(QStringLiteral("DATA/L1226"));

    const backup::zip_outcome made = backup::zip_data_folder(
        QStringLiteral("C:\\OUT"), QStringLiteral("C:\\DATA"), QStringLiteral("L1226"), QString());
    ASSERT_TRUE(made.made) << made.message.toStdString();
    EXPECT_EQ(made.archive, "C:\\OUT\\L1226.zip");

    // Into an emptied folder, from an archive named with or without ".zip".
    for (const char* name : {"L1226", "L1226.zip", ""}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(QDir(host(QStringLiteral("DATA/L1226"))).removeRecursively());
        const backup::unzip_outcome back =
            backup::unzip_data_folder(QStringLiteral("C:\\OUT"), QStringLiteral("C:\\DATA\\"),
                                      QLatin1String(name), QStringLiteral("L1226"));
        ASSERT_TRUE(back.extracted) << back.message.toStdString();
        EXPECT_EQ(tree(QStringLiteral("DATA/L1226")), before);
        // Needs its own check, because tree() lists only files and would be equal without this
        // folder.
        EXPECT_TRUE(host_exists(QStringLiteral("DATA/L1226/empty")));
    }
    EXPECT_EQ(test::dialogs().texts(), QStringList{});
}

// The lock file's entries are held by the workstations on this data root now: an archive
// carries none to another root or year, and a restore, also from an archive that holds one,
// leaves the live file byte for byte.
TEST_F(Archives, LockFileNeitherGoesIntoAnArchiveNorComesBackFromOne)
{
    write_host(QStringLiteral("DATA/G2026/skl_dta_random.txt"), "school");
    // Written in mixed case, and in capitals in the hand-made archive below, to show that the lock
    // file is recognised whatever its case. The rule holds for the top of the data folder only:
    // the file of the same name in opsies is ordinary data and is archived.
    write_host(QStringLiteral("DATA/G2026/User_Lock_Record.TXT"), QByteArray(140, 'A'));
    write_host(QStringLiteral("DATA/G2026/opsies/user_lock_record.txt"), "a file of that name elsewhere");
    ASSERT_TRUE(QDir().mkpath(host(QStringLiteral("OUT"))));
    ASSERT_TRUE(backup::zip_data_folder(QStringLiteral("C:\\OUT"), QStringLiteral("C:\\DATA"),
                                        QStringLiteral("G2026"), QString())
                    .made);
    EXPECT_EQ(info_zip_names(QStringLiteral("OUT/G2026.zip")),
              (QList<QByteArray>{"opsies/", "opsies/user_lock_record.txt", "skl_dta_random.txt"}));

    // Made by hand, because zip_data_folder leaves the lock file out and so could not produce such
    // an archive.
    write_archive(QStringLiteral("OUT/OLD.zip"), {{"skl_dta_random.txt", "school as backed up"},
                                                  {"USER_LOCK_RECORD.TXT", QByteArray(140, 'O')}});
    const QByteArray live(280, 'L');
    // The order matters: the round that empties the folder also removes
    // opsies/user_lock_record.txt, which the round that keeps files expects to find. The
    // callback's answer decides between the two; true means empty the folder first.
    for (const bool delete_all_first : {false, true}) {
        SCOPED_TRACE(delete_all_first ? "folder emptied first" : "files put in beside");
        write_host(QStringLiteral("DATA/G2026/User_Lock_Record.TXT"), live);
        const backup::unzip_outcome outcome = backup::unzip_data_folder(
            QStringLiteral("C:\\OUT"), QStringLiteral("C:\\DATA"), QStringLiteral("OLD"),
            QStringLiteral("G2026"),
            [delete_all_first](const QString&) { return delete_all_first; });
        ASSERT_TRUE(outcome.extracted) << outcome.message.toStdString();
        const QMap<QString, QByteArray> files = tree(QStringLiteral("DATA/G2026"));
        EXPECT_EQ(files.value(QStringLiteral("User_Lock_Record.TXT")), live);
        // The host's file system may tell names apart by case, so a restored lock file could land
        // beside the live one instead of replacing it. Checking the live bytes alone would miss
        // that.
        EXPECT_FALSE(files.contains(QStringLiteral("USER_LOCK_RECORD.TXT")));
        EXPECT_EQ(files.value(QStringLiteral("skl_dta_random.txt")), "school as backed up");
        EXPECT_EQ(files.contains(QStringLiteral("opsies/user_lock_record.txt")), !delete_all_first);
    }
    EXPECT_EQ(test::dialogs().texts(), QStringList{});
}

// What the write layer keeps beside the files while a save or change runs (work files, lock files,
// kept copies, journals) is that workstation's, now: an archive carries none of it, and a restore
// from an archive that holds some brings none back. A copy the user was told of is the school's.
TEST_F(Archives, TheWriteLayersLiveFilesNeitherGoIntoAnArchiveNorComeBackFromOne)
{
    write_host(QStringLiteral("DATA/L1226/ppl_cmp.dbf"), "learners");
    write_host(QStringLiteral("DATA/L1226/pi3_random.txt.before_change1"), "told");
    write_host(QStringLiteral("DATA/L1226/opsies/inner.txt"), "inner");
    // One name for each kind of live file, with one of them in a sub-folder, as the rule applies
    // at any depth. The .before_change1 file above looks much alike but must be archived.
    for (const char* name : {"pi3_random.txt.kept1", "pi3_random.txt.lock", "pi3_random.txt.new.1",
                             "opsies/inner.txt.back.1", "change_journal.2", "gsn_cmp_random.new"})
        write_host(QStringLiteral("DATA/L1226/") + QLatin1String(name), "the write layer's");
    ASSERT_TRUE(QDir().mkpath(host(QStringLiteral("OUT"))));
    ASSERT_TRUE(backup::zip_data_folder(QStringLiteral("C:\\OUT"), QStringLiteral("C:\\DATA"),
                                        QStringLiteral("L1226"), QString())
                    .made);
    EXPECT_EQ(info_zip_names(QStringLiteral("OUT/L1226.zip")),
              (QList<QByteArray>{"opsies/", "opsies/inner.txt", "pi3_random.txt.before_change1", "ppl_cmp.dbf"}));

    // The numbers differ from those used above (kept2, new.4, journal.7), so the names have to be
    // recognised by their pattern and not by one fixed ending.
    write_archive(QStringLiteral("OUT/OLD.zip"), {{"ppl_cmp.dbf", "learners as backed up"},
                                                  {"ppl_cmp.dbf.kept2", "a change's"},
                                                  {"ppl_cmp.dbf.lock", ""},
                                                  {"opsies/inner.txt.new.4", "a save's"},
                                                  {"change_journal.7", "a change's"}});
    // With the folder gone, a live file found after the restore could only have come out of the
    // archive.
    ASSERT_TRUE(QDir(host(QStringLiteral("DATA/L1226"))).removeRecursively());
    const backup::unzip_outcome outcome = backup::unzip_data_folder(
        QStringLiteral("C:\\OUT"), QStringLiteral("C:\\DATA"), QStringLiteral("OLD"), QStringLiteral("L1226"));
    ASSERT_TRUE(outcome.extracted) << outcome.message.toStdString();
    EXPECT_EQ(tree(QStringLiteral("DATA/L1226")).keys(), QStringList{"ppl_cmp.dbf"});
    EXPECT_EQ(test::dialogs().texts(), QStringList{});
}

// What a killed restore left of its claim on a grade folder is no file of the grade: a backup
// leaves it out, and a restore from an older archive that holds one neither brings it back nor
// leaves one behind, so that no other workstation sees the folder as being restored.
TEST_F(Archives, ClaimFileOfAKilledRestoreNeitherGoesIntoAnArchiveNorComesBackFromOne)
{
    // Asked from the program instead of written out here, so the test stays right if the name
    // changes.
    const QString claim = restore_claim_file_name();
    write_host(QStringLiteral("DATA/L1226/ppl_cmp.dbf"), "learners");
    write_host(QStringLiteral("DATA/L1226/") + claim, "");
    ASSERT_TRUE(QDir().mkpath(host(QStringLiteral("OUT"))));
    ASSERT_TRUE(backup::zip_data_folder(QStringLiteral("C:\\OUT"), QStringLiteral("C:\\DATA"),
                                        QStringLiteral("L1226"), QString())
                    .made);
    EXPECT_EQ(info_zip_names(QStringLiteral("OUT/L1226.zip")), QList<QByteArray>{"ppl_cmp.dbf"});

    write_archive(QStringLiteral("OUT/OLD.zip"),
                  {{"ppl_cmp.dbf", "learners as backed up"}, {claim.toLatin1(), "left by an older run"}});
    for (const bool delete_all_first : {false, true}) {
        SCOPED_TRACE(delete_all_first ? "folder emptied first" : "files put in beside");
        // Put back at the start of each round, because a restore is expected to take the claim
        // away. Unlike the lock file, which survives a restore, the claim must be gone even when
        // the other files of the folder are kept.
        write_host(QStringLiteral("DATA/L1226/") + claim, "");
        const backup::unzip_outcome outcome = backup::unzip_data_folder(
            QStringLiteral("C:\\OUT"), QStringLiteral("C:\\DATA"), QStringLiteral("OLD"),
            QStringLiteral("L1226"), [delete_all_first](const QString&) { return delete_all_first; });
        ASSERT_TRUE(outcome.extracted) << outcome.message.toStdString();
        EXPECT_EQ(tree(QStringLiteral("DATA/L1226")),
                  (QMap<QString, QByteArray>{{QStringLiteral("ppl_cmp.dbf"), "learners as backed up"}}));
    }
    EXPECT_EQ(test::dialogs().texts(), QStringList{});
}

// DATA/L1126 is never created. The outcome must tell a missing source apart from other failures
// through source_missing, and the archive from an earlier backup must keep its bytes.
TEST_F(Archives, MissingSourceKeepsTheOldArchive)
{
    write_host(QStringLiteral("OUT/L1126.zip"), "old archive");
    const backup::zip_outcome outcome = backup::zip_data_folder(
        QStringLiteral("C:\\OUT"), QStringLiteral("C:\\DATA"), QStringLiteral("L1126"), QString());
    EXPECT_FALSE(outcome.made);
    EXPECT_TRUE(outcome.source_missing);
    EXPECT_EQ(read_host(QStringLiteral("OUT/L1126.zip")), "old archive");
}

// Tries climbing with either kind of slash, an absolute path, a drive letter and a climb hidden
// behind an ordinary folder. From the target C:\T\A\B the name ../../x would land at C:\T\x, and
// C:\x at the root of the drive; the checks look in both places.
TEST_F(Archives, ForgedEntriesAreRefusedAndNothingIsWritten)
{
    for (const char* forged : {"..\\..\\x", "../../x", "/etc/x", "C:\\x", "ok/../../x"}) {
        SCOPED_TRACE(forged);
        // The harmless entry stands first, so it would already be on the disk if names were
        // checked one by one during extraction. Its absence shows that all names are checked
        // before the target receives a file.
        write_archive(QStringLiteral("IN/EVIL.zip"), {{"good.txt", "fine"}, {QByteArray(forged), "bad"}});
        const backup::unzip_outcome outcome =
            backup::unzip_data_folder(QStringLiteral("C:\\IN"), QStringLiteral("C:\\T\\A"),
                                      QStringLiteral("EVIL"), QStringLiteral("B"));
        EXPECT_FALSE(outcome.extracted);
        EXPECT_FALSE(host_exists(QStringLiteral("x")));
        EXPECT_FALSE(host_exists(QStringLiteral("T/x")));
        EXPECT_FALSE(host_exists(QStringLiteral("T/A/B/good.txt"))) << "nothing of a refused archive lands";
        // The dialogs of earlier rounds are still in the record, so the last text belongs to this
        // archive.
        const QString shown = test::dialogs().texts().last();
        EXPECT_TRUE(shown.contains("AN ENTRY WOULD LAND OUTSIDE THE FOLDER: ")) << shown.toStdString();
        // The message shows the name with forward slashes, so ..\..\x is looked for as ../../x.
        EXPECT_TRUE(shown.contains(QString::fromLatin1(forged).replace(u'\\', u'/'))) << shown.toStdString();
    }
}

// A zip file keeps its directory at the end, so cutting it in half makes it unreadable. The damage
// must be found before the user is asked about emptying the folder and before a file in it
// changes.
TEST_F(Archives, TruncatedArchiveLeavesTheTargetAsItWas)
{
    write_host(QStringLiteral("DATA/F26/gsn.txt"), QByteArray(20000, 'g'));
    ASSERT_TRUE(QDir().mkpath(host(QStringLiteral("OUT"))));
    ASSERT_TRUE(backup::zip_data_folder(QStringLiteral("C:\\OUT"), QStringLiteral("C:\\DATA"),
                                        QStringLiteral("F26"), QString())
                    .made);
    QFile archive(host(QStringLiteral("OUT/F26.zip")));
    ASSERT_TRUE(archive.resize(archive.size() / 2));
    // Differs from the archived content, so a restore that went through by mistake could be told
    // from a folder left alone.
    write_host(QStringLiteral("DATA/F26/gsn.txt"), "current data");

    const backup::unzip_outcome outcome =
        backup::unzip_data_folder(QStringLiteral("C:\\OUT"), QStringLiteral("C:\\DATA"),
                                  QStringLiteral("F26"), QStringLiteral("F26"), [](const QString&) {
                                      // Being asked at all is the failure here: a user who agreed
                                      // would lose the folder to an archive that cannot replace
                                      // it.
                                      ADD_FAILURE()
                                          << "the target was offered for emptying for a damaged archive";
                                      return true;
                                  });
    EXPECT_FALSE(outcome.extracted);
    EXPECT_EQ(read_host(QStringLiteral("DATA/F26/gsn.txt")), "current data");
    ASSERT_EQ(test::dialogs().texts().size(), 1);
    EXPECT_TRUE(test::dialogs().texts()[0].startsWith(
        "THE RESTORE OF C:\\OUT\\F26.zip FAILED; C:\\DATA\\F26 WAS NOT CHANGED."));
    // The folder beside the target that takes the extracted files must not stay behind after a
    // failure.
    EXPECT_FALSE(host_exists(QStringLiteral("DATA/~F26.restore")));
}

TEST_F(Archives, ArchiveInItsOwnTargetParentIsNotDeleted)
{
    write_host(QStringLiteral("DATA/G2026/skl.txt"), "school");
    ASSERT_TRUE(backup::zip_data_folder(QStringLiteral("C:\\DATA"), QStringLiteral("C:\\DATA"),
                                        QStringLiteral("G2026"), QString())
                    .made);
    const backup::unzip_outcome outcome =
        backup::unzip_data_folder(QStringLiteral("C:\\DATA"), QStringLiteral("C:\\DATA"),
                                  QStringLiteral("G2026"), QStringLiteral("G2026"));
    EXPECT_TRUE(outcome.extracted);
    EXPECT_TRUE(host_exists(QStringLiteral("DATA/G2026.zip")));
}

TEST_F(Archives, FullDiskKeepsTheOldArchiveAndSaysWhy)
{
    const QString full = host(QStringLiteral("FULL"));
    ASSERT_TRUE(QDir().mkpath(full));
    // Mounting needs administrator rights, so the test is skipped, not failed, where they are
    // missing.
    if (mount("tmpfs", full.toUtf8().constData(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "no small file system can be mounted here";
    // Must come after the mount: a file written before it would be hidden beneath the new file
    // system.
    write_host(QStringLiteral("FULL/L1226.zip"), "old archive");
    // 400000 random bytes stay far above the 65536 that fit on the mounted file system, whatever
    // the compression does. Repetitive data might shrink enough to fit, and the disk would never
    // fill.
    QByteArray noise(400000, '\0');
    QRandomGenerator random(26);
    for (char& c : noise)
        c = char(random.bounded(256));
    write_host(QStringLiteral("DATA/L1226/marks.dat"), noise);
    const backup::zip_outcome outcome = backup::zip_data_folder(
        QStringLiteral("C:\\FULL"), QStringLiteral("C:\\DATA"), QStringLiteral("L1226"), QString());
    // Read before the unmount, because the content of a tmpfs is gone with it. The checks come
    // after, so the file system is released whatever they find.
    const QByteArray kept = read_host(QStringLiteral("FULL/L1226.zip"));
    umount(full.toUtf8().constData());
    EXPECT_FALSE(outcome.made);
    EXPECT_TRUE(outcome.message.startsWith("THE ARCHIVE COULD NOT BE WRITTEN (THE DISK IS FULL)"))
        << outcome.message.toStdString();
    EXPECT_EQ(kept, "old archive");
}

// Puts two files side by side whose names look the same to a reader but differ in bytes. Code that
// turned names into text and back would merge or rename them; here names, bytes and modes all have
// to survive the round trip.
TEST_F(Archives, NamesThatAreNotUtf8KeepTheirBytesAndTheirTwinsStayApart)
{
    // The literal is split after \xEB because a hex escape takes in every hex digit that follows,
    // and the e of "er" is one. In n\xE9.rtf the dot ends the escape, so no split is needed.
    const QByteArray windows_name("l\xEB"
                                  "er.txt"); // ë as Windows-1252 writes it
    const QByteArray utf8_twin("l\xC3\xAB"
                               "er.txt"); // the same name in UTF-8
    write_raw(QStringLiteral("DATA/L1226"), windows_name, "from a Windows workstation");
    // The modes 0600 here and 0755 below differ from the usual 0644, so a restore that gave each
    // file a default mode would fail the comparison.
    write_raw(QStringLiteral("DATA/L1226"), utf8_twin, "from this workstation", fs::perms(0600));
    write_raw(QStringLiteral("DATA/L1226/opmerkings"), QByteArray("n\xE9.rtf"), "{\\rtf1 x}",
              fs::perms(0755));
    ASSERT_TRUE(QDir().mkpath(host(QStringLiteral("OUT"))));
    const raw_tree before = tree_of(QStringLiteral("DATA/L1226"));
    // The two twins, the folder opmerkings/ and the file in it. This also stops the test when
    // write_raw failed, or when the file system took the twins for one name.
    ASSERT_EQ(before.size(), 4u);

    const backup::zip_outcome made = backup::zip_data_folder(
        QStringLiteral("C:\\OUT"), QStringLiteral("C:\\DATA"), QStringLiteral("L1226"), QString());
    ASSERT_TRUE(made.made) << made.message.toStdString();
    const QList<QByteArray> names = info_zip_names(QStringLiteral("OUT/L1226.zip"));
    // Only the listing depends on the unzip tool; without it the round trip below still tests the
    // names.
    if (!names.isEmpty()) {
        EXPECT_EQ(names, (QList<QByteArray>{utf8_twin, windows_name, "opmerkings/", "opmerkings/n\xE9.rtf"}));
    }

    // Restored into the emptied folder, every name, byte and permission comes back.
    ASSERT_TRUE(fs::remove_all(raw_path(QStringLiteral("DATA/L1226"))) > 0);
    const backup::unzip_outcome back =
        backup::unzip_data_folder(QStringLiteral("C:\\OUT"), QStringLiteral("C:\\DATA"),
                                  QStringLiteral("L1226"), QStringLiteral("L1226"));
    ASSERT_TRUE(back.extracted) << back.message.toStdString();
    EXPECT_EQ(tree_of(QStringLiteral("DATA/L1226")), before);
    EXPECT_EQ(test::dialogs().texts(), QStringList{});
}

// A backslash is an ordinary character in a host file name but a separator on Windows, so this
// file could not come back as it was. One such name stops the whole archive, ppl.dbf included,
// instead of leaving the file out quietly, and the message names it.
TEST_F(Archives, NameThatCannotBeArchivedStopsItsArchiveAndIsNamed)
{
    write_host(QStringLiteral("OUT/L1226.zip"), "old archive");
    write_host(QStringLiteral("DATA/L1226/ppl.dbf"), "learners");
    write_raw(QStringLiteral("DATA/L1226"), "a\\b.txt", "a name Windows reads as a folder");
    const backup::zip_outcome outcome = backup::zip_data_folder(
        QStringLiteral("C:\\OUT"), QStringLiteral("C:\\DATA"), QStringLiteral("L1226"), QString());
    EXPECT_FALSE(outcome.made);
    EXPECT_TRUE(outcome.message.contains("CANNOT BE ARCHIVED")) << outcome.message.toStdString();
    EXPECT_TRUE(outcome.message.contains("a\\b.txt")) << outcome.message.toStdString();
    EXPECT_EQ(read_host(QStringLiteral("OUT/L1226.zip")), "old archive");
}

// The guard looks at what each folder is on the disk: the folder to empty is neither a drive's
// root (also through a link), nor a folder the program needs or one that holds it, nor also
// another grade's folder.
TEST_F(Archives, EmptyFolderRefusesAFolderItMustNotEmpty)
{
    write_host(QStringLiteral("DATA/L1226/ppl.dbf"), "learners");
    // Makes L1126 and L1226 the same folder on the disk, so emptying one grade would empty the
    // other. The link below it leads to the root of the drive under the name of a grade. Neither
    // can be seen from the path text.
    ASSERT_TRUE(QFile::link(host(QStringLiteral("DATA/L1226")), host(QStringLiteral("DATA/L1126"))));
    ASSERT_TRUE(QFile::link(root(), host(QStringLiteral("DATA/L1026"))));
    program_folder = QStringLiteral("C:\\Program Files (x86)\\TAVRO-BACKUP");
    write_host(QStringLiteral("Program Files (x86)/TAVRO-BACKUP/setup.dta"), "settings");
    // Each row pairs a folder with the exact reason to be given. The program folder is asked for
    // in lower case but reported as it is set up, so the comparison ignores case; the last row is
    // refused for what lies inside it.
    const struct {
        const char* folder;
        const char* why;
    } refused[] = {
        {"C:\\DATA\\L1126", "IT IS ALSO THE FOLDER C:\\DATA\\L1226 OF ANOTHER GRADE"},
        {"C:\\", "IT IS THE ROOT OF A DRIVE"},
        {"C:\\DATA\\L1026", "IT IS THE ROOT OF A DRIVE"},
        {"C:\\program files (x86)\\tavro-backup",
         "IT IS THE FOLDER C:\\Program Files (x86)\\TAVRO-BACKUP, WHICH MUST BE KEPT"},
        {"C:\\KORVANDIS", "IT HOLDS THE FOLDER C:\\KORVANDIS\\ADMIN, WHICH MUST BE KEPT"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.folder);
        QString why;
        EXPECT_FALSE(backup::empty_folder(QLatin1String(r.folder), QStringLiteral("~PREVIOUS"), &why));
        EXPECT_EQ(why, QLatin1String(r.why));
    }
    EXPECT_EQ(read_host(QStringLiteral("DATA/L1226/ppl.dbf")), "learners");
    EXPECT_EQ(read_host(QStringLiteral("Program Files (x86)/TAVRO-BACKUP/setup.dta")), "settings");
    EXPECT_FALSE(host_exists(QStringLiteral("~PREVIOUS")));

    // Another grade's folder that is the drive's root holds this one too.
    EXPECT_FALSE(backup::empty_folder(QStringLiteral("c:\\data\\l1226"), QStringLiteral("~PREVIOUS")));
    // With both links gone, nothing else shares or encloses L1226, and the call that was refused
    // just before now succeeds. This shows that the links were the reason and not the folder
    // itself.
    ASSERT_TRUE(QFile::remove(host(QStringLiteral("DATA/L1126"))));
    ASSERT_TRUE(QFile::remove(host(QStringLiteral("DATA/L1026"))));
    EXPECT_TRUE(backup::empty_folder(QStringLiteral("c:\\data\\l1226"), QStringLiteral("~PREVIOUS")));
    // Emptying moves the content into ~PREVIOUS inside the folder instead of deleting it, so that
    // name alone is left at the top.
    EXPECT_EQ(QDir(host(QStringLiteral("DATA/L1226"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{"~PREVIOUS"})
        << "what it held waits aside until the restore is in place";
}

// The archive is made from SRC and restored to DATA, so DATA can hold files the archive knows
// nothing of. Names that do not survive a conversion to text are the ones a clean-up can miss; a
// single one left over makes the two trees differ.
TEST_F(Archives, DeleteAllFirstAlsoRemovesNamesThatAreNotUtf8)
{
    write_host(QStringLiteral("SRC/L1226/ppl.dbf"), "as backed up");
    ASSERT_TRUE(QDir().mkpath(host(QStringLiteral("OUT"))));
    ASSERT_TRUE(backup::zip_data_folder(QStringLiteral("C:\\OUT"), QStringLiteral("C:\\SRC"),
                                        QStringLiteral("L1226"), QString())
                    .made);
    write_host(QStringLiteral("DATA/L1226/ppl.dbf"), "changed");
    write_raw(QStringLiteral("DATA/L1226"),
              QByteArray("oud_l\xEB"
                         "er.txt"),
              "stray");
    // Also leaves a folder to be cleared: tree_of() records sub/ as an entry of its own, so even
    // an empty one left behind would be noticed.
    write_raw(QStringLiteral("DATA/L1226/sub"), QByteArray("\xE9t\xE9.dat"), "stray too");
    const backup::unzip_outcome outcome = backup::unzip_data_folder(
        QStringLiteral("C:\\OUT"), QStringLiteral("C:\\DATA"), QStringLiteral("L1226"),
        QStringLiteral("L1226"), [](const QString&) { return true; });
    ASSERT_TRUE(outcome.extracted) << outcome.message.toStdString();
    EXPECT_EQ(tree_of(QStringLiteral("DATA/L1226")), tree_of(QStringLiteral("SRC/L1226")));
    EXPECT_EQ(test::dialogs().texts(), QStringList{});
}

// Files cannot be renamed from one file system to another, so the move from the folder beside the
// target has to fall back on copying. Names, bytes and modes must come out as they would from a
// rename, with the folder emptied first and without.
TEST_F(Archives, RestoreOntoAnotherFileSystemCopiesThenRemoves)
{
    write_host(QStringLiteral("SRC/L1126/ppl.dbf"), noise(30000, 1));
    write_raw(QStringLiteral("SRC/L1126/opmerkings"), "7.rtf", "{\\rtf1 remarks}", fs::perms(0640));
    ASSERT_TRUE(QDir().mkpath(host(QStringLiteral("OUT"))));
    ASSERT_TRUE(backup::zip_data_folder(QStringLiteral("C:\\OUT"), QStringLiteral("C:\\SRC"),
                                        QStringLiteral("L1126"), QString())
                    .made);
    const raw_tree archived = tree_of(QStringLiteral("SRC/L1126"));
    for (const bool clear : {true, false}) {
        SCOPED_TRACE(clear);
        own_file_system grade(host(QStringLiteral("DATA/L1126")), "1m");
        if (!grade.mounted())
            GTEST_SKIP() << "no file system can be mounted here";
        // Written after the mount, since the mounted file system covers whatever the folder held
        // before.
        write_host(QStringLiteral("DATA/L1126/old.dat"), "kept unless emptied");
        const backup::unzip_outcome outcome = backup::unzip_data_folder(
            QStringLiteral("C:\\OUT"), QStringLiteral("C:\\DATA"), QStringLiteral("L1126"),
            QStringLiteral("L1126"), [clear](const QString&) { return clear; });
        ASSERT_TRUE(outcome.extracted) << outcome.message.toStdString();
        raw_tree expected = archived;
        // This file belongs to the target and not to the archive, so it is expected only in the
        // round that keeps what is there.
        if (!clear)
            expected["old.dat"] = {"kept unless emptied", fs::perms(0644)};
        raw_tree restored = tree_of(QStringLiteral("DATA/L1126"));
        // Both sides get the same mode, which leaves the mode write_host happened to give the file
        // out of the comparison. If the file were missing, this line would add it without bytes,
        // and the comparison would still fail.
        if (!clear)
            restored["old.dat"].perms = fs::perms(0644);
        EXPECT_EQ(restored, expected);
        EXPECT_FALSE(host_exists(QStringLiteral("DATA/~L1126.restore")));
    }
    EXPECT_EQ(test::dialogs().texts(), QStringList{});
}

// The files go in as one change: all of them, or none and the folder's own back. The extracted
// copy goes at the end as well; the archive still holds it.
TEST_F(Archives, FolderThatCannotTakeTheFilesKeepsItsOwnAndLeavesNoCopy)
{
    // Three files of 30000 random bytes make 90000, while 64k is 65536, so the small file system
    // runs out during the restore and not before it.
    write_host(QStringLiteral("SRC/L1126/a.dat"), noise(30000, 2));
    write_host(QStringLiteral("SRC/L1126/b.dat"), noise(30000, 3));
    write_host(QStringLiteral("SRC/L1126/opmerkings/c.rtf"), noise(30000, 4));
    ASSERT_TRUE(QDir().mkpath(host(QStringLiteral("OUT"))));
    ASSERT_TRUE(backup::zip_data_folder(QStringLiteral("C:\\OUT"), QStringLiteral("C:\\SRC"),
                                        QStringLiteral("L1126"), QString())
                    .made);

    // Where the tests run as the administrator, a grade folder on a file system of its own that
    // fills up part-way; elsewhere a sub-folder the restore may not write into.
    const bool administrator = geteuid() == 0;
    std::unique_ptr<own_file_system> small;
    if (administrator) {
        small = std::make_unique<own_file_system>(host(QStringLiteral("DATA/L1126")), "64k");
        if (!small->mounted())
            GTEST_SKIP() << "no file system can be mounted here";
    }
    write_host(QStringLiteral("DATA/L1126/a.dat"), "the grade's own a.dat");
    write_host(QStringLiteral("DATA/L1126/opmerkings/old.rtf"), "own remarks");
    if (!administrator)
        fs::permissions(raw_path(QStringLiteral("DATA/L1126/opmerkings")), fs::perms(0555));
    // Taken after the mount and after the mode is changed, so it is the exact state each failed
    // restore has to leave. Both rounds compare with it, which also shows that the first left
    // nothing for the second to trip over.
    const raw_tree before = tree_of(QStringLiteral("DATA/L1126"));

    for (const bool clear : {true, false}) {
        SCOPED_TRACE(clear);
        // Clears the message of the round before, so that exactly one dialog can be demanded of
        // each.
        test::dialogs().clear();
        const backup::unzip_outcome outcome = backup::unzip_data_folder(
            QStringLiteral("C:\\OUT"), QStringLiteral("C:\\DATA"), QStringLiteral("L1126"),
            QStringLiteral("L1126"), [clear](const QString&) { return clear; });
        EXPECT_FALSE(outcome.extracted);
        EXPECT_EQ(tree_of(QStringLiteral("DATA/L1126")), before) << "the folder keeps its own files";
        // Looks at the parent folder, where a leftover ~L1126.restore would show as a second name.
        EXPECT_EQ(QDir(host(QStringLiteral("DATA"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  QStringList{"L1126"});
        ASSERT_EQ(test::dialogs().texts().size(), 1);
        const QString shown = test::dialogs().texts()[0];
        EXPECT_FALSE(shown.contains("~L1126.restore")) << shown.toStdString();
        EXPECT_TRUE(shown.contains(administrator ? "THE DISK IS FULL" : "NO PERMISSION"))
            << shown.toStdString();
        EXPECT_TRUE(shown.contains("AS THEY WERE")) << shown.toStdString();
        EXPECT_FALSE(shown.contains(root())) << "suite paths only";
        EXPECT_LE(line_count(shown), 10);
    }
    // Without the right to write, an ordinary user could not delete the file in this folder, and
    // the clean-up after the test would fail.
    if (!administrator)
        fs::permissions(raw_path(QStringLiteral("DATA/L1126/opmerkings")), fs::perms(0755));
}

TEST_F(Archives, LargeFolderIsCompressedInPartsAndComesBackWhole)
{
    // Over 8 MB to compress, which the cores compress in parts at once; pictures, archives and
    // documents are stored as they are.
    const struct {
        const char* name;
        int size;
        zip_uint16_t method;
    } files[] = {
        {"ppl_cmp.dbf", 4000000, ZIP_CM_DEFLATE}, {"pnt_cmp.dbf", 3000000, ZIP_CM_DEFLATE},
        {"vak/vak.dbf", 2500000, ZIP_CM_DEFLATE}, {"foto.JPG", 300000, ZIP_CM_STORE},
        {"kaart.png", 20000, ZIP_CM_STORE},       {"ou.zip", 20000, ZIP_CM_STORE},
        {"verslag.pdf", 20000, ZIP_CM_STORE},     {"brief.docx", 20000, ZIP_CM_STORE},
        {"punte.xlsx", 20000, ZIP_CM_STORE},      {"logo.gif", 20000, ZIP_CM_STORE},
        {"notas.txt", 20000, ZIP_CM_DEFLATE},
    };
    // The name decides between storing and compressing, also in capitals as in foto.JPG. Kinds
    // that are compressed already get noise; the others repeat a 26-byte record, rounded down to
    // whole records: 4000000 / 26 gives 153846 records, or 3999996 bytes. The compressed kinds
    // still add up to about 9.5 million bytes, enough to be split.
    for (const auto& f : files) {
        const bool compressed = f.method == ZIP_CM_STORE;
        write_host(QStringLiteral("DATA/L1226/") + QLatin1String(f.name),
                   compressed ? noise(f.size, f.size)
                              : QByteArray("RECORD 0123 VAN DER MERWE ").repeated(f.size / 26));
    }
    ASSERT_TRUE(QDir().mkpath(host(QStringLiteral("OUT"))));
    const raw_tree before = tree_of(QStringLiteral("DATA/L1226"));
    ASSERT_TRUE(backup::zip_data_folder(QStringLiteral("C:\\OUT"), QStringLiteral("C:\\DATA"),
                                        QStringLiteral("L1226"), QString())
                    .made);

    int error = 0;
    // ZIP_CHECKCONS makes libzip compare the archive's directory with the headers before the
    // entries, so parts put together at wrong offsets would already fail to open.
    zip_t* z = zip_open(host(QStringLiteral("OUT/L1226.zip")).toUtf8().constData(),
                        ZIP_RDONLY | ZIP_CHECKCONS, &error);
    ASSERT_NE(z, nullptr);
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        zip_stat_t stat;
        ASSERT_EQ(zip_stat(z, f.name, 0, &stat), 0);
        EXPECT_EQ(stat.comp_method, f.method);
    }
    QStringList names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i)
        names.append(QString::fromUtf8(zip_get_name(z, zip_uint64_t(i), 0)));
    // Closes the archive without writing to it. The names were copied into QString before this,
    // because the pointers from zip_get_name belong to the archive.
    zip_discard(z);
    QStringList sorted = names;
    // Parts finished at the same time could be written in whatever order they were ready;
    // comparing with a sorted copy shows that the order does not depend on that.
    sorted.sort();
    EXPECT_EQ(names, sorted) << "the entries stand in order of their names";

    ASSERT_TRUE(QDir(host(QStringLiteral("DATA/L1226"))).removeRecursively());
    ASSERT_TRUE(backup::unzip_data_folder(QStringLiteral("C:\\OUT"), QStringLiteral("C:\\DATA"),
                                          QStringLiteral("L1226"), QStringLiteral("L1226"))
                    .extracted);
    EXPECT_EQ(tree_of(QStringLiteral("DATA/L1226")), before);
}
