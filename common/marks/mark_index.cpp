/*
 * Maps keys of the form learner:code to record numbers, packing the usual ones into 64-bit
 * integers and keeping the rest as texts in m_texts. During a load insert_first only collects
 * packed keys in m_gathered; the first lookup, insert or removal of a packed key, or a call of
 * size, settles them into the sorted m_sorted. Packed keys that come later go to the hash table
 * m_slots. A key found in m_sorted, even a removed one, is not added to m_slots, so the stores do
 * not overlap and their counts can be summed.
 */
#include "common/marks/mark_index.h"

#include <algorithm>
#include <bit>

namespace tavro {

namespace {

constexpr long learner_limit = 10'000'000;
constexpr int code_bits = 7;
constexpr std::size_t longest_code = 5;

} // namespace

// Puts the learner above five 7-bit characters, with a shorter code filled up with zeros: learner
// 12 with code AB becomes 10000012, then 65, 66, 0, 0, 0. What does not fit gives nothing, and the
// caller falls back to m_texts.
std::optional<std::uint64_t> mark_index::packed(long learner, const char* code, std::size_t length)
{
    if (learner <= -learner_limit || learner >= learner_limit || length > longest_code)
        return std::nullopt;
    // The learner above the code's 35 bits, offset to be positive: at most 2e7 in 25 bits, so a
    // key is never all ones (the empty slot).
    std::uint64_t key = static_cast<std::uint64_t>(learner + learner_limit);
    for (std::size_t i = 0; i < longest_code; ++i) {
        std::uint64_t c = 0;
        if (i < length) {
            c = static_cast<unsigned char>(code[i]);
            // A NUL would read as a shorter code; a byte past ASCII is a text's character.
            if (c == 0 || c > 0x7f)
                return std::nullopt;
        }
        key = key << code_bits | c;
    }
    return key;
}

std::optional<std::uint64_t> mark_index::packed(QStringView key)
{
    const qsizetype colon = key.indexOf(u':');
    if (colon < 0)
        return std::nullopt;
    // Only the number as the index writes it: no plus, no leading zero, no "-0", seven digits at most.
    QStringView number = key.left(colon);
    const bool negative = number.startsWith(u'-');
    if (negative)
        number = number.mid(1);
    // Each packed key must stand for exactly one text. If 012:AB were packed, it would fall
    // together with 12:AB, while as a text it remains a key of its own.
    if (number.isEmpty() || number.size() > 7 || (number.size() > 1 && number[0] == u'0') ||
        (negative && number == u"0"))
        return std::nullopt;
    long learner = 0;
    for (const QChar c : number) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        learner = learner * 10 + (c.unicode() - u'0');
    }
    const QStringView code = key.mid(colon + 1);
    if (code.size() > qsizetype(longest_code))
        return std::nullopt;
    char bytes[longest_code];
    for (qsizetype i = 0; i < code.size(); ++i) {
        if (code[i].unicode() > 0x7f)
            return std::nullopt;
        bytes[i] = static_cast<char>(code[i].unicode());
    }
    return packed(negative ? -learner : learner, bytes, static_cast<std::size_t>(code.size()));
}

void mark_index::clear()
{
    m_sorted.clear();
    m_sorted_live = 0;
    m_gathered.clear();
    m_slots.clear();
    m_packed_count = 0;
    m_texts.clear();
    // The bookkeeping goes back with the keys, so an emptied index does not still count records as
    // covered.
    built_for.clear();
    records_covered = 0;
    renames_seen = 0;
}

void mark_index::reserve(qsizetype keys)
{
    // A negative count is taken as 0, since the cast would turn it into a huge size.
    m_gathered.reserve(static_cast<std::size_t>(std::max<qsizetype>(keys, 0)));
}

qsizetype mark_index::size() const
{
    settle();
    return m_sorted_live + m_packed_count + m_texts.size();
}

// Moves the gathered keys to where lookups find them. It changes the index although it is const,
// so even a first lookup writes.
void mark_index::settle() const
{
    if (m_gathered.empty())
        return;
    if (!m_sorted.empty() || m_packed_count != 0) {
        // Keys gathered after others were in: each as the table of later keys takes it.
        std::vector<slot> gathered;
        // Emptied before the loop because insert_first calls settle again, which must then find
        // nothing to do.
        gathered.swap(m_gathered);
        auto* self = const_cast<mark_index*>(this);
        for (const slot& s : gathered)
            self->insert_first(s.key, s.record);
        return;
    }
    // Stable, so that of a key's records the first given is the one kept.
    std::stable_sort(m_gathered.begin(), m_gathered.end(),
                     [](const slot& a, const slot& b) { return a.key < b.key; });
    m_gathered.erase(std::unique(m_gathered.begin(), m_gathered.end(),
                                 [](const slot& a, const slot& b) { return a.key == b.key; }),
                     m_gathered.end());
    m_sorted.swap(m_gathered);
    m_gathered.clear();
    m_gathered.shrink_to_fit();
    m_sorted_live = static_cast<qsizetype>(m_sorted.size());
}

// Also returns removed entries, so callers must look at live.
mark_index::slot* mark_index::find_sorted(std::uint64_t key) const
{
    const auto at = std::lower_bound(m_sorted.begin(), m_sorted.end(), key,
                                     [](const slot& s, std::uint64_t k) { return s.key < k; });
    return at != m_sorted.end() && at->key == key ? &*at : nullptr;
}

