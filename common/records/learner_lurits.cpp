#include "common/records/learner_lurits.h"

#include "common/datafiles/conversion_hold.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/progress.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "platform/text_codec.h"

#include <QByteArrayList>
#include <QHash>

#include <optional>
#include <vector>

namespace tavro {

namespace {

QHash<QString, value> m_lookup;
// The general folder the lookup was last loaded from.
QString m_loaded_folder;
bool m_loaded = false;

constexpr int fields_a_line = 4;

struct lurits_field {
    QString text;   // as read: the text between the quotes, or the bare text trimmed
    QByteArray raw; // the field's bytes as they stand, blanks around removed
    bool quoted = false;
};

// The fields of one line; nothing when a quote is left open.
std::optional<std::vector<lurits_field>> split_line(const QByteArray& line)
{
    std::vector<lurits_field> fields;
    qsizetype pos = 0;
    while (true) {
        while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t'))
            ++pos;
        lurits_field field;
        const qsizetype start = pos;
        if (pos < line.size() && line[pos] == '"') {
            const qsizetype close = line.indexOf('"', pos + 1);
            if (close < 0)
                return std::nullopt;
            field.quoted = true;
            field.text = decode_1252(line.mid(pos + 1, close - pos - 1));
            pos = close + 1;
        }
        const qsizetype comma = line.indexOf(',', pos);
        const qsizetype end = comma < 0 ? line.size() : comma;
        if (!field.quoted)
            field.text = trim_blanks(decode_1252(line.mid(start, end - start)));
        field.raw = line.mid(start, end - start).trimmed();
        fields.push_back(std::move(field));
        if (comma < 0)
            return fields;
        pos = comma + 1;
    }
}

QByteArrayList file_lines(const QByteArray& bytes)
{
    QByteArrayList lines = bytes.split('\n');
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    for (QByteArray& line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    return lines;
}

value stored_number(const lurits_field& field)
{
    if (field.quoted)
        return value(field.text);
    bool ok = false;
    const double number = field.text.toDouble(&ok);
    return ok ? value(number) : value(field.text);
}

QString id_file()
{
    return join_suite_path(general_data_path, QStringLiteral("lurits_learnerid.txt"));
}

QString work_file()
{
    return join_suite_path(general_data_path, QStringLiteral("lurits_learnerid.new"));
}

// The file's bytes with every key in the current form; nothing when no key needs it. A line
// that is not four fields is copied as it stands, so the rewrite never loses a learner.
std::optional<QByteArray> with_current_keys(const QByteArray& bytes)
{
    QByteArray out;
    bool changed = false;
    for (const QByteArray& line : file_lines(bytes)) {
        const auto fields = split_line(line);
        if (!fields || fields->size() != fields_a_line) {
            out += line + "\r\n";
            continue;
        }
        QString key = (*fields)[0].text;
        if (trim_blanks(key).startsWith(QLatin1String("0000000"))) {
            key = key.mid(7, 6);
            changed = true;
        }
        out += '"' + encode_1252(pad_right(value(key), 13)) + '"';
        for (int i = 1; i < fields_a_line; ++i)
            out += ',' + (*fields)[i].raw;
        out += "\r\n";
    }
    if (!changed)
        return std::nullopt;
    return out;
}

// Puts the file with its keys in the current form in its place, through the work file; gives
// the file's bytes as they now stand. The work file's name is fixed, so it is filled only under
// the file's name hold, from the file read again under it: another workstation may have
// rewritten it meanwhile, and then nothing is written.
QByteArray rewrite_old_keys(const QByteArray& bytes)
{
    if (!with_current_keys(bytes))
        return bytes;
    const conversion_hold hold(id_file());
    if (hold.busy())
        return bytes;
    const std::optional<QByteArray> now = read_file(id_file());
    if (!now)
        return bytes;
    const std::optional<QByteArray> out = with_current_keys(*now);
    if (!out)
        return *now;
    if (write_file(work_file(), *out) && replace_file(work_file(), id_file()))
        return *out;
    return *now;
}

} // namespace

void load_lurits_ids()
{
    const QString path = id_file();
    if (!file_exists(path))
        return;
    m_lookup.clear();
    m_loaded_folder = general_data_path;
    m_loaded = true;

    auto bytes = read_file(path);
    if (!bytes)
        return;
    bytes = rewrite_old_keys(*bytes);
    const progress_scope bar(static_cast<int>(bytes->size() / 33));
    for (const QByteArray& line : file_lines(*bytes)) {
        progress_step();
        const auto fields = split_line(line);
        if (!fields || fields->size() != fields_a_line)
            continue;
        const QString key = trim_blanks((*fields)[0].text);
        if (!m_lookup.contains(key))
            m_lookup.insert(key, stored_number((*fields)[1]));
    }
}

value lurits_id_of(const QString& id_number)
{
    // Only the administration menu's start-up loads the file in the other programs; here the
    // class lists, transfer cards and learner lists would otherwise show 0 for everyone.
    if (is_ruvavo_program && (!m_loaded || m_loaded_folder != general_data_path)) {
        m_lookup.clear();
        m_loaded_folder = general_data_path;
        m_loaded = true;
        load_lurits_ids();
    }
    const auto found = m_lookup.constFind(id_number);
    if (found == m_lookup.constEnd())
        return value(std::int16_t{0});
    return *found;
}

void reset_lurits_lookup()
{
    m_lookup.clear();
    m_loaded_folder.clear();
    m_loaded = false;
}

} // namespace tavro
