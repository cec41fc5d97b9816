#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <type_traits>

// Record layouts are packed structs read and written whole; their binary members are
// stored little-endian, which is what this host stores natively.
static_assert(std::endian::native == std::endian::little, "record layouts assume little-endian");

namespace tavro {

QString decode_fixed_text(const char* bytes, std::size_t size);
void encode_fixed_text(char* bytes, std::size_t size, QStringView text);

// N raw single-byte characters. A record that was never written holds code-0 characters.
template <std::size_t N>
struct fixed_text {
    std::array<char, N> bytes;

    static constexpr std::size_t size() { return N; }
    // All N characters, decoded, nothing trimmed.
    QString get() const { return decode_fixed_text(bytes.data(), N); }
    // Blank-padded, or cut to N characters.
    void set(QStringView text) { encode_fixed_text(bytes.data(), N, text); }
    void fill(char c) { bytes.fill(c); }
};

// Fills fixed-text members (or arrays of them) with blanks, as a cleared record holds them.
template <std::size_t N>
void blank_member(fixed_text<N>& text)
{
    text.fill(' ');
}
template <typename T, std::size_t K>
void blank_member(std::array<T, K>& items)
{
    for (T& item : items)
        blank_member(item);
}
template <typename Record, typename... Members>
void blank_members(Record& record, Members Record::*... members)
{
    (blank_member(record.*members), ...);
}

// A record with every byte 0, as a new record variable starts.
template <typename T>
T zeroed_record()
{
    static_assert(std::is_trivially_copyable_v<T>);
    T record;
    std::memset(static_cast<void*>(&record), 0, sizeof(T));
    return record;
}

template <typename T>
QByteArray record_bytes(const T& record)
{
    static_assert(std::is_trivially_copyable_v<T>);
    return QByteArray(reinterpret_cast<const char*>(&record), sizeof(T));
}

// Copies up to sizeof(T) bytes into a zeroed record.
template <typename T>
T record_from_bytes(QByteArrayView bytes)
{
    T record = zeroed_record<T>();
    std::memcpy(static_cast<void*>(&record), bytes.data(),
                std::min<std::size_t>(sizeof(T), static_cast<std::size_t>(bytes.size())));
    return record;
}

} // namespace tavro
