/*
 * Judges whether bytes read as a school record and rebuilds records that are cut, displaced,
 * re-encoded or partly blank. read_school_file tries its tests in a fixed order: no bytes, a
 * record at the start, the whole file read back from Unicode, and last a record at the end. The
 * judging, completing and filling functions walk one shared field table, so a change to the layout
 * of school_record has to be followed there. Text fields and grade codes decide plausibility; the
 * other fields are copied along but not judged.
 */
#include "common/datafiles/school_record_check.h"

#include "common/datafiles/layout_checks.h"
#include "common/datafiles/school_record.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "platform/text_codec.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace tavro {

namespace {

constexpr qsizetype record_length = sizeof(school_record);

// A field with text false is skipped when a record is judged, since its bytes can hold values that
// no text test could accept, but it still takes part in completing and filling.
struct field {
    qsizetype offset;
    qsizetype length;
    bool text;
};

// Every field of the record in its order, an array's entries each on their own, so that a cut
// or a blank is judged field by field.
const std::vector<field>& fields()
{
    // Built once, on the first call. The entries must stand in ascending offset, because the loops
    // that meet a cut stop at the first field starting beyond it and would miss an earlier field
    // listed later.
    static const std::vector<field> list = [] {
        std::vector<field> all;
#define TAVRO_FIELD(member, is_text)                                                                         \
    all.push_back({offsetof(school_record, member), sizeof(school_record::member), is_text})
// Steps through an array member by entry length: with length 3 the entries start 0, 3, 6 and so on
// bytes into it. The length must divide the member's size, or the last entry would reach into the
// next member.
#define TAVRO_ENTRIES(member, entry_length, is_text)                                                         \
    for (qsizetype at = 0; at < qsizetype(sizeof(school_record::member)); at += entry_length)                \
        all.push_back({qsizetype(offsetof(school_record, member)) + at, entry_length, is_text});
        TAVRO_FIELD(SD_SKOOL, true);
        TAVRO_FIELD(SD_KRING, true);
        TAVRO_FIELD(SD_SNTR_NM, true);
        TAVRO_FIELD(SD_SNTR_NR, true);
        TAVRO_FIELD(SD_ADRES1, true);
        TAVRO_FIELD(SD_ADRES2, true);
        TAVRO_FIELD(SD_ADRES3, true);
        TAVRO_FIELD(SD_KODE, true);
        TAVRO_FIELD(SD_FOON, true);
        TAVRO_FIELD(SD_FAKS, true);
        TAVRO_FIELD(SD_PROV, true);
        TAVRO_FIELD(SD_T_NR, false);
        TAVRO_ENTRIES(SD_ST, 3, true)
        TAVRO_ENTRIES(SD_OBE, 2, false)
        TAVRO_ENTRIES(SD_NME, 3, true)
        TAVRO_FIELD(SD_TME_OUT, false);
        TAVRO_FIELD(SD_T_O_TPE, true);
        TAVRO_FIELD(SD_DIST_NR, true);
        TAVRO_FIELD(SD_DISTRIK, true);
        TAVRO_FIELD(lurits_check_year, true);
        TAVRO_FIELD(SD_USE_CDE, true);
        TAVRO_FIELD(SD_OUDSTES, false);
        TAVRO_FIELD(SD_EMAIL, true);
        TAVRO_FIELD(SD_AKA_MAX, false);
        TAVRO_FIELD(SD_S_T_MAX, false);
        TAVRO_FIELD(SD_N_A_MAX, false);
        TAVRO_FIELD(SD_STREEK, true);
        TAVRO_FIELD(SD_WYK, true);
        TAVRO_FIELD(SD_OD_LOGO, true);
        TAVRO_FIELD(SX_HOOF, true);
        TAVRO_FIELD(SX_S_ADJ1, true);
        TAVRO_FIELD(SX_S_ADJ2, true);
        TAVRO_FIELD(SX_ADJ, true);
        TAVRO_FIELD(SX_DPO, true);
        TAVRO_FIELD(SX_SVO_NME, true);
        TAVRO_FIELD(SX_SVO_T_A, true);
        TAVRO_FIELD(SX_SVO_T_E, true);
        TAVRO_FIELD(SX_DEPT_NM, true);
        TAVRO_FIELD(SX_USER1, true);
        TAVRO_FIELD(SX_SEL_1, true);
        TAVRO_FIELD(SX_USER2, true);
        TAVRO_FIELD(SX_SEL_2, true);
        TAVRO_FIELD(SX_EXPRESS, false);
        TAVRO_FIELD(SD_S_ADR1, true);
        TAVRO_FIELD(SD_S_ADR2, true);
        TAVRO_FIELD(SD_S_ADR3, true);
        TAVRO_FIELD(SD_S_KODE, true);
        TAVRO_FIELD(SD_FOON_K, true);
        TAVRO_FIELD(SD_FAKS_K, true);
        TAVRO_FIELD(SX_TTL_HF, true);
        TAVRO_FIELD(SX_VRL_HF, true);
        TAVRO_FIELD(SX_FNK_HF, true);
        TAVRO_FIELD(SX_FNR_HF, true);
        TAVRO_FIELD(SX_SNK_HF, true);
        TAVRO_FIELD(SX_SNR_HF, true);
#undef TAVRO_FIELD
#undef TAVRO_ENTRIES
        return all;
    }();
    return list;
}

// Byte offset of the grade array; slot n starts at grade_slots + n * 3. Slot 0 is not treated as a
// grade by the code here, so the first grade stands 3 bytes in.
constexpr qsizetype grade_slots = offsetof(school_record, SD_ST);
constexpr qsizetype grade_slot_count = std::tuple_size_v<decltype(school_record::SD_ST)>;

// A text the programs wrote: NUL where nothing was written, else printable text, blank-padded.
// Text after a NUL was never written by a writer of fixed texts: an encoding's zero bytes.
bool plausible_text_field(QByteArrayView bytes)
{
    if (!plausible_text(std::span<const char>(bytes.data(), std::size_t(bytes.size()))))
        return false;
    // From the first NUL on, the rest must be NUL. "AB" followed by two NULs passes this test,
    // while A, NUL, B, NUL, the UTF-16 form of the same text, fails it.
    const qsizetype nul = bytes.indexOf('\0');
    return nul < 0 || std::all_of(bytes.begin() + nul, bytes.end(), [](char c) { return c == '\0'; });
}

QString trimmed_code(QByteArrayView bytes)
{
    // NULs are taken out before trimming because trimmed() strips whitespace only. An 8 followed
    // by two NULs and an 8 between two blanks both come out as "8".
    QString code = decode_1252(bytes);
    code.remove(QChar(0));
    return code.trimmed();
}

bool plausible_grade_code(QByteArrayView bytes)
{
    static const QRegularExpression grade(QStringLiteral("^([Rr]{1,2}|[0-9]{1,2})$"));
    const QString code = trimmed_code(bytes);
    // An unused slot is acceptable, so an empty code passes; otherwise the code is one or two R's
    // or one or two digits, and "R1" or "123" fails.
    return code.isEmpty() || grade.match(code).hasMatch();
}

// Zero bytes and blanks both count as nothing written, in a text or any other field.
bool blank_field(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == '\0' || c == ' '; });
}

