#include "tools/sample_school/sample_areas.h"

#include "common/records/staff_general_record.h"
#include "common/records/staff_records.h"
#include "platform/record_layout.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"

namespace tavro {

namespace {

struct sample_staff_member {
    const char* post_number;
    const char* status_mark;
    const char* title;
    const char* first_names;
    const char* surname;
    const char* gender;
    const char* id_number;
    const char* class_name;
    const char* preferred_name; // nullptr: no additional record
    std::int16_t post_level;
};

// Two educators, one member of the administrative staff, a removed educator and an inactive
// one.
const sample_staff_member sample_staff[] = {
    {"1", "", "MNR", "Jan Pieter", "Smit", "M", "8001015009087", "10A", "", 1},
    {"2", "", "MEV", "Anna Maria", "Botha", "V", "8502020084082", "11B", "Annie", 2},
    {"3", "", "ME", "Thandi", "Nkosi", "V", "9003030123085", "ADMIN", "Thandi", 1},
    {"4", "D", "MNR", "Koos", "Venter", "M", "7004045123081", "12C", nullptr, 1},
    {"5", "*", "MNR", "Pieter Johannes", "De Wet", "M", "7505055123088", "9A", "Piet", 1},
};

} // namespace

bool make_sample_staff(const QString& folder)
{
    QByteArray general;
    QByteArray additional;
    for (const sample_staff_member& m : sample_staff) {
        auto g = blank_staff_general_record();
        g.post_number.set(QString::fromLatin1(m.post_number));
        g.status_mark.set(QString::fromLatin1(m.status_mark));
        g.title.set(QString::fromLatin1(m.title));
        g.first_names.set(QString::fromLatin1(m.first_names));
        g.surname.set(QString::fromLatin1(m.surname));
        g.gender.set(QString::fromLatin1(m.gender));
        g.id_number.set(QString::fromLatin1(m.id_number));
        g.class_name.set(QString::fromLatin1(m.class_name));
        g.register_class.set(QString::fromLatin1(m.class_name));
        general += record_bytes(g);
        if (!m.preferred_name)
            continue;
        auto a = blank_staff_additional_record();
        a.staff_code.set(QString::fromLatin1(m.post_number));
        a.post_level = m.post_level;
        a.preferred_name.set(QString::fromLatin1(m.preferred_name));
        additional += record_bytes(a);
    }
    const auto in = [&](const char* name) { return join_suite_path(folder, QLatin1String(name)); };
    // The kept 2016 file marks the additional file as being in its current layout.
    return create_folder_path(folder) && write_file(in("prs_alg_random.txt"), general) &&
           write_file(in("prs_add_random.txt"), additional) && write_file(in("prs_add_2016_random.txt"), {});
}

} // namespace tavro
