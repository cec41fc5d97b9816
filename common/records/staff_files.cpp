/*
 * Opens the staff data files of a folder and brings older layouts up to date before their records
 * are used. open_staff_files walks the key table and closes, prepares, opens and counts each file
 * asked for. The states in keys are shared, so a read through one key replaces the record that all
 * its users see. A conversion is built in memory and replaces the file only after a copy has been
 * kept. The remaining functions find or add a member's subjects record, and detect, report and
 * free general records that cannot be read.
 */
#include "common/records/staff_files.h"

#include "common/datafiles/conversion_hold.h"
#include "common/datafiles/datafile_helpers.h"
#include "common/datafiles/left_as_it_is.h"
#include "common/datafiles/record_change.h"
#include "common/datafiles/stored_change.h"
#include "common/datafiles/unmatched_records.h"
#include "common/datafiles/write_failures.h"
#include "common/services/field_helpers.h"
#include "common/services/general_year_folder.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/text_helpers.h"
#include "common/services/window_helpers.h"
#include "platform/dialogs.h"
#include "platform/settings_text.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "platform/value.h"

#include <QDate>

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>

namespace tavro {

namespace keys {
random_file_of<staff_general_record> PRSALG("PRSALG");
random_file_of<staff_additional_record> PRSADD("PRSADD");
random_file_of<staff_subjects_record> PRSVAK("PRSVAK");
random_file_of<staff_teaching_record> PRSNME("PRSNME");
// Raw records know only their length. The 1077 here and the 325 of PRSLNE stand again in
// staff_keys and must change together with it.
random_file_of<raw_record<1077>> BHRLGM("BHRLGM");
random_file_of<staff_absence_record> PRSAFW("PRSAFW");
random_file_of<raw_record<325>> PRSLNE("PRSLNE");
random_file_of<attendance_code_record> PRSSBI("PRSSBI");
random_file_of<lurits_staff_record> PRSLURITS("PRSLURITS");
} // namespace keys

namespace {

// Key "*" opens the files in this order. The state pointer also serves as the row's identity:
// prepare and open_staff_files compare it to find the files that need special steps.
const staff_file_key staff_keys[] = {
    {"PRSALG", &keys::PRSALG, "prs_alg_random.txt", 4103},
    {"PRSADD", &keys::PRSADD, "prs_add_random.txt", 195},
    {"PRSVAK", &keys::PRSVAK, "prs_vak_random.txt", 1160},
    {"PRSNME", &keys::PRSNME, "prs_nme_random.txt", 281},
    {"BHRLGM", &keys::BHRLGM, "bhr_lgm_random.txt", 1077},
    {"PRSAFW", &keys::PRSAFW, "prs_afw_random.txt", 1118},
    {"PRSLNE", &keys::PRSLNE, "prs_lne_random.txt", 325},
    {"PRSSBI", &keys::PRSSBI, "sbi_kde_random.txt", 50},
    {"PRSLURITS", &keys::PRSLURITS, "lurits_random.txt", 26},
};

const QString additional_file = QStringLiteral("prs_add_random.txt");
// The kept names are more than backups. prepare_additional_file and prepare_absence_file test
// whether these files exist, so removing or renaming one changes what the next open does.
const QString additional_kept_file = QStringLiteral("prs_add_2016_random.txt");
const QString subjects_file = QStringLiteral("prs_vak_random.txt");
const QString absence_file = QStringLiteral("prs_afw_random.txt");
const QString absence_kept_file = QStringLiteral("prs_afw_2014_random.txt");
const QString lurits_file = QStringLiteral("lurits_random.txt");
const QString lurits_import_file = QStringLiteral("lurits_staffid.txt");

// A subjects file last written before this day has the layout before the current one.
const QDate subjects_layout_date(2017, 4, 18);

QString in(const QString& folder, const QString& name)
{
    return join_suite_path(folder, name);
}

// Records count from 1: record 3 of a 1085-byte layout starts at byte 2170. A start past the end
// is pulled back to the end, because sliced may not be given a position outside the bytes.
template <typename Old> Old old_record(const QByteArray& bytes, int n)
{
    const qsizetype at = static_cast<qsizetype>(n - 1) * static_cast<qsizetype>(sizeof(Old));
    return record_from_bytes<Old>(QByteArrayView(bytes).sliced(std::min(at, bytes.size())));
}

template <typename Old> int old_record_count(const QByteArray& bytes, const QString& path)
{
    return record_count_of(bytes.size(), static_cast<int>(sizeof(Old)), path);
}

// Judges of the layouts, for files whose length fits two of them. A record read with the
// other length has texts where the post level and qualification codes stand.
bool small_code(std::int16_t n)
{
    // Two blanks read as a 16-bit number give 0x2020, which is 8224, so text standing in a code's
    // place falls outside the range.
    return n >= -1 && n <= 99;
}

// dropped_text is judged here although the conversion does not carry it over; it still helps to
// tell the two layouts apart.
bool plausible_additional_2016(const staff_additional_record_2016& r)
{
    return plausible_text(r.staff_code) && small_code(r.post_level) && plausible_text(r.preferred_name) &&
           plausible_text(r.passport_number) && plausible_text(r.work_permit_number) &&
           plausible_text(r.dropped_text);
}

bool plausible_additional(const staff_additional_record& r)
{
    // One number outside -1 to 99 in a list is enough to reject the record.
    const auto codes = [](const auto& list) { return std::all_of(list.begin(), list.end(), small_code); };
    return plausible_text(r.staff_code) && small_code(r.post_level) && plausible_text(r.preferred_name) &&
           plausible_text(r.passport_number) && plausible_text(r.work_permit_number) &&
           plausible_text(r.education_type) && small_code(r.highest_qualification_code) &&
           plausible_text(r.staff_category) && codes(r.professional_qualification_codes) &&
           codes(r.academic_qualification_codes) && codes(r.qualification_detail_codes) &&
           plausible_text(r.reserve_text);
}

bool plausible_absence_2014(const staff_absence_record_2014& r)
{
    return plausible_text(r.staff_code) && plausible_texts(r.mark_blocks) && plausible_texts(r.reason_blocks);
}

bool plausible_absence(const staff_absence_record& r)
{
    return plausible_text(r.staff_code) && plausible_texts(r.day_marks) && plausible_texts(r.day_reasons);
}

// Each check ties a record's length to its judge at compile time, so the two cannot be paired
// differently at run time.
constexpr record_layout_check additional_2016_layout =
    checked_layout<staff_additional_record_2016, plausible_additional_2016>();
constexpr record_layout_check additional_layout =
    checked_layout<staff_additional_record, plausible_additional>();
constexpr record_layout_check absence_2014_layout =
    checked_layout<staff_absence_record_2014, plausible_absence_2014>();
constexpr record_layout_check absence_layout = checked_layout<staff_absence_record, plausible_absence>();

// Gives one new record for each old one in the same order, so record numbers stay valid. Members
// without an old counterpart keep the values of blank_staff_additional_record.
QByteArray additional_records_from_2016(const QByteArray& old, const QString& path)
{
    QByteArray converted;
    const int n = old_record_count<staff_additional_record_2016>(old, path);
    for (int i = 1; i <= n; ++i) {
        const auto from = old_record<staff_additional_record_2016>(old, i);
        auto record = blank_staff_additional_record();
        record.staff_code = from.staff_code;
        record.post_level = from.post_level;
        record.preferred_name = from.preferred_name;
        record.passport_number = from.passport_number;
        record.work_permit_number = from.work_permit_number;
        converted += record_bytes(record);
    }
    return converted;
}

// Spreads the three 120-day blocks of the old layout over one entry a day. The order of the
// records stays the same.
QByteArray absence_records_from_2014(const QByteArray& old, const QString& path)
{
    QByteArray converted;
    const int n = old_record_count<staff_absence_record_2014>(old, path);
    for (int i = 1; i <= n; ++i) {
        const auto from = old_record<staff_absence_record_2014>(old, i);
        staff_absence_record record;
        // Blanks the whole record first, entry 0 of the day lists included, which the loop never
        // writes because its days run from 1 to 360.
        std::memset(static_cast<void*>(&record), ' ', sizeof record);
        record.staff_code = from.staff_code;
        for (std::size_t block = 0; block < 3; ++block) {
            for (std::size_t d = 0; d < 120; ++d) {
                // Block 1 with d 4 is day 125. Its mark is byte 4 of mark block 1, and its reason
                // is bytes 8 and 9 of reason block 1, since a reason takes two characters.
                const std::size_t day = 120 * block + d + 1;
                record.day_marks[day].bytes[0] = from.mark_blocks[block].bytes[d];
                record.day_reasons[day].bytes[0] = from.reason_blocks[block].bytes[2 * d];
                record.day_reasons[day].bytes[1] = from.reason_blocks[block].bytes[2 * d + 1];
            }
        }
        converted += record_bytes(record);
    }
    return converted;
}

using layout_conversion = std::function<QByteArray(const QByteArray& old, const QString& path)>;

// Rebuilds a file known to be in the old layout in the new one and keeps the old file under
// the kept name. A file already in the new layout (written by another program or
// workstation) is not converted again, and a file whose layout is not known is reported and
// left alone. The new file replaces the old one in one step, so a failure leaves the file as
// it was. Gives the number of records in the file when it may be opened, nothing when not.
std::optional<int> upgrade_layout(const QString& folder, const QString& name, const QString& kept_name,
                                  const record_layout_check& old_layout,
                                  const record_layout_check& new_layout, const layout_conversion& convert)
{
    const QString path = in(folder, name);
    const QString kept = in(folder, kept_name);
    switch (layout_of(path, old_layout, new_layout)) {
    case found_layout::absent:
        // A missing file is no failure: 0 records lets the caller go on to the open, while nothing
        // at all would stop it.
        return 0;
    case found_layout::current:
        // Whole division, so a part of a record at the end would not be counted.
        return static_cast<int>(file_length(path) / new_layout.length);
    case found_layout::unknown:
        report_unknown_layout(path, old_layout.length, new_layout.length);
        return std::nullopt;
    case found_layout::old:
        break;
    }
    const auto old = read_file(path);
    if (!old)
        return std::nullopt;
    // Converted in full before the change begins, so the file on disk is still untouched while the
    // records are rebuilt.
    const QByteArray converted = convert(*old, path);
    // The kept copy and the new file are one change: a failure leaves the file as it was and
    // says which file and why.
    stored_change upgrade(
        QStringLiteral("DIE LÊER ") + path + QStringLiteral(" IS NIE NA SY NUWE UITLEG OMGESKAKEL NIE."),
        QStringLiteral("THE FILE ") + path + QStringLiteral(" WAS NOT CONVERTED TO ITS NEW LAYOUT."));
    // The order matters: the copy comes first, and if it fails the write is skipped, so the old
    // file is not overwritten without its copy.
    if (!copy_stored_file(path, kept) || !write_stored_file(path, converted))
        upgrade.cancel();
    // Called after a cancel as well; its result alone decides whether the caller gets a count.
    if (!upgrade.finish())
        return std::nullopt;
    return static_cast<int>(converted.size() / new_layout.length);
}

// The 2014 absence copy is put back (years from 2016) when it was written in the working
// year. It holds 1085-byte records, so it is converted rather than copied raw; the current
// file and the copy both go to the "save" sub-folder.
void restore_kept_absence_file(const QString& folder)
{
    const QString kept = in(folder, absence_kept_file);
    // The kept name does not settle the layout, so the copy itself is judged. One already in the
    // current layout is put back unchanged, and an unknown one is reported before anything is
    // written.
    const found_layout layout = layout_of(kept, absence_2014_layout, absence_layout);
    if (layout == found_layout::unknown) {
        report_unknown_layout(kept, absence_2014_layout.length, absence_layout.length);
        return;
    }
    const auto old = read_file(kept);
    if (!old)
        return;
    const QByteArray restored =
        layout == found_layout::current ? *old : absence_records_from_2014(*old, kept);
    const QString path = in(folder, absence_file);
    stored_change restore(QStringLiteral("DIE LÊER ") + path + QStringLiteral(" IS NIE UIT ") + kept +
                              QStringLiteral(" TERUGGESIT NIE."),
                          QStringLiteral("THE FILE ") + path + QStringLiteral(" WAS NOT PUT BACK FROM ") +
                              kept + QStringLiteral("."));
    // Each step runs only if the one before it succeeded: save the current file if there is one,
    // overwrite it, then move the kept copy away. The move also ends the condition in
    // prepare_absence_file, so the next open does not restore again.
    if ((file_exists(path) && !copy_to_save_folder(folder, absence_file)) ||
        !write_stored_file(path, restored) || !move_to_save_folder(folder, absence_kept_file))
        restore.cancel();
    restore.finish();
}

// A file in the current layout gets its kept name, so its records are never judged again.
bool prepare_additional_file(const QString& folder)
{
    // When the kept file is there, the additional file is taken as settled and opened without
    // judging its records.
    const QString kept = in(folder, additional_kept_file);
    if (file_exists(kept))
        return true;
    if (!convert_staff_additional_file(folder))
        return false;
    // A file still to be created is marked at its next open, once it exists.
    if (file_exists(in(folder, additional_file)))
        mark_current_layout(kept);
    return true;
}

// A file in the earlier layout is not converted but moved to the "save" sub-folder, so the open
// that follows starts without it. A file written on subjects_layout_date itself stays.
void prepare_subjects_file(const QString& folder)
{
    const QString path = in(folder, subjects_file);
    if (file_exists(path) && file_date(path).date() < subjects_layout_date)
        move_to_save_folder(folder, subjects_file);
}

bool prepare_absence_file(const QString& folder)
{
    const int year = working_year_number();
    const QString kept = in(folder, absence_kept_file);
    // The copy must date from the working year itself. In 2016 a copy written in 2016 is put back,
    // while one written in 2015 stays where it is.
    if (year >= 2016 && file_exists(kept) && file_date(kept).date().year() == year)
        restore_kept_absence_file(folder);
    // From 2016 the file may be opened whatever came of the restore. For an earlier year a kept
    // copy means the conversion is done; without one, the conversion decides.
    return year >= 2016 || file_exists(kept) || convert_staff_absence_file(folder);
}

// False when the key's file must not be opened: its layout is not known or its upgrade failed.
bool prepare(const staff_file_key& row, const QString& folder)
{
    // Keys not named here need no preparation. The subjects file also ends at true, since moving
    // it aside never refuses the open.
    if (row.state == &keys::PRSADD)
        return prepare_additional_file(folder);
    if (row.state == &keys::PRSVAK)
        prepare_subjects_file(folder);
    else if (row.state == &keys::PRSAFW)
        return prepare_absence_file(folder);
    return true;
}

void open_key_file(const staff_file_key& row, const QString& folder)
{
    random_file& state = *row.state;
    // A new number is taken for each open, so the old file must have been closed before this call
    // or its number would be lost.
    state.file_number = next_free_file_number(false);
    if (open_random_file(state.file_number, in(folder, QLatin1String(row.file_name)), row.record_length))
        register_open_file(state.file_number, folder, QLatin1String(row.key));
    else
        close_data_file(state.file_number);
    // The count is 0 for a file that did not open, so loops bounded by it do not run.
    state.record_count = state.is_open() ? count_records(state.file_number) : 0;
}

// An empty LURITS file takes last year's records, or else the import file's.
void fill_empty_lurits_file(const staff_file_key& row, const QString& folder)
{
    random_file& state = *row.state;
    // A file that already holds data is never replaced by last year's or by the import.
    if (!state.holds_no_bytes())
        return;
    // Without a working year there is nothing to replace in the path, and Qt's replace with an
    // empty search text would insert the year all through it.
    if (!working_year.isEmpty()) {
        // The newest year before that has the file: a year the school skipped has none.
        const auto folder_of = [&](int year) {
            // Works on a copy because replace changes the string in place. With working year 2020
            // and year 2019, a folder "x/2020/staff" becomes "x/2019/staff".
            return QString(folder).replace(working_year, QString::number(year));
        };
        const auto has_file = [&](const QString& other) {
            // A folder without the working year in its path comes back unchanged for every year.
            // The first test keeps the file from being copied onto itself.
            return other != folder && file_exists(in(other, lurits_file));
        };
        // The search begins one year before the working year; a year number of 0 or less makes it
        // begin at 0.
        const auto year = newest_year_back_from(std::max(working_year_number(), 1) - 1, folder_of, has_file);
        const QString last_year_file = year ? in(folder_of(*year), lurits_file) : QString();
        if (year) {
            // Closed so that the file can be replaced on disk, then opened again below to get a
            // fresh number and count.
            close_data_file(state.file_number);
            const QString target = in(folder, lurits_file);
            fill_empty_file(target, [&] { return copy_file(last_year_file, target); });
            open_key_file(row, folder);
        }
    }
    // Still empty when no earlier year had the file or the copy brought no records. Only then is
    // the import file read.
    if (state.holds_no_bytes()) {
        fill_while_empty(state, [&] { load_lurits_staff_ids(folder); });
        // The count dates from the open, before the import appended its records.
        state.recount();
    }
}

// The check for a staff data base whose structures another program must change first.
bool structure_check_refuses(const QString& key, const QString& folder, bool skip_structure_check)
{
    // Any one of these lets the open go on. The folder is compared as plain text, so it must
    // already be the resolved one and not the caller's blank.
    if (skip_structure_check || !to_upper_text(key).startsWith(u"PRS_") || folder == timetable_data_path ||
        running_program_name() == u"TAVRO-STAFF")
        return false;
    if (!file_exists(in(folder, QStringLiteral("prs_alg_random.txt")))) {
        message_box(
            in_language(
                QStringLiteral("DIE PERSONEEL DATABASIS SE LEêRSTRUKTURE HET VERANDER!\r\n\r\n"
                               "LAAI ASSEBLIEF DIE NUUTSE WEERGAWE VAN TAVRO-STAFF EN\r\n"
                               "MAAK DIE PERSONEEL DATABASIS OOP BY 'TAVRO-STAFF | ALGEMENE BESONDERHEDE'\r\n"
                               "OM DIE LEêRAANPASSINGS TE FINALISEER ..."),
                QStringLiteral("THE FILE STRUCTURES OF THE STAFF DATA BASE HAVE CHANGED!\r\n\r\n"
                               "PLEASE LOAD THE LATEST COPY OF TAVRO-STAFF AND OPEN\r\n"
                               "THE STAFF DATA BASE USING 'TAVRO-STAFF | GENERAL DETAILS'\r\n"
                               "TO PERFORM THE STRUCTURE CHANGES ...")),
            dialog_buttons::ok, dialog_icon::critical);
    }
    return true;
}

// Blanks around either text do not count, but upper and lower case do.
bool trimmed_equal(const QString& a, const QString& b)
{
    return trim_blanks(a) == trim_blanks(b);
}

std::optional<std::int16_t> whole_number(const value& v)
{
    const auto number = v.number();
    if (!number)
        return std::nullopt;
    const double whole = round_half_even(*number);
    // The range is tested after rounding, because casting a double that does not fit is undefined.
    // 32767.4 becomes 32767 and passes; 32767.5 rounds to the even 32768 and gives nothing.
    if (whole < -32768 || whole > 32767)
        return std::nullopt;
    return static_cast<std::int16_t>(whole);
}

} // namespace

// The span points into the constant table, so it stays valid for the whole run.
std::span<const staff_file_key> staff_file_keys()
{
    return staff_keys;
}

// True says only that the structure check let the call through. A file that could not be prepared
// or opened does not change the result, so callers must ask the key's state whether it is open.
bool open_staff_files(const QString& key, const QString& folder_in, bool skip_structure_check)
{
    const QString folder = folder_in.trimmed().isEmpty() ? staff_data_path : folder_in;
    if (structure_check_refuses(key, folder, skip_structure_check))
        return false;
    if (!folder_exists(folder))
        make_folder_path(folder);
    for (const staff_file_key& row : staff_keys) {
        // A key that matches no row opens nothing.
        if (key != u"*" && key != QLatin1StringView(row.key))
            continue;
        // Closed even when it is the same file, because prepare may move or replace it on disk.
        if (row.state->file_number != 0)
            close_data_file(row.state->file_number);
        // An upgrade that failed is tried once a run, and its file stays closed.
        const QString key_name = QLatin1String(row.key);
        // An earlier failure skips prepare, so the upgrade is not attempted again. Both cases
        // reach the lines below, which leave the key closed with no records.
        if (conversion_failed_before(key_name, folder) || !prepare(row, folder)) {
            remember_failed_conversion(key_name, folder);
            row.state->record_count = 0;
            continue;
        }
        open_key_file(row, folder);
        // Must follow the open, since it looks at the size of the open file.
        if (row.state == &keys::PRSLURITS)
            fill_empty_lurits_file(row, folder);
    }
    return true;
}

bool convert_staff_additional_file(const QString& folder)
{
    // The file may be open under its key, so it is closed before it is replaced. It stays closed
    // afterwards; opening it is left to the caller.
    close_data_file(keys::PRSADD.file_number);
    const auto count = upgrade_layout(folder, additional_file, additional_kept_file, additional_2016_layout,
                                      additional_layout, additional_records_from_2016);
    // Tests for a value, not for more than 0: a missing file gives 0 records and counts as
    // success.
    if (count)
        keys::PRSADD.record_count = static_cast<std::int16_t>(*count);
    return count.has_value();
}

bool convert_staff_absence_file(const QString& folder)
{
    // Closed for the same reason as the additional file, and again not reopened here.
    close_data_file(keys::PRSAFW.file_number);
    const auto count = upgrade_layout(folder, absence_file, absence_kept_file, absence_2014_layout,
                                      absence_layout, absence_records_from_2014);
    if (count)
        keys::PRSAFW.record_count = static_cast<std::int16_t>(*count);
    return count.has_value();
}

// Appends the import file's rows to the open LURITS file. A missing or unreadable import file adds
// nothing and raises no message from here.
void load_lurits_staff_ids(const QString& folder)
{
    const auto bytes = read_file(in(folder, lurits_import_file));
    if (!bytes)
        return;
    settings_reader reader(*bytes);
    auto& file = keys::PRSLURITS;
    while (!reader.at_end()) {
        // Each call takes the next value, so these four reads must stay in the order of the file:
        // two texts, then two numbers.
        const QString id_number = reader.next_text();
        const QString lurits_number = reader.next_text();
        const auto extra_1 = whole_number(reader.next());
        const auto extra_2 = whole_number(reader.next());
        // A row whose numbers are missing or do not fit 16 bits ends the import. Rows appended
        // before it stay.
        if (!extra_1 || !extra_2)
            return;
        file.record.id_number.set(id_number);
        file.record.lurits_number.set(lurits_number);
        file.record.extra_value_1 = *extra_1;
        file.record.extra_value_2 = *extra_2;
        if (file.append() == 0)
            return;
    }
}

void clear_staff_additional_record()
{
    auto& record = keys::PRSADD.record;
    blank_members(record, &staff_additional_record::staff_code, &staff_additional_record::preferred_name,
                  &staff_additional_record::passport_number, &staff_additional_record::work_permit_number,
                  &staff_additional_record::reserve_text, &staff_additional_record::education_type,
                  &staff_additional_record::staff_category);
    record.post_level = 0;
    record.highest_qualification_code = 0;
    // Overwrites the record last made current, so the caller must have the right one in the shared
    // buffer. It is emptied in place, and the records after it keep their numbers.
    keys::PRSADD.write(keys::PRSADD.current_record);
}

// Gives the number of the member's subjects record, adding one when there is none.
int ensure_staff_subject_record(const QString& staff_code)
{
    auto& file = keys::PRSVAK;
    if (!file.is_open())
        open_staff_files(QStringLiteral("PRSVAK"));
    // Counted now: the count of an earlier open would cover records never looked at.
    file.recount();
    // Notes how far this look reaches, so that find_or_append_record can tell which records came
    // later.
    auto covered = file.record_count;
    for (int n = 1; n <= covered; ++n) {
        // A record that cannot be read is passed over. On a match the record is left in the shared
        // buffer for the caller.
        if (file.read(n) && trimmed_equal(file.record.staff_code.get(), staff_code))
            return n;
    }
    // A new record starts blank: nothing of the record last read reaches it.
    auto& record = file.record;
    // Zeroing comes first because it replaces the whole record; done later it would wipe the
    // blanks and the staff code set below.
    record = zeroed_record<staff_subjects_record>();
    blank_members(record, &staff_subjects_record::table_subject_code,
                  &staff_subjects_record::table_subject_grade, &staff_subjects_record::subject_code,
                  &staff_subjects_record::subject_grade);
    record.staff_code.set(staff_code.trimmed());
    // A record another workstation added for the member since the look is taken, not doubled.
    return find_or_append_record(file, covered, [&](std::span<const char> bytes) {
        // Compares a record built from the given bytes, because file.record holds the new record
        // that is waiting to be appended.
        return trimmed_equal(record_from_bytes<staff_subjects_record>(QByteArrayView(bytes.data(), qsizetype(bytes.size())))
                                 .staff_code.get(),
                             staff_code);
    });
}

namespace {

template <std::size_t N> bool holds_control_bytes(const fixed_text<N>& text)
{
    // Byte 0 is let through, so an unfilled text passes. The cast is needed where char is signed:
    // accented letters would be negative and count as below 0x20.
    return std::any_of(text.bytes.begin(), text.bytes.end(),
                       [](char c) { return c != '\0' && static_cast<unsigned char>(c) < 0x20; });
}

// A post number as it is typed: printable characters of the keyboard, or nothing.
bool plain_post_number(std::span<const char> post)
{
    // Stricter than holds_control_bytes: bytes from 0x7F up fail as well, so an accented letter is
    // accepted in a name but not here.
    return std::all_of(post.begin(), post.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte == 0 || (byte >= 0x20 && byte < 0x7F);
    });
}

} // namespace

