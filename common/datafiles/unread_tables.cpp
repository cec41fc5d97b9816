#include "common/datafiles/unread_tables.h"

#include "common/datafiles/open_table.h"
#include "common/services/language.h"

namespace tavro {

unread_tables::unread_tables()
    : m_close_outs(table_close_outs())
{
}

void unread_tables::add(const QString& grade)
{
    if (!m_grades.contains(grade))
        m_grades.append(grade);
}

bool unread_tables::closed_out() const
{
    return table_close_outs() != m_close_outs;
}

void unread_tables::add_records(const QString& grade, int count)
{
    if (count > 0)
        m_records.append({grade, count});
}

QString unread_tables::note() const
{
    QStringList parts;
    if (!m_grades.isEmpty()) {
        const bool one = m_grades.size() == 1;
        const QString list = m_grades.join(QStringLiteral(", "));
        parts << in_language((one ? QStringLiteral("GRAAD ") : QStringLiteral("GRADE ")) + list +
                                 QStringLiteral(" NIE GELEES NIE"),
                             (one ? QStringLiteral("GRADE ") : QStringLiteral("GRADES ")) + list +
                                 QStringLiteral(" NOT READ"));
    }
    for (const auto& [grade, count] : m_records) {
        const QString n = QString::number(count);
        parts << in_language(QStringLiteral("GRAAD ") + grade + QStringLiteral(": ") + n +
                                 (count == 1 ? QStringLiteral(" REKORD") : QStringLiteral(" REKORDS")) +
                                 QStringLiteral(" NIE GELEES NIE"),
                             QStringLiteral("GRADE ") + grade + QStringLiteral(": ") + n +
                                 (count == 1 ? QStringLiteral(" RECORD") : QStringLiteral(" RECORDS")) +
                                 QStringLiteral(" NOT READ"));
    }
    return parts.join(QStringLiteral("; "));
}

} // namespace tavro
