/*
 * Rebuilds a grade's subject allocation file in memory and swaps it in as a whole.
 * rebuild_subject_file lists the settings' codes, copies the old files to temp, reads records from
 * the copy and passes each one it keeps through rebuilt, which feeds its entries to
 * place_subject_in_block and writes the sorted blocks back. The steps share the lists behind
 * rebuild_lists: the codes must be listed before a subject can be placed, and the block lists are
 * emptied for each record. A failed copy or write is reported and ends the run before old files
 * are deleted.
 */
#include "common/marks/rebuild_subject_file.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/open_data_files.h"
#include "common/marks/subject_files.h"
#include "common/records/learner_index.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/progress.h"
#include "platform/dialogs.h"
#include "platform/file_leftovers.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace tavro {

namespace {

// By block number 0, 1, 2, as in the working lists. Entries are counted from 1, so entry 0 of a
// block keeps what was read.
constexpr int block_entries[3] = {20, 20, 10};
constexpr int record_length = sizeof(subject_allocation_record);

template <std::size_t N> QString text_of(const fixed_text<N>& member)
{
    return trim_blanks(field_text(value(member.get())));
}

void report_failure(const QString& path)
{
    message_box(in_language(QStringLiteral("DIE VAKLÊER KON NIE HERBOU WORD NIE: ") + path +
                                QStringLiteral("\r\n\r\nDIE LÊER BLY SOOS DIT WAS."),
                            QStringLiteral("THE SUBJECT FILE COULD NOT BE REBUILT: ") + path +
                                QStringLiteral("\r\n\r\nTHE FILE STAYS AS IT WAS.")),
                dialog_buttons::ok, dialog_icon::exclamation);
}

// Codes and record numbers are appended together, so one index serves both. Blank codes are
// skipped, so the index does not follow the record number: with record 2 blank, record 3 stands at
// index 1.
void list_settings_subjects()
{
    auto& lists = rebuild_lists();
    lists.vak_afk.clear();
    lists.vak_afk_records.clear();
    auto& pi3 = keys::PI3;
    open_data_file_in(QStringLiteral("PI3"), grade_year_path);
    // In blocks, not a host read a subject.
    pi3.read_each([&](int n) {
        const QString code = text_of(pi3.record.pi3_v_ref);
        if (!code.isEmpty()) {
            lists.vak_afk.append(code);
            lists.vak_afk_records.push_back(n);
        }
    });
}

// Copies every vak_dta_random.* of the grade folder (the write layer's names apart) into its temp
// folder; False (reported) when one could not be copied, and then nothing has changed.
bool copy_aside(QStringList& names)
{
    const QString temp = join_suite_path(grade_year_path, QStringLiteral("temp"));
    if (!folder_exists(temp) && !create_folder(temp)) {
        report_failure(temp);
        return false;
    }
    // What the write layer keeps beside the file is another save's or change's, or the user's.
    names = list_files(grade_year_path, QStringLiteral("vak_dta_random.*"));
    names.removeIf([](const QString& name) { return is_write_layer_name(name); });
    for (const QString& name : names) {
        if (!copy_file(join_suite_path(grade_year_path, name), join_suite_path(temp, name))) {
            report_failure(join_suite_path(temp, name));
            return false;
        }
    }
    return true;
}

void write_block_entries(subject_allocation_record& r, int g)
{
    const auto& lists = rebuild_lists();
    auto codes = g == 0 ? &r.VD_A_VAK : g == 1 ? &r.VD_S_VAK : nullptr;
    auto pos = g == 0 ? &r.VD_A_POS : g == 1 ? &r.VD_S_POS : nullptr;
    auto kmb = g == 0 ? &r.VD_A_KMB : g == 1 ? &r.VD_S_KMB : nullptr;
    const int placed = static_cast<int>(lists.vak_sort[g].size());
    // Runs over the whole block, not just the subjects placed: the entries past them are set to
    // empty text, so no old code lingers behind the new ones.
    for (int i = 1; i <= block_entries[g]; ++i) {
        QString code, p, k, smt;
        if (i <= placed) {
            // Positions count from 1, list indexes from 0. A sort list of (3, 2), (7, 1) puts
            // index 1 in entry 1 and index 0 in entry 2.
            const int at = lists.vak_sort[g][static_cast<std::size_t>(i - 1)].second - 1;
            code = lists.vak_info[g].value(at);
            p = lists.pos_info[g].value(at);
            k = lists.kmb_info[g].value(at);
            smt = lists.smt_info[g].value(at);
        }
        // The pointers above are null for block 2, so its entries are set here by name and do not
        // reach the dereferences below.
        if (g == 2) {
            r.VD_N_VAK[i].set(code);
            r.VD_N_POS[i].set(p);
            r.VD_N_KMB[i].set(k);
            continue;
        }
        (*codes)[i].set(code);
        (*pos)[i].set(p);
        (*kmb)[i].set(k);
        if (g == 1)
            r.VD_S_SMT[i].set(smt);
    }
}

// The record rebuilt from the working lists, every other member as read.
subject_allocation_record rebuilt(subject_allocation_record r)
{
    auto& lists = rebuild_lists();
    for (int g = 0; g < 3; ++g) {
        lists.vak_info[g].clear();
        lists.pos_info[g].clear();
        lists.kmb_info[g].clear();
        lists.smt_info[g].clear();
        lists.vak_sort[g].clear();
    }
    // All three blocks are read before any is written, as the writing overwrites r. A code found
    // twice keeps the values met first, so block A's go before those of S and N.
    for (int i = 1; i <= 20; ++i) {
        if (const QString code = text_of(r.VD_A_VAK[i]); !code.isEmpty())
            place_subject_in_block(code, text_of(r.VD_A_POS[i]), text_of(r.VD_A_KMB[i]));
    }
    for (int i = 1; i <= 20; ++i) {
        if (const QString code = text_of(r.VD_S_VAK[i]); !code.isEmpty())
            place_subject_in_block(code, text_of(r.VD_S_POS[i]), text_of(r.VD_S_KMB[i]));
    }
    for (int i = 1; i <= 10; ++i) {
        if (const QString code = text_of(r.VD_N_VAK[i]); !code.isEmpty())
            place_subject_in_block(code, text_of(r.VD_N_POS[i]), text_of(r.VD_N_KMB[i]));
    }
    for (int g = 0; g < 3; ++g)
        write_block_entries(r, g);
    return r;
}

// Set while a rebuild runs; a second call meanwhile returns at once, as it would clear the lists
// the first is using.
bool rebuilding = false;

} // namespace

