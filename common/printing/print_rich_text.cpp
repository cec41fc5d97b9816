/*
 * Prints a formatted text document by cloning it, scaling its pixel measures to twips, letting Qt
 * lay out the clone, and sending the finished lines to the current printer. print_rich_text_block
 * works out the bottom and the right margin and leaves the paging to print_rich_text_pages, which
 * walks blocks and lines in order and turns the page when a line does not fit. Each run carries
 * its printing face and size as user properties, because the layout font takes their place in the
 * format; twips_copy writes them and printed_font reads them back. The printer is left in twips,
 * whatever scale it had before.
 */
#include "common/printing/print_rich_text.h"

#include "common/printing/begin_print_job.h"
#include "common/printing/print_state.h"
#include "common/services/program_values.h"
#include "platform/printer/printer.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextList>

#include <algorithm>
#include <memory>
#include <vector>

namespace tavro {

QStringList briefhoof_lys;
TAVRO_PROGRAM_VALUES(briefhoof_lys);

namespace {

// The document's own measures are pixels at 96 to the inch.
constexpr double twips_per_pixel = 15;
// Where a run keeps the face and size it prints in; its layout font is the twips stand-in.
constexpr int face_property = QTextFormat::UserProperty + 1;
constexpr int size_property = QTextFormat::UserProperty + 2;

// A format that names no face prints in Arial, and one without a point size in 12 points. Weights
// from DemiBold upwards count as bold, since print_font knows only bold or not.
print_font font_of(const QTextCharFormat& f)
{
    print_font pf;
    const QStringList families = f.fontFamilies().toStringList();
    pf.name = families.isEmpty() ? QStringLiteral("Arial") : families.first();
    pf.size = f.fontPointSize() > 0 ? f.fontPointSize() : 12;
    pf.bold = f.fontWeight() >= QFont::DemiBold;
    pf.italic = f.fontItalic();
    pf.underline = f.fontUnderline();
    pf.strikethrough = f.fontStrikeOut();
    return pf;
}

// A copy of the box laid out in twips with the printer's fonts, so its lines break where the
// printer measures them.
std::unique_ptr<QTextDocument> twips_copy(const QTextDocument& box, double line_width)
{
    // The clone has no parent object, so the unique_ptr alone owns it, and the caller's box keeps
    // its own formats.
    std::unique_ptr<QTextDocument> doc(box.clone());
    doc->setDocumentMargin(0);
    // Indents, tab stops and block margins all have to be scaled alike, or they would shrink to a
    // fifteenth beside the text: an indent of 40 pixels becomes 600 twips.
    doc->setIndentWidth(box.indentWidth() * twips_per_pixel);
    QTextOption option = doc->defaultTextOption();
    option.setTabStopDistance(box.defaultTextOption().tabStopDistance() * twips_per_pixel);
    doc->setDefaultTextOption(option);
    // Formats are gathered first: setting them merges and splits the fragments.
    struct run {
        int position;
        int length;
        QTextCharFormat format;
    };
    std::vector<run> runs;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat bf = block.blockFormat();
        bf.setLeftMargin(bf.leftMargin() * twips_per_pixel);
        bf.setRightMargin(bf.rightMargin() * twips_per_pixel);
        bf.setTopMargin(bf.topMargin() * twips_per_pixel);
        bf.setBottomMargin(bf.bottomMargin() * twips_per_pixel);
        bf.setTextIndent(bf.textIndent() * twips_per_pixel);
        // A change of block format moves no characters, so the positions gathered here still hold
        // when the runs are formatted below.
        QTextCursor(block).setBlockFormat(bf);
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid())
                runs.push_back({fragment.position(), fragment.length(), fragment.charFormat()});
        }
    }
    for (run& r : runs) {
        // The face and size must be read before setFont, which overwrites every font property of
        // the format.
        const print_font pf = font_of(r.format);
        r.format.setProperty(face_property, pf.name);
        r.format.setProperty(size_property, pf.size);
        r.format.setFont(twips_font(pf), QTextCharFormat::FontPropertiesAll);
        QTextCursor cursor(doc.get());
        cursor.setPosition(r.position);
        cursor.setPosition(r.position + r.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(r.format);
    }
    doc->setTextWidth(line_width);
    // The layout is made lazily; asking for the last block's place lays out all of it.
    doc->documentLayout()->blockBoundingRect(doc->lastBlock());
    return doc;
}

// Meant for formats that went through twips_copy. On any other the two properties are absent, and
// the name would come out empty and the size 0.
print_font printed_font(const QTextCharFormat& f)
{
    print_font pf = font_of(f);
    pf.name = f.property(face_property).toString();
    pf.size = f.property(size_property).toDouble();
    return pf;
}

// The mark in front of a list item's first line.
QString list_mark(const QTextBlock& block)
{
    const QTextList* list = block.textList();
    if (!list)
        return QString();
    // Bullets are given as characters here; numbered and lettered styles ask the list, which works
    // out the item's place. A block outside a list gives an empty string, which print_line takes
    // as no mark.
    switch (list->format().style()) {
    case QTextListFormat::ListDisc:
        return QStringLiteral("\u2022");
    case QTextListFormat::ListCircle:
        return QStringLiteral("\u25E6");
    case QTextListFormat::ListSquare:
        return QStringLiteral("\u25AA");
    default:
        return list->itemText(block);
    }
}

