#pragma once

#include "common/marks/subject_allocation_record.h"
#include "common/printing/report_grid.h"
#include "common/records/family_lookups.h"
#include "common/records/hostel_record.h"
#include "ruvavo/class_lists/optional_columns.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace tavro {

// The choices of one print cycle as the options dialog and the heading editor hold them once
// the user has confirmed them.
struct class_list_choices {
    std::array<bool, 18> opsie{};             // do_opsie 0 to 17
    std::array<bool, optional_column_total + 1> columns{}; // do_druk_opsie 1 to 26
    bool call_names = false;    // NOEMNAME rather than DOOPNAME
    bool numeric_order = false; // NUMERIES rather than ALFABETIES
    bool horizontal_headings = true;
    int copies = 1;
    int column_count = 0; // N: optional columns wanted
    int blank_lines = 0;
    double line_height = 0;
    // The heading editor's rows: column number texts, headings and sort marks.
    std::array<QString, 15> positions;
    std::array<QString, 15> headings;
    std::array<QString, 15> sort_marks;
    // No class chosen: a grade list, with the class in column 4.
    bool grade_list = false;

    // The fixed column the optional columns are counted from.
    int base_column() const { return grade_list ? 4 : 3; }
};

// What the class-list form and the code that builds and prints its lists share while a cycle
// runs. The classes chosen are the form's own (none: the whole grade).
struct class_list_state {
    // Entry i: the heading of optional column i in the interface's language (0 and 15 empty).
    std::array<QString, optional_column_total + 1> optional_column_headings;
    // Optional columns placed so far: editor rows, then the cells of the current row.
    std::int16_t optional_column_count = 0;
    // Days since 1899-12-30 at which the age column counts the learners' ages.
    double age_reference_date = 0;
    // The running row or gallery-cell number of the list being built.
    float list_row_number = 0;
    bool learner_is_lsen = false;
    // The family-position test found the learner's family; its record stands in the buffer.
    bool family_record_loaded = false;
    // Learner number text to the learner's first record in the subject-allocation file; built
    // only when the last-technical-subject column is ticked.
    QHash<QString, int> vak_tnr_lys;
    // The subject-allocation file's records, read once a list in blocks when the column is ticked.
    std::optional<std::vector<subject_allocation_record>> subject_records;
    // The list being built before it is printed.
    report_grid druk_grid;
    // The children of the last family found, eldest first: grade and birth-date text.
    struct child {
        QString grade;
        QString birth_date;
    };
    std::vector<child> knd_matriks;
    // Admission digits to the learner's first hostel record; read once per list.
    QHash<QString, hostel_record> hostel_records;
    bool hostel_records_read = false;
    // The family file is opened at the first family lookup of a list.
    bool family_file_ready = false;
    // Every listed learner looks up a family: the file is read once a list, in blocks.
    std::optional<family_block_reader> families;
    // The run's notes for its closing message: a learner and what their lists lack, a line each.
    QStringList run_notes;
    // The class entry whose "M" list was printed last, so its "VF" list runs on below it.
    std::optional<QString> boys_list_entry;
    // Shows which learner is being added (the form's title label).
    std::function<void(const QString&)> show_progress;
};

} // namespace tavro
