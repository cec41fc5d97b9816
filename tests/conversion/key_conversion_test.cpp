/*
 * Sets up and checks conversions of dBase tables into files of fixed records. A test writes a
 * table from field definitions and rows, runs a converter on it, and reads the result back as
 * whole records or as single members at byte offsets. The paths, open files and key states are
 * global, so they are set before each test, and reset_keys clears the keys within one.
 */
#include "tests/conversion/key_conversion_test.h"

#include "common/datafiles/random_file.h"
#include "common/services/globals.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "platform/text_codec.h"

#include <cstring>

namespace tavro::test {

void key_conversion_test::SetUp()
{
    suite_test::SetUp();
    use_sample_school_paths(2013, QStringLiteral("10"));
    staff_data_path = staff_folder();
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no converter runs without
    // its folders.
    for (const QString& folder : {grade_folder(), general_folder(), staff_folder()})
        ASSERT_TRUE(create_folder_path(folder));
}

void key_conversion_test::reset_keys()
{
    release_all_file_numbers();
    clear_key_states();
}

QString key_conversion_test::in(const QString& folder, const QString& file)
{
    return join_suite_path(folder, file);
}

// Creates the table first, then opens it exclusively to add the rows. Each row lies between
// add_new and update, and update is what stores it.
void key_conversion_test::write_table(const QString& folder, const QString& table,
                                      const std::vector<dbase_field>& fields,
                                      const std::vector<table_row_values>& rows)
{
    const QString path = in(folder, table);
    create_dbase_table(path, fields);
    auto t = dbase_table::open(path, dbase_open_mode::exclusive);
    for (const table_row_values& row : rows) {
        t->add_new();
        for (const auto& [field, v] : row)
            t->set_field(field, v);
        t->update();
    }
}

void key_conversion_test::convert(const table_converter_routine& routine, const QString& folder,
                                  const QString& table)
{
    table_converter(routine)(folder, table);
}

void key_conversion_test::write(const QString& path, const QByteArray& bytes)
{
    ASSERT_TRUE(write_file(path, bytes)) << path.toStdString();
}

// Both ends are included: stem V from 1 to 3 gives V1, V2 and V3. A first above last gives no
// fields.
std::vector<dbase_field> numbered_fields(const QString& stem, int first, int last, char type, int length,
                                         int decimals)
{
    std::vector<dbase_field> fields;
    for (int i = first; i <= last; ++i)
        fields.push_back({stem + QString::number(i), type, length, decimals});
    return fields;
}

// The left list is taken by value, so the caller's own list stays as it was.
std::vector<dbase_field> operator+(std::vector<dbase_field> a, const std::vector<dbase_field>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

value date_of(int year, int month, int day)
{
    return value(date_value{serial_of_date(QDate(year, month, day))});
}

QString text_at(const QByteArray& bytes, int offset, int width)
{
    return decode_1252(bytes.mid(offset, width));
}

namespace {
// Copies the bytes because a member may lie at an offset that is not aligned for its type. A
// number that would run past the end reads as zero: a float at offset 2 of 4 bytes needs 6. A zero
// can therefore also mean that the file is too short.
template <typename T> T number_at(const QByteArray& bytes, int offset)
{
    T x{};
    if (offset + qsizetype(sizeof(T)) <= bytes.size())
        std::memcpy(&x, bytes.constData() + offset, sizeof(T));
    return x;
}
} // namespace

float single_at(const QByteArray& bytes, int offset)
{
    return number_at<float>(bytes, offset);
}

std::int16_t integer_at(const QByteArray& bytes, int offset)
{
    return number_at<std::int16_t>(bytes, offset);
}

double double_at(const QByteArray& bytes, int offset)
{
    return number_at<double>(bytes, offset);
}

QDate date_at(const QByteArray& bytes, int offset)
{
    return date_of_serial(double_at(bytes, offset));
}

} // namespace tavro::test
