#pragma once

#include <cstring>
#include <type_traits>

namespace tavro {

// A numeric member of a packed record as a value, for a function that takes a reference (an
// assertion, std::min): bound to the member itself, the reference may be misaligned.
template <typename T>
    requires std::is_arithmetic_v<T>
constexpr T copy_of(T member)
{
    return member;
}

// A numeric member named by a pointer to member is read and written byte by byte: nothing in
// the pointer tells the compiler that the member of a packed record may be misaligned.
template <typename Record, typename T>
    requires std::is_arithmetic_v<T>
T copy_of(const Record& record, T Record::*member)
{
    T value;
    std::memcpy(&value, &(record.*member), sizeof value);
    return value;
}
template <typename Record, typename T>
    requires std::is_arithmetic_v<T>
void set_member(Record& record, T Record::*member, T value)
{
    std::memcpy(&(record.*member), &value, sizeof value);
}

} // namespace tavro
