#include "common/services/school_details.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/open_data_files.h"
#include "common/datafiles/record_change.h"
#include "common/services/field_helpers.h"
#include "common/services/general_year_folder.h"
#include "common/services/globals.h"
#include "common/services/public_arrays.h"
#include "common/services/school_pictures.h"
#include "common/services/sorting.h"
#include "common/services/text_helpers.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "platform/truncation.h"
#include "platform/value.h"

#include <algorithm>
#include <array>

namespace tavro {

namespace {

school_record& record()
{
    return keys::SKL.record;
}

bool open_school_file()
{
    open_data_files(QStringLiteral("SKL"), school_record_folder);
    return keys::SKL.is_open();
}

// The picture when the file is there and readable; otherwise the store keeps what it had.
void load_into(QImage& store, const QString& path)
{
    if (!file_exists(path))
        return;
    if (const auto picture = load_picture(path))
        store = *picture;
}

// The general folder of the newest year before that has a crest: only the year in the folder's
// own name changes, and a year the school skipped has none.
QString last_years_crest(const QString& general_folder)
{
    const qsizetype cut = general_folder.lastIndexOf(u'\\');
    const auto crest_of = [&](int year) {
        QString name = general_folder.mid(cut + 1);
        name.replace(working_year, QString::number(year));
        return join_suite_path(general_folder.left(cut + 1) + name, QStringLiteral("SKOOLWAPEN.JPG"));
    };
    // No year before 1 has a folder; the floor keeps the year before defined for any working year.
    const auto year = newest_year_back_from(std::max(truncate_to<int>(leading_number(working_year)), 1) - 1, crest_of,
                                            [](const QString& crest) { return file_exists(crest); });
    return year ? crest_of(*year) : QString();
}

// The school crest of the general folder; an older crest of the admin folder moves there,
// and last year's JPG is copied. Empty text when there is none; nothing on a failed copy.
std::optional<QString> find_school_crest()
{
    const QString jpg = join_suite_path(general_data_path, QStringLiteral("SKOOLWAPEN.JPG"));
    const QString bmp = join_suite_path(general_data_path, QStringLiteral("SKOOLWAPEN.BMP"));
    if (file_exists(jpg))
        return jpg;
    if (file_exists(bmp))
        return bmp;
    const QString older = join_suite_path(admin_data_path, QStringLiteral("BMP_SKN1.BMP"));
    if (file_exists(older)) {
        if (!copy_file(older, bmp))
            return std::nullopt;
        delete_file(older);
        return bmp;
    }
    const QString last_year = last_years_crest(general_data_path);
    if (!last_year.isEmpty()) {
        if (!copy_file(last_year, jpg))
            return std::nullopt;
        return jpg;
    }
    return QString();
}

} // namespace

QString province_of_school_number(const QString& number)
{
    static const std::array<const char*, 9> codes = {"WC", "EC", "NC", "FS", "KN", "NW", "GT", "MP", "LP"};
    const QString trimmed = trim_blanks(number);
    if (trimmed.isEmpty() || trimmed[0] < u'1' || trimmed[0] > u'9')
        return QString();
    return QLatin1String(codes[static_cast<std::size_t>(trimmed[0].unicode() - u'1')]);
}

void load_school_record()
{
    if (!open_school_file())
        return;
    keys::SKL.clear_buffer();
    const bool held = keys::SKL.record_count > 0 && keys::SKL.read(1);
    school_number = trimmed_field_text(record().SD_WYK);
    const QString province = province_of_school_number(school_number);
    if (!province.isEmpty()) {
        const QString stored = record().SD_PROV.get();
        record().SD_PROV.set(province);
        // An empty file gets no cleared record, and an unchanged record is not rewritten; a
        // changed one gets the province into the record as it is under its lock.
        if (held && record().SD_PROV.get() != stored)
            change_owned_record(keys::SKL, 1, nullptr, [&](std::span<char>) { record().SD_PROV.set(province); },
                                false);
    }
    province_code = trimmed_field_text(record().SD_PROV);
}

void load_school_details(grade_code_rule rule)
{
    grade_count = 0;
    if (!open_school_file() || keys::SKL.record_count < 1)
        return;
    const school_record& r = record();

    const QString name = trimmed_field_text(r.SD_SKOOL);
    if (school_name != name)
        school_name = to_upper_text(name);

    school_address_1 = trimmed_field_text(r.SD_ADRES1);
    school_address_2 = trimmed_field_text(r.SD_ADRES2);
    school_address_3 = trimmed_field_text(r.SD_ADRES3) + u' ' + trimmed_field_text(r.SD_KODE);
    school_phone = trim_blanks(trimmed_field_text(r.SD_FOON_K) + u' ' + trimmed_field_text(r.SD_FOON));
    school_fax = trim_blanks(trimmed_field_text(r.SD_FAKS_K) + u' ' + trimmed_field_text(r.SD_FAKS));
    school_email = trimmed_field_text(r.SD_EMAIL);
    express_flag = r.SX_EXPRESS != 0;

    QStringList& grades = public_arrays.valid_grades;
    QStringList& names = public_arrays.print_grades;
    grades = {QString()};
    names = {QString()};
    for (std::size_t slot = 1; slot <= 20; ++slot) {
        const QString code = trimmed_field_text(r.SD_ST[slot]);
        if (code.isEmpty())
            continue;
        // The padding brings the codes to one width, so that the code-sum order ranks R before 1
        // before 10.
        grades.append(pad_left(value(code), 3, QString(rule.padding)));
        names.append(r.SD_NME[slot].get());
    }
    sort_list_box(grades, names, 1, rule.order.isNull() ? grade_sort_order : rule.order, rule.marker);
    for (qsizetype i = 1; i < grades.size(); ++i) {
        if (rule.padding != u' ')
            grades[i].remove(rule.padding);
        grades[i] = trim_blanks(grades[i]);
    }
    grade_count = static_cast<float>(grades.size() - 1);
}

void load_principal_details()
{
    const school_record& r = record();
    principal_name = trimmed_field_text(r.SX_TTL_HF) + u' ' + trimmed_field_text(r.SX_VRL_HF) + u' ' +
                     trimmed_field_text(r.SX_HOOF);
    district_name = trimmed_field_text(r.SD_DISTRIK);
    school_number = trimmed_field_text(r.SD_WYK);
    school_phone = trimmed_field_text(r.SD_FOON);
    school_email = trimmed_field_text(r.SD_EMAIL);

    const QString jpg = join_suite_path(school_record_folder, QStringLiteral("hoof handtekening.jpg"));
    const QString bmp = join_suite_path(school_record_folder, QStringLiteral("hoof handtekening.bmp"));
    if (file_exists(jpg))
        load_into(school_pictures.hoof_handtekening, jpg);
    else if (file_exists(bmp))
        load_into(school_pictures.hoof_handtekening, bmp);
}

namespace {

// False when the school's province has no crest.
bool load_province_crest()
{
    if (trim_blanks(province_code).isEmpty() || province_code[0] == QChar(0))
        return true;
    const auto province = province_crest(province_code + QStringLiteral("_OD"));
    if (!province)
        return false;
    school_pictures.prv_wapen = *province;
    return true;
}

void load_crest_pictures()
{
    if (!school_crest_path.trimmed().isEmpty())
        load_into(school_pictures.skl_wapen, school_crest_path);
    load_into(school_pictures.dbe_wapen, join_suite_path(program_folder, QStringLiteral("dbe.jpg")));
}

} // namespace

bool load_school_crest()
{
    load_school_record();
    school_crest_path.clear();
    if (!keys::SKL.is_open())
        return false;
    const auto crest = find_school_crest();
    if (!crest)
        return false;
    school_crest_path = *crest;
    return load_province_crest();
}

void load_school_year_details()
{
    // The folder's name ends in the year it holds.
    if (school_record_folder.size() < 4)
        return;
    school_record_folder = school_record_folder.left(school_record_folder.size() - 4) + working_year;
    open_data_files(QStringLiteral("SKL"), school_record_folder);
    load_school_details();
    load_school_crest();
    load_crest_pictures();
}

void load_year_crests()
{
    // Only the pictures: the school record was read with the year's details and stays as it is.
    school_crest_path = find_school_crest().value_or(QString());
    load_province_crest();
    load_crest_pictures();
}

QString province_name(const QString& code)
{
    for (const QString& entry : public_arrays.provinsie_lys) {
        if (entry.left(2) == code)
            return entry.mid(5);
    }
    return QString();
}

} // namespace tavro
