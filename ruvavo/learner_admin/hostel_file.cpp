#include "ruvavo/learner_admin/hostel_file.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/record_change.h"
#include "common/records/learner_state.h"
#include "common/services/field_helpers.h"
#include "platform/dbase/data_control.h"
#include "ruvavo/learner_admin/learner_admin_lists.h"

namespace tavro {

void load_hostel_index(indexed_list& k_h_lys)
{
    k_h_lys.clear();
    auto& file = keys::KHDTA;
    if (!file.is_open())
        return;
    // Counted now: the file may have been open since before another workstation's appends.
    file.recount();
    for (int n = 1; n <= file.record_count; ++n) {
        if (!file.read(n))
            break;
        k_h_lys.add(single_text(file.record.KH_T_NR), n);
    }
}

void update_hostel_record(const data_control& ppl_dta, indexed_list& k_h_lys)
{
    QString hostel;
    try {
        hostel = trim_blanks(field_text(ppl_dta.recordset().field(QStringLiteral("PD_KOSHUIS"))));
    } catch (const dbase_error&) {
        return;
    }
    auto& file = keys::KHDTA;
    if (hostel.isEmpty() || !file.is_open())
        return;
    const QString key = single_text(current_learner_number);
    const float learner = static_cast<float>(current_learner_number);
    const auto owned = [learner](std::span<const char> bytes) {
        return record_from_bytes<hostel_record>(QByteArrayView(bytes.data(), qsizetype(bytes.size())))
                   .KH_T_NR == learner;
    };
    // The index's record number is checked against the learner: a record another workstation's
    // rebuild moved takes none of this learner's name, and the learner's own is found again.
    for (int tries = 0; tries < owner_finds; ++tries) {
        int n = k_h_lys.data_of(key);
        if (n < 0) {
            file.record = zeroed_record<hostel_record>();
            file.record.KH_T_NR = current_learner_number;
            blank_members(file.record, &hostel_record::KH_KAMER, &hostel_record::KH_WASGOED,
                          &hostel_record::KH_MEMO);
            file.record.KH_KOSHUIS.set(hostel.left(8));
            // A record another workstation added for the learner meanwhile is taken, not
            // doubled, and its name filled in at the next turn.
            std::int16_t covered = 0;
            n = find_or_append_record(file, covered, owned);
            if (n < 1)
                return;
            k_h_lys.add(key, n);
            continue;
        }
        if (!file.read(n) || !owned(file.buffer())) {
            load_hostel_index(k_h_lys);
            continue;
        }
        // A record with its hostel is not written again (the file's time is what backups see).
        if (!trimmed_field_text(file.record.KH_KOSHUIS).isEmpty())
            return;
        // Into the record as it is under its lock, while it is still the learner's: another
        // workstation's store of it meanwhile stays.
        const owned_change changed = change_owned_record(
            file, n, owned,
            [&](std::span<char>) {
                if (trimmed_field_text(file.record.KH_KOSHUIS).isEmpty())
                    file.record.KH_KOSHUIS.set(hostel.left(8));
            },
            false);
        if (changed != owned_change::not_owner)
            return;
        load_hostel_index(k_h_lys);
    }
}

} // namespace tavro
