/*
 * Turns RTF bytes into the content of a QTextDocument in two passes. A parser walks the bytes once
 * and collects paragraphs made of equally formatted runs, along with font and colour tables; a
 * builder then writes them into the document, so parsing must be complete before building starts.
 * Formatting lives on a stack of group states: an opening brace copies the top state, control
 * words change the copy, and the closing brace drops it. The state's destination decides whether a
 * character goes to the paragraph, a table, the list text or nowhere. Input that does not start as
 * RTF is set as plain text.
 */
#include "platform/rtf/rtf_reader.h"

#include "platform/rtf/rtf_units.h"
#include "platform/rtf/rtf_words.h"
#include "platform/text_codec.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <algorithm>
#include <vector>

namespace tavro {

namespace {

using namespace rtf;

// Limits that keep damaged or hostile input in proportion: deeper groups are passed over
// whole, tables stop growing, numbers are clamped to what a document can use.
constexpr int max_group_depth = 256;
// Caps the size of both tables and also the font, colour and list numbers taken from the input.
// The colour table's last possible index is 4095, so a colour number clamped to 4096 finds no
// entry and falls back to the automatic colour.
constexpr int max_table_entries = 4096;
// Also caps the collected list text, of which just the first visible character matters.
constexpr int max_font_name = 256;
constexpr int max_unicode_skip = 32;
constexpr int max_twips = 31680; // 22 inches
constexpr int default_half_points = 24;

// Where the characters of a group go. A nested group inherits its parent's destination through the
// state copy, so everything inside a skipped group starts out skipped too.
enum class destination { text, skip, font_table, colour_table, list_text, numbering };

// Character formatting in force at a point of the text. Tables may be incomplete while text is
// read, so font and colours stay numbers here and are looked up when the document is built.
struct char_state {
    int font = -1; // -1: the default font
    int half_points = default_half_points;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int colour = 0; // colour table entries; 0 is the automatic colour
    int highlight = 0;
    QTextCharFormat::VerticalAlignment vertical = QTextCharFormat::AlignNormal;

