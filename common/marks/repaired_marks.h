#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace tavro {

// Learners whose marks a repair of the grade's mark file ("pnt_dta_random.txt") took: records cut
// off with the part record a file ends in, records freed as no owner could be read. The records
// a later lookup adds for them are blank, and a verdict from blank records would read as a
// learner who failed. So the grade folder keeps a small side record beside its data files,
// "herstelde_punte.txt", one learner number a line, written before the repair's first change; it
// outlives the run, travels with the data (not with the folder of copies a user may clear) and
// is read by every workstation. A record an earlier version kept in the "save" folder is read too. A learner stays
// in it until the user enters or confirms the learner's marks in a run that did not find the
// file damaged (not the repair's own). The mark file itself keeps the layout the suite's other
// programs read.
QString repaired_marks_path(const QString& grade_folder);
inline constexpr QLatin1String repaired_marks_file_name{"herstelde_punte.txt"};

// The learners listed in the grade folder's side record (their numbers as the mark keys give them).
QStringList learners_with_repaired_marks(const QString& grade_folder);
bool marks_lost_to_repair(const QString& grade_folder, double learner_number);

// Called once a repair of the file has kept its copy, before its first change. For a mark file:
// every learner of the grade's subject file with a subject the mark file holds no readable record
// for is added to the side record. Gives them (none for another file, or when none is missing);
// nothing when the side record could not be written: the repair must not go on, or a later run
// would take the blank records it leaves for the learners' marks.
std::optional<QStringList> note_learners_before_repair(const QString& path);

// mark_record_for with create set, for a store the user asked for (a typed mark): it adds the
// key's record also to a mark file the run found holding records it could not read, to which
// a reading road adds none.
bool mark_record_for_store(const QString& key);

// The user entered or confirmed the learner's marks: the learner leaves the side record.
// False when the side record could not be written (said).
bool marks_confirmed(const QString& grade_folder, double learner_number);

} // namespace tavro
