/*
 * Turns a QTextDocument into RTF bytes in one pass over its blocks. Each block is reduced to a
 * paragraph_state and each text run to a char_state; the writer remembers the last ones written
 * and puts out formatting where the next ones differ. Reading a run's format also enters its font
 * and colours in the tables, so the body is built first, and the header that lists those tables is
 * written afterwards and placed in front. An rtf_output does the escaping and tracks whether the
 * last control word still needs a blank before text.
 */
#include "platform/rtf/rtf_writer.h"

#include "platform/rtf/rtf_units.h"
#include "platform/text_codec.h"

#include <QColor>
#include <QFont>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextList>

#include <cmath>
#include <string_view>
#include <vector>

namespace tavro {

namespace {

using namespace rtf;

// In twips, where 360 make a quarter inch. It counts from the left indent and replaces a list
// item's own first-line indent.
constexpr int list_first_indent = -360; // the mark hangs left of the text
const char* const symbol_font = "Symbol";

// Font and size start at -1, a value chars_of() does not produce, so the first write_chars() puts
// out both. The other defaults match the state an RTF reader starts in and need no words until a
// run departs from them.
struct char_state {
    int font = -1;
    int half_points = -1;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int colour = 0;
    int highlight = 0;
    QTextCharFormat::VerticalAlignment vertical = QTextCharFormat::AlignNormal;
};

// The measures are in twips. The defaults match what \pard sets, which lets
// write_paragraph_format() leave out any value still at its default.
struct paragraph_state {
    const char* alignment = "ql";
    int left = 0;
    int right = 0;
    int first = 0;
    int before = 0;
    int after = 0;
    QTextListFormat::Style list = QTextListFormat::ListStyleUndefined;

    bool operator==(const paragraph_state& o) const
    {
        // Alignments are compared by content, since equal string literals need not share one
        // address.
        return std::string_view(alignment) == o.alignment && left == o.left && right == o.right &&
               first == o.first && before == o.before && after == o.after && list == o.list;
    }
};

// The fonts and colours a document uses, numbered as the tables list them.
class tables {
public:
    // The default font goes in first and gets number 0, which \deff0 in the header and \f0 in the
    // number marks rely on.
    explicit tables(const QTextDocument& document) { font(document.defaultFont().family()); }

    int font(const QString& family)
    {
        const QString name = family.isEmpty() ? fonts.value(0) : family;
        qsizetype index = fonts.indexOf(name);
        if (index < 0) {
            fonts.append(name);
            index = fonts.size() - 1;
        }
        return int(index);
    }

    // Numbers begin at 1, because 0 is the empty first entry of the written table and stands for
    // the reader's default. With red and blue listed, green is appended and gets 3. QColor::rgb()
    // leaves out the alpha, so colours that differ only in transparency share a number.
    int colour(const QBrush& brush)
    {
        if (brush.style() == Qt::NoBrush)
            return 0;
        const QRgb rgb = brush.color().rgb();
        for (std::size_t i = 0; i < colours.size(); ++i) {
            if (colours[i] == rgb)
                return int(i) + 1;
        }
        colours.push_back(rgb);
        return int(colours.size());
    }

    QStringList fonts;
    std::vector<QRgb> colours;
    int symbol = -1; // the bullets' font, once a list needs it
};

// m_open_word is true while the output ends in a control word that text could run into: after \b
// the text "old" must go out as "\b old", since "\bold" would read as another word.
class rtf_output {
public:
    // A control word; the next letter or digit of text needs a blank to end it.
    void word(const char* name)
    {
        out += '\\';
        out += name;
        m_open_word = true;
    }

    void word(const char* name, int parameter)
    {
        word(name);
        out += QByteArray::number(parameter);
    }

    // For syntax that itself ends a control word, such as a brace or backslash. Document text has
    // to go through text(), because no separating blank is added here.
    void raw(const char* text)
    {
        out += text;
        m_open_word = false;
    }

    void hex(unsigned char byte)
    {
        out += "\\'";
        // The escape takes exactly two hex digits, so a value below 16 needs its leading zero.
        out += QByteArray::number(byte, 16).rightJustified(2, '0');
        m_open_word = false;
    }

