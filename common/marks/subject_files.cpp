#include "common/marks/subject_files.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/layout_checks.h"
#include "common/datafiles/left_as_it_is.h"
#include "common/datafiles/open_data_files.h"
#include "common/datafiles/record_change.h"
#include "common/datafiles/renamed_files.h"
#include "common/datafiles/repair_on_reading.h"
#include "common/datafiles/unmatched_records.h"
#include "common/marks/rebuild_subject_file.h"
#include "common/marks/repaired_marks.h"
#include "common/marks/record_writes.h"
#include "common/records/learner_state.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/program_values.h"
#include "common/services/progress.h"
#include "platform/suite_path.h"

#include <QtEndian>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace tavro {

QString mark_key;
TAVRO_PROGRAM_VALUES(mark_key);

namespace {

QString index_key(const QString& key)
{
    return key.toUpper();
}

// The index key of a learner's number and a stored subject code: the key mark_key would hold,
// in capitals. Nearly every key is a whole number and a plain ASCII code: those are put together
// in one buffer, as the texts below would give them, since the marks index makes one a record.
template <std::size_t N> QString mark_index_key(float learner, const fixed_text<N>& code)
{
    const char* bytes = code.bytes.data();
    std::size_t begin = 0;
    std::size_t end = N;
    while (end > 0 && bytes[end - 1] == ' ')
        --end;
    const bool blank = end == 0 || bytes[0] == '\0';
    while (!blank && begin < end && bytes[begin] == ' ')
        ++begin;
    const bool ascii = std::all_of(bytes + begin, bytes + end, [](char c) { return c > 0; });
    if (ascii && learner == std::trunc(learner) && std::fabs(learner) < 1e7f) {
        char text[16 + N];
        char* at = std::to_chars(text, text + 16, static_cast<long>(learner)).ptr;
        *at++ = ':';
        if (!blank)
            at = std::copy(bytes + begin, bytes + end, at);
        const auto length = static_cast<qsizetype>(at - text);
        std::transform(text, at, text, [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; });
        return QString::fromLatin1(text, length);
    }
    return index_key(admission_key(learner) + u':' +
                     (blank ? QString() : decode_fixed_text(bytes + begin, end - begin)));
}

// The packed index key of a learner's number and a stored subject code, when the key has one:
// the key mark_index_key gives, without the text.
template <std::size_t N> std::optional<std::uint64_t> packed_mark_index_key(float learner, const fixed_text<N>& code)
{
    if (learner != std::trunc(learner) || !(std::fabs(learner) < 1e7f))
        return std::nullopt;
    const char* bytes = code.bytes.data();
    std::size_t begin = 0;
    std::size_t end = bytes[0] == '\0' ? 0 : N;
    while (end > 0 && bytes[end - 1] == ' ')
        --end;
    while (begin < end && bytes[begin] == ' ')
        ++begin;
    char upper[N];
    for (std::size_t i = begin; i < end; ++i)
        upper[i - begin] = bytes[i] >= 'a' && bytes[i] <= 'z' ? char(bytes[i] - 'a' + 'A') : bytes[i];
    return mark_index::packed(static_cast<long>(learner), upper, end - begin);
}

void open_in_grade_folder(const char* key)
{
    open_data_file_in(QString::fromLatin1(key), grade_year_path);
}

// A record never written holds code-0 characters; field_text reads those as empty.
double learner_number_of(float stored)
{
    // A whole number of up to seven digits reads back as itself, without the text round trip.
    if (std::isfinite(stored) && stored == std::trunc(stored) && std::fabs(stored) < 1e7f)
        return stored;
    return to_number(field_text(value(stored)));
}

// A mark record's key as the index tells it: the exact learner number and the subject code,
// trimmed, in capitals. A freed record (learner 0) has none.
std::string mark_record_key(std::span<const char> record)
{
    if (qFromLittleEndian<float>(record.data()) == 0.0f)
        return {};
    const char* code = record.data() + offsetof(marks_record, PD_VAK_NR);
    std::size_t begin = 0;
    std::size_t end = code[0] == '\0' ? 0 : sizeof(marks_record::PD_VAK_NR);
    while (end > 0 && code[end - 1] == ' ')
        --end;
    while (begin < end && code[begin] == ' ')
        ++begin;
    std::string key(record.data(), 4);
    for (std::size_t i = begin; i < end; ++i)
        key += code[i] >= 'a' && code[i] <= 'z' ? char(code[i] - 'a' + 'A') : code[i];
    return key;
}

// Every member after the learner number is a subject code or a text of 3: one stretch.
bool subject_codes_plausible(std::span<const char> record)
{
    static constexpr byte_stretch codes[] = {{offsetof(subject_allocation_record, VD_A_VAK),
                                              sizeof(subject_allocation_record) -
                                                  offsetof(subject_allocation_record, VD_A_VAK)}};
    return plausible_text_stretches(record, codes);
}

void blank_marks(marks_record& r)
{
    blank_members(r, &marks_record::PD_VAK_NR, &marks_record::PD_PNT, &marks_record::PD_P_S,
                  &marks_record::PD_FE);
}

} // namespace

