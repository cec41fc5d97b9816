#include "common/datafiles/unmatched_records.h"

#include "common/datafiles/layout_checks.h"
#include "common/datafiles/random_file.h"
#include "common/datafiles/repair_on_reading.h"

#include <QtEndian>

#include <cmath>
#include <vector>

namespace tavro {

int free_unmatched_records(random_file& file, const char* key,
                           const std::function<bool(std::span<const char> record)>& matched,
                           const std::function<void(std::span<char> record)>& free)
{
    if (!file.is_open())
        return 0;
    std::vector<int> unmatched;
    file.read_each([&](int n) {
        if (!matched(file.buffer()))
            unmatched.push_back(n);
    });
    if (unmatched.empty())
        return 0;
    const QString path = open_file_path(file.file_number);
    first_report_of(path, "unmatched");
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
    const QString name = QLatin1String(key);
    repair.written(written, QStringLiteral("%1 %2 REKORDS SONDER LEESBARE EIENAAR VRY").arg(name).arg(count),
                   QStringLiteral("%1 %2 RECORDS WITH NO READABLE OWNER FREED").arg(name).arg(count));
    repair.finish(QStringLiteral("REKORDS VRYGESTEL WAARVAN DIE EIENAAR (LEERDER- OF POSNOMMER) NIE GELEES KAN "
                                 "WORD NIE: %1")
                      .arg(count),
                  QStringLiteral("RECORDS FREED WHOSE OWNER (LEARNER OR POST NUMBER) CANNOT BE READ: %1").arg(count));
    file.recount();
    return written ? count : 0;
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
