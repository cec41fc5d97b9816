#include "ruvavo/staff/staff_file_upkeep.h"

#include "common/datafiles/conversion_hold.h"
#include "common/datafiles/datafile_helpers.h"
#include "common/datafiles/left_as_it_is.h"
#include "common/datafiles/random_file.h"
#include "common/datafiles/record_change.h"
#include "common/datafiles/repair_on_reading.h"
#include "common/datafiles/stored_change.h"
#include "common/datafiles/write_failures.h"
#include "common/records/staff_files.h"
#include "common/records/staff_lists.h"
#include "common/services/audit_trail.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/record_locks.h"
#include "platform/dialogs.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "platform/text_codec.h"

#include <QSet>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

namespace tavro {

namespace {

const QString general_file = QStringLiteral("prs_alg_random.txt");
const QString name_index_file = QStringLiteral("prs_nme_random.txt");
const QString general_work_file = QStringLiteral("prs_alg_random.new");
const QString name_index_work_file = QStringLiteral("prs_nme_random.new");

QString in_staff_folder(const QString& name)
{
    return join_suite_path(staff_data_path, name);
}

std::int16_t post_level_from_years(const staff_general_record& r)
{
    if (r.years_as_principal > 0)
        return 4;
    if (r.years_as_senior_deputy > 0 || r.years_as_deputy_principal > 0)
        return 3;
    if (r.years_as_department_head > 0)
        return 2;
    return 1;
}

staff_additional_index index_additional_records()
{
    staff_additional_index index;
    auto& additional = keys::PRSADD;
    additional.recount();
    for (int n = 1; n <= additional.record_count; ++n) {
        if (!additional.read(n))
            continue;
        const QString post = trimmed_field_text(additional.record.staff_code);
        if (!post.isEmpty() && !index.contains(post))
            index.insert(post, n);
    }
    return index;
}

} // namespace

int append_staff_additional_record(const staff_general_record& general, const QString& post)
{
    // A new record starts blank: nothing of the record last read (its qualification codes
    // included) reaches it.
    auto& additional = keys::PRSADD;
    additional.record = blank_staff_additional_record();
    additional.record.staff_code.set(post);
    additional.record.post_level = post_level_from_years(general);
    QString names = trimmed_field_text(general.first_names);
    additional.record.preferred_name.set(first_word_of(names));
    // A record another workstation added for the post meanwhile is taken, not doubled.
    std::int16_t covered = 0;
    const int n = find_or_append_record(additional, covered, [&](std::span<const char> bytes) {
        return trimmed_field_text(record_from_bytes<staff_additional_record>(
                                      QByteArrayView(bytes.data(), qsizetype(bytes.size())))
                                      .staff_code) == post;
    });
    if (n == 0)
        report_staff_file_not_written(QStringLiteral("prs_add_random.txt"));
    return n;
}

namespace {

// False when the append failed (reported).
bool append_additional_record(const staff_general_record& general, const QString& post,
                              staff_additional_index& index)
{
    const int n = append_staff_additional_record(general, post);
    if (n != 0)
        index.insert(post, n);
    return n != 0;
}

bool is_nameless(const staff_general_record& r)
{
    return trimmed_field_text(r.title).isEmpty() && trimmed_field_text(r.first_names).isEmpty() &&
           trimmed_field_text(r.surname).isEmpty();
}

bool is_kept(const staff_general_record& r)
{
    return !is_nameless(r) && !trimmed_field_text(r.post_number).isEmpty() &&
           trimmed_field_text(r.status_mark) != u"D";
}

staff_teaching_record name_index_record(const staff_general_record& r, const QString& post)
{
    staff_teaching_record record;
    std::memset(static_cast<void*>(&record), ' ', sizeof record);
    record.staff_code.set(post);
    QString names = trimmed_field_text(r.first_names);
    record.staff_name.set(trimmed_field_text(r.title) + u' ' + first_word_of(names) + u' ' +
                          trimmed_field_text(r.surname));
    return record;
}

void report_unreadable_general_file()
{
    message_box(in_language(QStringLiteral("DIE PERSONEELLÊERS IS NIE OPGERUIM NIE: ") + general_file +
                                QStringLiteral(" KON NIE GELEES WORD NIE.\r\n\r\n") + general_file +
                                QStringLiteral(" EN ") + name_index_file +
                                QStringLiteral(" BLY SOOS HULLE WAS."),
                            QStringLiteral("THE STAFF FILES WERE NOT TIDIED UP: ") + general_file +
                                QStringLiteral(" COULD NOT BE READ.\r\n\r\n") + general_file +
                                QStringLiteral(" AND ") + name_index_file +
                                QStringLiteral(" ARE LEFT AS THEY WERE.")),
                dialog_buttons::ok, dialog_icon::critical);
}

// A record taken out as the third holder of its post number, with the number it held.
struct surplus_holder {
    int record;
    QString post;
};

struct compacted_files {
    QByteArray general;
    QByteArray name_index;
    bool removes_or_renumbers = false; // a record dropped or a post number changed
    // Records taken out that the user did not remove: no staff member in them (no name or no
    // post number: blank or NUL padding), or a surplus holder of a post number.
    std::vector<int> empty_records;
    std::vector<surplus_holder> surplus_holders;
    // Kept records whose post number a member before them holds: the number they get instead.
    struct renumbering {
        int record;
        QString from;
        QString to;
    };
    std::vector<renumbering> renumbered;
};

// The post number as the list fill compares it: without its leading zeros (the fill drops one
// a run), with the "A" it gives a member outside the educators, without the "D" of a second holder.
QString holder_key(const staff_general_record& r)
{
    QString post = trimmed_field_text(r.post_number);
    if (post.endsWith(u'D'))
        post.chop(1);
    while (post.size() > 1 && post.startsWith(u'0'))
        post.remove(0, 1);
    if (!is_educator_post(r) && !post.startsWith(u'A'))
        post.prepend(u'A');
    return post;
}

// The list fill marks the third holder of a post number with the mark a user's removal sets:
// a marked record whose number two members before it hold, or one member its very number (kept
// or removed since), is that repair's, not the user's removal. The list shows each number once
// and never a third holder, so a user cannot remove one.
class holder_count {
public:
    // True when the record is a third holder; a first or second holder is counted.
    bool third_holder(const staff_general_record& r)
    {
        const QString post = trimmed_field_text(r.post_number);
        int& held = m_held[holder_key(r)];
        if (held >= 2 || m_posts.contains(post))
            return true;
        ++held;
        m_posts.insert(post);
        return false;
    }

private:
    QHash<QString, int> m_held;
    QSet<QString> m_posts;
};

// The kept records of the open general file, renumbered, with their name-index records. None
// when a record cannot be read (as the lists judge it); unreadable then holds every such record.
std::optional<compacted_files> compacted_general_file(QStringList& prs_lys, std::vector<int>& unreadable)
{
    compacted_files out;
    QSet<QString> reserved;
    holder_count holders;
    auto& general = keys::PRSALG;
    general.recount();
    for (int n = 1; n <= general.record_count; ++n) {
        // A record read from a damaged file: the file is left as it is, and the user told.
        if (!general.read(n) || reads_as_garbage(general.record)) {
            unreadable.push_back(n);
            continue;
        }
        staff_general_record r = general.record;
        const bool member = !is_nameless(r) && !trimmed_field_text(r.post_number).isEmpty();
        const bool third_holder = member && holders.third_holder(r);
        if (!is_kept(r)) {
            if (!member)
                out.empty_records.push_back(n);
            else if (third_holder)
                out.surplus_holders.push_back({n, trimmed_field_text(r.post_number)});
            continue;
        }
        const QString stored_post = trimmed_field_text(r.post_number);
        QString post = stored_post;
        // A number no member before it holds stays as it is: the member's records in the other
        // files are keyed on it (a second holder's "D" taken off would give it the first holder's).
        if (reserved.contains(post) && post.endsWith(u'D'))
            post.remove(u'D');
        bool dropped = false;
        while (reserved.contains(post)) {
            if (post.contains(u'D')) {
                dropped = true;
                break;
            }
            post += u'D';
        }
        if (dropped) {
            out.surplus_holders.push_back({n, stored_post});
            continue;
        }
        // A five-character number has no room for the "D": it stays as it is.
        r.post_number.set(post);
        post = trimmed_field_text(r.post_number);
        if (post != stored_post) {
            out.removes_or_renumbers = true;
            out.renumbered.push_back({n, stored_post, post});
        }
        reserved.insert(post);
        prs_lys << post;
        out.general += record_bytes(r);
        out.name_index += record_bytes(name_index_record(r, post));
    }
    if (!unreadable.empty())
        return std::nullopt;
    const qsizetype kept = out.general.size() / qsizetype(sizeof(staff_general_record));
    out.removes_or_renumbers = out.removes_or_renumbers || kept < general.record_count;
    return out;
}

// The rewrite is one change: numbered copies of both files in save (a later rewrite never
// overwrites the copy that still holds what an earlier one removed), then both files written
// whole. A failure anywhere leaves every file as it was.
QString numbers_text(const std::vector<int>& records)
{
    QStringList numbers;
    for (const int n : records)
        numbers << QString::number(n);
    return numbers.join(QStringLiteral(", "));
}

// Records taken out that the user did not remove, and post numbers the user did not change, are
// a repair: each gets an audit line, and the user is told what changed and where the files as
// they were are kept.
void tell_taken_out(const compacted_files& files, const QStringList& copies)
{
    if (files.empty_records.empty() && files.surplus_holders.empty() && files.renumbered.empty())
        return;
    // The message below says a line that could not be written, with the first failure's reason.
    int audit_error = -1;
    const auto audit_line = [&](const QString& line) {
        if (!append_audit_entry_told_by_caller(line) && audit_error < 0)
            audit_error = last_write_error();
    };
    for (const int n : files.empty_records)
        audit_line(in_language(QStringLiteral("PRSALG REKORD %1 UITGEHAAL: GEEN PERSONEELLID").arg(n),
                                       QStringLiteral("PRSALG RECORD %1 TAKEN OUT: NO STAFF MEMBER").arg(n)));
    // Short enough for the trail's 50 characters with a five-character post number.
    QStringList afrikaans_surplus;
    QStringList english_surplus;
    for (const surplus_holder& holder : files.surplus_holders) {
        // Named by record and number: a bare record number reads as a count.
        afrikaans_surplus << QStringLiteral("REKORD %1 (POS %2)").arg(holder.record).arg(holder.post);
        english_surplus << QStringLiteral("RECORD %1 (POST %2)").arg(holder.record).arg(holder.post);
        audit_line(
            in_language(QStringLiteral("PRSALG POS %1 REKORD %2 UIT: DERDE HOUER").arg(holder.post).arg(holder.record),
                        QStringLiteral("PRSALG POST %1 RECORD %2 OUT: THIRD HOLDER").arg(holder.post).arg(holder.record)));
    }
    QStringList afrikaans_changes;
    QStringList english_changes;
    for (const auto& change : files.renumbered) {
        audit_line(
            in_language(QStringLiteral("PRSALG POS %1 REKORD %2 WORD %3").arg(change.from).arg(change.record).arg(change.to),
                        QStringLiteral("PRSALG POST %1 RECORD %2 BECOMES %3").arg(change.from).arg(change.record).arg(change.to)));
        afrikaans_changes << QStringLiteral("REKORD %1 VAN %2 NA %3").arg(change.record).arg(change.from, change.to);
        english_changes << QStringLiteral("RECORD %1 FROM %2 TO %3").arg(change.record).arg(change.from, change.to);
    }
    QStringList afrikaans;
    QStringList english;
    if (!files.empty_records.empty()) {
        afrikaans << QStringLiteral("REKORDS SONDER PERSONEELLID (GEEN NAAM OF GEEN POSNOMMER): ") +
                         numbers_text(files.empty_records);
        english << QStringLiteral("RECORDS THAT HELD NO STAFF MEMBER (NO NAME OR NO POST NUMBER): ") +
                       numbers_text(files.empty_records);
    }
    if (!files.surplus_holders.empty()) {
        afrikaans << QStringLiteral("REKORDS VAN DIE DERDE MET 'N POSNOMMER: ") + afrikaans_surplus.join(QStringLiteral(", "));
        english << QStringLiteral("RECORDS OF THE THIRD HOLDER OF A POST NUMBER: ") + english_surplus.join(QStringLiteral(", "));
    }
    const QString general = in_staff_folder(general_file);
    QString afrikaans_text = QStringLiteral("DIE PERSONEELLÊERS IS OPGERUIM: ");
    QString english_text = QStringLiteral("THE STAFF FILES WERE TIDIED UP: ");
    if (!afrikaans.isEmpty()) {
        afrikaans_text += QStringLiteral("UIT '") + general + QStringLiteral("' IS UITGEHAAL: ") +
                          afrikaans.join(QStringLiteral("; "));
        english_text += QStringLiteral("TAKEN OUT OF '") + general + QStringLiteral("': ") +
                        english.join(QStringLiteral("; "));
    }
    // The other staff files keep the records under the old number.
    if (!files.renumbered.empty()) {
        afrikaans_text += (afrikaans.isEmpty() ? QStringLiteral("IN '") + general + QStringLiteral("' ")
                                               : QStringLiteral("; DAARIN ")) +
                          QStringLiteral("POSNOMMERS VERANDER WAT 'N LID VOOR HULLE HET (DIE ANDER PERSONEELLÊERS "
                                         "HOU DIE REKORDS ONDER DIE OUES): ") +
                          afrikaans_changes.join(QStringLiteral(", "));
        english_text += (english.isEmpty() ? QStringLiteral("IN '") + general + QStringLiteral("' ")
                                           : QStringLiteral("; IN IT ")) +
                        QStringLiteral("POST NUMBERS CHANGED THAT A MEMBER BEFORE THEM HOLDS (THE OTHER STAFF "
                                       "FILES KEEP THE RECORDS UNDER THE OLD ONES): ") +
                        english_changes.join(QStringLiteral(", "));
    }
    const QString closing =
        audit_error < 0 ? in_language(QStringLiteral("'; DIE OUDITSPOOR NOEM ELKE REKORD."),
                                      QStringLiteral("'; THE AUDIT TRAIL NAMES EACH RECORD."))
                        : QStringLiteral("'.\r\n\r\n") + audit_not_written_text(QStringLiteral("DIE OPRUIMING STAAN"),
                                                                                QStringLiteral("THE TIDY-UP STANDS"),
                                                                                audit_error);
    message_box(in_language(afrikaans_text + QStringLiteral(".\r\n\r\nDIE LÊERS SOOS HULLE WAS, IS BEWAAR AS '") +
                                copies.join(QStringLiteral("' EN '")),
                            english_text + QStringLiteral(".\r\n\r\nTHE FILES AS THEY WERE ARE KEPT AS '") +
                                copies.join(QStringLiteral("' AND '"))) +
                    closing,
                dialog_buttons::ok, dialog_icon::exclamation);
}

bool replace_general_files(const compacted_files& files)
{
    stored_change rewrite(QStringLiteral("DIE PERSONEELLÊERS IS NIE OPGERUIM NIE."),
                          QStringLiteral("THE STAFF FILES WERE NOT TIDIED UP."));
    const QString save = save_folder_of(staff_data_path);
    const QStringList copies = numbered_copy_names(save, {general_file, name_index_file});
    const QStringList names = {general_file, name_index_file};
    for (qsizetype i = 0; i < names.size() && !rewrite.failed(); ++i) {
        const QString path = in_staff_folder(names[i]);
        // An empty file holds nothing to keep.
        if (copies.isEmpty() ||
            (file_length(path) > 0 && !copy_stored_file(path, join_suite_path(save, copies[i]))))
            rewrite.cancel();
    }
    // Each file through its work file (<name>.new), renamed into place once written whole.
    if (!write_stored_file(in_staff_folder(general_file), files.general,
                           in_staff_folder(general_work_file)) ||
        !write_stored_file(in_staff_folder(name_index_file), files.name_index,
                           in_staff_folder(name_index_work_file)))
        rewrite.cancel();
    if (!rewrite.finish())
        return false;
    QStringList kept;
    for (qsizetype i = 0; i < names.size(); ++i)
        if (file_exists(join_suite_path(save, copies.value(i))))
            kept << join_suite_path(save, copies[i]);
    tell_taken_out(files, kept);
    return true;
}

// The files other than the general one whose records a member's post number keys: it stands in
// the first five bytes of each record.
const std::array<random_file*, 4> member_files = {&keys::PRSADD, &keys::PRSVAK, &keys::PRSAFW, &keys::PRSNME};
const char* const member_keys[] = {"PRSADD", "PRSVAK", "PRSAFW", "PRSNME"};

QString post_in(std::span<const char> record)
{
    return trim_blanks(decode_fixed_text(record.data(), 5));
}

QString remark_file(const QString& kind, const QString& post)
{
    return join_suite_path(staff_data_path, QStringLiteral("opmerkings\\") + kind + post);
}

const QStringList remark_kinds = {QStringLiteral("personeel_opmerkings."), QStringLiteral("privaat_opmerkings.")};

// Opens a member file that exists; nothing is made for a rename.
bool open_member_file(std::size_t i)
{
    for (const staff_file_key& row : staff_file_keys()) {
        if (row.state != member_files[i])
            continue;
        if (!file_exists(in_staff_folder(QLatin1String(row.file_name))))
            return true;
        open_staff_files(QLatin1String(member_keys[i]));
        return member_files[i]->is_open();
    }
    return false;
}

} // namespace

QSet<QString> posts_in_member_files()
{
    QSet<QString> posts;
    for (std::size_t i = 0; i < member_files.size(); ++i) {
        if (!open_member_file(i))
            continue;
        random_file& file = *member_files[i];
        file.read_each([&](int) { posts.insert(post_in(file.buffer())); });
    }
    return posts;
}

bool renumber_staff_member(int n, const staff_general_record& renumbered, const QString& old_post)
{
    const QString new_post = trimmed_field_text(renumbered.post_number);
    stored_change change(QStringLiteral("DIE POSNOMMER %1 IS NIE NA %2 VERANDER NIE.").arg(old_post, new_post),
                         QStringLiteral("THE POST NUMBER %1 WAS NOT CHANGED TO %2.").arg(old_post, new_post));
    const QByteArray code = encode_1252(new_post).leftJustified(5, ' ', true);
    for (std::size_t i = 0; i < member_files.size() && !change.failed(); ++i) {
        // A file that could not be opened may hold the member's records: nothing is renamed.
        if (!open_member_file(i)) {
            change.cancel();
            break;
        }
        random_file& file = *member_files[i];
        file.recount();
        for (int r = 1; r <= file.record_count && !change.failed(); ++r) {
            if (!file.read(r) || post_in(file.buffer()) != old_post)
                continue;
            // Only the post number, into the record as it is under its lock.
            change_owned_record(
                file, r, [&](std::span<const char> record) { return post_in(record) == old_post; },
                [&](std::span<char> record) { std::copy(code.begin(), code.end(), record.begin()); });
        }
    }
    for (const QString& kind : remark_kinds) {
        const QString from = remark_file(kind, old_post);
        if (!change.failed() && file_exists(from) && !move_file(from, remark_file(kind, new_post)))
            change.cancel();
    }
    if (!change.failed()) {
        keys::PRSALG.record = renumbered;
        keys::PRSALG.write(n);
    }
    return change.finish();
}

member_record_appends::member_record_appends(random_file& file, const char* key, const QString& file_name)
    : m_key(QLatin1String(key)), m_file_name(file_name), m_path(open_file_path(file.file_number)),
      m_general_path(open_file_path(keys::PRSALG.file_number))
{
    QSet<QString> members;
    auto& general = keys::PRSALG;
    general.recount();
    for (int n = 1; n <= general.record_count; ++n)
        if (general.read(n))
            members.insert(trimmed_field_text(general.record.post_number));
    QSet<QString> seen;
    bool matched = false;
    bool repeated = false;
    file.read_each([&](int) {
        const QString post = post_in(file.buffer());
        matched = matched || members.contains(post);
        m_freed += post.isEmpty() ? 1 : 0;
        if (post.isEmpty() || members.contains(post))
            return;
        repeated = repeated || seen.contains(post);
        if (!seen.contains(post)) {
            seen.insert(post);
            m_strangers << post;
        }
    });
    // A removed member leaves one record under a post number beside matched ones; a file none
    // of whose records can be matched, or with several under one number no member has (all
    // nines, a negative number), has had its post numbers damaged.
    // A record without a post number was freed by a repair (its number could not be read): it
    // may be the member's own, so appending beside it is a repair too, said with its copy.
    if (matched && !repeated)
        m_strangers.clear();
    if (!m_strangers.isEmpty() || m_freed > 0)
        m_repair = std::make_unique<repair_on_reading>(m_path);
}

member_record_appends::~member_record_appends()
{
    finish();
}

bool member_record_appends::may_append(bool given)
{
    if (given && !m_repair)
        m_repair = std::make_unique<repair_on_reading>(m_path);
    return !m_repair || m_repair->copy_aside();
}

void member_record_appends::appended(int n, const QString& post, bool given)
{
    if (!m_repair)
        return;
    if (m_repair->written(n != 0, QStringLiteral("%1 POS %2 REKORD %3 BYGEVOEG").arg(m_key, post).arg(n),
                          QStringLiteral("%1 POST %2 RECORD %3 APPENDED").arg(m_key, post).arg(n)))
        (given ? m_appended_given : m_appended) << post;
}

void member_record_appends::finish()
{
    if (m_finished || !m_repair)
        return;
    m_finished = true;
    QStringList afrikaans;
    QStringList english;
    if (!m_appended_given.isEmpty()) {
        const QString given = m_appended_given.join(QStringLiteral(", "));
        afrikaans << QStringLiteral("REKORDS BYGEVOEG VIR DIE POSNOMMERS WAT DIE HERSTEL VAN '%1' GEGEE HET (%2)")
                         .arg(m_general_path, given);
        english << QStringLiteral("RECORDS APPENDED FOR THE POST NUMBERS GIVEN BY THE REPAIR OF '%1' (%2)")
                       .arg(m_general_path, given);
    }
    if (!m_appended.isEmpty()) {
        const QString appended = m_appended.join(QStringLiteral(", "));
        QStringList afrikaans_posts = m_strangers;
        QStringList english_posts = m_strangers;
        if (m_freed > 0) {
            afrikaans_posts << QStringLiteral("%1 SONDER 'N POSNOMMER").arg(m_freed);
            english_posts << QStringLiteral("%1 WITHOUT A POST NUMBER").arg(m_freed);
        }
        afrikaans << QStringLiteral("REKORDS BYGEVOEG VIR PERSONEELLEDE SONDER EEN (%1), TERWYL DIT REKORDS HOU "
                                    "ONDER POSNOMMERS WAT GEEN PERSONEELLID HET NIE (%2): DIE LEDE SE EIE "
                                    "REKORDS KAN DAARONDER WEES")
                         .arg(appended, afrikaans_posts.join(QStringLiteral(", ")));
        english << QStringLiteral("RECORDS APPENDED FOR STAFF MEMBERS WHO HAD NONE (%1), WHILE IT HOLDS RECORDS "
                                  "UNDER POST NUMBERS NO STAFF MEMBER HAS (%2): THE MEMBERS' OWN RECORDS MAY BE "
                                  "AMONG THEM")
                       .arg(appended, english_posts.join(QStringLiteral(", ")));
    }
    m_repair->finish(afrikaans.join(QStringLiteral("; ")), english.join(QStringLiteral("; ")));
}

void report_staff_file_not_written(const QString& file_name)
{
    const QString text = with_write_failure_reason(
        in_language(QStringLiteral("DIE PERSONEELLÊER ") + file_name +
                        QStringLiteral(" KON NIE GESKRYF WORD NIE.\r\n\r\nDIT BLY SOOS DIT WAS."),
                    QStringLiteral("THE STAFF FILE ") + file_name +
                        QStringLiteral(" COULD NOT BE WRITTEN.\r\n\r\nIT IS LEFT AS IT WAS.")));
    if (!gathered_by_change(in_staff_folder(file_name), text))
        message_box(text, dialog_buttons::ok, dialog_icon::critical);
}

namespace {

QString folded_name(const QString& name)
{
    return name.simplified().toCaseFolded();
}

// The name index is written from the general file at the exit: a member it names under another
// post number than the general record holds had that number damaged, or the index was. The
// records of the other files are keyed on the numbers the index holds.
struct name_index_check {
    int named = 0;     // listed members whose name the index holds once
    int elsewhere = 0; // of them, under another post number
    bool post_numbers_damaged() const { return elsewhere >= 2 && elsewhere * 2 > named; }
};

name_index_check check_general_against_name_index()
{
    name_index_check check;
    auto& index = keys::PRSNME;
    if (!index.is_open())
        return check;
    QHash<QString, QStringList> posts_of_name;
    index.recount();
    for (int n = 1; n <= index.record_count; ++n) {
        if (!index.read(n))
            continue;
        const QString name = folded_name(trimmed_field_text(index.record.staff_name));
        if (!name.isEmpty())
            posts_of_name[name] << trimmed_field_text(index.record.staff_code);
    }
    auto& general = keys::PRSALG;
    QHash<QString, QString> post_of_name;
    QSet<QString> repeated;
    general.recount();
    for (int n = 1; n <= general.record_count; ++n) {
        if (!general.read(n) || reads_as_garbage(general.record) || !is_kept(general.record))
            continue;
        const QString post = trimmed_field_text(general.record.post_number);
        const QString name =
            folded_name(trimmed_field_text(name_index_record(general.record, post).staff_name));
        if (post_of_name.contains(name))
            repeated.insert(name);
        post_of_name.insert(name, post);
    }
    for (auto it = post_of_name.constBegin(); it != post_of_name.constEnd(); ++it) {
        const QStringList posts = posts_of_name.value(it.key());
        if (repeated.contains(it.key()) || posts.size() != 1)
            continue;
        ++check.named;
        check.elsewhere += posts.front() != it.value() ? 1 : 0;
    }
    return check;
}

// Marks the general, additional and subjects files so that no upkeep of this run writes the
// first or adds a member's record to the others, and says so once.
void leave_staff_files_over_wrong_posts(const name_index_check& check)
{
    const QString general_path = open_file_path(keys::PRSALG.file_number);
    for (const random_file* file : {static_cast<random_file*>(&keys::PRSADD), static_cast<random_file*>(&keys::PRSVAK)})
        if (file->is_open())
            note_unmatched_records(open_file_path(file->file_number));
    if (!first_report_of(general_path, "unmatched"))
        return;
    const QString index_path = open_file_path(keys::PRSNME.file_number);
    message_box(in_language(QStringLiteral("DIE POSNOMMERS IN '%1' STEM NIE OOREEN MET DIE NAME IN '%2' NIE: %3 VAN "
                                           "DIE %4 PERSONEELLEDE STAAN DAAR ONDER 'N ANDER POSNOMMER.\r\n\r\nDIE "
                                           "PERSONEELLÊERS BLY SOOS HULLE IS: GEEN POSNOMMER WORD HERSTEL NIE, GEEN "
                                           "REKORD BYGEVOEG NIE, EN DIE LÊERS WORD NIE OPGERUIM WANNEER DIE "
                                           "PERSONEELLYS GESLUIT WORD NIE."),
                            QStringLiteral("THE POST NUMBERS IN '%1' DO NOT MATCH THE NAMES IN '%2': %3 OF THE %4 STAFF "
                                           "MEMBERS STAND THERE UNDER ANOTHER POST NUMBER.\r\n\r\nTHE STAFF FILES "
                                           "ARE LEFT AS THEY ARE: NO POST NUMBER IS REPAIRED, NO RECORD IS ADDED, AND "
                                           "THE FILES ARE NOT TIDIED UP WHEN THE STAFF LIST IS CLOSED."))
                    .arg(general_path, index_path)
                    .arg(check.elsewhere)
                    .arg(check.named),
                dialog_buttons::ok, dialog_icon::exclamation);
}

} // namespace

staff_additional_index open_staff_browser_files()
{
    open_staff_files(QStringLiteral("PRSALG"));
    auto& general = keys::PRSALG;
    if (general.record_count == 0)
        return {};
    open_staff_files(QStringLiteral("PRSADD"));
    free_unreadable_post_numbers(keys::PRSADD, "PRSADD");
    staff_additional_index index = index_additional_records();
    open_staff_files(QStringLiteral("PRSVAK"));
    free_unreadable_post_numbers(keys::PRSVAK, "PRSVAK");
    open_staff_files(QStringLiteral("PRSNME"));
    if (staff_general_file_cut())
        return index;
    if (const name_index_check check = check_general_against_name_index(); check.post_numbers_damaged()) {
        leave_staff_files_over_wrong_posts(check);
        return index;
    }

    QSet<QString> seen;
    std::optional<member_record_appends> appends;
    if (keys::PRSADD.is_open())
        appends.emplace(keys::PRSADD, "PRSADD", QStringLiteral("prs_add_random.txt"));
    general.recount();
    for (int n = 1; n <= general.record_count; ++n) {
        if (!general.read(n))
            continue;
        const QString post = trimmed_field_text(general.record.post_number);
        // A record without a name holds no member (the exit takes it out, and the list fill may
        // just have numbered it): a record of its own would outlive it under a number the fill
        // hands out again.
        if (post.isEmpty() || seen.contains(post) || reads_as_garbage(general.record) || is_nameless(general.record))
            continue;
        seen.insert(post);
        // A file that refuses one append refuses the rest: it is reported once. A file left in
        // its older layout (its upgrade said why) stays closed and takes none.
        if (!appends)
            break;
        if (index.contains(post))
            continue;
        if (!appends->may_append())
            break;
        const staff_general_record member = general.record;
        if (!append_additional_record(member, post, index))
            break;
        appends->appended(index.value(post), post);
    }
    if (appends)
        appends->finish();
    return index;
}

void compact_staff_files(QStringList& prs_lys, const std::vector<int>& named_unreadable)
{
    const auto close_files = [] {
        close_data_file(keys::PRSALG.file_number);
        close_data_file(keys::PRSNME.file_number);
        close_data_file(keys::BHRLGM.file_number);
    };
    const auto held = lock_held_by_other_user(QStringLiteral("STAFF"));
    if (!held || *held) {
        close_files();
        return;
    }
    // Held from the read the rewrite decides on to the rename of both files: another
    // workstation's tidy-up waits, then reads the file again and finds nothing to take out; a
    // store or append into either file waits and goes into the new file. The name index first,
    // as a post number's change takes its index record before the general one.
    conversion_hold index_hold(in_staff_folder(name_index_file), hold_for::repair);
    if (!index_hold.hold_file()) {
        close_files();
        return;
    }
    conversion_hold hold(in_staff_folder(general_file), hold_for::repair);
    if (!hold.hold_file()) {
        close_files();
        return;
    }
    open_staff_files(QStringLiteral("PRSALG"));
    // The rewrite would drop the part of a record the file ends in, or write the index from post
    // numbers found wrong: the files are left as they are.
    if (staff_general_file_held()) {
        close_files();
        return;
    }
    prs_lys.clear();
    std::vector<int> unreadable;
    const auto files = compacted_general_file(prs_lys, unreadable);
    close_files();
    if (!files) {
        // The list named these records and said the tidy-up would not be made: once a visit.
        if (!std::includes(named_unreadable.begin(), named_unreadable.end(), unreadable.begin(),
                           unreadable.end()))
            report_unreadable_general_file();
        return;
    }
    // Only a rewrite that removes a record or changes a post number is made: each one keeps a
    // copy, and the copies would otherwise pile up at every exit.
    if (files->removes_or_renumbers)
        replace_general_files(*files);
}

} // namespace tavro
