/*
 * Finds texts written in both Afrikaans and English in C++ source, reading it as tokens without
 * parsing it. tokens_of cuts the source up, find_pair_types learns which structs hold such texts
 * side by side, and pairs_in walks the tokens and hands each likely place to the reader for its
 * form. The types must be gathered before the pairs, because table rows are recognised by their
 * type's name. afrikaans_only_words does this over the programs' source folders and compares the
 * words of the two languages.
 */
#include "tests/sweep/language_pairs.h"

#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>

#include <optional>
#include <vector>

namespace tavro::test {

namespace {

struct token {
    enum kind_t { literal, word, punct } kind;
    QString text;
};

bool word_start(QChar c)
{
    return c.isLetter() || c == u'_';
}

bool word_part(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// The value of a string literal from its first character after the opening quote; `at` ends
// past its closing quote.
QString literal_value(const QString& s, qsizetype& at)
{
    QString value;
    while (at < s.size() && s[at] != u'"') {
        // An escaped quote is taken here as a character of the text, so it does not end the
        // literal. A line break, return or tab becomes a space, which keeps the words beside it
        // apart: one\ntwo gives "one two". A \x escape adds nothing, and its digits are skipped.
        if (s[at] == u'\\' && at + 1 < s.size()) {
            const QChar e = s[at + 1];
            at += 2;
            if (e == u'n' || e == u'r' || e == u't')
                value += u' ';
            else if (e == u'x')
                while (at < s.size() && isxdigit(s[at].toLatin1()))
                    ++at;
            else
                value += e;
            continue;
        }
        value += s[at++];
    }
    ++at;
    return value;
}

// The source as tokens: string literals (their values), words and single marks ("::" one mark);
// comments, character literals and preprocessor lines left out.
std::vector<token> tokens_of(const QString& s)
{
    std::vector<token> out;
    qsizetype at = 0;
    bool line_start = true;
    while (at < s.size()) {
        const QChar c = s[at];
        if (c == u'\n') {
            line_start = true;
            ++at;
            continue;
        }
        if (c.isSpace()) {
            ++at;
            continue;
        }
        // Spaces leave line_start set, so an indented # still counts. The skip stops before the
        // line break, whose own turn sets line_start for the next line.
        if (line_start && c == u'#') {
            while (at < s.size() && s[at] != u'\n')
                ++at;
            continue;
        }
        line_start = false;
        if (s.mid(at, 2) == u"//") {
            while (at < s.size() && s[at] != u'\n')
                ++at;
            continue;
        }
        if (s.mid(at, 2) == u"/*") {
            const qsizetype end = s.indexOf(QStringLiteral("*/"), at + 2);
            at = end < 0 ? s.size() : end + 2;
            continue;
        }
        if (c == u'"') {
            ++at;
            out.push_back({token::literal, literal_value(s, at)});
            continue;
        }
        // Passed over without a token, so that a quote or bracket written as a character opens no
        // text and no group.
        if (c == u'\'') {
            for (++at; at < s.size() && s[at] != u'\''; ++at)
                if (s[at] == u'\\')
                    ++at;
            ++at;
            continue;
        }
        if (word_start(c) || c.isDigit()) {
            const qsizetype from = at;
            while (at < s.size() && word_part(s[at]))
                ++at;
            const QString w = s.mid(from, at - from);
            // A raw literal: R"delimiter( ... )delimiter".
            if (at < s.size() && s[at] == u'"' && w.endsWith(u'R')) {
                // The closing mark is built from the delimiter between the quote and the bracket:
                // for R"x(a "b" c)x" it is )x", so the quotes inside do not end the text. Escapes
                // are not read in it.
                const qsizetype open = s.indexOf(u'(', at);
                const QString close = u')' + s.mid(at + 1, open - at - 1) + u'"';
                const qsizetype end = s.indexOf(close, open);
                out.push_back({token::literal, s.mid(open + 1, end - open - 1)});
                at = end < 0 ? s.size() : end + close.size();
                continue;
            }
            // A prefixed literal (u8"", u"", L"") is its literal.
            if (at < s.size() && s[at] == u'"' && (w == u"u8" || w == u"u" || w == u"U" || w == u"L"))
                continue;
            out.push_back({token::word, w});
            continue;
        }
        // Kept whole so that a scope is not taken for the colon of a choice, and so that pairs_in
        // can tell a call through a pointer by one token.
        if (s.mid(at, 2) == u"::" || s.mid(at, 2) == u"->") {
            out.push_back({token::punct, s.mid(at, 2)});
            at += 2;
            continue;
        }
        out.push_back({token::punct, QString(c)});
        ++at;
    }
    return out;
}

bool is(const std::vector<token>& t, std::size_t i, const char* text)
{
    // An index past the end gives false, so callers can look ahead without testing the size first.
    // The kind is tested too, so a text that is just "," does not count as a comma.
    return i < t.size() && t[i].kind == token::punct && t[i].text == QLatin1String(text);
}

bool opens(const token& t)
{
    return t.kind == token::punct && (t.text == u"(" || t.text == u"[" || t.text == u"{");
}

bool closes(const token& t)
{
    return t.kind == token::punct && (t.text == u")" || t.text == u"]" || t.text == u"}");
}

// Past the bracket that closes the one at `open`.
std::size_t past_group(const std::vector<token>& t, std::size_t open)
{
    int depth = 0;
    // The three kinds of bracket share one depth, which relies on the source nesting them
    // correctly. `open` must be at an opening bracket; a group that never closes reaches to the
    // end of the tokens.
    for (std::size_t i = open; i < t.size(); ++i) {
        if (opens(t[i]))
            ++depth;
        else if (closes(t[i]) && --depth == 0)
            return i + 1;
    }
    return t.size();
}

using range = std::pair<std::size_t, std::size_t>; // [first, last)

// The comma-separated parts of the bracket group opening at `open`.
std::vector<range> parts_of_group(const std::vector<token>& t, std::size_t open)
{
    std::vector<range> parts;
    const std::size_t end = past_group(t, open);
    std::size_t from = open + 1;
    int depth = 0;
    for (std::size_t i = open + 1; i + 1 < end; ++i) {
        if (opens(t[i]))
            ++depth;
        else if (closes(t[i]))
            --depth;
        else if (depth == 0 && is(t, i, ","))
            parts.push_back({from, i}), from = i + 1;
    }
    // An empty group gives no parts, but after a comma even an empty last part is kept. For ( a ,
    // b ) with the bracket at 0, end is 5 and the parts are [1, 2) and [3, 4).
    if (end > from + 1 || !parts.empty())
        parts.push_back({from, end - 1});
    return parts;
}

QStringList literals_in(const std::vector<token>& t, range r)
{
    QStringList texts;
    for (std::size_t i = r.first; i < r.second; ++i)
        if (t[i].kind == token::literal)
            texts << t[i].text;
    return texts;
}

void add_pair(std::vector<language_pair>& pairs, QStringList afrikaans, QStringList english)
{
    // A side without literals drops the pair, so a call given only variables, or a declaration
    // with two plain parameters, adds nothing.
    if (!afrikaans.isEmpty() && !english.isEmpty())
        pairs.push_back({std::move(afrikaans), std::move(english)});
}

bool names_afrikaans(const token& t)
{
    return t.kind == token::word && t.text.contains(QLatin1String("afrikaans"), Qt::CaseInsensitive);
}

// The two texts of a call with exactly two parts.
void add_call(std::vector<language_pair>& pairs, const std::vector<token>& t, std::size_t open)
{
    const std::vector<range> parts = parts_of_group(t, open);
    if (parts.size() == 2)
        add_pair(pairs, literals_in(t, parts[0]), literals_in(t, parts[1]));
}

// afrikaans ? a : e, and !afrikaans ? e : a.
void add_choice(std::vector<language_pair>& pairs, const std::vector<token>& t, std::size_t mark)
{
    if (mark == 0 || !names_afrikaans(t[mark - 1]))
        return;
    const bool negated = mark >= 2 && is(t, mark - 2, "!");
    int depth = 0;
    std::size_t colon = 0;
    std::size_t end = t.size();
    for (std::size_t i = mark + 1; i < t.size(); ++i) {
        if (opens(t[i])) {
            ++depth;
        } else if (closes(t[i])) {
            // A closing bracket below the starting depth belongs to what holds the choice, as in
            // f(afrikaans ? "Ja" : "Yes"), and so ends it.
            if (--depth < 0) {
                end = i;
                break;
            }
        } else if (depth == 0 && colon == 0 && is(t, i, ":")) {
            colon = i;
        } else if (depth == 0 && (is(t, i, ",") || is(t, i, ";") || (colon != 0 && is(t, i, "?")))) {
            // A second question mark after the colon starts another choice: in afrikaans ? "a" :
            // late ? "b" : "c" the second part holds only late, so no pair is made.
            end = i;
            break;
        }
    }
    if (colon == 0)
        return;
    QStringList first = literals_in(t, {mark + 1, colon});
    QStringList second = literals_in(t, {colon + 1, end});
    if (negated)
        std::swap(first, second);
    add_pair(pairs, first, second);
}

// The helpers of the file that pick a text by the language flag: auto name = [..](..) { .. }.
QSet<QString> picking_helpers(const std::vector<token>& t)
{
    QSet<QString> helpers;
    for (std::size_t i = 0; i + 3 < t.size(); ++i) {
        if (t[i].kind != token::word || t[i].text != u"auto" || t[i + 1].kind != token::word ||
            !is(t, i + 2, "=") || !is(t, i + 3, "["))
            continue;
        // Passes the capture list, then the parameters and any return type, taking bracket groups
        // whole so that a brace in a default argument is not taken for the body.
        std::size_t body = past_group(t, i + 3);
        while (body < t.size() && !is(t, body, "{") && !is(t, body, ";"))
            body = opens(t[body]) ? past_group(t, body) : body + 1;
        if (!is(t, body, "{"))
            continue;
        const std::size_t end = past_group(t, body);
        // The search starts at the capture list, so a helper that captures the flag or takes it as
        // a parameter counts too.
        for (std::size_t k = i + 3; k < end; ++k) {
            if (names_afrikaans(t[k]) || (t[k].kind == token::word && t[k].text == u"in_language")) {
                helpers.insert(t[i + 1].text);
                break;
            }
        }
    }
    return helpers;
}

// The types whose members hold an afrikaans text followed by an english one, with the place of
// the afrikaans member.
void find_pair_types(const std::vector<token>& t, QHash<QString, QList<int>>& types)
{
    for (std::size_t i = 0; i + 2 < t.size(); ++i) {
        if (t[i].kind != token::word || t[i].text != u"struct" || t[i + 1].kind != token::word ||
            !is(t, i + 2, "{"))
            continue;
        QStringList members;
        const std::size_t end = past_group(t, i + 2);
        std::size_t from = i + 3;
        int depth = 0;
        for (std::size_t k = i + 3; k + 1 < end; ++k) {
            if (opens(t[k]))
                ++depth;
            else if (closes(t[k]))
                --depth;
            // Only a semicolon at the struct's own level ends a member, not one in a function's
            // body or a nested type.
            if (depth != 0 || !is(t, k, ";"))
                continue;
            QString name;
            bool function = false;
            // The name is the last word before an initialiser or the semicolon: const char*
            // afrikaans = "" gives afrikaans. A declaration with a round bracket before that is
            // taken for a function and gets no place.
            for (std::size_t m = from; m < k && !is(t, m, "=") && !is(t, m, "{"); ++m) {
                function = function || is(t, m, "(");
                if (t[m].kind == token::word)
                    name = t[m].text;
            }
            if (!function)
                members << name;
            from = k + 1;
        }
        // afrikaans and english, label_afrikaans and label_english, ...
        for (qsizetype m = 0; m + 1 < members.size(); ++m) {
            // The english member must come directly after and differ only in that word. With
            // members id, afrikaans, english the place stored is 1. Places of types with the same
            // name in several files add up under that name.
            if (members[m].contains(QLatin1String("afrikaans")) &&
                QString(members[m]).replace(QLatin1String("afrikaans"), QLatin1String("english")) ==
                    members[m + 1])
                types[t[i + 1].text].append(int(m));
        }
    }
}

// The rows of each table of such a type: the innermost brace groups of its initialiser.
void add_table_rows(std::vector<language_pair>& pairs, const std::vector<token>& t,
                    const QHash<QString, QList<int>>& types)
{
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i].kind != token::word || !types.contains(t[i].text) || (i > 0 && is(t, i - 1, "struct")))
            continue;
        const QList<int> places = types.value(t[i].text);
        // Looks for the brace that opens the initialiser. A semicolon or round bracket met first
        // means the name is used otherwise, as in a parameter.
        std::size_t open = i + 1;
        while (open < t.size() && !is(t, open, "{") && !is(t, open, ";") && !is(t, open, "(") &&
               !is(t, open, ")"))
            ++open;
        if (!is(t, open, "{"))
            continue;
        const std::size_t end = past_group(t, open);
        for (std::size_t k = open; k < end; ++k) {
            if (!is(t, k, "{"))
                continue;
            const std::size_t row_end = past_group(t, k);
            bool leaf = true;
            for (std::size_t m = k + 1; m + 1 < row_end && leaf; ++m)
                leaf = !is(t, m, "{");
            if (!leaf)
                continue;
            const std::vector<range> parts = parts_of_group(t, k);
            for (const int place : places) {
                // For place 1 the row {7, "Ja", "Yes"} gives parts 1 and 2 as the pair. A row that
                // stops before its english part is skipped.
                const auto at = static_cast<std::size_t>(place);
                if (parts.size() > at + 1)
                    add_pair(pairs, literals_in(t, parts[at]), literals_in(t, parts[at + 1]));
            }
        }
        i = end;
    }
}

