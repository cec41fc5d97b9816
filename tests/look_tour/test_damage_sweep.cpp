// Every fixed-record file that a read or print road of TAVRO-RUVAVO opens in the grade, family,
// staff and general folders of a small school, damaged in each way a file of records gets
// damaged, and the road walked over it in a copy of the test process: nothing may crash or hang,
// and afterwards the damaged file is as it was, or a numbered copy of its old bytes is in a save
// folder and a message named it; no other file changes but what the road writes on the undamaged
// school and the audit trail. Each road prints its counts.
#include "tests/look_tour/damage_walk.h"
#include "tests/look_tour/look_tour.h"

#include "common/datafiles/key_table.h"
#include "common/printing/sk1_merk_leerders.h"
#include "common/records/staff_files.h"
#include "common/services/desktop_environment.h"
#include "common/windows/check_list_box.h"
#include "platform/clock.h"
#include "platform/running_programs.h"
#include "platform/suite_path.h"
#include "ruvavo/learner_browser/graad_jaar.h"
#include "ruvavo/learner_browser/sk91_prg.h"
#include "ruvavo/mark_lists/kies_siklusse_data.h"
#include "ruvavo/mark_lists/sk127_puntelyste_opsies.h"
#include "ruvavo/program_windows.h"
#include "ruvavo/shell/sk9_mnu.h"
#include "ruvavo/shell/startup.h"
#include "ruvavo/staff/sk411_prg.h"

#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeView>
#include <QTreeWidget>
#include <QTest>
#include <QtEndian>

#include <sys/inotify.h>
#include <unistd.h>

#include <cmath>
#include <iostream>
#include <limits>
#include <memory>

