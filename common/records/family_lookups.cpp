#include "common/records/family_lookups.h"

#include "common/datafiles/conversion_hold.h"
#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/datafile_helpers.h"
#include "common/datafiles/open_data_files.h"
#include "common/datafiles/record_change.h"
#include "common/datafiles/renamed_files.h"
#include "common/datafiles/repair_on_reading.h"
#include "common/datafiles/write_failures.h"
#include "common/records/family_file.h"
#include "common/services/field_helpers.h"
#include "common/services/ftp_download.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/progress.h"
#include "common/services/text_helpers.h"
#include "platform/dialogs.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"

#include <QDateTime>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>

#include <algorithm>
#include <span>

namespace tavro {

namespace {

const QString family_index_name = QStringLiteral("H");
const QString family_file_name = QStringLiteral("Gsn_Cmp_random.txt");
const QString work_file_name = QStringLiteral("Gsn_Cmp_random.tmp");
constexpr int compaction_threshold = 2000;
constexpr int random_name_tries = 100;
constexpr int counted_name_tries = 10000;

// What the index was read from: a changed file is read again at the next opening. A file
// another workstation's compaction put in the name's place may have the old one's length and
// time (a share keeps times to the second or two): the renames this program met tell it.
struct index_source {
    int file_number = 0;
    QString path;
    qint64 length = -1;
    QDateTime modified;
    std::uint64_t renames = 0;
    bool operator==(const index_source&) const = default;
};

QHash<QString, std::int16_t> m_family_index;
index_source m_indexed;

QString index_key(const QString& key)
{
    return key.toCaseFolded();
}

index_source open_family_file()
{
    index_source s;
    if (!keys::GSN.is_open())
        return s;
    s.file_number = keys::GSN.file_number;
    s.path = open_file_path(s.file_number);
    s.length = open_file_length(s.file_number);
    s.modified = file_date(s.path);
    s.renames = renames_found(s.file_number);
    return s;
}

std::span<char> bytes_of(family_record& record)
{
    return {reinterpret_cast<char*>(&record), sizeof(family_record)};
}

// Error numbers and texts as the suite's other programs report file failures.
struct file_failure {
    int number;
    const char* description;
};
constexpr file_failure file_not_found{53, "File not found"};
constexpr file_failure device_error{57, "Device I/O error"};
constexpr file_failure permission_denied{70, "Permission denied"};
constexpr file_failure path_access_error{75, "Path/File access error"};

void report(const file_failure& failure)
{
    progress_finish();
    message_box(QString::number(failure.number) + QStringLiteral("\r\n") + QLatin1String(failure.description),
                dialog_buttons::ok, dialog_icon::none);
}

bool is_usable_notes_name(const QString& name)
{
    return !name.isEmpty() && name.front().isLetterOrNumber() && is_plain_file_name(name);
}

// The surname's part of a notes name: the surname without blanks, cut or padded to five
// characters. Characters that a file name must not hold are left out as well, and a name
// never starts with a blank, so every name made here is a usable name.
QString notes_name_start(const family_record& record)
{
    QString surname;
    for (const QChar c : field_text(value(record.surname.get()))) {
        if (c.isLetterOrNumber() || ((c == u'-' || c == u'_') && !surname.isEmpty()))
            surname += c;
    }
    return surname.isEmpty() ? QString() : pad_right(value(surname), 5);
}

// Notes names of the other families, in folded case, as remarks file names match.
QSet<QString> names_of_other_families()
{
    QSet<QString> names;
    const random_file_of<family_record>& gsn = keys::GSN;
    if (!gsn.is_open())
        return names;
    const int count = count_records(gsn.file_number);
    for (int n = 1; n <= count; ++n) {
        family_record r = zeroed_record<family_record>();
        if (n == current_family_record_number || !read_record(gsn.file_number, n, bytes_of(r)))
            continue;
        const QString name = field_text(value(r.notes_name.get()));
        if (!name.isEmpty())
            names.insert(name.toCaseFolded());
    }
    return names;
}

} // namespace

void build_family_index()
{
    m_family_index.clear();
    m_indexed = open_family_file();
    if (m_indexed.file_number == 0)
        return;
    const int count = count_records(m_indexed.file_number);
    for (int n = 1; n <= count; ++n) {
        family_record r = zeroed_record<family_record>();
        if (!read_record(m_indexed.file_number, n, bytes_of(r)))
            break;
        const QString key = index_key(family_key(r));
        if (!key.isEmpty() && !m_family_index.contains(key))
            m_family_index.insert(key, static_cast<std::int16_t>(n));
    }
}

void refresh_family_index()
{
    if (!(open_family_file() == m_indexed) || m_indexed.file_number == 0)
        build_family_index();
}

int family_record_index(const QString& index_name, const QString& key, bool read)
{
    current_family_record_number = -1;
    if (index_name != family_index_name)
        return -1;
    // A store that followed a file another workstation's compaction renamed in leaves the index
    // the old file's: read again before it names a record.
    if (m_indexed.file_number != 0 && m_indexed.file_number == keys::GSN.file_number &&
        renames_found(m_indexed.file_number) != m_indexed.renames)
        build_family_index();
    const auto found = m_family_index.constFind(index_key(key));
    if (found == m_family_index.constEnd())
        return -1;
    if (read && !keys::GSN.read(found.value()))
        return -1;
    current_family_record_number = found.value();
    return found.value();
}

bool read_family_by_key(const QString& key)
{
    return family_record_index(family_index_name, key, true) != -1;
}

bool family_block_reader::read_by_key(const QString& key)
{
    auto& file = keys::GSN;
    if (!file.is_open())
        return read_family_by_key(key);
    const int n = family_record_index(family_index_name, key, false);
    if (n < 1)
        return false;
    if (!m_records)
        m_records = file.read_all_records();
    if (n > static_cast<int>(m_records->size()))
        return read_family_by_key(key);
    file.record = (*m_records)[static_cast<std::size_t>(n - 1)];
    file.current_record = static_cast<std::int16_t>(n);
    return true;
}

void check_family_folder(const QString& folder)
{
    if (!folder_exists(folder)) {
        // Made first, so that the message says what happened.
        const QString shown = to_upper_text(folder);
        if (!create_folder(folder)) {
            message_box(
                with_folder_failure_reason(
                    in_language(
                        QStringLiteral("GESINSINLIGTING   '") + shown +
                            QStringLiteral("'   BESTAAN NIE ...\r\n\r\nDIE GIDS KON NIE GESKEP WORD NIE !"),
                        QStringLiteral("FAMILY INFORMATION   '") + shown +
                            QStringLiteral(
                                "'   DOES NOT EXIST ...\r\n\r\nTHE FOLDER COULD NOT BE CREATED !")),
                    folder),
                dialog_buttons::ok, dialog_icon::critical);
            return;
        }
        message_box(
            in_language(QStringLiteral("GESINSINLIGTING   '") + shown +
                            QStringLiteral("'   BESTAAN NIE ...\r\n\r\nDIE GIDS WORD NOU GESKEP !"),
                        QStringLiteral("FAMILY INFORMATION   '") + shown +
                            QStringLiteral("'   DOES NOT EXIST ...\r\n\r\nTHE FOLDER IS NOW CREATED !")),
            dialog_buttons::ok, dialog_icon::none);
    }
    open_data_files(QStringLiteral("GSN"), folder);

    const QString kind = running_program_name();
    if (keys::GSN.record_count > compaction_threshold &&
        (kind == u"TAVRO-NIMBA" || kind == u"TAVRO-BEHAVIOUR")) {
        QStringList gsn_duplikate;
        compact_family_file(gsn_duplikate);
    }
}

void compact_family_file(QStringList& key_list)
{
    random_file_of<family_record>& gsn = keys::GSN;
    const QString family_path = join_suite_path(family_data_path, family_file_name);
    // Held from the read the rewrite decides on to its rename, the fixed work file with it:
    // another workstation's compaction waits, then reads the file again and finds nothing to
    // drop; an append waits and goes into the new file.
    conversion_hold hold(family_path, hold_for::repair);
    if (!hold.hold_file())
        return;
    close_data_file(gsn.file_number);
    open_data_files(QStringLiteral("GSN"), family_data_path);
    if (!gsn.is_open()) {
        report(file_not_found);
        return;
    }

    key_list.clear();
    QSet<QString> kept_keys;
    QByteArray kept;
    gsn.recount();
    const progress_scope bar(gsn.record_count);
    for (int n = 1; n <= gsn.record_count; ++n) {
        current_family_record_number = static_cast<std::int16_t>(n);
        progress_step();
        if (!gsn.read(n)) {
            report(device_error);
            return;
        }
        if (gsn.record.family_mark.get() == u"D")
            continue;
        const QString key = family_key(gsn.record);
        if (kept_keys.contains(index_key(key)))
            continue;
        kept_keys.insert(index_key(key));
        key_list.append(key);
        kept += record_bytes(gsn.record);
    }
    const int dropped = gsn.record_count - static_cast<int>(key_list.size());
    close_data_file(gsn.file_number);
    if (dropped == 0) {
        open_data_files(QStringLiteral("GSN"), family_data_path);
        return; // the file already holds just what a rewrite would write
    }

    // The families left out are cut loose: a repair, whose numbered copy of the file as it was
    // is kept in "save" before the work file takes its place.
    const QString work_path = join_suite_path(family_data_path, work_file_name);
    repair_on_reading repair(family_path);
    if (file_exists(work_path) && !delete_file(work_path))
        report(permission_denied);
    else if (!write_file(work_path, kept) || !repair.copy_aside())
        report(path_access_error);
    else if (!repair.written(replace_file(work_path, family_path),
                             QStringLiteral("GSN SAAMGEPERS: %1 GESINNE WEG").arg(dropped),
                             QStringLiteral("GSN COMPACTED: %1 FAMILIES DROPPED").arg(dropped)))
        report(permission_denied);
    delete_file(work_path);
    repair.finish(QStringLiteral("GESINNE WEGGELAAT WAT GESKRAP IS OF 'N SLEUTEL HERHAAL: %1").arg(dropped),
                  QStringLiteral("FAMILIES LEFT OUT THAT WERE DELETED OR REPEAT A KEY: %1").arg(dropped));
    open_data_files(QStringLiteral("GSN"), family_data_path);
}

QString free_family_notes_name()
{
    random_file_of<family_record>& gsn = keys::GSN;
    const QString start = notes_name_start(gsn.record);
    const QSet<QString> taken = names_of_other_families();
    const auto is_free = [&](const QString& name) {
        return !taken.contains(name.toCaseFolded()) && !file_exists(family_notes_path(name));
    };

    const int count = std::max<int>(gsn.record_count, 0);
    QString name;
    for (int i = 0; i < random_name_tries && name.isEmpty(); ++i) {
        const int number = static_cast<int>(count * QRandomGenerator::global()->generateDouble()) + 1;
        const QString candidate = start + QString::number(number);
        if (is_free(candidate))
            name = candidate;
    }
    // A small family file leaves few numbers to draw from; the numbers above it are free.
    for (int number = count + 1; number <= count + counted_name_tries && name.isEmpty(); ++number) {
        const QString candidate = start + QString::number(number);
        if (is_free(candidate))
            name = candidate;
    }
    return name;
}

QString store_family_notes_name(int record_number, const QString& name, const QString& family)
{
    random_file_of<family_record>& gsn = keys::GSN;
    if (record_number < 1) {
        gsn.record.notes_name.set(name);
        return name;
    }
    const auto buffer = gsn.record;
    const QString owner = index_key(family);
    const auto owned = [&owner](std::span<const char> bytes) {
        return index_key(family_key(record_from_bytes<family_record>(
                   QByteArrayView(bytes.data(), qsizetype(bytes.size()))))) == owner;
    };
    QString stored;
    // Read again under the record's lock: a name another workstation gave since stays, and no
    // other field of a record read earlier goes back over the file. A record another
    // workstation's compaction moved takes no other family's name: the family is found again.
    owned_change changed = owned_change::failed;
    for (int n = record_number, tries = 0; n >= 1 && tries < owner_finds; ++tries) {
        changed = change_owned_record(gsn, n, owned, [&](std::span<char>) {
            stored = field_text(value(gsn.record.notes_name.get()));
            if (!is_usable_notes_name(stored)) {
                gsn.record.notes_name.set(name);
                stored = name;
            }
        });
        if (changed != owned_change::not_owner)
            break;
        build_family_index();
        n = family_record_index(family_index_name, family, false);
    }
    if (changed == owned_change::changed)
        return stored;
    gsn.record = buffer;
    return QString();
}

std::optional<QString> stored_family_notes_name(int record_number, QString* key)
{
    const random_file_of<family_record>& gsn = keys::GSN;
    family_record r = zeroed_record<family_record>();
    if (!gsn.is_open() || record_number < 1 || !read_record(gsn.file_number, record_number, bytes_of(r)))
        return std::nullopt;
    if (key)
        *key = family_key(r);
    const QString name = field_text(value(r.notes_name.get()));
    return is_usable_notes_name(name) ? name : QString();
}

QString new_family_notes_name()
{
    const QString name = free_family_notes_name();
    return name.isEmpty() ? QString()
                          : store_family_notes_name(current_family_record_number, name, family_key(keys::GSN.record));
}

QString family_notes_name()
{
    const QString stored = field_text(value(keys::GSN.record.notes_name.get()));
    return is_usable_notes_name(stored) ? stored : free_family_notes_name();
}

QString family_notes_path(const QString& notes_name)
{
    if (!is_plain_file_name(notes_name))
        return QString();
    return join_suite_path(join_suite_path(family_data_path, QStringLiteral("opmerkings")),
                           notes_name + QStringLiteral(".txt"));
}

} // namespace tavro
