#pragma once

#include <QString>
#include <QStringList>

namespace tavro {

struct sample_school_options {
    QString root{};  // host folder that becomes drive C:
    int year = 2026; // the working year
    QString school_name = QStringLiteral("HOëRSKOOL KORVANDIS");
    QString school_number = QStringLiteral("500123456");
    QString province_code = QStringLiteral("GP");
    // The school's grades in its school record (up to 20), each its own print name.
    QStringList school_grades = {QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("10"),
                                 QStringLiteral("11"), QStringLiteral("12")};
    // The year's family folder (ADMIN\F<yy>) with a few families in the current layout, their
    // occupation and general code files.
    bool families = true;
    // The staff folder KORVANDIS\STAFF\P<year> with a few staff members.
    bool staff = false;
    // The year's family-learner file Gsn_Ppl_random.txt in the family folder: one record a
    // family of the grades' learners (the parents' surname, initials and title of the learner
    // table), which the learner list's family dialog lists.
    bool family_learners = false;
    // The learners come from a roll of families instead: about twenty a grade in two or three
    // classes, in both languages and genders, named by name and parent key in the family file
    // (which then holds the roll's families, some with learners in several grades, and their
    // remarks), with medical notes and remarks on some; grades 8 to 11 have inactive learners
    // and grade 9 a removed one. learners_per_grade is then not used.
    bool school_roll = false;
    // Grades whose learner table ppl_cmp.dbf is written, each in the folder L<grade><yy>.
    QStringList grades = {QStringLiteral("11"), QStringLiteral("12")};
    // Learners a grade: two classes (<grade>A and <grade>B), every fifth learner inactive,
    // two learners a family.
    int learners_per_grade = 6;
    // Also the side files of each grade: the families of its learners (added to the family
    // file), subjects, marks of every subject, history and additional data.
    bool grade_files = false;
    // Up to 15: the ten sample subjects, then MUS, KUN, DRA, IT and TOER (which the subject
    // list then holds as well).
    int subjects_per_learner = 7;
    // With the grade files: each subject allocation's post number (s for the even learners and
    // s + 10 for the odd ones, s the subject's place) and combination (1 to 3 in turn).
    bool subject_posts = false;
    // The post numbers of each subject with subject_posts: learner n takes subject s at post
    // s + 10 x (n mod posts_per_subject).
    int posts_per_subject = 2;
    // What the learner browser shows besides the learner table: each learner's preferred name,
    // cell number, guardian post, sport team and previous school; the class and guardian-post
    // tables of each grade; the year's sport-team and school code files; and photos of every
    // third learner (ADMIN\fotos\<number>.bmp).
    bool learner_details = false;
    // A small JPEG photo of every learner of the grades (120 by 150 pixels, a few KB) in
    // ADMIN\fotos\<number>.jpg, in place of the learner details' photos.
    bool learner_photos = false;
    // Each grade's subject list pi3_random.txt (the ten sample subjects, total 100, levels "*"
    // and "#"), its cycle file (pi11_random.txt from 2014: five cycles SK1 to SK5 weighted
    // 10, 10, 10, 10 and 60, tests T1 to T4 feeding cycles 1, 1, 2 and 2; pi1_random.txt
    // before, four cycles) and its level table psmb_random.txt (levels 1 to 7).
    bool academic_files = false;
    // A school year's marks in each grade, in place of the grade and academic files: the
    // subjects (home and first additional language by the learner's language; from grade 10
    // mathematics or mathematical literacy, life orientation and three electives), the cycle
    // file (terms KW1 to KW4 of two tests each and the examination EKSAM), the rating scale
    // (symbols A to G), the level table with descriptions, each learner's allocation with
    // their teachers' post numbers, marks in every cycle and test (a few absent, "A"), the
    // promotion file (one learner of grade 11 with an override), grade positions, the averages
    // of the grade, its classes and teachers, history and additional data.
    bool marks = false;
    // Each grade's attendance file sb_random.txt with day marks of every kind and its class file
    // kls_dta_random.txt, the learner month calendars of the year (both languages, public
    // holidays noted) in the general folder, and with the staff folder the register-duty file
    // sbp_random.txt.
    bool attendance = false;
    // The time-table folder KORVANDIS\ROSTER\R<year>: the school's days, periods, breaks, slot
    // times and two extraordinary periods, the staff and a post time-table for the staff
    // members, with subject cells and one marked period.
    bool timetable = false;
    // What the learner documents read besides: the attendance code file sbi_random.txt, the
    // extra-mural code file bmi_kde.txt, the behaviour code file hw_kodes_random.txt and the
    // school code file kde_dta.skl of the general folder; each grade's subject file, attendance,
    // behaviour and extra-mural entries, and the general remarks file of every seventh learner
    // from the seventh (opmerkings\Leerder Algemeen.<number>).
    bool document_files = false;
    // The fees folder KORVANDIS\FUNDS\<year>: payment-type codes, a few debtors with their
    // accounts and transactions, the fee parameters; with fees_tables the older dBASE tables of
    // the codes, debtors and transactions in place of their data files.
    bool fees = false;
    bool fees_tables = false;
    // What the letters and cards print with: the school's crest and the principal's signature
    // in the general folder, two letterheads (OFFICIAL1 framed, STANDARD2 plain) with their
    // fonts, each grade's saved options of the transfer card, the request for outstanding items
    // and the release form, and the student-card layout and fonts in the program folder.
    bool leaver_settings = false;
    // The settings a workstation keeps: the network file with the default data paths of the
    // year, and setup.txt (English).
    bool settings_files = false;
    // The school as the programs leave it once they have looked at it: every data file a
    // window asks for by key in the grade, family, general and staff folders made, with the
    // opener's defaults and markers, and what the first look writes besides (each grade as
    // the grade chooser leaves it, the browser's tables, every learner's verdicts as the marks
    // sheet stores them, the printer's colour choice), so that looking at it changes nothing.
    bool settled = false;
};

// Builds a suite root in a host folder: drive C: with the program folder holding the table
// templates, the local settings folder, the learner data folder with the learner tables of the
// grades, the general year folder holding the school file (name, number, province, address,
// principal and grades 8 to 12), the year's family folder and on request the staff folder and
// the workstation's settings files.
// Returns False when a folder or file could not be written.
bool make_sample_school(const sample_school_options& options);

// What scripts/demo makes: the sample school of the year in the root with staff, the
// workstation's settings files, learner details, attendance, time tables and the
// family-learner file.
sample_school_options demo_school_options(const QString& root, int year);

// Points the program-wide folders and data paths at the sample school of that year, as the
// start-up and the grade and year chooser would: the program and settings folders, the eight
// data paths of the default network file, the general folder, the family folder and the
// grade's folder.
void use_sample_school_paths(int year, const QString& grade);

// The learner data folder of a grade in the sample school: C:\KORVANDIS\ADMIN\L<grade><yy>.
QString sample_grade_folder(const QString& grade, int year);
// The family folder of a year in the sample school: C:\KORVANDIS\ADMIN\F<yy>.
QString sample_family_folder(int year);

} // namespace tavro
