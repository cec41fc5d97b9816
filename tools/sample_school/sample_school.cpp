#include "tools/sample_school/sample_school.h"

#include "common/datafiles/school_record.h"
#include "platform/record_layout.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"

#include <QDir>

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
    return ok;
}

} // namespace tavro
