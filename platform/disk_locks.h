#pragma once

namespace tavro {

// Every lock taken on a file or folder of the data root calls it: what is decided under a lock
// is read afresh under it, the bytes a step has read and what it has seen of the names alike.
// The folders a step has found stay found (a folder gone since fails the open as it would).
void disk_lock_taken();

} // namespace tavro
