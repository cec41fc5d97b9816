#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace tavro {

class data_control;

// A name with its points (the item data of an extramural list).
struct points_entry {
    QString name;
    int points = 0;
};

// The hidden code lists of the learner browser, which its detail panel and detail pages read.
// Entries of the code lists are a code, ":" and the code's description.
struct browser_code_lists {
    QStringList span_lys;               // sport teams
    QStringList skool_lys;              // schools
    QStringList beroep_lys;             // occupations
    QList<points_entry> bmi_aktiwiteit; // extramural activities, Afrikaans
    QList<points_entry> bmi_activity;   // and English
    QList<points_entry> bmi_span;       // levels or teams, Afrikaans
    QList<points_entry> bmi_team;       // and English
    QStringList sbi_rede;               // attendance code types
    QStringList sbi_besk;               // attendance code descriptions
    QStringList klas_lys;               // classes, sorted, after a placeholder
    QStringList v_p_lys;                // guardian posts, sorted, after a placeholder
};

// The lists of the browser loaded last; a new load of the browser empties them.
browser_code_lists& browser_lists();

// bmi_kde.txt of the general folder (also copied into the program folder when that has none):
// pairs of records, an activity and a level or team, each of four items (unused, Afrikaans
// name, English name, points). Every record keeps its place in the lists of both languages,
// a blank name included, so that code n is entry n - 1 in each.
void fill_extramural_code_lists();
// kde_dta.spn and kde_dta.skl of the general folder: one entry a row, as read.
void load_team_and_school_codes();
// The occupations of the year's family folder: trimmed code, ":" and trimmed occupation.
void load_occupation_codes();
// sbi_kde.dbf of the general folder, opened on the control.
void fill_attendance_code_lists(data_control& sbi_kde);
// kls_dta.dbf and v_p_dta.dbf of the grade folder, opened on their controls; a missing table
// leaves the list empty, so that the next learner shown tries again.
void load_class_codes(data_control& kls_dta);
void load_guardian_post_codes(data_control& v_p_dta);

// The last entry of the list whose code (the part before the first ":", trimmed) is the
// trimmed code; the first entry is skipped when it is a placeholder. Empty text for none.
QString code_tooltip(const QStringList& list, const QString& code, bool skip_first);

} // namespace tavro
