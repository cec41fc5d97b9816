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
    return code.size() == 1 ? static_cast<int>(codes.indexOf(code)) : -1;
}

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
    v.breadwinner = !breadwinner.isEmpty() && breadwinner != u"N";
    v.maiden_name = trimmed_field_text(g.maiden_name);
    v.preferred_name = trimmed_field_text(a.preferred_name);
    v.gender = trimmed_field_text(g.gender);
    v.persal_number = trimmed_field_text(g.persal_number);
    v.id_number = trimmed_field_text(g.id_number);
    v.sace_number = trimmed_field_text(g.sace_number);
    v.birth_date = birth_date_from_id(value(v.id_number));
    v.ict_level = number_text(g.ict_level);
    v.passport_number = trimmed_field_text(a.passport_number);
    v.work_permit_number = trimmed_field_text(a.work_permit_number);
    v.marital_status = trimmed_field_text(g.marital_status);
    v.qualification = number_text(a.highest_qualification_code);
    v.union_name = trimmed_field_text(g.union_name);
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

int leading_box_number(const QString& box)
{
    const QString text = trim_blanks(box);
    qsizetype digits = 0;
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
    if (!id.isEmpty() && text.isEmpty())
        text = birth_date_from_id(value(id));
    if (text.isEmpty())
        return {true, zero_date};
    text.replace(u'.', u'/');
    const auto date = read_date_text(text);
    if (!date)
        return {false, zero_date};
    return {true, date->days};
}

void store_general_values(const staff_general_values& v, double birth_date, opened_staff_records& member)
{
    staff_general_record& g = member.general;
    const QString post = trim_blanks(v.post_number);
    g.post_number.set(post);
    g.surname.set(v.surname);
    g.first_names.set(v.first_names);
    g.title.set(v.title);
    g.maiden_name.set(v.maiden_name);
    g.persal_number.set(v.persal_number);
    g.gender.set(v.gender);
    g.id_number.set(v.id_number);
    g.birth_date = birth_date;
    g.marital_status.set(v.marital_status);
    g.breadwinner_mark.set(v.breadwinner ? QStringLiteral("J") : QStringLiteral("N"));
    g.union_name.set(v.union_name);
    g.appointing_body.set(v.appointing_body == 1 ? QStringLiteral("B") : QStringLiteral("O"));
    g.population_group.set(v.population_group);
    g.home_language.set(v.home_language);
    g.disability.set(v.disability);
    g.tenure.set(v.tenure == 1 ? QStringLiteral("T") : QStringLiteral("P"));
    g.language_ability.set(v.language_ability);
    g.reqv_level = box_number(v.reqv);
    g.class_name.set(v.class_name);
    g.register_class.set(v.register_class);
    g.ict_level = box_number(v.ict_level);
    g.sace_number.set(v.sace_number);
    g.highest_qualification.set(QString::number(box_number(v.qualification)));
    g.years_in_education =
        std::max({g.years_in_education, std::int16_t{1}, g.years_at_school, g.years_in_province});

    staff_additional_record& a = member.additional;
    a.staff_code.set(post);
    a.preferred_name.set(v.preferred_name);
    a.passport_number.set(v.passport_number);
    a.work_permit_number.set(v.work_permit_number);
    if (v.teaching_level >= 0 && v.teaching_level <= 5)
        a.education_type.set(QString::number(v.teaching_level));
    a.highest_qualification_code = box_number(v.qualification);
    a.staff_category.set(v.union_number);
}

} // namespace tavro
