/*
 * Turns a member's experience between the stored records and the texts of the page, and writes the
 * changes. Reading goes from the opened records to experience_values; storing takes two such sets,
 * as opened and as now, and applies the differences to fresh copies of the file records. Before
 * writing, still_members checks that the records still belong to the member and leaves them in the
 * files' buffers. Values are then read through one value_reader, and a single fault stops the
 * store before anything is written. The writes form one stored_change, and the opened member takes
 * the new records once it has finished.
 */
#include "ruvavo/staff/staff_experience.h"

#include "common/datafiles/stored_change.h"
#include "common/records/staff_files.h"
#include "common/records/staff_lists.h"
#include "common/services/date_text.h"
#include "common/services/field_helpers.h"
#include "common/services/language.h"
#include "platform/dialogs.h"
#include "platform/packed_member.h"
#include "ruvavo/staff/opened_staff_records.h"
#include "ruvavo/staff/staff_file_upkeep.h"

#include <cmath>
#include <optional>

namespace tavro {

namespace {

QString number_text(std::int16_t n)
{
    return QString::number(n);
}

QString date_text(double days)
{
    return show_date(value(date_value{days}));
}

// Collects the first fault while the page's values are read.
class value_reader {
public:
    // Rounds half to even, so 2.5 gives 2 and 3.5 gives 4. The range is tested before the cast,
    // because converting a double that does not fit is undefined in C++. A fault returns 0 as a
    // filler, so the caller must look at fault() before using the result.
    std::int16_t number(const QString& text, const QString& where)
    {
        const double n = round_half_even(leading_number(text));
        if (n < -32768 || n > 32767 || !std::isfinite(n)) {
            fail(in_language(QStringLiteral("GETAL BUITE -32768 TOT 32767 - "),
                             QStringLiteral("NUMBER OUTSIDE -32768 TO 32767 - ")) +
                 where + QStringLiteral(": ") + text);
            return 0;
        }
        return static_cast<std::int16_t>(n);
    }

    // An empty text is a valid answer and means no date. A text that cannot be read also gives
    // zero_date, but with a fault recorded, which is what tells the two cases apart.
    double date(const QString& text, const QString& where)
    {
        const QString trimmed = trim_blanks(text);
        if (trimmed.isEmpty())
            return zero_date;
        const auto read = read_date_text(trimmed);
        if (!read) {
            fail(in_language(QStringLiteral("DATUM VERKEERD - "), QStringLiteral("DATE INCORRECT - ")) + where +
                 QStringLiteral(": ") + text);
            return zero_date;
        }
        return read->days;
    }

