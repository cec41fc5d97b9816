#include "common/services/text_helpers.h"

#include "common/services/field_helpers.h"
#include "common/services/language.h"
#include "platform/dialogs.h"
#include "platform/text_codec.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace tavro {

namespace {

// Case changes stay inside the single-byte code page the texts are stored in: a letter whose
// other case has no byte there (µ, ÿ) keeps its case, and no letter grows into two.
bool has_byte(QChar c)
{
    return byte_of_1252(c) != '?' || c == u'?';
}

QChar upper_char(QChar c)
{
    const QChar u = c.toUpper();
    return has_byte(c) && !has_byte(u) ? c : u;
}

QChar lower_char(QChar c)
{
    const QChar l = c.toLower();
    return has_byte(c) && !has_byte(l) ? c : l;
}

// One pass of to_proper_text: every piece between separators gets a capital, and the text
// built so far loses its outer blanks before each separator is added.
QString capitalise_pieces(const QString& text, QChar separator)
{
    const QStringList pieces = trim_blanks(text).split(separator);
    QString result;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        QString piece = pieces[i];
        if (!piece.isEmpty())
            piece[0] = upper_char(piece[0]);
        if (i > 0)
            result = trim_blanks(result) + separator;
        result += piece;
    }
    return result;
}

QString initials(const QString& trimmed, int full_names)
{
    // Names are split at runs of blanks, so a double blank does not count as a name.
    const QStringList names = trimmed.split(u' ', Qt::SkipEmptyParts);
    if (full_names == 99)
        return names.value(0);
    const qsizetype full = std::min<qsizetype>(std::max(full_names, 0), names.size());
    QString result;
    for (qsizetype i = 0; i < full; ++i)
        result += names[i] + u' ';
    for (qsizetype i = full; i < names.size(); ++i)
        result = trim_blanks(result) + u' ' + names[i].front();
    // The bracket goes before the outer blanks, so a name that starts with one leaves none.
    result.remove(u'(');
    return trim_blanks(result);
}

struct accent_row {
    const char16_t* letters;
    const char* becomes;
};

const accent_row accent_table[] = {
    {u"ÀÁÂÃÄÅàáâãäå", "A"}, {u"ÈÉÊËèéêë", "E"}, {u"ÌÍÎÏìíîï", "I"}, {u"ÒÓÔòóôõöðÕÖ", "O"}, {u"ÙÚÛÜùúûü", "U"},
    {u"ýÿÝ", "Y"},          {u"Ññ", "N"},       {u"Ææ", "AE"},      {u"&+", "AND"},
};

} // namespace

QString to_upper_text(const QString& text)
{
    QString upper(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        upper[i] = upper_char(text[i]);
    upper.replace(QStringLiteral("HOERSKOOL"), QStringLiteral("HOëRSKOOL"));
    return upper;
}

bool upper_trimmed_field_equals(std::span<const char> bytes, QStringView text)
{
    // Each byte's upper-case character, worked out once.
    static const std::array<char16_t, 256> upper = [] {
        std::array<char16_t, 256> table{};
        for (std::size_t b = 0; b < table.size(); ++b)
            table[b] = upper_char(QChar(char_of_1252(static_cast<unsigned char>(b)))).unicode();
        return table;
    }();
    // Upper case makes no blank and takes none away, so the blanks trimmed are the bytes'.
    const std::span<const char> trimmed = trimmed_field_bytes(bytes);
    if (static_cast<qsizetype>(trimmed.size()) != text.size())
        return false;
    static constexpr char16_t school[] = u"HOERSKOOL";
    constexpr qsizetype school_length = std::size(school) - 1;
    const qsizetype length = text.size();
    for (qsizetype i = 0; i < length; ++i) {
        char16_t c = upper[static_cast<unsigned char>(trimmed[static_cast<std::size_t>(i)])];
        // to_upper_text writes the E of every "HOERSKOOL" as ë; the word cannot overlap itself.
        if (c == u'E' && i >= 2 && i - 2 + school_length <= length) {
            bool word = true;
            for (qsizetype k = 0; k < school_length && word; ++k)
                word = upper[static_cast<unsigned char>(trimmed[static_cast<std::size_t>(i - 2 + k)])] == school[k];
            if (word)
                c = u'ë';
        }
        if (c != text[i].unicode())
            return false;
    }
    return true;
}

QString whole_capitals(const QString& text)
{
    QString shown = text;
    qsizetype start = 0;
    while (start < shown.size()) {
        if (!shown[start].isLetter()) {
            ++start;
            continue;
        }
        qsizetype end = start;
        bool capital = false;
        bool small_plain = false;
        while (end < shown.size() && shown[end].isLetter()) {
            const QChar c = shown[end];
            capital = capital || c.isUpper();
            // A small letter without an accent makes the word one of small letters.
            small_plain = small_plain || (c.isLower() && c.decompositionTag() == QChar::NoDecomposition);
            ++end;
        }
        if (capital && !small_plain) {
            for (qsizetype i = start; i < end; ++i)
                shown[i] = upper_char(shown[i]);
        }
        start = end;
    }
    return shown;
}

// Whether the passes of capitalise_pieces come to capitals at the start and after each blank:
// no other separator, no outer blanks, no blanks doubled.
bool single_blanks_only(const QString& text)
{
    if (!text.isEmpty() && (text.front() == u' ' || text.back() == u' '))
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'-' || c == u'_' || c == u'\\' || (c == u' ' && text[i + 1] == u' '))
            return false;
    }
    return true;
}

