// Two workstations starting at the same moment over one damaged start-up file: the file is
// repaired once, one numbered copy holds it byte for byte as it was found, and only the
// workstation that repaired it says so (the other reads the repaired file and has nothing to say).
#include "common/services/globals.h"
#include "common/services/passwords.h"
#include "common/services/school_record_mend.h"
#include "common/services/setup_file.h"
#include "platform/clock.h"
#include "platform/suite_files.h"
#include "platform/text_codec.h"
#include "ruvavo/shell/password_file.h"
#include "tests/support/other_workstation.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

namespace tavro::test {
namespace {

const char* const password_txt = "Program Files (x86)/TAVRO-RUVAVO/password.txt";
const char* const school_txt = "KORVANDIS/GENERAL/G2026/skl_dta_random.txt";

// One case for run_rounds: how to spoil a file, the step that meets it, and the test of the
// result. All three functions run again in each round, so none may keep anything from the round
// before.
struct damaged_file {
    const char* name;
    const char* path; // below the root
    std::function<QByteArray(const QByteArray& whole)> damage;
    std::function<void()> start_step; // what a start does with the file
    // Tests for a mark of a repaired file, not for equality with the bytes from before the damage,
    // so a repair may write other contents.
    std::function<bool(const QByteArray& after)> sound;
};

class RepairsAtOnce : public suite_test {
protected:
    // Must leave each file that the cases name present and whole, because run_rounds takes its
    // undamaged bytes from there and stops at once on an empty one.
    void SetUp() override
    {
        suite_test::SetUp();
        ASSERT_TRUE(m_runtime.isValid());
        set_fixed_today(QDate(2026, 3, 2));
        sample_school_options options;
        options.grades = {QStringLiteral("12")};
        make_school(options);
        use_sample_school_paths(2026, QStringLiteral("12"));
        ASSERT_TRUE(create_folder_path(program_settings_folder));
        // Hashes of few rounds keep the rounds quick.
        write_host("ProgramData/KORVANDIS/TAVRO-RUVAVO/default_passwords.txt",
                   (hash_password(QStringLiteral("tulco"), 1000) + QStringLiteral("\r\n") +
                    hash_password(QStringLiteral("$lanket$ow"), 1000) + QStringLiteral("\r\n"))
                       .toLatin1());
        ASSERT_TRUE(save_setup_file(false, QStringLiteral("HOERSKOOL TOETS"), QStringLiteral("GP")));
        held_passwords = default_password_hashes();
        ASSERT_TRUE(save_password_file());
    }

    QString told_file(const char* who) const { return m_runtime.filePath(QLatin1String(who) + QStringLiteral(".told")); }

    // What each workstation was told is kept where the test reads it after the round.
    static void keep_told(const QString& file)
    {
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write(dialogs().texts().join(QStringLiteral("\n--\n")).toUtf8());
    }

    // Looks in the save folder beside the file for its base name with any ending:
    // skl_dta_random.txt is sought as skl_dta_random.*. A save folder that does not exist gives an
    // empty list, which the caller counts as no copy.
    QStringList copies_of(const QString& relative) const
    {
        const QFileInfo file(host(relative));
        return QDir(file.path() + QStringLiteral("/save"))
            .entryList({file.completeBaseName() + QStringLiteral(".*")}, QDir::Files);
    }

