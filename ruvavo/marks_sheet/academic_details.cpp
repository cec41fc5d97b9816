/*
 * Turns the learner row a data control stands on into dialog texts, and writes edited texts back
 * to the same row. The result of the read serves twice: as the starting content and, kept
 * unaltered, as the `opened` side that the store compares with. That comparison is text against
 * text, so both sides must have the padded form the read gives. The two list helpers reduce a
 * picked entry to its code and touch no table.
 */
#include "ruvavo/marks_sheet/academic_details.h"

#include "common/datafiles/write_failures.h"
#include "common/services/field_helpers.h"
#include "common/services/language.h"
#include "platform/dbase/data_control.h"
#include "platform/dbase/dbase_table.h"
#include "platform/value.h"

#include <algorithm>
#include <iterator>

namespace tavro {

namespace {

QString text_of(const dbase_table& t, const char* field)
{
    return field_text(t.field(QLatin1String(field)));
}

// The value of a text right-aligned in a field, cut to its last characters as the field is.
double value_in(const QString& text, int width, const QString& fill)
{
    return leading_number(pad_left(value(text), width, fill));
}

} // namespace

academic_details read_academic_details(const data_control& ppl_dta)
{
    const dbase_table& t = ppl_dta.recordset();
    academic_details d;
    d.boxes[0] = text_of(t, "pd_klas");
    d.boxes[1] = text_of(t, "pd_v_pos");
    d.language_code = text_of(t, "pd_taal");
    d.boxes[2] = d.language_code == u"A" ? QStringLiteral("AFRIKAANS") : QStringLiteral("ENGLISH");
    d.boxes[3] = double_text(leading_number(text_of(t, "pd_jre_st")));
    d.boxes[5] = text_of(t, "pd_ogp_st");
    d.boxes[6] = text_of(t, "pd_ogp_jr");
    // A stored 7 shows as "07". The padding is part of the opened text too, so it does not by
    // itself count as a change.
    d.boxes[7] = pad_left(value(text_of(t, "pd_imm_j")), 2, QStringLiteral("0"));
    d.boxes[8] = pad_left(value(text_of(t, "pd_imm_m")), 2, QStringLiteral("0"));
    return d;
}

language_choice chosen_language(const QString& entry)
{
    const QString code = trim_blanks(entry.section(u':', 0, 0));
    if (code == u"A")
        return {QStringLiteral("AFRIKAANS"), code};
    if (code == u"E")
        return {QStringLiteral("ENGLISH"), code};
    return {};
}

QString chosen_code(const QString& entry)
{
    const QString trimmed = trim_blanks(entry);
    // The trim must come first: in "  7 NAME" the leading blanks would otherwise be found at 0 and
    // give an empty code instead of "7".
    const qsizetype blank = trimmed.indexOf(u' ');
    return blank < 0 ? QString() : trimmed.left(blank);
}

QString store_academic_details(data_control& ppl_dta, const academic_details& opened,
                               const academic_details& details)
{
    const auto& b = details.boxes;
    // Boxes 2 and 4 are never compared: the language goes by its code, and box 4 has no field in
    // the table below.
    const auto changed = [&](std::size_t box) { return b[box] != opened.boxes[box]; };
    // Each field with the box it is typed in and the value the table takes from it.
    const struct {
        const char* field;
        bool changed;
        value stored;
    } fields[] = {
        {"pd_klas", changed(0), value(b[0])},
        {"pd_v_pos", changed(1), value(b[1])},
        {"pd_taal", details.language_code != opened.language_code, value(details.language_code)},
        {"pd_jre_st", changed(3), value(leading_number(b[3]))},
        {"pd_ogp_st", changed(5), value(b[5])},
        {"pd_ogp_jr", changed(6), value(value_in(b[6].right(2), 4, QStringLiteral(" ")))},
        {"pd_imm_j", changed(7), value(value_in(b[7], 2, QStringLiteral("0")))},
        {"pd_imm_m", changed(8), value(value_in(b[8], 2, QStringLiteral("0")))},
    };
    if (std::none_of(std::begin(fields), std::end(fields), [](const auto& f) { return f.changed; }))
        return QString();
    // Declared outside the try so that the handler can tell a failure to get the table (still
    // null) from one during the edit, which has to be cancelled.
    dbase_table* t = nullptr;
    try {
        t = &ppl_dta.recordset();
        // The edit reads the row as it is now.
        t->edit();
        for (const auto& f : fields)
            if (f.changed)
                t->set_field(QLatin1String(f.field), f.stored);
        // One write of the whole row: either all the changed fields reach the table or none.
        t->update();
        return QString();
    } catch (const dbase_error& e) {
        if (t && t->editing())
            t->cancel_update();
        return in_language(QStringLiteral("DIE AKADEMIESE BESONDERHEDE IS NIE GESTOOR NIE:\r\n"),
                           QStringLiteral("THE ACADEMIC DETAILS WERE NOT STORED:\r\n")) +
               table_failure_text(e);
    }
}

} // namespace tavro
