#include "common/records/learner_row_check.h"

#include "common/records/learner_state.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "platform/dbase/data_control.h"
#include "platform/dialogs.h"
#include "platform/file_holds.h"
#include "platform/settings_text.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"

#include <algorithm>
#include <optional>

namespace tavro {

namespace {

// The error number a file that cannot be written is reported with.
constexpr int file_access_error = 75;

struct counter_error {
    QString path;
};

void give_admission_number(data_control& control)
{
    // An admission number is never 0 or negative: such a row would no longer pass the check.
    const auto taken = take_admission_number([](double counter) { return std::max(counter, 1.0); });
    if (taken.number) {
        set_table_field(control, QStringLiteral("PD_T_NR"), value(*taken.number));
        return;
    }
    // Numbering switched off meanwhile: the row is left as the check leaves it with numbering off.
    if (taken.written)
        return;
    // A counter that cannot be written: the row has its number all the same, and it is said.
    next_admission_number = std::max(next_admission_number, 1.0);
    set_table_field(control, QStringLiteral("PD_T_NR"), value(next_admission_number));
    next_admission_number += 1;
    throw counter_error{admission_counter_file()};
}

// The counter as the file holds it: nullopt without a file or with one that cannot be read.
std::optional<double> counter_in_file()
{
    const auto bytes = read_file(admission_counter_file());
    if (!bytes)
        return std::nullopt;
    settings_reader reader(*bytes);
    double counter = reader.next().number().value_or(0);
    if (counter > 99999999)
        counter = 1;
    return counter;
}

// The counter's lock, the one every write of the file takes for its rename: another
// workstation's write comes wholly before a read under it or after the holder's write, never
// between. Nothing is held for a path with no host file.
struct held_counter {
    explicit held_counter(const QString& counter)
    {
        const QString host = host_path(counter).value_or(QString());
        if (!host.isEmpty())
            held.emplace(host);
    }
    bool busy() const { return held && held->busy(); }
    std::optional<held_name> held;
};

} // namespace

void carry_admission_counter()
{
    const QString local = join_suite_path(program_data_folder, QStringLiteral("skl_dta_tnr.txt"));
    if (file_exists(local))
        return;
    // A school with no counter has none to carry: no lock is taken for it. One it gains later is
    // carried at a later open.
    const QString school = join_suite_path(school_record_folder, QStringLiteral("skl_dta_tnr.txt"));
    if (!file_exists(school) || !folder_exists(program_data_folder))
        return;
    const held_counter held(local);
    if (held.busy() || file_exists(local))
        return;
    copy_file(school, local, false);
}

bool change_admission_counter(const std::function<std::optional<double>(std::optional<double> stored)>& next)
{
    const held_counter held(admission_counter_file());
    if (held.busy())
        return false;
    const auto wanted = next(counter_in_file());
    return !wanted || write_file(admission_counter_file(), (double_text(*wanted) + QStringLiteral("\r\n")).toLatin1());
}

admission_number_take take_admission_number(const std::function<std::optional<double>(double counter)>& number)
{
    std::optional<double> taken;
    std::optional<double> refused_at;
    const bool written = change_admission_counter([&](std::optional<double> stored) -> std::optional<double> {
        // Without a file this workstation's own counter goes on.
        const double counter = stored.value_or(next_admission_number);
        // Switched off by another workstation since this one loaded the counter: its choice holds.
        if (counter != -1)
            taken = number(counter);
        if (!taken) {
            refused_at = counter;
            return std::nullopt;
        }
        return *taken + 1;
    });
    if (refused_at) {
        next_admission_number = *refused_at;
        auto_admission_numbers = *refused_at != -1;
        return {};
    }
    if (!written)
        return {std::nullopt, false};
    next_admission_number = *taken + 1;
    return {taken};
}

QString admission_counter_file()
{
    return join_suite_path(admission_counter_folder, QStringLiteral("skl_dta_tnr.txt"));
}

void load_admission_counter()
{
    next_admission_number = 0;
    auto_admission_numbers = true;
    const auto counter = counter_in_file();
    if (!counter)
        return;
    next_admission_number = *counter;
    auto_admission_numbers = *counter != -1;
}

namespace {

struct checked_row {
    learner_row_fault fault = learner_row_fault::none;
    double number = 0; // read once the names pass
};

// The row's fault and admission number, each field read once: the check runs on every row of
// every walk over a learner table.
// A field by its place; by its name when the table lacks it, which fails naming it.
value field_at(const dbase_table& row, int index, const char16_t* name)
{
    return index >= 0 ? row.field(index) : row.field(name);
}

checked_row check_row_fields(const dbase_table& row, const learner_row_fields& fields)
{
    // Text fields are tested as their stored bytes, where the letters tested are ASCII.
    const auto surname_bytes = stored_field_text(row, fields.surname);
    const auto names_bytes = surname_bytes ? stored_field_text(row, fields.names) : std::nullopt;
    if (names_bytes) {
        if (surname_bytes->isEmpty() || names_bytes->isEmpty())
            return {learner_row_fault::no_name};
        const char first = surname_bytes->front();
        if (first < 'A' || first > 'Z')
            return {learner_row_fault::surname_letter};
    } else {
        const QString surname = field_text(field_at(row, fields.surname, u"pd_van"));
        const QString names = field_text(field_at(row, fields.names, u"pd_name"));
        // field_text is empty for a text of blanks only.
        if (surname.isEmpty() || names.isEmpty())
            return {learner_row_fault::no_name};
        const QChar first = surname.front();
        if (first < u'A' || first > u'Z')
            return {learner_row_fault::surname_letter};
    }
    const double number = field_number(field_at(row, fields.number, u"pd_t_nr"));
    return {number == 0 ? learner_row_fault::no_number : learner_row_fault::none, number};
}

} // namespace

learner_row_fields::learner_row_fields(const dbase_table& table)
    : surname(table.field_index(u"pd_van")), names(table.field_index(u"pd_name")),
      number(table.field_index(u"pd_t_nr")), inactive(table.field_index(u"pd_aktief"))
{
}

learner_row_fault learner_row_fault_of(const dbase_table& row)
{
    return check_row_fields(row, learner_row_fields(row)).fault;
}

bool check_learner_row(data_control& control, bool require_active)
{
    double number = 0;
    return check_learner_row(control, require_active, learner_row_fields(control.recordset()), number);
}

bool check_learner_row(data_control& control, bool require_active, const learner_row_fields& fields,
                       double& number)
{
    number = 0;
    try {
        const dbase_table& row = control.recordset();
        const checked_row checked = check_row_fields(row, fields);
        switch (checked.fault) {
        case learner_row_fault::no_name:
        case learner_row_fault::surname_letter:
            set_table_field(control, QStringLiteral("PD_T_NR"), value(0));
            return false;
        case learner_row_fault::no_number:
            return false;
        case learner_row_fault::none:
            break;
        }
        number = checked.number;
        if (auto_admission_numbers && number < 0 && running_program_name() != u"TAVRO-RUVAVO") {
            give_admission_number(control);
            number = field_number(field_at(row, fields.number, u"pd_t_nr"));
        }
        if (!require_active)
            return true;
        if (const auto inactive = stored_field_text(row, fields.inactive))
            return inactive->isEmpty();
        return trim_blanks(field_text(field_at(row, fields.inactive, u"pd_aktief"))).isEmpty();
    } catch (const dbase_error& e) {
        message_box(QString::number(e.number()) + QStringLiteral("\r\n") + e.description());
    } catch (const counter_error& e) {
        message_box(QString::number(file_access_error) + QStringLiteral("\r\nPath/File access error: ") +
                    e.path);
    }
    return true;
}

} // namespace tavro
