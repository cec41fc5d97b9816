#include "common/datafiles/layout_checks.h"

#include "common/datafiles/left_as_it_is.h"

#include "common/marks/subject_record.h"
#include "common/services/language.h"
#include "platform/dialogs.h"
#include "platform/suite_files.h"

#include <QSet>

#include <algorithm>
#include <cstring>
#include <cstdint>
#include <vector>

namespace tavro {

namespace {

QSet<QString>& failed_conversions()
{
    static QSet<QString> failed;
    return failed;
}

QSet<QString>& reported_layouts()
{
    static QSet<QString> reported;
    return reported;
}

// Folders and files compare without regard to letter case, as the suite's paths resolve.
QString folder_key(const QString& key, const QString& folder)
{
    return key.trimmed() + u'|' + folder.trimmed().toCaseFolded();
}

bool every_record_plausible(QByteArrayView bytes, const record_layout_check& layout)
{
    for (qsizetype at = 0; at < bytes.size(); at += layout.length) {
        if (!layout.plausible(bytes.sliced(at, layout.length)))
            return false;
    }
    return true;
}

} // namespace

int layout_index(QByteArrayView bytes, std::span<const record_layout_check> layouts)
{
    if (bytes.isEmpty())
        return -1;
    std::vector<int> fitting;
    for (std::size_t i = 0; i < layouts.size(); ++i) {
        if (layouts[i].length > 0 && bytes.size() % layouts[i].length == 0)
            fitting.push_back(static_cast<int>(i));
    }
    if (fitting.size() == 1) {
        // A file of the current layout cut inside a record can have the length of whole
        // records of an older one, which would be converted: records that do not read as the
        // older layout's, where whole current records before a part record do read, leave the
        // length undecided.
        const int i = fitting.front();
        const record_layout_check& layout = layouts[static_cast<std::size_t>(i)];
        const record_layout_check& current = layouts.back();
        const qsizetype whole = bytes.size() / std::max(current.length, 1) * current.length;
        const bool older = static_cast<std::size_t>(i) + 1 < layouts.size();
        if (older && layout.plausible && current.plausible && whole > 0 && !every_record_plausible(bytes, layout) &&
            every_record_plausible(bytes.first(whole), current))
            return -1;
        return i;
    }
    int found = -1;
    for (int i : fitting) {
        const record_layout_check& layout = layouts[static_cast<std::size_t>(i)];
        // A layout without a judge cannot be ruled in or out, so the members cannot decide.
        if (!layout.plausible)
            return -1;
        if (every_record_plausible(bytes, layout)) {
            if (found >= 0)
                return -1;
            found = i;
        }
    }
    return found;
}

found_layout layout_of(const QString& path, record_layout_check old_layout, record_layout_check new_layout)
{
    if (!file_exists(path))
        return found_layout::absent;
    const auto bytes = read_file(path);
    if (!bytes)
        return found_layout::unknown;
    if (bytes->isEmpty())
        return found_layout::current;
    const record_layout_check layouts[] = {old_layout, new_layout};
    switch (layout_index(*bytes, layouts)) {
    case 0:
        return found_layout::old;
    case 1:
        return found_layout::current;
    default:
        return found_layout::unknown;
    }
}

void report_unknown_layout(const QString& path, int old_length, int new_length)
{
    if (reported_layouts().contains(path.toCaseFolded()))
        return;
    reported_layouts().insert(path.toCaseFolded());
    const QString lengths = QString::number(old_length) + QStringLiteral(" / ") + QString::number(new_length);
    message_box(in_language(QStringLiteral("DIE REKORDUITLEG (") + lengths + QStringLiteral(" GREEP) VAN DIE LÊER ") +
                                path + QStringLiteral(" KAN NIE BEPAAL WORD NIE. DIE LÊER IS GELOS SOOS DIT IS."),
                            QStringLiteral("THE RECORD LAYOUT (") + lengths + QStringLiteral(" BYTES) OF THE FILE ") +
                                path + QStringLiteral(" CANNOT BE TOLD. THE FILE WAS LEFT AS IT IS.")),
                dialog_buttons::ok, dialog_icon::exclamation);
}

void mark_current_layout(const QString& kept_path)
{
    if (!file_exists(kept_path))
        write_file(kept_path, QByteArray());
}

bool conversion_failed_before(const QString& key, const QString& folder)
{
    return failed_conversions().contains(folder_key(key, folder));
}

void remember_failed_conversion(const QString& key, const QString& folder)
{
    failed_conversions().insert(folder_key(key, folder));
}

void forget_failed_conversions()
{
    failed_conversions().clear();
    reported_layouts().clear();
}

namespace {

// Control codes (NUL aside), DEL and the five codes Windows-1252 leaves undefined.
bool unprintable(unsigned char b)
{
    return static_cast<unsigned char>(b - 1) < 0x1F || b == 0x7F || b == 0x81 || b == 0x8D || b == 0x8F ||
           b == 0x90 || b == 0x9D;
}

bool unprintable_among(const char* at, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        if (unprintable(static_cast<unsigned char>(at[i])))
            return true;
    }
    return false;
}

} // namespace

