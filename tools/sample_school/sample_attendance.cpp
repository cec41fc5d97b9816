#include "tools/sample_school/sample_areas.h"

#include "common/records/class_record.h"
#include "common/records/learner_attendance_record.h"
#include "common/records/register_duty_record.h"
#include "platform/record_layout.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "platform/text_codec.h"

#include <QDate>
#include <QStringList>

namespace tavro {

namespace {

// Every kind of day mark a learner record holds, blank included.
const char* const day_marks[] = {"a", "2", "l", "u", "s", ".", "A", " "};

const char* const afrikaans_months[] = {"JANUARIE",  "FEBRUARIE", "MAART",    "APRIL",
                                        "MEI",       "JUNIE",     "JULIE",    "AUGUSTUS",
                                        "SEPTEMBER", "OKTOBER",   "NOVEMBER", "DESEMBER"};
const char* const english_months[] = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                                      "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};

// The public holidays that fall on fixed days.
const std::pair<int, int> holidays[] = {{1, 1}, {3, 21}, {4, 27},  {5, 1},   {6, 16},
                                        {8, 9}, {9, 24}, {12, 16}, {12, 25}, {12, 26}};

QByteArray calendar_file(int year, int month)
{
    QStringList rows = {QStringLiteral("S\tM\tT\tW\tT\tF\tS")};
    const QDate first(year, month, 1);
    QStringList week(7);
    int column = first.dayOfWeek() % 7;
    for (int d = 1; d <= first.daysInMonth(); ++d) {
        QString cell = QString::number(d);
        for (const auto& [m, day] : holidays)
            if (m == month && day == d)
                cell += QStringLiteral("(P)");
        week[column] = cell;
        if (column == 6 || d == first.daysInMonth()) {
            rows << week.join(u'\t');
            week = QStringList(7);
        }
        column = (column + 1) % 7;
    }
    while (rows.size() < 7)
        rows << QStringList(7).join(u'\t');
    return '"' + encode_1252(rows.join(u'\r')) + "\"\r\n";
}

} // namespace

bool write_grade_attendance(const sample_school_options& o, const QString& grade, int first_number)
{
    QByteArray file;
    for (int n = 0; n < o.learners_per_grade; ++n) {
        auto record = zeroed_record<learner_attendance_record>();
        record.SD_T_NR = static_cast<float>(first_number + n);
        blank_members(record, &learner_attendance_record::SD_JAAR, &learner_attendance_record::SD_TIPE,
                      &learner_attendance_record::SD_BESK);
        // A mark on every third day, each kind in turn.
        for (int d = 1; d <= 366; ++d)
            if ((d + n) % 3 == 0)
                record.SD_JAAR[static_cast<std::size_t>(d)].set(
                    QString::fromLatin1(day_marks[(d / 3 + n) % 8]));
        file += record_bytes(record);
    }
    return write_file(join_suite_path(sample_grade_folder(grade, o.year), QStringLiteral("sb_random.txt")),
                      file);
}

bool write_grade_classes(const sample_school_options& o, const QString& grade)
{
    QByteArray file;
    for (const QChar letter : {u'A', u'B'}) {
        auto record = zeroed_record<class_record>();
        blank_members(record, &class_record::class_code, &class_record::description, &class_record::post_code,
                      &class_record::flags);
        record.class_code.set(grade + letter);
        record.learner_count = static_cast<float>((o.learners_per_grade + (letter == u'A' ? 1 : 0)) / 2);
        record.description.set(QStringLiteral("CLASS ") + grade + letter);
        file += record_bytes(record);
    }
    return write_file(
        join_suite_path(sample_grade_folder(grade, o.year), QStringLiteral("kls_dta_random.txt")), file);
}

bool write_register_duty(const sample_school_options& o, const QString& staff_folder)
{
    const QStringList teachers = {QStringLiteral("MNR J P SMIT"), QStringLiteral("MEV A M BOTHA")};
    QByteArray file;
    for (int week = 1; week <= 53; ++week) {
        int t = 0;
        for (const QString& grade : o.grades) {
            for (const QChar letter : {u'A', u'B'}) {
                auto record = zeroed_record<register_duty_record>();
                record.SP_GRAAD.set(grade);
                record.SP_KLAS.set(grade + letter);
                record.SP_ONNIE.set(teachers[t++ % teachers.size()]);
                record.SP_WEEK = static_cast<float>(week);
                // Every day done but the one the week's number points at.
                for (int day = 1; day <= 5; ++day)
                    record.ST_GEDOEN[static_cast<std::size_t>(day)] = day == week % 5 + 1 ? 0 : -1;
                file += record_bytes(record);
            }
        }
    }
    return write_file(join_suite_path(staff_folder, QStringLiteral("sbp_random.txt")), file);
}

bool write_learner_month_calendars(const QString& general_folder, int year)
{
    bool ok = true;
    for (int m = 1; m <= 12; ++m) {
        const QByteArray bytes = calendar_file(year, m);
        for (const char* name : {afrikaans_months[m - 1], english_months[m - 1]})
            ok = write_file(join_suite_path(
                                general_folder,
                                QStringLiteral("maand_kalender_%1.%2").arg(QLatin1String(name)).arg(year)),
                            bytes) &&
                 ok;
    }
    return ok;
}

} // namespace tavro
