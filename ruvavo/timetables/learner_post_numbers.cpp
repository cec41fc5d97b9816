/*
 * Writes the post numbers and combination codes of a learner's roster groups into that learner's
 * subject record. The index maps learner numbers to record numbers; an update looks there first,
 * then at records added since, and appends a record if there is still none. The write itself
 * checks again that the record is the learner's, and a mismatch leads to a rebuilt index and
 * another try. All of this goes through the one shared keys::VAKDTA object, so reading a record
 * replaces what its buffer held.
 */
#include "ruvavo/timetables/learner_post_numbers.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/record_change.h"
#include "common/marks/subject_files.h"
#include "common/services/field_helpers.h"
#include "common/services/progress.h"
#include "platform/packed_member.h"
#include "platform/record_layout.h"

#include <QtEndian>

#include <algorithm>

namespace tavro {

namespace {

constexpr int slots_read = 20;

// Every subject slot of every block blank, as a learner's new record starts.
subject_allocation_record new_subject_record(double learner_number, const roster_subject_groups& groups)
{
    auto r = blank_subject_allocation_record();
    r.VD_T_NR = static_cast<float>(learner_number);
    // Group g always fills slot g + 1, so a blank group leaves its slot empty and does not move
    // the others. The code is what stands before the colon, at most five characters: "ABCDEF:1"
    // gives "ABCDE". Without a colon, left(-1) keeps the whole text and the first five characters
    // are used.
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const QString& subject = groups[g].subject;
        if (!trim_blanks(subject).isEmpty())
            r.VD_A_VAK[g + 1].set(subject.left(subject.indexOf(u':')).left(5));
    }
    return r;
}

} // namespace

void learner_subject_index::build()
{
    // Emptied first because try_emplace never replaces an entry: old record numbers would survive
    // a rebuild.
    m_records.clear();
    m_scanned = 0;
    auto& file = keys::VAKDTA;
    file.recount();
    // At least one step, so an empty file does not start a progress bar of length zero.
    progress_scope progress(std::max<int>(file.record_count, 1));
    for (int n = 1; n <= file.record_count; ++n) {
        progress_step();
        index_record(n);
    }
}

void learner_subject_index::index_record(int n)
{
    auto& file = keys::VAKDTA;
    // Raised before the record is judged, so that catch_up does not come back to one that was
    // refused.
    m_scanned = std::max(m_scanned, n);
    // A record the loader's check refuses is no learner's: post numbers are not written into it.
    if (file.read(n) && file.record.VD_T_NR > 0 && subject_allocation_readable(file.buffer()))
        m_records.try_emplace(copy_of(file.record.VD_T_NR), n);
}

int learner_subject_index::find_or_append(double learner_number)
{
    auto& file = keys::VAKDTA;
    const auto learner = static_cast<float>(learner_number);
    // The count is handed on as a 16-bit number, so it is capped before it is narrowed.
    auto covered = static_cast<std::int16_t>(std::min(m_scanned, int(max_record_count)));
    // Decodes the bytes it is given and leaves file.record alone, since that holds the new record
    // waiting to be appended.
    const auto readable_owner = [&](std::span<const char> bytes) {
        return subject_allocation_readable(bytes) &&
               record_from_bytes<subject_allocation_record>(
                   QByteArrayView(bytes.data(), qsizetype(bytes.size())))
                       .VD_T_NR == learner;
    };
    const int n =
        find_or_append_record(file, covered, readable_owner, [&](int seen, std::span<const char> bytes) {
            if (!subject_allocation_readable(bytes))
                return;
            const auto r = record_from_bytes<subject_allocation_record>(
                QByteArrayView(bytes.data(), qsizetype(bytes.size())));
            m_scanned = std::max(m_scanned, seen);
            if (r.VD_T_NR > 0)
                m_records.try_emplace(copy_of(r.VD_T_NR), seen);
        });
    return n;
}

// The number is narrowed to float, as the record stores it, so both sides of the comparison are
// rounded alike.
std::optional<int> learner_subject_index::find(double learner_number) const
{
    const auto it = m_records.find(static_cast<float>(learner_number));
    if (it == m_records.end())
        return std::nullopt;
    return it->second;
}

// With 500 records scanned and 503 now in the file, only 501 to 503 are read. Changes to earlier
// records go unnoticed here; those need build.
void learner_subject_index::catch_up()
{
    auto& file = keys::VAKDTA;
    file.recount();
    for (int n = m_scanned + 1; n <= file.record_count; ++n)
        index_record(n);
}

// If the learner was already indexed during the append, the existing entry stays. Raising
// m_scanned spares catch_up from reading the record again.
void learner_subject_index::add(double learner_number, int record_number)
{
    m_scanned = std::max(m_scanned, record_number);
    m_records.try_emplace(static_cast<float>(learner_number), record_number);
}

bool update_learner_post_numbers(learner_subject_index& index, double learner_number,
                                 const roster_subject_groups& groups)
{
    auto& file = keys::VAKDTA;
    if (!file.is_open())
        return false;
    const auto set_post_numbers = [&](std::span<char>) {
        subject_allocation_record& r = file.record;
        // A subject "ABC:10" gives the match "ABC", which is found anywhere inside a slot's code,
        // so "ABCHL" fits.
        for (const roster_subject_group& group : groups) {
            // Not trimmed: a blank inside the first four characters must stand in the code too.
            const QString match = group.subject.left(4).remove(u':');
            // An empty text is contained in every code and would put this group into the first
            // filled slot.
            if (trim_blanks(match).isEmpty())
                continue;
            // Only the first slot that fits is changed; the break leaves later ones with the same
            // code as they are.
            for (int s = 1; s <= slots_read; ++s) {
                const QString code = trim_blanks(r.VD_A_VAK[static_cast<std::size_t>(s)].get());
                if (code.isEmpty() || !code.contains(match))
                    continue;
                r.VD_A_POS[static_cast<std::size_t>(s)].set(group.post_number);
                r.VD_A_KMB[static_cast<std::size_t>(s)].set(group.combination);
                break;
            }
        }
    };
    const float learner = static_cast<float>(learner_number);
    // The learner number is the float in the record's first four bytes; shorter data cannot be the
    // learner's.
    const auto owned = [learner](std::span<const char> bytes) {
        return bytes.size() >= 4 && qFromLittleEndian<float>(bytes.data()) == learner;
    };
    // The post numbers go into the record as it is under its lock, while it is the learner's:
    // another workstation may have rebuilt the file since the index was built.
    for (int tries = 0; tries < owner_finds; ++tries) {
        // A further try means the index pointed to another learner's record, so none of its
        // numbers can be relied on and the whole file is read again.
        if (tries > 0)
            index.build();
        std::optional<int> record = index.find(learner_number);
        if (!record) {
            // Another workstation may have added the learner since the index was built.
            index.catch_up();
            record = index.find(learner_number);
        }
        if (!record) {
            // Holds just the learner number and subject codes; the post numbers follow through the
            // same locked change as for an existing record.
            file.record = new_subject_record(learner_number, groups);
            // A record another workstation added for the learner since the catch-up is taken.
            const int n = index.find_or_append(learner_number);
            if (n <= 0)
                return false;
            index.add(learner_number, n);
            record = n;
        }
        const owned_change changed = change_owned_record(file, *record, owned, set_post_numbers, false);
        // Only a wrong owner is worth another try. Any other failure ends the update with false.
        if (changed != owned_change::not_owner)
            return changed == owned_change::changed;
    }
    // Reached when every try found the record belonging to someone else.
    return false;
}

} // namespace tavro
