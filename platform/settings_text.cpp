/*
 * Reads and writes comma-separated settings records, and rewrites such files with as little change
 * as possible. settings_reader moves one position through the bytes, each call taking an item or
 * line together with the delimiter after it; settings_writer turns values into the same notation.
 * The free functions work on whole files: they find how far the bytes are readable, where an item
 * is left open, and which old lines can stay because the reader gets the same items from them as
 * from the new ones.
 */
#include "platform/settings_text.h"

#include "platform/text_codec.h"

#include <QDate>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tavro {

namespace {

bool is_line_end(char c)
{
    return c == '\r' || c == '\n';
}

// Takes the text between the two "#" marks. What is neither a known word nor a date or time comes
// back as text with its marks restored, in its original case and blanks.
value hash_item(const QString& inner)
{
    const QString upper = inner.trimmed().toUpper();
    if (upper == u"TRUE")
        return value(true);
    if (upper == u"FALSE")
        return value(false);
    if (upper == u"NULL")
        return value::null();
    // Date and time are read apart: a stored time is a clock reading, never shifted by the
    // local time zone (a time in a daylight-saving gap is still a time).
    const QStringList parts = upper.split(u' ');
    // With one part, front and back are the same text, tried both as a date and as a time; with
    // two parts, both must parse.
    const QDate date = QDate::fromString(parts.front(), QStringLiteral("yyyy-MM-dd"));
    const QTime time = QTime::fromString(parts.back(), QStringLiteral("HH:mm:ss"));
    const bool is_date = parts.size() == 1 ? date.isValid() || time.isValid()
                                           : parts.size() == 2 && date.isValid() && time.isValid();
    if (is_date) {
        const double day = date.isValid() ? serial_of_date(date) : 0.0;
        // Whole days plus the fraction of a day: 06:00:00 is 21600000 of 86400000 ms and adds
        // 0.25. A time without a date is the fraction alone.
        return value(date_value{day + (time.isValid() ? time.msecsSinceStartOfDay() / 86400000.0 : 0.0)});
    }
    return value(u'#' + inner + u'#');
}

QString item_text(const value& v, quote_rule quotes)
{
    switch (v.type()) {
    case value::kind::empty:
        return QString();
    case value::kind::null:
        return QStringLiteral("#NULL#");
    case value::kind::text: {
        QString text = v.text_or_empty();
        if (quotes == quote_rule::doubled)
            text.replace(u'"', QStringLiteral("\"\""));
        return u'"' + text + u'"';
    }
    case value::kind::flag:
        return v.flag() ? QStringLiteral("#TRUE#") : QStringLiteral("#FALSE#");
    case value::kind::date: {
        const double days = *v.number();
        // The whole part is the date and the rest the time. 0.25 is written as a time alone, a
        // whole number as a date alone, and other values as both with a blank between.
        const double whole = std::trunc(days);
        QString out;
        if (whole != 0)
            out = date_of_serial(days).toString(QStringLiteral("yyyy-MM-dd"));
        if (days != whole) {
            if (!out.isEmpty())
                out += u' ';
            out += time_text_of_serial(days);
        }
        return u'#' + out + u'#';
    }
    default:
        return v.text_or_empty();
    }
}

} // namespace

settings_reader::settings_reader(QByteArray bytes, quote_rule quotes)
    : m_bytes(std::move(bytes)), m_quotes(quotes)
{
    // As with sequential input, the end-of-file mark ends the text, and blanks and line ends
    // after the last item are no further item.
    const qsizetype eof_mark = m_bytes.indexOf('\x1a');
    if (eof_mark >= 0)
        m_bytes.truncate(eof_mark);
    while (!m_bytes.isEmpty() && QByteArrayView(" \t\r\n").contains(m_bytes.back()))
        m_bytes.chop(1);
}

bool settings_reader::at_end() const
{
    return m_pos >= m_bytes.size();
}

void settings_reader::skip_blanks()
{
    while (m_pos < m_bytes.size() && (m_bytes[m_pos] == ' ' || m_bytes[m_pos] == '\t'))
        ++m_pos;
}

void settings_reader::skip_to_delimiter()
{
    while (m_pos < m_bytes.size() && m_bytes[m_pos] != ',' && !is_line_end(m_bytes[m_pos]))
        ++m_pos;
}