// Whole record texts are judged a block of bytes at a time: a flag for each byte that may be
// unprintable (below a blank as a signed byte but not NUL: a control code, or any byte from
// 0x80; or DEL), the flags of every block gathered into one test, the last block overlapping
// the one before it. Most texts hold none: the bytes are judged one by one only then. Built
// twice, for processors with and without 32-byte vectors, the wider chosen as the program loads.
[[gnu::target_clones("avx2", "default")]] bool plausible_text(std::span<const char> bytes)
{
    using wide_block = signed char __attribute__((vector_size(32)));
    using block = signed char __attribute__((vector_size(16)));
    const char* at = bytes.data();
    const std::size_t size = bytes.size();
    std::uint64_t lanes[4] = {};
    if (size >= sizeof(wide_block)) {
        wide_block b;
        std::memcpy(&b, at + size - sizeof b, sizeof b);
        wide_block flags = ((b < 0x20) & (b != 0)) | (b == 0x7F);
        for (std::size_t i = 0; i + sizeof b <= size; i += sizeof b) {
            std::memcpy(&b, at + i, sizeof b);
            flags |= ((b < 0x20) & (b != 0)) | (b == 0x7F);
        }
        std::memcpy(lanes, &flags, sizeof flags);
    } else if (size >= sizeof(block)) {
        block b;
        std::memcpy(&b, at + size - sizeof b, sizeof b);
        block flags = ((b < 0x20) & (b != 0)) | (b == 0x7F);
        std::memcpy(&b, at, sizeof b);
        flags |= ((b < 0x20) & (b != 0)) | (b == 0x7F);
        std::memcpy(lanes, &flags, sizeof flags);
    } else {
        return !unprintable_among(at, size);
    }
    return (lanes[0] | lanes[1] | lanes[2] | lanes[3]) == 0 || !unprintable_among(at, size);
}

bool plausible_text_stretches(std::span<const char> record, std::span<const byte_stretch> stretches)
{
    for (const byte_stretch& s : stretches) {
        if (s.offset + s.length > record.size() || !plausible_text(record.subspan(s.offset, s.length)))
            return false;
    }
    return true;
}

bool plausible_number(double number, double lowest, double highest)
{
    return std::isfinite(number) && number >= lowest && number <= highest;
}

bool subject_record_readable(const subject_record& r)
{
    return plausible_text(r.pi3_v_ref) && plausible_text(r.pi3_v_naam) && plausible_text(r.pi3_s_name) &&
           plausible_text(r.pi3_v_vlak) && plausible_text(r.PI3_V_GRP) && plausible_texts(r.PI3_V_OPS) &&
           plausible_text(r.PI3_V_SSIN) && plausible_text(r.PI3_V_RES) && plausible_number(r.PI3_V_OD, -1e6, 1e6) &&
           r.PI3_V_TOT >= 0;
}

bool plausible_learner_number(double number)
{
    return plausible_number(number, 0, 9999999) && number == std::trunc(number);
}

bool plausible_year(std::int16_t year)
{
    return year == 0 || (year >= 1900 && year <= 2100);
}

bool plausible_date(double date)
{
    // 1900-01-01 is day 2, 2100-12-31 day 73415.
    return date == 0 || plausible_number(date, 2, 73416);
}

} // namespace tavro
