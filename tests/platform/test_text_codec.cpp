/*
 * Checks that text converts to and from Windows-1252 without losing a byte, and that a character
 * outside the code page becomes a question mark.
 */
#include "platform/text_codec.h"

#include <gtest/gtest.h>

using namespace tavro;

TEST(TextCodec, AfrikaansNameRoundTripsByteForByte)
{
    const QByteArray bytes("HO\xEBRSKOOL", 9);
    const QString text = decode_1252(bytes);
    EXPECT_EQ(text, QString::fromUtf8("HOëRSKOOL"));
    EXPECT_EQ(encode_1252(text), bytes);
}

TEST(TextCodec, EveryByteRoundTrips)
{
    // The code page leaves a few byte values unassigned, such as 0x81; these must come back
    // unchanged too.
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    EXPECT_EQ(encode_1252(decode_1252(all)), all);
}

TEST(TextCodec, HighTableAndUnmappable)
{
    EXPECT_EQ(decode_1252(QByteArray("\x80\x93\x94", 3)), QString::fromUtf8("€“”"));
    EXPECT_EQ(encode_1252(QString::fromUtf8("€")), QByteArray("\x80"));
    EXPECT_EQ(encode_1252(QString::fromUtf8("ж")), QByteArray("?"));
}