bool staff_general_file_cut()
{
    // With records of 4103 bytes a length of 8206 is two whole records, while 9000 leaves a part
    // of a third.
    return settled_file_length(keys::PRSALG.file_number) % qint64(sizeof(staff_general_record)) != 0;
}

bool staff_general_file_held()
{
    // The length test comes first and spares the look at the records when it already decides. The
    // open test must stand before open_file_path, which needs the number of an open file.
    return staff_general_file_cut() ||
           (keys::PRSALG.is_open() && found_unreadable_records(open_file_path(keys::PRSALG.file_number)));
}

namespace {

template <std::size_t N> bool dates_readable(const packed_array<double, N>& dates)
{
    return std::all_of(dates.begin(), dates.end(), [](double d) { return is_date_serial(d); });
}

} // namespace

bool reads_as_garbage(const staff_general_record& record)
{
    // One failing member condemns the whole record. Names are tested for control bytes alone,
    // because they may hold accented letters that the post number may not.
    return !plain_post_number(record.post_number.bytes) || holds_control_bytes(record.title) ||
           holds_control_bytes(record.first_names) || holds_control_bytes(record.surname) ||
           !is_date_serial(record.birth_date) || !is_date_serial(record.department_appointment_date) ||
           !is_date_serial(record.school_appointment_date) || !dates_readable(record.child_birth_dates);
}

