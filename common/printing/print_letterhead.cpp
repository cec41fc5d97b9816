/*
 * Lays out the heading of a letter on the current printer from the letterhead globals and the
 * school's own details. print_letterhead loads the settings first, then runs the crests, name line
 * and address block in that order, since the latter two print from wherever the position stands.
 * The name line and address block each raise heading_bottom to the lowest row they reach, and the
 * frame is sized from it afterwards. Last come the page measures that later printing shares. An
 * export leaves early, with crests in worksheet cells and no measures set.
 */
#include "common/printing/print_letterhead.h"

#include "common/printing/begin_print_job.h"
#include "common/printing/excel_export.h"
#include "common/printing/letterhead_settings.h"
#include "common/printing/print_rule.h"
#include "common/printing/print_state.h"
#include "common/services/globals.h"
#include "platform/printer/printer.h"

#include <algorithm>

namespace tavro {

namespace {

struct crest_box {
    double width;
    double height;
    double top;
};

crest_box crest_box_for(const QString& size, double heading_top)
{
    // The default width of 4 doubles as the mark of an unknown size, tested below, so no listed
    // size may be 4 wide.
    crest_box box{4, 1, 0};
    double offset = 0;
    if (size == u"S" || size == u"K")
        box = {5, 2.75, 0}, offset = 2.75;
    else if (size == u"M")
        box = {7.5, 4, 0}, offset = 1.5;
    else if (size == u"L" || size == u"G")
        box = {10, 5.25, 0}, offset = 0.5;
    // The offset counts only when the address block prints. With heading_top 2, size "M" gives a
    // top of 3.5 beside an address block and 2 without one.
    if (!letter_address_block)
        box.top = heading_top;
    else if (box.width == 4)
        box.top = 0; // an unknown size sits at the page's top edge
    else
        box.top = heading_top + offset;
    return box;
}

// The two crests' columns on the page and their cells' columns in a worksheet.
struct crest_places {
    double first_x;
    double second_x;
    int first_cell;
    int second_cell;
};

crest_places crest_places_for(double page_width, double crest_width)
{
    // Two columns stay free between the crest and the right margin: a page of 80, a right margin
    // of 3 and a crest 5 wide give column 70, so the crest ends at 75.
    const double right = page_width - letter_right - crest_width - 2;
    if (letter_crest_position == u"L")
        return {letter_left + 1, right, 1, 24};
    if (letter_crest_position == u"M")
        return {(page_width - 4) / 2, right, 12, 24};
    // Any other position letter puts the first crest on the right and the second on the left, the
    // mirror image of "L".
    return {right, letter_left + 1, 24, 1};
}

void apply_font(printer& p, const letter_font& font)
{
    // A blank face name means no font was chosen: size, colour and style are then left as they are
    // too.
    if (font.name.trimmed().isEmpty())
        return;
    p.set_font_size(font.size);
    p.set_font_name(font.name);
    p.set_font_size(font.size);
    // Red sits in the lowest byte and blue in the third, so 255 gives pure red and 16711680 pure
    // blue. The signed step keeps the bit pattern of a negative number.
    const auto bgr = static_cast<std::uint32_t>(static_cast<std::int32_t>(font.colour));
    p.set_fore_colour(qRgb(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF));
    p.set_bold(font.bold);
    p.set_italic(font.italic);
    p.set_underline(font.underline);
}

// Drops the letterhead's face, size and colour, so that they do not carry over into what prints
// next.
void plain_font(printer& p)
{
    p.set_font({QStringLiteral("Lucida Console"), 10});
    p.set_fore_colour(qRgb(0, 0, 0));
}

// The column at which a text of this width is centred on the letter: the free width less the
// text, plus the left margin, halved.
double centred_x(const printer& p, double text_width)
{
    const double free_width = p.scale_width() - letter_left - letter_right;
    return (free_width - text_width + letter_left) / 2;
}

// The width is measured in the font in force, so the font must be set before the call. Ends the
// line, even for an empty text.
void print_centred(printer& p, const QString& text)
{
    p.set_current_x(centred_x(p, p.text_width(text)));
    p.print(text, true);
}

// The letterhead's marks are given as characters of a symbol face: "(" its telephone, ")" the
// telephone of the fax number and "." the mailbox of the postal address. They print as those
// symbols in a face that holds them, as near as it has them.
QString symbol_face_text(const QString& text)
{
    QString symbols = text;
    for (QChar& c : symbols) {
        if (c == u'(')
            c = QChar(0x260E); // black telephone
        else if (c == u')')
            c = QChar(0x2706); // telephone location sign
        else if (c == u'.')
            c = QChar(0x2709); // envelope
    }
    return symbols;
}

// Leaves the line open and puts the caller's face back, so the address or number follows the
// symbol in the letter's own font.
void print_symbol(printer& p, const QString& symbol, const QString& font_name)
{
    p.set_font_name(QStringLiteral("DejaVu Sans"));
    p.print(symbol_face_text(symbol), false);
    p.set_font_name(font_name);
}

void print_crests(printer& p, double heading_top, const QImage& first, const QImage& second)
{
    const crest_box box = crest_box_for(letter_crest_size, heading_top);
    const crest_places at = crest_places_for(p.scale_width(), box.width);
    if (export_to_excel) {
        // Each crest is tested by itself: a missing first one leaves its place empty and does not
        // move the second.
        if (export_sheet && !first.isNull())
            export_sheet->at(1, at.first_cell).picture = first;
        if (export_sheet && !second.isNull())
            export_sheet->at(1, at.second_cell).picture = second;
        return;
    }
    if (!first.isNull())
        p.paint_picture(first, at.first_x, box.top, box.width, box.height);
    if (!second.isNull())
        p.paint_picture(second, at.second_x, box.top, box.width, box.height);
}

void print_name_line(printer& p, double& heading_bottom)
{
    apply_font(p, letter_name_font);
    QString text = school_name.trimmed();
    if (!school_number.trimmed().isEmpty())
        text += QStringLiteral(" (") + school_number + u')';
    // These quarter and half rows are part of the heading's height, as heading_bottom is taken
    // after them.
    p.set_current_y(p.current_y() + 0.25);
    print_centred(p, text);
    plain_font(p);
    p.set_current_y(p.current_y() + 0.5);
    heading_bottom = std::max(heading_bottom, p.current_y());
}

void print_address_block(printer& p, double& heading_bottom)
{
    apply_font(p, letter_address_font);
    // Read back from the printer and not from the setting, whose name may be blank; print_symbol
    // needs the face really in use.
    const QString font_name = p.font().name;

    // A symbol marks an address or number the school has: standing alone it marks nothing, and
    // the line keeps its place empty.
    const QString line_1 = school_address_1.trimmed();
    if (line_1.isEmpty()) {
        print_centred(p, line_1);
    } else {
        // The text alone is centred, then moved two columns left to make room for the symbol in
        // front of it.
        p.set_current_x(centred_x(p, p.text_width(line_1)) - 2);
        print_symbol(p, QStringLiteral(". "), font_name);
        p.print(line_1, true);
    }
    print_centred(p, school_address_2.trimmed());
    print_centred(p, school_address_3.trimmed());

    const bool phone = !school_phone.trimmed().isEmpty();
    const bool fax = !school_fax.trimmed().isEmpty();
    if (!phone && !fax) {
        // An empty line still moves down one row, so the e-mail address keeps its place.
        print_centred(p, QString());
    } else {
        const QString phone_part = phone ? QStringLiteral("( ") + school_phone.trimmed() : QString();
        const QString gap = phone && fax ? QStringLiteral("     ") : QString();
        const QString fax_part = fax ? QStringLiteral(") ") + school_fax : QString();
        // Both numbers are centred as one line, measured with their marks in the letter's face
        // before print_symbol changes it.
        p.set_current_x(centred_x(p, p.text_width(phone_part + gap + fax_part)) - 2);
        if (phone) {
            print_symbol(p, QStringLiteral("( "), font_name);
            // The phone number ends the line only when no fax number follows on it.
            p.print(school_phone + gap, !fax);
        }
        if (fax) {
            print_symbol(p, QStringLiteral(") "), font_name);
            p.print(school_fax.trimmed(), true);
        }
    }

    plain_font(p);
    print_centred(p, school_email.trimmed());
    heading_bottom = std::max(heading_bottom, p.current_y());
}

} // namespace

float print_letterhead(const QString& orientation, double scale, const QImage& first_crest,
                       const QImage& second_crest)
{
    begin_print_job(orientation, scale);
    printer& p = current_printer();
    p.set_font_size(10);
    // Must come before the first use of a letter_ value below, as the crests, margins and parts to
    // print all depend on the chosen letterhead.
    load_letterhead_settings();
    if (export_to_excel) {
        // A worksheet for the letter with its crests; the printer is not touched.
        take_export_worksheet();
        if (letter_crests)
            print_crests(p, letter_top, first_crest, second_crest);
        return static_cast<float>(letter_top);
    }
    if (p.current_y() > 5)
        p.new_page();

    p.set_current_x(letter_left);
    p.set_font_size(12);
    p.set_current_y(letter_top);
    double heading_bottom = static_cast<float>(p.current_y());

    if (letter_crests)
        print_crests(p, p.current_y(), first_crest, second_crest);
    if (letter_name_line)
        print_name_line(p, heading_bottom);
    if (letter_address_block)
        print_address_block(p, heading_bottom);
    if (letter_name_line && letter_address_block && letter_kind == 1) {
        // The lower edge lies a top margin and one row below the deeper of the two bottoms: 5 and
        // 12.5 with a letter_top of 2 give 15.5. The type is spelled out because one value is a
        // float and the other a double.
        const double bottom = std::max<double>(print_header_bottom, heading_bottom) + letter_top + 1;
        print_rule(letter_left, letter_top, p.scale_width() - letter_right, bottom, false, false);
        p.set_current_y(p.current_y() + 2);
    }

    // Taking the margin off the scale height makes checks against the page's height stop above it.
    // The next statement must follow, as it stores the shortened height.
    if (letter_bottom != 0)
        p.set_scale_height(p.scale_height() - letter_bottom);
    print_header_bottom = static_cast<float>(p.scale_height());
    // With every heading part switched off, or a short heading, the text still starts no higher
    // than the top margin.
    p.set_current_y(std::max(letter_top, p.current_y()));
    print_page_width = rounded_columns(p.scale_width());
    print_page_columns = print_page_width;
    return static_cast<float>(p.current_y());
}

} // namespace tavro
