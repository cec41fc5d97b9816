#include "platform/settings_text.h"

#include "platform/text_codec.h"

#include <QDateTime>

#include <cmath>

namespace tavro {

namespace {

bool is_line_end(char c)
{
    return c == '\r' || c == '\n';
}

value hash_item(const QString& inner)
{
    const QString upper = inner.trimmed().toUpper();
    if (upper == u"TRUE")
        return value(true);
    if (upper == u"FALSE")
        return value(false);
    if (upper == u"NULL")
        return value::null();
    for (const char* form : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd"}) {
        const QDateTime dt = QDateTime::fromString(upper, QString::fromLatin1(form));
        if (dt.isValid()) {
            const double time = dt.time().msecsSinceStartOfDay() / 86400000.0;
            return value(date_value{serial_of_date(dt.date()) + time});
        }
    }
    const QTime t = QTime::fromString(upper, QStringLiteral("HH:mm:ss"));
    if (t.isValid())
        return value(date_value{t.msecsSinceStartOfDay() / 86400000.0});
    return value(u'#' + inner + u'#');
}

} // namespace

settings_reader::settings_reader(QByteArray bytes) : m_bytes(std::move(bytes)) {}

bool settings_reader::at_end() const
{
    return m_pos >= m_bytes.size();
}

void settings_reader::skip_blanks()
{
    while (m_pos < m_bytes.size() && (m_bytes[m_pos] == ' ' || m_bytes[m_pos] == '\t'))
        ++m_pos;
}

void settings_reader::skip_delimiter()
{
    if (m_pos >= m_bytes.size())
        return;
    if (m_bytes[m_pos] == ',') {
        ++m_pos;
        return;
    }
    if (m_bytes[m_pos] == '\r')
        ++m_pos;
    if (m_pos < m_bytes.size() && m_bytes[m_pos] == '\n')
        ++m_pos;
}

value settings_reader::next()
{
    skip_blanks();
    if (at_end())
        return value();

    if (m_bytes[m_pos] == '"') {
        const qsizetype start = ++m_pos;
        while (m_pos < m_bytes.size() && m_bytes[m_pos] != '"')
            ++m_pos;
        const QString text = decode_1252(QByteArrayView(m_bytes).sliced(start, m_pos - start));
        if (m_pos < m_bytes.size())
            ++m_pos; // the closing quote
        // Anything after the closing quote up to the delimiter is dropped.
        while (m_pos < m_bytes.size() && m_bytes[m_pos] != ',' && !is_line_end(m_bytes[m_pos]))
            ++m_pos;
        skip_delimiter();
        return value(text);
    }

    const qsizetype start = m_pos;
    while (m_pos < m_bytes.size() && m_bytes[m_pos] != ',' && !is_line_end(m_bytes[m_pos]))
        ++m_pos;
    QString text = decode_1252(QByteArrayView(m_bytes).sliced(start, m_pos - start));
    while (!text.isEmpty() && (text.back() == u' ' || text.back() == u'\t'))
        text.chop(1);
    skip_delimiter();
    if (text.size() >= 2 && text.front() == u'#' && text.back() == u'#')
        return hash_item(text.mid(1, text.size() - 2));
    return value(text);
}

QString settings_reader::next_text()
{
    return next().text_or_empty();
}

QString settings_reader::line()
{
    const qsizetype start = m_pos;
    while (m_pos < m_bytes.size() && !is_line_end(m_bytes[m_pos]))
        ++m_pos;
    const QString text = decode_1252(QByteArrayView(m_bytes).sliced(start, m_pos - start));
    if (m_pos < m_bytes.size() && m_bytes[m_pos] == '\r')
        ++m_pos;
    if (m_pos < m_bytes.size() && m_bytes[m_pos] == '\n')
        ++m_pos;
    return text;
}

QString settings_writer::item_text(const value& v)
{
    switch (v.type()) {
    case value::kind::empty:
        return QString();
    case value::kind::null:
        return QStringLiteral("#NULL#");
    case value::kind::text:
        return u'"' + v.text_or_empty() + u'"';
    case value::kind::flag:
        return v.flag() ? QStringLiteral("#TRUE#") : QStringLiteral("#FALSE#");
    case value::kind::date: {
        const double days = *v.number();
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

void settings_writer::write_record(std::initializer_list<value> values)
{
    QString line;
    bool first = true;
    for (const value& v : values) {
        if (!first)
            line += u',';
        first = false;
        line += item_text(v);
    }
    write_line(line);
}

void settings_writer::write_line(const QString& text)
{
    m_bytes += encode_1252(text);
    m_bytes += "\r\n";
}

} // namespace tavro
