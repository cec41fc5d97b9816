#pragma once

#include "common/datafiles/unread_tables.h"
#include "common/marks/marks_record.h"
#include "common/marks/subject_allocation_record.h"
#include "common/records/behaviour_record.h"
#include "common/records/extramural_record.h"
#include "common/records/learner_attendance_record.h"

#include <QHash>
#include <QString>

#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tavro {

// The grade's marks, attendance, behaviour and extra-mural files of one print run, each read
// once, when a loader first asks for it, and kept grouped by learner number. Other
// workstations may change the files between runs, so every run reads them afresh.
class print_run_files {
public:
    // A record with its position in its file, counted from 1.
    template <typename Record> struct numbered {
        int number;
        Record record;
    };

    // Forgets what was read: the next request reads the file again.
    void begin_run();

    // The learner's records in file order.
    const std::vector<marks_record>& marks_of(float learner);
    // The learner's first attendance record; nothing when there is none.
    const learner_attendance_record* attendance_of(float learner);
    const std::vector<numbered<behaviour_record>>& behaviour_of(float learner);
    // Reading the extra-mural file dates every undated record of it today, once a run.
    const std::vector<numbered<extramural_record>>& extramurals_of(float learner);
    // Loads the subject index once a run.
    void ensure_subject_index();
    // Makes the learner's allocation record current as subject_record_for(learner, true)
    // does (a learner without one has a cleared record appended), reading the records from
    // the file in blocks once a run instead of one a learner.
    void read_subject_record(float learner);

    // The files of the run that could not be read, or not whole.
    const unread_tables& unread() const { return m_unread; }

    // How often each file was read (tests).
    int reads(const QString& key) const { return m_reads.value(key); }

private:
    template <typename Record> using by_learner = std::unordered_map<float, std::vector<Record>>;

    std::optional<by_learner<marks_record>> m_marks;
    std::optional<std::unordered_map<float, learner_attendance_record>> m_attendance;
    std::optional<by_learner<numbered<behaviour_record>>> m_behaviour;
    std::optional<by_learner<numbered<extramural_record>>> m_extramurals;
    bool m_subject_index = false;
    // Indexed by record number less one.
    std::optional<std::vector<subject_allocation_record>> m_allocations;
    QHash<QString, int> m_reads;
    unread_tables m_unread;
};

} // namespace tavro
