#include "tools/sample_school/sample_parts.h"

#include "common/datafiles/table_templates.h"
#include "common/records/learner_additional_record.h"
#include "common/records/learner_history_record.h"
#include "platform/dbase/dbase_table.h"
#include "platform/record_layout.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"

#include <QDate>

#include <algorithm>
#include <array>
#include <cstring>

namespace tavro {

namespace {

constexpr std::array surnames{"BOTHA",    "VAN DER MERWE", "NKOSI",    "PIETERSE", "DU PLESSIS",
                              "MOKOENA",  "SMIT",          "JACOBS",   "NAIDOO",   "VENTER",
                              "DLAMINI",  "FOURIE",        "KRUGER",   "MOLOI",    "COETZEE",
                              "WILLIAMS", "STEYN",         "MAHLANGU", "LOUW",     "ERASMUS"};
constexpr std::array first_names{"ANNA MARIE", "JOHAN", "THANDI", "PIETER JACOBUS", "LERATO",
                                 "SIPHO",      "ELSA",  "DANIEL", "PRIYA",          "RUAN",
                                 "NOMSA",      "CHARL", "ZANELE", "KEVIN"};

constexpr std::array subject_codes{"AFR", "ENG", "WIS", "NWT", "GES", "AARD", "LO", "REK", "EBW", "TEG"};

// The family of learner n: two learners share one (parents' surname, initials and title).
struct family_key {
    QString surname;
    QString initials;
    QString title;
};

family_key family_of(int n)
{
    const int f = n / 2;
    return {QString::fromLatin1(surnames[static_cast<std::size_t>(f) % surnames.size()]),
            QStringLiteral("%1%2").arg(QChar(u'A' + f % 26)).arg(QChar(u'B' + (f / 26) % 24)),
            f % 3 == 0 ? QStringLiteral("MEV") : QStringLiteral("MNR")};
}

// One learner row of the sample: learner n (from 0) of a grade.
void add_learner(dbase_table& table, const QString& grade, int n, int number, int year)
{
    const family_key family = family_of(n);
    table.add_new();
    table.set_field(u"PD_VAN", family.surname);
    table.set_field(u"PD_NAME",
                    QString::fromLatin1(first_names[static_cast<std::size_t>(n) % first_names.size()]));
    table.set_field(u"PD_T_NR", number);
    table.set_field(u"PD_O_VAN", family.surname);
    table.set_field(u"PD_O_VRLTR", family.initials);
    table.set_field(u"PD_O_TITEL", family.title);
    table.set_field(u"PD_AKTIEF", n % 5 == 4 ? QStringLiteral("*") : QString());
    table.set_field(u"PD_GESLAG", n % 2 == 0 ? QStringLiteral("V") : QStringLiteral("M"));
    table.set_field(u"PD_G_DATUM", QStringLiteral("%1/%2/%3")
                                       .arg(year - 6 - grade.toInt())
                                       .arg(n % 12 + 1, 2, 10, QChar(u'0'))
                                       .arg(n % 28 + 1, 2, 10, QChar(u'0')));
    table.set_field(u"PD_T_DATUM", QStringLiteral("%1/01/15").arg(year - 1));
    table.set_field(u"PD_KLAS", grade + (n % 2 == 0 ? u'A' : u'B'));
    table.set_field(u"PD_TAAL", n % 3 == 2 ? QStringLiteral("E") : QStringLiteral("A"));
    table.set_field(u"PX_PRF_LNG", n % 3 == 2 ? QStringLiteral("E") : QStringLiteral("A"));
    table.set_field(u"PD_ID_NR", QStringLiteral("%1").arg(5000080 + n, 7, 10, QChar(u'0')));
    table.set_field(u"PX_T_NR", number);
    if (n % 10 == 0)
        table.set_field(u"PD_MEMO", QStringLiteral("Sample remark on learner %1.").arg(number));
    table.update();
}

void put_text(QByteArray& record, int offset, int width, const QString& text)
{
    encode_fixed_text(record.data() + offset, static_cast<std::size_t>(width), text);
}

void put_single(QByteArray& record, int offset, float number)
{
    std::memcpy(record.data() + offset, &number, sizeof number);
}

QString family_folder(int year)
{
    return QStringLiteral("C:\\KORVANDIS\\ADMIN\\F%1").arg(year % 100, 2, 10, QChar(u'0'));
}

// The family file of the year: one record a family of the grade's learners, in the current
// layout (both conversion markers written).
bool write_families(const sample_school_options& o, int learners)
{
    const QString folder = family_folder(o.year);
    if (!create_folder_path(folder))
        return false;
    QByteArray file = read_file(folder + QStringLiteral("\\Gsn_Cmp_random.txt")).value_or(QByteArray());
    for (int n = 0; n < learners; n += 2) {
        const family_key family = family_of(n);
        QByteArray record(2120, '\0');
        put_text(record, 0, 30, family.surname);
        put_text(record, 30, 5, family.initials);
        put_text(record, 35, 5, family.title);
        put_text(record, 40, 10, QStringLiteral("F%1").arg(n / 2 + 1));
        file += record;
    }
    const QByteArray stamp = QDate(o.year, 1, 10).toString(QStringLiteral("#yyyy-MM-dd#\r\n")).toLatin1();
    return write_file(folder + QStringLiteral("\\Gsn_Cmp_random.txt"), file) &&
           write_file(folder + QStringLiteral("\\gsncmp_convert.2016"), stamp) &&
           write_file(folder + QStringLiteral("\\gsncmp_convert2.2016"), stamp);
}

} // namespace

// Subjects, marks of every subject, history and additional data of the grade's learners.
bool write_grade_side_files(const sample_school_options& o, const QString& grade, int first_number)
{
    const QString folder = sample_grade_folder(grade, o.year);
    const int subjects = std::clamp(o.subjects_per_learner, 0, static_cast<int>(subject_codes.size()));
    QByteArray allocations;
    QByteArray marks;
    QByteArray history;
    QByteArray additional;
    for (int n = 0; n < o.learners_per_grade; ++n) {
        const auto number = static_cast<float>(first_number + n);

        QByteArray allocation(692, ' ');
        put_single(allocation, 0, number);
        for (int s = 1; s <= subjects; ++s)
            put_text(allocation, 4 + 5 * s, 5,
                     QString::fromLatin1(subject_codes[static_cast<std::size_t>(s - 1)]));
        allocations += allocation;

        for (int s = 1; s <= subjects; ++s) {
            QByteArray mark(492, ' ');
            put_single(mark, 0, number);
            put_text(mark, 4, 5, QString::fromLatin1(subject_codes[static_cast<std::size_t>(s - 1)]));
            for (int slot = 1; slot <= 5; ++slot)
                put_text(mark, 9 + 5 * slot, 5, QString::number(40 + (n * 7 + s * 11 + slot * 5) % 60));
            marks += mark;
        }

        auto h = zeroed_record<learner_history_record>();
        h.PH_T_NR = number;
        for (std::size_t i = 0; i < 6; ++i) {
            h.PH_STD[i].set(u"");
            h.history_extra_1[i].set(u"");
            h.history_extra_2[i].set(u"");
            h.history_extra_3[i].set(u"");
        }
        for (int back = 1; back <= 2 && grade.toInt() - back > 0; ++back) {
            h.PH_STD[static_cast<std::size_t>(back)].set(QString::number(grade.toInt() - back));
            h.PH_JAAR[static_cast<std::size_t>(back)] = static_cast<std::int16_t>(o.year - back);
        }
        history += record_bytes(h);

        auto a = zeroed_record<learner_additional_record>();
        a.admission_number = number;
        a.lsn_text.set(u"");
        a.extra_text_1.set(u"");
        a.extra_text_2.set(u"");
        a.grade.set(grade);
        a.year.set(QString::number(o.year));
        a.extra_text_3.set(u"");
        a.extra_text_4.set(u"");
        a.extra_text_5.set(u"");
        a.allowance_flag = n % 9 == 0 ? -1 : 0;
        additional += record_bytes(a);
    }
    return write_file(folder + QStringLiteral("\\vak_dta_random.txt"), allocations) &&
           write_file(folder + QStringLiteral("\\pnt_dta_random.txt"), marks) &&
           write_file(folder + QStringLiteral("\\Ppl_hst_random.txt"), history) &&
           write_file(folder + QStringLiteral("\\Ppl_add_random.txt"), additional) &&
           write_families(o, o.learners_per_grade);
}

bool write_learner_table(const sample_school_options& o, const QString& grade, int& next_number)
{
    const QString folder = sample_grade_folder(grade, o.year);
    if (!create_folder_path(folder))
        return false;
    const QString path = folder + QStringLiteral("\\ppl_cmp.dbf");
    try {
        create_dbase_table(path, learner_table_fields());
        const auto table = dbase_table::open(path, dbase_open_mode::exclusive);
        for (int n = 0; n < o.learners_per_grade; ++n)
            add_learner(*table, grade, n, next_number++, o.year);
    } catch (const dbase_error&) {
        return false;
    }
    return true;
}

QString sample_grade_folder(const QString& grade, int year)
{
    return QStringLiteral("C:\\KORVANDIS\\ADMIN\\L%1%2").arg(grade).arg(year % 100, 2, 10, QChar(u'0'));
}

} // namespace tavro
