#include "tests/look_tour/look_tour.h"

#include "common/services/record_locks.h"
#include "common/services/desktop_environment.h"
#include "platform/clock.h"
#include "platform/running_programs.h"
#include "platform/suite_path.h"
#include "tools/sample_school/sample_school.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QMdiSubWindow>
#include <QWidget>

namespace tavro::test {

int tour_case::year() const
{
    return (day.isValid() ? day : QDate::currentDate()).year();
}

std::vector<tour_case> tour_cases()
{
    const int year = QDate::currentDate().year();
    // A day in each of the four terms of a South African school year.
    const QDate days[] = {QDate(), QDate(year, 2, 12), QDate(year, 5, 14), QDate(year, 8, 13), QDate(year, 11, 12)};
    std::vector<tour_case> cases;
    for (const bool afrikaans : {false, true})
        cases.push_back({afrikaans, false, QDate(2026, 3, 2), false});
    for (std::size_t d = 0; d < std::size(days); ++d)
        for (const bool afrikaans : {false, true})
            cases.push_back({afrikaans, true, days[d], (d + (afrikaans ? 1 : 0)) % 2 == 1});
    return cases;
}

std::string tour_case_name(const ::testing::TestParamInfo<tour_case>& info)
{
    const tour_case& c = info.param;
    std::string name = c.afrikaans ? "Afrikaans" : "English";
    if (!c.installed)
        return name + "OnItsOwnFolder";
    name += "Installed";
    if (!c.day.isValid())
        name += "Today";
    else
        name += "Term" + std::to_string((c.day.month() - 1) / 3 + 1);
    return name + (c.reports_first ? "ReportsFirst" : "MarksFirst");
}

void PrintTo(const tour_case& where, std::ostream* out)
{
    *out << tour_case_name(::testing::TestParamInfo<tour_case>(where, 0));
}

void look_tour_test::SetUp()
{
    sweep_test::SetUp();
    ASSERT_TRUE(m_user_folder.isValid());
    set_running_programs_folder(m_user_folder.filePath(QStringLiteral("run")));
    set_desktop_folder(m_user_folder.filePath(QStringLiteral("Desktop")));
    QCoreApplication::instance()->installEventFilter(this);
}

namespace {

// The programs as `cmake --install` lays them out, copied below drive C: with their modes.
void copy_installed_programs(const QString& root)
{
    const QDir from(QStringLiteral(TAVRO_INSTALLED_PROGRAMS));
    ASSERT_TRUE(from.exists()) << "the build installs the programs into " << TAVRO_INSTALLED_PROGRAMS;
    QDirIterator it(from.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString to = root + u'/' + from.relativeFilePath(file);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(to).absolutePath()));
        QFile::remove(to);
        ASSERT_TRUE(QFile::copy(file, to)) << to.toStdString();
    }
}

} // namespace

void look_tour_test::make_workstation()
{
    const tour_case c = where();
    if (!c.installed) {
        sweep_test::make_workstation();
        return;
    }
    set_fixed_today(c.day);
    // As a school sets up a workstation: the demo school, then the programs installed over it.
    make_school(demo_school_options(QString(), c.year()));
    copy_installed_programs(root());
}

void look_tour_test::run_installed(const QString& program_file)
{
    if (installed())
        init_suite_paths(host(program_file));
}

void look_tour_test::take_before()
{
    age_files(root());
    m_before = data_root_snapshot::take(root());
}

void look_tour_test::TearDown()
{
    QCoreApplication::instance()->removeEventFilter(this);
    sweep_test::TearDown();
}

bool look_tour_test::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        const QString name = QString::fromLatin1(watched->metaObject()->className());
        const auto* widget = static_cast<QWidget*>(watched);
        if (name.startsWith(QStringLiteral("tavro::")) &&
            (widget->isWindow() || qobject_cast<QMdiSubWindow*>(widget->parentWidget())))
            m_shown.insert(name);
    }
    return false;
}

void look_tour_test::expect_shown_windows(const QStringList& class_names) const
{
    for (const QString& name : class_names)
        EXPECT_TRUE(m_shown.contains(name)) << name.toStdString() << " did not show";
}

QStringList look_tour_test::changed_since_before() const
{
    return changed_names(m_before, data_root_snapshot::take(root()));
}