QString unreadable_staff_records_text(const std::vector<int>& records, bool tidied_on_closing)
{
    // No records give an empty text, which say takes as nothing to show.
    if (records.empty())
        return QString();
    QStringList numbers;
    for (const int n : records)
        numbers << QString::number(n);
    const QString list = numbers.join(QStringLiteral(", "));
    const QString file = QStringLiteral("prs_alg_random.txt");
    // Chooses the singular or plural wording in both languages. Records 3 and 7 give "RECORDS 3, 7
    // OF prs_alg_random.txt".
    const bool one = records.size() == 1;
    const QString afrikaans =
        (one ? QStringLiteral(
                   "REKORD %1 VAN %2 KAN NIE GELEES WORD NIE: DIE PERSONEELLID DAARIN WORD NIE GELYS "
                   "NIE.\r\n\r\nDIE REKORD BLY SOOS DIT IS")
             : QStringLiteral("REKORDS %1 VAN %2 KAN NIE GELEES WORD NIE: DIE PERSONEELLEDE DAARIN WORD NIE "
                              "GELYS NIE.\r\n\r\nDIE REKORDS BLY SOOS HULLE IS"))
            .arg(list, file) +
        (tidied_on_closing
             ? QStringLiteral(", EN DIE PERSONEELLÊERS WORD NIE OPGERUIM WANNEER DIE PERSONEELLYS "
                              "GESLUIT WORD NIE.")
             : QStringLiteral("."));
    const QString english =
        (one ? QStringLiteral("RECORD %1 OF %2 CANNOT BE READ: THE STAFF MEMBER IT HOLDS IS NOT "
                              "LISTED.\r\n\r\nTHAT RECORD IS LEFT AS IT IS")
             : QStringLiteral("RECORDS %1 OF %2 CANNOT BE READ: THE STAFF MEMBERS THEY HOLD ARE NOT "
                              "LISTED.\r\n\r\nTHOSE RECORDS ARE LEFT AS THEY ARE"))
            .arg(list, file) +
        (tidied_on_closing
             ? QStringLiteral(", AND THE STAFF FILES ARE NOT TIDIED UP WHEN THE STAFF LIST IS CLOSED.")
             : QStringLiteral("."));
    return in_language(afrikaans, english);
}

void unreadable_staff_records::say(const std::vector<int>& records)
{
    // The same list is not reported twice running. An empty list is remembered too, so record 3,
    // then none, then record 3 again shows the message twice.
    if (records == m_named)
        return;
    // Stored before the box is shown, so a call that arrives while the box is open finds these
    // records already named.
    m_named = records;
    if (const QString text = unreadable_staff_records_text(records, m_tidied_on_closing); !text.isEmpty())
        message_box(text, dialog_buttons::ok, dialog_icon::exclamation);
}

int free_unreadable_post_numbers(random_file& file, const char* key)
{
    // The first five bytes are the post number. The first function judges them and the second
    // blanks them, leaving the rest of the record alone. Five blanks pass plain_post_number, so a
    // freed record counts as readable in this test afterwards.
    return free_unmatched_records(
        file, key,
        [](std::span<const char> record) { return record.size() >= 5 && plain_post_number(record.first(5)); },
        [](std::span<char> record) { std::fill_n(record.begin(), 5, ' '); });
}

} // namespace tavro
