#pragma once

#include "common/conversion/table_conversion.h"
#include "platform/dbase/dbase_table.h"
#include "platform/record_layout.h"
#include "platform/value.h"
#include "tests/support/qt_print.h"
#include "tests/support/test_support.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

namespace tavro::test {

// One row of a fixture table: values by field name; fields not named stay empty.
using table_row_values = std::vector<std::pair<QString, value>>;

// Converters called directly or reached through the key opener, in a data root of the working
// year 2013 with a grade folder, a general year folder and a staff folder; every key closed and
// cleared, the opener's hooks built in.
class key_conversion_test : public suite_test {
protected:
    void SetUp() override;

    static QString grade_folder() { return QStringLiteral("C:\\KORVANDIS\\ADMIN\\L1013"); }
    static QString general_folder() { return QStringLiteral("C:\\KORVANDIS\\GENERAL\\G2013"); }
    static QString staff_folder() { return QStringLiteral("C:\\KORVANDIS\\PERSONEEL"); }
    static QString in(const QString& folder, const QString& file);

    // Writes <folder>\<table> with the fields and rows (and its memo file where a field is a memo).
    static void write_table(const QString& folder, const QString& table,
                            const std::vector<dbase_field>& fields,
                            const std::vector<table_row_values>& rows);
    // Calls the converter as the opener does, with the table loaded on a data control.
    static void convert(const table_converter_routine& routine, const QString& folder, const QString& table);

    static void write(const QString& path, const QByteArray& bytes);
    // Record n (from 1) of a data file.
    template <typename Layout> static Layout record_of(const QString& path, int n = 1)
    {
        const QByteArray bytes = file_bytes(path);
        const qsizetype at = qsizetype(n - 1) * qsizetype(sizeof(Layout));
        EXPECT_GE(bytes.size(), at + qsizetype(sizeof(Layout))) << path.toStdString() << " record " << n;
        return record_from_bytes<Layout>(bytes.mid(at, sizeof(Layout)));
    }
    // Every key closed and its record count, current record and buffer cleared.
    static void reset_keys();
};

// Fields <stem>1 to <stem><count> made alike.
std::vector<dbase_field> numbered_fields(const QString& stem, int first, int last, char type, int length,
                                         int decimals = 0);
std::vector<dbase_field> operator+(std::vector<dbase_field> a, const std::vector<dbase_field>& b);

value date_of(int year, int month, int day);

// Members of a record in a file, read at their byte offset.
QString text_at(const QByteArray& bytes, int offset, int width);
float single_at(const QByteArray& bytes, int offset);
std::int16_t integer_at(const QByteArray& bytes, int offset);
double double_at(const QByteArray& bytes, int offset);
QDate date_at(const QByteArray& bytes, int offset);

} // namespace tavro::test
