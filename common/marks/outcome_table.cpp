/*
 * Turns an outcome number into the texts and code of a learner's promotion verdict, and holds the
 * state that the decisions of both eras work on. A table is filled from the loaded promotion
 * messages first; a rule set then picks an entry number from the working set, and the compose
 * functions read that entry and append the reason. Until a table is built they find empty entries.
 * The eras have separate working sets and tables but share reason_digit, last_decision_grade and
 * the display switch.
 */
#include "common/marks/outcome_table.h"

#include "common/marks/mark_numbers.h"
#include "common/marks/promotion_messages.h"
#include "common/records/learner_state.h"
#include "common/services/language.h"
#include "common/services/program_values.h"
#include "platform/dialogs.h"

namespace tavro {

decision_working_set working_set;
decision_working_set working_set_pre_2014;
promotion_outcome_table outcome_table;
promotion_outcome_table outcome_table_pre_2014;
std::int16_t reason_digit = 0;
QString last_decision_grade;
std::array<bool, 23> override_flags{};
bool reason_digits_shown = false;
std::int16_t text_pair_choice = 0;
TAVRO_PROGRAM_VALUES(working_set, working_set_pre_2014, outcome_table, outcome_table_pre_2014, reason_digit,
                     last_decision_grade, override_flags, reason_digits_shown, text_pair_choice);

double decision_working_set::mark(int i) const
{
    return mark_number(decision_marks[static_cast<std::size_t>(i)]);
}

// A mark of 30 out of 40 gives 30 / 0.4 = 75; dividing by 100.0 keeps the fraction of the total.
double decision_working_set::percentage(int i) const
{
    return mark(i) / (decision_subject_totals[static_cast<std::size_t>(i)] / 100.0);
}

std::int16_t recorded_year_count()
{
    return years_in_phase;
}

namespace {

void fill_table(promotion_outcome_table& table, bool keep_flags, bool skip_blank_codes)
{
    // Emptying comes first so that texts of a grade with more messages do not linger. With
    // keep_flags, a flag outlives the rebuild in entries the copy below does not fill.
    for (outcome_entry& e : table) {
        const bool flag = e.flag;
        e = outcome_entry();
        if (keep_flags)
            e.flag = flag;
    }
    outcome_count = static_cast<std::int16_t>(promotion_messages.items.size());
    std::size_t entry = 2;
    for (const auto& [key, message] : promotion_messages.items) {
        if (entry >= table.size()) {
            // A tenth message has no entry: the copy stops, the entries copied so far stay.
            message_box(QStringLiteral("9\r\nSubscript out of range"), dialog_buttons::ok, dialog_icon::critical);
            return;
        }
        // The entry is taken before the blank test, so a skipped message still uses up its number:
        // with a blank second message, entry 3 stays empty and the third message lands in entry 4.
        outcome_entry& e = table[entry++];
        if (skip_blank_codes && message.code.trimmed().isEmpty())
            continue;
        e.code = message.code;
        for (std::size_t c = 0; c < 4; ++c)
            e.texts[c] = message.texts[c].left(25);
        e.flag = message.flag;
    }
}

void append_reason(promotion_result& result, const QString& suffix)
{
    if (!reason_digits_shown)
        return;
    // A digit of 2 adds " 2" and displaces the suffix.
    const QString added = reason_digit != 0 ? u' ' + QString::number(reason_digit).left(1) : suffix;
    result[1] += added;
    result[2] += added;
}

promotion_result compose(const promotion_outcome_table& table, int n, bool first_pair, const QString& suffix)
{
    promotion_result result;
    if (n < 0 || n >= static_cast<int>(table.size()))
        return result;
    const outcome_entry& e = table[static_cast<std::size_t>(n)];
    result[1] = first_pair ? e.texts[0] : e.texts[2];
    result[2] = first_pair ? e.texts[1] : e.texts[3];
    result[3] = e.code;
    append_reason(result, suffix);
    return result;
}

} // namespace

void build_outcome_table()
{
    fill_table(outcome_table, false, true);
}

void build_outcome_table_pre_2014()
{
    fill_table(outcome_table_pre_2014, true, false);
}

promotion_result compose_promotion_result(int n, const QString& suffix)
{
    // The first pair is used when decision and interface language agree. A language other than "A"
    // or "E" leaves the previous choice in force.
    const QString& language = working_set.decision_language;
    if (language == u"A")
        text_pair_choice = ui_language_afrikaans ? 1 : 2;
    else if (language == u"E")
        text_pair_choice = ui_language_afrikaans ? 2 : 1;
    return compose(outcome_table, n, text_pair_choice == 1, suffix);
}

promotion_result compose_promotion_result_pre_2014(int n, const QString& suffix)
{
    const auto& w = working_set_pre_2014;
    return compose(outcome_table_pre_2014, n, w.decision_language == w.decision_learner_language, suffix);
}

void reset_decision_state()
{
    working_set = decision_working_set();
    working_set_pre_2014 = decision_working_set();
    outcome_table = promotion_outcome_table();
    outcome_table_pre_2014 = promotion_outcome_table();
    reason_digit = 0;
    // An empty grade makes the next decision for a named grade rebuild the table emptied above.
    last_decision_grade.clear();
    override_flags = {};
    reason_digits_shown = false;
    text_pair_choice = 0;
}

} // namespace tavro
