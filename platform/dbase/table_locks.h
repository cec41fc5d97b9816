#pragma once

// The advisory locks behind dbase_table's shared and exclusive opens (inside the codec only).

#include "platform/dbase/dbase_table.h"
#include "platform/file_holds.h"

#include <QString>

#include <utility>

#include <sys/types.h>

namespace tavro {

// A table file as the program's lock registry knows it.
using table_lock_key = std::pair<dev_t, ino_t>;

// Takes the program's lock on an open table file for one more open in that mode: the first
// open locks the file on a description of its own (a read lock while all opens are shared, a
// write lock while any is exclusive), later opens only count. Throws dbase_error (in_use when
// another program's lock is in the way).
table_lock_key acquire_table_lock(int fd, dbase_open_mode mode, const QString& path);
// Gives back one open's share; the last one drops the lock, and the last exclusive one turns
// it back into a read lock.
void release_table_lock(const table_lock_key& key, dbase_open_mode mode);

// Held while a shared writer appends a record or memo, so two programs never take the same
// record or memo block. Does nothing while this program holds the table exclusively.
class table_update_lock {
public:
    table_update_lock(const table_lock_key& key, const QString& path);
    ~table_update_lock();
    table_update_lock(const table_update_lock&) = delete;
    table_update_lock& operator=(const table_update_lock&) = delete;

private:
    table_lock_key m_key;
    int m_fd;
};

// The update lock as a put-back of a change's region of the table (or of its memo file, whose
// writers hold the table's) takes it: waiting a bounded time, nested in this program's own
// update, and nothing while this program holds the table exclusively. The table may be closed
// by then: its file is opened again by its host path.
writers_lock table_writers_lock(const table_lock_key& key, const QString& host_table);
// The update byte, as a change's journal names it for the next start's put-back.
writers_byte table_writers_byte(const QString& host_table);

} // namespace tavro
