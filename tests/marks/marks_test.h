#pragma once

#include "platform/record_layout.h"
#include "tests/support/test_support.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace tavro::test {

// The sample school with grade 10 of 2026 chosen and its folder made, every data file closed,
// every key's state and the marks indexes cleared.
class marks_test : public suite_test {
protected:
    void SetUp() override;
    void TearDown() override;

    static QString grade_folder() { return QStringLiteral("C:\\KORVANDIS\\ADMIN\\L1026"); }
    static QString general_folder() { return QStringLiteral("C:\\KORVANDIS\\GENERAL\\G2026"); }
    static QString in_grade(const QString& file);
    // Points the working context at another grade and year, making its folder.
    static void use_grade(const QString& grade, int year);
    static void run_as(const QString& program);

    template <typename Record> static void write_records(const QString& file, const std::vector<Record>& records)
    {
        QByteArray bytes;
        for (const Record& r : records)
            bytes += record_bytes(r);
        write_bytes(in_grade(file), bytes);
    }
    template <typename Record> static Record record_at(const QString& file, int n)
    {
        const QByteArray bytes = file_bytes(in_grade(file));
        return record_from_bytes<Record>(bytes.mid(static_cast<qsizetype>(n - 1) * sizeof(Record), sizeof(Record)));
    }
    template <typename Record> static int records_in(const QString& file)
    {
        return static_cast<int>(file_bytes(in_grade(file)).size() / static_cast<qsizetype>(sizeof(Record)));
    }
    static void write_bytes(const QString& path, const QByteArray& bytes);
};

} // namespace tavro::test
