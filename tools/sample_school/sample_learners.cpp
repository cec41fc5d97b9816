/*
 * Makes the learners of a grade and writes their files: the learner table, the records kept beside
 * it and the year's family file. grade_learners picks learners from the school roll or builds them
 * from their index n, write_learner_table adds a row for each and then moves the removed ones out,
 * and write_grade_side_files writes the records beside them. Generated values follow from n by
 * remainders, without random numbers, so a repeat gives the same learners. Table and side files
 * agree on learner numbers only when both get the same first_number.
 */
#include "tools/sample_school/sample_areas.h"

#include "common/datafiles/table_templates.h"
#include "common/marks/marks_record.h"
#include "common/marks/subject_allocation_record.h"
#include "common/records/family_record.h"
#include "common/records/hostel_record.h"
#include "common/records/learner_additional_record.h"
#include "common/records/learner_history_record.h"
#include "common/datafiles/data_file_keys.h"
#include "common/records/store_learner_record.h"
#include "platform/dbase/data_control.h"
#include "platform/dbase/dbase_table.h"
#include "platform/record_layout.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace tavro {

namespace {

constexpr std::array surnames{"BOTHA",    "VAN DER MERWE", "NKOSI",    "PIETERSE", "DU PLESSIS",
                              "MOKOENA",  "SMIT",          "JACOBS",   "NAIDOO",   "VENTER",
                              "DLAMINI",  "FOURIE",        "KRUGER",   "MOLOI",    "COETZEE",
                              "WILLIAMS", "STEYN",         "MAHLANGU", "LOUW",     "ERASMUS"};
constexpr std::array first_names{"ANNA MARIE", "JOHAN", "THANDI", "PIETER JACOBUS", "LERATO",
                                 "SIPHO",      "ELSA",  "DANIEL", "PRIYA",          "RUAN",
                                 "NOMSA",      "CHARL", "ZANELE", "KEVIN"};

constexpr std::array subject_codes{"AFR", "ENG", "WIS", "NWT", "GES", "AARD", "LO",  "REK",
                                   "EBW", "TEG", "MUS", "KUN", "DRA", "IT",   "TOER"};

// The family of learner n: two learners share one (parents' surname, initials and title).
struct family_key {
    QString surname;
    QString initials;
    QString title;
};

family_key family_of(int n)
{
    // Integer division pairs the learners: n = 6 and n = 7 both give f = 3, so PIETERSE, initials
    // DB and title MEV. The second initial moves on after 26 families, and the remainder keeps it
    // between B and Y.
    const int f = n / 2;
    return {QString::fromLatin1(surnames[static_cast<std::size_t>(f) % surnames.size()]),
            QStringLiteral("%1%2").arg(QChar(u'A' + f % 26)).arg(QChar(u'B' + (f / 26) % 24)),
            f % 3 == 0 ? QStringLiteral("MEV") : QStringLiteral("MNR")};
}

} // namespace

sample_learner generated_learner(const QString& grade, int n, int number, int year)
{
    const family_key family = family_of(n);
    sample_learner l;
    l.n = n;
    l.number = number;
    l.grade = grade;
    l.surname = family.surname;
    l.names = QString::fromLatin1(first_names[static_cast<std::size_t>(n) % first_names.size()]);
    l.parent_surname = family.surname;
    l.parent_initials = family.initials;
    l.parent_title = family.title;
    l.inactive = n % 5 == 4;
    l.gender = n % 2 == 0 ? QStringLiteral("V") : QStringLiteral("M");
    // A grade 10 learner of 2024 is born in 2008. The day stays between 1 and 28, so the date is
    // valid in February too.
    l.birth_date = QDate(year - 6 - grade.toInt(), n % 12 + 1, n % 28 + 1);
    l.admission_date = QDate(year - 1, 1, 15);
    // Class and gender both go by whether n is even, so a generated class A holds only V and class
    // B only M.
    l.class_code = grade + (n % 2 == 0 ? u'A' : u'B');
    l.language = n % 3 == 2 ? QStringLiteral("E") : QStringLiteral("A");
    // Always seven digits: n = 12 gives 5000092.
    l.id_tail = QStringLiteral("%1").arg(5000080 + n, 7, 10, QChar(u'0'));
    if (n % 10 == 0)
        l.remark = QStringLiteral("Sample remark on learner %1.").arg(number);
    return l;
}