    // A failed ASSERT here leaves only this function, so the caller has to look at HasFailure
    // itself.
    void run_rounds(const damaged_file& d)
    {
        // Read once, before any damage: each round spoils these bytes afresh and not what the last
        // repair left.
        const QByteArray whole = read_host(QLatin1String(d.path));
        ASSERT_FALSE(whole.isEmpty());
        for (int round = 0; round < 20; ++round) {
            SCOPED_TRACE(round);
            const QByteArray found = d.damage(whole);
            write_host(QLatin1String(d.path), found);
            // Without this, a told file of the round before could be read as the answer of this
            // one.
            QFile::remove(told_file("ANNA"));
            other_workstation other("ANNA", m_runtime.filePath(QStringLiteral("ANNA")), [&](other_workstation& w) {
                dialogs().clear();
                // The other workstation waits here, with its dialogs cleared, until go_on. The
                // step comes straight after, so that both sides meet the damaged file as nearly
                // together as can be.
                w.reached();
                d.start_step();
                keep_told(told_file("ANNA"));
            });
            ASSERT_TRUE(other.await_reached());
            dialogs().clear();
            other.go_on();
            d.start_step();
            // The told file and the save folder are read only after the other side has ended;
            // before that either could be half made.
            ASSERT_TRUE(other.finished());
            QFile other_told(told_file("ANNA"));
            other_told.open(QIODevice::ReadOnly);
            const QString theirs = QString::fromUtf8(other_told.readAll());
            const QStringList ours = dialogs().texts();

            const QStringList copies = copies_of(QLatin1String(d.path));
            // None means that the damaged bytes were not kept, two that both workstations made a
            // copy.
            ASSERT_EQ(copies.size(), 1) << copies.join(u' ').toStdString() << "\nours: "
                                        << ours.join(u'|').toStdString() << "\ntheirs: " << theirs.toStdString();
            const QFileInfo file(host(QLatin1String(d.path)));
            // The path is turned back into one below the root, the form read_host is given
            // elsewhere.
            EXPECT_EQ(read_host(QDir(root()).relativeFilePath(file.path() + QStringLiteral("/save/") + copies[0])), found)
                << "the copy is the file as it was found";
            EXPECT_TRUE(d.sound(read_host(QLatin1String(d.path))));
            // One of the two told of the repair and its copy, the other nothing.
            EXPECT_EQ(int(!ours.isEmpty()) + int(!theirs.isEmpty()), 1)
                << "ours: " << ours.join(u'|').toStdString() << "\ntheirs: " << theirs.toStdString();
            // Either side may win the race, so the text is taken from whichever spoke, and it must
            // name the copy.
            const QString told = ours.isEmpty() ? theirs : ours.join(QString());
            EXPECT_TRUE(told.contains(copies[0], Qt::CaseInsensitive)) << told.toStdString();
            if (HasFailure())
                return;
            // The next round counts copies from nothing again; one left here would make two.
            QDir(file.path() + QStringLiteral("/save")).removeRecursively();
        }
    }

    QTemporaryDir m_runtime;
};

TEST_F(RepairsAtOnce, ADamagedStartUpFileIsRepairedOnceWithOneTrueCopy)
{
    const auto general = [] { return QStringLiteral("C:\\KORVANDIS\\GENERAL\\G2026"); };
    // Each sound test fails on the damage of its own case: 300 bytes are not more than 300, and
    // the made-up password bytes begin with 7, not with the letter p.
    const damaged_file files[] = {
        {"the school record cut short", school_txt, [](const QByteArray& whole) { return whole.left(300); },
         [&] { mend_damaged_school_record(general()); },
         [](const QByteArray& after) { return after.size() > 300; }},
        {"the password file of random bytes", password_txt,
         [](const QByteArray& whole) {
             QByteArray bytes(whole.size(), '\0');
             // The same bytes in each round: 7, 138, 13 and so on. As 131 is odd, all 256 values
             // come by before the row repeats.
             for (qsizetype i = 0; i < bytes.size(); ++i)
                 bytes[i] = char((i * 131 + 7) % 256);
             return bytes;
         },
         [] { load_password_file(); },
         [](const QByteArray& after) { return after.startsWith("pbkdf2$"); }},
        {"the settings file cut in its first line", "ProgramData/KORVANDIS/setup.txt",
         [](const QByteArray& whole) { return whole.left(7); }, [] { load_setup_file(); },
         [](const QByteArray& after) { return after.contains("\r\n"); }},
    };
    // The cases share one school, and the first that fails ends the test, so later ones never
    // start from a half-repaired state.
    for (const damaged_file& d : files) {
        SCOPED_TRACE(d.name);
        run_rounds(d);
        if (HasFailure())
            return;
    }
}

} // namespace
} // namespace tavro::test