// Takes CR LF, a lone CR or a lone LF as one line end.
void settings_reader::skip_line_end()
{
    if (m_pos < m_bytes.size() && m_bytes[m_pos] == '\r')
        ++m_pos;
    if (m_pos < m_bytes.size() && m_bytes[m_pos] == '\n')
        ++m_pos;
}

// Consumes a single delimiter, so empty items keep their place: "a,,b" reads as a, an empty text
// and b.
void settings_reader::skip_delimiter()
{
    if (m_pos < m_bytes.size() && m_bytes[m_pos] == ',')
        ++m_pos;
    else
        skip_line_end();
}

QString settings_reader::text_from(qsizetype start) const
{
    return decode_1252(QByteArrayView(m_bytes).sliced(start, m_pos - start));
}

// Leaves the position behind the item's delimiter, ready for the next call. A line end separates
// items just as a comma does, so records are not told apart here. A bare number comes back as
// text.
value settings_reader::next()
{
    skip_blanks();
    if (at_end())
        return value();

    if (m_bytes[m_pos] == '"') {
        ++m_pos;
        QByteArray inner;
        // Commas and line ends inside the quotes belong to the text; without a closing quote the
        // item runs to the end of the bytes.
        while (m_pos < m_bytes.size()) {
            const char c = m_bytes[m_pos++];
            if (c != '"') {
                inner += c;
                continue;
            }
            // The bytes "a""b" read as a"b when quotes are doubled. In plain mode the text ends at
            // the second quote, giving a, and the rest up to the delimiter is dropped.
            if (m_quotes == quote_rule::plain || m_pos >= m_bytes.size() || m_bytes[m_pos] != '"') {
                --m_pos;
                break;
            }
            inner += '"';
            ++m_pos;
        }
        const QString text = decode_1252(inner);
        // Anything after the closing quote up to the delimiter is dropped.
        skip_to_delimiter();
        skip_delimiter();
        return value(text);
    }

    const qsizetype start = m_pos;
    skip_to_delimiter();
    QString text = text_from(start);
    while (!text.isEmpty() && (text.back() == u' ' || text.back() == u'\t'))
        text.chop(1);
    skip_delimiter();
    // The size test keeps a lone "#" from counting as both marks.
    if (text.size() >= 2 && text.front() == u'#' && text.back() == u'#')
        return hash_item(text.mid(1, text.size() - 2));
    return value(text);
}

QString settings_reader::next_text()
{
    return next().text_or_empty();
}

// Starts at the current position, not at the beginning of the line, and keeps blanks. After a
// next() that took the last item of a line, it returns the following line.
QString settings_reader::line()
{
    const qsizetype start = m_pos;
    while (m_pos < m_bytes.size() && !is_line_end(m_bytes[m_pos]))
        ++m_pos;
    const QString text = text_from(start);
    skip_line_end();
    return text;
}

void settings_writer::write_record(std::initializer_list<value> values)
{
    QString line;
    bool first = true;
    // An empty value adds nothing between its commas but still holds its place in the record.
    for (const value& v : values) {
        if (!first)
            line += u',';
        first = false;
        line += item_text(v, m_quotes);
    }
    write_line(line);
}

void settings_writer::write_line(const QString& text)
{
    m_bytes += encode_1252(text);
    m_bytes += "\r\n";
}

namespace {

// The lines of a text with their line ends; the last line may have none.
QList<QByteArray> lines_of(const QByteArray& bytes)
{
    // Splits at LF alone, so a CR stays with its line: "a\r\nb" gives "a\r\n" and "b". Joining the
    // pieces restores the bytes.
    QList<QByteArray> lines;
    qsizetype start = 0;
    while (start < bytes.size()) {
        const qsizetype end = bytes.indexOf('\n', start);
        const qsizetype next = end < 0 ? bytes.size() : end + 1;
        lines << bytes.mid(start, next - start);
        start = next;
    }
    return lines;
}

std::vector<value> items_of(const QByteArray& line, quote_rule quotes)
{
    std::vector<value> items;
    settings_reader reader(line, quotes);
    while (!reader.at_end())
        items.push_back(reader.next());
    // An empty line reads as one empty text, as it does inside a file.
    if (items.empty())
        items.push_back(value(QString()));
    return items;
}

} // namespace

