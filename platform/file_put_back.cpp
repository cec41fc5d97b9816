#include "platform/file_io.h"
#include "platform/file_io_internals.h"

#include <QCryptographicHash>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace tavro {

namespace write_layer {

// Takes the added bytes off the file's end, never below its old length. Only bytes at the very
// end can go: what another workstation appended after them stays, and so do added bytes that
// its append now follows, as cutting them would take its record too or move it to another
// record number. False when added bytes had to stay (or the cut failed).
bool cut_back_added(int fd, qint64 old_length, std::vector<added_bytes> added)
{
    const qint64 now = open_file_size(fd);
    if (old_length < 0 || now < 0)
        return false;
    std::sort(added.begin(), added.end(),
              [](const added_bytes& a, const added_bytes& b) { return a.from < b.from; });
    std::vector<added_bytes> merged;
    for (added_bytes a : added) {
        a.from = std::max(a.from, old_length);
        a.to = std::min(a.to, now);
        if (a.from >= a.to)
            continue;
        if (!merged.empty() && a.from <= merged.back().to)
            merged.back().to = std::max(merged.back().to, a.to);
        else
            merged.push_back(a);
    }
    qint64 cut = now;
    if (!merged.empty() && merged.back().to == now)
        cut = merged.back().from;
    bool whole = true;
    disk_bytes_changed();
    if (cut < now)
        whole = ::ftruncate(fd, static_cast<off_t>(cut)) == 0;
    for (const added_bytes& a : merged)
        if (a.from < cut)
            whole = false;
    return whole;
}

// Puts old bytes back, past the test seam: the put-back is no write the program asked for, and
// the device that failed a write is the one that takes them back.
bool put_bytes(int fd, const QByteArray& bytes, qint64 offset)
{
    disk_bytes_changed();
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done),
                                   static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// Whether the step's region still holds what the write put there, and nothing another program
// appended follows the bytes it added past the file's old end.
enum class region_state { ours, changed, followed };

region_state state_of(int fd, const region_write& w)
{
    if (!holds_bytes(fd, w.written.constData(), w.written.size(), w.offset))
        return region_state::changed;
    const qint64 end = w.offset + w.written.size();
    if (end > w.length && open_file_size(fd) != end)
        return region_state::followed;
    return region_state::ours;
}

// Puts the region back as the write found it: its old bytes, and the file cut back to its
// length before the write where the write made it longer. A region that no longer holds what
// the write put there (another workstation wrote over it), or whose added bytes another
// workstation's append now follows, is left as it is: putting it back would undo that write.
// True when the bytes read back are those the write found; *others tells of a region left.
bool put_region_back(int fd, const region_write& w, bool* others, const writers_lock& writers)
{
    // The look and the write back under the lock the file's other writers take, so none of
    // their writes lands between them. Held past the wait: left as if written over.
    const writers_lock& lock = writers ? writers : writers_lock_of(fd);
    const std::unique_ptr<writers_hold> hold =
        lock ? lock(put_back_lock_wait_ms()) : hold_region(fd, w, put_back_lock_wait_ms());
    if (hold && hold->busy()) {
        *others = true;
        return false;
    }
    const region_state state = state_of(fd, w);
    if (state != region_state::ours) {
        *others = true;
        return false;
    }
    if (seam().after_put_back_look) {
        const std::function<void()> step = std::move(seam().after_put_back_look);
        seam().after_put_back_look = nullptr;
        step();
    }
    if (!w.old.isEmpty() &&
        (!put_bytes(fd, w.old, w.offset) || !holds_bytes(fd, w.old.constData(), w.old.size(), w.offset)))
        return false;
    const qint64 end = w.offset + w.written.size();
    disk_bytes_changed();
    if (end > w.length) {
        const qint64 to = std::max(w.length, w.offset + qint64(w.old.size()));
        if (::ftruncate(fd, static_cast<off_t>(to)) != 0 || open_file_size(fd) != to)
            return false;
    }
    return true;
}

// What a file holds, to tell later whether it is still what the change put there.
QByteArray digest_of_bytes(const QByteArray& bytes)
{
    return QByteArray::number(bytes.size()) + ':' +
           QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

QByteArray digest_of_file(const QByteArray& name)
{
    QFile f(QFile::decodeName(name));
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&f))
        return QByteArray();
    return QByteArray::number(f.size()) + ':' + hash.result();
}

bool name_holds_placed(const change_state::step& step)
{
    struct stat now {};
    if (::lstat(step.name.constData(), &now) != 0)
        return step.placed_nothing;
    return !step.placed_nothing && same_file(now, step.placed_status) &&
           digest_of_file(step.name) == step.placed_digest;
}