// if (afrikaans) return a; return e; (an else between them or not).
void add_returns(std::vector<language_pair>& pairs, const std::vector<token>& t, std::size_t at)
{
    if (!is(t, at + 1, "("))
        return;
    const std::size_t condition_end = past_group(t, at + 1);
    // The tokens if, (, the flag and ) make exactly four. A negated or longer condition has more
    // and is left alone.
    if (condition_end - at != 4 || !names_afrikaans(t[at + 2]))
        return;
    // The range runs from after return to its semicolon, past those inside groups such as a
    // lambda's body. {0, 0} says that no return stands there, as with a branch in braces; a real
    // range never ends at 0.
    const auto statement = [&t](std::size_t from) -> range {
        if (from >= t.size() || t[from].kind != token::word || t[from].text != u"return")
            return {0, 0};
        std::size_t end = from;
        while (end < t.size() && !is(t, end, ";"))
            end = opens(t[end]) ? past_group(t, end) : end + 1;
        return {from + 1, end};
    };
    const range first = statement(condition_end);
    if (first.second == 0)
        return;
    std::size_t next = first.second + 1;
    if (next < t.size() && t[next].kind == token::word && t[next].text == u"else")
        ++next;
    const range second = statement(next);
    if (second.second != 0)
        add_pair(pairs, literals_in(t, first), literals_in(t, second));
}

