#include "tools/sample_school/sample_school.h"

#include "common/datafiles/school_record.h"
#include "common/datafiles/table_templates.h"
#include "platform/record_layout.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "tools/sample_school/sample_parts.h"

#include <QDir>

namespace tavro {

namespace {

const QString program_folder_path = QStringLiteral("C:\\Program Files (x86)\\TAVRO-RUVAVO");

QByteArray sample_school_record(const sample_school_options& o)
{
    auto record = zeroed_record<school_record>();
    record.SD_SKOOL.set(o.school_name);
    record.SD_PROV.set(o.province_code);
    record.SD_WYK.set(o.school_number);
    return record_bytes(record);
}

} // namespace

bool make_sample_school(const sample_school_options& o)
{
    if (!QDir().mkpath(o.root))
        return false;
    set_drive_c(o.root);
    const QString general = QStringLiteral("C:\\KORVANDIS\\GENERAL\\G%1").arg(o.year);
    bool ok = true;
    for (const QString& folder : {program_folder_path, QStringLiteral("C:\\ProgramData\\KORVANDIS"),
                                  QStringLiteral("C:\\KORVANDIS\\ADMIN"), general})
        ok = create_folder_path(folder) && ok;
    ok = write_file(general + QStringLiteral("\\skl_dta_random.txt"), sample_school_record(o)) && ok;
    ok = write_table_templates(program_folder_path) && ok;
    if (o.families)
        ok = make_sample_families(
                 QStringLiteral("C:\\KORVANDIS\\ADMIN\\F%1").arg(o.year % 100, 2, 10, QLatin1Char('0')),
                 o.year) &&
             ok;
    if (o.staff)
        ok = make_sample_staff(QStringLiteral("C:\\KORVANDIS\\STAFF\\P%1").arg(o.year)) && ok;
    int next_number = 1001;
    for (const QString& grade : o.grades) {
        const int first_number = next_number;
        ok = write_learner_table(o, grade, next_number) && ok;
        if (o.grade_files)
            ok = write_grade_side_files(o, grade, first_number) && ok;
    }
    return ok;
}

} // namespace tavro
