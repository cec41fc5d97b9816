#pragma once

#include <QByteArray>
#include <QString>

namespace tavro {

// Every single-byte text of the data files and settings files is Windows-1252.
QString decode_1252(QByteArrayView bytes);
QByteArray encode_1252(QStringView text);

// One character each way; a character without a Windows-1252 byte becomes '?'.
char16_t char_of_1252(unsigned char byte);
char byte_of_1252(QChar ch);

} // namespace tavro
