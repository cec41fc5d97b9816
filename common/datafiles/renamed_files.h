#pragma once

#include <cstdint>

namespace tavro {

// How many times this program has found the number's file name naming a new file (another
// workstation's whole-file repair renamed it in) and followed it or opened it again. An index of
// the file's record numbers keeps the count it was built at: at another count its numbers and
// the records it covers are the old file's, and it is built again.
std::uint64_t renames_found(int number);

} // namespace tavro
