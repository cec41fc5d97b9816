#include "ruvavo/shell/splash_steps.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/open_data_files.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/school_details.h"
#include "common/services/setup_file.h"
#include "platform/settings_text.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"

#include <QCoreApplication>

namespace tavro {

QString version_text()
{
    const QStringList parts = QCoreApplication::applicationVersion().split(u'.');
    QStringList numbers;
    for (int i = 0; i < 3; ++i)
        numbers.append(QString::number(static_cast<long long>(leading_number(parts.value(i)))));
    return QStringLiteral("Version ") + numbers.join(u'.');
}

QString setup_dta_file()
{
    return join_suite_path(program_data_folder, QStringLiteral("setup.dta"));
}

QString read_setup_dta()
{
    const auto bytes = read_file(setup_dta_file());
    if (!bytes)
        return QString();
    settings_reader reader(*bytes);
    auto read_into = [&](QString& target) {
        if (!reader.at_end())
            target = reader.next_text();
    };
    read_into(school_name);
    read_into(province_code);
    if (!reader.at_end())
        reader.next(); // the language flag, which setup.txt keeps
    const QString further = reader.at_end() ? QString() : reader.line();
    for (std::size_t row = 1; row <= 10; ++row) {
        read_into(product_rows.names[row]);
        read_into(product_rows.values[row]);
    }
    return further;
}

bool write_setup_dta(bool afrikaans, const QString& further_line)
{
    settings_writer writer;
    writer.write_record({school_name, province_code});
    writer.write_record({afrikaans});
    writer.write_line(further_line);
    for (std::size_t row = 1; row <= 10; ++row)
        writer.write_record({product_rows.names[row], product_rows.values[row]});
    return write_file(setup_dta_file(), writer.bytes());
}

void take_school_for_start()
{
    open_data_files(QStringLiteral("SKL"), school_record_folder);
    const bool setup_dta = file_exists(setup_dta_file());
    const QString further = setup_dta ? read_setup_dta() : QString();

    if (school_name.isEmpty()) {
        school_record& record = keys::SKL.record;
        school_name = field_text(value(record.SD_SKOOL.get()));
        province_code = field_text(value(record.SD_PROV.get()));
        // The record is corrected; setup.dta keeps the code as it was read.
        if (province_code == u"NK" && keys::SKL.record_count > 0) {
            record.SD_PROV.set(u"NC");
            keys::SKL.write(1);
        }
        if (setup_dta)
            write_setup_dta(ui_language_afrikaans, further);
    }

    load_school_details();
    save_setup_file(ui_language_afrikaans);
}

} // namespace tavro
