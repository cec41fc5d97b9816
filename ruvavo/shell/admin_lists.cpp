/*
 * Walks the learner tables of the grade folders to list wrong ID numbers and duplicate admission
 * numbers, prints the first kind of list and renumbers the learners on the second. The duplicate
 * check fills an admin_list whose two hidden sub-items, row position and status, are read back by
 * the renumbering, so both must agree on their order. Numbers met by the check stay in a shared
 * collection until it is reset, and the check refuses to run while any are held. Two separate
 * notices open a help document at most once a day, with a dated marker file as their memory.
 */
#include "ruvavo/shell/admin_lists.h"

#include "common/datafiles/open_table.h"
#include "common/datafiles/unread_tables.h"
#include "common/datafiles/write_failures.h"
#include "common/printing/end_report.h"
#include "common/printing/print_grid.h"
#include "common/printing/print_page_header.h"
#include "common/printing/print_state.h"
#include "common/printing/report_grid.h"
#include "common/records/learner_admission_change.h"
#include "common/records/learner_identity.h"
#include "common/records/learner_row_check.h"
#include "common/records/learner_state.h"
#include "common/services/field_helpers.h"
#include "common/services/date_text.h"
#include "common/services/globals.h"
#include "common/services/help_documents.h"
#include "common/services/id_numbers.h"
#include "common/services/language.h"
#include "common/services/program_values.h"
#include "common/services/progress.h"
#include "common/services/public_arrays.h"
#include "common/services/record_locks.h"
#include "common/services/window_grade.h"
#include "platform/clock.h"
#include "platform/dbase/data_control.h"
#include "platform/dialogs.h"
#include "platform/printer/printer.h"
#include "platform/settings_text.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace tavro {

QString chooser_caller_code;
bool before_october = false;
TAVRO_PROGRAM_VALUES(chooser_caller_code, before_october);

