#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

namespace tavro::test {

// A text the programs give in both languages: the Afrikaans text and the English one, each as
// the string literals its expression is built from.
struct language_pair {
    QStringList afrikaans;
    QStringList english;
};

// The text pairs written in the source text given, in the forms the programs write them:
// in_language(afrikaans, english); a choice on a language flag (afrikaans ? a : e, and its
// negation; if (afrikaans) return a; return e;); a helper of the file that picks by the flag,
// called with both texts; and the rows of a table whose type holds an afrikaans member followed
// by its english one (afrikaans and english, label_afrikaans and label_english).
std::vector<language_pair> language_pairs_in(const QString& source);

// The words (in capitals) that the Afrikaans text of some pair of the programs' sources holds
// and the English text of none: seen in an English window, they are a text left in Afrikaans.
const QSet<QString>& afrikaans_only_words();

} // namespace tavro::test