// Prints one laid-out line with its top at `y`, run by run, each piece where the layout put
// it: tabs, line separators and (in justified paragraphs) blanks split the runs.
void print_line(printer& p, const QTextBlock& block, const QTextLine& line, double x0, double y)
{
    const QString text = block.text();
    // Fragments count from the start of the document, but a line counts from its block, so the
    // line's range is shifted first. With a block at 100 and a line of 30 characters from 20, the
    // line is 120 to 150; a fragment from 110 to 135 then prints its part from 120 to 135.
    const int line_start = block.position() + line.textStart();
    const int line_end = line_start + line.textLength();
    const bool justified = block.blockFormat().alignment().testFlag(Qt::AlignJustify);
    const double origin_x = x0 + block.layout()->position().x();
    // Runs of different sizes share this baseline: each piece's top is the baseline less the
    // ascent of its own font.
    const double baseline = y + line.ascent();
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const int from = std::max(line_start, fragment.position());
        const int to = std::min(line_end, fragment.position() + fragment.length());
        if (from >= to)
            continue;
        const QTextCharFormat cf = fragment.charFormat();
        const print_font pf = printed_font(cf);
        p.set_font(pf);
        p.set_fore_colour(cf.foreground().style() == Qt::NoBrush ? qRgb(0, 0, 0)
                                                                 : cf.foreground().color().rgb());
        int start = from;
        // The loop takes one step past the last character, so that the final piece is printed by
        // the same code; no text is read at that step. In a justified line "aa bb" gives two
        // pieces, each placed by its own cursorToX, which keeps the stretched blank between them.
        for (int i = from; i <= to; ++i) {
            const QChar ch = i < to ? text.at(i - block.position()) : QChar();
            const bool split =
                i == to || ch == u'\t' || ch == QChar::LineSeparator || (justified && ch == u' ');
            if (!split)
                continue;
            const QString piece = text.mid(start - block.position(), i - start);
            if (!piece.trimmed().isEmpty()) {
                p.move_to(origin_x + line.cursorToX(start - block.position()),
                          baseline - text_ascent_twips(pf));
                p.print(piece, false);
            }
            // Moves past the separator even when the piece was blank and nothing was printed.
            start = i + 1;
        }
    }
    if (line.lineNumber() == 0) {
        const QString mark = list_mark(block);
        if (!mark.isEmpty()) {
            // An empty list item has no fragment to take a font from, so its mark prints in the
            // default print_font.
            const print_font pf =
                block.begin().atEnd() ? print_font{} : printed_font(block.begin().fragment().charFormat());
            p.set_font(pf);
            p.set_fore_colour(qRgb(0, 0, 0));
            // The mark ends two blanks before the text: with text starting at 600 and 180 twips
            // for mark and blanks, it stands at 420. It never goes left of x0.
            const double mark_x = origin_x + line.x() - text_width_twips(pf, mark + QStringLiteral("  "));
            p.move_to(std::max(x0, mark_x), baseline - text_ascent_twips(pf));
            p.print(mark, false);
        }
    }
}

} // namespace

double measure_rich_text(double left_margin, double right_margin, double, double)
{
    printer& p = current_printer();
    p.set_scale(scale_mode::twips);
    const page_geometry g = p.geometry();
    // The left offset counts once for each side, and a left margin smaller than it is raised to
    // it. Paper 11906 wide with an offset of 240 and no margins gives 11906 - 240 - 240 = 11426.
    return g.paper_width - right_margin - g.left_offset - std::max(left_margin, g.left_offset);
}

double print_rich_text_pages(const QTextDocument& box, double left, double top, double right_margin_width,
                             double bottom)
{
    printer& p = current_printer();
    p.set_scale(scale_mode::twips);
    const page_geometry g = p.geometry();
    const double rect_left = std::max(left, g.left_offset);
    const double rect_top = std::max(top, g.top_offset);
    // The paper's edge lies outside the printable area: text past that would be cut off.
    const double rect_right = std::min(g.paper_width - right_margin_width, g.printable_width);
    const double line_width = std::min(measure_rich_text(0, 0), rect_right - rect_left);
    // At least one twip, since Qt takes a negative text width as an order not to wrap at all.
    const auto doc = twips_copy(box, std::max(line_width, 1.0));
    p.set_font_transparent(true);

    double page_origin = -1; // the layout's y that lands on rect_top of the current page
    double text_bottom = rect_top;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const double line_top = layout->position().y() + line.y();
            if (page_origin < 0)
                page_origin = line_top;
            // With rect_top 1000 and page_origin 5000, a line at 5240 in the layout lands at 1240.
            // Because the origin is the top of the page's first line, paragraph space above that
            // line is left out.
            double y = rect_top + line_top - page_origin;
            if (y + line.height() > bottom) {
                // A page that could take no line at all would take none on the next either.
                if (line_top == page_origin)
                    return text_bottom;
                p.new_page();
                page_origin = line_top;
                y = rect_top;
                if (y + line.height() > bottom)
                    return text_bottom;
            }
            print_line(p, block, line, rect_left, y);
            text_bottom = y + line.height();
        }
    }
    return text_bottom;
}

void print_rich_text_block(const QTextDocument& box, double left, double top, double, double bottom, bool,
                           bool)
{
    printer& p = current_printer();
    p.set_scale(scale_mode::twips);
    if (bottom == 0)
        bottom = p.scale_height() - 480;
    // One column less than the letter's margin, but at least one column of 120 twips: letter_right
    // 10 gives 1080, and 0 gives 120.
    const double right_margin_width = std::max(letter_right - 1, 1.0) * 120;
    const double text_bottom = print_rich_text_pages(box, left, top, right_margin_width, bottom);
    p.set_current_y(text_bottom + 120);
    reset_printer_font();
}

bool letterhead_known(const QString& name)
{
    // Only the name asked for is trimmed; the comparison is case-sensitive, and an entry with
    // outer blanks would not be found.
    return briefhoof_lys.contains(name.trimmed());
}

} // namespace tavro