    // Text as 7-bit RTF; semicolons escaped as well within a font table.
    void text(QStringView text, bool in_font_table = false)
    {
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t c = text[i].unicode();
            if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                unicode(c);
                unicode(text[++i].unicode());
                continue;
            }
            character(c, in_font_table);
        }
    }

    QByteArray out;

private:
    void character(char16_t c, bool in_font_table)
    {
        switch (c) {
        case u'\\':
            raw("\\\\");
            return;
        case u'{':
            raw("\\{");
            return;
        case u'}':
            raw("\\}");
            return;
        case u'"': // never a bare quote: the RTF may be stored as a quoted value
            hex(0x22);
            return;
        case u'\t':
            word("tab");
            return;
        case QChar::LineSeparator:
        case u'\v':
            word("line");
            return;
        case QChar::Nbsp:
            raw("\\~");
            return;
        // The placeholder of an embedded object is dropped, so an image leaves no trace in the
        // text. Paragraph ends come from write_block() instead.
        case QChar::ObjectReplacementCharacter:
        case QChar::ParagraphSeparator:
            return;
        default:
            break;
        }
        if (c < 0x20 || (c >= 0xFDD0 && c <= 0xFDEF) || c == 0xFFFE || c == 0xFFFF)
            return;
        // A semicolon ends an entry in the font table, so there it goes on to the escapes below.
        if (c < 0x80 && !(in_font_table && c == u';')) {
            // The reader swallows one blank after a control word. The separator is therefore added
            // even before text that starts with a blank, which would otherwise be lost.
            if (m_open_word)
                out += ' ';
            out += char(c);
            m_open_word = false;
            return;
        }
        // A "?" returned for some other character is taken to mean that Windows-1252 has no byte
        // for it.
        const char byte = byte_of_1252(QChar(c));
        if (byte != '?' || c == u'?')
            hex(static_cast<unsigned char>(byte));
        else
            unicode(c);
    }

    void unicode(char16_t c)
    {
        word("u", c > 0x7FFF ? int(c) - 0x10000 : int(c));
        raw("?");
    }

    bool m_open_word = false;
};

// Good for one write(): the tables and the last written formats build up from block to block and
// are not reset. The document is held by reference and must outlive the writer.
class rtf_writer {
public:
    explicit rtf_writer(const QTextDocument& document) : m_document(document), m_tables(document) {}

    QByteArray write()
    {
        // The body first: it finds the fonts and colours the header lists.
        rtf_output body;
        for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next())
            write_block(body, block);

        rtf_output rtf;
        rtf.raw("{");
        rtf.word("rtf1");
        rtf.word("ansi");
        rtf.word("ansicpg", 1252);
        rtf.word("deff", 0);
        rtf.word("deftab", 720);
        write_font_table(rtf);
        write_colour_table(rtf);
        rtf.word("viewkind", 4);
        rtf.word("uc", 1);
        // The line end closes the last header word, so the separately built body can be appended
        // as it is.
        rtf.raw("\r\n");
        rtf.out += body.out;
        rtf.raw("}\r\n");
        return rtf.out;
    }