namespace {

QString table_date(const QDate& date)
{
    return date.toString(u"yyyy/MM/dd");
}

void set_text_when_given(dbase_table& table, const char* field, const QString& text)
{
    // An empty text is skipped, which leaves the field as the new row has it.
    if (!text.isEmpty())
        table.set_field(QLatin1String(field), text);
}

void add_learner(dbase_table& table, const sample_learner& l, bool details)
{
    // The new row takes its values between add_new and update, so a field has to be set before the
    // update at the end.
    table.add_new();
    table.set_field(u"PD_VAN", l.surname);
    table.set_field(u"PD_NAME", l.names);
    table.set_field(u"PD_T_NR", l.number);
    table.set_field(u"PD_O_VAN", l.parent_surname);
    table.set_field(u"PD_O_VRLTR", l.parent_initials);
    table.set_field(u"PD_O_TITEL", l.parent_title);
    table.set_field(u"PD_AKTIEF", l.inactive ? QStringLiteral("*") : QString());
    table.set_field(u"PD_GESLAG", l.gender);
    table.set_field(u"PD_G_DATUM", table_date(l.birth_date));
    table.set_field(u"PD_T_DATUM", table_date(l.admission_date));
    table.set_field(u"PD_KLAS", l.class_code);
    table.set_field(u"PD_TAAL", l.language);
    table.set_field(u"PX_PRF_LNG", l.language);
    table.set_field(u"PD_ID_NR", l.id_tail);
    table.set_field(u"PX_T_NR", l.number);
    set_text_when_given(table, "PD_MEMO", l.remark);
    set_text_when_given(table, "PD_DOKTER", l.doctor);
    set_text_when_given(table, "PD_DR_TELE", l.doctor_phone);
    set_text_when_given(table, "PD_DR_FNDS", l.medical_aid);
    set_text_when_given(table, "PD_DR_F_NR", l.medical_aid_number);
    set_text_when_given(table, "PX_MMO_MDS", l.medical_note);
    set_text_when_given(table, "PX_MMO_O_B", l.parent_note);
    set_text_when_given(table, "PX_MMO_OND", l.teacher_note);
    // A family index of 0 or more brings the learner's own details along, and the details flag
    // then plays no part. Without one, the flag decides whether set_learner_details fills them in
    // from the grade and n.
    if (l.family >= 0) {
        table.set_field(u"PD_T_GRAAD", l.admission_grade);
        table.set_field(u"PD_POS_GSN", l.family_position);
        table.set_field(u"PD_JRE_ST", 1);
        table.set_field(u"PD_V_POS", l.guardian_post);
        set_text_when_given(table, "PD_SPAN", l.sport_team);
        set_text_when_given(table, "PD_SKOOL", l.previous_school);
        set_text_when_given(table, "PX_NOEMNM", l.preferred_name);
        set_text_when_given(table, "PX_SEL_NR", l.cell_number);
    } else if (details) {
        set_learner_details(table, l.grade, l.n);
    }
    table.update();
}

// Moves the removed learners' rows into the removed-learner file through the program's own
// removal, which blanks each row after its copy is stored.
bool remove_learners(const QString& folder, const std::vector<sample_learner>& learners)
{
    // A reference to the shared key entry, not a copy: the file number and record count are put
    // there before the removal runs, and the count returns to 0 at the end.
    auto& file = keys::PPLDEL;
    file.file_number = next_free_file_number(false);
    bool ok =
        open_random_file(file.file_number, join_suite_path(folder, QStringLiteral("Ppl_del_random.txt")),
                         file.record_length());
    // A failed open counts as no records; ok then also keeps the loop below from removing
    // anything.
    file.record_count = ok ? count_records(file.file_number) : 0;
    try {
        data_control control(QStringLiteral("ppl_dta"));
        control.set_database_name(folder);
        control.set_record_source(QStringLiteral("ppl_cmp"));
        control.refresh();
        for (std::size_t i = 0; ok && i < learners.size(); ++i) {
            if (!learners[i].removed)
                continue;
            // The index serves as the row because write_learner_table added one row for each
            // learner in this same order. Removed rows are blanked, not taken out, so the later
            // indexes still fit.
            control.recordset().move(static_cast<int>(i));
            store_learner_record(control);
        }
    } catch (const std::exception&) {
        ok = false;
    }
    // Reached after a caught exception as well, since the catch only clears ok.
    close_data_file(file.file_number);
    file.record_count = 0;
    return ok;
}

// A record of blanks throughout, as the sample's subject and marks records start before their
// learner number is set.
template <typename Record> Record blank_filled()
{
    Record record;
    // Fills every byte, those of number fields included, so a number left unset holds blanks and
    // not zero. The cast to void* tells the compiler that overwriting a class object byte by byte
    // is intended.
    std::memset(static_cast<void*>(&record), ' ', sizeof record);
    return record;
}

QString subject_code(int s)
{
    // s counts from 1, as the record slots do: 1 is AFR and 15 is TOER. The caller limits s to
    // that range.
    return QString::fromLatin1(subject_codes[static_cast<std::size_t>(s - 1)]);
}

// The family file of the year: one record a family of the grade's learners, in the current
// layout (both conversion markers written).
bool write_families(const sample_school_options& o, int learners)
{
    const QString folder = sample_family_folder(o.year);
    const QString path = join_suite_path(folder, QStringLiteral("Gsn_Cmp_random.txt"));
    if (!create_folder_path(folder))
        return false;
    // Earlier records are read back and kept, because the grades of a year share this file and
    // each one adds its families at the end.
    QByteArray file = read_file(path).value_or(QByteArray());
    // Steps of two visit each family once, matching the n / 2 in family_of. Five learners give n =
    // 0, 2 and 4, so three families numbered F1 to F3, the last with one learner.
    for (int n = 0; n < learners; n += 2) {
        const family_key family = family_of(n);
        auto record = zeroed_record<family_record>();
        record.surname.set(family.surname);
        record.initials.set(family.initials);
        record.title.set(family.title);
        record.reference_number.set(QStringLiteral("F%1").arg(n / 2 + 1));
        file += record_bytes(record);
    }
    // The layout markers are written only once the family file itself has been stored.
    return write_file(path, file) && write_family_layout_markers(folder, o.year);
}

} // namespace

