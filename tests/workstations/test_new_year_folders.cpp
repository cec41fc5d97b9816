// Two workstations making one new year's folders at the same moment: the general folder of the
// year and a grade's folder are each made once and whole, and neither user is told what is not
// so.
#include "common/services/globals.h"
#include "platform/clock.h"
#include "platform/suite_files.h"
#include "ruvavo/learner_browser/grade_year_folder.h"
#include "tests/support/other_workstation.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>

namespace tavro::test {
namespace {

const QString question = QStringLiteral("GRADE 12/2027 DOES NOT EXIST !\r\n\r\nMUST THE GRADE BE CREATED?");

// The files of a host folder and their bytes, names in lower case, sub-folders included.
QMap<QString, QByteArray> folder_files(const QString& host_folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(host_folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        files.insert(QDir(host_folder).relativeFilePath(path).toLower(), file.readAll());
    }
    return files;
}

class NewYearFolders : public suite_test {
protected:
    void SetUp() override
    {
        suite_test::SetUp();
        ASSERT_TRUE(m_runtime.isValid());
        set_fixed_today(QDate(2027, 1, 15));
        sample_school_options options;
        options.grades = {QStringLiteral("12")};
        options.academic_files = true;
        make_school(options);
        // A school's general folder holds many files: a copy takes long enough for the other
        // workstation to meet it half way.
        for (int i = 0; i < 150; ++i)
            write_host(
                QStringLiteral("KORVANDIS/GENERAL/G2026/setting%1.txt").arg(i, 3, 10, QLatin1Char('0')),
                QByteArray(2000, char('a' + i % 26)));
        write_host("KORVANDIS/GENERAL/G2026/opsies/lys.txt", "lys");
        write_host("KORVANDIS/GENERAL/G2026/user_lock_record.txt", QByteArray(140, 'L'));
        // What a killed restore of the folder left: of that folder alone.
        write_host("KORVANDIS/GENERAL/G2026/~TAVRO-BACKUP.restoring", QByteArray("A~PREVIOUS\0\0", 13));
        use_sample_school_paths(2026, QStringLiteral("12"));
    }

    // The grade chosen for 2027 and its creation confirmed, as each user does in the chooser.
    static folder_creation create_grade_12_of_2027()
    {
        working_grade = QStringLiteral("12");
        working_year = QStringLiteral("2027");
        grade_year_path = QStringLiteral("C:\\KORVANDIS\\ADMIN\\L1227");
        dialogs().answer(dialog_answer::yes);
        return create_grade_year_folder();
    }

    // What each user was told, and what the creation came to: the question only, and made.
    static void expect_told_the_truth(folder_creation made)
    {
        EXPECT_EQ(dialogs().texts(), QStringList{question});
        EXPECT_EQ(made, folder_creation::created);
    }

    // The names of the files of `made` whose bytes differ from those of the same name in `from`.
    static QStringList differing(const QMap<QString, QByteArray>& made, const QMap<QString, QByteArray>& from)
    {
        QStringList names;
        for (auto it = made.cbegin(); it != made.cend(); ++it)
            if (it.value() != from.value(it.key()))
                names.append(it.key());
        return names;
    }

    void expect_whole() const
    {
        QMap<QString, QByteArray> general = folder_files(host("KORVANDIS/GENERAL/G2026"));
        general.remove(QStringLiteral("user_lock_record.txt"));
        general.remove(QStringLiteral("~tavro-backup.restoring"));
        const QMap<QString, QByteArray> made = folder_files(host("KORVANDIS/GENERAL/G2027"));
        QStringList lacking;
        for (const QString& name : general.keys())
            if (!made.contains(name))
                lacking.append(name);
        EXPECT_EQ(lacking, QStringList{});
        EXPECT_EQ(made.size(), general.size());
        EXPECT_EQ(differing(made, general), QStringList{});
        const QMap<QString, QByteArray> grade = folder_files(host("KORVANDIS/ADMIN/L1227"));
        EXPECT_TRUE(grade.contains(QStringLiteral("pi3_random.txt")));
        EXPECT_EQ(differing(grade, folder_files(host("KORVANDIS/ADMIN/L1226"))), QStringList{});
        // No work folder or lock of either maker is left beside them.
        for (const char* parent : {"KORVANDIS/GENERAL", "KORVANDIS/ADMIN"})
            EXPECT_TRUE(QDir(host(QLatin1String(parent))).entryList({QStringLiteral("*.new*")}).isEmpty())
                << parent;
    }

    void remove_made_folders() const
    {
        for (const char* made : {"KORVANDIS/GENERAL/G2027", "KORVANDIS/ADMIN/L1227", "KORVANDIS/ADMIN/F27"})
            QDir(host(QLatin1String(made))).removeRecursively();
    }

    QTemporaryDir m_runtime;
};

TEST_F(NewYearFolders, TwoWorkstationsAtOnceMakeEachFolderOnceAndWhole)
{
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        dialogs().clear();
        other_workstation other("ANNA", m_runtime.filePath(QStringLiteral("ANNA")), [](other_workstation& w) {
            w.reached();
            expect_told_the_truth(create_grade_12_of_2027());
        });
        ASSERT_TRUE(other.await_reached());
        other.go_on();
        expect_told_the_truth(create_grade_12_of_2027());
        EXPECT_TRUE(other.finished()) << "the other user was told what is not so";
        expect_whole();
        if (HasFailure())
            return;
        remove_made_folders();
    }
}

} // namespace
} // namespace tavro::test
