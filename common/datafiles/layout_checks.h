#pragma once

// How the upgrades and conversions tell an older record layout from the current one. A file
// is converted only when it is known to be old: a length that fits one layout alone decides,
// and a length that fits several is decided by the records' members. Where nothing decides,
// the file is left as it is and reported once.

#include "platform/record_layout.h"

#include <QByteArrayView>
#include <QString>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>

namespace tavro {

// A layout a file may be in: its record length and a judge of one record's bytes (nullptr:
// the members cannot tell this layout from another).
struct record_layout_check {
    int length = 0;
    bool (*plausible)(QByteArrayView record) = nullptr;
};

// The index of the one layout that the bytes are whole records of; where the length fits
// several, the one layout among them whose every record is plausible. The layouts go from the
// oldest to the current one; an older one that the length alone fits is not taken when its
// records are not plausible and the bytes read as plausible current records followed by part
// of one (a cut current file).
// -1 when no single layout is known. Empty bytes fit every layout and give -1 as well.
int layout_index(QByteArrayView bytes, std::span<const record_layout_check> layouts);

enum class found_layout {
    absent,
    current, // empty, or known to be in the new layout
    old,     // known to be in the old layout
    unknown  // whole records of neither, or of both without the members deciding
};
found_layout layout_of(const QString& path, record_layout_check old_layout, record_layout_check new_layout);

// Tells once a run for each file that its layout is not known and that it was left as it is.
void report_unknown_layout(const QString& path, int old_length, int new_length);

// Writes an empty file when none exists: a kept-copy name that says the file beside it is in
// the current layout.
void mark_current_layout(const QString& kept_path);

// A conversion or upgrade of a key that failed in a folder is tried once a run: later opens
// in the run leave the key closed without trying (and reporting) again.
bool conversion_failed_before(const QString& key, const QString& folder);
void remember_failed_conversion(const QString& key, const QString& folder);
// The next program start (tests) tries every conversion again and reports afresh.
void forget_failed_conversions();

// Member checks of the record judges.
// NUL (never written) or a printable Windows-1252 character in every byte. Judged sixteen
// bytes at a time: a whole file's records pass through it on every load.
bool plausible_text(std::span<const char> bytes);
template <std::size_t N> bool plausible_text(const fixed_text<N>& text)
{
    return plausible_text(std::span<const char>(text.bytes));
}
template <std::size_t N, std::size_t M> bool plausible_texts(const std::array<fixed_text<N>, M>& texts)
{
    for (const fixed_text<N>& t : texts) {
        if (!plausible_text(t))
            return false;
    }
    return true;
}
// Finite and within the bounds.
bool plausible_number(double number, double lowest, double highest);
template <typename T, std::size_t M>
bool plausible_numbers(const packed_array<T, M>& numbers, double lowest, double highest)
{
    for (const T n : numbers) {
        if (!plausible_number(static_cast<double>(n), lowest, highest))
            return false;
    }
    return true;
}
// Members that lie next to one another in a record, judged as one stretch of its bytes: a
// layout names its stretches once, and each record is judged on its bytes in place.
struct byte_stretch {
    std::size_t offset = 0;
    std::size_t length = 0;
};
// Every stretch of the record's bytes judged by plausible_text; a stretch past the record's end
// is not plausible.
bool plausible_text_stretches(std::span<const char> record, std::span<const byte_stretch> stretches);
// `count` numbers of type T (float or double, little-endian) from the offset, each judged by
// plausible_number, read in place.
template <typename T>
bool plausible_numbers_at(std::span<const char> record, std::size_t offset, std::size_t count, double lowest,
                          double highest)
{
    if (offset + count * sizeof(T) > record.size())
        return false;
    const char* at = record.data() + offset;
    // Within finite bounds is finite too: no number is tested twice, nor one at a time.
    const bool finite_bounds = std::isfinite(lowest) && std::isfinite(highest);
    bool all = true;
    for (std::size_t i = 0; i < count; ++i, at += sizeof(T)) {
        T n;
        std::memcpy(&n, at, sizeof(T));
        const double d = static_cast<double>(n);
        all &= finite_bounds ? (d >= lowest) & (d <= highest) : plausible_number(d, lowest, highest);
    }
    return all;
}
// A learner number: 0 (no learner) or a whole number up to 9999999.
bool plausible_learner_number(double number);
// 0 or a year from 1900 to 2100.
bool plausible_year(std::int16_t year);
// The zero date, or a day from 1900 to 2100 (a time of day allowed).
bool plausible_date(double date);
template <std::size_t M> bool plausible_dates(const packed_array<double, M>& dates)
{
    for (double d : dates) {
        if (!plausible_date(d))
            return false;
    }
    return true;
}

// The check of a layout whose records a judge takes whole.
template <typename Layout, bool (*Judge)(const Layout&)> bool judge_record_bytes(QByteArrayView bytes)
{
    return Judge(record_from_bytes<Layout>(bytes));
}
template <typename Layout, bool (*Judge)(const Layout&)> constexpr record_layout_check checked_layout()
{
    return {static_cast<int>(sizeof(Layout)), &judge_record_bytes<Layout, Judge>};
}

} // namespace tavro
