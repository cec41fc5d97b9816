#pragma once

#include "tests/support/test_support.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace tavro::test {

// A sample school of the working year 2026 with the grade 10 folder, every data file closed,
// every key's state cleared and the opener's hooks back to their built-in state.
class datafiles_test : public suite_test {
protected:
    void SetUp() override;

    // Suite paths of the sample school.
    static QString admin() { return QStringLiteral("C:\\KORVANDIS\\ADMIN"); }
    static QString general() { return QStringLiteral("C:\\KORVANDIS\\GENERAL\\G2026"); }
    static QString grade_folder() { return QStringLiteral("C:\\KORVANDIS\\ADMIN\\L1026"); }

    // Sets working_year and working_grade, creating the grade folder of that year.
    QString use_grade(const QString& grade, int year);
    static QString in(const QString& folder, const QString& file);

    static void write(const QString& path, const QByteArray& bytes);
    // A file of n records of the length, record i (from 1) filled with the byte 'A' + i - 1.
    static QByteArray records(int n, int length);
};

} // namespace tavro::test
