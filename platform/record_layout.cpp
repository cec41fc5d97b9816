/*
 * Converts between text and fixed-size byte fields that carry no terminator.
 */
#include "platform/record_layout.h"

#include "platform/text_codec.h"

namespace tavro {

QString decode_fixed_text(const char* bytes, std::size_t size)
{
    return decode_1252(QByteArrayView(bytes, static_cast<qsizetype>(size)));
}

void encode_fixed_text(char* bytes, std::size_t size, QStringView text)
{
    const QByteArray encoded = encode_1252(text);
    // Longer text is cut; two encoded bytes in a field of 5 are followed by three spaces.
    const std::size_t n = std::min<std::size_t>(size, static_cast<std::size_t>(encoded.size()));
    std::memcpy(bytes, encoded.constData(), n);
    std::memset(bytes + n, ' ', size - n);
}

} // namespace tavro
