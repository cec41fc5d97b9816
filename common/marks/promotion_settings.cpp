/*
 * Moves the promotion switches from disk into memory. Each loader opens its key's file, reads
 * record 1 and closes it again, so later code works from the three flags and the keys' record
 * buffers.
 */
#include "common/marks/promotion_settings.h"

#include "common/datafiles/data_file_keys.h"
#include "common/datafiles/open_data_files.h"
#include "common/services/globals.h"
#include "common/services/program_values.h"
#include "platform/suite_files.h"
#include "platform/suite_path.h"

namespace tavro {

bool both_languages_required = false;
bool second_language_counted = false;
bool degree_diploma_rule = false;
TAVRO_PROGRAM_VALUES(both_languages_required, second_language_counted, degree_diploma_rule);

bool late_day_rule()
{
    // Taken from the buffer at each call, not copied as the other three are: it follows whatever
    // the PRMPROM record holds at that moment, so no flag needs refreshing.
    return keys::PRMPROM.record.promotion_option_4 != 0;
}

void load_promotion_settings()
{
    auto& file = keys::PRMPROM;
    close_data_file(file.file_number);
    open_data_files(QStringLiteral("PRMPROM"), general_data_path);
    if (file.is_open() && file.read(1)) {
        both_languages_required = file.record.promotion_option_1 != 0;
        second_language_counted = file.record.promotion_option_2 != 0;
        degree_diploma_rule = file.record.promotion_option_3 != 0;
    }
    close_data_file(file.file_number);
}

void load_pi11_settings()
{
    if (!file_exists(join_suite_path(grade_year_path, QStringLiteral("pi11_random.txt"))))
        return;
    auto& file = keys::PI11;
    open_data_files(QStringLiteral("PI11"), grade_year_path);
    if (file.is_open())
        file.read(1);
    close_data_file(file.file_number);
}

} // namespace tavro
