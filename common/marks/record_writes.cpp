#include "common/marks/record_writes.h"

#include "common/datafiles/random_file.h"
#include "common/services/language.h"
#include "platform/dialogs.h"

#include <QSet>

namespace tavro {

namespace {

QSet<QString>& reported()
{
    static QSet<QString> files;
    return files;
}

void report_write_failure(const random_file& file)
{
    QString path = open_file_path(file.file_number);
    if (path.isEmpty())
        path = QString::fromLatin1(file.key());
    if (reported().contains(path))
        return;
    reported().insert(path);
    message_box(in_language(QStringLiteral("DIE LÊER ") + path + QStringLiteral(" KON NIE GESKRYF WORD NIE!"),
                            QStringLiteral("THE FILE ") + path + QStringLiteral(" COULD NOT BE WRITTEN!")),
                dialog_buttons::ok, dialog_icon::critical);
}

} // namespace

bool write_or_report(random_file& file, int n)
{
    if (file.write(n))
        return true;
    report_write_failure(file);
    return false;
}

int append_or_report(random_file& file)
{
    const qint64 before = open_file_length(file.file_number);
    const int n = file.append();
    // A refusal over 32767 records is reported by the append itself.
    if (n == 0 && before >= 0 && before / file.record_length() < max_record_count)
        report_write_failure(file);
    return n;
}

void reset_reported_write_failures()
{
    reported().clear();
}

} // namespace tavro
