#pragma once

#include "platform/rtf/rtf_reader.h"

#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <memory>

namespace tavro::test {

// The document read from RTF.
inline std::unique_ptr<QTextDocument> read_document(QByteArrayView rtf)
{
    auto document = std::make_unique<QTextDocument>();
    read_rtf(rtf, *document);
    return document;
}

// The paragraphs' texts joined by line ends, line breaks and no-break spaces as they are.
inline QString text_of(const QTextDocument& document)
{
    QStringList lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        lines.append(block.text());
    return lines.join(u'\n');
}

// The character format of the first character of the first occurrence of the text; an empty
// format when the text is not in the document.
inline QTextCharFormat format_of(const QTextDocument& document, const QString& text)
{
    const QTextCursor found = document.find(text);
    if (found.isNull())
        return {};
    QTextCursor cursor(found.block());
    cursor.setPosition(found.selectionStart() + 1);
    return cursor.charFormat();
}

// The block holding the text.
inline QTextBlock block_of(const QTextDocument& document, const QString& text)
{
    return document.find(text).block();
}

inline QString family_of(const QTextCharFormat& format)
{
    return format.fontFamilies().toStringList().value(0);
}

} // namespace tavro::test
