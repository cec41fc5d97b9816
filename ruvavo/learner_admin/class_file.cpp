#include "ruvavo/learner_admin/class_file.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/open_data_files.h"
#include "common/datafiles/record_change.h"
#include "common/datafiles/repair_on_reading.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "ruvavo/learner_admin/learner_admin_lists.h"

#include <QSet>

namespace tavro {

namespace {

constexpr int code_length = 5;

QString match_key(const QString& class_code)
{
    return class_code.left(code_length).toUpper();
}

} // namespace

void sync_class_file(const class_list& klas_lys)
{
    open_data_files(QStringLiteral("KLS"), grade_year_path);
    auto& file = keys::KLS;
    if (!file.is_open())
        return;
    // Two long classes that share their first 5 characters share one record; matching the
    // cut code keeps a long class from being appended again at every load.
    QSet<QString> missing;
    QStringList to_append;
    for (const auto& [class_code, count] : klas_lys.entries()) {
        const QString key = match_key(class_code);
        if (!missing.contains(key)) {
            missing.insert(key);
            to_append.append(class_code.left(code_length));
        }
    }
    // Freeing a class no learner has cuts its description and teacher loose.
    repair_on_reading repair(open_file_path(file.file_number));
    const auto finish = [&] {
        const int freed = repair.changes();
        repair.finish(QStringLiteral("KLASREKORDS VRYGESTEL WAARIN GEEN LEERDER IS NIE: %1").arg(freed),
                      QStringLiteral("CLASS RECORDS FREED THAT NO LEARNER IS IN: %1").arg(freed));
    };
    // Counted now: the count of an earlier open would cover records never looked at.
    file.recount();
    std::int16_t covered = file.record_count;
    for (int n = 1; n <= covered; ++n) {
        if (!file.read(n))
            return finish();
        const QString code = trimmed_field_text(file.record.class_code);
        if (!code.isEmpty() && missing.remove(match_key(code)))
            continue;
        if (code.isEmpty() && file.record.class_code.get().trimmed().isEmpty())
            continue;
        // Freed only while it holds the code it was read with: another workstation may have
        // given the record a class since.
        const QByteArray read_code(file.record.class_code.bytes.data(), file.record.class_code.bytes.size());
        const auto same_code = [&](std::span<const char>) {
            return QByteArray(file.record.class_code.bytes.data(), file.record.class_code.bytes.size()) == read_code;
        };
        const auto free_it = [&](std::span<char>) { blank_member(file.record.class_code); };
        if (code.isEmpty()) {
            // A code of unreadable characters names no class: nothing is cut loose.
            if (change_owned_record(file, n, same_code, free_it, false) == owned_change::failed)
                return finish();
            continue;
        }
        if (!repair.copy_aside())
            return;
        const owned_change freed = change_owned_record(file, n, same_code, free_it, false);
        if (freed == owned_change::not_owner)
            continue;
        if (!repair.written(freed == owned_change::changed, QStringLiteral("KLS KLAS %1 REKORD %2 VRY").arg(code).arg(n),
                            QStringLiteral("KLS CLASS %1 RECORD %2 FREED").arg(code).arg(n)))
            return finish();
    }
    finish();
    for (const QString& class_code : to_append) {
        if (!missing.contains(match_key(class_code)))
            continue;
        file.record = zeroed_record<class_record>();
        blank_members(file.record, &class_record::description, &class_record::post_code, &class_record::flags);
        file.record.class_code.set(class_code);
        // A record another workstation added for the class since the look is taken, not doubled.
        const QString key = match_key(class_code);
        const auto owned = [&key](std::span<const char> bytes) {
            const auto r = record_from_bytes<class_record>(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
            return match_key(trimmed_field_text(r.class_code)) == key;
        };
        if (find_or_append_record(file, covered, owned) == 0)
            return;
    }
}

} // namespace tavro
