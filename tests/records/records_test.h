#pragma once

#include "common/records/family_record.h"
#include "platform/dbase/data_control.h"
#include "platform/value.h"
#include "tests/support/test_support.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <map>
#include <vector>

namespace tavro::test {

// The sample school of the working year 2026 with its staff, the globals pointed at it with
// grade 10 chosen; every data file closed, every key's state (the grade's and the staff's)
// cleared, the opener's hooks built in and the LURITS lookup empty.
class data_files_test : public suite_test {
protected:
    void SetUp() override;
    void TearDown() override;

    static QString in(const QString& folder, const QString& file);
    // Writes the whole file, creating its folder when missing.
    static void write(const QString& path, const QByteArray& bytes);
};

// A learner row of the learner table: field name to value.
using learner_row = std::map<QString, value>;

// data_files_test with the grade folder (empty) made, the learner state cleared and a program
// that writes the learner tables.
class records_test : public data_files_test {
protected:
    void SetUp() override;
    void TearDown() override;

    static QString grade_folder() { return QStringLiteral("C:\\KORVANDIS\\ADMIN\\L1026"); }
    static QString general_folder() { return QStringLiteral("C:\\KORVANDIS\\GENERAL\\G2026"); }
    static QString learner_table() { return QStringLiteral("C:\\KORVANDIS\\ADMIN\\L1026\\ppl_cmp.dbf"); }

    // Writes the grade's learner table with these rows (fields not named stay empty).
    static void write_learners(const std::vector<learner_row>& rows);
    // Opens the learner table on ppl_dta as the learner windows do.
    void open_learners();
    static void run_as(const QString& program);

    data_control ppl_dta{QStringLiteral("ppl_dta")};
};

// data_files_test with its family folder F26 and no family record current.
class family_test : public data_files_test {
protected:
    void SetUp() override;

    static QString family_folder() { return QStringLiteral("C:\\KORVANDIS\\ADMIN\\F26"); }

    // A blank family record with the three members of the family key and the mark.
    static family_record family(const QString& surname, const QString& initials, const QString& title,
                                const QString& mark = QString());
    static QByteArray file_of(const std::vector<family_record>& families);
    // Record n (from 1) of a family file in the current layout.
    static family_record record_in(const QByteArray& file, int n);
};

// data_files_test with its staff folder.
class staff_test : public data_files_test {
protected:
    static QString staff_folder() { return QStringLiteral("C:\\KORVANDIS\\STAFF\\P2026"); }
    static QString staff_file(const QString& file) { return in(staff_folder(), file); }

    // Sets the file's last-modified time to noon of the day.
    static void set_file_day(const QString& path, const QDate& day);
};

} // namespace tavro::test
