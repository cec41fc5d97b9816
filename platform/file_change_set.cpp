#include "platform/file_io.h"
#include "platform/file_io_internals.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavro {

namespace write_layer {

change_state& change()
{
    static change_state c;
    return c;
}

bool change_under_way()
{
    return change().depth > 0 && change().outside == 0;
}

// A write of the change failed: the first failure is the change's.
void fail_change(int error, const QString& host)
{
    if (!change_under_way() || error == 0 || change().error != 0)
        return;
    change().error = error;
    change().failed_file = host;
}

// A change under way that has already failed refuses the writes after it, with its error.
bool change_refuses()
{
    if (!change_under_way() || change().error == 0)
        return false;
    last_error = change().error;
    return true;
}

int written_file_index(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return -1;
    auto& files = change().files;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (files[i].dev == st.st_dev && files[i].ino == st.st_ino)
            return static_cast<int>(i);
    }
    // A handle that reads too, whatever the caller's: the put-back reads what a region holds.
    const QByteArray same = "/proc/self/fd/" + QByteArray::number(fd);
    int own = ::open(same.constData(), O_RDWR | O_CLOEXEC);
    if (own < 0)
        own = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (own < 0)
        return -1;
    // The writers' lock as its owner has it now: a table may be closed before the change ends.
    files.push_back({st.st_dev, st.st_ino, own, host_file_of(fd), writers_lock_of(fd), writers_byte_of(fd)});
    return static_cast<int>(files.size() - 1);
}

// The region's bytes as the write found them, and what it writes: the put-back restores the
// first only while the region holds the second. The step's index, -1 when none was kept.
// The work file replace_host_file fills: new, and wholly the change's, it goes back with its
// name, not region by region.
struct stat work_being_filled {};
bool filling_work_file = false;

int keep_region_for_change(int fd, const region_write& w)
{
    if (!change_under_way())
        return -1;
    struct stat st {};
    if (filling_work_file && ::fstat(fd, &st) == 0 && same_file(st, work_being_filled))
        return -1;
    const int file = written_file_index(fd);
    if (file < 0) {
        fail_change(EIO, host_file_of(fd));
        return -1;
    }
    change_state::step step;
    step.file = file;
    step.region = w;
    change().steps.push_back(std::move(step));
    // A change that cannot say on disk what it is about to write is not made.
    const change_state::written_file& written = change().files[static_cast<std::size_t>(file)];
    if (!journal_region(written.host, w, written.byte))
        fail_change(last_error != 0 ? last_error : EIO, host_file_of(fd));
    return static_cast<int>(change().steps.size() - 1);
}

void drop_region_step(int step)
{
    auto& steps = change().steps;
    if (step >= 0 && step == static_cast<int>(steps.size()) - 1)
        steps.pop_back();
}

change_state::step* name_step(const QByteArray& name)
{
    for (change_state::step& step : change().steps) {
        if (step.file < 0 && step.name == name)
            return &step;
    }
    return nullptr;
}

// The name's file as it is now, kept by a second link beside it (no bytes copied, and none
// needed on a full disk), else by its bytes.
void keep_name(const QByteArray& name)
{
    if (!change_under_way() || name_step(name))
        return;
    change_state::step step;
    step.name = name;
    struct stat st {};
    step.existed = ::lstat(name.constData(), &st) == 0;
    if (step.existed) {
        step.mode = st.st_mode & 07777;
        for (int n = 1; n < 100 && step.kept.isEmpty(); ++n) {
            const QByteArray kept = name + ".kept" + QByteArray::number(n);
            if (::link(name.constData(), kept.constData()) == 0 &&
                ::lstat(kept.constData(), &step.kept_status) == 0)
                step.kept = kept;
            else if (errno != EEXIST)
                break;
        }
        if (!step.kept.isEmpty())
            disk_name_changed(QFile::decodeName(step.kept));
        if (step.kept.isEmpty()) {
            QFile f(QFile::decodeName(name));
            if (!f.open(QIODevice::ReadOnly)) {
                fail_change(EIO, QFile::decodeName(name));
                return;
            }
            step.old = f.readAll();
        }
    }
    if (!journal_name(name, step.kept, step.existed, step.old))
        fail_change(last_error != 0 ? last_error : EIO, QFile::decodeName(name));
    change().steps.push_back(std::move(step));
}

void note_placing(const QByteArray& name, const QByteArray* source)
{
    if (!change_under_way())
        return;
    change_state::step* step = name_step(name);
    if (!step)
        return;
    step->placing_nothing = source == nullptr;
    step->placing_digest = source ? digest_of_file(*source) : QByteArray();
    step->placing_journaled = journal_placed(name, step->placing_nothing, step->placing_digest);
    if (!step->placing_journaled)
        fail_change(last_error != 0 ? last_error : EIO, QFile::decodeName(name));
}

