#pragma once

// The areas of the sample school, one file each.

#include "tools/sample_school/sample_school.h"

class QString;

namespace tavro {

class dbase_table;

// Four families in the current layout with their occupation and general code files.
bool make_sample_families(const QString& folder, int year);
// The two markers that say the family file of the folder is in the current layout, dated the
// 10th of January of the year.
bool write_family_layout_markers(const QString& folder, int year);
// The family-learner file of the year: one record a family of the grades' learners.
bool write_family_learners(const sample_school_options& o);
// The fees folder of a year: payment-type codes, three debtors with their accounts and
// transactions, the fee parameters, a bank account and a ledger item. With old_tables the
// codes, debtors and transactions stand as the older dBASE tables instead, to be converted.
bool make_sample_fees(const QString& folder, int year, bool old_tables);
// The staff folder with a few staff members.
bool make_sample_staff(const QString& folder);
// The time-table folder of a year: school record, staff file and post time-tables.
bool make_sample_timetable(const QString& folder);
// The learner roster files of a grade in the time-table folder of the year (L<grade><yy>): for
// each learner seven subjects with combination codes and post numbers, and a grid written over
// several lines in quotes.
bool write_grade_roster(const sample_school_options& o, const QString& grade, int first_number);
// The learner table ppl_cmp.dbf of a grade; learner numbers start at next_number.
bool write_learner_table(const sample_school_options& o, const QString& grade, int& next_number);
// Subjects, marks, history and additional data of a grade's learners, and their families.
bool write_grade_side_files(const sample_school_options& o, const QString& grade, int first_number);

// The subject list, cycle file and level table of a grade (write_academic_settings).
bool write_academic_settings(const sample_school_options& o, const QString& grade);

// The learner browser's extra details of learner n (from 0) on the table's current new row.
void set_learner_details(dbase_table& table, const QString& grade, int n);
// The class and guardian-post tables of a grade.
bool write_grade_code_tables(const sample_school_options& o, const QString& grade);
// The photos of a grade's learners: with learner_photos a JPEG of every learner, else a bitmap
// of every third learner and a JPEG of a few others.
bool write_grade_photos(const sample_school_options& o, int first_number);
// An attendance file sb_random.txt of a grade: a record for each learner with every kind of
// day mark.
bool write_grade_attendance(const sample_school_options& o, const QString& grade, int first_number);
// The class file kls_dta_random.txt of a grade: classes <grade>A and <grade>B.
bool write_grade_classes(const sample_school_options& o, const QString& grade);
// The register-duty file sbp_random.txt of the staff folder: each class of the grades every
// week, with one day of each week not done.
bool write_register_duty(const sample_school_options& o, const QString& staff_folder);
// The learner month calendars of a year in both languages, the fixed public holidays noted.
bool write_learner_month_calendars(const QString& general_folder, int year);
// The grade's files the learner documents read: attendance (when the attendance option has
// not written it), behaviour and extra-mural entries (every learner's last extra-mural entry
// undated) and the subject file.
bool write_grade_document_files(const sample_school_options& o, const QString& grade, int first_number);
// The attendance code, extra-mural code, behaviour code and school code files of the general folder that the
// learner documents read; a file already there is kept.
bool write_document_code_files(const QString& general_folder);
// The sport-team and school code files of the general folder.
bool write_school_code_files(const QString& general_folder);

} // namespace tavro
