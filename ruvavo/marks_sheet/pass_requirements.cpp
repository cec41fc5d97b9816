/*
 * Picks a fixed bilingual table of pass and transfer rules for the working grade and turns it into
 * one block of text. pass_requirements_text reads the grade, year and province from globals, runs
 * through its tests from top to bottom and hands the first matching table to joined, which takes
 * one language from each pair. Nothing is cached, so a change of grade, province or interface
 * language shows in the next call. The percentages are only words here: no mark is compared with
 * them in this code.
 */
#include "ruvavo/marks_sheet/pass_requirements.h"

#include "common/marks/school_phases.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/truncation.h"
#include "platform/value.h"

#include <span>

namespace tavro {

namespace {

// One line in Afrikaans and in English; an empty pair is an empty line.
struct requirement_line {
    // Both texts are read as UTF-8, and the two belong to the same line of the box, so a table has
    // the same number of lines in either language.
    const char* afrikaans;
    const char* english;
};

// Used for province MP in the intermediate phase, ahead of every test on the grade itself. The
// empty pair parts the pass rules from the transfer rules.
const requirement_line text_a[] = {
    {"GRAAD 4-6 : SLAAG", "GRADE 4-6 : PASS"},
    {"50% IN ENIGE AMPTELIKE TAAL", "50% IN ANY OFFICIAL LANGUAGE"},
    {"50% IN WISKUNDE", "50% IN MATHEMATICS"},
    {"40% IN ALLE ANDER VAKKE", "40% IN ALL OTHER SUBJECTS"},
    {"", ""},
    {"GRAAD 4-6 : OORPLASING", "GRADE 4-6 : TRANSFER"},
    {"50%/40% IN ENIGE AMPTELIKE TAAL EN/OF WISKUNDE", "50%/40% IN ANY OFFICIAL LANGUAGE AND/OR MATHEMATICS"},
    {"3 40%'s IN ANDER EKSAMEN VAKKE", "3 40%'s IN OTHER EXAMINATION SUBJECTS"},
};

// Used for grade 4 when the province is LP.
const requirement_line text_b[] = {
    {"GRAAD 4-6 : SLAAG", "GRADE 4-6 : PASS"},
    {"40% IN ENIGE AMPTELIKE TAAL", "40% IN ANY OFFICIAL LANGUAGE"},
    {"40% IN WISKUNDE", "40% IN MATHEMATICS"},
    {"35% IN 7 (TALE APART) OF 6 (TALE GEKOMBINEERD) ANDER VAKKE",
     "35% IN 7 (LANGUAGES SEPERATE) OR 6 (LANGUAGES COMBINED) OTHER SUBJECTS"},
    {"", ""},
    {"GRAAD 4-6 : OORPLASING", "GRADE 4-6 : TRANSFER"},
    {"35% IN ENIGE AMPTELIKE TAAL EN WISKUNDE", "35% IN ANY OFFICIAL LANGUAGE AND MATHEMATICS"},
    {"4 35%'s IN ANDER EKSAMEN VAKKE", "4 35%'s IN OTHER EXAMINATION SUBJECTS"},
};

// Used for grade 4 in provinces other than LP, once the MP test has not matched.
const requirement_line text_c[] = {
    {"GRAAD 4 : SLAAG", "GRADE 4 : PASS"},
    {"40% IN ENIGE AMPTELIKE TAAL", "40% IN ANY OFFICIAL LANGUAGE"},
    {"40% IN WISKUNDE", "40% IN MATHEMATICS"},
    {"INDIEN 35% IN WISKUNDE BEHAAL WORD MOET NOG 2 40%'s IN ANDER VAKKE BEHAAL WORD",
     "IF 35% IS ACHIEVED IN MATHEMATICS 2 MORE 40%'s MUST BE ACHIEVED IN OTHER SUBJECTS"},
    {"", ""},
    {"GRAAD 4 : OORPLASING", "GRADE 4 : TRANSFER"},
    {"35% IN ENIGE AMPTELIKE TAAL", "35% IN ANY OFFICIAL LANGUAGE"},
    {"3 35%'s IN ANDER EKSAMEN VAKKE", "3 35%'s IN OTHER EXAMINATION SUBJECTS"},
};

// Grades 5 and 6. The "OR" line stands between two complete ways to pass: with 40% in mathematics
// two other subjects at 40% are enough, with 35% it takes three. The order of the lines carries
// that meaning.
const requirement_line text_d[] = {
    {"GRADE 5 & 6 : SLAAG", "GRADES 5 & 6 : PASS"},
    {"40% IN ENIGE AMPTELIKE TAAL", "40% IN ANY OFFICIAL LANGUAGE"},
    {"40% IN WISKUNDE", "40% IN MATHEMATICS"},
    {"2 40%'s IN ANDER EKSAMEN VAKKE", "2 40%'s IN OTHER EXAMINATION SUBJECTS"},
    {"OF", "OR"},
    {"40% IN ENIGE AMPTELIKE TAAL", "40% IN ANY OFFICIAL LANGUAGE"},
    {"35% IN WISKUNDE", "35% IN MATHEMATICS"},
    {"3 40%'s IN ANDER EKSAMEN VAKKE", "3 40%'s IN OTHER EXAMINATION SUBJECTS"},
    {"", ""},
    {"GRADE 5 & 6 : OORPLASING", "GRADES 5 & 6 : TRANSFER"},
    {"35% IN ENIGE AMPTELIKE TAAL", "35% IN ANY OFFICIAL LANGUAGE"},
    {"3 35%'s IN ANDER EKSAMEN VAKKE", "3 35%'s IN OTHER EXAMINATION SUBJECTS"},
};

// Grade 7 in MP.
const requirement_line text_e1[] = {
    {"GRAAD 7 : SLAAG", "GRADE 7 : PASS"},
    {"40% IN ENIGE AMPTELIKE TAAL", "40% IN ANY OFFICIAL LANGUAGE"},
    {"40% IN WISKUNDE", "40% IN MATHEMATICS"},
    {"35%'s IN 6 ANDER EKSAMEN VAKKE", "35% IN 6 OTHER EXAMINATION SUBJECTS"},
    {"", ""},
    {"GRAAD 7 : OORPLASING", "GRADE 7 : TRANSFER"},
    {"40%/35% IN ENIGE AMPTELIKE TAAL EN/OF WISKUNDE", "40%/35% IN ANY OFFICIAL LANGUAGE AND/OR MATHEMATICS"},
    {"4 35%'s IN ANDER EKSAMEN VAKKE", "4 35%'s IN OTHER EXAMINATION SUBJECTS"},
};

// Grade 7 in provinces other than MP; an empty province code ends up here too.
const requirement_line text_e2[] = {
    {"GRAAD 7 : SLAAG", "GRADE 7 : PASS"},
    {"40% IN ENIGE AMPTELIKE TAAL", "40% IN ANY OFFICIAL LANGUAGE"},
    {"2 40%'s IN ANDER EKSAMEN VAKKE", "2 40%'s IN OTHER EXAMINATION SUBJECTS"},
    {"35% IN ENIGE ANDER EKSAMEN VAK", "35% IN ANY OTHER EXAMINATION SUBJECT"},
    {"", ""},
    {"GRAAD 7 : OORPLASING", "GRADE 7 : TRANSFER"},
    {"35% IN ENIGE AMPTELIKE TAAL", "35% IN ANY OFFICIAL LANGUAGE"},
    {"3 35%'s IN ANDER EKSAMEN VAKKE", "3 35%'s IN OTHER EXAMINATION SUBJECTS"},
};

// Used for grade 8. In the transfer part "OR" joins the two language and mathematics combinations,
// and "AND" adds the four other subjects to whichever was met, so these lines can't be reordered
// singly.
const requirement_line text_f[] = {
    {"GRADE 8 & 9 : SLAAG", "GRADES 8 & 9 : PASS"},
    {"40% IN 1STE AMPTELIKE TAAL", "40% IN 1ST OFFICIAL LANGUAGE"},
    {"40% IN WISKUNDE", "40% IN MATHEMATICS"},
    {"35% VIR ALLE ANDER EKSAMEN VAKKE", "35% IN ALL OTHER EXAMINATION SUBJECTS"},
    {"", ""},
    {"GRADE 8 & 9 : OORPLASING", "GRADES 8 & 9 : TRANSFER"},
    {"40% IN 1STE AMPTELIKE TAAL EN 35% IN WISKUNDE", "40% IN 1ST OFFICIAL LANGUAGE AND 35% IN MATHEMATICS"},
    {"OF", "OR"},
    {"35% IN 1STE AMPTELIKE TAAL EN 40% IN WISKUNDE", "35% IN 1ST OFFICIAL LANGUAGE AND 40% IN MATHEMATICS"},
    {"EN", "AND"},
    {"35% IN 4 ANDER EKSAMEN VAKKE", "35% IN 4 OTHER EXAMINATION SUBJECTS"},
};

// Used for grade 9. It has no transfer part and no empty pair, so it comes out as five lines
// without a gap.
const requirement_line text_g[] = {
    {"GRAAD 9 VANAF 2007 : SLAAG", "GRADE 9 FROM 2007 : PASS"},
    {"40% IN 1 AMPTELIKE TAAL", "40% IN 1 OFFICIAL LANGUAGE"},
    {"30% IN 'N ANDER AMPTELIKE TAAL", "30% IN ANOTHER OFFICIAL LANGUAGE"},
    {"40% IN WISKUNDE", "40% IN MATHEMATICS"},
    {"4 40%'s IN ANDER VAKKE", "4 40%'s IN OTHER SUBJECTS"},
};

// Used for grade 10 in working years up to and including 2006.
const requirement_line text_h[] = {
    {"GRAAD 10 : SLAAG", "GRADE 10 : (BEFORE 2007) PASS"},
    {"40% IN 1STE AMPTELIKE TAAL", "40% IN 1ST OFFICIAL LANGUAGE"},
    {"40% IN LEWENSORIëNTERING", "40% IN LIFE ORIENTATION"},
    {"40% IN 1 ANDER EKSAMENVAK", "40% IN 1 OTHER EXAMINATION SUBJECT"},
    {"30% IN ALLE ANDER VAKKE", "30% IN ALL OTHER EXAMINATION SUBJECTS"},
    {"", ""},
    {"GRAAD 10 : OORPLASING", "GRADE 10 (BEFORE 2006) : TRANSFER"},
    {"40% IN 1STE AMPTELIKE TAAL", "40% IN 1ST OFFICIAL LANGUAGE"},
    {"40% IN LEWENSORIëNTERING", "40% IN LIFE ORIENTATION"},
    {"40% IN 1 ANDER EKSAMENVAK", "40% IN 1 OTHER EXAMINATION SUBJECT"},
    {"MINDER AS 30% IN SLEGS 1 EKSAMENVAK", "LESS THAN 30% IN ONLY 1 EXAMINATION SUBJECT"},
};

// The line break goes between texts, not after the last: five lines get four breaks. An empty pair
// adds an empty text, which leaves two breaks in a row and so a blank line.
QString joined(std::span<const requirement_line> lines)
{
    QStringList texts;
    // Decoding as UTF-8 keeps letters such as the "ë" in text_h whole; this file must stay saved
    // in that encoding.
    for (const requirement_line& line : lines)
        texts << QString::fromUtf8(ui_language_afrikaans ? line.afrikaans : line.english);
    return texts.join(QStringLiteral("\r\n"));
}

} // namespace

QString pass_requirements_text()
{
    const int grade = truncate_to<int>(leading_number(working_grade));
    const int year = truncate_to<int>(leading_number(working_year));
    // Blanks around the stored code would make the comparisons below fail. They are also
    // case-sensitive: "mp" is not MP.
    const QString province = province_code.trimmed();
    const bool mp = province == u"MP";
    // Has to stay above the grade tests: below them, a grade 4 sheet in MP would get text_c
    // instead of text_a.
    if (is_intermediate_phase() && mp)
        return joined(text_a);
    // Naming the span type on one branch turns the other into a span as well, so the two tables
    // may differ in length.
    if (grade == 4)
        return joined(province == u"LP" ? std::span<const requirement_line>(text_b) : text_c);
    if (grade == 5 || grade == 6)
        return joined(text_d);
    if (grade == 7)
        return joined(mp ? std::span<const requirement_line>(text_e1) : text_e2);
    if (grade == 8)
        return joined(text_f);
    if (grade == 9)
        return joined(text_g);
    // The only test that looks at the year: grade 10 gives text_h for 2006 and falls through to
    // the empty string for 2007.
    if (grade == 10 && year < 2007)
        return joined(text_h);
    return QString();
}

} // namespace tavro
