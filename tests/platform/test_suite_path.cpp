/*
 * Checks the layer that turns drive-letter and server-share paths into files on the host disk, and
 * the file calls built on it. The fixture tests work in a scratch root that stands behind C:, hang
 * further drives on folders below it, and compare two views of the same disk: the layer's, in
 * backslash paths of any capitals, and the host's, through helpers that go around the layer. The
 * tests with a disk step rest on that split, because a step remembers what it has looked at. A
 * change through the layer must show at once, while one made around it shows only after a new
 * step, a wait or a lock.
 */
#include "platform/file_io.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <tuple>

#include <fcntl.h>
#include <unistd.h>

using namespace tavro;
using tavro::test::suite_test;

// The drive comes back in the spelling it was given, so f: stays in small letters. For a share it
// is server and share together: \\SERVER\DATA\KORVANDIS\ADMIN gives \\SERVER\DATA. A path without
// a drive gives an empty text, even when it starts with a single backslash.
TEST(DrivePart, AsTheFileSystemGivesIt)
{
    const struct {
        const char* path;
        const char* drive;
    } cases[] = {
        {"C:\\Program Files (x86)\\TAVRO-RUVAVO", "C:"},
        {"f:\\KORVANDIS", "f:"},
        {"\\\\SERVER\\DATA\\KORVANDIS\\ADMIN", "\\\\SERVER\\DATA"},
        {"\\\\SERVER\\DATA", "\\\\SERVER\\DATA"},
        {"KORVANDIS\\ADMIN", ""},
        {"\\KORVANDIS", ""},
        {"C:", "C:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(drive_part(QString::fromLatin1(c.path)), QString::fromLatin1(c.drive));
    }
}

class SuitePath : public suite_test {};

TEST_F(SuitePath, MappedDriveFindsFileInOtherCapitals)
{
    // The second argument is relative to the scratch root, so F: stands for a folder that can also
    // be reached through C:.
    map_drive("F:", "srv/f");
    write_host("srv/f/KORVANDIS/Admin/L1024/ppl_cmp.dbf", "x");
    // ADMIN, l1024 and PPL_CMP.DBF differ in capitals from the names on the disk. The answer must
    // carry the disk's spelling, or the host would not find the file.
    const auto found = host_path(QStringLiteral("F:\\KORVANDIS\\ADMIN\\l1024\\PPL_CMP.DBF"));
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(*found, host("srv/f/KORVANDIS/Admin/L1024/ppl_cmp.dbf"));
    EXPECT_TRUE(file_exists(QStringLiteral("f:\\korvandis\\admin\\L1024\\Ppl_Cmp.dbf")));
    // Two names would fit here, since the file also lies at C:\srv\f\KORVANDIS. The mapped drive
    // must win over the root that contains it, and the names after it are spelled as on the disk.
    EXPECT_EQ(suite_path_of_host(*found), "F:\\KORVANDIS\\Admin\\L1024\\ppl_cmp.dbf");
}

TEST_F(SuitePath, UnmappedDriveDoesNotExist)
{
    EXPECT_TRUE(drive_exists(QStringLiteral("C:")));
    EXPECT_FALSE(drive_exists(QStringLiteral("G:")));
    // A drive nobody mapped gives no host path at all, so the calls below have nothing to fall
    // back on and creating a folder must fail.
    EXPECT_FALSE(host_path(QStringLiteral("G:\\KORVANDIS")).has_value());
    EXPECT_FALSE(folder_exists(QStringLiteral("G:\\")));
    EXPECT_FALSE(create_folder(QStringLiteral("G:\\KORVANDIS")));
}

TEST_F(SuitePath, EveryHostFolderHasASuitePathOnTheHostRootDriveUnlessTheTableNamesIt)
{
    // A second temporary folder, beside the scratch root and not in it, so that neither C: nor a
    // mapped drive can name it.
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    // list.pdf is not on the disk yet: translating works on the name alone, in both directions. A
    // file /tmp/a/list.pdf would become Z:\tmp\a\list.pdf.
    const QString suite = suite_path_of_host(outside.filePath(QStringLiteral("list.pdf")));
    EXPECT_EQ(suite, QStringLiteral("Z:") + QString(outside.filePath(QStringLiteral("list.pdf"))).replace(u'/', u'\\'));
    EXPECT_EQ(host_path(suite), outside.filePath(QStringLiteral("list.pdf")));
    EXPECT_EQ(host_path(QStringLiteral("z:\\")), QStringLiteral("/"));
    // Its names resolve in other capitals from the very first folder, as on every drive.
    QFile(outside.filePath(QStringLiteral("list.pdf"))).open(QIODevice::WriteOnly);
    // This needs the file created just above. A name that is not on the disk keeps the capitals it
    // was asked in, and LIST.PDF would come back instead of list.pdf.
    EXPECT_EQ(host_path(suite.toUpper()), outside.filePath(QStringLiteral("list.pdf")));
    EXPECT_TRUE(drive_exists(QStringLiteral("Z:")));
    // Drive C: and the table's drives keep their own paths; a table's Z: wins.
    map_drive("F:", "srv/f");
    EXPECT_EQ(suite_path_of_host(host("srv/f/KORVANDIS")), QStringLiteral("F:\\KORVANDIS"));
    EXPECT_EQ(suite_path_of_host(host("KORVANDIS")), QStringLiteral("C:\\KORVANDIS"));
    // A table that names Z: (and Y:) leaves the host root the next free letter down.
    map_drive("Z:", "srv/z");
    map_drive("Y:", "srv/y");
    EXPECT_EQ(host_path(QStringLiteral("Z:\\KORVANDIS")), host("srv/z/KORVANDIS"));
    // Z: and Y: now belong to the table, so the host root moves down to X:. Its letter therefore
    // depends on the table, and a path made before a drive was mapped may mean another place
    // afterwards.
    const QString on_x = suite_path_of_host(outside.filePath(QStringLiteral("list.pdf")));
    EXPECT_EQ(on_x, QStringLiteral("X:") + QString(outside.filePath(QStringLiteral("list.pdf"))).replace(u'/', u'\\'));
    EXPECT_EQ(host_path(on_x), outside.filePath(QStringLiteral("list.pdf")));
}

TEST_F(SuitePath, ServerShareDrive)
{
    // A share is mapped like a drive letter, and the lookup below finds it in small letters too.
    map_drive("\\\\SERVER\\DATA", "share");
    EXPECT_TRUE(drive_exists(QStringLiteral("\\\\server\\data")));
    // KORVANDIS is not there yet, so one call has to make both folders.
    EXPECT_TRUE(create_folder_path(QStringLiteral("\\\\SERVER\\DATA\\KORVANDIS\\ADMIN")));
    EXPECT_TRUE(QFileInfo(host("share/KORVANDIS/ADMIN")).isDir());
}

TEST_F(SuitePath, NewNamesKeepTheirCaseAndRelativePathsUseTheCurrentFolder)
{
    ASSERT_TRUE(create_folder_path(QStringLiteral("C:\\KORVANDIS\\General\\G2026")));
    EXPECT_TRUE(QFileInfo(host("KORVANDIS/General/G2026")).isDir());
    // The current folder is set in small letters on purpose: the relative write below must land in
    // the existing General, not in a new folder beside it.
    set_current_folder(QStringLiteral("c:\\korvandis\\general"));
    // The dots are taken out before the file is made, which leaves G2026\Note.TXT. The new file
    // keeps the capitals it was given.
    EXPECT_TRUE(write_file(QStringLiteral("G2026\\..\\G2026\\.\\Note.TXT"), "hello"));
    EXPECT_TRUE(QFileInfo(host("KORVANDIS/General/G2026/Note.TXT")).isFile());
    // A path that starts with a backslash but has no drive takes the drive of the current folder,
    // and a closing backslash is dropped.
    EXPECT_EQ(absolute_suite_path(QStringLiteral("\\X\\Y\\")), "C:\\X\\Y");
    // A bare drive letter means the root of the drive, although the current folder on C: is a
    // deeper one. The root is the one folder here that keeps its closing backslash, as the parent
    // below shows too.
    EXPECT_EQ(absolute_suite_path(QStringLiteral("c:")), "C:\\");
    EXPECT_EQ(parent_suite_folder(QStringLiteral("C:\\A")), "C:\\");
    EXPECT_EQ(suite_file_name(QStringLiteral("C:\\A\\b.txt")), "b.txt");
}

// A restore decides what it may empty or delete by these: a path in other capitals, through
// another drive or through a link is the folder itself; by its own name, a link is only itself.
TEST_F(SuitePath, SameAndWithinIgnoreCaseAndFollowDrivesAndLinks)
{
    ASSERT_TRUE(QDir().mkpath(host("KORVANDIS/ADMIN/L1126")));
    ASSERT_TRUE(QDir().mkpath(host("KORVANDIS/GENERAL/G2026")));
    // F: gives ADMIN a second path. L1226 is a link to its neighbour L1126, and L1026 a link that
    // leads out of ADMIN to GENERAL\G2026, so the rows can tell one folder with two names from two
    // folders.
    map_drive("F:", "KORVANDIS/ADMIN");
    ASSERT_TRUE(QFile::link(host("KORVANDIS/ADMIN/L1126"), host("KORVANDIS/ADMIN/L1226")));
    ASSERT_TRUE(QFile::link(host("KORVANDIS/GENERAL/G2026"), host("KORVANDIS/ADMIN/L1026")));
    const struct {
        const char* path;
        const char* other;
        bool same;
        // Either view is enough: the link L1026 lies in GENERAL, where it leads, and also in
        // ADMIN, where its name stands.
        bool within;     // path lies in other, or is it
        // Only a link at the very end of a path stands for itself, so L1226 is not L1126 here.
        // Drives and capitals are still seen through.
        bool named_same; // by the paths' own names
        // A link further up the path is followed in this column too: F:\L1226\new lies in L1126,
        // while L1226 itself does not.
        bool named_within;
    } cases[] = {
        {"C:\\KORVANDIS\\Admin\\L1126", "c:\\korvandis\\ADMIN\\l1126", true, true, true, true},
        {"C:\\KORVANDIS\\ADMIN\\NEW", "C:\\KORVANDIS\\admin\\new\\", true, true, true, true},
        {"C:\\KORVANDIS\\ADMIN\\L1126", "C:\\KORVANDIS\\ADMIN\\L1125", false, false, false, false},
        {"C:\\KORVANDIS\\ADMIN\\L1126\\opmerkings", "C:\\korvandis\\admin", false, true, false, true},
        {"C:\\KORVANDIS\\ADMINX", "C:\\KORVANDIS\\ADMIN", false, false, false, false},
        {"C:\\KORVANDIS", "C:\\KORVANDIS\\ADMIN", false, false, false, false},
        {"C:\\KORVANDIS", "C:\\", false, true, false, true},
        {"F:\\L1126", "C:\\KORVANDIS\\ADMIN\\L1126", true, true, true, true},
        {"f:\\l1126\\new", "C:\\KORVANDIS\\ADMIN", false, true, false, true},
        {"C:\\KORVANDIS\\ADMIN\\L1226", "C:\\KORVANDIS\\ADMIN\\L1126", true, true, false, false},
        {"F:\\L1226\\new", "C:\\KORVANDIS\\ADMIN\\L1126", false, true, false, true},
        {"C:\\KORVANDIS\\ADMIN\\L1026", "C:\\KORVANDIS\\GENERAL\\G2026", true, true, false, false},
        {"C:\\KORVANDIS\\ADMIN\\L1026", "C:\\KORVANDIS\\GENERAL", false, true, false, false},
        {"C:\\KORVANDIS\\ADMIN\\L1026", "C:\\KORVANDIS\\ADMIN", false, true, false, true},
        {"\\\\SERVER\\DATA\\X", "\\\\server\\data", false, true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " / " + c.other);
        const QString path = QString::fromLatin1(c.path);
        const QString other = QString::fromLatin1(c.other);
        EXPECT_EQ(same_suite_path(path, other), c.same);
        // Sameness must hold in both directions. Lying within does not, so it is asked one way
        // only: ADMIN lies in KORVANDIS, but KORVANDIS does not lie in ADMIN.
        EXPECT_EQ(same_suite_path(other, path), c.same);
        // Whole folder names count, not the beginning of the text, or ADMINX would pass as a
        // folder in ADMIN.
        EXPECT_EQ(suite_path_within(path, other), c.within);
        EXPECT_EQ(same_suite_name(path, other), c.named_same);
        EXPECT_EQ(suite_path_named_within(path, other), c.named_within);
    }
}

// A folder is a drive's root by its name, or by what it is on the disk: a link onto a drive's
// folder, or a folder that another drive letter stands for.
TEST_F(SuitePath, DriveRootsByNameAndOnTheDisk)
{
    map_drive("F:", "drive-f");
    // L1126 also has an ordinary path on C:, and that path must count as a root because G: stands
    // for the same folder.
    map_drive("G:", "KORVANDIS/ADMIN/L1126");
    ASSERT_TRUE(QDir().mkpath(host("KORVANDIS/ADMIN")));
    // Two links that look like plain subfolders: this one leads to the folder of F:, the next to
    // the root of C: itself.
    ASSERT_TRUE(QFile::link(host("drive-f"), host("KORVANDIS/ADMIN/L1226")));
    ASSERT_TRUE(QFile::link(root(), host("KORVANDIS/ADMIN/L1026")));
    // C:\.. cannot climb above the drive and so is its root. The share is not mapped in this test
    // and counts by the form of its name alone.
    for (const char* path :
         {"C:\\", "c:", "F:\\", "\\\\SERVER\\DATA", "\\\\SERVER\\DATA\\", "C:\\..",
          "C:\\KORVANDIS\\ADMIN\\L1226", "c:\\korvandis\\admin\\l1026\\", "C:\\KORVANDIS\\ADMIN\\L1126"})
        EXPECT_TRUE(is_drive_root(QLatin1String(path))) << path;
    // L926 looks like its linked neighbours but is not on the disk, so neither its name nor the
    // disk makes it a root.
    for (const char* path : {"C:\\KORVANDIS", "\\\\SERVER\\DATA\\X", "C:\\KORVANDIS\\ADMIN\\L926", "F:\\X"})
        EXPECT_FALSE(is_drive_root(QLatin1String(path))) << path;
    // The list holds C:, the mapped drives and the letter of the host root. The share is left out,
    // since nothing maps it here.
    EXPECT_EQ(drive_roots(), (QStringList{"C:\\", "F:\\", "G:\\", "Z:\\"}));
}

// ADMINISTRATION must stay although it begins with ADMIN, and so must a server called ADMIN,
// because the share is the drive and not a folder. The replacement may bring several folders, as
// GENERAL\G2026 does, a closing backslash is kept, and a path without the name comes back
// unchanged.
TEST(ReplaceSuiteFolderName, WholeNamesInAnyCaseOnly)
{
    const struct {
        const char* path;
        const char* name;
        const char* replacement;
        const char* result;
    } cases[] = {
        {"C:\\KORVANDIS\\Admin\\", "ADMIN", "BACKUP", "C:\\KORVANDIS\\BACKUP\\"},
        {"C:\\ADMINISTRATION\\KORVANDIS\\ADMIN", "ADMIN", "GENERAL\\G2026",
         "C:\\ADMINISTRATION\\KORVANDIS\\GENERAL\\G2026"},
        {"\\\\ADMIN\\DATA\\KORVANDIS\\admin\\L1126", "ADMIN", "GENERAL",
         "\\\\ADMIN\\DATA\\KORVANDIS\\GENERAL\\L1126"},
        {"F:\\KORVANDIS\\FUNDS", "ADMIN", "GENERAL", "F:\\KORVANDIS\\FUNDS"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(replace_suite_folder_name(QLatin1String(c.path), QLatin1String(c.name),
                                            QLatin1String(c.replacement)),
                  QLatin1String(c.result));
    }
}

TEST_F(SuitePath, ProgramDriveIsTwoLevelsAboveTheProgramFolder)
{
    write_host("Program Files (x86)/TAVRO-RUVAVO/TAVRO-RUVAVO", "x");
    // The program's own host path fixes the drive: without the file name and the two folders above
    // it, what is left is the folder behind C:. The current folder starts out as the program's
    // folder.
    init_suite_paths(host("Program Files (x86)/TAVRO-RUVAVO/TAVRO-RUVAVO"));
    EXPECT_EQ(running_program_folder(), "C:\\Program Files (x86)\\TAVRO-RUVAVO");
    EXPECT_EQ(running_program_name(), "TAVRO-RUVAVO");
    EXPECT_EQ(current_folder(), "C:\\Program Files (x86)\\TAVRO-RUVAVO");
    EXPECT_EQ(*host_path(QStringLiteral("C:\\")), QDir(root()).absolutePath());
}

// One running sequence: each check builds on the files the earlier ones left, so lines cannot be
// moved or dropped alone.
TEST_F(SuitePath, FileOperations)
{
    const QString a = QStringLiteral("C:\\A.TXT");
    const QString b = QStringLiteral("C:\\sub\\b.txt");
    EXPECT_TRUE(write_file(a, "12345"));
    EXPECT_EQ(file_length(a), 5);
    // A missing file gives -1, which keeps it apart from an empty one of length 0.
    EXPECT_EQ(file_length(QStringLiteral("C:\\missing")), -1);
    EXPECT_FALSE(copy_file(a, b)) << "the target folder is missing";
    ASSERT_TRUE(create_folder(QStringLiteral("C:\\sub")));
    EXPECT_TRUE(copy_file(a, b));
    EXPECT_TRUE(set_read_only(b, true));
    const QString other = QStringLiteral("C:\\OTHER.TXT");
    EXPECT_TRUE(write_file(other, "54321"));
    EXPECT_FALSE(copy_file(other, b)) << "a read-only target stays as it is";
    // A and b both hold 12345 at this point, so there is nothing to write and the read-only mark
    // does not matter. The refusal above came from different bytes of the same length.
    EXPECT_TRUE(copy_file(a, b)) << "a copy that would change nothing is no refusal";
    EXPECT_EQ(*read_file(b), QByteArray("12345"));
    // The read-only mark guards the contents, not the name: b is still marked here and is deleted
    // all the same. That also frees the name for the move below.
    EXPECT_TRUE(delete_file(b));
    EXPECT_FALSE(file_exists(b));
    EXPECT_TRUE(move_file(a, b));
    EXPECT_FALSE(file_exists(a));
    EXPECT_EQ(*read_file(b), QByteArray("12345"));
    EXPECT_TRUE(append_file(b, "6"));
    EXPECT_EQ(*read_file(b), QByteArray("123456"));
    EXPECT_TRUE(file_date(b).isValid());
    // The folder still holds b.txt, so deleting it takes the contents along, and it is found in
    // other capitals.
    EXPECT_TRUE(delete_folder(QStringLiteral("C:\\SUB")));
    EXPECT_FALSE(folder_exists(QStringLiteral("C:\\sub")));
}

TEST_F(SuitePath, ACopyOntoItselfKeepsTheFile)
{
    ASSERT_TRUE(write_file(QStringLiteral("C:\\ppl_cmp.dbf"), "table"));
    // Both names lead to one file. A copy that emptied its target before reading the source would
    // lose the table, so the call must refuse and leave the bytes alone.
    EXPECT_FALSE(copy_file(QStringLiteral("C:\\ppl_cmp.dbf"), QStringLiteral("C:\\PPL_CMP.DBF")));
    EXPECT_EQ(read_host("ppl_cmp.dbf"), "table");
}

TEST_F(SuitePath, ReplacingAFileLeavesNoWorkFile)
{
    const QString file = QStringLiteral("C:\\data.txt");
    ASSERT_TRUE(write_file(file, "old"));
    EXPECT_TRUE(write_file_replacing(file, "new"));
    EXPECT_EQ(read_host("data.txt"), "new");
    // The name checked is the target's with .new added, here data.txt.new.
    EXPECT_FALSE(file_exists(file + QStringLiteral(".new")));
    EXPECT_FALSE(write_file_replacing(QStringLiteral("C:\\no folder\\data.txt"), "new"));

    ASSERT_TRUE(write_file(QStringLiteral("C:\\work.tmp"), "newer"));
    // The work file comes first and the target second. Both are given in other capitals, and the
    // new bytes must land in the existing data.txt, not in a second file DATA.TXT.
    EXPECT_TRUE(replace_file(QStringLiteral("C:\\WORK.TMP"), QStringLiteral("C:\\DATA.TXT")));
    EXPECT_EQ(read_host("data.txt"), "newer");
    EXPECT_FALSE(file_exists(QStringLiteral("C:\\work.tmp")));
    // The first call used up the work file. Without one the call fails, and the target must keep
    // what it has.
    EXPECT_FALSE(replace_file(QStringLiteral("C:\\work.tmp"), file)) << "no work file";
    EXPECT_EQ(read_host("data.txt"), "newer");
}

TEST_F(SuitePath, ListingsMatchPatternsWithoutRegardToCase)
{
    write_host("d/ONE.DBF", "x");
    write_host("d/two.dbf", "x");
    write_host("d/three.txt", "x");
    QDir().mkpath(host("d/folder"));
    QStringList dbf = list_files(QStringLiteral("C:\\D"), QStringLiteral("*.dbf"));
    // The order of a listing is not relied on. After sorting, capitals come before small letters,
    // so ONE.DBF is first.
    dbf.sort();
    EXPECT_EQ(dbf, (QStringList{"ONE.DBF", "two.dbf"}));
    // Without a pattern the three files are listed, and the subfolder is not counted among them.
    EXPECT_EQ(list_files(QStringLiteral("C:\\D")).size(), 3);
    EXPECT_EQ(list_folders(QStringLiteral("C:\\D")), QStringList{"folder"});
    EXPECT_TRUE(list_files(QStringLiteral("C:\\nowhere")).isEmpty());
}

// Within one user action each folder is looked at once, but what the program itself writes,
// creates, renames or removes is seen at once, in any letter case.
TEST_F(SuitePath, AStepSeesTheProgramsOwnChangesAtOnce)
{
    write_host("d/keep.txt", "k");
    // The step lasts as long as this object, here to the end of the test, so the calls below share
    // what it remembers.
    const disk_step step;
    // Asked before the file is there on purpose: the step now knows the name as missing, and the
    // write below has to overturn that.
    EXPECT_FALSE(file_exists(QStringLiteral("C:\\D\\A.TXT")));
    EXPECT_EQ(list_files(QStringLiteral("C:\\D")), QStringList{"keep.txt"});
    ASSERT_TRUE(write_file(QStringLiteral("C:\\D\\a.txt"), "one"));
    EXPECT_TRUE(file_exists(QStringLiteral("C:\\D\\A.TXT")));
    EXPECT_EQ(read_file(QStringLiteral("C:\\D\\A.TXT")), QByteArray("one"));
    // The new text is as long as the old one, so a check of the length alone would miss the
    // change.
    ASSERT_TRUE(write_file(QStringLiteral("C:\\D\\a.txt"), "two"));
    EXPECT_EQ(read_file(QStringLiteral("C:\\d\\a.txt")), QByteArray("two"));
    ASSERT_TRUE(append_file(QStringLiteral("C:\\D\\a.txt"), "!"));
    EXPECT_EQ(read_file(QStringLiteral("C:\\d\\a.txt")), QByteArray("two!"));

    ASSERT_TRUE(create_folder(QStringLiteral("C:\\D\\Sub")));
    EXPECT_TRUE(folder_exists(QStringLiteral("C:\\D\\SUB")));
    EXPECT_EQ(list_folders(QStringLiteral("C:\\D")), QStringList{"Sub"});
    // The folder was made as Sub and is addressed as SUB, so the file must go into the folder the
    // step has just learned of.
    ASSERT_TRUE(write_file(QStringLiteral("C:\\D\\SUB\\x.txt"), "x"));
    EXPECT_TRUE(file_exists(QStringLiteral("C:\\d\\sub\\X.TXT")));

    // A move has to correct two remembered names, the one that goes and the one that comes.
    ASSERT_TRUE(move_file(QStringLiteral("C:\\D\\A.TXT"), QStringLiteral("C:\\D\\b.txt")));
    EXPECT_FALSE(file_exists(QStringLiteral("C:\\D\\a.txt")));
    EXPECT_TRUE(file_exists(QStringLiteral("C:\\D\\B.TXT")));
    QStringList names = list_files(QStringLiteral("C:\\D"));
    names.sort();
    EXPECT_EQ(names, (QStringList{"b.txt", "keep.txt"}));

    ASSERT_TRUE(delete_file(QStringLiteral("C:\\D\\B.TXT")));
    EXPECT_FALSE(file_exists(QStringLiteral("C:\\D\\b.txt")));
    // The folder still holds x.txt, so what the step knows of the files inside must go together
    // with the folder.
    ASSERT_TRUE(delete_folder(QStringLiteral("C:\\D\\sub")));
    EXPECT_FALSE(folder_exists(QStringLiteral("C:\\D\\Sub")));
    EXPECT_FALSE(file_exists(QStringLiteral("C:\\D\\SUB\\x.txt")));
    EXPECT_TRUE(list_folders(QStringLiteral("C:\\D")).isEmpty());
}

// What another workstation changes (here written past the program's layer) is seen by the next
// step, and by the same step once the program has waited for the user in it (a modal window).
TEST_F(SuitePath, AnotherWorkstationsChangeIsSeenByTheNextStepAndAfterAWait)
{
    write_host("d/c.txt", "old");
    // Looks in four ways, at bytes, a file name, a listing and a nested folder. Each call inside a
    // step also fills its memory, which is what the later changes are tested against.
    const auto look = [] {
        return std::tuple(read_file(QStringLiteral("C:\\D\\C.txt")).value_or(QByteArray()),
                          file_exists(QStringLiteral("C:\\D\\new.txt")), list_files(QStringLiteral("C:\\D")).size(),
                          folder_exists(QStringLiteral("C:\\D\\E\\F")));
    };
    QDir().mkpath(host("d/e/f"));
    {
        const disk_step step;
        EXPECT_EQ(look(), std::tuple(QByteArray("old"), false, qsizetype(1), true));
        // These changes are made while the first step still lives and after it has looked, so a
        // memory that outlived the step would show below.
        write_host("d/c.txt", "new");
        write_host("d/NEW.TXT", "n");
        QDir(host("d/e")).removeRecursively();
    }
    {
        const disk_step step;
        EXPECT_EQ(look(), std::tuple(QByteArray("new"), true, qsizetype(2), false));
        // The program waits for the user: what the step knew lapses.
        QTimer::singleShot(5, [this] {
            write_host("d/c.txt", "newer");
            QDir().mkpath(host("d/e/f"));
        });
        // Running the event loop is the wait. The change comes after 5 ms and the loop ends after
        // 50, so it falls inside the wait, and the same step must then see it.
        QEventLoop wait;
        QTimer::singleShot(50, &wait, &QEventLoop::quit);
        wait.exec();
        EXPECT_EQ(look(), std::tuple(QByteArray("newer"), true, qsizetype(2), true));
    }
}

// What is decided under a lock is looked at afresh under it: a name another workstation made or
// removed since the step last looked, and a file it wrote, are seen once a lock is taken.
TEST_F(SuitePath, ALockTakenInAStepLooksAtNamesAndBytesAfresh)
{
    write_host("d/c.txt", "old");
    write_host("d/gone.txt", "g");
    // Opened directly, since the lock is taken on a descriptor.
    const int fd = ::open(QFile::encodeName(host("d/c.txt")).constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const disk_step step;
    const auto look = [] {
        return std::tuple(file_exists(QStringLiteral("C:\\D\\MARK.TXT")), file_exists(QStringLiteral("C:\\D\\gone.txt")),
                          list_files(QStringLiteral("C:\\D")).size(),
                          read_file(QStringLiteral("C:\\D\\C.TXT")).value_or(QByteArray()));
    };
    EXPECT_EQ(look(), std::tuple(false, true, qsizetype(2), QByteArray("old")));
    // One file comes and one goes, so the count stays at 2 and only the names can show the change.
    write_host("d/mark.txt", "m");
    QFile::remove(host("d/gone.txt"));
    write_host("d/c.txt", "new");
    EXPECT_EQ(look(), std::tuple(false, true, qsizetype(2), QByteArray("old"))) << "the step's own look, kept";
    // The lock is on c.txt alone, yet the step must also forget the other names in the folder.
    ASSERT_TRUE(lock_byte_range(fd, 0, 1, true));
    EXPECT_EQ(look(), std::tuple(true, false, qsizetype(2), QByteArray("new")));
    unlock_byte_range(fd, 0, 1);
    ::close(fd);
}

// Blank names, two dots anywhere in the name, either kind of slash, a colon and a star are
// refused. A slash has to be caught as well as a backslash, because it parts folders on the host.
TEST(IsPlainFileName, OnlyNamesThatStayInTheirFolder)
{
    const struct {
        const char* name;
        bool plain;
    } cases[] = {
        {"su_WIS.txt", true},   {"SMITH 3", true},   {"ruvavo_eng.pdf", true}, {"", false},
        {"   ", false},         {"..", false},       {"a..b", false},          {"..\\x", false},
        {"sub\\name", false},   {"sub/name", false}, {"C:name", false},        {"name*", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(is_plain_file_name(QString::fromLatin1(c.name)), c.plain);
    }
}
