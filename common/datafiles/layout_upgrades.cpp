/*
 * Rewrites data files of an older record layout in the current one. The usual path closes the
 * key's shared file, takes a conversion hold on the path, looks for a kept name or marker that
 * says the work is done, and lets layout_of judge the length and the records. An old file is then
 * converted record by record in memory, kept under a second name and replaced. A bool result of
 * false means that the file must stay closed. PI11 is instead built from the PI1 file, and PI4VH
 * is only shortened.
 */
#include "common/datafiles/layout_upgrades.h"

#include "common/datafiles/conversion_hold.h"
#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/datafile_helpers.h"
#include "common/datafiles/repair_on_reading.h"
#include "common/services/globals.h"
#include "platform/record_layout.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"

#include <algorithm>

namespace tavro {

namespace {

#pragma pack(push, 1)

// The 34 bytes are a 4-byte float, six 3-byte texts and six 16-bit years. One-byte packing is
// needed because the struct has to match the bytes of the file; the upgrade carries entries 1 to 5
// and leaves entry 0 behind.
struct learner_history_record_2013 {
    float PH_T_NR;
    std::array<fixed_text<3>, 6> PH_STD;
    packed_array<std::int16_t, 6> PH_JAAR;
};

struct grade_position_record_2013 {
    float PG_T_NR;
    packed_array<float, 15> PG_GEM;
    packed_array<float, 15> PG_PIG;
    packed_array<float, 15> PG_B6G;
    packed_array<float, 15> PG_B6P;
};

struct learner_attendance_record_2015 {
    float SD_T_NR;
    fixed_text<440> SD_JAAR; // character k is day k
    fixed_text<440> SD_TIPE;
    fixed_text<440> SD_BESK;
};

#pragma pack(pop)

// Sizes and offsets as they stand in the old files. A changed member type or lost packing would
// shift the fields and turn old records into wrong values without an error at run time, so the
// build stops here instead.
static_assert(sizeof(learner_history_record_2013) == 34);
static_assert(offsetof(learner_history_record_2013, PH_JAAR) == 22);
static_assert(sizeof(grade_position_record_2013) == 244);
static_assert(offsetof(grade_position_record_2013, PG_PIG) == 64);
static_assert(offsetof(grade_position_record_2013, PG_B6G) == 124);
static_assert(offsetof(grade_position_record_2013, PG_B6P) == 184);
static_assert(sizeof(learner_attendance_record_2015) == 1324);
static_assert(offsetof(learner_attendance_record_2015, SD_TIPE) == 444);
static_assert(offsetof(learner_attendance_record_2015, SD_BESK) == 884);

// Judges of each layout's records, for files whose length fits two layouts.
bool plausible_record(const learner_history_record_2013& r)
{
    // A float holds whole numbers exactly up to 16777216, so the whole-number test is exact for
    // learner numbers up to 9999999.
    return plausible_learner_number(r.PH_T_NR) && plausible_texts(r.PH_STD) &&
           std::all_of(r.PH_JAAR.begin(), r.PH_JAAR.end(), plausible_year);
}

// A length of 1496 bytes fits both layouts, as 44 old records of 34 bytes or 17 new ones of 88.
// There the length cannot decide, and the two judges have to.
bool plausible_record(const learner_history_record& r)
{
    return plausible_learner_number(r.PH_T_NR) && plausible_texts(r.PH_STD) &&
           std::all_of(r.PH_JAAR.begin(), r.PH_JAAR.end(), plausible_year) &&
           plausible_texts(r.history_extra_1) && plausible_texts(r.history_extra_2) &&
           plausible_texts(r.history_extra_3);
}

// Averages and positions: a misread record puts one of them where the learner number stands,
// and an average is seldom a whole number.
template <typename Record> bool plausible_positions(const Record& r)
{
    constexpr double most = 100000;
    return plausible_learner_number(r.PG_T_NR) && plausible_numbers(r.PG_GEM, -most, most) &&
           plausible_numbers(r.PG_PIG, -most, most) && plausible_numbers(r.PG_B6G, -most, most) &&
           plausible_numbers(r.PG_B6P, -most, most);
}

// There is one plain overload for each record type: checked_layout is given the name
// plausible_record, and the type of its layout picks the overload.
bool plausible_record(const grade_position_record_2013& r)
{
    return plausible_positions(r);
}

bool plausible_record(const grade_position_record& r)
{
    return plausible_positions(r);
}

// One body judges both layouts through their common member names. The number of cycles and the
// target cycles must lie from 0 to 20, the tightest test here for a record read at the wrong
// offset.
template <typename Record> bool plausible_cycles(const Record& r)
{
    constexpr double most = 1000;
    return plausible_number(r.pi1_OUD_B, -most, most) && plausible_number(r.pi1_OUD_O, -most, most) &&
           r.pi1_SIKL >= 0 && r.pi1_SIKL <= 20 && plausible_texts(r.PI1_SN) &&
           plausible_numbers(r.PI1_SF, -most, most) && plausible_texts(r.PI1_TN) &&
           plausible_numbers(r.pi1_tf, -most, most) && plausible_numbers(r.PI1_TR, 0, 20);
}

bool plausible_record(const cycle_definition_record_2014& r)
{
    return plausible_cycles(r);
}

bool plausible_record(const cycle_definition_record& r)
{
    return plausible_cycles(r);
}

template <typename Record> bool plausible_slot_values(const Record& r)
{
    return plausible_text(r.subject_code) && plausible_numbers(r.values, -100000, 100000);
}

bool plausible_record(const subject_slot_values_record_2014& r)
{
    return plausible_slot_values(r);
}

bool plausible_record(const subject_slot_values_record& r)
{
    return plausible_slot_values(r);
}

bool plausible_school_additional(const school_additional_record& r)
{
    const auto small = [](std::int16_t n) { return n >= -1 && n <= 1000; };
    return plausible_text(r.SD_CLUSTER) && plausible_text(r.SD_TIPE_SKOOL) &&
           plausible_text(r.SD_KWINTIEL_NOMMER) && small(r.SD_SEKSIE21_SKOOL) &&
           std::all_of(r.SD_SEKSIE21_INFO.begin(), r.SD_SEKSIE21_INFO.end(), small) &&
           plausible_number(r.SD_GPS_LATITUDE, -180, 180) && plausible_number(r.SD_GPS_LONGITUDE, -180, 180) &&
           plausible_dates(r.SD_TERMYN_BGN) && plausible_dates(r.SD_TERMYN_END);
}

// Reads the shorter old bytes through the current record type, since the two agree up to the three
// integers at the end. Those lie past the old record, so added_2016 is not judged here.
bool plausible_school_additional_2015(QByteArrayView bytes)
{
    return plausible_school_additional(record_from_bytes<school_additional_record>(bytes));
}

// The three added integers are judged as well. In an old file read at the new length they would be
// the first six bytes of the next record, and each later record would start further out of step.
bool plausible_record(const school_additional_record& r)
{
    return plausible_school_additional(r) && std::all_of(r.added_2016.begin(), r.added_2016.end(),
                                                          [](std::int16_t n) { return n >= -1 && n <= 1000; });
}

// 1324 and 1327 have no common factor, so a length fits both layouts only at multiples of 1756948
// bytes, which is 1327 old records or 1324 new ones.
bool plausible_record(const learner_attendance_record_2015& r)
{
    return plausible_learner_number(r.SD_T_NR) && plausible_text(r.SD_JAAR) && plausible_text(r.SD_TIPE) &&
           plausible_text(r.SD_BESK);
}

bool plausible_record(const learner_attendance_record& r)
{
    return plausible_learner_number(r.SD_T_NR) && plausible_texts(r.SD_JAAR) && plausible_texts(r.SD_TIPE) &&
           plausible_texts(r.SD_BESK);
}

QString in(const QString& folder, const char* name)
{
    return join_suite_path(folder, QLatin1String(name));
}

// Every record of the old file through the conversion, each new record starting all zero.
template <typename Old, typename New, typename Convert>
QByteArray convert_records(const QByteArray& old_bytes, Convert convert)
{
    QByteArray out;
    // The division leaves no remainder for the callers here: they convert only after the length
    // was found to be whole records of Old.
    const qsizetype n = old_bytes.size() / qsizetype(sizeof(Old));
    for (qsizetype i = 0; i < n; ++i) {
        const Old old =
            record_from_bytes<Old>(QByteArrayView(old_bytes).sliced(i * qsizetype(sizeof(Old)), sizeof(Old)));
        // Members that Old lacks stay zero unless the conversion sets them, so a conversion names
        // only what it carries over or fills in.
        New record = zeroed_record<New>();
        convert(old, record);
        out += record_bytes(record);
    }
    return out;
}

// Keeps the old file under the kept name, then puts the new records in its place. The kept
// name is what stops the upgrade from running again, so it is removed again when the new file
// could not be put in place.
bool keep_and_replace(const QString& path, const QString& kept_path, const QByteArray& new_bytes)
{
    // The copy comes first, so the old records exist a second time before their file is
    // overwritten. If it fails, path has not been written to and the upgrade can be tried again.
    if (!copy_stored_file(path, kept_path))
        return false;
    if (write_stored_file(path, new_bytes))
        return true;
    delete_file(kept_path);
    return false;
}

// The kept-copy pattern: a file known to be in the old layout is kept under the kept name and
// rewritten; a file already in the current layout (or about to be created in it) only gets
// its kept name, so it is never read with the old record length. A file whose layout is not
// known is reported and left alone. False when the file must not be opened.
template <typename Old, typename New, typename Convert>
bool upgrade_with_kept_copy(const QString& folder, const char* file, const char* kept, Convert convert)
{
    const QString path = in(folder, file);
    const QString kept_path = in(folder, kept);
    // The layout and the kept name are read under the hold, up to the rename: another
    // workstation's upgrade waits, then finds the kept copy there and does nothing.
    conversion_hold hold(path);
    if (hold.busy())
        return false;
    // The kept name alone ends the upgrade, whatever path now holds, so new records are not judged
    // again and taken for old ones. It is tested before hold_file, so a folder already upgraded
    // does not need the file held.
    if (file_exists(kept_path))
        return true;
    if (!hold.hold_file())
        return false;
    switch (layout_of(path, checked_layout<Old, plausible_record>(), checked_layout<New, plausible_record>())) {
    case found_layout::absent:
    case found_layout::current:
        // An empty file counts as current too. The mark is itself an empty file, so the kept name
        // does not always hold old records.
        mark_current_layout(kept_path);
        return true;
    case found_layout::unknown:
        report_unknown_layout(path, sizeof(Old), sizeof(New));
        return false;
    case found_layout::old:
        break;
    }
    const auto old_bytes = read_file(path);
    // A failed read ends here with nothing written. As an example, 340 bytes of PPLHST are ten
    // records of 34 and no whole number of 88; once they are judged old, 880 bytes take their
    // place.
    return old_bytes && keep_and_replace(path, kept_path, convert_records<Old, New>(*old_bytes, convert));
}

// Both ends are included and neither is checked against the array sizes, so last must be below
// both N and M. The calls here start at 1, which leaves entry 0 of the new record zero.
template <typename T, std::size_t N, std::size_t M>
void copy_entries(std::array<T, N>& to, const std::array<T, M>& from, std::size_t first, std::size_t last)
{
    for (std::size_t i = first; i <= last; ++i)
        to[i] = from[i];
}
template <typename T, std::size_t N, std::size_t M>
void copy_entries(packed_array<T, N>& to, const packed_array<T, M>& from, std::size_t first, std::size_t last)
{
    for (std::size_t i = first; i <= last; ++i)
        to.set(i, from[i]);
}

} // namespace

bool upgrade_school_additional_file(const QString& folder)
{
    // Closed before anything else, since the file under this shared state may be replaced below.
    // The other upgrades of single files begin the same way.
    close_data_file(keys::SKLADD.file_number);
    const QString path = in(folder, "skl_add_random.txt");
    const QString marker = in(folder, "skladd_convert.2016");
    conversion_hold hold(path);
    if (hold.busy())
        return false;
    if (file_exists(marker))
        return true;
    if (!hold.hold_file())
        return false;
    const int old_length = school_additional_record_length_2015;
    const record_layout_check old_layout{old_length, plausible_school_additional_2015};
    switch (layout_of(path, old_layout, checked_layout<school_additional_record, plausible_record>())) {
    case found_layout::absent:
    case found_layout::current:
        if (!file_exists(marker))
            write_date_marker(marker);
        return true;
    case found_layout::unknown:
        report_unknown_layout(path, old_length, sizeof(school_additional_record));
        return false;
    case found_layout::old:
        break;
    }
    const auto old_bytes = read_file(path);
    if (!old_bytes)
        return false;
    QByteArray out;
    for (qsizetype at = 0; at + old_length <= old_bytes->size(); at += old_length) {
        // The old record is the new one without its last three integers.
        const auto old = record_from_bytes<school_additional_record>(old_bytes->mid(at, old_length));
        auto record = zeroed_record<school_additional_record>();
        record.SD_CLUSTER = old.SD_CLUSTER;
        record.SD_GPS_LATITUDE = old.SD_GPS_LATITUDE;
        record.SD_GPS_LONGITUDE = old.SD_GPS_LONGITUDE;
        record.SD_KWINTIEL_NOMMER = old.SD_KWINTIEL_NOMMER;
        copy_entries(record.SD_SEKSIE21_INFO, old.SD_SEKSIE21_INFO, 1, 6);
        record.SD_SEKSIE21_SKOOL = old.SD_SEKSIE21_SKOOL;
        copy_entries(record.SD_TERMYN_BGN, old.SD_TERMYN_BGN, 1, 4);
        copy_entries(record.SD_TERMYN_END, old.SD_TERMYN_END, 1, 4);
        record.SD_TIPE_SKOOL = old.SD_TIPE_SKOOL;
        // added_2016 is not carried over, because the old record does not reach that far, and so
        // it is written as zero.
        out += record_bytes(record);
    }
    if (!keep_and_replace(path, in(folder, "skl_add_prv_random.txt"), out))
        return false;
    // Written only after the new file is in place. Should the run end between the two, a later
    // call that can tell the current layout has only the marker to add.
    write_date_marker(marker);
    return true;
}

void upgrade_pi1_to_pi11(const QString& folder)
{
    close_data_file(keys::PI1.file_number);
    close_data_file(keys::PI11.file_number);
    const QString pi1 = in(folder, "pi1_random.txt");
    const QString pi11 = in(folder, "pi11_random.txt");
    // Only an empty cycle file is built: one that holds records, of whatever layout, stays. Its
    // length is read under the hold: another workstation's build waits, then finds it built.
    conversion_hold hold(pi11);
    if (!hold.hold_file() || file_length(pi11) > 0)
        return;
    const int old_length = sizeof(cycle_definition_record_pi1);
    const auto old_bytes = read_file(pi1);
    if (!old_bytes || old_bytes->size() % old_length != 0) {
        report_unknown_layout(pi1, old_length, old_length);
        return;
    }
    const QByteArray out = convert_records<cycle_definition_record_pi1, cycle_definition_record>(
        *old_bytes, [](const cycle_definition_record_pi1& old, cycle_definition_record& r) {
            r.pi1_OUD_B = old.pi1_OUD_B;
            r.pi1_OUD_O = old.pi1_OUD_O;
            r.pi1_SIKL = 5;
            copy_entries(r.PI1_SN, old.PI1_SN, 1, 4);
            copy_entries(r.PI1_SF, old.PI1_SF, 1, 4);
            // The fifth cycle starts as a copy of the fourth, its PI1_SF value included, with each
            // 4 in its name turned into 5: a name ending in 4 then ends in 5.
            r.PI1_SN[5] = old.PI1_SN[4];
            std::replace(r.PI1_SN[5].bytes.begin(), r.PI1_SN[5].bytes.end(), '4', '5');
            r.PI1_SF.set(5, old.PI1_SF[4]);
            copy_entries(r.PI1_TN, old.PI1_TN, 1, 7);
            copy_entries(r.pi1_tf, old.pi1_tf, 1, 7);
            copy_entries(r.PI1_TR, old.PI1_TR, 1, 7);
        });
    // Without a record nothing is converted, and the slot values stay.
    if (out.isEmpty() || !write_stored_file(pi11, out))
        return;
    // Set only after the write succeeded, so the count in memory does not run ahead of the file.
    cycle_count = 5;
    // The cycle file is now in the current layout, and the slot values of the old slot
    // layout no longer fit it.
    mark_current_layout(in(folder, "pi14_random.txt"));
    close_data_file(keys::PI5.file_number);
    // The old slot values are moved to the save folder, not deleted. PI5 is closed first, so that
    // the move does not meet a file this program still has open.
    if (file_exists(in(folder, "pi5_random.txt")))
        move_to_save_folder(folder, QStringLiteral("pi5_random.txt"));
}

bool upgrade_cycle_file(const QString& folder)
{
    close_data_file(keys::PI11.file_number);
    // Without this test an absent file would get its kept name, and an old file put in the folder
    // later would then count as upgraded.
    if (!file_exists(in(folder, "pi11_random.txt")))
        return true;
    return upgrade_with_kept_copy<cycle_definition_record_2014, cycle_definition_record>(
        folder, "pi11_random.txt", "pi14_random.txt",
        [](const cycle_definition_record_2014& old, cycle_definition_record& r) {
            r.pi1_OUD_B = old.pi1_OUD_B;
            r.pi1_OUD_O = old.pi1_OUD_O;
            r.pi1_SIKL = old.pi1_SIKL;
            copy_entries(r.PI1_SN, old.PI1_SN, 1, 5);
            copy_entries(r.PI1_SF, old.PI1_SF, 1, 5);
            copy_entries(r.PI1_TN, old.PI1_TN, 1, 7);
            copy_entries(r.pi1_tf, old.pi1_tf, 1, 7);
            copy_entries(r.PI1_TR, old.PI1_TR, 1, 7);
        });
}

bool upgrade_slot_values_file(const QString& folder)
{
    close_data_file(keys::PI5.file_number);
    return upgrade_with_kept_copy<subject_slot_values_record_2014, subject_slot_values_record>(
        folder, "pi5_random.txt", "pi54_random.txt",
        [](const subject_slot_values_record_2014& old, subject_slot_values_record& r) {
            r.subject_code = old.subject_code;
            copy_entries(r.values, old.values, 1, 12);
        });
}

bool upgrade_pi11_pi5_files(const QString& folder)
{
    if (!file_exists(in(folder, "pi11_random.txt")))
        return true;
    // The kept names are tested here as well, so that neither key is closed when its upgrade is
    // already done.
    if (!file_exists(in(folder, "pi14_random.txt")))
        upgrade_cycle_file(folder);
    return file_exists(in(folder, "pi54_random.txt")) || upgrade_slot_values_file(folder);
}

bool upgrade_pig_file(const QString& folder)
{
    close_data_file(keys::PIG.file_number);
    return upgrade_with_kept_copy<grade_position_record_2013, grade_position_record>(
        folder, "Ppl_pig_random.txt", "pig2014_random.txt",
        [](const grade_position_record_2013& old, grade_position_record& r) {
            r.PG_T_NR = old.PG_T_NR;
            // Each 244-byte record becomes one of 372 bytes, the record length in the key table.
            // Entries past 14 stay zero.
            copy_entries(r.PG_GEM, old.PG_GEM, 1, 14);
            copy_entries(r.PG_PIG, old.PG_PIG, 1, 14);
            copy_entries(r.PG_B6G, old.PG_B6G, 1, 14);
            copy_entries(r.PG_B6P, old.PG_B6P, 1, 14);
        });
}

bool upgrade_attendance_file(const QString& folder)
{
    close_data_file(keys::S_B.file_number);
    return upgrade_with_kept_copy<learner_attendance_record_2015, learner_attendance_record>(
        folder, "sb_random.txt", "sb2014_random.txt",
        [](const learner_attendance_record_2015& old, learner_attendance_record& r) {
            r.SD_T_NR = old.SD_T_NR;
            // Characters are counted from 1, so day k sits in byte k - 1: byte 0 goes to entry 1
            // and byte 439 to entry 440. Entry 0 stays NUL, which plausible_text accepts, and in
            // the three arrays it accounts for the three bytes by which the record grows.
            for (std::size_t k = 1; k <= 440; ++k) {
                r.SD_JAAR[k].bytes[0] = old.SD_JAAR.bytes[k - 1];
                r.SD_TIPE[k].bytes[0] = old.SD_TIPE.bytes[k - 1];
                r.SD_BESK[k].bytes[0] = old.SD_BESK.bytes[k - 1];
            }
        });
}

bool upgrade_learner_history_file(const QString& folder)
{
    close_data_file(keys::PPLHST.file_number);
    return upgrade_with_kept_copy<learner_history_record_2013, learner_history_record>(
        folder, "Ppl_hst_random.txt", "PH2014_random.txt",
        [](const learner_history_record_2013& old, learner_history_record& r) {
            r.PH_T_NR = old.PH_T_NR;
            copy_entries(r.PH_STD, old.PH_STD, 1, 5);
            copy_entries(r.PH_JAAR, old.PH_JAAR, 1, 5);
            // The zeroed record would leave NUL in these texts. The second and third extra texts
            // get blanks for entries 1 to 5; history_extra_1 and each entry 0 stay zero.
            for (std::size_t i = 1; i <= 5; ++i) {
                r.history_extra_2[i].fill(' ');
                r.history_extra_3[i].fill(' ');
            }
        });
}

void upgrade_pi4_vh_file(const QString& folder)
{
    constexpr int kept_records = 50;
    close_data_file(keys::PI4VH.file_number);
    const QString path = in(folder, "pi4_vh_random.txt");
    // The records to keep are read under the hold, up to the rename of the shortened file.
    conversion_hold hold(path);
    if (!hold.hold_file())
        return;
    const auto bytes = read_file(path);
    const int length = sizeof(task_marks_record);
    // At 50 records or fewer nothing is written. With 53 records of 5717 bytes, 303001 bytes
    // become 285850 and the last three records leave the file.
    if (!bytes || record_count_of(bytes->size(), length, path) <= kept_records)
        return;
    // The records past the 50th are cut loose.
    const int count = record_count_of(bytes->size(), length, path);
    repair_on_reading repair(path);
    // The shortened file is written only when the copy aside succeeded, because the cut takes
    // records out of the file.
    if (repair.copy_aside())
        repair.written(write_file_replacing(path, bytes->left(qsizetype(kept_records) * length),
                                            in(folder, "pi4_vh1_random.txt")),
                       QStringLiteral("PI4VH %1 REKORDS: NA 50 GESNY").arg(count),
                       QStringLiteral("PI4VH %1 RECORDS: CUT TO 50").arg(count));
    repair.finish(QStringLiteral("DIE LÊER MET %1 REKORDS IS NA SY EERSTE 50 GESNY").arg(count),
                  QStringLiteral("THE FILE OF %1 RECORDS WAS CUT TO ITS FIRST 50").arg(count));
}

void upgrade_averages_file_inactive(const QString&)
{
}

void weights_count_mismatch_noop()
{
}

// Lets other code use the judge of the current layout, which cannot be named outside this file.
bool reads_as_slot_values(const subject_slot_values_record& record)
{
    return plausible_record(record);
}

bool reads_as_cycle_definitions(const cycle_definition_record& record)
{
    // A test's target cycle out of range is a fault the academic load repairs, not damage.
    cycle_definition_record judged = record;
    // Zero lies within the 0 to 20 allowed for PI1_TR, so that test now passes whatever the record
    // held. The change is made on a copy, and the caller's record keeps its values.
    judged.PI1_TR.fill(0);
    return plausible_record(judged);
}

} // namespace tavro