subject_rebuild_lists& rebuild_lists()
{
    static subject_rebuild_lists lists;
    return lists;
}

void place_subject_in_block(const QString& code, const QString& pos, const QString& kmb)
{
    auto& lists = rebuild_lists();
    const qsizetype at = lists.vak_afk.indexOf(code);
    if (at < 0)
        return;
    const int record_number = lists.vak_afk_records[static_cast<std::size_t>(at)];
    auto& pi3 = keys::PI3;
    if (!pi3.read(record_number))
        return;
    // The settings choose the block, not the old position: text in PI3_V_RES means S, whatever
    // PI3_V_TOT holds; without it a PI3_V_TOT other than 0 means A, and 0 means N.
    const int g = !text_of(pi3.record.PI3_V_RES).isEmpty() ? 1 : pi3.record.PI3_V_TOT != 0 ? 0 : 2;
    if (lists.vak_info[g].contains(code))
        return;
    lists.vak_info[g].append(code);
    lists.pos_info[g].append(pos);
    lists.kmb_info[g].append(kmb);
    lists.smt_info[g].append(g == 1 ? trim_trailing_blanks(pi3.record.PI3_V_RES.get()) : QString());
    // Kept in settings order by the record number itself, so more than 99 subjects stay in order.
    auto& sort = lists.vak_sort[g];
    const std::pair<int, int> item{record_number, static_cast<int>(lists.vak_info[g].size())};
    // With records 5 and 120 placed, record 12 goes in between; the second number still points to
    // its place in the unsorted lists.
    sort.insert(std::upper_bound(sort.begin(), sort.end(), item,
                                 [](const auto& a, const auto& b) { return a.first < b.first; }),
                item);
}

void rebuild_subject_file()
{
    if (running_program_name().toUpper() == u"TAVRO-RUVAVO" || rebuilding)
        return;
    rebuilding = true;
    // Clears the flag on every way out. It is declared after the check above, so a refused call
    // does not clear the flag of the running one.
    struct reset_flag {
        ~reset_flag() { rebuilding = false; }
    } reset;

    list_settings_subjects();
    close_data_file(keys::VAKDTA.file_number);
    QStringList names;
    if (!copy_aside(names))
        return;
    const QString copy = join_suite_path(grade_year_path, QStringLiteral("temp\\vak_dta_random.txt"));
    const QByteArray old_bytes = read_file(copy).value_or(QByteArray());
    const int count = record_count_of(old_bytes.size(), record_length, copy);

    auto& lists = rebuild_lists();
    lists.ppl_tnr_lys.clear();
    QSet<float> written;
    QByteArray new_bytes;
    {
        progress_scope progress(count);
        for (int n = 1; n <= count; ++n) {
            progress_step();
            const auto r = record_from_bytes<subject_allocation_record>(
                old_bytes.mid(static_cast<qsizetype>(n - 1) * record_length, record_length));
            // A number that is not finite becomes 0, and records with 0 are dropped. Of several
            // records for one number only the first is kept.
            const float number =
                std::isfinite(r.VD_T_NR) ? static_cast<float>(to_number(field_text(value(r.VD_T_NR)))) : 0.0f;
            // Duplicates by the exact number: numbers past seven digits share a text.
            if (number == 0 || written.contains(number))
                continue;
            written.insert(number);
            lists.ppl_tnr_lys.append(admission_key(number));
            new_bytes += record_bytes(rebuilt(r));
        }
    }
    // The new file replaces the old in one step; the old files stay in temp.
    const QString path = join_suite_path(grade_year_path, QStringLiteral("vak_dta_random.txt"));
    if (!write_file_replacing(path, new_bytes)) {
        report_failure(path);
        return;
    }
    // Done only after the new file is in place. Names are compared without regard to case, so the
    // new file is kept whatever case the folder lists it in.
    for (const QString& name : names) {
        if (name.compare(u"vak_dta_random.txt", Qt::CaseInsensitive) != 0)
            delete_file(join_suite_path(grade_year_path, name));
    }
    open_data_files(QStringLiteral("VAKDTA"), grade_year_path);
    load_subject_index();
}

} // namespace tavro