namespace {

// Admission numbers met by the duplicate check of this run, by their exact whole value.
std::map<long long, QString>& admission_number_collection()
{
    // Built on first use and kept until the program ends or reset_admission_number_collection
    // empties it; a filled map also tells that the duplicate check has run.
    static std::map<long long, QString> numbers;
    return numbers;
}

QString field(const data_control& control, const char* name)
{
    return field_text(control.recordset().field(QLatin1String(name))).trimmed();
}

double number_field(const data_control& control, const char* name)
{
    return to_number(control.recordset().field(QLatin1String(name)));
}

// Only the last two digits of the year go into the name: grade 8 of 2024 lies in L824 under
// admin_data_path.
QString grade_folder(const QString& grade, const QString& year)
{
    return admin_data_path + QStringLiteral("\\L") + grade + year.right(2);
}

// The learner table of a grade folder on the control: ppl_cmp.dbf, else the older ppl_dta.dbf.
// False when the folder holds neither.
bool open_learner_table(data_control& control, const QString& folder)
{
    QString table;
    for (const char* name : {"ppl_cmp.dbf", "ppl_dta.dbf"}) {
        if (file_exists(join_suite_path(folder, QLatin1String(name)))) {
            table = QLatin1String(name);
            break;
        }
    }
    if (table.isEmpty())
        return false;
    // The refresh comes last, because it opens the table by the folder, name and sharing mode set
    // before it. Shared mode leaves the table open to other workstations.
    control.set_database_name(folder);
    control.set_record_source(table);
    control.set_exclusive(false);
    control.refresh();
    return true;
}

void close_learner_table(data_control& control)
{
    control.close_database();
    control.set_record_source(QString());
}

QString learner_lock_type()
{
    return in_language(QStringLiteral("LEERDER"), QStringLiteral("LEARNER"));
}

void show_error(const std::exception& error, int number)
{
    message_box(QString::number(number) + u'\n' + QString::fromLocal8Bit(error.what()));
}

// A missing, unreadable or empty counter file gives nothing. A number that is there is returned as
// it stands, even -1 or 0, so the caller has to test its range.
std::optional<double> stored_admission_counter()
{
    if (!file_exists(admission_counter_file()))
        return std::nullopt;
    const auto bytes = read_file(admission_counter_file());
    if (!bytes)
        return std::nullopt;
    settings_reader reader(*bytes);
    if (reader.at_end())
        return std::nullopt;
    return to_number(reader.next());
}

// A counter that gives no number (none, or below 1: numbering switched off).
void counter_unreadable()
{
    message_box(in_language(QStringLiteral("DIE TOELATINGSNOMMERTELLER ") + admission_counter_file() +
                                QStringLiteral(" KAN NIE GELEES WORD NIE."),
                            QStringLiteral("THE ADMISSION NUMBER COUNTER ") + admission_counter_file() +
                                QStringLiteral(" CANNOT BE READ.")),
                dialog_buttons::ok, dialog_icon::critical);
}

// Says so when the counter could not be written.
bool counter_written(bool written)
{
    if (!written) {
        message_box(with_write_failure_reason(in_language(
                        QStringLiteral("KON NIE ") + admission_counter_file() + QStringLiteral(" SKRYF NIE."),
                        QStringLiteral("COULD NOT WRITE ") + admission_counter_file() + u'.')),
                    dialog_buttons::ok, dialog_icon::critical);
    }
    return written;
}

// The first column shows the row's text and the others its sub-items, so column n belongs to
// sub-item n - 1. SORT, the last, matches sub-item 4, by which wrong_id_numbers orders the rows.
std::vector<admin_list_column> wrong_id_columns()
{
    return {{in_language(QStringLiteral("GRD"), QStringLiteral("GRADE")), 600},
            {in_language(QStringLiteral("T.NR"), QStringLiteral("A.NO")), 1000, true},
            {in_language(QStringLiteral("VAN & NAME"), QStringLiteral("SURNAME & NAMES")), 3000},
            {in_language(QStringLiteral("ID-NOMMER"), QStringLiteral("ID NUMBER")), 1750},
            {in_language(QStringLiteral("REDE"), QStringLiteral("REASON")), 3000},
            {QStringLiteral("SORT"), 1440}};
}

// The last two columns have no heading and no width: they stand for the row position and the
// status, which change_duplicate_admission_numbers needs and the user does not see.
std::vector<admin_list_column> duplicate_columns()
{
    return {{in_language(QStringLiteral("GRD/JR"), QStringLiteral("GRD/YR")), 900},
            {in_language(QStringLiteral("T.NR"), QStringLiteral("A.NO")), 1000, true},
            {in_language(QStringLiteral("VAN & NAME"), QStringLiteral("SURNAME & NAMES")), 4900},
            {in_language(QStringLiteral("ID-NOMMER"), QStringLiteral("ID NUMBER")), 1750},
            {in_language(QStringLiteral("KLAS"), QStringLiteral("CLASS")), 700},
            {QString(), 0},
            {QString(), 0}};
}

void wrong_ids_of_grade(data_control& control, const QString& grade, std::vector<admin_list_row>& rows)
{
    dbase_table& table = control.recordset();
    // At least 1, so an empty table does not start a progress range of zero.
    progress_scope progress(std::max(table.record_count(), 1));
    for (table.move_first(); !table.eof(); table.move_next()) {
        progress_step();
        // Any text in PD_AKTIEF, or an admission number of 0, leaves the learner out of the ID
        // check.
        if (!field(control, "PD_AKTIEF").isEmpty() || number_field(control, "PD_T_NR") == 0)
            continue;
        const QString id = learner_id_number(control);
        // The reason shown in the row is id_check_message, so it has to be read before the next
        // learner's ID number is checked.
        if (check_id_number(value(id), field(control, "PD_GESLAG")))
            continue;
        const QString surname = field(control, "PD_VAN");
        const QString names = field(control, "PD_NAME");
        // The grade is filled up to three characters with a sign that sorts before the digits:
        // grade 7 becomes "))7" and grade 10 ")10", so 7 comes before 10, where the bare texts
        // would sort the other way round. Surname and names then order the learners within a
        // grade.
        const QString sort_key =
            pad_left(value(grade), 3, QStringLiteral(")")) + u'_' + surname + u' ' + names;
        rows.push_back(
            {grade, {field(control, "PD_T_NR"), surname + u' ' + names, id, id_check_message, sort_key}});
    }
}

// A duplicate of a year other than this calendar year counts only for a learner admitted in
// that year.
bool listed_in_year(const data_control& control, const QString& year)
{
    // A learner who stands in the tables of two years under one number would otherwise be listed
    // as a duplicate of himself. Checked in November 2024, a row of 2025 is listed when its
    // admission date falls in 2025, not when it falls in 2023.
    if (year.toInt() == today().year())
        return true;
    const value admitted = control.recordset().field(QLatin1String("PD_T_DATUM"));
    const auto days = admitted.number();
    // An admission date that is empty or not a date keeps the row off the list.
    return admitted.is_date() && days && date_of_serial(*days).year() == year.toInt();
}

admin_list_row duplicate_row(const data_control& control, const QString& grade, const QString& year,
                             int position)
{
    const QString status = field(control, "PD_AKTIEF");
    admin_list_row row;
    row.text = grade + u'/' + year;
    // The order is fixed: change_duplicate_admission_numbers takes the old number from sub-item 0,
    // the position from sub-item 4 and the status from sub-item 5.
    row.sub_items = {field(control, "PD_T_NR"),
                     field(control, "PD_VAN") + QStringLiteral(", ") + field(control, "PD_NAME"),
                     learner_id_number(control),
                     field(control, "PD_KLAS"),
                     QString::number(position),
                     status};
    row.name_red = !status.isEmpty();
    return row;
}

void check_grade_numbers(data_control& control, const QString& grade, const QString& year, admin_list& list,
                         double& largest)
{
    // The loop sets the shared current_learner_number for each row; the value from before comes
    // back when the function is left, by an exception as well.
    const keep_values keep(current_learner_number);
    dbase_table& table = control.recordset();
    if (table.record_count() > 0) {
        table.move_last();
        table.move_first();
    }
    progress_scope progress(std::max(table.record_count(), 1));
    int row_counter = 0;
    for (table.move_first(); !table.eof(); table.move_next()) {
        progress_step();
        // Counted before any row is skipped, so it follows the table and not the learners checked.
        // The third row gives 3 and is stored as position 2, the number of steps from the first
        // row.
        ++row_counter;
        if (!check_learner_row(control, false))
            continue;
        current_learner_number = static_cast<float>(number_field(control, "PD_T_NR"));
        if (!(current_learner_number > 0))
            continue;
        // The key is made from the stored double and not from the float above, which holds whole
        // numbers exactly only up to 16777216: 16777217 would fall together with its neighbour and
        // look like a duplicate.
        const auto key = static_cast<long long>(std::llround(number_field(control, "PD_T_NR")));
        const QString name = field(control, "PD_VAN") + u',' + field(control, "PD_NAME");
        // emplace adds a number only when it is new, so the first learner met keeps it and later
        // ones are listed. It stands before the year test, so each learner's number is recorded
        // even when the row is not listed.
        if (!admission_number_collection().emplace(key, name).second && listed_in_year(control, year))
            list.rows.push_back(duplicate_row(control, grade, year, row_counter - 1));
        // Takes in listed and unlisted learners alike, since the counter must end above every
        // number met.
        largest = std::max(largest, static_cast<double>(key));
    }
}

// Whether the marker file already holds today's date; if not, it is given today's date. A
// marker that cannot be read counts as not yet shown today.
bool shown_today(const QString& marker_name)
{
    const QString marker = join_suite_path(program_data_folder, marker_name);
    // Yesterday is the starting value, so a marker that is missing, unreadable or without a date
    // cannot match today.
    date_value last{serial_of_date(today().addDays(-1))};
    if (file_exists(marker)) {
        if (const auto bytes = read_file(marker)) {
            settings_reader reader(*bytes);
            if (const value v = reader.next(); v.is_date())
                last = date_value{*v.number()};
        }
    }
    const date_value now{serial_of_date(today())};
    if (show_date(value(last)) == show_date(value(now)))
        return true;
    // The marker is dated here, before the caller opens its document, so a second call on the same
    // day finds it and stays quiet.
    settings_writer writer;
    writer.write_record({value(now)});
    write_file(marker, writer.bytes());
    return false;
}

} // namespace

