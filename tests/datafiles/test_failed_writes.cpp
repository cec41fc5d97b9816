#include "tests/datafiles/datafiles_test.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/open_data_files.h"
#include "common/datafiles/stored_change.h"
#include "common/datafiles/write_failures.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/file_io.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "tests/support/other_workstation.h"

#include <QTemporaryDir>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace tavro::test {

namespace {

class FailedWrites : public datafiles_test {
protected:
    // An existing file that refuses writes, as a read-only file on the share does.
    void make_read_only(const QString& path, const QByteArray& bytes)
    {
        write(path, bytes);
        const auto host = host_path(path);
        ASSERT_TRUE(host.has_value());
        refuse_writes_to(*host);
    }
};

// A reason a disk or share gives for a failed write is said in the user's language, not in the
// system's own English words (a folder standing where the audit trail's file should be).
TEST_F(FailedWrites, EveryReasonADiskOrShareGivesIsSaidInTheUsersLanguage)
{
    for (const int error : {ENOSPC, EDQUOT, EFBIG, EROFS, EACCES, EPERM, ENOENT, ENOTDIR, EISDIR, EEXIST, EIO}) {
        // The words of the last resort, the system's own text under "ERROR: ".
        const QString system_words = QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error)).toUpper();
        for (const bool afrikaans : {false, true}) {
            ui_language_afrikaans = afrikaans;
            const QString reason = write_failure_reason(error);
            EXPECT_FALSE(reason.isEmpty()) << error;
            EXPECT_FALSE(reason.contains(system_words)) << reason.toStdString();
        }
    }
    ui_language_afrikaans = false;
}

TEST_F(FailedWrites, DefaultsIntoAReadOnlyFileAreReportedAndNotCounted)
{
    const QString scale = in(grade_folder(), QStringLiteral("pi2_random.txt"));
    const QString levels = in(grade_folder(), QStringLiteral("psmb_random.txt"));
    make_read_only(scale, QByteArray());
    make_read_only(levels, QByteArray());

    open_data_files(QStringLiteral("PI2"), grade_folder());
    open_data_files(QStringLiteral("PSMB"), grade_folder());

    EXPECT_EQ(keys::PI2.record_count, 0);
    EXPECT_EQ(keys::PSMB.record_count, 0);
    EXPECT_EQ(file_length(scale), 0);
    ASSERT_EQ(dialogs().texts().size(), 2);
    EXPECT_EQ(
        dialogs().texts()[0],
        "THE FILE " + scale +
            " COULD NOT BE WRITTEN. THE CHANGE WAS NOT SAVED.\r\n\r\nTHE FILE OR ITS FOLDER IS READ-ONLY.");
    EXPECT_TRUE(dialogs().texts()[1].contains(levels));

    // Reported once until a write to the file succeeds.
    open_data_files(QStringLiteral("PI2"), grade_folder());
    EXPECT_EQ(dialogs().texts().size(), 2);
}

TEST_F(FailedWrites, RecordWritesAndAppendsLeaveTheCountsAsTheFileIs)
{
    const QString path = in(grade_folder(), QStringLiteral("hw_random.txt"));
    make_read_only(path, records(2, 29));
    open_data_files(QStringLiteral("H_W"), grade_folder());
    ASSERT_TRUE(keys::H_W.is_open());

    EXPECT_FALSE(keys::H_W.write(1));
    // The record read before is no longer current: a store through it would hit another's.
    ASSERT_TRUE(keys::H_W.read(2));
    EXPECT_EQ(keys::H_W.append(), 0);
    EXPECT_EQ(keys::H_W.current_record, 0);
    EXPECT_EQ(keys::H_W.record_count, 2);
    EXPECT_EQ(file_bytes(path), records(2, 29));
    ASSERT_EQ(dialogs().texts().size(), 1);
    EXPECT_TRUE(dialogs().texts()[0].contains(path));

    // A key without an open file is nothing to report.
    close_data_file(keys::H_W.file_number);
    EXPECT_FALSE(keys::H_W.write(1));
    EXPECT_EQ(dialogs().texts().size(), 1);
}