bool subject_allocation_readable(std::span<const char> record)
{
    return learner_record_readable(record, sizeof(subject_allocation_record), subject_codes_plausible);
}

bool marks_record_readable(std::span<const char> record)
{
    // A freed record (learner 0) keeps its code and stays free. Otherwise the subject code and
    // the marks hold text: random bytes over a record may carry anyone's number.
    static constexpr byte_stretch texts[] = {
        {offsetof(marks_record, PD_VAK_NR), sizeof(marks_record) - offsetof(marks_record, PD_VAK_NR)}};
    return learner_number_readable(record) &&
           (qFromLittleEndian<float>(record.data()) == 0.0f || plausible_text_stretches(record, texts));
}

grade_index& subject_allocation_index()
{
    static grade_index index;
    return index;
}
TAVRO_GRADE_INDEX(subject_allocation_index, load_subject_index);

mark_index& marks_index()
{
    static mark_index index;
    return index;
}
TAVRO_GRADE_INDEX(marks_index, load_mark_index);

QString marks_key_of(double learner_number, const QString& subject_code)
{
    return admission_key(learner_number) + u':' + trim_blanks(subject_code);
}

void load_subject_index()
{
    auto& file = keys::VAKDTA;
    open_in_grade_folder("VAKDTA");
    grade_index& index = subject_allocation_index();
    index.clear();
    index.built_for = grade_year_path;
    free_unreadable_learner_numbers(file, "VAKDTA", subject_allocation_readable);
    // Freeing a record cuts its subjects loose from the learner: a repair on reading.
    repair_on_reading repair(open_file_path(file.file_number));
    {
        progress_scope progress(std::max<int>(file.record_count, 1));
        // The exact number of each indexed learner: numbers past seven digits share a key text
        // and are not each other's duplicates.
        QHash<QString, float> indexed_numbers;
        // A record that cannot be read is left as it is: nothing is written back over it.
        file.read_each([&](int n) {
            progress_step();
            const float stored = file.record.VD_T_NR;
            const bool readable = std::isfinite(stored);
            // Left as it is by a refused repair: no one's subjects.
            if (readable && !subject_allocation_readable(file.buffer()))
                return;
            // A local number: the learner a caller is working on stays current_learner_number.
            const float learner = readable ? static_cast<float>(learner_number_of(stored)) : 0.0f;
            if (readable && learner <= 0)
                return;
            const QString key = index_key(admission_key(learner));
            const auto kept = indexed_numbers.constFind(key);
            if (readable && kept == indexed_numbers.cend()) {
                index.insert(key, static_cast<std::int16_t>(n));
                indexed_numbers.insert(key, stored);
                return;
            }
            if (readable && *kept != stored)
                return;
            note_unmatched_records(open_file_path(file.file_number));
            if (!repair.copy_aside())
                return;
            // Freed only while it holds the number it was read with, under its lock (compared
            // as bytes: an unreadable number equals nothing).
            const auto number_bytes = [&] {
                const float held = file.record.VD_T_NR;
                QByteArray b(sizeof held, '\0');
                std::memcpy(b.data(), &held, sizeof held);
                return b;
            };
            const QByteArray read_number = number_bytes();
            const owned_change freed = change_owned_record(
                file, n, [&](std::span<const char>) { return number_bytes() == read_number; },
                [&](std::span<char>) { file.record.VD_T_NR = 0; }, false);
            if (freed == owned_change::not_owner)
                return;
            const bool written = freed == owned_change::changed;
            if (readable)
                repair.written(written, QStringLiteral("VAKDTA DUPLIKAAT %1 REKORD %2 VRY").arg(key).arg(n),
                               QStringLiteral("VAKDTA DUPLICATE %1 RECORD %2 FREED").arg(key).arg(n));
            else
                repair.written(written, QStringLiteral("VAKDTA ONLEESBARE NOMMER REKORD %1 VRY").arg(n),
                               QStringLiteral("VAKDTA UNREADABLE NUMBER RECORD %1 FREED").arg(n));
        });
    }
    repair.finish(
        QStringLiteral("REKORDS VRYGESTEL WAT 'N LEERDERNOMMER HERHAAL OF GEEN LEESBARE NOMMER HET NIE: %1")
            .arg(repair.changes()),
        QStringLiteral("RECORDS FREED THAT REPEAT A LEARNER NUMBER OR HOLD NO READABLE ONE: %1")
            .arg(repair.changes()));
    // A file left as it is is not rebuilt either: the rebuild would keep its unreadable records
    // as their numbers' subjects.
    index.records_covered = file.record_count;
    if (file.record_count * 0.5 > index.size() && !left_as_it_is(open_file_path(file.file_number)))
        rebuild_subject_file();
}