void look_tour_test::expect_root_as_before(const std::vector<allowed_change>& allowed)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    std::vector<allowed_change> all = look_tour_common_changes();
    all.insert(all.end(), allowed.begin(), allowed.end());
    const QStringList faults = unexplained_changes(m_before, data_root_snapshot::take(root()), all);
    EXPECT_TRUE(faults.isEmpty()) << "the data root changed where the user only looked:\n"
                                  << faults.join(u'\n').toStdString();
}

bool every_lock_released(const QByteArray& lock_file)
{
    for (qsizetype at = 0; at + qsizetype(sizeof(lock_entry)) <= lock_file.size(); at += sizeof(lock_entry)) {
        const auto entry = record_from_bytes<lock_entry>(lock_file.mid(at, sizeof(lock_entry)));
        if (!entry.lock_type.get().trimmed().isEmpty() || !entry.identification.get().trimmed().isEmpty())
            return false;
    }
    return true;
}

QByteArray with_line(const QByteArray& file, int line, const QByteArray& text)
{
    QList<QByteArray> lines = file.split('\n');
    if (line < lines.size())
        lines[line] = text + (lines[line].endsWith('\r') ? "\r" : "");
    return lines.join('\n');
}

namespace {

// Why the file's change is more than its one record; empty when it is not.
QString beyond_the_record(const saved_record& record, const QByteArray& old, const QByteArray& now)
{
    const auto runs = differing_runs(old, now);
    if (runs.empty())
        return QStringLiteral("did not change");
    if (record.length == 0) {
        for (const auto& [from, to] : runs)
            if (!(to <= 4 || from >= old.size()))
                return QStringLiteral("a memo changed at %1, neither its block count nor a block added")
                    .arg(from);
        return QString();
    }
    if (old.size() != now.size())
        return QStringLiteral("its length changed (%1 bytes, then %2)").arg(old.size()).arg(now.size());
    const auto record_of = [&](qsizetype at) {
        return at < record.first_at ? -1 : (at - record.first_at) / record.length;
    };
    if (record_of(runs.front().first) < 0 ||
        record_of(runs.front().first) != record_of(runs.back().second - 1))
        return QStringLiteral("bytes %1 to %2 changed, beyond one record")
            .arg(runs.front().first)
            .arg(runs.back().second);
    return QString();
}

} // namespace

void expect_only_records_changed(const data_root_snapshot& before, const data_root_snapshot& after,
                                 const std::vector<saved_record>& records,
                                 const std::vector<allowed_change>& allowed)
{
    std::vector<allowed_change> others = look_tour_common_changes();
    others.insert(others.end(), allowed.begin(), allowed.end());
    for (const saved_record& record : records) {
        const QByteArray* old = before.bytes(record.name);
        const QByteArray* now = after.bytes(record.name);
        if (!old || !now) {
            ADD_FAILURE() << record.name.toStdString() << " is missing";
            continue;
        }
        const QString fault = beyond_the_record(record, *old, *now);
        EXPECT_TRUE(fault.isEmpty()) << record.name.toStdString() << ": " << fault.toStdString();
        others.push_back({record.name, allowed_change::any, QStringLiteral("the record saved")});
    }
    const QStringList faults = unexplained_changes(before, after, others);
    EXPECT_TRUE(faults.isEmpty()) << "the save changed more than its record:\n"
                                  << faults.join(u'\n').toStdString();
}

saved_record table_records(const data_root_snapshot& snapshot, const QString& name)
{
    const QByteArray* bytes = snapshot.bytes(name);
    if (!bytes || bytes->size() < 12)
        return {name, 0, 1};
    const auto word = [&](int at) {
        return qsizetype(quint8((*bytes)[at])) | qsizetype(quint8((*bytes)[at + 1])) << 8;
    };
    return {name, word(8), word(10)};
}

