/*
 * Keeps the catalogue of optional list columns, in which each entry joins a number and two
 * headings to a function that makes the cell text for one learner. The row builder picks an entry
 * by its number and calls that function; the headings come from the same entries. The functions
 * read the table's current record, the indexes in the state, or record buffers shared with other
 * code. Those buffers must therefore already stand on the right learner or family when a cell is
 * asked for.
 */
#include "ruvavo/class_lists/optional_columns.h"

#include "common/datafiles/data_file_keys.h"
#include "common/records/learner_identity.h"
#include "common/records/learner_lurits.h"
#include "common/records/learner_preferred_name.h"
#include "common/records/learner_state.h"
#include "common/services/date_text.h"
#include "common/services/field_helpers.h"
#include "common/services/id_numbers.h"
#include "platform/dbase/data_control.h"
#include "platform/text_codec.h"
#include "ruvavo/class_lists/class_list_state.h"

#include <QDate>

#include <algorithm>

namespace tavro {

namespace {

QString field(const learner_row& row, const char* name)
{
    return field_text(row.table.recordset().field(QLatin1String(name)));
}

QString trimmed(const learner_row& row, const char* name)
{
    return field(row, name).trimmed();
}

// A fixed width for each part keeps the colons of joined values under one another down the list.
QString padded(const learner_row& row, const char* name, int width)
{
    return pad_left(value(trimmed(row, name)), width);
}

// Zero means no birth date, whether the field is null or holds no number. Both birth_date and
// age_text test for it.
double birth_days(const learner_row& row)
{
    const value born = row.table.recordset().field(QLatin1String("PD_G_DATUM"));
    if (born.is_null())
        return 0;
    return born.number().value_or(0);
}

QString birth_date(learner_row& row)
{
    const double days = birth_days(row);
    return days != 0 ? show_date(value(date_value{days})) : QString();
}

QString id_number(learner_row& row)
{
    return learner_id_number(row.table);
}

// The index must have been read before this is called. Both slashes stay when a part is blank, so
// an empty middle field gives a text like "A//12".
QString hostel(learner_row& row)
{
    const auto found = row.state.hostel_records.constFind(row.admission_digits);
    if (found == row.state.hostel_records.cend())
        return QString();
    return trimmed_field_text(found->KH_KOSHUIS) + u'/' + trimmed_field_text(found->KH_KAMER) + u'/' +
           trimmed_field_text(found->KH_WASGOED);
}

// The additional-data buffer is shared, and add_class_list_row fetches into it under the same
// flag. Without this test the cell could show text left there by another learner.
QString lsen_or_exam(learner_row& row)
{
    if (row.state.learner_is_lsen)
        return trimmed_field_text(keys::PPLADD.record.lsn_text);
    return field(row, "PX_EKS_NR");
}

QString transferred(learner_row& row)
{
    // A four-digit year keeps its last two digits.
    return padded(row, "PD_OGP_ST", 3) + u':' + padded(row, "PD_OGP_JR", 2);
}

// Three parts of 3 characters and two colons make 11, the length of the heading "TOT: VB: NV", so
// each value stands under its own label.
QString iq_values(learner_row& row)
{
    return padded(row, "PD_IK_TOT", 3) + u':' + padded(row, "PD_IK_VB", 3) + u':' + padded(row, "PD_IK_NV", 3);
}

QString age(learner_row& row)
{
    return age_text(birth_days(row), row.state.age_reference_date);
}

// Whether trimmed_field_text(member) is empty, read off the bytes: all blanks, or a NUL first.
template <std::size_t N> bool blank_member(const fixed_text<N>& member)
{
    // Bytes are judged after decoding so that the answer agrees with trimmed_field_text. If a
    // blank slot passed as filled, last_subject would stop there and return an empty text.
    const auto decoded = [](char byte) { return char_of_1252(static_cast<unsigned char>(byte)); };
    // The size is tested first, so that an empty member's first byte is never read.
    if (N == 0 || decoded(member.bytes[0]) == 0)
        return true;
    return std::all_of(member.bytes.begin(), member.bytes.end(), [&](char byte) { return decoded(byte) == u' '; });
}

// Goes from the learner's digits to a record number, from there to the record, and then searches
// its subject slots from the end. A learner missing from the index gets an empty cell.
QString last_subject(learner_row& row)
{
    const auto found = row.state.vak_tnr_lys.constFind(row.admission_digits);
    if (found == row.state.vak_tnr_lys.cend())
        return QString();
    auto& records = row.state.subject_records;
    // Read when the first learner needs it and kept in the state, so later rows are served from
    // memory.
    if (!records)
        records = keys::VAKDTA.read_all_records();
    // Will point into the state's vector or at the file's shared buffer, so it must be used before
    // the vector is replaced or another record is read.
    const subject_allocation_record* record = nullptr;
    // Record numbers count from 1 and the vector from 0. With 500 records in memory, number 500 is
    // element 499, while number 501 is read from the file.
    if (*found >= 1 && *found <= static_cast<int>(records->size()))
        record = &(*records)[static_cast<std::size_t>(*found - 1)];
    else if (keys::VAKDTA.read(*found))
        // A record added since the list read the file.
        record = &keys::VAKDTA.record;
    else
        return QString();
    const auto& codes = record->VD_A_VAK;
    // Most of the twenty slots are blank: they are passed without making a text (a learner a row).
    for (int slot = 20; slot >= 1; --slot) {
        // Slots are numbered from 1 and index the array directly. With slots 1 to 9 filled, 20
        // down to 10 are passed and slot 9 is returned.
        const auto& code = codes[static_cast<std::size_t>(slot)];
        if (!blank_member(code))
            return trimmed_field_text(code);
    }
    return QString();
}

QString nick_name(learner_row& row)
{
    return preferred_name_from_names(row.table);
}

QString lurits(learner_row& row)
{
    const value id = lurits_id_of(learner_id_number(row.table));
    // A numeric id is written with all its digits, since QString's default format would give a
    // long one an exponent. The is_number test leaves an id held as text to the branch below,
    // which keeps it as written apart from outer blanks.
    if (const std::optional<double> n = id.number(); n && id.is_number())
        return QString::number(*n, 'f', 0);
    const QString text = id.text_or_empty().trimmed();
    return text.isEmpty() ? QStringLiteral("0") : text;
}

// The family columns reach the shared family buffer through here, so the flag is tested in one
// place and a learner without a family does not show the family of another. The parameter is a
// plain function pointer: a lambda passed to it must not capture anything.
QString family_text(const learner_row& row, QString (*text)(const family_record&))
{
    return row.state.family_record_loaded ? text(keys::GSN.record) : QString();
}

QString parent1_cell(learner_row& row)
{
    return family_text(row, [](const family_record& f) { return list_phone_number(trimmed_field_text(f.parent1_cell_phone)); });
}

QString parent2_cell(learner_row& row)
{
    return family_text(row, [](const family_record& f) { return list_phone_number(trimmed_field_text(f.parent2_cell_phone)); });
}

// The number comes from the learner's own record, so it appears even when no family was found.
QString learner_cell(learner_row& row)
{
    return list_phone_number(field(row, "PX_SEL_NR"));
}

QString parent1_email(learner_row& row)
{
    return family_text(row, [](const family_record& f) { return trimmed_field_text(f.parent1_email); });
}

QString parent2_email(learner_row& row)
{
    return family_text(row, [](const family_record& f) { return trimmed_field_text(f.parent2_email); });
}

// The row is not used: the number is shared state, which must be up to date for this learner
// before the cell is made.
QString years_in_the_phase(learner_row&)
{
    return QString::number(years_in_phase);
}

// Gives the entries without a text of their own something to call, so the catalogue holds no null
// function.
QString no_text(learner_row&)
{
    return QString();
}

// The field name is a template argument, so each field gets its own function with the signature
// the catalogue stores. The text keeps its outer blanks here; plain_trimmed removes them.
template <const char* Name> QString plain(learner_row& row)
{
    return field(row, Name);
}

template <const char* Name> QString plain_trimmed(learner_row& row)
{
    return trimmed(row, Name);
}

// The names are arrays because a string literal cannot be a template argument.
constexpr char PD_SPAN[] = "PD_SPAN";
constexpr char PD_S_NR[] = "PD_S_NR";
constexpr char PX_RAS_1[] = "PX_RAS_1";
constexpr char PX_RAS_2[] = "PX_RAS_2";
constexpr char PD_JRE_ST[] = "PD_JRE_ST";
constexpr char PD_POS_GSN[] = "PD_POS_GSN";
constexpr char PD_TAAL[] = "PD_TAAL";
constexpr char PX_T_TRANS[] = "PX_T_TRANS";
constexpr char PX_KILOS[] = "PX_KILOS";

} // namespace

const std::array<optional_column, optional_column_total + 1>& optional_columns()
{
    // Built at the first call and shared afterwards. An entry's place must equal its number: the
    // row builder indexes by place, while optional_column_headings files by number.
    static const std::array<optional_column, optional_column_total + 1> columns{{
        {0, "", "", no_text},
        {1, "GEB. DATUM", "BIRTH DATE", birth_date},
        {2, "ID-NOMMER   ", "ID NUMBER   ", id_number},
        {3, "S.SPAN", "S.TEAM", plain<PD_SPAN>},
        {4, "KOS/KMR/WSG", "HST/RM/LND", hostel},
        {5, "VERWYSING", "REFERENCE", plain<PD_S_NR>},
        {6, "BEV.G", "POP.G", plain<PX_RAS_1>},
        {7, "ETN.G", "ETH.G", plain<PX_RAS_2>},
        {8, "LSEN/EKSAMENR", "LSEN/EXAM NO", lsen_or_exam},
        {9, "JIG", "YIG", plain<PD_JRE_ST>},
        {10, "OORGPLS", "TRANSFR", transferred},
        {11, "PIG", "PIG", plain<PD_POS_GSN>},
        {12, "TOT: VB: NV", "TOT: VB: NV", iq_values},
        {13, "JJ.MM", "YY.MM", age},
        {14, "WW-VAK", "WS-SBJ", last_subject},
        {15, "", "", no_text},
        {16, "NOEMNAAM", "NAME", nick_name},
        {17, "TAAL", "LOI ", plain_trimmed<PD_TAAL>},
        {18, "VERVOER", "TRANSPORT", plain_trimmed<PX_T_TRANS>},
        {19, "KM'S", "KM'S", plain_trimmed<PX_KILOS>},
        {20, "LURITS #", "LURITS #", lurits},
        {21, "SELNR 1STE OUER", "CELL# 1ST PARENT", parent1_cell},
        {22, "SELNR 2DE OUER", "CELL# 2ND PARENT", parent2_cell},
        {23, "SELNR LEERDER", "CELL# LEARNER", learner_cell},
        {24, "EPOS 1STE OUER", "EMAIL 1ST PARENT", parent1_email},
        // The second parent's e-mail address, named so in English too.
        {25, "EPOS 2DE OUER", "EMAIL 2ND PARENT", parent2_email},
        {26, "JIF", "YIP", years_in_the_phase},
    }};
    return columns;
}

std::array<QString, optional_column_total + 1> optional_column_headings(bool afrikaans)
{
    std::array<QString, optional_column_total + 1> headings;
    for (const optional_column& c : optional_columns())
        headings[static_cast<std::size_t>(c.number)] = QString::fromUtf8(afrikaans ? c.afrikaans : c.english);
    // "NAME" is filled up with 21 blanks to 25 characters. A longer heading would stay whole,
    // because leftJustified does not cut unless told to.
    headings[nick_name_column] = headings[nick_name_column].leftJustified(25, u' ');
    return headings;
}

// Counts by year and month and ignores the day, so a learner born on 31 January is a month older
// from 1 February. Without a birth date both parts are still empty when they are padded.
QString age_text(double birth_days, double reference_days)
{
    QString years;
    QString months;
    if (birth_days != 0) {
        const QDate born = date_of_serial(birth_days);
        const QDate at = date_of_serial(reference_days);
        int y = at.year() - born.year();
        int m = (at.year() * 12 + at.month()) - (born.year() * 12 + born.month()) - 12 * y;
        // A birthday month still to come makes the months negative, so a year is borrowed. Born in
        // September 2010 and counted in March 2024, y = 14 and m = -6 become 13 and 6, shown as
        // "13:06".
        if (m < 0) {
            --y;
            m += 12;
        }
        years = QString::number(y);
        months = QString::number(m);
    }
    return pad_left(value(years), 2) + u':' + pad_left(value(months), 2, QStringLiteral("0"));
}

// The parents' and the learner's cell numbers all pass through here, so a change of format reaches
// the three columns together.
QString list_phone_number(const QString& number)
{
    return format_phone_number(value(number));
}

} // namespace tavro