// Subjects, marks of every subject, history and additional data of the grade's learners.
bool write_grade_side_files(const sample_school_options& o, const QString& grade, int first_number)
{
    const QString folder = sample_grade_folder(grade, o.year);
    // Limits the count to the codes there are, so that subject_code stays inside its array; a
    // negative option gives no subjects.
    const int subjects = std::clamp(o.subjects_per_learner, 0, static_cast<int>(subject_codes.size()));
    QByteArray allocations;
    QByteArray marks;
    QByteArray history;
    QByteArray additional;
    QByteArray hostel;
    for (int n = 0; n < o.learners_per_grade; ++n) {
        // The records keep learner numbers as float, which holds whole numbers exactly up to
        // 16,777,216.
        const auto number = static_cast<float>(first_number + n);

        auto allocation = blank_filled<subject_allocation_record>();
        allocation.VD_T_NR = number;
        for (int s = 1; s <= subjects; ++s) {
            const auto at = static_cast<std::size_t>(s);
            allocation.VD_A_VAK[at].set(subject_code(s));
            if (o.subject_posts) {
                // The post joins the subject and a group of learners: with three posts a subject,
                // n = 4 and s = 2 give 2 + 10 x 1 = 12. The max keeps the remainder from dividing
                // by zero when the option is 0.
                allocation.VD_A_POS[at].set(QString::number(s + 10 * (n % std::max(o.posts_per_subject, 1))));
                allocation.VD_A_KMB[at].set(QString::number(n % 3 + 1));
            }
        }
        allocations += record_bytes(allocation);

        for (int s = 1; s <= subjects; ++s) {
            auto mark = blank_filled<marks_record>();
            mark.PD_T_NR = number;
            mark.PD_VAK_NR.set(subject_code(s));
            // Marks run from 40 to 99: n = 2, s = 3 and slot = 1 give 40 + 52 % 60 = 92.
            for (std::size_t slot = 1; slot <= 5; ++slot)
                mark.PD_PNT[slot].set(
                    QString::number(40 + (n * 7 + s * 11 + static_cast<int>(slot) * 5) % 60));
            marks += record_bytes(mark);
        }

        auto h = blank_learner_history_record();
        h.PH_T_NR = number;
        // At most two years back, and no grade below 1: grade 2 gets one entry and grade 1 none. A
        // grade that is not a number converts to 0 and gets none either.
        for (int back = 1; back <= 2 && grade.toInt() - back > 0; ++back) {
            h.PH_STD[static_cast<std::size_t>(back)].set(QString::number(grade.toInt() - back));
            h.PH_JAAR.set(static_cast<std::size_t>(back), static_cast<std::int16_t>(o.year - back));
        }
        history += record_bytes(h);

        auto a = blank_learner_additional_record();
        a.admission_number = number;
        a.grade.set(grade);
        a.year.set(QString::number(o.year));
        a.allowance_flag = n % 9 == 0 ? -1 : 0;
        additional += record_bytes(a);

        // A quarter of the learners live in a hostel.
        if (n % 4 == 1) {
            auto k = zeroed_record<hostel_record>();
            k.KH_T_NR = number;
            // Of the hostel learners n = 1, 5, 9 and 13, the first and third are in NOORD and the
            // others in SUID.
            k.KH_KOSHUIS.set(n % 8 == 1 ? QStringLiteral("NOORD") : QStringLiteral("SUID"));
            k.KH_KAMER.set(QString::number(100 + n % 40));
            k.KH_WASGOED.set(QStringLiteral("W%1").arg(n % 50));
            blank_members(k, &hostel_record::KH_MEMO, &hostel_record::KH_MEMO);
            hostel += record_bytes(k);
        }
    }
    // The chain stops at the first file that fails, so the files after it, the family file among
    // them, are then not written.
    return write_file(folder + QStringLiteral("\\vak_dta_random.txt"), allocations) &&
           write_file(folder + QStringLiteral("\\pnt_dta_random.txt"), marks) &&
           write_file(folder + QStringLiteral("\\Ppl_hst_random.txt"), history) &&
           write_file(folder + QStringLiteral("\\Ppl_add_random.txt"), additional) &&
           write_file(folder + QStringLiteral("\\k_h_dta_random.txt"), hostel) &&
           write_families(o, o.learners_per_grade);
}

