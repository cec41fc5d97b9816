#include "common/services/setup_file.h"

#include "common/datafiles/write_failures.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/settings_text.h"
#include "platform/suite_files.h"

#include <array>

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

// The pair of the default file: values nothing in the suite sets.
QString default_pair_text()
{
    return QString(4, QChar(0));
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

QString default_item(int index)
{
    if (index < 2)
        return default_pair_text();
    const auto row = static_cast<std::size_t>((index - 2) / 2 + 1);
    return index % 2 == 0 ? QString::fromLatin1(product_names[row]) : QStringLiteral("0");
}

enum class read_outcome { complete, stopped_early, unreadable };

constexpr int loaded_items = 2 + 2 * read_rows;

struct setup_read {
    read_outcome outcome = read_outcome::unreadable;
    std::optional<QString> school;
    int carried_items = 0; // pair and row items read
};

// Reads item by item, as the other suite programs read the file, so the lines need not hold
// their fields exactly.
setup_read read_setup_file()
{
    setup_read result;
    const auto bytes = read_file(setup_file_path());
    if (!bytes)
        return result;
    settings_reader reader(*bytes);
    result.outcome = read_outcome::stopped_early;
    if (reader.at_end())
        return result;
    result.school = reader.next_text();
    if (reader.at_end())
        return result;
    province_code = reader.next_text();
    if (reader.at_end())
        return result;
    const value language = reader.next();
    if (!language.is_flag()) {
        result.outcome = read_outcome::unreadable;
        return result;
    }
    ui_language_afrikaans = language.flag();
    for (; result.carried_items < loaded_items; ++result.carried_items) {
        if (reader.at_end())
            return result;
        *carried_item(result.carried_items) = reader.next_text();
    }
    result.outcome = read_outcome::complete;
    return result;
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

} // namespace

void load_setup_file()
{
    const QString path = setup_file_path();
    const QString older = program_folder + QStringLiteral("\\setup.txt");
    setup_read read;
    if (!file_exists(path) && file_exists(older)) {
        if (copy_file(older, path))
            read = read_setup_file();
    } else if (file_exists(path)) {
        read = read_setup_file();
    } else {
        return;
    }
    if (read.outcome == read_outcome::complete)
        return;
    for (int i = read.carried_items; i < loaded_items; ++i)
        *carried_item(i) = default_item(i);
    if (read.outcome == read_outcome::stopped_early) {
        // Only what is missing takes its default, so the school's settings are not lost.
        write_setup_bytes(path,
                          setup_file_bytes(trim_blanks(read.school.value_or(school_name)), province_code,
                                           ui_language_afrikaans, read_rows),
                          read_file(path));
        return;
    }
    write_stored_file(path, setup_file_bytes(school_name, province_code, ui_language_afrikaans, read_rows));
}

bool save_setup_file(bool afrikaans, const std::optional<QString>& school,
                     const std::optional<QString>& province)
{
    const QString path = setup_file_path();
    // The school name and province code that the caller does not give stay as the file holds
    // them: the program's own values may not be loaded yet, or be spelt otherwise.
    QString stored_school = trim_blanks(school_name);
    QString stored_province = province_code;
    const std::optional<QByteArray> old = file_exists(path) ? read_file(path) : std::nullopt;
    if (old) {
        settings_reader reader(*old);
        if (!reader.at_end())
            stored_school = reader.next_text();
        if (!reader.at_end())
            stored_province = reader.next_text();
        if (!reader.at_end())
            reader.next();
        for (int i = 0; i < 2 + 2 * saved_rows && !reader.at_end(); ++i)
            *carried_item(i) = reader.next_text();
    }
    const QString school_text = school ? trim_blanks(*school) : stored_school;
    return write_setup_bytes(path,
                             setup_file_bytes(school_text, province.value_or(stored_province), afrikaans, saved_rows),
                             old);
}

} // namespace tavro
