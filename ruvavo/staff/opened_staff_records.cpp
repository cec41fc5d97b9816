#include "ruvavo/staff/opened_staff_records.h"

#include "common/datafiles/left_as_it_is.h"
#include "common/datafiles/random_file.h"
#include "common/records/staff_files.h"
#include "common/services/field_helpers.h"
#include "common/services/language.h"
#include "platform/value.h"

#include <algorithm>

namespace tavro {

namespace {

// The number of the post number's additional record. The index is checked against the file,
// as another program may have rewritten it since the browser opened.
int find_additional_record(const QString& post, staff_additional_index& index)
{
    auto& additional = keys::PRSADD;
    const auto known = index.constFind(post);
    if (known != index.constEnd() && additional.read(*known) &&
        trimmed_field_text(additional.record.staff_code) == post)
        return *known;
    additional.recount();
    for (int n = 1; n <= additional.record_count; ++n) {
        if (additional.read(n) && trimmed_field_text(additional.record.staff_code) == post) {
            index.insert(post, n);
            return n;
        }
    }
    return 0;
}

// 0 without a report when the file is one whose records this run could not match to their
// members (said when found): the member's own record may be among them.
int append_blank_additional_record(const QString& post, staff_additional_index& index)
{
    auto& additional = keys::PRSADD;
    if (!adds_missing_record(additional))
        return 0;
    additional.record = blank_staff_additional_record();
    additional.record.staff_code.set(post);
    // A record another workstation added for the post since the look is taken, not doubled.
    std::int16_t covered = 0;
    const int n = find_or_append_record(additional, covered, [&](std::span<const char> bytes) {
        return trimmed_field_text(record_from_bytes<staff_additional_record>(
                                      QByteArrayView(bytes.data(), qsizetype(bytes.size())))
                                      .staff_code) == post;
    });
    if (n == 0)
        report_staff_file_not_written(QStringLiteral("prs_add_random.txt"));
    else
        index.insert(post, n);
    return n;
}

int find_subjects_record(const QString& post)
{
    auto& subjects = keys::PRSVAK;
    subjects.recount();
    for (int n = 1; n <= subjects.record_count; ++n)
        if (subjects.read(n) && trimmed_field_text(subjects.record.staff_code) == post)
            return n;
    return 0;
}

} // namespace

std::optional<opened_staff_records> read_staff_member(int record_number, const QString& listed_post_number,
                                                      staff_additional_index& prs_add_lys)
{
    auto& general = keys::PRSALG;
    if (record_number < 1 || !general.read(record_number) ||
        trimmed_field_text(general.record.post_number) != trim_blanks(listed_post_number))
        return std::nullopt;
    opened_staff_records member;
    member.general_number = record_number;
    member.general = general.record;

    const QString post = trimmed_field_text(member.general.post_number);
    member.additional_number = find_additional_record(post, prs_add_lys);
    if (member.additional_number == 0)
        member.additional_number = append_blank_additional_record(post, prs_add_lys);
    // Without a record of its own the member shows none, not the record last read.
    if (member.additional_number != 0)
        member.additional = keys::PRSADD.record;
    return member;
}

void complete_staff_member(opened_staff_records& member)
{
    // Opening a member writes nothing of the additional record: the box shows its stored code,
    // and the general record's qualification text (a number, at most 4) only stands in for a
    // code that was never stored. Writing the text's number back at every opening put 0 over
    // the code of every member whose text is blank.
    if (member.additional.highest_qualification_code <= 0) {
        const double qualification = leading_number(trim_blanks(member.general.highest_qualification.get()));
        member.additional.highest_qualification_code = to_int16(round_half_even(std::min(qualification, 4.0)));
    }

    // The member's record may be among those of a file this run could not match (said when
    // found): none is added beside them.
    if (!keys::PRSVAK.is_open())
        open_staff_files(QStringLiteral("PRSVAK"));
    const QString post = trimmed_field_text(member.general.post_number);
    member.subjects_number = adds_missing_record(keys::PRSVAK) ? ensure_staff_subject_record(post)
                                                               : find_subjects_record(post);
    if (member.subjects_number != 0)
        member.subjects = keys::PRSVAK.record;
    else if (adds_missing_record(keys::PRSVAK))
        report_staff_file_not_written(QStringLiteral("prs_vak_random.txt"));
}

QString staff_lock_type()
{
    return in_language(QStringLiteral("PERSONEEL"), QStringLiteral("STAFF"));
}

QString staff_lock_identification(const opened_staff_records& member)
{
    return trimmed_field_text(member.general.id_number);
}

} // namespace tavro
