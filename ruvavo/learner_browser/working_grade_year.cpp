/*
 * Turns the grade and year typed in the chooser into the program's working grade and year.
 * grade_year_ok drives the rest: it checks the boxes, sets the global grade, year and folder
 * paths, makes missing folders, then loads settings and indexes from them. The order matters,
 * because later steps build their paths from globals set by earlier ones. A step that fails ends
 * the run with its choice_end, and the globals set by then stay as they are. grade_year_context
 * can take a copy of the main ones beforehand and put them back.
 */
#include "ruvavo/learner_browser/working_grade_year.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/open_data_files.h"
#include "common/datafiles/random_file.h"
#include "common/records/additional_data.h"
#include "common/records/family_lookups.h"
#include "common/records/learner_history.h"
#include "common/records/learner_index.h"
#include "common/records/learner_row_check.h"
#include "common/services/data_paths.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/public_arrays.h"
#include "common/services/school_details.h"
#include "common/services/settings_files.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/folder_in_making.h"
#include "platform/settings_text.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "ruvavo/learner_browser/grade_year_folder.h"
#include "ruvavo/learner_browser/marks_calls.h"

#include <cmath>

namespace tavro {

namespace {

// Serves both as a folder name to append and as the text to look for in a path, hence the leading
// backslash.
const QString korvandis = QStringLiteral("\\KORVANDIS");

// The latest year that can be chosen; chosen_year cuts a later one down to it.
int next_year()
{
    return today().year() + 1;
}

// The first item of a one-line flag file of another product: a number other than 0 or a true
// value is True; a missing or unreadable file is False.
bool flag_file(const QString& name)
{
    // Looks in grade_year_path, so that must already point at the folder of the chosen grade and
    // year.
    const auto bytes = read_file(join_suite_path(grade_year_path, name));
    if (!bytes)
        return false;
    return settings_reader(*bytes).next().flag();
}

// Index of the entry equal to the text, letter case ignored; -1 when none is.
qsizetype list_index(const QStringList& list, const QString& text)
{
    // The entries are trimmed but the text is not, so callers trim it first. The first match wins.
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list[i].trimmed().compare(text, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// The failure has been reported when this returns false, so callers just stop.
bool write_or_report(const QString& path, const QByteArray& bytes)
{
    if (write_file_replacing(path, bytes))
        return true;
    report_not_written(path);
    return false;
}

// Grades 1 to 3 may leave a language out of the promotion: the school is told once a folder.
bool note_languages_to_pass(chooser_view& view)
{
    // True here means there is nothing to tell, not that a note was shown. The file's existence is
    // the mark that this folder has had its note.
    const int grade = working_grade_number();
    const QString flag = join_suite_path(grade_year_path, QStringLiteral("tale_promosie_opsioneel.txt"));
    if (grade < 1 || grade > 3 || file_exists(flag))
        return true;
    // The mark, holding today's date, is written before the note appears. If it cannot be written,
    // no note is shown and the choice fails.
    settings_writer writer;
    writer.write_record({date_value{serial_of_date(today())}});
    if (!write_or_report(flag, writer.bytes()))
        return false;
    view.show_note(
        in_language(QStringLiteral("Sien 'TALE OM TE SLAAG' by 'PROMOSIEBOODSKAPPE' vir promosies!"),
                    QStringLiteral("See 'LANGUAGES TO PASS' at 'PROMOTION MESSAGES' for promotions!")));
    return true;
}

// For 2024 the folder is F24 under the learner path. working_year must hold the new year by now.
bool set_family_path()
{
    family_data_path = admin_data_path + QStringLiteral("\\F") + working_year.right(2);
    if (!make_folder(family_data_path))
        return false;
    check_family_folder(family_data_path);
    return true;
}

// Youngest and oldest normal age of each grade, written once a year.
bool write_grade_ages_file()
{
    const QString path = join_suite_path(general_data_path, QStringLiteral("graad_ouderdomme.txt"));
    if (file_exists(path))
        return true;
    settings_writer writer;
    // Entry 0 is passed over, as take_print_grade_name does too. Grade 9 gives the record 9, 15,
    // 18.
    for (qsizetype i = 1; i < public_arrays.valid_grades.size(); ++i) {
        const QString grade = public_arrays.valid_grades[i];
        const double number = leading_number(grade);
        writer.write_record({grade, number + 6, number + 9});
    }
    return write_or_report(path, writer.bytes());
}

// The data root's drive or share: the drive of the program with no learner path.
QString data_drive_of_admin_path()
{
    if (admin_data_path.trimmed().isEmpty())
        return drive_part(program_folder);
    // D:\KORVANDIS\ADMIN gives D:, and a share gives the part before \KORVANDIS. A path without
    // that folder falls back on its drive part.
    const qsizetype at = admin_data_path.indexOf(korvandis, 0, Qt::CaseInsensitive);
    return at < 0 ? drive_part(admin_data_path) : admin_data_path.left(at);
}

bool set_general_year_paths()
{
    // A learner path outside the expected folders is replaced by one built on data_drive, which
    // therefore has to be set before this runs.
    if (!admin_data_path.contains(QStringLiteral("\\KORVANDIS\\ADMIN"), Qt::CaseInsensitive))
        admin_data_path = data_drive + korvandis + QStringLiteral("\\ADMIN");
    const QString root = data_drive_of_admin_path();
    // The outer folder is made first, since GENERAL lies inside it.
    if (!make_folder(root + korvandis) || !make_folder(root + korvandis + QStringLiteral("\\GENERAL")))
        return false;
    general_data_path = general_folder_of(admin_data_path, working_year);
    if (!make_general_folder_of_year(admin_data_path, working_year))
        return false;
    // Both folders are set here because set_year_folders goes on to load the school details and
    // the admission counter.
    school_record_folder = general_data_path;
    admission_counter_folder = program_data_folder;
    return true;
}

// Makes each code file empty when it is missing; one that exists is left untouched.
bool create_code_files()
{
    for (const char* name : {"kde_dta.spn", "kde_dta.skl"}) {
        const QString path = join_suite_path(general_data_path, QString::fromLatin1(name));
        if (!file_exists(path) && !write_or_report(path, QByteArray()))
            return false;
    }
    return true;
}

bool set_staff_year_path()
{
    const QString staff = staff_data_path.trimmed();
    if (!staff.isEmpty() && staff.contains(QStringLiteral("KORVANDIS"), Qt::CaseInsensitive) &&
        staff.contains(QStringLiteral("STAFF"), Qt::CaseInsensitive)) {
        // The path is taken to end in a four-digit year, which is exchanged: with 2024 chosen, a
        // path ending in STAFF\P2023 comes to end in STAFF\P2024.
        staff_data_path = staff_data_path.left(staff_data_path.size() - 4) + working_year;
        return true;
    }
    const QString root = data_drive_of_admin_path() + korvandis + QStringLiteral("\\STAFF");
    if (!make_folder(root) || !make_folder(root + QStringLiteral("\\P") + working_year))
        return false;
    // Set after both folders were made, so a failure above leaves the old staff path in place.
    staff_data_path = root + QStringLiteral("\\P") + working_year;
    return true;
}

} // namespace

// The three figures are cycles, tests and slots, and in each case the slots are the sum of the
// other two: 4 + 8 = 12 before 2014, 5 + 7 = 12 for 2014 and 5 + 15 = 20 from 2015.
year_counts grade_year_rule(const QString& year)
{
    const double y = leading_number(year);
    if (y < 2014)
        return {4, 8, 12};
    if (y == 2014)
        return {5, 7, 12};
    return {5, 15, 20};
}

void apply_year_counts(const QString& year)
{
    const year_counts counts = grade_year_rule(year);
    cycle_count = counts.cycles;
    test_count = counts.tests;
    slot_count = counts.slots;
}

grade_year_context grade_year_context::current()
{
    return {working_grade, working_year, last_chosen_grade, last_chosen_year, grade_year_path,
            {cycle_count, test_count, slot_count}};
}

// Puts back the grade, the year, the last choice, the grade folder and the three counts. The
// general, family and staff paths, the settings and the loaded indexes are not part of the copy
// and stay as they are.
void grade_year_context::restore() const
{
    working_grade = grade;
    working_year = year;
    last_chosen_grade = last_grade;
    last_chosen_year = last_year;
    grade_year_path = path;
    cycle_count = counts.cycles;
    test_count = counts.tests;
    slot_count = counts.slots;
}

// The years 2015, 2016 and 2017 have their own figures; for another year the value already set
// stands.
void apply_promotion_allowance(const QString& year)
{
    const double y = leading_number(year);
    if (y == 2015)
        promotion_allowance = 7;
    else if (y == 2016)
        promotion_allowance = 6;
    else if (y == 2017)
        promotion_allowance = 5;
}

// Gives back the list's spelling, not the typed one, so letter case and spaces in the box do not
// reach folder names. An empty result means the grade was not found, and the beep has sounded.
QString grade_in_list(const QStringList& list, const QString& grade)
{
    const qsizetype at = list_index(list, grade.trimmed());
    if (at < 0) {
        beep();
        return QString();
    }
    return list[at].trimmed();
}

// If today falls in 2024, 2030 becomes 2025 and 2023 stays. A figure below 1000 or with a fraction
// gives 0, which callers read as no year.
int chosen_year(const QString& year_box)
{
    const double year = smaller_value(value(year_box.trimmed()), value(double(next_year())));
    // An empty or non-numeric year would name folders L<grade>0, F0 and GENERAL\G0.
    if (year < 1000 || year != std::floor(year))
        return 0;
    return static_cast<int>(year);
}

// Starts out as unknown_grade with year 0 and becomes chosen only when all checks pass. For an
// unknown grade the typed text is handed back unchanged. The user has been told, by beep or
// message, before a refusal is returned.
checked_boxes check_grade_year_boxes(const grade_year_boxes& boxes)
{
    checked_boxes checked{choice_end::unknown_grade, grade_in_list(boxes.grade_list, boxes.grade), 0};
    if (checked.grade.isEmpty()) {
        checked.grade = boxes.grade;
        return checked;
    }
    // The name goes straight into a folder name in grade_folder_of_working_year, so being in the
    // list is not enough.
    if (!is_plain_grade_name(checked.grade)) {
        message_box(
            in_language(QStringLiteral("ONGELDIGE GRAADNAAM: "), QStringLiteral("INVALID GRADE NAME: ")) +
                checked.grade,
            dialog_buttons::ok, dialog_icon::critical);
        checked.end = choice_end::failed;
        return checked;
    }
    checked.year = chosen_year(boxes.year);
    if (checked.year == 0) {
        beep();
        checked.end = choice_end::unknown_year;
        return checked;
    }
    checked.end = choice_end::chosen;
    return checked;
}

// Expects grade_year_path to be set. The result chosen means the folder is there; declined, the
// user's No, is kept apart from failed so the chooser can tell them apart.
choice_end make_missing_grade_folder()
{
    if (folder_exists(grade_year_path)) {
        // The work of a maker that is gone goes, though its grade was made by another.
        clear_dead_work_folders(grade_year_path);
        return choice_end::chosen;
    }
    // Asked to create it, the user could only say Yes to nothing.
    if (file_in_the_way(grade_year_path))
        return choice_end::failed;
    switch (create_grade_year_folder()) {
    case folder_creation::created:
        return choice_end::chosen;
    case folder_creation::declined:
        return choice_end::declined;
    case folder_creation::failed:
        break;
    }
    return choice_end::failed;
}

QString grade_year_file()
{
    return join_suite_path(program_data_folder, QStringLiteral("graad_jaar.txt"));
}

bool write_grade_year_file()
{
    settings_writer writer;
    writer.write_record({working_grade});
    writer.write_record({working_year});
    return store_settings_file(grade_year_file(), writer.bytes());
}

// Grade 9 in 2024 gives L924 under the learner path. Both globals must be set first.
QString grade_folder_of_working_year()
{
    return admin_data_path + QStringLiteral("\\L") + working_grade + working_year.right(2);
}

// The paths come first, because the loads and files after them belong to the chosen year. With
// admission_counter false the counter is neither carried over nor loaded, and the rest is done the
// same.
bool set_year_folders(bool admission_counter)
{
    if (!set_general_year_paths())
        return false;
    if (admission_counter)
        carry_admission_counter();
    load_school_details();
    load_principal_details();
    // The administration menu, whose load brings the crests elsewhere, never loads in this
    // program: without this its letterheads would print no crest.
    load_year_crests();
    if (!create_code_files())
        return false;
    if (admission_counter)
        load_admission_counter();
    find_data_folders();
    return set_staff_year_path();
}

// The learner index goes first and decides: if it fails, the other indexes are not loaded and the
// caller must not treat the grade as chosen.
bool load_grade_indexes(data_control& ppl_dta)
{
    if (!index_active_learners(ppl_dta, false))
        return false;
    load_history_index();
    load_additional_data_index();
    if (marks_calls::is_fet_phase())
        marks_calls::load_subject_change_index();
    return true;
}

void load_year_promotion_settings()
{
    // Opened from general_data_path, so set_year_folders has to run before this.
    open_data_files(QStringLiteral("PRMPROM"), general_data_path);
    marks_calls::load_promotion_settings();
}

bool take_print_grade_name()
{
    // The two grade lists run side by side, so the position in one is the position in the other.
    // Both a grade not found (-1) and entry 0 are refused.
    const qsizetype at = list_index(public_arrays.valid_grades, working_grade.trimmed());
    if (at < 1)
        return false;
    print_grade_name = public_arrays.print_grades.value(at).trimmed();
    print_grade_name.remove(u'+');
    print_grade_name.remove(u'*');
    return true;
}

choice_result grade_year_ok(const grade_year_boxes& boxes, data_control& ppl_dta, chooser_view& view)
{
    // Done before the checks, so the open data files are closed even when the choice is then
    // refused.
    close_data_file(std::int16_t{close_all_files});
    const checked_boxes checked = check_grade_year_boxes(boxes);
    choice_result result{checked.end, checked.grade, boxes.year};
    if (checked.end != choice_end::chosen)
        return result;
    // From here a plain return of result reports failure; steps with another outcome set their own
    // end first.
    result.end = choice_end::failed;
    working_grade = checked.grade;
    view.hide_note();

    last_chosen_grade = working_grade;
    last_chosen_year = working_year;
    working_year = QString::number(checked.year);
    // The chooser gets back the year really used, which differs from the typed one when that lay
    // too far ahead.
    result.year = working_year;
    grade_year_path = grade_folder_of_working_year();

    if (const choice_end made = make_missing_grade_folder(); made != choice_end::chosen) {
        result.end = made;
        return result;
    }
    if (!carry_general_folder_forward())
        return result;
    clean_data_folders({grade_year_path, general_data_path});
    marks_calls::load_promotion_messages(grade_year_path);
    // These flags are read from the new grade folder, so they follow the path and folder steps
    // above. unrounded_marks is kept as the opposite of mark_rounding.
    mark_rounding = flag_file(QStringLiteral("punt_afronding.txt"));
    unrounded_marks = !mark_rounding;
    sma_mark_switch = flag_file(QStringLiteral("sma_oorspronklike_punt.txt"));
    if (!note_languages_to_pass(view) || !set_family_path())
        return result;

    // set_general_year_paths may need data_drive to rebuild the learner path, so it is set first.
    data_drive = data_drive_of_admin_path();
    if (!set_year_folders(true))
        return result;
    load_year_promotion_settings();
    // The file only remembers the choice for the next start: one that cannot be written is said,
    // and the grade is chosen all the same.
    write_grade_year_file();
    // A grade can be in the chooser's list and still not be one of the valid grades. It then ends
    // here, with its folder already in place.
    if (!take_print_grade_name()) {
        result.end = choice_end::not_school_grade;
        return result;
    }
    if (!write_grade_ages_file())
        return result;
    // A learner table in use elsewhere has closed the chooser: the grade is not chosen.
    if (!load_grade_indexes(ppl_dta)) {
        grade_year_chosen = false;
        return result;
    }

    grade_year_chosen = true;
    // The counts are applied last, so a choice that ended above did not get as far as setting them
    // for the new year.
    apply_year_counts(working_year);
    marks_calls::load_pi11_settings();
    apply_promotion_allowance(working_year);
    result.end = choice_end::chosen;
    return result;
}

} // namespace tavro
