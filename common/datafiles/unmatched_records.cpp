#include "common/datafiles/unmatched_records.h"

#include "common/datafiles/layout_checks.h"
#include "common/datafiles/left_as_it_is.h"
#include "common/datafiles/random_file.h"
#include "common/datafiles/record_change.h"
#include "common/datafiles/repair_on_reading.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tavro {

namespace {

enum class owner { readable, unreadable, repeated };

// The keys a pass has met, gathered in the file's order and judged for repeats once at its end:
// a table placed by hash would read a place at random for every record.
class met_keys {
public:
    explicit met_keys(std::size_t expected) { m_packed.reserve(expected); }

    void add(std::string_view key)
    {
        if (key.size() >= sizeof(packed)) {
            m_long.emplace_back(key);
            return;
        }
        // The key's bytes and its length, so that two keys pack alike only when they are alike.
        // Its first four bytes are read as a number, the rest in their order: every file's key
        // begins with a learner number, whose records mostly come in its order, so the sort
        // finds them nearly in order.
        unsigned char bytes[sizeof(packed)] = {};
        std::memcpy(bytes, key.data(), key.size());
        bytes[sizeof(packed) - 1] = static_cast<unsigned char>(key.size());
        const auto number = [&](std::size_t from, std::size_t count) {
            std::uint64_t n = 0;
            for (std::size_t i = 0; i < count; ++i)
                n = n << 8 | bytes[from + i];
            return n;
        };
        m_packed.push_back({qFromLittleEndian<std::uint32_t>(bytes) * (std::uint64_t{1} << 32) | number(4, 4),
                            number(8, 8)});
    }

    bool any_repeated()
    {
        return sorted_has_repeat(m_packed) || sorted_has_repeat(m_long);
    }

private:
    struct packed {
        std::uint64_t high;
        std::uint64_t low;
        auto operator<=>(const packed&) const = default;
    };

    template <typename Key> static bool sorted_has_repeat(std::vector<Key>& keys)
    {
        // Files in their keys' order, the usual ones of one record a learner, need no sort.
        if (std::adjacent_find(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return !(a < b); }) ==
            keys.end())
            return false;
        std::sort(keys.begin(), keys.end());
        return std::adjacent_find(keys.begin(), keys.end()) != keys.end();
    }

    std::vector<packed> m_packed; // keys shorter than a packed key
    std::vector<std::string> m_long;
};

const repeated_keys& learner_numbers_repeated()
{
    static const repeated_keys words{
        [](std::span<const char> r) {
            // The exact number: numbers past seven digits share a key text and are not repeats.
            const float number = qFromLittleEndian<float>(r.data());
            return number == 0.0f ? std::string() : std::string(r.data(), 4);
        },
        false, "DIE LEERDERNOMMER", "THE LEARNER NUMBER"};
    return words;
}

// Frees the records `judge` finds no owner's of their own, as one repair on reading.
int free_records(random_file& file, const char* key, const std::function<owner(std::span<const char>, int n)>& judge,
                 const std::function<void(std::span<char> record)>& free, const repeated_keys& repeats)
{
    if (!file.is_open())
        return 0;
    // Each record to free, with its bytes as judged.
    struct judged {
        int n;
        bool unreadable;
        std::vector<char> bytes;
    };
    std::vector<judged> unmatched;
    int unreadable = 0;
    file.read_each([&](int n) {
        const owner o = judge(file.buffer(), n);
        if (o != owner::readable)
            unmatched.push_back({n, o == owner::unreadable, {file.buffer().begin(), file.buffer().end()}});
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
    int repeats_freed = static_cast<int>(unmatched.size()) - unreadable;
    {
        const record_batch batch(file.file_number);
        for (const judged& j : unmatched) {
            // Freed only as judged: a record another workstation has stored into since is its.
            const auto as_judged = [&](std::span<const char> record) {
                return std::equal(record.begin(), record.end(), j.bytes.begin(), j.bytes.end());
            };
            const owned_change freed = change_owned_record(file, j.n, as_judged, free, false);
            if (freed == owned_change::not_owner) {
                --(j.unreadable ? unreadable : repeats_freed);
                continue;
            }
            written = freed == owned_change::changed;
            if (!written)
                break;
        }
    }
    const int count = unreadable + repeats_freed;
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
        afrikaans += separator + QStringLiteral("REKORDS VRYGESTEL WAT %1 VAN %2 HERHAAL: %3")
                                     .arg(QLatin1String(repeats.afrikaans_what),
                                          repeats.last_found ? QStringLiteral("'N LATERE REKORD")
                                                             : QStringLiteral("'N VORIGE REKORD"))
                                     .arg(repeated);
        english += separator + QStringLiteral("RECORDS FREED THAT REPEAT %1 OF %2: %3")
                                   .arg(QLatin1String(repeats.english_what),
                                        repeats.last_found ? QStringLiteral("A LATER RECORD")
                                                           : QStringLiteral("AN EARLIER RECORD"))
                                   .arg(repeated);
    }
    repair.finish(afrikaans, english);
    file.recount();
    return written ? count : 0;
}

// Frees the records whose owner cannot be read and those a lookup never reaches as their key is
// another record's, the one the lookup finds (the first, or the last).
int free_unreadable_or_repeated(random_file& file, const char* key,
                                const std::function<bool(std::span<const char> record)>& owned,
                                const repeated_keys& repeats,
                                const std::function<void(std::span<char> record)>& free)
{
    if (!file.is_open())
        return 0;
    std::unordered_map<std::string, int> found;
    file.read_each([&](int n) {
        if (!owned(file.buffer()))
            return;
        const std::string k = repeats.key(file.buffer());
        if (k.empty())
            return;
        if (const auto [at, added] = found.try_emplace(k, n); !added && repeats.last_found)
            at->second = n;
    });
    return free_records(
        file, key,
        [&](std::span<const char> r, int n) {
            if (!owned(r))
                return owner::unreadable;
            const std::string k = repeats.key(r);
            return k.empty() || found.at(k) == n ? owner::readable : owner::repeated;
        },
        free, repeats);
}

void free_learner_number(std::span<char> record)
{
    qToLittleEndian(0.0f, record.data());
}

} // namespace

