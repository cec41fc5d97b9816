#pragma once

#include "platform/dbase/dbase_table.h"

#include <QString>

#include <span>
#include <vector>

namespace tavro {

// The empty tables that the program folder holds as "<name>.org" (with "<name>.ort" for the
// memo file): a missing or damaged table of a data folder is replaced by its template.
struct table_template {
    const char* name; // the table's file name without extension, as the template is named
    std::vector<dbase_field> fields;
};

// The fields of the combined learner table ppl_cmp.dbf, in the template's column order.
const std::vector<dbase_field>& learner_table_fields();

// Every table a window may open.
std::span<const table_template> table_templates();

// Writes every template into a folder (a suite path). False when a file could not be written.
bool write_table_templates(const QString& folder);

} // namespace tavro
