// A folder made whole or not at all, by makers that each fill a work folder of their own: the one
// whose rename comes first makes it, a maker that is gone leaves nothing that stays, and a folder
// there already takes only what it lacks.
#include "platform/file_io.h"
#include "platform/folder_in_making.h"
#include "platform/suite_files.h"
#include "tests/support/other_workstation.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QTemporaryDir>

namespace tavro::test {
namespace {

const QString folder = QStringLiteral("C:\\KORVANDIS\\GENERAL\\G2027");

class FolderInMaking : public suite_test {
protected:
    void SetUp() override
    {
        suite_test::SetUp();
        ASSERT_TRUE(m_runtime.isValid());
        ASSERT_TRUE(create_folder_path(QStringLiteral("C:\\KORVANDIS\\GENERAL")));
    }

    QStringList beside() const
    {
        QStringList names =
            QDir(host("KORVANDIS/GENERAL")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        names.sort();
        return names;
    }

    QTemporaryDir m_runtime;
};

// A maker killed half way leaves its work folder and lock; an earlier version left a plain
// "<folder>.new". The next maker clears both, but not the work folder of a maker that still
// works: that one's rename then comes second, and it takes the folder made as made.
TEST_F(FolderInMaking, WorkOfAMakerThatIsGoneIsClearedAndALiveMakersIsNot)
{
    {
        other_workstation gone("ANNA", m_runtime.filePath(QStringLiteral("ANNA")), [](other_workstation& w) {
            folder_in_making making(folder);
            ASSERT_TRUE(making.begin());
            ASSERT_TRUE(write_file(making.work_folder() + QStringLiteral("\\half.txt"), "half"));
            w.reached();
        });
        ASSERT_TRUE(gone.await_reached());
        gone.kill();
    }
    ASSERT_TRUE(create_folder(folder + QStringLiteral(".new")));
    ASSERT_TRUE(write_file(folder + QStringLiteral(".new\\old.txt"), "old"));
    ASSERT_EQ(beside().size(), 3) << beside().join(u' ').toStdString();

    other_workstation working("BEN", m_runtime.filePath(QStringLiteral("BEN")), [](other_workstation& w) {
        folder_in_making making(folder);
        ASSERT_TRUE(making.begin());
        ASSERT_TRUE(write_file(making.work_folder() + QStringLiteral("\\ben.txt"), "ben"));
        w.reached();
        EXPECT_TRUE(making.make());
        EXPECT_TRUE(making.made_elsewhere());
    });
    ASSERT_TRUE(working.await_reached());
    const QStringList working_entries = beside();
    ASSERT_EQ(working_entries.size(), 2) << "a work folder and its lock";

    folder_in_making mine(folder);
    ASSERT_TRUE(mine.begin());
    ASSERT_TRUE(write_file(mine.work_folder() + QStringLiteral("\\mine.txt"), "mine"));
    for (const QString& entry : working_entries)
        EXPECT_TRUE(beside().contains(entry)) << "the working maker's " << entry.toStdString() << " stays";
    EXPECT_EQ(beside().size(), 4) << beside().join(u' ').toStdString();
    ASSERT_TRUE(mine.make());
    EXPECT_FALSE(mine.made_elsewhere());
    EXPECT_TRUE(working.finished());

    EXPECT_EQ(beside(), QStringList{"G2027"});
    EXPECT_EQ(QDir(host("KORVANDIS/GENERAL/G2027")).entryList(QDir::Files), QStringList{"mine.txt"});
}

// What a folder holds stays; what it lacks or holds empty comes in, sub-folders whole; the files
// named last go in after all the others, so a fault half way leaves them out.
TEST_F(FolderInMaking, CompletingAFolderAddsOnlyWhatItLacksAndTheLastFilesLast)
{
    const QString from = QStringLiteral("C:\\KORVANDIS\\GENERAL\\G2026");
    ASSERT_TRUE(create_folder_path(from + QStringLiteral("\\sub")));
    ASSERT_TRUE(create_folder(folder));
    for (const char* name :
         {"kept.txt", "Empty.TXT", "lacking.txt", "left.txt", "school.txt", "sub\\inner.txt"})
        ASSERT_TRUE(write_file(from + u'\\' + QLatin1String(name), QByteArray("from ") + name));
    ASSERT_TRUE(write_file(folder + QStringLiteral("\\kept.txt"), "own"));
    ASSERT_TRUE(write_file(folder + QStringLiteral("\\empty.txt"), ""));

    // Room for the first copy only: the file named last is not among what went in.
    inject_write_fault({ENOSPC, 2, true});
    QString failed;
    EXPECT_FALSE(
        complete_folder(from, folder, &failed, {QStringLiteral("LEFT.TXT")}, {QStringLiteral("school.txt")}));
    clear_write_fault();
    EXPECT_TRUE(failed.startsWith(from)) << failed.toStdString();
    EXPECT_FALSE(file_exists(folder + QStringLiteral("\\school.txt")));

    EXPECT_TRUE(
        complete_folder(from, folder, &failed, {QStringLiteral("LEFT.TXT")}, {QStringLiteral("school.txt")}));
    EXPECT_EQ(read_file(folder + QStringLiteral("\\kept.txt")).value_or("-"), "own");
    EXPECT_EQ(read_file(folder + QStringLiteral("\\empty.txt")).value_or("-"), "from Empty.TXT");
    EXPECT_EQ(read_file(folder + QStringLiteral("\\lacking.txt")).value_or("-"), "from lacking.txt");
    EXPECT_EQ(read_file(folder + QStringLiteral("\\school.txt")).value_or("-"), "from school.txt");
    EXPECT_EQ(read_file(folder + QStringLiteral("\\sub\\inner.txt")).value_or("-"), "from sub\\inner.txt");
    EXPECT_FALSE(file_exists(folder + QStringLiteral("\\left.txt")));
    QStringList names =
        QDir(host("KORVANDIS/GENERAL/G2027")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    names.sort(Qt::CaseInsensitive);
    EXPECT_EQ(names, (QStringList{"empty.txt", "kept.txt", "lacking.txt", "school.txt", "sub"}));
}

} // namespace
} // namespace tavro::test