// The bytes as an editor that read them as Windows-1252 saved them, read back: a file of whole
// school records, or nothing.
std::optional<std::pair<QByteArray, QString>> read_back(const QByteArray& bytes)
{
    QString text;
    QString encoding;
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        // UTF-16 units take two bytes each, so an odd length cannot be a whole text.
        if (bytes.size() % 2 != 0)
            return std::nullopt;
        QStringDecoder decoder(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE
                                                            : QStringDecoder::Utf16BE);
        text = decoder(bytes.mid(2));
        if (decoder.hasError())
            return std::nullopt;
        encoding = QStringLiteral("UTF-16");
    } else {
        // Only a file with characters of more than one byte tells UTF-8 from Windows-1252.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        // The mark is left out of the size comparison below; counted in, its three bytes would
        // make a plain ASCII file look as if it held longer characters.
        const QByteArray body = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
        text = decoder(body);
        // An é is two bytes in UTF-8 but one unit in the decoded text, so the sizes differ. Equal
        // sizes mean ASCII alone, where reading back would change nothing.
        if (decoder.hasError() || text.size() == body.size())
            return std::nullopt;
        encoding = QStringLiteral("UTF-8");
    }
    const QByteArray back = encode_1252(text);
    // The round trip refuses a text with a character that Windows-1252 cannot hold, which would
    // otherwise be altered unseen. The length must be a multiple of the record's, but only the
    // first record is judged; the bytes returned are those of the whole file.
    if (decode_1252(back) != text || back.isEmpty() || back.size() % record_length != 0 ||
        !plausible_school_record(QByteArrayView(back).first(record_length)))
        return std::nullopt;
    return std::make_pair(back, encoding);
}

} // namespace

