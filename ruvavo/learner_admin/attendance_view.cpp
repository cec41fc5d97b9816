/*
 * Turns a learner's stored attendance marks into dated weekdays with their reasons. Both day
 * functions count from 1 January of working_year_number() as index 1, so an index from
 * first_attendance_index fits learner_attendance_days. The reason lists are passed in, which lets
 * one load serve several learners.
 */
#include "ruvavo/learner_admin/attendance_view.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/open_data_files.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"

namespace tavro {

namespace {

const QStringList shown_marks = {QStringLiteral("a"), QStringLiteral("l"), QStringLiteral("u"),
                                 QStringLiteral("s"), QStringLiteral("b"), QStringLiteral("e")};

// "." and "-" name no reason; a capital letter names code 1 ("A") onwards.
int reason_code(const QString& mark)
{
    if (mark.isEmpty() || mark == u"." || mark == u"-")
        return 0;
    // "A" is 65, so it gives 1 and "C" gives 3. Other characters fall outside the codes ("a" gives
    // 33, a space -32), so the caller has to check the range.
    return mark.at(0).unicode() - 64;
}

} // namespace

attendance_reason_lists load_attendance_reason_lists()
{
    attendance_reason_lists lists;
    open_data_files(QStringLiteral("SBI"), general_data_path);
    auto& file = keys::SBI;
    if (!file.is_open())
        return lists;
    file.recount();
    for (int n = 1; n <= file.record_count; ++n) {
        file.clear_buffer();
        if (!file.read(n))
            break;
        lists.sbi_rede << trimmed_field_text(file.record.SBI_TIPE);
        lists.sbi_besk << trimmed_field_text(file.record.SBI_BESK);
    }
    return lists;
}

int first_attendance_index(const QDate& admission)
{
    if (!admission.isValid() || admission.year() != working_year_number())
        return 1;
    return admission.dayOfYear();
}

std::vector<marked_school_day> learner_attendance_days(float learner_number, int first_index,
                                                    const attendance_reason_lists& reasons)
{
    std::vector<marked_school_day> days;
    open_data_files(QStringLiteral("S_B"), grade_year_path);
    auto& file = keys::S_B;
    if (!file.is_open())
        return days;
    bool found = false;
    file.recount();
    // The loop stops before another read once the number matches, so file.record still holds the
    // learner's record below.
    for (int n = 1; n <= file.record_count && !found; ++n) {
        file.clear_buffer();
        if (!file.read(n))
            break;
        found = file.record.SD_T_NR == learner_number;
    }
    if (!found)
        return days;
    const learner_attendance_record record = file.record;
    const QDate year_start(working_year_number(), 1, 1);
    for (int i = std::max(first_index, 1); i <= 440; ++i) {
        const QString mark = record.SD_JAAR[i].get().trimmed();
        if (!shown_marks.contains(mark))
            continue;
        // Index 1 is 1 January, hence the - 1: index 60 is 1 March, or 29 February in a leap year.
        // Indexes above 365 or 366 run on into the next year.
        const QDate day = year_start.addDays(i - 1);
        if (day.dayOfWeek() >= Qt::Saturday)
            continue;
        marked_school_day d;
        d.date = day;
        d.mark = mark;
        const int code = reason_code(record.SD_TIPE[i].get());
        // Each list is checked by its own size; code 0 and codes past the end leave the text
        // empty.
        if (code >= 1 && code <= reasons.sbi_rede.size())
            d.reason = reasons.sbi_rede[code - 1];
        if (code >= 1 && code <= reasons.sbi_besk.size())
            d.description = reasons.sbi_besk[code - 1];
        d.in_working_year = day.year() == year_start.year();
        days.push_back(d);
    }
    return days;
}

} // namespace tavro
