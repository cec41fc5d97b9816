/*
 * Reads a workbook by passing its path to a short Python script as an argument, with no shell
 * between, and returns what the script prints.
 */
#include "tests/support/workbook_text.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace tavro::test {

QString workbook_text(const QString& host_file)
{
    QProcess python;
    python.start(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import openpyxl, sys\n"
                        "for row in openpyxl.load_workbook(sys.argv[1]).active.iter_rows(values_only=True):\n"
                        "    print('|'.join('' if v is None else str(v) for v in row).rstrip('|'))\n"),
         host_file});
    // Also false when Python could not start. The failure does not end the call: whatever was
    // printed is still returned.
    if (!python.waitForFinished(30000))
        ADD_FAILURE() << "the workbook was not read: " << host_file.toStdString();
    return QString::fromUtf8(python.readAllStandardOutput());
}

} // namespace tavro::test
