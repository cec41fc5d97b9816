/*
 * Sets up the sample school and points the global paths, working year and grade at it, then offers
 * helpers to write suite files and make filler records. The base set-up runs first; a test may
 * call use_grade() later to move to another grade folder.
 */
#include "tests/datafiles/datafiles_test.h"

#include "common/datafiles/open_data_files.h"
#include "common/services/globals.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"

namespace tavro::test {

void datafiles_test::SetUp()
{
    suite_test::SetUp();
    make_school();
    admin_data_path = admin();
    general_data_path = general();
    school_record_folder = general();
    grade_year_path = use_grade(QStringLiteral("10"), 2026);
}

QString datafiles_test::use_grade(const QString& grade, int year)
{
    working_year = QString::number(year);
    working_grade = grade;
    // Grade 9 of 2013 gives the folder L913: only the year's last two digits are used.
    const QString folder = admin() + QStringLiteral("\\L") + grade + working_year.right(2);
    EXPECT_TRUE(create_folder_path(folder));
    grade_year_path = folder;
    return folder;
}

QString datafiles_test::in(const QString& folder, const QString& file)
{
    return join_suite_path(folder, file);
}

void datafiles_test::write(const QString& path, const QByteArray& bytes)
{
    ASSERT_TRUE(write_file(path, bytes)) << path.toStdString();
}

QByteArray datafiles_test::records(int n, int length)
{
    QByteArray bytes;
    for (int i = 1; i <= n; ++i)
        bytes += QByteArray(length, static_cast<char>('A' + i - 1));
    return bytes;
}

} // namespace tavro::test