// The change put the name's file there (or took it away) by a rename, a removal or a creation:
// the put-back gives the name its old file only while it still holds this one.
void note_placed(const QByteArray& name)
{
    if (!change_under_way())
        return;
    change_state::step* step = name_step(name);
    if (!step)
        return;
    step->placed = true;
    step->placed_nothing = ::lstat(name.constData(), &step->placed_status) != 0;
    // Said before the step, and what the step did: the journal knows it already.
    const bool said = std::exchange(step->placing_journaled, false) && step->placing_nothing == step->placed_nothing;
    if (said) {
        step->placed_digest = step->placing_digest;
        return;
    }
    step->placed_digest = step->placed_nothing ? QByteArray() : digest_of_file(name);
    if (!journal_placed(name, step->placed_nothing, step->placed_digest))
        fail_change(last_error != 0 ? last_error : EIO, QFile::decodeName(name));
}

void note_changed_by_another(const QString& host)
{
    QStringList& files = change().changed_by_others;
    if (!files.contains(host))
        files.append(host);
}

void end_change()
{
    change_state& c = change();
    std::vector<QByteArray> copies;
    for (const change_state::step& step : c.steps)
        if (!step.kept.isEmpty())
            copies.push_back(step.kept);
    // A journal that says the change ended goes after its copies, so that a program killed in
    // between leaves no copy that no journal names (the next look would take it for one whose
    // change never ended). One that cannot say so goes first: it must never put a kept change back.
    const bool end_journaled = !copies.empty() && journal_end(copies);
    if (!end_journaled)
        end_journal();
    if (seam().at_change_end) {
        const std::function<void()> step = std::move(seam().at_change_end);
        seam().at_change_end = nullptr;
        step();
    }
    for (const QByteArray& copy : copies) {
        ::unlink(copy.constData());
        disk_name_changed(QFile::decodeName(copy));
    }
    if (end_journaled)
        end_journal();
    for (const change_state::written_file& f : c.files)
        ::close(f.fd);
    c.files.clear();
    c.steps.clear();
    c.when_kept.clear();
    // After the put-back: no other store came between the change's and its undoing.
    c.locks.clear();
    c.damaged = false;
    ++c.generation;
}

} // namespace write_layer

using namespace write_layer;

change_set::change_set() : m_outermost(change().depth == 0)
{
    if (m_outermost) {
        change().error = 0;
        change().failed_file.clear();
        change().put_back_whole = true;
        change().changed_by_others.clear();
    }
    ++change().depth;
}

change_set::~change_set()
{
    if (!m_finished)
        cancel();
    finish();
}

void change_set::cancel()
{
    if (change().error == 0)
        change().error = ECANCELED;
}

bool change_set::failed() const
{
    return change().error != 0;
}

int change_set::error() const
{
    return change().error;
}

QString change_set::failed_file() const
{
    return change().failed_file;
}

bool change_set::put_back_whole() const
{
    return change().put_back_whole;
}

QStringList change_set::changed_by_others() const
{
    return change().changed_by_others;
}

bool change_set::finish()
{
    if (m_finished)
        return !failed();
    m_finished = true;
    --change().depth;
    if (!m_outermost)
        return !failed();
    const bool kept = !failed();
    if (!kept)
        change().put_back_whole = put_change_back();
    std::vector<std::function<void()>> when_kept = std::move(change().when_kept);
    end_change();
    // After the change, so that what they write belongs to no change.
    if (kept)
        for (const std::function<void()>& step : when_kept)
            step();
    return kept;
}

outside_change_set::outside_change_set()
{
    ++change().outside;
}

outside_change_set::~outside_change_set()
{
    --change().outside;
}

bool change_set_under_way()
{
    return change_under_way();
}

int change_set_refusal()
{
    return change_under_way() ? change().error : 0;
}

void when_change_kept(std::function<void()> step)
{
    if (change_under_way())
        change().when_kept.push_back(std::move(step));
    else
        step();
}

void hold_lock_for_change(std::unique_ptr<held_record_lock> lock)
{
    if (change_under_way() && lock && lock->held())
        change().locks.push_back(std::move(lock));
}

namespace {
// Long enough for another workstation's change of many records to end; a wait past it is taken
// for two changes waiting on each other.
int change_lock_wait = 20000;
} // namespace

namespace write_layer {

// The put-back waits as long as a store inside a change would: what holds the lock is most
// likely another workstation's change of many records.
int put_back_lock_wait_ms()
{
    return change_lock_wait;
}

} // namespace write_layer

int store_lock_wait_ms()
{
    return change_under_way() && !change().locks.empty() ? change_lock_wait : -1;
}

int record_write_lock_wait_ms()
{
    return change_lock_wait;
}

void set_change_lock_wait_ms(int wait_ms)
{
    change_lock_wait = wait_ms < 0 ? 20000 : wait_ms;
}

void fail_change_under_way(int error, const QString& host_file)
{
    fail_change(error, host_file);
}

void keep_name_for_change(const QString& host_file)
{
    keep_name(QFile::encodeName(host_file));
}

void placing_by_change(const QString& host_file, const QString& from_host)
{
    const QByteArray from = QFile::encodeName(from_host);
    note_placing(QFile::encodeName(host_file), from_host.isEmpty() ? nullptr : &from);
}

void placed_by_change(const QString& host_file)
{
    disk_name_changed(host_file);
    note_placed(QFile::encodeName(host_file));
}

} // namespace tavro
