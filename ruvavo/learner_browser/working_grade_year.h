#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

namespace tavro {

class data_control;

// The counts of assessment cycles, tests and mark slots that a school year uses.
struct year_counts {
    std::int16_t cycles;
    std::int16_t tests;
    std::int16_t slots;
};
year_counts grade_year_rule(const QString& year);
// Sets cycle_count, test_count and slot_count for the year.
void apply_year_counts(const QString& year);
// Sets promotion_allowance for 2015, 2016 and 2017; other years leave it.
void apply_promotion_allowance(const QString& year);

// The working grade and year with what names them: the chooser puts back what it found when
// it closes without a choice, so that a grade it proposed or a new one not wanted (its
// question closed by No or by the idle lock) is not left in use.
struct grade_year_context {
    QString grade;
    QString year;
    QString last_grade;
    QString last_year;
    QString path;
    year_counts counts;

    static grade_year_context current();
    void restore() const;
};

// The entry of the list equal to the trimmed grade, letter case ignored (as a list box
// selects by its text); empty text when none is. A miss beeps.
QString grade_in_list(const QStringList& list, const QString& grade);

// The chooser's boxes and grade list, as its OK and utilities buttons read them.
struct grade_year_boxes {
    QString grade;
    QString year;
    QStringList grade_list;
};

// How a choice ended. Every end but `chosen` leaves the chooser open.
enum class choice_end {
    chosen,
    unknown_grade,    // not in the chooser's list (beeped)
    unknown_year,     // not a four-digit year (beeped)
    declined,         // the new grade folder was not wanted
    failed,           // a folder or file could not be made (reported)
    not_school_grade, // not among the school's grades of that year
};

struct choice_result {
    choice_end end = choice_end::failed;
    QString grade; // what the grade box shows afterwards
    QString year;  // what the year box shows afterwards
};

// What the OK step asks of the chooser while it runs.
class chooser_view {
public:
    virtual ~chooser_view() = default;
    // The note area below the buttons is hidden.
    virtual void hide_note() {}
    // The note is shown and painted; the step goes on after a pause.
    virtual void show_note(const QString& text) { (void)text; }
};

// The OK step of the grade and year chooser: sets the working grade and year and every data
// path of them, creates a missing grade folder from the year before (asking first), carries
// the general folder forward, loads the year's settings and the admission counter, writes the
// grade and year file and indexes the grade's learners on `ppl_dta`. grade_year_chosen becomes
// True only when every step succeeded.
choice_result grade_year_ok(const grade_year_boxes& boxes, data_control& ppl_dta, chooser_view& view);

// The numeric year of a year box, at most the year after this one; 0 when the box holds no
// four-digit year.
int chosen_year(const QString& year_box);

// The boxes checked before anything changes: the grade must be in the chooser's list (its
// spelling there is taken) and fit to name a folder, the year a four-digit number. `end` is
// `chosen` when both pass.
struct checked_boxes {
    choice_end end = choice_end::failed;
    QString grade;
    int year = 0;
};
checked_boxes check_grade_year_boxes(const grade_year_boxes& boxes);

// grade_year_path, created from the year before when missing and wanted: `chosen` when it is
// there afterwards, else `declined` or `failed`.
choice_end make_missing_grade_folder();

// graad_jaar.txt in program_data_folder: the last chosen grade and year. It only remembers the
// choice for the next start: a write that fails is said, and the choice stands.
QString grade_year_file();
bool write_grade_year_file();

// Shared steps of the OK step and the utilities button; each reports its own failure.

// admin_data_path\L<grade><yy> of the working grade and year.
QString grade_folder_of_working_year();
// The year's folders and school: admin_data_path made to end in \KORVANDIS\ADMIN on the data
// root of data_drive, the general folder of the working year with its school record and code
// files, the data paths read again and the staff folder of the year. The OK step also carries
// and reads the admission counter.
bool set_year_folders(bool admission_counter);
// The learner index, history and additional-data indexes, and for grades 10 to 12 the
// subject-change index. False when the learner table was refused (its window is closed).
bool load_grade_indexes(data_control& ppl_dta);
// Opens the PRMPROM file of the general folder and loads the promotion settings.
void load_year_promotion_settings();
// The print name of the working grade; False when it is not one of the school's grades.
bool take_print_grade_name();

} // namespace tavro
