#pragma once

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

namespace tavro {

// Every lock taken on a file or folder of the data root calls it: what is decided under a lock
// is read afresh under it, the bytes a step has read and what it has seen of the names alike.
// The folders a step has found stay found (a folder gone since fails the open as it would).
void disk_lock_taken();

// A waiting lock (F_OFD_SETLKW) cannot be bounded: tries take_once, a lock that does not wait
// (true when taken, else false with errno set), until it is taken or wait_ms have passed,
// pausing 1 ms and doubling to 20 ms. *busy tells that another holder kept it past the wait.
template <typename Try>
bool take_lock_within(int wait_ms, bool* busy, Try take_once)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(wait_ms, 0));
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        if (take_once())
            return true;
        if (errno != EAGAIN && errno != EACCES)
            return false;
        if (std::chrono::steady_clock::now() >= until) {
            *busy = true;
            return false;
        }
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(20));
    }
}

} // namespace tavro
