#pragma once

#include "tests/records/records_test.h"

#include <QByteArray>
#include <QString>

namespace tavro::test {

// records_test in English, with the opener's hooks built in and the LURITS lookup empty.
class learner_files_test : public records_test {
protected:
    void SetUp() override;
    void TearDown() override;

    static QString general_folder() { return QStringLiteral("C:\\KORVANDIS\\GENERAL\\G2026"); }
    static QString in(const QString& folder, const QString& file);

    static void write(const QString& path, const QByteArray& bytes);
    static QByteArray bytes_of(const QString& path);
};

} // namespace tavro::test
