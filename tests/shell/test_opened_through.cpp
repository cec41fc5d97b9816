#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Every road that accepts the supervisor's or the system password marks what it opens: the idle
// lock gives a window back only to the password that opened it, and a window opened without the
// mark would come back to the user password. A new road through one of those passwords, in any
// of the programs, must name its mark where it checks the password.
TEST(OpenedThrough, EveryRoadThroughAHigherPasswordMarksWhatItOpens)
{
    // A check of the supervisor's or the system password, not its definition.
    const QRegularExpression check(QStringLiteral(
        R"(\bask_system_password\(\)|\bsystem_password_matches\(|password_matches\([^;]*supervisor_hash\))"));
    const QRegularExpression mark(
        QStringLiteral(R"(\bopened_through_scope\s+\w+\(|\bmark_opened_through\()"));
    const QStringList definitions = {QStringLiteral("common/services/passwords.cpp")};
    QStringList checking;
    QStringList unmarked;
    for (const char* folder : {"common", "ruvavo", "setup", "backup"}) {
        QDirIterator it(QStringLiteral(TAVRO_SOURCE_DIR "/") + QLatin1String(folder),
                        {QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString name = path.mid(QStringLiteral(TAVRO_SOURCE_DIR "/").size());
            if (definitions.contains(name))
                continue;
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QString text = QString::fromUtf8(file.readAll());
            if (!check.match(text).hasMatch())
                continue;
            checking << name;
            if (!mark.match(text).hasMatch())
                unmarked << name;
        }
    }
    for (const char* road : {"ruvavo/shell/sk9_mnu.cpp", "ruvavo/shell/password_file.cpp",
                             "ruvavo/staff/sk411_inlees.cpp", "ruvavo/shell/sk12_mnu.cpp"})
        EXPECT_TRUE(checking.contains(QLatin1String(road))) << road << " is no longer found";
    EXPECT_EQ(unmarked, QStringList()) << "a road through a higher password without its mark";
}

} // namespace