// The name gets its old file back: the kept link renamed over it, or its bytes written again.
// A name that no longer holds what the change put there (another workstation saved, appended
// to or removed it since) is left as it is. True when the name holds its old file again.
bool put_name_back(const change_state::step& step, bool* others)
{
    if (!step.placed)
        return true;
    // What the name holds is looked at and replaced with no other save between.
    const held_name held(QFile::decodeName(step.name));
    if (held.busy() || !name_holds_placed(step)) {
        *others = true;
        return false;
    }
    struct stat now {};
    const bool there = ::stat(step.name.constData(), &now) == 0;
    // The name is taken away or given its old file: what a step knows of the folder is read again.
    disk_name_changed(QFile::decodeName(step.name));
    if (!step.existed) {
        if (there && ::unlink(step.name.constData()) != 0)
            return false;
        return ::lstat(step.name.constData(), &now) != 0;
    }
    if (!step.kept.isEmpty()) {
        if (::rename(step.kept.constData(), step.name.constData()) != 0)
            return false;
    } else {
        own_work_file work(step.name + ".back", step.mode);
        if (!work.open() || !put_bytes(work.fd(), step.old, 0) || !work.rename_over(step.name))
            return false;
    }
    // The program's own handles of the file the change put there go back with the name.
    if (there)
        move_kept_handles(now, step.name);
    struct stat back {};
    if (::lstat(step.name.constData(), &back) != 0)
        return false;
    return step.kept.isEmpty() ? digest_of_file(step.name) == digest_of_bytes(step.old)
                               : same_file(back, step.kept_status);
}

// Steps go back newest first, so each finds what the change put there last.
bool put_change_back()
{
    change_state& c = change();
    bool whole = !c.damaged;
    for (auto it = c.steps.rbegin(); it != c.steps.rend(); ++it) {
        bool others = false;
        if (it->undone)
            continue;
        if (it->file >= 0) {
            const change_state::written_file& f = c.files[static_cast<std::size_t>(it->file)];
            whole = put_region_back(f.fd, it->region, &others, f.writers) && whole;
            // Named as the file is called now: the change may have renamed it into place.
            const QString now = host_file_of(f.fd);
            if (others)
                note_changed_by_another(now.isEmpty() || now.endsWith(QLatin1String(" (deleted)")) ? f.host
                                                                                                   : now);
        } else {
            whole = put_name_back(*it, &others) && whole;
            if (others)
                note_changed_by_another(QFile::decodeName(it->name));
        }
    }
    return whole;
}

} // namespace write_layer

using namespace write_layer;

file_change::file_change(int fd) : m_fd(fd)
{
}

bool file_change::write(const char* data, qint64 size, qint64 offset)
{
    if (!begin_write())
        return false;
    std::unique_ptr<held_record_lock> hold;
    const write_look look = found_there(m_fd, data, size, offset, hold);
    if (look == write_look::there)
        return true;
    if (look == write_look::refused || !hold_for_write(m_fd, size, offset, hold)) {
        const int error = last_error;
        undo();
        last_error = error;
        return false;
    }
    if (!passes_write_check(m_fd))
        return false;
    const qint64 length = open_file_size(m_fd);
    const region_write w = region_of(m_fd, data, size, offset);
    const int step = keep_region_for_change(m_fd, w);
    std::vector<added_bytes> added;
    note_added_bytes(added, m_fd, size, offset);
    const int error = device_write(m_fd, data, size, offset);
    if (error == 0) {
        m_writes.push_back(w);
        m_steps.push_back(step);
        m_change = change().generation;
        keep_write_hold(std::move(hold), step);
        return true;
    }
    drop_region_step(step);
    const bool back =
        (w.old.isEmpty() || put_bytes(m_fd, w.old, offset)) && cut_back_added(m_fd, length, added);
    if (!back && change_under_way())
        change().damaged = true;
    undo();
    last_error = error;
    fail_change(error, host_file_of(m_fd));
    return false;
}

bool file_change::undo()
{
    bool whole = true;
    const bool in_change = change_under_way() && m_change == change().generation;
    for (std::size_t i = m_writes.size(); i-- > 0;) {
        bool others = false;
        const bool back = put_region_back(m_fd, m_writes[i], &others);
        whole = back && whole;
        m_changed_by_another = m_changed_by_another || others;
        // The change set has this write put back already, and learns how.
        const int step = m_steps[i];
        if (in_change && step >= 0 && step < static_cast<int>(change().steps.size())) {
            change().steps[static_cast<std::size_t>(step)].undone = true;
            if (!back)
                change().damaged = true;
            if (others)
                note_changed_by_another(host_file_of(m_fd));
        }
    }
    m_writes.clear();
    m_steps.clear();
    return whole;
}

} // namespace tavro