void grade_factors_reminder()
{
    // Due only on Wednesdays in November and December, for working years up to 2016. These tests
    // come before shown_today, because that call writes the marker and would use up the day's
    // notice.
    if (working_year_number() > 2016 || today().month() < 11 || today().dayOfWeek() != Qt::Wednesday)
        return;
    if (shown_today(QStringLiteral("graad_faktore.dte")))
        return;
    open_help_pdf(in_language(QStringLiteral("opstel van graad faktore.pdf"),
                              QStringLiteral("create grade factors.pdf")));
}

void learners_at_risk_notice()
{
    // Grades 7 to 9: from grade 7 up, short of the further-education grades.
    const double grade = leading_number(working_grade);
    if (province_code != u"GT" || grade < 7 || grade > 9)
        return;
    // The grade is part of the marker's name, for example learners_at_risk.8, so each of the three
    // grades gets its own notice on the same day.
    if (shown_today(QStringLiteral("learners_at_risk.") + working_grade))
        return;
    open_help_pdf(in_language(QStringLiteral("Gauteng learners at risk_afr.pdf"),
                              QStringLiteral("Gauteng learners at risk_eng.pdf")));
}

// Opens the tables of the working year only, one grade at a time on the caller's control, and
// closes each before the next. A folder that does not exist or a table that does not open is
// passed over.
admin_list wrong_id_numbers(data_control& control)
{
    admin_list list;
    list.columns = wrong_id_columns();
    const unread_tables refused;
    const QStringList& grades = public_arrays.valid_grades;
    // Entry 0 of valid_grades is not used; the grades start at 1, here and in the duplicate check.
    for (int i = 1; i < grades.size(); ++i) {
        const QString grade = grades[i].trimmed();
        if (!(leading_number(grade) > 0 || grade == u"R"))
            continue;
        const QString folder = grade_folder(grade, working_year);
        if (!folder_exists(folder))
            continue;
        if (!open_table_on_data_control(folder, control, true)) {
            // A refusal has unloaded the menu that asked: no count claims the school.
            if (refused.closed_out())
                return admin_list{};
            continue;
        }
        wrong_ids_of_grade(control, grade, list.rows);
        close_learner_table(control);
    }
    message_box(QString::number(list.rows.size()));
    // The count has been shown by now, also when it is 0. An empty list leaves id_check.dte with
    // its earlier date.
    if (list.rows.empty())
        return list;
    // Sub-item 4 is the sort key; learners with equal keys stay in table order.
    std::stable_sort(
        list.rows.begin(), list.rows.end(),
        [](const admin_list_row& a, const admin_list_row& b) { return a.sub_items[4] < b.sub_items[4]; });
    // The sort column goes once the list is in order; the rows keep their sort key, which the
    // print leaves out as their last sub-item.
    list.columns.pop_back();
    settings_writer marker;
    marker.write_record({value(date_value{serial_of_date(today())})});
    write_file(join_suite_path(program_data_folder, QStringLiteral("id_check.dte")), marker.bytes());
    return list;
}

