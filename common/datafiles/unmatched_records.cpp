#include "common/datafiles/unmatched_records.h"

#include "common/datafiles/layout_checks.h"
#include "common/datafiles/left_as_it_is.h"
#include "common/datafiles/random_file.h"
#include "common/datafiles/repair_on_reading.h"

#include <QSet>
#include <QtEndian>

#include <cmath>
#include <vector>

namespace tavro {

namespace {

enum class owner { readable, unreadable, repeated };

// Frees the records `judge` finds no owner's of their own, as one repair on reading.
int free_records(random_file& file, const char* key, const std::function<owner(std::span<const char>)>& judge,
                 const std::function<void(std::span<char> record)>& free)
{
    if (!file.is_open())
        return 0;
    std::vector<int> unmatched;
    int unreadable = 0;
    file.read_each([&](int n) {
        const owner o = judge(file.buffer());
        if (o != owner::readable)
            unmatched.push_back(n);
        unreadable += o == owner::unreadable ? 1 : 0;
    });
    if (unmatched.empty())
        return 0;
    const QString path = open_file_path(file.file_number);
    note_unmatched_records(path);
    repair_on_reading repair(path);
    if (!repair.copy_aside())
        return 0;
    bool written = true;
    {
        const record_batch batch(file.file_number);
        for (const int n : unmatched) {
            written = file.read(n);
            if (written) {
                free(file.buffer());
                written = write_record(file.file_number, n, file.buffer());
            }
            if (!written)
                break;
        }
    }
    const int count = static_cast<int>(unmatched.size());
    const int repeated = count - unreadable;
    const QString name = QLatin1String(key);
    QString afrikaans;
    QString english;
    if (unreadable > 0) {
        repair.written(written, QStringLiteral("%1 %2 REKORDS SONDER LEESBARE EIENAAR VRY").arg(name).arg(unreadable),
                       QStringLiteral("%1 %2 RECORDS WITH NO READABLE OWNER FREED").arg(name).arg(unreadable));
        afrikaans = QStringLiteral("REKORDS VRYGESTEL WAARVAN DIE EIENAAR (LEERDER- OF POSNOMMER) NIE GELEES KAN "
                                   "WORD NIE: %1")
                        .arg(unreadable);
        english = QStringLiteral("RECORDS FREED WHOSE OWNER (LEARNER OR POST NUMBER) CANNOT BE READ: %1").arg(unreadable);
    }
    if (repeated > 0) {
        repair.written(written, QStringLiteral("%1 %2 REKORDS MET HERHAALDE NOMMER VRY").arg(name).arg(repeated),
                       QStringLiteral("%1 %2 RECORDS REPEATING A NUMBER FREED").arg(name).arg(repeated));
        const QString separator = afrikaans.isEmpty() ? QString() : QStringLiteral("; ");
        afrikaans += separator + QStringLiteral("REKORDS VRYGESTEL WAT DIE LEERDERNOMMER VAN 'N VORIGE REKORD "
                                                "HERHAAL: %1")
                                     .arg(repeated);
        english += separator +
                   QStringLiteral("RECORDS FREED THAT REPEAT THE LEARNER NUMBER OF AN EARLIER RECORD: %1").arg(repeated);
    }
    repair.finish(afrikaans, english);
    file.recount();
    return written ? count : 0;
}

} // namespace

int free_unmatched_records(random_file& file, const char* key,
                           const std::function<bool(std::span<const char> record)>& matched,
                           const std::function<void(std::span<char> record)>& free)
{
    return free_records(
        file, key, [&](std::span<const char> r) { return matched(r) ? owner::readable : owner::unreadable; }, free);
}

bool learner_number_readable(std::span<const char> record)
{
    // Numbers past seven digits are looked up by their text, and still found.
    const float number = record.size() >= 4 ? qFromLittleEndian<float>(record.data()) : -1.0f;
    return plausible_number(number, 0, 999999999) && number == std::trunc(number);
}

int free_unreadable_learner_numbers(random_file& file, const char* key)
{
    return free_unmatched_records(file, key, learner_number_readable,
                                  [](std::span<char> record) { qToLittleEndian(0.0f, record.data()); });
}

int free_unreadable_or_repeated_learner_numbers(random_file& file, const char* key)
{
    // The exact number: numbers past seven digits share a key text and are not repeats.
    QSet<float> seen;
    return free_records(
        file, key,
        [&](std::span<const char> r) {
            if (!learner_number_readable(r))
                return owner::unreadable;
            const float number = qFromLittleEndian<float>(r.data());
            if (number == 0.0f || !seen.contains(number)) {
                seen.insert(number);
                return owner::readable;
            }
            return owner::repeated;
        },
        [](std::span<char> record) { qToLittleEndian(0.0f, record.data()); });
}

void index_learner_records(random_file& file, const char* key, const std::function<void()>& start,
                           const std::function<void(int n)>& visit,
                           const std::function<bool(std::span<const char> record)>& owned)
{
    start();
    if (!file.is_open())
        return;
    bool unreadable = false;
    file.read_each([&](int n) {
        if (unreadable || !owned(file.buffer()))
            unreadable = true;
        else
            visit(n);
    });
    if (!unreadable)
        return;
    start();
    free_unmatched_records(file, key, owned, [](std::span<char> record) { qToLittleEndian(0.0f, record.data()); });
    file.read_each(visit);
}

} // namespace tavro
