/*
 * Moves a staff member's details between the general and additional records and the boxes of a
 * window. general_values_of fills the boxes and store_general_values writes them back; given the
 * boxes as first filled, it leaves the fields of unchanged boxes alone. Both directions share the
 * option codes and the choice of record field for each box, so a change in one needs the same
 * change in the other. The birth date travels apart: read_birth_date_box gives it in days, the
 * form store_general_values takes it in.
 */
#include "ruvavo/staff/staff_general_values.h"

#include "common/services/date_text.h"
#include "common/services/field_helpers.h"
#include "common/services/id_numbers.h"
#include "platform/value.h"
#include "ruvavo/staff/opened_staff_records.h"

#include <algorithm>

namespace tavro {

namespace {

QString number_text(std::int16_t n)
{
    return QString::number(n);
}

// The option a one-character code selects; -1 for any other code.
int option_of(const QString& code, const QString& codes)
{
    // The position in codes is the option number, so the order of the letters counts: with "OB", O
    // gives 0 and B gives 1. The size check is needed because indexOf finds an empty text at
    // position 0, which would turn a blank field into the first option.
    return code.size() == 1 ? static_cast<int>(codes.indexOf(code)) : -1;
}

// Nothing is lost in the narrowing, as leading_box_number stays within 0 to 32767.
std::int16_t box_number(const QString& box)
{
    return to_int16(leading_box_number(box));
}

} // namespace

staff_general_values general_values_of(const opened_staff_records& member)
{
    const staff_general_record& g = member.general;
    const staff_additional_record& a = member.additional;
    staff_general_values v;
    v.status_mark = trimmed_field_text(g.status_mark);
    v.post_number = trimmed_field_text(g.post_number);
    v.surname = trimmed_field_text(g.surname);
    v.first_names = trimmed_field_text(g.first_names);
    v.title = trimmed_field_text(g.title);
    const QString breadwinner = trimmed_field_text(g.breadwinner_mark);
    // A blank mark or N means no; every other mark counts as yes, not just the J that
    // store_general_values writes.
    v.breadwinner = !breadwinner.isEmpty() && breadwinner != u"N";
    v.maiden_name = trimmed_field_text(g.maiden_name);
    v.preferred_name = trimmed_field_text(a.preferred_name);
    v.gender = trimmed_field_text(g.gender);
    v.persal_number = trimmed_field_text(g.persal_number);
    v.id_number = trimmed_field_text(g.id_number);
    v.sace_number = trimmed_field_text(g.sace_number);
    // Worked out from the identity number set just above, so it must come after it; the date held
    // in the general record is not consulted.
    v.birth_date = birth_date_from_id(value(v.id_number));
    v.ict_level = number_text(g.ict_level);
    v.passport_number = trimmed_field_text(a.passport_number);
    v.work_permit_number = trimmed_field_text(a.work_permit_number);
    v.marital_status = trimmed_field_text(g.marital_status);
    v.qualification = number_text(a.highest_qualification_code);
    v.union_name = trimmed_field_text(g.union_name);
    // The union number is kept in the additional record's staff_category field;
    // store_general_values writes it back to the same place.
    v.union_number = trimmed_field_text(a.staff_category);
    v.population_group = trimmed_field_text(g.population_group);
    v.home_language = trimmed_field_text(g.home_language);
    v.disability = trimmed_field_text(g.disability);
    v.language_ability = trimmed_field_text(g.language_ability);
    v.reqv = number_text(g.reqv_level);
    v.class_name = trimmed_field_text(g.class_name);
    v.register_class = trimmed_field_text(g.register_class);
    v.appointing_body = option_of(trimmed_field_text(g.appointing_body), QStringLiteral("OB"));
    v.tenure = option_of(trimmed_field_text(g.tenure), QStringLiteral("PT"));
    v.teaching_level = option_of(trimmed_field_text(a.education_type), QStringLiteral("012345"));
    return v;
}

// Takes the leading digits after trimming: "14 - Diploma" gives 14, "-3" and "B2" give 0, and
// "40000" is held at 32767. Texts of more than five digits never reach toInt, which would answer 0
// for a number too large for it.
int leading_box_number(const QString& box)
{
    const QString text = trim_blanks(box);
    qsizetype digits = 0;
    // isDigit also accepts the digits of other scripts, so the code point check limits the run to
    // 0 to 9.
    while (digits < text.size() && text[digits].isDigit() && text[digits].unicode() < 128)
        ++digits;
    if (digits == 0)
        return 0;
    // Far beyond any code: kept inside an Integer rather than wrapped.
    return digits > 5 ? 32767 : std::min(text.left(digits).toInt(), 32767);
}

birth_date_reading read_birth_date_box(const QString& box, const QString& id_number)
{
    QString text = trim_blanks(box);
    if (text == u"JJJJ.MM.DD" || text == u"YYYY.MM.DD")
        text.clear();
    const QString id = trim_blanks(id_number);
    // A date typed in the box wins; the identity number is used only when the box is blank or
    // still holds the placeholder.
    if (!id.isEmpty() && text.isEmpty())
        text = birth_date_from_id(value(id));
    if (text.isEmpty())
        return {true, zero_date};
    // Dots become slashes so that both ways of writing a date are read alike: 1980.05.17 goes on
    // as 1980/05/17.
    text.replace(u'.', u'/');
    const auto date = read_date_text(text);
    if (!date)
        return {false, zero_date};
    return {true, date->days};
}

void store_general_values(const staff_general_values& v, double birth_date, opened_staff_records& member,
                          const staff_general_values* opened)
{
    // Takes a pointer to a member of the values, so one test serves texts, options and the tick.
    // Without opened every box counts as changed and is written.
    const auto changed = [&](auto box) { return !opened || v.*box != opened->*box; };
    using V = staff_general_values;
    // A box missing from this list would be lost when it is the only one edited, since the return
    // below comes before any field is written.
    const std::initializer_list<bool> boxes_changed = {changed(&V::post_number),
                                                       changed(&V::surname),
                                                       changed(&V::first_names),
                                                       changed(&V::title),
                                                       changed(&V::maiden_name),
                                                       changed(&V::persal_number),
                                                       changed(&V::gender),
                                                       changed(&V::id_number),
                                                       changed(&V::birth_date),
                                                       changed(&V::marital_status),
                                                       changed(&V::breadwinner),
                                                       changed(&V::union_name),
                                                       changed(&V::appointing_body),
                                                       changed(&V::population_group),
                                                       changed(&V::home_language),
                                                       changed(&V::disability),
                                                       changed(&V::tenure),
                                                       changed(&V::language_ability),
                                                       changed(&V::reqv),
                                                       changed(&V::class_name),
                                                       changed(&V::register_class),
                                                       changed(&V::ict_level),
                                                       changed(&V::sace_number),
                                                       changed(&V::qualification),
                                                       changed(&V::preferred_name),
                                                       changed(&V::passport_number),
                                                       changed(&V::work_permit_number),
                                                       changed(&V::teaching_level),
                                                       changed(&V::union_number)};
    // Leaves before the years in education are raised further down, which would otherwise alter a
    // record nobody edited.
    if (std::none_of(boxes_changed.begin(), boxes_changed.end(), [](bool b) { return b; }))
        return;

    staff_general_record& g = member.general;
    staff_additional_record& a = member.additional;
    const QString post = trim_blanks(v.post_number);
    // The same trimmed number goes into both records, so that the additional record still belongs
    // to this member.
    if (changed(&V::post_number)) {
        g.post_number.set(post);
        a.staff_code.set(post);
    }
    const auto text = [&](auto box, auto& field) {
        if (changed(box))
            field.set(v.*box);
    };
    text(&V::surname, g.surname);
    text(&V::first_names, g.first_names);
    text(&V::title, g.title);
    text(&V::maiden_name, g.maiden_name);
    text(&V::persal_number, g.persal_number);
    text(&V::gender, g.gender);
    text(&V::id_number, g.id_number);
    // The birth date comes from its box, or from the identity number when the box is empty.
    if (changed(&V::birth_date) || changed(&V::id_number))
        g.birth_date = birth_date;
    text(&V::marital_status, g.marital_status);
    // A changed tick is stored as J or N; an unchanged one keeps whatever mark the record had.
    if (changed(&V::breadwinner))
        g.breadwinner_mark.set(v.breadwinner ? QStringLiteral("J") : QStringLiteral("N"));
    text(&V::union_name, g.union_name);
    // Only option 1 gives B; 0 and no choice (-1) both give O. With opened given, an unknown code
    // in the record survives as long as the option is not touched. The tenure below works the same
    // way.
    if (changed(&V::appointing_body))
        g.appointing_body.set(v.appointing_body == 1 ? QStringLiteral("B") : QStringLiteral("O"));
    text(&V::population_group, g.population_group);
    text(&V::home_language, g.home_language);
    text(&V::disability, g.disability);
    if (changed(&V::tenure))
        g.tenure.set(v.tenure == 1 ? QStringLiteral("T") : QStringLiteral("P"));
    text(&V::language_ability, g.language_ability);
    if (changed(&V::reqv))
        g.reqv_level = box_number(v.reqv);
    text(&V::class_name, g.class_name);
    text(&V::register_class, g.register_class);
    if (changed(&V::ict_level))
        g.ict_level = box_number(v.ict_level);
    text(&V::sace_number, g.sace_number);
    // The number is kept twice, as text in the general record and as a number in the additional
    // one, which is where general_values_of reads it. Both are written together so they cannot
    // drift apart.
    if (changed(&V::qualification)) {
        g.highest_qualification.set(QString::number(box_number(v.qualification)));
        a.highest_qualification_code = box_number(v.qualification);
    }
    // Only ever raises the figure: 0 years in education with 4 at the school and 7 in the province
    // becomes 7, while 12 stays 12. It runs whichever box changed.
    g.years_in_education =
        std::max({g.years_in_education, std::int16_t{1}, g.years_at_school, g.years_in_province});

    text(&V::preferred_name, a.preferred_name);
    text(&V::passport_number, a.passport_number);
    text(&V::work_permit_number, a.work_permit_number);
    // The digit stored is the option number itself, matching the "012345" lookup; with no choice
    // (-1) the old code stays.
    if (changed(&V::teaching_level) && v.teaching_level >= 0 && v.teaching_level <= 5)
        a.education_type.set(QString::number(v.teaching_level));
    text(&V::union_number, a.staff_category);
}

} // namespace tavro
