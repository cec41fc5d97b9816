#include "tools/sample_school/sample_school.h"

#include "platform/record_layout.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"

#include <QDir>

#include <array>

namespace tavro {

namespace {

// Only the members the maker fills; the full layout lives with the school file's key.
QByteArray sample_school_record(const sample_school_options& o)
{
    std::array<char, 1119> bytes{};
    encode_fixed_text(bytes.data() + 0, 50, o.school_name);
    encode_fixed_text(bytes.data() + 239, 2, o.province_code);
    encode_fixed_text(bytes.data() + 538, 25, o.school_number);
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

} // namespace

bool make_sample_school(const sample_school_options& o)
{
    if (!QDir().mkpath(o.root))
        return false;
    set_drive_c(o.root);
    const QString general = QStringLiteral("C:\\KORVANDIS\\GENERAL\\G%1").arg(o.year);
    bool ok = true;
    for (const QString& folder : {QStringLiteral("C:\\Program Files (x86)\\TAVRO-RUVAVO"),
                                  QStringLiteral("C:\\ProgramData\\KORVANDIS"),
                                  QStringLiteral("C:\\KORVANDIS\\ADMIN"), general})
        ok = create_folder_path(folder) && ok;
    ok = write_file(general + QStringLiteral("\\skl_dta_random.txt"), sample_school_record(o)) && ok;
    return ok;
}

} // namespace tavro
