#pragma once

#include "common/conversion/table_conversion.h"
#include "platform/dbase/dbase_table.h"
#include "platform/record_layout.h"
#include "tests/support/test_support.h"

#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

namespace tavro::test {

// A grade folder and a general folder of the working year 2013, every data file closed, the
// keys' state cleared and the opener's hooks built in.
class legacy_tables_test : public suite_test {
protected:
    void SetUp() override;
    void TearDown() override;

    static QString grade() { return QStringLiteral("C:\\KORVANDIS\\ADMIN\\L1013"); }
    static QString general() { return QStringLiteral("C:\\KORVANDIS\\GENERAL\\G2013"); }
    static QString in(const QString& folder, const QString& name);

    // A row as field name and value; fields a row does not name stay empty.
    using row = std::vector<std::pair<QString, value>>;
    static void make_table(const QString& folder, const QString& table,
                           const std::vector<dbase_field>& fields, const std::vector<row>& rows);
    // Calls the converter as the opener does, with the table loaded on a data control.
    static void convert(const table_converter_routine& routine, const QString& folder, const QString& table);

    static void write(const QString& path, const QByteArray& bytes);
    static QByteArray bytes_of(const QString& path);
    // Record n (from 1) of a data file.
    template <typename Layout> static Layout record_of(const QString& path, int n = 1)
    {
        const QByteArray bytes = bytes_of(path);
        const qsizetype at = qsizetype(n - 1) * qsizetype(sizeof(Layout));
        EXPECT_GE(bytes.size(), at + qsizetype(sizeof(Layout))) << path.toStdString() << " record " << n;
        return record_from_bytes<Layout>(bytes.mid(at, sizeof(Layout)));
    }
};

} // namespace tavro::test
