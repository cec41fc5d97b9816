#pragma once

#include <QString>

namespace tavro {

// The language flag chosen at start-up: True for Afrikaans, False for English.
extern bool ui_language_afrikaans;

// The text of the language in use.
inline QString in_language(const QString& afrikaans, const QString& english)
{
    return ui_language_afrikaans ? afrikaans : english;
}

} // namespace tavro