bool check_duplicate_admission_numbers(admin_list& list, data_control& control)
{
    // working_grade is changed for every folder in the loop below, so the caller's grade is put
    // back on the way out.
    const keep_values keep(working_grade);
    const keep_grade walk_over_grades;
    // With the numbers of an earlier check still held, every learner would come out as a
    // duplicate. reset_admission_number_collection has to be called before a second check; until
    // then the list is left untouched and false is returned.
    if (!admission_number_collection().empty())
        return false;
    list.columns = duplicate_columns();
    list.rows.clear();
    double largest = 0;
    const int first_year = working_year_number();
    // In November and December the next year's folders are checked too: with 2024 as the working
    // year, October covers 2024 alone and November 2024 and 2025. The working year goes first, so
    // its learners keep their numbers and a clash is listed in the later year.
    const int last_year = today().month() > 10 ? first_year + 1 : first_year;
    for (int y = first_year; y <= last_year; ++y) {
        const QString year = QString::number(y);
        const QStringList& grades = public_arrays.valid_grades;
        for (int g = 1; g < grades.size(); ++g) {
            working_grade = grades[g].trimmed();
            const QString folder = grade_folder(working_grade, year);
            if (!folder_exists(folder)) {
                // Only the working year's missing folders are created. A new folder holds no table
                // yet, so open_learner_table then gives false and the loop goes on.
                if (y != first_year)
                    continue;
                create_folder_path(folder);
            }
            try {
                if (!open_learner_table(control, folder))
                    continue;
                check_grade_numbers(control, working_grade, year, list, largest);
            } catch (const dbase_error& error) {
                // A table in use costs only its own grade: the user is told and the check goes on
                // with the next.
                if (error.failure() == dbase_failure::in_use) {
                    message_box(
                        in_language(QStringLiteral("DATASTEL  ") + working_grade + u'/' + year +
                                        QStringLiteral("  REEDS IN GEBRUIK!\nGEEN DUPLIKATE KAN IN HIERDIE "
                                                       "GRAAD KONTROLEER WORD NIE!"),
                                    QStringLiteral("DATASET  ") + working_grade + u'/' + year +
                                        QStringLiteral("  ALREADY IN  USE!\nNO DUPLICATES CAN BE CHECKED IN "
                                                       "THIS GRADE!")),
                        dialog_buttons::ok, dialog_icon::critical);
                } else {
                    // A table that fails part-way is reported once and left; its rows are not
                    // taken for duplicates.
                    show_error(error, error.number());
                }
            }
            // Reached after an error too, so a table that failed part-way does not stay open on
            // the control.
            close_learner_table(control);
        }
    }
    // Numbers already given stay given: the counter never moves back, and a counter that
    // switches automatic numbering off (-1) is the school's choice and stays.
    counter_written(change_admission_counter([&](std::optional<double> stored) -> std::optional<double> {
        // Giving no value leaves the stored counter as it is.
        if (stored && *stored == -1)
            return std::nullopt;
        // With 1520 the largest number met, a counter of 1400 becomes 1521, one of 1600 stays
        // 1600, and a counter without a value starts at 1521.
        return std::max(largest + 1, stored.value_or(0));
    }));
    // True says that the check ran; a counter that could not be written has been reported to the
    // user but does not change the answer.
    return true;
}

