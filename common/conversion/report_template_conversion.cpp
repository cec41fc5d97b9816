#include "common/conversion/report_template_conversion.h"

#include "common/conversion/table_conversion.h"
#include "common/datafiles/data_file_keys.h"
#include "platform/dbase/data_control.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"

namespace tavro {

void convert_report_template_table(const QString& folder, data_control& control)
{
    const QString data_file = QStringLiteral("rt_random.txt");
    const QString table_file = QStringLiteral("rt_dta.dbf");
    // The opener asks without testing for the table. A missing table leaves the file empty
    // rather than failing, so no open of the folder reports it again.
    if (!file_exists(join_suite_path(folder, table_file))) {
        close_data_file(keys::RT.file_number);
        write_file(join_suite_path(folder, data_file), QByteArray());
        return;
    }
    using L = report_template_record;
    convert_table_rows<L>({folder, data_file, table_file}, control, keys::RT, [](const table_row& row, L& r) {
        r.RT_TAB_NR = static_cast<float>(row.number(u"RT_TAB_NR"));
        r.RT_VELD_NR = static_cast<float>(row.number(u"RT_VELD_NR"));
        r.RT_LENGTE = static_cast<float>(row.number(u"RT_LENGTE"));
        r.RT_LYN_1 = static_cast<float>(row.number(u"RT_LYN_1"));
        r.RT_KOLOM_1 = static_cast<float>(row.number(u"RT_KOLOM_1"));
        r.RT_LYN_2 = static_cast<float>(row.number(u"RT_LYN_2"));
        r.RT_KOLOM_2 = static_cast<float>(row.number(u"RT_KOLOM_2"));
    });
}

void create_promotion_parameter_file(const QString& folder)
{
    random_file_of<promotion_settings_record>& settings = keys::PRMPROM;
    close_data_file(settings.file_number);
    settings.record = default_promotion_settings;
    settings.current_record = 1;
    // A folder that cannot be written keeps what it had; the opener goes on without the file.
    write_file_replacing(join_suite_path(folder, QStringLiteral("prm_prom_random.txt")),
                         record_bytes(settings.record));
}

} // namespace tavro
