#include "ruvavo/learner_printouts/print_run_files.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/key_table.h"
#include "common/datafiles/layout_checks.h"
#include "common/datafiles/open_data_files.h"
#include "common/datafiles/record_change.h"
#include "common/marks/subject_files.h"
#include "common/services/date_text.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/packed_member.h"
#include "platform/value.h"

#include <cmath>
#include <cstring>

namespace tavro {

namespace {

// Every record of a key's file of grade_year_path, counted afresh, in file order.
// Every record of the grade's file in order; a file that does not open, and records that could
// not be read, are counted in `unread`: the documents printed lack what they held.
template <typename Layout, typename Each>
void read_each_record(random_file_of<Layout>& file, unread_tables& unread, Each each)
{
    const QString key = QLatin1String(file.key());
    open_data_file_in(key, grade_year_path);
    const data_file_key* row = find_data_file_key(key);
    const QString name = row ? QLatin1String(row->file_name) : key;
    if (!file.is_open()) {
        unread.add_file(name);
        return;
    }
    file.recount();
    int read = 0;
    for (int n = 1; n <= file.record_count; ++n) {
        if (!file.read(n))
            break;
        ++read;
        each(n, file.record);
    }
    unread.add_file_records(name, file.records_not_read(read));
}

template <typename Record> const std::vector<Record>& records_of(const std::unordered_map<float, std::vector<Record>>& map,
                                                                 float learner)
{
    static const std::vector<Record> none;
    const auto found = map.find(learner);
    return found == map.end() ? none : found->second;
}

bool undated(double date)
{
    return show_date(value(date_value{date})).isEmpty();
}

// A record of a damaged file is left as it is: only a learner's entry gets the day's date (an
// unreadable date of one included, as it shows as none).
bool reads_as_extramural(const extramural_record& r)
{
    return plausible_learner_number(r.learner_number) && r.learner_number > 0 && std::isfinite(r.activity_code) &&
           std::isfinite(r.level_code);
}

} // namespace

void print_run_files::begin_run()
{
    m_marks.reset();
    m_attendance.reset();
    m_behaviour.reset();
    m_extramurals.reset();
    m_subject_index = false;
    m_allocations.reset();
    m_unread = unread_tables();
}

void print_run_files::ensure_subject_index()
{
    if (m_subject_index)
        return;
    load_subject_index();
    m_subject_index = true;
    ++m_reads[QStringLiteral("VAKDTA")];
}

void print_run_files::read_subject_record(float learner)
{
    ensure_subject_index();
    auto& file = keys::VAKDTA;
    const int n = subject_record_number(learner);
    if (n > 0 && file.is_open() && !m_allocations)
        m_allocations = file.read_all_records();
    if (n > 0 && m_allocations && n <= static_cast<int>(m_allocations->size())) {
        file.record = (*m_allocations)[static_cast<std::size_t>(n - 1)];
        file.current_record = static_cast<std::int16_t>(n);
        return;
    }
    // Not indexed (appended now) or past what the run read.
    subject_record_for(learner, true);
}

const std::vector<marks_record>& print_run_files::marks_of(float learner)
{
    if (!m_marks) {
        m_marks.emplace();
        ++m_reads[QStringLiteral("PNTDTA")];
        read_each_record(keys::PNTDTA, m_unread, [this](int, const marks_record& r) {
            (*m_marks)[copy_of(r.PD_T_NR)].push_back(r);
        });
    }
    return records_of(*m_marks, learner);
}

const learner_attendance_record* print_run_files::attendance_of(float learner)
{
    if (!m_attendance) {
        m_attendance.emplace();
        ++m_reads[QStringLiteral("S_B")];
        read_each_record(keys::S_B, m_unread, [this](int, const learner_attendance_record& r) {
            // The first record of a learner counts; number 0 is no learner.
            if (r.SD_T_NR != 0)
                m_attendance->try_emplace(copy_of(r.SD_T_NR), r);
        });
    }
    const auto found = m_attendance->find(learner);
    return found == m_attendance->end() ? nullptr : &found->second;
}

const std::vector<print_run_files::numbered<behaviour_record>>& print_run_files::behaviour_of(float learner)
{
    if (!m_behaviour) {
        m_behaviour.emplace();
        ++m_reads[QStringLiteral("H_W")];
        read_each_record(keys::H_W, m_unread, [this](int n, const behaviour_record& r) {
            (*m_behaviour)[copy_of(r.hd_t_nr)].push_back({n, r});
        });
    }
    return records_of(*m_behaviour, learner);
}

const std::vector<print_run_files::numbered<extramural_record>>& print_run_files::extramurals_of(float learner)
{
    if (!m_extramurals) {
        m_extramurals.emplace();
        ++m_reads[QStringLiteral("B_M")];
        auto& file = keys::B_M;
        bool write_failed = false;
        read_each_record(file, m_unread, [&](int n, const raw_record<20>& raw) {
            extramural_record r;
            std::memcpy(&r, raw.bytes.data(), sizeof r);
            if (reads_as_extramural(r) && undated(r.date) && !write_failed) {
                // Another workstation may have dated it since the file was read: dated only
                // while it is still undated under the record's lock.
                const auto still_undated = [&](std::span<const char> record) {
                    std::memcpy(&r, record.data(), sizeof r);
                    return undated(r.date);
                };
                const auto date_it = [&](std::span<char> record) {
                    r.date = serial_of_date(today());
                    std::memcpy(record.data(), &r, sizeof r);
                };
                if (change_owned_record(file, n, still_undated, date_it, false) == owned_change::failed) {
                    write_failed = true;
                    r.date = zero_date;
                    message_box(in_language(QStringLiteral("KAN NIE SKRYF NIE: "), QStringLiteral("CANNOT WRITE: ")) +
                                    open_file_path(file.file_number),
                                dialog_buttons::ok, dialog_icon::exclamation);
                }
            }
            (*m_extramurals)[copy_of(r.learner_number)].push_back({n, r});
        });
    }
    return records_of(*m_extramurals, learner);
}

} // namespace tavro
