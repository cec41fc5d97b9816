/*
 * Fills the shared code lists from text files, a random access file and tables, and looks up an
 * entry by its code. Each loader writes into the one object that browser_lists() returns, and
 * code_tooltip searches whichever list it is handed. The loaders do not depend on one another. The
 * extramural and attendance loaders empty their lists first, and the class and guardian-post
 * loaders do so once their table is open. The team, school and occupation loaders only append, so
 * they count on lists that are empty beforehand.
 */
#include "ruvavo/learner_browser/browser_code_lists.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/open_data_files.h"
#include "common/datafiles/open_table.h"
#include "common/datafiles/random_file.h"
#include "common/records/extramural_codes.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/dbase/data_control.h"
#include "platform/dialogs.h"
#include "platform/settings_text.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"

#include <algorithm>

namespace tavro {

namespace {

// Takes the texts in pairs, a code and then its description: "A1" and "First" become "A1:First". A
// file that cannot be read gives an empty list.
QStringList read_code_file(const QString& name)
{
    QStringList entries;
    const auto bytes = read_file(join_suite_path(general_data_path, name));
    if (!bytes)
        return entries;
    settings_reader reader(*bytes);
    while (!reader.at_end()) {
        const QString code = reader.next_text();
        entries.append(code + u':' + reader.next_text());
    }
    return entries;
}

// A table error while a code list is read: the engine's words when the table is held by
// another user, else its number.
void report_table_error(const dbase_error& e)
{
    message_box(e.number() == dbase_error_number(dbase_failure::in_use) ? e.description()
                                                                        : QString::number(e.number()),
                dialog_buttons::ok, dialog_icon::none);
}

// A class or guardian-post table of the grade folder: the first field, ":" and the fourth, in
// text order after the placeholder.
void load_grade_code_table(data_control& control, QStringList& list, bool skip_removed,
                           const QString& placeholder)
{
    // The control's own name is also the file name of its table, so a control with another name
    // would look for another file.
    const QString table = control.name();
    if (!file_exists(join_suite_path(grade_year_path, table + QStringLiteral(".dbf"))))
        return;
    try {
        const bool has_records = open_table_on_data_control(grade_year_path, control, false);
        // Emptied only after the open has succeeded; a missing file or a failed open leaves the
        // earlier entries in place.
        list.clear();
        if (has_records && control.has_database()) {
            dbase_table& t = control.recordset();
            for (t.move_first(); !t.eof(); t.move_next()) {
                const QString code = field_text(t.field(0));
                // Rows with the code "vvv" are left out when the caller asks for it, as
                // load_class_codes does.
                if (skip_removed && trim_blanks(code) == u"vvv")
                    continue;
                list.append(code + u':' + field_text(t.field(3)));
            }
        }
        control.close_database();
    } catch (const dbase_error& e) {
        // Closed before the message, so that the table is not held open while the box waits for an
        // answer.
        control.close_database();
        report_table_error(e);
        return;
    }
    // Added even when the table has no records. Its code of three blanks sorts ahead of codes that
    // begin with a letter or digit, which puts it at the front, where code_tooltip can skip it.
    list.append(placeholder);
    std::sort(list.begin(), list.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
}

} // namespace

browser_code_lists& browser_lists()
{
    // Made at the first call and kept until the program ends, so every caller shares the same
    // lists.
    static browser_code_lists lists;
    return lists;
}

void fill_extramural_code_lists()
{
    browser_code_lists& lists = browser_lists();
    lists.bmi_aktiwiteit.clear();
    lists.bmi_span.clear();
    lists.bmi_activity.clear();
    lists.bmi_team.clear();
    const QString file = join_suite_path(general_data_path, QStringLiteral("bmi_kde.txt"));
    if (!file_exists(file))
        return;
    const QString program_copy = join_suite_path(program_folder, QStringLiteral("bmi_kde.txt"));
    // An existing copy in the program folder is left alone. The codes are read from the general
    // folder either way.
    if (!file_exists(program_copy))
        copy_file(file, program_copy, false);

    const auto bytes = read_file(file);
    if (!bytes)
        return;
    for (const auto& [activity, level] : read_extramural_codes(*bytes)) {
        lists.bmi_aktiwiteit.append({activity.afrikaans, activity.points});
        lists.bmi_activity.append({activity.english, activity.points});
        lists.bmi_span.append({level.afrikaans, level.points});
        lists.bmi_team.append({level.english, level.points});
    }
}

void load_team_and_school_codes()
{
    browser_lists().span_lys.append(read_code_file(QStringLiteral("kde_dta.spn")));
    browser_lists().skool_lys.append(read_code_file(QStringLiteral("kde_dta.skl")));
}

void load_occupation_codes()
{
    random_file_of<occupation_record>& brp = keys::BRP;
    open_data_files(QStringLiteral("BRP"), family_data_path);
    // Records count from 1, and record_count is read only after the file has been opened. The
    // first failed read ends the loop; the entries so far remain and the file is still closed.
    for (int n = 1; n <= brp.record_count; ++n) {
        if (!brp.read(n))
            break;
        browser_lists().beroep_lys.append(trimmed_field_text(brp.record.occupation_code) + u':' +
                                          trimmed_field_text(brp.record.occupation_name));
    }
    close_data_file(brp.file_number);
}

void fill_attendance_code_lists(data_control& sbi_kde)
{
    browser_code_lists& lists = browser_lists();
    lists.sbi_rede.clear();
    lists.sbi_besk.clear();
    if (!file_exists(join_suite_path(general_data_path, QStringLiteral("sbi_kde.dbf"))))
        return;
    try {
        if (open_table_on_data_control(general_data_path, sbi_kde, true)) {
            dbase_table& t = sbi_kde.recordset();
            for (t.move_first(); !t.eof(); t.move_next()) {
                // A blank field counts as the null it is in the suite's other programs.
                const QString type = field_text(t.field(u"SBI_TIPE"));
                const QString description = field_text(t.field(u"SBI_BESK"));
                // Type and description are tested separately, so the two lists can differ in
                // length and the same index need not mean the same row. Rows "A"/"ill" and
                // blank/"late" give one type and two descriptions.
                if (!type.isEmpty())
                    lists.sbi_rede.append(type);
                if (!description.isEmpty())
                    lists.sbi_besk.append(description);
            }
        }
    } catch (const dbase_error&) {
        // The lists keep what was read.
    }
    // Stands after the catch, so that the table is closed after a failed read as well.
    sbi_kde.close_database();
}

void load_class_codes(data_control& kls_dta)
{
    load_grade_code_table(kls_dta, browser_lists().klas_lys, true,
                          in_language(QStringLiteral("   :GEEN KLAS"), QStringLiteral("   :NO CLASS")));
}

void load_guardian_post_codes(data_control& v_p_dta)
{
    load_grade_code_table(
        v_p_dta, browser_lists().v_p_lys, false,
        in_language(QStringLiteral("   :GEEN POSNOMMER"), QStringLiteral("   :NO POST NUMBER")));
}

// Compares trimmed codes and returns the whole entry, code included. The search runs on after a
// match, so of "A1:First" and "A1:Second" the second is returned. A blank code finds the
// placeholder unless skip_first is set.
QString code_tooltip(const QStringList& list, const QString& code, bool skip_first)
{
    const QString wanted = trim_blanks(code);
    QString found;
    for (qsizetype i = skip_first ? 1 : 0; i < list.size(); ++i) {
        if (trim_blanks(list[i].section(u':', 0, 0)) == wanted)
            found = list[i];
    }
    return found;
}

} // namespace tavro
