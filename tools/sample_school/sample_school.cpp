#include "tools/sample_school/sample_school.h"

#include "common/datafiles/school_record.h"
#include "common/datafiles/table_templates.h"
#include "common/services/globals.h"
#include "platform/record_layout.h"
#include "platform/settings_text.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "tools/sample_school/sample_areas.h"

#include <QDir>
#include <QStringList>

#include <iterator>

namespace tavro {

namespace {

// Used both when the files are written and when program_folder is set, so the programs look where
// the files were put.
const QString program_folder_path = QStringLiteral("C:\\Program Files (x86)\\TAVRO-RUVAVO");

// Starts from zero bytes, so a field that is not set below stays zero. make_sample_school writes
// the returned bytes as the whole of skl_dta_random.txt.
QByteArray sample_school_record(const sample_school_options& o)
{
    auto record = zeroed_record<school_record>();
    record.SD_SKOOL.set(o.school_name);
    record.SD_PROV.set(o.province_code);
    record.SD_WYK.set(o.school_number);
    record.SD_ADRES1.set(u"POSBUS 1234");
    record.SD_ADRES2.set(u"KORVANDISRAND");
    record.SD_KODE.set(u"0181");
    record.SD_FOON_K.set(u"012");
    record.SD_FOON.set(u"555 0100");
    record.SD_EMAIL.set(u"kantoor@korvandis.example");
    record.SX_TTL_HF.set(u"DR");
    record.SX_VRL_HF.set(u"A.B.");
    record.SX_HOOF.set(u"VAN DER MERWE");
    // Slots count from 1 and slot 0 stays zero, so slot 1 takes school_grades[0] and the five
    // default grades fill slots 1 to 5. Grades beyond the last slot are dropped rather than
    // written past the array.
    for (qsizetype slot = 1; slot <= o.school_grades.size() && slot < qsizetype(record.SD_ST.size());
         ++slot) {
        record.SD_ST[slot].set(o.school_grades[slot - 1]);
        record.SD_NME[slot].set(o.school_grades[slot - 1]);
    }
    return record_bytes(record);
}

QByteArray lines(const QStringList& texts)
{
    settings_writer writer;
    for (const QString& text : texts)
        writer.write_line(text);
    return writer.bytes();
}

// What QUORIN-LINK's defaults and the first start would leave on a workstation.
bool write_settings_files(const sample_school_options& o)
{
    const QString year = QString::number(o.year);
    const QString root = QStringLiteral("C:\\KORVANDIS");
    // The eight paths stand in the order in which use_sample_school_paths assigns its data paths
    // and have to name the same folders. For 2026 the third line ends in STOCK\V2026.
    const QByteArray network =
        lines({root + QStringLiteral("\\ADMIN"), root + QStringLiteral("\\FUNDS\\") + year,
               root + QStringLiteral("\\STOCK\\V") + year, root + QStringLiteral("\\STAFF\\P") + year,
               root + QStringLiteral("\\HBOOKS"), root + QStringLiteral("\\ROSTER\\R") + year,
               root + QStringLiteral("\\MEDIA\\B") + year, root + QStringLiteral("\\BUDGET\\B") + year});
    settings_writer setup;
    setup.write_record({o.school_name, o.province_code});
    setup.write_record({false});
    setup.write_record({QString(), QString()});
    for (const char* product :
         {"TAVRO-ADMIN", "TAVRO-FUNDS", "TAVRO-STOCK", "TAVRO-STAFF", "TAVRO-BOOKS", "TAVRO-ROSTR",
          "TAVRO-MEDIA", "TAVRO-BUDGT", "TAVRO-MARKS", "TAVRO-MBOOK", "TAVRO-HBOOK", "TAVRO-EXAM"})
        setup.write_record({QString::fromLatin1(product), QStringLiteral("0")});
    // A failed network file ends the chain, so setup.txt is then not written.
    return write_file(QStringLiteral("C:\\ProgramData\\KORVANDIS\\network.dta"), network) &&
           write_file(QStringLiteral("C:\\ProgramData\\KORVANDIS\\setup.txt"), setup.bytes());
}

} // namespace

// Only assigns program-wide values: it makes no folder and leaves the drive mapping alone. The
// settling calls it again for each grade, because grade_year_path follows the grade.
void use_sample_school_paths(int year, const QString& grade)
{
    const QString y = QString::number(year);
    program_folder = program_folder_path;
    install_root = QStringLiteral("C:\\Program Files (x86)");
    program_data_folder = QStringLiteral("C:\\ProgramData\\KORVANDIS");
    // Derived from program_data_folder, which therefore has to be assigned first; the next line
    // depends on it too.
    program_settings_folder = program_data_folder + QStringLiteral("\\TAVRO-RUVAVO");
    admission_counter_folder = program_data_folder;
    admin_data_path = QStringLiteral("C:\\KORVANDIS\\ADMIN");
    funds_data_path = QStringLiteral("C:\\KORVANDIS\\FUNDS\\") + y;
    stock_data_path = QStringLiteral("C:\\KORVANDIS\\STOCK\\V") + y;
    staff_data_path = QStringLiteral("C:\\KORVANDIS\\STAFF\\P") + y;
    hbooks_data_path = QStringLiteral("C:\\KORVANDIS\\HBOOKS");
    timetable_data_path = QStringLiteral("C:\\KORVANDIS\\ROSTER\\R") + y;
    media_data_path = QStringLiteral("C:\\KORVANDIS\\MEDIA\\B") + y;
    budget_data_path = QStringLiteral("C:\\KORVANDIS\\BUDGET\\B") + y;
    general_data_path = QStringLiteral("C:\\KORVANDIS\\GENERAL\\G") + y;
    school_record_folder = general_data_path;
    working_year = y;
    working_grade = grade;
    family_data_path = sample_family_folder(year);
    grade_year_path = sample_grade_folder(grade, year);
}

// Options not named here keep their defaults. grade_files and academic_files stay off because
// marks writes its own subjects, cycles and marks in their place.
sample_school_options demo_school_options(const QString& root, int year)
{
    sample_school_options o;
    o.root = root;
    o.year = year;
    o.staff = true;
    o.settings_files = true;
    o.learner_details = true;
    o.attendance = true;
    o.timetable = true;
    o.family_learners = true;
    o.school_roll = true;
    o.grades = {QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("11"),
                QStringLiteral("12")};
    o.marks = true;
    o.document_files = true;
    o.learner_photos = true;
    o.fees = true;
    o.leaver_settings = true;
    o.settled = true;
    return o;
}

bool make_sample_school(const sample_school_options& o)
{
    // The root is a host path, so it is made before the drive mapping exists. This is the only
    // early return, as nothing can be written without the root.
    if (!QDir().mkpath(o.root))
        return false;
    set_drive_c(o.root);
    const QString general = QStringLiteral("C:\\KORVANDIS\\GENERAL\\G%1").arg(o.year);
    bool ok = true;
    // The call stands before "&& ok" so that it runs even after an earlier failure; the other way
    // round, the first failure would skip every folder after it. The same order is kept in the
    // steps below.
    for (const QString& folder : {program_folder_path, QStringLiteral("C:\\ProgramData\\KORVANDIS"),
                                  QStringLiteral("C:\\KORVANDIS\\ADMIN"),
                                  QStringLiteral("C:\\KORVANDIS\\STAFF\\P%1").arg(o.year), general})
        ok = create_folder_path(folder) && ok;
    ok = write_file(general + QStringLiteral("\\skl_dta_random.txt"), sample_school_record(o)) && ok;
    // The settling copies .org tables out of the program folder, so the templates have to be there
    // before it runs.
    ok = write_table_templates(program_folder_path) && ok;
    if (o.settings_files)
        ok = write_settings_files(o) && ok;
    // Made once and shared by the families, time table, fees and learner tables, so that they all
    // describe the same people. It stays empty without school_roll.
    const school_roll roll = o.school_roll ? make_school_roll(o.grades, o.year) : school_roll{};
    if (o.school_roll)
        ok = write_roll_families(o, roll) && ok;
    else if (o.families)
        ok = make_sample_families(sample_family_folder(o.year), o.year) && ok;
    if (o.staff && o.school_roll)
        ok = make_roll_staff(QStringLiteral("C:\\KORVANDIS\\STAFF\\P%1").arg(o.year), o.year) && ok;
    else if (o.staff)
        ok = make_sample_staff(QStringLiteral("C:\\KORVANDIS\\STAFF\\P%1").arg(o.year)) && ok;
    if (o.timetable && o.school_roll)
        ok = make_roll_timetable(o, roll) && ok;
    else if (o.timetable)
        ok = make_sample_timetable(QStringLiteral("C:\\KORVANDIS\\ROSTER\\R%1").arg(o.year)) && ok;
    if (o.fees)
        ok = make_sample_fees(QStringLiteral("C:\\KORVANDIS\\FUNDS\\%1").arg(o.year), o.year, o.fees_tables,
                              o.school_roll ? &roll : nullptr) &&
             ok;
    // Numbers run on across the grades, so that learners of different grades do not share one:
    // with six learners in each of two grades, the first takes 1001 to 1006 and the second starts
    // at 1007.
    int next_number = 1001;
    for (const QString& grade : o.grades) {
        const std::vector<sample_learner> learners = grade_learners(o, roll, grade, next_number);
        const int first_number = next_number;
        next_number += static_cast<int>(learners.size());
        // The grade's own count for the writers that number its learners from first_number.
        sample_school_options g = o;
        g.learners_per_grade = static_cast<int>(learners.size());
        ok = write_learner_table(g, grade, learners) && ok;
        if (o.grade_files)
            ok = write_grade_side_files(g, grade, first_number) && ok;
        if (o.academic_files)
            ok = write_academic_settings(g, grade) && ok;
        if (o.marks)
            ok = write_grade_marks(g, grade, learners) && ok;
        if (o.learner_details)
            ok = write_grade_code_tables(g, grade, learners) && ok;
        if (o.learner_details || o.learner_photos)
            ok = write_grade_photos(g, first_number) && ok;
        // The class file is only tried once the attendance file has been written, while a failure
        // in an earlier part holds back neither.
        if (o.attendance)
            ok = write_grade_attendance(g, grade, first_number) && write_grade_classes(g, grade, learners) &&
                 ok;
        if (o.timetable && !o.school_roll)
            ok = write_grade_roster(g, grade, first_number) && ok;
        if (o.document_files)
            ok = write_grade_document_files(g, grade, first_number) && ok;
    }
    if (o.family_learners && !o.grades.isEmpty() && !o.school_roll)
        ok = write_family_learners(o) && ok;
    // The learners' calendars in the general folder; the staff register's in the program folder.
    if (o.attendance)
        ok = write_month_calendars(general, o.year, o.school_roll) && ok;
    if (o.attendance && o.school_roll && o.staff)
        ok = write_month_calendars(program_folder_path, o.year, true) && ok;
    if (o.attendance && o.staff)
        ok = write_register_duty(o, QStringLiteral("C:\\KORVANDIS\\STAFF\\P%1").arg(o.year)) && ok;
    if (o.learner_details)
        ok = write_school_code_files(general) && ok;
    if (o.document_files)
        ok = write_document_code_files(general, o.school_roll) && ok;
    if (o.leaver_settings)
        ok = write_leaver_settings(o, program_folder_path) && ok;
    // Has to stay last: it makes the data files that are still missing and adds defaults to the
    // tree, which a later writer could replace. It also leaves the program-wide paths pointing at
    // the first grade.
    if (o.settled)
        ok = settle_sample_school(o) && ok;
    return ok;
}

} // namespace tavro
