/*
 * Builds the lists that give family codes their descriptions, partly from fixed tables and partly
 * from two data files of the family folder, and looks codes up in such lists. Each fill empties
 * the caller's lists before it adds to them. The two fills that read a file open it under its
 * shared key, go through the records from 1 until the count is reached or a read fails, and close
 * it again, so afterwards that key is closed and its buffer has been written over. An occupation
 * file without bytes is first filled from an earlier year's folder.
 */
#include "common/records/family_code_lists.h"

#include "common/datafiles/conversion_hold.h"
#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/open_data_files.h"
#include "common/records/family_file.h"
#include "common/services/field_helpers.h"
#include "common/services/general_year_folder.h"
#include "common/services/globals.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"

#include <algorithm>
#include <array>

namespace tavro {

namespace {

struct family_status {
    const char* afrikaans;
    const char* english;
};

// A status number, counted from 1, not an index: index 16 is status 17 and stays in the first
// lists, index 17 is status 18 and opens the further ones.
constexpr int first_further_status = 18;

// UTF-8 texts: "GEëMIGREER" keeps its lower-case letter as the lists always showed it.
constexpr std::array<family_status, 23> family_statuses{{
    {" 1 : BEIDE OUERS", " 1 : BOTH PARENTS"},
    {" 2 : STIEFPA", " 2 : STEP FATHER"},
    {" 3 : STIEFMA", " 3 : STEP MOTHER"},
    {" 4 : WEWENAAR", " 4 : WIDOWER"},
    {" 5 : WEDUWEE", " 5 : WIDOW"},
    {" 6 : VOOGDE", " 6 : GUARDIANS"},
    {" 7 : GESKEI, BLY BY PA", " 7 : DIVORCED, STAY WITH FATHER"},
    {" 8 : GESKEI, BLY BY MA", " 8 : DIVORCED, STAY WITH MOTHER"},
    {" 9 : VERVREEM, BLY BY PA", " 9 : SEPARATED, STAY WITH FATHER"},
    {"10 : VERVREEM, BLY BY MA", "10 : SEPARATED, STAY WITH MOTHER"},
    {"11 : ANDER", "11 : OTHER"},
    {"12 : WOON SAAM", "12 : STAY TOGETHER"},
    {"13 : ENKEL OUER (NOOIT GETROUD)", "13 : SINGLE PARENT (NEVER MARRIED)"},
    {"14 : STIEFPA/EIE MA", "14 : STEP FATHER/OWN MOTHER"},
    {"15 : EIE PA/STIEFMA", "15 : OWN FATHER/STEP MOTHER"},
    {"16 : 2DE HUWELIK", "16 : 2ND MARRIAGE"},
    {"17 : ENKEL OUER", "17 : SINGLE PARENT"},
    {"18 : BIOLOGIESE PA WEER GETROUD", "18 : BIOLOGICAL FATHER RE-MARRIED"},
    {"19 : BIOLOGIESE MA WEER GETROUD", "19 : BIOLOGICAL MOTHER RE-MARRIED"},
    {"20 : BIOLOGIESE PA OORLEDE", "20 : BIOLOGICAL FATHER DECEASED"},
    {"21 : BIOLOGIESE MA OORLEDE", "21 : BIOLOGICAL MOTHER DECEASED"},
    {"22 : BIOLOGIESE PA GEëMIGREER", "22 : BIOLOGICAL FATHER EMIGRATED"},
    {"23 : BIOLOGIESE MA GEëMIGREER", "23 : BIOLOGICAL MOTHER EMIGRATED"},
}};

constexpr std::array<const char*, 11> home_languages{
    "A:AFRIKAANS", "E:ENGLISH",  "N:ISINDEBELE", "X:ISIXHOSA",  "Z:ISIZULU",  "P:SEPEDI",
    "S:SESOTHO",   "W:SETSWANA", "C:SISWATI",    "V:TSHIVENDA", "T:XITSONGA",
};

} // namespace

// Trimming both sides lets the right-aligned entries match: for the code "7", " 7 : WIDOW" would
// be cut at its colon to "7" and give "WIDOW". The first match ends the search, even when its
// description is empty.
QString code_description(const QStringList& list, const value& code)
{
    const QString sought = trim_blanks(field_text(code));
    if (sought.isEmpty())
        return QString();
    for (const QString& entry : list) {
        const QString trimmed = trim_blanks(entry);
        const qsizetype colon = trimmed.indexOf(u':');
        // An entry without a colon is compared whole and is its own description.
        if (trim_blanks(colon < 0 ? trimmed : trimmed.left(colon)) != sought)
            continue;
        const QString description = colon < 0 ? trimmed : trim_blanks(trimmed.mid(colon + 1));
        return description.isEmpty() ? sought : description;
    }
    return sought;
}

void fill_family_status_lists(QStringList& afrikaans, QStringList& english, QStringList& afrikaans_further,
                              QStringList& english_further)
{
    afrikaans.clear();
    english.clear();
    afrikaans_further.clear();
    english_further.clear();
    for (std::size_t i = 0; i < family_statuses.size(); ++i) {
        // Both languages take the same branch, so a status has the same index in either language;
        // status 18 is at index 0 of the further lists.
        const bool further = static_cast<int>(i) + 1 >= first_further_status;
        (further ? afrikaans_further : afrikaans).append(QString::fromUtf8(family_statuses[i].afrikaans));
        (further ? english_further : english).append(QString::fromUtf8(family_statuses[i].english));
    }
}

namespace {

// The family folder of another year: family_data_path with the two digits at its end made that
// year's. Empty text when the folder does not end in the working year's digits.
QString family_folder_of_year(int other)
{
    const QString folder = family_data_path.trimmed();
    const QString year_digits = working_year.trimmed().right(2);
    // Without this check the last two characters of a folder named otherwise would be replaced,
    // giving a path that has nothing to do with the year.
    if (year_digits.size() != 2 || working_year_number() <= 0 || other < 0 || !folder.endsWith(year_digits))
        return QString();
    // Padded to two digits: year 2009 gives "09", and 1999 gives "99".
    return folder.left(folder.size() - 2) + QStringLiteral("%1").arg(other % 100, 2, 10, QLatin1Char('0'));
}

} // namespace

QString previous_family_folder()
{
    // A working year below 1 has no folder before it either way; the floor keeps the subtraction defined.
    return family_folder_of_year(std::max(working_year_number(), 1) - 1);
}

void fill_occupation_lists(QStringList& code_list, QStringList& name_list, bool names_only)
{
    random_file_of<occupation_record>& brp = keys::BRP;
    open_data_files(QStringLiteral("BRP"), family_data_path);
    if (brp.holds_no_bytes()) {
        // The newest year before that has the file: a year the school skipped has none.
        const auto has_file = [](const QString& folder) {
            return !folder.isEmpty() &&
                   file_exists(join_suite_path(folder, QStringLiteral("brp_dta_random.txt")));
        };
        // No year found leaves last_year empty, and then nothing is copied.
        const auto year = newest_year_back_from(std::max(working_year_number(), 1) - 1, family_folder_of_year, has_file);
        const QString last_year = year ? family_folder_of_year(*year) : QString();
        const QString last_file = join_suite_path(last_year, QStringLiteral("brp_dta_random.txt"));
        if (!last_year.isEmpty()) {
            // Closed while the copy is made, then opened again so that the loop below reads the
            // copied records.
            close_data_file(brp.file_number);
            const QString target = join_suite_path(family_data_path, QStringLiteral("Brp_Dta_random.txt"));
            fill_empty_file(target, [&] { return copy_file(last_file, target); });
            open_data_files(QStringLiteral("BRP"), family_data_path);
        }
    }

    code_list.clear();
    name_list.clear();
    for (int n = 1; n <= brp.record_count; ++n) {
        if (!brp.read(n))
            break;
        const QString code = trimmed_field_text(brp.record.occupation_code);
        if (code.isEmpty())
            continue;
        bool listed = false;
        // Letter case is ignored here, so "ab" after "AB" is dropped and the earlier record
        // supplies the name. Skipping the whole record keeps both lists equally long, with a code
        // and its name at the same index.
        for (const QString& entry : code_list)
            listed = listed || trim_blanks(entry).compare(code, Qt::CaseInsensitive) == 0;
        if (listed)
            continue;
        // The comparison uses the trimmed code, but the lists get the texts as stored, so codes
        // keep their full width.
        const QString stored_code = brp.record.occupation_code.get();
        const QString stored_name = brp.record.occupation_name.get();
        code_list.append(stored_code);
        name_list.append(names_only ? stored_name : stored_code + u':' + stored_name);
    }
    close_data_file(brp.file_number);
}

void fill_family_code_lists(QStringList& church_list, QStringList& language_list, QStringList& country_list,
                            QStringList& area_list, QStringList& bus_route_list)
{
    random_file_of<general_code_record>& gkde = keys::GKDE;
    open_data_files(QStringLiteral("GKDE"), family_data_path);

    for (QStringList* list : {&church_list, &language_list, &country_list, &area_list, &bus_route_list})
        list->clear();
    // The fixed languages go in before the file's records: a "T" record with code "A" is still
    // listed, but code_description finds "A:AFRIKAANS" first.
    for (const char* entry : home_languages)
        language_list.append(QLatin1String(entry));

    for (int n = 1; n <= gkde.record_count; ++n) {
        if (!gkde.read(n))
            break;
        const QString code = trimmed_field_text(gkde.record.code);
        if (code.isEmpty())
            continue;
        QStringList* list = nullptr;
        const QString type = gkde.record.code_type.get();
        if (type == u"K")
            list = &church_list;
        else if (type == u"T")
            list = &language_list;
        else if (type == u"L")
            list = &country_list;
        else if (type == u"W")
            list = &area_list;
        else if (type == u"B")
            list = &bus_route_list;
        // A type that matches none of the five exactly, a small "k" for instance, leaves the
        // pointer null and the record out. Repeated codes are all listed here, unlike occupations.
        if (list)
            list->append(code + u':' + field_text(value(gkde.record.description.get())));
    }
    close_data_file(gkde.file_number);
}

} // namespace tavro
