#pragma once

#include "common/datafiles/random_file.h"
#include "common/datafiles/timetable_records.h"

#include <QString>

namespace tavro {

namespace keys {
// The time-table product's files; never entered in the open-file registry.
extern random_file_of<timetable_school_record> RSTR_SKL;
extern random_file_of<timetable_staff_record> RSTR_PRS;
extern random_file_of<timetable_subject_record> RSTR_VAK;
extern random_file_of<post_time_table_record> RSTR_POS;
extern random_file_of<timetable_room_record> RSTR_KMR;
} // namespace keys

// Opens a time-table file by key ("*" for all five) in the time-table folder (blank:
// timetable_data_path), reading record 1 when the file holds one. Every request closes the
// key's file and opens it again. A missing drive ends the program; other failures leave the
// key's record count 0. The subject file name, when given, replaces "rstr_vak" for "RSTR_VAK".
void open_timetable_files(const QString& key = QStringLiteral("*"), const QString& folder = QString(),
                          const QString& subject_file_name = QString());
// Closes the key's file when its number is not 0.
void reuse_open_timetable_file(std::int16_t& number, const QString& folder);

} // namespace tavro