const mark_index::slot* mark_index::find(std::uint64_t key) const
{
    settle();
    // A removed sorted key ends the search here: it would come back in its old place, not in
    // m_slots.
    if (const slot* s = find_sorted(key))
        return s->live ? s : nullptr;
    return find_added(key);
}

// Needs a table size that is a power of two and not 0: with 16 slots the shift is 60, which leaves
// the top four bits, 0 to 15.
std::size_t mark_index::place_of(std::uint64_t key) const
{
    // The product's top bits: they depend on every bit of the key.
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - std::countr_zero(m_slots.size())));
}

const mark_index::slot* mark_index::find_added(std::uint64_t key) const
{
    if (m_slots.empty())
        return nullptr;
    // The walk ends because find_or_add keeps at least half of the slots empty.
    for (std::size_t at = place_of(key);; at = (at + 1) & (m_slots.size() - 1)) {
        if (m_slots[at].key == key)
            return &m_slots[at];
        if (m_slots[at].key == empty)
            return nullptr;
    }
}

// A new key gets record 0, which the caller must replace. The reference holds only until the table
// next grows.
mark_index::slot& mark_index::find_or_add(std::uint64_t key, bool& added)
{
    if (slot* s = find_sorted(key)) {
        // A removed key comes back in its place.
        added = !s->live;
        if (added) {
            *s = {key, 0, true};
            ++m_sorted_live;
        }
        return *s;
    }
    // Grows before more than half would be filled: with 16 slots the ninth key gives 18 > 16 and
    // the table doubles to 32.
    if (std::size_t(m_packed_count + 1) * 2 > m_slots.size())
        grow(std::max<std::size_t>(16, m_slots.size() * 2));
    std::size_t at = place_of(key);
    while (m_slots[at].key != key && m_slots[at].key != empty)
        at = (at + 1) & (m_slots.size() - 1);
    added = m_slots[at].key == empty;
    if (added) {
        m_slots[at] = {key, 0, true};
        ++m_packed_count;
    }
    return m_slots[at];
}

void mark_index::grow(std::size_t slots)
{
    std::vector<slot> old(slots, slot{empty, 0, false});
    // The new table must be in place before the keys are placed, as place_of works from the size
    // of m_slots.
    old.swap(m_slots);
    m_packed_count = 0;
    for (const slot& s : old) {
        if (s.key != empty) {
            std::size_t at = place_of(s.key);
            while (m_slots[at].key != empty)
                at = (at + 1) & (m_slots.size() - 1);
            m_slots[at] = s;
            ++m_packed_count;
        }
    }
}

void mark_index::erase_at(std::size_t place)
{
    // Linear probing without markers: the keys after the hole that would no longer be reached
    // move back into it.
    const std::size_t mask = m_slots.size() - 1;
    std::size_t hole = place;
    for (std::size_t at = (hole + 1) & mask; m_slots[at].key != empty; at = (at + 1) & mask) {
        // With 16 slots, a hole at 14 and a key at 1, homes 15, 0 and 1 are still reached past the
        // hole; a key with home 14 would be cut off and moves into it.
        const std::size_t home = place_of(m_slots[at].key);
        // Whether home lies cyclically in (hole, at]: then the key is still reached.
        const bool reached = hole <= at ? (hole < home && home <= at) : (hole < home || home <= at);
        if (!reached) {
            m_slots[hole] = m_slots[at];
            hole = at;
        }
    }
    m_slots[hole] = {empty, 0, false};
    --m_packed_count;
}

std::int16_t mark_index::value(const QString& key, std::int16_t missing) const
{
    // Whether the key can be packed alone decides the store, so lookup, insert and remove must all
    // make this same test.
    if (const auto p = packed(key)) {
        const slot* s = find(*p);
        return s ? s->record : missing;
    }
    return m_texts.value(key, missing);
}

bool mark_index::contains(const QString& key) const
{
    if (const auto p = packed(key))
        return find(*p) != nullptr;
    return m_texts.contains(key);
}

void mark_index::insert(const QString& key, std::int16_t record)
{
    if (const auto p = packed(key)) {
        // Settled first, so that a key still being gathered is found and its record replaced
        // instead of being added a second time.
        settle();
        bool added = false;
        find_or_add(*p, added).record = record;
        return;
    }
    m_texts.insert(key, record);
}

bool mark_index::remove(const QString& key)
{
    if (const auto p = packed(key)) {
        settle();
        if (slot* s = find_sorted(*p)) {
            if (!s->live)
                return false;
            // Only marked, not taken out, so the order for the binary search stays without moving
            // other entries.
            s->live = false;
            --m_sorted_live;
            return true;
        }
        const slot* s = find_added(*p);
        if (!s)
            return false;
        erase_at(static_cast<std::size_t>(s - m_slots.data()));
        return true;
    }
    return m_texts.remove(key);
}

void mark_index::insert_first(const QString& key, std::int16_t record)
{
    if (const auto p = packed(key)) {
        insert_first(*p, record);
        return;
    }
    if (!m_texts.contains(key))
        m_texts.insert(key, record);
}

void mark_index::insert_first(std::uint64_t packed, std::int16_t record)
{
    // Repeated keys are let in here; settle later keeps the first. Once anything is settled or in
    // m_slots, each key is checked on entry instead.
    if (m_sorted.empty() && m_packed_count == 0) {
        // The load: gathered in order, sorted once.
        m_gathered.push_back({packed, record, true});
        return;
    }
    settle();
    bool added = false;
    slot& s = find_or_add(packed, added);
    // Unlike insert, an existing key keeps its record; a removed one counts as added and takes the
    // new record.
    if (added)
        s.record = record;
}

} // namespace tavro