QString to_proper_text(const QString& text)
{
    QString result(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        result[i] = lower_char(text[i]);
    if (single_blanks_only(text)) {
        // The same capitals without the passes' lists and copies (a name a learner, per row).
        for (qsizetype i = 0; i < result.size(); ++i) {
            if (i == 0 || result[i - 1] == u' ')
                result[i] = upper_char(result[i]);
        }
        // Each of the four passes capitalises the first letter.
        if (!result.isEmpty()) {
            for (int pass = 1; pass < 4; ++pass)
                result[0] = upper_char(result[0]);
        }
    } else {
        for (QChar separator : {u' ', u'-', u'_', u'\\'})
            result = capitalise_pieces(result, separator);
    }
    result.replace(QStringLiteral("Hoerskool"), QStringLiteral("Hoërskool"));
    return result;
}

bool is_all_letters(const QString& text, std::optional<int> count)
{
    const qsizetype n = count.value_or(static_cast<int>(text.size()));
    for (qsizetype i = 0; i < n; ++i) {
        if (i >= text.size())
            return false;
        const QChar c = upper_char(text[i]);
        if (c < u'A' || c > u'Z')
            return false;
    }
    return true;
}

QString names_with_initials(value& names, int full_names)
{
    const QString trimmed = trim_blanks(names.text_or_empty());
    if (trimmed.isEmpty())
        return QString();
    names = trimmed;
    return initials(trimmed, full_names);
}

QString names_with_initials(const value& names, int full_names)
{
    const QString trimmed = trim_blanks(names.text_or_empty());
    return trimmed.isEmpty() ? QString() : initials(trimmed, full_names);
}

QString strip_accents(const value& v)
{
    const QString text = v.text_or_empty();
    QString result;
    result.reserve(text.size());
    for (QChar c : text) {
        const char* replacement = nullptr;
        for (const accent_row& row : accent_table) {
            if (QStringView(row.letters).contains(c)) {
                replacement = row.becomes;
                break;
            }
        }
        if (replacement)
            result += QLatin1String(replacement);
        else
            result += c;
    }
    return result;
}

void fill_home_language_list(QStringList& list, bool clear)
{
    if (clear)
        list.clear();
    list << QStringLiteral("A : AFRIKAANS") << QStringLiteral("E : ENGLISH")
         << QStringLiteral("N : ISINDEBELE") << QStringLiteral("X : ISIXHOSA")
         << QStringLiteral("Z : ISIZULU") << QStringLiteral("P : SEPEDI") << QStringLiteral("S : SESOTHO")
         << QStringLiteral("W : SETSWANA") << QStringLiteral("C : SISWATI") << QStringLiteral("V : TSHIVENDA")
         << QStringLiteral("T : XITSONGA")
         << in_language(QStringLiteral("O : ANDER"), QStringLiteral("O : OTHER"));
}

int ask_are_you_sure()
{
    const dialog_answer answer =
        message_box(in_language(QStringLiteral("IS U SEKER ?"), QStringLiteral("ARE YOU SURE ?")),
                    dialog_buttons::ok_cancel, dialog_icon::critical, dialog_answer::cancel);
    return answer == dialog_answer::ok ? 1 : 2;
}

} // namespace tavro
