#include "common/datafiles/default_settings.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/datafile_helpers.h"
#include "common/datafiles/layout_upgrades.h"
#include "common/datafiles/record_change.h"
#include "common/datafiles/stored_change.h"
#include "common/marks/school_phases.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "platform/value.h"

#include <cstring>
#include <span>

namespace tavro {

namespace {

struct level {
    const char* code;
    float lower;
    float upper;
    const char* afrikaans;
    const char* english;
};

const level four_levels[] = {
    {"1", 0, 34.9f, "NIE BEREIK NIE", "NOT ACHIEVED"},
    {"2", 35, 49.9f, "GEDEELTELIK BEREIK", "PARTLY ACHIEVED"},
    {"3", 50, 69.9f, "BEREIK", "ACHIEVED"},
    {"4", 70, 100, "UITSTEKEND", "EXCELLENT"},
};

const level seven_levels[] = {
    {"1", 0, 29.9f, "ONTOEREIKENDE PRESTASIE", "NOT ACHIEVED"},
    {"2", 30, 39.9f, "BASIESE PRESTASIE", "ELEMENTARY ACHIEVEMENT"},
    {"3", 40, 49.9f, "MATIGE PRESTASIE", "MODERATE ACHIEVEMENT"},
    {"4", 50, 59.9f, "VOLDOENDE PRESTASIE", "ADEQUATE ACHIEVEMENT"},
    {"5", 60, 69.9f, "BEDUIDENDE PRESTASIE", "SUBSTANTIAL ACHIEVEMENT"},
    {"6", 70, 79.9f, "VERDIENSTELIKE PRESTASIE", "MERITORIOUS ACHIEVEMENT"},
    {"7", 80, 100, "UITMUNTENDE PRESTASIE", "OUTSTANDING ACHIEVEMENT"},
};

// Grades 4 to 6 before 2013 had four levels; every other grade and year has seven.
std::span<const level> default_scale()
{
    const int grade = working_grade_number();
    const int year = working_year_number();
    if (grade > 3 && grade < 7 && year < 2013)
        return four_levels;
    return seven_levels;
}

bool slot_is_free(const fixed_text<5>& code)
{
    const char first = code.bytes[0];
    return first == ' ' || first == '\0' || code.get().trimmed().isEmpty();
}

// Clears one value in every record of the folder's slot-values file. The file is upgraded
// first when it has not been: writing 89-byte records into an older file would garble it, so
// a file whose layout is not known is left alone.
void clear_slot_value(const QString& folder, int index)
{
    if (folder.isEmpty() || index < 0 || index > 20)
        return;
    if (!file_exists(join_suite_path(folder, QStringLiteral("pi54_random.txt"))) &&
        !upgrade_slot_values_file(folder))
        return;
    const QString path = join_suite_path(folder, QStringLiteral("pi5_random.txt"));
    const int length = sizeof(subject_slot_values_record);
    std::int16_t number = next_free_file_number(false);
    if (open_random_file(number, path, length)) {
        auto record = zeroed_record<subject_slot_values_record>();
        const std::span<char> buffer(reinterpret_cast<char*>(&record), sizeof(record));
        const int count = count_records(number);
        const auto cleared = [&] { return record.values[static_cast<std::size_t>(index)] == 0; };
        for (int n = 1; n <= count; ++n) {
            if (!read_record(number, n, buffer))
                break;
            // A value cleared before is not written again: a share the user may only read
            // holds the slot already.
            if (cleared())
                continue;
            // Read again under the record's lock: the rest of the record is written back as it
            // is then, with another workstation's store of it.
            const held_store held(number, n, length);
            if (held.busy())
                break;
            if (!read_record(number, n, buffer))
                break;
            if (cleared())
                continue;
            record.values.set(static_cast<std::size_t>(index), 0);
            if (!write_record(number, n, buffer)) {
                report_write_failure(path);
                break;
            }
        }
    }
    close_data_file(number);
}

void ensure_reserved_slot(const QString& code, int value_offset)
{
    random_file_of<cycle_definition_record>& cycles = keys::PI11;
    // The slot is chosen on the record as it is under its lock, and the rest of it written back
    // so: another workstation's store of it comes wholly before or after.
    const held_store held(cycles, 1);
    if (held.busy())
        return;
    // A file ending in part of its first record is written over only as a repair (the write
    // layer keeps it aside first); a damaged record is left as it is.
    if (!cycles.read(1))
        cycles.clear_buffer();
    else if (!reads_as_cycle_definitions(cycles.record))
        return;
    cycle_definition_record& r = cycles.record;
    const cycle_definition_record before = r;
    const int last = std::min<int>(test_count, static_cast<int>(r.PI1_TN.size()) - 1);
    int slot = 0;
    int free_slot = 0;
    for (int s = last; s >= 1; --s) {
        const fixed_text<5>& test_code = r.PI1_TN[static_cast<std::size_t>(s)];
        if (test_code.get().trimmed() == code) {
            slot = s;
            break;
        }
        if (free_slot == 0 && slot_is_free(test_code))
            free_slot = s;
    }
    if (slot == 0) {
        if (free_slot == 0)
            return;
        slot = free_slot;
        r.PI1_TN[static_cast<std::size_t>(slot)].set(code);
    }
    r.pi1_tf.set(static_cast<std::size_t>(slot), 0);
    r.PI1_TR.set(static_cast<std::size_t>(slot), 0);
    if (std::memcmp(&before, &r, sizeof r) != 0 && !cycles.write(1))
        return;
    clear_slot_value(parent_suite_folder(open_file_path(cycles.file_number)),
                     cycle_count + slot + value_offset);
}

} // namespace

void fill_default_achievement_scale()
{
    random_file_of<rating_scale_record>& scale = keys::PI2;
    int n = 0;
    const record_batch batch(scale.file_number);
    for (const level& l : default_scale()) {
        scale.record.PI2_SIMBL.set(QString::fromLatin1(l.code));
        scale.record.PI2_GRNS_B = l.upper;
        scale.record.PI2_GRNS_O = l.lower;
        if (!scale.write(++n))
            break;
    }
    // The count is what the file holds: a write refused part-way leaves no record counted
    // that is not there.
    scale.recount();
}

void fill_default_achievement_descriptions()
{
    random_file_of<level_table_record>& levels = keys::PSMB;
    int n = 0;
    const record_batch batch(levels.file_number);
    for (const level& l : default_scale()) {
        level_table_record& r = levels.record;
        r.level_code.set(QString::fromLatin1(l.code));
        r.second_code.set(QString::fromLatin1(l.code));
        r.lower_bound = l.lower;
        r.upper_bound = l.upper;
        const QString afrikaans = QString::fromLatin1(l.afrikaans);
        const QString english = QString::fromLatin1(l.english);
        r.description.set(ui_language_afrikaans ? afrikaans : english);
        r.other_description.set(ui_language_afrikaans ? english : afrikaans);
        if (!levels.write(++n))
            break;
    }
    levels.recount();
}

void reserve_subject_slots()
{
    // The cycle definitions and the slot values of both slots are one change: a failure
    // part-way leaves neither file with a slot half reserved.
    stored_change slots(QStringLiteral("DIE PLEKKE VIR ADJ EN CE IS NIE GERESERVEER NIE."),
                        QStringLiteral("THE SLOTS FOR ADJ AND CE WERE NOT RESERVED."));
    const int grade = working_grade_number();
    if (grade >= 7 && !is_fet_phase())
        ensure_reserved_slot(QStringLiteral("ADJ"), 2);
    if (grade == 3 || grade == 6 || grade == 9)
        ensure_reserved_slot(QStringLiteral("CE"), 0);
    slots.finish();
}

} // namespace tavro