std::vector<language_pair> pairs_in(const std::vector<token>& t, const QHash<QString, QList<int>>& types)
{
    std::vector<language_pair> pairs;
    const QSet<QString> helpers = picking_helpers(t);
    for (std::size_t i = 0; i < t.size(); ++i) {
        // A call on an object is left out, since the name is then a member's. Forms nested in one
        // another are each met in their own turn, as the walk moves one token at a time.
        if (t[i].kind == token::word && is(t, i + 1, "(") &&
            (t[i].text == u"in_language" || helpers.contains(t[i].text)) &&
            !(i > 0 && (is(t, i - 1, ".") || is(t, i - 1, "->"))))
            add_call(pairs, t, i + 1);
        else if (is(t, i, "?"))
            add_choice(pairs, t, i);
        else if (t[i].kind == token::word && t[i].text == u"if")
            add_returns(pairs, t, i);
    }
    add_table_rows(pairs, t, types);
    return pairs;
}

// The words of three letters or more: shorter ones ("ME", "EN") are as often abbreviations of
// either language.
QSet<QString> words_of(const QStringList& texts)
{
    static const QRegularExpression letters(QStringLiteral("\\p{L}{3,}"));
    QSet<QString> words;
    for (const QString& text : texts)
        for (const QRegularExpressionMatch& m : letters.globalMatch(text))
            words.insert(m.captured().toUpper());
    return words;
}

} // namespace

