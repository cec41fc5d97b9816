#include "common/services/setup_file.h"

#include "common/datafiles/conversion_hold.h"
#include "common/datafiles/repair_on_reading.h"
#include "common/datafiles/write_failures.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/settings_files.h"
#include "platform/file_io.h"
#include "platform/settings_text.h"
#include "platform/suite_files.h"

#include <array>
#include <memory>

namespace tavro {

namespace {

constexpr int read_rows = 10;
constexpr int saved_rows = 12;

const std::array<const char*, 13> product_names = {
    "",
    "TAVRO-ADMIN",
    "TAVRO-FUNDS",
    "TAVRO-STOCK",
    "TAVRO-STAFF",
    "TAVRO-BOOKS",
    "TAVRO-ROSTR",
    "TAVRO-MEDIA",
    "TAVRO-BUDGT",
    "TAVRO-MARKS",
    "TAVRO-MBOOK",
    "TAVRO-HBOOK",
    "TAVRO-EXAM",
};

QString setup_file_path()
{
    return program_data_folder + QStringLiteral("\\setup.txt");
}

// The default file's items after the language flag, as the carried items: an empty pair (blanks
// where the fixed-length pair was never set, never NUL bytes), then each product row's name
// with the value 0.
QString default_item(int index)
{
    if (index < 2)
        return QString();
    const auto row = static_cast<std::size_t>((index - 2) / 2 + 1);
    return index % 2 == 0 ? QString::fromLatin1(product_names[row]) : QStringLiteral("0");
}

// The format has no escape for a double quote inside a text.
value quoted(const QString& text)
{
    QString t = text;
    t.replace(u'"', u'\'');
    return t;
}

QByteArray setup_file_bytes(const QString& school, const QString& province, bool afrikaans, int rows)
{
    settings_writer w;
    w.write_record({quoted(school), quoted(province)});
    w.write_record({afrikaans});
    w.write_record({quoted(setup_pair[0]), quoted(setup_pair[1])});
    for (std::size_t row = 1; row <= static_cast<std::size_t>(rows); ++row)
        w.write_record({quoted(product_rows.names[row]), quoted(product_rows.values[row])});
    return w.bytes();
}

// The file's items in reading order after the language flag: the pair, then name and value
// of each row.
QString* carried_item(int index)
{
    if (index < 2)
        return &setup_pair[static_cast<std::size_t>(index)];
    const auto row = static_cast<std::size_t>((index - 2) / 2 + 1);
    return index % 2 == 0 ? &product_rows.names[row] : &product_rows.values[row];
}

enum class read_outcome { complete, stopped_early, unreadable };

constexpr int loaded_items = 2 + 2 * read_rows;
constexpr int saved_items = 2 + 2 * saved_rows;

// What the file holds, read before any of it is taken: a file found unreadable half-way gives
// none of its values.
struct setup_read {
    read_outcome outcome = read_outcome::unreadable;
    std::optional<QString> school;
    std::optional<QString> province;
    std::optional<bool> afrikaans;
    QStringList carried; // pair and row items read
    // Damaged after its whole readable lines (the padding a crash leaves): repaired whatever
    // they hold, so that the damage is copied aside before it is left out.
    bool damaged = false;
};

// Reads item by item, as the other suite programs read the file, so the lines need not hold
// their fields exactly. Only the whole readable lines count: of a file padded, cut or damaged
// after them those lines are read, and what follows is no value.
setup_read read_setup_bytes(const std::optional<QByteArray>& bytes, int carried_items)
{
    setup_read result;
    if (!bytes)
        return result;
    // An item left open (a byte off at a line's start) is damage as a line cut short is.
    const QByteArray readable = readable_settings_lines(*bytes);
    const QByteArray lines = lines_with_whole_items(readable);
    if (lines.isEmpty() && (!is_settings_text(*bytes) || lines != readable))
        return result;
    settings_reader reader(lines);
    result.outcome = read_outcome::stopped_early;
    result.damaged = !is_settings_text(*bytes) || lines != readable;
    if (reader.at_end())
        return result;
    result.school = reader.next_text();
    if (reader.at_end())
        return result;
    result.province = reader.next_text();
    if (reader.at_end())
        return result;
    const value language = reader.next();
    if (!language.is_flag()) {
        result.outcome = read_outcome::unreadable;
        return result;
    }
    result.afrikaans = language.flag();
    while (result.carried.size() < carried_items) {
        if (reader.at_end())
            return result;
        result.carried << reader.next_text();
    }
    result.outcome = read_outcome::complete;
    return result;
}

void take_carried_items(const setup_read& read)
{
    for (int i = 0; i < read.carried.size(); ++i)
        *carried_item(i) = read.carried[i];
}

// Writes the file's new bytes, keeping every line whose items stay as they were exactly as the
// file held it; nothing is written when no item changed.
bool write_setup_bytes(const QString& path, const QByteArray& bytes, const std::optional<QByteArray>& old)
{
    const QByteArray merged = old ? keep_unchanged_lines(*old, bytes) : bytes;
    if (old && merged == *old)
        return true;
    return write_stored_file(path, merged);
}

// A file that stops early, is damaged after its lines or cannot be read is a repair: its copy
// is kept aside first, the items it lacks (all of them when it cannot be read) take their
// defaults, the damage is left out, and the user is told. A file
// of which no copy can be kept is left as it is. False when the file holds no readable settings
// afterwards.
bool repair_setup_file(const QString& path, const setup_read& read, const std::optional<QByteArray>& old)
{
    // The repair stands whatever becomes of a change under way (a language stored with
    // language.txt): that change starts from the repaired file.
    const outside_change_set outside;
    repair_on_reading repair(path);
    if (!repair.copy_aside())
        return false;
    const bool unreadable = read.outcome == read_outcome::unreadable;
    // What the file holds is written back as it holds it, whatever the program has loaded.
    if (!unreadable)
        take_carried_items(read);
    for (int i = read.carried.size(); i < loaded_items; ++i)
        *carried_item(i) = default_item(i);
    const QString school = unreadable ? school_name : read.school.value_or(school_name);
    const QString province = unreadable ? province_code : read.province.value_or(province_code);
    const bool afrikaans = unreadable ? ui_language_afrikaans : read.afrikaans.value_or(ui_language_afrikaans);
    const QByteArray bytes = setup_file_bytes(trim_blanks(school), province, afrikaans, read_rows);
    // Only what is missing takes its default, so the school's settings are not lost.
    const bool ok = repair.written(unreadable ? write_stored_file(path, bytes) : write_setup_bytes(path, bytes, old),
                                   QStringLiteral("SETUP.TXT HERSTEL"), QStringLiteral("SETUP.TXT REPAIRED"));
    const QString afrikaans_lacked = QStringLiteral("DIE INSTELLINGS WAT DIT KORTGEKOM HET, HET HUL VERSTEKWAARDES GEKRY");
    const QString english_lacked = QStringLiteral("THE SETTINGS IT LACKED HAVE TAKEN THEIR DEFAULTS");
    if (unreadable)
        repair.finish(QStringLiteral("DIT KON NIE GELEES WORD NIE EN IS DEUR DIE VERSTEKINSTELLINGS VERVANG"),
                      QStringLiteral("IT COULD NOT BE READ AND HAS BEEN REPLACED BY THE DEFAULT SETTINGS"));
    else if (read.damaged)
        repair.finish(QStringLiteral("DIE BESKADIGDE GREPE NA SY LAASTE VOLLEDIGE REËL IS WEGGELAAT") +
                          (read.outcome == read_outcome::complete ? QString() : QStringLiteral(", EN ") + afrikaans_lacked),
                      QStringLiteral("THE DAMAGED BYTES AFTER ITS LAST WHOLE LINE HAVE BEEN LEFT OUT") +
                          (read.outcome == read_outcome::complete ? QString() : QStringLiteral(", AND ") + english_lacked));
    else
        repair.finish(afrikaans_lacked, english_lacked);
    return ok;
}

} // namespace

void load_setup_file()
{
    const QString path = setup_file_path();
    const QString older = program_folder + QStringLiteral("\\setup.txt");
    if (!file_exists(path) && file_exists(older))
        copy_file(older, path);
    if (!file_exists(path))
        return;
    std::optional<QByteArray> old = read_file(path);
    setup_read read = read_setup_bytes(old, loaded_items);
    const auto to_repair = [](const setup_read& r) { return r.outcome != read_outcome::complete || r.damaged; };
    // A repair is decided again under the hold: the suite's programs starting at once over one
    // damaged file repair it once.
    std::unique_ptr<conversion_hold> hold;
    if (to_repair(read)) {
        hold = std::make_unique<conversion_hold>(path, hold_for::repair);
        if (!hold->busy()) {
            old = read_file(path);
            read = read_setup_bytes(old, loaded_items);
        }
    }
    if (read.outcome != read_outcome::unreadable) {
        if (read.province)
            province_code = *read.province;
        if (read.afrikaans)
            ui_language_afrikaans = *read.afrikaans;
        take_carried_items(read);
    }
    if (to_repair(read) && !hold->busy())
        repair_setup_file(path, read, old);
}

std::optional<bool> stored_language_afrikaans()
{
    QString path = setup_file_path();
    if (!file_exists(path))
        path = program_folder + QStringLiteral("\\setup.txt");
    if (!file_exists(path))
        return std::nullopt;
    const setup_read read = read_setup_bytes(read_file(path), loaded_items);
    return read.outcome == read_outcome::unreadable ? std::nullopt : read.afrikaans;
}

bool save_setup_file(bool afrikaans, const std::optional<QString>& school,
                     const std::optional<QString>& province)
{
    const QString path = setup_file_path();
    std::optional<QByteArray> old = file_exists(path) ? read_file(path) : std::nullopt;
    setup_read read = read_setup_bytes(old, saved_items);
    if (old && (read.outcome == read_outcome::unreadable || read.damaged)) {
        // Nothing of an unreadable file is carried into the new one, and a damaged end is kept
        // aside before it is left out.
        if (!repair_setup_file(path, read, old))
            return false;
        old = read_file(path);
        read = read_setup_bytes(old, saved_items);
    }
    // The school name and province code that the caller does not give stay as the file holds
    // them: the program's own values may not be loaded yet, or be spelt otherwise.
    take_carried_items(read);
    const QString stored_school = read.school.value_or(trim_blanks(school_name));
    const QString stored_province = read.province.value_or(province_code);
    const QString school_text = school ? trim_blanks(*school) : stored_school;
    return write_setup_bytes(path,
                             setup_file_bytes(school_text, province.value_or(stored_province), afrikaans, saved_rows),
                             old);
}

} // namespace tavro
