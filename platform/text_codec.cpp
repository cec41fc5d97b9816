/*
 * Converts between Windows-1252 bytes and UTF-16, one unit for one byte, so lengths match both
 * ways. The string functions loop over the single-character ones, which share one table for bytes
 * 0x80 to 0x9F; elsewhere byte and code are equal.
 */
#include "platform/text_codec.h"

#include <array>

namespace tavro {

namespace {

// 0x80-0x9F; the five unassigned bytes map to the C1 controls so every byte round-trips.
constexpr std::array<char16_t, 32> high_table = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

char16_t char_of_1252(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F)
        return high_table[byte - 0x80];
    return byte;
}

char byte_of_1252(QChar ch)
{
    const char16_t u = ch.unicode();
    // U+0080 to U+009F go on to the table search: U+0081 is found there and keeps its byte, U+0080
    // is not and becomes '?'.
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return static_cast<char>(u);
    for (std::size_t i = 0; i < high_table.size(); ++i) {
        if (high_table[i] == u)
            return static_cast<char>(0x80 + i);
    }
    return '?';
}

QString decode_1252(QByteArrayView bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* dst = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        dst[i] = QChar(char_of_1252(static_cast<unsigned char>(bytes[i])));
    return out;
}

QByteArray encode_1252(QStringView text)
{
    QByteArray out(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        out[i] = byte_of_1252(text[i]);
    return out;
}

} // namespace tavro