bool write_learner_table(const sample_school_options& o, const QString& grade,
                         const std::vector<sample_learner>& learners)
{
    const QString folder = sample_grade_folder(grade, o.year);
    if (!create_folder_path(folder))
        return false;
    const QString path = folder + QStringLiteral("\\ppl_cmp.dbf");
    try {
        create_dbase_table(path, learner_table_fields());
        // Held only inside the try block, so the exclusive open is given up before remove_learners
        // opens the same table through a data control.
        const auto table = dbase_table::open(path, dbase_open_mode::exclusive);
        for (const sample_learner& l : learners)
            add_learner(*table, l, o.learner_details);
    } catch (const dbase_error&) {
        return false;
    }
    // The removed-learner file is opened only when somebody was removed.
    const bool removals =
        std::any_of(learners.begin(), learners.end(), [](const sample_learner& l) { return l.removed; });
    return !removals || remove_learners(folder, learners);
}

std::vector<sample_learner> grade_learners(const sample_school_options& o, const school_roll& roll,
                                           const QString& grade, int first_number)
{
    std::vector<sample_learner> learners;
    // The roll's learners keep their order and their own numbers; first_number counts only for
    // generated ones.
    if (o.school_roll) {
        for (const sample_learner& l : roll.learners)
            if (l.grade == grade)
                learners.push_back(l);
        return learners;
    }
    // Learner n gets first_number + n, the same sum write_grade_side_files uses for its records.
    for (int n = 0; n < o.learners_per_grade; ++n)
        learners.push_back(generated_learner(grade, n, first_number + n, o.year));
    return learners;
}

QString sample_grade_folder(const QString& grade, int year)
{
    // Grade 10 in 2024 gives L1024 and grade 7 in 2005 gives L705; the year is padded to two
    // digits.
    return QStringLiteral("C:\\KORVANDIS\\ADMIN\\L%1%2").arg(grade).arg(year % 100, 2, 10, QChar(u'0'));
}

QString sample_family_folder(int year)
{
    return QStringLiteral("C:\\KORVANDIS\\ADMIN\\F%1").arg(year % 100, 2, 10, QChar(u'0'));
}

} // namespace tavro
