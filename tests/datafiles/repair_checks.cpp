#include "tests/datafiles/repair_checks.h"

#include "common/datafiles/random_file.h"
#include "common/datafiles/write_failures.h"
#include "common/services/audit_trail.h"
#include "common/services/language.h"
#include "platform/file_io.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "tests/support/test_support.h"

#include <QStringList>

#include <algorithm>

namespace tavro::test {

namespace {

QString save_folder(const repair_case& c)
{
    return join_suite_path(parent_suite_folder(c.file), QStringLiteral("save"));
}

QString numbered_copy(const repair_case& c, int n)
{
    const QString name = suite_file_name(c.file);
    const qsizetype dot = name.lastIndexOf(u'.');
    return join_suite_path(save_folder(c), name.left(dot) + u'.' + QString::number(n) + name.mid(dot));
}

QStringList audit_lines()
{
    const QByteArray bytes = file_bytes(audit_trail_file());
    QStringList lines;
    for (qsizetype at = 0; at + 258 <= bytes.size(); at += 258)
        lines << QString::fromLatin1(bytes.mid(at + 68, 50).trimmed());
    return lines;
}

// A fresh start for each way: nothing reported yet, no audit trail, no dialogs.
QByteArray damaged(const repair_case& c)
{
    clear_key_states();
    dialogs().clear();
    delete_file(audit_trail_file());
    create_folder_path(parent_suite_folder(audit_trail_file()));
    c.damage();
    return file_bytes(c.file);
}

void check_no_copy_possible(const repair_case& c)
{
    SCOPED_TRACE("no copy can be kept");
    delete_folder(save_folder(c));
    const QByteArray before = damaged(c);
    // A file where the save folder should be.
    ASSERT_TRUE(write_file(save_folder(c), QByteArray("x")));
    c.repair();
    // Nor does any other writer of the run: an append for an owner the damaged file hides, a
    // record written over, the file written anew. Their refusals say nothing more.
    // One record the file's length, so no count of a large file is said.
    const int length = static_cast<int>(std::max<qsizetype>(before.size(), 2));
    const std::int16_t number = next_free_file_number(false);
    ASSERT_TRUE(open_random_file(number, c.file, length));
    EXPECT_EQ(append_record(number, QByteArray(length, 'n')), 0);
    EXPECT_FALSE(write_record(number, 1, QByteArray(length, 'n')));
    close_data_file(std::int16_t{number});
    EXPECT_FALSE(write_stored_file(c.file, QByteArray("new")));
    EXPECT_EQ(file_bytes(c.file), before);
    EXPECT_TRUE(audit_lines().isEmpty());
    ASSERT_EQ(dialogs().texts().size(), 1) << dialogs().texts().join(u'|').toStdString();
    EXPECT_TRUE(dialogs().texts()[0].contains(u"THE FILE IS LEFT AS IT IS"))
        << dialogs().texts()[0].toStdString();
    delete_file(save_folder(c));
}

void check_write_refused(const repair_case& c)
{
    SCOPED_TRACE("write refused");
    delete_folder(save_folder(c));
    const QByteArray before = damaged(c);
    for (const QString& path : {c.file, parent_suite_folder(c.file)})
        refuse_writes_to(host_path(path).value_or(QString()));
    const QString work =
        c.work_file ? join_suite_path(parent_suite_folder(c.file), QLatin1String(c.work_file)) : QString();
    if (c.work_file) {
        ASSERT_TRUE(create_folder(work));
    }
    c.repair();
    clear_refused_writes();
    if (c.work_file)
        delete_folder(work);
    EXPECT_EQ(file_bytes(c.file), before);
    EXPECT_TRUE(audit_lines().isEmpty()) << audit_lines().join(u'|').toStdString();
    EXPECT_FALSE(file_exists(numbered_copy(c, 1))) << "a copy of an unchanged file is not kept";
    for (const QString& text : dialogs().texts())
        EXPECT_FALSE(text.contains(u"REPAIRED")) << text.toStdString();
    ASSERT_FALSE(dialogs().texts().isEmpty());
    EXPECT_TRUE(dialogs().texts()[0].contains(c.file, Qt::CaseInsensitive))
        << "the failed write names the file: " << dialogs().texts()[0].toStdString();
}

void check_repaired_twice(const repair_case& c)
{
    QByteArray first;
    for (int n = 1; n <= 2; ++n) {
        SCOPED_TRACE(n == 1 ? "first repair" : "second repair");
        const QByteArray before = damaged(c);
        if (n == 1)
            first = before;
        c.repair();
        EXPECT_NE(file_bytes(c.file), before);
        EXPECT_EQ(file_bytes(numbered_copy(c, n)), before);
        EXPECT_EQ(file_bytes(numbered_copy(c, 1)), first) << "a later repair keeps the earlier copy";
        const QStringList audit = audit_lines();
        ASSERT_FALSE(audit.isEmpty());
        EXPECT_EQ(audit[0], QLatin1String(c.audit));
        ASSERT_EQ(dialogs().texts().size(), 1);
        EXPECT_TRUE(dialogs().texts()[0].contains(numbered_copy(c, n), Qt::CaseInsensitive))
            << dialogs().texts()[0].toStdString();
    }
}

// A repair made inside a change that is then put back stands no more than the change: the file
// keeps its old bytes, and neither a copy nor an audit line nor a message claims a repair. Inside
// a change that already refuses its writes the repair gives up without a word: the change says
// why nothing was written, and no copy was refused for want of room.
void check_put_back_with_its_change(const repair_case& c)
{
    for (const bool refusing : {false, true}) {
        SCOPED_TRACE(refusing ? "inside a change that already refuses" : "inside a change put back");
        delete_folder(save_folder(c));
        const QByteArray before = damaged(c);
        {
            change_set change;
            if (refusing)
                change.cancel();
            c.repair();
            change.cancel();
        }
        EXPECT_EQ(file_bytes(c.file), before);
        EXPECT_FALSE(file_exists(numbered_copy(c, 1)));
        EXPECT_TRUE(audit_lines().isEmpty()) << audit_lines().join(u'|').toStdString();
        for (const QString& text : dialogs().texts()) {
            EXPECT_FALSE(text.contains(u"REPAIR")) << text.toStdString();
            EXPECT_FALSE(text.contains(u"COPY")) << text.toStdString();
        }
    }
}

// A repair whose audit line cannot be written stands: its one message names the copy and says
// that the trail could not be written and why, and claims neither a change left unsaved nor a
// trail that names it. Also inside a change that is kept, whose lines are written at its end.
void check_audit_line_refused(const repair_case& c)
{
    for (const bool afrikaans : {false, true}) {
        for (const bool in_change : {false, true}) {
            SCOPED_TRACE(std::string(afrikaans ? "Afrikaans" : "English") +
                         (in_change ? ", inside a change kept" : ""));
            ui_language_afrikaans = afrikaans;
            delete_folder(save_folder(c));
            const QByteArray before = damaged(c);
            ASSERT_TRUE(write_file(audit_trail_file(), QByteArray()));
            refuse_writes_to(host_path(audit_trail_file()).value_or(QString()));
            if (in_change) {
                change_set change;
                c.repair();
                EXPECT_TRUE(change.finish());
            } else {
                c.repair();
            }
            clear_refused_writes();
            EXPECT_NE(file_bytes(c.file), before) << "the repair was not made";
            EXPECT_EQ(file_bytes(numbered_copy(c, 1)), before);
            EXPECT_TRUE(audit_lines().isEmpty());
            ASSERT_EQ(dialogs().texts().size(), 1) << dialogs().texts().join(u'|').toStdString();
            const QString text = dialogs().texts()[0];
            EXPECT_TRUE(text.contains(numbered_copy(c, 1), Qt::CaseInsensitive)) << text.toStdString();
            EXPECT_TRUE(text.contains(audit_trail_file()) && text.contains(write_failure_reason(EACCES)))
                << "the trail's failure and its reason are not said: " << text.toStdString();
            for (const char* claim : {"NOT SAVED", "NIE GESTOOR NIE", "NAMES EACH", "NOEM ELKE"})
                EXPECT_FALSE(text.contains(QLatin1String(claim))) << text.toStdString();
        }
    }
    ui_language_afrikaans = false;
}

} // namespace

void check_repair_case(const repair_case& c)
{
    SCOPED_TRACE(c.label);
    check_no_copy_possible(c);
    check_write_refused(c);
    check_repaired_twice(c);
    check_put_back_with_its_change(c);
    check_audit_line_refused(c);
}

} // namespace tavro::test
