#pragma once

#include "platform/value.h"

#include <QString>
#include <QStringList>

namespace tavro {

// Code lists of the family record's codes. An entry is a code, ":" and its description;
// the family status entries are the number right-aligned in two characters, " : " and text.

// The description of a code in a list of entries: the text after ":" of the first entry whose
// part before ":" is the code (both trimmed, letter case counting). An empty code gives empty
// text; a code without an entry, or with an empty description, gives the trimmed code.
QString code_description(const QStringList& list, const value& code);

// Statuses 1 to 17 go to the first list of each language, 18 to 23 to the further lists.
void fill_family_status_lists(QStringList& afrikaans, QStringList& english, QStringList& afrikaans_further,
                              QStringList& english_further);

// Fills the lists from the occupation file (key "BRP") of family_data_path, one entry a code:
// the code list with the 5-character codes, the name list with the 25-character names (names
// only) or code, ":" and name. An empty occupation file first takes last year's.
void fill_occupation_lists(QStringList& code_list, QStringList& name_list, bool names_only);

// Fills the lists from the general code file (key "GKDE") of family_data_path by code type
// ("K", "T", "L", "W", "B"); the language list starts with the eleven fixed home languages.
void fill_family_code_lists(QStringList& church_list, QStringList& language_list, QStringList& country_list,
                            QStringList& area_list, QStringList& bus_route_list);

// The family folder of the year before: family_data_path with the year's two digits at its end
// made the previous year's. Empty text when the folder does not end in them.
QString previous_family_folder();

} // namespace tavro