    // put_text compares states with this to decide whether a character joins the last run; a field
    // added here takes part by itself.
    bool operator==(const char_state&) const = default;
};

struct paragraph_state {
    Qt::Alignment alignment = Qt::AlignLeft;
    int left = 0; // twips
    int right = 0;
    int first = 0;
    int before = 0;
    int after = 0;
    QTextListFormat::Style numbering = QTextListFormat::ListStyleUndefined; // "\pn" words
    int list = 0; // "\ls": the list, whose marks come from the paragraph's list text
};

// What a brace pair saves and restores. Anything that must outlive its group, such as the pending
// font name or the list text, is a member of the parser instead.
struct group_state {
    char_state chars;
    paragraph_state paragraph;
    destination dest = destination::text;
    int unicode_skip = 1;
};

struct run {
    QString text;
    char_state chars;
};

struct paragraph {
    std::vector<run> runs;
    paragraph_state format;
    char_state mark; // the paragraph mark's character format: an empty line keeps its font
    bool list_item = false;
    QTextListFormat::Style list_style = QTextListFormat::ListDisc;
    int list = 0; // paragraphs of another list start a list of their own
};

// Limits the value while it is still a long long, so the cast cannot cut off bits: 99999 held to
// max_twips gives 31680, not a wrapped number.
int clamped(long long value, int low, int high)
{
    return static_cast<int>(std::clamp<long long>(value, low, high));
}

bool is_letter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// The digit's value, or -1 for a character that is no hex digit, which hex_escape uses as its stop
// sign.
int hex_value(char c)
{
    if (is_digit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Guesses the list style from the first visible character of the written mark: "3." gives decimal,
// "b)" lower-case letters. A mark such as "iv." also gives letters, since one character cannot
// tell Roman numerals apart, and "(a)" gives a bullet because it starts with a bracket.
QTextListFormat::Style style_of_list_text(const QString& text)
{
    const QString mark = text.trimmed();
    if (mark.isEmpty())
        return QTextListFormat::ListDisc;
    const QChar first = mark.front();
    if (first.isDigit())
        return QTextListFormat::ListDecimal;
    if (first.isLower())
        return QTextListFormat::ListLowerAlpha;
    if (first.isUpper())
        return QTextListFormat::ListUpperAlpha;
    return QTextListFormat::ListDisc;
}

// Single-use reader: m_pos moves forward through the input and is not reset, so parse() is to be
// called once, after which the public members hold the result. It keeps a view of the bytes, which
// must stay alive while parse() runs; the results own their text.
class rtf_parser {
public:
    explicit rtf_parser(QByteArrayView in) : m_in(in) {}

    void parse();

    std::vector<paragraph> paragraphs;
    QHash<int, QString> fonts;
    int default_font = 0;
    std::vector<QColor> colours;

private:
    group_state& state() { return m_stack.back(); }
    void open_group();
    bool close_group();
    void control();
    void control_word();
    void apply(const QByteArray& name, bool has_parameter, long long parameter);
    void hex_escape();
    void put(QChar ch);
    void put_text(QChar ch);
    void put_unicode(long long value);
    bool skipping_fallback();
    void commit_font();
    void end_paragraph();
    void finish();

    QByteArrayView m_in;
    qsizetype m_pos = 0;
    // The top entry is the current group. state() needs at least one entry, so the callers check
    // for an empty stack first.
    std::vector<group_state> m_stack;
    int m_overflow = 0;       // groups opened past the depth limit, not yet closed
    bool m_ignorable = false; // "\*": an unknown destination word skips its group
    int m_fallback_left = 0;  // characters still to skip after a "\u"
    char16_t m_high_surrogate = 0;
    paragraph m_paragraph;
    QString m_list_text;
    bool m_list_text_seen = false;
    // Number of the font whose name is being collected; -1 outside a font entry, which makes
    // commit_font discard the name.
    int m_font_entry = -1;
    QString m_font_name;
    QColor m_colour;
    bool m_colour_set = false;
};

// Braces and backslashes are acted on even in groups past the depth limit, since the nesting must
// still be counted there. The closing brace of the outermost group ends the reading, and bytes
// after it are ignored.
void rtf_parser::parse()
{
    while (m_pos < m_in.size()) {
        const char c = m_in[m_pos++];
        switch (c) {
        case '{':
            open_group();
            break;
        case '}':
            if (!close_group()) {
                finish();
                return;
            }
            break;
        case '\\':
            control();
            break;
        case '\r':
        case '\n':
        case '\0':
            break;
        default:
            // skipping_fallback() uses up one character of the count as it answers, so it stands
            // last and is reached just for characters that would otherwise be written.
            if (!m_stack.empty() && m_overflow == 0 && !skipping_fallback())
                put(QChar(char_of_1252(static_cast<unsigned char>(c))));
            break;
        }
    }
    finish(); // cut short: what was read stands
}

void rtf_parser::open_group()
{
    m_fallback_left = 0;
    m_ignorable = false;
    // With 256 groups open, the next brace raises m_overflow to 1 instead of growing the stack;
    // close_group counts it down again, so the braces outside still match.
    if (m_overflow > 0 || int(m_stack.size()) >= max_group_depth) {
        ++m_overflow;
        return;
    }
    m_stack.push_back(m_stack.empty() ? group_state{} : m_stack.back());
}

// False when the document's outermost group has closed.
bool rtf_parser::close_group()
{
    m_fallback_left = 0;
    m_ignorable = false;
    if (m_overflow > 0) {
        --m_overflow;
        return true;
    }
    if (m_stack.empty())
        return true; // a stray brace before the document
    // Copied before the pop, because the checks below need both the closed group's state and the
    // one around it.
    const group_state closed = m_stack.back();
    m_stack.pop_back();
    if (m_stack.empty())
        return false;
    // Numbering set in its own group belongs to the paragraph around it.
    if (closed.dest == destination::numbering && state().dest == destination::text)
        state().paragraph.numbering = closed.paragraph.numbering;
    // A font entry may end with its group instead of a semicolon.
    if (closed.dest == destination::font_table)
        commit_font();
    // Leaving the whole table, not just one entry's group, ends the collecting. This comes after
    // commit_font, which needs the entry number to store a last name.
    if (closed.dest == destination::font_table && state().dest != destination::font_table)
        m_font_entry = -1;
    return true;
}

// Stores the collected name under the current font number. The first name given for a number wins,
// and empty names are dropped. The buffer is cleared in either case, so the next name starts
// fresh.
void rtf_parser::commit_font()
{
    const QString name = m_font_name.trimmed();
    if (m_font_entry >= 0 && !name.isEmpty() && !fonts.contains(m_font_entry) &&
        fonts.size() < max_table_entries)
        fonts.insert(m_font_entry, name);
    m_font_name.clear();
}

// Asks and counts in one step: a true result has used up one fallback character. Call it once for
// each character or control that counts as one.
bool rtf_parser::skipping_fallback()
{
    if (m_fallback_left <= 0)
        return false;
    --m_fallback_left;
    return true;
}

void rtf_parser::control()
{
    if (m_pos >= m_in.size())
        return;
    const char c = m_in[m_pos];
    if (is_letter(c)) {
        control_word();
        return;
    }
    // The symbol is stepped over before the depth check, so an escaped brace in a group that is
    // too deep is not counted as a real one.
    ++m_pos;
    if (m_stack.empty() || m_overflow > 0)
        return;
    switch (c) {
    case '\'':
        // Does its own fallback check, because its digits must be read even when the character is
        // skipped.
        hex_escape();
        return;
    case '*':
        // Holds for the next control word, which clears it, or until a brace.
        m_ignorable = true;
        return;
    case '\r':
    case '\n':
        if (!skipping_fallback())
            end_paragraph();
        return;
    default:
        break;
    }
    if (skipping_fallback())
        return;
    switch (c) {
    case '\\':
    case '{':
    case '}':
        put(QChar::fromLatin1(c));
        break;
    case '~':
        put(QChar(0x00A0));
        break;
    case '_':
        put(QChar(0x2011));
        break;
    default: // "\-" optional hyphen, "\:" index entry, "\|" formula and the unknown ones
        break;
    }
}

// Reads a name, an optional signed number and one optional blank, then acts on them. All of it is
// consumed before the checks for an empty stack or excess depth, so no part of the word is later
// read as text.
void rtf_parser::control_word()
{
    const qsizetype start = m_pos;
    while (m_pos < m_in.size() && is_letter(m_in[m_pos]))
        ++m_pos;
    const QByteArray name = m_in.sliced(start, m_pos - start).toByteArray();
    bool negative = false;
    // A minus sign belongs to the word when a digit follows; otherwise it is left in place as
    // text.
    if (m_pos < m_in.size() && m_in[m_pos] == '-' && m_pos + 1 < m_in.size() && is_digit(m_in[m_pos + 1])) {
        negative = true;
        ++m_pos;
    }
    bool has_parameter = false;
    long long parameter = 0;
    while (m_pos < m_in.size() && is_digit(m_in[m_pos])) {
        has_parameter = true;
        // Further digits are stepped over but no longer added, so the number stays below
        // 1000000000000 and cannot overflow a long long.
        if (parameter < 100000000000LL)
            parameter = parameter * 10 + (m_in[m_pos] - '0');
        ++m_pos;
    }
    if (negative)
        parameter = -parameter;
    // One blank just ends the word and is not text: "\b  x" writes a single blank and the x.
    if (m_pos < m_in.size() && m_in[m_pos] == ' ')
        ++m_pos;
    if (m_stack.empty())
        return;
    if (m_overflow > 0) {
        // Too deep to read, but binary data must still be stepped over.
        if (name == "bin")
            m_pos += static_cast<qsizetype>(std::clamp<long long>(parameter, 0, m_in.size() - m_pos));
        return;
    }
    apply(name, has_parameter, parameter);
}

// Carries out one control word in a fixed order: binary data first, then words that change the
// destination, then the skip and fallback checks, and last the formatting and text words. The
// first two steps therefore work in skipped groups and do not count as fallback characters.
void rtf_parser::apply(const QByteArray& name, bool has_parameter, long long parameter)
{
    const word_entry* found = find_word(name);
    const word_entry entry = found ? *found : word_entry{{}, word::unknown};
    // Taken and cleared at once, so "\*" affects just the word right after it. A word with an
    // entry in the table is handled as usual despite the mark.
    const bool ignorable = std::exchange(m_ignorable, false);
    group_state& s = state();

    // "\bin" data is skipped whatever the group, so its bytes are never read as RTF.
    if (entry.action == word::binary) {
        // A negative length counts as 0 and one that is too large as the rest of the input, so
        // m_pos cannot pass the end.
        const long long length = std::clamp<long long>(parameter, 0, m_in.size() - m_pos);
        m_pos += static_cast<qsizetype>(length);
        return;
    }
    switch (entry.action) {
    case word::font_table:
        s.dest = destination::font_table;
        return;
    case word::colour_table:
        s.dest = destination::colour_table;
        return;
    case word::list_text:
        // Inside a skipped group or a table the destination stays as it is, so such a list text
        // does not mark the paragraph as a list item.
        if (s.dest == destination::text) {
            s.dest = destination::list_text;
            m_list_text_seen = true;
        }
        return;
    case word::numbering:
        if (s.dest == destination::text)
            s.dest = destination::numbering;
        return;
    case word::skipped:
        s.dest = destination::skip;
        return;
    case word::unknown:
        if (ignorable)
            s.dest = destination::skip;
        return;
    default:
        break;
    }
    if (s.dest == destination::skip)
        return;
    if (skipping_fallback())
        return;

    // A switch without a number turns on, as does any number but 0: "\b" and "\b1" start bold,
    // "\b0" ends it.
    const bool on = !has_parameter || parameter != 0;
    const int value = clamped(parameter, -max_twips, max_twips);
    char_state& chars = s.chars;
    paragraph_state& para = s.paragraph;
    switch (entry.action) {
    case word::plain:
        chars = char_state{};
        break;
    case word::bold:
        chars.bold = on;
        break;
    case word::italic:
        chars.italic = on;
        break;
    case word::underline:
        chars.underline = on;
        break;
    case word::underline_none:
        chars.underline = false;
        break;
    case word::strike:
        chars.strike = on;
        break;
    case word::font:
        if (s.dest == destination::font_table) {
            m_font_entry = clamped(parameter, 0, max_table_entries);
            // Drops what was collected since the last semicolon, so stray text before the font
            // number does not become part of its name.
            m_font_name.clear();
        } else {
            chars.font = clamped(parameter, 0, max_table_entries);
        }
        break;
    case word::font_size:
        // A missing, zero or negative size leaves the current one. The range 2 to 3276 in half
        // points is 1 to 1638 points.
        if (has_parameter && parameter > 0)
            chars.half_points = clamped(parameter, 2, 3276);
        break;
    case word::colour:
        chars.colour = clamped(parameter, 0, max_table_entries);
        break;
    case word::highlight:
        chars.highlight = clamped(parameter, 0, max_table_entries);
        break;
    case word::superscript:
        chars.vertical = QTextCharFormat::AlignSuperScript;
        break;
    case word::subscript:
        chars.vertical = QTextCharFormat::AlignSubScript;
        break;
    case word::no_super_sub:
        chars.vertical = QTextCharFormat::AlignNormal;
        break;
    case word::raised:
    case word::lowered:
        // Raised or lowered text is written this way by some word processors for super- and
        // subscripts.
        if (!has_parameter || parameter > 0)
            chars.vertical = entry.action == word::raised ? QTextCharFormat::AlignSuperScript
                                                          : QTextCharFormat::AlignSubScript;
        else
            chars.vertical = QTextCharFormat::AlignNormal;
        break;
    case word::pard:
        // Also clears the numbering and the list number, so the paragraphs that follow are plain
        // unless they are marked as list items again.
        para = paragraph_state{};
        break;
    case word::align_left:
        para.alignment = Qt::AlignLeft;
        break;
    case word::align_centre:
        para.alignment = Qt::AlignHCenter;
        break;
    case word::align_right:
        para.alignment = Qt::AlignRight;
        break;
    case word::align_justify:
        para.alignment = Qt::AlignJustify;
        break;
    case word::left_indent:
        para.left = value;
        break;
    case word::right_indent:
        para.right = value;
        break;
    case word::first_indent:
        para.first = value;
        break;
    case word::space_before:
        para.before = std::max(value, 0);
        break;
    case word::space_after:
        para.after = std::max(value, 0);
        break;
    case word::list_override:
        para.list = clamped(parameter, 0, max_table_entries);
        break;
    case word::numbering_bullet:
        para.numbering = QTextListFormat::ListDisc;
        break;
    case word::numbering_body:
        // This word says just that the paragraph is numbered, so it replaces an unset style or a
        // bullet and leaves a style already chosen, such as letters, alone.
        if (para.numbering == QTextListFormat::ListStyleUndefined ||
            para.numbering == QTextListFormat::ListDisc)
            para.numbering = QTextListFormat::ListDecimal;
        break;
    case word::numbering_decimal:
        para.numbering = QTextListFormat::ListDecimal;
        break;
    case word::numbering_lower_alpha:
        para.numbering = QTextListFormat::ListLowerAlpha;
        break;
    case word::numbering_upper_alpha:
        para.numbering = QTextListFormat::ListUpperAlpha;
        break;
    case word::numbering_lower_roman:
        para.numbering = QTextListFormat::ListLowerRoman;
        break;
    case word::numbering_upper_roman:
        para.numbering = QTextListFormat::ListUpperRoman;
        break;
    case word::paragraph_end:
        // A paragraph mark inside list text, numbering or a table must not split the surrounding
        // paragraph.
        if (s.dest == destination::text)
            end_paragraph();
        break;
    case word::line_break:
        // A line separator breaks the line within the block, so the text remains one paragraph.
        put(QChar(QChar::LineSeparator));
        break;
    case word::tab:
        put(u'\t');
        break;
    case word::special_char:
        put(QChar(entry.ch));
        break;
    case word::unicode:
        if (has_parameter) {
            put_unicode(parameter);
            m_fallback_left = s.unicode_skip;
        }
        break;
    case word::unicode_skip:
        s.unicode_skip = clamped(parameter, 0, max_unicode_skip);
        break;
    case word::default_font:
        default_font = clamped(parameter, 0, max_table_entries);
        break;
    case word::red:
    case word::green:
    case word::blue:
        if (s.dest == destination::colour_table) {
            const int part = clamped(parameter, 0, 255);
            // The first part of an entry starts from black, so parts that are not given count as
            // 0: "\red255;" alone is pure red.
            if (!m_colour_set)
                m_colour = QColor(0, 0, 0);
            m_colour_set = true;
            if (entry.action == word::red)
                m_colour.setRed(part);
            else if (entry.action == word::green)
                m_colour.setGreen(part);
            else
                m_colour.setBlue(part);
        }
        break;
    default:
        break;
    }
}

void rtf_parser::hex_escape()
{
    int byte = 0;
    int digits = 0;
    while (digits < 2 && m_pos < m_in.size() && hex_value(m_in[m_pos]) >= 0) {
        byte = byte * 16 + hex_value(m_in[m_pos++]);
        ++digits;
    }
    // The digits are consumed by now, so a skipped escape leaves none behind as text. An escape
    // without digits writes nothing and uses up no fallback character.
    if (digits == 0 || skipping_fallback())
        return;
    put(QChar(char_of_1252(static_cast<unsigned char>(byte))));
}

// Takes one UTF-16 unit. RTF writes units above 32767 as negative numbers, so -10179 becomes
// 55357, the high half of a pair; with -8704, which becomes 56832, it forms U+1F600. Values still
// outside 0 to 65535 become the replacement character.
void rtf_parser::put_unicode(long long value)
{
    if (value < 0)
        value += 65536;
    if (value < 0 || value > 0xFFFF) {
        put(QChar::ReplacementCharacter);
        return;
    }
    const auto unit = static_cast<char16_t>(value);
    if (QChar::isHighSurrogate(unit)) {
        if (m_high_surrogate)
            put(QChar::ReplacementCharacter);
        m_high_surrogate = unit;
        return;
    }
    // Both halves go through put_text, because put() would take the held half for an unpaired one
    // and replace it.
    if (QChar::isLowSurrogate(unit) && m_high_surrogate) {
        put_text(QChar(std::exchange(m_high_surrogate, char16_t(0))));
        put_text(QChar(unit));
        return;
    }
    put(QChar::isLowSurrogate(unit) ? QChar(QChar::ReplacementCharacter) : QChar(unit));
}

// Characters that are no text: control codes other than the tab, and the codes a document
// keeps for its own structure (frames, embedded objects, non-characters).
bool is_text_character(QChar ch)
{
    const char16_t u = ch.unicode();
    if (u < 0x20)
        return u == u'\t';
    return u != QChar::ObjectReplacementCharacter && (u < 0xFDD0 || u > 0xFDEF) && u != 0xFFFE && u != 0xFFFF;
}

// Filters a character, then writes it to the current destination. A held high surrogate is turned
// into a replacement character first, as no second half came. A filtered character returns before
// that and leaves the held half waiting.
void rtf_parser::put(QChar ch)
{
    if (!is_text_character(ch))
        return;
    if (m_high_surrogate) {
        m_high_surrogate = 0;
        put_text(QChar::ReplacementCharacter);
    }
    put_text(ch);
}

void rtf_parser::put_text(QChar ch)
{
    switch (state().dest) {
    case destination::text: {
        const char_state& chars = state().chars;
        // A run is opened just when a character is about to be added, so no run is empty, and
        // format changes without text between them leave no trace.
        if (m_paragraph.runs.empty() || !(m_paragraph.runs.back().chars == chars))
            m_paragraph.runs.push_back(run{QString(), chars});
        m_paragraph.runs.back().text.append(ch);
        break;
    }
    case destination::font_table:
        if (ch == u';')
            commit_font();
        else if (m_font_name.size() < max_font_name) {
            m_font_name.append(ch);
        }
        break;
    case destination::colour_table:
        // The semicolon ends an entry, and one without colour parts is stored as an invalid
        // colour, meaning automatic. In ";\red255;" entry 0 is automatic and entry 1 is red. Other
        // characters in the table are ignored.
        if (ch == u';' && colours.size() < std::size_t(max_table_entries)) {
            colours.push_back(m_colour_set ? m_colour : QColor());
            m_colour_set = false;
        }
        break;
    case destination::list_text:
        if (m_list_text.size() < max_font_name)
            m_list_text.append(ch);
        break;
    case destination::numbering:
    case destination::skip:
        break;
    }
}

// Completes the current paragraph with the formatting in force at its end, since RTF applies what
// holds at the paragraph mark, not at the first character. A numbering style set by control words
// takes precedence over one guessed from the list text.
void rtf_parser::end_paragraph()
{
    const paragraph_state& para = state().paragraph;
    m_paragraph.format = para;
    m_paragraph.mark = state().chars;
    m_paragraph.list_item =
        m_list_text_seen || para.list > 0 || para.numbering != QTextListFormat::ListStyleUndefined;
    m_paragraph.list = para.list;
    if (m_paragraph.list_item) {
        m_paragraph.list_style = para.numbering == QTextListFormat::ListStyleUndefined
                                     ? style_of_list_text(m_list_text)
                                     : para.numbering;
    }
    paragraphs.push_back(std::move(m_paragraph));
    // The moved-from paragraph is replaced, not reused, so no runs or list flags carry over to the
    // next.
    m_paragraph = paragraph{};
    m_list_text.clear();
    m_list_text_seen = false;
}

// Leaves at least one paragraph, empty for input without text. If the text ended with a paragraph
// mark there are no open runs, so no blank paragraph is added.
void rtf_parser::finish()
{
    if (m_stack.empty())
        m_stack.push_back(group_state{});
    // A closing paragraph mark ends the last paragraph; text after it is one more.
    if (!m_paragraph.runs.empty() || paragraphs.empty()) {
        state().dest = destination::text;
        end_paragraph();
    }
}

// Writes the parser's results into a document. It keeps a reference, so the parser must outlive
// it.
class document_builder {
public:
    explicit document_builder(const rtf_parser& parser) : m_parser(parser) {}

    void build(QTextDocument& document) const
    {
        document.clear();
        QTextCursor cursor(&document);
        cursor.beginEditBlock();
        QTextList* list = nullptr;
        int list_number = 0;
        bool first = true;
        for (const paragraph& para : m_parser.paragraphs) {
            // A cleared document already has one block; the first paragraph uses it, as inserting
            // there would leave an empty line on top.
            if (first)
                cursor.setBlockFormat(block_format(para));
            else
                cursor.insertBlock(block_format(para));
            first = false;
            cursor.setBlockCharFormat(char_format(para.mark));
            for (const run& r : para.runs)
                cursor.insertText(r.text, char_format(r.chars));
            if (!para.list_item) {
                // Plain text between items ends the list, so a numbered list after it starts
                // counting again.
                list = nullptr;
            } else if (list && list->format().style() == para.list_style && list_number == para.list) {
                list->add(cursor.block());
            } else {
                list_number = para.list;
                QTextListFormat format;
                format.setStyle(para.list_style);
                format.setIndent(1);
                // Creates the list with the current block as its first item; later items with the
                // same style and list number are added to it.
                list = cursor.createList(format);
            }
        }
        cursor.endEditBlock();
    }

private:
    static QTextBlockFormat block_format(const paragraph& para)
    {
        QTextBlockFormat format;
        const paragraph_state& p = para.format;
        format.setAlignment(p.alignment);
        // A list item's indent is the list's own.
        if (!para.list_item) {
            // Twips become pixels at 15 to 1, so 720 gives 48. A negative left indent is held at
            // 0, but the first-line indent may be negative, which makes a hanging indent.
            format.setLeftMargin(pixels_of_twips(std::max(p.left, 0)));
            format.setTextIndent(pixels_of_twips(p.first));
        }
        format.setRightMargin(pixels_of_twips(std::max(p.right, 0)));
        format.setTopMargin(pixels_of_twips(p.before));
        format.setBottomMargin(pixels_of_twips(p.after));
        return format;
    }

    QTextCharFormat char_format(const char_state& chars) const
    {
        QTextCharFormat format;
        const int font = chars.font < 0 ? m_parser.default_font : chars.font;
        // A number missing from the table falls back to the default font's name. If that is
        // missing too, no family is set and the document's own font applies.
        const QString family = m_parser.fonts.value(font, m_parser.fonts.value(m_parser.default_font));
        if (!family.isEmpty())
            format.setFontFamilies(QStringList{family});
        // Half points allow sizes between whole points: 21 gives 10.5.
        format.setFontPointSize(chars.half_points / 2.0);
        format.setFontWeight(chars.bold ? QFont::Bold : QFont::Normal);
        format.setFontItalic(chars.italic);
        format.setFontUnderline(chars.underline);
        format.setFontStrikeOut(chars.strike);
        format.setVerticalAlignment(chars.vertical);
        if (const QColor c = colour(chars.colour); c.isValid())
            format.setForeground(c);
        if (const QColor c = colour(chars.highlight); c.isValid())
            format.setBackground(c);
        return format;
    }

    // Gives an invalid colour for 0, for numbers past the table and for entries stored without a
    // colour; char_format then sets no brush.
    QColor colour(int index) const
    {
        const auto& colours = m_parser.colours;
        return index > 0 && std::size_t(index) < colours.size() ? colours[std::size_t(index)] : QColor();
    }

    const rtf_parser& m_parser;
};

// Index of the first byte that is not blank, or the size if there is none, so slicing from it is
// valid even for empty input.
qsizetype rtf_start(QByteArrayView text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n'))
        ++i;
    return i;
}

} // namespace

bool is_rtf(QByteArrayView text)
{
    return text.sliced(rtf_start(text)).startsWith("{\\rtf");
}

void read_rtf(QByteArrayView rtf, QTextDocument& document)
{
    if (!is_rtf(rtf)) {
        QString plain = decode_1252(rtf);
        // Pairs are replaced first; otherwise the lone-\r step would turn each "\r\n" into two
        // line ends and add empty paragraphs.
        plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        plain.replace(u'\r', u'\n');
        document.setPlainText(plain);
        return;
    }
    rtf_parser parser(rtf.sliced(rtf_start(rtf)));
    parser.parse();
    document_builder(parser).build(document);
}

void read_rtf_text(const QString& rtf, QTextDocument& document)
{
    // Held in a named variable because read_rtf works on a view of these bytes until it returns.
    const QByteArray bytes = encode_1252(rtf);
    read_rtf(QByteArrayView(bytes), document);
}

} // namespace tavro
