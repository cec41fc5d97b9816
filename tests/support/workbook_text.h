#pragma once

#include <QString>

namespace tavro::test {

// The rows of a workbook's active sheet, one a line, read with openpyxl: cells joined with "|",
// empty cells blank and trailing ones cut. The test fails when the reading does not finish.
QString workbook_text(const QString& host_file);

} // namespace tavro::test
