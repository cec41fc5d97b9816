#include "common/records/family_file.h"

#include "common/datafiles/datafile_helpers.h"
#include "common/datafiles/random_file.h"
#include "common/services/field_helpers.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "platform/value.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace tavro {

std::int16_t current_family_record_number = 0;

namespace {

const QString family_file_name = QStringLiteral("gsn_cmp_random.txt");
const QString new_file_name = QStringLiteral("gsn_cmp_random.new");
const QString old_copy_name = QStringLiteral("gsn_cmp_random.old");
const QString first_marker = QStringLiteral("gsncmp_convert.2016");
const QString second_marker = QStringLiteral("gsncmp_convert2.2016");
constexpr std::size_t learner_entries = 10;
constexpr std::int16_t most_learners = 10;

QString member_text(QStringView text)
{
    return trim_blanks(field_text(value(text.toString())));
}

// The layouts share their member names, so one template blanks and converts all three.
template <typename Record> Record blank_record()
{
    Record r;
    std::memset(static_cast<void*>(&r), ' ', sizeof(Record));
    r.date_entered = zero_date;
    r.family_status_code = 0;
    r.children_in_family = 0;
    r.spare_integer = 0;
    r.learners_in_school = 0;
    r.learner_birth_dates.fill(zero_date);
    if constexpr (requires { r.learner_spare_values; })
        r.learner_spare_values.fill(0);
    r.spare_numbers.fill(0);
    return r;
}

// The calendar day of a stored date: the time of day goes, the zero date stays zero. The
// day part of a date before 1899-12-30 is its whole part towards zero, as the stored dates
// count the time of day away from zero.
double day_of(double days)
{
    return std::isfinite(days) ? std::trunc(days) : zero_date;
}

template <typename Old, typename New> New converted_record(const Old& o)
{
    New n = blank_record<New>();
    n.surname = o.surname;
    n.initials = o.initials;
    n.title = o.title;
    n.reference_number = o.reference_number;
    n.date_entered = o.date_entered;
    n.family_mark = o.family_mark;
    n.postal_address_1 = o.postal_address_1;
    n.postal_address_2 = o.postal_address_2;
    n.postal_address_3 = o.postal_address_3;
    n.postal_code = o.postal_code;
    n.home_address_1 = o.home_address_1;
    n.home_address_2 = o.home_address_2;
    n.home_address_3 = o.home_address_3;
    n.home_postal_code = o.home_postal_code;
    n.home_phone = o.home_phone;
    n.parent1_id_number = o.parent1_id_number;
    n.parent1_occupation_code = o.parent1_occupation_code;
    n.parent1_employer = o.parent1_employer;
    n.parent1_work_address_1 = o.parent1_work_address_1;
    n.parent1_work_address_2 = o.parent1_work_address_2;
    n.parent1_work_address_3 = o.parent1_work_address_3;
    n.parent1_work_phone = o.parent1_work_phone;
    n.parent2_name = o.parent2_name;
    n.parent2_id_number = o.parent2_id_number;
    n.parent2_occupation_code = o.parent2_occupation_code;
    n.parent2_employer = o.parent2_employer;
    n.parent2_work_address_1 = o.parent2_work_address_1;
    n.parent2_work_address_2 = o.parent2_work_address_2;
    n.parent2_work_address_3 = o.parent2_work_address_3;
    n.parent2_work_phone = o.parent2_work_phone;
    n.family_status_code = o.family_status_code;
    n.children_in_family = o.children_in_family;
    n.church_code = o.church_code;
    n.home_language_code = o.home_language_code;
    n.country_of_origin_code = o.country_of_origin_code;
    n.residential_area_code = o.residential_area_code;
    n.bus_route_code = o.bus_route_code;
    // Kept, so a family does not lose its remarks file with the upgrade.
    n.notes_name = o.notes_name;
    n.parent1_cell_phone = o.parent1_cell_phone;
    n.parent2_cell_phone = o.parent2_cell_phone;
    n.contact_person = o.contact_person;
    n.contact_relation = o.contact_relation;
    n.contact_phone_1 = o.contact_phone_1;
    n.contact_phone_2 = o.contact_phone_2;
    n.parent1_name = o.parent1_name;
    n.spare_integer = o.spare_integer;
    n.spare_text = o.spare_text;
    n.parent1_email = o.parent1_email;
    n.parent2_email = o.parent2_email;
    n.parent1_fax = o.parent1_fax;
    n.parent2_fax = o.parent2_fax;
    n.spare_code_1 = o.spare_code_1;
    n.spare_code_2 = o.spare_code_2;
    n.spare_code_3 = o.spare_code_3;
    n.spare_code_4 = o.spare_code_4;
    n.sms_contact_number = o.sms_contact_number;
    n.learners_in_school = std::min(o.learners_in_school, most_learners);
    for (std::size_t i = 1; i <= learner_entries; ++i) {
        n.learner_surnames[i] = o.learner_surnames[i];
        n.learner_names[i] = o.learner_names[i];
        n.learner_grades[i] = o.learner_grades[i];
        n.learner_classes[i] = o.learner_classes[i];
        n.learner_birth_dates[i] = day_of(o.learner_birth_dates[i]);
        if constexpr (requires { o.learner_spare_values; })
            n.learner_spare_values[i] = o.learner_spare_values[i];
    }
    n.spare_numbers = o.spare_numbers;
    return n;
}

// The records of the older file, converted. A trailing partial record counts as the opener
// counts it, its missing bytes read as zero.
template <typename Old, typename New> QByteArray converted_file(const QByteArray& old, const QString& path)
{
    QByteArray converted;
    const int count = record_count_of(old.size(), static_cast<int>(sizeof(Old)), path);
    for (qsizetype n = 0; n < count; ++n) {
        const qsizetype at = std::min(n * static_cast<qsizetype>(sizeof(Old)), old.size());
        converted +=
            record_bytes(converted_record<Old, New>(record_from_bytes<Old>(QByteArrayView(old).sliced(at))));
    }
    return converted;
}

// Writes the converted file beside the family file and puts it in place only when it was
// written whole; the marker follows the file at once. A failure leaves the family file and
// the markers as they were, so the next opening tries the step again. A missing family file
// converts as an empty one.
template <typename Old, typename New> bool convert_step(const QString& folder, const QString& marker)
{
    const QString family_path = join_suite_path(folder, family_file_name);
    const QString new_path = join_suite_path(folder, new_file_name);
    const QString marker_path = join_suite_path(folder, marker);
    const QString marker_work_path = marker_path + QStringLiteral(".new");

    const std::optional<QByteArray> old = file_exists(family_path) ? read_file(family_path) : QByteArray();
    const bool ok = old && write_file(new_path, converted_file<Old, New>(*old, family_path)) &&
                    write_date_marker(marker_work_path) &&
                    write_file(join_suite_path(folder, old_copy_name), *old) &&
                    replace_file(new_path, family_path);
    if (!ok) {
        delete_file(new_path);
        delete_file(marker_work_path);
        return false;
    }
    if (!replace_file(marker_work_path, marker_path))
        write_date_marker(marker_path);
    delete_file(marker_work_path);
    return true;
}

} // namespace

QString family_key(const QString& surname, const QString& initials, const QString& title)
{
    return member_text(surname) + member_text(initials) + member_text(title);
}

QString family_key(const family_record& record)
{
    return family_key(record.surname.get(), record.initials.get(), record.title.get());
}

family_record blank_family_record()
{
    return blank_record<family_record>();
}

void convert_family_file(const QString& folder)
{
    if (!file_exists(join_suite_path(folder, first_marker)))
        convert_step<family_record_2046, family_record_2090>(folder, first_marker);
    else
        convert_step<family_record_2090, family_record>(folder, second_marker);
}

} // namespace tavro
