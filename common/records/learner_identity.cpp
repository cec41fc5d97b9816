/*
 * Builds learner identity numbers and supplies the small lookups around them: class names,
 * behaviour code records, the two code lists and a check of the working grade. An identity number
 * comes either from the control's current row or from the record last read into the PPLDEL buffer,
 * and both paths end in the same assembly of birth date and remainder. The lookups work on the
 * shared file buffers under keys, so a caller has to use a record before something else reads that
 * file.
 */
#include "common/records/learner_identity.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/open_data_files.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/dbase/data_control.h"
#include "platform/dialogs.h"

#include <array>
#include <exception>

namespace tavro {

namespace {

// A field of the control's current row; null when it cannot be read.
value row_field(const data_control& control, const char* name)
{
    try {
        return control.recordset().field(QLatin1String(name));
    } catch (const std::exception&) {
        return value::null();
    }
}

// One entry in both languages. Since a pair stays together, a position in a filled list means the
// same code in either language: position 0 is B1 or E1.
struct listed_code {
    const char* afrikaans;
    const char* english;
};

constexpr std::array<listed_code, 6> population_groups{{
    {"B1  : SWART", "B1  : AFRICAN"},
    {"B2  : KLEURLING", "B2  : COLOURED"},
    {"B3  : ASIëR", "B3  : ASIAN"},
    {"B4  : INDIëR", "B4  : INDIAN"},
    {"B5  : BLANK", "B5  : WHITE"},
    {"B6  : ANDER", "B6  : OTHER"},
}};

constexpr std::array<listed_code, 12> home_languages{{
    {"E1  : NOORD-SOTHO", "E1  : NORTHERN SOTHO"},
    {"E2  : SUID-SOTHO", "E2  : SOUTHERN SOTHO"},
    {"E3  : NDEBELE", "E3  : NDEBELE"},
    {"E4  : SWAZI", "E4  : SWAZI"},
    {"E5  : TSONGA", "E5  : TSONGA"},
    {"E6  : VENDA", "E6  : VENDA"},
    {"E7  : XHOSA", "E7  : XHOSA"},
    {"E8  : ZULU", "E8  : ZULU"},
    {"E9  : TSWANA", "E9  : TSWANA"},
    {"E10 : PORTUGEES", "E10 : PORTUGESE"},
    {"E11 : ANDER", "E11 : OTHER"},
    {"E12 : SEPEDI", "E12 : SEPEDI"},
}};

// Clearing first lets a list be filled again, after a change of language for instance, without
// doubling its entries. The texts go through fromUtf8 because some hold letters outside ASCII.
template <std::size_t N> void fill_list(QStringList& list, const std::array<listed_code, N>& codes)
{
    list.clear();
    for (const listed_code& code : codes)
        list.append(in_language(QString::fromUtf8(code.afrikaans), QString::fromUtf8(code.english)));
}

} // namespace

QString learner_id_from(const value& birth_date, const value& remainder)
{
    // The date's short form is year first, so its last eight digits are yyyymmdd.
    // One copy without the separators, not one a separator (a list builds one a learner).
    const QString text = field_text(birth_date);
    QString digits;
    digits.reserve(text.size());
    for (const QChar c : text) {
        if (c != u'/' && c != u'.' && c != u'-')
            digits.append(c);
    }
    // For 2005/03/17 the digits are 20050317, and the three pieces 05, 03 and 17 give 050317. An
    // empty date adds nothing.
    const QStringView date = QStringView(digits).right(8);
    QString id;
    id.reserve(13);
    id.append(date.mid(2, 2)).append(date.mid(4, 2)).append(date.right(2));

    const QString rest = field_text(remainder);
    // A blank or zero remainder is left off, so the result is then the date part alone. Otherwise
    // leading zeros are put back: 83086 becomes 0083086.
    if (to_number(value(rest)) != 0)
        id += trim_blanks(pad_left(value(trim_blanks(rest)), 7, QStringLiteral("0")));
    return id;
}

QString learner_id_number(const data_control& control, const std::optional<QString>& source)
{
    // Only the presence of source counts, its text is not used. The caller must already have read
    // the wanted record into PPLDEL.
    if (source) {
        const removed_learner_record& r = keys::PPLDEL.record;
        return learner_id_from(value(date_value{r.PD_G_DATUM}), value(r.PD_ID_NR.get()));
    }
    return learner_id_from(row_field(control, "PD_G_DATUM"), row_field(control, "PD_ID_NR"));
}

bool grade_valid_for_function(const QStringList& grades)
{
    // Only the working grade is trimmed, so the entries of grades must come without blanks around
    // them. An empty list refuses every grade.
    const QString grade = working_grade.trimmed();
    for (const QString& g : grades) {
        if (g == grade)
            return true;
    }
    message_box(in_language(QStringLiteral("GRAAD ") + working_grade +
                                QStringLiteral(" NIE GELDIG VIR HIERDIE FUNKSIE NIE ..."),
                            QStringLiteral("GRADE ") + working_grade +
                                QStringLiteral(" NOT VALID FOR THIS FUNCTION ...")),
                dialog_buttons::ok, dialog_icon::critical);
    return false;
}

QString class_name_of(const QString& class_code)
{
    auto& file = keys::KLS;
    open_data_file_in(QStringLiteral("KLS"), grade_year_path);
    if (file.record_count == 0)
        return QString();

    QString name;
    file.recount();
    for (int n = 1; n <= file.record_count; ++n) {
        file.current_record = static_cast<std::int16_t>(n);
        // A failed read ends the search, and the name stays empty as for an unknown code.
        if (!file.read(n))
            break;
        if (trimmed_field_text(file.record.class_code) == class_code) {
            name = file.record.description.get();
            break;
        }
    }
    close_data_file(file.file_number);
    return name;
}

void fill_population_language_lists(QStringList& population, QStringList& languages)
{
    fill_list(population, population_groups);
    fill_list(languages, home_languages);
}

// The code is itself the record number. On true the record is in keys::HWK.record; a number out of
// range returns before the buffer or current_record is touched.
bool behaviour_code_record(int code_number)
{
    open_data_files(QStringLiteral("HWK"), general_data_path);
    auto& file = keys::HWK;
    if (code_number < 1 || code_number > file.record_count)
        return false;
    file.current_record = static_cast<std::int16_t>(code_number);
    return file.read(code_number);
}

} // namespace tavro
