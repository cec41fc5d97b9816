/*
 * Loads the chosen letterhead's layout and fonts into shared settings and turns letter positions
 * into printer columns. letterhead_name has to be set first; load_letterhead_settings then
 * searches the layout file for it, converts the margins from millimetres to character cells and
 * reads a separate fonts file named after the letterhead. letterhead_loaded tells whether that
 * went through. The position functions at the end add or subtract the margins loaded here, so they
 * shift nothing while these are 0.
 */
#include "common/printing/letterhead_settings.h"

#include "common/printing/print_state.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/program_values.h"
#include "platform/settings_text.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "platform/truncation.h"

#include <array>
#include <cmath>
#include <functional>
#include <optional>

namespace tavro {

QString letterhead_name;
std::int16_t letter_kind = 0;
bool letter_name_line = false;
bool letter_address_block = false;
bool letter_crests = false;
QString letter_crest_position;
QString letter_crest_size;
double letter_top = 0;
double letter_bottom = 0;
double letter_left = 0;
letter_font letter_name_font;
letter_font letter_address_font;
TAVRO_PROGRAM_VALUES(letterhead_name, letter_kind, letter_name_line, letter_address_block, letter_crests,
                     letter_crest_position, letter_crest_size, letter_top, letter_bottom, letter_left,
                     letter_name_font, letter_address_font);

namespace {

// Layouts are read as ten items in a row with nothing checked between them, so an item too many or
// too few shifts every layout after it.
constexpr int fields_per_letterhead = 10;
constexpr double twips_per_millimetre = 1440 / 25.4;

// A switch field: a logical value, or a number other than 0; any other text is off.
bool switch_field(const value& v)
{
    if (v.is_flag())
        return v.flag();
    const QString text = v.text_or_empty().trimmed();
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    if (const auto number = v.number())
        return *number != 0;
    return false;
}

// The margin as the printer's single-precision scale conversion gives it.
double margin(double mm, double twips_per_cell)
{
    // A cell is 240 twips high or 120 wide, so 25.4 mm, which is 1440 twips, gives 6 rows or 12
    // columns.
    return static_cast<float>(mm * twips_per_millimetre / twips_per_cell);
}

using letterhead_fields = std::array<value, fields_per_letterhead>;

// Walks the layouts of the letterhead file in file order until `take` accepts one.
std::optional<letterhead_fields> find_letterhead(const std::function<bool(const letterhead_fields&)>& take)
{
    const QString file = join_suite_path(general_data_path, QLatin1String(letterhead_file_name));
    if (general_data_path.isEmpty() || !file_exists(file))
        return std::nullopt;
    const auto bytes = read_file(file);
    if (!bytes)
        return std::nullopt;
    settings_reader reader(*bytes);
    while (!reader.at_end()) {
        letterhead_fields fields;
        for (value& field : fields)
            field = reader.next();
        if (take(fields))
            return fields;
    }
    return std::nullopt;
}

std::optional<letterhead_fields> matching_letterhead()
{
    // The chosen name itself is not trimmed: its first characters must stand exactly.
    return find_letterhead([](const letterhead_fields& fields) {
        // A prefix is enough: "School" finds "School 1", and the first match in file order wins.
        // An empty name matches the first layout.
        return fields[0].text_or_empty().trimmed().startsWith(letterhead_name);
    });
}

// Each member is taken only when its item reads; the rest keep their values.
void read_font(settings_reader& reader, letter_font& font)
{
    if (reader.at_end())
        return;
    font.name = reader.next().text_or_empty();
    if (reader.at_end())
        return;
    // The item is used up whether or not it is a number, so an unreadable size does not shift the
    // colour and switches after it.
    if (const auto size = reader.next().number())
        font.size = to_int16(*size);
    if (reader.at_end())
        return;
    if (const auto colour = reader.next().number())
        font.colour = *colour;
    for (bool* member : {&font.bold, &font.italic, &font.underline}) {
        if (reader.at_end())
            return;
        const value v = reader.next();
        // Other text leaves the member as it was; switch_field alone would turn it off.
        if (v.is_flag() || v.number())
            *member = switch_field(v);
    }
}

void read_letterhead_fonts(const QString& name)
{
    const QString file = join_suite_path(general_data_path, name + QStringLiteral(".txt"));
    // A missing file gives both fonts the plain one, while a file that exists but cannot be read
    // leaves the earlier fonts in place.
    if (!file_exists(file)) {
        const letter_font plain{QStringLiteral("Lucida Console"), 10, 0, false, false, false};
        letter_name_font = plain;
        letter_address_font = plain;
        return;
    }
    const auto bytes = read_file(file);
    if (!bytes)
        return;
    settings_reader reader(*bytes);
    // Both fonts come from one reader, the address font starting where the name font ends, so the
    // order of these calls is the order in the file.
    read_font(reader, letter_name_font);
    read_font(reader, letter_address_font);
}

} // namespace

void load_letterhead_settings()
{
    // Cleared first, so that each early return below reports failure. When no layout matches, the
    // other settings keep the values of the previous load.
    letterhead_loaded = false;
    const auto fields = matching_letterhead();
    if (!fields)
        return;
    const QString name = (*fields)[0].text_or_empty().trimmed();
    // Only the last character counts: "School 2" gives 2, and "School 12" gives 2 as well.
    letter_kind = name.isEmpty() ? 0 : truncate_to<std::int16_t>(leading_number(name.right(1)));
    letter_name_line = switch_field((*fields)[5]);
    letter_address_block = switch_field((*fields)[6]);
    letter_crests = switch_field((*fields)[7]);
    // Blank becomes the default, but any other text is stored untrimmed.
    letter_crest_position =
        (*fields)[8].text_or_empty().trimmed().isEmpty() ? QStringLiteral("L") : (*fields)[8].text_or_empty();
    letter_crest_size =
        (*fields)[9].text_or_empty().trimmed().isEmpty() ? QStringLiteral("M") : (*fields)[9].text_or_empty();
    letter_top = margin(to_number((*fields)[1]), 240);
    letter_bottom = margin(to_number((*fields)[2]), 240);
    letter_left = margin(to_number((*fields)[3]), 120);
    letter_right = margin(to_number((*fields)[4]), 120);
    // With a blank name, the layout values above may already have been replaced, yet
    // letterhead_loaded stays false and the fonts are not touched.
    if (letterhead_name.trimmed().isEmpty())
        return;
    // Fonts files are named after the letterhead, so only a plain name may become one.
    const QString font_name = letterhead_name.trimmed();
    // Any other name skips the fonts file and keeps the earlier fonts, and the letterhead still
    // counts as loaded.
    if (is_plain_file_name(font_name))
        read_letterhead_fonts(font_name);
    letterhead_loaded = true;
}

QStringList letterhead_layout_names()
{
    QStringList names;
    // Returning false for each layout makes the search walk the whole file, so the names are
    // collected in file order, without blanks or repeats.
    find_letterhead([&names](const letterhead_fields& fields) {
        const QString name = fields[0].text_or_empty().trimmed();
        if (!name.isEmpty() && !names.contains(name))
            names << name;
        return false;
    });
    return names;
}

double letter_x(const value& column)
{
    // Column 10 with a left margin of 3 becomes 13; letter_x2 takes the right margin off instead,
    // so 80 with a margin of 3 becomes 77.
    return to_number(column) + letter_left;
}

double letter_x2(const value& column)
{
    return to_number(column) - letter_right;
}

double letter_centre()
{
    return std::floor((letter_right + letter_left) / 2);
}

double millimetres_to_columns(double mm)
{
    return margin(mm, 120);
}

double millimetres_to_rows(double mm)
{
    return margin(mm, 240);
}

void reset_letter_state()
{
    // The name goes as well, so it has to be set again before the next load.
    letterhead_name.clear();
    letterhead_loaded = false;
    letter_kind = 0;
    letter_name_line = false;
    letter_address_block = false;
    letter_crests = false;
    letter_crest_position.clear();
    letter_crest_size.clear();
    letter_top = 0;
    letter_bottom = 0;
    letter_left = 0;
    letter_right = 0;
    letter_name_font = {};
    letter_address_font = {};
}

} // namespace tavro
