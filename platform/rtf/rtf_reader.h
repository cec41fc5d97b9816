#pragma once

#include <QByteArrayView>
#include <QString>

class QTextDocument;

namespace tavro {

// Reading of rich text as the suite's rich-text boxes and word processors write it: paragraphs
// with their alignment, indents, spacing and bullets; bold, italic, underline, strike-out,
// super- and subscript; font names and sizes; text and highlight colours; tabs and line
// breaks; characters as Windows-1252 escapes or Unicode. Groups the reader does not know
// (pictures, style sheets, document information, fields' instructions) are passed over.

// Whether the text is RTF: "{\rtf" at its start, blanks and line ends before it allowed.
bool is_rtf(QByteArrayView text);

// Replaces the document's content with the RTF's. A text that is not RTF is taken as plain
// Windows-1252 text, one paragraph a line. Damaged RTF (cut short, unbalanced groups, bad
// escapes, absurd numbers) is read as far as it makes sense; no input makes the reader fail,
// hang or use memory out of proportion to it.
void read_rtf(QByteArrayView rtf, QTextDocument& document);
// The same for RTF held as text, each character standing for its Windows-1252 byte (as a memo
// field or a remarks file gives it).
void read_rtf_text(const QString& rtf, QTextDocument& document);

} // namespace tavro
