#include "ruvavo/staff/staff_list_fill.h"

#include "common/datafiles/random_file.h"
#include "common/datafiles/record_change.h"
#include "common/datafiles/repair_on_reading.h"
#include "common/records/staff_files.h"
#include "common/records/staff_lists.h"
#include "common/services/field_helpers.h"
#include "common/services/language.h"
#include "common/services/progress.h"
#include "ruvavo/staff/staff_file_upkeep.h"

#include <QHash>
#include <QSet>

#include <cstring>
#include <optional>

namespace tavro {

namespace {

// Three digits up to record 999; beyond, the whole number, which the row carries anyway.
QString record_number_text(int n)
{
    return n <= 999 ? pad_left(value(QString::number(n)), 3, QStringLiteral("0")) : QString::number(n);
}

} // namespace

QHash<QString, QString> read_staff_lurits_numbers()
{
    QHash<QString, QString> numbers;
    open_staff_files(QStringLiteral("PRSLURITS"));
    auto& file = keys::PRSLURITS;
    file.recount();
    for (int n = 1; n <= file.record_count; ++n) {
        if (!file.read(n))
            continue;
        const QString id = trim_blanks(file.record.id_number.get());
        if (id.size() == 13 && !numbers.contains(id))
            numbers.insert(id, file.record.lurits_number.get());
    }
    close_data_file(file.file_number);
    return numbers;
}

namespace {

QSet<QString> subject_record_posts()
{
    auto& file = keys::PRSVAK;
    if (!file.is_open())
        open_staff_files(QStringLiteral("PRSVAK"));
    QSet<QString> posts;
    file.recount();
    for (int n = 1; n <= file.record_count; ++n) {
        if (file.read(n))
            posts.insert(trimmed_field_text(file.record.staff_code));
    }
    return posts;
}

bool is_nameless(const staff_general_record& r)
{
    return trimmed_field_text(r.title).isEmpty() && trimmed_field_text(r.first_names).isEmpty() &&
           trimmed_field_text(r.surname).isEmpty();
}

// What the fill changed in one record; a repair in the first four, a renumbering in the last.
struct record_changes {
    bool numbered = false;      // a record without a post number got one
    bool second_holder = false; // a second holder of a post number got it with "D"
    bool marked = false;        // a third holder was marked removed
    bool dates = false;         // empty history entries lost their dates
    bool renumbered = false;    // a post number changed with the member's records
    bool repair() const { return numbered || second_holder || marked || dates; }
};

class list_fill {
public:
    // A dry run writes nothing and lists nothing: it finds whether the fill repairs the file,
    // so that the copy is made before the first change of the run, not at the first repair.
    explicit list_fill(bool dry = false) : m_dry(dry) {}
    staff_list run(bool repairs_due = false);
    bool repairs_found() const { return m_repairs_found; }

private:
    void fill_record(int n);
    bool repair_post_number(staff_general_record& r);
    bool may_renumber(const QString& from, const QString& to);
    bool write_renumbered(int n, staff_general_record& r, const QString& from);
    void ensure_subjects_record(const QString& post, bool given);
    void ensure_additional_record(const QString& post, const staff_general_record& r);
    bool write_if_changed(int n, const staff_general_record& before, const staff_general_record& after);
    void note_written(int n, const staff_general_record& before, const staff_general_record& after,
                      const record_changes& changes, bool written);
    // No write reaches the general file: a dry run, a file cut inside a record, or a repair
    // that could keep no copy.
    bool writes_held() const { return m_dry || m_file_cut || m_copy_refused; }

