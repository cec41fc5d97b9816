#include "ruvavo/marks_sheet/academic_load.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/layout_upgrades.h"
#include "common/datafiles/open_data_files.h"
#include "common/datafiles/open_table.h"
#include "common/datafiles/random_file.h"
#include "common/datafiles/record_change.h"
#include "common/marks/decision_frame.h"
#include "common/marks/grade_averages.h"
#include "common/marks/promotion_decision_pre_2014.h"
#include "common/marks/promotion_files.h"
#include "common/marks/rebuild_subject_file.h"
#include "common/marks/subject_files.h"
#include "common/records/staff_files.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/program_values.h"
#include "platform/clock.h"
#include "platform/dbase/data_control.h"
#include "platform/dialogs.h"
#include "platform/settings_text.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "platform/truncation.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tavro {

std::array<std::int16_t, 24> slot_target_cycles{};
TAVRO_PROGRAM_VALUES(slot_target_cycles);

namespace {

QString text_of(const QString& stored)
{
    return field_text(value(stored));
}

QString number_text(float x)
{
    return trim_blanks(field_text(value(x)));
}

bool reads_as_written(const cycle_definition_record& r)
{
    return reads_as_cycle_definitions(r);
}

// The layout before 2014 has its targets never repaired.
bool reads_as_written(const cycle_definition_record_pi1&)
{
    return true;
}

// Names and factors of the cycles and tests of one cycle-file layout; `check_targets` repairs
// test links past the cycles (from 2014).
template <typename Record>
void read_cycle_record(random_file_of<Record>& file, academic_lists& lists, int max_cycles, int max_tests,
                       int first_test_slot, bool check_targets)
{
    file.clear_buffer();
    if (file.record_count >= 1)
        file.read(1);
    Record& r = file.record;
    const int cycles = std::min<int>(cycle_count, max_cycles);
    for (int i = 1; i <= cycles; ++i) {
        const auto at = static_cast<std::size_t>(i);
        cycle_names[at] = text_of(r.PI1_SN[at].get());
        cycle_factors[at] = r.PI1_SF[at];
    }
    const int tests = std::min<int>(test_count, max_tests);
    bool repaired = false;
    for (int i = 1; i <= tests; ++i) {
        const auto at = static_cast<std::size_t>(i);
        const auto s = static_cast<std::size_t>(i + first_test_slot - 1);
        cycle_names[s] = trimmed_field_text(r.PI1_TN[at]);
        cycle_factors[s] = r.pi1_tf[at];
        float t = r.PI1_TR[at];
        // Written so that a NaN fails the test as well and is repaired like any bad target.
        if (check_targets && !(t >= 0 && t <= cycle_count)) {
            r.PI1_TR.set(at, 0);
            t = 0;
            repaired = true;
        } else if (!(std::fabs(t) < 32768)) {
            t = 0; // an older file's target that is no number, or none an integer holds, names no cycle
        }
        slot_target_cycles[s] = static_cast<std::int16_t>(t);
        const QString cycle = QString::number(slot_target_cycles[s]);
        if (slot_target_cycles[s] != 0 && r.pi1_tf[at] > 0 && !lists.siklusse_nie_edit.contains(cycle))
            lists.siklusse_nie_edit.append(cycle);
    }
    // One write of the whole record once every test is checked; a failure is said once and the
    // repaired targets hold in memory. A damaged record keeps its bytes. The targets are repaired
    // in the record as it is under its lock: another workstation's store of the rest stays.
    if (!repaired || !reads_as_written(r))
        return;
    const auto repair = [&](std::span<char>) {
        for (int i = 1; i <= tests; ++i) {
            const float t = file.record.PI1_TR[static_cast<std::size_t>(i)];
            if (!(t >= 0 && t <= cycle_count))
                file.record.PI1_TR.set(static_cast<std::size_t>(i), 0);
        }
    };
    const auto as_written = [](std::span<const char> bytes) {
        Record read = zeroed_record<Record>();
        std::memcpy(&read, bytes.data(), sizeof read);
        return reads_as_written(read);
    };
    change_owned_record(file, 1, as_written, repair, false);
}

} // namespace

int test_slot(int test)
{
    return test + (working_year_number() >= 2014 ? 5 : 4);
}

void load_slot_tables(academic_lists& lists)
{
    lists.siklusse_nie_edit.clear();
    slot_target_cycles.fill(0);
    if (working_year_number() >= 2014) {
        open_data_files(QStringLiteral("PI11"), grade_year_path);
        read_cycle_record(keys::PI11, lists, 5, 15, 6, true);
    } else {
        open_data_files(QStringLiteral("PI1"), grade_year_path);
        read_cycle_record(keys::PI1, lists, 4, 8, 5, false);
    }
    close_data_file(keys::PI1.file_number);
    open_data_files(QStringLiteral("PI2"), grade_year_path);
}