void reset_admission_number_collection()
{
    admission_number_collection().clear();
}

// Kind "L" gives the wording for learners without Lurits numbers; any other kind gives that for
// wrong ID numbers. Both print five columns: the row's text and its first four sub-items.
void print_shown_list(const admin_list& list, const QString& kind)
{
    if (list.rows.empty())
        return;
    const bool lurits = kind == u"L";
    const QString question =
        lurits
            ? in_language(QStringLiteral("Wil u die lys van Leerders sonder Lurits-nommers druk?"),
                          QStringLiteral("Do you wish to print the list of Learners without Lurits numbers?"))
            : in_language(
                  QStringLiteral("Wil u die lys van Leerders met foutiewe ID-nommers druk?"),
                  QStringLiteral("Do you wish to print the list of Learners with incorrect ID numbers?"));
    if (!ask_yes_no(question))
        return;
    report_heading = (lurits ? in_language(QStringLiteral("LEERDERS SONDER LURITS NOMMERS : "),
                                           QStringLiteral("LEARNERS WITHOUT LURITS NUMBERS : "))
                             : in_language(QStringLiteral("LEERDERS MET FOUTIEWE ID-NOMMERS : "),
                                           QStringLiteral("LEARNERS WITH INCORRECT ID NUMBERS : "))) +
                     working_year;
    const QStringList headings =
        lurits ? in_language(QStringLiteral("GRAAD|T.NR|VAN & NAME|ID-NOMMER|KLAS"),
                             QStringLiteral("GRADE|A.NO|SURNAME & NAMES|ID NUMBER|CLASS"))
                     .split(u'|')
               : in_language(QStringLiteral("GRAAD|T.NR|VAN & NAME|ID-NOMMER|FOUT MET ID"),
                             QStringLiteral("GRADE|A.NO|SURNAME & NAMES|ID NUMBER|ERROR WITH ID"))
                     .split(u'|');
    const std::int16_t alignments[] = {grid_centre_centre, grid_right_centre, grid_left_bottom,
                                       grid_centre_centre, lurits ? grid_centre_centre : grid_left_bottom};

    report_grid grid(1, 5);
    grid.set_fixed_rows(1);
    grid.set_tag(QString());
    grid.set_font({QStringLiteral("Arial"), 8});
    for (int c = 0; c < 5; ++c) {
        grid.set_text(0, c, headings[c]);
        grid.set_col_alignment(c, alignments[c]);
        if (c < static_cast<int>(list.columns.size()))
            grid.set_col_width(c, list.columns[static_cast<std::size_t>(c)].width);
    }
    // The last sub-item of a row (the sort key) is not printed.
    const int printed_sub_items = list.rows.front().sub_items.size() - 1;
    for (const admin_list_row& row : list.rows) {
        // The row count before the grid grows is the index of the new row, since row 0 holds the
        // headings.
        const int r = grid.rows();
        grid.set_rows(r + 1);
        grid.set_text(r, 0, row.text);
        for (int s = 0; s < printed_sub_items && s + 1 < 5; ++s)
            grid.set_text(r, s + 1, row.sub_items[s]);
    }

    printer& p = current_printer();
    grid_print_options options;
    options.left_margin = 120;
    options.rule_interval = 1;
    // The number printed at the foot is that of the page to come, so the first page ends with
    // "2.../" and the count starts at 2. The loop ends when print_grid reports that the grid is
    // finished, and the last page gets no such foot.
    for (int page = 2;; ++page) {
        print_job_state[0] = -1;
        if (const auto body = print_page_header(report_heading))
            p.set_current_y(*body);
        if (print_grid(grid, options))
            break;
        p.set_font({QStringLiteral("Lucida Console"), 10});
        p.new_line();
        p.tab(print_page_width - 8);
        p.print(QString::number(page) + QStringLiteral(".../"));
        p.new_page();
    }
    p.set_current_y(p.current_y() + 2);
    end_report();
}