    const bool m_dry;
    bool m_repairs_found = false;
    bool m_copy_refused = false;
    record_changes m_changes;
    std::array<int, 5> m_counts{}; // written records by kind, in the order of record_changes
    staff_list m_list;
    QSet<QString> m_reserved;
    // Read at the first listed member: a file without one opens neither file.
    std::optional<QSet<QString>> m_subject_posts;
    std::optional<member_record_appends> m_subject_appends;
    std::optional<member_record_appends> m_additional_appends;
    bool m_additional_reported = false;
    std::optional<QHash<QString, QString>> m_lurits;
    int m_counter = 991;
    // How many general records hold each post number, and the numbers the other staff files
    // and remark files key on (read at the first renumbering).
    QHash<QString, int> m_general_posts;
    std::optional<QSet<QString>> m_member_posts;
    // The post number the member's records are kept under, when the repairs change it.
    std::optional<QString> m_renumbered_from;
    // Taking a third holder of a post number off the list cuts its record loose.
    std::optional<repair_on_reading> m_repair;
    bool m_write_reported = false;
    bool m_subjects_reported = false;
    // The repairs are not written into a file that ends in part of a record or whose post
    // numbers were found wrong (see staff_general_file_held): the list shows what it reads.
    bool m_file_cut = false;
};

// The post-number repairs; False when the record is not listed.
bool list_fill::repair_post_number(staff_general_record& r)
{
    m_renumbered_from.reset();
    if (trimmed_field_text(r.post_number).isEmpty()) {
        r.post_number.set(QString::number(m_counter));
        ++m_counter;
        m_changes.numbered = true;
    }
    if (is_nameless(r) || trimmed_field_text(r.status_mark) == u"D")
        return false;
    const bool educator = is_educator_post(r);
    const QString stored = trimmed_field_text(r.post_number);
    QString working = stored;
    // One "0" a run: 007 becomes 07, and 7 at the next run.
    if (working.startsWith(u'0')) {
        r.post_number.set(working.mid(1));
        working = trimmed_field_text(r.post_number);
    }
    if (!educator && !working.startsWith(u'A')) {
        r.post_number.set(QStringLiteral("A") + working);
        working = trimmed_field_text(r.post_number);
    }
    if (working.endsWith(u'D'))
        working.remove(u'D');
    // The first holder keeps the number, a second gets it with "D", a third is removed.
    const auto reserve = [this](QString& post) {
        while (m_reserved.contains(post)) {
            if (post.endsWith(u'D'))
                return false;
            post += u'D';
        }
        return true;
    };
    bool kept = reserve(working);
    // A second holder's "D" splits the number: its records in the other files stay the first
    // holder's. Any other new number is the member's own, and the member's records go with it
    // or it is not given.
    auto as_stored = r.post_number;
    as_stored.set(working);
    const QString cut = trimmed_field_text(as_stored);
    if (kept && cut != stored && working != stored + u'D') {
        if (may_renumber(stored, cut)) {
            m_renumbered_from = stored;
        } else {
            working = stored;
            kept = reserve(working);
        }
    }
    if (!kept) {
        // Marked removed, under the number its records are kept under. Without a copy of the
        // file the record stays as it is, unlisted.
        r.post_number.set(stored);
        if (!m_file_cut && !m_copy_refused) {
            r.status_mark.set(u"D");
            m_changes.marked = true;
        }
        return false;
    }
    // A five-character number has no room for the "D": the file keeps the number, nothing is given.
    m_changes.second_holder = working == stored + u'D' && !stored.endsWith(u'D') && cut != stored;
    r.post_number.set(working);
    m_reserved.insert(working);
    m_list.prs_lys << working;
    return true;
}

// A member's post number changes only where the old number is the member's alone and the new
// one nobody's, in the general file and every file keyed on it.
bool list_fill::may_renumber(const QString& from, const QString& to)
{
    if (m_file_cut || m_copy_refused || m_general_posts.value(from) != 1 || m_general_posts.value(to) != 0)
        return false;
    if (!m_member_posts)
        m_member_posts = posts_in_member_files();
    return !m_member_posts->contains(to);
}

// The renumbered record with the member's records in the other files; on a failure (said by
// the change) the record keeps its number and stands in the list with it.
bool list_fill::write_renumbered(int n, staff_general_record& r, const QString& from)
{
    const QString to = trimmed_field_text(r.post_number);
    if (m_dry || renumber_staff_member(n, r, from)) {
        m_general_posts[from] -= 1;
        m_general_posts[to] += 1;
        m_member_posts->remove(from);
        m_member_posts->insert(to);
        if (m_subject_posts && m_subject_posts->remove(from))
            m_subject_posts->insert(to);
        return true;
    }
    r.post_number.set(from);
    m_reserved.remove(to);
    m_reserved.insert(from);
    m_list.prs_lys.back() = from;
    return false;
}

// True when a date changed.
bool clear_empty_history_dates(staff_general_record& r)
{
    const staff_general_record before = r;
    for (std::size_t i = 1; i <= 10; ++i) {
        if (trimmed_field_text(r.appointment_institution[i]).isEmpty() &&
            trimmed_field_text(r.appointment_post_type[i]).isEmpty() &&
            trimmed_field_text(r.appointment_tenure[i]).isEmpty())
            r.appointment_date.set(i, zero_date);
    }
    for (std::size_t i = 1; i <= 5; ++i) {
        if (trimmed_field_text(r.other_school_institution[i]).isEmpty()) {
            r.other_school_from_date.set(i, zero_date);
            r.other_school_to_date.set(i, zero_date);
        }
    }
    return std::memcmp(&before, &r, sizeof r) != 0;
}

// The post number as stored: a five-character number with its "D" is found again at the next
// fill instead of getting another record.
void list_fill::ensure_subjects_record(const QString& post, bool given)
{
    if (m_file_cut || m_dry)
        return;
    if (!m_subject_posts)
        m_subject_posts = subject_record_posts();
    if (m_subject_posts->contains(post) || m_subjects_reported)
        return;
    if (!m_subject_appends)
        m_subject_appends.emplace(keys::PRSVAK, "PRSVAK", QStringLiteral("prs_vak_random.txt"));
    if (!m_subject_appends->may_append(given)) {
        m_subjects_reported = true;
        return;
    }
    if (const int n = ensure_staff_subject_record(post); n != 0) {
        m_subject_posts->insert(post);
        m_subject_appends->appended(n, post, given);
    } else if (!m_subjects_reported) {
        m_subjects_reported = true;
        report_staff_file_not_written(QStringLiteral("prs_vak_random.txt"));
    }
}

// The browser's opening gave every post number on file its additional record before this fill
// gave new ones: a number the fill gave gets it here, as part of the repair, so that no later
// opening appends it unsaid.
void list_fill::ensure_additional_record(const QString& post, const staff_general_record& r)
{
    auto& additional = keys::PRSADD;
    if (m_additional_reported)
        return;
    if (!additional.is_open())
        open_staff_files(QStringLiteral("PRSADD"));
    // A file left in its older layout (its upgrade said why) stays closed and takes none.
    if (!additional.is_open())
        return;
    additional.recount();
    for (int n = 1; n <= additional.record_count; ++n)
        if (additional.read(n) && trimmed_field_text(additional.record.staff_code) == post)
            return;
    if (!m_additional_appends)
        m_additional_appends.emplace(additional, "PRSADD", QStringLiteral("prs_add_random.txt"));
    if (!m_additional_appends->may_append(true)) {
        m_additional_reported = true;
        return;
    }
    const int n = append_staff_additional_record(r, post);
    m_additional_reported = n == 0;
    m_additional_appends->appended(n, post, true);
}

bool list_fill::write_if_changed(int n, const staff_general_record& before, const staff_general_record& after)
{
    if (std::memcmp(&before, &after, sizeof after) == 0 || writes_held())
        return true;
    // Only the bytes the fill changed, into the record as it is under its lock while it is
    // still the member's: another workstation's save of the member's details stays.
    auto& general = keys::PRSALG;
    const auto bytes = [](const staff_general_record& r) { return reinterpret_cast<const char*>(&r); };
    const auto same_member = [&](std::span<const char>) {
        return general.record.post_number.bytes == before.post_number.bytes;
    };
    const auto store_changes = [&](std::span<char> record) {
        for (std::size_t i = 0; i < sizeof after; ++i)
            if (bytes(before)[i] != bytes(after)[i])
                record[i] = bytes(after)[i];
    };
    const owned_change changed = change_owned_record(general, n, same_member, store_changes, false);
    if (changed != owned_change::failed)
        return true;
    if (!m_write_reported) {
        m_write_reported = true;
        report_staff_file_not_written(QStringLiteral("prs_alg_random.txt"));
    }
    return false;
}

void list_fill::fill_record(int n)
{
    auto& general = keys::PRSALG;
    if (!general.read(n) || reads_as_garbage(general.record)) {
        m_list.unreadable_records.push_back(n);
        return;
    }
    const staff_general_record before = general.record;
    staff_general_record r = before;
    m_changes = {};
    const bool listed = repair_post_number(r);
    if (listed)
        m_changes.dates = clear_empty_history_dates(r);
    m_changes.renumbered = m_renumbered_from.has_value();
    if (m_dry) {
        m_repairs_found = m_repairs_found || m_changes.repair();
        if (m_renumbered_from)
            write_renumbered(n, r, *m_renumbered_from);
        return;
    }
    // Without a copy of the file nothing of the record is written.
    if (m_copy_refused)
        r = before;
    const bool written =
        m_renumbered_from ? write_renumbered(n, r, *m_renumbered_from) : write_if_changed(n, before, r);
    // A number the repair gave a member is nobody's yet: the records under it are new ones.
    const bool given = listed && written && !writes_held() && !m_changes.renumbered &&
                       (m_changes.numbered || m_changes.second_holder);
    if (listed)
        ensure_subjects_record(trimmed_field_text(r.post_number), given);
    if (given)
        ensure_additional_record(trimmed_field_text(r.post_number), r);
    if (!writes_held() && std::memcmp(&before, &r, sizeof r) != 0 && (written || !m_changes.renumbered))
        note_written(n, before, r, m_changes, written);
    if (!listed)
        return;

    if (!m_lurits)
        m_lurits = read_staff_lurits_numbers();
    const QString id_number = trimmed_field_text(r.id_number);
    const QString status = trimmed_field_text(r.status_mark);
    m_list.rows.push_back(
        {n,
         {record_number_text(n), trimmed_field_text(r.post_number), status, trimmed_field_text(r.surname),
          trimmed_field_text(r.first_names), trimmed_field_text(r.title), id_number,
          m_lurits->value(id_number), trimmed_field_text(r.persal_number), trimmed_field_text(r.gender)},
         !status.isEmpty()});
}

// One audit line a record written under the run's copy, naming what changed; counted by kind
// for the message. A run without a copy only renumbered (each renumbering said its own failure).
void list_fill::note_written(int n, const staff_general_record& before, const staff_general_record& after,
                             const record_changes& changes, bool written)
{
    if (m_repair->copy_path().isEmpty())
        return;
    const QString old_post = trimmed_field_text(before.post_number);
    const QString new_post = trimmed_field_text(after.post_number);
    QString afrikaans = old_post.isEmpty() ? QStringLiteral("PRSALG REKORD %1").arg(n)
                                           : QStringLiteral("PRSALG POS %1 REKORD %2").arg(old_post).arg(n);
    QString english = old_post.isEmpty() ? QStringLiteral("PRSALG RECORD %1").arg(n)
                                         : QStringLiteral("PRSALG POST %1 RECORD %2").arg(old_post).arg(n);
    if (old_post != new_post) {
        afrikaans += QStringLiteral(" WORD %1").arg(new_post);
        english += QStringLiteral(" BECOMES %1").arg(new_post);
    }
    if (changes.marked) {
        afrikaans += QStringLiteral(" AFGEMERK D");
        english += QStringLiteral(" MARKED D");
    }
    if (changes.dates) {
        afrikaans += QStringLiteral(" GESKIEDENISDATUMS GESKRAP");
        english += QStringLiteral(" HISTORY DATES CLEARED");
    }
    if (!m_repair->written(written, afrikaans, english))
        return;
    const bool kinds[] = {changes.numbered, changes.second_holder, changes.marked, changes.dates,
                          changes.renumbered};
    for (std::size_t i = 0; i < m_counts.size(); ++i)
        m_counts[i] += kinds[i] ? 1 : 0;
}

staff_list list_fill::run(bool repairs_due)
{
    const int count = keys::PRSALG.record_count;
    m_repair.emplace(open_file_path(keys::PRSALG.file_number));
    m_file_cut = staff_general_file_held();
    for (int n = 1; n <= count; ++n)
        if (keys::PRSALG.read(n))
            m_general_posts[trimmed_field_text(keys::PRSALG.record.post_number)] += 1;
    // The copy is the file as it was: made before the run's first change. Without it the run
    // writes nothing into the file.
    if (repairs_due && !m_file_cut && !m_repair->copy_aside())
        m_copy_refused = true;
    if (!m_dry)
        progress_start(count);
    for (int n = 1; n <= count; ++n) {
        if (!m_dry)
            progress_step();
        fill_record(n);
    }
    if (m_dry)
        return {};
    progress_finish();
    // The general file's repair is said before the appends that name it.
    const auto finish_appends = [this] {
        if (m_subject_appends)
            m_subject_appends->finish();
        if (m_additional_appends)
            m_additional_appends->finish();
    };
    if (m_repair->copy_path().isEmpty()) {
        finish_appends();
        return std::move(m_list);
    }
    const struct {
        const char* afrikaans;
        const char* english;
    } kinds[] = {
        {"POSNOMMERS GEGEE AAN REKORDS SONDER EEN", "POST NUMBERS GIVEN TO RECORDS WITHOUT ONE"},
        {"POSNOMMERS MET D GEGEE AAN DIE TWEEDE MET 'N POSNOMMER", "POST NUMBERS GIVEN WITH D TO THE SECOND HOLDER OF A POST NUMBER"},
        {"PERSONEELREKORDS MET D AFGEMERK AS DIE DERDE MET 'N POSNOMMER", "STAFF RECORDS MARKED D AS THE THIRD HOLDER OF A POST NUMBER"},
        {"REKORDS WAARVAN LEË GESKIEDENISINSKRYWINGS HUL DATUMS VERLOOR HET", "RECORDS WHOSE EMPTY HISTORY ENTRIES LOST THEIR DATES"},
        {"POSNOMMERS SAAM MET DIE LID SE REKORDS VERANDER", "POST NUMBERS CHANGED WITH THE MEMBER'S RECORDS"},
    };
    QStringList afrikaans;
    QStringList english;
    for (std::size_t i = 0; i < m_counts.size(); ++i) {
        if (m_counts[i] == 0)
            continue;
        afrikaans << QString::fromUtf8(kinds[i].afrikaans) + QStringLiteral(": ") + QString::number(m_counts[i]);
        english << QLatin1String(kinds[i].english) + QStringLiteral(": ") + QString::number(m_counts[i]);
    }
    m_repair->finish(afrikaans.join(QStringLiteral("; ")), english.join(QStringLiteral("; ")));
    finish_appends();
    return std::move(m_list);
}

} // namespace

QStringList staff_list_headings()
{
    if (ui_language_afrikaans)
        return {QStringLiteral("NR"),        QStringLiteral("POS"),       QStringLiteral("A/O"),
                QStringLiteral("VAN"),       QStringLiteral("NAME"),      QStringLiteral("TTL"),
                QStringLiteral("ID NOMMER"), QStringLiteral("LURITS NR"), QStringLiteral("PERSAL"),
                QStringLiteral("GESLAG")};
    return {QStringLiteral("NO"),        QStringLiteral("PST"),       QStringLiteral("A/I"),
            QStringLiteral("SURNAME"),   QStringLiteral("NAMES"),     QStringLiteral("TTL"),
            QStringLiteral("ID NUMBER"), QStringLiteral("LURITS NO"), QStringLiteral("PERSAL"),
            QStringLiteral("GENDER")};
}

std::array<int, 10> staff_list_widths()
{
    return {500, 750, 0, 3000, 3000, 600, -1, -1, -1, -1};
}

staff_list fill_staff_list()
{
    list_fill dry(true);
    dry.run();
    return list_fill().run(dry.repairs_found());
}

} // namespace tavro
