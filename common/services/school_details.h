#pragma once

#include <QString>

namespace tavro {

// The school record (record 1 of the school file, key "SKL", in school_record_folder) as the
// program-wide school values, the grade lists of public_arrays and the school's pictures.

// The province code that a school number's first digit gives (1 WC ... 9 LP); empty text for
// any other first character.
QString province_of_school_number(const QString& school_number);

// Reads record 1, sets its province from the school number and sets school_number and
// province_code. Record 1 is written back only when the file held it and its province changed.
void load_school_record();
// How the grade codes are padded and ranked before the grade lists are sorted by code sum:
// TAVRO-RUVAVO pads with "~", marks numbers with "~" and sorts by grade_sort_order (a null
// order); TAVRO-BACKUP pads with blanks, marks numbers with "Z" and sorts descending.
struct grade_code_rule {
    QChar padding = u'~';
    QChar marker = u'~';
    QString order;
};
inline const grade_code_rule backup_grade_codes{u' ', u'Z', QStringLiteral("D")};

// The school's name, addresses, numbers, express flag and grade lists. A file without a
// record only sets grade_count to 0.
void load_school_details(grade_code_rule rule = {});
// The principal, district and contact values from the record as the last read left it, and
// the principal's signature picture.
void load_principal_details();
// load_school_record, then the school crest into school_crest_path (moving an older crest
// into the general folder, or copying last year's) and the province crest. False when the
// school folder is not there or the province has no crest.
bool load_school_crest();
// Points school_record_folder at working_year, reloads the school details and loads the
// crests.
void load_school_year_details();
// The school's, the province's and the department's crests into their picture boxes, from the
// year's general folder, leaving the school record as it is; a crest not found leaves its box
// as it was.
void load_year_crests();
// The province's name from public_arrays.provinsie_lys; empty text when it has no entry.
QString province_name(const QString& code);

} // namespace tavro
