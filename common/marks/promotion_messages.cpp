/*
 * Loads a grade folder's promotion outcomes, each a code, four texts and a flag, into
 * promotion_messages and sets outcome_count. load_promotion_messages supplies a missing file, then
 * either parses it through load_messages_file or converts the older nine-row file. If that fails,
 * replace_from_template puts the standard file in place and the load is tried once more. For "GT"
 * schools the parse first has the fixed texts rewritten on disk, so it reads the new wording. The
 * working grade, year, province and interface language must be set before a load, because they
 * decide which rows are kept and how they read.
 */
#include "common/marks/promotion_messages.h"

#include "common/datafiles/conversion_hold.h"
#include "common/datafiles/datafile_helpers.h"
#include "common/datafiles/repair_on_reading.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/program_values.h"
#include "platform/dialogs.h"
#include "platform/settings_text.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "platform/truncation.h"
#include "platform/value.h"

#include <memory>
#include <optional>

namespace tavro {

promotion_message_collection promotion_messages;
std::int16_t outcome_count = 0;
TAVRO_PROGRAM_VALUES(promotion_messages, outcome_count);

namespace {

const QString promotion_messages_file = QStringLiteral("promosie_boodskappe.txt");
const QString older_name = QStringLiteral("prm_boodskappe.txt");

QString in_folder(const QString& folder, const QString& name)
{
    return join_suite_path(folder, name);
}

double grade_number()
{
    return leading_number(working_grade);
}

// Grades 7 to 9, both ends included. The answer decides whether P3 rows are loaded and whether the
// older file must have one.
bool senior_grade()
{
    return grade_number() >= 7 && grade_number() <= 9;
}

// Grades 10 to 12, both ends included. In other grades the "*" and "#" rows of the file are
// skipped.
bool fet_grade()
{
    return grade_number() >= 10 && grade_number() <= 12;
}

// Splits at line feeds and drops one carriage return, so both line-end styles read alike. Blank
// lines and a line holding just the byte 0x1A are left out, so an empty file gives an empty list.
// Latin-1 decoding maps each byte to one character, which lets items_of turn the line back into
// the same bytes.
QStringList lines_of(const QByteArray& bytes)
{
    QStringList lines;
    for (const QByteArray& line : bytes.split('\n')) {
        const QByteArray trimmed = line.endsWith('\r') ? line.chopped(1) : line;
        if (!trimmed.trimmed().isEmpty() && trimmed != "\x1a")
            lines.append(QString::fromLatin1(trimmed));
    }
    return lines;
}

// The items of one line; the line's own bytes (Windows-1252) go back through the reader.
std::vector<value> items_of(const QString& line)
{
    settings_reader reader(line.toLatin1());
    std::vector<value> items;
    while (!reader.at_end())
        items.push_back(reader.next());
    return items;
}

// Reads code, four texts and flag in that order; items after the sixth are ignored. A line with
// fewer than six gives nothing, and the callers treat that differently: load_messages_file fails
// the whole load, while with_fixed_texts keeps the line as it is.
std::optional<promotion_message> message_of(const QString& line)
{
    const std::vector<value> items = items_of(line);
    if (items.size() < 6)
        return std::nullopt;
    promotion_message m;
    m.code = items[0].text_or_empty();
    for (int i = 0; i < 4; ++i)
        m.texts[static_cast<std::size_t>(i)] = items[static_cast<std::size_t>(i + 1)].text_or_empty();
    m.flag = items[5].flag();
    return m;
}

// The order of the items must stay that of message_of, or a written file would not read back.
void write_message(settings_writer& out, const promotion_message& m)
{
    out.write_record({value(m.code), value(m.texts[0]), value(m.texts[1]), value(m.texts[2]), value(m.texts[3]),
                      value(m.flag)});
}

// Meant for the long texts at positions 0 and 2; matching is case-sensitive. "PASS WITH EXEMPTION
// TO DEGREE STUDIES" becomes "PASS (DEGREE STUDIES)". The load applies it in memory, and the file
// keeps the full wording.
QString shortened_long_text(QString text)
{
    text.replace(QStringLiteral("MET TOELATING TOT GRAADSTUDIES"), QStringLiteral("(GRAADSTUDIES)"));
    text.replace(QStringLiteral("MET TOELATING TOT DIPLOMA STUDIES"), QStringLiteral("(DIPLOMA STUDIES)"));
    text.replace(QStringLiteral("WITH EXEMPTION TO DEGREE STUDIES"), QStringLiteral("(DEGREE STUDIES)"));
    text.replace(QStringLiteral("WITH EXEMPTION TO DIPLOMA STUDIES"), QStringLiteral("(DIPLOMA STUDIES)"));
    return text;
}

// Puts the template in the folder. A file whose messages could not be read (damaged) is
// replaced only once it is kept aside: the school's own messages are cut loose.
bool replace_from_template(const QString& folder, bool damaged)
{
    const QString file = in_folder(folder, promotion_messages_file);
    // The template is read before anything in the folder is touched, so without a readable
    // template the folder's file stays as it was.
    const std::optional<QByteArray> bytes = read_file(in_folder(program_folder, promotion_messages_file));
    if (!bytes)
        return false;
    if (!damaged)
        return write_file_replacing(file, *bytes);
    if (read_file(file) == bytes)
        return true; // the template itself failed to load: nothing of the school's to keep
    repair_on_reading repair(file);
    // The order of the && matters: if the copy aside fails, the write is not attempted and the
    // school's file remains.
    const bool replaced =
        repair.copy_aside() && repair.written(write_file_replacing(file, *bytes),
                                              QStringLiteral("BEVORDERINGSBOODSKAPPE VERVANG"),
                                              QStringLiteral("PROMOTION MESSAGES REPLACED"));
    repair.finish(QStringLiteral("DIE BOODSKAPPE KON NIE GELEES WORD NIE EN IS DEUR DIE STANDAARD VERVANG"),
                  QStringLiteral("THE MESSAGES COULD NOT BE READ AND WERE REPLACED BY THE STANDARD ONES"));
    return replaced;
}

enum class load_result { loaded, failed };

load_result load_messages_file(const QString& folder)
{
    // Cleared before anything can fail, so a failed load leaves the collection empty or partly
    // filled. outcome_count changes only on success.
    promotion_messages = promotion_message_collection();
    if (senior_grade() && province_code == u"GT")
        update_promotion_messages_p4();
    if (fet_grade() && province_code == u"GT")
        update_promotion_messages_ssf();

    const QString file = in_folder(folder, promotion_messages_file);
    std::optional<QByteArray> bytes = read_file(file);
    if (!bytes)
        return load_result::failed;
    QStringList lines = lines_of(*bytes);
    if (lines.isEmpty()) {
        // An empty file is replaced from the template once; an empty template ends the load.
        if (!replace_from_template(folder, false))
            return load_result::failed;
        bytes = read_file(file);
        lines = bytes ? lines_of(*bytes) : QStringList();
        if (lines.isEmpty())
            return load_result::failed;
    }
    const int year = truncate_to<int>(leading_number(working_year));
    for (const QString& line : lines) {
        std::optional<promotion_message> m = message_of(line);
        // One unreadable line fails the whole load instead of leaving an outcome out unnoticed;
        // the caller then turns to the template.
        if (!m)
            return load_result::failed;
        QString key = m->code.trimmed();
        // The marks are stored under P8 and P9, but m->code keeps the "*" or "#" of the file, so
        // key and code differ for these two rows.
        if (key == u"*" || key == u"#") {
            if (!fet_grade())
                continue;
            key = key == u"*" ? QStringLiteral("P8") : QStringLiteral("P9");
        }
        // P3 needs both a year from 2015 on and a grade from 7 to 9: grade 8 keeps it in 2015 and
        // drops it in 2014, and grade 10 drops it in both.
        if (key.compare(u"P3", Qt::CaseInsensitive) == 0 && !(year >= 2015 && senior_grade()))
            continue;
        m->texts[0] = shortened_long_text(m->texts[0]);
        m->texts[2] = shortened_long_text(m->texts[2]);
        // The repeat is judged on the mapped key without regard to case, so "p1" after "P1" fails
        // the load, and so does "P8" after "*" in grade 10.
        if (!promotion_messages.add(key, *m))
            return load_result::failed;
    }
    // Counts the rows kept, not the lines read. Of the template's six rows, grade 8 in 2015 keeps
    // four (P1, P2, P3, P7), grade 11 keeps five (no P3) and grade 5 keeps three.
    outcome_count = static_cast<std::int16_t>(promotion_messages.items.size());
    return load_result::loaded;
}

// The nine rows of prm_boodskappe.txt and their flags.
struct older_messages {
    std::array<promotion_message, 9> rows;
    bool has_flags = false;
};

// Takes the file as one run of values, not line by line: nine rows of five texts, 45 values, then
// optionally nine flags. The file must not end before any of the nine rows begins, or nothing is
// returned.
std::optional<older_messages> read_older(const QString& path)
{
    const std::optional<QByteArray> bytes = read_file(path);
    if (!bytes)
        return std::nullopt;
    settings_reader reader(*bytes);
    older_messages older;
    for (promotion_message& row : older.rows) {
        if (reader.at_end())
            return std::nullopt;
        row.code = reader.next_text();
        for (QString& text : row.texts)
            text = reader.next_text();
        row.flag = true;
    }
    // Anything left after the 45 texts is taken as the flags; without them each row keeps the true
    // set above.
    if (!reader.at_end()) {
        older.has_flags = true;
        for (promotion_message& row : older.rows)
            row.flag = reader.next().flag();
    }
    return older;
}

// Flags are written even when the file read had none, so the next read_older finds has_flags set.
bool write_older(const QString& path, const older_messages& older)
{
    settings_writer out;
    for (const promotion_message& row : older.rows)
        out.write_record({value(row.code), value(row.texts[0]), value(row.texts[1]), value(row.texts[2]),
                          value(row.texts[3])});
    for (const promotion_message& row : older.rows)
        out.write_record({value(row.flag)});
    return write_file_replacing(path, out.bytes());
}

// Converts prm_boodskappe.txt into promosie_boodskappe.txt and the collection; False when the
// load must go on with the template instead.
bool convert_older_file(const QString& folder)
{
    const QString path = in_folder(folder, older_name);
    std::optional<older_messages> older = read_older(path);
    if (!older)
        return false;
    // A provisional count of the rows that have a code, used for the minimum of three below; the
    // final number is set after the new file is written.
    outcome_count = 0;
    int first_empty = -1;
    int p3_row = -1;
    for (int i = 0; i < 9; ++i) {
        promotion_message& row = older->rows[static_cast<std::size_t>(i)];
        if (!older->has_flags)
            row.flag = true;
        const QString code = row.code.trimmed();
        if (code.isEmpty()) {
            // The first row without a code is remembered as the place where a P3 row can be put.
            if (first_empty < 0)
                first_empty = i;
            continue;
        }
        ++outcome_count;
        if (code == u"P3")
            p3_row = i;
        if (code == u"P2" && row.texts[1].isEmpty())
            row.texts = {QStringLiteral("PROGRESSED"), QStringLiteral("PR"), QStringLiteral("PROGRESSED"),
                         QStringLiteral("PR")};
        if (code == u"P1" || code == u"P7")
            row.flag = true;
    }
    if (outcome_count < 3) {
        // Too few to use: kept in the save folder, and the template takes over.
        move_to_save_folder(folder, older_name);
        return false;
    }
    // In grades 7 to 9 an older file without P3 is not converted. If it has a blank row, P3 is
    // stored there and the older file rewritten; either way the false return sends the load on to
    // the template.
    if (p3_row < 0 && senior_grade()) {
        if (first_empty >= 0) {
            promotion_message& row = older->rows[static_cast<std::size_t>(first_empty)];
            row.code = QStringLiteral("P3");
            row.texts = {QStringLiteral("PASS WITH ADJUSTMENT"), QStringLiteral("PwA"),
                         QStringLiteral("PASS WITH ADJUSTMENT"), QStringLiteral("PwA")};
            row.flag = true;
            write_older(path, *older);
        }
        return false;
    }
    if (p3_row >= 0 && !older->rows[static_cast<std::size_t>(p3_row)].flag && senior_grade())
        write_older(path, *older);

    // The new file takes the rows as the older file now holds them.
    const std::optional<older_messages> stored = read_older(path);
    // Codes and texts come from the file read back; flags do so only if the file holds them,
    // otherwise those in memory stay. If the reading back fails, the rows in memory are used.
    if (stored) {
        for (int i = 0; i < 9; ++i) {
            older->rows[static_cast<std::size_t>(i)].code = stored->rows[static_cast<std::size_t>(i)].code;
            older->rows[static_cast<std::size_t>(i)].texts = stored->rows[static_cast<std::size_t>(i)].texts;
            if (stored->has_flags)
                older->rows[static_cast<std::size_t>(i)].flag = stored->rows[static_cast<std::size_t>(i)].flag;
        }
    }
    promotion_messages = promotion_message_collection();
    settings_writer out;
    for (const promotion_message& row : older->rows) {
        const QString code = row.code.trimmed();
        if (code.isEmpty())
            continue;
        promotion_message item = row;
        // The item carries the mark while its key stays P8 or P9, the same pairing
        // load_messages_file makes.
        item.code = code == u"P8" ? QStringLiteral("*") : code == u"P9" ? QStringLiteral("#") : code;
        // A repeated code ends the conversion before the new file is written.
        if (!promotion_messages.add(code, item))
            return false;
        write_message(out, row);
    }
    if (!write_file_replacing(in_folder(folder, promotion_messages_file), out.bytes()))
        return false;
    outcome_count = static_cast<std::int16_t>(promotion_messages.items.size());
    return true;
}

struct fixed_text_row {
    const char* code;
    const char* afrikaans;
    const char* english;
    const char* short_text;
    bool senior_only;
};

// Rows are matched by trimmed code, and messages with other codes keep their texts. The one short
// text serves both language pairs. The senior_only row applies just to the rewrite for grades 7 to
// 9.
const fixed_text_row fixed_texts[] = {
    {"P1", "BEVORDER", "PROMOTED", "P", false},
    {"P2", "OORGEPLAAS", "PROGRESSED", "RP", false},
    {"P3", "SLAAG MET AANPASSING", "PROGRESSED WITH ADJUSTMENT", "RPA", true},
    {"P7", "NIE BEVORDER", "NOT PROMOTED", "NP", false},
};

// The messages file's bytes with the fixed texts of this rewrite.
QByteArray with_fixed_texts(const QByteArray& bytes, bool senior)
{
    settings_writer out;
    for (const QString& line : lines_of(bytes)) {
        std::optional<promotion_message> m = message_of(line);
        if (!m) {
            // A line that does not parse is passed on rather than dropped, so the rewrite loses no
            // text it cannot read.
            out.write_line(line);
            continue;
        }
        for (const fixed_text_row& row : fixed_texts) {
            if (m->code.trimmed() != QLatin1StringView(row.code) || (row.senior_only && !senior))
                continue;
            const QString english = QString::fromLatin1(row.english);
            // The first pair follows the interface language and the second is English. In
            // Afrikaans P2 becomes OORGEPLAAS, RP, PROGRESSED, RP; in English both pairs read
            // PROGRESSED, RP. Code and flag are kept.
            m->texts = {ui_language_afrikaans ? QString::fromLatin1(row.afrikaans) : english,
                        QString::fromLatin1(row.short_text), english, QString::fromLatin1(row.short_text)};
        }
        write_message(out, *m);
    }
    return out.bytes();
}

void rewrite_fixed_texts(bool senior, const QString& marker_name)
{
    if (leading_number(working_year) >= 2016)
        return;
    const QString folder = grade_year_path;
    const QString file = in_folder(folder, promotion_messages_file);
    // The work file's name is fixed: it is filled only under the file's name hold, from the file
    // read under it. A file that already holds the texts (another workstation rewrote it a
    // moment ago) is not written again.
    const conversion_hold hold(file);
    if (hold.busy())
        return;
    const std::optional<QByteArray> bytes = read_file(file);
    if (!bytes)
        return;
    const QByteArray rewritten = with_fixed_texts(*bytes, senior);
    const QString marker = in_folder(folder, marker_name);
    // The content decides, not the marker: a file that already matches just gets its marker if
    // that is missing.
    if (rewritten == *bytes) {
        if (!file_exists(marker))
            write_date_marker(marker);
        return;
    }
    const QString work = in_folder(folder, QStringLiteral("promosie_boodskappe.new"));
    // The messages file is touched only once the work file is written, and the marker only after
    // the copy succeeded, so a failed step leaves no marker.
    if (write_file(work, rewritten) && copy_file(work, file))
        write_date_marker(marker);
}

} // namespace

// Returns a pointer into items, which a later add or a new load can invalidate; use it before
// either. Null means no such outcome.
const promotion_message* promotion_message_collection::find(const QString& key) const
{
    for (const auto& [k, m] : items) {
        if (k.compare(key, Qt::CaseInsensitive) == 0)
            return &m;
    }
    return nullptr;
}

// On a repeated key the first message stays and the new one is dropped. Items keep the order of
// the calls.
bool promotion_message_collection::add(const QString& key, const promotion_message& message)
{
    if (find(key))
        return false;
    items.emplace_back(key, message);
    return true;
}

void load_promotion_messages(const QString& folder)
{
    const QString file = in_folder(folder, promotion_messages_file);
    const QString template_file = in_folder(program_folder, promotion_messages_file);
    // This comes before the choice below, so the older file is converted only if the messages file
    // is still absent afterwards.
    if (!file_exists(file) && file_exists(template_file))
        copy_file(template_file, file);
    const bool loaded = file_exists(file) ? load_messages_file(folder) == load_result::loaded
                                          : convert_older_file(folder);
    if (loaded)
        return;
    // A repair is decided again under the hold: two workstations opening the grade at once over
    // one damaged file repair it once, the second finding it whole.
    const bool damaged = file_exists(file);
    // Declared outside the block so that the hold lasts through the replacement and the final
    // load.
    std::unique_ptr<conversion_hold> hold;
    if (damaged) {
        hold = std::make_unique<conversion_hold>(file, hold_for::repair);
        // If the hold is busy, nothing is replaced here. Otherwise the file is loaded again, since
        // it may have been repaired while this program waited to decide.
        if (hold->busy() || load_messages_file(folder) == load_result::loaded)
            return;
    }
    // Recovery, once: the template replaces the folder's file and is loaded.
    if (!replace_from_template(folder, damaged))
        return;
    if (load_messages_file(folder) == load_result::failed)
        message_box(in_language(QStringLiteral("DIE BEVORDERINGSBOODSKAPPE KON NIE GELAAI WORD NIE: ") + file,
                                QStringLiteral("THE PROMOTION MESSAGES COULD NOT BE LOADED: ") + file),
                    dialog_buttons::ok, dialog_icon::exclamation);
}

// A P4 marker in grade_year_path turns this rewrite off. It passes true, so P3 gets its fixed text
// along with P1, P2 and P7.
void update_promotion_messages_p4()
{
    if (file_exists(in_folder(grade_year_path, QStringLiteral("promosieboodskappe_aangepas_P4.txt"))))
        return;
    rewrite_fixed_texts(true, QStringLiteral("promosieboodskappe_aangepas_JSF.txt"));
}

// Passes false, so a P3 row keeps the texts it has.
void update_promotion_messages_ssf()
{
    rewrite_fixed_texts(false, QStringLiteral("promosieboodskappe_aangepas_SSF.txt"));
}

// Built with write_message, so message_of can read each row back. The endorsements use the marks
// "*" and "#", which the load turns into P8 and P9.
QByteArray promotion_messages_template()
{
    const promotion_message outcomes[] = {
        {QStringLiteral("P1"), {QStringLiteral("BEVORDER"), QStringLiteral("B"), QStringLiteral("PROMOTED"), QStringLiteral("P")}, true},
        {QStringLiteral("P2"), {QStringLiteral("OORGEPLAAS"), QStringLiteral("OP"), QStringLiteral("PROGRESSED"), QStringLiteral("PR")}, true},
        {QStringLiteral("P3"), {QStringLiteral("SLAAG MET AANPASSING"), QStringLiteral("SMA"), QStringLiteral("PASS WITH ADJUSTMENT"), QStringLiteral("PwA")}, true},
        {QStringLiteral("P7"), {QStringLiteral("NIE BEVORDER"), QStringLiteral("NB"), QStringLiteral("NOT PROMOTED"), QStringLiteral("NP")}, true},
        {QStringLiteral("*"), {QStringLiteral("SLAAG MET TOELATING TOT GRAADSTUDIES"), QStringLiteral("SG"), QStringLiteral("PASS WITH EXEMPTION TO DEGREE STUDIES"), QStringLiteral("PD")}, true},
        {QStringLiteral("#"), {QStringLiteral("SLAAG MET TOELATING TOT DIPLOMA STUDIES"), QStringLiteral("SD"), QStringLiteral("PASS WITH EXEMPTION TO DIPLOMA STUDIES"), QStringLiteral("PDI")}, true},
    };
    settings_writer out;
    for (const promotion_message& m : outcomes)
        write_message(out, m);
    return out.bytes();
}

bool write_promotion_messages_template(const QString& folder)
{
    return write_file(in_folder(folder, promotion_messages_file), promotion_messages_template());
}

} // namespace tavro