void clear_subject_record_fields()
{
    auto& r = keys::VAKDTA.record;
    for (int e = 1; e <= 20; ++e) {
        for (auto* text : {&r.VD_A_VAK[e], &r.VD_S_VAK[e], &r.VD_S_SMT[e]})
            text->fill(' ');
        for (auto* text : {&r.VD_A_POS[e], &r.VD_A_KMB[e], &r.VD_S_POS[e], &r.VD_S_KMB[e]})
            text->fill(' ');
    }
    for (int e = 1; e <= 10; ++e) {
        r.VD_N_VAK[e].fill(' ');
        r.VD_N_POS[e].fill(' ');
        r.VD_N_KMB[e].fill(' ');
    }
}

void subject_record_for(double learner_number, bool read)
{
    const keep_values keep(current_learner_number);
    auto& file = keys::VAKDTA;
    // An index of another grade's file would have this learner appended to the wrong file.
    if (subject_allocation_index().built_for_another(grade_year_path))
        load_subject_index();
    open_in_grade_folder("VAKDTA");
    const QString key = index_key(admission_key(learner_number));
    const auto found = subject_allocation_index().constFind(key);
    if (found != subject_allocation_index().cend()) {
        if (read)
            file.read(*found);
        return;
    }
    current_learner_number = static_cast<float>(learner_number);
    // A new record starts blank throughout, entry 0 included.
    file.record = blank_subject_allocation_record();
    file.record.VD_T_NR = static_cast<float>(learner_number);
    if (!adds_missing_record(file))
        return;
    // Another workstation may have added the learner's record since the index was built.
    const int n = find_or_append_record(
        file, subject_allocation_index().records_covered,
        [&](std::span<const char> record) {
            return subject_allocation_readable(record) &&
                   index_key(admission_key(learner_number_of(qFromLittleEndian<float>(record.data())))) == key;
        },
        [](int seen, std::span<const char> record) {
            const float stored = qFromLittleEndian<float>(record.data());
            if (stored <= 0 || !subject_allocation_readable(record))
                return;
            const QString other = index_key(admission_key(learner_number_of(stored)));
            if (!subject_allocation_index().contains(other))
                subject_allocation_index().insert(other, static_cast<std::int16_t>(seen));
        });
    if (n > 0)
        subject_allocation_index().insert(key, static_cast<std::int16_t>(n));
}

int subject_record_number(double learner_number)
{
    return subject_allocation_index().value(index_key(admission_key(learner_number)), 0);
}

namespace {

const repeated_keys repeated_mark_keys{mark_record_key, false, "DIE LEERDERNOMMER EN VAK", "THE LEARNER NUMBER AND SUBJECT"};

} // namespace

void load_mark_index()
{
    const keep_values keep(current_learner_number);
    auto& file = keys::PNTDTA;
    open_in_grade_folder("PNTDTA");
    mark_index& index = marks_index();
    progress_scope progress(file.record_count);
    index_learner_records(
        file, "PNTDTA",
        [&] {
            index.clear();
            index.built_for = grade_year_path;
            index.reserve(file.record_count);
        },
        [&](int n) {
            current_learner_number = static_cast<float>(learner_number_of(file.record.PD_T_NR));
            if (current_learner_number == 0)
                return;
            progress_step();
            // The first record of a key wins.
            if (const auto packed = packed_mark_index_key(current_learner_number, file.record.PD_VAK_NR))
                index.insert_first(*packed, static_cast<std::int16_t>(n));
            else
                index.insert_first(mark_index_key(current_learner_number, file.record.PD_VAK_NR),
                                   static_cast<std::int16_t>(n));
        },
        // A record whose subject code or marks cannot be read is no subject's: a lookup would
        // add the subject's record beside it.
        marks_record_readable,
        // The same learner and subject twice: the lookup reads the first, and damage that made
        // keys alike (all nines) left the real ones missing, to be added beside them.
        &repeated_mark_keys);
    index.settle();
    index.records_covered = file.record_count;
    index.renames_seen = renames_found(file.file_number);
}

int mark_record_number(const QString& key)
{
    return marks_index().value(index_key(key), 0);
}

