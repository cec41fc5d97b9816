#include "common/printing/line_breaks.h"

namespace tavro {

namespace {

// Whether a line may end after the first `n` characters of the text.
bool breaks_after(const QString& text, qsizetype n)
{
    const QChar last = text[n - 1];
    const QChar next = text[n];
    return next == u' ' || last == u'@' || last == u'/' || last == u'-' || last == u'_' || last == u',' ||
           last == u'&' || next == u'.';
}

} // namespace

qsizetype line_break_length(const QString& text, const std::function<bool(const QString&)>& fits)
{
    if (text.size() <= 1 || fits(text))
        return text.size();
    qsizetype widest = text.size() - 1;
    while (widest > 1 && !fits(text.left(widest)))
        --widest;
    // A blank ends the line best; then a mark inside a word.
    for (qsizetype k = widest; k >= 1; --k) {
        if (text[k] == u' ')
            return k;
    }
    for (qsizetype k = widest; k >= 1; --k) {
        if (breaks_after(text, k))
            return k;
    }
    return widest;
}

} // namespace tavro
