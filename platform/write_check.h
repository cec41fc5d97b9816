#pragma once

#include <QString>

#include <cerrno>
#include <functional>

namespace tavro {

// The error of a write refused because the window writing no longer holds its record's lock.
inline constexpr int lost_record_lock_error = ENOLCK;

// A check every write of stored data passes before it starts (empty: none): a write whose host
// file it gives an error for is refused with that error, and writes nothing.
void set_write_check(std::function<int(const QString& host_file)> check);

} // namespace tavro
