#pragma once

#include "tests/support/test_support.h"

#include <QByteArray>
#include <QDate>
#include <QString>

namespace tavro::test {

// The sample school of 2026 with its staff folder; every data file closed and the staff
// keys' state cleared.
class staff_test : public suite_test {
protected:
    void SetUp() override;
    void TearDown() override;

    static QString staff_folder() { return QStringLiteral("C:\\KORVANDIS\\STAFF\\P2026"); }
    static QString in(const QString& folder, const QString& file);
    static QString staff_file(const QString& file) { return in(staff_folder(), file); }

    static void write(const QString& path, const QByteArray& bytes);
    static QByteArray bytes_of(const QString& path);
    // Sets the file's last-modified time to noon of the day.
    static void set_file_day(const QString& path, const QDate& day);
};

} // namespace tavro::test
