/*
 * Answers what the data-path window needs to know about a picker row: constant facts come from one
 * table indexed by the row, while the path itself lives in a shared global. picker_path hands out
 * that global by reference, so assigning through it changes the path itself. The default folder
 * and the title both read the year at each call, so they follow the clock into a new year.
 */
#include "setup/path_pickers.h"

#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/clock.h"

namespace tavro::setup {

namespace {

struct picker_facts {
    const char* label;
    int item;
    int search_category;
    const char* caption_afrikaans;
    const char* caption_english;
    const char* folder; // below data_drive; the year follows where `with_year`
    bool with_year;
};

// Entries stand in the order of picker_row, because facts_of uses the row's value as the index;
// moving one without the other gives a row another row's folder and item.
constexpr std::array<picker_facts, 6> facts = {{
    {"admin_dir", 1, 1, "LEERDERS/GESINNE", "LEARNERS/FAMILIES", "\\KORVANDIS\\ADMIN", false},
    {"funds_dir", 2, 4, "FINANSIES", "FINANCIAL", "\\KORVANDIS\\FUNDS", false},
    {"staff_dir", 4, 2, "PERSONEEL", "STAFF", "\\KORVANDIS\\STAFF\\P", true},
    {"rostr_dir", 6, 3, "ROOSTER", "TIME-TABLE", "\\KORVANDIS\\ROSTER\\R", true},
    {"stock_dir", 3, 0, "VOORRAAD", "STOCK", "\\KORVANDIS\\STOCK\\V", true},
    {"media_dir", 7, 0, "MEDIA", "MEDIA", "\\KORVANDIS\\MEDIA\\B", true},
}};

const picker_facts& facts_of(picker_row row)
{
    return facts[std::size_t(row)];
}

QString year_now()
{
    return QString::number(today().year());
}

} // namespace

QString picker_label_name(picker_row row)
{
    return QLatin1String(facts_of(row).label);
}

int picker_item(picker_row row)
{
    return facts_of(row).item;
}

int picker_search_category(picker_row row)
{
    return facts_of(row).search_category;
}

QString& picker_path(picker_row row)
{
    switch (row) {
    case picker_row::learners:
        return admin_data_path;
    case picker_row::fees:
        return funds_data_path;
    case picker_row::staff:
        return staff_data_path;
    case picker_row::timetable:
        return timetable_data_path;
    case picker_row::stock:
        return stock_data_path;
    case picker_row::media:
        // Leaves the switch for the return below it, so every way through the function ends in a
        // return.
        break;
    }
    return media_data_path;
}

QString picker_default_folder(picker_row row)
{
    const picker_facts& f = facts_of(row);
    // The year joins the folder's last letter without a separator: staff in 2026 gives data_drive
    // followed by \KORVANDIS\STAFF\P2026.
    return data_drive + QLatin1String(f.folder) + (f.with_year ? year_now() : QString());
}

QString picker_title(picker_row row)
{
    const picker_facts& f = facts_of(row);
    // Drops the leading backslash, so the staff title in English reads "STAFF
    // (KORVANDIS/STAFF/P2026)" in 2026.
    QString folder = QLatin1String(f.folder).mid(1);
    folder.replace(u'\\', u'/');
    return in_language(QLatin1String(f.caption_afrikaans), QLatin1String(f.caption_english)) +
           QStringLiteral(" (") + folder + (f.with_year ? year_now() : QString()) + u')';
}

double path_label_points(qsizetype characters)
{
    // The largest limit is tested first, and each limit belongs to the larger size: 100 characters
    // give 7.25, 101 give 6.5.
    if (characters > 100)
        return 6.5;
    if (characters > 75)
        return 7.25;
    if (characters > 50)
        return 8;
    return 9;
}

} // namespace tavro::setup