int free_unmatched_records(random_file& file, const char* key,
                           const std::function<bool(std::span<const char> record)>& matched,
                           const std::function<void(std::span<char> record)>& free)
{
    return free_records(
        file, key, [&](std::span<const char> r, int) { return matched(r) ? owner::readable : owner::unreadable; }, free,
        learner_numbers_repeated());
}

bool learner_number_readable(std::span<const char> record)
{
    // Numbers past seven digits are looked up by their text, and still found.
    const float number = record.size() >= 4 ? qFromLittleEndian<float>(record.data()) : -1.0f;
    return plausible_number(number, 0, 999999999) && number == std::trunc(number);
}

bool learner_record_readable(std::span<const char> record, std::size_t length,
                             bool (*members)(std::span<const char> record))
{
    if (!learner_number_readable(record))
        return false;
    return qFromLittleEndian<float>(record.data()) == 0.0f || (record.size() >= length && members(record.first(length)));
}

int free_unreadable_learner_numbers(random_file& file, const char* key,
                                    const std::function<bool(std::span<const char> record)>& owned)
{
    return free_unmatched_records(file, key, owned, free_learner_number);
}

int free_unreadable_or_repeated_learner_numbers(random_file& file, const char* key,
                                                const std::function<bool(std::span<const char> record)>& owned)
{
    return free_unreadable_or_repeated(file, key, owned, learner_numbers_repeated(), free_learner_number);
}

const repeated_keys& repeated_learner_numbers()
{
    return learner_numbers_repeated();
}

void index_learner_records(random_file& file, const char* key, const std::function<void()>& start,
                           const std::function<void(int n)>& visit, bool (*owned)(std::span<const char> record),
                           const repeated_keys* repeats)
{
    start();
    if (!file.is_open())
        return;
    // The count of an earlier open would walk (and cover) records another workstation has since
    // taken away or added: its later appends of a learner would then go unseen.
    file.recount();
    bool damaged = false;
    met_keys seen(repeats ? static_cast<std::size_t>(std::max<int>(file.record_count, 0)) : 0);
    file.read_each([&](int n) {
        if (damaged)
            return;
        damaged = !owned(file.buffer());
        if (damaged)
            return;
        if (repeats) {
            const std::string k = repeats->key(file.buffer());
            if (!k.empty())
                seen.add(k);
        }
        visit(n);
    });
    // Repeats are judged once the keys are all met; what the visits after one filled, the
    // start below empties again.
    damaged = damaged || (repeats && seen.any_repeated());
    if (!damaged)
        return;
    start();
    if (repeats)
        free_unreadable_or_repeated(file, key, owned, *repeats, free_learner_number);
    else
        free_unmatched_records(file, key, owned, free_learner_number);
    // A refused repair leaves the records as they are: still no one's, so no lookup finds them.
    file.read_each([&](int n) {
        if (owned(file.buffer()))
            visit(n);
    });
}

} // namespace tavro
