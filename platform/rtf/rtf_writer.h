#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

namespace tavro {

// The document as RTF that the suite's rich-text boxes and word processors read back: a font
// and a colour table, then each paragraph with its alignment, indents, spacing and bullet or
// number, and its text runs with font, size, bold, italic, underline, strike-out, super- and
// subscript, text and highlight colour. The text is plain 7-bit ASCII: other characters go
// as Windows-1252 escapes or as Unicode with a "?" for older readers, and a double quote as
// an escape too, so the RTF can be stored as one quoted value of a text file.
QByteArray write_rtf(const QTextDocument& document);
// The same as text, as a memo field or a remarks file keeps it.
QString write_rtf_text(const QTextDocument& document);

} // namespace tavro
