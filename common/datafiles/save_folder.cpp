/*
 * Three separate housekeeping jobs on a folder's data files: retiring a converted table,
 * compacting a learner file, and filling a grade folder from an earlier year. They call none of
 * each other. The compaction works through the global PPLADD key, and the settings copy reads the
 * global working year, grade and grade path. The first two give up at the first step that fails
 * and return false; the settings copy returns nothing and passes over a file it cannot read.
 */
#include "common/datafiles/save_folder.h"

#include "common/datafiles/conversion_hold.h"
#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/datafile_helpers.h"
#include "common/datafiles/repair_on_reading.h"
#include "common/services/general_year_folder.h"
#include "common/services/globals.h"
#include "platform/dialogs.h"
#include "platform/file_leftovers.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "platform/value.h"

#include <QDate>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <set>

namespace tavro {

namespace {

// The day the file was made, or its last change where the file system records no birth time. A
// path with no host path gives a null date, which the caller must test with isValid before
// counting days.
QDate creation_day(const QString& path)
{
    const auto host = host_path(path);
    if (!host)
        return {};
    const QFileInfo info(*host);
    const QDateTime born = info.birthTime();
    return (born.isValid() ? born : info.lastModified()).date();
}

void show_file_error(const QString& path)
{
    message_box(QStringLiteral("75\r\nPath/File access error: ") + path);
}

// Moves into the save folder; a failure is shown.
bool move_with_message(const QString& folder, const QString& name)
{
    if (move_to_save_folder(folder, name))
        return true;
    show_file_error(join_suite_path(folder, name));
    return false;
}

} // namespace

// The ".old" copy goes first and whatever the dates say; the table and its memo go only after the
// date test. True also means there was nothing to do: no random file yet, or a table not old
// enough. A failure halfway leaves the earlier moves done.
bool retire_table_to_save_folder(const QString& folder, const QString& random_file_name,
                                 const QString& table_file_name)
{
    const QString save = join_suite_path(folder, QStringLiteral("save"));
    QString old_copy = table_file_name;
    old_copy.replace(QStringLiteral(".dbf"), QStringLiteral(".old"))
        .replace(QStringLiteral(".DBF"), QStringLiteral(".OLD"));
    const QString old_path = join_suite_path(folder, old_copy);
    // The original is deleted only after its copy succeeded, so a failed copy leaves it where it
    // was. This failure returns without a message.
    if (file_exists(old_path) &&
        !(copy_file(old_path, join_suite_path(save, old_copy)) && delete_file(old_path)))
        return false;

    const QString random_path = join_suite_path(folder, random_file_name);
    const QString table_path = join_suite_path(folder, table_file_name);
    if (!file_exists(random_path))
        return true;
    const QDate created = creation_day(random_path);
    const QDate changed = file_date(table_path).date();
    if (!created.isValid() || !changed.isValid())
        return false;
    // Whole days are compared: a table last changed on 3 March with a random file made on 4 March
    // gives 1 and is moved; both on 3 March gives 0 and the table stays, which counts as success.
    if (changed.daysTo(created) <= 0)
        return true;

    if (!folder_exists(save) && !create_folder(save)) {
        show_file_error(save);
        return false;
    }
    if (file_exists(table_path) && !move_with_message(folder, table_file_name))
        return false;
    // The memo's name is the table's in capitals with the other extension: "fees.dbf" gives
    // "FEES.DBT".
    QString memo = table_file_name.toUpper();
    memo.replace(QStringLiteral(".DBF"), QStringLiteral(".DBT"));
    if (!file_exists(join_suite_path(folder, memo)))
        return true;
    return move_with_message(folder, memo);
}

bool compact_learner_additional_file(const QString& folder)
{
    const QString name = QStringLiteral("ppl_add_random.txt");
    const QString path = join_suite_path(folder, name);
    if (!file_exists(path))
        return true;
    // The program's own number on the file is closed before the file is held and replaced.
    close_data_file(keys::PPLADD.file_number);
    // The records are read under the hold, up to the rename of the compacted file: another
    // workstation's append waits and goes into the new file.
    conversion_hold hold(path, hold_for::repair);
    if (!hold.hold_file())
        return false;
    const auto bytes = read_file(path);
    if (!bytes)
        return false;

    constexpr qsizetype length = sizeof(learner_additional_record);
    std::set<float> kept_numbers;
    QByteArray out;
    // Only whole records are taken, so a part record at the end is left out of the new file. The
    // shared PPLADD buffer serves for decoding and afterwards holds the last record scanned.
    for (qsizetype at = 0; at + length <= bytes->size(); at += length) {
        keys::PPLADD.record = record_from_bytes<learner_additional_record>(bytes->mid(at, length));
        const float number = keys::PPLADD.record.admission_number;
        // Written as a negated test so that a NaN number is dropped too. Of two records with the
        // same number the earlier one stays.
        if (!(number > 0) || kept_numbers.count(number))
            continue;
        kept_numbers.insert(number);
        out += bytes->mid(at, length);
    }
    const auto kept = static_cast<std::int16_t>(kept_numbers.size());
    // Nothing was left out, so the file is not written and no copy is made; only the count is
    // refreshed.
    if (out == *bytes) {
        keys::PPLADD.record_count = kept;
        return true;
    }
    // The records left out (free ones hold what an earlier repair cut loose) go with the file.
    const qsizetype dropped = (bytes->size() - out.size() + length - 1) / length;
    // Declared after the hold and so destroyed before it: the digest its destructor takes of the
    // rewritten file is made while the hold object still exists.
    repair_on_reading repair(path);
    const QString afrikaans = QStringLiteral("PPLADD SAAMGEPERS: %1 REKORDS WEG").arg(dropped);
    const QString english = QStringLiteral("PPLADD COMPACTED: %1 RECORDS DROPPED").arg(dropped);
    // The order matters: without a copy, written is not reached and the file is not replaced.
    // finish runs either way, and takes away a copy that no change followed.
    const bool compacted =
        repair.copy_aside() && repair.written(write_file_replacing(path, out), afrikaans, english);
    repair.finish(
        QStringLiteral("REKORDS WEGGELAAT WAT VRY IS OF 'N LEERDERNOMMER HERHAAL: %1").arg(dropped),
        QStringLiteral("RECORDS LEFT OUT THAT ARE FREE OR REPEAT A LEARNER NUMBER: %1").arg(dropped));
    if (!compacted)
        return false;
    keys::PPLADD.record_count = kept;
    return true;
}

void copy_settings_from_last_year()
{
    const int year = working_year_number();
    // The last two characters are cut off below, so a shorter path stops here.
    if (grade_year_path.size() < 2)
        return;
    // The grade's folder of the newest year before that has one: a year the school skipped
    // has none.
    const QString last_year = grade_folder_before(grade_year_path.left(grade_year_path.size() - 2), year);
    if (last_year.isEmpty())
        return;
    QStringList patterns{QStringLiteral("pi*.*"), QStringLiteral("rt*.*")};
    // The grade makes a pattern of its own only when it is a plain name.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9 _-]+$"));
    // A grade holding a wildcard would widen the pattern, "*" making "*.*"; an empty grade does
    // not match either and adds none.
    if (plain.match(working_grade).hasMatch())
        patterns << QStringLiteral("*.") + working_grade;
    for (const QString& pattern : patterns) {
        QStringList names = list_files(last_year, pattern);
        names.sort(Qt::CaseInsensitive);
        for (const QString& name : names) {
            // pig* is the kept copy of last year's learners' positions, no setting.
            if (name.startsWith(QStringLiteral("pig"), Qt::CaseInsensitive) || is_write_layer_name(name))
                continue;
            const QString target = join_suite_path(grade_year_path, name);
            // A file matched by two patterns, such as "pi1.10" for grade "10", is passed over the
            // second time because the first copy filled it.
            if (file_length(target) > 0)
                continue;
            const auto bytes = read_file(join_suite_path(last_year, name));
            if (!bytes)
                continue;
            // A number already open on the empty file follows it to the copied records.
            fill_empty_file(target, [&] { return write_file(target, *bytes); });
        }
    }
}

} // namespace tavro
