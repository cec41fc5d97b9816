// One file of a fresh demo school damaged at a time, each way a file gets damaged, and
// TAVRO-RUVAVO walked to the window that reads it (or QUORIN-LINK to its OK): nothing may crash
// or hang, and the whole data root is then compared with the damaged one. A file may change
// only by a repair that kept a numbered copy of it aside, kept everything a reader of its own
// finds whole in the damaged file and named the file in a message, as the same walk writes it
// on an undamaged school, or (an empty file) by the records the walk stores into it; nothing
// else may change. The marks sheet and the staff browser are each opened twice in one walk. After a repair or a store, the next start
// of each of the three programs (and the same walk again) must be clean: nothing names the
// file, and nothing strands the user. What each damage gets (left as it is, named, repaired) is
// asserted cell by cell.
#include "tests/look_tour/damage_walk.h"
#include "tests/look_tour/look_tour.h"

#include "common/services/desktop_environment.h"
#include "platform/clock.h"
#include "platform/running_programs.h"
#include "platform/suite_path.h"
#include "platform/text_codec.h"
#include "ruvavo/learner_browser/graad_jaar.h"
#include "ruvavo/learner_browser/sk91_prg.h"
#include "ruvavo/program_windows.h"
#include "ruvavo/shell/sk9_mnu.h"
#include "ruvavo/shell/startup.h"
#include "ruvavo/staff/sk411_prg.h"
#include "backup/backup_mnu.h"
#include "backup/startup.h"
#include "setup/briskel_splash.h"
#include "setup/netwerk_data_gidse.h"
#include "setup/startup.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>
#include <QTest>
#include <QtEndian>


#include <functional>
#include <iostream>
#include <memory>

