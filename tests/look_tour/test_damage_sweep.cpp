// Every fixed-record file that a read or print road of TAVRO-RUVAVO opens in the grade, family,
// staff and general folders of a small school, and the network file's alternatives under
// QUORIN-LINK's data paths, damaged in each way such a file gets damaged, and the road walked
// over it in a copy of the test process: on the damaged school, again over what that left (the
// next start), and with no room for a repair's copy. Nothing may crash or hang, and after each
// run the damaged file holds the bytes it held before the run, or a numbered copy of those bytes
// is in a save folder and a message named it (the run after such a repair may append the
// records of owners the file holds none of); no other file
// changes but into what the road writes on the undamaged school (the audit trail aside), and a
// file a message says is left as it is holds its bytes. Over damage no file can reveal, the
// program's normal work is all it may do. Each road prints its counts a run.
#include "tests/look_tour/damage_walk.h"
#include "tests/look_tour/look_tour.h"

#include "common/datafiles/key_table.h"
#include "common/marks/grade_position_record.h"
#include "common/marks/marks_record.h"
#include "common/marks/promotion_record.h"
#include "common/marks/subject_allocation_record.h"
#include "common/printing/sk1_merk_leerders.h"
#include "common/records/learner_additional_record.h"
#include "common/records/learner_history_record.h"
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
#include <QElapsedTimer>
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

#include <chrono>
#include <cmath>
#include <iostream>
#include <limits>
#include <map>
#include <memory>

namespace tavro::test {

namespace {

constexpr int year = 2026;

// ---- The roads.

enum class road_kind { learner, report, staff, setup };

struct road {
    const char* label;
    road_kind kind;
    // learner: the browser's page button (0: the learner only); report: the chooser's report;
    // setup: the answer to the network question (0: Enter, "N"; 1: "L").
    int option = 0;
    const char* window = nullptr; // the window the road waits for
    bool looks = false;            // its buttons that show more are pressed before it is left
};

const QString grade_folder = QStringLiteral("KORVANDIS/ADMIN/L1226");
const QString family_folder = QStringLiteral("KORVANDIS/ADMIN/F26");
const QString staff_folder = QStringLiteral("KORVANDIS/STAFF/P2026");
const QString general_folder = QStringLiteral("KORVANDIS/GENERAL/G2026");
const QString settings_folder = QStringLiteral("ProgramData/KORVANDIS");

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
// QUORIN-LINK to its data paths, the network question answered with Enter or "L".
const road setup_network{"QuorinLinkNetwork", road_kind::setup, 0};
const road setup_local{"QuorinLinkLocal", road_kind::setup, 1};

// Where a road that gets where it goes ends up.
QString destination(const road& way)
{
    if (way.kind == road_kind::setup)
        return QStringLiteral("data paths");
    return way.kind == road_kind::staff ? QStringLiteral("staff browser") : QLatin1String(way.label);
}

const road learner_roads[] = {grade_list, academic_load, marks_sheet, mark_lists, class_lists, profiles, attendance};

std::vector<sweep_part> sweep_parts()
{
    std::vector<sweep_part> parts;
    constexpr int grade_shards = 4;
    for (const road& way : learner_roads) {
        for (int shard = 0; shard < grade_shards; ++shard)
            parts.push_back({way, grade_folder, shard, grade_shards});
        for (const QString& folder : {family_folder, general_folder})
            parts.push_back({way, folder});
    }
    for (const QString& folder : {staff_folder, general_folder})
        parts.push_back({staff_browser, folder});
    for (const road& way : {setup_network, setup_local})
        parts.push_back({way, settings_folder});
    return parts;
}

// A share of a folder's files and the roads over it: each file and damage gets its second run
// and its refused copy on one of the roads that open the file.
struct across_part {
    std::vector<road> ways;
    QString folder;
    int shard = 0;
    int shards = 1;
};

std::vector<across_part> across_parts()
{
    const std::vector<road> learner(std::begin(learner_roads), std::end(learner_roads));
    std::vector<road> general = learner;
    general.push_back(staff_browser);
    std::vector<across_part> parts;
    constexpr int grade_shards = 8;
    for (int shard = 0; shard < grade_shards; ++shard)
        parts.push_back({learner, grade_folder, shard, grade_shards});
    parts.push_back({learner, family_folder});
    parts.push_back({general, general_folder});
    parts.push_back({{staff_browser}, staff_folder});
    parts.push_back({{setup_network, setup_local}, settings_folder});
    return parts;
}

const char* folder_name(const QString& f)
{
    return f == grade_folder      ? "Grade"
           : f == family_folder   ? "Family"
           : f == staff_folder    ? "Staff"
           : f == settings_folder ? "Settings"
                                  : "General";
}

std::string shard_name(int shard, int shards)
{
    return shards > 1 ? std::to_string(shard + 1) + "Of" + std::to_string(shards) : std::string();
}

std::string part_name(const ::testing::TestParamInfo<sweep_part>& info)
{
    return std::string(info.param.way.label) + "Over" + folder_name(info.param.folder) +
           shard_name(info.param.shard, info.param.shards);
}

std::string across_name(const ::testing::TestParamInfo<across_part>& info)
{
    return folder_name(info.param.folder) + shard_name(info.param.shard, info.param.shards);
}

void PrintTo(const across_part& part, std::ostream* out)
{
    *out << "roads over " << part.folder.toStdString();
    if (part.shards > 1)
        *out << ", part " << part.shard + 1 << " of " << part.shards;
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
    if (way.kind == road_kind::setup) {
        walk_quorin_link(false, way.option == 0 ? QStringLiteral("N") : QStringLiteral("L"), report);
        return;
    }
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

// Hands every event the watch holds to the callback, until none is left; false when the
// callback asks to stop.
template <typename Callback>
bool for_each_event(int fd, Callback&& callback)
{
    alignas(inotify_event) char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got <= 0)
            return true;
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (!callback(*event))
                return false;
            at += ssize_t(sizeof(inotify_event)) + event->len;
        }
    }
}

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
        const bool whole = for_each_event(m_fd, [&](const inotify_event& event) {
            if (event.mask & IN_Q_OVERFLOW)
                return false;
            if (event.len > 0 && !(event.mask & IN_ISDIR))
                names.insert(m_folders.value(event.wd) + u'/' + QFile::decodeName(event.name));
            return true;
        });
        if (!whole)
            return std::nullopt;
        QStringList sorted(names.begin(), names.end());
        sorted.sort();
        return sorted;
    }