    // Meant to be asked once after the last value has been read; empty means that all of them were
    // sound.
    const std::optional<QString>& fault() const { return m_fault; }

private:
    // Later faults are dropped, so the user sees one message, about the first bad value in reading
    // order.
    void fail(const QString& message)
    {
        if (!m_fault)
            m_fault = message;
    }
    std::optional<QString> m_fault;
};

// Names a cell for a fault message, for example "OTHER SCHOOLS ROW 2, YEARS" for row 2 in English.
QString row_name(const QString& afrikaans, const QString& english, int row, const QString& af_cell,
                 const QString& en_cell)
{
    return in_language(afrikaans, english) + QStringLiteral(" %1, ").arg(row) + in_language(af_cell, en_cell);
}

// The eight years fields, in the order of their boxes 1 to 8.
using years_field = std::int16_t staff_general_record::*;
// Position is the sole link to the boxes: box i uses entry i - 1, so box 3 is
// years_outside_education. A change of order here must be made in years_names too, or values would
// be shown and stored under the wrong caption.
const years_field years_fields[] = {
    &staff_general_record::years_at_school,           &staff_general_record::years_in_province,
    &staff_general_record::years_outside_education,   &staff_general_record::years_in_education,
    &staff_general_record::years_as_department_head,  &staff_general_record::years_as_deputy_principal,
    &staff_general_record::years_as_senior_deputy,    &staff_general_record::years_as_principal};

// Indexed by box number directly. Entry 0 is the post level, which lies in the additional record,
// so this list has one entry more than years_fields.
const std::pair<const char*, const char*> years_names[] = {
    {"POSVLAK", "POST LEVEL (1-4)"},
    {"BY DIE SKOOL", "AT THIS SCHOOL"},
    {"IN DIE PROVINSIE", "IN THE PROVINCE"},
    {"BUITE ONDERWYS", "OUTSIDE EDUCATION"},
    {"IN ONDERWYS", "IN EDUCATION"},
    {"AS DEPARTEMENTSHOOF", "AS DEPARTMENTAL HEAD"},
    {"AS ADJUNKHOOF", "AS DEPUTY PRINCIPAL"},
    {"AS SENIOR ADJUNKHOOF", "AS SNR DEPUTY PRINCIPAL"},
    {"AS HOOF", "AS PRINCIPAL"},
};

// A record on file must still be the member's before it is overwritten: another workstation
// may have compacted the file since the member was opened.
template <typename File, typename Field>
bool still_members(File& file, const char* key, const char* file_name, int number, Field post_of_record,
                   const QString& post)
{
    // The file may not be open yet, so it is opened on demand; the test below asks again in case
    // that did not succeed.
    if (!file.is_open())
        open_staff_files(QLatin1String(key));
    // The tests run from left to right, so the read is tried with a number of at least 1 and an
    // open file, and the post is compared after a good read. On success file.record holds the
    // member's record, which store_experience copies.
    if (number >= 1 && file.is_open() && file.read(number) &&
        trimmed_field_text(post_of_record(file.record)) == post)
        return true;
    message_box(in_language(QStringLiteral("POSNOMMER %1 STAAN NIE MEER OP SY PLEK IN %2 NIE - NIKS IS GESTOOR NIE!"),
                            QStringLiteral("POST NUMBER %1 IS NO LONGER IN ITS PLACE IN %2 - NOTHING WAS STORED!"))
                    .arg(post, QLatin1String(file_name)),
                dialog_buttons::ok, dialog_icon::critical);
    return false;
}

template <typename File, typename Record>
bool write_member(File& file, const char* file_name, int number, const Record& record)
{
    // The write takes its data from the file's own buffer, so the record is put there first.
    file.record = record;
    if (file.write(number))
        return true;
    report_staff_file_not_written(QLatin1String(file_name));
    return false;
}

// Besides answering, this leaves the record just read in keys::PRSALG.record for the caller.
bool general_still_members(const opened_staff_records& member, const QString& post)
{
    return still_members(keys::PRSALG, "PRSALG", "prs_alg_random.txt", member.general_number,
                         [](const staff_general_record& r) { return r.post_number; }, post);
}

bool subjects_still_members(const opened_staff_records& member, const QString& post)
{
    return still_members(keys::PRSVAK, "PRSVAK", "prs_vak_random.txt", member.subjects_number,
                         [](const staff_subjects_record& r) { return r.staff_code; }, post);
}

// The general record, then the subjects record, each taken into the member once written.
// The member's records of the files are one change; the member as opened takes them once they
// are all stored.
bool write_member_records(opened_staff_records& member,
                          const std::optional<staff_additional_record>& additional,
                          const staff_general_record& g, const staff_subjects_record& s)
{
    // Opened before the first write so that all the writes below fall under one change; the two
    // texts say what was not stored.
    stored_change change(QStringLiteral("DIE ERVARING VAN DIE PERSONEELLID IS NIE GESTOOR NIE."),
                         QStringLiteral("THE STAFF MEMBER'S EXPERIENCE WAS NOT STORED."));
    // The chain stops at the first write that fails, so the later files are not tried and the
    // change is cancelled. With no additional record, as when subjects are cleared, PRSADD is
    // passed over.
    if ((additional &&
         !write_member(keys::PRSADD, "prs_add_random.txt", member.additional_number, *additional)) ||
        !write_member(keys::PRSALG, "prs_alg_random.txt", member.general_number, g) ||
        !write_member(keys::PRSVAK, "prs_vak_random.txt", member.subjects_number, s))
        change.cancel();
    // The member in memory is replaced after this point, so a change that does not finish leaves
    // it as it was opened.
    if (!change.finish())
        return false;
    if (additional)
        member.additional = *additional;
    member.general = g;
    member.subjects = s;
    return true;
}

} // namespace

// Gives ten rows at indexes 1 to 10, with index 0 left empty, so that they match the record's own
// entries.
std::array<std::array<QString, 4>, 11> experience_subject_rows(const opened_staff_records& member)
{
    std::array<std::array<QString, 4>, 11> rows{};
    const staff_subjects_record& s = member.subjects;
    for (std::size_t e = 1; e <= 10; ++e) {
        const QString code = trimmed_field_text(s.subject_code[e]);
        // An entry without a code stays four empty texts, so its years are not shown as zeros.
        if (code.isEmpty())
            continue;
        // This system holds no LURITS subject list: the name after the code stays empty.
        rows[e] = {code + u' ' + lurits_subject_name({}, code), trimmed_field_text(s.subject_grade[e]),
                   number_text(s.years_training[e]), number_text(s.years_teaching[e])};
    }
    return rows;
}

// Builds the texts that the page shows and later compares against. The page and store_experience
// both depend on the same entry giving the same text each time.
experience_values experience_values_of(const opened_staff_records& member)
{
    const staff_general_record& g = member.general;
    experience_values v;
    v.post_level = number_text(member.additional.post_level);
    // The field is copied out through its member pointer, since a reference into the packed record
    // might be misaligned.
    for (std::size_t i = 1; i <= 8; ++i)
        v.years[i] = number_text(copy_of(g, years_fields[i - 1]));
    for (std::size_t e = 1; e <= 5; ++e) {
        // The first column decides for the whole row: without an institution the dates and years
        // stay empty too. The two activity lists below follow the same rule with their own first
        // columns.
        if (!trimmed_field_text(g.other_school_institution[e]).isEmpty())
            v.other_schools[e] = {trimmed_field_text(g.other_school_institution[e]),
                                  date_text(g.other_school_from_date[e]), date_text(g.other_school_to_date[e]),
                                  number_text(g.other_school_years[e])};
        if (!trimmed_field_text(g.activity_name[e]).isEmpty())
            v.extramural[e] = {trimmed_field_text(g.activity_name[e]), trimmed_field_text(g.activity_team[e]),
                               number_text(g.activity_years[e])};
        if (!trimmed_field_text(g.outside_place[e]).isEmpty())
            v.extracurricular[e] = {trimmed_field_text(g.outside_place[e]), trimmed_field_text(g.outside_position[e]),
                                    number_text(g.outside_years[e])};
    }
    v.subjects = experience_subject_rows(member);
    return v;
}

// Accepts box 0 to 8; the index goes straight into the list without a check.
QString experience_years_name(std::size_t box)
{
    return in_language(QString::fromUtf8(years_names[box].first), QString::fromUtf8(years_names[box].second));
}

// Merges the page into what the files hold now, and returns true once everything is stored. A
// value counts as the user's when its text differs from the opened one. If the page opened with 3
// and the file now holds 4, an untouched box leaves the 4, while a typed 5 replaces it.
bool store_experience(const experience_values& opened, const experience_values& v,
                      opened_staff_records& member)
{
    // The post number as opened identifies the member in all three files.
    const QString post = trimmed_field_text(member.general.post_number);
    // The records as the files hold them now: a box or cell the user left keeps what is
    // stored, another workstation's change to it included.
    if (!still_members(
            keys::PRSADD, "PRSADD", "prs_add_random.txt", member.additional_number,
            [](const staff_additional_record& r) { return r.staff_code; }, post))
        return false;
    // Copied right after the check, which has just read this record into the buffer. Working on
    // copies also means that a later refusal leaves nothing half changed.
    staff_additional_record additional = keys::PRSADD.record;
    if (!general_still_members(member, post))
        return false;
    staff_general_record g = keys::PRSALG.record;
    if (!subjects_still_members(member, post))
        return false;
    staff_subjects_record s = keys::PRSVAK.record;

    // Every changed value is read into the copies first; the files change only once all is
    // sound.
    value_reader read;
    // Compares the texts as they stand, so an untouched value is neither parsed nor able to raise
    // a fault.
    const auto changed = [](const QString& now, const QString& before) { return now != before; };
    if (changed(v.post_level, opened.post_level))
        additional.post_level = read.number(v.post_level, experience_years_name(0));
    for (std::size_t i = 1; i <= 8; ++i)
        if (changed(v.years[i], opened.years[i]))
            set_member(g, years_fields[i - 1], read.number(v.years[i], experience_years_name(i)));

    // The three lists have five entries each and share this loop, so a fault in row 1 of any of
    // them is reported before one in row 2.
    for (std::size_t e = 1; e <= 5; ++e) {
        const int row = static_cast<int>(e);
        const auto& school = v.other_schools[e];
        const auto& school_before = opened.other_schools[e];
        const auto school_cell = [&](const char* af, const char* en) {
            return row_name(QStringLiteral("ANDER SKOLE RY"), QStringLiteral("OTHER SCHOOLS ROW"), row,
                            QString::fromLatin1(af), QString::fromLatin1(en));
        };
        if (changed(school[0], school_before[0]))
            g.other_school_institution[e].set(school[0]);
        if (changed(school[1], school_before[1]))
            g.other_school_from_date.set(e, read.date(school[1], school_cell("VAN DATUM", "FROM DATE")));
        if (changed(school[2], school_before[2]))
            g.other_school_to_date.set(e, read.date(school[2], school_cell("TOT DATUM", "TO DATE")));
        if (changed(school[3], school_before[3]))
            g.other_school_years.set(e, read.number(school[3], school_cell("JARE", "YEARS")));

        const auto& mural = v.extramural[e];
        const auto& mural_before = opened.extramural[e];
        if (changed(mural[0], mural_before[0]))
            g.activity_name[e].set(mural[0]);
        if (changed(mural[1], mural_before[1]))
            g.activity_team[e].set(mural[1]);
        if (changed(mural[2], mural_before[2]))
            g.activity_years.set(
                e, read.number(mural[2],
                               row_name(QStringLiteral("BUITEMUURS RY"), QStringLiteral("EXTRA-MURAL ROW"),
                                        row, QStringLiteral("JARE"), QStringLiteral("YEARS"))));
        const auto& curricular = v.extracurricular[e];
        const auto& curricular_before = opened.extracurricular[e];
        if (changed(curricular[0], curricular_before[0]))
            g.outside_place[e].set(curricular[0]);
        if (changed(curricular[1], curricular_before[1]))
            g.outside_position[e].set(curricular[1]);
        if (changed(curricular[2], curricular_before[2]))
            g.outside_years.set(
                e, read.number(curricular[2], row_name(QStringLiteral("BUITE-ONDERRIG RY"),
                                                       QStringLiteral("EXTRA-CURRICULAR ROW"), row,
                                                       QStringLiteral("JARE"), QStringLiteral("YEARS"))));
    }
    for (std::size_t e = 1; e <= 10; ++e) {
        const int row = static_cast<int>(e);
        const auto& subject = v.subjects[e];
        const auto& subject_before = opened.subjects[e];
        // This must come before the test for an emptied subject. An unused row is empty on both
        // sides, and clearing it here would wipe a subject that another workstation has stored
        // there since.
        if (subject == subject_before)
            continue;
        // A row whose subject the user emptied is taken out whole.
        if (trim_blanks(subject[0]).isEmpty()) {
            // Grade and years still standing in the cells are ignored. The rows below do not move
            // up, so the gap stays at this entry.
            s.subject_code[e].set(QString());
            s.subject_grade[e].set(QString());
            s.years_training.set(e, 0);
            s.years_teaching.set(e, 0);
            continue;
        }
        // The cell shows the code and its name; the code is what stands before the first blank.
        if (changed(subject[0], subject_before[0]))
            s.subject_code[e].set(subject[0].section(u' ', 0, 0));
        if (changed(subject[1], subject_before[1]))
            s.subject_grade[e].set(subject[1]);
        if (changed(subject[2], subject_before[2]))
            s.years_training.set(
                e, read.number(subject[2],
                               row_name(QStringLiteral("VAKKE RY"), QStringLiteral("SUBJECTS ROW"), row,
                                        QStringLiteral("JARE OPLEIDING"), QStringLiteral("YEARS TRAINING"))));
        if (changed(subject[3], subject_before[3]))
            s.years_teaching.set(
                e, read.number(subject[3],
                               row_name(QStringLiteral("VAKKE RY"), QStringLiteral("SUBJECTS ROW"), row,
                                        QStringLiteral("JARE ONDERWYS"), QStringLiteral("YEARS TEACHING"))));
    }
    // Up to here the changes are in the local copies alone, so returning now leaves both the files
    // and the opened member as they were.
    if (read.fault()) {
        message_box(*read.fault(), dialog_buttons::ok, dialog_icon::critical);
        return false;
    }
    // Records that hold what they held are not written again (the write layer keeps their bytes).
    return write_member_records(member, additional, g, s);
}

// Empties all ten subjects in both records that carry them and writes the result at once. Returns
// false when a record is no longer in its place or the change was not stored.
bool clear_experience_subjects(opened_staff_records& member)
{
    const QString post = trimmed_field_text(member.general.post_number);
    // The two files tested are the two written below; the additional record is not touched and so
    // needs no test. The second test is skipped when the first fails, so the user gets one
    // message.
    if (!general_still_members(member, post) || !subjects_still_members(member, post))
        return false;
    staff_general_record g = member.general;
    staff_subjects_record s = member.subjects;
    for (std::size_t e = 1; e <= 10; ++e) {
        // The general record has its own list of taught subjects beside the one in the subjects
        // record, and the two are emptied together.
        g.taught_subject[e].set(QString());
        g.taught_grade[e].set(QString());
        g.taught_years.set(e, 0);
        s.subject_code[e].set(QString());
        s.subject_grade[e].set(QString());
        s.years_training.set(e, 0);
        s.years_teaching.set(e, 0);
    }
    return write_member_records(member, std::nullopt, g, s);
}

} // namespace tavro
