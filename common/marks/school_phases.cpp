/*
 * Sorts the working grade into school phases and answers questions about the current learner's
 * subjects. The phase tests parse working_grade at each call, so they follow a change of grade at
 * once. The subject questions read shared record buffers: the stopped-subject test looks up the
 * learner's change record itself, while the marker relies on VAKDTA already holding the learner's
 * subjects.
 */
#include "common/marks/school_phases.h"

#include "common/datafiles/data_file_keys.h"
#include "common/marks/promotion_files.h"
#include "common/records/learner_state.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/program_values.h"

#include <vector>

namespace tavro {

bool adjustment_allowed = false;
std::int16_t stopped_subject_count = 0;
TAVRO_PROGRAM_VALUES(adjustment_allowed, stopped_subject_count);

namespace {

double grade_value()
{
    return leading_number(working_grade);
}

bool is_stopped_text(const QString& description)
{
    // Either language: a result must not change with the interface language.
    return description == u"VAK GESTOP" || description == u"SUBJECT STOPPED";
}

} // namespace

bool is_foundation_phase()
{
    const double g = grade_value();
    return g == 0 || g == 1 || g == 2 || g == 3;
}

bool is_intermediate_phase()
{
    const double g = grade_value();
    return g >= 4 && g <= 6;
}

bool is_senior_phase()
{
    const double g = grade_value();
    return g >= 7 && g <= 9;
}

bool is_fet_phase()
{
    const double g = grade_value();
    return g >= 10 && g <= 12;
}

// More than a test: called during a senior-phase decision, it would switch off the adjustment
// senior_rules turned on.
bool grade_in_senior_phase(const value& grade)
{
    adjustment_allowed = false;
    const double g = leading_number(grade.text_or_empty());
    return g >= 7 && g <= 9;
}

bool is_subject_stopped(const QString& subject_code)
{
    // Outside grades 10 to 12 stopped_subject_count keeps its earlier value.
    if (!is_fet_phase())
        return false;
    // The count is the current learner's: a learner without a change record has none stopped.
    stopped_subject_count = 0;
    if (!subject_change_record_for(current_learner_number))
        return false;
    const auto& r = keys::PPLVAKVERANDER.record;
    const QString code = trim_blanks(subject_code);
    bool stopped = false;
    for (int n = 1; n <= 5; ++n) {
        if (!is_stopped_text(trim_blanks(r.description[n].get())))
            continue;
        // Counts stopped entries of any subject; the answer is true only when both codes of one
        // entry equal the code asked for.
        ++stopped_subject_count;
        if (trim_blanks(r.first_subject[n].get()) == code && trim_blanks(r.second_subject[n].get()) == code)
            stopped = true;
    }
    return stopped;
}

bool mathematics_subject_code(const QString& subject_code)
{
    const QString first = subject_code.left(3);
    return subject_code.size() >= 3 &&
           (first == u"WGW" || first == u"MLM" || first == u"WIS" || first == u"MAT");
}

QString learner_subject_marker()
{
    int stars = 0;
    int hashes = 0;
    // One look at the settings for all the learner's subjects, not a host read a record a subject.
    const std::vector<subject_record> settings = keys::PI3.read_all_records();
    const auto& subjects = keys::VAKDTA.record;
    for (int n = 1; n <= 20; ++n) {
        const QString code = trim_blanks(subjects.VD_A_VAK[n].get());
        // The first empty entry ends the list, so subjects after a gap are not counted. A leading
        // code-0 character marks an entry never written.
        if (code.isEmpty() || code.front().unicode() == 0)
            break;
        for (const subject_record& s : settings) {
            if (trim_blanks(s.pi3_v_ref.get()) != code)
                continue;
            const QString level = trim_blanks(s.pi3_v_vlak.get());
            // A level with both signs counts as a star.
            if (level.contains(u'*'))
                ++stars;
            else if (level.contains(u'#'))
                ++hashes;
            // The first setting with the code decides; later ones are ignored.
            break;
        }
    }
    // Four are needed, and hashes win when both signs reach that.
    if (hashes > 3)
        return QStringLiteral("#");
    return stars > 3 ? QStringLiteral("*") : QString();
}

} // namespace tavro