namespace {

// A reading road fills marks records for the subject keys of the learners' subject records:
// read from a subject file this run found damaged, a key may be another learner's subject.
bool subject_keys_found_damaged()
{
    const auto& subjects = keys::VAKDTA;
    if (subjects.is_open() && found_damaged(open_file_path(subjects.file_number)))
        return true;
    return !grade_year_path.trimmed().isEmpty() &&
           found_damaged(join_suite_path(grade_year_path, QStringLiteral("vak_dta_random.txt")));
}

// The index key of a marks record, as the load gives it; empty for a freed or unreadable one.
QString index_key_of_mark_record(std::span<const char> bytes)
{
    if (!marks_record_readable(bytes))
        return {};
    const keep_values keep(current_learner_number, mark_key);
    const auto r = record_from_bytes<marks_record>(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    const float learner = static_cast<float>(learner_number_of(r.PD_T_NR));
    return learner == 0 ? QString() : mark_index_key(learner, r.PD_VAK_NR);
}

// Indexes a record another workstation added since the index was built, as the load would.
void index_added_mark_record(int n, std::span<const char> bytes)
{
    const QString key = index_key_of_mark_record(bytes);
    if (key.isEmpty())
        return;
    marks_index().insert_first(key, static_cast<std::int16_t>(n));
}

bool find_or_add_mark_record(const QString& key, bool create, bool for_store)
{
    auto& file = keys::PNTDTA;
    // Built for another folder, or on a file another workstation's repair has since replaced
    // (its record numbers moved): built again.
    if (marks_index().built_for_another(grade_year_path) ||
        (!marks_index().built_for.isEmpty() && marks_index().renames_seen != renames_found(file.file_number)))
        load_mark_index();
    const QString owner = index_key(key);
    const auto owned = [&owner](std::span<const char> record) { return index_key_of_mark_record(record) == owner; };
    // Record numbers start at 1: 0 is a key the index lacks.
    if (const std::int16_t found = marks_index().value(owner)) {
        if (!create)
            return true;
        open_in_grade_folder("PNTDTA");
        if (file.read(found) && owned(file.buffer()))
            return true;
        // The record is no longer the key's (another workstation rebuilt the file, or the
        // record was freed since): the index is built again and asked again.
        load_mark_index();
        const std::int16_t again = marks_index().value(owner);
        if (again != 0 && file.read(again) && owned(file.buffer()))
            return true;
        marks_index().remove(owner);
    }
    if (!create)
        return false;
    // A reading road adds nothing beside records the run could not read: the key's record may
    // be among them, and the file stays as the repair, or its refusal, left it.
    // An append over a part record at the end is a repair of its own (kept aside, said).
    if (!for_store && (!adds_missing_record(file) || subject_keys_found_damaged())) {
        // Nothing read: what the buffer held last is no record of this key.
        file.current_record = 0;
        file.record = zeroed_record<marks_record>();
        blank_marks(file.record);
        return false;
    }
    new_mark_record();
    const qsizetype colon = key.indexOf(u':');
    file.record.PD_T_NR = static_cast<float>(leading_number(colon < 0 ? key : key.left(colon)));
    file.record.PD_VAK_NR.set(colon < 0 ? QString() : key.mid(colon + 1));
    // Another workstation may have added the key's record since the index was built.
    const int n = find_or_append_record(file, marks_index().records_covered, owned, index_added_mark_record);
    if (n == 0)
        return false;
    marks_index().insert(index_key(key), static_cast<std::int16_t>(n));
    return true;
}

} // namespace

bool is_mark_record_of(std::span<const char> record, const QString& key)
{
    return index_key_of_mark_record(record) == index_key(key);
}

bool mark_record_for(const QString& key, bool create)
{
    return find_or_add_mark_record(key, create, false);
}

bool mark_record_for_store(const QString& key)
{
    return find_or_add_mark_record(key, true, true);
}

void new_mark_record()
{
    auto& file = keys::PNTDTA;
    open_data_files(QStringLiteral("PNTDTA"), grade_year_path);
    // The number the record is meant for; the append takes the file's length just before it
    // writes, as another workstation may have appended since.
    file.recount();
    file.current_record = static_cast<std::int16_t>(std::min<int>(file.record_count + 1, max_record_count));
    file.record = zeroed_record<marks_record>();
    blank_marks(file.record);
}

void new_mark_record(double learner_number, const QString& subject_code)
{
    new_mark_record();
    auto& file = keys::PNTDTA;
    file.record.PD_T_NR = static_cast<float>(learner_number);
    file.record.PD_VAK_NR.set(trim_blanks(subject_code));
    mark_key = marks_key_of(learner_number, subject_code);
    const int n = append_or_report(file);
    if (n > 0 && !mark_record_for(mark_key, false))
        marks_index().insert(index_key(mark_key), static_cast<std::int16_t>(n));
}

} // namespace tavro
