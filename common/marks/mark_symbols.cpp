#include "common/marks/mark_symbols.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/grade_settings_records.h"
#include "common/datafiles/layout_upgrades.h"
#include "common/datafiles/open_data_files.h"
#include "common/datafiles/record_change.h"
#include "common/datafiles/record_search.h"
#include "common/marks/mark_numbers.h"
#include "common/marks/school_phases.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/program_values.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>

namespace tavro {

QString year_mark_text;
QString promotion_mark_text;
TAVRO_PROGRAM_VALUES(year_mark_text, promotion_mark_text);

namespace {

void open_in_grade_folder(const char* key)
{
    open_data_file_in(QString::fromLatin1(key), grade_year_path);
}

// The subject's total in the settings, 0 when the subject is not there.
double subject_total(const QString& code)
{
    auto& pi3 = keys::PI3;
    open_in_grade_folder("PI3");
    const bool found = find_first(pi3, [&](int) { return trim_blanks(pi3.record.pi3_v_ref.get()) == code; }) > 0;
    return found ? pi3.record.PI3_V_TOT : 0;
}

// Weights 1 to n of a slot values record, as stored.
std::vector<double> weights_of(const subject_slot_values_record& r, int n)
{
    std::vector<double> weights(static_cast<std::size_t>(n + 1), 0.0);
    for (int i = 1; i <= n; ++i)
        weights[static_cast<std::size_t>(i)] = stored_number(r.values[static_cast<std::size_t>(i)]);
    return weights;
}

// Weights that are all 0 weigh nothing: they become 1s in the record.
bool set_ones_when_all_zero(subject_slot_values_record& r, int n)
{
    for (int i = 1; i <= n; ++i)
        if (r.values[static_cast<std::size_t>(i)] != 0)
            return false;
    for (int i = 1; i <= n; ++i)
        r.values.set(static_cast<std::size_t>(i), 1);
    return true;
}

// Weights 1 to n of the subject. A subject without a record gets one with the cycle factors,
// and weights that are all 0 (also factors of 0, when the grade has no cycle definitions)
// are stored as 1s; the weights returned are the stored ones, so the first computation gives
// what every later one gives, also when the file cannot be written.
std::vector<double> subject_weights(const QString& code, int n)
{
    auto& pi5 = keys::PI5;
    open_in_grade_folder("PI5");
    // A file holding records no program writes may hold the subject's under a code that cannot
    // be read: the weights are worked out, and nothing is added beside them at every look.
    bool damaged = false;
    const auto is_subjects_record = [&code](std::span<const char> bytes) {
        const auto r =
            record_from_bytes<subject_slot_values_record>(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
        return reads_as_slot_values(r) && trim_blanks(r.subject_code.get()) == code;
    };
    // Counted by the look: the count of an earlier open would cover records never looked at.
    const int r = find_first(pi5, [&](int) {
        if (!reads_as_slot_values(pi5.record)) {
            damaged = true;
            return false;
        }
        return trim_blanks(pi5.record.subject_code.get()) == code;
    });
    std::int16_t covered = pi5.record_count;
    if (r > 0) {
        if (set_ones_when_all_zero(pi5.record, n)) {
            // Set again in the record as it is under its lock: weights another workstation
            // stored meanwhile stay, and are the ones given.
            const subject_slot_values_record seen = pi5.record;
            if (change_owned_record(pi5, r, is_subjects_record, [&](std::span<char>) {
                    set_ones_when_all_zero(pi5.record, n);
                }, false) != owned_change::changed)
                pi5.record = seen;
        }
        return weights_of(pi5.record, n);
    }
    pi5.record = zeroed_record<subject_slot_values_record>();
    pi5.record.subject_code.set(code);
    for (int i = 1; i <= n; ++i)
        pi5.record.values.set(static_cast<std::size_t>(i), cycle_factors[static_cast<std::size_t>(i)]);
    set_ones_when_all_zero(pi5.record, n);
    // Another workstation may have added the subject's record since the look: its weights count.
    if (!damaged && find_or_append_record(pi5, covered, is_subjects_record) > 0)
        set_ones_when_all_zero(pi5.record, n);
    return weights_of(pi5.record, n);
}

// Sums carried at 15 significant digits, as they pass through their decimal text.
double carried(double x)
{
    // A whole sum of at most 15 digits is its own text (the sum of whole marks and weights).
    if (std::fabs(x) < 1e15 && x == std::trunc(x))
        return x + 0.0;
    return leading_number(double_text(x));
}

// Records 1 to 20 of the rating scale are its bands.
constexpr int rating_scale_records = 20;

rating_band band_of(const rating_scale_record& r)
{
    return {trim_trailing_blanks(r.PI2_SIMBL.get()).toUpper(), stored_number(r.PI2_GRNS_O),
            stored_number(r.PI2_GRNS_B)};
}

bool holds(const rating_band& band, double percentage)
{
    return band.lower <= percentage && percentage <= band.upper;
}

// What picks a mark's symbol: the percentage, or the answer itself when no band is asked.
struct symbol_basis {
    std::optional<value> answer;
    double percentage = 0;
};

symbol_basis basis_of(value& mark, const value& total, bool one_decimal)
{
    if (mark.is_null() || total.is_null() || mark_number(total) == 0 || is_no_mark(mark))
        return {mark, 0};
    const double t = mark_number(total);
    if (t < 10)
        return {value(round_half_even(mark_number(mark))), 0};
    mark = value(mark_number(mark));
    return {std::nullopt, rounded_to(mark_number(mark) / (t / 100), one_decimal ? 1 : 0)};
}

// The year and promotion marks of cycles 1 to n by the weights; a cycle without a mark (none,
// blank or "A") is empty and weighs nothing.
void year_and_promotion_marks(std::span<const std::optional<double>> cycle_marks, int n, double total,
                              const std::vector<double>& w)
{
    double term_sum = 0;
    double term_weight = 0;
    double all_weight = 0;
    for (int i = 1; i <= n; ++i) {
        const auto at = static_cast<std::size_t>(i);
        if (w[at] <= 0 || !cycle_marks[at])
            continue;
        if (i < n) {
            term_sum = carried(term_sum + *cycle_marks[at] * 100 / total * w[at]);
            term_weight = carried(term_weight + w[at]);
        }
        all_weight = carried(all_weight + w[at]);
    }
    const int decimals = !mark_rounding && unrounded_marks ? 1 : 0;
    if (term_sum > 0 && term_weight > 0) {
        if (total != 100)
            term_sum = term_sum * total / 100;
        year_mark_text = fixed_decimals(term_sum / term_weight, decimals);
    }
    if (all_weight > 0) {
        const double year = leading_number(year_mark_text);
        const double f = year > 0 ? term_weight * year / all_weight : 0;
        // A last cycle without a mark reads as 0.
        const double g = w[static_cast<std::size_t>(n)] * cycle_marks[static_cast<std::size_t>(n)].value_or(0) / all_weight;
        promotion_mark_text = f + g == 0 ? QStringLiteral("     ") : fixed_decimals(f + g, decimals);
    }
}

// The cycles' marks as numbers, empty where there is no mark.
std::vector<std::optional<double>> cycle_numbers(const std::vector<value>& cycle_marks)
{
    std::vector<std::optional<double>> numbers(cycle_marks.size());
    for (std::size_t i = 0; i < cycle_marks.size(); ++i) {
        if (!is_no_mark(cycle_marks[i]))
            numbers[i] = mark_number(cycle_marks[i]);
    }
    return numbers;
}

} // namespace

namespace {

// The bands a rating_scale_hold keeps: none read yet while held, nothing while not held.
std::optional<std::optional<std::vector<rating_band>>> held_scale;

value symbol_in(const symbol_basis& basis, const std::vector<rating_band>& scale)
{
    for (const rating_band& band : scale) {
        if (holds(band, basis.percentage))
            return value(band.symbol);
    }
    return value(QString());
}

} // namespace

rating_scale_hold::rating_scale_hold() : m_outer(!held_scale)
{
    if (m_outer)
        held_scale.emplace();
}

rating_scale_hold::~rating_scale_hold()
{
    if (m_outer)
        held_scale.reset();
}

value mark_symbol(value& mark, const value& total, bool one_decimal)
{
    const symbol_basis basis = basis_of(mark, total, one_decimal);
    if (basis.answer)
        return *basis.answer;
    if (held_scale) {
        if (!*held_scale)
            *held_scale = read_rating_scale();
        return symbol_in(basis, **held_scale);
    }
    auto& pi2 = keys::PI2;
    open_in_grade_folder("PI2");
    const int last = std::min<int>(pi2.record_count, rating_scale_records);
    for (int r = 1; r <= last; ++r) {
        if (!pi2.read(r))
            continue;
        const rating_band band = band_of(pi2.record);
        if (holds(band, basis.percentage))
            return value(band.symbol);
    }
    return value(QString());
}

std::vector<rating_band> read_rating_scale()
{
    auto& pi2 = keys::PI2;
    open_in_grade_folder("PI2");
    std::vector<rating_band> bands;
    const int last = std::min<int>(pi2.record_count, rating_scale_records);
    for (int r = 1; r <= last; ++r) {
        if (pi2.read(r))
            bands.push_back(band_of(pi2.record));
    }
    return bands;
}

value mark_symbol(value& mark, const value& total, bool one_decimal, const std::vector<rating_band>& scale)
{
    const symbol_basis basis = basis_of(mark, total, one_decimal);
    if (basis.answer)
        return *basis.answer;
    return symbol_in(basis, scale);
}

void weighted_year_mark(const std::vector<value>& cycle_marks, const QString& subject_code)
{
    const QString code = trim_blanks(subject_code);
    if (is_subject_stopped(code))
        return;
    const double total = subject_total(code);
    if (total == 0)
        return;
    const int n = std::min<int>(cycle_count, static_cast<int>(cycle_marks.size()) - 1);
    if (n < 1)
        return;
    year_and_promotion_marks(cycle_numbers(cycle_marks), n, total, subject_weights(code, n));
}

subject_weighting read_subject_weighting(const QString& subject_code)
{
    const QString code = trim_blanks(subject_code);
    subject_weighting w;
    w.total = subject_total(code);
    if (w.total != 0 && cycle_count >= 1)
        w.weights = subject_weights(code, cycle_count);
    return w;
}

void weighted_year_mark(const std::vector<value>& cycle_marks, const QString& subject_code,
                        const subject_weighting& weighting)
{
    weighted_year_mark(cycle_numbers(cycle_marks), subject_code, weighting);
}

void weighted_year_mark(std::span<const std::optional<double>> cycle_marks, const QString& subject_code,
                        const subject_weighting& weighting)
{
    // is_subject_stopped trims the code itself.
    if (weighting.total == 0 || is_subject_stopped(subject_code))
        return;
    const int n = std::min<int>({cycle_count, static_cast<int>(cycle_marks.size()) - 1,
                                 static_cast<int>(weighting.weights.size()) - 1});
    if (n < 1)
        return;
    year_and_promotion_marks(cycle_marks, n, weighting.total, weighting.weights);
}

QString mark_comparison_flag(const value& presence, double maximum, value& pass_limit, value& mark,
                             const QString& scale)
{
    if (presence.is_null() || is_no_mark(mark))
        return QStringLiteral("*");
    if (mark_number(pass_limit) == 0 && is_fet_phase())
        pass_limit = value(30.0);
    const bool raw = scale == u"R";
    const double limit = raw ? mark_number(pass_limit) * (maximum / 100) : mark_number(pass_limit);
    mark = value(mark.text_or_empty().remove(u'*'));
    // A mark that is no number is no mark, rather than an error.
    const QString text = mark.text_or_empty().trimmed();
    if (text.isEmpty() || !mark.number().has_value())
        return QStringLiteral("*");
    const double v = rounded_to(leading_number(text), 2);
    if (raw ? v >= carried(0.795 * maximum) : v >= 79.5)
        return QStringLiteral(">");
    return v < limit ? QStringLiteral("<") : QString();
}

} // namespace tavro