QString school_file_path(const QString& folder)
{
    return join_suite_path(folder, QStringLiteral("skl_dta_random.txt"));
}

// Judges only what is held, so a short view can pass, and an empty one does: a caller has to deal
// with no bytes first, as read_school_file does.
bool plausible_school_record(QByteArrayView record)
{
    const qsizetype held = std::min(record.size(), record_length);
    for (const field& f : fields()) {
        if (f.offset >= held)
            break;
        // A field the cut runs through is judged by its held part: a field of 30 bytes at offset
        // 10 in 25 held bytes gives 15 bytes.
        const QByteArrayView bytes = record.sliced(f.offset, std::min(f.length, held - f.offset));
        if (!f.text)
            continue;
        if (!plausible_text_field(bytes))
            return false;
        // The strict comparison leaves out slot 0, and the size test leaves out a slot the cut
        // runs through, whose code may be incomplete.
        const bool grade_code =
            f.offset > grade_slots && f.offset < grade_slots + grade_slot_count * 3 && bytes.size() == 3;
        if (grade_code && !plausible_grade_code(bytes))
            return false;
    }
    return true;
}

bool names_a_grade(QByteArrayView record)
{
    // Slicing the slots needs a full record, so a shorter one names no grade.
    if (record.size() < record_length)
        return false;
    // Anything left after trimming counts; the form of the code is not tested here, which is why
    // read_school_file asks plausible_school_record first.
    for (qsizetype slot = 1; slot < grade_slot_count; ++slot)
        if (!trimmed_code(record.sliced(grade_slots + slot * 3, 3)).isEmpty())
            return true;
    return false;
}

school_file_reading read_school_file(const QByteArray& bytes)
{
    school_file_reading r;
    if (bytes.isEmpty()) {
        r.state = school_file_state::empty;
        return r;
    }
    const QByteArrayView first = QByteArrayView(bytes).first(std::min(bytes.size(), record_length));
    if (plausible_school_record(first)) {
        if (bytes.size() < record_length) {
            r.state = school_file_state::cut;
            r.bytes = bytes;
        } else {
            // No bytes are handed back for a whole record in place, as the caller already has
            // them. Bytes beyond the first record are not judged.
            r.state = names_a_grade(first) ? school_file_state::sound : school_file_state::without_grades;
        }
        return r;
    }
    // Tried only once the bytes have failed as they stand, so a file whose first record is
    // plausible is not decoded again.
    if (const auto back = read_back(bytes)) {
        r.state = school_file_state::other_encoding;
        r.bytes = back->first;
        r.encoding = back->second;
        return r;
    }
    // A line an editor put before the record leaves the record whole at the file's end.
    if (bytes.size() > record_length) {
        const QByteArray tail = bytes.right(record_length);
        // A grade is demanded here as well, because an end of blanks or NULs could pass as a
        // plausible record.
        if (plausible_school_record(tail) && names_a_grade(tail)) {
            r.state = school_file_state::displaced;
            r.bytes = tail;
            return r;
        }
    }
    r.state = school_file_state::unreadable;
    return r;
}

school_file_reading read_school_file_of(const QString& folder)
{
    const QString path = school_file_path(folder);
    if (!file_exists(path))
        return {};
    const auto bytes = read_file(path);
    // A file that is there but cannot be read is unreadable, not missing, so a caller can tell it
    // from a folder without one.
    if (!bytes)
        return {school_file_state::unreadable, {}, {}};
    return read_school_file(*bytes);
}