void load_subject_lists(academic_lists& lists)
{
    for (QStringList* list : {&lists.vak_afk, &lists.vak_name, &lists.sbj_name, &lists.vak_tot,
                              &lists.vak_groepe, &lists.vak_vlakke})
        list->clear();
    open_data_files(QStringLiteral("PI3"), grade_year_path);
    auto& file = keys::PI3;
    // In blocks, not a host read a subject.
    file.read_each([&](int) {
        const subject_record& r = file.record;
        // Shown as it reads; the positions built from it decide no verdict that is stored.
        subject_record_whole(r);
        const QString code = trimmed_field_text(r.pi3_v_ref);
        if (code.isEmpty())
            return;
        lists.vak_afk.append(code);
        lists.vak_name.append(trimmed_field_text(r.pi3_v_naam));
        lists.sbj_name.append(trimmed_field_text(r.pi3_s_name));
        lists.vak_tot.append(QString::number(leading_number(field_text(value(r.PI3_V_TOT)))));
        lists.vak_groepe.append(text_of(r.PI3_V_GRP.get()));
        lists.vak_vlakke.append(text_of(r.pi3_v_vlak.get()));
    });
}

void load_level_list(academic_lists& lists)
{
    lists.p_s_lys.clear();
    open_data_files(QStringLiteral("PSMB"), grade_year_path);
    auto& file = keys::PSMB;
    for (int n = 1; n <= file.record_count; ++n) {
        if (!file.read(n))
            continue;
        const level_table_record& r = file.record;
        const QString code = trimmed_field_text(r.level_code);
        if (code.isEmpty())
            continue;
        lists.p_s_lys.append(code + QStringLiteral(" (") + number_text(r.lower_bound) +
                             QStringLiteral(" - ") + number_text(r.upper_bound) + u')');
    }
    more_than_four_levels = lists.p_s_lys.size() > 4;
}

void load_subject_remarks(academic_lists& lists)
{
    const QString path = join_suite_path(general_data_path, QStringLiteral("vak_opmerkings.txt"));
    if (!file_exists(path))
        return;
    lists.v_o_lys.clear();
    const std::optional<QByteArray> bytes = read_file(path);
    if (!bytes)
        return;
    settings_reader reader(*bytes);
    while (!reader.at_end()) {
        const QString first = reader.next().text_or_empty();
        const QString second = reader.next().text_or_empty();
        reader.next();
        lists.v_o_lys.append(first + QStringLiteral(" (") + second + u')');
    }
}

void resort_subjects_daily()
{
    const QString drive = drive_part(grade_year_path);
    const QString current = data_drive.isEmpty() ? QStringLiteral("C:") : data_drive;
    if (QString::compare(drive.isEmpty() ? QStringLiteral("C:") : drive, current, Qt::CaseInsensitive) != 0)
        return;
    const QString path = join_suite_path(grade_year_path, QStringLiteral("sorteer_vakke.txt"));
    // A missing file reads as today: neither the re-sort nor the write.
    if (!file_exists(path))
        return;
    const double day = serial_of_date(today());
    const std::optional<QByteArray> bytes = read_file(path);
    if (bytes) {
        settings_reader reader(*bytes);
        const value stored = reader.next();
        if (stored.is_date() &&
            truncate_to<long long>(stored.number().value_or(0)) == static_cast<long long>(day))
            return;
    }
    rebuild_subject_file();
    settings_writer writer;
    writer.write_record({value(date_value{day})});
    write_file(path, writer.bytes());
}

bool load_academic_tables(data_control& ppl_dta, academic_lists& lists)
{
    if (!open_table_on_data_control(grade_year_path, ppl_dta, false))
        return false;
    bool empty = true;
    try {
        empty = ppl_dta.recordset().record_count() == 0;
    } catch (const dbase_error&) {
    }
    if (empty) {
        message_box(in_language(QStringLiteral("Geen Leerderrekords vir hierdie graad/jaar nie ..."),
                                QStringLiteral("No Pupil records for this grade/year ...")),
                    dialog_buttons::ok, dialog_icon::none);
        beep();
        ppl_dta.close_database();
        close_data_file(std::int16_t{close_all_files});
        return false;
    }

    load_slot_tables(lists);
    load_subject_lists(lists);
    // split_subject_lists would sort the subjects into three hidden lists that nothing in this
    // program reads, so they are not built.
    load_level_list(lists);
    open_data_files(QStringLiteral("PI4VH"), grade_year_path);
    load_subject_remarks(lists);
    open_data_files(QStringLiteral("PI5"), grade_year_path);
    open_data_files(QStringLiteral("GEMDTA"), grade_year_path);
    fill_average_grid_from_file(vak_gem_grid());
    fill_subject_average_grid(vak_gem_grid());
    open_data_files(QStringLiteral("GEMPK"), grade_year_path);
    resort_subjects_daily();

    open_data_files(QStringLiteral("VAKDTA"), grade_year_path);
    load_subject_index();
    open_data_files(QStringLiteral("PNTDTA"), grade_year_path);
    if (keys::PNTDTA.record_count >= 1)
        load_mark_index();
    open_data_files(QStringLiteral("PPLPROM"), grade_year_path);
    load_promotion_index(grade_year_path);
    open_data_files(QStringLiteral("OBEDTA"), grade_year_path);
    open_data_files(QStringLiteral("PIG"), grade_year_path);
    load_pig_index();

    // The staff general file is opened (with its folder checks and upgrades) and closed again;
    // the post lists it would fill are read by nothing in this program.
    try {
        if (open_staff_files(QStringLiteral("PRSALG"), staff_data_path))
            close_data_file(keys::PRSALG.file_number);
    } catch (const std::exception&) {
    }
    return true;
}

} // namespace tavro
