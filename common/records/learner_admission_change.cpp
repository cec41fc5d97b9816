#include "common/datafiles/record_change.h"
#include "common/records/learner_admission_change.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/key_table.h"
#include "common/datafiles/open_data_files.h"
#include "common/datafiles/stored_change.h"
#include "common/datafiles/write_failures.h"
#include "common/marks/subject_files.h"
#include "common/records/learner_history.h"
#include "common/records/learner_lock.h"
#include "common/records/learner_state.h"
#include "common/services/field_helpers.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "common/services/program_values.h"
#include "common/services/record_locks.h"
#include "platform/dbase/data_control.h"
#include "platform/dialogs.h"
#include "platform/settings_text.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "platform/text_codec.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <optional>
#include <vector>

namespace tavro {

bool admission_change_log_open = false;
TAVRO_PROGRAM_VALUES(admission_change_log_open);

namespace {

admission_change_printer m_printer;

// The learner files that follow a change, in the order they are rewritten. Files of one record
// a learner stop at the first match. A record the file's loader check refuses (its repair
// refused) is no one's: it keeps its number.
struct learner_file {
    const char* key;
    random_file* file;
    std::size_t number_offset;
    bool first_match_only;
    bool (*readable)(std::span<const char> record) = nullptr;
};

const learner_file learner_files[] = {
    {"VAKDTA", &keys::VAKDTA, 0, true, subject_allocation_readable},
    {"PNTDTA", &keys::PNTDTA, 0, false, marks_record_readable},
    {"KHDTA", &keys::KHDTA, 0, true},
    {"OBEDTA", &keys::OBEDTA, 0, false},
    {"PPLDEL", &keys::PPLDEL, offsetof(removed_learner_record, PD_T_NR), true},
    {"PPLHST", &keys::PPLHST, 0, true, history_record_readable},
    {"H_W", &keys::H_W, 0, false},
    {"HW2", &keys::HW2, 0, false},
    {"B_M", &keys::B_M, 0, false},
    {"S_B", &keys::S_B, 0, true},
};

QString file_name_of(const learner_file& f)
{
    const data_file_key* row = find_data_file_key(QString::fromLatin1(f.key));
    return row ? QLatin1String(row->file_name) : QLatin1String(f.key);
}

float number_in(const learner_file& f)
{
    float number;
    std::memcpy(&number, f.file->buffer().data() + f.number_offset, sizeof number);
    return number;
}

void set_number_in(const learner_file& f, float number)
{
    std::memcpy(f.file->buffer().data() + f.number_offset, &number, sizeof number);
}

QString failed_to(const QString& what, const QString& af, const QString& en)
{
    return what + u' ' + in_language(af, en);
}

// Replaces the old number by the new one, record by record, and remembers every record it
// touched, so that a failure anywhere can put the old number back into exactly those records
// (rewriting whole files would lose what another workstation added meanwhile).
class learner_files_renumbering {
public:
    learner_files_renumbering(float old_number, float new_number) : m_old(old_number), m_new(new_number) {}

    // Empty text when every file was rewritten, else what failed.
    QString run()
    {
        for (const learner_file& f : learner_files) {
            const QString failure = renumber(f);
            close_data_file(f.file->file_number);
            if (!failure.isEmpty())
                return failure;
        }
        return QString();
    }

private:
    QString renumber(const learner_file& f)
    {
        open_data_files(QLatin1String(f.key), grade_year_path);
        random_file& file = *f.file;
        if (!file.is_open())
            return failed_to(file_name_of(f), QStringLiteral("KAN NIE OOPGEMAAK WORD NIE"),
                             QStringLiteral("CANNOT BE OPENED"));
        const int count = file.record_count;
        for (int n = 1; n <= count; ++n) {
            if (!file.read(n))
                return failed_to(file_name_of(f), QStringLiteral("KAN NIE GELEES WORD NIE"),
                                 QStringLiteral("CANNOT BE READ"));
            if (number_in(f) != m_old || (f.readable && !f.readable(file.buffer())))
                continue;
            // The number goes into the record as it is under its lock, while it is still the
            // learner's: another workstation's store of its other fields stays.
            const auto changed = change_owned_record(
                file, n, [&](std::span<const char>) { return number_in(f) == m_old; },
                [&](std::span<char>) { set_number_in(f, m_new); });
            if (changed == owned_change::not_owner)
                continue;
            if (changed == owned_change::failed)
                return with_write_failure_reason(failed_to(file_name_of(f),
                                                           QStringLiteral("KAN NIE GESKRYF WORD NIE"),
                                                           QStringLiteral("CANNOT BE WRITTEN")));
            if (f.first_match_only)
                break;
        }
        return QString();
    }