// Takes the list as check_duplicate_admission_numbers filled it and handles each row by itself:
// open its table, find the learner by position, lock, take a number, store it, renumber the
// learner's files and unlock. A row whose learner cannot be found or locked is passed over and
// does not turn green.
void change_duplicate_admission_numbers(admin_list& list, data_control& control)
{
    const keep_values keep(current_learner_number);
    const keep_grade walk_over_grades;
    if (list.rows.empty())
        return;
    if (!ask_yes_no_default_no(in_language(
            QStringLiteral("MOET DIE STELSEL OUTOMATIES DUPLIKAAT TOELATINGSNOMMERS VERANDER?"),
            QStringLiteral("MUST THE SYSTEM AUTOMATICALLY CHANGE DUPLICATE ADMISSION NUMBERS?"))))
        return;
    const auto stored = stored_admission_counter();
    // Tested before any table is opened, so a missing counter, or one switched off with -1, ends
    // the run before anything has been locked or changed.
    if (!stored || *stored < 1) {
        counter_unreadable();
        return;
    }
    next_admission_number = *stored;
    admission_change_log_open = false;
    for (admin_list_row& row : list.rows) {
        const QStringList grade_year = row.text.split(u'/');
        const QString grade = grade_year.value(0);
        const QString old_text = row.sub_items.value(0);
        const double old_number = leading_number(old_text);
        const int position = row.sub_items.value(4).toInt();
        const bool inactive = !row.sub_items.value(5).isEmpty();
        current_learner_number = static_cast<float>(old_number);
        // The row's text carries both parts: "8/2024" points the shared path at folder L824.
        grade_year_path = grade_folder(grade, grade_year.value(1));
        const QString identification = grade + u':' + old_text;
        bool locked = false;
        try {
            if (!open_learner_table(control, grade_year_path))
                continue;
            dbase_table& table = control.recordset();
            if (table.record_count() == 0)
                continue;
            table.move_last();
            table.move_first();
            // Moves relative to the current row, so the move to the first row above is needed for
            // the stored position to land on the listed learner.
            table.move(position);
            // The table may have changed since the check: only the learner listed is changed.
            if (table.eof() || number_field(control, "PD_T_NR") != old_number)
                continue;
            if (!lock_record(learner_lock_type(), identification))
                continue;
            locked = true;
            // Read again under the lock: another workstation may have renumbered the learner
            // between the look above and the lock.
            table.move(0);
            // This way out has to unlock by itself, because the lock is already held.
            if (number_field(control, "PD_T_NR") != old_number) {
                unlock_record(learner_lock_type(), identification);
                locked = false;
                close_learner_table(control);
                continue;
            }
            // Taken at once, so a later failure never hands this number out again.
            std::optional<double> taken;
            if (!inactive) {
                // The counter as stored decides, as the look at it before the run did.
                const auto take = take_admission_number([](double counter) -> std::optional<double> {
                    if (counter < 1)
                        return std::nullopt;
                    return counter;
                });
                // Without a number there are two cases: the counter was below 1 and gave none,
                // said here, or it could not be written, said by counter_written below. Both end
                // the whole run, since the rows that follow would meet the same counter.
                if (take.written && !take.number)
                    counter_unreadable();
                if (!take.number) {
                    counter_written(take.written);
                    unlock_record(learner_lock_type(), identification);
                    close_learner_table(control);
                    return;
                }
                taken = take.number;
            }
            // An inactive learner takes nothing from the counter and gets 0, a number that both
            // checks pass over, so the learner no longer shows up as a duplicate.
            const double new_number = taken.value_or(0);
            value stored_number(new_number);
            // The table's own field changes first and the learner's other files follow, all under
            // the lock taken on the old number.
            set_table_field(control, QStringLiteral("PD_T_NR"), stored_number);
            renumber_learner_files(control, old_number, new_number);
            unlock_record(learner_lock_type(), identification);
            // Cleared at once, so that an error while closing the table does not unlock a second
            // time.
            locked = false;
            row.name_green = true;
            close_learner_table(control);
        } catch (const dbase_error& error) {
            // Only a lock still held is released. Unlike the check, which goes on with the next
            // grade, an error here ends the run; rows already green keep their new numbers.
            if (locked)
                unlock_record(learner_lock_type(), identification);
            close_learner_table(control);
            show_error(error, error.number());
            return;
        }
    }
    // A row passed over after its table was opened leaves that table on the control, so the last
    // one is closed here.
    close_learner_table(control);
    print_admission_number_changes();
}

} // namespace tavro
