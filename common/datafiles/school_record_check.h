#pragma once

// How a school file ("skl_dta_random.txt") is judged before its record is taken as the school's:
// its name, grades, address and number are what every program of the suite starts from, so a
// file that does not hold a school record must not be read as one, and one cut short keeps what
// it holds.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace tavro {

enum class school_file_state {
    missing,
    empty,
    unreadable,     // its first record is no school record: random bytes, text written over it
    other_encoding, // a school file an editor saved again as UTF-16 or UTF-8, read back whole
    displaced,      // a whole school record at the file's end, after bytes that are no record
    cut,            // less than one record, the fields it holds reading as a school record's
    without_grades, // a whole record that names no grade (a name typed into an empty file)
    sound,
};

struct school_file_reading {
    school_file_state state = school_file_state::missing;
    // other_encoding: the file's bytes read back into the programs' encoding; displaced: the
    // record at its end; cut: the bytes held.
    QByteArray bytes;
    QString encoding; // other_encoding: "UTF-16" or "UTF-8"
};

school_file_reading read_school_file(const QByteArray& bytes);
// The school file of a folder; a missing file (or a folder in its place) is missing.
school_file_reading read_school_file_of(const QString& folder);
QString school_file_path(const QString& folder);

// Whether the first `held` bytes of a record read as a school record's: every text field, or the
// part of it that is held, blank or NUL-filled or printable text; every grade code a grade.
bool plausible_school_record(QByteArrayView record);
bool names_a_grade(QByteArrayView record);

// A whole record of the fields the bytes hold whole, every other field from the source record
// (never written where there is none).
QByteArray completed_school_record(QByteArrayView held, QByteArrayView source);
// The record with each field it leaves blank taken from the source record.
QByteArray filled_school_record(QByteArrayView own, QByteArrayView source);
// The record with the grades written into its grade slots from slot 1 on, in the order given.
QByteArray with_grades(QByteArrayView record, const QStringList& grades);

// The grades whose learner folders the year has (L<grade><yy> in the learner path), R first,
// then by number.
QStringList grades_of_grade_folders(const QString& admin_path, int year);

} // namespace tavro
