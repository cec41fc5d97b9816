/*
 * Merges up to four text lists of behaviour codes into one file of fixed-length records, in which
 * a code's number is its record's position. The lists are read in the order of `sources` into a
 * buffer in memory, so a later list adds its own members to records that an earlier one made. A
 * bad entry throws, and the conversion ends before the data file is written. After a good write
 * the shared key gets the new record count and the text files are copied to the save folder.
 */
#include "common/conversion/code_text_conversion.h"

#include "common/conversion/table_conversion.h"
#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/datafile_helpers.h"
#include "common/services/field_helpers.h"
#include "common/services/language.h"
#include "platform/settings_text.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "platform/value.h"

#include <vector>

namespace tavro {

namespace {

using record = behaviour_code_text_record;
constexpr qsizetype record_length = sizeof(record);

// The file as it is built: record n at its code number, the file growing to the highest code
// and the records skipped over holding zero bytes.
struct code_text_file {
    QByteArray bytes;

    int record_count() const { return static_cast<int>(bytes.size() / record_length); }
    // `n` must lie between 1 and record_count(), because sliced() needs a range inside the bytes.
    // read_code_texts keeps to this by reading back only codes up to `known`.
    record read(int n) const
    {
        return record_from_bytes<record>(QByteArrayView(bytes).sliced((n - 1) * record_length));
    }
    void write(int n, const record& r)
    {
        // Codes count from 1, so record 1 starts at byte 0 and record 3 at twice the record
        // length.
        const qsizetype at = (n - 1) * record_length;
        // Writing code 7 to a buffer of four records makes it seven records long; a lower code
        // leaves the length alone and overwrites in place.
        if (bytes.size() < at + record_length)
            bytes.resize(at + record_length, '\0');
        bytes.replace(at, record_length, record_bytes(r));
    }
};

record clear_hw_code_record()
{
    // Zeroing comes first and sets the numbers and flags; the text members are then blanked over
    // it.
    auto r = zeroed_record<record>();
    blank_members(r, &record::reason_text_1, &record::reason_text_2, &record::reason_short_code,
                  &record::result_text_1, &record::result_text_2, &record::remark_text_1,
                  &record::remark_text_2);
    return r;
}

// Selects which members of the record an entry fills, and whether an existing record is kept.
enum class code_list { reasons, results, remarks, flags };

struct code_text_source {
    const char* file;
    code_list list;
    int items; // values of one entry, the code first
};

// The order matters. Reasons start every record afresh, so after another list they would wipe its
// texts. Flags come last, to be added to the records of the other three.
constexpr code_text_source sources[] = {
    {"hwi_kde1.txt", code_list::reasons, 5},
    {"hwi_kde2.txt", code_list::results, 4},
    {"hwi_kde3.txt", code_list::remarks, 4},
    {"hwi_drk1.txt", code_list::flags, 3},
};

[[noreturn]] void fail(const QString& what)
{
    // convert_hw_code_texts catches this, reports the text against the file being read and stops.
    throw conversion_failure(what.toStdString());
}

int code_of(const QString& text)
{
    // Rounding comes before the range test, so 2.4 is taken as code 2, while 0.4 becomes 0 and
    // fails. The upper limit is the highest number the 16-bit code_number can hold.
    const std::optional<double> n = value(text).number();
    const double code = n ? round_half_even(*n) : 0;
    if (!n || code < 1 || code > 32767)
        fail(in_language(QStringLiteral("Kode "), QStringLiteral("Code ")) + text);
    return static_cast<int>(code);
}

std::int16_t value_of(const value& item)
{
    // The range is tested on the rounded double, before the cast, since a number outside 16 bits
    // cannot be stored: 40000 ends the conversion instead of turning into another value.
    const double n = round_half_even(leading_number(item.text_or_empty()));
    if (n < -32768 || n > 32767)
        fail(item.text_or_empty());
    return static_cast<std::int16_t>(n);
}

std::int16_t truth_of(const value& item)
{
    // True is stored as -1 and false as 0. A flag value is taken directly; otherwise the words are
    // tried before a number, and a number other than 0 counts as true, so 1 and 5 both give -1.
    if (item.is_flag())
        return item.flag() ? -1 : 0;
    const QString t = trim_blanks(item.text_or_empty());
    if (t.compare(u"True", Qt::CaseInsensitive) == 0)
        return -1;
    if (t.compare(u"False", Qt::CaseInsensitive) == 0)
        return 0;
    const std::optional<double> n = value(t).number();
    if (!n)
        fail(in_language(QStringLiteral("Geen waarheidswaarde nie: "), QStringLiteral("No truth value: ")) +
             t);
    return *n != 0 ? -1 : 0;
}

// Reads every entry of one file into the records. `known` is the record count before the file.
void read_code_texts(const code_text_source& source, const QByteArray& bytes, int known, code_text_file& file)
{
    settings_reader reader(bytes);
    while (!reader.at_end()) {
        std::vector<value> item;
        // An entry is a fixed count of values. All of them are taken before the entry is judged,
        // because skipping one early would make the next entry start in the middle of this one.
        for (int i = 0; i < source.items; ++i) {
            // The first value needs no test, as the outer loop has just made it.
            if (i > 0 && reader.at_end())
                fail(in_language(QStringLiteral("Die laaste inskrywing is onvolledig"),
                                 QStringLiteral("The last entry is cut off")));
            item.push_back(reader.next());
        }
        const QString code_text = trim_blanks(item[0].text_or_empty());
        if (code_text.isEmpty())
            continue;
        // A code with a blank first text makes no record. Flag entries have no text, so they are
        // let through.
        if (source.list != code_list::flags && trim_blanks(item[1].text_or_empty()).isEmpty())
            continue;
        const int n = code_of(code_text);
        // With `known` at 10, a result for code 4 is added to record 4 and keeps its reason texts,
        // while code 12 gets a clean record. When a code comes twice in the reasons list, the
        // later entry replaces the earlier one whole.
        record r = (source.list == code_list::reasons || n > known) ? clear_hw_code_record() : file.read(n);
        // A record made by the flags list alone keeps code number 0.
        if (source.list != code_list::flags)
            r.code_number = static_cast<std::int16_t>(n);
        switch (source.list) {
        case code_list::reasons:
            r.reason_text_1.set(item[1].text_or_empty());
            r.reason_text_2.set(item[2].text_or_empty());
            r.reason_value = value_of(item[3]);
            r.reason_short_code.set(item[4].text_or_empty());
            break;
        case code_list::results:
            r.result_text_1.set(item[1].text_or_empty());
            r.result_text_2.set(item[2].text_or_empty());
            r.result_value = value_of(item[3]);
            break;
        case code_list::remarks:
            r.remark_text_1.set(item[1].text_or_empty());
            r.remark_text_2.set(item[2].text_or_empty());
            r.remark_value = value_of(item[3]);
            break;
        case code_list::flags:
            r.flag_1 = truth_of(item[1]);
            r.flag_2 = truth_of(item[2]);
            break;
        }
        file.write(n, r);
    }
}

} // namespace

void convert_hw_code_texts(const QString& folder)
{
    code_text_file file;
    int known = 0;
    bool any_source = false;
    for (const code_text_source& source : sources) {
        const QString name = QLatin1String(source.file);
        if (const auto bytes = read_file(join_suite_path(folder, name))) {
            any_source = true;
            try {
                read_code_texts(source, *bytes, known, file);
            } catch (const conversion_failure& e) {
                report_failed_conversion(folder, name, QString::fromStdString(e.what()));
                return;
            }
        }
        // Counted after the whole list, so `known` stays fixed while a list is being read. Nothing
        // uses it after the flags.
        if (source.list != code_list::flags)
            known = file.record_count();
    }
    if (!any_source)
        return;

    // The opener holds the empty file open; it opens the finished one anew.
    close_data_file(keys::HWK.file_number);
    // When the write fails, the old record count stays in the key and no copies are made.
    if (!write_converted_file(folder, QStringLiteral("hw_kodes_random.txt"), file.bytes,
                              QLatin1String(sources[0].file)))
        return;
    // The count fits in 16 bits because code_of lets no code above 32767 through.
    keys::HWK.record_count = static_cast<std::int16_t>(file.record_count());

    for (const code_text_source& source : sources) {
        const QString name = QLatin1String(source.file);
        if (file_exists(join_suite_path(folder, name)))
            copy_to_save_folder(folder, name);
    }
}

} // namespace tavro
