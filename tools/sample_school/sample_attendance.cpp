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

#include <array>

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

// The four terms by day of the year, about as the provinces set them.
bool in_term(const QDate& date)
{
    const int day = date.dayOfYear();
    const int terms[][2] = {{14, 86}, {97, 177}, {202, 268}, {280, 338}};
    for (const auto& term : terms)
        if (day >= term[0] && day <= term[1])
            return true;
    return false;
}

// The month's calendar: its public holidays noted "(P)"; with school holidays also the
// weekdays between the terms, in the letters of the file's language ("(O)" and "(V)" in
// Afrikaans, "(P)" and "(H)" in English).
QByteArray calendar_file(int year, int month, bool school_holidays, bool afrikaans)
{
    QStringList rows = {QStringLiteral("S\tM\tT\tW\tT\tF\tS")};
    const QDate first(year, month, 1);
    QStringList week(7);
    int column = first.dayOfWeek() % 7;
    for (int d = 1; d <= first.daysInMonth(); ++d) {
        QString cell = QString::number(d);
        bool holiday = false;
        for (const auto& [m, day] : holidays)
            if (m == month && day == d) {
                cell += school_holidays && afrikaans ? QStringLiteral("(O)") : QStringLiteral("(P)");
                holiday = true;
            }
        const QDate date(year, month, d);
        if (school_holidays && !holiday && date.dayOfWeek() < 6 && !in_term(date))
            cell += afrikaans ? QStringLiteral("(V)") : QStringLiteral("(H)");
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

// School days: weekdays of the four terms but the fixed public holidays.
bool school_day(const QDate& date)
{
    if (date.dayOfWeek() >= 6 || !in_term(date))
        return false;
    for (const auto& [m, d] : holidays)
        if (date.month() == m && date.day() == d)
            return false;
    return true;
}

// The school roll's learners miss a school day now and then, with a reason code mostly, and
// are late on others.
void mark_roll_days(learner_attendance_record& record, int year, int n)
{
    sample_random random(static_cast<std::uint32_t>(year * 1000 + n + 1) * 2246822519u);
    // A few learners are often away; most seldom.
    const int often = n % 7 == 3 ? 6 : 2;
    for (int d = 1; d <= QDate(year, 12, 31).dayOfYear(); ++d) {
        if (!school_day(QDate(year, 1, 1).addDays(d - 1)))
            continue;
        const int roll = random.below(100);
        const auto at = static_cast<std::size_t>(d);
        if (roll < often) {
            record.SD_JAAR[at].set(u"a");
            // Mostly ill; code 3 of the code file is no longer used.
            static constexpr std::array reasons{1, 1, 1, 2, 4, 5};
            if (random.chance(80))
                record.SD_TIPE[at].set(QString::number(random.pick(reasons)));
        } else if (roll < often + 2) {
            record.SD_JAAR[at].set(u"l");
        }
    }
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
        if (o.school_roll) {
            mark_roll_days(record, o.year, first_number + n);
        } else {
            // A mark on every third day, each kind in turn.
            for (int d = 1; d <= 366; ++d)
                if ((d + n) % 3 == 0)
                    record.SD_JAAR[static_cast<std::size_t>(d)].set(
                        QString::fromLatin1(day_marks[(d / 3 + n) % 8]));
        }
        file += record_bytes(record);
    }
    return write_file(join_suite_path(sample_grade_folder(grade, o.year), QStringLiteral("sb_random.txt")),
                      file);
}

bool write_grade_classes(const sample_school_options& o, const QString& grade,
                         const std::vector<sample_learner>& learners)
{
    std::vector<sample_class> classes;
    if (o.school_roll) {
        classes = grade_classes(learners);
    } else {
        classes = {{grade + u'A', (o.learners_per_grade + 1) / 2, 0, generated_class_teacher(0), {}},
                   {grade + u'B', o.learners_per_grade / 2, 0, generated_class_teacher(1), {}}};
    }
    QByteArray file;
    for (const sample_class& c : classes) {
        auto record = zeroed_record<class_record>();
        blank_members(record, &class_record::class_code, &class_record::description, &class_record::post_code,
                      &class_record::flags);
        record.class_code.set(c.code);
        record.learner_count = static_cast<float>(c.learners);
        // A class is described by its teacher, as in the grade's class table: a name reads the
        // same in either language.
        record.description.set(c.teacher);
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
                    record.ST_GEDOEN.set(static_cast<std::size_t>(day), day == week % 5 + 1 ? 0 : -1);
                file += record_bytes(record);
            }
        }
    }
    return write_file(join_suite_path(staff_folder, QStringLiteral("sbp_random.txt")), file);
}

bool write_month_calendars(const QString& folder, int year, bool school_holidays)
{
    bool ok = true;
    for (int m = 1; m <= 12; ++m) {
        for (const bool afrikaans : {true, false}) {
            const char* name = afrikaans ? afrikaans_months[m - 1] : english_months[m - 1];
            ok = write_file(
                     join_suite_path(
                         folder, QStringLiteral("maand_kalender_%1.%2").arg(QLatin1String(name)).arg(year)),
                     calendar_file(year, m, school_holidays, afrikaans)) &&
                 ok;
        }
    }
    return ok;
}

} // namespace tavro