private:
    int m_fd;
    QHash<int, QString> m_folders;
};

// Whether a run touched a folder's save folder: made it, or made, opened, changed or removed
// anything in it. A run that did not has nothing a refused copy could change.
class save_watch {
public:
    save_watch(const QString& folder) : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        constexpr uint32_t entries = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
        ::inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), entries);
        ::inotify_add_watch(m_fd, QFile::encodeName(folder + QStringLiteral("/save")).constData(),
                            entries | IN_OPEN | IN_MODIFY | IN_ATTRIB | IN_DELETE_SELF);
    }
    ~save_watch() { ::close(m_fd); }
    save_watch(const save_watch&) = delete;
    save_watch& operator=(const save_watch&) = delete;

    bool touched()
    {
        bool touched = false;
        for_each_event(m_fd, [&](const inotify_event& event) {
            // An event in the folder itself counts only for the save folder's name.
            const QString name = event.len > 0 ? QFile::decodeName(event.name) : QString();
            if ((event.mask & IN_Q_OVERFLOW) || event.wd != 1 || name.compare(u"save", Qt::CaseInsensitive) == 0)
                touched = true;
            return true;
        });
        return touched;
    }

private:
    int m_fd;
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

bool is_staff_file(const QString& name)
{
    const QString file = name.section(u'/', -1);
    return std::any_of(staff_file_keys().begin(), staff_file_keys().end(), [&](const staff_file_key& key) {
        return file.compare(QLatin1String(key.file_name), Qt::CaseInsensitive) == 0;
    });
}

// What the records of a file are keyed on: a learner number (a float at the start of each
// record: 0 or a whole number, one at least a learner) or a staff file's post number (its first
// five bytes: capitals, digits and blanks, one at least a post).
enum class key_kind { none, learner, post };

constexpr int post_length = 5;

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

bool keyed_by_post(const QByteArray& bytes, int length)
{
    bool post = false;
    for (qsizetype at = 0; at + length <= bytes.size(); at += length) {
        const QByteArray key = bytes.mid(at, post_length);
        if (!std::all_of(key.begin(), key.end(), [](char c) { return c == ' ' || std::isdigit(uchar(c)) || std::isupper(uchar(c)); }))
            return false;
        post = post || !key.trimmed().isEmpty();
    }
    return post;
}

key_kind key_of(const QString& name, const QByteArray& bytes, int length)
{
    if (length >= 4 && keyed_by_learner(bytes, length))
        return key_kind::learner;
    if (length >= post_length && is_staff_file(name) && keyed_by_post(bytes, length))
        return key_kind::post;
    return key_kind::none;
}

struct damage_kind {
    const char* label;
    // The damaged bytes, or nothing when the kind does not apply to the file.
    std::function<std::optional<QByteArray>(const QByteArray& bytes, int length, key_kind key)> make;
};

// At least two records of the file's length.
qsizetype records_size(const QByteArray& bytes, int length)
{
    return std::max<qsizetype>(bytes.size() / length, 2) * length;
}

QByteArray random_bytes(qsizetype size, quint32 seed = 129)
{
    return seeded_random_bytes(size, seed);
}

// Random capitals, digits and blanks: texts that read as texts, numbers that are numbers (a
// float of such bytes is finite and positive), so the records pass a check for what no
// program writes.
QByteArray printable_random_bytes(qsizetype size)
{
    static const QByteArray alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ";
    QByteArray bytes = random_bytes(size, 140);
    for (char& c : bytes)
        c = alphabet[uchar(c) % alphabet.size()];
    return bytes;
}

// Every record's key made the learner number, or the post number (nothing: the kind has no
// post number).
std::optional<QByteArray> numbers(QByteArray bytes, int length, key_kind key, float learner, const char* post)
{
    if (key == key_kind::none || (key == key_kind::post && !post))
        return std::nullopt;
    for (qsizetype at = 0; at + length <= bytes.size(); at += length) {
        if (key == key_kind::learner)
            qToLittleEndian(learner, bytes.data() + at);
        else
            bytes.replace(at, post_length, QByteArray(post).leftJustified(post_length, ' '));
    }
    return bytes;
}

// Every record keyed on the next learner or post the file holds: readable keys, all of them
// another's.
std::optional<QByteArray> anothers_numbers(QByteArray bytes, int length, key_kind key)
{
    if (key == key_kind::none)
        return std::nullopt;
    const int size = key == key_kind::learner ? 4 : post_length;
    const QByteArray blank = key == key_kind::learner ? QByteArray(4, '\0') : QByteArray(post_length, ' ');
    QList<QByteArray> keys;
    for (qsizetype at = 0; at + length <= bytes.size(); at += length)
        if (const QByteArray k = bytes.mid(at, size); k != blank && !keys.contains(k))
            keys << k;
    if (keys.size() < 2)
        return std::nullopt;
    for (qsizetype at = 0; at + length <= bytes.size(); at += length)
        if (const qsizetype i = keys.indexOf(bytes.mid(at, size)); i >= 0)
            bytes.replace(at, size, keys[(i + 1) % keys.size()]);
    return bytes;
}

