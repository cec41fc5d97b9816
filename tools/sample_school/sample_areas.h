#pragma once

// The areas of the sample school, one file each.

#include "tools/sample_school/sample_school.h"

#include <QDate>
#include <QString>

#include <array>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace tavro {

class dbase_table;

// Numbers from a fixed seed, the same on every platform and in every run.
class sample_random {
public:
    explicit sample_random(std::uint32_t seed) : m_state(seed == 0 ? 1 : seed) {}
    // A whole number from 0 to n - 1.
    int below(int n)
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return static_cast<int>(m_state % static_cast<std::uint32_t>(n));
    }
    bool chance(int percent) { return below(100) < percent; }
    template <typename T, std::size_t N> const T& pick(const std::array<T, N>& items)
    {
        return items[static_cast<std::size_t>(below(static_cast<int>(N)))];
    }

private:
    std::uint32_t m_state;
};

// What a learner row of the sample's learner tables holds.
struct sample_learner {
    int n = 0;      // place in the grade, from 0
    int number = 0; // admission number
    QString grade;
    QString surname;
    QString names;
    // The family key: the parents' surname, initials and title.
    QString parent_surname;
    QString parent_initials;
    QString parent_title;
    QString gender;   // "V" or "M"
    QString language; // "A" or "E"
    QDate birth_date;
    QDate admission_date;
    QString class_code;
    QString id_tail; // the identity number's last seven digits
    bool inactive = false;
    QString remark; // pd_memo
    // On the school roll only.
    int family = -1; // its family in the roll
    bool removed = false;
    QString admission_grade;
    int family_position = 0; // 1 the eldest of the family's learners
    QString guardian_post;
    QString sport_team;
    QString previous_school;
    QString preferred_name;
    QString cell_number;
    QString doctor;
    QString doctor_phone;
    QString medical_aid;
    QString medical_aid_number;
    QString medical_note;
    QString parent_note;
    QString teacher_note;
};

// A family of the school roll: the key its learners' parent fields name, the parents and the
// learners (places in school_roll::learners).
struct roll_family {
    QString surname;
    QString initials;
    QString title;
    QString language; // "A" or "E"
    QString parent1;
    QString parent2;
    QString occupation1;
    QString occupation2;
    int reference = 0;
    std::vector<int> learners;
};

// The demo school's families and learners: every grade's learners sorted by name, numbered on
// from 1001 in grade order, in classes taken in turn.
struct school_roll {
    std::vector<roll_family> families;
    std::vector<sample_learner> learners;
};

// The roll of the grades of a year; the same grades and year give the same roll.
school_roll make_school_roll(const QStringList& grades, int year);
// Learner n (from 0) of a generated grade: two learners a family, every fifth inactive.
sample_learner generated_learner(const QString& grade, int n, int number, int year);
// The learners of a grade: the roll's with the school roll, else the generated ones of the
// options (learners_per_grade of them, two a family, every fifth inactive).
std::vector<sample_learner> grade_learners(const sample_school_options& o, const school_roll& roll,
                                           const QString& grade, int first_number);
// A subject of the demo school: code, Afrikaans and English names, level ("*" degree, "#"
// diploma, blank neither).
struct demo_subject {
    const char* code;
    const char* afrikaans;
    const char* english;
    const char* level;
};

// An educator of the demo school and the subjects they teach.
struct demo_educator {
    const char* post_number;
    const char* title;
    const char* first_names;
    const char* surname;
    const char* gender;
    const char* id_number;
    const char* class_name;
    std::array<const char*, 3> subjects;
};

// One subject of a learner: its block (the time-table's line, also the allocation's
// combination) and the post number of the learner's teacher.
struct learner_subject {
    const demo_subject* subject;
    QChar block;
    int post;
};

std::span<const demo_educator> demo_educators();
// The subjects taught in a grade, in the order of the grade's subject file.
std::vector<const demo_subject*> grade_subjects(const QString& grade);
// A learner's subjects in allocation order: home language, first additional language,
// mathematics, then the others (grades 8 and 9 all alike; from grade 10 life orientation and
// three electives, one of each line).
std::vector<learner_subject> learner_subjects(const sample_learner& l);
// The post number of the educator who teaches the subject to the class; 0 for none.
int teacher_post(const QString& code, const QString& grade, const QString& class_code);

// The family file, family-learner file and their code files of the roll's families.
bool write_roll_families(const sample_school_options& o, const school_roll& roll);