namespace tavro::test {

namespace {

constexpr int year = 2026;

// ---- The roads.

enum class road_kind { learner, report, staff };

struct road {
    const char* label;
    road_kind kind;
    // learner: the browser's page button (0: the learner only); report: the chooser's report.
    int option = 0;
    const char* window = nullptr; // the window the road waits for
    bool looks = false;            // its buttons that show more are pressed before it is left
};

const QString grade_folder = QStringLiteral("KORVANDIS/ADMIN/L1226");
const QString family_folder = QStringLiteral("KORVANDIS/ADMIN/F26");
const QString staff_folder = QStringLiteral("KORVANDIS/STAFF/P2026");
const QString general_folder = QStringLiteral("KORVANDIS/GENERAL/G2026");

// A road over one folder's files, or over every shards-th of them from the shard-th: the grade
// folder's files are swept in parts that each end in a few minutes.
struct sweep_part {
    road way;
    QString folder;
    int shard = 0;
    int shards = 1;
};

// The academic load is the marks sheet left at once.
const road grade_list{"GradeList", road_kind::learner, 0, "tavro::sk91_prg"};
const road academic_load{"AcademicLoad", road_kind::learner, 3, "tavro::sk127_prg_punte"};
const road marks_sheet{"MarksSheet", road_kind::learner, 3, "tavro::sk127_prg_punte", true};
const road mark_lists{"MarkListRun", road_kind::report, 11, "tavro::sk127_puntelyste_prg"};
const road class_lists{"ClassList", road_kind::report, 8, "tavro::sk125_d2_prg"};
const road profiles{"Profiles", road_kind::report, 2, "tavro::sk125_d1_prg"};
const road attendance{"AttendanceSummary", road_kind::report, 12, "tavro::sk122_d4_prg"};
const road staff_browser{"StaffBrowser", road_kind::staff, 0, "tavro::sk411_prg"};

// Where a road that gets where it goes ends up.
QString destination(const road& way)
{
    return way.kind == road_kind::staff ? QStringLiteral("staff browser") : QLatin1String(way.label);
}

std::vector<sweep_part> sweep_parts()
{
    std::vector<sweep_part> parts;
    constexpr int grade_shards = 4;
    for (const road& way : {grade_list, academic_load, marks_sheet, mark_lists, class_lists, profiles, attendance}) {
        for (int shard = 0; shard < grade_shards; ++shard)
            parts.push_back({way, grade_folder, shard, grade_shards});
        for (const QString& folder : {family_folder, general_folder})
            parts.push_back({way, folder});
    }
    for (const QString& folder : {staff_folder, general_folder})
        parts.push_back({staff_browser, folder});
    return parts;
}

std::string part_name(const ::testing::TestParamInfo<sweep_part>& info)
{
    const QString& f = info.param.folder;
    const char* over = f == grade_folder ? "Grade" : f == family_folder ? "Family" : f == staff_folder ? "Staff" : "General";
    std::string name = std::string(info.param.way.label) + "Over" + over;
    if (info.param.shards > 1)
        name += std::to_string(info.param.shard + 1) + "Of" + std::to_string(info.param.shards);
    return name;
}

void PrintTo(const sweep_part& part, std::ostream* out)
{
    *out << part.way.label << " over " << part.folder.toStdString();
    if (part.shards > 1)
        *out << ", part " << part.shard + 1 << " of " << part.shards;
}

void press(QWidget& window, const char* button)
{
    if (auto* b = window.findChild<QPushButton*>(QLatin1String(button)); b && b->isVisible() && b->isEnabled())
        click(b);
}

// The modal windows of the report roads, answered as a user going on to print answers them.
void answer_report_windows(modal_keeper& keeper)
{
    keeper.answer("tavro::druk_klas_kies", [](QWidget& w) { press(w, "dkk_ok"); });
    keeper.answer("tavro::sk125_d2_opsies", [](QWidget& w) { press(w, "or_ok"); });
    // The mark lists' options show again after each run: the second time they are left.
    keeper.expect("tavro::sk127_puntelyste_opsies", [](QWidget& w) {
        // Every subject of the whole grade.
        auto& options = static_cast<sk127_puntelyste_opsies&>(w);
        for (int row = 0; row < options.vak_name->count(); ++row)
            options.vak_name->set_ticked(row, true);
        press(w, "or_ok");
    });
    keeper.answer("tavro::kies_siklusse_data", [](QWidget& w) {
        auto& chooser = static_cast<kies_siklusse_data&>(w);
        if (const QTableWidgetItem* column = chooser.siklus_grid->item(1, 0);
            !column || column->text().trimmed().isEmpty())
            click_item(chooser.siklus_grid, 1, 1);
        if (chooser.siklus_info->isVisible()) {
            chooser.si_data[2]->clear();
            QTest::keyClicks(chooser.si_data[2], QStringLiteral("AK1"));
            click(chooser.si_ok);
        }
        click(chooser.siklus_ok);
    });
    keeper.answer("tavro::sk1_merk_leerders", [](QWidget& w) {
        if (static_cast<sk1_merk_leerders&>(w).ppl_lys->ticked_count() == 0)
            press(w, "merk_alles");
        press(w, "merk_ok");
    });
    // Printed on the tests' recording printer.
    keeper.answer("tavro::kies_drukker", [](QWidget& w) { press(w, "druk_ok"); });
}

void walk_learner_road(const road& way, sk9_mnu& menu, modal_keeper& keeper, walk_report& report)
{
    keeper.expect("tavro::graad_jaar", [](QWidget& w) {
        auto& chooser = static_cast<graad_jaar&>(w);
        chooser.gj_data[1]->selectAll();
        QTest::keyClicks(chooser.gj_data[1], QStringLiteral("12"));
        click(chooser.gj_ok);
    });
    click(menu.sk9_menu[1]);
    auto* browser = static_cast<sk91_prg*>(wait_for_shown("tavro::sk91_prg"));
    if (!browser)
        return;
    report.reached = QStringLiteral("learner browser");
    const int pieter = row_beginning(browser->ppl_grid, 1, QStringLiteral("VAN DER MERWE, PIETER"));
    if (pieter < 0)
        return;
    double_click_item(browser->ppl_grid, pieter, 1);
    if (way.kind == road_kind::learner && way.option == 0)
        report.reached = QLatin1String(way.label);
    if (way.kind == road_kind::learner && way.option > 0) {
        bool shown = false;
        keeper.expect(way.window, [&](QWidget& sheet) {
            shown = true;
            if (way.looks)
                for (const char* button : {"vertoon_slaagvereistes", "wys_ander_vakke", "akademiese_info"})
                    press(sheet, button);
            close_by_escape(sheet);
        });
        click(browser->alg_opsies[std::size_t(way.option)]);
        if (QTest::qWaitFor([&] { return shown; }, 4000))
            report.reached = QLatin1String(way.label);
    } else if (way.kind == road_kind::report) {
        answer_report_windows(keeper);
        click(browser->task_options[5]);
        if (QWidget* chooser = wait_for_shown("tavro::l_ruvavo_kies_druk"))
            press(*chooser, QStringLiteral("dr_opsie_%1").arg(way.option).toLatin1().constData());
        const QPointer<QWidget> form = wait_for_shown(way.window, 2000);
        if (form)
            report.reached = QLatin1String(way.label);
        for (const char* button : {"sk_ok_0", "sk_ok_1", "dr_ok", "vak_name_ok", "print_grid"}) {
            if (form)
                press(*form, button);
            for (const char* go_on : {"dv_ok", "kor_ok", "do_ok"})
                if (form)
                    press(*form, go_on);
        }
        if (form && form->isVisible())
            QTest::keyClick(form, Qt::Key_Escape);
        if (form && form->isVisible())
            form->close();
    }
    if (shown_window("tavro::sk91_prg"))
        click(browser->admin_exit);
}

void walk(const road& way, walk_report& report)
{
    modal_keeper keeper(report);
    auto frame = std::make_unique<startup>();
    sk9_mnu* menu = walk_to_menu(*frame, report);
    if (!menu)
        return;
    if (way.kind == road_kind::staff) {
        // Twice: what the first look repaired the second must find as it was left.
        for (int look = 0; look < 2; ++look) {
            click(menu->sk9_menu[2]);
            auto* browser = static_cast<sk411_prg*>(wait_for_shown("tavro::sk411_prg"));
            if (!browser)
                return;
            report.reached = QStringLiteral("staff browser");
            // The first member's details, left with Esc.
            if (browser->prs_grid->topLevelItemCount() > 0) {
                keeper.expect("tavro::sk411_inlees", [](QWidget& w) { close_by_escape(w); });
                double_click_item(browser->prs_grid, 0, 3);
            }
            click(browser->staff_exit);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    } else {
        walk_learner_road(way, *menu, keeper, report);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// ---- The files a road opens, as the kernel sees them opened.

class opened_files {
public:
    opened_files(const QString& root, const QStringList& folders) : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        for (const QString& folder : folders)
            m_folders.insert(::inotify_add_watch(m_fd, QFile::encodeName(root + u'/' + folder).constData(), IN_OPEN),
                             folder);
    }
    ~opened_files() { ::close(m_fd); }

    // The names opened since the watch began; nothing when events were lost.
    std::optional<QStringList> names()
    {
        QSet<QString> names;
        alignas(inotify_event) char buffer[65536];
        for (;;) {
            const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
            if (got <= 0)
                break;
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->mask & IN_Q_OVERFLOW)
                    return std::nullopt;
                if (event->len > 0 && !(event->mask & IN_ISDIR))
                    names.insert(m_folders.value(event->wd) + u'/' + QFile::decodeName(event->name));
                at += ssize_t(sizeof(inotify_event)) + event->len;
            }
        }
        QStringList sorted(names.begin(), names.end());
        sorted.sort();
        return sorted;
    }

private:
    int m_fd;
    QHash<int, QString> m_folders;
};

// ---- The damage kinds.

// A file's record length from the key tables; 0 for a file that is no file of records.
int record_length_of(const QString& name)
{
    const QString file = name.section(u'/', -1);
    for (const data_file_key& key : data_file_key_table())
        if (file.compare(QLatin1String(key.file_name), Qt::CaseInsensitive) == 0)
            return key.record_length;
    for (const staff_file_key& key : staff_file_keys())
        if (file.compare(QLatin1String(key.file_name), Qt::CaseInsensitive) == 0)
            return key.record_length;
    return 0;
}

// Records whose first member is a learner number: every record holds 0 or a whole number, and
// one at least a learner.
bool keyed_by_learner(const QByteArray& bytes, int length)
{
    bool learner = false;
    for (qsizetype at = 0; at + length <= bytes.size(); at += length) {
        const float n = qFromLittleEndian<float>(bytes.constData() + at);
        if (!std::isfinite(n) || n < 0 || n != std::trunc(n) || n > 9999999)
            return false;
        learner = learner || n > 0;
    }
    return learner;
}

QByteArray random_bytes(qsizetype size)
{
    return seeded_random_bytes(size, 129);
}

QByteArray with_learner_numbers(QByteArray bytes, int length, float number)
{
    for (qsizetype at = 0; at + length <= bytes.size(); at += length)
        qToLittleEndian(number, bytes.data() + at);
    return bytes;
}

struct damage_kind {
    const char* label;
    // The damaged bytes, or nothing when the kind does not apply to the file.
    std::function<std::optional<QByteArray>(const QByteArray& bytes, int length)> make;
};

// At least two records of the file's length.
qsizetype records_size(const QByteArray& bytes, int length)
{
    return std::max<qsizetype>(bytes.size() / length, 2) * length;
}

std::optional<QByteArray> numbers(const QByteArray& bytes, int length, float number)
{
    if (!keyed_by_learner(bytes, length))
        return std::nullopt;
    return with_learner_numbers(bytes, length, number);
}

const std::vector<damage_kind>& damage_kinds()
{
    static const std::vector<damage_kind> kinds = {
        {"cut inside a record",
         [](const QByteArray& b, int length) -> std::optional<QByteArray> {
             if (b.size() < length)
                 return std::nullopt;
             return b.left((b.size() / length / 2) * length + length / 2);
         }},
        {"one byte", [](const QByteArray& b, int) { return QByteArray(1, b.isEmpty() ? ' ' : b[0]); }},
        {"random records", [](const QByteArray& b, int length) { return random_bytes(records_size(b, length)); }},
        {"0xFF records",
         [](const QByteArray& b, int length) { return QByteArray(records_size(b, length), char(0xFF)); }},
        {"huge numbers", [](const QByteArray& b, int length) { return numbers(b, length, 3.0e38f); }},
        {"negative numbers", [](const QByteArray& b, int length) { return numbers(b, length, -1001.0f); }},
        {"NaN numbers",
         [](const QByteArray& b, int length) { return numbers(b, length, std::numeric_limits<float>::quiet_NaN()); }},
        {"infinite numbers",
         [](const QByteArray& b, int length) { return numbers(b, length, std::numeric_limits<float>::infinity()); }},
        {"more than 32767 records",
         [](const QByteArray& b, int length) -> std::optional<QByteArray> {
             // Files of long records would take the test's time in copying alone.
             if (b.size() < length || qint64(length) * 32768 > 20'000'000)
                 return std::nullopt;
             QByteArray many;
             many.reserve(qsizetype(length) * 32770);
             const QByteArray records = b.left((b.size() / length) * length);
             while (many.size() < qsizetype(length) * 32768)
                 many += records;
             return many;
         }},
    };
    return kinds;
}

// ---- The sweep.

struct sweep_counts {
    int cases = 0;
    int unchanged = 0;
    int repaired = 0;
    int changed_without_copy = 0;
};

class DamageSweep : public damage_walk_test, public ::testing::WithParamInterface<sweep_part> {
protected:
    static void SetUpTestSuite()
    {
        // The demo school of one grade.
        sample_school_options o = demo_school_options(QString(), year);
        o.grades = {QStringLiteral("12")};
        o.learner_photos = false;
        o.fees = false;
        o.timetable = false;
        o.leaver_settings = false;
        make_master(o);
    }
};

TEST_P(DamageSweep, ADamagedFileIsLeftOrRepairedWithItsCopyAside)
{
    const road& way = GetParam().way;
    const QString folder = GetParam().folder;
    // The road on the undamaged school: the files it opens, and what it writes there.
    QTemporaryDir baseline_dir;
    fresh_root(baseline_dir.path());
    const auto baseline_before = data_root_snapshot::take(baseline_dir.path());
    std::optional<QStringList> opened;
    {
        opened_files watch(baseline_dir.path(), {folder});
        QString fault;
        const auto baseline = walk_in_copy([&](walk_report& r) { walk(way, r); }, fault);
        ASSERT_TRUE(baseline) << fault.toStdString();
        ASSERT_EQ(baseline->reached, destination(way))
            << "the road did not get where it goes: " << baseline->texts.join(u'|').toStdString();
        opened = watch.names();
    }
    ASSERT_TRUE(opened) << "the kernel lost some of the files the road opened";
    const auto baseline_after = data_root_snapshot::take(baseline_dir.path());

    sweep_counts counts;
    QStringList faults;
    // The part's share of the files of records the road opened.
    QStringList swept;
    for (const QString& name : *opened)
        if (record_length_of(name) > 0 && baseline_before.bytes(name))
            swept << name;
    for (qsizetype at = GetParam().shard; at < swept.size(); at += GetParam().shards) {
        const QString& name = swept[at];
        const int length = record_length_of(name);
        const QByteArray* bytes = baseline_before.bytes(name);
        for (const damage_kind& kind : damage_kinds()) {
            const std::optional<QByteArray> damaged = kind.make(*bytes, length);
            if (!damaged)
                continue;
            const QString only = qEnvironmentVariable("TAVRO_DAMAGE_ONLY");
            if (!only.isEmpty() && !(name.section(u'/', -1) + u',' + QLatin1String(kind.label)).startsWith(only))
                continue;
            ++counts.cases;
            QTemporaryDir dir;
            dir.setAutoRemove(!qEnvironmentVariableIsSet("TAVRO_DAMAGE_KEEP"));
            fresh_root(dir.path());
            {
                QFile file(dir.path() + u'/' + name);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
                file.write(*damaged);
            }
            const auto before = data_root_snapshot::take(dir.path());
            QString fault;
            const auto report = walk_in_copy([&](walk_report& r) { walk(way, r); }, fault);
            const QString label = name.section(u'/', -1) + QStringLiteral(", ") + QLatin1String(kind.label);
            if (!report) {
                faults << label + QStringLiteral(": ") + fault;
                continue;
            }
            const auto after = data_root_snapshot::take(dir.path());
            const damage_judgement judged =
                judge_damage({name, {}, &before, &after, &*report, &baseline_before, &baseline_after});
            if (!judged.changed)
                ++counts.unchanged;
            else if (judged.repaired)
                ++counts.repaired;
            if (judged.faults.filter(QStringLiteral(" without a copy aside")).size() > 0)
                ++counts.changed_without_copy;
            if (!judged.faults.isEmpty())
                faults << label + QStringLiteral(": ") + judged.faults.join(QStringLiteral("; "));
            if (qEnvironmentVariableIsSet("TAVRO_DAMAGE_TEXTS"))
                std::cerr << label.toStdString() << " in " << dir.path().toStdString() << " reached " << report->reached.toStdString() << ":\n    "
                          << report->texts.join(QStringLiteral("\n    ")).toStdString() << std::endl;
        }
    }
    std::cout << "[ counts   ] " << ::testing::PrintToString(GetParam()) << ": " << counts.cases
              << " cases, " << counts.unchanged << " unchanged, " << counts.repaired << " repaired with a copy, "
              << counts.changed_without_copy << " changed without one" << std::endl;
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Roads, DamageSweep, ::testing::ValuesIn(sweep_parts()), part_name);

} // namespace

} // namespace tavro::test
