/*
 * Sets up a sample school on disk for each staff test, resets the program-wide staff state, and
 * converts between records and the raw bytes of the staff files. The files are plain runs of
 * fixed-length records, so the helpers find a record by multiplying its number by the record
 * length. Window pointers are static and outlive a single test, which is why they are cleared
 * during set-up, and some again in TearDown.
 */
#include "tests/staff/staff_test.h"

#include "common/services/globals.h"
#include "common/services/passwords.h"
#include "common/services/record_locks.h"
#include "platform/clock.h"
#include "platform/record_layout.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "platform/value.h"
#include "ruvavo/staff/sk411_inlees.h"
#include "ruvavo/staff/sk411_prg.h"
#include "ruvavo/staff/staff_globals.h"

#include <cstring>

namespace tavro::test {

void staff_test::SetUp()
{
    suite_test::SetUp();
    sample_school_options options;
    options.staff = true;
    make_school(options);
    // The school is made for staff first, then the globals are pointed at it. The year 2026 agrees
    // with the staff folder's path and with the lock entries written below.
    use_sample_school_paths(2026, QString());
    school_name = QStringLiteral("HOëRSKOOL KORVANDIS");
    ruvavo_mode_flag = true;
    reset_staff_globals();
    sk411_prg::general_details = nullptr;
    sk411_prg::attendance_register = nullptr;
    clear_general_details_openers();
}

void staff_test::clear_general_details_openers()
{
    sk411_inlees::detail_pages.fill(nullptr);
    sk411_inlees::attendance_register = nullptr;
    sk411_inlees::time_table = nullptr;
}

void staff_test::TearDown()
{
    // Cleared before the base class finishes, so that no pointer set by this test reaches the next
    // one.
    sk411_prg::general_details = nullptr;
    sk411_prg::attendance_register = nullptr;
    suite_test::TearDown();
}

void staff_test::write_default_passwords() const
{
    EXPECT_TRUE(create_folder_path(program_settings_folder));
    write_host(QStringLiteral("ProgramData/KORVANDIS/TAVRO-RUVAVO/default_passwords.txt"),
               (hash_password(QStringLiteral("tulco"), 1000) + QStringLiteral("\r\n") +
                hash_password(QStringLiteral("$lanket$ow"), 1000) + QStringLiteral("\r\n"))
                   .toLatin1());
}

QString staff_test::staff_file(const QString& name)
{
    return join_suite_path(staff_folder(), name);
}

staff_general_record staff_test::member(const QString& post, const QString& surname, const QString& names,
                                        const QString& title, const QString& class_name)
{
    auto r = blank_staff_general_record();
    r.post_number.set(post);
    r.surname.set(surname);
    r.first_names.set(names);
    r.title.set(title);
    r.class_name.set(class_name);
    return r;
}

QByteArray staff_test::keyed_records(int record_length, const QStringList& posts)
{
    // Each post number is padded or cut to exactly five bytes: 12 becomes 12 and three spaces, and
    // 123456 becomes 12345. The record length must therefore be at least 5.
    QByteArray bytes;
    for (const QString& post : posts)
        bytes += post.toLatin1().leftJustified(5, ' ', true) + QByteArray(record_length - 5, ' ');
    return bytes;
}

QStringList staff_test::posts_of(const QString& name, int record_length)
{
    const QByteArray bytes = staff_bytes(name);
    QStringList posts;
    // A partial record at the end is skipped. A blank post number still adds an empty string, so
    // list position i remains record i + 1. The record length must be above zero or the loop would
    // not advance.
    for (qsizetype at = 0; at + record_length <= bytes.size(); at += record_length)
        posts << QString::fromLatin1(bytes.mid(at, 5)).trimmed();
    return posts;
}

void staff_test::write_general_file(const std::vector<staff_general_record>& records)
{
    QByteArray bytes;
    for (const auto& r : records)
        bytes += record_bytes(r);
    write_staff_file(QStringLiteral("prs_alg_random.txt"), bytes);
}

staff_general_record staff_test::general_record(const QByteArray& file, int n)
{
    // Record 3 starts at twice the record size. The offset is held to the file's size because
    // sliced may not start past the end; a number beyond the last record thus passes on an empty
    // view.
    return record_from_bytes<staff_general_record>(QByteArrayView(file).sliced(
        std::min<qsizetype>(file.size(), (n - 1) * qsizetype(sizeof(staff_general_record)))));
}

std::vector<staff_general_record> staff_test::general_records(const QByteArray& file)
{
    std::vector<staff_general_record> records;
    for (int n = 1; n * qsizetype(sizeof(staff_general_record)) <= file.size(); ++n)
        records.push_back(general_record(file, n));
    return records;
}

void staff_test::write_staff_file(const QString& name, const QByteArray& bytes)
{
    // A failed ASSERT returns from this helper only, and the calling test carries on.
    ASSERT_TRUE(write_file(staff_file(name), bytes));
}

QByteArray staff_test::lurits_record(const char* id_number, const char* lurits_number)
{
    // Starts from zero bytes, so fields not set here hold zeros and not spaces.
    auto r = zeroed_record<lurits_staff_record>();
    r.id_number.set(QString::fromLatin1(id_number));
    r.lurits_number.set(QString::fromLatin1(lurits_number));
    return record_bytes(r);
}

void staff_test::add_lock_entry(const QString& user, const QString& type, const QString& identification)
{
    lock_entry entry = zeroed_record<lock_entry>();
    entry.user.set(user);
    entry.date = serial_of_date(today()); // a lock held now
    entry.program.set(u"TAVRO-STAFF");
    entry.lock_type.set(type);
    entry.working_year = 2026;
    entry.identification.set(identification);
    // Appending keeps earlier entries, so repeated calls build up several locks.
    ASSERT_TRUE(append_file(lock_file(), record_bytes(entry)));
}

std::int16_t int16_at(const QByteArray& bytes, qsizetype at)
{
    std::int16_t n = 0;
    // Copied bytewise because the offset need not be aligned for the type. The value is taken in
    // the machine's byte order, and the caller must make sure that two bytes exist at the offset.
    std::memcpy(&n, bytes.constData() + at, sizeof n);
    return n;
}

double double_at(const QByteArray& bytes, qsizetype at)
{
    double d = 0;
    // Works like int16_at, but needs eight bytes at the offset.
    std::memcpy(&d, bytes.constData() + at, sizeof d);
    return d;
}

} // namespace tavro::test