// Scans once, with whole marking the end of the last complete line, which is where the text is cut
// when a bad byte or an overlong line turns up. The byte 0x1A is accepted as the very last one;
// elsewhere it counts as a control byte.
QByteArray readable_settings_lines(const QByteArray& bytes)
{
    const qsizetype end = bytes.endsWith('\x1A') ? bytes.size() - 1 : bytes.size();
    qsizetype whole = 0; // the length of the whole lines seen so far
    qsizetype length = 0;
    for (qsizetype i = 0; i < end; ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c == '\n') {
            whole = i + 1;
            length = 0;
            continue;
        }
        if (c == '\r')
            continue;
        // The length counts neither CR nor LF, so a line of exactly longest_settings_line bytes
        // still passes.
        if ((c < 0x20 && c != '\t') || ++length > longest_settings_line)
            return bytes.left(whole);
    }
    // Looks at the part after the last LF: "Oak with its closing quote missing has one quote and
    // is dropped, while "Oak",5 has two and stays. After a final LF the part is empty and passes.
    if (QByteArrayView(bytes).sliced(whole, end - whole).count('"') % 2 != 0)
        return bytes.left(whole);
    return bytes.left(end);
}

// An empty file passes, since both sizes are zero.
bool is_settings_text(const QByteArray& bytes)
{
    const qsizetype end = bytes.endsWith('\x1A') ? bytes.size() - 1 : bytes.size();
    return readable_settings_lines(bytes).size() == end;
}

// Checks line by line and, at the first open item, cuts at that line's start, so the items before
// it on the same line go too.
QByteArray lines_with_whole_items(const QByteArray& lines)
{
    qsizetype start = 0;
    while (start < lines.size()) {
        qsizetype next = lines.indexOf('\n', start);
        next = next < 0 ? lines.size() : next + 1;
        QByteArrayView line = QByteArrayView(lines).sliced(start, next - start);
        while (!line.isEmpty() && (line.back() == '\n' || line.back() == '\r'))
            line.chop(1);
        qsizetype at = 0;
        while (at < line.size()) {
            while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
                ++at;
            if (at >= line.size())
                break;
            qsizetype item_end = at;
            if (line[at] == '"') {
                // The search for the comma starts at the closing quote, so in "Oak, North",5 the
                // comma inside the text does not end the item.
                item_end = line.indexOf('"', at + 1);
                if (item_end < 0)
                    return lines.left(start);
            }
            qsizetype end = line.indexOf(',', item_end);
            if (end < 0)
                end = line.size();
            const QByteArrayView item = line.sliced(at, end - at).trimmed();
            // A lone "#" counts as open, because one mark cannot both begin and end an item.
            if (item.startsWith('#') && (item.size() < 2 || !item.endsWith('#')))
                return lines.left(start);
            at = end + 1;
        }
        start = next;
    }
    return lines;
}

// Pairs old and new lines by position, not by content, so a line inserted in the middle makes the
// lines after it compare with different ones.
QByteArray keep_unchanged_lines(const QByteArray& damaged_or_whole, const QByteArray& rewritten, quote_rule quotes)
{
    const QByteArray old_bytes =
        is_settings_text(damaged_or_whole) ? damaged_or_whole : readable_settings_lines(damaged_or_whole);
    const QList<QByteArray> old_lines = lines_of(old_bytes);
    const QList<QByteArray> new_lines = lines_of(rewritten);
    QByteArray out;
    for (qsizetype i = 0; i < new_lines.size(); ++i) {
        // The comparison is of items as read, not of bytes: an old line "Oak" , "5" equals a new
        // "Oak",5, as quoted and bare 5 both read as text, and so the old spelling stays.
        const bool kept = i < old_lines.size() && items_of(old_lines[i], quotes) == items_of(new_lines[i], quotes);
        QByteArray line = kept ? old_lines[i] : new_lines[i];
        // An old last line without its end gets one when more lines follow it.
        if (kept && !line.endsWith('\n') && i + 1 < std::max(new_lines.size(), old_lines.size()))
            line += "\r\n";
        out += line;
    }
    // Old lines past the end of the new text are carried over as they were.
    for (qsizetype i = new_lines.size(); i < old_lines.size(); ++i)
        out += old_lines[i];
    return out;
}

} // namespace tavro
