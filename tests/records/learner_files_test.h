#pragma once

#include "platform/dbase/dbase_table.h"
#include "tests/support/test_support.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

namespace tavro {
class data_control;
}

namespace tavro::test {

// The sample school of 2026 working on grade 10 (grade folder L1026, created empty), every data
// file closed, the keys' state cleared and the LURITS lookup empty.
class learner_files_test : public suite_test {
protected:
    void SetUp() override;
    void TearDown() override;

    static QString grade_folder() { return QStringLiteral("C:\\KORVANDIS\\ADMIN\\L1026"); }
    static QString general_folder() { return QStringLiteral("C:\\KORVANDIS\\GENERAL\\G2026"); }
    static QString in(const QString& folder, const QString& file);

    static void write(const QString& path, const QByteArray& bytes);
    static QByteArray bytes_of(const QString& path);

    // A learner table of the grade folder with the given fields and rows (each row: field
    // name and value pairs), opened on the control with its first row current.
    void make_learner_table(data_control& control, const std::vector<dbase_field>& fields,
                            const std::vector<std::vector<std::pair<QString, value>>>& rows,
                            const QString& table = QStringLiteral("ppl_cmp"));
};

} // namespace tavro::test
