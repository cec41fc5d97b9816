/*
 * Prepares staff attendance data for tests and reads it back as records. SetUp writes the reason
 * codes on top of the staff fixture's data; the absence helpers turn records into one run of
 * fixed-size bytes and cut such a run up again. Record order in the file is therefore the order in
 * the vector, both ways.
 */
#include "tests/attendance/attendance_test.h"

#include "common/records/attendance_code_record.h"
#include "platform/record_layout.h"

namespace tavro::test {

const QStringList attendance_test::reasons = {QStringLiteral("SIEK"), QStringLiteral("KURSUS"),
                                              QStringLiteral("STAKING")};

void attendance_test::SetUp()
{
    // The base fixture runs first, since the code file is written among the staff files it
    // prepares.
    staff_test::SetUp();
    QByteArray codes;
    for (const QString& type : reasons) {
        auto r = zeroed_record<attendance_code_record>();
        r.SBI_TIPE.set(type);
        r.SBI_BESK.set(type.toLower());
        codes += record_bytes(r);
        // The blank record follows the first reason, so the file holds SIEK, a blank, KURSUS and
        // STAKING. Code that stops at a blank type would miss the last two.
        if (type == reasons.first()) { // a blank type is no reason
            auto blank = zeroed_record<attendance_code_record>();
            blank.SBI_TIPE.set(u"");
            blank.SBI_BESK.set(u"unused");
            codes += record_bytes(blank);
        }
    }
    write_staff_file(QStringLiteral("sbi_kde_random.txt"), codes);
}

staff_absence_record attendance_test::empty_absence_record(const QString& code)
{
    auto r = zeroed_record<staff_absence_record>();
    r.staff_code.set(code);
    // Positions count from 1, so element 0 keeps its zero bytes and is not part of the register's
    // days.
    for (int p = 1; p <= 370; ++p) {
        r.day_marks[static_cast<std::size_t>(p)].set(u".");
        r.day_reasons[static_cast<std::size_t>(p)].set(u"..");
    }
    return r;
}

void attendance_test::write_absence_file(const std::vector<staff_absence_record>& records)
{
    QByteArray bytes;
    for (const auto& r : records)
        bytes += record_bytes(r);
    write_staff_file(QStringLiteral("prs_afw_random.txt"), bytes);
}

std::vector<staff_absence_record> attendance_test::absence_records()
{
    const QByteArray bytes = file_bytes(absence_file());
    std::vector<staff_absence_record> records;
    // Steps one whole record at a time; leftover bytes shorter than a record are ignored, and an
    // empty file gives an empty vector.
    for (qsizetype at = 0; at + qsizetype(sizeof(staff_absence_record)) <= bytes.size();
         at += qsizetype(sizeof(staff_absence_record)))
        records.push_back(record_from_bytes<staff_absence_record>(QByteArrayView(bytes).sliced(at)));
    return records;
}

QString attendance_test::mark_at(const staff_absence_record& record, int position)
{
    return record.day_marks[static_cast<std::size_t>(position)].get();
}

QString attendance_test::reason_at(const staff_absence_record& record, int position)
{
    return record.day_reasons[static_cast<std::size_t>(position)].get();
}

} // namespace tavro::test
