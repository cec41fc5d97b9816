#include "tools/sample_school/sample_school.h"

#include "common/datafiles/school_record.h"
#include "common/datafiles/table_templates.h"
#include "platform/dbase/dbase_table.h"
#include "platform/record_layout.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"

#include <QDate>
#include <QDir>

#include <array>

namespace tavro {

namespace {

const QString program_folder_path = QStringLiteral("C:\\Program Files (x86)\\TAVRO-RUVAVO");

QByteArray sample_school_record(const sample_school_options& o)
{
    auto record = zeroed_record<school_record>();
    record.SD_SKOOL.set(o.school_name);
    record.SD_PROV.set(o.province_code);
    record.SD_WYK.set(o.school_number);
    return record_bytes(record);
}

constexpr std::array surnames{"BOTHA",    "VAN DER MERWE", "NKOSI",    "PIETERSE", "DU PLESSIS",
                              "MOKOENA",  "SMIT",          "JACOBS",   "NAIDOO",   "VENTER",
                              "DLAMINI",  "FOURIE",        "KRUGER",   "MOLOI",    "COETZEE",
                              "WILLIAMS", "STEYN",         "MAHLANGU", "LOUW",     "ERASMUS"};
constexpr std::array first_names{"ANNA MARIE", "JOHAN", "THANDI", "PIETER JACOBUS", "LERATO",
                                 "SIPHO",      "ELSA",  "DANIEL", "PRIYA",          "RUAN",
                                 "NOMSA",      "CHARL", "ZANELE", "KEVIN"};

// One learner row of the sample: learner n (from 0) of a grade.
void add_learner(dbase_table& table, const QString& grade, int n, int number, int year)
{
    const QString surname = QString::fromLatin1(surnames[static_cast<std::size_t>(n) % surnames.size()]);
    // Two learners of a surname share their family (parents' surname, initials and title).
    const int family = n / 2;
    table.add_new();
    table.set_field(u"PD_VAN", surname);
    table.set_field(u"PD_NAME",
                    QString::fromLatin1(first_names[static_cast<std::size_t>(n) % first_names.size()]));
    table.set_field(u"PD_T_NR", number);
    table.set_field(u"PD_O_VAN", surname);
    table.set_field(u"PD_O_VRLTR",
                    QStringLiteral("%1%2").arg(QChar(u'A' + family % 26)).arg(QChar(u'B' + family % 24)));
    table.set_field(u"PD_O_TITEL", family % 3 == 0 ? QStringLiteral("MEV") : QStringLiteral("MNR"));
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

} // namespace

QString sample_grade_folder(const QString& grade, int year)
{
    return QStringLiteral("C:\\KORVANDIS\\ADMIN\\L%1%2").arg(grade).arg(year % 100, 2, 10, QChar(u'0'));
}

bool make_sample_school(const sample_school_options& o)
{
    if (!QDir().mkpath(o.root))
        return false;
    set_drive_c(o.root);
    const QString general = QStringLiteral("C:\\KORVANDIS\\GENERAL\\G%1").arg(o.year);
    bool ok = true;
    for (const QString& folder : {program_folder_path, QStringLiteral("C:\\ProgramData\\KORVANDIS"),
                                  QStringLiteral("C:\\KORVANDIS\\ADMIN"), general})
        ok = create_folder_path(folder) && ok;
    ok = write_file(general + QStringLiteral("\\skl_dta_random.txt"), sample_school_record(o)) && ok;
    ok = write_table_templates(program_folder_path) && ok;
    int next_number = 1001;
    for (const QString& grade : o.grades)
        ok = write_learner_table(o, grade, next_number) && ok;
    return ok;
}

} // namespace tavro
