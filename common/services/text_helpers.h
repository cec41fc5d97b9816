#pragma once

#include "platform/value.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <span>

namespace tavro {

// Upper case, with "HOERSKOOL" written "HOëRSKOOL" as the schools' names are kept.
QString to_upper_text(const QString& text);
// Whether a member's bytes read as the text through field_text, to_upper_text and trim_blanks,
// judged in place: for the walks that compare a stored key on every record.
bool upper_trimmed_field_equals(std::span<const char> bytes, QStringView text);
// The text as it shows: a word written in capitals shows its small accented letters as capitals
// too ("TAAL VERMOë" shows "TAAL VERMOË", "HOëRSKOOL" "HOËRSKOOL"), as texts typed with the
// caps lock on keep them; any other word keeps its letters.
QString whole_capitals(const QString& text);
// Lower case with the first letter of every word capitalised (words split at blanks, "-", "_"
// and "\"), runs of blanks shrunk to one, and "Hoerskool" written "Hoërskool".
QString to_proper_text(const QString& text);
// True when each of the first `count` characters (default all) is a letter A to Z in either
// case; a position past the end is no letter.
bool is_all_letters(const QString& text, std::optional<int> count = std::nullopt);
// The names with all but the first `full_names` written as initials ("Jan Pieter Smit" gives
// "J P S", "Jan P S", ...); 99 gives the first name alone. The overload on a variable replaces
// it with its trimmed text.
QString names_with_initials(value& names, int full_names = 0);
QString names_with_initials(const value& names, int full_names = 0);
// Accented letters as their plain upper-case letters, "Æ" as "AE", "&" and "+" as "AND".
QString strip_accents(const value& v);
// Adds the twelve home-language entries ("A : AFRIKAANS" ... "O : ANDER"/"O : OTHER") to the
// items of a list, emptied first when `clear` is True.
void fill_home_language_list(QStringList& list, bool clear);
// Asks "IS U SEKER ?" / "ARE YOU SURE ?" with OK and Cancel: 1 for OK, 2 for Cancel.
int ask_are_you_sure();

} // namespace tavro
