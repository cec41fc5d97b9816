/*
 * Fills a list with the reasons for not passing that fit the working grade and year, in Afrikaans
 * or English. fill_promotion_reason_list checks the running program and the grade, has reason_case
 * choose one of ten rule sets, and copies that set's rows from a fixed table in table order. The
 * choice rests on shared program values (grade, year, province, printed grade name and the grade
 * arrays), so these must be set before the call. drp_redes hands out one list shared by its
 * callers.
 */
#include "common/marks/promotion_reasons.h"

#include "common/marks/school_phases.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/public_arrays.h"
#include "platform/suite_path.h"
#include "platform/value.h"

#include <functional>

namespace tavro {

namespace {

struct reason {
    // From 1 to 10; it must equal the number reason_case returns for the row to be listed.
    int reason_case;
    const char* afrikaans;
    const char* english;
};

// One row a reason, in list order within its case.
const reason reasons[] = {
    {1, "HET NIE WISKUNDE NIE", "DOES NOT HAVE MATHEMATICS"},
    {1, "DRUIP HUISTAAL (MINDER AS 4)", "FAIL HOME LANGUAGE (LESS THAN 4)"},
    {1, "DRUIP 1ste ADD TAAL (MINDER AS 3)", "FAIL 1st ADD LANGUAGE (LESS THAN 3)"},
    {1, "DRUIP WISKUNDE (MINDER AS 3)", "FAIL MATHEMATICS (LESS THAN 3)"},
    {1, "DRUIP HUISTAAL EN/OF 1ste ADD TAAL", "FAIL HOME LANGUAGE AND/OR 1st ADD LANGUAGE"},
    {2, "DRUIP HUISTAAL : MINDER AS 50%[4]", "FAIL HOME LANGUAGE : LESS THAN 50%[4]"},
    {2, "DRUIP ADDISIONELE TAAL : MINDER AS 40%[3]", "FAIL ADDITIONAL LANGUAGE : LESS THAN 40%[3]"},
    {2, "DRUIP WISKUNDE : MINDER AS 40%[3]", "FAIL MATHEMATICS : LESS THAN 40%[3]"},
    {2, "SLAAG MINDER AS 2 ANDER VAKKE : MINDER AS 40%[3]",
     "PASS FEWER THAN 2 OTHER APPROVED SUBJECTS  : LESS THAN 40%[3]"},
    {3, "DRUIP HUISTAAL : MINDER AS 50%[4]", "FAIL HOME LANGUAGE : LESS THAN 50%[4]"},
    {3, "DRUIP ADDISIONELE TAAL : MINDER AS 40%[3]", "FAIL ADDITIONAL LANGUAGE : LESS THAN 40%[3]"},
    {3, "DRUIP WISKUNDE : MINDER AS 40%[3]", "FAIL MATHEMATICS : LESS THAN 40%[3]"},
    {3, "SLAAG MINDER AS 5 ANDER VAKKE (3 x 40%[3] EN 2 x 30%[2])",
     "PASS FEWER THAN 5 OTHER SUBJECTS (3 x 40%[3] AND 2 x 30%[2])"},
    {4, "DRUIP HUISTAAL : MINDER AS 40%[4]", "FAIL HOME LANGUAGE : LESS THAN 40%[4]"},
    {4, "SLAAG MINDER AS 5 ANDER VAKKE (3 x 40%[3] EN 2 x 30%[2])",
     "PASS FEWER THAN 5 OTHER SUBJECTS (3 x 40%[3] EN 2 x 30%[2])"},
    {4, "MEER AS 20 DAE AFWESIG", "ABSENTEEISM IN EXCESS OF 20 DAYS"},
    {5, "HET NIE WISKUNDE NIE", "DOES NOT HAVE MATHS"},
    {5, "DRUIP 1ste TAAL (MINDER AS 40%)", "FAIL 1st LANGUAGE (LESS THAN 40%)"},
    {5, "DRUIP WISKUNDE (MINDER AS 40%)", "FAIL MATHS (LESS THAN 40%)"},
    {5, "DRUIP LO (MINDER AS 40%)", "FAIL LO (LESS THAN 40%)"},
    {5, "DRUIP NS (MINDER AS 40%)", "FAIL NS (LESS THAN 40%)"},
    {5, "MINDER AS 4 30%'S (Nie Taal,WIS,LO,NS nie)", "LESS THAN 4 30%'S (Not Lang,MAT,LO,NS)"},
    {5, "MINDER AS 7 30%'S (Nie Taal,WIS nie)", "LESS THAN 7 30%'S (Not Lang,MAT)"},
    {5, "DRUIP 1ste TAAL OF WIS", "FAIL 1st LANGUAGE OR MAT"},
    {5, "MINDER AS 5 30%'s (Nie Taal,WIS nie : V/O)", "LESS THAN 5 30%'s (Not Lang,MAT : C/T)"},
    {6, "DRUIP HUISTAAL MINDER AS 40%", "FAIL HOME LANGUAGE (LESS THAN 40%)"},
    {6, "MINDER AS 3 40%'s EN 3 30%'s", "LESS THAN 3 40%'s AND 3 30%'s"},
    {7, "HET NIE LO NIE", "DOES NOT HAVE LO"},
    {7, "DRUIP 1ste TAAL MINDER AS 40%", "FAIL 1st LANGUAGE (LESS THAN 40%)"},
    {7, "DRUIP LO (MINDER AS 40%)", "FAIL LO (LESS THAN 40%)"},
    {7, "MINDER AS 2 30%'S (KERNVAKKE)", "LESS THAN 2 30%'S (CORE SUBJECTS)"},
    {7, "MINDER AS 3 40%'s EN 3 30%'s", "LESS THAN 3 40%'s AND 3 30%'s"},
    {8, "DRUIP TALE (een 40% en ander 30%)", "FAIL LANGUAGES (one 40% and the other 30%)"},
    {8, "DRUIP 1ste TAAL (MINDER AS 40%)", "FAIL HOME LANGUAGE (LESS THAN 40%)"},
    {8, "DRUIP 2de TAAL (MINDER AS 30%)", "FAIL 1st ADD LANGUAGE (LESS THAN 30%)"},
    {8, "DRUIP WISKUNDE (MINDER AS 40%)", "FAIL MATHEMATICS (LESS THAN 40%)"},
    {8, "MINDER AS 4 40%'s (KEUSEVAKKE)", "LESS THAN 4 40%'s (CHOICE SUBJECTS)"},
    {9, "HET NIE LO NIE", "DOES NOT HAVE LO"},
    {9, "DRUIP 1ste TAAL OF LO (MINDER AS 40%)", "FAIL 1st LANGUAGE OR LO (LESS THAN 40%)"},
    {9, "DRUIP LO (MINDER AS 40%)", "FAIL LO (LESS THAN 40%)"},
    {9, "MINDER AS 2 30%'S (KERNVAKKE)", "LESS THAN 2 30%'S (CORE SUBJECTS)"},
    {9, "MINDER AS 3 40% EN 2 30%'s (KEUSEVAKKE)", "LESS THAN 3 40% AND 2 30%'s (CHOICE SUBJECTS)"},
    {10, "HET NIE WISK NIE", "DOES NOT HAVE MATHS"},
    {10, "DRUIP TAAL/TALE (MINDER AS 40%)", "FAIL LANGUAGE/LANGUAGES (LESS THAN 40%)"},
    {10, "DRUIP WISK (MINDER AS 40%)", "FAIL MATHS (LESS THAN 40%)"},
    {10, "MINDER AS 6 40%'S (KERNVAKKE)", "LESS THAN 6 40%'S (CORE SUBJECTS)"},
    {10, "DRUIP TAAL/TALE OF WISK (40%/35% : V/O)", "FAIL LANGUAGE/LANGUAGES OR MATHS (40%/35% : C/T)"},
    {10, "MINDER AS 4 35%'s (KERNVAKKE : V/O)", "LESS THAN 4 35%'s (CORE SUBJECTS : C/T)"},
    {10, "MINDER AS 4 50%'s (NW)", "LESS THAN 4 50%'s (NW)"},
};

// The case of the working grade and year: the first that applies.
int reason_case(double grade, double year)
{
    // A test's position is its case number, so adding, removing or moving one renumbers those
    // after it, and the table must follow. Order also matters because tests overlap: the sixth
    // takes FET grades after 2006, leaving the seventh those up to 2006. At the fourth test grade
    // 11 in 2013 gives case 4, while in 2012 it goes on to the later tests.
    const std::function<bool()> cases[] = {
        [&] { return (working_grade.trimmed() == u"R" || is_foundation_phase()) && year >= 2012; },
        [&] { return is_intermediate_phase() && year >= 2013; },
        [&] { return is_senior_phase() && year >= 2014; },
        [&] { return (grade == 10 && year >= 2012) || (grade == 11 && year >= 2013) || (grade == 12 && year >= 2014); },
        [&] { return province_code == u"MP" && print_grade_name.contains(u'#'); },
        [&] { return is_fet_phase() && year > 2006; },
        [&] { return is_fet_phase(); },
        // A grade printed "8*" reads so without its trailing blank.
        [&] {
            // The two arrays are read at the same position, so they must stay in step. An unknown
            // grade gives -1, for which value() returns an empty string that does not match "8*".
            const qsizetype at = public_arrays.valid_grades.indexOf(working_grade);
            return (grade == 9 && year >= 2007) || public_arrays.print_grades.value(at).trimmed() == u"8*";
        },
        [&] { return province_code == u"KN" && is_senior_phase(); },
    };
    int n = 1;
    // The tests run one at a time and stop at the first that holds, so later ones are not
    // evaluated.
    for (const auto& applies : cases) {
        if (applies())
            return n;
        ++n;
    }
    // No test held: case 10 is the fallback and has rows of its own in the table, so the result is
    // a usable case for any grade and year.
    return 10;
}

} // namespace

// The list is created on the first call and lives until the program ends. Callers get a reference,
// so a change made through one is seen by the others.
QStringList& drp_redes()
{
    static QStringList list;
    return list;
}

// Both parameters can be changed: list is replaced, and a blank language is set to the one chosen,
// so the caller can see which was used.
void fill_promotion_reason_list(QStringList& list, QString& language)
{
    const QString program = running_program_name();
    // In any other program the call returns with list and language untouched, so earlier contents
    // of the list remain.
    if (program != u"TAVRO-SCHOOL" && program != u"TAVRO-NIMBA")
        return;
    if (language.trimmed().isEmpty())
        language = ui_language_afrikaans ? QStringLiteral("A") : QStringLiteral("E");
    const qsizetype at = public_arrays.valid_grades.indexOf(working_grade);
    // Turns down position 0 as well as -1 for a grade not found. The list is then emptied, but a
    // blank language has already been filled in.
    if (at < 1) {
        list.clear();
        return;
    }
    // Exactly "A" selects Afrikaans; any other text that is not blank, a small "a" included, gives
    // English.
    const bool afrikaans = language == u"A";
    list.clear();
    // For example, case 2 lists four reasons and case 4 lists three.
    const int chosen = reason_case(leading_number(working_grade), leading_number(working_year));
    for (const reason& r : reasons) {
        if (r.reason_case == chosen)
            list.append(QString::fromLatin1(afrikaans ? r.afrikaans : r.english));
    }
}

} // namespace tavro
