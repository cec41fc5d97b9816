#include "common/records/family_file.h"

#include "common/datafiles/conversion_hold.h"
#include "common/datafiles/datafile_helpers.h"
#include "common/datafiles/random_file.h"
#include "common/datafiles/stored_change.h"
#include "common/datafiles/write_failures.h"
#include "common/services/field_helpers.h"
#include "common/services/language.h"
#include "common/services/program_values.h"
#include "platform/dialogs.h"
#include "platform/packed_member.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "platform/value.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <span>

namespace tavro {

std::int16_t current_family_record_number = 0;
TAVRO_PROGRAM_VALUES(current_family_record_number);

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
    n.learners_in_school = std::min(copy_of(o.learners_in_school), most_learners);
    for (std::size_t i = 1; i <= learner_entries; ++i) {
        n.learner_surnames[i] = o.learner_surnames[i];
        n.learner_names[i] = o.learner_names[i];
        n.learner_grades[i] = o.learner_grades[i];
        n.learner_classes[i] = o.learner_classes[i];
        n.learner_birth_dates.set(i, day_of(o.learner_birth_dates[i]));
        if constexpr (requires { o.learner_spare_values; })
            n.learner_spare_values.set(i, o.learner_spare_values[i]);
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

// Judge of a family record in one of the layouts: a record read with another layout's length
// has texts, codes or dates where this layout's numbers stand.
template <typename Record> bool plausible_family(const Record& r)
{
    const auto small = [](std::int16_t n) { return n >= -99 && n <= 99; };
    return plausible_text(r.surname) && plausible_text(r.initials) && plausible_text(r.title) &&
           plausible_text(r.reference_number) && plausible_date(r.date_entered) &&
           plausible_text(r.parent2_work_phone) && small(r.family_status_code) &&
           small(r.children_in_family) && plausible_text(r.church_code) &&
           plausible_text(r.home_language_code) && plausible_text(r.country_of_origin_code) &&
           plausible_text(r.residential_area_code) && plausible_text(r.bus_route_code) &&
           plausible_text(r.notes_name) && plausible_text(r.parent1_name) && plausible_text(r.spare_text) &&
           plausible_text(r.parent1_email) && plausible_text(r.sms_contact_number) &&
           small(r.learners_in_school) && plausible_texts(r.learner_surnames) &&
           plausible_texts(r.learner_names) && plausible_texts(r.learner_grades) &&
           plausible_texts(r.learner_classes) && plausible_dates(r.learner_birth_dates);
}

bool plausible_family_2046(const family_record_2046& r)
{
    return plausible_family(r);
}

bool plausible_family_2090(const family_record_2090& r)
{
    return plausible_family(r);
}

bool plausible_family_2120(const family_record& r)
{
    return plausible_family(r) && plausible_text(r.parent1_spare_text) &&
           plausible_text(r.parent2_spare_text);
}

// Writes the converted file beside the family file and puts it in place only when it was
// written whole; the marker follows the file at once. The file as it was before the step is
// first kept in the save folder under its layout's length, as "gsn_cmp_random.old" only
// keeps the file before the last step. A failure leaves the family file and the markers as
// they were. A missing family file converts as an empty one.
template <typename Old, typename New> bool convert_step(const QString& folder, const QString& marker)
{
    const QString family_path = join_suite_path(folder, family_file_name);
    const QString new_path = join_suite_path(folder, new_file_name);
    const QString marker_path = join_suite_path(folder, marker);
    const QString marker_work_path = marker_path + QStringLiteral(".new");
    const QString kept_name = QStringLiteral("gsn_cmp_random_%1.txt").arg(sizeof(Old));

    const std::optional<QByteArray> old = file_exists(family_path) ? read_file(family_path) : QByteArray();
    const bool ok =
        old && (old->isEmpty() || write_file(join_suite_path(save_folder_of(folder), kept_name), *old)) &&
        write_file(new_path, converted_file<Old, New>(*old, family_path)) &&
        write_date_marker(marker_work_path) && write_file(join_suite_path(folder, old_copy_name), *old) &&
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

// put_back_note: what the put-back could not restore, empty when every file is as it was. Inside
// a change of a caller's the put-back is yet to come, and the caller's message tells of it.
bool report_failed_step(const QString& path, int error, const QString& put_back_note)
{
    const QString text = with_write_failure_reason(
        put_back_note.isEmpty() && !change_set_under_way()
            ? in_language(QStringLiteral("DIE GESINSLÊER ") + path +
                              QStringLiteral(" KON NIE OMGESKAKEL WORD NIE EN IS GELOS SOOS DIT WAS."),
                          QStringLiteral("THE FAMILY FILE ") + path +
                              QStringLiteral(" COULD NOT BE CONVERTED AND WAS LEFT AS IT WAS."))
            : in_language(
                  QStringLiteral("DIE GESINSLÊER ") + path + QStringLiteral(" KON NIE OMGESKAKEL WORD NIE."),
                  QStringLiteral("THE FAMILY FILE ") + path + QStringLiteral(" COULD NOT BE CONVERTED.")) +
                  QStringLiteral("\r\n") + put_back_note,
        error);
    if (!gathered_by_change(path, text))
        message_box(text, dialog_buttons::ok, dialog_icon::exclamation);
    return false;
}

// The layout of a family file that holds records, from its length and, where the length fits
// two layouts, its records: the markers alone cannot tell, as a file copied from another
// workstation comes without them. 0 when not known.
int family_layout_length(const QByteArray& bytes, bool first_step_done)
{
    static constexpr record_layout_check layouts[] = {
        checked_layout<family_record_2046, plausible_family_2046>(),
        checked_layout<family_record_2090, plausible_family_2090>(),
        checked_layout<family_record, plausible_family_2120>(),
    };
    const auto candidates = std::span<const record_layout_check>(layouts).subspan(first_step_done ? 1 : 0);
    const int i = layout_index(bytes, candidates);
    return i < 0 ? 0 : candidates[static_cast<std::size_t>(i)].length;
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

bool convert_family_file(const QString& folder)
{
    const QString first_path = join_suite_path(folder, first_marker);
    const QString second_path = join_suite_path(folder, second_marker);
    // Markers are only ever added: a folder found converted stays converted.
    if (file_exists(first_path) && file_exists(second_path))
        return true;
    const QString family_path = join_suite_path(folder, family_file_name);
    // From the markers and the file's bytes read under the hold to the last rename: another
    // workstation's conversion waits, then finds the work done and does nothing. Only the holder
    // fills the work file.
    conversion_hold hold(family_path);
    if (hold.busy())
        return false;
    const bool first_done = file_exists(first_path);
    if (first_done && file_exists(second_path))
        return true;
    if (!hold.hold_file())
        return false;
    const std::optional<QByteArray> bytes = file_exists(family_path) ? read_file(family_path) : QByteArray();
    if (!bytes)
        return false;
    // An empty or missing file goes through the steps that are due, and so gets its markers.
    int length = first_done ? 2090 : 2046;
    if (!bytes->isEmpty()) {
        length = family_layout_length(*bytes, first_done);
        if (length == 0) {
            report_unknown_layout(family_path, first_done ? 2090 : 2046, sizeof(family_record));
            return false;
        }
    }
    // Both steps and their markers are one change: a failure leaves the file in the layout it
    // had, never half way.
    stored_change conversion;
    bool done = true;
    if (length == 2046) {
        done = convert_step<family_record_2046, family_record_2090>(folder, first_marker);
        length = 2090;
    } else if (!first_done) {
        write_date_marker(first_path);
    }
    // The first step's rename put a new file in the name's place: it is held anew.
    done = done && (length != 2090 ||
                    (hold.hold_file() && convert_step<family_record_2090, family_record>(folder, second_marker)));
    if (done && !file_exists(second_path))
        write_date_marker(second_path);
    if (!done)
        conversion.cancel();
    if (conversion.finish_quietly())
        return true;
    return report_failed_step(family_path, conversion.error(), conversion.put_back_note());
}

} // namespace tavro