QByteArray changed_record(const data_root_snapshot& before, const data_root_snapshot& after, const saved_record& record)
{
    const QByteArray* old = before.bytes(record.name);
    const QByteArray* now = after.bytes(record.name);
    if (!old || !now || record.length <= 0) {
        ADD_FAILURE() << record.name.toStdString() << " is missing";
        return {};
    }
    qsizetype at = record.first_at;
    while (at < now->size() && at < old->size() && (*old)[at] == (*now)[at])
        ++at;
    if (at >= now->size()) {
        ADD_FAILURE() << record.name.toStdString() << " did not change";
        return {};
    }
    const qsizetype start = record.first_at + (at - record.first_at) / record.length * record.length;
    return now->mid(start, record.length);
}

void expect_record_of_learner(const data_root_snapshot& before, const data_root_snapshot& after,
                              const saved_record& record, int learner_number)
{
    const QByteArray saved = changed_record(before, after, record);
    if (saved.isEmpty())
        return;
    const float number = float(learner_number);
    const QByteArray as_float(reinterpret_cast<const char*>(&number), sizeof number);
    const QRegularExpression as_digits(QStringLiteral("(^|\\D)%1(\\D|$)").arg(learner_number));
    EXPECT_TRUE(saved.startsWith(as_float) || as_digits.match(QString::fromLatin1(saved)).hasMatch())
        << record.name.toStdString() << ": the record saved is not learner " << learner_number << "'s:\n"
        << saved.toStdString();
}

std::vector<allowed_change> look_tour_common_changes()
{
    return {
        {QStringLiteral("ProgramData/KORVANDIS/Audit_Trail.txt"), allowed_change::appended,
         QStringLiteral("the audit trail gets a line for each window loaded and each lock taken")},
        {QStringLiteral("KORVANDIS/GENERAL/G*/user_lock_record.txt"),
         allowed_change::any,
         QStringLiteral(
             "the lock file is made at the first lock; each lock taken while a window was open has "
             "been released as it closed"),
         {},
         &every_lock_released,
         true},
    };
}

std::vector<allowed_change> program_start_changes(const tour_case& where)
{
    using c = allowed_change;
    const QString settings = QStringLiteral("ProgramData/KORVANDIS/");
    const QString folders =
        QStringLiteral("the program-folder checks make the settings folders of the suite's installed programs");
    std::vector<allowed_change> allowed = {
        {settings + QStringLiteral("TAVRO-RUVAVO/"), c::created, folders},
        {settings + QStringLiteral("Version_Numbers.*"), c::created,
         QStringLiteral("the day's list of the installed programs' versions and its date")},
    };
    if (where.installed)
        allowed.insert(
            allowed.end(),
            {
                {settings + QStringLiteral("TAVRO-BACKUP/"), c::created, folders},
                {settings + QStringLiteral("QUORIN-LINK/"), c::created, folders},
                {settings + QStringLiteral("TAVRO-RUVAVO/promosie_boodskappe.txt"), c::created,
                 QStringLiteral("a program's new settings folder gets the text files of its program folder: "
                                "the promotion messages template"),
                 {},
                 [](const QByteArray& bytes) {
                     return bytes ==
                            file_bytes(QStringLiteral("C:\\Program Files (x86)\\TAVRO-RUVAVO\\promosie_boodskappe.txt"));
                 }},
                {settings + QStringLiteral("TAVRO-BACKUP/path_names.txt"), c::created,
                 QStringLiteral("with TAVRO-BACKUP installed, each start writes the backup program's list of "
                                "data folders")},
            });
    if (where.afrikaans)
        allowed.push_back({settings + QStringLiteral("setup.txt"), c::becomes,
                           QStringLiteral("the language the user chose on the splash"),
                           [](const QByteArray& old) { return with_line(old, 1, "#TRUE#"); }});
    return allowed;
}

QString general_folder(const tour_case& where)
{
    return QStringLiteral("KORVANDIS/GENERAL/G%1/").arg(where.year());
}

QString staff_folder(const tour_case& where)
{
    return QStringLiteral("KORVANDIS/STAFF/P%1/").arg(where.year());
}

QString timetable_folder(const tour_case& where)
{
    return QStringLiteral("KORVANDIS/ROSTER/R%1/").arg(where.year());
}

QString grade_folder(const tour_case& where, const QString& grade)
{
    return QStringLiteral("KORVANDIS/ADMIN/L%1%2/").arg(grade).arg(where.year() % 100, 2, 10, QLatin1Char('0'));
}

} // namespace tavro::test
