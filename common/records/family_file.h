#pragma once

#include "common/records/family_record.h"

#include <QString>

#include <cstdint>

namespace tavro {

// The family record last found or stepped through; -1 after a failed lookup.
extern std::int16_t current_family_record_number;

// The family key: the trimmed surname, initials and title joined without separator. A
// learner's family has the key of the learner's pd_o_van, pd_o_vrltr and pd_o_titel.
QString family_key(const QString& surname, const QString& initials, const QString& title);
QString family_key(const family_record& record);

// A family record with blank texts, zero numbers and zero dates.
family_record blank_family_record();

// Brings the family file of the folder into the 2120-byte layout while a marker is missing:
// 2046 to 2090 bytes, ending with the marker "gsncmp_convert.2016", then 2090 to 2120 bytes,
// ending with "gsncmp_convert2.2016". The file's length and records tell which steps are due;
// a file already current only gets its markers. The file before the last step is kept as
// "gsn_cmp_random.old", and before each step in the save folder. False when the file must not
// be opened: its layout is not known (reported) or a step failed. The key opener runs it
// before it opens "GSN" in a folder.
bool convert_family_file(const QString& folder);

} // namespace tavro
