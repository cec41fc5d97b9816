/*
 * Compares a text with a stored fixture, or writes the fixture when the environment asks for it.
 * matches_golden finds the path and decides; only a mismatch goes on to unified_diff, which runs
 * the external diff on a temporary copy of the text.
 */
#include "tests/support/golden.h"

#include "tests/support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace tavro::test {

namespace {

QString unified_diff(const QString& golden_file, const QString& actual)
{
    QTemporaryDir dir;
    const QString actual_file = dir.filePath(QStringLiteral("actual"));
    QFile out(actual_file);
    if (!out.open(QIODevice::WriteOnly))
        return QStringLiteral("(cannot write the actual text for a diff)");
    out.write(actual.toUtf8());
    out.close();
    QProcess diff;
    diff.start(QStringLiteral("diff"), {QStringLiteral("-u"), golden_file, actual_file});
    // diff must end before its output is read and the temporary folder goes on return. If it
    // cannot be started the text is empty, and the mismatch is still reported.
    diff.waitForFinished();
    return QString::fromUtf8(diff.readAllStandardOutput());
}

} // namespace

::testing::AssertionResult matches_golden(const QString& actual, const QString& fixture_relative)
{
    const QString path = fixture_path(fixture_relative);
    // An unset variable or one that is no number reads as 0, so the comparison runs.
    if (qEnvironmentVariableIntValue("TAVRO_UPDATE_GOLDENS") == 1) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return ::testing::AssertionFailure() << "cannot rewrite " << path.toStdString();
        file.write(actual.toUtf8());
        return ::testing::AssertionSuccess();
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ::testing::AssertionFailure()
               << "no golden file " << path.toStdString() << " (TAVRO_UPDATE_GOLDENS=1 writes it)\n"
               << actual.toStdString();
    if (QString::fromUtf8(file.readAll()) == actual)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "differs from " << fixture_relative.toStdString() << ":\n"
                                         << unified_diff(path, actual).toStdString();
}

} // namespace tavro::test
