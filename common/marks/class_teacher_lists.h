#pragma once

#include <QStringList>

namespace tavro {

// The register classes (key "KLS") and guardian teachers (key "V_P") of grade_year_path as
// pick-list items: the code right-aligned in three characters, a blank and the description or
// name (with codes_only the class items are the code alone); deleted entries ("vvv") left out,
// repeated class items once, "NUUT" / "NEW" last in each list.
void fill_class_teacher_lists(QStringList& class_list, QStringList& post_list, bool codes_only);

} // namespace tavro
