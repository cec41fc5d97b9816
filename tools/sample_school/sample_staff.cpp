/*
 * Writes the staff folder of the sample school, either as a small fixed staff (make_sample_staff)
 * or as the full staff that goes with a school roll (make_roll_staff). Both build each data file
 * in memory as records joined end to end and then write it in one go. For the roll, roll_members
 * merges the demo educators with the fixed staff, and a member's position in that list drives the
 * invented details, so the same list and year give the same files. The post number ties a member's
 * records together across the files.
 */
#include "tools/sample_school/sample_areas.h"

#include "common/records/attendance_code_record.h"
#include "common/records/staff_general_record.h"
#include "common/records/staff_lists.h"
#include "common/records/staff_records.h"
#include "platform/record_layout.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "platform/value.h"

#include <QDate>
#include <QStringList>

#include <algorithm>
#include <cstring>

namespace tavro {

namespace {

// The pointers refer to string literals, so a row owns nothing. Both builders read these rows, but
// only make_sample_staff keeps the removed member.
struct sample_staff_member {
    const char* post_number;
    // Empty for a member in service, "D" for a removed one and "*" for an inactive one.
    // roll_members leaves out the rows with "D".
    const char* status_mark;
    const char* title;
    const char* first_names;
    const char* surname;
    const char* gender;
    const char* id_number;
    // The text "ADMIN" marks the other staff; roll_members then puts an "A" before the post
    // number.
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

// A staff member of the school roll's staff: the educators and the three others above.
struct roll_member {
    // The fields are filled by position in roll_members, so their order has to match both
    // initialiser lists there.
    QString post_number;
    QString status_mark;
    QString title;
    QString first_names;
    QString surname;
    QString gender;
    QString id_number;
    QString class_name;
    // Stays empty for the members taken from sample_staff. The general and additional records then
    // use their administrative wording.
    QStringList subjects;
    std::int16_t post_level = 1;
};

// Educators come first and the remaining sample staff after them. make_roll_staff uses the
// position in this list to vary the details, so inserting or moving a member changes the generated
// data of everyone behind it.
std::vector<roll_member> roll_members()
{
    std::vector<roll_member> members;
    for (const demo_educator& e : demo_educators()) {
        roll_member m{QString::fromLatin1(e.post_number),
                      QString(),
                      QString::fromLatin1(e.title),
                      QString::fromLatin1(e.first_names),
                      QString::fromLatin1(e.surname),
                      QString::fromLatin1(e.gender),
                      QString::fromLatin1(e.id_number),
                      QString::fromLatin1(e.class_name),
                      {},
                      1};
        // Unused places in the educator's subject array are null and are skipped.
        for (const char* s : e.subjects)
            if (s)
                m.subjects << QString::fromLatin1(s);
        members.push_back(m);
    }
    // The department heads of languages and sciences.
    members[1].post_level = 2;
    // Both heads are picked by position counted from 0, so demo_educators has to supply at least
    // eight entries, and reordering them moves the post level to someone else.
    members[7].post_level = 2;
    for (const sample_staff_member& s : sample_staff) {
        QString post = QString::fromLatin1(s.post_number);
        // An educator who already holds the post number wins over the sample row. The comparison
        // uses the bare number, so it has to come before the "A" is added: "3" is compared as "3"
        // and only then becomes "A3".
        if (std::any_of(members.begin(), members.end(),
                        [&](const roll_member& m) { return m.post_number == post; }))
            continue;
        // As the staff list and its exit rewrite leave them: a member of the other staff has
        // an "A" before the post number, and a removed member is gone.
        if (QLatin1String(s.status_mark) == u"D")
            continue;
        if (QLatin1String(s.class_name) == u"ADMIN")
            post.prepend(u'A');
        members.push_back({post,
                           QString::fromLatin1(s.status_mark),
                           QString::fromLatin1(s.title),
                           QString::fromLatin1(s.first_names),
                           QString::fromLatin1(s.surname),
                           QString::fromLatin1(s.gender),
                           QString::fromLatin1(s.id_number),
                           QString::fromLatin1(s.class_name),
                           {},
                           s.post_level});
    }
    return members;
}

// Turns a calendar date into the serial number that the record's date fields hold. The parts have
// to form a real date.
double day(int year, int month, int d)
{
    return serial_of_date(QDate(year, month, d));
}

// Everything the staff detail pages show, as a staff product fills it in.
staff_general_record full_general_record(const roll_member& m, int i, int year)
{
    // Gender, title and ID number steer the details below, so that the maiden name, languages,
    // spouse and dates agree with the person.
    const bool woman = m.gender == u"V";
    const bool afrikaans = m.title == u"MNR" || m.title == u"MEV" || m.title == u"ME";
    // The ID number starts with the birth date as two digits each of year, month and day, and the
    // century is taken as 1900. "8502020084082" gives 1985 here and 2 February 1985 in the birth
    // date below.
    const int born = 1900 + m.id_number.left(2).toInt();
    auto g = blank_staff_general_record();
    g.post_number.set(m.post_number);
    g.status_mark.set(m.status_mark);
    g.title.set(m.title);
    g.first_names.set(m.first_names);
    g.surname.set(m.surname);
    g.gender.set(m.gender);
    g.id_number.set(m.id_number);
    g.birth_date = day(born, m.id_number.mid(2, 2).toInt(), m.id_number.mid(4, 2).toInt());
    // Only women whose title is neither ME nor MS get a maiden name, which alternates with the
    // position in the list.
    if (woman && m.title != u"ME" && m.title != u"MS")
        g.maiden_name.set(i % 2 == 0 ? QStringLiteral("Du Toit") : QStringLiteral("Nel"));
    // The step of 1379 gives each member a different number: position 0 has 51234000 and position
    // 1 has 51235379.
    g.persal_number.set(QStringLiteral("%1").arg(51234000 + i * 1379, 8, 10, QChar(u'0')));
    // Every third member, starting at position 2, gets "O" and so has no spouse or children filled
    // in below.
    g.marital_status.set(i % 3 == 2 ? QStringLiteral("O") : QStringLiteral("G"));
    g.breadwinner_mark.set(i % 2 == 0 ? QStringLiteral("J") : QStringLiteral("N"));
    g.union_name.set(QStringLiteral("KORVANDIS ONDERWYSERSUNIE"));
    g.appointing_body.set(i % 6 == 5 ? QStringLiteral("B") : QStringLiteral("O"));
    g.population_group.set(QString::number(i % 5 + 1));
    g.home_language.set(afrikaans ? QStringLiteral("1") : QStringLiteral("2"));
    g.tenure.set(i % 7 == 6 ? QStringLiteral("T") : QStringLiteral("P"));
    g.language_ability.set(QStringLiteral("A/E"));
    g.reqv_level = static_cast<std::int16_t>(13 + i % 2);
    // "ADMIN" is filled in only when both class and subjects are missing. An educator without a
    // class keeps an empty class name, and the register class is never replaced.
    g.class_name.set(m.class_name.isEmpty() && m.subjects.isEmpty() ? QStringLiteral("ADMIN") : m.class_name);
    g.register_class.set(m.class_name);
    g.postal_address_1.set(QStringLiteral("POSBUS %1").arg(400 + i * 3));
    g.postal_address_2.set(QStringLiteral("KORVANDIS"));
    g.postal_code.set(QStringLiteral("0181"));
    g.home_address_1.set(QStringLiteral("%1 LOUISLAAN").arg(2 + i * 5));
    g.home_address_2.set(QStringLiteral("KORVANDISRAND"));
    g.home_postal_code.set(QStringLiteral("0181"));
    g.home_phone.set(QStringLiteral("012 555 %1").arg(4100 + i * 11));
    g.work_phone.set(QStringLiteral("012 555 0100"));
    // The remainder is taken before the addition, which keeps the sum between 31000000 and
    // 39999998 and so at eight digits. Position 1 gives 31090127 and the number 0831090127.
    g.cell_phone.set(QStringLiteral("08%1").arg(31000000 + i * 90127 % 8999999, 8, 10, QChar(u'0')));
    g.language_mark.set(afrikaans ? QStringLiteral("A") : QStringLiteral("E"));
    g.church.set(afrikaans ? QStringLiteral("NGK") : QStringLiteral("ANG"));
    // Takes the first of the first names and drops the spaces in the surname, so "Pieter Johannes"
    // and "De Wet" become "pieter.dewet" before the @ sign.
    g.email_address.set(m.first_names.section(u' ', 0, 0).toLower() + u'.' +
                        m.surname.toLower().remove(u' ') + QStringLiteral("@korvandis.example"));
    g.ict_level = static_cast<std::int16_t>(1 + i % 3);
    // Reads back the marital status set above, so that assignment has to come first.
    if (g.marital_status.get() == u"G") {
        g.spouse_name.set(woman ? QStringLiteral("Johan ") + m.surname
                                : QStringLiteral("Marie ") + m.surname);
        // Thirteen digits do not fit in 32 bits, so the sum is made in long long. Position 1 gives
        // 7806125001083.
        g.spouse_id_number.set(QStringLiteral("%1").arg(7806125000083LL + i * 1000, 13, 10, QChar(u'0')));
        g.spouse_home_phone.set(g.home_phone.get());
        g.spouse_cell_phone.set(QStringLiteral("07%1").arg(24000000 + i * 3301, 8, 10, QChar(u'0')));
        g.spouse_work_phone.set(QStringLiteral("012 444 %1").arg(2000 + i * 7));
        g.child_names[1].set(QStringLiteral("Anke"));
        // The list position shifts the year, month and day, with the remainders keeping the months
        // between 3 and 11 and the days between 5 and 24, so the date exists in every year. The
        // second child's days end at 26 for the same reason.
        g.child_birth_dates.set(1, day(2012 + i % 4, 3 + i % 9, 5 + i % 20));
        g.child_names[2].set(QStringLiteral("Ruben"));
        g.child_birth_dates.set(2, day(2015 + i % 4, 1 + i % 11, 2 + i % 25));
    }
    g.medical_aid_name.set(QStringLiteral("KORVANDIS MEDIESE FONDS"));
    g.medical_aid_number.set(QStringLiteral("KMF%1").arg(88012 + i * 37));
    g.medical_aid_main_member.set(m.first_names + u' ' + m.surname);
    g.main_member_id_number.set(m.id_number);
    g.contact_person.set(afrikaans ? QStringLiteral("Susan Botha") : QStringLiteral("Peter Adams"));
    g.contact_number.set(QStringLiteral("082 555 %1").arg(6000 + i * 13));
    // Bank, salary and tax.
    g.bank_name.set(QStringLiteral("KORVANDIS SPAARBANK"));
    g.branch_number.set(QStringLiteral("250655"));
    g.bank_phone.set(QStringLiteral("012 555 7000"));
    g.bank_fax.set(QStringLiteral("012 555 7001"));
    g.bank_contact_person.set(QStringLiteral("Mev L. Pretorius"));
    g.account_type.set(i % 2 == 0 ? QStringLiteral("TJEK") : QStringLiteral("SPAAR"));
    g.account_number.set(QStringLiteral("62%1").arg(10203040 + i * 9091));
    g.tax_number.set(QStringLiteral("01%1").arg(23456780 + i * 113));
    // Follows the appointing body set above: "B", which every sixth member has from position 5 on,
    // gives "J".
    g.contract_mark.set(g.appointing_body.get() == u"B" ? QStringLiteral("J") : QStringLiteral("N"));
    // The highest value is 24500 + 850 x 8 = 31300, which still fits the 16-bit field. A larger
    // base or step could pass its limit of 32767.
    g.salary = static_cast<std::int16_t>(24500 + 850 * (i % 9));
    g.tax_deduction_mark.set(QStringLiteral("J"));
    // A fifth of the salary in whole numbers, so 24500 gives 4900.
    g.tax_amount = static_cast<std::int16_t>(g.salary / 5);
    g.payment_type.set(QStringLiteral("E"));
    g.account_holder.set(m.first_names + u' ' + m.surname);
    // Qualifications: an academic degree, a professional one and its kind; the codes of the
    // additional record name them.
    const int graduated = born + 22;
    // The years count from graduation at 22. Someone born in 1980 has 2002 as that year, and the
    // rows carry 2001, 2002 and 2006.
    const struct {
        const char* kind;
        const char* institution;
        int year;
        const char* subjects;
    } qualifications[] = {
        {"A", "UNIVERSITEIT VAN KORVANDIS", graduated - 1, "WISKUNDE, FISIKA"},
        {"P", "UNIVERSITEIT VAN KORVANDIS", graduated, "ONDERWYS"},
        {"D", "RANDVIEW COLLEGE OF EDUCATION", graduated + 4, "VAKDIDAKTIEK"},
    };
    std::size_t q = 0;
    for (const auto& row : qualifications) {
        // q is raised before the test, so it is both the row's number and its slot, and slot 0
        // stays unused. The third row is kept only for positions 0, 3, 6 and so on; the others
        // stop after two.
        if (++q == 3 && i % 3 != 0)
            break;
        g.qualification[q].set(QString::fromLatin1(row.kind));
        g.qualification_institution[q].set(QString::fromLatin1(row.institution));
        g.qualification_year.set(q, static_cast<std::int16_t>(row.year));
        g.qualification_subjects[q].set(m.subjects.isEmpty() ? QStringLiteral("ADMINISTRASIE")
                                                             : QString::fromLatin1(row.subjects));
        g.qualification_kind[q].set(QString::number(q));
    }
    g.sace_number.set(QStringLiteral("%1").arg(1020300 + i * 271));
    g.highest_qualification.set(QStringLiteral("REQV %1").arg(g.reqv_level));
    // Appointments and experience.
    const int started = graduated + 1;
    // Joining this school is put at least two years after the first appointment, so that the time
    // at the earlier school is never empty. For a start in 2003, year 2026 and position 0 it is
    // the larger of 2005 and 2022, so 2022.
    const int here = std::max(started + 2, year - 4 - i % 12);
    g.department_appointment_date = day(started, 1, 15);
    g.school_appointment_date = day(here, 1, 15);
    g.appointment_institution[1].set(QStringLiteral("LAERSKOOL DIE WILGERS"));
    g.appointment_post_type[1].set(QStringLiteral("ONDERWYSER"));
    g.appointment_tenure[1].set(QStringLiteral("T"));
    g.appointment_date.set(1, g.department_appointment_date);
    g.appointment_institution[2].set(QStringLiteral("HOERSKOOL KORVANDIS"));
    g.appointment_post_type[2].set(m.post_level > 1 ? QStringLiteral("DEPARTEMENTSHOOF")
                                                    : QStringLiteral("ONDERWYSER"));
    g.appointment_tenure[2].set(QStringLiteral("P"));
    g.appointment_date.set(2, g.school_appointment_date);
    // The counts of years come from the same two dates. With a start in 2003 and this school from
    // 2022, the year 2026 gives 4 years here and 23 in education.
    g.years_at_school = static_cast<std::int16_t>(year - here);
    g.years_in_province = static_cast<std::int16_t>(year - started);
    g.years_in_education = static_cast<std::int16_t>(year - started);
    g.years_outside_education = static_cast<std::int16_t>(i % 3);
    g.years_as_department_head = static_cast<std::int16_t>(m.post_level > 1 ? 3 + i % 4 : 0);
    g.other_school_institution[1].set(QStringLiteral("LAERSKOOL DIE WILGERS"));
    g.other_school_from_date.set(1, g.department_appointment_date);
    // The earlier school ends in December of the year before this one starts, so the two periods
    // do not overlap.
    g.other_school_to_date.set(1, day(here - 1, 12, 15));
    g.other_school_years.set(1, static_cast<std::int16_t>(here - started));
    std::size_t t = 0;
    for (const QString& subject : m.subjects) {
        // t is raised first, so the subjects fill the slots from 1, and the loop stops before it
        // would step past the last slot. Further subjects are left out.
        if (++t >= g.taught_subject.size())
            break;
        g.taught_subject[t].set(subject);
        g.taught_grade[t].set(t % 2 == 1 ? QStringLiteral("12") : QStringLiteral("10"));
        // Gives between 3 and 10 years: the first subject of position 0 gets 3 + 1 = 4.
        g.taught_years.set(t, static_cast<std::int16_t>(3 + (i + static_cast<int>(t)) % 8));
    }
    static constexpr std::array activities{"RUGBY", "NETBAL", "KOOR", "DEBAT", "ATLETIEK", "HOKKIE"};
    // The six activities are dealt out in turn, so position 6 gets the first one again.
    g.activity_name[1].set(QString::fromLatin1(activities[static_cast<std::size_t>(i) % activities.size()]));
    g.activity_team[1].set(QStringLiteral("EERSTE SPAN"));
    g.activity_years.set(1, static_cast<std::int16_t>(2 + i % 6));
    g.outside_place[1].set(QStringLiteral("KORVANDIS SPORTRAAD"));
    g.outside_position[1].set(QStringLiteral("SEKRETARIS"));
    g.outside_years.set(1, static_cast<std::int16_t>(1 + i % 4));
    return g;
}

// Goes with the general record of the same member: staff_code repeats its post number, and the
// qualification codes sit in the slots of the qualifications they belong to.
staff_additional_record full_additional_record(const roll_member& m, int i)
{
    auto a = blank_staff_additional_record();
    a.staff_code.set(m.post_number);
    a.post_level = m.post_level;
    a.preferred_name.set(m.first_names.section(u' ', 0, 0));
    a.education_type.set(QStringLiteral("3"));
    a.highest_qualification_code = static_cast<std::int16_t>(2 + i % 2);
    a.staff_category.set(m.subjects.isEmpty() ? QStringLiteral("ADMINISTRATIEF")
                                              : QStringLiteral("OPVOEDER"));
    // Members who teach WIS get code 2 and all others get 1.
    a.academic_qualification_codes.set(1, static_cast<std::int16_t>(m.subjects.contains(u"WIS") ? 2 : 1));
    a.professional_qualification_codes.set(2, static_cast<std::int16_t>(i % 2 == 0 ? 5 : 6));
    a.qualification_detail_codes.set(3, 19);
    return a;
}

// The subjects a member teaches, with the qualification subjects behind each.
staff_subjects_record subjects_record(const roll_member& m, int i)
{
    staff_subjects_record r;
    // Text fields have to be blank rather than zero, so the whole record is filled with spaces
    // first. The number fields would then hold space bytes as a value, which is why the four
    // arrays below are set to 0 afterwards.
    std::memset(static_cast<void*>(&r), ' ', sizeof r);
    r.table_years_training.fill(0);
    r.table_years_teaching.fill(0);
    r.years_training.fill(0);
    r.years_teaching.fill(0);
    r.staff_code.set(m.post_number);
    int entry = 0;
    for (const QString& subject : m.subjects) {
        // The count is raised before use, so the first subject goes to slot 1. The same number
        // selects its rows in the table below.
        const auto e = static_cast<std::size_t>(++entry);
        r.subject_code[e].set(subject);
        r.subject_grade[e].set(QStringLiteral("12"));
        r.years_training.set(e, 3);
        r.years_teaching.set(e, static_cast<std::int16_t>(4 + (i + entry) % 9));
        // Each subject takes two table rows: row 1 for grade 10 with 2 years of training and row 2
        // for grade 12 with 3. staff_subject_table_index turns subject and row into one index.
        for (int row = 1; row <= 2; ++row) {
            const std::size_t at = staff_subject_table_index(entry, row);
            r.table_subject_code[at].set(subject);
            r.table_subject_grade[at].set(row == 1 ? QStringLiteral("10") : QStringLiteral("12"));
            r.table_years_training.set(at, static_cast<std::int16_t>(row + 1));
            // Gives between 2 and 8 years: position 0 has 3 in row 1 and 4 in row 2.
            r.table_years_teaching.set(at, static_cast<std::int16_t>(2 + (i + row) % 7));
        }
    }
    return r;
}

// A day away now and then, with its reason; every member's record marks the other days ".".
staff_absence_record absence_record(const roll_member& m, int i, int year)
{
    auto r = zeroed_record<staff_absence_record>();
    r.staff_code.set(m.post_number);
    // Marks every slot, including slot 0 and any slots after the year's last day, so that no mark
    // is left as a zero byte.
    for (std::size_t p = 0; p < r.day_marks.size(); ++p) {
        r.day_marks[p].set(u".");
        r.day_reasons[p].set(u"..");
    }
    // The seed depends only on the year and the list position, so a rebuild gives the same
    // absences. The product wraps around in 32 unsigned bits, and the multiplier spreads
    // neighbouring seeds apart.
    sample_random random(static_cast<std::uint32_t>(year * 100 + i + 7) * 2654435761u);
    // d is the day of the year and also the slot: 1 is 1 January and 32 is 1 February. A leap year
    // runs to 366.
    for (int d = 1; d <= QDate(year, 12, 31).dayOfYear(); ++d) {
        const QDate date = QDate(year, 1, 1).addDays(d - 1);
        // Weekends, July and December keep their dots. They are skipped before a number is drawn,
        // so changing this test shifts the draws for all later days.
        if (date.dayOfWeek() >= 6 || date.month() == 12 || date.month() == 7)
            continue;
        // One draw decides the day: 0 and 1 give "a" with a reason, 2 gives "l" and leaves the
        // reason as dots, and 3 gives "v" only for positions 1, 5, 9 and so on. Other days stay
        // unmarked.
        const int roll = random.below(100);
        const auto at = static_cast<std::size_t>(d);
        if (roll < 2) {
            r.day_marks[at].set(u"a");
            // The reason is two characters wide, so the single digit has a space before it. The
            // extra draw happens only on these days and moves the sequence on for the days that
            // follow.
            r.day_reasons[at].set(QStringLiteral(" %1").arg(random.chance(70) ? 1 : 2));
        } else if (roll < 3) {
            r.day_marks[at].set(u"l");
        } else if (roll < 4 && i % 4 == 1) {
            r.day_marks[at].set(u"v");
            r.day_reasons[at].set(u" 3");
        }
    }
    return r;
}

// Returns the four code records joined in table order, so reordering the rows changes each code's
// place in sbi_kde_random.txt.
QByteArray staff_attendance_codes()
{
    const char* const codes[][2] = {{"SIEK", "SIEKTE MET SERTIFIKAAT"},
                                    {"FAMILIE", "FAMILIEVERANTWOORDELIKHEID"},
                                    {"STUDIE", "STUDIEVERLOF"},
                                    {"AMPTELIK", "AMPTELIKE SAKE"}};
    QByteArray bytes;
    for (const auto& c : codes) {
        auto record = zeroed_record<attendance_code_record>();
        record.SBI_TIPE.set(QString::fromLatin1(c[0]));
        record.SBI_BESK.set(QString::fromLatin1(c[1]));
        bytes += record_bytes(record);
    }
    return bytes;
}

} // namespace

// The name index as the staff browser's exit rewrite builds it: the post number and the title,
// first name and surname.
staff_teaching_record name_index_record(const roll_member& m)
{
    staff_teaching_record record;
    // Fills the record with spaces, so whatever is not set below reads as blank text.
    std::memset(static_cast<void*>(&record), ' ', sizeof record);
    record.staff_code.set(m.post_number);
    // The first word is taken from a copy, so the member's own first names stay whole. "MNR", "Jan
    // Pieter" and "Smit" give "MNR Jan Smit".
    QString names = m.first_names;
    record.staff_name.set(m.title + u' ' + first_word_of(names) + u' ' + m.surname);
    return record;
}

// Adds one record a member to each of the five buffers in the same pass, so a record's place is
// the same in all five files. Those files are written after the loop, the remarks during it.
bool make_roll_staff(const QString& folder, int year)
{
    QByteArray general;
    QByteArray additional;
    QByteArray subjects;
    QByteArray absences;
    QByteArray name_index;
    // Made before the loop because the remark files go into this subfolder.
    bool ok = create_folder_path(join_suite_path(folder, QStringLiteral("opmerkings")));
    int i = 0;
    for (const roll_member& m : roll_members()) {
        general += record_bytes(full_general_record(m, i, year));
        name_index += record_bytes(name_index_record(m));
        additional += record_bytes(full_additional_record(m, i));
        subjects += record_bytes(subjects_record(m, i));
        absences += record_bytes(absence_record(m, i, year));
        // The members at positions 0, 4, 8 and so on get a remark, in a file whose extension is
        // their post number.
        if (i % 4 == 0) {
            const QByteArray remark = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 " +
                                      m.first_names.toLatin1() + " " + m.surname.toLatin1() +
                                      " leads the grade meetings this year.\\par}";
            ok = write_file(join_suite_path(folder, QStringLiteral("opmerkings\\personeel_opmerkings.") +
                                                        m.post_number),
                            remark) &&
                 ok;
        }
        ++i;
    }
    const auto in = [&](const char* name) { return join_suite_path(folder, QLatin1String(name)); };
    // The first write that fails ends the chain and the files after it are not written. ok stands
    // last, so a failed remark does not hold back the data files but still makes the result false.
    // The files given {} are created empty.
    return write_file(in("prs_alg_random.txt"), general) &&
           write_file(in("prs_add_random.txt"), additional) &&
           write_file(in("prs_add_2016_random.txt"), {}) && write_file(in("prs_vak_random.txt"), subjects) &&
           write_file(in("prs_afw_random.txt"), absences) && write_file(in("prs_nme_random.txt"), name_index) &&
           write_file(in("lurits_random.txt"), {}) &&
           write_file(in("sbi_kde_random.txt"), staff_attendance_codes()) && ok;
}

// Writes the fixed staff as it stands, with the removed and the inactive member included and only
// a few fields filled in.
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
        // Only nullptr skips the additional record; an empty name still gets one. The general file
        // therefore holds five records and the additional file four, so post 5 is fifth in one and
        // fourth in the other and has to be found by its post number.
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
