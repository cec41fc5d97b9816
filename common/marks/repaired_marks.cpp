#include "common/marks/repaired_marks.h"

#include "common/datafiles/datafile_helpers.h"
#include "common/datafiles/layout_checks.h"
#include "common/datafiles/unmatched_records.h"
#include "common/datafiles/write_failures.h"
#include "common/marks/marks_record.h"
#include "common/marks/subject_allocation_record.h"
#include "common/records/learner_index.h"
#include "common/services/field_helpers.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"

#include <QSet>

#include <algorithm>

namespace tavro {

namespace {

QString number_text(double learner_number)
{
    return admission_key(learner_number);
}

// Where versions before this one kept the side record: inside the folder of copies, which a user
// may clear or rename.
QString earlier_repaired_marks_path(const QString& grade_folder)
{
    // Not save_folder_of, which would make the folder a reader has no use for.
    return join_suite_path(join_suite_path(grade_folder, QStringLiteral("save")), repaired_marks_file_name);
}

QStringList learners_in(const QString& path)
{
    const std::optional<QByteArray> bytes = read_file(path);
    QStringList learners;
    if (!bytes)
        return learners;
    for (const QByteArray& line : bytes->split('\n')) {
        const QString learner = QString::fromLatin1(line).trimmed();
        if (!learner.isEmpty() && !learners.contains(learner))
            learners << learner;
    }
    return learners;
}

bool write_list(const QString& grade_folder, QStringList learners)
{
    learners.removeDuplicates();
    std::sort(learners.begin(), learners.end(),
              [](const QString& a, const QString& b) { return a.toDouble() < b.toDouble(); });
    QByteArray bytes;
    for (const QString& learner : std::as_const(learners))
        bytes += learner.toLatin1() + "\r\n";
    const QString path = repaired_marks_path(grade_folder);
    if ((read_file(path).value_or(QByteArray()) != bytes || !file_exists(path)) && !write_stored_file(path, bytes))
        return false;
    // An earlier version's record in the folder of copies is read too: kept in step, so that
    // neither place lists a learner the other has let go, nor an earlier version misses one.
    const QString earlier = earlier_repaired_marks_path(grade_folder);
    if (file_exists(earlier) && read_file(earlier).value_or(QByteArray()) != bytes)
        return write_stored_file(earlier, bytes);
    return true;
}

template <typename Layout> std::vector<Layout> records_of(const QString& path)
{
    const QByteArray bytes = read_file(path).value_or(QByteArray());
    std::vector<Layout> records;
    for (qsizetype at = 0; at + static_cast<qsizetype>(sizeof(Layout)) <= bytes.size(); at += sizeof(Layout))
        records.push_back(record_from_bytes<Layout>(bytes.mid(at, sizeof(Layout))));
    return records;
}

} // namespace

QString repaired_marks_path(const QString& grade_folder)
{
    return join_suite_path(grade_folder, repaired_marks_file_name);
}

QStringList learners_with_repaired_marks(const QString& grade_folder)
{
    QStringList learners = learners_in(repaired_marks_path(grade_folder));
    for (const QString& learner : learners_in(earlier_repaired_marks_path(grade_folder)))
        if (!learners.contains(learner))
            learners << learner;
    return learners;
}

bool marks_lost_to_repair(const QString& grade_folder, double learner_number)
{
    return learners_with_repaired_marks(grade_folder).contains(number_text(learner_number));
}

std::optional<QStringList> note_learners_before_repair(const QString& path)
{
    if (suite_file_name(path).compare(QStringLiteral("pnt_dta_random.txt"), Qt::CaseInsensitive) != 0)
        return QStringList();
    const QString folder = parent_suite_folder(path);
    QSet<QString> held;
    // A key held twice: one of the two is freed, and the marks it held may be the learner's.
    QStringList lost;
    for (const marks_record& r : records_of<marks_record>(path)) {
        const auto bytes = std::span<const char>(reinterpret_cast<const char*>(&r), sizeof r);
        if (!learner_number_readable(bytes) || r.PD_T_NR <= 0 || !plausible_text(r.PD_VAK_NR))
            continue;
        const QString learner = number_text(r.PD_T_NR);
        const QString key = (learner + u':' + trim_blanks(r.PD_VAK_NR.get())).toUpper();
        if (held.contains(key) && !lost.contains(learner))
            lost << learner;
        held.insert(key);
    }
    for (const subject_allocation_record& r :
         records_of<subject_allocation_record>(join_suite_path(folder, QStringLiteral("vak_dta_random.txt")))) {
        const auto bytes = std::span<const char>(reinterpret_cast<const char*>(&r), sizeof r);
        if (!learner_number_readable(bytes) || r.VD_T_NR <= 0)
            continue;
        const QString learner = number_text(r.VD_T_NR);
        bool missing = false;
        const auto check = [&](const auto& block, std::size_t last) {
            for (std::size_t k = 1; k <= last && k < block.size() && !missing; ++k) {
                const QString code = trim_blanks(block[k].get());
                missing = !code.isEmpty() && plausible_text(block[k]) && !held.contains((learner + u':' + code).toUpper());
            }
        };
        check(r.VD_A_VAK, 20);
        check(r.VD_S_VAK, 20);
        check(r.VD_N_VAK, 10);
        if (missing && !lost.contains(learner))
            lost << learner;
    }
    if (lost.isEmpty())
        return lost;
    // Written before the repair changes the file: a run cut off between the two still finds
    // the learners in the next.
    if (!write_list(folder, learners_with_repaired_marks(folder) + lost))
        return std::nullopt;
    return lost;
}

bool marks_confirmed(const QString& grade_folder, double learner_number)
{
    QStringList learners = learners_with_repaired_marks(grade_folder);
    if (!learners.removeAll(number_text(learner_number)))
        return true;
    return write_list(grade_folder, learners);
}

} // namespace tavro