const std::vector<damage_kind>& damage_kinds()
{
    static const std::vector<damage_kind> kinds = {
        {"cut inside a record",
         [](const QByteArray& b, int length, key_kind) -> std::optional<QByteArray> {
             if (b.size() < length)
                 return std::nullopt;
             return b.left((b.size() / length / 2) * length + length / 2);
         }},
        {"one byte", [](const QByteArray& b, int, key_kind) { return QByteArray(1, b.isEmpty() ? ' ' : b[0]); }},
        {"random records", [](const QByteArray& b, int length, key_kind) { return random_bytes(records_size(b, length)); }},
        // The first, a middle and the last record of random bytes, the others whole.
        {"three random records",
         [](const QByteArray& b, int length, key_kind) -> std::optional<QByteArray> {
             const qsizetype count = b.size() / length;
             if (count < 3)
                 return std::nullopt;
             QByteArray damaged = b;
             for (const qsizetype record : {qsizetype(0), count / 2, count - 1})
                 damaged.replace(record * length, length, random_bytes(length, quint32(140 + record)));
             return damaged;
         }},
        {"printable random records",
         [](const QByteArray& b, int length, key_kind) { return printable_random_bytes(records_size(b, length)); }},
        {"0xFF records",
         [](const QByteArray& b, int length, key_kind) { return QByteArray(records_size(b, length), char(0xFF)); }},
        {"huge numbers", [](const QByteArray& b, int length, key_kind key) { return numbers(b, length, key, 3.0e38f, nullptr); }},
        {"all nines", [](const QByteArray& b, int length, key_kind key) { return numbers(b, length, key, 9999999.0f, "99999"); }},
        {"negative numbers", [](const QByteArray& b, int length, key_kind key) { return numbers(b, length, key, -1001.0f, "-1"); }},
        {"another's numbers", [](const QByteArray& b, int length, key_kind key) { return anothers_numbers(b, length, key); }},
        {"NaN numbers",
         [](const QByteArray& b, int length, key_kind key) {
             return numbers(b, length, key, std::numeric_limits<float>::quiet_NaN(), nullptr);
         }},
        {"infinite numbers",
         [](const QByteArray& b, int length, key_kind key) {
             return numbers(b, length, key, std::numeric_limits<float>::infinity(), nullptr);
         }},
        {"more than 32767 records",
         [](const QByteArray& b, int length, key_kind) -> std::optional<QByteArray> {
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

// The network file's alternatives are settings texts of whole lines.
const std::vector<damage_kind>& text_damage_kinds()
{
    static const std::vector<damage_kind> kinds = {
        {"random bytes", [](const QByteArray& b, int, key_kind) { return random_bytes(std::max<qsizetype>(b.size(), 600)); }},
        {"cut inside a line",
         [](const QByteArray& b, int, key_kind) -> std::optional<QByteArray> {
             const qsizetype end = b.indexOf('\n', b.size() / 2);
             if (end < 2)
                 return std::nullopt;
             return b.left(end - 2);
         }},
        {"padded with NUL bytes", [](const QByteArray& b, int, key_kind) { return b + QByteArray(4096, '\0'); }},
        {"0xFF bytes", [](const QByteArray& b, int, key_kind) { return QByteArray(std::max<qsizetype>(b.size(), 600), char(0xFF)); }},
    };
    return kinds;
}

// ---- The sweep.

// A case is walked three ways: on the damaged school, then once more on what that left (the
// next start of the program), and on the damaged school once more with the damaged file's save
// folder taken by a file, so that no repair can keep a copy. Every case gets its first run; the
// other two each file and damage get once, on one of the roads that open the file, or every
// case with TAVRO_DAMAGE_FULL set: all three on every road take too long for each test run.
enum class run { first, second, copy_refused };
constexpr run runs[] = {run::first, run::second, run::copy_refused};

const char* run_label(run r)
{
    return r == run::first ? "first run" : r == run::second ? "second run" : "copy refused";
}

// Cases seen to fail (in a full sweep) while their mend is under way, keyed "<road>: <file>,
// <damage>, <run>", each with what mends it. One that passes is said, to be taken out.
const std::map<QString, const char*>& known_failures()
{
    // clang-format off
    static const std::map<QString, const char*> known = {};
    // clang-format on
    return known;
}

// Damage kinds no file can reveal, with the reason: over them the program can only do its
// normal work, and is judged by that (only_normal_work), not as a mend under way.
const std::map<std::string, const char*>& unrevealed_damage()
{
    static const std::map<std::string, const char*> kinds = {
        {"another's numbers",
         "every key moved to the next real owner's reads, is unique and is a real owner's, and no record carries a "
         "witness of its owner (a marks record holds a learner, a subject and marks; a promotion record a learner, "
         "verdicts, overrides and dates): the file reads as one after a subject change"},
    };
    return kinds;
}

struct sweep_counts {
    int cases = 0;
    int unchanged = 0;
    int repaired = 0;
    int changed_without_copy = 0;
    int filled = 0; // grown by the fill of owners a repair took, the run after it
    int normal_work = 0; // changed by the normal work over keys that read as another owner's

    // A case judged; one that crashed or hung is a case only. `unrevealed`: its damage is one
    // no file reveals.
    void add(const damage_judgement* judged, bool unrevealed)
    {
        ++cases;
        if (!judged)
            return;
        unchanged += judged->changed ? 0 : 1;
        repaired += judged->repaired ? 1 : 0;
        changed_without_copy += judged->changed_without_copy ? 1 : 0;
        (unrevealed ? normal_work : filled) += judged->stored || judged->others_filled ? 1 : 0;
    }
};

std::ostream& operator<<(std::ostream& out, const sweep_counts& n)
{
    return out << n.cases << " cases, " << n.unchanged << " unchanged, " << n.repaired << " repaired with a true copy, "
               << n.changed_without_copy << " changed without one, " << n.filled
               << " grown by the fill of owners a repair took, " << n.normal_work
               << " normal work over keys that read as another owner's";
}

// ---- A later run's fill after a repair.

template <typename Record>
QByteArray bytes_of_record(const Record& r)
{
    return QByteArray(reinterpret_cast<const char*>(&r), qsizetype(sizeof r));
}

// The record a road appends for an owner the file holds no record of: blank but for the
// owner's key (the record's first key_length bytes).
struct owner_fill {
    const char* file;
    int key_length;
    QByteArray blank;
};

const owner_fill* owner_fill_of(const QString& name)
{
    static const std::vector<owner_fill> fills = [] {
        auto promotion = zeroed_record<promotion_record>();
        blank_members(promotion, &promotion_record::system_verdict, &promotion_record::override_verdict);
        auto marks = zeroed_record<marks_record>();
        blank_members(marks, &marks_record::PD_VAK_NR, &marks_record::PD_PNT, &marks_record::PD_P_S, &marks_record::PD_FE);
        // Of the grade and year the walks open.
        auto additional = blank_learner_additional_record();
        additional.grade.set(u"12");
        additional.year.set(QString::number(year));
        return std::vector<owner_fill>{
            {"Ppl_hst_random.txt", 4, bytes_of_record(blank_learner_history_record())},
            {"Ppl_pig_random.txt", 4, bytes_of_record(zeroed_record<grade_position_record>())},
            {"Ppl_prom_random.txt", 4, bytes_of_record(promotion)},
            // A learner's subject: the learner number and the subject code.
            {"pnt_dta_random.txt", int(offsetof(marks_record, PD_PNT)), bytes_of_record(marks)},
            {"vak_dta_random.txt", 4, bytes_of_record(blank_subject_allocation_record())},
            {"Ppl_add_random.txt", 4, bytes_of_record(additional)},
        };
    }();
    const QString file = name.section(u'/', -1);
    for (const owner_fill& fill : fills)
        if (file.compare(QLatin1String(fill.file), Qt::CaseInsensitive) == 0)
            return &fill;
    return nullptr;
}

// The last record of the key in a file of whole records (a later promotion record replaces an
// earlier one); nothing when the file holds none.
std::optional<QByteArray> last_record_of(const QByteArray& bytes, qsizetype length, const QByteArray& key)
{
    std::optional<QByteArray> found;
    for (qsizetype at = 0; at + length <= bytes.size(); at += length)
        if (bytes.mid(at, key.size()) == key)
            found = bytes.mid(at, length);
    return found;
}

constexpr qsizetype verdicts_at = offsetof(promotion_record, system_verdict);
constexpr qsizetype overrides_at = offsetof(promotion_record, override_verdict);
constexpr qsizetype dates_at = offsetof(promotion_record, verdict_date);

bool is_promotion_file(const QString& name)
{
    return name.endsWith(QLatin1String("/Ppl_prom_random.txt"), Qt::CaseInsensitive) ||
           name.compare(QLatin1String("Ppl_prom_random.txt"), Qt::CaseInsensitive) == 0;
}

// Whether an appended promotion record is the verdict run's normal work for a learner with no
// record: no override (nothing a user chose), and the verdicts and dates the same road leaves
// in that learner's record on the undamaged school, whose marks the damage did not touch.
bool verdicts_as_undamaged(const QByteArray& record, const QByteArray& blank, const QByteArray* undamaged)
{
    if (!undamaged || record.mid(overrides_at, dates_at - overrides_at) != blank.mid(overrides_at, dates_at - overrides_at))
        return false;
    const std::optional<QByteArray> same = last_record_of(*undamaged, record.size(), record.left(verdicts_at));
    return same && record.mid(verdicts_at, overrides_at - verdicts_at) == same->mid(verdicts_at, overrides_at - verdicts_at) &&
           record.mid(dates_at) == same->mid(dates_at);
}

// Whether a run grew the file only by the normal fill of owners it holds no record of. After a
// repair that kept a true copy (the damaged bytes kept, the owners the repair took named), the
// next start finds those owners without a record and appends each its blank one, or, in the
// promotion file, the verdicts of the learner's own marks as on the undamaged school
// (`undamaged`: the file as the same road leaves it there): that loses nothing. Anything more
// (a byte of the file changed, a part record, an owner the file held, a record holding more than
// that fill, such as a verdict from blanked marks or an override) may.
bool grown_only_by_owner_fill(const QString& name, const QByteArray& old, const QByteArray& now,
                              const QByteArray* undamaged = nullptr)
{
    const owner_fill* fill = owner_fill_of(name);
    const qsizetype length = record_length_of(name);
    if (!fill || length != fill->blank.size() || old.size() % length != 0 || now.size() <= old.size() ||
        now.size() % length != 0 || !now.startsWith(old))
        return false;
    QSet<QByteArray> held;
    for (qsizetype at = 0; at < now.size(); at += length) {
        const QByteArray record = now.mid(at, length);
        const QByteArray key = record.left(fill->key_length);
        if (at >= old.size()) {
            const float owner = qFromLittleEndian<float>(key.constData());
            if (!std::isfinite(owner) || owner <= 0 || held.contains(key))
                return false;
            if (record.mid(fill->key_length) != fill->blank.mid(fill->key_length) &&
                !(is_promotion_file(name) && verdicts_as_undamaged(record, fill->blank, undamaged)))
                return false;
        }
        held.insert(key);
    }
    return true;
}

// Whether a run changed a file only by its normal work on fields it owns: blank fill records
// appended, once each, for owners the file held no record of, and in the promotion file the
// system verdicts and dates of its records written anew. A kept byte of another field (a mark,
// an override, a key), a record cut or a fill holding more than the blank stays a fault.
bool only_normal_work(const QString& name, const QByteArray& old, const QByteArray& now)
{
    const owner_fill* fill = owner_fill_of(name);
    const qsizetype length = record_length_of(name);
    if (!fill || length != fill->blank.size() || old.size() % length != 0 || now.size() % length != 0 ||
        now.size() < old.size())
        return false;
    QSet<QByteArray> held;
    for (qsizetype at = 0; at < now.size(); at += length) {
        const QByteArray record = now.mid(at, length);
        const QByteArray key = record.left(fill->key_length);
        if (at < old.size()) {
            const QByteArray was = old.mid(at, length);
            if (record != was && !(is_promotion_file(name) && record.left(verdicts_at) == was.left(verdicts_at) &&
                                   record.mid(overrides_at, dates_at - overrides_at) ==
                                       was.mid(overrides_at, dates_at - overrides_at)))
                return false;
        } else {
            const float owner = qFromLittleEndian<float>(key.constData());
            if (!std::isfinite(owner) || owner <= 0 || held.contains(key) ||
                record.mid(fill->key_length) != fill->blank.mid(fill->key_length))
                return false;
        }
        held.insert(key);
    }
    return true;
}

// Whether a run left the school as it found it: the same folders, and every file with the same
// bytes and stamp but the audit trail (which only grows) and the lock file (its bytes).
bool same_school(const data_root_snapshot& before, const data_root_snapshot& after)
{
    if (before.folders() != after.folders())
        return false;
    for (const QString& name : changed_names(before, after)) {
        if (name.endsWith(u"/Audit_Trail.txt") && after.bytes(name) && before.bytes(name) &&
            after.bytes(name)->startsWith(*before.bytes(name)))
            continue;
        if (name.endsWith(u"/user_lock_record.txt") && after.bytes(name) && before.bytes(name) &&
            *after.bytes(name) == *before.bytes(name))
            continue;
        return false;
    }
    return true;
}

// A save folder that is a file: no repair of a file in the folder can keep its copy.
bool block_save_folder(const QString& root, const QString& folder)
{
    const QString save = root + u'/' + folder + QStringLiteral("/save");
    QDir(save).removeRecursively();
    QFile file(save);
    return file.open(QIODevice::WriteOnly) && file.write("IN THE WAY\r\n") > 0;
}

bool full_sweep()
{
    return qEnvironmentVariableIsSet("TAVRO_DAMAGE_FULL") || qEnvironmentVariableIsSet("TAVRO_DAMAGE_EVERY_RUN");
}

// What a road does on the undamaged school: the files of records it opens, and what it leaves
// on the first run, the next start and with the copy refused (the last two when first needed).
struct road_baseline {
    road way;
    data_root_snapshot before;
    data_root_snapshot after;
    std::optional<data_root_snapshot> again;
    std::optional<data_root_snapshot> refused_before;
    std::optional<data_root_snapshot> refused_after;
    QStringList swept;
    std::unique_ptr<QTemporaryDir> after_dir; // what the first run left
};

// Walks damaged copies of one start school over the roads of a folder and judges each run.
class sweeper {
public:
    explicit sweeper(QString folder, const std::function<void(const QString&, const QString&)>& fresh_root)
        : m_folder(std::move(folder)), m_fresh_root(fresh_root)
    {
    }

    // The school each case starts from: QUORIN-LINK's roads find the network file's
    // alternatives that its first start makes. False, with the fault, when it could not be made.
    bool make_start(bool setup, QString& fault)
    {
        m_fresh_root(m_start_dir.path(), QString());
        if (setup && !walk_once(setup_network, fault))
            return false;
        return true;
    }

    // The road's first run on the undamaged school; nothing, with the fault, when it failed.
    road_baseline* baseline(const road& way, QString& fault)
    {
        auto b = std::make_unique<road_baseline>();
        b->way = way;
        b->after_dir = std::make_unique<QTemporaryDir>();
        b->after_dir->setAutoRemove(!qEnvironmentVariableIsSet("TAVRO_DAMAGE_KEEP"));
        const QString dir = b->after_dir->path();
        m_fresh_root(dir, start());
        b->before = data_root_snapshot::take(dir);
        std::optional<QStringList> opened;
        {
            opened_files watch(dir, {m_folder});
            const auto report = walk_once(way, fault);
            if (!report)
                return nullptr;
            if (report->reached != destination(way)) {
                fault = QStringLiteral("%1 did not get where it goes: %2")
                            .arg(QLatin1String(way.label), report->texts.join(u'|'));
                return nullptr;
            }
            opened = watch.names();
        }
        if (!opened) {
            fault = QStringLiteral("the kernel lost some of the files the road opened");
            return nullptr;
        }
        b->after = data_root_snapshot::take(dir);
        // QUORIN-LINK's roads take the network file's alternatives.
        if (way.kind == road_kind::setup) {
            b->swept = {settings_folder + QStringLiteral("/network.ntw"), settings_folder + QStringLiteral("/network.lcl")};
        } else {
            for (const QString& name : *opened)
                if (record_length_of(name) > 0 && b->before.bytes(name))
                    b->swept << name;
        }
        m_baselines.push_back(std::move(b));
        return m_baselines.back().get();
    }

    // Walks the case's first run, judged when `first` is set, and its second run and refused
    // copy when `others` is set.
    void sweep(road_baseline& b, const QString& name, const damage_kind& kind, const QByteArray& damaged, bool first,
               bool others)
    {
        const QString label = name.section(u'/', -1) + QStringLiteral(", ") + QLatin1String(kind.label);
        const bool unrevealed = unrevealed_damage().count(kind.label) > 0;
        const auto normal_work = [name](const QByteArray* old, const QByteArray& now) {
            return old && only_normal_work(name, *old, now);
        };
        // Before the case's school is made: each walk runs on the school made last.
        if (others) {
            baseline_again(b);
            refused_baseline(b);
        }
        bool save_touched = true;
        const auto damaged_root = [&](QTemporaryDir& dir) {
            dir.setAutoRemove(!qEnvironmentVariableIsSet("TAVRO_DAMAGE_KEEP"));
            m_fresh_root(dir.path(), start());
            QFile file(dir.path() + u'/' + name);
            return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(damaged) == damaged.size();
        };
        const bool every_run = qEnvironmentVariableIsSet("TAVRO_DAMAGE_EVERY_RUN");
        {
            QTemporaryDir dir;
            if (!damaged_root(dir)) {
                m_faults << label + QStringLiteral(": the damaged file could not be written");
                return;
            }
            const auto before = data_root_snapshot::take(dir.path());
            QString fault;
            std::optional<walk_report> report;
            {
                save_watch watch(dir.path() + u'/' + m_folder);
                report = walk_once(b.way, fault);
                save_touched = watch.touched();
            }
            const auto after = data_root_snapshot::take(dir.path());
            damage_case c{name, {}, &before, &after, report ? &*report : nullptr, &b.before, &b.after,
                          users_choices()};
            if (unrevealed) {
                c.stores = normal_work;
                c.fills_other = only_normal_work;
            }
            if (first)
                judge(b.way, label, run::first, report ? &*report : nullptr, fault, c, unrevealed);
            if (!others)
                return;
            // The next start walks the same road over what the first left. A first run that
            // left every file of the school as it found them (the audit trail grows, the lock
            // file is written back; neither is read for anything but locks) left the next
            // start the same school: that start is the first run again, judged as it was.
            if (report && same_school(before, after) && !every_run) {
                ++m_replayed_second;
                judge(b.way, label, run::second, &*report, fault, c, unrevealed);
            } else if (report) {
                const auto again = walk_once(b.way, fault);
                const auto after_again = data_root_snapshot::take(dir.path());
                damage_case second{name, {}, &after, &after_again, again ? &*again : nullptr, &b.after, &*b.again,
                                   users_choices()};
                // The fill of owners the first run's repair took, only after a true copy; the
                // normal work over damage no file reveals.
                if (const bool repaired = judge_damage(c).repaired; repaired || unrevealed) {
                    second.stores = [=, undamaged = b.again->bytes(name)](const QByteArray* old, const QByteArray& now) {
                        return old && ((repaired && grown_only_by_owner_fill(name, *old, now, undamaged)) ||
                                       (unrevealed && only_normal_work(name, *old, now)));
                    };
                }
                if (unrevealed)
                    second.fills_other = only_normal_work;
                judge(b.way, label, run::second, again ? &*again : nullptr, fault, second, unrevealed);
            }
            // A first run that never touched the save folder kept no copy and tried none:
            // with the folder taken it runs the same, and is judged again as refused.
            if (report && !save_touched && !every_run) {
                ++m_replayed_refused;
                judge(b.way, label, run::copy_refused, &*report, fault, c, unrevealed);
                return;
            }
        }
        QTemporaryDir dir;
        if (!damaged_root(dir) || !block_save_folder(dir.path(), m_folder)) {
            m_faults << label + QStringLiteral(": the save folder could not be taken");
            return;
        }
        const auto before = data_root_snapshot::take(dir.path());
        QString fault;
        const auto report = walk_once(b.way, fault);
        const auto after = data_root_snapshot::take(dir.path());
        damage_case refused{name, {}, &before, &after, report ? &*report : nullptr, &*b.refused_before,
                            &*b.refused_after, users_choices()};
        if (unrevealed) {
            refused.stores = normal_work;
            refused.fills_other = only_normal_work;
        }
        judge(b.way, label, run::copy_refused, report ? &*report : nullptr, fault, refused, unrevealed);
    }

    // The counts of each run judged, the known failures met, the known cases that passed, and
    // the faults: nothing but known failures may remain.
    QStringList finish(const std::string& part, std::chrono::seconds took) const
    {
        for (const run r : runs) {
            const auto it = m_counts.find(r);
            if (it == m_counts.end())
                continue;
            std::cout << "[ counts   ] " << part << ", " << run_label(r) << ": " << it->second << std::endl;
        }
        // The full sweep's counts by damage kind too.
        if (full_sweep())
            for (const auto& [run_and_kind, n] : m_kind_counts)
                std::cout << "[ by kind  ] " << part << ", " << run_label(run_and_kind.first) << ", "
                          << run_and_kind.second << ": " << n << std::endl;
        std::cout << "[ took     ] " << took.count() << " s; " << m_replayed_second << " second runs and "
                  << m_replayed_refused << " refused runs were the first run again" << std::endl;
        return m_faults;
    }

private:
    QString start() const { return m_start_dir.path(); }

    std::optional<walk_report> walk_once(const road& way, QString& fault)
    {
        return walk_in_copy([&](walk_report& r) { walk(way, r); }, fault);
    }

    // The undamaged school's next start, over what its first run left.
    void baseline_again(road_baseline& b)
    {
        if (b.again)
            return;
        QTemporaryDir dir;
        m_fresh_root(dir.path(), b.after_dir->path());
        QString fault;
        if (!walk_once(b.way, fault))
            m_faults << QStringLiteral("%1's next start on the undamaged school: %2").arg(QLatin1String(b.way.label), fault);
        b.again = data_root_snapshot::take(dir.path());
    }

    // The undamaged school with the save folder taken.
    void refused_baseline(road_baseline& b)
    {
        if (b.refused_before)
            return;
        QTemporaryDir dir;
        m_fresh_root(dir.path(), start());
        block_save_folder(dir.path(), m_folder);
        b.refused_before = data_root_snapshot::take(dir.path());
        QString fault;
        if (!walk_once(b.way, fault))
            m_faults << QStringLiteral("%1 with the copy refused on the undamaged school: %2").arg(QLatin1String(b.way.label), fault);
        b.refused_after = data_root_snapshot::take(dir.path());
    }

    // The mark-list run's options store what its user chose among what the chooser showed.
    static QStringList users_choices() { return {QStringLiteral("*/ks_opsies.*")}; }

    void judge(const road& way, const QString& label, run r, const walk_report* report, const QString& fault,
               const damage_case& c, bool unrevealed)
    {
        const QString key = QLatin1String(way.label) + QStringLiteral(": ") + label + QStringLiteral(", ") +
                            QLatin1String(run_label(r));
        QStringList found;
        std::optional<damage_judgement> judged;
        if (report)
            judged = judge_damage(c);
        m_counts[r].add(judged ? &*judged : nullptr, unrevealed);
        m_kind_counts[{r, label.section(QStringLiteral(", "), 1).toStdString()}].add(judged ? &*judged : nullptr,
                                                                                   unrevealed);
        if (!report) {
            found << fault;
        } else {
            found << judged->faults;
            if (qEnvironmentVariableIsSet("TAVRO_DAMAGE_TEXTS"))
                std::cerr << key.toStdString() << " reached " << report->reached.toStdString() << ":\n    "
                          << report->texts.join(QStringLiteral("\n    ")).toStdString() << std::endl;
        }
        const auto known = known_failures().find(key);
        if (found.isEmpty()) {
            if (known != known_failures().end())
                std::cout << "[ mended   ] " << key.toStdString() << " (" << known->second
                          << ") passes: take it from the list" << std::endl;
            return;
        }
        if (known != known_failures().end())
            std::cout << "[ known    ] " << key.toStdString() << " (" << known->second
                      << "): " << found.join(QStringLiteral("; ")).toStdString() << std::endl;
        else
            m_faults << key + QStringLiteral(": ") + found.join(QStringLiteral("; "));
    }

    QString m_folder;
    std::function<void(const QString&, const QString&)> m_fresh_root;
    QTemporaryDir m_start_dir;
    std::vector<std::unique_ptr<road_baseline>> m_baselines;
    std::map<run, sweep_counts> m_counts;
    std::map<std::pair<run, std::string>, sweep_counts> m_kind_counts;
    QStringList m_faults;
    int m_replayed_second = 0;
    int m_replayed_refused = 0;
};

// The damage kinds that apply to a file: its label and damaged bytes each.
std::vector<std::pair<const damage_kind*, QByteArray>> damages_of(const QString& name, const QByteArray& bytes)
{
    const int length = record_length_of(name);
    const key_kind key = length > 0 ? key_of(name, bytes, length) : key_kind::none;
    const QString only = qEnvironmentVariable("TAVRO_DAMAGE_ONLY");
    std::vector<std::pair<const damage_kind*, QByteArray>> damages;
    for (const damage_kind& kind : length > 0 ? damage_kinds() : text_damage_kinds()) {
        std::optional<QByteArray> damaged = kind.make(bytes, length, key);
        if (!damaged)
            continue;
        if (!only.isEmpty() && !(name.section(u'/', -1) + u',' + QLatin1String(kind.label)).startsWith(only))
            continue;
        damages.emplace_back(&kind, std::move(*damaged));
    }
    return damages;
}

class damage_sweep_test : public damage_walk_test {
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
    static void copy_root(const QString& root, const QString& from) { fresh_root(root, from); }
};

// Records as the judge tests' files hold them: a learner's blank history, one subject's marks
// with a first-cycle mark, and promotion verdicts with an override and a date.
QByteArray history_of(float learner)
{
    auto r = blank_learner_history_record();
    r.PH_T_NR = learner;
    return bytes_of_record(r);
}

QByteArray marks_of(float learner, const char* subject, const char* mark = "")
{
    auto r = zeroed_record<marks_record>();
    blank_members(r, &marks_record::PD_VAK_NR, &marks_record::PD_PNT, &marks_record::PD_P_S, &marks_record::PD_FE);
    r.PD_T_NR = learner;
    r.PD_VAK_NR.set(QString::fromLatin1(subject));
    r.PD_PNT[1].set(QString::fromLatin1(mark));
    return bytes_of_record(r);
}

QByteArray verdicts_of(float learner, const char* verdict, const char* chosen = "", double date = 0)
{
    auto r = zeroed_record<promotion_record>();
    blank_members(r, &promotion_record::system_verdict, &promotion_record::override_verdict);
    r.PP_T_NR = learner;
    r.system_verdict[1].set(QString::fromLatin1(verdict));
    r.override_verdict[2].set(QString::fromLatin1(chosen));
    r.verdict_date.set(3, date);
    return bytes_of_record(r);
}

// The next start's fill after a repair passes the judge only as blank records, appended, of
// owners the file held no record of; in the promotion file also as the verdicts and dates the
// undamaged school's same road stores for that learner, with no override.
TEST(DamageSweepJudge, ALaterRunsFillPassesOnlyAsBlankRecordsOfOwnersTheFileLacked)
{
    // Files as a repair leaves them: a freed record and one it kept.
    const QByteArray kept_history = history_of(0) + history_of(1001);
    QByteArray changed_history = kept_history;
    changed_history[4] = 'X';
    QByteArray marked = marks_of(1001, "ENG");
    marked[9] = '7';
    const QByteArray kept_marks = marks_of(0, "AFR") + marks_of(1001, "AFR");
    const QByteArray kept_verdicts = verdicts_of(1001, "P");
    // The same road on the undamaged school: 1002's verdicts from his own marks, a date, and an
    // override of 1003 the damage took; 1002 once more before, replaced by his later record.
    const QByteArray undamaged = verdicts_of(1002, "NP") + verdicts_of(1001, "P") + verdicts_of(1002, "P", "", 46000) +
                                 verdicts_of(1003, "P", "NP");
    QByteArray changed_verdicts = kept_verdicts;
    changed_verdicts[5] = 'N';
    const struct {
        const char* label;
        const char* file;
        QByteArray old;
        QByteArray now;
        bool passes;
        const QByteArray* undamaged = nullptr;
    } cases[] = {
        {"blank records of two learners it lacked", "Ppl_hst_random.txt", kept_history, kept_history + history_of(1002) + history_of(1003), true},
        {"a blank mark record of another subject", "pnt_dta_random.txt", kept_marks, kept_marks + marks_of(1001, "ENG"), true},
        {"a blank promotion record of a learner it lacked", "Ppl_prom_random.txt", kept_verdicts, kept_verdicts + verdicts_of(1002, ""), true},
        {"a byte of a kept record changed", "Ppl_hst_random.txt", kept_history, changed_history + history_of(1002), false},
        {"a part record", "Ppl_hst_random.txt", kept_history, kept_history + history_of(1002).left(40), false},
        {"a learner the file held", "Ppl_hst_random.txt", kept_history, kept_history + history_of(1001), false},
        {"a subject of a learner the file held", "pnt_dta_random.txt", kept_marks, kept_marks + marks_of(1001, "AFR"), false},
        {"one learner twice", "Ppl_hst_random.txt", kept_history, kept_history + history_of(1002) + history_of(1002), false},
        {"a freed record", "Ppl_hst_random.txt", kept_history, kept_history + history_of(0), false},
        {"a mark in the new record", "pnt_dta_random.txt", kept_marks, kept_marks + marked, false},
        {"a verdict in the new record", "Ppl_prom_random.txt", kept_verdicts, kept_verdicts + verdicts_of(1002, "NP"), false},
        {"the verdicts of the learner's own marks", "Ppl_prom_random.txt", kept_verdicts,
         kept_verdicts + verdicts_of(1002, "P", "", 46000), true, &undamaged},
        {"an override set", "Ppl_prom_random.txt", kept_verdicts, kept_verdicts + verdicts_of(1002, "P", "NP", 46000), false, &undamaged},
        {"the undamaged school's override taken over", "Ppl_prom_random.txt", kept_verdicts,
         kept_verdicts + verdicts_of(1003, "P", "NP"), false, &undamaged},
        {"a verdict unlike the undamaged school's", "Ppl_prom_random.txt", kept_verdicts,
         kept_verdicts + verdicts_of(1002, "NP", "", 46000), false, &undamaged},
        {"a date unlike the undamaged school's", "Ppl_prom_random.txt", kept_verdicts,
         kept_verdicts + verdicts_of(1002, "P"), false, &undamaged},
        {"a learner the undamaged school has no record of", "Ppl_prom_random.txt", kept_verdicts,
         kept_verdicts + verdicts_of(1004, ""), true, &undamaged},
        {"verdicts of a learner the undamaged school has no record of", "Ppl_prom_random.txt", kept_verdicts,
         kept_verdicts + verdicts_of(1004, "P"), false, &undamaged},
        {"a kept verdict changed beside the new record", "Ppl_prom_random.txt", kept_verdicts,
         changed_verdicts + verdicts_of(1002, "P", "", 46000), false, &undamaged},
        {"the verdicts of a learner the file held", "Ppl_prom_random.txt", kept_verdicts,
         kept_verdicts + verdicts_of(1001, "P"), false, &undamaged},
        {"the verdicts of one learner twice", "Ppl_prom_random.txt", kept_verdicts,
         kept_verdicts + verdicts_of(1002, "P", "", 46000) + verdicts_of(1002, "P", "", 46000), false, &undamaged},
        {"verdicts in a file other than the promotion file", "pnt_dta_random.txt", kept_marks,
         kept_marks + marked, false, &undamaged},
        {"nothing appended", "Ppl_hst_random.txt", kept_history, kept_history, false},
        {"a file with no fill", "sb_random.txt", kept_history, kept_history + history_of(1002), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(grown_only_by_owner_fill(QLatin1String(c.file), c.old, c.now, c.undamaged), c.passes) << c.label;
}

// Over keys that read as another owner's, a change passes the judge only as the program's normal
// work: blank fill records of owners the file lacked, and new system verdicts and dates.
TEST(DamageSweepJudge, OverKeysOfAnotherOwnerOnlyTheNormalWorkPasses)
{
    const QByteArray kept_marks = marks_of(1002, "AFR", "55") + marks_of(1003, "AFR", "61");
    QByteArray changed_mark = kept_marks;
    changed_mark[9] = '6';
    const QByteArray kept_verdicts = verdicts_of(1002, "P", "NP") + verdicts_of(1003, "NP");
    QByteArray changed_history = history_of(1002) + history_of(1003);
    changed_history[4] = 'X';
    const struct {
        const char* label;
        const char* file;
        QByteArray old;
        QByteArray now;
        bool passes;
    } cases[] = {
        {"blank marks records of subjects the file lacked", "pnt_dta_random.txt", kept_marks,
         kept_marks + marks_of(1002, "ENG") + marks_of(1003, "ENG"), true},
        {"a blank marks record of a key the file held", "pnt_dta_random.txt", kept_marks, kept_marks + marks_of(1002, "AFR"), false},
        {"one key twice", "pnt_dta_random.txt", kept_marks, kept_marks + marks_of(1002, "ENG") + marks_of(1002, "ENG"), false},
        {"a mark in an appended record", "pnt_dta_random.txt", kept_marks, kept_marks + marks_of(1002, "ENG", "40"), false},
        {"a kept mark changed", "pnt_dta_random.txt", kept_marks, changed_mark, false},
        {"a record cut", "pnt_dta_random.txt", kept_marks, kept_marks.left(492), false},
        {"a part record appended", "pnt_dta_random.txt", kept_marks, kept_marks + marks_of(1002, "ENG").left(100), false},
        {"verdicts and dates written anew", "Ppl_prom_random.txt", kept_verdicts,
         verdicts_of(1002, "NP", "NP", 46000) + verdicts_of(1003, "P"), true},
        {"an override changed", "Ppl_prom_random.txt", kept_verdicts, verdicts_of(1002, "NP", "P") + verdicts_of(1003, "NP"), false},
        {"an override cleared", "Ppl_prom_random.txt", kept_verdicts, verdicts_of(1002, "P") + verdicts_of(1003, "NP"), false},
        {"a key changed", "Ppl_prom_random.txt", kept_verdicts, verdicts_of(1004, "P", "NP") + verdicts_of(1003, "NP"), false},
        {"a blank promotion record of a learner the file lacked", "Ppl_prom_random.txt", kept_verdicts,
         kept_verdicts + verdicts_of(1004, ""), true},
        {"verdicts of a learner the file lacked", "Ppl_prom_random.txt", kept_verdicts, kept_verdicts + verdicts_of(1004, "P"), false},
        {"a kept byte of a file with no verdicts changed", "Ppl_hst_random.txt", history_of(1002) + history_of(1003), changed_history, false},
        {"a file with no fill", "sb_random.txt", kept_marks, kept_marks + marks_of(1002, "ENG"), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(only_normal_work(QLatin1String(c.file), c.old, c.now), c.passes) << c.label;
}

class DamageSweep : public damage_sweep_test, public ::testing::WithParamInterface<sweep_part> {};

// Every case's first run on the road; all three runs with TAVRO_DAMAGE_FULL set.
TEST_P(DamageSweep, ADamagedFileIsLeftOrRepairedWithATrueCopyOnEveryRun)
{
    QElapsedTimer took;
    took.start();
    const road& way = GetParam().way;
    sweeper s(GetParam().folder, &damage_sweep_test::copy_root);
    QString fault;
    ASSERT_TRUE(s.make_start(way.kind == road_kind::setup, fault)) << fault.toStdString();
    road_baseline* b = s.baseline(way, fault);
    ASSERT_TRUE(b) << fault.toStdString();
    const bool full = full_sweep();
    for (qsizetype at = GetParam().shard; at < b->swept.size(); at += GetParam().shards) {
        const QString& name = b->swept[at];
        for (const auto& [kind, damaged] : damages_of(name, *b->before.bytes(name)))
            s.sweep(*b, name, *kind, damaged, true, full);
    }
    const QStringList faults = s.finish(::testing::PrintToString(GetParam()), std::chrono::seconds(took.elapsed() / 1000));
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Roads, DamageSweep, ::testing::ValuesIn(sweep_parts()), part_name);

class DamageAcrossRuns : public damage_sweep_test, public ::testing::WithParamInterface<across_part> {};

// The second run and the refused copy of each file of records and damage once, on one of the
// roads that open the file (the next road for the next damage); the full sweep runs them all.
TEST_P(DamageAcrossRuns, EachFileAndDamageOnceOnOneRoadAcrossARestartAndWithTheCopyRefused)
{
    if (full_sweep())
        GTEST_SKIP() << "the full sweep runs every case three ways";
    QElapsedTimer took;
    took.start();
    const across_part& part = GetParam();
    sweeper s(part.folder, &damage_sweep_test::copy_root);
    QString fault;
    ASSERT_TRUE(s.make_start(part.ways.front().kind == road_kind::setup, fault)) << fault.toStdString();
    std::vector<road_baseline*> baselines;
    QStringList files;
    for (const road& way : part.ways) {
        road_baseline* b = s.baseline(way, fault);
        ASSERT_TRUE(b) << fault.toStdString();
        baselines.push_back(b);
        for (const QString& name : std::as_const(b->swept))
            if (!files.contains(name))
                files << name;
    }
    files.sort();
    for (qsizetype at = part.shard; at < files.size(); at += part.shards) {
        const QString& name = files[at];
        std::vector<road_baseline*> opening;
        for (road_baseline* b : baselines)
            if (b->swept.contains(name))
                opening.push_back(b);
        const auto damages = damages_of(name, *opening.front()->before.bytes(name));
        for (std::size_t k = 0; k < damages.size(); ++k)
            s.sweep(*opening[(std::size_t(at) + k) % opening.size()], name, *damages[k].first, damages[k].second, false,
                    true);
    }
    const QStringList faults = s.finish(::testing::PrintToString(part), std::chrono::seconds(took.elapsed() / 1000));
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Folders, DamageAcrossRuns, ::testing::ValuesIn(across_parts()), across_name);

} // namespace

} // namespace tavro::test
