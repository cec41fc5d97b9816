/*
 * Translates wildcard patterns into anchored regular expressions and tests window titles against
 * them. Both the single-title test and the search over running programs go through the same
 * translation, so they agree on what a pattern means. The refusal check builds on that search and
 * adds the message to the user. A pattern that yields an invalid expression matches nothing, so it
 * never causes a refusal.
 */
#include "common/services/running_check.h"

#include "common/services/language.h"
#include "platform/dialogs.h"
#include "platform/running_programs.h"

#include <QRegularExpression>

namespace tavro {

namespace {

// One bracketed list as a regular-expression class; `i` stands on the "[" and is left on
// the "]". An unclosed bracket stands for itself.
QString character_class(const QString& pattern, qsizetype& i)
{
    const qsizetype close = pattern.indexOf(u']', i + 1);
    if (close < 0)
        return QRegularExpression::escape(pattern.mid(i, 1));
    QString list = pattern.mid(i + 1, close - i - 1);
    // The caller's loop then steps past the "]"; on the unclosed path above, i stays put and the
    // text after "[" is read as ordinary pattern.
    i = close;
    const bool negated = list.startsWith(u'!');
    if (negated)
        list.remove(0, 1);
    if (list.isEmpty())
        return negated ? QStringLiteral(".") : QString(); // "[]" stands for no character at all
    QString items;
    for (qsizetype k = 0; k < list.size(); ++k) {
        const QChar c = list[k];
        // Only a "-" between two characters makes a range; first or last in the list it is escaped
        // below. "[!a-c]" becomes "[^a-c]", and "[a-]" becomes "[a\-]".
        if (c == u'-' && k > 0 && k + 1 < list.size()) {
            items += u'-';
            continue;
        }
        if (c == u'\\' || c == u']' || c == u'[' || c == u'^' || c == u'-')
            items += u'\\';
        items += c;
    }
    return (negated ? QStringLiteral("[^") : QStringLiteral("[")) + items + u']';
}

QRegularExpression pattern_expression(const QString& pattern)
{
    // The group and both anchors force a whole-title match: "AB#*" becomes "\A(?:AB[0-9].*)\z",
    // which accepts "ab7 x" but not "xab7".
    QString expression = QStringLiteral("\\A(?:");
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == u'*')
            expression += QStringLiteral(".*");
        else if (c == u'?')
            expression += u'.';
        else if (c == u'#')
            expression += QStringLiteral("[0-9]");
        else if (c == u'[')
            expression += character_class(pattern, i);
        else
            expression += QRegularExpression::escape(QString(c));
    }
    expression += QStringLiteral(")\\z");
    return QRegularExpression(expression, QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
}

} // namespace

bool title_matches_pattern(const QString& title, const QString& pattern)
{
    const QRegularExpression expression = pattern_expression(pattern);
    return expression.isValid() && expression.match(title).hasMatch();
}

qint64 find_window_by_title(const QString& pattern)
{
    const QRegularExpression expression = pattern_expression(pattern);
    // A reversed range such as "[z-a]" ends here.
    if (!expression.isValid())
        return 0;
    for (const running_program& program : running_programs()) {
        // Text from the first NUL on would otherwise have to match too, because of the end anchor.
        if (expression.match(text_before_nul(program.title)).hasMatch())
            return program.pid;
    }
    return 0;
}

bool refuse_if_running(const QString& pattern)
{
    if (find_window_by_title(pattern) == 0)
        return false;
    const QString afrikaans =
        QStringLiteral(" IS HUIDIGLIK AKTIEF - VERSOEK GEWEIER - KYK IN 'TASK BAR/TASK MANAGER' ...");
    const QString english =
        QStringLiteral(" IS CURRENTLY EXECUTING - REQUEST DENIED - CHECK IN TASK BAR/TASK MANAGER ...");
    message_box(pattern + in_language(afrikaans, english), dialog_buttons::ok, dialog_icon::critical);
    return true;
}

QString text_before_nul(const QString& text)
{
    const qsizetype nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}

} // namespace tavro