    float m_old;
    float m_new;
};

bool program_keeps_learner_table()
{
    return is_ruvavo_program || running_program_name() == u"TAVRO-RUVAVO";
}

void refuse_in_ruvavo()
{
    message_box(in_language(QStringLiteral("TAVRO-RUVAVO SKRYF NIE DIE LEERDERTABEL NIE: TOELATINGSNOMMERS "
                                           "KAN NIE HIER VERANDER WORD NIE ..."),
                            QStringLiteral("TAVRO-RUVAVO DOES NOT WRITE THE LEARNER TABLE: ADMISSION NUMBERS "
                                           "CANNOT BE CHANGED HERE ...")),
                dialog_buttons::ok, dialog_icon::exclamation);
}

// others: the lines naming files that keep another workstation's change.
void report_failure(double old_number, const QString& failure, bool put_back_whole = true,
                    const QString& others = QString())
{
    QString text = in_language(QStringLiteral("TOELATINGSNOMMER %1 IS NIE VERANDER NIE: "),
                               QStringLiteral("ADMISSION NUMBER %1 NOT CHANGED: "))
                       .arg(double_text(old_number)) +
                   failure + QStringLiteral("\r\n\r\n");
    if (put_back_whole)
        text += in_language(QStringLiteral("ELKE LÊER DRA NOG DIE OU NOMMER."),
                            QStringLiteral("EVERY FILE STILL CARRIES THE OLD NUMBER."));
    else
        text += in_language(
            QStringLiteral("DIE OU NOMMER KON NIE IN ELKE LÊER TERUGGESIT WORD NIE - GAAN DIE LÊERS NA !"),
            QStringLiteral("THE OLD NUMBER COULD NOT BE PUT BACK IN EVERY FILE - CHECK THE FILES !"));
    message_box(text + others, dialog_buttons::ok, dialog_icon::critical);
}

// A text between double quotes; the log has no escape for a quote inside, so it becomes an
// apostrophe and the line still reads back as four values.
QString quoted(QString text)
{
    text.replace(u'"', u'\'');
    return u'"' + text + u'"';
}

// Adds the change's line to the log, creating the log anew at the first change of a run.
bool log_change(const QString& names, double old_number, double new_number)
{
    const QString line = quoted(grade_year_path) + u',' + quoted(names) + u',' + double_text(old_number) +
                         u',' + double_text(new_number) + QStringLiteral("\r\n");
    const QByteArray bytes = encode_1252(line);
    const bool ok = admission_change_log_open ? append_file(admission_change_log_file(), bytes)
                                              : write_file(admission_change_log_file(), bytes);
    if (ok)
        admission_change_log_open = true;
    return ok;
}

QString log_failure()
{
    return with_write_failure_reason(failed_to(admission_change_log_file(),
                                               QStringLiteral("KAN NIE GESKRYF WORD NIE"),
                                               QStringLiteral("CANNOT BE WRITTEN")));
}

std::optional<QString> learner_names(const data_control& control)
{
    try {
        const dbase_table& row = control.recordset();
        return trim_blanks(field_text(row.field(QStringLiteral("PD_VAN")))) + QStringLiteral(", ") +
               trim_blanks(field_text(row.field(QStringLiteral("PD_NAME"))));
    } catch (const dbase_error&) {
        return std::nullopt;
    }
}

std::optional<double> row_number(const data_control& control)
{
    try {
        return field_number(control.recordset().field(QStringLiteral("PD_T_NR")));
    } catch (const dbase_error&) {
        return std::nullopt;
    }
}

QString row_failure()
{
    return in_language(QStringLiteral("DIE LEERDER SE RY IN DIE LEERDERTABEL KAN NIE GELEES WORD NIE"),
                       QStringLiteral("THE LEARNER'S ROW OF THE LEARNER TABLE CANNOT BE READ"));
}

QString table_failure(const data_control& control)
{
    return with_write_failure_reason(
        in_language(QStringLiteral("DIE LEERDERTABEL %1 KAN NIE GESKRYF WORD NIE"),
                    QStringLiteral("THE LEARNER TABLE %1 CANNOT BE WRITTEN"))
            .arg(control.has_database() ? control.recordset().path() : control.table_path()));
}

// The row as the table holds it again, after its change was put back.
void read_row_again(data_control& control)
{
    try {
        if (control.has_database() && !control.recordset().eof() && !control.recordset().bof())
            control.recordset().move(0);
    } catch (const dbase_error&) {
    }
}

// Writes PD_T_NR of the row and reads it back.
bool set_table_number(data_control& control, double number)
{
    try {
        dbase_table& row = control.recordset();
        row.edit();
        row.set_field(QStringLiteral("PD_T_NR"), value(number));
        row.update();
        return row.field(QStringLiteral("PD_T_NR")).number() == number;
    } catch (const dbase_error&) {
        if (control.has_database() && control.recordset().editing())
            control.recordset().cancel_update();
        return false;
    }
}

// Releases the lock on every way out, failures included.
class held_learner_lock {
public:
    explicit held_learner_lock(float number)
        : m_type(learner_lock_type()), m_identification(learner_lock_identification(number))
    {
        m_held = lock_record(m_type, m_identification);
    }
    ~held_learner_lock()
    {
        if (m_held)
            unlock_record(m_type, m_identification);
    }
    held_learner_lock(const held_learner_lock&) = delete;
    held_learner_lock& operator=(const held_learner_lock&) = delete;