// Four families in the current layout with their occupation and general code files.
bool make_sample_families(const QString& folder, int year);
// The two markers that say the family file of the folder is in the current layout, dated the
// 10th of January of the year.
bool write_family_layout_markers(const QString& folder, int year);
// The family-learner file of the year: one record a family of the grades' learners.
bool write_family_learners(const sample_school_options& o);
// The fees folder of a year: payment-type codes, three debtors (with a roll, every third family
// with its learners) with their accounts and transactions, the fee parameters, a bank account
// and a ledger item. With old_tables the codes, debtors and transactions stand as the older
// dBASE tables instead, to be converted.
bool make_sample_fees(const QString& folder, int year, bool old_tables, const school_roll* roll);
// The staff folder with a few staff members.
bool make_sample_staff(const QString& folder);
// The school roll's staff folder: the educators and the administrative, removed and inactive
// member, every detail page filled (addresses, bank, salary and tax, qualifications with their
// subjects, appointments, experience), remarks of some, the year's absences and their codes.
bool make_roll_staff(const QString& folder, int year);
// The time-table folder of a year: school record, staff file and post time-tables.
bool make_sample_timetable(const QString& folder);
// The time-table folder of the school roll's year: school record, every educator's staff
// record and post time-table with the periods they teach, and the learner roster files of
// grades 10 to 12 from each learner's subjects, blocks and teachers.
bool make_roll_timetable(const sample_school_options& o, const school_roll& roll);
// The learner roster files of a grade in the time-table folder of the year (L<grade><yy>): for
// each learner seven subjects with combination codes and post numbers, and a grid written over
// several lines in quotes.
bool write_grade_roster(const sample_school_options& o, const QString& grade, int first_number);
// The learner table ppl_cmp.dbf of a grade. A removed learner's row goes to the removed-learner
// file and is blanked, as the learner list administration removes one.
bool write_learner_table(const sample_school_options& o, const QString& grade,
                         const std::vector<sample_learner>& learners);
// Subjects, marks, history and additional data of a grade's learners, and their families.
bool write_grade_side_files(const sample_school_options& o, const QString& grade, int first_number);

// The cycles of a grade's cycle file, each a name and factor, and its tests, each feeding a
// cycle.
struct cycle_plan {
    struct test {
        QString name;
        float factor;
        int cycle;
    };
    std::vector<std::pair<QString, float>> cycles;
    std::vector<test> tests;
};
// The cycle file's one record: pi11_random.txt from 2014, pi1_random.txt before (four cycles,
// eight tests); and its name.
QByteArray cycle_file_bytes(const cycle_plan& plan, int year);
QString cycle_file_name(int year);
// A subject record of total 100 with its pass requirement in per cent.
QByteArray subject_record_bytes(const QString& code, const QString& afrikaans, const QString& english,
                                const QString& level, const QString& pass_percent);
// Levels 1 to 7 of the current scale, the lowest first; with their descriptions in both
// languages when described.
QByteArray level_table_bytes(bool described);

// The marks option's files of a grade.
bool write_grade_marks(const sample_school_options& o, const QString& grade,
                       const std::vector<sample_learner>& learners);

// The subject list, cycle file and level table of a grade (write_academic_settings).
bool write_academic_settings(const sample_school_options& o, const QString& grade);

// The learner browser's extra details of learner n (from 0) on the table's current new row.
void set_learner_details(dbase_table& table, const QString& grade, int n);
// A class of a grade: its learners (the active ones apart), class teacher and guardian post.
struct sample_class {
    QString code;
    int learners = 0;
    int active = 0;
    QString teacher;
    QString guardian_post;
};
// The class teacher of class A (index 0) or B (1) of a generated grade.
QString generated_class_teacher(int index);
// The classes of a grade's learners, in order of their codes.
std::vector<sample_class> grade_classes(const std::vector<sample_learner>& learners);
// The class and guardian-post tables of a grade and its post file v_p_dta_random.txt: classes
// A and B, or with the school roll the grade's own classes named after their class teachers.
bool write_grade_code_tables(const sample_school_options& o, const QString& grade,
                             const std::vector<sample_learner>& learners);
// The photos of a grade's learners: with learner_photos a JPEG of every learner (of the school
// roll all but every ninth), else a bitmap of every third learner and a JPEG of a few others.
bool write_grade_photos(const sample_school_options& o, int first_number);
// An attendance file sb_random.txt of a grade: a record for each learner with every kind of
// day mark.
bool write_grade_attendance(const sample_school_options& o, const QString& grade, int first_number);
// The class file kls_dta_random.txt of a grade: classes <grade>A and <grade>B, or with the
// school roll the grade's own classes, each described by its class teacher.
bool write_grade_classes(const sample_school_options& o, const QString& grade,
                         const std::vector<sample_learner>& learners = {});
// The register-duty file sbp_random.txt of the staff folder: each class of the grades every
// week, with one day of each week not done.
bool write_register_duty(const sample_school_options& o, const QString& staff_folder);
// The month calendars of a year in both languages, the fixed public holidays noted, with
// school holidays the weekdays between the terms as well.
bool write_month_calendars(const QString& folder, int year, bool school_holidays);
// The grade's files the learner documents read: attendance (when the attendance option has
// not written it), behaviour and extra-mural entries (every learner's last extra-mural entry
// undated) and the subject file.
bool write_grade_document_files(const sample_school_options& o, const QString& grade, int first_number);
// The attendance code, extra-mural code, behaviour code and school code files of the general folder that the
// learner documents read; a file already there is kept.
// With both languages the behaviour codes carry their English texts and short codes too.
bool write_document_code_files(const QString& general_folder, bool both_languages);
// The leaver_settings option's pictures, letterheads, options and card layout.
bool write_leaver_settings(const sample_school_options& o, const QString& program_folder);
// The sport-team and school code files of the general folder.
bool write_school_code_files(const QString& general_folder);

// sample_settled.cpp: what the programs' first look writes (sample_school_options::settled).
bool settle_sample_school(const sample_school_options& o);
// sample_first_look.cpp: the grade chosen as the grade and year chooser chooses it, and with
// marks every learner's marks sheet opened, which stores the system's verdicts.
bool open_sample_grade(const sample_school_options& o, const QString& grade);

} // namespace tavro
