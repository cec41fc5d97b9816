#pragma once

#include "platform/value.h"

#include <QString>

namespace tavro {

// The texts that decorate_form and show_data_context put on a window.

// The maker's web address: a setting of the update-server file, empty by default.
QString maker_web_address();

struct data_context {
    QString caption; // the window's caption, extended
    value result;    // the text for the window's dir_disp label, or an empty value
};
// The data context of the running program (grade, year and data folder) added to a caption.
data_context data_context_for(const QString& caption, bool year_only);

// The version list an update leaves in the program folder, and the copy kept of it.
QString internet_version_list_file();
QString kept_internet_version_list_file();
// The running program's version in that list ("<major>.<version>"); empty text without it.
QString internet_version_text();

} // namespace tavro
