#pragma once

#include "common/records/family_record.h"
#include "tests/support/test_support.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace tavro::test {

// The sample school of 2026 with its family folder F26, every data file closed, the family
// keys' state cleared and the opener's hooks back to their built-in state.
class family_test : public suite_test {
protected:
    void SetUp() override;
    void TearDown() override;

    static QString admin() { return QStringLiteral("C:\\KORVANDIS\\ADMIN"); }
    static QString family_folder() { return QStringLiteral("C:\\KORVANDIS\\ADMIN\\F26"); }
    static QString in(const QString& folder, const QString& file);

    // A blank family record with the three members of the family key and the mark.
    static family_record family(const QString& surname, const QString& initials, const QString& title,
                                const QString& mark = QString());
    static QByteArray file_of(const std::vector<family_record>& families);
    static void write(const QString& path, const QByteArray& bytes);
    static QByteArray bytes_of(const QString& path);
    // Record n (from 1) of a family file in the current layout.
    static family_record record_in(const QByteArray& file, int n);
};

} // namespace tavro::test
