/*
 * Runs one act in two processes at the same moment and compares the folder they leave with the one
 * a lone run leaves. The lone run comes first and gives the expected files and texts. Each round
 * then resets the folder while the other workstation waits, lets both sides act, and reads the
 * folder before the other goes on. Every reached() over there is answered here by await_reached()
 * and go_on(), two pairs in a plain round and three in a stepped one; an unmatched call would
 * leave a side waiting.
 */
#include "tests/support/upkeep_at_once.h"

#include "tests/support/test_support.h"
#include "tests/support/other_workstation.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace tavro::test {

std::map<QString, QByteArray> files_below(const QString& host_folder)
{
    std::map<QString, QByteArray> files;
    QDirIterator it(host_folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        // A file that cannot be opened still gets an entry, with no bytes, so its name takes part
        // in comparisons.
        files[QDir(host_folder).relativeFilePath(path)] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    return files;
}

void restore_files(const QString& host_folder, const std::map<QString, QByteArray>& files)
{
    // Writing the files alone would leave behind those the map does not name.
    QDir(host_folder).removeRecursively();
    for (const auto& [name, bytes] : files) {
        const QString path = host_folder + u'/' + name;
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size()) << path.toStdString();
    }
    // With an empty map the loop makes no folder, so the removed one is made again here.
    QDir().mkpath(host_folder);
}

namespace {

// Expected a of 10 bytes, with a of 12 bytes and b found, gives "a differs (12 bytes, alone 10); b
// left over".
QString difference(const std::map<QString, QByteArray>& expected, const std::map<QString, QByteArray>& found)
{
    QStringList lines;
    for (const auto& [name, bytes] : expected) {
        const auto it = found.find(name);
        if (it == found.end())
            lines << name + QStringLiteral(" missing");
        else if (it->second != bytes)
            lines << name + QStringLiteral(" differs (%1 bytes, alone %2)").arg(it->second.size()).arg(bytes.size());
    }
    for (const auto& [name, bytes] : found)
        if (!expected.contains(name))
            lines << name + QStringLiteral(" left over");
    return lines.join(QStringLiteral("; "));
}

} // namespace

upkeep_figures upkeep_at_once(const upkeep_case& c, int rounds)
{
    upkeep_figures f;
    c.prepare();
    dialogs().clear();
    EXPECT_TRUE(c.act()) << "alone";
    const QStringList told_alone = dialogs().texts();
    const std::map<QString, QByteArray> expected = files_below(c.host_folder);

    const auto told_truth = [&](bool done) {
        const QStringList told = dialogs().texts();
        return done && (told.isEmpty() || told == told_alone);
    };
    QTemporaryDir runtime;
    // Rounds count from 0, so with arm set, rounds 1, 3 and so on are stepped; the even ones leave
    // the overlap to chance.
    const auto stepped = [&](int round) { return c.arm && round % 2 == 1; };
    other_workstation other("ANNA", runtime.path(), [&](other_workstation& self) {
        if (c.as_other)
            c.as_other();
        for (int round = 0; round < rounds; ++round) {
            self.reached();
            dialogs().clear();
            bool paused = false;
            if (stepped(round))
                c.arm([&self, &paused] {
                    paused = true;
                    self.reached();
                });
            const bool done = c.act();
            if (stepped(round) && !paused) {
                ADD_FAILURE() << "round " << round << ": the act never came to its pause";
                self.reached(); // kept in step with the test
            }
            EXPECT_TRUE(told_truth(done)) << "round " << round << ": " << dialogs().texts().join(u'|').toStdString();
            self.reached();
        }
    });
    for (int round = 0; round < rounds; ++round) {
        if (!other.await_reached())
            return f;
        // The other side is held at its first reached() here, so neither act sees a half-reset
        // folder.
        c.prepare();
        dialogs().clear();
        other.go_on();
        bool done = false;
        if (stepped(round)) {
            if (!other.await_reached())
                return f;
            // This act may wait for the other's hold: the other goes on meanwhile.
            std::thread acting([&] { done = c.act(); });
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            other.go_on();
            acting.join();
        } else {
            done = c.act();
        }
        // The count is tested before it rises, so only the first such round's texts are kept.
        if (!told_truth(done) && f.told_falsely++ == 0)
            f.first_told = QStringLiteral("round %1: ").arg(round) + dialogs().texts().join(u'|');
        if (!other.await_reached())
            return f;
        const auto found = files_below(c.host_folder);
        const bool whole = found == expected || (!c.other_alone.empty() && found == c.other_alone);
        if (!whole && f.garbled++ == 0)
            f.first_garble = QStringLiteral("round %1: ").arg(round) + difference(expected, found);
        other.go_on();
    }
    // The early returns above leave this false.
    f.other_told_truth = other.finished();
    return f;
}

} // namespace tavro::test