namespace tavro::test {

namespace {

// The windows a walk reaches: the main menu after the start; the learner browser on grade 12
// with Pieter's family page, or with his marks sheet opened twice; the staff browser twice; QUORIN-LINK's data-path window and its OK, which
// stores the paths; the start of TAVRO-BACKUP up to its main window, and of QUORIN-LINK up to
// its data-path window.
enum class road { start, learners, marks_sheet, staff, setup_ok, backup_start, setup_start };

// What each damage kind gets, a line each: "left" (the file stays as it is, and the window shows
// what it can read of it), "named" (it stays, and a message names it), "repaired, named" (a
// repair with its copy aside), "stored" (the walk stored into an empty file, or QUORIN-LINK's
// OK over whole lines), "ended[, named]" (the program ends, as it does without data paths).
// Anything else is the fault the try found.
struct damage_row {
    const char* label;
    const char* file; // below the root, "/"-separated; a folder for the folder rows
    road walk;
    const char* expected;
    int record_length = 0; // a file of fixed records; 0 for a text or a table
    bool folder = false;
    // Each damage walked in Afrikaans too, which must come to the same.
    bool both_languages = false;
    // Judged byte for byte (judge_damage): the file may not become what the walk makes of it on
    // the undamaged school without its copy.
    bool byte_for_byte = false;
};

const damage_row rows[] = {
    // A table of which not one record can be read opens empty, its copy aside: no learner is
    // left to show. One byte of its header off, it is read by its field list.
    {"LearnerTable", "KORVANDIS/ADMIN/L1226/ppl_cmp.dbf", road::learners,
     "cut mid-record: stranded at learner browser, named\n"
     "header count too large: repaired, named\n"
     "header count too small: repaired, named\n"
     "padded with NUL bytes: left\n"
     "random bytes: stranded at menu, named\n"
     "UTF-16: stranded at menu, named\n"
     "UTF-8: stranded at menu, named\n"
     "a 10,000-character line: stranded at menu, named\n"
     "empty file: stranded at menu, named\n"
     "a folder where a file should be: stranded at menu, named\n"
     "version byte of another tool's memo tables: repaired, named\n"
     "date of the last update a byte off: left\n"
     "header length a byte off: repaired, named\n"
     "record length a byte off: repaired, named\n"
     "a field's length a byte off: repaired, named\n"
     "a field's type unknown: repaired, named\n"
     "end of the field list a byte off: repaired, named",
     0, false, true},
    {"LearnerMemos", "KORVANDIS/ADMIN/L1226/ppl_cmp.dbt", road::learners,
     "cut mid-record: repaired, named\n"
     "memo file missing: repaired, named\n"
     "memo file cut: repaired, named\n"
     "random bytes: repaired, named\n"
     "UTF-16: repaired, named\n"
     "UTF-8: left\n"
     "a 10,000-character line: repaired, named\n"
     "empty file: repaired, named\n"
     "a folder where a file should be: stranded at menu, named"},
    {"GradeRecordFile", "KORVANDIS/ADMIN/L1226/Ppl_add_random.txt", road::learners,
     "cut mid-record: named\n"
     "random bytes: repaired, named\n"
     "UTF-16: repaired, named\n"
     "UTF-8: repaired, named\n"
     "a 10,000-character line: repaired, named\n"
     "empty file: left\n"
     "a folder where a file should be: named",
     178},
    // The family page does not open over most damage of the family file, some of it unsaid.
    {"FamilyFile", "KORVANDIS/ADMIN/F26/Gsn_Cmp_random.txt", road::learners,
     "cut mid-record: named\n"
     "random bytes: stranded at learner browser, named\n"
     "UTF-16: stranded at learner browser, named\n"
     "UTF-8: named\n"
     "a 10,000-character line: stranded at learner browser, named\n"
     "empty file: stranded at learner browser, named\n"
     "a folder where a file should be: stranded at learner browser, named",
     2120},
    {"MarksFileAtTheMarksSheet", "KORVANDIS/ADMIN/L1226/pnt_dta_random.txt", road::marks_sheet,
     "cut mid-record: repaired, named\n"
     "random bytes: repaired, named\n"
     "UTF-16: repaired, named\n"
     "UTF-8: repaired, named\n"
     "a 10,000-character line: repaired, named\n"
     "empty file: left\n"
     "a folder where a file should be: named",
     492},
    {"PromotionFileAtTheMarksSheet", "KORVANDIS/ADMIN/L1226/Ppl_prom_random.txt", road::marks_sheet,
     "cut mid-record: named\n"
     "random bytes: repaired, named\n"
     "UTF-16: repaired, named\n"
     "UTF-8: repaired, named\n"
     "a 10,000-character line: repaired, named\n"
     "empty file: stored\n"
     "a folder where a file should be: named",
     418},
    // The sheet's verdicts read the learner's years in the phase from the history.
    {"HistoryFileAtTheMarksSheet", "KORVANDIS/ADMIN/L1226/Ppl_hst_random.txt", road::marks_sheet,
     "cut mid-record: repaired, named\n"
     "random bytes: repaired, named\n"
     "UTF-16: repaired, named\n"
     "UTF-8: repaired, named\n"
     "a 10,000-character line: repaired, named\n"
     "empty file: left\n"
     "a folder where a file should be: named",
     88},
    {"StaffAdditionalFile", "KORVANDIS/STAFF/P2026/prs_add_random.txt", road::staff,
     "cut mid-record: repaired, named\n"
     "random bytes: repaired, named\n"
     "UTF-16: repaired, named\n"
     "UTF-8: left\n"
     "a 10,000-character line: repaired, named\n"
     "empty file: stored\n"
     "a folder where a file should be: named",
     195},
    {"StaffFile", "KORVANDIS/STAFF/P2026/prs_alg_random.txt", road::staff,
     "cut mid-record: named\n"
     "random bytes: named\n"
     "UTF-16: named\n"
     "UTF-8: named\n"
     "a 10,000-character line: named\n"
     "empty file: left\n"
     "a folder where a file should be: named",
     4103},
    // No year before: a damaged record keeps what it holds, and the grades come from the grade
    // folders of the year.
    {"SchoolFile", "KORVANDIS/GENERAL/G2026/skl_dta_random.txt", road::start,
     "cut mid-record: repaired, named\n"
     "random bytes: repaired, named\n"
     "UTF-16: repaired, named\n"
     "UTF-8: repaired, named\n"
     "a 10,000-character line: repaired, named\n"
     "empty file: stored, named\n"
     "a folder where a file should be: ended, named",
     1119},
    {"SetupFile", "ProgramData/KORVANDIS/setup.txt", road::start,
     "cut mid-record: repaired, named\n"
     "padded with NUL bytes: repaired, named\n"
     "random bytes: repaired, named\n"
     "UTF-16: repaired, named\n"
     "UTF-8: left\n"
     "a 10,000-character line: repaired, named\n"
     "empty file: repaired, named\n"
     "a folder where a file should be: named"},
    // A file that cannot be read whole is written anew from the settings held, over its copy.
    {"SetupDtaFile", "ProgramData/KORVANDIS/setup.dta", road::start,
     "cut mid-record: left\n"
     "padded with NUL bytes: repaired, named\n"
     "random bytes: repaired, named\n"
     "UTF-16: repaired, named\n"
     "UTF-8: left\n"
     "a 10,000-character line: repaired, named\n"
     "empty file: left\n"
     "a folder where a file should be: named"},
    {"NetworkFile", "ProgramData/KORVANDIS/network.dta", road::start,
     "cut mid-record: named\n"
     "padded with NUL bytes: named\n"
     "random bytes: ended, named\n"
     "UTF-16: ended, named\n"
     "UTF-8: left\n"
     "a 10,000-character line: ended, named\n"
     "empty file: ended, named\n"
     "a folder where a file should be: ended, named"},
    {"NetworkFileAtQuorinLinksOk", "ProgramData/KORVANDIS/network.dta", road::setup_ok,
     "cut mid-record: repaired, named\n"
     "padded with NUL bytes: repaired, named\n"
     "random bytes: repaired, named\n"
     "UTF-16: repaired, named\n"
     "UTF-8: left\n"
     "a 10,000-character line: repaired, named\n"
     "empty file: stored\n"
     "a folder where a file should be: not stored, named"},
    // Stored over by the grade chosen: a file that could not be read whole is kept aside first.
    {"GradeYearFile", "ProgramData/KORVANDIS/graad_jaar.txt", road::learners,
     "cut mid-record: repaired, named\n"
     "padded with NUL bytes: repaired, named\n"
     "random bytes: repaired, named\n"
     "UTF-16: repaired, named\n"
     "UTF-8: left\n"
     "a 10,000-character line: repaired, named\n"
     "empty file: stored\n"
     "a folder where a file should be: named",
     0, false, true, true},
    // The rightful password opens the menu after any damage: the file is kept aside and its
    // unreadable items take their defaults.
    {"PasswordFile", "Program Files (x86)/TAVRO-RUVAVO/password.txt", road::learners,
     "cut mid-record: repaired, named\n"
     "padded with NUL bytes: repaired, named\n"
     "random bytes: repaired, named\n"
     "UTF-16: repaired, named\n"
     "UTF-8: left\n"
     "a 10,000-character line: repaired, named\n"
     "empty file: repaired, named\n"
     "a folder where a file should be: named\n"
     "cut in its first line: repaired, named\n"
     "cut in its second line: repaired, named\n"
     "cut in its third line: left\n"
     "its first line only: repaired, named",
     0, false, true},
    // Written by TAVRO-BACKUP at every start; read by no program.
    {"BackupPathList", "ProgramData/KORVANDIS/TAVRO-BACKUP/path_names.txt", road::backup_start,
     "cut mid-record: stored\n"
     "padded with NUL bytes: repaired, named\n"
     "random bytes: repaired, named\n"
     "UTF-16: repaired, named\n"
     "UTF-8: left\n"
     "a 10,000-character line: repaired, named\n"
     "empty file: stored\n"
     "a folder where a file should be: named",
     0, false, false, true},
    {"GradeFolder", "KORVANDIS/ADMIN/L1226", road::learners,
     "a file where a folder should be: stranded at menu, named", 0, true},
    {"FamilyFolder", "KORVANDIS/ADMIN/F26", road::learners,
     "a file where a folder should be: stranded at menu, named", 0, true},
    {"StaffFolder", "KORVANDIS/STAFF/P2026", road::staff, "a file where a folder should be: ended, named", 0,
     true},
    {"GeneralFolder", "KORVANDIS/GENERAL/G2026", road::start, "a file where a folder should be: ended, named",
     0, true},
};

void PrintTo(const damage_row& row, std::ostream* out)
{
    *out << row.label;
}

// ---- Damage kinds: what each makes of a file's bytes (nothing: the file is removed).

using damage = std::function<std::optional<QByteArray>(const QByteArray& bytes, const damage_row& row)>;

quint32 table_count(const QByteArray& t) { return qFromLittleEndian<quint32>(t.constData() + 4); }
int table_header_length(const QByteArray& t) { return qFromLittleEndian<quint16>(t.constData() + 8); }
int table_record_length(const QByteArray& t) { return qFromLittleEndian<quint16>(t.constData() + 10); }

QByteArray with_table_count(QByteArray t, quint32 count)
{
    qToLittleEndian(count, t.data() + 4);
    return t;
}

QByteArray cut_mid_record(const QByteArray& bytes, const damage_row& row)
{
    if (QString::fromLatin1(row.file).endsWith(u".dbf")) {
        const int whole = int(table_count(bytes)) / 2;
        return bytes.left(table_header_length(bytes) + whole * table_record_length(bytes) + 100);
    }
    if (row.record_length > 0)
        return bytes.left((bytes.size() / row.record_length / 2) * row.record_length + row.record_length / 2);
    return bytes.left(bytes.size() / 2 + 1);
}

QByteArray random_bytes(qsizetype size)
{
    return seeded_random_bytes(size, 115);
}

QByteArray as_utf16(const QByteArray& bytes)
{
    const QString text = decode_1252(bytes);
    return QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

struct damage_kind {
    const char* label;
    damage make;
    // Which rows it applies to.
    std::function<bool(const damage_row&)> applies;
};

QByteArray with_byte(QByteArray bytes, qsizetype at, char c)
{
    bytes[at] = c;
    return bytes;
}

// The descriptor of a table's first field of the type.
int first_descriptor_of(const QByteArray& t, char type)
{
    for (int at = 32; at + 32 <= table_header_length(t); at += 32)
        if (t[at + 11] == type)
            return at;
    return 32;
}

bool is_file(const damage_row& r) { return !r.folder; }
bool is_password_file(const damage_row& r)
{
    return QString::fromLatin1(r.file).endsWith(u"password.txt");
}
bool is_table(const damage_row& r) { return QString::fromLatin1(r.file).endsWith(u".dbf"); }
bool is_memo(const damage_row& r) { return QString::fromLatin1(r.file).endsWith(u".dbt"); }
// A text file of settings lines (not one of fixed records).
bool is_settings_text_row(const damage_row& r)
{
    const QString file = QString::fromLatin1(r.file);
    return !r.folder && r.record_length == 0 && (file.endsWith(u".txt") || file.endsWith(u".dta"));
}

const std::vector<damage_kind>& damage_kinds()
{
    static const std::vector<damage_kind> kinds = {
        {"cut mid-record", [](const QByteArray& b, const damage_row& r) { return cut_mid_record(b, r); },
         is_file},
        {"header count too large",
         [](const QByteArray& b, const damage_row&) { return with_table_count(b, table_count(b) * 2 + 1); },
         is_table},
        {"header count too small",
         [](const QByteArray& b, const damage_row&) { return with_table_count(b, table_count(b) / 3); },
         is_table},
        // What a crash or a copying tool leaves after the last record or line.
        {"padded with NUL bytes",
         [](const QByteArray& b, const damage_row&) { return b + QByteArray(4096, '\0'); },
         [](const damage_row& r) { return is_table(r) || is_settings_text_row(r); }},
        {"memo file missing",
         [](const QByteArray&, const damage_row&) { return std::optional<QByteArray>(); }, is_memo},
        {"memo file cut", [](const QByteArray& b, const damage_row&) { return b.left(b.size() / 2 + 100); },
         is_memo},
        {"random bytes",
         [](const QByteArray& b, const damage_row&) {
             return random_bytes(std::max<qsizetype>(b.size(), 600));
         },
         is_file},
        {"UTF-16", [](const QByteArray& b, const damage_row&) { return as_utf16(b); }, is_file},
        {"UTF-8", [](const QByteArray& b, const damage_row&) { return decode_1252(b).toUtf8(); }, is_file},
        {"a 10,000-character line",
         [](const QByteArray& b, const damage_row&) { return QByteArray(10000, 'X') + "\r\n" + b; }, is_file},
        {"empty file", [](const QByteArray&, const damage_row&) { return QByteArray(); }, is_file},
        {"a folder where a file should be", nullptr, is_file},
        {"a file where a folder should be", nullptr, [](const damage_row& r) { return r.folder; }},
        // One byte of a table's header off, while its field list and the file agree on whole
        // records.
        {"version byte of another tool's memo tables",
         [](const QByteArray& b, const damage_row&) { return with_byte(b, 0, 0x8B); }, is_table},
        {"date of the last update a byte off",
         [](const QByteArray& b, const damage_row&) { return with_byte(b, 2, char(b[2] + 1)); }, is_table},
        {"header length a byte off",
         [](const QByteArray& b, const damage_row&) { return with_byte(b, 8, char(b[8] + 1)); }, is_table},
        {"record length a byte off",
         [](const QByteArray& b, const damage_row&) { return with_byte(b, 10, char(b[10] + 1)); }, is_table},
        {"a field's length a byte off",
         [](const QByteArray& b, const damage_row&) {
             const int at = first_descriptor_of(b, 'C');
             return with_byte(b, at + 16, char(b[at + 16] + 1));
         },
         is_table},
        {"a field's type unknown",
         [](const QByteArray& b, const damage_row&) {
             return with_byte(b, first_descriptor_of(b, 'N') + 11, 'X');
         },
         is_table},
        {"end of the field list a byte off",
         [](const QByteArray& b, const damage_row&) {
             return with_byte(b, table_header_length(b) - 1, 0x0E);
         },
         is_table},
        // The passwords file: a hash to a line, the time-out last.
        {"cut in its first line",
         [](const QByteArray& b, const damage_row&) { return b.left(b.indexOf('\n') / 2); },
         is_password_file},
        {"cut in its second line",
         [](const QByteArray& b, const damage_row&) {
             const qsizetype second = b.indexOf('\n') + 1;
             return b.left(second + (b.indexOf('\n', second) - second) / 2);
         },
         is_password_file},
        {"cut in its third line", [](const QByteArray& b, const damage_row&) { return b.left(b.size() - 3); },
         is_password_file},
        {"its first line only",
         [](const QByteArray& b, const damage_row&) { return b.left(b.indexOf('\n') + 1); },
         is_password_file},
    };
    return kinds;
}

// ---- The walk, in a copy of the test process.

// TAVRO-BACKUP started, its splash left to its timer, and left by EXIT.
void walk_backup(walk_report& report)
{
    modal_keeper keeper(report);
    QDir().mkpath(host_on_drive_c(QStringLiteral("Program Files (x86)/TAVRO-BACKUP")));
    std::unique_ptr<backup::startup> frame;
    if (backup::backup_mnu* window = walk_to_backup_menu(frame, report))
        click(window->zip_exit);
}

void walk(road way, walk_report& report)
{
    if (way == road::setup_ok || way == road::setup_start) {
        walk_quorin_link(way == road::setup_ok, QStringLiteral("N"), report);
        return;
    }
    if (way == road::backup_start) {
        walk_backup(report);
        return;
    }
    modal_keeper keeper(report);
    auto frame = std::make_unique<startup>();
    sk9_mnu* menu = walk_to_menu(*frame, report);
    if (!menu)
        return;
    if (way == road::learners || way == road::marks_sheet) {
        keeper.expect("tavro::graad_jaar", [](QWidget& w) {
            auto& chooser = static_cast<graad_jaar&>(w);
            chooser.gj_data[1]->selectAll();
            QTest::keyClicks(chooser.gj_data[1], QStringLiteral("12"));
            click(chooser.gj_ok);
        });
        click(menu->sk9_menu[1]);
        auto* browser = static_cast<sk91_prg*>(wait_for_shown("tavro::sk91_prg"));
        if (!browser)
            return;
        report.reached = QStringLiteral("learner browser");
        const int pieter = row_beginning(browser->ppl_grid, 1, QStringLiteral("VAN DER MERWE, PIETER"));
        // Pieter's family page; or his marks sheet twice, left at once each time: what the first
        // opening repaired, the second finds as it was left.
        const bool family = way == road::learners;
        const char* page = family ? "tavro::sk91_gesin" : "tavro::sk127_prg_punte";
        int shown = 0;
        for (int look = 0; pieter >= 0 && look < (family ? 1 : 2); ++look) {
            if (look == 0)
                double_click_item(browser->ppl_grid, pieter, 1);
            keeper.expect(page, [&](QWidget& w) {
                ++shown;
                close_by_escape(w);
            });
            click(browser->alg_opsies[family ? 2 : 3]);
            if (!QTest::qWaitFor([&] { return shown > look && !shown_window(page); }, 4000))
                break;
            report.reached = family ? QStringLiteral("family page") : QStringLiteral("marks sheet, %1 times").arg(shown);
        }
        if (shown_window("tavro::sk91_prg"))
            click(browser->admin_exit);
    } else if (way == road::staff) {
        // Twice: what the first look repaired, the second finds as it was left.
        for (int look = 0; look < 2; ++look) {
            click(menu->sk9_menu[2]);
            auto* browser = static_cast<sk411_prg*>(wait_for_shown("tavro::sk411_prg"));
            if (!browser)
                return;
            report.reached = QStringLiteral("staff browser, %1 times").arg(look + 1);
            click(browser->staff_exit);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

std::optional<walk_report> walk_road_in_copy(road way, QString& fault)
{
    return walk_in_copy([way](walk_report& report) { walk(way, report); }, fault);
}

// ---- Judging a try.

// The records a table holds whole, each without its memo pointers, which a repair may blank:
// those its header counts that the file holds, and those after them that a count cut short
// left, up to the first that is not marked as a record (padding holds none).
std::optional<QList<QByteArray>> table_records(const QByteArray& t)
{
    if (t.size() < 32 || (t[0] != 0x03 && t[0] != char(0x83)))
        return std::nullopt;
    const int header = table_header_length(t);
    const int length = table_record_length(t);
    if (length < 2 || header < 65 || t.size() < header)
        return std::nullopt;
    QList<int> memo_offsets;
    int offset = 1;
    for (int at = 32; at + 32 <= header && t[at] != 0x0D; at += 32) {
        const int field_length = static_cast<unsigned char>(t[at + 16]);
        if (t[at + 11] == 'M')
            memo_offsets << offset;
        offset += field_length;
    }
    if (offset != length)
        return std::nullopt;
    const auto marked = [](char flag) { return flag == ' ' || flag == '*'; };
    QList<QByteArray> records;
    const qsizetype whole = (t.size() - header) / length;
    for (qsizetype i = 0; i < whole; ++i) {
        QByteArray r = t.mid(header + i * length, length);
        if (i >= qsizetype(table_count(t)) && !marked(r[0]))
            break;
        if (!marked(r[0]))
            continue;
        for (const int at : memo_offsets)
            r.replace(at, 10, QByteArray(10, ' '));
        records << r;
    }
    return records;
}

// The whole lines a settings text begins with, read on their own: each ended by its line end
// and free of control bytes but tab and CR, up to the first that is not.
QList<QByteArray> whole_settings_lines(const QByteArray& bytes)
{
    QList<QByteArray> lines;
    for (qsizetype at = 0; at < bytes.size();) {
        const qsizetype end = bytes.indexOf('\n', at);
        if (end < 0)
            break;
        const QByteArray line = bytes.mid(at, end - at);
        // No settings line is longer.
        if (line.size() > 1025 ||
            std::any_of(line.begin(), line.end(), [](char c) { return uchar(c) < 0x20 && c != '\t' && c != '\r'; }))
            break;
        lines << line;
        at = end + 1;
    }
    return lines;
}

// Whole lines only; the last may lack its line end (as an editor leaves it), unless it was cut
// inside a quoted text.
bool whole_settings_text(const QByteArray& bytes)
{
    const qsizetype last = bytes.lastIndexOf('\n') + 1;
    const QByteArray tail = bytes.mid(last);
    return whole_settings_lines(bytes).size() == bytes.count('\n') && tail.count('"') % 2 == 0 &&
           whole_settings_lines(tail + '\n').size() == 1;
}

bool is_school_file(const QString& name)
{
    return name.endsWith(u"/skl_dta_random.txt", Qt::CaseInsensitive);
}

// What the damaged school file held of the undamaged record: its start in place, or the whole
// record read back from the encoding an editor saved it in, or after a line put before it.
QByteArray school_record_held(const QByteArray& damaged, const QByteArray& undamaged)
{
    const QByteArray record = undamaged.left(1119);
    if (record.startsWith(damaged))
        return damaged;
    const QString text = decode_1252(record);
    const bool utf16 = damaged.startsWith("\xFF\xFE") &&
                       QString::fromUtf16(reinterpret_cast<const char16_t*>(damaged.constData() + 2),
                                          (damaged.size() - 2) / 2) == text;
    if (damaged.endsWith(record) || utf16 || QString::fromUtf8(damaged) == text)
        return record;
    return QByteArray();
}

// What a repaired or stored file lost of what it held whole, by a reader of its own; empty when
// it kept it all. A table keeps every whole record; a settings text every whole line it began
// with, in its place, and is itself whole; a file of fixed records holds whole records only (a
// repair may free records, as the compactions do, with its copy aside).
QString whole_content_lost(const damage_row& row, const QString& name, const QByteArray& old, const QByteArray& now,
                           const QByteArray* undamaged)
{
    // The school record begins with what the damaged file held of it.
    if (is_school_file(name) && undamaged) {
        const QByteArray held = school_record_held(old, *undamaged);
        return now.startsWith(held) ? QString()
                                    : QStringLiteral("the school record does not keep the %1 bytes the file held of it")
                                          .arg(held.size());
    }
    if (name.endsWith(u".dbf", Qt::CaseInsensitive)) {
        const auto before = table_records(old);
        const auto after = table_records(now);
        if (!before || before->isEmpty())
            return QString();
        if (!after || *after != *before)
            return QStringLiteral("the repaired table does not hold the %1 whole records").arg(before->size());
        return QString();
    }
    // A repair frees records in their places; the part of a record a file ends in stays, as an
    // append writes over it.
    if (row.record_length > 0 && name == QLatin1String(row.file))
        return now.size() / row.record_length >= old.size() / row.record_length
                   ? QString()
                   : QStringLiteral("the file holds fewer whole records than its %1").arg(old.size() / row.record_length);
    if (is_settings_text_row(row) && name == QLatin1String(row.file)) {
        if (!whole_settings_text(now))
            return QStringLiteral("the file is not whole lines of text");
        const QList<QByteArray> before = whole_settings_lines(old);
        const QList<QByteArray> after = whole_settings_lines(now);
        if (after.mid(0, before.size()) != before)
            return QStringLiteral("the file does not keep the %1 whole lines it began with").arg(before.size());
    }
    return QString();
}

class DamageTable : public damage_walk_test, public ::testing::WithParamInterface<damage_row> {
protected:
    static void SetUpTestSuite() { make_master(demo_school_options(QString(), 2026)); }

    // What a try of the kind on the row gives, or what went wrong.
    QString try_damage(const damage_row& row, const damage_kind& kind,
                       const data_root_snapshot& baseline_before, const data_root_snapshot& baseline_after,
                       const QString& baseline_reached);
};

void damage_file(const QString& root, const damage_row& row, const damage_kind& kind)
{
    const QString path = root + u'/' + QLatin1String(row.file);
    if (row.folder) {
        QDir(path).removeRecursively();
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write("IN THE WAY\r\n");
        return;
    }
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    const QByteArray old = file.readAll();
    file.close();
    QFile::remove(path);
    // A file the school's first runs make (the backup program's path list) is damaged where
    // those runs leave it.
    QDir().mkpath(QFileInfo(path).path());
    if (!kind.make) {
        QDir().mkpath(path);
        return;
    }
    if (const auto bytes = kind.make(old, row)) {
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(*bytes);
    }
}

// A road of QUORIN-LINK or TAVRO-BACKUP ends its program when the user leaves it; that end is
// no finding.
bool left_as_the_user_leaves(road way, const walk_report& report)
{
    const bool own_end = way == road::setup_ok || way == road::setup_start || way == road::backup_start;
    return own_end && report.ended && report.code == 0 &&
           (report.reached == u"stored" || report.reached == u"data paths" || report.reached == u"backup menu");
}

// After a repair or a store, the next start of each program and the same walk again: nothing
// names the file any more, and each reaches its window. Empty when all are clean.
QStringList next_starts_faults(const damage_row& row)
{
    QStringList faults;
    std::vector<std::pair<road, const char*>> starts = {
        {road::start, "TAVRO-RUVAVO"}, {road::backup_start, "TAVRO-BACKUP"}, {road::setup_start, "QUORIN-LINK"}};
    if (row.walk == road::learners || row.walk == road::marks_sheet || row.walk == road::staff)
        starts.insert(starts.begin(), {row.walk, "the same walk"});
    for (const auto& [way, program] : starts) {
        QString fault;
        const auto report = walk_road_in_copy(way, fault);
        const QString which = QStringLiteral("next start of %1").arg(QLatin1String(program));
        if (!report) {
            faults << which + QStringLiteral(": ") + fault;
            continue;
        }
        // The part of a record a file of fixed records ends in is left by its repair and named
        // once a run, as the cut file is, until an append writes over it.
        QStringList texts = report->texts;
        // A marks sheet over such a promotion file stores no verdict, and says so once a run too.
        if (texts.removeIf([](const QString& t) { return t.contains(u"ENDS IN AN INCOMPLETE RECORD"); }) > 0)
            texts.removeIf([](const QString& t) { return t.contains(u"VERDICTS WERE NOT STORED"); });
        if (names_file(texts, QLatin1String(row.file)))
            faults << which + QStringLiteral(" names the file again: ") + report->texts.join(u" | ");
        else if (report->ended && !left_as_the_user_leaves(way, *report))
            faults << which + QStringLiteral(" ended at ") + report->reached + QStringLiteral(": ") +
                          report->texts.join(u" | ");
        else if (report->reached.endsWith(u"locked"))
            faults << which + QStringLiteral(" is not opened by the rightful password");
    }
    return faults;
}

QString DamageTable::try_damage(const damage_row& row, const damage_kind& kind,
                                const data_root_snapshot& baseline_before,
                                const data_root_snapshot& baseline_after, const QString& baseline_reached)
{
    QTemporaryDir dir;
    dir.setAutoRemove(!qEnvironmentVariableIsSet("TAVRO_DAMAGE_KEEP"));
    fresh_root(dir.path());
    damage_file(dir.path(), row, kind);
    const auto before = data_root_snapshot::take(dir.path());
    QString fault;
    const auto report = walk_road_in_copy(row.walk, fault);
    if (!report)
        return fault;
    const auto after = data_root_snapshot::take(dir.path());

    const QString damaged = QLatin1String(row.file);
    const bool named = names_file(report->texts, damaged);
    damage_case judged_case{damaged,
                            [&](const QString& name) {
                                // A table and its memo file are one.
                                return (is_table(row) || is_memo(row)) &&
                                       name.left(name.size() - 4) == damaged.left(damaged.size() - 4);
                            },
                            &before, &after, &*report, &baseline_before, &baseline_after};
    judged_case.byte_for_byte = row.byte_for_byte;
    // QUORIN-LINK's OK stores the paths the user confirmed, and a walk judged byte for byte the
    // settings file it stores: over a file that held nothing but whole lines (nothing of it is
    // lost), without a copy.
    if (row.walk == road::setup_ok || (row.byte_for_byte && is_settings_text_row(row)))
        judged_case.stores = [](const QByteArray* old, const QByteArray&) { return !old || whole_settings_text(*old); };
    const damage_judgement judged = judge_damage(judged_case);
    QStringList faults;
    for (const QString& name : judged.changed_files) {
        const QString lost =
            whole_content_lost(row, name, *before.bytes(name), *after.bytes(name), baseline_before.bytes(name));
        if (!lost.isEmpty())
            faults << name + QStringLiteral(": ") + lost;
    }
    faults << judged.faults;
    const bool repaired = judged.repaired;
    const bool stored = judged.stored;
    if (qEnvironmentVariableIsSet("TAVRO_DAMAGE_TEXTS"))
        std::cerr << kind.label << " / " << row.label << " in " << dir.path().toStdString() << " reached "
                  << report->reached.toStdString() << ":\n    "
                  << report->texts.join(QStringLiteral("\n    ")).toStdString() << "\n    closed "
                  << report->closed_modals.join(u' ').toStdString() << std::endl;
    if (faults.isEmpty() && (repaired || stored))
        faults << next_starts_faults(row);
    if (!faults.isEmpty())
        return faults.join(QStringLiteral("; "));
    if (report->ended && !left_as_the_user_leaves(row.walk, *report))
        return named ? QStringLiteral("ended, named") : QStringLiteral("ended");
    // QUORIN-LINK's OK that could not store keeps its window for another try.
    if (row.walk == road::setup_ok && report->reached != u"stored")
        return named ? QStringLiteral("not stored, named") : QStringLiteral("not stored");
    // A damage is judged by what the school can do after it: where the walk gets on the
    // undamaged school (the menu opened by the rightful password, the grade's learners), it must
    // get on the damaged one.
    if (report->reached != baseline_reached)
        return QStringLiteral("stranded at ") + report->reached +
               (named ? QStringLiteral(", named") : QString());
    if (stored)
        return named ? QStringLiteral("stored, named") : QStringLiteral("stored");
    return repaired ? QStringLiteral("repaired, named") : named ? QStringLiteral("named") : QStringLiteral("left");
}

TEST_P(DamageTable, EachDamageCostsOnlyWhatIsDamaged)
{
    const damage_row& row = GetParam();
    QStringList outcomes;
    for (const bool afrikaans : {false, true}) {
        if (afrikaans && !row.both_languages)
            break;
        walk_in_afrikaans = afrikaans;
        // The walk on the undamaged school: what it writes there it may write on a damaged one,
        // and where it gets there a damaged school must get too.
        QTemporaryDir dir;
        fresh_root(dir.path());
        const auto baseline_before = data_root_snapshot::take(dir.path());
        QString fault;
        const auto baseline = walk_road_in_copy(row.walk, fault);
        ASSERT_TRUE(baseline) << fault.toStdString();
        const auto baseline_after = data_root_snapshot::take(dir.path());

        int at = 0;
        for (const damage_kind& kind : damage_kinds()) {
            if (!kind.applies(row))
                continue;
            const QString outcome = try_damage(row, kind, baseline_before, baseline_after, baseline->reached);
            const QString line = QLatin1String(kind.label) + QStringLiteral(": ") + outcome;
            if (!afrikaans)
                outcomes << line;
            else if (outcomes[at] != line)
                outcomes[at] += QStringLiteral(" (in Afrikaans: ") + outcome + u')';
            ++at;
        }
    }
    walk_in_afrikaans = false;
    EXPECT_EQ(outcomes.join(u'\n').toStdString(), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Files, DamageTable, ::testing::ValuesIn(rows),
                         [](const ::testing::TestParamInfo<damage_row>& info) {
                             return std::string(info.param.label);
                         });

} // namespace

} // namespace tavro::test