std::vector<language_pair> language_pairs_in(const QString& source)
{
    const std::vector<token> t = tokens_of(source);
    QHash<QString, QList<int>> types;
    // Only types declared in this source are known here, so a table whose struct is declared
    // elsewhere gives no rows.
    find_pair_types(t, types);
    return pairs_in(t, types);
}

const QSet<QString>& afrikaans_only_words()
{
    static const QSet<QString> words = [] {
        std::vector<std::vector<token>> files;
        for (const char* folder : {"common", "platform", "ruvavo", "backup", "setup"}) {
            QDirIterator it(QStringLiteral(TAVRO_SOURCE_DIR "/") + QLatin1String(folder),
                            {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                QFile file(it.next());
                if (file.open(QIODevice::ReadOnly))
                    files.push_back(tokens_of(QString::fromUtf8(file.readAll())));
            }
        }
        QHash<QString, QList<int>> types;
        // The types of all files are gathered before any pairs are read, since a table may use a
        // struct from a file that comes later.
        for (const auto& t : files)
            find_pair_types(t, types);
        QSet<QString> afrikaans;
        QSet<QString> english;
        for (const auto& t : files) {
            for (const language_pair& pair : pairs_in(t, types)) {
                afrikaans += words_of(pair.afrikaans);
                english += words_of(pair.english);
            }
        }
        // One English text with the word is enough to drop it: the pair "Stoor data" and "Save
        // data" leaves STOOR, since DATA is in both.
        return afrikaans - english;
    }();
    return words;
}

} // namespace tavro::test
