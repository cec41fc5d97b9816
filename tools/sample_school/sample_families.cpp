#include "tools/sample_school/sample_areas.h"

#include "common/records/family_code_records.h"
#include "common/records/family_file.h"
#include "platform/record_layout.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "platform/value.h"

#include <QDate>

namespace tavro {

namespace {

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

} // namespace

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

    bool ok = create_folder_path(folder);
    ok = write_file(join_suite_path(folder, QStringLiteral("Gsn_Cmp_random.txt")), family_file) && ok;
    ok = write_family_layout_markers(folder, year) && ok;
    ok = write_file(join_suite_path(folder, QStringLiteral("Brp_Dta_random.txt")), occupations) && ok;
    ok = write_file(join_suite_path(folder, QStringLiteral("Gsn_kde_random.txt")), codes) && ok;
    return ok;
}

bool write_family_layout_markers(const QString& folder, int year)
{
    const QByteArray marker = QStringLiteral("#%1-01-10#\r\n").arg(year).toLatin1();
    return write_file(join_suite_path(folder, QStringLiteral("gsncmp_convert.2016")), marker) &&
           write_file(join_suite_path(folder, QStringLiteral("gsncmp_convert2.2016")), marker);
}

} // namespace tavro