QByteArray completed_school_record(QByteArrayView held, QByteArrayView source)
{
    // Starts from the source, or from NULs when the source is shorter than a record, and lays the
    // held fields over it. What the loop does not reach keeps that start.
    QByteArray record = source.size() >= record_length ? source.first(record_length).toByteArray()
                                                       : QByteArray(record_length, '\0');
    for (const field& f : fields()) {
        if (f.offset >= held.size())
            break;
        if (f.offset + f.length <= held.size()) {
            // A cut field that is not text is left to the source or to NULs, since part of a
            // number's bytes would read as another number.
            record.replace(f.offset, f.length, held.sliced(f.offset, f.length).toByteArray());
        } else if (source.size() < record_length && f.text) {
            // With nothing to take it from, a text the cut runs through keeps what it holds,
            // padded as it was: blanks after a NUL would make it a text no writer leaves.
            const QByteArray part = held.sliced(f.offset).toByteArray();
            // In a field of 5, a held "AB" becomes "AB" and three blanks, while A and a NUL become
            // A and four NULs. Both pass plausible_text_field's rule on NULs.
            record.replace(f.offset, f.length, part.leftJustified(f.length, part.contains('\0') ? '\0' : ' '));
        }
    }
    return record;
}

QByteArray filled_school_record(QByteArrayView own, QByteArrayView source)
{
    // The caller must hand over at least a whole record; only the source may be shorter, and then
    // nothing is filled.
    QByteArray record = own.first(record_length).toByteArray();
    if (source.size() < record_length)
        return record;
    for (const field& f : fields()) {
        // A field is taken over whole or not at all, so its bytes never mix two records. One that
        // is not text is filled too when its bytes are all zero.
        if (blank_field(QByteArrayView(record).sliced(f.offset, f.length)))
            record.replace(f.offset, f.length, source.sliced(f.offset, f.length).toByteArray());
    }
    return record;
}

QByteArray with_grades(QByteArrayView record, const QStringList& grades)
{
    QByteArray r = record.first(record_length).toByteArray();
    // The grades "R" and "8" go to slots 1 and 2, at 3 and 6 bytes into the array, each padded to
    // 3 bytes. Longer codes are cut to 3, so the record keeps its length. Grades beyond the last
    // slot are dropped, and slots beyond the last grade keep what they held.
    for (qsizetype i = 0; i < grades.size() && i + 1 < grade_slot_count; ++i)
        r.replace(grade_slots + (i + 1) * 3, 3, encode_1252(grades[i]).leftJustified(3, ' ', true));
    return r;
}

QStringList grades_of_grade_folders(const QString& admin_path, int year)
{
    // Two digits with a leading zero: 2007 gives "07". Adding 100 before the second remainder
    // keeps a negative year in range, so -1 gives "99".
    const QString yy = QStringLiteral("%1").arg(((year % 100) + 100) % 100, 2, 10, QLatin1Char('0'));
    // The last two digits are the year and what stands before them the grade: "L825" is grade 8
    // and "L1225" grade 12, both of year 25.
    static const QRegularExpression grade_folder(QStringLiteral("^L([Rr]{1,2}|[0-9]{1,2})(\\d\\d)$"));
    QStringList grades;
    for (const QString& name : list_folders(admin_path)) {
        const auto m = grade_folder.match(name);
        if (m.hasMatch() && m.captured(2) == yy && !grades.contains(m.captured(1), Qt::CaseInsensitive))
            grades << m.captured(1).toUpper();
    }
    // Numbers are compared by value, as text would put "10" before "9". Reading the first
    // character needs no check, because the pattern captures at least one.
    std::sort(grades.begin(), grades.end(), [](const QString& a, const QString& b) {
        const bool a_number = a[0].isDigit();
        const bool b_number = b[0].isDigit();
        if (a_number != b_number)
            return !a_number;
        return a_number ? a.toInt() < b.toInt() : a < b;
    });
    return grades;
}

} // namespace tavro
