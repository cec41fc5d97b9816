#pragma once

#include "common/datafiles/random_file.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <stdexcept>

namespace tavro {

class data_control;
class dbase_table;

// A row that cannot become a record (an integer out of range, a text that is no truth value).
struct conversion_failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The current row of a source table as the converters read it: each field by its text as
// field_text gives it. A field the table lacks reads as empty text, so an older table without
// a column converts with that member empty.
class table_row {
public:
    explicit table_row(const dbase_table& table) : m_table(table) {}

    QString text(QStringView field) const;
    QString trimmed_text(QStringView field) const;
    // The leading number of the text, 0 when it starts with none.
    double number(QStringView field) const;
    // The number taken to the nearest whole number, a half to the even one; out of range fails.
    std::int16_t integer(QStringView field) const;
    std::int32_t long_integer(QStringView field) const;
    // text_to_date of the text: the zero date for empty text.
    double date(QStringView field) const;
    // -1 for true, 0 for false; an empty text is false.
    std::int16_t flag(QStringView field) const;

    // Fixed text: the field's text cut or blank-filled to the member's width.
    template <std::size_t N> void text_into(QStringView field, fixed_text<N>& member) const
    {
        member.set(text(field));
    }
    // Elements 1 to count of a text array from the fields <stem>1 to <stem><count>.
    template <std::size_t N, std::size_t K>
    void texts_into(QStringView stem, std::array<fixed_text<N>, K>& members, std::size_t count) const
    {
        for (std::size_t i = 1; i <= count && i < K; ++i)
            members[i].set(text(numbered(stem, i)));
    }
    // The same with each text's leading and trailing blanks taken off first.
    template <std::size_t N, std::size_t K>
    void trimmed_texts_into(QStringView stem, std::array<fixed_text<N>, K>& members, std::size_t count) const
    {
        for (std::size_t i = 1; i <= count && i < K; ++i)
            members[i].set(trimmed_text(numbered(stem, i)));
    }
    // Elements 1 to count of a number array (singles) or an integer array (2-byte integers).
    template <std::size_t K>
    void numbers_into(QStringView stem, packed_array<float, K>& members, std::size_t count) const
    {
        for (std::size_t i = 1; i <= count && i < K; ++i)
            members.set(i, static_cast<float>(number(numbered(stem, i))));
    }
    template <std::size_t K>
    void integers_into(QStringView stem, packed_array<std::int16_t, K>& members, std::size_t count) const
    {
        for (std::size_t i = 1; i <= count && i < K; ++i)
            members.set(i, integer(numbered(stem, i)));
    }

    static QString numbered(QStringView stem, std::size_t i);
    const dbase_table& table() const { return m_table; }

private:
    const dbase_table& m_table;
};

enum class table_move { none, table, table_and_memo };

struct table_conversion {
    QString folder;
    QString data_file;  // e.g. "Ppl_hst_random.txt"
    QString table_file; // e.g. "Ppl_hst.dbf"
    table_move move = table_move::table;
    bool first_row_only = false; // one record from the first row; further rows are ignored
};

// The steps every converter of an older table shares: one record a row, in table order,
// numbered from 1, each starting from a cleared record (every byte 0; fill blanks the text
// members it must, see blank_members). The records go to a work file that becomes the data
// file only when every row converted, so a failure leaves nothing that would stop the next
// try; the user is then told. After a conversion the table (and its memo where asked) moves
// into <folder>\save, each file deleted only once its copy is made. The key's file is closed.
bool convert_rows(const table_conversion& conversion, data_control& control, random_file& key,
                  const std::function<void(const table_row&)>& fill_key_record);

template <typename Layout>
bool convert_table_rows(const table_conversion& conversion, data_control& control,
                        random_file_of<Layout>& key,
                        const std::function<void(const table_row&, Layout&)>& fill)
{
    return convert_rows(conversion, control, key, [&](const table_row& row) { fill(row, key.record); });
}

// The opener's hook for a converter of a table: points the shared data control data1 at the
// table named by the key's row in the folder and hands both to the converter.
using table_converter_routine = std::function<void(const QString& folder, data_control& control)>;
std::function<void(const QString& folder, const QString& table_file)>
table_converter(table_converter_routine routine);

// The mark slots of the working year: slot_count once a grade and year were chosen, else the
// year's own count, 12 before 2015 and 20 from 2015.
int working_year_slot_count();

// Tells the user that the conversion of a source in the folder failed, and why.
void report_failed_conversion(const QString& folder, const QString& source, const QString& reason);
// The data file of a conversion that does not read a table (code texts, task files), written
// whole through a work file renamed into place. When it cannot be written the data file stays
// as it was and the user is told that the source's conversion failed.
bool write_converted_file(const QString& folder, const QString& data_file, const QByteArray& bytes,
                          const QString& source);

} // namespace tavro
