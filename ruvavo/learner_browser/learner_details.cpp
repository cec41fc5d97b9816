/*
 * Turns the current row of the learner table into the texts the browser shows, and loads the data
 * that belongs to the chosen grade. The small readers at the top catch the error of a field the
 * table lacks, so one absent column empties its own box and the rest still show. The loading
 * functions work on shared program state: they read from grade_year_path and family_data_path,
 * which must be set beforehand, and load_cycle_table puts its result in the global cycle arrays.
 */
#include "ruvavo/learner_browser/learner_details.h"

#include "common/datafiles/open_data_files.h"
#include "common/datafiles/open_table.h"
#include "common/services/date_text.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "platform/dbase/data_control.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "ruvavo/learner_browser/marks_calls.h"

#include <algorithm>

namespace tavro {

namespace {

// A field as stored but for the blanks that pad it, which would leave no room to type in the
// box; a field the table lacks shows as an empty box.
QString box_text(const data_control& ppl_dta, const char* field)
{
    try {
        return trim_trailing_blanks(field_value_padded(ppl_dta, QLatin1String(field)));
    } catch (const dbase_error&) {
        return QString();
    }
}

value raw(const data_control& ppl_dta, const char* field)
{
    // A field that cannot be read becomes null, so callers such as date_box have one case to test
    // for both a missing and an empty field.
    try {
        return ppl_dta.recordset().field(QLatin1String(field));
    } catch (const dbase_error&) {
        return value::null();
    }
}

QString trimmed(const data_control& ppl_dta, const char* field)
{
    return trim_blanks(field_text(raw(ppl_dta, field)));
}

QString date_box(const data_control& ppl_dta, const char* field)
{
    const value date = raw(ppl_dta, field);
    return date.is_null() ? QString() : show_date(date);
}

} // namespace

// Twenty boxes are copied straight from a field; boxes 5, 6, 10 and 11 need work of their own and
// are set after the loop. Together they fill 1 to 24, and index 0 stays empty.
panel_texts learner_panel_texts(const data_control& ppl_dta)
{
    struct box {
        int index;
        const char* field;
    };
    static constexpr box plain[] = {
        {1, "pd_aktief"},  {2, "pd_van"},      {3, "pd_name"},   {24, "px_noemnm"},  {8, "px_sel_nr"},
        {4, "pd_t_nr"},    {7, "pd_t_graad"},  {9, "pd_klas"},   {12, "pd_pos_gsn"}, {13, "pd_s_nr"},
        {14, "pd_geslag"}, {15, "pd_jre_st"},  {16, "pd_span"},  {17, "pd_ik_vb"},   {18, "pd_ik_nv"},
        {19, "pd_ik_tot"}, {20, "pd_koshuis"}, {21, "pd_imm_j"}, {22, "pd_imm_m"},   {23, "pd_skool"},
    };
    panel_texts texts;
    for (const box& b : plain)
        texts[static_cast<std::size_t>(b.index)] = box_text(ppl_dta, b.field);
    texts[5] = panel_id_number(ppl_dta);
    texts[6] = date_box(ppl_dta, "pd_t_datum");
    texts[10] = trimmed(ppl_dta, "pd_v_pos");
    // The two separating blanks are there even when a part is empty, so a missing title leaves the
    // text starting with a blank.
    texts[11] = trimmed(ppl_dta, "pd_o_titel") + u' ' + trimmed(ppl_dta, "pd_o_vrltr") + u' ' +
                trimmed(ppl_dta, "pd_o_van");
    return texts;
}

// With a birth date shown as 2001.03.07, a stored 1234567 gives 0103071234567, and a blank or zero
// number gives 010307 alone. A number of another length is returned as stored. Without a birth
// date only the stored remainder is left.
QString panel_id_number(const data_control& ppl_dta)
{
    const QString birth = date_box(ppl_dta, "pd_g_datum");
    const QString stored = box_text(ppl_dta, "pd_id_nr");
    // Blanks at either end must not count towards the length of seven.
    const QString kept = trim_blanks(stored);
    const bool no_number = to_number(value(stored)) == 0;
    if (!no_number && !kept.isEmpty() && kept.size() != 7)
        return stored;
    // Without its dots the date is yyyymmdd; mid(2) drops the century.
    return QString(birth).remove(u'.').mid(2) + (no_number ? QString() : stored);
}

QString learner_heading(const data_control& ppl_dta)
{
    return trimmed(ppl_dta, "pd_van") + u' ' + trimmed(ppl_dta, "pd_name") + QStringLiteral(" (") +
           field_text(raw(ppl_dta, "pd_t_nr")) + u')';
}

// The folder is the outer loop, so both extensions are tried in the first folder before the
// second. The two spellings matter only where the file system tells case apart. The number goes
// into the path as given, so it must come without blanks or formatting.
QString panel_photo_file(const QString& admission_number)
{
    for (const char* folder : {"fotos", "FOTOS"}) {
        for (const char* extension : {".jpg", ".bmp"}) {
            const QString path = admin_data_path + u'\\' + QLatin1String(folder) + u'\\' + admission_number +
                                 QLatin1String(extension);
            if (file_exists(path))
                return path;
        }
    }
    return QString();
}

void load_cycle_table(data_control& pi1_dta)
{
    try {
        if (open_table_on_data_control(grade_year_path, pi1_dta, true)) {
            const dbase_table& t = pi1_dta.recordset();
            // A cycle's name and factor stand in turn from the fourth field on; a table whose
            // fields carry the cycle names PI1_SN_n and PI1_SF_n is read by those names.
            const auto field_of = [&t](const char* prefix, int n, int position) {
                // A table without the named field gives a negative index, and the position is used
                // instead. Positions count from 0: cycle 1 has its name at 3 and factor at 4,
                // cycle 3 at 7 and 8.
                const int named = t.field_index(QLatin1String(prefix) + QString::number(n));
                return named >= 0 ? named : position;
            };
            // The arrays hold cycles 1 to 23: a count past them, or past the record's fields,
            // is cut to what both hold.
            const int count = std::min<int>(to_int16(to_number(value(field_text(t.field(2))))), 23);
            int n = 1;
            for (; n <= count; ++n) {
                const int name = field_of("PI1_SN_", n, 3 + 2 * (n - 1));
                const int factor = field_of("PI1_SF_", n, 4 + 2 * (n - 1));
                // A cycle is taken only when both of its fields exist, so a name never comes in
                // without its factor.
                if (name >= t.field_count() || factor >= t.field_count())
                    break;
                cycle_names[static_cast<std::size_t>(n)] = field_text(t.field(name));
                cycle_factors[static_cast<std::size_t>(n)] =
                    static_cast<float>(to_number(value(field_text(t.field(factor)))));
            }
            // The count of cycles really loaded, not the stored one: a stored 5 in a record with
            // fields for 3 gives 3. A stored count of zero or less skips the loop and gives 0.
            cycle_count = static_cast<std::int16_t>(std::max(n - 1, 0));
        }
    } catch (const dbase_error&) {
        // The counts stay as the chooser set them.
    }
    // Stands after the catch so that the control is also closed when opening or reading failed.
    pi1_dta.close_database();
}

// Both path globals must already point to the chosen grade and year: the family file comes from
// family_data_path, all the others from grade_year_path.
void open_grade_data_files()
{
    for (const char* key : {"PI3", "PI5", "PNTDTA", "VAKDTA"})
        open_data_files(QLatin1String(key), grade_year_path);
    marks_calls::load_promotion_messages(grade_year_path);
    for (const char* key : {"S_B", "H_W", "B_M"})
        open_data_files(QLatin1String(key), grade_year_path);
    open_data_files(QStringLiteral("GSN"), family_data_path);
}

} // namespace tavro
