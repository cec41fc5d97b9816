#include "backup/folder_zip.h"
#include "backup/zip/zip_wrapper.h"
#include "tests/backup/backup_test.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>

#include <zip.h>

#include <sys/mount.h>

using namespace tavro;

namespace {

class Archives : public test::backup_test {
protected:
    void SetUp() override
    {
        backup_test::SetUp();
        use_sample_school_paths(2026, QString());
        data_drive = QStringLiteral("C:");
    }

    // Every file below a host folder by its relative name, with its bytes.
    QMap<QString, QByteArray> tree(const QString& relative) const
    {
        QMap<QString, QByteArray> files;
        const QString base = host(relative);
        QDirIterator it(base, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            files.insert(QDir(base).relativeFilePath(path), f.readAll());
        }
        return files;
    }

    void write_archive(const QString& relative, const QList<QPair<QByteArray, QByteArray>>& entries)
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(host(relative)).absolutePath()));
        int error = 0;
        zip_t* z = zip_open(host(relative).toUtf8().constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        ASSERT_NE(z, nullptr);
        for (const auto& [name, bytes] : entries) {
            zip_source_t* s = zip_source_buffer(z, bytes.constData(), zip_uint64_t(bytes.size()), 0);
            ASSERT_GE(zip_file_add(z, name.constData(), s, ZIP_FL_ENC_RAW), 0);
        }
        ASSERT_EQ(zip_close(z), 0);
    }
};

} // namespace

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
    EXPECT_THROW(zip.AddFile(QStringLiteral("PPL*.*"));
                 zip.AddFile(QStringLiteral("ppl*.*")), backup::zip_wrapper_error);
    zip.RemoveFile(QStringLiteral("nothing"));
    EXPECT_EQ(zip.ZipFileCount(), 2);
    for (int i = 0; i < 97; ++i)
        zip.AddFile(QStringLiteral("f%1").arg(i));
    EXPECT_EQ(zip.ZipFileCount(), 99) << "100 names with the placeholder still go";
    zip.AddFile(QStringLiteral("one more"));
    zip.ZipFileName = QStringLiteral("C:\\A.zip");
    try {
        zip.MakeZipFile();
        ADD_FAILURE() << "101 names were taken";
    } catch (const backup::zip_wrapper_error& e) {
        EXPECT_EQ(e.source, "CGZipFiles::MakeZipFile");
    }
}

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
        EXPECT_TRUE(host_exists(QStringLiteral("DATA/L1226/empty")));
    }
    EXPECT_EQ(test::dialogs().texts(), QStringList{});
}

TEST_F(Archives, MissingSourceKeepsTheOldArchive)
{
    write_host(QStringLiteral("OUT/L1126.zip"), "old archive");
    const backup::zip_outcome outcome = backup::zip_data_folder(
        QStringLiteral("C:\\OUT"), QStringLiteral("C:\\DATA"), QStringLiteral("L1126"), QString());
    EXPECT_FALSE(outcome.made);
    EXPECT_TRUE(outcome.source_missing);
    EXPECT_EQ(read_host(QStringLiteral("OUT/L1126.zip")), "old archive");
}

TEST_F(Archives, ForgedEntriesAreRefusedAndNothingIsWritten)
{
    for (const char* forged : {"..\\..\\x", "../../x", "/etc/x", "C:\\x", "ok/../../x"}) {
        SCOPED_TRACE(forged);
        write_archive(QStringLiteral("IN/EVIL.zip"), {{"good.txt", "fine"}, {QByteArray(forged), "bad"}});
        const backup::unzip_outcome outcome =
            backup::unzip_data_folder(QStringLiteral("C:\\IN"), QStringLiteral("C:\\T\\A"),
                                      QStringLiteral("EVIL"), QStringLiteral("B"));
        EXPECT_FALSE(outcome.extracted);
        EXPECT_FALSE(host_exists(QStringLiteral("x")));
        EXPECT_FALSE(host_exists(QStringLiteral("T/x")));
        EXPECT_FALSE(host_exists(QStringLiteral("T/A/B/good.txt"))) << "nothing of a refused archive lands";
        EXPECT_TRUE(test::dialogs().texts().last().contains("refused entry"));
    }
}

TEST_F(Archives, TruncatedArchiveLeavesTheTargetAsItWas)
{
    write_host(QStringLiteral("DATA/F26/gsn.txt"), QByteArray(20000, 'g'));
    ASSERT_TRUE(QDir().mkpath(host(QStringLiteral("OUT"))));
    ASSERT_TRUE(backup::zip_data_folder(QStringLiteral("C:\\OUT"), QStringLiteral("C:\\DATA"),
                                        QStringLiteral("F26"), QString())
                    .made);
    QFile archive(host(QStringLiteral("OUT/F26.zip")));
    ASSERT_TRUE(archive.resize(archive.size() / 2));
    write_host(QStringLiteral("DATA/F26/gsn.txt"), "current data");

    const backup::unzip_outcome outcome = backup::unzip_data_folder(
        QStringLiteral("C:\\OUT"), QStringLiteral("C:\\DATA"), QStringLiteral("F26"), QStringLiteral("F26"),
        [](const QString&) { ADD_FAILURE() << "the target was emptied for a damaged archive"; });
    EXPECT_FALSE(outcome.extracted);
    EXPECT_EQ(read_host(QStringLiteral("DATA/F26/gsn.txt")), "current data");
    ASSERT_EQ(test::dialogs().texts().size(), 1);
    EXPECT_TRUE(test::dialogs().texts()[0].startsWith(
        "THE RESTORE OF C:\\OUT\\F26.zip FAILED; C:\\DATA\\F26 WAS NOT CHANGED."));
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
    if (mount("tmpfs", full.toUtf8().constData(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "no small file system can be mounted here";
    write_host(QStringLiteral("FULL/L1226.zip"), "old archive");
    QByteArray noise(400000, '\0');
    QRandomGenerator random(26);
    for (char& c : noise)
        c = char(random.bounded(256));
    write_host(QStringLiteral("DATA/L1226/marks.dat"), noise);
    const backup::zip_outcome outcome = backup::zip_data_folder(
        QStringLiteral("C:\\FULL"), QStringLiteral("C:\\DATA"), QStringLiteral("L1226"), QString());
    const QByteArray kept = read_host(QStringLiteral("FULL/L1226.zip"));
    umount(full.toUtf8().constData());
    EXPECT_FALSE(outcome.made);
    EXPECT_FALSE(outcome.message.isEmpty());
    EXPECT_EQ(kept, "old archive");
}
