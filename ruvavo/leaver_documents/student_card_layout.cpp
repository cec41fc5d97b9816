/*
 * Reads the layout and fonts of student cards from the program folder, checks the layout and sizes
 * the print grids from it. The layout travels as eight texts in slots 1 to 8: cards across, rows,
 * top margin, left margin, gap across, gap down, card width and card height, in millimetres after
 * the two counts. card_layout_problem tests each value by itself and card_layout_overflow tests
 * their sum against the page; both return an empty string when there is nothing to report.
 * card_measures_of then converts to twips for set_up_card_tables.
 */
#include "ruvavo/leaver_documents/student_card_layout.h"

#include "common/printing/report_grid.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/settings_text.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "platform/value.h"
#include "ruvavo/learner_printouts/print_form_store.h"

#include <QRegularExpression>

#include <algorithm>

namespace tavro {

namespace {

// An inch is 1440 twips or 25.4 mm, so a millimetre is about 56.69 twips.
constexpr double twips_per_millimetre = 1440 / 25.4;

// Halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
double whole_twips(double twips)
{
    return round_half_even(twips);
}

// A measure of the layout as a plain number; nothing for text that is none.
std::optional<double> measure(const QString& text)
{
    // Accepts "5.", ".5" and "+3" but refuses blanks, "8,5", "1e3" and "8 mm", so the conversion
    // below meets plain numbers.
    static const QRegularExpression number(QStringLiteral(R"(^\s*[+-]?(\d+\.?\d*|\.\d+)\s*$)"));
    if (!number.match(text).hasMatch())
        return std::nullopt;
    return text.trimmed().toDouble();
}

// Takes a real flag or a number, where nonzero is true. When it returns false, out is left
// untouched.
bool flag_of(const value& v, bool& out)
{
    if (v.is_flag()) {
        out = v.flag();
        return true;
    }
    if (const auto n = v.number()) {
        out = *n != 0;
        return true;
    }
    return false;
}

} // namespace

void read_card_layout_file(std::array<QString, 9>& etiket_data)
{
    // Named in the program folder itself, whatever the working folder is.
    const QString file = join_suite_path(program_folder, QLatin1String(card_layout_file_name));
    // A missing file leaves the caller's values as they are, whereas a file that exists but can't
    // be read clears them.
    if (!file_exists(file))
        return;
    const auto bytes = read_file(file);
    if (!bytes) {
        for (std::size_t i = 1; i <= 8; ++i)
            etiket_data[i].clear();
        return;
    }
    settings_reader reader(*bytes);
    QString last;
    // A short file repeats its last value: with three values, slots 4 to 8 all get the third. An
    // empty file leaves every slot empty, which card_layout_problem then reports.
    for (std::size_t i = 1; i <= 8; ++i) {
        if (!reader.at_end())
            last = reader.next().text_or_empty();
        etiket_data[i] = last;
    }
}

// Rows that are missing or invalid keep their default, and later rows keep their own place.
card_font_rows read_card_fonts()
{
    card_font_rows rows{};
    const auto bytes = read_file(join_suite_path(program_folder, QLatin1String(card_fonts_file_name)));
    if (!bytes)
        return rows;
    settings_reader reader(*bytes);
    for (card_font& row : rows) {
        if (reader.at_end())
            break;
        // All six values are taken before any check, so a rejected row does not shift the reading
        // of the next.
        value values[6];
        for (value& v : values)
            v = reader.next();
        // Filled apart from the row, because a check may fail after bold or italic has already
        // been set.
        card_font read;
        const auto size = values[1].number();
        const auto colour = values[5].number();
        const bool names = values[0].is_text() && !values[0].text_or_empty().trimmed().isEmpty();
        if (!names || !size || *size <= 0 || !colour || !flag_of(values[2], read.font.bold) ||
            !flag_of(values[3], read.font.italic) || !flag_of(values[4], read.font.underline))
            continue;
        read.font.name = values[0].text_or_empty();
        read.font.size = *size;
        // Going through a signed 64-bit integer keeps a negative number defined when it is cut to
        // 32 bits. Red is the lowest byte: 255 gives pure red.
        const auto rgb = static_cast<std::uint32_t>(static_cast<std::int64_t>(*colour));
        read.colour = qRgb(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
        row = read;
    }
    return rows;
}

// Reports the first bad value. Value 2 must be at least 1; the others may be 0.
QString card_layout_problem(const std::array<QString, 9>& etiket_data)
{
    for (std::size_t i = 1; i <= 8; ++i) {
        const auto v = measure(etiket_data[i]);
        if (!v || *v < 0 || (i == 2 && *v < 1))
            return in_language(QStringLiteral("STUDENTEKAART-UITLEG: WAARDE %1 ('%2') IS ONGELDIG"),
                               QStringLiteral("STUDENT CARD LAYOUT: VALUE %1 ('%2') IS NOT VALID"))
                .arg(i)
                .arg(etiket_data[i]);
    }
    return QString();
}

QString card_layout_overflow(const std::array<QString, 9>& e, double page_width, double page_height)
{
    // An invalid layout is card_layout_problem's to report, so the sums below work on valid
    // numbers.
    if (!card_layout_problem(e).isEmpty())
        return QString();
    const auto mm = [&e](std::size_t i) { return measure(e[i]).value_or(0); };
    // One decimal, with a closing ".0" dropped: 85.0 shows as 85 and 85.5 stays.
    const auto text = [](double v) {
        return QString::number(v, 'f', 1).remove(QRegularExpression(QStringLiteral("\\.0$")));
    };
    // The cards of a row and the rows of a sheet, with the gaps between them, from the margin.
    const auto needed = [&](double count, double margin, double size, double gap) {
        // A margin of 10 and 5 cards of 54 with gaps of 2 need 10 + 270 + 8 = 288 mm. The max
        // keeps a count of 0 from subtracting a gap.
        return margin + count * size + std::max(count - 1, 0.0) * gap;
    };
    struct side {
        double count, margin, size, gap, page;
        const char *afrikaans, *english, *margin_af, *margin_en;
    };
    // Page sizes arrive in twips and are compared in millimetres. Rows are tested first, and a
    // sheet too small both ways gets that message alone.
    const side sides[] = {
        {mm(2), mm(3), mm(8), mm(6), page_height / twips_per_millimetre, "RYE KAARTE", "ROWS OF CARDS", "BO",
         "TOP"},
        {mm(1), mm(4), mm(7), mm(5), page_width / twips_per_millimetre, "KAARTE LANGS MEKAAR", "CARDS ACROSS",
         "LINKS", "LEFT"},
    };
    for (const side& s : sides) {
        const double need = needed(s.count, s.margin, s.size, s.gap);
        // A tenth of a millimetre is the layout's own rounding.
        if (need <= s.page + 0.1)
            continue;
        // Spells out the sum for the user, as in "10 + 5 X 54 + 4 X 2".
        const QString sum = text(s.margin) + QStringLiteral(" + ") + text(s.count) + QStringLiteral(" X ") +
                            text(s.size) + QStringLiteral(" + ") + text(std::max(s.count - 1, 0.0)) +
                            QStringLiteral(" X ") + text(s.gap);
        return in_language(
            QStringLiteral("STUDENTEKAART-UITLEG: %1 %2 HET %3 MM NODIG (%4 %5), DIE BLADSY DRUK "
                           "%6 MM: VERANDER DIE UITLEG")
                .arg(text(s.count), QLatin1String(s.afrikaans), text(need), QLatin1String(s.margin_af), sum,
                     text(s.page)),
            QStringLiteral("STUDENT CARD LAYOUT: %1 %2 NEED %3 MM (%4 %5), THE PAGE PRINTS %6 MM: "
                           "CHANGE THE LAYOUT")
                .arg(text(s.count), QLatin1String(s.english), text(need), QLatin1String(s.margin_en), sum,
                     text(s.page)));
    }
    return QString();
}

// Passing through float limits the measures to single precision. Text that is no number counts as
// 0, so the layout should be checked first.
card_measures card_measures_of(const std::array<QString, 9>& e)
{
    const auto twips = [&e](std::size_t i) {
        return static_cast<double>(static_cast<float>(measure(e[i]).value_or(0) * twips_per_millimetre));
    };
    return {twips(3), twips(4), twips(5), twips(6), twips(7), twips(8)};
}

// Replaces the first three grids of the store. For a card 4819 twips wide the header columns are
// 964 and 3855.
void set_up_card_tables(print_form_store& store, const card_measures& m)
{
    report_grid& header = store.druk_grid[0];
    header = report_grid(1, 2);
    header.set_col_width(0, whole_twips(m.card_width / 5));
    header.set_col_width(1, whole_twips(m.card_width / 5 * 4));
    header.set_row_height(0, whole_twips(m.card_height / 4));
    // Uses the header height as the grid holds it, already rounded. Of the rest of the card, 85
    // percent goes to the photo and to the twelve text rows.
    const double photo_row_height = (m.card_height - header.row_height(0)) * 0.85;
    report_grid& photo = store.druk_grid[1];
    photo = report_grid(1, 1);
    photo.set_col_width(0, whole_twips(m.card_width / 3));
    photo.set_row_height(0, whole_twips(photo_row_height));
    report_grid& text = store.druk_grid[2];
    text = report_grid(12, 1);
    // Two thirds of the width, matching the third given to the photo.
    text.set_col_width(0, whole_twips(m.card_width / 3 * 2));
    for (int row = 0; row < 12; ++row)
        text.set_row_height(row, whole_twips(photo_row_height / 12));
    for (report_grid* grid : {&header, &photo, &text}) {
        for (int col = 0; col < grid->cols(); ++col)
            grid->set_col_alignment(col, grid_centre_centre);
        grid->set_tag(QString());
    }
}

} // namespace tavro
