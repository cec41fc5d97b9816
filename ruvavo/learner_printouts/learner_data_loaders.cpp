/*
 * Fills the subject lists, the marks table, the absence lists and the two grids of
 * print_form_store for the learner in current_learner_number, from store.files and the shared
 * record buffers. The subject codes in ppl_vakke must be loaded first, because
 * load_learner_marks_table takes a mark's row from the place of its code in that list. The loaders
 * for absences, behaviour and extra-mural activities depend on no other loader here. A behaviour
 * or extra-mural code that names nothing gives an empty text, not an error.
 */
#include "ruvavo/learner_printouts/learner_data_loaders.h"

#include "common/datafiles/data_file_keys.h"
#include "common/marks/mark_symbols.h"
#include "common/marks/subject_files.h"
#include "common/records/learner_identity.h"
#include "common/records/learner_state.h"
#include "common/services/date_text.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "platform/packed_member.h"
#include "ruvavo/learner_printouts/print_form_store.h"

#include <QDate>

#include <algorithm>
#include <cmath>

namespace tavro {

namespace {

// Row 0 and cycle 0 of the table stay unused, so there is room for 23 subjects and 5 cycles.
constexpr int marks_rows = 24;
constexpr int marks_cycles = 6;

template <std::size_t N> QString text_of(const fixed_text<N>& field)
{
    return field_text(value(field.get()));
}

QString subject_line(const QString& name, const QString& post, const QString& combination)
{
    return pad_right(value(name), 28) + u' ' + pad_right(value(post), 3) + u' ' + pad_right(value(combination), 3);
}

// A slot of blanks, or one that starts with a NUL, holds no code; most of a learner's slots do
// not, and every card and report reads them all.
bool empty_slot(const fixed_text<5>& code)
{
    return code.bytes[0] == '\0' ||
           std::all_of(code.bytes.begin(), code.bytes.end(), [](char c) { return c == ' '; });
}

// The slots of one block of the allocation record; the name lines only when asked for.
template <std::size_t N, std::size_t M>
void add_block(print_form_store& store, const std::array<fixed_text<5>, N>& codes,
               const std::array<fixed_text<3>, M>& posts, const std::array<fixed_text<3>, M>& combinations,
               float slot_count, QStringList& afrikaans, QStringList& english, bool names)
{
    // Slot 0 is not read. The count comes as a float and is cut to a whole number, then held below
    // the size of the shorter array: a count of 12 with arrays of 11 gives slots 1 to 10.
    const int last = std::min(static_cast<int>(slot_count), static_cast<int>(std::min(N, M)) - 1);
    for (int i = 1; i <= last; ++i) {
        const auto slot = static_cast<std::size_t>(i);
        if (empty_slot(codes[slot]))
            continue;
        const QString code = text_of(codes[slot]).trimmed();
        // A code met in an earlier block keeps its first place, so a subject in both A and S is
        // listed under A.
        if (code.isEmpty() || store.ppl_vakke.contains(code))
            continue;
        store.ppl_vakke.append(code);
        if (!names)
            continue;
        // An unknown code gives -1, for which value() returns an empty string. The subject still
        // gets its line and its name entries, which keeps ppl_vak_name and ppl_vak_snme in step
        // with ppl_vakke.
        const qsizetype p = store.vak_afk.indexOf(code);
        const QString name = store.vak_name.value(p);
        const QString english_name = store.sbj_name.value(p);
        const QString post = text_of(posts[slot]);
        const QString combination = text_of(combinations[slot]);
        afrikaans.append(subject_line(name, post, combination));
        english.append(subject_line(english_name, post, combination));
        store.ppl_vak_name.append(name);
        store.ppl_vak_snme.append(english_name);
    }
}

void load_subjects(print_form_store& store, bool names)
{
    for (QStringList* list : {&store.ppl_vakke, &store.ppl_vak_aa, &store.ppl_vak_as, &store.ppl_vak_an,
                              &store.ppl_vak_ea, &store.ppl_vak_es, &store.ppl_vak_en, &store.ppl_vak_name,
                              &store.ppl_vak_snme})
        list->clear();
    // Building the index walks every learner number through current_learner_number.
    const float learner = current_learner_number;
    store.files.read_subject_record(learner);
    // Without this the loaders that follow would work for whichever learner the index walk ended
    // on.
    current_learner_number = learner;
    const subject_allocation_record& r = keys::VAKDTA.record;
    add_block(store, r.VD_A_VAK, r.VD_A_POS, r.VD_A_KMB, subject_slot_counts[0], store.ppl_vak_aa,
              store.ppl_vak_ea, names);
    add_block(store, r.VD_S_VAK, r.VD_S_POS, r.VD_S_KMB, subject_slot_counts[1], store.ppl_vak_as,
              store.ppl_vak_es, names);
    add_block(store, r.VD_N_VAK, r.VD_N_POS, r.VD_N_KMB, subject_slot_counts[2], store.ppl_vak_an,
              store.ppl_vak_en, names);
}

struct code_text {
    QString text;
    int points = 0;
};

// The first text and the points of a set of the behaviour code record n.
template <typename Text, typename Points> code_text behaviour_code(float code, Text text, Points points)
{
    // The range is checked before the conversion to int, which is undefined for a float that does
    // not fit. NaN and codes below 1 give an empty text and 0 points.
    if (!std::isfinite(code) || code < 1 || code > 32767)
        return {};
    if (!behaviour_code_record(static_cast<int>(round_half_even(code))))
        return {};
    const auto& r = keys::HWK.record;
    // The lookup leaves its record in a shared buffer that the next lookup uses again. Text and
    // points are therefore returned by value, so that load_behaviour_grid can look up three codes
    // one after the other.
    return {(r.*text).get(), copy_of(r, points)};
}

// The entry of an extra-mural code list that code n names; a code outside the list names none.
data_entry extramural_entry(const QList<data_entry>& list, float code)
{
    if (!std::isfinite(code) || code == 0)
        return {};
    // Codes count from 1: code 3 takes index 2, while code 9 in a list of 8 gives index 8 and so
    // no entry. The position stays a double until it is checked, so a huge code cannot overflow.
    const double position = round_half_even(code) - 1;
    if (position < 0 || position >= list.size())
        return {};
    return list.at(static_cast<qsizetype>(position));
}

} // namespace

void load_learner_subjects(print_form_store& store)
{
    load_subjects(store, true);
}

void load_learner_subject_codes(print_form_store& store)
{
    load_subjects(store, false);
}

void load_learner_marks_table(print_form_store& store)
{
    store.marks_table = {};
    const int cycles = std::clamp<int>(cycle_count, 0, marks_cycles - 1);
    for (const marks_record& r : store.files.marks_of(current_learner_number)) {
        const QString code = text_of(r.PD_VAK_NR).trimmed();
        if (code.isEmpty())
            continue;
        // The row is the code's place in ppl_vakke plus 1, so that list must already be loaded for
        // this same learner.
        const qsizetype p = store.ppl_vakke.indexOf(code);
        // Marks of a subject outside the allocation, or past the table's rows, are left out.
        if (p < 0 || p + 1 >= marks_rows)
            continue;
        const QString total = store.vak_tot.value(store.vak_afk.indexOf(code));
        auto& row = store.marks_table[static_cast<std::size_t>(p + 1)];
        row[1][0] = code;
        for (int k = 1; k <= cycles; ++k) {
            QString stored = text_of(r.PD_PNT[static_cast<std::size_t>(k)]);
            const QString slot_code = text_of(r.PD_P_S[static_cast<std::size_t>(k)]);
            if (stored.contains(u'\r') || (stored.trimmed().isEmpty() && slot_code.trimmed().isEmpty()))
                continue;
            if (stored == u"*****")
                stored.clear();
            QString percentage = stored;
            value mark(stored);
            const value symbol = mark_symbol(mark, value(total), true);
            const double total_number = leading_number(total);
            const QString mark_text = mark.text_or_empty();
            // A mark of 37 out of 50 becomes 74.0. A mark of A, a blank mark or a subject without
            // a total above 0 is not worked out, and the percentage cell then repeats the stored
            // mark.
            if (total_number > 0 && !mark_text.trimmed().isEmpty() && mark_text.trimmed().toUpper() != u"A") {
                const double number = mark.number().value_or(leading_number(mark_text));
                percentage = QString::number(number / total_number * 100, 'f', 1);
            }
            auto& cycle = row[static_cast<std::size_t>(k)];
            cycle[1] = mark_text;
            cycle[2] = percentage;
            cycle[3] = symbol.text_or_empty();
            cycle[4] = slot_code;
        }
    }
}

void load_learner_absences(print_form_store& store, const value& admission_date)
{
    store.afwesig_dae.clear();
    store.afwesig_tipes.clear();
    store.afwesig_redes.clear();
    const int year = working_year_number();
    const QDate first_of_year(year, 1, 1);
    int first_day = 1;
    const int last_day = first_of_year.daysInYear();
    if (admission_date.is_date()) {
        // The floor drops a time of day. An admission on 1 February of the working year makes
        // first_day 32, so marks on days 1 to 31 are passed over; a date in another year leaves
        // the start at 1 January.
        const QDate admitted = date_of_serial(std::floor(admission_date.number().value_or(0)));
        if (admitted.isValid() && admitted.year() == year)
            first_day = admitted.dayOfYear();
    }
    const learner_attendance_record* r = store.files.attendance_of(current_learner_number);
    if (!r)
        return;
    static const QStringList absence_marks = {"a", "l", "u", "s", "b", "e"};
    for (int d = first_day; d <= last_day; ++d) {
        const auto day = static_cast<std::size_t>(d);
        const QString mark = text_of(r->SD_JAAR[day]).trimmed();
        if (!absence_marks.contains(mark))
            continue;
        // Day 1 adds 0 days; day 60 is 29 February in a leap year and 1 March in other years. The
        // three lists get one entry each per absence, so the same index stands for the same day in
        // them.
        store.afwesig_dae.append(first_of_year.addDays(d - 1).toString(QStringLiteral("yyyy/MM/dd")));
        store.afwesig_tipes.append(mark);
        store.afwesig_redes.append(r->SD_TIPE[day].get());
    }
}

void load_behaviour_grid(print_form_store& store)
{
    static const double widths[] = {390, 900, 2100, 400, 400, 2100, 400, 2000, 400, 400};
    report_grid& grid = store.h_w_grid;
    grid = report_grid(0, 10);
    for (int c = 0; c < 10; ++c)
        grid.set_col_width(c, widths[c]);
    for (const auto& [n, r] : store.files.behaviour_of(current_learner_number)) {
        const code_text reason = behaviour_code(r.hd_rede, &behaviour_code_text_record::reason_text_1,
                                                &behaviour_code_text_record::reason_value);
        const code_text result = behaviour_code(r.hd_uitslag, &behaviour_code_text_record::result_text_1,
                                                &behaviour_code_text_record::result_value);
        const code_text remark = behaviour_code(r.hd_opmerk, &behaviour_code_text_record::remark_text_1,
                                                &behaviour_code_text_record::remark_value);
        // The text is split into cells at the tabs, so the ten entries must keep the order of the
        // ten widths, with the empty one holding column 4 free. An entry whose codes name nothing
        // still gets its row, with 0 points.
        grid.add_item(QStringList{QString::number(n), show_date(value(date_value{r.hd_datum})), reason.text,
                                  QString::number(reason.points), QString(), result.text,
                                  QString::number(result.points), remark.text, QString::number(remark.points),
                                  r.hd_pos_nr.get()}
                          .join(u'\t'));
    }
}

void load_extramural_grid(print_form_store& store)
{
    static const double widths[] = {490, 1000, 3350, 500, 3350, 500};
    report_grid& grid = store.b_m_grid;
    grid = report_grid(0, 6);
    for (int c = 0; c < 6; ++c)
        grid.set_col_width(c, widths[c]);
    const bool afrikaans = document_language_afrikaans;
    for (const auto& [n, r] : store.files.extramurals_of(current_learner_number)) {
        // A code is a position in the list, so the Afrikaans and the English list must have the
        // same order for it to name the same activity.
        const data_entry activity =
            extramural_entry(afrikaans ? store.bmi_aktiwiteit : store.bmi_activity, r.activity_code);
        const data_entry level = extramural_entry(afrikaans ? store.bmi_span : store.bmi_team, r.level_code);
        grid.add_item(QStringList{QString::number(n), show_date(value(date_value{r.date})), activity.text,
                                  QString::number(activity.data), level.text, QString::number(level.data)}
                          .join(u'\t'));
    }
}

} // namespace tavro
