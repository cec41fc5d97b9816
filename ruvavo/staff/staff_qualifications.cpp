/*
 * Builds the grid texts for a member's qualifications and for the subjects under each of them. A
 * qualification entry holds either a free text or a one-letter category; the letter chooses one of
 * three fixed lists, and a position stored for the entry chooses the item. Subjects lie in
 * parallel arrays, where staff_subject_table_index turns an entry and a slot into the one index
 * they share. The member is only read.
 */
#include "ruvavo/staff/staff_qualifications.h"

#include "common/records/staff_lists.h"
#include "common/services/field_helpers.h"
#include "ruvavo/staff/opened_staff_records.h"

namespace tavro {

// Records store a place in this list, not the text. Moving, inserting or removing an item would
// change what existing records show, so a new item can only go at the end. The same holds for the
// two lists below.
const QStringList& professional_qualifications()
{
    static const QStringList items = {
        QStringLiteral("Primary Teacher’s Certificate"),
        QStringLiteral("Secondary Teacher’s Certificate"),
        QStringLiteral("Primary Teacher’s Diploma"),
        QStringLiteral("Secondary Teacher’s Diploma"),
        QStringLiteral("Bachelor of Education"),
        QStringLiteral("Post Graduate Certificate in Education"),
        QStringLiteral("Further Diploma in Education"),
        QStringLiteral("Advanced Certificate in Education"),
        QStringLiteral("Higher Diploma in Education"),
        QStringLiteral("Advanced Certificate Teaching"),
        QStringLiteral("Junior Primary Teacher’s Diploma"),
        QStringLiteral("B.Tech in Education"),
        QStringLiteral("National professional Diploma in Education"),
        QStringLiteral("B.Ed Honors"),
        QStringLiteral("MA (Education)"),
        QStringLiteral("PHD (Education)")};
    return items;
}

const QStringList& academic_qualifications()
{
    static const QStringList items = {QStringLiteral("BA"), QStringLiteral("BSc"), QStringLiteral("B Com"),
                                      QStringLiteral("B Prim Ed"), QStringLiteral("Bachelor of Education")};
    return items;
}

// The eleventh item is written as two literals that the language joins into one. A comma between
// them would make two items and move "Partially completed first Bachelor’s degree" from position
// 12 to 13, and all after it likewise.
const QStringList& qualification_types()
{
    static const QStringList items = {
        QStringLiteral("Two year teacher’s certificate"),
        QStringLiteral("Three-year Teachers’ Diploma/National Professional Diploma in Education"),
        QStringLiteral("Four-year Higher Diploma in Education"),
        QStringLiteral("Four-year professional teaching degree"),
        QStringLiteral("Higher Diploma in Education (Post-Graduate)/Post-Graduate Certificate in Education"),
        QStringLiteral("One-year Post-Professional Teachers’ Certificate (with specialization)"),
        QStringLiteral("One-year Higher Diploma in Education"),
        QStringLiteral("Diploma in Specialized Education"),
        QStringLiteral("Further Diploma in Education"),
        QStringLiteral("Advanced Certificate in Education"),
        QStringLiteral("One-year National Higher Diploma/Bachelor of Technology (Education management/other "
                       "specialization)"),
        QStringLiteral("Partially completed first Bachelor’s degree"),
        QStringLiteral("Three-year Bachelor’s degree"),
        QStringLiteral("Four-year Bachelor’s degree"),
        QStringLiteral("Four-year Bachelor of Technology degree"),
        QStringLiteral("Three-year National Diploma"),
        QStringLiteral("Four-year National Higher Diploma"),
        QStringLiteral("Post-Graduate Diploma (other than a HDE Post-Graduate)"),
        QStringLiteral("Honours degree (including an old one-year B Ed/BEd Honours))"),
        QStringLiteral("Master’s Degree"),
        QStringLiteral("Doctors Degree"),
        QStringLiteral("ABET Practitioner Certificate"),
        QStringLiteral("ABET Practitioner Diploma"),
        QStringLiteral("National N 3 to N 6 Certificates"),
        QStringLiteral("Completed apprenticeship/passed trade test"),
        QStringLiteral("National N Diploma"),
        QStringLiteral("Other")};
    return items;
}

// The entry is used as an index without a check, so the caller must keep it within 1 to 8: the
// position arrays have nine elements and element 0 belongs to no entry.
qualification_row qualification_grid_row(const opened_staff_records& member, int entry)
{
    const auto e = static_cast<std::size_t>(entry);
    const QString q = trimmed_field_text(member.general.qualification[e]);
    // Two or more characters cannot be a category letter, so the text itself is shown. Institution
    // and year stay empty in such a row, even if the record holds them.
    if (q.size() >= 2)
        return {q, QString(), QString(), QStringLiteral("*")};
    if (q.isEmpty())
        return {};
    // Ties a letter to the positions and the list it selects. The references avoid copying the
    // arrays and are good only as long as the member is.
    struct category {
        const char* letter;
        const std::array<std::int16_t, 9>& positions;
        const QStringList& items;
    };
    const category categories[] = {
        {"P", member.additional.professional_qualification_codes, professional_qualifications()},
        {"A", member.additional.academic_qualification_codes, academic_qualifications()},
        {"D", member.additional.qualification_detail_codes, qualification_types()},
    };
    for (const category& c : categories) {
        // The comparison minds case, so a small "p" matches no category and ends at the last
        // return.
        if (q != QLatin1String(c.letter))
            continue;
        QString shown = q;
        const int position = c.positions[e];
        // With "A" and position 3 the text is items[2], "B Com". Position 6 lies past that list's
        // five items and gives an empty text, while 0 or less leaves the letter itself showing.
        if (position > 0)
            shown = position <= c.items.size() ? c.items[position - 1] : QString();
        return {shown, trimmed_field_text(member.general.qualification_institution[e]),
                QString::number(member.general.qualification_year[e]), q};
    }
    // A single character that is no category is shown alone, with nothing in the hidden column.
    return {q, QString(), QString(), QString()};
}

// Empty slots are passed over without a gap: "X1" in slot 1 and "X2" in slot 3 give "X1, X2, ",
// the last separator included.
QString subject_codes_text(const opened_staff_records& member, int entry)
{
    QString codes;
    for (int slot = 1; slot <= 5; ++slot) {
        const QString code =
            trimmed_field_text(member.subjects.table_subject_code[staff_subject_table_index(entry, slot)]);
        if (!code.isEmpty())
            codes += code + QStringLiteral(", ");
    }
    return codes;
}

subject_row qualification_subject_row(const opened_staff_records& member, int entry, int slot)
{
    // One index serves code, grade and both year counts, so they stay those of the same subject.
    const std::size_t i = staff_subject_table_index(entry, slot);
    const QString code = trimmed_field_text(member.subjects.table_subject_code[i]);
    // The code decides whether there is a row: without one, a stored grade or years are not shown.
    if (code.isEmpty())
        return {};
    // This system holds no LURITS subject list, so every name is empty.
    const QString name = lurits_subject_name({}, code);
    // One subject-type character is kept per qualification entry; row s shows entry s's.
    const QString kind = trimmed_field_text(member.general.qualification_kind[static_cast<std::size_t>(slot)]);
    // Only a single digit is taken over: "3" stays "3", while an empty text, "A" or "12" becomes
    // "0".
    const QString digit = kind.size() == 1 && kind[0].isDigit() ? kind : QStringLiteral("0");
    return {code + u' ' + name, digit, trimmed_field_text(member.subjects.table_subject_grade[i]),
            QString::number(member.subjects.table_years_training[i]),
            QString::number(member.subjects.table_years_teaching[i])};
}

} // namespace tavro
