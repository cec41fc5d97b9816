/*
 * Prints a row of signature blocks across a letter, each a line of underscores with a name and a
 * caption below it. Which blocks appear, and in which column, comes from the shared settings,
 * while the class, parent and learner names come from the caller. The column spacing is worked out
 * from the number of blocks and the letter margins, so the letterhead's margins must be set before
 * the row is printed. Names are put into the letter's language on the way.
 */
#include "common/printing/letter_signature.h"

#include "common/printing/letterhead_settings.h"
#include "common/printing/print_state.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/program_values.h"
#include "common/services/school_pictures.h"
#include "platform/printer/printer.h"

#include <algorithm>

namespace tavro {

std::array<std::int16_t, 4> letter_signature_columns{};
std::array<QString, 10> letter_signature_texts;
bool letter_learner_signs = false;
bool letter_afrikaans = false;
bool letter_signature_picture = false;
bool letter_parent_name_line = false;
TAVRO_PROGRAM_VALUES(letter_signature_columns, letter_signature_texts, letter_learner_signs,
                     letter_afrikaans, letter_signature_picture, letter_parent_name_line);

namespace {

// Title words in the letter's language.
QString translated_titles(QString name, bool afrikaans)
{
    // Titles match in capitals and with the blank after them, anywhere in the name: "MR SMITH"
    // becomes "MNR SMITH". "MRS " does not contain "MR ", so the first replacement leaves it for
    // the second. A name already translated comes through unchanged, which matters because some
    // results are stored back in the settings.
    if (afrikaans)
        return name.replace(QStringLiteral("MR "), QStringLiteral("MNR ")).replace(QStringLiteral("MRS "), QStringLiteral("MEV "));
    return name.replace(QStringLiteral("MNR "), QStringLiteral("MR ")).replace(QStringLiteral("MEV "), QStringLiteral("MRS "));
}

QString underscores(const QString& name)
{
    // A name of 12 characters still gets 20 underscores; one of 27 gets 27.
    return QString(std::max<qsizetype>(name.trimmed().size(), 20), u'_');
}

struct row_lines {
    double underscores;
    double names;
    double captions;
};

void print_at(printer& p, double x, double y, const QString& text)
{
    p.move_to(x, y);
    p.print(text, false);
}

void print_block(printer& p, const row_lines& y, double x, const QString& name, const QString& caption,
                 bool name_line = true)
{
    print_at(p, x, y.underscores, underscores(name));
    if (name_line)
        print_at(p, x, y.names, name.trimmed());
    print_at(p, x, y.captions, caption.trimmed());
}

} // namespace

void print_letter_signature_blocks(bool& afrikaans, const QString& class_description, QString parent_name,
                                   const QString& learner_name)
{
    printer& p = current_printer();
    // On a page of 66 rows a position of 60 stays: the row starts at 63 and its captions stand at
    // 65. From 61 the row would run too low and goes to a new page.
    if (p.current_y() > p.scale_height() - 6) {
        p.new_page();
        p.set_current_y(p.current_y() + 5);
    }
    p.set_current_y(p.current_y() + 3);
    const double y0 = p.current_y();
    const row_lines y{y0, y0 + 1, y0 + 2};
    p.set_font_size(8);
    p.set_fore_colour(qRgb(0, 0, 0));
    letter_signature_texts[3] = class_description;

    int blocks = letter_learner_signs ? 1 : 0;
    for (int b = 1; b <= 3; ++b)
        blocks += letter_signature_columns[b] > 0 ? 1 : 0;
    const double x0 = std::max(4.0, letter_left);
    // The last 20 columns are kept for the rightmost block's line. On a page 80 wide without
    // margins, three blocks give (80 - 4 - 20) / 2 = 28, so columns 1 to 3 start at 4, 32 and 60.
    // The lower limit of 1 avoids dividing by zero when there is a single block or none.
    const double step =
        (p.scale_width() - 4 - letter_left - letter_right - 20) / std::max(blocks - 1, 1);
    const auto column_x = [&](int block) { return x0 + step * (letter_signature_columns[block] - 1); };
    // Of each caption pair the first is for a letter in the user interface's language.
    const int other = afrikaans == ui_language_afrikaans ? 0 : 1;
    double last_x = x0;

    if (letter_signature_columns[1] > 0) {
        letter_signature_texts[3] = translated_titles(letter_signature_texts[3], afrikaans);
        last_x = column_x(1);
        print_block(p, y, last_x, letter_signature_texts[3], letter_signature_texts[1 + other]);
    }
    if (letter_signature_columns[2] > 0) {
        letter_signature_texts[6] = translated_titles(letter_signature_texts[6], afrikaans);
        last_x = column_x(2);
        // Painted before the text, so the line and the name print over it. With the row at 40 the
        // picture reaches from 36.5 to 40.5, just past the top of the underscores.
        if (letter_signature_picture && !school_pictures.hoof_handtekening.isNull())
            p.paint_picture(school_pictures.hoof_handtekening, last_x, y.names - 4.5, 6, 4);
        print_block(p, y, last_x, letter_signature_texts[6], letter_signature_texts[4 + other]);
    }
    if (letter_signature_columns[3] > 0) {
        // This changes the function's own copy, unlike the other two names, whose translations
        // stay in the settings.
        parent_name = translated_titles(parent_name, afrikaans);
        last_x = column_x(3);
        print_block(p, y, last_x, parent_name, letter_signature_texts[7 + other], letter_parent_name_line);
    }
    if (letter_learner_signs) {
        const bool both_afrikaans = afrikaans && ui_language_afrikaans;
        print_block(p, y, last_x, learner_name,
                    both_afrikaans ? QStringLiteral("LEERDER") : QStringLiteral("LEARNER"));
    }
    p.set_current_y(y0);
    p.set_font_size(10);
}

void reset_letter_signature_settings()
{
    letter_signature_columns = {};
    letter_signature_texts = {};
    letter_learner_signs = false;
    letter_afrikaans = false;
    letter_signature_picture = false;
    letter_parent_name_line = false;
}

} // namespace tavro
