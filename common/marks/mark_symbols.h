#pragma once

#include "platform/value.h"

#include <QString>

#include <optional>
#include <span>
#include <vector>

namespace tavro {

// The year mark and the promotion mark weighted_year_mark left: of promotion slots
// cycle_count + 1 and cycle_count + 2. Callers clear them before each call.
extern QString year_mark_text;
extern QString promotion_mark_text;

// The rating-scale symbol of a mark out of a total (key "PI2", records 1 to 20, the first band
// that holds the percentage). A total below 10 gives the mark rounded half to even; no mark,
// no total or a total of 0 gives the mark unchanged. Otherwise the mark argument becomes its
// number and the percentage, with one decimal when asked and none otherwise, picks the band;
// no band gives the empty text.
value mark_symbol(value& mark, const value& total, bool one_decimal);

// A band of the rating scale: its symbol (upper case) and the percentages it holds.
struct rating_band {
    QString symbol;
    double lower = 0;
    double upper = 0;
};
// The bands of records 1 to 20 of the rating scale, read once for the marks of many learners.
std::vector<rating_band> read_rating_scale();
// mark_symbol with the bands given instead of read.
value mark_symbol(value& mark, const value& total, bool one_decimal, const std::vector<rating_band>& scale);

// While one lives, mark_symbol without bands reads the scale once, at the first mark that needs
// it, not once a mark: for a sheet's filling, which takes a symbol for most of its cells. A
// hold inside another leaves the outer one's bands in use.
class rating_scale_hold {
public:
    rating_scale_hold();
    ~rating_scale_hold();
    rating_scale_hold(const rating_scale_hold&) = delete;
    rating_scale_hold& operator=(const rating_scale_hold&) = delete;

private:
    bool m_outer = false;
};

// A subject's year mark and promotion mark from the marks of cycles 1 to cycle_count
// (cycle_marks[i] for cycle i; entry 0 not used), weighted by the subject's weights (key "PI5").
// A subject without weights gets cycle_factors, and weights that are all 0 (factors too)
// become 1s; they are stored, and used for this call even when the file cannot be written.
void weighted_year_mark(const std::vector<value>& cycle_marks, const QString& subject_code);

// A subject's total and the weights of cycles 1 to cycle_count (entry 0 not used), read (and
// stored when missing) once for the year marks of many learners; no weights when the total is 0.
struct subject_weighting {
    double total = 0;
    std::vector<double> weights;
};
subject_weighting read_subject_weighting(const QString& subject_code);
// weighted_year_mark with the subject's total and weights given instead of read.
void weighted_year_mark(const std::vector<value>& cycle_marks, const QString& subject_code,
                        const subject_weighting& weighting);
// The same with the cycles' marks as mark_number reads them, empty where is_no_mark holds: for
// callers that read the marks as numbers already.
void weighted_year_mark(std::span<const std::optional<double>> cycle_marks, const QString& subject_code,
                        const subject_weighting& weighting);

// "*" no mark (or no presence value), ">" 79.5 % or more, "<" below the pass limit, else empty.
// The scale "R" reads the mark out of the maximum, any other as a percentage. A pass limit of
// 0 becomes 30 in grades 10 to 12, and every "*" is removed from the mark: both in the
// caller's values.
QString mark_comparison_flag(const value& presence, double maximum, value& pass_limit, value& mark,
                             const QString& scale);

} // namespace tavro
