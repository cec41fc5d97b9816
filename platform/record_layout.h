#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <iterator>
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

// A numeric array member of a packed record. Its elements may lie at any address, so they are
// copied in and out byte by byte: a std::array member there would be called through a
// misaligned `this`, and a reference to an element would be misaligned, both undefined.
// An element reads as a value; writes go through set.
template <typename T, std::size_t N>
class packed_array {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    using value_type = T;

    class const_iterator {
    public:
        using iterator_concept = std::random_access_iterator_tag;
        using iterator_category = std::input_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using reference = T;

        const_iterator() = default;
        explicit const_iterator(const char* at) : m_at(at) {}
        T operator*() const
        {
            T v;
            std::memcpy(&v, m_at, sizeof(T));
            return v;
        }
        T operator[](difference_type n) const { return *(*this + n); }
        const_iterator& operator++() { return *this += 1; }
        const_iterator operator++(int)
        {
            const_iterator old = *this;
            ++*this;
            return old;
        }
        const_iterator& operator--() { return *this -= 1; }
        const_iterator operator--(int)
        {
            const_iterator old = *this;
            --*this;
            return old;
        }
        const_iterator& operator+=(difference_type n)
        {
            m_at += n * difference_type(sizeof(T));
            return *this;
        }
        const_iterator& operator-=(difference_type n) { return *this += -n; }
        friend const_iterator operator+(const_iterator i, difference_type n) { return i += n; }
        friend const_iterator operator+(difference_type n, const_iterator i) { return i += n; }
        friend const_iterator operator-(const_iterator i, difference_type n) { return i -= n; }
        friend difference_type operator-(const_iterator a, const_iterator b)
        {
            return (a.m_at - b.m_at) / difference_type(sizeof(T));
        }
        friend bool operator==(const_iterator a, const_iterator b) { return a.m_at == b.m_at; }
        friend auto operator<=>(const_iterator a, const_iterator b) { return a.m_at <=> b.m_at; }

    private:
        const char* m_at = nullptr;
    };

    static constexpr std::size_t size() { return N; }
    T operator[](std::size_t i) const { return begin()[std::ptrdiff_t(i)]; }
    void set(std::size_t i, T value) { std::memcpy(m_bytes + i * sizeof(T), &value, sizeof(T)); }
    void fill(T value)
    {
        for (std::size_t i = 0; i < N; ++i)
            set(i, value);
    }
    const_iterator begin() const { return const_iterator(m_bytes); }
    const_iterator end() const { return const_iterator(m_bytes + sizeof m_bytes); }

    // The elements as an aligned copy, and back.
    std::array<T, N> values() const
    {
        std::array<T, N> v;
        std::memcpy(v.data(), m_bytes, sizeof m_bytes);
        return v;
    }
    operator std::array<T, N>() const { return values(); }
    packed_array& operator=(const std::array<T, N>& v)
    {
        std::memcpy(m_bytes, v.data(), sizeof m_bytes);
        return *this;
    }
    friend bool operator==(const packed_array& a, const packed_array& b) { return a.values() == b.values(); }
    friend bool operator==(const packed_array& a, const std::array<T, N>& b) { return a.values() == b; }

private:
    // Private, so that no brace list fills the bytes in place of the elements.
    char m_bytes[sizeof(T) * N];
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
