#include "common/datafiles/opener_steps.h"

#include "common/datafiles/data_file_keys.h"
#include "common/services/globals.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"
#include "platform/value.h"

namespace tavro {

QString open_call::path() const
{
    return path_of(QLatin1String(row->file_name));
}

QString open_call::path_of(const QString& file_name) const
{
    return join_suite_path(folder, file_name);
}

step_result restart_once(open_call& call)
{
    if (call.restarted_for_repair.contains(call.row))
        return step_result::go_on;
    call.restarted_for_repair.insert(call.row);
    return step_result::restart;
}

int working_year_number()
{
    return static_cast<int>(leading_number(working_year));
}

step_result close_before_open(open_call& call)
{
    close_data_file(call.state().file_number);
    return step_result::go_on;
}

step_result read_first_record(open_call& call)
{
    if (call.state().record_count > 0)
        call.state().read(1);
    return step_result::go_on;
}

step_result read_or_write_first_record(open_call& call)
{
    random_file& state = call.state();
    if (state.record_count > 0) {
        state.read(1);
    } else if (state.write(1)) {
        // The file now holds the record it was given.
        state.record_count = 1;
    }
    return step_result::go_on;
}

step_result read_or_write_blank_mail_record(open_call&)
{
    random_file_of<school_mail_record>& state = keys::SKLEPOS;
    if (state.record_count > 0) {
        state.read(1);
        return step_result::go_on;
    }
    for (std::size_t i = 1; i <= 5; ++i) {
        school_mail_entry& e = state.record.entries[i];
        e.method.fill(' ');
        e.address.fill(' ');
        e.user_name.fill(' ');
        e.password.fill(' ');
    }
    if (state.write(1))
        state.record_count = 1;
    return step_result::go_on;
}

step_result reopen_existing_file(open_call& call)
{
    if (file_exists(call.path()))
        close_data_file(call.state().file_number);
    return step_result::go_on;
}

step_result reset_current_record(open_call& call)
{
    call.state().current_record = 0;
    return step_result::go_on;
}

void upgrade_family_file(const QString& folder)
{
    const folder_hook& convert = data_file_hooks().convert_family_file;
    if (!convert)
        return;
    if (!file_exists(join_suite_path(folder, QStringLiteral("gsncmp_convert.2016"))))
        convert(folder);
    if (!file_exists(join_suite_path(folder, QStringLiteral("gsncmp_convert2.2016"))))
        convert(folder);
}

step_result after_family_file_open(open_call& call)
{
    if (const folder_hook& opened = data_file_hooks().family_file_opened)
        opened(call.folder);
    return step_result::go_on;
}

} // namespace tavro
