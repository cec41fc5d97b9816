#include "tools/sample_school/sample_school.h"

#include "common/datafiles/school_record.h"
#include "common/records/family_code_records.h"
#include "common/records/family_file.h"
#include "common/records/staff_general_record.h"
#include "common/records/staff_records.h"
#include "platform/record_layout.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "platform/value.h"

#include <QDate>
#include <QDir>

#include <cstring>

namespace tavro {

namespace {

QByteArray sample_school_record(const sample_school_options& o)
{
    auto record = zeroed_record<school_record>();
    record.SD_SKOOL.set(o.school_name);
    record.SD_PROV.set(o.province_code);
    record.SD_WYK.set(o.school_number);
    return record_bytes(record);
}

struct sample_family {
    const char* surname;
    const char* initials;
    const char* title;
    std::int16_t status;
    const char* language;
    const char* parent1;
    const char* occupation;
    const char* cell_phone;
    const char* notes_name;
};

struct sample_learner {
    int family; // from 1
    const char* surname;
    const char* names;
    const char* grade;
    const char* class_code;
    QDate birth_date;
};

const sample_family sample_families[] = {
    {"VAN DER MERWE", "J", "MNR", 1, "A", "JOHAN", "ONDW", "0821234567", ""},
    {"SMITH", "A", "MR", 8, "E", "ALICE", "VERPL", "0839876543", "SMITH3"},
    {"NKOSI", "T", "MS", 17, "Z", "THANDI", "ING", "0724561234", ""},
    {"DU PLESSIS", "P", "DR", 1, "A", "PIET", "BOER", "0615550101", ""},
};

const sample_learner sample_learners[] = {
    {1, "VAN DER MERWE", "PIETER", "10", "10A", QDate(2010, 3, 14)},
    {1, "VAN DER MERWE", "SUSAN", "8", "8B", QDate(2012, 7, 1)},
    {2, "SMITH", "DAVID JOHN", "11", "11C", QDate(2009, 5, 14)},
    {3, "NKOSI", "SIPHO", "9", "9A", QDate(2011, 11, 2)},
};

QByteArray family_bytes(const sample_family& f, int number)
{
    family_record r = blank_family_record();
    r.surname.set(QString::fromUtf8(f.surname));
    r.initials.set(QString::fromUtf8(f.initials));
    r.title.set(QString::fromUtf8(f.title));
    r.reference_number.set(QStringLiteral("F%1").arg(number, 4, 10, QLatin1Char('0')));
    r.date_entered = serial_of_date(QDate(2015, 1, 20));
    r.postal_address_1.set(QStringLiteral("POSBUS %1").arg(100 + number));
    r.postal_address_2.set(QStringLiteral("KORVANDIS"));
    r.postal_code.set(QStringLiteral("0181"));
    r.parent1_name.set(QString::fromUtf8(f.parent1));
    r.parent1_occupation_code.set(QString::fromUtf8(f.occupation));
    r.parent1_cell_phone.set(QString::fromUtf8(f.cell_phone));
    r.family_status_code = f.status;
    r.church_code.set(QStringLiteral("NGK"));
    r.home_language_code.set(QString::fromUtf8(f.language));
    r.notes_name.set(QString::fromUtf8(f.notes_name));
    std::size_t i = 0;
    for (const sample_learner& l : sample_learners) {
        if (l.family != number)
            continue;
        ++i;
        r.learner_surnames[i].set(QString::fromUtf8(l.surname));
        r.learner_names[i].set(QString::fromUtf8(l.names));
        r.learner_grades[i].set(QString::fromUtf8(l.grade));
        r.learner_classes[i].set(QString::fromUtf8(l.class_code));
        r.learner_birth_dates[i] = serial_of_date(l.birth_date);
    }
    r.learners_in_school = static_cast<std::int16_t>(i);
    r.children_in_family = static_cast<std::int16_t>(i);
    return record_bytes(r);
}

QByteArray occupation_bytes(const char* code, const char* name)
{
    auto r = zeroed_record<occupation_record>();
    r.occupation_code.set(QString::fromUtf8(code));
    r.occupation_name.set(QString::fromUtf8(name));
    return record_bytes(r);
}

QByteArray general_code_bytes(const char* type, const char* code, const char* description)
{
    auto r = zeroed_record<general_code_record>();
    r.code_type.set(QString::fromUtf8(type));
    r.code.set(QString::fromUtf8(code));
    r.description.set(QString::fromUtf8(description));
    return record_bytes(r);
}

// Four families in the current layout, so the family file opens without conversion.
bool make_sample_families(const QString& folder, int year)
{
    QByteArray family_file;
    int number = 0;
    for (const sample_family& f : sample_families)
        family_file += family_bytes(f, ++number);

    QByteArray occupations = occupation_bytes("ONDW", "ONDERWYSER") +
                             occupation_bytes("VERPL", "VERPLEEGSTER") +
                             occupation_bytes("ING", "INGENIEUR") + occupation_bytes("BOER", "BOER");
    QByteArray codes =
        general_code_bytes("K", "NGK", "NED. GEREF. KERK") + general_code_bytes("K", "ANG", "ANGLIKAANS") +
        general_code_bytes("L", "ZA", "SUID-AFRIKA") + general_code_bytes("W", "W01", "WATERKLOOF") +
        general_code_bytes("B", "B1", "ROETE 1");

    const QByteArray marker = QStringLiteral("#%1-01-10#\r\n").arg(year).toLatin1();
    bool ok = create_folder_path(folder);
    ok = write_file(join_suite_path(folder, QStringLiteral("Gsn_Cmp_random.txt")), family_file) && ok;
    ok = write_file(join_suite_path(folder, QStringLiteral("gsncmp_convert.2016")), marker) && ok;
    ok = write_file(join_suite_path(folder, QStringLiteral("gsncmp_convert2.2016")), marker) && ok;
    ok = write_file(join_suite_path(folder, QStringLiteral("Brp_Dta_random.txt")), occupations) && ok;
    ok = write_file(join_suite_path(folder, QStringLiteral("Gsn_kde_random.txt")), codes) && ok;
    return ok;
}

// Texts blank, numbers 0, dates the zero date.
staff_general_record blank_staff_general_record()
{
    staff_general_record r;
    std::memset(static_cast<void*>(&r), ' ', sizeof r);
    r.birth_date = 0;
    r.reqv_level = 0;
    r.ict_level = 0;
    r.child_birth_dates.fill(0);
    r.salary = 0;
    r.tax_amount = 0;
    r.qualification_year.fill(0);
    r.department_appointment_date = 0;
    r.school_appointment_date = 0;
    r.appointment_date.fill(0);
    for (std::int16_t* years :
         {&r.years_at_school, &r.years_in_province, &r.years_outside_education, &r.years_in_education,
          &r.years_as_department_head, &r.years_as_deputy_principal, &r.years_as_senior_deputy,
          &r.years_as_principal})
        *years = 0;
    r.other_school_from_date.fill(0);
    r.other_school_to_date.fill(0);
    r.other_school_years.fill(0);
    r.taught_years.fill(0);
    r.activity_years.fill(0);
    r.outside_years.fill(0);
    return r;
}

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

// Two educators, one member of the administrative staff and a removed educator.
const sample_staff_member sample_staff[] = {
    {"1", "", "MNR", "Jan Pieter", "Smit", "M", "8001015009087", "10A", "", 1},
    {"2", "", "MEV", "Anna Maria", "Botha", "V", "8502020084082", "11B", "Annie", 2},
    {"3", "", "ME", "Thandi", "Nkosi", "V", "9003030123085", "ADMIN", "Thandi", 1},
    {"4", "D", "MNR", "Koos", "Venter", "M", "7004045123081", "12C", nullptr, 1},
};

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
        staff_additional_record a;
        std::memset(static_cast<void*>(&a), ' ', sizeof a);
        a.staff_code.set(QString::fromLatin1(m.post_number));
        a.post_level = m.post_level;
        a.preferred_name.set(QString::fromLatin1(m.preferred_name));
        a.highest_qualification_code = 0;
        a.professional_qualification_codes.fill(0);
        a.academic_qualification_codes.fill(0);
        a.qualification_detail_codes.fill(0);
        additional += record_bytes(a);
    }
    const auto in = [&](const char* name) { return join_suite_path(folder, QLatin1String(name)); };
    // The kept 2016 file marks the additional file as being in its current layout.
    return create_folder_path(folder) && write_file(in("prs_alg_random.txt"), general) &&
           write_file(in("prs_add_random.txt"), additional) && write_file(in("prs_add_2016_random.txt"), {});
}

} // namespace

bool make_sample_school(const sample_school_options& o)
{
    if (!QDir().mkpath(o.root))
        return false;
    set_drive_c(o.root);
    const QString general = QStringLiteral("C:\\KORVANDIS\\GENERAL\\G%1").arg(o.year);
    bool ok = true;
    for (const QString& folder :
         {QStringLiteral("C:\\Program Files (x86)\\TAVRO-RUVAVO"),
          QStringLiteral("C:\\ProgramData\\KORVANDIS"), QStringLiteral("C:\\KORVANDIS\\ADMIN"), general})
        ok = create_folder_path(folder) && ok;
    ok = write_file(general + QStringLiteral("\\skl_dta_random.txt"), sample_school_record(o)) && ok;
    if (o.families)
        ok = make_sample_families(
                 QStringLiteral("C:\\KORVANDIS\\ADMIN\\F%1").arg(o.year % 100, 2, 10, QLatin1Char('0')),
                 o.year) &&
             ok;
    if (o.staff)
        ok = make_sample_staff(QStringLiteral("C:\\KORVANDIS\\STAFF\\P%1").arg(o.year)) && ok;
    return ok;
}

} // namespace tavro