// The merged older notes stay where they are when they cannot be moved into the save folder;
// the next opens must not append them again.
TEST_F(FailedWrites, OlderBehaviourNotesAreAppendedOnceWhenTheMoveFails)
{
    const QString older = in(grade_folder(), QStringLiteral("gedrag2_random.txt"));
    const QString notes = in(grade_folder(), QStringLiteral("hw2_random.txt"));
    write(notes, records(1, 129));
    write(older, QByteArray(129, 'x') + QByteArray(129, 'y'));
    // A file where the save folder should be stops the move.
    write(in(grade_folder(), QStringLiteral("save")), "in the way");

    for (int i = 0; i < 3; ++i) {
        open_data_files(QStringLiteral("HW2"), grade_folder());
        close_data_file(keys::HW2.file_number);
    }

    const QByteArray merged = records(1, 129) + QByteArray(129, 'x') + QByteArray(129, 'y');
    EXPECT_EQ(file_bytes(notes), merged);
    EXPECT_TRUE(file_exists(older));

    // An append cut short after the first record is completed, not repeated.
    write(notes, records(1, 129) + QByteArray(129, 'x'));
    open_data_files(QStringLiteral("HW2"), grade_folder());
    EXPECT_EQ(file_bytes(notes), merged);
    EXPECT_EQ(keys::HW2.record_count, 3);
}

// A change is put back after another workstation (a second process) rewrote a record the change
// had written: the record keeps the other workstation's bytes, and the message says which file
// keeps its change and that not every file is as it was, also when a step gave up the change
// without a failing write. A change put back whole says so after a failure, and nothing after a
// step gave it up.
TEST_F(FailedWrites, AChangePutBackSaysWhichFileKeepsAnotherWorkstationsChange)
{
    const QString path = in(grade_folder(), QStringLiteral("hw_random.txt"));
    const QString host = *host_path(path);
    const QByteArray theirs(8, 'W');
    struct put_back_case {
        const char* label;
        bool other_writes;
        bool cancelled;
        QStringList said;
    };
    const QString keeps =
        QStringLiteral("THE FILE hw_random.txt WAS CHANGED BY ANOTHER WORKSTATION MEANWHILE AND KEEPS "
                       "THAT CHANGE.");
    const put_back_case cases[] = {
        {"a step gave up, the other wrote over the change",
         true,
         true,
         {"THE CHANGE WAS NOT MADE.\r\n\r\nNOT EVERY FILE COULD BE PUT BACK AS IT WAS.\r\n" + keeps}},
        {"a step gave up", false, true, {}},
        {"a write failed, the other wrote over the change",
         true,
         false,
         {"THE CHANGE WAS NOT MADE.\r\n\r\nTHE FILE hw_random.txt COULD NOT BE WRITTEN; NOT EVERY FILE COULD "
          "BE PUT "
          "BACK AS IT WAS.\r\n" +
          keeps + "\r\n\r\nTHE DISK OR THE NETWORK FAILED (INPUT/OUTPUT ERROR)."}},
        {"a write failed",
         false,
         false,
         {"THE CHANGE WAS NOT MADE.\r\n\r\nTHE FILE hw_random.txt COULD NOT BE WRITTEN; EVERY FILE IS LEFT "
          "AS IT "
          "WAS.\r\n\r\nTHE DISK OR THE NETWORK FAILED (INPUT/OUTPUT ERROR)."}},
    };
    QTemporaryDir runtime;
    for (const put_back_case& c : cases) {
        SCOPED_TRACE(c.label);
        write(path, records(2, 29));
        dialogs().clear();
        const int fd = ::open(QFile::encodeName(host).constData(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        {
            stored_change change(QStringLiteral("DIE VERANDERING IS NIE GEMAAK NIE."),
                                 QStringLiteral("THE CHANGE WAS NOT MADE."));
            EXPECT_TRUE(write_at(fd, "ours", 4, 0));
            if (c.other_writes) {
                other_workstation other("ANNA", runtime.path(), [&](other_workstation&) {
                    const outside_change_set outside;
                    write_at(fd, theirs.constData(), theirs.size(), 0);
                });
                other.finished();
            }
            if (c.cancelled) {
                change.cancel();
            } else {
                inject_write_fault({EIO, 1, false, -1});
                EXPECT_FALSE(write_at(fd, "more", 4, 100));
                clear_write_fault();
            }
            EXPECT_FALSE(change.finish());
        }
        ::close(fd);
        EXPECT_EQ(file_bytes(path).left(8), c.other_writes ? theirs : records(2, 29).left(8));
        EXPECT_EQ(dialogs().texts(), c.said);
    }
}

} // namespace

} // namespace tavro::test