    bool held() const { return m_held; }

private:
    QString m_type;
    QString m_identification;
    bool m_held = false;
};

// Another workstation renumbered the learner: its number is taken as current only under the
// learner's lock of that number, so a workstation still changing the learner under it keeps this
// one out until it is done. A lock refused is said; the learner keeps the number this one had.
bool follow_row_number(data_control& control, double old_number, float number)
{
    for (int turn = 0; turn < 50; ++turn) {
        const held_learner_lock lock(number);
        if (!lock.held())
            return false;
        read_row_again(control);
        const auto in_row = row_number(control);
        if (!in_row) {
            report_failure(old_number, row_failure(), {});
            return false;
        }
        if (static_cast<float>(*in_row) == number) {
            current_learner_number = number;
            return false;
        }
        number = static_cast<float>(*in_row);
    }
    return false;
}

} // namespace

QString admission_change_log_file()
{
    return join_suite_path(general_data_path, QStringLiteral("Toelatingsnommer_Verander.txt"));
}

bool change_admission_number(data_control& control, double new_number)
{
    return change_admission_number(control, [new_number]() -> std::optional<double> { return new_number; });
}

bool change_admission_number(data_control& control, const std::function<std::optional<double>()>& new_number_of)
{
    if (program_keeps_learner_table()) {
        refuse_in_ruvavo();
        return false;
    }
    const held_learner_lock lock(current_learner_number);
    if (!lock.held())
        return false;

    const double old_number = current_learner_number;
    // The number was read before the lock: another workstation may have renumbered the learner
    // since, and renumbering from the old number would leave the row and its files with two numbers.
    read_row_again(control);
    const auto in_row = row_number(control);
    if (!in_row) {
        report_failure(old_number, row_failure(), {});
        return false;
    }
    if (static_cast<float>(*in_row) != current_learner_number)
        return follow_row_number(control, old_number, static_cast<float>(*in_row));
    const auto names = learner_names(control);
    if (!names) {
        report_failure(old_number, row_failure(), {});
        return false;
    }
    const auto wanted = new_number_of();
    if (!wanted)
        return false;
    const double new_number = *wanted;
    admission_change_log_open = false;

    // The learner's files, the row and the log line are one change.
    stored_change change;
    learner_files_renumbering files(static_cast<float>(old_number), static_cast<float>(new_number));
    QString failure = new_number == 0 ? QString() : files.run();
    if (failure.isEmpty() && !set_table_number(control, new_number))
        failure = table_failure(control);
    if (failure.isEmpty() && !log_change(*names, old_number, new_number))
        failure = log_failure();
    if (!failure.isEmpty())
        change.cancel();
    if (!change.finish_quietly()) {
        read_row_again(control);
        report_failure(old_number, failure, change.put_back_whole(), change.changed_by_others_text());
        return false;
    }
    current_learner_number = static_cast<float>(new_number);
    return true;
}

bool renumber_learner_files(const data_control& control, double old_number, double new_number)
{
    if (program_keeps_learner_table()) {
        refuse_in_ruvavo();
        return false;
    }
    const auto names = learner_names(control);
    if (!names) {
        report_failure(old_number, row_failure(), {});
        return false;
    }
    stored_change change;
    learner_files_renumbering files(static_cast<float>(old_number), static_cast<float>(new_number));
    QString failure = new_number == 0 ? QString() : files.run();
    if (failure.isEmpty() && !log_change(*names, old_number, new_number))
        failure = log_failure();
    if (!failure.isEmpty())
        change.cancel();
    if (!change.finish_quietly()) {
        report_failure(old_number, failure, change.put_back_whole(), change.changed_by_others_text());
        return false;
    }
    return true;
}

QStringList admission_change_report_lines()
{
    QStringList lines;
    settings_reader log(read_file(admission_change_log_file()).value_or(QByteArray()));
    while (!log.at_end()) {
        const QString folder = log.next_text();
        const QString name = log.next_text();
        const QString old_number = log.next_text().trimmed();
        const QString new_number = log.next_text().trimmed();
        QString line = pad_right(value(folder.mid(folder.lastIndexOf(u'\\') + 1)), 8) +
                       pad_right(value(name), 40) +
                       in_language(QStringLiteral(" OU NR = "), QStringLiteral(" OLD NO = ")) +
                       pad_right(value(old_number), 10);
        if (to_number(value(new_number)) == 0)
            line += in_language(QStringLiteral("ONAKTIEF (VERWYDER)"), QStringLiteral("INACTIVE (REMOVED)"));
        else
            line += in_language(QStringLiteral(" NUWE NR "), QStringLiteral(" NEW NO ")) + new_number;
        lines.append(line);
    }
    return lines;
}

void set_admission_change_printer(admission_change_printer printer)
{
    m_printer = std::move(printer);
}

void print_admission_number_changes()
{
    if (!admission_change_log_open || !m_printer)
        return;
    const QString heading = in_language(QStringLiteral("LEERDERS MET NUWE TOELATINGSNOMMERS"),
                                        QStringLiteral("LEARNERS WITH NEW ADMISSION NUMBERS"));
    if (!m_printer(heading, admission_change_report_lines()))
        return;
    admission_change_log_open = false;
}

} // namespace tavro
