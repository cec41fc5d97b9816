#pragma once

#include <QHash>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <vector>

namespace tavro {

// The marks index: a mark key ("learner:code", in capitals) to a record number. Nearly every
// key is a whole learner number of up to seven digits and an ASCII code of up to five bytes:
// those are kept as one 64-bit number in an open table, so a load of tens of thousands of
// records makes no text and no allocation a record. Every other key is kept as its text. A key
// given as text is always taken apart the same way, so each key has one place.
//
// The load's keys come in the file's order: they are kept in a list as they come and sorted once
// (a table placed by hash would be written at random, a cache miss a record). Keys added after
// that, one at a time, go to a small table beside the sorted list.
class mark_index {
public:
    // The grade and year folder the index was built for, and how many of the file's records it
    // was built from, as grade_index keeps them.
    QString built_for;
    std::int16_t records_covered = 0;
    std::uint64_t renames_seen = 0;

    void clear();
    bool built_for_another(const QString& folder) const { return !built_for.isEmpty() && built_for != folder; }
    void reserve(qsizetype keys);
    qsizetype size() const;

    std::int16_t value(const QString& key, std::int16_t missing = 0) const;
    bool contains(const QString& key) const;
    void insert(const QString& key, std::int16_t record);
    bool remove(const QString& key);
    // Gives the key the record unless it has one already: the first record of a key wins.
    void insert_first(const QString& key, std::int16_t record);
    void insert_first(std::uint64_t packed, std::int16_t record);
    // Sorts what insert_first gathered; every other use does it first, the load at its end.
    void settle() const;

    // The packed form of a learner's whole number and a code's bytes as the index keeps them
    // (already trimmed and in capitals); none when the key must be kept as text.
    static std::optional<std::uint64_t> packed(long learner, const char* code, std::size_t length);
    // The packed form of a key's text, when it has one.
    static std::optional<std::uint64_t> packed(QStringView key);

private:
    struct slot {
        std::uint64_t key;
        std::int16_t record;
        // In the sorted list, a removed key stays in its place until it is given a record again.
        bool live;
    };
    static constexpr std::uint64_t empty = ~std::uint64_t(0);
    slot* find_sorted(std::uint64_t key) const;
    // The packed key's record, when the index has it.
    const slot* find(std::uint64_t key) const;
    // The table of later keys.
    std::size_t place_of(std::uint64_t key) const;
    const slot* find_added(std::uint64_t key) const;
    slot& find_or_add(std::uint64_t key, bool& added);
    void grow(std::size_t slots);
    void erase_at(std::size_t place);

    // Sorted by key, each key once.
    mutable std::vector<slot> m_sorted;
    mutable qsizetype m_sorted_live = 0;
    // insert_first's keys in the order given, not yet sorted.
    mutable std::vector<slot> m_gathered;
    mutable std::vector<slot> m_slots;
    mutable qsizetype m_packed_count = 0;
    QHash<QString, std::int16_t> m_texts;
};

} // namespace tavro
