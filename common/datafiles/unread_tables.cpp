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

QString unread_tables::note() const
{
    if (m_grades.isEmpty())
        return QString();
    const bool one = m_grades.size() == 1;
    const QString list = m_grades.join(QStringLiteral(", "));
    return in_language((one ? QStringLiteral("GRAAD ") : QStringLiteral("GRADE ")) + list +
                           QStringLiteral(" NIE GELEES NIE"),
                       (one ? QStringLiteral("GRADE ") : QStringLiteral("GRADES ")) + list +
                           QStringLiteral(" NOT READ"));
}

} // namespace tavro
