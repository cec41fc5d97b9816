#include "common/datafiles/timetable_files.h"

#include "common/datafiles/drive_check.h"
#include "common/services/ftp_download.h"
#include "common/services/globals.h"
#include "common/services/language.h"
#include "platform/dialogs.h"
#include "platform/suite_path.h"

namespace tavro {

namespace keys {
random_file_of<timetable_school_record> RSTR_SKL("RSTR_SKL");
random_file_of<timetable_staff_record> RSTR_PRS("RSTR_PRS");
random_file_of<timetable_subject_record> RSTR_VAK("RSTR_VAK");
random_file_of<post_time_table_record> RSTR_POS("RSTR_POS");
random_file_of<timetable_room_record> RSTR_KMR("RSTR_KMR");
} // namespace keys

namespace {

struct timetable_key {
    const char* key;
    random_file* state;
    const char* file_name;
    int record_length;
};

const timetable_key timetable_keys[] = {
    {"RSTR_SKL", &keys::RSTR_SKL, "skl_dta_random.txt", 697},
    {"RSTR_PRS", &keys::RSTR_PRS, "Prs_Dta_random.txt", 330},
    {"RSTR_VAK", &keys::RSTR_VAK, "rstr_vak_random.txt", 68},
    {"RSTR_POS", &keys::RSTR_POS, "Pos_Dta_random.txt", 2182},
    {"RSTR_KMR", &keys::RSTR_KMR, "Kmr_Dta_random.txt", 2180},
};

} // namespace

void reuse_open_timetable_file(std::int16_t& number, const QString&)
{
    if (number != 0)
        close_data_file(number);
}

void open_timetable_files(const QString& key, const QString& folder_in, const QString& subject_file_name)
{
    const QString folder = folder_in.trimmed().isEmpty() ? timetable_data_path : folder_in;
    require_drive(folder);
    for (const timetable_key& row : timetable_keys) {
        if (key != u"*" && key != QLatin1StringView(row.key))
            continue;
        QString file_name = QLatin1String(row.file_name);
        if (row.state == &keys::RSTR_VAK && !subject_file_name.trimmed().isEmpty()) {
            const QString given = subject_file_name.trimmed();
            if (!is_plain_file_name(given)) {
                message_box(in_language(QStringLiteral("ONGELDIGE LÊERNAAM: ") + given,
                                        QStringLiteral("INVALID FILE NAME: ") + given),
                            dialog_buttons::ok, dialog_icon::exclamation);
                if (key != u"*")
                    return;
                continue;
            }
            file_name = given + QStringLiteral("_random.txt");
        }
        random_file& state = *row.state;
        reuse_open_timetable_file(state.file_number, folder);
        state.file_number = next_free_file_number(false);
        if (!open_random_file(state.file_number, join_suite_path(folder, file_name), row.record_length))
            close_data_file(state.file_number);
        state.record_count = state.is_open() ? count_records(state.file_number) : 0;
        if (state.record_count > 0)
            state.read(1);
        if (key != u"*")
            return;
    }
}

} // namespace tavro