private:
    void write_font_table(rtf_output& rtf) const
    {
        rtf.raw("{");
        rtf.word("fonttbl");
        for (qsizetype i = 0; i < m_tables.fonts.size(); ++i) {
            rtf.raw("{");
            rtf.word("f", int(i));
            rtf.word("fnil");
            // Charset 2 marks a symbol font, in which byte 0xB7 is the bullet. Without bullets
            // symbol stays -1 and matches no entry.
            rtf.word("fcharset", i == m_tables.symbol ? 2 : 0);
            rtf.text(m_tables.fonts[i], true);
            rtf.raw(";}");
        }
        rtf.raw("}\r\n");
    }

    void write_colour_table(rtf_output& rtf) const
    {
        rtf.raw("{");
        rtf.word("colortbl");
        // The blank ends \colortbl, and the lone semicolon is entry 0, the default colour.
        rtf.raw(" ;");
        for (QRgb rgb : m_tables.colours) {
            rtf.word("red", qRed(rgb));
            rtf.word("green", qGreen(rgb));
            rtf.word("blue", qBlue(rgb));
            rtf.raw(";");
        }
        rtf.raw("}\r\n");
    }

    paragraph_state paragraph_of(const QTextBlock& block) const
    {
        const QTextBlockFormat format = block.blockFormat();
        paragraph_state p;
        const Qt::Alignment horizontal = format.alignment() & Qt::AlignHorizontal_Mask;
        if (horizontal & Qt::AlignHCenter)
            p.alignment = "qc";
        else if (horizontal & Qt::AlignJustify)
            p.alignment = "qj";
        else if (horizontal & Qt::AlignRight)
            p.alignment = "qr";
        const double indent_width = m_document.indentWidth();
        p.left = twips_of_pixels(format.leftMargin() + format.indent() * indent_width);
        p.right = twips_of_pixels(format.rightMargin());
        p.first = twips_of_pixels(format.textIndent());
        p.before = twips_of_pixels(format.topMargin());
        p.after = twips_of_pixels(format.bottomMargin());
        if (const QTextList* list = block.textList()) {
            p.list = list->format().style();
            // A list item moves in by at least one level, which leaves room for the hanging mark.
            // With an indent width of 40 pixels, a left margin of 10 and a list indent of 2, the
            // left indent is that of 10 pixels plus that of 80.
            p.left += twips_of_pixels(std::max(list->format().indent(), 1) * indent_width);
            p.first = list_first_indent;
        }
        return p;
    }

    char_state chars_of(const QTextCharFormat& format)
    {
        // Whatever the run leaves unset comes from the document's default font.
        const QFont font = format.font().resolve(m_document.defaultFont());
        char_state c;
        c.font = m_tables.font(font.family());
        // A font sized in pixels reports no point size; 0.75 converts at 96 pixels to the inch. So
        // 14 pixels are 10.5 points and become \fs21. The lower limit of 2 is one point.
        const double points = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 0.75;
        c.half_points = std::max(2, int(std::lround(points * 2)));
        c.bold = font.weight() >= QFont::DemiBold;
        c.italic = font.italic();
        c.underline = font.underline();
        c.strike = font.strikeOut();
        c.colour = m_tables.colour(format.foreground());
        c.highlight = m_tables.colour(format.background());
        const auto vertical = format.verticalAlignment();
        if (vertical == QTextCharFormat::AlignSuperScript || vertical == QTextCharFormat::AlignSubScript)
            c.vertical = vertical;
        return c;
    }

    // The order is fixed: paragraph format, list mark, runs, \par. Paragraph settings stay in
    // force past \par, so an unchanged state is not repeated; m_paragraph_written makes the first
    // block write its state even when it equals the defaults.
    void write_block(rtf_output& out, const QTextBlock& block)
    {
        const paragraph_state p = paragraph_of(block);
        if (!m_paragraph_written || !(p == m_paragraph)) {
            write_paragraph_format(out, p);
            m_paragraph = p;
            m_paragraph_written = true;
        }
        if (const QTextList* list = block.textList())
            write_list_mark(out, *list, block);
        bool any_text = false;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            write_chars(out, chars_of(fragment.charFormat()));
            out.text(fragment.text());
            any_text = true;
        }
        // An empty line keeps its font through its paragraph mark.
        if (!any_text)
            write_chars(out, chars_of(block.charFormat()));
        out.word("par");
        out.raw("\r\n");
    }

    // \pard resets the paragraph to left aligned, zero measures and no numbering, so only
    // departures need to follow. It leaves character formatting alone, which keeps m_chars valid
    // from one paragraph to the next.
    void write_paragraph_format(rtf_output& out, const paragraph_state& p)
    {
        out.word("pard");
        if (std::string_view(p.alignment) != "ql")
            out.word(p.alignment);
        const std::pair<const char*, int> measures[] = {
            {"li", p.left}, {"ri", p.right}, {"fi", p.first}, {"sb", p.before}, {"sa", p.after}};
        for (const auto& [name, twips] : measures) {
            if (twips != 0)
                out.word(name, twips);
        }
        if (p.list == QTextListFormat::ListStyleUndefined)
            return;
        out.raw("{");
        // The \* lets a reader that does not know \pn skip the whole group.
        out.word("*");
        out.word("pn");
        // A decimal list gives {\*\pn\pnlvlbody\pnf0\pnindent0\pnstart1\pndec{\pntxta .}}, where
        // the last two braces close \pntxta and \pn.
        if (is_numbered(p.list)) {
            out.word("pnlvlbody");
            out.word("pnf", 0);
            out.word("pnindent", 0);
            out.word("pnstart", 1);
            out.word(numbering_word(p.list));
            out.raw("{");
            out.word("pntxta");
            out.text(u".");
            out.raw("}}");
        } else {
            out.word("pnlvlblt");
            out.word("pnf", symbol_font_index());
            out.word("pnindent", 0);
            out.raw("{");
            out.word("pntxtb");
            out.hex(0xB7);
            out.raw("}}");
        }
    }

    // The mark as text, for readers that know no numbering of their own.
    void write_list_mark(rtf_output& out, const QTextList& list, const QTextBlock& block)
    {
        // Unlike the \pn group, this goes out for each list item. The braces confine the font
        // change: the reader returns to its earlier font at the closing one, so m_chars needs no
        // update.
        out.raw("{");
        out.word("pntext");
        if (is_numbered(list.format().style())) {
            out.word("f", 0);
            out.text(list.itemText(block));
        } else {
            out.word("f", symbol_font_index());
            out.hex(0xB7);
        }
        out.word("tab");
        out.raw("}");
    }

    static const char* numbering_word(QTextListFormat::Style style)
    {
        switch (style) {
        case QTextListFormat::ListLowerAlpha:
            return "pnlcltr";
        case QTextListFormat::ListUpperAlpha:
            return "pnucltr";
        case QTextListFormat::ListLowerRoman:
            return "pnlcrm";
        case QTextListFormat::ListUpperRoman:
            return "pnucrm";
        default:
            return "pndec";
        }
    }

    // Enters the symbol font at the first bullet, so numbered lists alone do not add it to the
    // font table. Later calls reuse the number.
    int symbol_font_index()
    {
        if (m_tables.symbol < 0)
            m_tables.symbol = m_tables.font(QString::fromLatin1(symbol_font));
        return m_tables.symbol;
    }

    // Writes what changed since the last run, then remembers this one. From bold to bold italic
    // gives just \i, and from there to plain gives \b0\i0. Colour number 0 returns to the default.
    void write_chars(rtf_output& out, const char_state& to)
    {
        char_state& now = m_chars;
        if (to.font != now.font)
            out.word("f", to.font);
        if (to.half_points != now.half_points)
            out.word("fs", to.half_points);
        if (to.bold != now.bold)
            to.bold ? out.word("b") : out.word("b", 0);
        if (to.italic != now.italic)
            to.italic ? out.word("i") : out.word("i", 0);
        if (to.underline != now.underline)
            to.underline ? out.word("ul") : out.word("ulnone");
        if (to.strike != now.strike)
            to.strike ? out.word("strike") : out.word("strike", 0);
        if (to.colour != now.colour)
            out.word("cf", to.colour);
        if (to.highlight != now.highlight)
            out.word("highlight", to.highlight);
        if (to.vertical != now.vertical) {
            if (to.vertical == QTextCharFormat::AlignSuperScript)
                out.word("super");
            else if (to.vertical == QTextCharFormat::AlignSubScript)
                out.word("sub");
            else
                out.word("nosupersub");
        }
        now = to;
    }

    const QTextDocument& m_document;
    tables m_tables;
    char_state m_chars;
    paragraph_state m_paragraph;
    bool m_paragraph_written = false;
};

} // namespace

QByteArray write_rtf(const QTextDocument& document)
{
    return rtf_writer(document).write();
}

QString write_rtf_text(const QTextDocument& document)
{
    // The RTF is 7-bit, so each byte becomes the same character.
    return QString::fromLatin1(write_rtf(document));
}

} // namespace tavro
