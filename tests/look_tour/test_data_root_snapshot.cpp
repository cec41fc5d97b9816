// The data root's snapshot and comparison on small folders: each kind of change is named with
// its file and first differing byte, and each kind of allowed change lets through just itself.
#include "tests/support/data_root_snapshot.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace tavro::test {

namespace {

// Serves both to seed the folder and to make a case's change. The ASSERT inside it returns from
// this helper only, so a failed open is reported but the calling test runs on.
void put(const QTemporaryDir& root, const QString& name, const QByteArray& bytes)
{
    // Makes all missing parents, so putting B/C/new.txt creates B/ and B/C/ as well; the cases
    // count on both showing up as created folders.
    QDir().mkpath(QFileInfo(root.filePath(name)).absolutePath());
    QFile file(root.filePath(name));
    // WriteOnly truncates, so the new bytes replace the old whole: "zzz" over "abcdef" leaves 3
    // bytes, not "zzzdef".
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// One change made between two snapshots, the changes allowed for it, and the full list of faults
// expected in order; an empty list means everything was explained.
struct compare_case {
    const char* label;
    std::function<void(const QTemporaryDir&)> change;
    std::vector<allowed_change> allowed;
    QStringList faults;
};

bool starts_with_a(const QByteArray& bytes)
{
    return bytes.startsWith('a');
}

TEST(DataRootSnapshot, NamesEveryChangeTheAllowedOnesDoNotExplain)
{
    using c = allowed_change;
    // Every case starts from A/data.txt holding "abcdef", and offsets count from 0. A "becomes"
    // case computes the expected bytes from the old ones: "abcdef" gives "abcDEF", so "aBcDEF" is
    // first wrong at offset 1.
    const compare_case cases[] = {
        {"nothing changed", [](const QTemporaryDir&) {}, {}, {}},
        {"a byte changed",
         [](const QTemporaryDir& r) { put(r, "A/data.txt", "abXdef"); },
         {},
         {"A/data.txt: bytes differ from offset 2 (6 bytes before, 6 after)"}},
        {"a file removed",
         [](const QTemporaryDir& r) { QFile::remove(r.filePath("A/data.txt")); },
         {},
         {"A/data.txt: removed"}},
        {"a file and its folder created",
         [](const QTemporaryDir& r) { put(r, "B/new.txt", "xy"); },
         {},
         {"B/: folder created", "B/new.txt: created (2 bytes)"}},
        {"a file created as allowed, in a folder made for it",
         [](const QTemporaryDir& r) { put(r, "B/new.txt", "xy"); },
         {{"B/*.txt", c::created, "made"}},
         {}},
        {"a wildcard stays inside its folder",
         [](const QTemporaryDir& r) { put(r, "B/C/new.txt", "xy"); },
         {{"B/*.txt", c::created, "made"}},
         {"B/: folder created", "B/C/: folder created", "B/C/new.txt: created (2 bytes)"}},
        {"an empty folder allowed by name",
         [](const QTemporaryDir& r) { QDir().mkpath(r.filePath("E")); },
         {{"E/", c::created, "made"}},
         {}},
        {"appended as allowed",
         [](const QTemporaryDir& r) { put(r, "A/data.txt", "abcdefgh"); },
         {{"A/data.txt", c::appended, "grows"}},
         {}},
        {"rewritten where only growth is allowed",
         [](const QTemporaryDir& r) { put(r, "A/data.txt", "Abcdefgh"); },
         {{"A/data.txt", c::appended, "grows"}},
         {"A/data.txt: bytes differ from offset 0 (6 bytes before, 8 after)"}},
        {"the change allowed",
         [](const QTemporaryDir& r) { put(r, "A/data.txt", "abcDEF"); },
         {{"A/data.txt", c::becomes, "upper",
           [](const QByteArray& b) { return b.left(3) + b.mid(3).toUpper(); }}},
         {}},
        {"another change than the one allowed",
         [](const QTemporaryDir& r) { put(r, "A/data.txt", "aBcDEF"); },
         {{"A/data.txt", c::becomes, "upper",
           [](const QByteArray& b) { return b.left(3) + b.mid(3).toUpper(); }}},
         {"A/data.txt: bytes differ from the allowed change (upper) at offset 1"}},
        {"written again with the bytes it held, though any change is allowed",
         [](const QTemporaryDir& r) { put(r, "A/data.txt", "abcdef"); },
         {{"A/data.txt", c::any, "rewritten whole"}},
         {"A/data.txt: written again with the bytes it held (its time changed)"}},
        {"made read-only",
         [](const QTemporaryDir& r) {
             QFile::setPermissions(r.filePath("A/data.txt"), QFileDevice::ReadOwner | QFileDevice::ReadGroup);
         },
         {},
         {"A/data.txt: its permissions changed from 644 to 440"}},
        {"new bytes that do not hold what they must",
         [](const QTemporaryDir& r) { put(r, "A/data.txt", "zzz"); },
         {{"A/data.txt", c::any, "starts with a", {}, &starts_with_a}},
         {"A/data.txt: the new bytes are not what the allowed change holds (starts with a)"}},
    };
    for (const compare_case& k : cases) {
        SCOPED_TRACE(k.label);
        // A fresh folder for each case, removed at the end of the pass, keeps one case's change
        // out of the next.
        QTemporaryDir root;
        put(root, "A/data.txt", "abcdef");
        // Sets 644 outright, since the mode of a new file depends on the process's umask and the
        // read-only case expects "from 644 to 440".
        QFile::setPermissions(root.filePath("A/data.txt"), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                               QFileDevice::ReadGroup | QFileDevice::ReadOther);
        // Must come before the first snapshot: the case that writes the same bytes again shows
        // only in the file's time, which a write straight after could leave looking unchanged.
        age_files(root.path());
        const data_root_snapshot before = data_root_snapshot::take(root.path());
        k.change(root);
        // Compares whole lists, so a missing fault, an extra one or another order fails the case.
        EXPECT_EQ(unexplained_changes(before, data_root_snapshot::take(root.path()), k.allowed), k.faults);
    }
}

TEST(DataRootSnapshot, DifferingRunsIncludeTheBytesOnlyOneHas)
{
    using runs = std::vector<std::pair<qsizetype, qsizetype>>;
    EXPECT_EQ(differing_runs("abcdef", "abcdef"), runs{});
    // Runs are half-open, start to one past the end: offsets 1 and 2 differ, giving {1, 3}, and
    // offset 5 alone gives {5, 6}.
    EXPECT_EQ(differing_runs("abcdef", "aXYdeZ"), (runs{{1, 3}, {5, 6}}));
    // Offset 2 differs and offsets 3 to 5 exist only in the longer text; they join into one run.
    EXPECT_EQ(differing_runs("abc", "abXdef"), (runs{{2, 6}}));
    // The same holds when the first text is the longer one.
    EXPECT_EQ(differing_runs("abcdef", "ab"), (runs{{2, 6}}));
}

} // namespace

} // namespace tavro::test
