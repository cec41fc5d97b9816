#pragma once

#include <QString>

#include <functional>

namespace tavro {

// What the grade averages report reads of the averages window: the chosen subject, the shares
// of the year and promotion marks, and the title label it overwrites while it prints.
struct grade_averages_subject {
    QString code;
    QString name;
    QString total; // the maximum mark as the window lists it
    float year_mark_share = 0;
    float promotion_mark_share = 100;
    std::function<void(const QString&)> show_title;
};

// The whole-grade block of the subject: per cycle, the year mark and the promotion mark the
// learner count, the mark total, the average percentage and its symbol, from the averages grid.
// A print job (or an export) must have begun with print_job_state element 0 at -1; the caller
// ends the report.
void print_grade_averages_report(const grade_averages_subject& subject);

// A number right-aligned in `width` characters between `leading` and `trailing` blanks. A text
// that does not fit takes the leading blanks too; one wider still fills the field with "*", so
// no digit is ever cut.
QString report_number_field(const QString& text, int width, int leading, int trailing);

} // namespace tavro
